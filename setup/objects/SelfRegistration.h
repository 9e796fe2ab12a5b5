// Libraries and programs that register themselves: a library's DllRegisterServer, a
// program's "/REGSERVER".
#pragma once

#include <string>

#include "gui/WinHandles.h"

namespace setup {

// OLE initialized on this thread while the object lives, when it could be.
class TOleInitialization {
 public:
  TOleInitialization();
  ~TOleInitialization();
  TOleInitialization(const TOleInitialization&) = delete;
  TOleInitialization& operator=(const TOleInitialization&) = delete;

 private:
  bool FInitialized;
};

// A self-registering library, loaded while the object lives.
class TSelfRegisteringLibrary {
 public:
  // Loads Path and finds its DllRegisterServer; raises IECustomInstallFile when either
  // fails (ObjectName names the installed-file object in the message).
  TSelfRegisteringLibrary(std::string Path, std::string ObjectName);
  // Calls DllRegisterServer; raises IECustomInstallFile when it does not return S_OK.
  void Register() const;

 private:
  using TRegisterServer = long(__stdcall*)();

  std::string FPath;
  std::string FObjectName;
  fw::TModuleHandle FLibrary;
  TRegisterServer FRegisterServer = nullptr;
};

// Runs the program in Path with "/REGSERVER", hidden, and waits until it has ended, so
// that every key it writes is there when this returns. A failed start raises
// EProgramLauncherFailed.
void RunProgramRegistration(const std::string& Path);

}  // namespace setup
