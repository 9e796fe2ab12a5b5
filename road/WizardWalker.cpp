/*
 * Drives the setup's wizard the way a user would. It finds the setup's windows by class and
 * caption among the new windows a TWindowWatch reports, and clicks their buttons. Every road
 * starts setup.exe through StartSetup, which sets the environment for the child and records the
 * process id that WaitForPage watches. Each road then waits for pages and buttons in loops bounded
 * by the step timeout. A wait fails at once when a window of an unexpected class appears or the
 * setup ends too early. Results collect in a TWalkResult, and Fail saves a picture of the screen
 * and throws ERoad, so a road stops at its first broken step.
 */
#include "WizardWalker.h"

#include <algorithm>
#include <sstream>

#include "ProgramRun.h"
#include "Screenshot.h"
#include "UiDriver.h"

namespace road {

namespace {

constexpr char kWizardClass[] = "TBaseFormContainer";
constexpr char kCopyWindowClass[] = "TCopyFileForm";

// A page's caption, the button that leaves it, and the base name of its screenshot. The picture
// names "destination" and "start-menu-folder" also select the pages whose edit field is read or
// typed into.
struct TPageStep {
  const char* Caption;
  const char* Button;
  const char* Picture;
};

// The before-install wizard, page by page.
constexpr TPageStep kBeforeInstall[] = {
    {"Welcome", "Next >", "welcome"},
    {"Software license agreement", "Next >", "licence"},
    {"Readme information", "Next >", "readme"},
    {"Choose Destination Location", "Next >", "destination"},
    {"Select folder in start menu", "Next >", "start-menu-folder"},
};
// The three pages that can end the installation, each left with Finish.
constexpr TPageStep kGoodInstall = {"Setup complete", "Finish", "setup-complete"};
constexpr TPageStep kBadInstall = {"Setup incomplete", "Finish", "setup-incomplete"};
constexpr TPageStep kReboot = {"Reboot windows", "Finish", "reboot"};
// The Windows dialog class, which message boxes use.
constexpr char kMessageBoxClass[] = "#32770";
constexpr char kNoReboot[] = "No, I would not like to reboot windows";

// '&' marks the accelerator letter in a caption. It is removed from both sides, so "&Next >"
// matches "Next >".
std::string WithoutAccelerators(std::string Text) {
  Text.erase(std::remove(Text.begin(), Text.end(), '&'), Text.end());
  return Text;
}

// The buffer holds the largest possible environment value. If the variable is missing,
// GetEnvironmentVariableA returns 0; if the value does not fit, it returns a size at least as
// large as the buffer. Both cases give an empty string.
std::string EnvironmentValue(const char* Name) {
  char buffer[32768] = "";
  const DWORD length = GetEnvironmentVariableA(Name, buffer, sizeof buffer);
  return std::string(buffer, length < sizeof buffer ? length : 0);
}

// Sets an environment variable for the processes started from here while the object
// lives; an empty value leaves it as it is.
class TEnvironmentSetting {
 public:
  // The old value is saved before anything is set, so the destructor can restore it, or delete the
  // variable when it was not there before.
  TEnvironmentSetting(const char* Name, const std::string& Value)
      : FName(Name), FHad(GetEnvironmentVariableA(Name, nullptr, 0) > 0), FOld(EnvironmentValue(Name)) {
    if (!Value.empty()) SetEnvironmentVariableA(Name, Value.c_str());
  }
  ~TEnvironmentSetting() { SetEnvironmentVariableA(FName, FHad ? FOld.c_str() : nullptr); }
  // Copying is disabled so the old value is restored exactly once.
  TEnvironmentSetting(const TEnvironmentSetting&) = delete;
  TEnvironmentSetting& operator=(const TEnvironmentSetting&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object.
  const char* FName;
  bool FHad = false;
  std::string FOld;
};

// The folders the loader made below the temporary folder (marked by its tag file).
std::vector<std::string> LoaderFolders() {
  char temp[MAX_PATH] = "";
  // The temporary path keeps its trailing backslash, so base + "*" lists its entries and base +
  // name forms a full path.
  const std::string base(temp, GetTempPathA(MAX_PATH, temp));
  std::vector<std::string> folders;
  WIN32_FIND_DATAA found;
  fw::TFindHandle find(FindFirstFileA((base + "*").c_str(), &found));
  if (!find) return folders;
  do {
    const std::string folder = base + found.cFileName;
    // A folder counts as the loader's only if it contains the tag file.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
        GetFileAttributesA((folder + "\\~loader.tag").c_str()) != INVALID_FILE_ATTRIBUTES)
      folders.push_back(folder);
  } while (FindNextFileA(find.Get(), &found));
  return folders;
}

// The loader's folders that are not among Before.
std::vector<std::string> NewLoaderFolders(const std::vector<std::string>& Before) {
  std::vector<std::string> added;
  // Folders are compared as whole path strings.
  for (const std::string& folder : LoaderFolders())
    if (std::find(Before.begin(), Before.end(), folder) == Before.end()) added.push_back(folder);
  return added;
}

double SecondsSince(LARGE_INTEGER Start) {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart - Start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

// Returns the first visible control, in ListControls order, that matches. An empty Caption or
// ClassName matches any control. The caption is compared exactly once accelerator marks are
// removed, and the class is compared without regard to case.
HWND VisibleControl(HWND Window, const std::string& Caption, const std::string& ClassName) {
  for (const testsupport::TControlInfo& info : testsupport::ListControls(Window))
    if (info.Visible && (Caption.empty() || WithoutAccelerators(info.Text) == WithoutAccelerators(Caption)) &&
        (ClassName.empty() || _stricmp(info.ClassName.c_str(), ClassName.c_str()) == 0))
      return info.Handle;
  return nullptr;
}

const std::vector<std::string>& TWizardWalker::SetupWindowClasses() {
  // These are the setup's main, wizard and copy windows. Any other new window class makes the wait
  // loops fail.
  static const std::vector<std::string> classes{"TMain", kWizardClass, kCopyWindowClass};
  return classes;
}

TWizardWalker::TWizardWalker(TRoadReport& Report, TWalkOptions Options)
    : FReport(Report), FOptions(std::move(Options)) {}

std::unique_ptr<TStartedProgram> TWizardWalker::StartBeforeInstall(const TWindowWatch& Watch,
                                                                   const std::string& SetupExe, TWalkResult& Result) {
  // The setup must be started before the pages are walked. The program object is handed back so
  // the caller can wait for the setup to end.
  std::unique_ptr<TStartedProgram> setup = StartSetup(SetupExe);
  WalkBeforeInstall(Watch, Result);
  return setup;
}

TWalkResult TWizardWalker::Walk(const std::string& SetupExe) {
  TWindowWatch watch(SetupWindowClasses());
  // The loader folders are listed before the start, so the folder this setup makes can be told
  // apart from older ones.
  const std::vector<std::string> loaderFoldersBefore = LoaderFolders();
  TWalkResult result;
  std::unique_ptr<TStartedProgram> setup = StartBeforeInstall(watch, SetupExe, result);
  // The loader's folder of this setup, made before the first page came.
  std::vector<std::string> ours = NewLoaderFolders(loaderFoldersBefore);
  FinishSetup(watch, *setup, result);
  result.LoaderFolders = ours;
  // When a reboot was asked, the walk returns without waiting for the loader's folder to go or for
  // left-behind programs to end.
  if (result.RebootAsked) {
    // The continuation after the restart runs the installer from there and removes it.
    const bool stays = !ours.empty() && std::all_of(ours.begin(), ours.end(), [](const std::string& folder) {
      return GetFileAttributesA(folder.c_str()) != INVALID_FILE_ATTRIBUTES;
    });
    FReport.Check(stays, "the loader's folder stays for the continuation after the restart",
                  ours.empty() ? "the loader made none" : "it went");
    return result;
  }

  // The installer removes the loader's folder once it has ended (switch c).
  auto left = [&] {
    for (const std::string& folder : ours)
      if (GetFileAttributesA(folder.c_str()) != INVALID_FILE_ATTRIBUTES) return folder;
    return std::string();
  };
  const DWORD cleanupStart = GetTickCount();
  while (!left().empty() && GetTickCount() - cleanupStart < FOptions.StepTimeoutMs) Sleep(50);
  // Finding no loader folder at all also fails, because "the loader made none" is a failure here.
  FReport.Check(!ours.empty() && left().empty(), "the loader's folder is gone after the setup ended",
                ours.empty() ? "the loader made none" : left() + " stayed");
  AwaitLeftPrograms(*setup);
  return result;
}

TWalkResult TWizardWalker::CancelAtWelcome(const std::string& SetupExe) {
  TWindowWatch watch(SetupWindowClasses());
  const std::vector<std::string> before = LoaderFolders();
  TWalkResult result;
  std::unique_ptr<TStartedProgram> setup = StartSetup(SetupExe);
  // Waits for the welcome page and cancels there. The bad-install page and the setup's end are
  // then handled as in any cancelled run, and the caller judges the exit code.
  CancelOnPage(watch, WaitForPage(watch, {kBeforeInstall[0].Caption}), kBeforeInstall[0].Caption);
  FinishCancelled(watch, *setup, before, result);
  return result;
}

// Each folder typed on the destination page must be refused with a message box. The boxes go into
// Refusals in the order the folders were typed, and the wizard is then cancelled on that same
// page.
TWalkResult TWizardWalker::WalkToRefusedDestinations(const std::string& SetupExe,
                                                     const std::vector<std::string>& Folders) {
  TWindowWatch watch(SetupWindowClasses());
  const std::vector<std::string> before = LoaderFolders();
  TWalkResult result;
  std::unique_ptr<TStartedProgram> setup = StartSetup(SetupExe);
  const TPageStep* step = kBeforeInstall;
  // Clicks through the pages before the destination page. Afterwards step points at the
  // destination entry, so kBeforeInstall must contain one.
  for (; std::string(step->Picture) != "destination"; ++step) {
    testsupport::Click(WaitForButton(watch, WaitForPage(watch, {step->Caption}), step->Button));
    FReport.Note("page \"" + std::string(step->Caption) + "\": " + step->Button);
  }
  for (const std::string& folder : Folders) {
    HWND page = WaitForPage(watch, {step->Caption});
    HWND next = WaitForButton(watch, page, step->Button);
    // If the page has no visible edit field, whatever the page holds is submitted.
    if (HWND edit = VisibleControl(page, "", "Edit")) testsupport::SetEditText(edit, folder);
    FReport.Note("destination typed: " + folder);
    testsupport::Click(next);
    // Refusal pictures are numbered from 1: the second folder gives "refused-destination-2".
    const std::string picture = "refused-destination-" + std::to_string(result.Refusals.size() + 1);
    std::optional<testsupport::TMessageBoxSeen> refusal;
    // Polls every 20 ms. The assignment inside the condition keeps the box that was answered.
    for (const DWORD start = GetTickCount(); !(refusal = AnswerMessageBox(watch, picture)); Sleep(20))
      if (GetTickCount() - start > FOptions.StepTimeoutMs) Fail("the destination page did not refuse " + folder);
    result.Refusals.push_back(*refusal);
    // The page has its focus back once the box is gone.
    for (const DWORD start = GetTickCount(); IsWindow(watch.Find(kMessageBoxClass, step->Caption)); Sleep(20))
      if (GetTickCount() - start > FOptions.StepTimeoutMs) Fail("the refusal's box stays");
  }
  CancelOnPage(watch, WaitForPage(watch, {step->Caption}), step->Caption);
  FinishCancelled(watch, *setup, before, result);
  return result;
}

void TWizardWalker::CancelOnPage(const TWindowWatch& Watch, HWND Page, const char* Caption) {
  testsupport::Click(WaitForButton(Watch, Page, "Cancel"));
  FReport.Note("page \"" + std::string(Caption) + "\": Cancel");
}

void TWizardWalker::FinishCancelled(const TWindowWatch& Watch, TStartedProgram& Setup,
                                    const std::vector<std::string>& LoaderFoldersBefore, TWalkResult& Result) {
  // A cancelled run must still end on the bad-install page. It is photographed before Finish,
  // because the page disappears with the click.
  HWND bad = WaitForPage(Watch, {kBadInstall.Caption});
  HWND finish = WaitForButton(Watch, bad, kBadInstall.Button);
  Shoot(bad, kBadInstall.Picture);
  Result.Pages.push_back(kBadInstall.Caption);
  FReport.Note("page \"" + std::string(kBadInstall.Caption) + "\": " + kBadInstall.Button);
  testsupport::Click(finish);
  const DWORD start = GetTickCount();
  // Waits in 20 ms steps for the setup process to end, for up to the step timeout.
  while (!Setup.WaitForEnd(20, Result.ExitCode))
    if (GetTickCount() - start > FOptions.StepTimeoutMs) Fail("the setup did not end after Finish");
  AwaitLeftPrograms(Setup);
  // The loader folders made by this run are recorded for the caller, not checked here.
  Result.LoaderFolders = NewLoaderFolders(LoaderFoldersBefore);
}

std::optional<testsupport::TMessageBoxSeen> TWizardWalker::AnswerMessageBox(const TWindowWatch& Watch,
                                                                            const std::string& Picture) {
  for (const TShownWindow& window : Watch.NewWindows()) {
    // Only dialog-class windows with a visible OK button count as boxes to answer.
    HWND ok = window.ClassName == kMessageBoxClass ? VisibleControl(window.Handle, "OK", "Button") : nullptr;
    if (ok == nullptr) continue;
    // What the enumeration read of the box may be nothing: a thread that has just shown
    // it answers no message until it fetches one.
    const testsupport::TMessageBoxSeen seen = testsupport::SeeMessageBox(window.Handle, Picture);
    std::ostringstream said;
    said << "it said, in a box \"" << seen.Caption << "\" with " << seen.Icon << ": " << seen.Text << "; OK ("
         << seen.Picture << ")";
    FReport.Note(said.str());
    testsupport::Click(ok);
    // Only the first box found is answered. Without one the result is nullopt, so callers poll.
    return seen;
  }
  return std::nullopt;
}

void TWizardWalker::AwaitLeftPrograms(TStartedProgram& Setup) {
  // This is a check rather than Fail, so a program left running is reported and the road goes on.
  FReport.Check(Setup.WaitForAllToEnd(FOptions.StepTimeoutMs),
                "the programs the setup left running (its clean-up batch file) have ended");
}

std::unique_ptr<TStartedProgram> TWizardWalker::StartSetup(const std::string& SetupExe,
                                                          std::optional<int> HoldCopyAt) {
  // The client folder goes in front of PATH, so the setup finds programs there first. Both
  // settings are in place while the setup is started, and the road's own environment is restored
  // when this returns.
  TEnvironmentSetting path(
      "PATH", FOptions.ClientFolder.empty() ? std::string() : FOptions.ClientFolder + ";" + EnvironmentValue("PATH"));
  // The hold variable is set only when a percentage is given: 40 sets it to "40". An empty value
  // leaves the variable untouched.
  TEnvironmentSetting hold(TCopyHold::kHoldAtVariable, HoldCopyAt ? std::to_string(*HoldCopyAt) : std::string());
  auto setup = std::make_unique<TStartedProgram>(Quoted(SetupExe));
  // WaitForPage uses this id to notice a setup that ended before the expected page came.
  FSetupProcess = setup->ProcessId();
  return setup;
}

void TWizardWalker::WalkBeforeInstall(const TWindowWatch& Watch, TWalkResult& Result) {
  for (const TPageStep& step : kBeforeInstall) {
    HWND wizard = WaitForPage(Watch, {step.Caption});
    HWND button = WaitForButton(Watch, wizard, step.Button);
    // The splash picture is taken once, when the first page is ready and no page has been recorded
    // yet.
    if (Result.Pages.empty() && FOptions.Screenshots) testsupport::SaveScreenPng("splash");
    const std::string picture = step.Picture;
    if (HWND edit = VisibleControl(wizard, "", "Edit"); edit != nullptr && picture == "destination") {
      // A destination from the options is typed first. The field is then read back, so Result
      // holds what the page will actually use.
      if (!FOptions.Destination.empty()) {
        testsupport::SetEditText(edit, FOptions.Destination);
        FReport.Note("destination typed: " + FOptions.Destination);
      }
      Result.Destination = testsupport::ControlText(edit);
    }
    if (HWND edit = VisibleControl(wizard, "", "Edit"); edit != nullptr && picture == "start-menu-folder")
      Result.StartMenuFolder = testsupport::ControlText(edit);
    Shoot(wizard, picture);
    Result.Pages.push_back(step.Caption);
    FReport.Note("page \"" + std::string(step.Caption) + "\": " + step.Button);
    // The time is stamped before every click. After the last page it marks the final Next, from
    // which FinishSetup measures the install.
    QueryPerformanceCounter(&FLastButton);
    testsupport::Click(button);
  }
}

TWalkResult TWizardWalker::WalkToFailure(const std::string& SetupExe, std::optional<int> CancelCopyAt,
                                         const std::string& ErrorPicture) {
  TWindowWatch watch(SetupWindowClasses());
  TWalkResult result;
  const std::vector<std::string> loaderFoldersBefore = LoaderFolders();
  std::unique_ptr<TStartedProgram> setup = StartSetup(SetupExe, CancelCopyAt);
  if (CancelCopyAt) {
    // With a copy to cancel, the hold is set up while the welcome page is showing, before the
    // pages are walked.
    TCopyHold hold(WaitForPage(watch, {kBeforeInstall[0].Caption}));
    WalkBeforeInstall(watch, result);
    CancelHeldCopy(hold, *setup, *CancelCopyAt);
  } else {
    WalkBeforeInstall(watch, result);
  }
  bool pageAnswered = false;
  DWORD lastChange = GetTickCount();
  // On each 20 ms poll, this loop answers the bad-install page once and then the error box once.
  // It fails if the good-install page shows, if any unexpected non-dialog window appears, or if
  // nothing has progressed for the step timeout. lastChange is reset after every answer, so the
  // timeout always counts from the last progress.
  while (!setup->WaitForEnd(20, result.ExitCode)) {
    if (HWND page = pageAnswered ? nullptr : watch.Find(kWizardClass, kBadInstall.Caption)) {
      HWND finish = WaitForButton(watch, page, kBadInstall.Button);
      Shoot(page, kBadInstall.Picture);
      result.Pages.push_back(kBadInstall.Caption);
      FReport.Note("page \"" + std::string(kBadInstall.Caption) + "\": " + kBadInstall.Button);
      testsupport::Click(finish);
      pageAnswered = true;
      lastChange = GetTickCount();
    }
    // The error box is answered only after the bad-install page, and at most once.
    if (pageAnswered && !result.ErrorBox && (result.ErrorBox = AnswerMessageBox(watch, ErrorPicture)))
      lastChange = GetTickCount();
    // Dialogs are allowed here beyond the setup's own classes, because the error box is one.
    if (TShownWindow odd = watch.FirstUnexpected(); odd.Handle != nullptr && odd.ClassName != kMessageBoxClass)
      Fail("while the installation ended badly, the setup showed " + TWindowWatch::Describe(odd));
    if (watch.Find(kWizardClass, kGoodInstall.Caption) != nullptr)
      Fail("the installation ended well: the setup showed the page \"" + std::string(kGoodInstall.Caption) + "\"");
    if (GetTickCount() - lastChange > FOptions.StepTimeoutMs)
      Fail(pageAnswered ? "the setup did not end after the bad-install page" : "the bad-install page did not come");
  }
  // This is a check rather than Fail: the loop above only ends once the setup has exited.
  FReport.Check(pageAnswered, "the bad-install page came", "the setup ended without it");
  AwaitLeftPrograms(*setup);
  result.LoaderFolders = NewLoaderFolders(loaderFoldersBefore);
  return result;
}

void TWizardWalker::CancelHeldCopy(TCopyHold& Hold, TStartedProgram& Setup, int At) {
  // Nothing of the installer's windows is read through messages until the copy is held:
  // a held installer answers none.
  for (const DWORD start = GetTickCount(); !Hold.WaitUntilHeld(20);) {
    // A setup that ends before its copy reaches the hold point fails at once rather than at the
    // timeout.
    if (!Setup.Running()) Fail("the setup ended before its copy reached " + std::to_string(At) + " %");
    if (GetTickCount() - start > FOptions.StepTimeoutMs)
      Fail("the copy did not reach " + std::to_string(At) + " % within " + std::to_string(FOptions.StepTimeoutMs / 1000) +
           " s");
  }
  HWND cancel = Hold.CancelButton();
  // The installer is released before failing so it is not left held.
  if (cancel == nullptr) {
    Hold.Release();
    Fail("the copy window held at " + std::to_string(At) + " % has no Cancel button");
  }
  testsupport::Click(cancel);
  FReport.Note("copy window, held at " + std::to_string(At) + " % of the copy: Cancel");
  // The hold is released only after the click, so the installer handles Cancel once it runs again.
  Hold.Release();
}

void TWizardWalker::FinishSetup(const TWindowWatch& Watch, TStartedProgram& Setup, TWalkResult& Result) {
  // The process id is refreshed, so the early-end check in WaitForPage follows this setup.
  FSetupProcess = Setup.ProcessId();
  std::string caption;
  // Either ending page may come, and caption reports which one was found.
  HWND page = WaitForPage(Watch, {kGoodInstall.Caption, kReboot.Caption}, &caption);
  // The install time runs from the last Next to the moment the page is found. A zero stamp means
  // no Next was clicked through this walker, and InstallSeconds is left as it is.
  if (FLastButton.QuadPart != 0) Result.InstallSeconds = SecondsSince(FLastButton);
  AnswerOutcomePage(Watch, page, caption, Result);
  const DWORD start = GetTickCount();
  while (!Setup.WaitForEnd(20, Result.ExitCode)) {
    // After Finish, any window of an unexpected class fails the walk.
    if (TShownWindow odd = Watch.FirstUnexpected(); odd.Handle != nullptr)
      Fail("the setup showed " + TWindowWatch::Describe(odd) + " after Finish");
    if (GetTickCount() - start > FOptions.StepTimeoutMs) Fail("the setup did not end after Finish");
  }
}

// Answers every outcome page once, recognising each one by its handle. A page shown again with a
// new handle is answered again. The limit is twice the step timeout, counted from the last answer,
// and the program's exit code is returned.
DWORD TWizardWalker::PlayUntilEnd(const TWindowWatch& Watch, TStartedProgram& Program, TWalkResult& Result) {
  std::vector<HWND> answered;
  DWORD exitCode = 0;
  DWORD lastChange = GetTickCount();
  while (!Program.WaitForEnd(20, exitCode)) {
    for (const TPageStep* step : {&kGoodInstall, &kReboot}) {
      HWND page = Watch.Find(kWizardClass, step->Caption);
      if (page == nullptr || std::find(answered.begin(), answered.end(), page) != answered.end()) continue;
      AnswerOutcomePage(Watch, page, step->Caption, Result);
      answered.push_back(page);
      lastChange = GetTickCount();
    }
    if (TShownWindow odd = Watch.FirstUnexpected(); odd.Handle != nullptr)
      Fail("while the restart ran, the setup showed " + TWindowWatch::Describe(odd));
    if (GetTickCount() - lastChange > 2 * FOptions.StepTimeoutMs) Fail("the restart did not end within its time");
  }
  return exitCode;
}

void TWizardWalker::AnswerOutcomePage(const TWindowWatch& Watch, HWND Page, const std::string& Caption,
                                      TWalkResult& Result) {
  // Any caption other than the reboot page's is treated as the good-install page.
  const TPageStep& step = Caption == kReboot.Caption ? kReboot : kGoodInstall;
  HWND finish = WaitForButton(Watch, Page, step.Button);
  Result.Pages.push_back(step.Caption);
  // step refers to one of the constants, so comparing addresses tells which page it is.
  if (&step == &kReboot) {
    // The restart is the caller's to play: the user does not let the setup reboot now.
    Result.RebootAsked = true;
    HWND no = VisibleControl(Page, kNoReboot, "Button");
    if (no == nullptr) Fail("the reboot page has no choice \"" + std::string(kNoReboot) + "\"");
    testsupport::ChooseRadioButton(no);
    FReport.Note("page \"" + std::string(step.Caption) + "\": " + kNoReboot + ", " + step.Button);
  } else {
    FReport.Note("page \"" + std::string(step.Caption) + "\": " + step.Button);
  }
  Shoot(Page, step.Picture);
  testsupport::Click(finish);
}

HWND TWizardWalker::WaitForPage(const TWindowWatch& Watch, const std::vector<std::string>& Captions,
                                std::string* Found) {
  std::string Caption;
  // The alternatives are joined for messages: {"A", "B"} gives A" or "B, so the text reads "A" or
  // "B" inside the surrounding quotes.
  for (const std::string& one : Captions) Caption += (Caption.empty() ? "" : "\" or \"") + one;
  const DWORD start = GetTickCount();
  // Each 10 ms pass checks, in order: a wanted page, an unexpected window, the copy window to
  // photograph, the timeout, and the setup's end.
  for (;;) {
    for (const std::string& one : Captions)
      if (HWND wizard = Watch.Find(kWizardClass, one)) {
        if (Found != nullptr) *Found = one;
        return wizard;
      }
    if (TShownWindow odd = Watch.FirstUnexpected(); odd.Handle != nullptr)
      Fail("waiting for the page \"" + Caption + "\", the setup showed " + TWindowWatch::Describe(odd));
    // The copy window is photographed only once per walker.
    if (HWND copy = Watch.Find(kCopyWindowClass, "Copying installation files"); copy && !FCopyWindowShot) {
      FCopyWindowShot = true;
      try {
        Shoot(copy, "copying-files");
      } catch (const std::exception&) {
        // The copy window went while it was taken: the install was quicker.
      }
    }
    if (GetTickCount() - start > FOptions.StepTimeoutMs) {
      std::string shown;
      for (const TShownWindow& window : Watch.NewWindows())
        shown += (shown.empty() ? "" : ", ") + TWindowWatch::Describe(window);
      // The failure message lists every new window that was on screen, to show what came up
      // instead.
      Fail("the page \"" + Caption + "\" did not come within " + std::to_string(FOptions.StepTimeoutMs / 1000) +
           " s (shown: " + (shown.empty() ? "nothing" : shown) + ")");
    }
    DWORD exitCode = STILL_ACTIVE;
    // If the process cannot be opened, this check is skipped for that pass.
    if (fw::TKernelHandle process(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, FSetupProcess));
        process && GetExitCodeProcess(process.Get(), &exitCode) && exitCode != STILL_ACTIVE)
      Fail("the setup ended (exit code " + std::to_string(exitCode) + ") before the page \"" + Caption + "\"");
    Sleep(10);
  }
}

HWND TWizardWalker::WaitForButton(const TWindowWatch& Watch, HWND Wizard, const std::string& Caption) {
  const DWORD start = GetTickCount();
  for (;;) {
    // A button must be both visible and enabled before it is returned.
    if (HWND button = VisibleControl(Wizard, Caption, "Button"); button != nullptr && IsWindowEnabled(button))
      return button;
    if (TShownWindow odd = Watch.FirstUnexpected(); odd.Handle != nullptr)
      Fail("waiting for the button \"" + Caption + "\", the setup showed " + TWindowWatch::Describe(odd));
    if (GetTickCount() - start > FOptions.StepTimeoutMs)
      Fail("the page \"" + testsupport::ControlText(Wizard) + "\" has no button \"" + Caption + "\"");
    Sleep(10);
  }
}

void TWizardWalker::Shoot(HWND Window, const std::string& Name) {
  // Without the screenshots option, this does nothing.
  if (FOptions.Screenshots) testsupport::SaveWindowPng(Window, Name);
}

void TWizardWalker::Fail(const std::string& Message) {
  std::string picture;
  try {
    // Saving the screen is best-effort. A failure to save is swallowed so the original message is
    // still thrown.
    picture = testsupport::SaveScreenPng("failure");
  } catch (const std::exception&) {
  }
  throw ERoad(Message + (picture.empty() ? "" : " (the screen: " + picture + ")"));
}

}  // namespace road
