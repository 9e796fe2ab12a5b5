// What the running uninstaller was called with and where it lies: shared by uninstall.exe
// and the test program that stops its removal half-way.
#pragma once

#include <string>

namespace uninstaller {

// The command line after the program's own name (quoted or not).
std::string CommandArguments();

// The running program's own path; empty when it cannot be told.
std::string OwnProgramPath();

}  // namespace uninstaller
