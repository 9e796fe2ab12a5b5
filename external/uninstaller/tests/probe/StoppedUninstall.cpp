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

#include "ProgramCall.h"
#include "objects/UninstallRemoval.h"

namespace {

constexpr UINT kStopped = 9;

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
  const setup::TUninstallReport report =
      setup::UninstallProduct(setup::ProductNameFromArguments(uninstaller::CommandArguments()),
                              setup::MachineFolderRules(), uninstaller::OwnProgramPath(), calls);
  return report.Found && report.NotRemoved.empty() && report.AtRestart.empty() ? 0 : 3;
}
