// A setup program of the tests: the engine on a small form with one object that leaves
// work for after the reboot. It never reboots: the reboot request writes "reboot.txt"
// into the source folder, and messages go to "host.log" there instead of a message box.
#include <windows.h>

#include <fstream>

#include "../EngineTestObjects.h"
#include "archive/ArchiveStartup.h"
#include "engine/EngineStartup.h"
#include "gui/Forms.h"
#include "gui/GuiStartup.h"
#include "objects/ObjectsStartup.h"
#include "support/SupportStartup.h"

namespace setup::testing {

// The form the application creates at start; it adds nothing to fw::TForm but a class of its own
// that WinMain registers.
class THostForm : public fw::TForm {
  FW_CLASS(THostForm, fw::TForm)
 public:
  using fw::TForm::TForm;
};

// The function-local static builds the class description once, on the first call, and every later
// call returns that same object.
const fw::TClass& THostForm::StaticClass() {
  static const fw::TClass cls = fw::TClassDef<THostForm>().Creatable();
  return cls;
}

// Opens, appends and closes for each line, so a line is on disk as soon as the call returns;
// binary mode keeps the bare "\n" that the tests compare against. Without an engine the log goes
// to the current folder.
void AppendToHostLog(const std::string& Line) {
  TInstallEngine* engine = GlobalInstall();
  std::string folder = engine != nullptr ? engine->EngineSourceDir() : std::string(".");
  std::ofstream(folder + "\\host.log", std::ios::app | std::ios::binary) << Line << "\n";
}

// Errors, messages and warnings become lines of host.log, each prefixed by its kind, so the tests
// can read them afterwards.
class THostInstall : public TInstall {
  FW_CLASS(THostInstall, TInstall)
 public:
  using TInstall::TInstall;

 protected:
  void ShowError(const fw::Exception& E) override { AppendToHostLog("error " + E.Message()); }
  void ShowMessage(const std::string& Text) override { AppendToHostLog("message " + Text); }
  void ShowWarning(const std::string& Text) override { AppendToHostLog("warning " + Text); }
};

const fw::TClass& THostInstall::StaticClass() {
  static const fw::TClass cls = fw::TClassDef<THostInstall>().Creatable();
  return cls;
}

// Handed to SetRebootRequest: it only logs "reboot" and returns true, and the machine is never
// restarted.
bool HostReboot() {
  AppendToHostLog("reboot");
  return true;
}

}  // namespace setup::testing

// Exit code 0 when the application ran to its end, 1 when start-up or the run raised; RunHost in
// the tests checks this code.
int WINAPI WinMain(HINSTANCE Instance, HINSTANCE, LPSTR, int) {
  using namespace setup::testing;
  try {
    fw::TStartedLibraries libraries({fw::CoreLibrary(),
                                     fw::GuiLibrary(Instance),
                                     setup::SupportLibrary(),
                                     setup::ArchiveLibrary(),
                                     setup::ObjectsLibrary(),
                                     setup::EngineLibrary(),
                                     {"engine test host",
                                      [] {
                                        RegisterEngineTestClasses();
                                        // The host's own form and install classes are registered
                                        // together with the test classes before any form is
                                        // created.
                                        fw::RegisterClasses({&THostForm::StaticClass(), &THostInstall::StaticClass()});
                                      },
                                      [] { fw::Application->DestroyComponents(); }}});
    // Set after the libraries have started and before the form exists, so a reboot request made
    // during the run reaches HostReboot.
    setup::SetRebootRequest(HostReboot);
    try {
      fw::Application->CreateForm<THostForm>();
      fw::Application->Run();
    } catch (...) {
      fw::Application->HandleException(fw::Application);
      return 1;
    }
  } catch (const std::exception& e) {
    // A failed start-up is still logged, through the same log as everything else.
    AppendToHostLog(std::string("start-up failed: ") + e.what());
    return 1;
  }
  return 0;
}
