/*
 * Moves the list of files between a net install and its install files. WriteFileList encodes a
 * count followed by one record for each file this build packed, and places the list in a mirror
 * folder. FetchRemoteFileListFrom downloads that list into a temporary file.
 * ApplyRemoteFileListFile then reads it and hands each entry to ApplyRemoteFileEntryToFiles, which
 * gives the entry's size, date and version to the install file of that name.
 */
#include "RemoteFileList.h"

#include <windows.h>

#include "archive/FileSystem.h"
#include "gui/WinHandles.h"
#include "objects/InstallEngine.h"
#include "objects/InstallFile.h"
#include "objects/InstallLists.h"
#include "support/FileListFormat.h"
#include "support/NetLocationInterface.h"
#include "support/WinFolders.h"

namespace setup {

namespace {

// Deletes the file when it goes.
class TTemporaryFile {
 public:
  explicit TTemporaryFile(std::string Name) : FName(std::move(Name)) {}
  // The file is deleted however the scope ends, so a failing download or read still removes it.
  ~TTemporaryFile() { DeleteFileA(FName.c_str()); }
  TTemporaryFile(const TTemporaryFile&) = delete;
  TTemporaryFile& operator=(const TTemporaryFile&) = delete;
  const std::string& Name() const { return FName; }

 private:
  std::string FName;
};

// Files this build packed: compressed now (1) or before (2).
bool PackedByThisBuild(const TCustomInstallFile& File) {
  return File.CompressInfo().Compressed == 1 || File.CompressInfo().Compressed == 2;
}

}  // namespace

void FetchRemoteFileListFrom(INetInstallLocation* Location) {
  if (Location == nullptr)
    throw IEInstall(
        "The setup is distributed over the network, but no net location is assigned to the NetLocation property");
  TTemporaryFile list(GetTempFile(false));
  Location->DownloadFile(kRemoteFileListName, list.Name(), nullptr);
  ApplyRemoteFileListFile(list.Name());
}

void ApplyRemoteFileListFile(const std::string& FileName) {
  fw::TFileHandle file(CreateFileA(FileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) throw IEInstall("Cannot read the remote list of files: %s", FileName);
  try {
    ReadFileList(
        [&](char* Buffer, size_t Count) -> size_t {
          DWORD read = 0;
          // A failed read gives 0 bytes, the same as the end of the file gives.
          if (!ReadFile(file.Get(), Buffer, static_cast<DWORD>(Count), &read, nullptr)) return 0;
          return read;
        },
        [](const TFileListEntry& Entry) {
          ApplyRemoteFileEntryToFiles(Entry.Name, Entry.Version, Entry.Size, Entry.Date);
        });
  } catch (const EFileListTruncated&) {
    // A list that ends before all its entries are read is reported as an install error that names
    // the file.
    throw IEInstall("Cannot read the remote list of files: %s", FileName);
  }
}

void ApplyRemoteFileEntryToFiles(const std::string& Name, const std::string& Version, int32_t Size, double Date) {
  TCustomInstallFileList* files = AllInstallFiles();
  if (files == nullptr) return;
  for (TCustomInstallFile* file : files->Items()) {
    // Only the first file of that name gets the entry; a name that no file has is ignored.
    if (!fw::SameText(file->Name(), Name)) continue;
    // The version is cut to kFileListMaxVersion characters.
    file->ApplyRemoteFileInfo(Size, Date, Version.substr(0, kFileListMaxVersion));
    return;
  }
}

void WriteFileList(const std::string& MirrorFolder) {
  if (!ForceDirectories(MirrorFolder)) throw IEInstall("Cannot create the folder %s", MirrorFolder);
  std::string target = MirrorFolder + "\\" + kRemoteFileListName;
  std::string bytes;
  int32_t count = 0;
  if (TCustomInstallFileList* files = AllInstallFiles()) {
    for (TCustomInstallFile* file : files->Items()) {
      if (!PackedByThisBuild(*file)) continue;
      bytes += EncodeFileListRecord({file->UncompressedSize(), file->FileDate(), file->Name(), file->FileVersion()});
      ++count;
    }
  }
  // The count is known only after the loop, so it is put in front of the records afterwards.
  bytes.insert(0, EncodeFileListCount(count));
  TReplacementFile list(target);
  // A short write, or a commit that does not place the file, raises an error.
  if (!list.Create() || list.Stream().Write(bytes.data(), bytes.size()) != bytes.size() ||
      list.Commit() != TFilePlacement::TResult::Placed)
    throw IEInstall("Cannot write the remote list of files: %s", target);
}

}  // namespace setup
