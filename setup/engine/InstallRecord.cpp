// The installation record under HKEY_LOCAL_MACHINE: found by the program file's size and
// date, made when missing, removed at the end; its unfinished list and language value.
#include <windows.h>

#include "Install.h"
#include "RestartCommands.h"
#include "core/Strings.h"
#include "gui/WinHandles.h"
#include "objects/InstallLists.h"
#include "objects/InstallRunJournal.h"
#include "support/Registry.h"
#include "support/Translator.h"

namespace setup {

namespace {

// Message of the exception UnfinishedKey throws when the run has no record key, so the unfinished
// list has nowhere to live.
constexpr char kNoUnfinishedBusiness[] =
    "The TInstall could not either write or read unfinished business from the registry";
// The unfinished list lives in this subkey of the record: one value per item, named by the item,
// holding its kind as decimal text.
constexpr char kUnfinishedSubkey[] = "Unfinished";
// The machine's root as the run's journal numbers it.
constexpr int kMachine = static_cast<int>(hkLocalMachine);
// The key the record root lies in; it goes when the last record went.
constexpr char kRecordParent[] = "\\SOFTWARE\\URQ";

// A key path as the system wants it (no leading backslash).
std::string SystemPath(const std::string& Path) {
  // For example "\SOFTWARE\URQ" becomes "SOFTWARE\URQ", and a path without the backslash passes
  // unchanged.
  return !Path.empty() && Path[0] == '\\' ? Path.substr(1) : Path;
}

fw::TRegKeyHandle OpenMachineKey(const std::string& Path, REGSAM Access, bool Create) {
  HKEY key = nullptr;
  // RegCreateKeyExA also opens a key that already exists, so Create only adds the case of a
  // missing key.
  LONG result = Create ? RegCreateKeyExA(HKEY_LOCAL_MACHINE, SystemPath(Path).c_str(), 0, nullptr, 0, Access, nullptr,
                                         &key, nullptr)
                       : RegOpenKeyExA(HKEY_LOCAL_MACHINE, SystemPath(Path).c_str(), 0, Access, &key);
  // On any failure the handle is empty, and callers test it with "!" before use.
  return fw::TRegKeyHandle(result == ERROR_SUCCESS ? key : nullptr);
}

std::vector<std::string> SubkeyNames(HKEY Key) {
  std::vector<std::string> names;
  for (DWORD index = 0;; ++index) {
    char name[256];
    DWORD length = sizeof(name);
    // Key names are at most 255 characters, so 256 bytes hold any name. The loop stops at the
    // first call that does not succeed, which is normally the end of the list.
    if (RegEnumKeyExA(Key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  return names;
}

bool ReadDouble(HKEY Key, const char* Name, double& Value) {
  DWORD type = 0;
  DWORD size = sizeof(Value);
  return RegQueryValueExA(Key, Name, nullptr, &type, reinterpret_cast<BYTE*>(&Value), &size) == ERROR_SUCCESS &&
         type == REG_BINARY && size == sizeof(Value);
}

bool ReadInteger(HKEY Key, const char* Name, int32_t& Value) {
  DWORD type = 0;
  DWORD size = sizeof(Value);
  return RegQueryValueExA(Key, Name, nullptr, &type, reinterpret_cast<BYTE*>(&Value), &size) == ERROR_SUCCESS &&
         type == REG_DWORD && size == sizeof(Value);
}

bool ReadString(HKEY Key, const char* Name, std::string& Value) {
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExA(Key, Name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) return false;
  // One byte more than reported, so a value stored without its terminating null still ends in one.
  std::string buffer(size + 1, '\0');
  if (RegQueryValueExA(Key, Name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) != ERROR_SUCCESS)
    return false;
  // Cuts at the first null within the reported size: a value stored as "C:\a" plus its null
  // reports 5 bytes and keeps the 4 characters.
  buffer.resize(strnlen(buffer.c_str(), size));
  Value = buffer;
  return true;
}

bool WriteDouble(HKEY Key, const char* Name, double Value) {
  return RegSetValueExA(Key, Name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&Value), sizeof(Value)) ==
         ERROR_SUCCESS;
}

bool WriteInteger(HKEY Key, const char* Name, int32_t Value) {
  return RegSetValueExA(Key, Name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&Value), sizeof(Value)) == ERROR_SUCCESS;
}

bool WriteString(HKEY Key, const char* Name, const std::string& Value) {
  return RegSetValueExA(Key, Name, 0, REG_SZ, reinterpret_cast<const BYTE*>(Value.c_str()),
                        static_cast<DWORD>(Value.size() + 1)) == ERROR_SUCCESS;
}

// The size and last-write date (UTC) of the program file.
bool ReadProgramFacts(const std::string& FileName, int32_t& Size, double& Date) {
  fw::TFileHandle file(CreateFileA(FileName.c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  LARGE_INTEGER size;
  FILETIME written;
  if (!GetFileSizeEx(file.Get(), &size) || !GetFileTime(file.Get(), nullptr, nullptr, &written)) return false;
  // Only the low 32 bits are kept, to match the DWORD stored as Size; a file of 0x100000010 bytes
  // compares as 16.
  Size = static_cast<int32_t>(static_cast<uint32_t>(size.QuadPart));
  Date = FileTimeToDays((static_cast<uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime);
  return true;
}

bool HasSubkeys(const std::string& Path) {
  fw::TRegKeyHandle key = OpenMachineKey(Path, KEY_READ, false);
  // A key that cannot be opened counts as having subkeys, so callers never delete it.
  return !key || !SubkeyNames(key.Get()).empty();
}

}  // namespace

// Key is cleared first, so every early return means no record. A record matches on its stored
// CreationDate and Size, not on its Path, so a program file that was moved still finds its record.
void TCustomInstall::FindInstallRecord(bool Create, std::string& Key) {
  Key.clear();
  std::string program = ProgramFileName();
  int32_t size = 0;
  double date = 0;
  if (!ReadProgramFacts(program, size, date)) return;
  // Only a search that may create something is noted in the run's journal.
  TInstallRunJournal* journal = Create ? RunJournal() : nullptr;
  // What the run makes and changes of the records is the run's to take back.
  if (journal != nullptr) journal->NoteRegistryKey(kMachine, kInstallRecordRoot);
  // Looking for a record makes nothing.
  fw::TRegKeyHandle root = OpenMachineKey(kInstallRecordRoot, KEY_READ | KEY_WRITE, Create);
  if (!root) return;
  std::vector<std::string> names = SubkeyNames(root.Get());
  for (const std::string& name : names) {
    std::string path = std::string(kInstallRecordRoot) + "\\" + name;
    fw::TRegKeyHandle record = OpenMachineKey(path, KEY_READ | KEY_WRITE, false);
    if (!record) continue;
    std::string storedPath;
    double storedDate = 0;
    int32_t storedSize = 0;
    if (!ReadString(record.Get(), "Path", storedPath) || !ReadDouble(record.Get(), "CreationDate", storedDate) ||
        !ReadInteger(record.Get(), "Size", storedSize))
      continue;
    // Records with another date or size are skipped. The first match ends the search even when the
    // updates below fail, and Key then stays empty.
    if (!SameRecordDate(storedDate, date) || storedSize != size) continue;
    if (journal != nullptr) {
      journal->NoteValueBefore(kMachine, path, "LastRunDate");
      journal->NoteValueBefore(kMachine, path, "Path");
    }
    if (WriteDouble(record.Get(), "LastRunDate", InstallStartTime()) && WriteString(record.Get(), "Path", program))
      Key = path;
    return;
  }
  if (!Create) return;
  // The new record takes the lowest free "Install<n>" name, compared without regard to case. With
  // Install0 and install1 taken, it becomes Install2.
  int number = 0;
  auto taken = [&](const std::string& candidate) {
    for (const std::string& name : names)
      if (fw::SameText(name, candidate)) return true;
    return false;
  };
  while (taken("Install" + std::to_string(number))) ++number;
  std::string path = std::string(kInstallRecordRoot) + "\\Install" + std::to_string(number);
  // Noted before it exists, so undoing the run deletes the key again.
  if (journal != nullptr) journal->NoteKeyCreated(kMachine, path);
  fw::TRegKeyHandle record = OpenMachineKey(path, KEY_READ | KEY_WRITE, true);
  if (!record) return;
  bool written = WriteString(record.Get(), "Path", program) &&
                 WriteDouble(record.Get(), "LastRunDate", InstallStartTime()) &&
                 WriteDouble(record.Get(), "CreationDate", date) && WriteInteger(record.Get(), "Size", size);
  if (written && FSwitches.Has(swSelfExtract)) {
    std::string source = FSwitches.Value(swSource);
    // The source folder and the self-extract name are joined with exactly one backslash: "C:\dist"
    // and "setup.exe" give "C:\dist\setup.exe". An empty source leaves just the name.
    std::string selfExtract =
        (source.empty() || source.back() == '\\' ? source : source + "\\") + FSwitches.Value(swSelfExtract);
    written = WriteString(record.Get(), "SelfExtract", selfExtract);
  }
  // Key is set only when every value was written; a partly written key stays without being
  // reported.
  if (written) Key = path;
}

void TCustomInstall::RemoveInstallRecord() {
  std::string key = InstallRecordKey() != nullptr ? *InstallRecordKey() : std::string();
  if (key.empty()) return;
  // The record may be gone already (an undo took back the record the run made): the
  // keys above it still go when it was the last.
  if (fw::TRegKeyHandle record = OpenMachineKey(key, KEY_READ, false)) {
    // Each subkey belongs to one object. A non-blank local file named in it is deleted before its
    // key goes.
    for (const std::string& name : SubkeyNames(record.Get())) {
      std::string subkey = key + "\\" + name;
      if (fw::TRegKeyHandle object = OpenMachineKey(subkey, KEY_READ, false)) {
        std::string local;
        if (ReadString(object.Get(), kLocalFileValue, local) && !fw::Trim(local).empty()) DeleteFileA(local.c_str());
      }
      DeleteRegKeyTree(hkLocalMachine, subkey);
    }
  }
  DeleteRegKeyTree(hkLocalMachine, key);
  // Without the root there is nothing further up to tidy, and the parent is left alone.
  if (!OpenMachineKey(kInstallRecordRoot, KEY_READ, false)) return;
  if (!HasSubkeys(kInstallRecordRoot)) DeleteRegKeyTree(hkLocalMachine, kInstallRecordRoot);
  if (OpenMachineKey(kRecordParent, KEY_READ, false) && !HasSubkeys(kRecordParent))
    DeleteRegKeyTree(hkLocalMachine, kRecordParent);
}

std::string TCustomInstall::UnfinishedKey() const {
  std::string key = InstallRecordKey() != nullptr ? *InstallRecordKey() : std::string();
  // Callers that reach this without a record get an exception, not a path under the root.
  if (key.empty()) throw IEInstall(kNoUnfinishedBusiness);
  return key + "\\" + kUnfinishedSubkey;
}

void TCustomInstall::AddUnfinished(const std::string& Item, int Kind) {
  std::string key = UnfinishedKey();
  if (TInstallRunJournal* journal = RunJournal()) {
    journal->NoteRegistryKey(kMachine, key);
    journal->NoteValueBefore(kMachine, key, Item);
  }
  // Each added item raises the count that makes Process register the restart. A repeated item
  // overwrites its value but still counts again.
  ++FDeferredCount;
  WriteRegString(hkLocalMachine, key, Item, std::to_string(Kind));
}

void TCustomInstall::GetUnfinishedList(fw::TStrings& List) {
  List.Clear();
  std::string key = UnfinishedKey();
  fw::TRegKeyHandle unfinished = OpenMachineKey(key, KEY_READ, false);
  if (!unfinished) return;
  for (DWORD index = 0;; ++index) {
    // Large enough for the longest value name the registry allows.
    char name[16384];
    DWORD length = sizeof(name);
    if (RegEnumValueA(unfinished.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    std::string item(name, length);
    std::string kind;
    // A value whose data cannot be read as a string still yields an entry, with nothing after the
    // ";".
    ReadString(unfinished.Get(), item.c_str(), kind);
    // For example, item "C:\x.tmp" of kind 1 becomes "C:\x.tmp;1", which ProcessUnfinishedLine
    // parses back into the item and its kind.
    List.Add(item + ";" + kind);
  }
}

void TCustomInstall::ClearUnfinishedList() {
  // Both calls throw when there is no record. The journal notes the key before its deletion, so an
  // undo restores the list.
  if (TInstallRunJournal* journal = RunJournal()) journal->NoteKeyBefore(kMachine, UnfinishedKey(), true);
  DeleteRegKeyTree(hkLocalMachine, UnfinishedKey());
}

TQnlkLanguage TCustomInstall::ReadSavedLanguage() const {
  // When there is no translator, the fallback is qlUser.
  TQnlkLanguage fallback = GlobalTranslator() != nullptr ? GlobalTranslator()->TranslateIntoLanguage() : qlUser;
  std::string key = InstallRecordKey() != nullptr ? *InstallRecordKey() : std::string();
  if (key.empty()) return fallback;
  fw::TRegKeyHandle record = OpenMachineKey(key, KEY_READ, false);
  int32_t value = -1;
  if (!record || !ReadInteger(record.Get(), "Language", value)) return fallback;
  // Numbers outside 0 to qlVietnamese, such as a stored 200, give the fallback rather than a cast
  // to an undefined language.
  if (value < 0 || value > static_cast<int32_t>(qlVietnamese)) return fallback;
  return static_cast<TQnlkLanguage>(value);
}

void TCustomInstall::SaveLanguage() {
  TTranslator* translator = GlobalTranslator();
  std::string key = InstallRecordKey() != nullptr ? *InstallRecordKey() : std::string();
  // Without a record nothing is written (never into the root key).
  if (translator == nullptr || key.empty()) return;
  // Stored as a DWORD under "Language", which ReadSavedLanguage reads back in the continuation
  // after the reboot.
  WriteRegInteger(hkLocalMachine, key, "Language", static_cast<int>(translator->TranslateIntoLanguage()));
}

}  // namespace setup
