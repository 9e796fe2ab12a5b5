// The uninstaller as a user meets it: started by the product's uninstall command from
// the folder the installation put it in, asking first, leaving nothing of the product
// behind (itself and its folder included), telling the outcome by its exit code.
#include <gtest/gtest.h>
#include <windows.h>
// after windows.h
#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Files.h"
#include "HeldFile.h"
#include "InstallationLog.h"
#include "MachineFolders.h"
#include "RegistryKeys.h"
#include "RegistrySnapshot.h"
#include "RestartState.h"
#include "Screenshot.h"
#include "UiDriver.h"
#include "gui/WinHandles.h"
#include "objects/UninstallRemoval.h"
#include "support/Errors.h"
#include "support/OSVersion.h"
#include "support/RegistryLinks.h"
#include "support/WinFolders.h"

namespace {

using testsupport::KeyExists;

const std::string kPid = std::to_string(GetCurrentProcessId());

std::string BuiltProgram(const std::string& Name) {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  const std::string folder(path);
  return folder.substr(0, folder.find_last_of('\\') + 1) + Name;
}

const std::string kSharedDlls = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

void SetCount(const std::string& Name, DWORD Count) {
  testsupport::WriteRegistryNumber(HKEY_LOCAL_MACHINE, kSharedDlls, Name, Count);
}

bool HasCount(const std::string& Name) {
  return SHGetValueA(HKEY_LOCAL_MACHINE, kSharedDlls.c_str(), Name.c_str(), nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// Whether the next restart deletes Path.
bool PendingDeletion(const std::string& Path) {
  const std::vector<restart::TPendingRename> renames = restart::PendingRenames();
  return std::any_of(renames.begin(), renames.end(), [&](const restart::TPendingRename& rename) {
    return rename.Target.empty() && lstrcmpiA(rename.Source.c_str(), Path.c_str()) == 0;
  });
}

// The names the running uninstaller takes in the temporary folder to move to ("uni*.tmp"),
// by their full paths.
std::vector<std::string> ParkingNames() {
  char folder[MAX_PATH + 1] = "";
  const DWORD length = GetTempPathA(sizeof folder, folder);
  const std::string temp(folder, length < sizeof folder ? length : 0);
  std::vector<std::string> names;
  for (const std::string& name : testsupport::NamesIn(temp))
    if (name.size() > 7 && lstrcmpiA(name.substr(0, 3).c_str(), "uni") == 0 &&
        lstrcmpiA(name.substr(name.size() - 4).c_str(), ".tmp") == 0)
      names.push_back(temp + name);
  return names;
}

// Every count under SharedDLLs: its upper-case name and its data.
std::map<std::string, std::string> Counts() {
  std::map<std::string, std::string> counts;
  fw::TRegKeyHandle key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDlls.c_str(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return counts;
  for (auto& [name, value] : setup::StoredValuesOf(key.Get(), 4096)) counts[fw::UpperCase(name)] = value.Data;
  return counts;
}

// A started uninstaller; the handle goes with the object.
class TStarted {
 public:
  TStarted(const std::string& Command, const std::string& ReportFile) {
    SetEnvironmentVariableA("STAVREL_UNINSTALL_REPORT", ReportFile.empty() ? nullptr : ReportFile.c_str());
    std::string line = Command;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const bool started =
        CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableA("STAVREL_UNINSTALL_REPORT", nullptr);
    if (!started) throw std::runtime_error("cannot start " + Command);
    CloseHandle(process.hThread);
    FProcess = process.hProcess;
    FId = process.dwProcessId;
  }
  ~TStarted() {
    if (WaitForSingleObject(FProcess, 0) == WAIT_TIMEOUT) TerminateProcess(FProcess, 99);
    CloseHandle(FProcess);
  }
  TStarted(const TStarted&) = delete;
  TStarted& operator=(const TStarted&) = delete;

  DWORD Id() const { return FId; }
  // The exit code once it ended; -1 when it did not end within 60 s.
  long ExitCode() const {
    DWORD code = 0;
    if (WaitForSingleObject(FProcess, 60000) != WAIT_OBJECT_0 || !GetExitCodeProcess(FProcess, &code)) return -1;
    return static_cast<long>(code);
  }

 private:
  HANDLE FProcess = nullptr;
  DWORD FId = 0;
};

// A product installed below the scratch folder: its program folder with the uninstaller
// and two files of its own (one in a subfolder), all below a maker's folder that holds
// nothing else, logged as the installation logs them.
class UninstallProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // The user's own file beside the maker's folder: the folders above stay.
    testsupport::WriteFile(Scratch / "mine.txt", "user's");
    uninstall_tests::TInstallationLog log(Product);
    log.WriteFile(Folder + "\\tool.exe", "MZ tool");
    log.WriteFile(Folder + "\\data\\readme.txt", "read me");
    ASSERT_TRUE(CopyFileA(BuiltProgram("uninstall.exe").c_str(), Program.c_str(), FALSE));
    log.LogFile(Program);  // the uninstaller is one of the product's files
    testsupport::WriteRegistryText(HKEY_LOCAL_MACHINE, Key, "DisplayName", Product);
    testsupport::WriteRegistryText(HKEY_LOCAL_MACHINE, Key, "UninstallString", Command());
  }
  void TearDown() override { SHDeleteKeyA(HKEY_LOCAL_MACHINE, Key.c_str()); }

  // The command Add/Remove Programs runs.
  std::string Command() const { return "\"" + Program + "\" " + Product; }
  bool NothingRemoved() const {
    return testsupport::FileExists(Program) && testsupport::FileExists(Folder + "\\tool.exe") &&
           testsupport::FileExists(Folder + "\\data\\readme.txt") && KeyExists(HKEY_LOCAL_MACHINE, Key);
  }
  bool EverythingRemoved() const {
    return !testsupport::FolderExists(Maker) && !KeyExists(HKEY_LOCAL_MACHINE, Key) &&
           testsupport::FileExists(Scratch / "mine.txt");
  }

  // The running program parked in the temporary folder for the restart goes with the test.
  restart::TRestartLeftovers Leftovers{"StavrelUninstallProgram"};
  const std::string Product = "Stavrel Uninstall Program " + kPid;
  const std::string Key = std::string(setup::kUninstallRoot) + "\\" + Product;
  testsupport::TScratchFolder Scratch{"uninstallprogram"};
  const std::string Maker = Scratch / "Maker";
  const std::string Folder = Maker + "\\Product";
  const std::string Program = Folder + "\\uninstall.exe";
};

TEST_F(UninstallProgram, ReportModeRemovesTheProgramAndItsFoldersToo) {
  const std::string report = Scratch / "report.txt";
  TStarted run(Command(), report);
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_EQ(testsupport::ReadFile(report), Product + " was removed.");
  EXPECT_FALSE(testsupport::FileExists(Program));
  EXPECT_TRUE(EverythingRemoved());
  // Its folders, left for the restart before the program moved away, went at once: the
  // restart has nothing left to delete there (a folder of that name made by then stays).
  EXPECT_FALSE(PendingDeletion(Folder));
  EXPECT_FALSE(PendingDeletion(Maker));
}

// The uninstaller's box (of its process) whose text begins with Start; Text, when given,
// receives the whole text. Whole: the text must be Start itself.
HWND WaitForBoxStarting(DWORD Process, const std::string& Start, std::string* Text = nullptr, bool Whole = false) {
  HWND box = nullptr;
  const bool found = testsupport::WaitUntil(
      [&] {
        box = testsupport::FindTopLevelWindow({.ClassName = "#32770", .Caption = "Uninstall", .ProcessId = Process});
        if (box == nullptr) return false;
        for (const testsupport::TControlInfo& control : testsupport::ListControls(box))
          if (Whole ? control.Text == Start : control.Text.rfind(Start, 0) == 0) {
            if (Text != nullptr) *Text = control.Text;
            return true;
          }
        return false;
      },
      60000);
  if (!found) throw testsupport::EUiDriver("no box saying \"" + Start + "\"");
  return box;
}

// The uninstaller's box saying Text.
HWND WaitForBox(DWORD Process, const std::string& Text) {
  return WaitForBoxStarting(Process, Text, nullptr, true);
}

// The colours of a Width x Height picture that Paint draws.
template <typename TPaint>
std::vector<DWORD> Pixels(int Width, int Height, const TPaint& Paint) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), Width, -Height, 1, 32, BI_RGB};
  void* bits = nullptr;
  fw::TMemoryDCHandle dc(CreateCompatibleDC(nullptr));
  fw::TBitmapHandle bitmap(CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!dc || !bitmap) return {};
  fw::TSelectObject selected(dc.Get(), bitmap.Get());
  Paint(dc.Get());
  GdiFlush();
  std::vector<DWORD> pixels(static_cast<const DWORD*>(bits), static_cast<const DWORD*>(bits) + Width * Height);
  for (DWORD& pixel : pixels) pixel &= 0xFFFFFF;
  return pixels;
}

// The standard icon a message box shows ("error", "question", "warning" or
// "information"): the one that, drawn as the box draws it, matches what the screen shows
// at the box's icon (its static control without text) best; empty when none matches.
std::string ShownIcon(HWND Box) {
  RECT at{};
  for (const testsupport::TControlInfo& control : testsupport::ListControls(Box))
    if (lstrcmpiA(control.ClassName.c_str(), "Static") == 0 && control.Text.empty() && control.Visible) at = control.Rect;
  const int width = at.right - at.left, height = at.bottom - at.top;
  if (width <= 0 || height <= 0 || width > 256 || height > 256) return std::string();
  SetWindowPos(Box, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  RedrawWindow(Box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  testsupport::PumpMessages(300);
  const std::vector<DWORD> shown = Pixels(width, height, [&](HDC DC) {
    fw::TWindowDC screen(nullptr);
    BitBlt(DC, 0, 0, width, height, screen.Get(), at.left, at.top, SRCCOPY);
  });
  SetWindowPos(Box, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (shown.empty()) return std::string();
  std::string best;
  size_t bestMatches = shown.size() * 9 / 10;  // at least nine in ten pixels
  for (const auto& [name, icon] : {std::pair{"error", IDI_ERROR}, std::pair{"question", IDI_QUESTION},
                                   std::pair{"warning", IDI_WARNING}, std::pair{"information", IDI_INFORMATION}}) {
    // On the box's background: the icon's corner is clear.
    const std::vector<DWORD> drawn = Pixels(width, height, [&](HDC DC) {
      fw::TBrushHandle background(CreateSolidBrush(RGB(GetBValue(shown[0]), GetGValue(shown[0]), GetRValue(shown[0]))));
      const RECT all{0, 0, width, height};
      FillRect(DC, &all, background.Get());
      DrawIconEx(DC, 0, 0, LoadIconA(nullptr, icon), width, height, 0, nullptr, DI_NORMAL);
    });
    size_t matches = 0;
    for (size_t i = 0; i < shown.size() && i < drawn.size(); ++i) matches += shown[i] == drawn[i] ? 1 : 0;
    if (matches > bestMatches) {
      best = name;
      bestMatches = matches;
    }
  }
  return best;
}

// Saves the uninstaller's box as Name.png and checks its caption and icon.
void CheckBox(HWND Box, const std::string& Name, const std::string& Icon) {
  testsupport::SaveWindowPng(Box, Name);
  EXPECT_EQ(testsupport::ControlText(Box), "Uninstall") << Name;
  EXPECT_EQ(ShownIcon(Box), Icon) << Name;
}

TEST_F(UninstallProgram, TheUserAnswersTheConfirmationBox) {
  {
    TStarted run("\"" + Program + "\"", "");
    HWND box = WaitForBox(run.Id(), "Usage: uninstall.exe <product name>");
    CheckBox(box, "usage", "error");
    testsupport::Click(testsupport::RequireControl(box, {.Caption = "OK"}));
    EXPECT_EQ(run.ExitCode(), 2);
  }
  const std::string question = "Remove " + Product + " and all of its components?";
  {
    TStarted run(Command(), "");
    HWND box = WaitForBox(run.Id(), question);
    CheckBox(box, "confirmation", "question");
    testsupport::Click(testsupport::RequireControl(box, {.Caption = "No"}));
    EXPECT_EQ(run.ExitCode(), 1);
    EXPECT_TRUE(NothingRemoved());
  }
  TStarted run(Command(), "");
  HWND box = WaitForBox(run.Id(), question);
  testsupport::Click(testsupport::RequireControl(box, {.Caption = "Yes"}));
  ASSERT_TRUE(testsupport::WaitForWindowToGo(box, 20000));
  HWND done = WaitForBox(run.Id(), Product + " was removed.");
  CheckBox(done, "removed", "information");
  testsupport::Click(testsupport::RequireControl(done, {.Caption = "OK"}));
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_TRUE(EverythingRemoved());
}

TEST_F(UninstallProgram, AReportOfAnyLengthFitsTheScreenAndTheWholeOfItIsKept) {
  // A 32 KiB entry alone, then with hundreds of others that stay: the box shows less than
  // the whole report either way.
  const std::string huge = "C:\\" + std::string(32 * 1024, 'x');
  for (const bool many : {false, true}) {
    testsupport::WriteRegistryText(HKEY_LOCAL_MACHINE, Key + "\\Files", "File100", huge);
    for (int n = 101; many && n < 400; ++n)
      testsupport::WriteRegistryText(HKEY_LOCAL_MACHINE, Key + "\\Files", "File" + std::to_string(n),
                                     "relative\\file" + std::to_string(n) + ".txt");
    TStarted run(Command(), "");
    testsupport::Click(testsupport::RequireControl(
        WaitForBox(run.Id(), "Remove " + Product + " and all of its components?"), {.Caption = "Yes"}));
    std::string text;
    HWND done = WaitForBoxStarting(run.Id(), Product + " was removed, except for these items:", &text);
    CheckBox(done, many ? "long report" : "long line", "warning");
    RECT box{}, work{};
    GetWindowRect(done, &box);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_LE(box.right - box.left, work.right - work.left);
    EXPECT_LE(box.bottom - box.top, work.bottom - work.top);
    // What does not fit is cut or counted, and the whole report is in the file the box names.
    EXPECT_EQ(text.find(" more\r\n") != std::string::npos, many) << text;
    const std::string named = "The whole report is in:\r\n";
    const size_t at = text.find(named);
    ASSERT_NE(at, std::string::npos) << text;
    const std::string file = text.substr(at + named.size());
    EXPECT_NE(testsupport::ReadFile(file).find(huge + " (not a plain full path of a file)"), std::string::npos);
    EXPECT_EQ(testsupport::ReadFile(file).find("relative\\file399.txt (not a plain full path of a file)") !=
                  std::string::npos,
              many);
    DeleteFileA(file.c_str());
    testsupport::Click(testsupport::RequireControl(done, {.Caption = "OK"}));
    EXPECT_EQ(run.ExitCode(), 3) << "something stayed";
    EXPECT_TRUE(EverythingRemoved());
    SetUp();
  }
}

TEST_F(UninstallProgram, AHostileLogGetsNoOtherProgramOrFolderRemoved) {
  // The command names another program: it stays, and so does the running one, which
  // the product did not name.
  const std::string other = Scratch / "Other\\other.exe";
  testsupport::WriteFile(other, "MZ other");
  testsupport::WriteRegistryText(HKEY_LOCAL_MACHINE, Key, "UninstallString", "\"" + other + "\" " + Product);
  testsupport::WriteRegistryText(HKEY_LOCAL_MACHINE, Key + "\\Files", "File8", "C:\\Windows\\win.ini");
  const std::string report = Scratch / "report.txt";
  {
    TStarted run(Command(), report);
    EXPECT_EQ(run.ExitCode(), 3);
  }
  EXPECT_TRUE(testsupport::FileExists(other));
  EXPECT_TRUE(testsupport::FileExists(Program));
  EXPECT_FALSE(testsupport::FileExists(Folder + "\\tool.exe"));
  EXPECT_NE(testsupport::ReadFile(report).find("win.ini"), std::string::npos);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, Key));

  // Named through a path that leads out and back, or logged twice as a file of the
  // product, the program is still itself: only the plain name counts, and the log does
  // not get it deleted under the running program. Each time a fresh installation.
  testsupport::RemoveTree(Maker);
  SetUp();
  testsupport::WriteRegistryText(HKEY_LOCAL_MACHINE, Key, "UninstallString",
                                 "\"" + Maker + "\\..\\Maker\\Product\\uninstall.exe\" " + Product);
  {
    TStarted run(Command(), report);
    EXPECT_EQ(run.ExitCode(), 3);
    EXPECT_NE(testsupport::ReadFile(report).find("uninstall.exe (the running uninstaller, which the uninstall "
                                                 "command does not name; kept)"),
              std::string::npos);
  }
  EXPECT_TRUE(testsupport::FileExists(Program));
  testsupport::RemoveTree(Maker);
  SetUp();
  testsupport::WriteRegistryText(HKEY_LOCAL_MACHINE, Key + "\\Files", "File9", Program);
  {
    TStarted run(Command(), report);
    EXPECT_EQ(run.ExitCode(), 0);
    EXPECT_EQ(testsupport::ReadFile(report), Product + " was removed.");
  }
  EXPECT_TRUE(EverythingRemoved());
}

// Files in use when the product is removed (its program held open by another program, a
// library of it loaded by another): they go at the next restart, and so do the folders
// they keep; the report and the exit code say that a restart finishes the removal. The
// restart itself is played where nothing runs beside the test (uninstaller_restart).
TEST_F(UninstallProgram, FilesInUseGoAtTheNextRestart) {
  // The product's shared library in the system folder, which no other program uses.
  const std::string shared = testsupport::SystemFolder() + "\\stavrel_shared_" + kPid + ".dll";
  testsupport::TSavedRegistryValues counts(HKEY_LOCAL_MACHINE, "\\" + kSharedDlls, {shared});
  testsupport::WriteFile(shared, "shared");
  SetCount(shared, 1);
  const std::string library = Folder + "\\lib\\probe.dll";
  {
    uninstall_tests::TInstallationLog log(Product);
    log.LogFile(shared, true);
    log.MakeFolder(Folder + "\\lib");
    ASSERT_TRUE(CopyFileA(BuiltProgram("mark_library.dll").c_str(), library.c_str(), FALSE));
    log.LogFile(library);
  }
  SetEnvironmentVariableA("STAVREL_MARKS", Scratch.Path().c_str());
  fw::TModuleHandle loaded(LoadLibraryA(library.c_str()));
  SetEnvironmentVariableA("STAVREL_MARKS", nullptr);
  ASSERT_TRUE(loaded);
  restart::THeldFile held(restart::HolderBesideProgram(), Folder + "\\tool.exe");

  {
    TStarted run(Command(), "");
    HWND box = WaitForBox(run.Id(), "Remove " + Product + " and all of its components?");
    testsupport::Click(testsupport::RequireControl(box, {.Caption = "Yes"}));
    box = WaitForBox(run.Id(), "The shared file " + shared + " is no longer used by any program. Remove it?");
    CheckBox(box, "shared file", "question");
    testsupport::Click(testsupport::RequireControl(box, {.Caption = "Yes"}));
    std::string text;
    box = WaitForBoxStarting(run.Id(), Product + " was removed, except for these files in use", &text);
    EXPECT_EQ(text, Product + " was removed, except for these files in use, which are deleted when the computer "
                              "restarts:\r\n\r\n" +
                        Folder + "\\tool.exe\r\n" + library + "\r\n\r\nRestart the computer to finish the removal.");
    CheckBox(box, "files in use", "information");
    testsupport::Click(testsupport::RequireControl(box, {.Caption = "OK"}));
    EXPECT_EQ(run.ExitCode(), 3010);
  }
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, Key));
  EXPECT_FALSE(testsupport::FileExists(shared));
  EXPECT_FALSE(HasCount(shared));
  EXPECT_FALSE(testsupport::FolderExists(Folder + "\\data"));
  // The files in use, then the folders they keep, go at the restart, in that order.
  const std::vector<std::string> pending{Folder + "\\tool.exe", library, Folder + "\\lib", Folder, Maker};
  std::vector<size_t> order;
  const std::vector<restart::TPendingRename> renames = restart::PendingRenames();
  for (const std::string& path : pending) {
    const auto at = std::find_if(renames.begin(), renames.end(), [&](const restart::TPendingRename& rename) {
      return rename.Target.empty() && lstrcmpiA(rename.Source.c_str(), path.c_str()) == 0;
    });
    ASSERT_NE(at, renames.end()) << path;
    EXPECT_TRUE(testsupport::FileExists(path) || testsupport::FolderExists(path)) << path;
    order.push_back(static_cast<size_t>(at - renames.begin()));
  }
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));

  held.Release();
  loaded.Reset();
  if (GetEnvironmentVariableA("STAVREL_RESTART_TEST", nullptr, 0) == 0) return;  // the leftovers go with the test
  EXPECT_EQ(restart::RunToEnd("wineboot.exe -r", 120000), 0u);
  EXPECT_TRUE(EverythingRemoved());
}

// Where a file in use cannot be left for the restart either, the product's entry stays,
// and the uninstaller run again finishes the removal.
TEST_F(UninstallProgram, WhatCannotBeLeftForTheRestartKeepsTheEntryForALaterRun) {
  {
    restart::THeldFile held(restart::HolderBesideProgram(), Folder + "\\tool.exe");
    setup::TRemovalCalls calls;
    calls.DeleteAtRestart = [](const std::string&) { return false; };
    // As the product's uninstaller removes it, but for the restart.
    const setup::TUninstallReport report = setup::UninstallProduct(Product, setup::MachineFolderRules(), Program, calls);
    EXPECT_EQ(report.NotRemoved,
              (std::vector<std::string>{
                  Folder + "\\tool.exe (" + setup::SystemErrorText(ERROR_SHARING_VIOLATION) +
                      " It cannot be left for the next restart either.)",
                  Folder + " (not empty; kept)", Maker + " (not empty; kept)",
                  "the uninstall entry HKEY_LOCAL_MACHINE\\" + Key +
                      " (kept, so that the uninstaller can be run again to finish the removal)"}));
    EXPECT_TRUE(report.AtRestart.empty());
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, Key));
    EXPECT_TRUE(testsupport::FileExists(Program));
  }
  const std::string report = Scratch / "report.txt";
  TStarted run(Command(), report);
  EXPECT_EQ(run.ExitCode(), 0) << testsupport::ReadFile(report);
  EXPECT_TRUE(EverythingRemoved());
}

bool Windows98(setup::TWindowsVersion& Version) {
  Version = setup::TWindowsVersion{1, 4, 10};
  return true;
}

// Windows 9x deletes files in use through WININIT.INI's "Rename" section: each file its
// own "NUL=" line, those already there kept.
TEST_F(UninstallProgram, OnWindows9xFilesInUseAreNamedInWininit) {
  const std::string ini = setup::GetWindowsDir() + "\\WININIT.INI";
  const bool existed = testsupport::FileExists(ini);
  std::string before(32767, '\0');
  before.resize(GetPrivateProfileSectionA("Rename", before.data(), static_cast<DWORD>(before.size()), ini.c_str()));
  const std::string library = Folder + "\\data\\readme.txt";
  {
    restart::THeldFile tool(restart::HolderBesideProgram(), Folder + "\\tool.exe");
    restart::THeldFile readme(restart::HolderBesideProgram(), library);
    const setup::TWindowsVersionQuery previous = setup::SetWindowsVersionQuery(Windows98);
    const setup::TUninstallReport report = setup::UninstallProduct(Product, setup::MachineFolderRules());
    setup::SetWindowsVersionQuery(previous);
    EXPECT_EQ(report.AtRestart, (std::vector<std::string>{Folder + "\\tool.exe", library}));
  }
  std::string after(32767, '\0');
  after.resize(GetPrivateProfileSectionA("Rename", after.data(), static_cast<DWORD>(after.size()), ini.c_str()));
  const std::string added = "NUL=" + setup::ShortPathName(Folder + "\\tool.exe") + '\0' + "NUL=" +
                            setup::ShortPathName(library) + '\0';
  EXPECT_EQ(after, before + added);
  if (!existed) {
    DeleteFileA(ini.c_str());
  } else if (before.empty()) {
    WritePrivateProfileStringA("Rename", nullptr, nullptr, ini.c_str());
  } else {
    before.push_back('\0');
    WritePrivateProfileSectionA("Rename", before.c_str(), ini.c_str());
  }
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, Key));
}

// An uninstall stopped at any of its steps (as a kill stops it) and run again leaves
// nothing of the product but empty folders the next restart deletes, and gives each shared
// use back once: no other count changes. The product: the fixture's, a registered library,
// a shared file another program uses too, a shared library in the system folder that only
// it uses (asked about), a registry key of its own; its uninstaller stops at a given step.
TEST_F(UninstallProgram, AnUninstallStoppedAtAnyStepFinishesWhenRunAgain) {
  const std::string systemShared = testsupport::SystemFolder() + "\\stavrel_stopped_" + kPid + ".dll";
  const std::string common = Scratch / "Common\\common.dll";
  const std::string library = Folder + "\\probe.dll";
  const std::string settings = "Software\\Stavrel Stopped " + kPid;
  testsupport::TSavedRegistryValues savedCounts(HKEY_LOCAL_MACHINE, "\\" + kSharedDlls, {systemShared, common});
  testsupport::TSavedRegistryTree savedSettings(HKEY_CURRENT_USER, "\\" + settings);
  const std::vector<std::string> parkingBefore = ParkingNames();
  std::map<std::string, std::string> expectedCounts = Counts();
  expectedCounts[fw::UpperCase(common)] = std::string("\1\0\0\0", 4);
  testsupport::WriteFile(common, "common");
  // The library's unregistration leaves its mark outside the product.
  SetEnvironmentVariableA("STAVREL_MARKS", Scratch.Path().c_str());
  const auto install = [&] {
    SHDeleteKeyA(HKEY_LOCAL_MACHINE, Key.c_str());
    restart::CancelPendingRenamesBelow(Maker);
    testsupport::RemoveTree(Maker);
    SetUp();
    ASSERT_TRUE(CopyFileA(BuiltProgram("uninstall_stopped.exe").c_str(), Program.c_str(), FALSE));
    uninstall_tests::TInstallationLog log(Product);
    log.LogFile(Program);
    ASSERT_TRUE(CopyFileA(BuiltProgram("mark_library.dll").c_str(), library.c_str(), FALSE));
    log.LogActiveX(library, setup::TActiveXKind::Library);
    testsupport::WriteFile(systemShared, "shared");
    SetCount(systemShared, 1);
    log.LogFile(systemShared, true);
    SetCount(common, 2);
    log.LogFile(common, true);
    log.WriteUserKey(settings + "\\Options", {{"Path", Folder}, {"Mode", "fast"}});
  };
  const auto nothingLeft = [&] {
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, Key));
    for (const std::string& file : {Folder + "\\tool.exe", Folder + "\\data\\readme.txt", Program, library, systemShared})
      EXPECT_FALSE(testsupport::FileExists(file)) << file;
    for (const std::string& folder : {Folder + "\\data", Folder, Maker})
      EXPECT_TRUE(!testsupport::FolderExists(folder) || PendingDeletion(folder)) << folder;
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, settings));
    EXPECT_TRUE(testsupport::FileExists(common));
    EXPECT_TRUE(testsupport::FileExists(Scratch / "mine.txt"));
    EXPECT_EQ(Counts(), expectedCounts);
  };
  int step = 1;
  for (;; ++step) {
    SCOPED_TRACE("stopped before step " + std::to_string(step));
    install();
    SetEnvironmentVariableA("STAVREL_STOP_AT_STEP", std::to_string(step).c_str());
    long code = 0;
    {
      TStarted run(Command(), "");
      code = run.ExitCode();
    }
    SetEnvironmentVariableA("STAVREL_STOP_AT_STEP", nullptr);
    if (code != 9) {
      EXPECT_EQ(code, 0) << "ran through";
      nothingLeft();
      break;
    }
    // Run again as a user does, from Add/Remove Programs; an entry whose program is gone
    // is taken off the list, as Windows offers then.
    if (KeyExists(HKEY_LOCAL_MACHINE, Key) && testsupport::FileExists(Program)) {
      TStarted again(Command(), "");
      EXPECT_EQ(again.ExitCode(), 0);
    } else {
      SHDeleteKeyA(HKEY_LOCAL_MACHINE, Key.c_str());
    }
    nothingLeft();
    if (::testing::Test::HasFailure()) break;
  }
  SetEnvironmentVariableA("STAVREL_MARKS", nullptr);
  std::printf("the removal took %d steps\n", step - 1);
  EXPECT_GT(step, 15);
  // The program moved away is left for the restart, whatever the step it stopped at; a
  // run stopped after the name was made but before it was left for the restart leaves it
  // empty, and it goes with the test.
  for (const std::string& parked : ParkingNames()) {
    if (std::find(parkingBefore.begin(), parkingBefore.end(), parked) != parkingBefore.end()) continue;
    EXPECT_TRUE(PendingDeletion(parked) || testsupport::ReadFile(parked).empty()) << parked;
    if (!PendingDeletion(parked)) DeleteFileA(parked.c_str());
  }
  DeleteFileA(systemShared.c_str());
  restart::CancelPendingRenamesBelow(Maker);
}

// Outside the folders the installation made, the running program goes only while it is
// still the content the installation recorded for it.
TEST_F(UninstallProgram, TheProgramOutsideTheMadeFoldersGoesOnlyAsTheInstallationWroteIt) {
  const std::string tools = Scratch / "Tools";
  const std::string program = tools + "\\uninstall.exe";
  const std::string report = Scratch / "report.txt";
  CreateDirectoryA(tools.c_str(), nullptr);
  for (const bool changed : {true, false}) {
    ASSERT_TRUE(CopyFileA(BuiltProgram("uninstall.exe").c_str(), program.c_str(), FALSE));
    uninstall_tests::TInstallationLog(Product).LogFile(program);
    testsupport::WriteRegistryText(HKEY_LOCAL_MACHINE, Key, "UninstallString", "\"" + program + "\" " + Product);
    if (changed) {
      HANDLE file = CreateFileA(program.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      DWORD written = 0;
      WriteFile(file, "x", 1, &written, nullptr);
      CloseHandle(file);
    }
    {
      TStarted run("\"" + program + "\" " + Product, report);
      EXPECT_EQ(run.ExitCode(), changed ? 3 : 0) << testsupport::ReadFile(report);
    }
    EXPECT_EQ(testsupport::FileExists(program), changed);
    EXPECT_EQ(testsupport::ReadFile(report).find("uninstall.exe (the running uninstaller; no record that this "
                                                 "installation wrote it; kept)") != std::string::npos,
              changed)
        << testsupport::ReadFile(report);
    EXPECT_TRUE(testsupport::FolderExists(tools)) << "the installation did not make it";
    if (changed) {
      testsupport::RemoveTree(Maker);
      SetUp();
    }
  }
}

// A copy started from another folder (a tool run by hand) stays where it is; the
// product's own uninstaller goes with the product's other files.
TEST_F(UninstallProgram, ACopyTheProductDoesNotNameStays) {
  const std::string copy = Scratch / "Tools\\uninstall.exe";
  testsupport::WriteFile(copy, "");
  ASSERT_TRUE(CopyFileA(BuiltProgram("uninstall.exe").c_str(), copy.c_str(), FALSE));
  const std::string report = Scratch / "report.txt";
  TStarted run("\"" + copy + "\" " + Product, report);
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_TRUE(testsupport::FileExists(copy));
  EXPECT_TRUE(EverythingRemoved());
}

}  // namespace
