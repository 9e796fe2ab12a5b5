/*
 * Splits the program's own name off the raw command line and reads its module path, giving an
 * empty path when it cannot be read or does not fit.
 */
#include "ProgramCall.h"

#include <windows.h>

namespace uninstaller {

std::string CommandArguments() {
  const std::string line = GetCommandLineA();
  size_t end = 0;
  if (!line.empty() && line[0] == '"') {
    end = line.find('"', 1);
    // A quote that never closes takes the whole line, leaving no arguments.
    end = end == std::string::npos ? line.size() : end + 1;
  } else {
    end = line.find_first_of(" \t");
    if (end == std::string::npos) end = line.size();
  }
  // The separator stays: "u.exe Kavel" gives " Kavel".
  return line.substr(end);
}

std::string OwnProgramPath() {
  char buffer[MAX_PATH + 1];
  const DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  return length > 0 && length < sizeof buffer ? std::string(buffer, length) : std::string();
}

}  // namespace uninstaller
