/*
 * Installs the product again while one of its files is held open, so the setup has to leave that
 * file's replacement to the next start of the machine. It then plays the restart and checks that
 * the setup finishes. InstallWhileHeld walks the setup while the file is held and checks what the
 * setup leaves pending: one rename onto the file, one RunOnce continuation with -r, and one
 * installation record naming the held component. InstallAcrossRestart then plays the restart,
 * walking the continuation's wizard with the same walk options. It checks that the new file has
 * replaced the old one and that no rename, RunOnce command, record or loader folder is left.
 */
#include "RestartRoad.h"

#include <algorithm>

#include "Files.h"
#include "HeldFile.h"
#include "RegistryView.h"
#include "RestartPlay.h"
#include "RestartState.h"
#include "WindowWatch.h"
#include "engine/ExitCodes.h"

namespace road {

namespace {

// What the setup names its RunOnce values, its continuation's and the replacement batch's.
constexpr char kRunOncePrefix[] = "Quenlark";
constexpr char kContinuationValue[] = "QuenlarkUnfinished";
constexpr char kGoodInstallPage[] = "Setup complete";
// What the earlier installation's program holds, so that its replacement can be told.
constexpr char kEarlierContent[] = "the program as an earlier installation left it";

// Pending renames are matched to the target ignoring case, as the path comparison below requires.
bool SamePath(const std::string& A, const std::string& B) {
  return lstrcmpiA(A.c_str(), B.c_str()) == 0;
}

// The renames the next start carries out onto Target.
std::vector<restart::TPendingRename> RenamesOnto(const std::string& Target) {
  std::vector<restart::TPendingRename> found;
  for (const restart::TPendingRename& rename : restart::PendingRenames())
    if (SamePath(rename.Target, Target)) found.push_back(rename);
  return found;
}

// A missing or unreadable file reads as empty text, so the comparison that uses it goes on and is
// reported instead of ending the road with an exception.
std::string FileTextOrNothing(const std::string& Path) {
  try {
    return testsupport::ReadFile(Path);
  } catch (const std::exception&) {
    return std::string();
  }
}

// The second install, up to the setup's end: the restart it asks for is not let happen.
// Returns what the setup left for the restart: the renames onto the held file.
std::vector<restart::TPendingRename> InstallWhileHeld(TRoadReport& Report, const TRestartRoad& Road,
                                                      const std::string& Target, TWalkResult& Walk) {
  // The holder keeps the file open through the whole walk and is released only after the pending
  // state has been checked.
  restart::THeldFile held(restart::HolderBesideProgram(), Target);
  Report.Note("held open by another program: " + Target);
  Walk = TWizardWalker(Report, Road.Walk).Walk(Road.Setup);
  Report.CheckEqual("setup.exe's exit code: a restart is pending", std::to_string(setup::ecRestartPending),
                    std::to_string(Walk.ExitCode));
  Report.Check(Walk.RebootAsked, "the setup asked for a restart instead of telling the installation complete");

  Report.Step("what waits for the restart");
  const std::vector<restart::TPendingRename> renames = RenamesOnto(Target);
  // Exactly one rename onto the target is expected, and its source must already hold the new
  // file's contents.
  Report.Check(renames.size() == 1, "the restart moves one new file onto it",
               std::to_string(renames.size()) + " renames");
  for (const restart::TPendingRename& rename : renames) {
    Report.Note("pending rename: " + rename.Source + " -> " + rename.Target);
    Report.CheckEqual("the new file waits beside it", FileTextOrNothing(Road.NewFile),
                      FileTextOrNothing(rename.Source));
  }
  const std::vector<restart::TRunOnceEntry> continuation = restart::RunOnceEntries(kContinuationValue);
  Report.Check(continuation.size() == 1, "the setup's continuation is registered in RunOnce",
               std::to_string(continuation.size()) + " values");
  for (const restart::TRunOnceEntry& entry : continuation) {
    Report.Note(RootKeyName(entry.Root) + " RunOnce " + entry.Name + " = " + entry.Command);
    // The command only has to contain " -r" somewhere.
    Report.Check(entry.Command.find(" -r") != std::string::npos, "it starts the installer after the restart (-r)");
  }
  const std::vector<std::string> records = restart::InstallRecords();
  Report.Check(records.size() == 1, "the installation record stays for the continuation",
               std::to_string(records.size()) + " records");
  if (!records.empty()) {
    const auto items = restart::UnfinishedItems(records.front());
    // The record's unfinished list must hold the held component paired with the text "0".
    Report.Check(std::find(items.begin(), items.end(), std::make_pair(Road.HeldComponent, std::string("0"))) !=
                     items.end(),
                 "its unfinished list names " + Road.HeldComponent);
  }
  held.Release();
  Report.Note("the holder let go of the file, as the program ends before the restart");
  // Read only now: nobody could open it while it was held.
  Report.CheckEqual("the held file is untouched until the restart", kEarlierContent, FileTextOrNothing(Target));
  return renames;
}

}  // namespace

void InstallAcrossRestart(TRoadReport& Report, const TRestartRoad& Road) {
  const std::string target = Road.Destination + "\\" + Road.HeldFile;
  Report.Step("install once more while " + Road.HeldFile + " is held open");
  // Undone when the road leaves here, also after a failed step: nothing of this waits for a
  // real start of the machine.
  restart::TRestartLeftovers leftovers(kRunOncePrefix);
  // Written before InstallWhileHeld opens the holder on it, so the held file starts with known
  // contents that the later checks can tell apart from the new file's.
  testsupport::WriteFile(target, kEarlierContent);
  TWalkResult walk;
  const std::vector<restart::TPendingRename> renames = InstallWhileHeld(Report, Road, target, walk);

  Report.Step("the restart (wineboot -r in the test prefix)");
  TWizardWalker walker(Report, Road.Walk);
  TWalkResult continuation;
  // Each command the restart hands over is started as a program, and the setup's windows are
  // watched while the walker plays its pages into continuation. PlayUntilEnd's result is what
  // PlayRestart gets back.
  const restart::TRestartReport restart = restart::PlayRestart(kRunOncePrefix, [&](const std::string& Command) {
    Report.Note("run: " + Command);
    TWindowWatch watch(TWizardWalker::SetupWindowClasses());
    TStartedProgram program(Command);
    return walker.PlayUntilEnd(watch, program, continuation);
  });
  for (const restart::TRunOnceEntry& entry : restart.RanByWine)
    Report.Note("Wine's restart ran " + RootKeyName(entry.Root) + " RunOnce " + entry.Name);
  // Every command run after the restart's own turn must exit with code 0.
  for (const auto& [command, exitCode] : restart.RanAfterwards)
    Report.Check(exitCode == 0, "the shell's turn ran " + command, "exit code " + std::to_string(exitCode));

  Report.Step("after the restart");
  // The good-install page must appear exactly once among the continuation's pages; the detail
  // gives the number of pages.
  Report.Check(std::count(continuation.Pages.begin(), continuation.Pages.end(), kGoodInstallPage) == 1,
               "the continuation told the installation complete once",
               std::to_string(continuation.Pages.size()) + " pages");
  Report.Check(!continuation.RebootAsked, "it asked for no other restart");
  Report.CheckEqual("the new program is in place", FileTextOrNothing(Road.NewFile), FileTextOrNothing(target));
  for (const restart::TPendingRename& rename : renames)
    Report.Check(!testsupport::FileExists(rename.Source), "the file that waited is gone", rename.Source);
  Report.Check(RenamesOnto(target).empty(), "no rename waits any more");
  Report.Check(restart::RunOnceEntries(kRunOncePrefix).empty(), "no RunOnce command of the setup is left");
  Report.Check(restart::InstallRecords().empty(), "the installation record is removed");
  // The folder goes once the continuation has ended (its clean-up batch may wait for that).
  const auto loaderGone = [&] {
    // The loader folders are the ones recorded by the held install's walk. A folder counts as gone
    // once its attributes can no longer be read.
    return std::none_of(walk.LoaderFolders.begin(), walk.LoaderFolders.end(), [](const std::string& Folder) {
      return GetFileAttributesA(Folder.c_str()) != INVALID_FILE_ATTRIBUTES;
    });
  };
  // Polls every 50 ms, for up to the walk's step timeout. The tick difference is unsigned DWORD
  // arithmetic, so it stays right when GetTickCount wraps.
  for (const DWORD start = GetTickCount(); !loaderGone() && GetTickCount() - start < Road.Walk.StepTimeoutMs;) Sleep(50);
  Report.Check(loaderGone(), "the continuation removed the loader's folder");
}

}  // namespace road
