/*
 * Runs whole installations built from form text and checks what they leave behind. Most checks
 * read the shared engine log for the events, codes, status lines and installs of a run and their
 * order. Others read the record key, the run-once value, terminations, messages, errors and exit
 * code. The EngineRun fixture swaps the reboot request for CountedReboot and restores the previous
 * one when it is destroyed. Listener, Object and RunFile build the nested object text that Load
 * places under the form. Some tests drive real message boxes and wizard pages from a TUserThread
 * that waits for windows of the setup thread.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "UiDriver.h"
#include "gui/StdCtrls.h"
#include "objects/InstallFile.h"
#include "objects/InstallLists.h"
#include "support/Translator.h"

using namespace setup;
using namespace setup::testing;

namespace {

// Both globals are reset by the EngineRun constructor, so each test starts with no reboots counted
// and reboots that start.
int gReboots = 0;
bool gRebootStarts = true;
bool CountedReboot() {
  ++gReboots;
  EngineLog().Add("reboot");
  // Returning false lets a test stand for a reboot that cannot start, as
  // ARebootThatCannotStartIsToldAndTheProgramEnds does.
  return gRebootStarts;
}

class EngineRun : public EngineFixture {
 protected:
  EngineRun() {
    gReboots = 0;
    gRebootStarts = true;
    // The previous request is kept so the destructor can put it back; without that, later code
    // would still call this counter.
    FPrevious = SetRebootRequest(CountedReboot);
  }
  ~EngineRun() override { SetRebootRequest(FPrevious); }

  // The number is written as the Listener's CancelAt property; 0 is the default when no value is
  // passed.
  static std::string Listener(int CancelAt = 0) {
    return "  object Listener: TListener\n    Container = MainInstall\n    CancelAt = " + std::to_string(CancelAt) +
           "\n  end\n";
  }
  static std::string Object(const std::string& Class, const std::string& Name, const std::string& Lines = "") {
    return "  object " + Name + ": " + Class + "\n    Container = MainInstall\n" + Lines + "  end\n";
  }
  // This is the key of the run's install record: it is gone after a good or failed run and stays
  // while a restart is pending.
  static bool RecordExists() { return testsupport::KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\URQ\\Install\\Install0"); }

  TRebootRequest FPrevious = nullptr;
};

using Lines = std::vector<std::string>;
// Each entry matches by prefix, so "code -98" keeps both "code -984" and "code -983", and "On"
// keeps every event whose name starts with On.
const Lines kMilestones{"On", "code -98", "code -97", "code -99", "status", "install", "terminate", "error", "reboot"};

TEST_F(EngineRun, AGoodRunGoesThroughItsStepsInOrder) {
  // Keys is declared before Link and Group, yet the expected log installs Group, then Link, then
  // Keys. The order follows the phases, not the order of the text.
  Load(Listener() + Object("TStepObject", "Step") + Object("TRegistryStepObject", "Keys") +
       Object("TLinkObject", "Link") + Object("TLinkGroupObject", "Group"));
  Run();
  EXPECT_EQ(Logged(kMilestones), (Lines{"OnBeforeReadArchiveInfo",
                                        "code -984",
                                        "code -974",
                                        "status Reading file information...",
                                        "code -973",
                                        "OnAfterReadArchiveInfo",
                                        "code -983",
                                        "OnAfterInitialized",
                                        "code -986",
                                        "code -980",
                                        "code -990",
                                        "code -999",
                                        "code -992",
                                        "OnBeforeInstallObjects",
                                        "install Step",
                                        "code -996",
                                        "code -989",
                                        "code -974",
                                        "status Installing shell links...",
                                        "install Group",
                                        "code -973",
                                        "code -974",
                                        "status Installing shell links...",
                                        "install Link",
                                        "code -973",
                                        "code -974",
                                        "status Installing registry keys...",
                                        "install Keys",
                                        "code -973",
                                        "OnAfterInstallObjects",
                                        "OnBeforeNotifyGoodInstall",
                                        "code -995",
                                        "code -979",
                                        "OnAfterNotifyGoodInstall",
                                        "OnBeforeShutdown",
                                        "terminate"}));
  EXPECT_FALSE(Engine->Installing());
  EXPECT_FALSE(Engine->InstallAborted());
  EXPECT_EQ(Engine->Terminations, 1);
  EXPECT_FALSE(RecordExists()) << "a good installation removes its record";
  EXPECT_EQ(Engine->ExitCode(), ecSuccess);
  // The record itself is removed, but InstallRecordKey still holds its path after the run.
  EXPECT_EQ(*InstallRecordKey(), "\\SOFTWARE\\URQ\\Install\\Install0") << "the key stays known";
  EXPECT_EQ(RunOnceValue(HKEY_CURRENT_USER, "QuenlarkUnfinished"), "");
}

TEST_F(EngineRun, ACancelInTheWizardTakesTheBadPathAndRemovesTheRecord) {
  // CancelAt is set to icBeforeInstall; the expected log has no "install Step" and goes straight
  // to the bad-install notices.
  Load(Listener(icBeforeInstall) + Object("TStepObject", "Step"));
  Run();
  EXPECT_EQ(Logged({"On", "code -99", "code -98", "code -97", "install", "terminate", "error"}),
            (Lines{"OnBeforeReadArchiveInfo", "code -984", "code -974", "code -973", "OnAfterReadArchiveInfo",
                   "code -983", "OnAfterInitialized", "code -986", "code -980", "code -996", "OnBeforeNotifyBadInstall",
                   "code -994", "code -978", "OnAfterNotifyBadInstall", "OnBeforeShutdown", "terminate"}));
  EXPECT_TRUE(Engine->InstallAborted());
  EXPECT_FALSE(Engine->Installing());
  EXPECT_TRUE(Engine->Errors.empty()) << "a cancel is no error";
  EXPECT_FALSE(RecordExists());
  EXPECT_EQ(Engine->ExitCode(), ecCancelled);
}

TEST_F(EngineRun, AFailureShowsItsErrorOnceAndLeavesNoRecordItMade) {
  // The second argument goes inside the engine's own object text, so RunAutomatic is an engine
  // property here.
  Load(Listener() + Object("TStepObject", "Step", "    Fail = True\n") + Object("TLinkObject", "Link"),
       "    RunAutomatic = False\n");
  Run();
  Lines logged = Logged({"On", "code -99", "install", "terminate", "error"});
  // The last nine filtered lines are taken, so the log must hold at least nine of them.
  Lines tail(logged.end() - 9, logged.end());
  // The copy's end closes its window before the bad-install page.
  EXPECT_EQ(tail, (Lines{"install Step", "OnAfterInstallObjects", "code -996", "OnBeforeNotifyBadInstall", "code -994",
                         "OnAfterNotifyBadInstall", "error Step failed", "OnBeforeShutdown", "terminate"}));
  EXPECT_FALSE(EngineLog().Contains("install Link")) << "no later phase after a failure";
  EXPECT_FALSE(EngineLog().Contains("OnBeforeNotifyGoodInstall"));
  EXPECT_EQ(Engine->Errors, Lines{"Step failed"});
  EXPECT_FALSE(RecordExists()) << "a failed installation leaves the machine as it was";
  EXPECT_EQ(Engine->ExitCode(), ecFailed);
}

TEST_F(EngineRun, WithoutTheLoadersFolderTheRunStopsAtOnceOnTheBadPath) {
  // Without the -s switch the engine has no loader path: it stops before OnBeforeReadArchiveInfo
  // and still logs the bad-path code.
  TTestInstall::NextArguments() = {};
  Load(Listener() + Object("TStepObject", "Step"));
  Run();
  ASSERT_EQ(Engine->Errors.size(), 1u);
  EXPECT_EQ(Engine->Errors[0].rfind("The path of the loading program was not passed correctly.", 0), 0u);
  EXPECT_FALSE(EngineLog().Contains("install Step"));
  EXPECT_FALSE(EngineLog().Contains("OnBeforeReadArchiveInfo"));
  EXPECT_TRUE(EngineLog().Contains("code -978"));
  EXPECT_EQ(Engine->ExitCode(), ecFailed);
}

TEST_F(EngineRun, NoGoodNoticeAfterTheHandlerEndedTheRunDuringTheInstallStep) {
  Load(Listener() + Object("TStepObject", "Step"));
  // A window of the install step handles a message that fails: the application's
  // handler ends the run while the step goes on.
  Engine->OnBeforeInstallObjects = [this](TInstallContainer*) {
    try {
      throw IEInstall("a message handler failed");
    } catch (...) {
      fw::Application->HandleException(Engine);
    }
  };
  Run();
  EXPECT_TRUE(EngineLog().Contains("error a message handler failed"));
  EXPECT_FALSE(EngineLog().Contains("OnBeforeNotifyGoodInstall"));
  EXPECT_FALSE(EngineLog().Contains("code -979"));
  EXPECT_EQ(Engine->Terminations, 1);
}

TEST_F(EngineRun, ARebootVetoedByTheHandlerEndsTheProgramWithoutTheGoodNotice) {
  Load(Listener() + Object("TDeferringObject", "Deferring"));
  int asked = 0;
  // The handler must see Continue as true first; setting it false vetoes the reboot, so
  // CountedReboot is never called.
  Engine->OnBeforeReboot = [&](TCustomInstall* Install, bool& Continue) {
    ++asked;
    EXPECT_TRUE(Continue);
    Continue = false;
  };
  Run();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(gReboots, 0);
  EXPECT_FALSE(Engine->Reboot());
  EXPECT_TRUE(EngineLog().Contains("code -987"));
  EXPECT_FALSE(EngineLog().Contains("OnBeforeNotifyGoodInstall"));
  EXPECT_EQ(Engine->Terminations, 1);
  // The engine is left mid-installation, and the record, the deferred item and the run-once value
  // stay for the continuation.
  EXPECT_TRUE(Engine->Installing()) << "the continuation after the restart finishes the run";
  EXPECT_TRUE(RecordExists());
  EXPECT_EQ(Engine->DeferredCount(), 1);
  EXPECT_NE(RunOnceValue(HKEY_CURRENT_USER, "QuenlarkUnfinished"), "");
  EXPECT_EQ(Engine->ExitCode(), ecRestartPending);
}

TEST_F(EngineRun, ARebootThatCannotStartIsToldAndTheProgramEnds) {
  Load(Object("TDeferringObject", "Deferring"));
  gRebootStarts = false;
  Run();
  EXPECT_EQ(gReboots, 1);
  EXPECT_EQ(Engine->Messages, Lines{"Could not reboot windows. Please manually reboot windows."});
  // The first termination is asked right after the failed reboot, the second at the run's end.
  EXPECT_EQ(Engine->Terminations, 2) << "told to end after the reboot and again as the run ends";

  // Load frees the previous form first; gRebootStarts is still false, so this run fails its reboot
  // too.
  Load(Object("TDeferringObject", "Deferring"));
  int failed = 0;
  // With OnFailedReboot set, the handler replaces the message, so Messages stays empty.
  Engine->OnFailedReboot = [&](fw::TObject*) { ++failed; };
  Run();
  EXPECT_EQ(failed, 1);
  EXPECT_TRUE(Engine->Messages.empty());
}

TEST_F(EngineRun, TheRebootPageMayClearTheReboot) {
  Load(Listener() + Object("TDeferringObject", "Deferring"));
  auto* listener = dynamic_cast<TListener*>(Form->FindComponent("Listener"));
  listener->OnCode = [this](int Code) {
    // Clearing the reboot at icRebootDue means CountedReboot is never reached, yet the run still
    // waits for the continuation.
    if (Code == icRebootDue) Engine->SetEngineReboot(false);
  };
  Run();
  EXPECT_EQ(gReboots, 0);
  EXPECT_FALSE(EngineLog().Contains("OnBeforeNotifyGoodInstall")) << "the continuation gives the notice";
  EXPECT_TRUE(RecordExists());
}

TEST_F(EngineRun, DeferredWorkIsRegisteredForTheRestartAlsoWhenAHandlerClearedTheReboot) {
  Load(Listener() + Object("TDeferringObject", "Deferring"));
  // The reboot is cleared after the objects are installed, so the reboot page never shows, but the
  // deferred work is still registered.
  Engine->OnAfterInstallObjects = [this](TInstallContainer*, bool) { Engine->SetEngineReboot(false); };
  Run();
  EXPECT_EQ(gReboots, 0);
  EXPECT_FALSE(EngineLog().Contains("code -987")) << "no reboot page";
  EXPECT_NE(RunOnceValue(HKEY_CURRENT_USER, "QuenlarkUnfinished"), "");
  // The run waits for the restart all the same: the continuation needs its record.
  EXPECT_FALSE(EngineLog().Contains("OnBeforeNotifyGoodInstall")) << "the continuation gives the notice";
  EXPECT_TRUE(RecordExists());
  EXPECT_EQ(Engine->ExitCode(), ecRestartPending);
}

// The language of a run that ends in a reboot is the continuation's language, the last
// one of the table too.
TEST_F(EngineRun, TheContinuationSpeaksTheLanguageSavedBeforeTheReboot) {
  // The translator object is added at the form's top level, not inside MainInstall.
  Load(Listener() + Object("TDeferringObject", "Deferring") + "  object Translator: TTranslator\n  end\n");
  ASSERT_NE(GlobalTranslator(), nullptr);
  GlobalTranslator()->SetTranslateIntoLanguage(qlVietnamese);
  Run();
  ASSERT_EQ(gReboots, 1);
  // Another language is set between the run and FinishAfterReboot, so the check proves the saved
  // language is restored, not just kept.
  GlobalTranslator()->SetTranslateIntoLanguage(qlGerman);
  Engine->FinishAfterReboot();
  EXPECT_EQ(GlobalTranslator()->TranslateIntoLanguage(), qlVietnamese);
}

TEST_F(EngineRun, APhaseShowsItsStatusOnceAndOnlyWithObjects) {
  // Two links share one phase, so "Installing shell links..." appears once before both installs.
  // Phases without objects log no status.
  Load(Listener() + Object("TLinkObject", "LinkA") + Object("TLinkObject", "LinkB"));
  Run();
  Lines statuses = Logged({"status", "install"});
  EXPECT_EQ(statuses, (Lines{"status Reading file information...", "status Installing shell links...", "install LinkA",
                             "install LinkB"}));
}

TEST_F(EngineRun, AShutdownRefusedKeepsTheProgramRunning) {
  Load(Listener());
  // QuitOut set to false stops the termination, though the good path up to its notice still runs.
  Engine->OnBeforeShutdown = [](TCustomInstall*, bool& QuitOut) { QuitOut = false; };
  Run();
  EXPECT_EQ(Engine->Terminations, 0);
  EXPECT_FALSE(Engine->Installing());
  EXPECT_TRUE(EngineLog().Contains("code -979"));
}

TEST_F(EngineRun, TheUserAbortQuestionFollowsItsHandler) {
  Load();
  // With no handler the default answer is to abort; after the handler, EngineQueryUserAbort
  // returns the handler's false.
  EXPECT_TRUE(Engine->QueryUserAbort());
  Engine->OnUserAbort = [](TCustomInstall*, bool& QuitOut) { QuitOut = false; };
  EXPECT_FALSE(Engine->EngineQueryUserAbort());
}

TEST_F(EngineRun, OutsideARunTheHandlerOnlyShowsTheError) {
  Load(Listener());
  // No Run has started, so HandleException only records the error: no bad-path code is logged and
  // nothing is terminated.
  try {
    throw IEInstall("outside");
  } catch (...) {
    fw::Application->HandleException(Engine);
  }
  EXPECT_EQ(Engine->Errors, Lines{"outside"});
  EXPECT_FALSE(EngineLog().Contains("code -978"));
  EXPECT_EQ(Engine->Terminations, 0);
  // Even without a run, an error the user saw makes the exit code ecFailed.
  EXPECT_EQ(Engine->ExitCode(), ecFailed) << "an error the user saw";
}

}  // namespace

namespace {


// Builds a TInstallFile in the program folder, marked RunAfterInstall with the given parameters;
// both name fields are the program.
std::string RunFile(const std::string& Name, const std::string& Program, const std::string& Parameters) {
  return "  object " + Name + ": TInstallFile\n    Container = MainInstall\n    DestDir = '" + testsupport::ProgramFolder() +
         "'\n    DestName = '" + Program + "'\n    FileName = '" + Program +
         "'\n    RunAfterInstall = True\n    RunParameters = '" + Parameters + "'\n  end\n";
}

TEST_F(EngineRun, TheProgramsToRunStartWithTheirOwnParametersAndAFailureIsOnlyTold) {
  // Four files are run in declaration order: two real probes, one the handler declines, and one
  // whose program does not exist.
  Load(RunFile("First", "launcher_probe.exe", "/one") + RunFile("Skipped", "launcher_probe.exe", "/skip") +
       RunFile("Missing", "no_such_program.exe", "") + RunFile("Second", "launcher_probe.exe", "/two \"x y\""));
  std::vector<std::string> asked;
  Engine->OnBeforeRunFile = [&](TCustomInstall*, TCustomInstallFile* File, bool& DefaultAction) {
    asked.push_back(File->Name());
    EXPECT_TRUE(DefaultAction);
    // Only Skipped is declined; the others keep the default action and are started.
    DefaultAction = File->Name() != "Skipped";
    // The probe writes its command line to the file named by this variable, so each started file
    // leaves its own output file.
    SetEnvironmentVariableA("STAVREL_PROBE_OUT", (Scratch / (File->Name() + ".out")).c_str());
  };
  Engine->RunFilesAfterInstall();
  // The variable is cleared so later tests and programs do not write into this scratch folder.
  SetEnvironmentVariableA("STAVREL_PROBE_OUT", nullptr);
  EXPECT_EQ(asked, (std::vector<std::string>{"First", "Skipped", "Missing", "Second"}));
  std::string program = testsupport::BesideProgram("launcher_probe.exe");
  // The expected command line starts with the program path in quotes, followed by the file's own
  // parameters.
  program.insert(program.begin(), '"');
  program += '"';
  // " /one" adds 5 characters and " /two \"x y\"" adds 11, so each substr compares exactly the
  // quoted path plus its parameters.
  EXPECT_EQ(testsupport::ReadFile(Scratch / "First.out").substr(0, program.size() + 5), program + " /one");
  EXPECT_EQ(testsupport::ReadFile(Scratch / "Second.out").substr(0, program.size() + 11), program + " /two \"x y\"");
  EXPECT_FALSE(testsupport::FileExists(Scratch / "Skipped.out"));
  // The missing program gives one message and no error, so the other programs still start.
  ASSERT_EQ(Engine->Messages.size(), 1u) << "the missing program is told";
  EXPECT_TRUE(Engine->Errors.empty());
}

// The message box the thread shows, once its texts and buttons are in place.
HWND WaitForMessageBox(DWORD Thread) {
  // #32770 is the Windows dialog class; the wait gives up after 10000 ms.
  HWND box = testsupport::WaitForWindow({.ClassName = "#32770", .ThreadId = Thread}, 10000);
  // The window may exist before its buttons do; waiting for OK means the text read next is
  // complete.
  testsupport::WaitUntil([&] { return testsupport::FindControl(box, {.Caption = "OK"}) != nullptr; });
  return box;
}

// With RunAutomatic the program ends after a good installation; a program that fails to
// start is told in a box that waits for the user.
TEST_F(EngineRun, AProgramThatFailsToStartAfterAGoodInstallIsToldUntilTheUserAnswers) {
  Load(RunFile("Missing", "no_such_program.exe", ""));
  Engine->AsTheProgramDoes = true;
  std::string key;
  Engine->FindInstallRecord(true, key);
  std::string told;
  const DWORD setupThread = GetCurrentThreadId();
  // The user thread answers the box; FinishAfterReboot blocks on it until OK is clicked.
  testsupport::TUserThread user([&] {
    HWND box = WaitForMessageBox(setupThread);
    told = testsupport::MessageBoxText(box);
    testsupport::Click(testsupport::RequireControl(box, {.Caption = "OK"}));
  });
  // The good end, as the continuation after a restart reaches it (nothing to install).
  try {
    Engine->FinishAfterReboot();
  } catch (...) {
    fw::Application->HandleException(Engine);
  }
  EXPECT_EQ(user.Failure(), "");
  EXPECT_THAT(told, ::testing::HasSubstr("no_such_program.exe"));
  EXPECT_EQ(Engine->Terminations, 1);
  EXPECT_EQ(Engine->ExitCode(), ecSuccess) << "the installation itself is good";
  // Any WM_QUIT left in this thread's queue by the termination is removed, so a later modal loop
  // in the same thread does not end at once.
  MSG quit;
  PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

// The exit code is the run's own: an error told before the run, an error of a user's
// action on a page of the before-install wizard (told; the user goes on with the wizard)
// and an error told after the good end leave the good run's code at 0.
TEST_F(EngineRun, AGoodRunEndsWithSuccessWhateverErrorsWereToldBesideIt) {
  Load(Listener() + Object("TStepObject", "Step"));
  auto tell = [&](const char* Text) {
    try {
      throw IEInstall(Text);
    } catch (...) {
      fw::Application->HandleException(Engine);
    }
  };
  // Before any run, an error the user saw sets ecFailed; the same kind of error after a good run
  // leaves ecSuccess.
  tell("before the run");
  EXPECT_EQ(Engine->ExitCode(), ecFailed) << "an error the user saw, and no run yet";

  // The destination page as the engine meets it: a window of the wizard whose Browse
  // button fails.
  std::string told;
  // The page is built only for icBeforeInstall, so it stands for a wizard page shown before the
  // objects are installed.
  dynamic_cast<TListener&>(*Form->FindComponent("Listener")).OnCode = [&](int Code) {
    if (Code != icBeforeInstall) return;
    std::unique_ptr<fw::TForm, fw::TFreeDeleter> page(new fw::TForm(nullptr));
    page->InitFromText(
        "object Page: TForm\n  Caption = 'Choose Destination Location'\n"
        "  object BrowseBtn: TButton\n    Caption = '&Browse'\n  end\n"
        "  object NextBtn: TButton\n    Top = 40\n    Caption = 'Next >'\n  end\nend\n",
        "TFORM");
    dynamic_cast<fw::TButton&>(*page->FindComponent("BrowseBtn")).OnClick = [](fw::TObject*) {
      throw IEInstall("The folder browser cannot be opened");
    };
    dynamic_cast<fw::TButton&>(*page->FindComponent("NextBtn")).OnClick = [&](fw::TObject*) {
      page->SetModalResult(fw::mrOk);
    };
    // AsTheProgramDoes is on only while the page is modal and is set back to false after ShowModal
    // returns.
    Engine->AsTheProgramDoes = true;
    const DWORD setupThread = GetCurrentThreadId();
    testsupport::TUserThread user([&] {
      HWND wizard =
          testsupport::WaitForWindow({.Caption = "Choose Destination Location", .ThreadId = setupThread}, 10000);
      testsupport::Click(testsupport::RequireControl(wizard, {.Caption = "Browse"}));
      HWND box = WaitForMessageBox(setupThread);
      told = testsupport::MessageBoxText(box);
      testsupport::Click(testsupport::RequireControl(box, {.Caption = "OK"}));
      testsupport::Click(testsupport::RequireControl(wizard, {.Caption = "Next >"}));
    });
    // ShowModal blocks until the user thread clicks Next, whose handler sets mrOk; the Browse
    // failure is shown in between.
    page->ShowModal();
    Engine->AsTheProgramDoes = false;
    EXPECT_EQ(user.Failure(), "");
  };
  Run();
  EXPECT_THAT(told, ::testing::HasSubstr("The folder browser cannot be opened"));
  EXPECT_TRUE(EngineLog().Contains("install Step")) << "the user went on with the wizard";
  EXPECT_TRUE(EngineLog().Contains("OnBeforeNotifyGoodInstall"));
  EXPECT_FALSE(Engine->InstallAborted());
  EXPECT_EQ(Engine->ExitCode(), ecSuccess);

  tell("after the run");
  EXPECT_EQ(Engine->ExitCode(), ecSuccess) << "the run ended well";
}

// The product is installed once its good-install notice begins: an error of a handler
// there is told, and the run still ends well, its clean-up done.
TEST_F(EngineRun, AnErrorInTheGoodNoticeIsToldAndTheRunStaysGood) {
  Load(Listener() + Object("TStepObject", "Step"));
  dynamic_cast<TListener&>(*Form->FindComponent("Listener")).OnCode = [](int Code) {
    if (Code == icGoodInstallNotice) throw IEInstall("The readme cannot be shown");
  };
  Run();
  EXPECT_EQ(Engine->Errors, std::vector<std::string>{"The readme cannot be shown"});
  EXPECT_FALSE(EngineLog().Contains("OnBeforeNotifyBadInstall"));
  EXPECT_FALSE(Engine->InstallAborted());
  EXPECT_EQ(Engine->ExitCode(), ecSuccess);
  EXPECT_EQ(Engine->Terminations, 1) << "the good end's shutdown";
}

// A failure that names a long path is shown in a box that fits the screen.
TEST_F(EngineRun, AnErrorBoxForALongPathFitsTheScreen) {
  Load(Listener());
  Engine->AsTheProgramDoes = true;
  // The path is 3 + 120 + 1 + 120 + 8 = 252 characters, long enough that an unwrapped box would
  // exceed the screen.
  const std::string path = "C:\\" + std::string(120, 'k') + "\\" + std::string(120, 'v') + "\\VX4.exe";
  const DWORD setupThread = GetCurrentThreadId();
  RECT box{};
  testsupport::TUserThread user([&] {
    HWND window = WaitForMessageBox(setupThread);
    GetWindowRect(window, &box);
    testsupport::Click(testsupport::RequireControl(window, {.Caption = "OK"}));
  });
  try {
    throw IEInstall("Cannot create the file %s", path);
  } catch (...) {
    fw::Application->HandleException(Engine);
  }
  EXPECT_EQ(user.Failure(), "");
  // The box must start at or after the left edge, end within the screen width and have a positive
  // width.
  EXPECT_GE(box.left, 0);
  EXPECT_LE(box.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_GT(box.right - box.left, 0);
}

// A real run: the program is installed from the setup's archive and then started.
TEST_F(EngineRun, AGoodRunStartsTheProgramsItInstalled) {
  Load(Listener() + "  object Program: TInstallFile\n    Container = MainInstall\n"
                    "    FileName = 'launcher_probe.exe'\n    DestName = 'launcher_probe.exe'\n    DestDir = '" +
       Scratch / "app" + "'\n    IncludeFromDir = '" + testsupport::ProgramFolder() +
       "'\n    ArchiveFileType = psContainerArchiveFile\n    RunAfterInstall = True\n    RunParameters = '/after'\n"
       "  end\n");
  Engine->Compress(46);  // the setup's archive, as a build makes it
  // The probe writes to after.out when the run starts the installed program.
  SetEnvironmentVariableA("STAVREL_PROBE_OUT", (Scratch / "after.out").c_str());
  Run();
  SetEnvironmentVariableA("STAVREL_PROBE_OUT", nullptr);
  EXPECT_TRUE(EngineLog().Contains("OnAfterNotifyGoodInstall"));
  // The program is started, not waited for, so the output file is polled for until it appears.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return testsupport::FileExists(Scratch / "after.out"); }));
  EXPECT_NE(testsupport::ReadFile(Scratch / "after.out").find("/after"), std::string::npos);
}

// A file whose registration failed while files were installed is registered again once
// everything is in place; a failure then ends the run as a bad one.
TEST_F(EngineRun, AFailedRegistrationIsTriedAgainAfterTheInstallAndThenFailsTheRun) {
  Load(Listener() + "  object Server: TInstallFile\n    Container = MainInstall\n    Include = False\n"
                    "    FileName = 'launcher_probe.exe'\n    DestName = 'server.dll'\n    DestDir = '" +
       Scratch / "app" + "'\n    IncludeFromDir = '" + testsupport::ProgramFolder() +
       "'\n    ArchiveFileType = psContainerArchiveFile\n  end\n");
  Engine->Compress(46);
  auto* server = dynamic_cast<TCustomInstallFile*>(Form->FindComponent("Server"));
  // Adding the file to FailedRegistrationFiles before installing makes the engine treat its
  // registration as failed, so it tries again after the install.
  Engine->OnBeforeInstallObjects = [server](TInstallContainer*) { FailedRegistrationFiles()->Add(server); };
  Run();
  // The retry's error is the only one, and it comes after OnAfterInstallObjects but before any
  // good notice.
  EXPECT_EQ(Engine->Errors, Lines{"Cannot compress,copy, or install the following file because it's destination "
                                  "directory is blank. File is :Server"});
  EXPECT_TRUE(EngineLog().Contains("OnAfterInstallObjects"));
  EXPECT_FALSE(EngineLog().Contains("OnBeforeNotifyGoodInstall"));
}

// After a restart nothing is installed in the run: a program of a folder for other
// systems, never installed here, is not started (nor told as missing).
TEST_F(EngineRun, AProgramOfAFolderForOtherSystemsIsNotStarted) {
  std::string file = RunFile("Elsewhere", "launcher_probe.exe", "/elsewhere");
  // 23 is the length of "Container = MainInstall", so only that text is replaced and the file
  // moves into OldSystems.
  file.replace(file.find("Container = MainInstall"), 23, "Container = OldSystems");
  Load(
      "  object OldSystems: TInstallDirectory\n    Container = MainInstall\n    OS = [oswin95, oswin98, oswinME]\n"
      "  end\n" +
      file + RunFile("Here", "launcher_probe.exe", "/here"));
  std::vector<std::string> started;
  Engine->OnBeforeRunFile = [&](TCustomInstall*, TCustomInstallFile* File, bool&) {
    started.push_back(File->Name());
    SetEnvironmentVariableA("STAVREL_PROBE_OUT", (Scratch / (File->Name() + ".out")).c_str());
  };
  Engine->RunFilesAfterInstall();
  SetEnvironmentVariableA("STAVREL_PROBE_OUT", nullptr);
  EXPECT_EQ(started, std::vector<std::string>{"Here"});
  EXPECT_FALSE(testsupport::FileExists(Scratch / "Elsewhere.out"));
  EXPECT_TRUE(Engine->Messages.empty());
}

}  // namespace
