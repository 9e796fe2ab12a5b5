// Extracting files from the archive, across volumes, with the overwrite decision.
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "ArchiveText.h"
#include "DigestingStream.h"
#include "FileSystem.h"
#include "QnlkCompress.h"
#include "VersionResource.h"

namespace setup {

void TQnlkCompress::Extract() {
  FAbort = false;
  FMode = mdExtracting;
  struct TCleanup {
    TQnlkCompress& c;
    ~TCleanup() {
      c.FFilesToProcess->Clear();
      c.TargetFileName.clear();
      c.FMode = mdNone;
      c.FCurrentHeader = nullptr;
    }
  } cleanup{*this};

  Guarded(
      [&] {
        EnsureHeaders();
        FHeaders.InitFileStats(FStats);
        FHeaders.GetTotals(FStats);
        for (const std::string& line : FFilesToProcess->ToVector()) ExtractOne(line);
      },
      true);
}

void TQnlkCompress::ExtractOne(const std::string& Line) {
  SkipFile = false;
  FLastWritten = TWrittenFile();
  int index = FHeaders.IndexOfName(Line);
  if (index < 0)
    throw EQnlkCompress(fw::Format("The file <%s> was not found in the archive <%s>", Line, FCompressedFile));
  TFileHeader& header = FHeaders[index];
  FCurrentHeader = &header;
  header.GetFileStats(FStats);

  if (fw::Trim(TargetFileName).empty()) TargetFileName = ExtractFileName(header.Name());
  Fire(OnBeforeExtracting);
  if (SkipFile) {
    FStats.Finished = true;
    Status();
    TargetFileName.clear();
    return;
  }
  std::string target = IncludeTrailingBackslash(FExtractDirectory) + ExtractFileName(TargetFileName);
  const auto decideOverExisting = [&] {
    const bool write = ReplaceDecision(TVersionResource::IsFileNewerByVersion(
        header.FileVersion(), target, OverwriteModeToVersionMode(FOverwrite), header.Date()));
    // The decision's handlers may rename the target or skip the file.
    target = IncludeTrailingBackslash(FExtractDirectory) + ExtractFileName(TargetFileName);
    return write && !SkipFile;
  };
  ForceDirectories(ExtractFilePath(target));
  const bool mayExist = std::exchange(FTargetMayExist, true);
  std::optional<TReplacementFile> output;
  output.emplace(target, FRecord);
  bool decided = false;
  if (FRecord != nullptr) {
    // Within a run every file is written under a name of the run's own first. A target
    // that is there is decided on first; one the caller knows is not there takes its
    // name when the file is whole (should it be there all the same, the decision comes
    // then).
    if (mayExist && FileExists(target)) {
      decided = true;
      if (!decideOverExisting()) output.reset();
      if (output) output->SetTarget(target);
    }
    if (output && !output->Create()) throw EQnlkCompress(CannotCreateFileText(target, GetLastError()));
  } else if (!output->CreateInPlace()) {
    // A target that does not exist yet is made at once under its own name: nothing to
    // decide and no old file to keep. An existing one goes through the overwrite
    // decision and is replaced only by a whole new file written beside it.
    if (FileExists(target) && !decideOverExisting()) output.reset();
    if (output) {
      output->SetTarget(target);
      if (!output->Create()) throw EQnlkCompress(CannotCreateFileText(target, GetLastError()));
    }
  }

  if (output) {
    const int firstVolume = std::max<int>(1, header.FirstVolume());
    std::unique_ptr<fw::TStream> volume;
    if (FHeldVolume && FHeldVolumeNumber == firstVolume)
      volume = std::move(FHeldVolume);
    else {
      FHeldVolume.reset();
      OpenDiskFile(volume, firstVolume, TFileOpen::Read, FCompressedFile);
    }
    TInflateHooks hooks;
    hooks.OnBlock = [this](size_t Produced) {
      CheckAbort();
      PumpMessages();
      FStats.FileDone += static_cast<int64_t>(Produced);
      FStats.TotalDone += static_cast<int64_t>(Produced);
      FStats.FilePercent = Percent(FStats.FileDone, FStats.FileSize);
      FStats.TotalPercent = Percent(FStats.TotalDone, FStats.TotalSize);
      Status();
    };
    hooks.OnWriteShort = [this] { DoFullDisk(); };
    hooks.OpenNextVolume = [this](int Volume) {
      std::unique_ptr<fw::TStream> next;
      OpenDiskFile(next, Volume, TFileOpen::Read, FCompressedFile);
      return next;
    };
    if (!FInflateWorkspace) FInflateWorkspace = std::make_unique<TInflateWorkspace>();
    try {
      TDigestingStream contents(output->Stream());
      InflateFile(header, FOffset, volume, contents, hooks, *FInflateWorkspace);
      // A file that ends on the volume it starts on leaves that volume as it was.
      if (FVolumeHolds > 0 && std::max<int>(1, header.LastVolume()) == firstVolume) {
        FHeldVolume = std::move(volume);
        FHeldVolumeNumber = firstVolume;
      }
      volume.reset();
      uint32_t stamp = DateTimeToDosDateTime(header.Date());
      if (stamp != 0 && !output->SetDosDateTime(stamp))
        throw EQnlkCompress("Cannot set the date of the file just extracted.");
      // Outside a run the decision came first; within one it came first for a target that
      // was there, and comes now for one that was not and is taken.
      TFilePlacement::TResult placed = output->Commit(FRecord == nullptr || decided);
      if (placed == TFilePlacement::TResult::Taken) {
        placed = TFilePlacement::TResult::Failed;
        if (decideOverExisting()) {
          output->SetTarget(target);
          placed = output->Commit(true);
        } else {
          output.reset();  // the file there stays; the new one goes
        }
      }
      if (output && placed != TFilePlacement::TResult::Placed) {
        const DWORD error = GetLastError();
        if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) DoFullDisk();
        if (IsInUseError(error) && (GetFileAttributesA(target.c_str()) & FILE_ATTRIBUTE_READONLY) == 0)
          throw EqcTargetInUse(CannotCreateFileText(target, error));
        throw EQnlkCompress(CannotCreateFileText(target, error));
      }
      if (output) FLastWritten = {target, contents.Written(), contents.Final()};
    } catch (const EqcDiskFull&) {
      throw EqcDiskFull(DiskFullText(target));
    }
  }
  FStats.Finished = true;
  Status();
  TargetFileName.clear();
}

}  // namespace setup
