// Text in the system's ANSI code page as UTF-16, for the calls that take wide text only
// (COM and OLE automation, the shell's interfaces).
#pragma once

#include <string>

namespace fw {

// Text converted from the ANSI code page, embedded nul characters kept.
std::wstring WideFromAnsi(const std::string& Text);
// UTF-16 text in the ANSI code page (what it cannot spell becomes its default character),
// for messages about names that only the wide calls read whole.
std::string AnsiFromWide(const std::wstring& Text);

}  // namespace fw
