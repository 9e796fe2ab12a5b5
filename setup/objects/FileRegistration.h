// What an installed file registers with Windows: help files, the shared-DLL count,
// type libraries and self-registering libraries and programs.
#pragma once

#include <string>

#include "HelpAndSharedDLLValues.h"

namespace setup {

class TInstallRunJournal;

// The version resource of the file asks to be registered ("OLESelfRegister").
bool HasOLESelfRegisterFlag(const std::string& Path);

// The registrations. Each first tells Journal, when given, which registry keys it is about
// to write, as they are (an undo puts them back without running the file's code):
// - a type library and a self-registering library are registered once as a trial in
//   which HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER lead to a scratch
//   key, which shows the keys they write (RegistrationTrial.h);
// - a program registers itself in a process of its own: the keys of what its type
//   library names are noted before, and the registration keys it made in the class
//   stores after (ClassKeyComparison.h). A library whose trial fails is treated so too.
// Registers the type library in Path; COM failures raise through OleCheck.
void RegisterTypeLibraryFile(const std::string& Path, TInstallRunJournal* Journal = nullptr);
// DllRegisterServer of the library; ObjectName names the installed-file object in the
// messages.
void RegisterSelfRegisteringLibrary(const std::string& Path, const std::string& ObjectName,
                                    TInstallRunJournal* Journal = nullptr);
// Runs the program with "/REGSERVER", hidden, and waits until it has ended.
void RegisterSelfRegisteringServer(const std::string& Path, TInstallRunJournal* Journal = nullptr);

// Runs the registration in Folder as the working folder and goes back afterwards;
// failures to change the folder are ignored.
class TWorkingFolder {
 public:
  explicit TWorkingFolder(const std::string& Folder);
  ~TWorkingFolder();
  TWorkingFolder(const TWorkingFolder&) = delete;
  TWorkingFolder& operator=(const TWorkingFolder&) = delete;

 private:
  std::string FSaved;
};

}  // namespace setup
