/*
 * Records each setup run as an anchor: a subkey below a Runs key under HKEY_LOCAL_MACHINE\SOFTWARE
 * that names the run's folder in the temporary directory, its record file, and the process id and
 * start time of the run. AnchorNewRun writes the anchor before it creates the folder. AnchoredRuns
 * lists the anchors and tells, by process id and start time, whether each run is still going.
 * UnanchoredRunFolders finds run folders whose anchor has gone, and RemoveRunAnchor deletes an
 * anchor and then any parent keys left empty.
 */
#include "RunAnchor.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "RunRecordFile.h"
#include "archive/ArchiveText.h"
#include "gui/WinHandles.h"
#include "support/PathStrings.h"
#include "support/RegistryLinks.h"

namespace setup {

namespace {

constexpr char kParent[] = "SOFTWARE\\URQ";
constexpr char kRuns[] = "SOFTWARE\\URQ\\Runs";
constexpr char kRecordValue[] = "Record";
constexpr char kFolderValue[] = "Folder";
constexpr char kProcessValue[] = "Process";
constexpr char kStartedValue[] = "Started";

uint64_t ProcessStartTime(HANDLE Process) {
  FILETIME created{}, exited{}, kernel{}, user{};
  // The creation time as a 64-bit FILETIME value, or 0 on failure; together with the process id it
  // tells a live run apart from a later process that reuses the id.
  if (!GetProcessTimes(Process, &created, &exited, &kernel, &user)) return 0;
  return (static_cast<uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

// A name no other run has: the clock, the process and a counter mixed.
std::string NewRunName(unsigned Attempt) {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  // The counter, the clock, the process id shifted up and the attempt are XORed, so two processes
  // or two attempts differ even within one clock tick.
  uint64_t mixed = static_cast<uint64_t>(counter.QuadPart) ^ (static_cast<uint64_t>(now.dwHighDateTime) << 32) ^
                   now.dwLowDateTime ^ (static_cast<uint64_t>(GetCurrentProcessId()) << 40) ^ Attempt;
  // The shifts and the multiply spread the bits across all 64 before the value is printed.
  mixed ^= mixed >> 33;
  mixed *= 0xFF51AFD7ED558CCDull;
  mixed ^= mixed >> 33;
  char name[17];
  // 16 uppercase hex digits plus the terminating null fill the 17 chars; UnanchoredRunFolders
  // relies on this shape.
  std::snprintf(name, sizeof name, "%016llX", static_cast<unsigned long long>(mixed));
  return name;
}

std::string TemporaryFolder() {
  char temp[MAX_PATH + 1];
  const DWORD n = GetTempPathA(sizeof temp, temp);
  // GetTempPathA returns the needed size when the buffer is too small, so a result above MAX_PATH
  // is treated as failure.
  if (n == 0 || n > MAX_PATH) return std::string();
  return IncludeTrailingBackslash(std::string(temp, n));
}

bool WriteText(HKEY Key, const char* Name, const std::string& Text) {
  // The size counts the terminating null, as REG_SZ data carries it.
  return RegSetValueExA(Key, Name, 0, REG_SZ, reinterpret_cast<const BYTE*>(Text.c_str()),
                        static_cast<DWORD>(Text.size() + 1)) == ERROR_SUCCESS;
}

bool WriteNumber(HKEY Key, const char* Name, uint64_t Number) {
  return RegSetValueExA(Key, Name, 0, REG_QWORD, reinterpret_cast<const BYTE*>(&Number), sizeof Number) ==
         ERROR_SUCCESS;
}

std::string ReadText(HKEY Key, const char* Name) {
  TStoredValue value;
  if (!ReadStoredValue(Key, Name, value, 32768) || value.Type != REG_SZ) return std::string();
  // c_str() cuts the text at its first null.
  return std::string(value.Data.c_str());
}

uint64_t ReadNumber(HKEY Key, const char* Name) {
  TStoredValue value;
  // A value of the wrong type or size reads as 0.
  if (!ReadStoredValue(Key, Name, value, 8) || value.Type != REG_QWORD || value.Data.size() != 8) return 0;
  uint64_t number = 0;
  // The bytes are assembled in little-endian order, the layout of REG_QWORD.
  for (size_t i = 0; i < 8; ++i) number |= static_cast<uint64_t>(static_cast<unsigned char>(value.Data[i])) << (8 * i);
  return number;
}

bool IsRunning(uint32_t ProcessId, uint64_t Start) {
  fw::TKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, ProcessId));
  if (!process) process.Reset(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, ProcessId));
  // A process that exists but may not be opened is counted as running.
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;  // there, but not ours to look at
  DWORD code = 0;
  if (!GetExitCodeProcess(process.Get(), &code) || code != STILL_ACTIVE) return false;
  // A matching start time rules out an unrelated process that reuses the id.
  return ProcessStartTime(process.Get()) == Start;
}

// Deletes the key Path below HKEY_LOCAL_MACHINE when it holds nothing.
void DeleteIfEmpty(const char* Path) {
  fw::TRegKeyHandle key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, Path, 0, KEY_READ | DELETE, key.Put()) != ERROR_SUCCESS) return;
  LONG error = ERROR_SUCCESS;
  // Only an empty key is deleted, so another run's anchor is never removed by tidying.
  if (IsEmptyKey(key.Get())) DeleteOpenedKey(key.Get(), error);
}

}  // namespace

TRunAnchor AnchorNewRun() {
  const std::string temp = TemporaryFolder();
  if (temp.empty()) throw IERunRecord("Setup cannot find the temporary folder to record its work in");
  TRunAnchor anchor;
  anchor.ProcessId = GetCurrentProcessId();
  anchor.ProcessStart = ProcessStartTime(GetCurrentProcess());
  // Up to 100 names are tried before giving up.
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    anchor.Name = NewRunName(attempt);
    anchor.Folder = temp + "QxRun." + anchor.Name;
    anchor.Record = anchor.Folder + "\\run.rec";
    fw::TRegKeyHandle key;
    DWORD disposition = 0;
    LONG result = RegCreateKeyExA(HKEY_LOCAL_MACHINE, (std::string(kRuns) + "\\" + anchor.Name).c_str(), 0, nullptr, 0,
                                  KEY_READ | KEY_WRITE, nullptr, key.Put(), &disposition);
    if (result != ERROR_SUCCESS)
      throw IERunRecord("Setup cannot record its work under HKEY_LOCAL_MACHINE\\%s: %s", kRuns,
                        SystemErrorText(static_cast<uint32_t>(result)));
    // An existing key means the name is taken, so another name is tried.
    if (disposition != REG_CREATED_NEW_KEY) continue;  // another run's name
    // The anchor first: a folder is never left without the anchor that names it.
    if (!WriteText(key.Get(), kFolderValue, anchor.Folder) || !WriteText(key.Get(), kRecordValue, anchor.Record) ||
        !WriteNumber(key.Get(), kProcessValue, anchor.ProcessId) ||
        !WriteNumber(key.Get(), kStartedValue, anchor.ProcessStart)) {
      const DWORD error = GetLastError();
      key.Reset();
      // The half-written anchor is removed before raising.
      RemoveRunAnchor(anchor.Name);
      throw IERunRecord("Setup cannot record its work under HKEY_LOCAL_MACHINE\\%s: %s", kRuns, SystemErrorText(error));
    }
    key.Reset();
    if (CreateDirectoryA(anchor.Folder.c_str(), nullptr)) return anchor;
    const DWORD error = GetLastError();
    RemoveRunAnchor(anchor.Name);
    // When the folder already exists, the anchor is removed and the next name is tried; any other
    // error raises.
    if (error != ERROR_ALREADY_EXISTS)
      throw IERunRecord("Setup cannot record its work in %s: %s", anchor.Folder, SystemErrorText(error));
  }
  throw IERunRecord("Setup cannot find a free name to record its work under");
}

std::vector<TAnchoredRun> AnchoredRuns() {
  std::vector<TAnchoredRun> runs;
  fw::TRegKeyHandle parent;
  // A missing Runs key gives an empty list.
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRuns, 0, KEY_READ, parent.Put()) != ERROR_SUCCESS) return runs;
  for (const std::string& name : SubkeyNamesOf(parent.Get())) {
    fw::TRegKeyHandle key;
    if (RegOpenKeyExA(parent.Get(), name.c_str(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS) continue;
    TAnchoredRun run;
    run.Anchor.Name = name;
    run.Anchor.Folder = ReadText(key.Get(), kFolderValue);
    run.Anchor.Record = ReadText(key.Get(), kRecordValue);
    run.Anchor.ProcessId = static_cast<uint32_t>(ReadNumber(key.Get(), kProcessValue));
    run.Anchor.ProcessStart = ReadNumber(key.Get(), kStartedValue);
    // A process id of 0, which is what a missing or unreadable value reads as, counts as not
    // running.
    run.Running = run.Anchor.ProcessId != 0 && IsRunning(run.Anchor.ProcessId, run.Anchor.ProcessStart);
    runs.push_back(std::move(run));
  }
  return runs;
}

std::vector<TRunAnchor> UnanchoredRunFolders() {
  std::vector<TRunAnchor> folders;
  const std::string temp = TemporaryFolder();
  if (temp.empty()) return folders;
  std::vector<std::string> anchored;
  // Names are compared in upper case because folder names are matched without regard to case.
  for (const TAnchoredRun& run : AnchoredRuns()) anchored.push_back(fw::UpperCase(run.Anchor.Name));
  WIN32_FIND_DATAA found;
  fw::TFindHandle find(FindFirstFileA((temp + "QxRun.*").c_str(), &found));
  if (!find) return folders;
  do {
    // substr(6) strips the "QxRun." prefix; e.g. "QxRun.0123456789ABCDEF" leaves the 16-digit
    // name.
    const std::string name = std::string(found.cFileName).substr(6);
    const bool ownName = name.size() == 16 && name.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
    // Skips plain files, names that NewRunName could not have made, and folders whose anchor still
    // exists.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || !ownName ||
        std::find(anchored.begin(), anchored.end(), fw::UpperCase(name)) != anchored.end())
      continue;
    TRunAnchor anchor;
    anchor.Name = name;
    anchor.Folder = temp + found.cFileName;
    anchor.Record = anchor.Folder + "\\run.rec";
    folders.push_back(std::move(anchor));
  } while (FindNextFileA(find.Get(), &found));
  return folders;
}

bool RemoveRunAnchor(const std::string& Name) {
  // RegDeleteKeyA deletes the run's key alone; the Runs key and its parent are then removed only
  // if they are left empty.
  const LONG result = RegDeleteKeyA(HKEY_LOCAL_MACHINE, (std::string(kRuns) + "\\" + Name).c_str());
  DeleteIfEmpty(kRuns);
  DeleteIfEmpty(kParent);
  // An anchor that is already missing counts as removed.
  return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

}  // namespace setup
