/*
 * Reads and undoes what a setup leaves for the next start of Windows: RunOnce values picked by a
 * case-blind name prefix, the installation records under the records key, and pending renames.
 * TRestartLeftovers takes a baseline of all three when it is made, and Sweep removes only what is
 * not in that baseline. The destructor sweeps again, so the clean-up also happens when a test ends
 * early. RunOnce names are compared upper-cased and tagged with their root.
 */
#include "RestartState.h"

#include <algorithm>

#include "RegistryKeys.h"
#include "RegistrySnapshot.h"
#include "gui/WinHandles.h"

namespace restart {

namespace {

constexpr const char* kRecordsKey = "SOFTWARE\\URQ\\Install";

std::string Upper(std::string Text) {
  // Upper-cases in place with the Windows case mapping; an empty string is returned as it is,
  // without the call.
  if (!Text.empty()) CharUpperBuffA(Text.data(), static_cast<DWORD>(Text.size()));
  return Text;
}

// The length check comes first so that substr is only taken on text at least as long as the
// prefix: "Run" against "RunSetup" is simply false.
bool StartsWithNoCase(const std::string& Text, const std::string& Prefix) {
  return Text.size() >= Prefix.size() && Upper(Text.substr(0, Prefix.size())) == Upper(Prefix);
}

}  // namespace

int CancelPendingRenamesBelow(const std::string& Folder) {
  if (Folder.empty()) return 0;
  // The trailing backslash keeps "C:\App" from matching sources in "C:\Apple"; an empty folder
  // returns 0 before any rename is looked at.
  std::string folder = Folder.back() == '\\' ? Folder : Folder + "\\";
  return CancelPendingRenames([&](const TPendingRename& rename) { return StartsWithNoCase(rename.Source, folder); });
}

// An empty prefix matches every RunOnce value of both roots.
std::vector<TRunOnceEntry> RunOnceEntries(const std::string& Prefix) {
  std::vector<TRunOnceEntry> entries;
  for (const TRunOnceEntry& entry : testsupport::RunOnceValues())
    if (StartsWithNoCase(entry.Name, Prefix)) entries.push_back(entry);
  return entries;
}

std::vector<std::string> InstallRecords() {
  return testsupport::SubkeyNames(HKEY_LOCAL_MACHINE, kRecordsKey);
}

std::vector<std::pair<std::string, std::string>> UnfinishedItems(const std::string& Record) {
  std::vector<std::pair<std::string, std::string>> items;
  fw::TRegKeyHandle key;
  // A missing record, or a record without an Unfinished key, gives an empty list rather than an
  // error.
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, (std::string(kRecordsKey) + "\\" + Record + "\\Unfinished").c_str(), 0,
                    KEY_READ, key.Put()) != ERROR_SUCCESS)
    return items;
  for (const std::string& name : testsupport::ValueNames(key.Get()))
    items.emplace_back(name, testsupport::TextValue(key.Get(), name));
  return items;
}

void DeleteInstallRecord(const std::string& Name) {
  testsupport::DeleteRegistryTree(HKEY_LOCAL_MACHINE, std::string("\\") + kRecordsKey + "\\" + Name);
  // Parents go bottom-up: the records key first, then its parent, since the parent cannot be empty
  // while the records key is still there.
  testsupport::DeleteKeyWhenEmpty(HKEY_LOCAL_MACHINE, kRecordsKey);
  testsupport::DeleteKeyWhenEmpty(HKEY_LOCAL_MACHINE, "SOFTWARE\\URQ");
}

TRestartLeftovers::TRestartLeftovers(const std::string& RunOncePrefix)
    : FPrefix(RunOncePrefix), FRecordsBefore(InstallRecords()), FRenamesBefore(PendingRenames()) {
  for (const TRunOnceEntry& entry : RunOnceEntries(FPrefix))
    FRunOnceBefore.push_back((entry.Root == HKEY_CURRENT_USER ? "U:" : "M:") + Upper(entry.Name));
}

TRestartLeftovers::~TRestartLeftovers() {
  Sweep();
}

// Anything already removed is not found again, so a later sweep only meets what came since or
// could not be deleted.
void TRestartLeftovers::Sweep() const {
  for (const TRunOnceEntry& entry : RunOnceEntries(FPrefix)) {
    std::string id = (entry.Root == HKEY_CURRENT_USER ? "U:" : "M:") + Upper(entry.Name);
    if (std::find(FRunOnceBefore.begin(), FRunOnceBefore.end(), id) == FRunOnceBefore.end()) DeleteRunOnceEntry(entry);
  }
  for (const std::string& record : InstallRecords())
    if (std::find(FRecordsBefore.begin(), FRecordsBefore.end(), record) == FRecordsBefore.end())
      DeleteInstallRecord(record);
  // A rename is kept only when it equals one present at construction; every other pending rename
  // is cancelled.
  CancelPendingRenames([this](const TPendingRename& rename) {
    return std::find(FRenamesBefore.begin(), FRenamesBefore.end(), rename) == FRenamesBefore.end();
  });
}

}  // namespace restart
