/*
 * Registers installed files with Windows and, when given a journal, first notes which keys the
 * registration will write. A type library or a self-registering library is run once as a trial
 * (KeysWrittenByTrial) that reports what it writes, then registered for real. Without a trial
 * result, a type library falls back to the keys its contents name, and a library to comparing
 * class keys before and after. A program registers itself in its own process, so only that
 * comparison applies.
 */
#include "FileRegistration.h"

#include <windows.h>

#include <vector>

#include "ClassKeyComparison.h"
#include "InstallRunJournal.h"
#include "RegistrationTrial.h"
#include "SelfRegistration.h"
#include "TypeLibraries.h"
#include "support/Registry.h"

namespace setup {

bool HasOLESelfRegisterFlag(const std::string& Path) {
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(Path.c_str(), &handle);
  if (size == 0) return false;
  std::vector<char> block(size);
  if (!GetFileVersionInfoA(Path.c_str(), 0, size, block.data())) return false;
  void* translation = nullptr;
  UINT length = 0;
  // The translation is a list of language and code-page word pairs; fewer than 4 bytes means not
  // even one pair, and only the first pair is used, e.g. 0x0409 and 0x04B0 give "040904B0".
  if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &translation, &length) || length < 4) return false;
  auto* ids = static_cast<const WORD*>(translation);
  char query[64];
  wsprintfA(query, "\\StringFileInfo\\%04X%04X\\OLESelfRegister", ids[0], ids[1]);
  void* value = nullptr;
  // Only the presence of the string counts; its value is never read.
  return VerQueryValueA(block.data(), query, &value, &length) != 0;
}

void RegisterTypeLibraryFile(const std::string& Path, TInstallRunJournal* Journal) {
  if (Journal != nullptr) {
    // With a trial result, the type library is registered twice: once inside the trial and once
    // for real below.
    if (const auto written = KeysWrittenByTrial([&] { RegisterTypeLibrary(Path); })) {
      NoteKeysBefore(*Journal, *written);
    } else {
      // Without a trial, a type library's keys are those of what it names.
      std::vector<TKeyName> named;
      // These keys are taken under HKEY_CLASSES_ROOT only.
      for (const std::string& key : KeysNamedByTypeLibrary(Path)) named.push_back({static_cast<int>(hkClassesRoot), key});
      NoteKeysBefore(*Journal, named);
    }
  }
  RegisterTypeLibrary(Path);
}

void RegisterSelfRegisteringLibrary(const std::string& Path, const std::string& ObjectName,
                                    TInstallRunJournal* Journal) {
  const TOleInitialization ole;
  const TSelfRegisteringLibrary library(Path, ObjectName);
  const auto registerNow = [&] { library.Register(); };
  if (Journal == nullptr) {
    library.Register();
  } else if (const auto written = KeysWrittenByTrial(registerNow)) {
    NoteKeysBefore(*Journal, *written);
    library.Register();
  } else {
    RegisterWatchingClassKeys(Path, *Journal, registerNow);
  }
}

void RegisterSelfRegisteringServer(const std::string& Path, TInstallRunJournal* Journal) {
  const auto registerNow = [&] { RunProgramRegistration(Path); };
  if (Journal == nullptr)
    registerNow();
  else
    RegisterWatchingClassKeys(Path, *Journal, registerNow);
}

TWorkingFolder::TWorkingFolder(const std::string& Folder) {
  char saved[MAX_PATH * 2];
  DWORD length = GetCurrentDirectoryA(sizeof saved, saved);
  // A zero length (a failure) or a length that does not fit leaves FSaved empty, and the
  // destructor then does not go back.
  if (length > 0 && length < sizeof saved) FSaved.assign(saved, length);
  SetCurrentDirectoryA(Folder.c_str());
}

TWorkingFolder::~TWorkingFolder() {
  if (!FSaved.empty()) SetCurrentDirectoryA(FSaved.c_str());
}

}  // namespace setup
