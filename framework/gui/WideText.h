// Text in the system's ANSI code page as UTF-16, for the calls that take wide text only
// (COM and OLE automation, the shell's interfaces).
#pragma once

#include <string>

namespace fw {

// Text converted from the ANSI code page, embedded nul characters kept.
std::wstring WideFromAnsi(const std::string& Text);

}  // namespace fw
