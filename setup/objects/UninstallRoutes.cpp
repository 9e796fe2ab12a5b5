/*
 * Builds the machine's folder rules from the Windows and shell folders, each in its long form.
 * TRoutes takes these rules and, for each folder that a link or another route leads elsewhere,
 * adds the final path and keeps the named and final pair. ExpectedFinal uses those pairs to carry
 * a path over the machine's own links. Direct then accepts an opened entry only when its final
 * path is that expected one or the path itself.
 */
#include "UninstallRoutes.h"

#include <windows.h>
// after windows.h
#include <shlobj.h>

#include <algorithm>

namespace setup {

namespace {

// The final path of a folder of the machine, following links; the folder itself when it
// cannot be opened.
std::string FinalFolder(const std::string& Folder) {
  TOpenedEntry opened(Folder, true);
  // When the folder cannot be opened it is kept as named, so it still counts in the rules.
  return opened.Opened() ? opened.FinalPath() : Folder;
}

std::string ShellFolder(int CSIDL) {
  char buffer[MAX_PATH + 1] = {};
  // An empty result on failure tells callers to skip that folder.
  if (FAILED(SHGetFolderPathA(nullptr, CSIDL, nullptr, SHGFP_TYPE_CURRENT, buffer))) return std::string();
  return LongPath(buffer);
}

}  // namespace

std::string LongPath(const std::string& Path) {
  char buffer[MAX_PATH + 1];
  // A failure or a result too long for the buffer both lead to the walk up below.
  DWORD length = GetLongPathNameA(Path.c_str(), buffer, sizeof buffer);
  if (length > 0 && length < sizeof buffer) return std::string(buffer, length);
  const size_t slash = Path.find_last_of('\\');
  // Stops at a drive root ("C:\") or a path with no folder, which are returned as given.
  if (slash == std::string::npos || slash <= 2) return Path;
  // Recurses on the parent. For "C:\PROGRA~1\New\a.exe" where New does not exist, "C:\PROGRA~1"
  // becomes "C:\Program Files", and "New" and "a.exe" are appended as given.
  std::string folder = LongPath(Path.substr(0, slash));
  if (folder.empty() || folder.back() != '\\') folder.push_back('\\');
  return folder + Path.substr(slash + 1);
}

bool SamePath(const std::string& A, const std::string& B) {
  // Each containing the other means the two are equal, ignoring case and a trailing backslash.
  return IsSameOrParent(A, B) && IsSameOrParent(B, A);
}

TFolderRules MachineFolderRules() {
  TFolderRules rules;
  char buffer[MAX_PATH + 1];
  // A length of MAX_PATH or more means the buffer was too small, so that folder is left out.
  UINT length = GetWindowsDirectoryA(buffer, MAX_PATH);
  if (length > 0 && length < MAX_PATH) rules.Sealed.push_back(LongPath(std::string(buffer, length)));
  length = GetSystemDirectoryA(buffer, MAX_PATH);
  if (length > 0 && length < MAX_PATH) {
    rules.Sealed.push_back(LongPath(std::string(buffer, length)));
    // The system folder is both sealed and the one place where shared libraries may go.
    rules.SharedLibraryFolders.push_back(rules.Sealed.back());
  }
  for (int csidl : {CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86}) {
    std::string folder = ShellFolder(csidl);
    if (!folder.empty()) rules.Protected.push_back(folder);
  }
  // The user's and every program's data folders.
  std::vector<std::string> data;
  for (int csidl : {CSIDL_PROGRAM_FILES_COMMON, CSIDL_PROGRAM_FILES_COMMONX86, CSIDL_PROFILE, CSIDL_APPDATA,
                    CSIDL_LOCAL_APPDATA, CSIDL_COMMON_APPDATA, CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY,
                    CSIDL_STARTMENU, CSIDL_COMMON_STARTMENU, CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS, CSIDL_STARTUP,
                    CSIDL_COMMON_STARTUP, CSIDL_PERSONAL, CSIDL_COMMON_DOCUMENTS, CSIDL_FAVORITES, CSIDL_COMMON_FAVORITES,
                    CSIDL_SENDTO, CSIDL_RECENT, CSIDL_TEMPLATES, CSIDL_COMMON_TEMPLATES, CSIDL_FONTS, CSIDL_COOKIES,
                    CSIDL_INTERNET_CACHE, CSIDL_HISTORY, CSIDL_MYPICTURES, CSIDL_MYMUSIC, CSIDL_MYVIDEO,
                    CSIDL_ADMINTOOLS, CSIDL_COMMON_ADMINTOOLS}) {
    std::string folder = ShellFolder(csidl);
    if (!folder.empty()) data.push_back(folder);
  }
  length = GetEnvironmentVariableA("PUBLIC", buffer, MAX_PATH);
  if (length > 0 && length < MAX_PATH) data.push_back(LongPath(std::string(buffer, length)));
  length = GetTempPathA(MAX_PATH, buffer);
  if (length > 0 && length < MAX_PATH) {
    std::string temp = LongPath(std::string(buffer, length));
    while (!temp.empty() && temp.back() == '\\') temp.pop_back();
    rules.Protected.push_back(temp);
  }
  rules.Protected.insert(rules.Protected.end(), data.begin(), data.end());
  return rules;
}

TRoutes::TRoutes(const TFolderRules& Rules) : FRules(Rules) {
  auto addFinal = [this](std::vector<std::string>& Folders) {
    // The list is copied because final paths are appended to the same vector while looping.
    const std::vector<std::string> named = Folders;
    for (const std::string& folder : named) {
      const std::string final = FinalFolder(folder);
      if (SamePath(final, folder)) continue;
      Folders.push_back(final);
      FLinkedFolders.emplace_back(folder, final);
    }
  };
  addFinal(FRules.Protected);
  addFinal(FRules.Sealed);
  addFinal(FRules.SharedLibraryFolders);
}

std::string TRoutes::ExpectedFinal(const std::string& Path) const {
  const std::pair<std::string, std::string>* best = nullptr;
  for (const auto& linked : FLinkedFolders)
    if (IsSameOrParent(linked.first, Path) && (best == nullptr || linked.first.size() > best->first.size()))
      best = &linked;
  if (best == nullptr) return Path;
  std::string folder = best->first;
  while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return best->second + Path.substr(folder.size());
}

bool TRoutes::Direct(const std::string& Path, const TOpenedEntry& Opened) const {
  // Accepts the route through the machine's own links or an entry that no link moved at all.
  return SamePath(Opened.FinalPath(), ExpectedFinal(Path)) || SamePath(Opened.FinalPath(), Path);
}

bool TRoutes::InSharedLibraryFolder(const std::string& Path) const {
  const std::string folder = ParentFolder(Path);
  // A file right in a drive root has no parent folder here, and an empty folder never matches.
  return std::any_of(FRules.SharedLibraryFolders.begin(), FRules.SharedLibraryFolders.end(),
                     [&](const std::string& shared) { return SamePath(shared, folder); });
}

}  // namespace setup
