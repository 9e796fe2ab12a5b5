/*
 * Finds the loader folders right below the temporary folder that nothing will come back for, and
 * removes them through RemoveLoaderFolder. Each folder is judged by its record. It stays if the
 * loader or any installer the record lists still runs, which ProcessRuns tells by process id and
 * creation time. It also stays if it waits for a restart and a RunOnce value of the user or the
 * machine still starts a program inside it. Paths are compared in their long form and without
 * case.
 */
#include "LoaderFolderSweep.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "LoaderFolder.h"
#include "gui/WinHandles.h"

namespace setup {
namespace {

constexpr char kRunOnceKeyPath[] = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// Path in its long form, without a trailing backslash, for comparison: the temporary
// folder may be named by short names.
std::string ComparablePath(std::string Path) {
  while (Path.size() > 3 && (Path.back() == '\\' || Path.back() == '/')) Path.pop_back();
  char longPath[MAX_PATH * 2];
  const DWORD length = GetLongPathNameA(Path.c_str(), longPath, sizeof longPath);
  return length > 0 && length < sizeof longPath ? std::string(longPath, length) : Path;
}

bool SameFolder(const std::string& A, const std::string& B) {
  return lstrcmpiA(ComparablePath(A).c_str(), ComparablePath(B).c_str()) == 0;
}

// The folder of the program a command line starts (quoted or up to the first blank).
std::string ProgramFolderOf(const std::string& Command) {
  const size_t start = Command.find_first_not_of(' ');
  if (start == std::string::npos) return std::string();
  std::string program;
  if (Command[start] == '"') {
    const size_t end = Command.find('"', start + 1);
    program = Command.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
  } else {
    // Unquoted, the program runs to the first blank, or to the end when there is none.
    program = Command.substr(start, Command.find(' ', start) - start);
  }
  const size_t slash = program.find_last_of("\\/");
  // A bare program name has no folder, so it matches no folder.
  return slash == std::string::npos ? std::string() : program.substr(0, slash);
}

bool RunOnceValueStartsIn(HKEY Root, const std::string& Folder) {
  fw::TRegKeyHandle key;
  if (RegOpenKeyExA(Root, kRunOnceKeyPath, 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return false;
  // A value whose name or data does not fit these buffers makes the enumeration call fail, and it
  // is skipped like a non-string value.
  std::vector<char> name(16384), data(32768);
  for (DWORD index = 0;; ++index) {
    DWORD nameLength = static_cast<DWORD>(name.size()), type = 0;
    DWORD dataSize = static_cast<DWORD>(data.size());
    const LONG result = RegEnumValueA(key.Get(), index, name.data(), &nameLength, nullptr, &type,
                                      reinterpret_cast<BYTE*>(data.data()), &dataSize);
    if (result == ERROR_NO_MORE_ITEMS) return false;
    if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) continue;
    // Registry string data need not end with a zero, so its length is bounded by the size read.
    std::string command(data.data(), strnlen(data.data(), dataSize));
    if (type == REG_EXPAND_SZ) {
      char expanded[32768];
      const DWORD length = ExpandEnvironmentStringsA(command.c_str(), expanded, sizeof expanded);
      // The returned length counts the terminating zero; a result that does not fit leaves the
      // command unexpanded.
      if (length > 0 && length <= sizeof expanded) command = expanded;
    }
    const std::string folder = ProgramFolderOf(command);
    if (!folder.empty() && SameFolder(folder, Folder)) return true;
  }
}

bool AnyRuns(const TLoaderFolderRecord& Record) {
  if (ProcessRuns(Record.Loader)) return true;
  for (const TProcessIdentity& installer : Record.Installers)
    if (ProcessRuns(installer)) return true;
  return false;
}

}  // namespace

bool IdentifyProcess(void* Process, TProcessIdentity& Identity) {
  FILETIME creation{}, exit{}, kernel{}, user{};
  if (!GetProcessTimes(Process, &creation, &exit, &kernel, &user)) return false;
  Identity.Id = GetProcessId(Process);
  Identity.CreationTime = static_cast<uint64_t>(creation.dwHighDateTime) << 32 | creation.dwLowDateTime;
  // An id of 0 counts as a failure even when the times were read.
  return Identity.Id != 0;
}

TProcessIdentity CurrentProcessIdentity() {
  TProcessIdentity identity;
  // When the times cannot be read, the creation time stays 0 and only the id is filled in.
  if (!IdentifyProcess(GetCurrentProcess(), identity)) identity.Id = GetCurrentProcessId();
  return identity;
}

bool ProcessRuns(const TProcessIdentity& Process) {
  fw::TKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, Process.Id));
  // Systems before Vista know only the full query right.
  if (!process && GetLastError() == ERROR_ACCESS_DENIED)
    process.Reset(OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, Process.Id));
  // No process has that identifier; one that exists but may not be asked may be it.
  if (!process) return GetLastError() != ERROR_INVALID_PARAMETER;
  // A signalled process handle means that the process has ended.
  if (WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0) return false;
  TProcessIdentity now;
  // Another process that got the identifier later is not the one recorded.
  return !IdentifyProcess(process.Get(), now) || now.CreationTime == Process.CreationTime;
}

bool ContinuationRegisteredIn(const std::string& Folder) {
  return RunOnceValueStartsIn(HKEY_CURRENT_USER, Folder) || RunOnceValueStartsIn(HKEY_LOCAL_MACHINE, Folder);
}

void RemoveAbandonedLoaderFolders(const std::string& Own) {
  char temp[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof temp, temp);
  // GetTempPathA returns a path ending in a backslash, so the pattern is appended directly. A
  // length over MAX_PATH means the buffer was too small.
  if (length == 0 || length > MAX_PATH) return;
  const std::string base(temp, length);
  WIN32_FIND_DATAA found;
  fw::TFindHandle find(FindFirstFileA((base + "QLoad*.tmp").c_str(), &found));
  if (!find) return;
  std::vector<std::string> folders;
  do {
    // A link is never followed: what it leads to is not the loader's folder.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
        (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
      folders.push_back(base + found.cFileName);
  } while (FindNextFileA(find.Get(), &found));
  // All the names are gathered first, and the search is closed before any folder is removed.
  find.Reset();
  for (const std::string& folder : folders) {
    if (!Own.empty() && SameFolder(folder, Own)) continue;
    TLoaderFolderRecord record;
    // A folder without a readable loader's record is never touched.
    if (!ReadLoaderFolderRecord(folder, record) || AnyRuns(record)) continue;
    if (record.WaitsForRestart && ContinuationRegisteredIn(folder)) continue;
    RemoveLoaderFolder(folder);
  }
}

}  // namespace setup
