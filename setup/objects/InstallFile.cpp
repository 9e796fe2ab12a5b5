/*
 * Implements the installable file object for both build and install. On the build side,
 * ReadFileInfo takes the source's size, date and version, and Compress stores the source in an
 * archive under the file's unique identifier; the install side later finds the file's header again
 * by that identifier. On the install side, Install compares the new file with the one already at
 * the destination, then runs ReplaceExistingFile, ExtractFromArchive and RegisterInstalledFile in
 * that order; a target in use gets the new file beside it and a move at the next start. The flags
 * these steps set (kept, replaced at reboot, shared use, written content) are read later by
 * WriteUninstallInfo. Outside loading, the setters of name, folders, type, ActiveX and container
 * all go through SetFileProperties, which ties file type, overwrite mode and destination to the
 * name and extension.
 */
#include "InstallFile.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "Broadcasts.h"
#include "FileContainer.h"
#include "FileRegistration.h"
#include "FileReplacement.h"
#include "FolderNames.h"
#include "InstallEngine.h"
#include "InstallFileProperties.h"
#include "InstallGroups.h"
#include "InstallLists.h"
#include "InstallRunJournal.h"
#include "UninstallFileLog.h"
#include "archive/ArchiveText.h"
#include "archive/FileSystem.h"
#include "archive/VersionResource.h"
#include "core/ClassDef.h"
#include "paths/EngineSpecifiers.h"
#include "paths/FileContainerSpecifier.h"
#include "paths/StandardSpecifiers.h"
#include "support/PathStrings.h"
#include "support/Registry.h"
#include "support/WinFolders.h"

namespace setup {

// Value names in the enum's order, for the class system.
const fw::TEnumInfo& InstallFileTypeInfo() {
  static const fw::TEnumInfo info{
      "TInstallFileType",
      {"iftNormal", "iftJustADLL", "iftApplicationSpecificDLL", "iftVendorSharedDLL", "iftSystemWideDLL"}};
  return info;
}

const fw::TEnumInfo& QnlkFileAttributesInfo() {
  static const fw::TEnumInfo info{"TQnlkFileAttributes",
                                  {"qfaArchive", "qfaCompressed", "qfaDirectory", "qfaHidden", "qfaNormal",
                                   "qfaOffline", "qfaReadOnly", "qfaSystem", "qfaTemporary"}};
  return info;
}

namespace {

constexpr char kBlankDestination[] =
    "Cannot compress,copy, or install the following file because it's destination directory is blank. File is :%s";
constexpr char kBlankArchive[] =
    "Cannot either compress or decompress the following file because it's archive file property is blank. File is "
    ":%s";

// Gives the file name's last extension in upper case, with its dot: "C:\Dir.X\lib.Ocx" gives
// ".OCX". A name without a dot gives an empty string, since only the file-name part is searched.
std::string UpperExtension(const std::string& Name) {
  std::string name = ExtractFileName(Name);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : fw::UpperCase(name.substr(dot));
}

TCustomPathSpecifier* StandardSpecifier(const fw::TClass& Class) {
  TStandardPathSpecList* list = StandardPathSpecifiers();
  // Null when there is no standard list, or when the list holds no specifier of Class.
  return list != nullptr ? list->Find(Class) : nullptr;
}

// The lowest free identifier, marked as used.
int AllocateUniqueID() {
  TUsedIDTable* table = UsedIDTable();
  // Without a table every file gets 0 and nothing is marked.
  if (table == nullptr) return 0;
  // Scans up from 0: with 0 and 1 taken, 2 is returned.
  for (int id = 0; id < kUniqueIDCount; ++id) {
    if (!table->Used[static_cast<size_t>(id)]) {
      table->Used[static_cast<size_t>(id)] = true;
      return id;
    }
  }
  throw IECustomInstallFile("All %d file identifiers of the archive are in use; no further file can be added",
                            kUniqueIDCount);
}

// Sets State for the time of one step and sends the closing broadcast afterwards.
class TFileStep {
 public:
  TFileStep(TCustomInstallFile& File, TInstallFileState& State, TInstallFileState Value) : FFile(File), FState(State) {
    // Set on construction, so GetArchivePath and the progress callbacks see the step while it
    // runs.
    FState = Value;
  }
  ~TFileStep() {
    try {
      // The end broadcast goes out however the step leaves, by return or by exception.
      FFile.BroadcastInformation(&FFile, icOperationEnded, nullptr);
    } catch (...) {
      // A destructor must not let an exception out during unwinding, so a failing broadcast
      // becomes the shared archive's abort flag instead.
      if (SharedArchive() != nullptr) SharedArchive()->SetAbort(true);
    }
    // State is back to none after every step.
    FState = ifsNone;
  }
  TFileStep(const TFileStep&) = delete;
  TFileStep& operator=(const TFileStep&) = delete;

 private:
  TCustomInstallFile& FFile;
  TInstallFileState& FState;
};

}  // namespace

// --- construction ------------------------------------------------------------------

const fw::TClass& TCustomInstallFile::StaticClass() {
  static const fw::TClass cls = fw::TClassDef<TCustomInstallFile>();
  return cls;
}

TCustomInstallFile::TCustomInstallFile(fw::TComponent* AOwner) : TFileRelated(AOwner, rtInstallFile) {
  // The lowest free identifier is taken now; an identifier read from a stored configuration
  // replaces it through SetUniqueID.
  FUniqueID = AllocateUniqueID();
  SetInstalledByContainer(true);
  SetInclude(true);
  SetNet(false);
  if (AllInstallFiles() != nullptr) AllInstallFiles()->Add(this);
}

TCustomInstallFile::TCustomInstallFile(fw::TComponent* AOwner, const std::string& SourcePath)
    : TCustomInstallFile(AOwner) {
  // Example: "C:\src\a.dll" gives IncludeFromDir "C:\src" and FileName "a.dll". Outside loading,
  // SetFileName also makes "a.dll" the destination name and reads the source's attributes.
  SetIncludeFromDir(RemoveTrailingBackslash(ExtractFilePath(SourcePath)));
  SetFileName(ExtractFileName(SourcePath));
}

TCustomInstallFile::TCustomInstallFile(fw::TComponent* AOwner, TInstallContainer* AContainer,
                                       const std::string& SourcePath)
    : TCustomInstallFile(AOwner, SourcePath) {
  // The container is set after the name, so the duplicate check sees the complete source path.
  SetContainer(AContainer);
}

TCustomInstallFile::~TCustomInstallFile() {
  if (FailedRegistrationFiles() != nullptr) FailedRegistrationFiles()->Remove(this);
  if (AllInstallFiles() != nullptr) AllInstallFiles()->Remove(this);
  // The identifier is freed only when it lies in the table's range.
  if (TUsedIDTable* table = UsedIDTable(); table != nullptr && FUniqueID >= 0 && FUniqueID < kUniqueIDCount)
    table->Used[static_cast<size_t>(FUniqueID)] = false;
}

void TCustomInstallFile::SetUniqueID(int Value) {
  // Out-of-range values are refused before the table is touched.
  if (Value < 0 || Value >= kUniqueIDCount)
    throw IECustomInstallFile("The UniqueID %d of %s lies outside 0..%d", Value, Name(), kUniqueIDCount - 1);
  if (TUsedIDTable* table = UsedIDTable()) {
    // Outside loading an identifier of another file is refused; a stored one replaces
    // the identifier the constructor took.
    if (!IsLoading() && Value != FUniqueID && table->Used[static_cast<size_t>(Value)])
      throw IECustomInstallFile("The UniqueID %d is used by another file already", Value);
    // The old identifier is freed and the new one marked, so the table keeps one mark per file.
    // Setting the same value frees it and marks it again.
    table->Used[static_cast<size_t>(FUniqueID)] = false;
    table->Used[static_cast<size_t>(Value)] = true;
  }
  FUniqueID = Value;
}

void TCustomInstallFile::Loaded() {
  TFileRelated::Loaded();
  // The table already holds exactly the identifiers of the files that exist: the
  // constructor marked each new one and a stored identifier replaced it. Clearing it
  // here would free the identifiers of files made before this configuration loaded.
  if (TUsedIDTable* table = UsedIDTable()) {
    table->ClearedOnce = true;
    table->Used[static_cast<size_t>(FUniqueID)] = true;
  }
}

// --- property rules ----------------------------------------------------------------

void TCustomInstallFile::SetActiveX(bool Value) {
  // Every setter below follows this pattern. During loading the stored value is taken as it is;
  // otherwise the change goes through SetFileProperties with only that argument new, so the rules
  // there apply to every edit.
  if (IsLoading()) {
    FActiveX = Value;
    return;
  }
  SetFileProperties(Container(), FIncludeFromDir, Value, FFileType, DestDirType(), FDestName, DestDir(), FFileName);
}

void TCustomInstallFile::SetDestName(const std::string& Value) {
  if (IsLoading()) {
    FDestName = Value;
    return;
  }
  SetFileProperties(Container(), FIncludeFromDir, FActiveX, FFileType, DestDirType(), Value, DestDir(), FFileName);
}

void TCustomInstallFile::SetFileName(const std::string& Value) {
  if (IsLoading()) {
    FFileName = Value;
    return;
  }
  SetFileProperties(Container(), FIncludeFromDir, FActiveX, FFileType, DestDirType(), FDestName, DestDir(), Value);
}

void TCustomInstallFile::SetFileType(TInstallFileType Value) {
  if (IsLoading()) {
    FFileType = Value;
    return;
  }
  SetFileProperties(Container(), FIncludeFromDir, FActiveX, Value, DestDirType(), FDestName, DestDir(), FFileName);
}

void TCustomInstallFile::SetIncludeFromDir(const std::string& Value) {
  if (IsLoading()) {
    FIncludeFromDir = Value;
    return;
  }
  SetFileProperties(Container(), Value, FActiveX, FFileType, DestDirType(), FDestName, DestDir(), FFileName);
}

void TCustomInstallFile::SetDestDir(const std::string& Value) {
  if (IsLoading()) {
    TFileRelated::SetDestDir(Value);
    return;
  }
  SetFileProperties(Container(), FIncludeFromDir, FActiveX, FFileType, DestDirType(), FDestName, Value, FFileName);
}

void TCustomInstallFile::SetDestDirType(TCustomPathSpecifier* Value) {
  if (IsLoading()) {
    TFileRelated::SetDestDirType(Value);
    return;
  }
  SetFileProperties(Container(), FIncludeFromDir, FActiveX, FFileType, Value, FDestName, DestDir(), FFileName);
}

void TCustomInstallFile::SetContainer(TInstallContainer* Value) {
  if (IsLoading()) {
    TFileRelated::SetContainer(Value);
    return;
  }
  SetFileProperties(Value, FIncludeFromDir, FActiveX, FFileType, DestDirType(), FDestName, DestDir(), FFileName);
}

void TCustomInstallFile::SetFileProperties(TInstallContainer* NewContainer, const std::string& NewIncludeFromDir,
                                           bool NewActiveX, TInstallFileType NewFileType,
                                           TCustomPathSpecifier* NewDestDirType, std::string NewDestName,
                                           std::string NewDestDir, const std::string& NewFileName) {
  // Changes are compared without regard to case: renaming "A.DLL" to "a.dll" counts as no change
  // and triggers none of the name rules.
  const bool fileNameChanged = !fw::SameText(NewFileName, FFileName);
  const bool includeFromDirChanged = !fw::SameText(NewIncludeFromDir, FIncludeFromDir);
  const bool containerChanged = NewContainer != Container();
  const bool destDirTypeChanged = NewDestDirType != DestDirType();

  // The two refusals here, a container that is not a TFileContainer and a duplicate source, both
  // come before anything is stored.
  auto* container = dynamic_cast<TFileContainer*>(NewContainer);
  if (NewContainer != nullptr && container == nullptr)
    throw IECustomInstallFile(
        "The following TInstallFile component %s requires the Container property to be a component descended from "
        "the TFileContainer component",
        Name());
  if (container != nullptr && (fileNameChanged || containerChanged || includeFromDirChanged)) {
    // The folder and name are joined with a single backslash, the form FindFileBySource is given.
    std::string source = NewIncludeFromDir + "\\" + NewFileName;
    TCustomInstallFile* other = container->FindFileBySource(source);
    // Finding this same file is not a duplicate.
    if (other != nullptr && other != this) throw IEfcDuplicateFile("There is already a file with the name :%s", source);
  }
  const std::string newSource = AddTrailingBackslash(NewIncludeFromDir) + NewFileName;
  // A new non-blank file name becomes the destination name as well, and the attributes read from
  // the new source replace the install attributes.
  if (fileNameChanged && !fw::Trim(NewFileName).empty()) {
    NewDestName = NewFileName;
    TQnlkFileAttributeSet attributes;
    GetFileReadOnlyAttr(newSource, attributes);
    FInstallAttributes = attributes;
  }
  const std::string extension = UpperExtension(NewFileName);
  if (fileNameChanged || includeFromDirChanged) {
    FRegisterAsHelp = extension == ".HLP" || extension == ".CNT";
    // Whenever the name or the source folder changes, ActiveX is recomputed from them, overriding
    // the value passed in. "x.ocx" or "x.tlb" is always ActiveX; another name is ActiveX only when
    // its source carries the self-register flag.
    NewActiveX = extension == ".TLB" || extension == ".OCX" || HasOLESelfRegisterFlag(newSource);
  }
  // Turning ActiveX on forces a system-wide DLL, and the type rules below then apply.
  if (NewActiveX && NewActiveX != FActiveX) NewFileType = iftSystemWideDLL;
  // This applies only when the destination type changes and the file is a .DLL, .OCX, .BLL or
  // .EXE. A Windows or BDE folder then sets version-and-date overwriting, and the System folder
  // makes the file a system-wide DLL.
  if (destDirTypeChanged && extension.size() == 4 &&
      (extension == ".DLL" || extension == ".OCX" || extension == ".BLL" || extension == ".EXE")) {
    if (dynamic_cast<TpsWindow*>(NewDestDirType) != nullptr || dynamic_cast<TpsBDEDLL*>(NewDestDirType) != nullptr)
      FOverwriteMode = owVersionDate;
    else if (dynamic_cast<TpsSystem*>(NewDestDirType) != nullptr)
      NewFileType = iftSystemWideDLL;
  }
  // A type change sets version-and-date overwriting for every DLL kind and also turns the DLL
  // counter on for the shared kinds. Going back to iftNormal leaves both settings as they were.
  if (NewFileType != FFileType) {
    switch (NewFileType) {
      case iftJustADLL:
      case iftApplicationSpecificDLL:
        FOverwriteMode = owVersionDate;
        break;
      case iftVendorSharedDLL:
      case iftSystemWideDLL:
        FUpdateDLLCounter = true;
        FOverwriteMode = owVersionDate;
        break;
      case iftNormal:
        break;
    }
  }
  // Set before the per-type defaults, which may replace the destination type again.
  TFileRelated::SetDestDirType(NewDestDirType);
  TFileRelated::SetContainer(NewContainer);
  // The standard specifier is used when one exists; the folder is replaced in either case.
  auto useDefaultFolder = [&](const fw::TClass& Class, const char* Folder) {
    if (TCustomPathSpecifier* specifier = StandardSpecifier(Class)) TFileRelated::SetDestDirType(specifier);
    NewDestDir = Folder;
  };
  // These defaults apply on every call, whatever NewDestDir held. For example, an
  // iftVendorSharedDLL file gets the common-files specifier and the folder "\System", and an
  // iftSystemWideDLL file gets the system specifier and an empty folder.
  switch (NewFileType) {
    case iftApplicationSpecificDLL:
      useDefaultFolder(TpsMainInstall::StaticClass(), "\\System");
      break;
    case iftVendorSharedDLL:
      useDefaultFolder(TpsCommonFiles::StaticClass(), "\\System");
      break;
    case iftSystemWideDLL:
      useDefaultFolder(TpsSystem::StaticClass(), "");
      break;
    default:
      break;
  }
  FIncludeFromDir = NewIncludeFromDir;
  FFileName = NewFileName;
  TFileRelated::SetDestDir(NewDestDir);
  FDestName = NewDestName;
  FFileType = NewFileType;
  FActiveX = NewActiveX;
}

// --- names and archives ------------------------------------------------------------

std::string TCustomInstallFile::GetSourceFileName() const {
  return AddTrailingBackslash(FIncludeFromDir) + FFileName;
}

std::string TCustomInstallFile::GetDestFileName() const {
  return AddTrailingBackslash(GetFullDestDir()) + FDestName;
}

// True for a file with its own net location or any version or date overwrite mode. Net installs
// then download and read the file's own archive instead of its container's.
bool TCustomInstallFile::UsesOwnArchive() const {
  return NetLocation() != nullptr || FOverwriteMode == owVersion || FOverwriteMode == owDate ||
         FOverwriteMode == owVersionDate;
}

TFileContainer* TCustomInstallFile::FileContainer() const {
  return dynamic_cast<TFileContainer*>(Container());
}

std::string TCustomInstallFile::GetArchivePath() const {
  TDistributeType distribution = CurrentDistributeType();
  // Web distributions always install over the net; traditional-net ones do so only for files
  // marked Net.
  bool netInstall = distribution == dtWeb || (distribution == dtTraditionalNet && Net());
  // This applies only during the install step; compressing and copying use the configured path.
  if (netInstall && FState == ifsInstall) {
    if (UsesOwnArchive() && IsArchiveDownloaded()) {
      std::string local;
      // A set LocalArchivePath wins, then a local file that is found. Otherwise the result is
      // empty, and callers raise the blank-archive error.
      return !fw::Trim(LocalArchivePath()).empty() ? LocalArchivePath()
                                                   : (GetLocalArchiveFile(local) ? local : std::string());
    }
    // Without its own downloaded archive, the file falls back to its container's downloaded one.
    if (TFileContainer* container = FileContainer(); container != nullptr && container->IsArchiveDownloaded()) {
      std::string local;
      return !fw::Trim(container->LocalArchivePath()).empty()
                 ? container->LocalArchivePath()
                 : (container->GetLocalArchiveFile(local) ? local : std::string());
    }
  }
  return TFileRelated::GetArchivePath();
}

void TCustomInstallFile::ThrowBlankDestination() const {
  throw IECustomInstallFile(kBlankDestination, Name());
}

void TCustomInstallFile::ThrowBlankArchive() const {
  throw IECustomInstallFile(kBlankArchive, FFileName);
}

// --- build side ----------------------------------------------------------------------

void TCustomInstallFile::ReadFileInfo() {
  std::string source = GetSourceFileName();
  TWinFile file;
  if (!file.Open(source, TFileOpen::Read))
    throw IECustomInstallFile(
        "Could not open or find the following file when trying to read the Size, Date, and Version :%s", source);
  // The DOS date and time stamp is converted to the stored date value.
  FFileDate = DosDateTimeToDateTime(file.DosDateTime());
  int64_t size = file.Size();
  file.Close();
  // The size is kept in 32 bits, so files above INT32_MAX bytes are refused.
  if (size > INT32_MAX) throw IECustomInstallFile("The file %s is larger than 2 GB", source);
  FUncompressedSize = static_cast<int32_t>(size);
  FFileVersion = FileVersionOf(source).substr(0, kMaxStoredVersion);
}

void TCustomInstallFile::Compress() {
  // Sets the compress state for GetArchivePath and CompressorStatus, and broadcasts the step's end
  // however Compress leaves.
  TFileStep step(*this, FState, ifsCompress);
  try {
    if (OnBeforeCompress) OnBeforeCompress(this);
    ReportInformation(irBeforeCompress, this);
    std::string archivePath = GetArchivePath();
    // Checked before Include, so an excluded file with a blank archive path still raises.
    if (fw::Trim(archivePath).empty()) ThrowBlankArchive();
    // EAbort is the skip signal: it ends the step quietly in the handler below, as does an EAbort
    // raised by OnBeforeCompress.
    if (!Include()) throw fw::EAbort("");
    TQnlkCompress& archive = *SharedArchive();
    ForceDirectories(ExtractFilePath(archivePath));
    archive.SetCompressedFile(archivePath);
    archive.OnAborted = fw::TNotifyEvent(this, &TCustomInstallFile::CompressorAborted);
    archive.OnStatus = TlzhFileStatsEvent(this, &TCustomInstallFile::CompressorStatus);
    // Handlers are cleared on every exit, so the shared archive calls none of this file's methods
    // after the step.
    struct TClearHandlers {
      TQnlkCompress& a;
      ~TClearHandlers() {
        a.OnAborted = nullptr;
        a.OnStatus = nullptr;
      }
    } clear{archive};
    archive.FilesToProcess()->Clear();
    archive.FilesToProcess()->Add(GetSourceFileName());
    // The unique identifier goes into the archive with the file; ReadInfoFrom later finds the
    // header by it.
    archive.Compress(AddToArchive(), FUniqueID);
    FCompressInfo.Compressed = 2;
    FCompressInfo.Archive = archive.CompressedFile();
    if (OnAfterCompress) OnAfterCompress(this);
    ReportInformation(irAfterCompress, this);
  } catch (const fw::EAbort&) {
    // Skipped by its event or excluded.
  }
}

void TCustomInstallFile::CopyFile() {
  TFileStep step(*this, FState, ifsCopying);
  try {
    if (OnBeforeCopy) OnBeforeCopy(this);
    ReportInformation(irBeforeCopy, this);
    if (!Include()) throw fw::EAbort("");
    // A blank destination raises, while an EAbort from OnBeforeCopy or an excluded file only skips
    // the copy.
    if (fw::Trim(GetFullDestDir()).empty()) ThrowBlankDestination();
    ForceDirectories(GetFullDestDir());
    TQnlkCompress& archive = *SharedArchive();
    archive.OnStatus = TlzhFileStatsEvent(this, &TCustomInstallFile::CompressorStatus);
    struct TClearHandlers {
      TQnlkCompress& a;
      ~TClearHandlers() { a.OnStatus = nullptr; }
    } clear{archive};
    archive.CopyFile(GetSourceFileName(), GetDestFileName());
    if (OnAfterCopy) OnAfterCopy(this);
    ReportInformation(irAfterCopy, this);
  } catch (const fw::EAbort&) {
    // Skipped by its event or excluded.
  }
}

// This setter does not store the state. Value picks the step to run, each step sets FState itself,
// and the state is none again on return, even after a throw.
void TCustomInstallFile::SetState(TInstallFileState Value) {
  struct TReset {
    TInstallFileState& s;
    ~TReset() { s = ifsNone; }
  } reset{FState};
  switch (Value) {
    case ifsCompress:
      Compress();
      break;
    case ifsInstall:
      Process();
      break;
    case ifsCopying:
      CopyFile();
      break;
    default:
      break;
  }
}

void TCustomInstallFile::WriteFileInfoRecord(fw::TStream& Stream) const {
  // The record is zeroed first, so unused bytes and the ends of the strings stay zero. Layout:
  // bytes 0–3 hold the size, 4–7 are zero, 8–15 hold the date, 16–55 hold the name (up to 39
  // characters, so at least one zero follows), and the version (up to 20 characters) starts at 56.
  std::array<uint8_t, kFileInfoRecordSize> record{};
  int32_t size = FUncompressedSize;
  std::memcpy(record.data(), &size, 4);
  std::memcpy(record.data() + 8, &FFileDate, 8);
  std::string name = Name().substr(0, 39);
  std::memcpy(record.data() + 16, name.data(), name.size());
  std::string version = FFileVersion.substr(0, 20);
  std::memcpy(record.data() + 56, version.data(), version.size());
  Stream.WriteBuffer(record.data(), record.size());
}

void TCustomInstallFile::ApplyRemoteFileInfo(int32_t Size, double Date, const std::string& Version) {
  FUncompressedSize = Size;
  FFileDate = Date;
  // Cut to the same length as a version read from the archive.
  FFileVersion = Version.substr(0, kMaxStoredVersion);
}

// --- install side ------------------------------------------------------------------

void TCustomInstallFile::ReadInfoFromArchive() {
  // During an install the archive is read once per file; outside an install it is read on every
  // call.
  if (IsInstallRunning() && ArchiveInfoRead()) return;
  TDistributeType distribution = CurrentDistributeType();
  // Traditional builds, and files not marked Net in a traditional-net build, read the configured
  // archive.
  if (distribution == dtTraditional || (distribution == dtTraditionalNet && !Net())) {
    ReadInfoFrom(GetArchivePath());
    return;
  }
  if (UsesOwnArchive() && IsArchiveDownloaded()) {
    ReadInfoFrom(LocalArchivePath());
    return;
  }
  TFileContainer* container = FileContainer();
  if (container == nullptr)
    throw IECustomInstallFile(
        "%s cannot perform ReadInfoFromArchive because either no container is assigned or the container is not "
        "TFileContainer",
        Name());
  // A container archive not yet downloaded leaves the fields as they were.
  if (container->IsArchiveDownloaded()) ReadInfoFrom(container->LocalArchivePath());
}

void TCustomInstallFile::ReadInfoFrom(const std::string& ArchivePath) {
  if (fw::Trim(ArchivePath).empty()) ThrowBlankArchive();
  TInstallEngine* engine = GlobalInstall();
  std::unique_ptr<TQnlkCompress> own;
  TQnlkCompress* archive = SharedArchive();
  // The shared archive is used only for the engine's main archive. Any other path gets a private
  // object, so the shared one keeps its current archive.
  if (engine == nullptr || !fw::SameText(ArchivePath, engine->EngineArchivePath())) {
    own = std::make_unique<TQnlkCompress>(nullptr);
    archive = own.get();
  }
  archive->SetCompressedFile(ArchivePath);
  int index = archive->GetHeaderIndexByID(FUniqueID);
  // A file absent from the archive changes nothing and is not marked read, so the next call tries
  // again.
  if (index < 0) return;
  const TFileHeader& header = archive->Headers()[index];
  FArchivedSize = header.CompressedSize();
  FFileDate = header.Date();
  FUncompressedSize = header.UncompressedSize();
  FFileVersion = header.FileVersion().substr(0, kMaxStoredVersion);
  SetArchiveInfoRead(true);
}

void TCustomInstallFile::CompressorAborted(fw::TObject*) {
  // Throwing from the archive's callback unwinds out of its Compress or Extract call.
  throw EAIUserAbort();
}

bool TCustomInstallFile::ConfirmCopy() {
  std::string text = fw::Format(TranslateEnglishText("Copy This File %s?"), FFileName);
  // Only Yes copies; No keeps the existing file.
  return MessageBoxA(nullptr, text.c_str(), "", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void TCustomInstallFile::Install() {
  // Flags from an earlier Install are cleared, since WriteUninstallInfo reads them after this run.
  FReplacedAtReboot = false;
  FKeptExisting = false;
  FWrittenContent.reset();
  FHoldsSharedUse = false;
  FExtractName.clear();
  try {
    ReportInformation(irFileInstallStarts, this);
    if (OnBeforeInstall) OnBeforeInstall(this);
  } catch (const fw::EAbort&) {
    ReportInformation(irFileSkipped, this);
    // A skip at this point sets no flag, extracts nothing and registers nothing.
    throw;  // skipped: neither done nor logged
  }
  if (fw::Trim(GetFullDestDir()).empty()) ThrowBlankDestination();
  FCopyDecided = false;
  // Without a file to compare with there is nothing to decide.
  FTargetExisted = TargetExists();
  // Without a target the file is simply copied; otherwise the overwrite mode picks how versions
  // and dates are compared.
  uint8_t decision = !FTargetExisted
                         ? static_cast<uint8_t>(odReplace)
                         : TVersionResource::IsFileNewerByVersion(
                               FFileVersion, GetDestFileName(), OverwriteModeToVersionMode(FOverwriteMode), FFileDate);
  switch (decision) {
    case odReplace:
      FCopyDecided = true;
      break;
    // Same: the file is neither copied nor marked kept, so WriteUninstallInfo still logs it,
    // without new content.
    case odSame:
      break;
    // Keep: the installed file stays, and it is logged only when this run holds a shared use of
    // it.
    case odKeep:
      FKeptExisting = true;
      break;
    // Ask: a No answer counts as a kept file.
    case odAsk:
      FCopyDecided = ConfirmCopy();
      FKeptExisting = !FCopyDecided;
      break;
    default:
      throw IECustomInstallFile("Could not compare %s with the installed file %s", FFileName, GetDestFileName());
  }
  if (FCopyDecided) {
    try {
      ReplaceExistingFile();
    } catch (const fw::EAbort&) {
      FCopyDecided = false;
      FReplacedAtReboot = false;
      FExtractName.clear();
    }
  }
  if (FCopyDecided) {
    ExtractFromArchive();
  } else {
    ReportInformation(irFileKept, this);
  }
  // Registration runs for kept and same files too, so help, shared-count and COM entries are
  // written either way.
  RegisterInstalledFile();
  if (OnAfterInstall) OnAfterInstall(this);
  ReportInformation(irFileInstalled, this);
  TFileRelated::Install();
}

bool TCustomInstallFile::TargetExists() const {
  std::string target = GetDestFileName();
  TFileContainer* container = FileContainer();
  // The container's list of target names can rule a name out without touching the disk.
  if (container != nullptr && container->TargetNames() != nullptr && !container->TargetNames()->MayExist(target))
    return false;
  return FileExists(target);
}

void TCustomInstallFile::ReplaceExistingFile() {
  // OnReplacing, the broadcast and the report all come before any check; an EAbort from the
  // handler cancels the copy in Install.
  if (OnReplacing) OnReplacing(this);
  BroadcastInformation(this, icReplacingFile, this);
  ReportInformation(irFileReplacing, this);
  // A file that was not there is nobody's to hold open.
  if (!FTargetExisted || IsFileReplaceable(GetDestFileName())) return;
  // The old file stays in use until the restart: the new one goes beside it.
  FReplacedAtReboot = true;
  // Example: if "app.dll" is in use and "app.1" is present, the new file is extracted as "app.2"
  // and moved over "app.dll" at the next start.
  FExtractName = FreeNumberedName(GetFullDestDir(), FDestName);
}

void TCustomInstallFile::ExtractFromArchive() {
  std::string local;
  // A local copy of the file's archive, when one is found, becomes its LocalArchivePath for
  // GetArchivePath below.
  if (GetLocalArchiveFile(local)) SetLocalArchivePath(local);
  TQnlkCompress* shared = SharedArchive();
  TInstallEngine* engine = GlobalInstall();
  TDistributeType distribution = CurrentDistributeType();
  // In a net distribution the archive is fetched first: the file's own, or its
  // container's once for all its files.
  bool downloaded = distribution != dtTraditional && (Net() || distribution == dtWeb);
  if (downloaded) {
    // The file's own archive is fetched on each call; the container's archive is fetched only when
    // it has not been fetched yet.
    if (UsesOwnArchive())
      DownloadArchive();
    else if (TFileContainer* container = FileContainer(); container != nullptr && !container->IsArchiveDownloaded())
      container->DownloadArchive();
  }
  std::unique_ptr<TQnlkCompress> own;
  TQnlkCompress* archive = shared;
  {
    // The step ends before ScheduleReplacement, so the end broadcast comes before the restart
    // registration.
    TFileStep step(*this, FState, ifsInstall);
    std::string archivePath = GetArchivePath();
    // The shared archive serves only the engine's main archive when nothing is downloaded;
    // downloaded or other archives get a private object.
    if (downloaded || engine == nullptr || !fw::SameText(archivePath, engine->EngineArchivePath())) {
      own = std::make_unique<TQnlkCompress>(nullptr);
      archive = own.get();
    }
    struct TRelease {
      TQnlkCompress& a;
      TQnlkCompress* shared;
      ~TRelease() {
        a.OnNewDisk = nullptr;
        a.OnStatus = nullptr;
        a.OnAborted = nullptr;
        a.SetReplacementRecord(nullptr);
        // An abort raised on a private archive is passed to the shared one, so later files stop as
        // well.
        if (&a != shared && a.Abort() && shared != nullptr) shared->SetAbort(true);
      }
    } release{*archive, shared};
    MakeFolderOfRun(GetFullDestDir());
    if (fw::Trim(archivePath).empty()) ThrowBlankArchive();
    archive->SetCompressedFile(archivePath);
    archive->SetExtractDirectory(GetFullDestDir());
    // The numbered name when the target is in use, otherwise the destination name.
    archive->TargetFileName = FExtractName.empty() ? FDestName : FExtractName;
    archive->SetOverwrite(FOverwriteMode);
    archive->OnAborted = fw::TNotifyEvent(this, &TCustomInstallFile::CompressorAborted);
    archive->OnNewDisk = TlzhNewDiskEvent(this, &TCustomInstallFile::CompressorNewDisk);
    archive->OnStatus = TlzhFileStatsEvent(this, &TCustomInstallFile::CompressorStatus);
    archive->FilesToProcess()->Clear();
    archive->FilesToProcess()->Add(GetSourceFileName());
    // The run records the file before it is made, the file beside one in use too, and
    // keeps a replaced one's old file.
    archive->SetReplacementRecord(CurrentRunJournal());
    // A target the decision found missing is not looked for again (a name beside one in
    // use was chosen free).
    archive->SetTargetMayExist(FTargetExisted && FExtractName.empty());
    try {
      archive->Extract();
    } catch (const EqcTargetInUse&) {
      // Another program holds the target (mapped, say) where the in-use check saw none:
      // the new file goes beside it and replaces it at the restart.
      if (FReplacedAtReboot || !FTargetExisted) throw;
      FReplacedAtReboot = true;
      FExtractName = FreeNumberedName(GetFullDestDir(), FDestName);
      // The archive is set up again for the new name before the second Extract.
      archive->SetReplacementRecord(CurrentRunJournal());
      archive->SetExtractDirectory(GetFullDestDir());
      archive->TargetFileName = FExtractName;
      archive->FilesToProcess()->Clear();
      archive->FilesToProcess()->Add(GetSourceFileName());
      archive->SetTargetMayExist(false);
      archive->Extract();
    }
    // What went into the file, for the uninstall log: counted while it was written, so
    // nothing needs reading back; nothing when the archive kept the file there.
    if (const TWrittenFile& written = archive->LastWritten(); !written.Path.empty())
      FWrittenContent = TFileIdentity{static_cast<uint64_t>(written.Size), written.Digest};
    // An abort the archive noted without throwing ends the install here.
    if (archive->Abort()) throw EAIUserAbort();
    // The name actually written is added, so a later TargetExists call for it goes to the disk.
    if (TFileContainer* container = FileContainer(); container != nullptr && container->TargetNames() != nullptr)
      container->TargetNames()->Add(AddTrailingBackslash(GetFullDestDir()) +
                                    (FExtractName.empty() ? FDestName : FExtractName));
  }
  // The move is registered only after the new file is complete.
  if (FReplacedAtReboot) ScheduleReplacement();
}

bool TCustomInstallFile::MoveAtNextStart(const std::string& NewPath, const std::string& Target) {
  return ScheduleMoveAtRestart(NewPath, Target);
}

void TCustomInstallFile::ScheduleReplacement() {
  std::string folder = GetFullDestDir();
  std::string target = GetDestFileName();
  std::string newPath = AddTrailingBackslash(folder) + FExtractName;
  TInstallEngine* engine = GlobalInstall();
  TInstallRunJournal* journal = CurrentRunJournal();
  TOSVerType os = GetOSVersion();
  // On Windows 9x a WININIT.INI line is used, and the reboot is requested only after the line is
  // written.
  if (os == oswin95 || os == oswin98 || os == oswinME) {
    // The line is the run's: a run that does not end well takes it back.
    if (journal != nullptr)
      journal->NoteWininitRename(AddTrailingBackslash(GetWindowsDir()) + "WININIT.INI", ShortPathName(target),
                                 ShortPathName(newPath));
    // The journal learns of the line before it is written, so a line is never left without a
    // record.
    if (!ScheduleRenameInWininit(newPath, target))
      throw IECustomInstallFile(
          "%s cannot register a routine in the register to move the files after the computer is reboot", Name());
    if (engine != nullptr) engine->EngineRequestReboot();
    return;
  }
  // On the NT family the reboot is requested before any attempt, since each path below either
  // registers work for the restart or raises.
  if (engine != nullptr) engine->EngineRequestReboot();
  if (journal != nullptr) journal->NoteRestartMove(newPath, target);
  // MoveFileExA is tried first. When it fails, the batch-file fallback needs the engine to record
  // the batch for deletion after the restart.
  if (MoveAtNextStart(newPath, target)) return;
  if (engine == nullptr)
    throw IECustomInstallFile(
        "%s cannot register a routine in the register to move the files after the computer is reboot", Name());
  std::string batch = WriteReplacementBatch(newPath, target);
  engine->EngineAddUnfinished(batch, 1);
  // This callback lets the journal record the earlier state of the RunOnce value that
  // AddRunOnceValue writes.
  const auto noteRunOnce = [journal](int Root, const std::string& Value) {
    if (journal != nullptr) journal->NoteValueBefore(Root, kRunOnceKey, Value);
  };
  // The RunOnce value runs the quoted batch once at the next logon; the batch erases the old file
  // and moves the new one over it.
  if (!AddRunOnceValue("QuenlarkBatFile", "\"" + batch + "\"", true, noteRunOnce))
    throw IECustomInstallFile(
        "%s cannot register a routine in the register to move the files after the computer is reboot", Name());
}

void TCustomInstallFile::RegisterInstalledFile() {
  if (FRegisterAsHelp) {
    // The journal records the help value's earlier state before it is overwritten.
    if (TInstallRunJournal* journal = CurrentRunJournal())
      journal->NoteValueBefore(static_cast<int>(hkLocalMachine), kHelpKey, fw::UpperCase(FDestName));
    RegisterHelpFile(FDestName, GetFullDestDir());
  }
  // Only files with the DLL counter on take a shared use.
  FHoldsSharedUse = FUpdateDLLCounter && HoldSharedUse();
  TInstallEngine* engine = GlobalInstall();
  // A file waiting for the restart gets its attributes and COM registration later from
  // FinishAfterReboot, through the engine's unfinished list (kind 0).
  if (FReplacedAtReboot && engine != nullptr) {
    engine->EngineAddUnfinished(Name(), 0);
    return;
  }
  // Attributes are set only on a file this run wrote in place.
  if (FCopyDecided && !FReplacedAtReboot && !FInstallAttributes.Empty())
    SetFileAttributeSet(GetDestFileName(), FInstallAttributes);
  if (!FActiveX) return;
  try {
    RegisterActiveX();
  } catch (const fw::Exception&) {
    // During a run with a failure list, a failed COM registration is collected once and the
    // install goes on; otherwise the error propagates.
    if (!IsInstallRunning() || FailedRegistrationFiles() == nullptr) throw;
    if (FailedRegistrationFiles()->IndexOf(this) < 0) FailedRegistrationFiles()->Add(this);
  }
}

void TCustomInstallFile::FinishAfterReboot() {
  // Runs after the restart, once the new file has been moved into place.
  if (FActiveX) RegisterActiveX();
  SetFileAttributeSet(GetDestFileName(), FInstallAttributes);
}

bool TCustomInstallFile::HoldSharedUse() {
  // A use logged by an earlier run of this product is held without counting it again.
  if (CountedByAnEarlierRun()) return true;
  // A kept file nobody counts is another program's that does not share it: it is left
  // alone, neither counted nor logged, so the uninstaller cannot take it away.
  if (FKeptExisting && !HasSharedDLLCount(GetDestFileName())) return false;
  // A kept file that already has a count, or any file this run wrote, gets one more use.
  if (!IncrementSharedDLLCount())
    throw IECustomInstallFile("Cannot update the DLL count for the following file :%s:", FFileName);
  return true;
}

bool TCustomInstallFile::CountedByAnEarlierRun() const {
  // The uninstaller gives back one use per logged file: a second run of the same setup
  // (a repair, an update) that counted again would keep the file for ever.
  return GlobalInstall() != nullptr && Uninstall() && IsSharedCountLogged(ProductUninstallKey(), GetDestFileName());
}

bool TCustomInstallFile::IncrementSharedDLLCount() {
  unsigned long error = 0;
  TSharedCountBefore before;
  bool raised = IncrementSharedDLLValue(GetDestFileName(), error, &before);
  // The earlier count is passed to the journal whenever a value name was found, even when the
  // write failed.
  if (TInstallRunJournal* journal = CurrentRunJournal(); journal != nullptr && !before.Name.empty())
    journal->NoteSharedCount(before.Name, before.Count);
  if (raised) return true;
  if (error != 0)
    throw IECustomInstallFile(
        "Could not open the key SharedDLLs key in the registry. File component %s. GetLastError return: %d", Name(),
        static_cast<int>(error));
  return false;
}

bool TCustomInstallFile::IsOLESelfRegister() const {
  return HasOLESelfRegisterFlag(GetSourceFileName());
}

// --- COM registration ----------------------------------------------------------------

void TCustomInstallFile::CheckInstalledFilePresent() const {
  // A blank destination and a missing installed file both raise the blank-destination error.
  if (fw::Trim(GetFullDestDir() + FDestName).empty() || !FileExists(GetDestFileName())) ThrowBlankDestination();
}

void TCustomInstallFile::RegisterActiveX() {
  // The kind follows the file name: a server, a type library, or by default a self-registering
  // library.
  switch (ActiveXKind()) {
    case TActiveXKind::Server:
      RegisterActiveXServer();
      break;
    case TActiveXKind::TypeLibrary:
      RegisterTypeLibrary();
      break;
    default:
      RegisterActiveXLibrary();
  }
}

void TCustomInstallFile::RegisterTypeLibrary() {
  CheckInstalledFilePresent();
  TWorkingFolder folder(GetFullDestDir());
  RegisterTypeLibraryFile(GetDestFileName(), CurrentRunJournal());
}

void TCustomInstallFile::RegisterActiveXLibrary() {
  CheckInstalledFilePresent();
  TWorkingFolder folder(GetFullDestDir());
  RegisterSelfRegisteringLibrary(GetDestFileName(), Name(), CurrentRunJournal());
}

void TCustomInstallFile::RegisterActiveXServer() {
  CheckInstalledFilePresent();
  TWorkingFolder folder(GetFullDestDir());
  RegisterSelfRegisteringServer(GetDestFileName(), CurrentRunJournal());
}

// --- archive callbacks -----------------------------------------------------------------

void TCustomInstallFile::CompressorStatus(TQnlkCompress*, const TlzhFileStats& Stats) {
  TFileStatusParameter parameter;
  // Byte counts are clamped to INT32_MAX for the 32-bit fields.
  parameter.Size = static_cast<int32_t>(std::min<int64_t>(Stats.FileDone, INT32_MAX));
  parameter.Percent = Stats.FilePercent;
  parameter.FileName = FFileName;
  parameter.Stats = Stats;
  parameter.TotalDone = static_cast<int32_t>(std::min<int64_t>(Stats.TotalDone, INT32_MAX));
  parameter.TotalPercent = Stats.TotalPercent;
  if (OnStatus) OnStatus(this, parameter.Percent, parameter.TotalPercent);
  Broadcast<icFileStatus>(*this, parameter);
  TInformationList list{this, &parameter};
  // The report code follows the step that is running.
  int code = FState == ifsCompress ? irCompressProgress : FState == ifsCopying ? irCopyProgress : irInstallProgress;
  ReportInformation(code, &list);
}

void TCustomInstallFile::CompressorNewDisk(TQnlkCompress* Sender, int DiskNumber, std::string& Path) {
  TDiskParameter disk;
  disk.DiskNumber = DiskNumber;
  // The default answer is the archive's current folder.
  disk.Path = RemoveTrailingBackslash(ExtractFilePath(GetArchivePath()));
  TInformationList list{this, &disk};
  // Tag is cleared so a listener can mark the request handled by setting it. With no OnNewDisk
  // handler and Tag still 0, the user is asked, and Cancel aborts the archive.
  SetTag(0);
  if (OnNewDisk) OnNewDisk(this, DiskNumber, disk.Path);
  Broadcast<icNewDisk>(*this, list);
  ReportInformation(irDiskRequest, &list);
  if (!OnNewDisk && Tag() == 0) {
    std::string text = fw::Format(TranslateEnglishText("Please insert disk #%d"), DiskNumber);
    if (MessageBoxA(nullptr, text.c_str(), "", MB_OKCANCEL | MB_ICONINFORMATION) == IDCANCEL && Sender != nullptr)
      Sender->SetAbort(true);
  }
  // The folder, as the handler or a listener left it, goes back to the archive without a trailing
  // backslash.
  Path = RemoveTrailingBackslash(disk.Path);
  try {
    // The main-archive specifier follows the new folder; failures here are ignored so the
    // extraction can go on.
    if (auto* main = dynamic_cast<TpsMainArchiveFile*>(StandardSpecifier(TpsMainArchiveFile::StaticClass())))
      main->SetArchiveFolder(Path);
  } catch (...) {
  }
  SetTag(0);
}

// --- uninstall log -------------------------------------------------------------------

TActiveXKind TCustomInstallFile::ActiveXKind() const {
  return ActiveXKindOfName(FFileName);
}

void TCustomInstallFile::WriteUninstallInfo(const std::string& Key) {
  // A newer file that was there before stays at uninstall; a shared one this product
  // counted is logged, so the uninstaller gives its use back.
  if (FKeptExisting && !FHoldsSharedUse) return;
  // What this run wrote is recorded (the new content beside a file in use too); a file
  // it found the same keeps what an earlier run recorded.
  TLoggedWrite written;
  written.Content = FWrittenContent;
  written.WaitsForRestart = FReplacedAtReboot;
  written.Shared = FHoldsSharedUse;
  if (FActiveX) {
    LogActiveXFile(Key, GetDestFileName(), ActiveXKind(), written);
    return;
  }
  LogInstalledFile(Key, GetDestFileName(), written);
}

// --- TInstallFile --------------------------------------------------------------------

const fw::TClass& TInstallFile::StaticClass() {
  // Creatable, with the install-file properties published.
  static const fw::TClass cls = PublishInstallFileProperties(fw::TClassDef<TInstallFile>().Creatable());
  return cls;
}

// Windows names its window-class call like the framework's class registration.
#undef RegisterClass

void StartFileObjectsUnit() {
  // The four classes become known to the framework's class registry.
  fw::RegisterClass(TInstallFile::StaticClass());
  fw::RegisterClass(TInstallGroup::StaticClass());
  fw::RegisterClass(TInstallDirectory::StaticClass());
  fw::RegisterClass(TpsFileContainer::StaticClass());
}

}  // namespace setup
