/*
 * Registers COM components in the two ways they provide. A library is loaded and its exported
 * DllRegisterServer is called, with failures raised as IECustomInstallFile. A program is run
 * hidden with "/REGSERVER" and waited on. TOleInitialization scopes OLE to a lifetime so that
 * registration can happen inside it.
 */
#include "SelfRegistration.h"

#include <windows.h>
// COM after windows.h
#include <ole2.h>

#include "InstallFile.h"
#include "support/ProgramLauncher.h"

namespace setup {

// Both S_OK and S_FALSE count as success, and each needs a matching OleUninitialize. A failed call
// is not undone.
TOleInitialization::TOleInitialization() : FInitialized(SUCCEEDED(OleInitialize(nullptr))) {}

TOleInitialization::~TOleInitialization() {
  if (FInitialized) OleUninitialize();
}

TSelfRegisteringLibrary::TSelfRegisteringLibrary(std::string Path, std::string ObjectName)
    : FPath(std::move(Path)), FObjectName(std::move(ObjectName)), FLibrary(LoadLibraryA(FPath.c_str())) {
  if (!FLibrary)
    throw IECustomInstallFile(
        "Could not register the ActiveX component, %s, because the LoadLibrary(%s) procedure returned a value of 0. "
        "The file component is %s. The following value is the value of the GetLastError function: %d",
        FPath, FPath, FObjectName, static_cast<int>(GetLastError()));
  FRegisterServer =
      reinterpret_cast<TRegisterServer>(reinterpret_cast<void*>(GetProcAddress(FLibrary.Get(), "DllRegisterServer")));
  if (FRegisterServer == nullptr)
    throw IECustomInstallFile(
        "Could not register the ActiveX component, %s, because the DllRegisterServer function could not be found. "
        "The file component is %s. The following value is the value of the GetLastError function: %d",
        FPath, FObjectName, static_cast<int>(GetLastError()));
}

void TSelfRegisteringLibrary::Register() const {
  const HRESULT result = FRegisterServer();
  // Any result other than S_OK raises, including success codes such as S_FALSE.
  if (result != S_OK)
    throw IECustomInstallFile(
        "Could not register the ActiveX component, %s, because the DllRegisterServer function returned a value of "
        "%d. The file component is %s",
        FPath, static_cast<int>(result), FObjectName);
}

void RunProgramRegistration(const std::string& Path) {
  TProgramLauncher launcher(nullptr);
  launcher.SetFileName(Path);
  launcher.SetParameters("/REGSERVER");
  launcher.SetShowMode(smHide);
  // ExecuteToEnd waits for the program to exit before returning.
  launcher.ExecuteToEnd();
}

}  // namespace setup
