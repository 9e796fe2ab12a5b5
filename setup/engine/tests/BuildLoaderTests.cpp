// The loader program at the head of a built setup, run as a user runs "setup.exe": it
// unpacks the installer into a folder of its own and starts it with the switches the
// installer expects, and refuses a damaged setup with a message. The folder's record
// lets the next start remove the folder of a loader that was killed, and nothing else.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>

#include "BuildTestSupport.h"
#include "engine/ExitCodes.h"
#include "engine/LoaderFolder.h"
#include "engine/LoaderFolderSweep.h"
#include "engine/SelfExtractFile.h"
#include "support/Registry.h"

namespace setup::buildtests {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// A setup built through the stand-in engine whose installer is the probe program.
struct TBuiltSetup {
  TScratchFolder Folder{"loader"};
  TLoaderLibrary Library{Folder, ReadFile(BinaryFolder() + "\\QuenlarkLoadProgram.exe")};
  TStandInEngine Engine{Folder};
  std::string Dir = Folder / "My Build";
  std::string SetupExe = Dir + "\\setup.exe";
  std::string ProbeOut = Folder / "probe.txt";

  TBuiltSetup() {
    CopyFileA((BinaryFolder() + "\\loader_installer_probe.exe").c_str(), (Folder / "src\\installer.exe").c_str(),
              FALSE);
    BuildDistribution(Engine, Folder / "src\\installer.exe", Dir, true);
  }
};

// A process that is killed, unless it has ended, when the object goes.
class TKilledAtEnd {
 public:
  ~TKilledAtEnd() { Kill(); }
  void Take(HANDLE Process) { FProcess.Reset(Process); }
  HANDLE Get() const { return FProcess.Get(); }
  void Kill() {
    if (!FProcess) return;
    TerminateProcess(FProcess.Get(), 99);
    WaitForSingleObject(FProcess.Get(), INFINITE);
  }
  TProcessIdentity Identity() const {
    TProcessIdentity identity;
    IdentifyProcess(FProcess.Get(), identity);
    return identity;
  }

 private:
  fw::TKernelHandle FProcess;
};

// A setup started as a user starts it whose installer (the probe) holds once it has
// written its report, until it is released or killed: the test acts meanwhile. What runs
// still is killed when the object goes, and the folder removed.
class THeldSetup {
 public:
  THeldSetup(const std::string& SetupExe, const std::string& ProbeOut) {
    static int count = 0;
    const std::string events = "StavrelProbe" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count);
    fw::TKernelHandle ready(CreateEventA(nullptr, TRUE, FALSE, (events + "-ready").c_str()));
    FGo.Reset(CreateEventA(nullptr, TRUE, FALSE, (events + "-go").c_str()));
    DeleteFileA(ProbeOut.c_str());
    SetEnvironmentVariableA("STAVREL_PROBE_OUT", ProbeOut.c_str());
    SetEnvironmentVariableA("STAVREL_PROBE_HOLD", events.c_str());
    std::string command = "\"" + SetupExe + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessA(SetupExe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                        &startup, &process);
    SetEnvironmentVariableA("STAVREL_PROBE_HOLD", nullptr);
    if (!started) throw std::runtime_error("cannot start " + SetupExe);
    Loader.Take(process.hProcess);
    CloseHandle(process.hThread);
    const HANDLE waits[] = {ready.Get(), Loader.Get()};
    if (WaitForMultipleObjects(2, waits, FALSE, 30000) != WAIT_OBJECT_0)
      throw std::runtime_error("the installer did not start");
    std::istringstream report(ReadFile(ProbeOut));
    std::string line;
    std::getline(report, line);
    std::getline(report, line);
    Folder = fs::path(line).parent_path().string();
    if (!ReadLoaderFolderRecord(Folder, Record) || Record.Installers.empty())
      throw std::runtime_error("the folder has no record naming its installer");
    Installer.Take(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                               Record.Installers.back().Id));
  }
  ~THeldSetup() {
    Loader.Kill();
    Installer.Kill();
    testsupport::RemoveTree(Folder);
  }

  // The installer ends, then the loader; the loader's exit code.
  DWORD Release() {
    SetEvent(FGo.Get());
    WaitForSingleObject(Loader.Get(), 30000);
    DWORD code = 0;
    GetExitCodeProcess(Loader.Get(), &code);
    return code;
  }

  TKilledAtEnd Loader, Installer;
  std::string Folder;
  TLoaderFolderRecord Record;  // as it was while the installer held

 private:
  fw::TKernelHandle FGo;
};

// A folder that a test leaves behind otherwise.
struct TRemovedAtEnd {
  std::string Path;
  TRemovedAtEnd() = default;
  TRemovedAtEnd(const TRemovedAtEnd&) = delete;
  TRemovedAtEnd& operator=(const TRemovedAtEnd&) = delete;
  ~TRemovedAtEnd() {
    if (!Path.empty()) testsupport::RemoveTree(Path);
  }
};

// The files and folders in Folder, sorted.
std::vector<std::string> SortedNames(const std::string& Folder) {
  std::vector<std::string> names = testsupport::NamesIn(Folder);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Loader, UnpacksTheInstallerIntoAFolderOfItsOwnAndStartsIt) {
  TBuiltSetup setup;
  const TRun run = RunSetup(setup.SetupExe, "", setup.ProbeOut);
  EXPECT_EQ(run.ExitCode, 7u) << "the installer's exit code";
  ASSERT_GE(run.Report.size(), 4u);
  EXPECT_THAT(run.Report[0], HasSubstr("\"-s" + setup.Dir + "\" \"-esetup.exe\" -c"));
  EXPECT_THAT(run.Report[0], Not(HasSubstr("-f")));
  const fs::path installer(run.Report[1]);
  EXPECT_EQ(installer.filename(), "installer.exe");
  EXPECT_NE(installer.parent_path(), fs::path(setup.Dir));
  EXPECT_THAT(installer.parent_path().filename().string(), HasSubstr("QLoad"));
  EXPECT_THAT((std::vector<std::string>(run.Report.begin() + 2, run.Report.end())),
              ::testing::UnorderedElementsAre("installer.exe", "companion.dll", "~loader.tag"));
  EXPECT_FALSE(testsupport::FolderExists(installer.parent_path().string()))
      << "what the installer left of the folder goes when it ends";

  const TRun toDisk = RunSetup(setup.SetupExe, "*todisk", setup.ProbeOut);
  ASSERT_FALSE(toDisk.Report.empty());
  EXPECT_THAT(toDisk.Report[0], HasSubstr("\"-esetup.exe\" -c -f"));
  EXPECT_FALSE(testsupport::FolderExists(fs::path(toDisk.Report[1]).parent_path().string()));
}

// The installer's outcome reaches whatever started setup.exe; a failed or cancelled run
// leaves no folder behind, a run that waits for a restart keeps it for the continuation:
// later starts keep it while the continuation is registered, and remove it after.
TEST(Loader, PassesTheInstallersExitCodeOnAndKeepsItsFolderOnlyForARestart) {
  TBuiltSetup setup;
  TRemovedAtEnd waiting;
  for (const TExitCode code : {ecFailed, ecCancelled, ecRestartPending}) {
    SetEnvironmentVariableA("STAVREL_PROBE_EXIT", std::to_string(code).c_str());
    const TRun run = RunSetup(setup.SetupExe, "", setup.ProbeOut);
    SetEnvironmentVariableA("STAVREL_PROBE_EXIT", nullptr);
    EXPECT_EQ(run.ExitCode, static_cast<DWORD>(code));
    ASSERT_GE(run.Report.size(), 2u);
    const std::string folder = fs::path(run.Report[1]).parent_path().string();
    EXPECT_EQ(testsupport::FolderExists(folder), code == ecRestartPending) << code;
    if (code == ecRestartPending) waiting.Path = folder;
  }
  TLoaderFolderRecord record;
  ASSERT_TRUE(ReadLoaderFolderRecord(waiting.Path, record));
  EXPECT_TRUE(record.WaitsForRestart);
  {
    testsupport::TSavedRegistryValues runOnce(HKEY_CURRENT_USER, kRunOnceKey + 1, {"StavrelLoaderTest"});
    WriteRegString(hkCurrentUser, kRunOnceKey, "StavrelLoaderTest", "\"" + waiting.Path + "\\installer.exe\" -r -c");
    RunSetup(setup.SetupExe, "", setup.ProbeOut);
    EXPECT_TRUE(testsupport::FolderExists(waiting.Path)) << "the continuation is registered";
  }
  RunSetup(setup.SetupExe, "", setup.ProbeOut);
  EXPECT_FALSE(testsupport::FolderExists(waiting.Path)) << "no continuation will run from it";
}

// A loader killed with its installer leaves its folder; the next start of the loader
// removes what the folder's record lists once neither of them runs any more (by
// identifier and creation time), and leaves what someone else put there.
TEST(Loader, TheNextStartRemovesWhatAKilledLoaderLeftOnceItsInstallerIsGoneToo) {
  TBuiltSetup setup;
  THeldSetup plain(setup.SetupExe, setup.Folder / "plain.txt"), shared(setup.SetupExe, setup.Folder / "shared.txt");
  EXPECT_EQ(plain.Record.Loader, plain.Loader.Identity());
  EXPECT_THAT(plain.Record.Installers, ElementsAre(plain.Installer.Identity()));
  EXPECT_THAT(plain.Record.Files, ElementsAre("installer.exe", "companion.dll"));
  EXPECT_FALSE(plain.Record.WaitsForRestart);
  const std::vector<std::string> left = SortedNames(plain.Folder);
  EXPECT_THAT(left, ElementsAre("companion.dll", "installer.exe", "~loader.tag"));
  WriteFile(shared.Folder + "\\notes.txt", "not the loader's");

  const auto nextStart = [&] { EXPECT_EQ(RunSetup(setup.SetupExe, "", setup.ProbeOut).ExitCode, 7u); };
  nextStart();
  EXPECT_EQ(SortedNames(plain.Folder), left) << "its loader and its installer run";
  plain.Loader.Kill();
  shared.Loader.Kill();
  nextStart();
  EXPECT_EQ(SortedNames(plain.Folder), left) << "its installer runs";
  plain.Installer.Kill();
  shared.Installer.Kill();
  nextStart();
  EXPECT_FALSE(testsupport::FolderExists(plain.Folder));
  EXPECT_THAT(SortedNames(shared.Folder), ElementsAre("notes.txt"));
}

// Folders are judged by their records alone: a recorded process counts only with its
// creation time (a later process may have its identifier), a mark that is not a loader's
// record (an older loader's empty one, or one cut off before its loader's line) keeps its
// folder, and so does the caller's own folder.
TEST(Loader, AFolderIsTakenAsAbandonedOnlyByItsRecord) {
  const TProcessIdentity self = CurrentProcessIdentity();
  const TProcessIdentity reused{self.Id, self.CreationTime + 1};
  const std::string dead = LoaderRecordStartLines(reused) + LoaderRecordFileLine("installer.exe");
  struct TCase {
    const char* Name;
    std::string Mark;
    bool Goes;
  };
  const TCase cases[] = {{"running", LoaderRecordStartLines(self) + LoaderRecordFileLine("installer.exe"), false},
                         {"reused", dead, true},
                         {"own", dead, false},
                         {"older", "", false},
                         {"cut", dead.substr(0, dead.find("loader") + 10), false}};
  char temp[MAX_PATH];
  const std::string base = std::string(temp, GetTempPathA(MAX_PATH, temp)) + "QLoadTest" + std::to_string(self.Id);
  TRemovedAtEnd folders[std::size(cases)];
  for (size_t i = 0; i < std::size(cases); ++i) {
    folders[i].Path = base + cases[i].Name + ".tmp";
    WriteFile(folders[i].Path + "\\installer.exe", "the installer");
    WriteFile(LoaderFolderMarkPath(folders[i].Path), cases[i].Mark);
  }
  RemoveAbandonedLoaderFolders(base + "own.tmp");
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(testsupport::FolderExists(folders[i].Path), !cases[i].Goes) << cases[i].Name;
}

TEST(Loader, ASetupCopiedToDisksUnpacksTheSetupArchiveBesideIt) {
  TBuiltSetup setup;
  const std::string disk = setup.Folder / "disk";
  fs::create_directories(disk);
  WriteFile(disk + "\\setup.exe", ReadFile(setup.Folder / "lib\\QuenlarkLoadProgram.exe"));
  WriteNotSelfExtractInfo(disk + "\\setup.exe");
  fs::copy_file(setup.Dir + "\\setup.1", disk + "\\setup.1");
  const TRun run = RunSetup(disk + "\\setup.exe", "", setup.ProbeOut);
  EXPECT_EQ(run.ExitCode, 7u);
  ASSERT_GE(run.Report.size(), 2u);
  EXPECT_THAT(run.Report[0], HasSubstr("\"-s" + disk + "\" -c"));
  EXPECT_THAT(run.Report[0], Not(HasSubstr("-e")));
  EXPECT_FALSE(testsupport::FolderExists(fs::path(run.Report[1]).parent_path().string()));
}

TEST(Loader, ADamagedOrTruncatedSetupIsReportedAndNothingRuns) {
  TBuiltSetup setup;
  std::string bytes = ReadFile(setup.SetupExe);
  const TSelfExtractInfo info = ReadSelfExtractInfo(setup.SetupExe);
  bytes[info.Files1First + 10] ^= 1;
  WriteFile(setup.SetupExe, bytes);
  std::string message;
  TRun run = RunSetup(setup.SetupExe, "", setup.ProbeOut, &message);
  EXPECT_EQ(run.ExitCode, static_cast<DWORD>(ecFailed));
  EXPECT_TRUE(run.Report.empty()) << "the installer did not run";
  EXPECT_THAT(message, HasSubstr("check sum does not match"));

  WriteFile(setup.SetupExe, bytes.substr(0, bytes.size() - 30));
  run = RunSetup(setup.SetupExe, "", setup.ProbeOut, &message);
  EXPECT_TRUE(run.Report.empty());
  EXPECT_THAT(message, HasSubstr("is damaged"));
}

}  // namespace
}  // namespace setup::buildtests
