// The uninstaller's removal, ended at a chosen step as a kill would end it, for the tests
// that an uninstall stopped anywhere can be run again to finish:
//
//   uninstall_stopped <product name>
//
// With STAVREL_STOP_AT_STEP=<k> the process ends itself (exit code 9) just before the
// removal's k-th step (a change to the machine or a question); without it, or when the
// removal has fewer steps, it runs through. Every question is answered yes. Exit code 0
// when everything went, 3 when something stayed or goes at the restart.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "objects/UninstallRemoval.h"

namespace {

constexpr UINT kStopped = 9;

// The command line after the program's own name.
std::string Arguments() {
  const std::string line = GetCommandLineA();
  size_t end = 0;
  if (!line.empty() && line[0] == '"') {
    end = line.find('"', 1);
    end = end == std::string::npos ? line.size() : end + 1;
  } else {
    end = line.find_first_of(" \t");
    if (end == std::string::npos) end = line.size();
  }
  return line.substr(end);
}

std::string OwnProgram() {
  char buffer[MAX_PATH + 1];
  const DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  return length > 0 && length < sizeof buffer ? std::string(buffer, length) : std::string();
}

long StopAtStep() {
  char buffer[32];
  const DWORD length = GetEnvironmentVariableA("STAVREL_STOP_AT_STEP", buffer, sizeof buffer);
  return length > 0 && length < sizeof buffer ? std::strtol(buffer, nullptr, 10) : 0;
}

}  // namespace

int main() {
  const long stopAt = StopAtStep();
  long step = 0;
  setup::TRemovalCalls calls;
  calls.RemoveShared = [](const std::string&) { return true; };
  calls.BeforeChange = [&](const std::string&) {
    if (++step == stopAt) TerminateProcess(GetCurrentProcess(), kStopped);
  };
  const setup::TUninstallReport report = setup::UninstallProduct(
      setup::ProductNameFromArguments(Arguments()), setup::MachineFolderRules(), OwnProgram(), calls);
  return report.Found && report.NotRemoved.empty() && report.AtRestart.empty() ? 0 : 3;
}
