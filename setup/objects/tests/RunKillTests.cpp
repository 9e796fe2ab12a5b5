// An installation run killed at any of its steps (as the task manager or a crash ends a
// process: at once, with no clean-up) is taken back by whoever starts next, from the
// record the run wrote before each change: the machine is as it was before the run,
// byte for byte, and nothing of the run's own files or records is left anywhere.
//
// The run that is killed is this program itself, started again as RunKillVictim.DISABLED_Run
// with the step to die at: it ends its process right after writing its k-th record,
// before the change that record announces.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "FileTestSupport.h"
#include "Files.h"
#include "ObjectTestSupport.h"
#include "archive/FileSystem.h"
#include "objects/FileReplacement.h"
#include "objects/InstallFile.h"
#include "objects/InstallGroups.h"
#include "objects/InstallRegistry.h"
#include "objects/InstallRunJournal.h"
#include "objects/RunAnchor.h"
#include "objects/ShellLinks.h"
#include "support/Registry.h"
#include "support/WinFolders.h"

using namespace setup;
using namespace setup::testing;

namespace {

constexpr char kKillAt[] = "STAVREL_KILL_AT";
constexpr char kKillRoot[] = "STAVREL_KILL_ROOT";
constexpr char kKillVersion[] = "STAVREL_KILL_VERSION";
constexpr UINT kKilled = 9;
constexpr UINT kKilledAfterItsEnd = 10;  // right after the record that the run ended well

std::string Environment(const char* Name) {
  char value[MAX_PATH * 2] = {};
  const DWORD n = GetEnvironmentVariableA(Name, value, sizeof value);
  return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
}

std::string ProductName(const std::string& Root) {
  return "Stavrel Kill Test " + Root.substr(Root.find_last_of('_') + 1);
}

std::string SettingsKey(const std::string& Root) {
  return "\\Software\\StavrelTests\\Kill " + Root.substr(Root.find_last_of('_') + 1);
}

// The small product: three files in two folders it makes, a shared library it counts, a
// shortcut to its program and two values of its own. Version 2 brings other contents.
// The sources and archives lie below Root, built by the test; the victim only names them.
class TKillProduct {
 public:
  TKillProduct(fw::TComponent* Owner, TTestEngine* Engine, const std::string& Root, int Version, bool Build)
      : FRoot(Root) {
    Engine->Distribution = dtTraditional;
    Engine->Info.SetProductName(ProductName(Root));
    const std::string sources = Root + "\\v" + std::to_string(Version);
    CreateDirectoryA(sources.c_str(), nullptr);
    const char seed = static_cast<char>('a' + Version);
    TInstallFile* program = Add(Owner, Engine, sources, "app", Root + "\\Product", "app.exe",
                                "MZ version " + std::to_string(Version) + Content(30000, seed), Build);
    Add(Owner, Engine, sources, "readme", Root + "\\Product", "readme.txt", Content(5000 + Version, seed), Build);
    Add(Owner, Engine, sources, "data", Root + "\\Product\\data", "data.bin", Content(70000, seed), Build);
    TInstallFile* shared =
        Add(Owner, Engine, sources, "shared", Root + "\\Shared", "shared.dll", Content(9000, seed), Build);
    shared->SetUpdateDLLCounter(true);
    auto* link = new TInstallShellLink(Owner);
    link->SetName("AppLink");
    link->SetContainer(nullptr);
    link->SetObjectLink(program);
    link->SetDestDirType(nullptr);
    link->SetDestDir(Root + "\\Menu");
    link->SetLinkName("App.lnk");
    link->SetMethod(mtShellLinkInterface);
    auto* settings = new TInstallRegistry(Owner);
    settings->SetName("Settings");
    settings->SetRootKey(hkCurrentUser);
    settings->SetKey(SettingsKey(Root) + "\\Settings");
    settings->Entries()->AddEntry()->SetIdent("Version");
    settings->Entries()->Entry(0)->SetText(std::to_string(Version));
    settings->Entries()->AddEntry()->SetIdent("Folder");
    settings->Entries()->Entry(1)->SetText(Root + "\\Product");
    FLater = {link, settings};
  }
  // The later phases, as the engine runs them after the files.
  void ProcessLater() {
    for (TInstallContainer* object : FLater) object->Process();
  }

 private:
  TInstallFile* Add(fw::TComponent* Owner, TTestEngine* Engine, const std::string& Sources, const std::string& Tag,
                    const std::string& Folder, const std::string& Name, const std::string& Contents, bool Build) {
    const std::string source = Sources + "\\" + Name;
    if (Build) {
      WriteFile(source, Contents);
      SetFileDay(source, 10);
    }
    auto* dir = new TInstallDirectory(Owner);
    dir->SetName("Dir" + Tag);
    dir->SetContainer(Engine);
    dir->SetArchiveFile(Sources + "\\" + Tag + ".1");
    dir->SetDestDirType(nullptr);
    dir->SetDestDir(Folder);
    auto* file = new TInstallFile(Owner, dir, source);
    file->SetName("File" + Tag);
    file->SetOverwriteMode(owAlways);
    if (Build) dir->Compress(coForceNetFilesLocal);
    return file;
  }
  std::string FRoot;
  std::vector<TInstallContainer*> FLater;
};

// One run of the product as the engine runs it, ending well.
void RunProduct(TTestEngine& Engine, TKillProduct& Product) {
  Engine.Running = true;
  Engine.BeginRun();
  Engine.Process();
  Product.ProcessLater();
  Engine.RunJournal()->Complete();
  Engine.EndRun();
  Engine.Running = false;
}

// --- what the machine holds ------------------------------------------------------------

void DescribeFiles(const std::string& Folder, const std::string& Shown, std::ostringstream& Out) {
  std::vector<std::string> names = testsupport::NamesIn(Folder);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = Folder + "\\" + name;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    Out << Shown << name << " attributes " << (attributes & ~FILE_ATTRIBUTE_ARCHIVE);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      Out << "\n";
      DescribeFiles(path, Shown + name + "\\", Out);
    } else {
      WIN32_FILE_ATTRIBUTE_DATA data{};
      GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
      Out << " written " << data.ftLastWriteTime.dwHighDateTime << ":" << data.ftLastWriteTime.dwLowDateTime
          << " contents " << std::hash<std::string>{}(ReadFile(path)) << "\n";
    }
  }
}

void DescribeKey(HKEY Root, const std::wstring& Path, std::ostringstream& Out) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(Root, Path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  Out << "key " << std::string(Path.begin(), Path.end()) << "\n";
  std::vector<std::string> lines;
  for (DWORD i = 0;; ++i) {
    wchar_t name[16384];
    DWORD length = 16384, type = 0, size = 0;
    if (RegEnumValueW(key, i, name, &length, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
    std::string data(size, '\0');
    length = 16384;
    RegEnumValueW(key, i, name, &length, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    lines.push_back("  " + std::string(name, name + length) + " type " + std::to_string(type) + " " +
                    std::to_string(std::hash<std::string>{}(data)));
  }
  std::sort(lines.begin(), lines.end());
  for (const std::string& line : lines) Out << line << "\n";
  std::vector<std::wstring> children;
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD length = 256;
    if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    children.emplace_back(name, length);
  }
  RegCloseKey(key);
  std::sort(children.begin(), children.end());
  for (const std::wstring& child : children) DescribeKey(Root, Path + L"\\" + child, Out);
}

// The values of a key shared with every other program whose names begin with Prefix.
void DescribeValues(HKEY Root, const char* Path, const std::vector<std::string>& Prefixes, std::ostringstream& Out) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(Root, Path, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  for (DWORD i = 0;; ++i) {
    char name[16384];
    DWORD length = sizeof name, type = 0;
    BYTE data[4096];
    DWORD size = sizeof data;
    const LONG result = RegEnumValueA(key, i, name, &length, nullptr, &type, data, &size);
    if (result == ERROR_NO_MORE_ITEMS) break;
    if (result != ERROR_SUCCESS) continue;
    const std::string upper = fw::UpperCase(std::string(name, length));
    for (const std::string& prefix : Prefixes)
      if (upper.compare(0, prefix.size(), prefix) == 0)
        Out << Path << ": " << std::string(name, length) << " = " << std::string(reinterpret_cast<char*>(data), size)
            << "\n";
  }
  RegCloseKey(key);
}

std::wstring Wide(const std::string& Text) {
  return std::wstring(Text.begin(), Text.end());
}

// Everything of the machine the product's runs touch, and what runs leave.
std::string Machine(const std::string& Root) {
  std::ostringstream out;
  for (const char* folder : {"Product", "Shared", "Menu"})
    DescribeFiles(Root + "\\" + folder, folder + std::string("\\"), out);
  DescribeKey(HKEY_LOCAL_MACHINE, Wide(std::string(kUninstallRootKey + 1) + ProductName(Root)), out);
  DescribeKey(HKEY_CURRENT_USER, Wide(SettingsKey(Root).substr(1)), out);
  const std::string upper = fw::UpperCase(Root), shortRoot = fw::UpperCase(ShortPathName(Root));
  DescribeValues(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", {upper, shortRoot},
                 out);
  // Work left for the restart: the moves Windows makes then and the commands it runs.
  DescribeValues(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\Session Manager",
                 {"PENDINGFILERENAMEOPERATIONS"}, out);
  DescribeValues(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", {"QUENLARK"}, out);
  return out.str();
}

// The runs' own places that no running process answers for: their anchors and folders
// (under the temporary folder, and in each drive's root).
std::vector<std::string> LeftByDeadRuns() {
  std::vector<std::string> left;
  std::vector<std::string> live;
  for (const TAnchoredRun& run : AnchoredRuns()) {
    if (run.Running)
      live.push_back("QxRun." + run.Anchor.Name);
    else
      left.push_back("anchor " + run.Anchor.Name);
  }
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  for (const std::string& place : {std::string(temp), std::string("C:\\")})
    for (const std::string& name : testsupport::NamesIn(place))
      if (name.compare(0, 6, "QxRun.") == 0 && std::find(live.begin(), live.end(), name) == live.end())
        left.push_back(place + name);
  return left;
}

// The victim's process: the run, killed at its k-th record.
void KillHere(uint64_t Written, TRunRecordKind Kind) {
  static const uint64_t at = std::stoull(Environment(kKillAt));
  if (Written >= at)
    TerminateProcess(GetCurrentProcess(), Kind == TRunRecordKind::Committed ? kKilledAfterItsEnd : kKilled);
}

class RunKill : public ::testing::Test {
 protected:
  // Runs the product's version Version in a process of its own that is killed at its
  // k-th record; how it ended (0: the run ended well first).
  DWORD RunKilledAt(int Version, uint64_t K) {
    SetEnvironmentVariableA(kKillAt, std::to_string(K).c_str());
    SetEnvironmentVariableA(kKillRoot, Root.c_str());
    SetEnvironmentVariableA(kKillVersion, std::to_string(Version).c_str());
    std::string command =
        "\"" + testsupport::BesideProgram("objects_tests.exe") +
        "\" --gtest_also_run_disabled_tests --gtest_filter=RunKillVictim.DISABLED_Run --gtest_brief=1";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // In the program's folder: the test's own working folder may be one an earlier test removed.
    const std::string folder = testsupport::ProgramFolder();
    EXPECT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                               folder.c_str(), &startup, &process))
        << GetLastError();
    fw::TKernelHandle handle(process.hProcess), thread(process.hThread);
    EXPECT_EQ(WaitForSingleObject(handle.Get(), 120000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(handle.Get(), &code);
    for (const char* name : {kKillAt, kKillRoot, kKillVersion}) SetEnvironmentVariableA(name, nullptr);
    EXPECT_TRUE(code == kKilled || code == kKilledAfterItsEnd || code == 0) << "the victim ended with " << code;
    return code;
  }

  // The next start: every run that died is taken back. Another program of the tests may
  // be taking one back meanwhile: then it is left to it, and waited for.
  void TakeBackAsTheNextStartDoes() {
    const TUnfinishedRunsTaken taken = TakeBackUnfinishedRuns();
    EXPECT_EQ(taken.Stayed, std::vector<std::string>{}) << "what the next start could not take back";
    for (int i = 0; i < 600 && !LeftByDeadRuns().empty(); ++i) Sleep(50);
  }

  // Kills version Version's run at each of its steps in turn, taking it back after each
  // and comparing the machine with before; Held, when given, is open in another program
  // meanwhile. The last step is the record that the run ended well: killed there, the
  // run stays as a good run leaves it, and only its own files and record go. How many
  // steps the run had; the machine is then as after the run.
  uint64_t KillAtEveryStep(int Version, const std::string& Held = std::string()) {
    const std::string before = Machine(Root);
    for (uint64_t k = 1;; ++k) {
      fw::TFileHandle held;
      if (!Held.empty())
        held.Reset(CreateFileA(Held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
      const DWORD code = RunKilledAt(Version, k);
      held.Reset();
      if (code != kKilled && code != kKilledAfterItsEnd) {
        ADD_FAILURE() << "the run ended before its record said so, at step " << k;
        return k;
      }
      TakeBackAsTheNextStartDoes();
      EXPECT_EQ(LeftByDeadRuns(), std::vector<std::string>{}) << "killed at step " << k;
      if (code == kKilledAfterItsEnd) {
        EXPECT_NE(Machine(Root), before) << "the ended run was taken back";
        return k;
      }
      EXPECT_EQ(Machine(Root), before) << "killed at step " << k << " of version " << Version;
      if (HasFailure()) return k;
    }
  }

  static void RemoveSharedCounts(const std::string& Root) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", 0,
                      KEY_READ | KEY_SET_VALUE, &key) != ERROR_SUCCESS)
      return;
    for (const std::string& name : {Root + "\\Shared\\shared.dll", ShortPathName(Root) + "\\Shared\\shared.dll"})
      RegDeleteValueA(key, name.c_str());
    RegCloseKey(key);
  }

  void SetUp() override {
    RemoveSharedCounts(Root);
    Engine = new TTestEngine(Form.get());
    Product.reset(new TKillProduct(Form.get(), Engine, Root, 1, true));
    Form2.reset(new fw::TForm(nullptr));
    Engine2 = new TTestEngine(Form2.get());
    Product2.reset(new TKillProduct(Form2.get(), Engine2, Root, 2, true));
  }
  void TearDown() override {
    RemoveSharedCounts(Root);
    DeleteRegKeyTree(hkLocalMachine, std::string(kUninstallRootKey) + ProductName(Root));
    DeleteRegKeyTree(hkCurrentUser, SettingsKey(Root));
  }

  TScratchFolder Scratch{"kill"};
  const std::string Root = Scratch.Path();
  fw::TOwnedPtr<fw::TForm> Form{new fw::TForm(nullptr)};
  TTestEngine* Engine = nullptr;
  std::unique_ptr<TKillProduct> Product;
  fw::TOwnedPtr<fw::TForm> Form2;
  TTestEngine* Engine2 = nullptr;
  std::unique_ptr<TKillProduct> Product2;
};

// The victim: runs when the test starts it, and is killed by its own record's observer.
TEST(RunKillVictim, DISABLED_Run) {
  const std::string root = Environment(kKillRoot);
  ASSERT_FALSE(root.empty());
  fw::TOwnedPtr<fw::TForm> form(new fw::TForm(nullptr));
  auto* engine = new TTestEngine(form.get());
  TKillProduct product(form.get(), engine, root, std::stoi(Environment(kKillVersion)), false);
  SetRunRecordObserver(KillHere);
  RunProduct(*engine, product);
}

// A first installation, a repair and an upgrade killed at each step: the machine comes
// back as it was before each. Then a good run and its removal leave nothing.
TEST_F(RunKill, EveryKilledStepIsTakenBackByTheNextStart) {
  TakeBackAsTheNextStartDoes();  // what earlier programs left
  ASSERT_EQ(LeftByDeadRuns(), std::vector<std::string>{});
  const std::string nothing = Machine(Root);
  EXPECT_GT(KillAtEveryStep(1), 10u) << "the first installation";
  EXPECT_GT(KillAtEveryStep(1), 10u) << "the repair";
  // The upgrade, with its readme held open by another program: it goes beside it and is
  // left for the restart, which a killed run takes back too.
  EXPECT_GT(KillAtEveryStep(2, Root + "\\Product\\readme.txt"), 10u) << "the upgrade";

  // The upgrade ended well with its readme waiting for the restart: the move is made here
  // as the restart makes it, and the uninstaller removes the product.
  const std::string waiting = Root + "\\Product\\readme.1", readme = Root + "\\Product\\readme.txt";
  uint32_t error = 0;
  ASSERT_TRUE(CancelRestartMove(waiting, error)) << error;
  ASSERT_TRUE(MoveFileExA(waiting.c_str(), readme.c_str(), MOVEFILE_REPLACE_EXISTING));
  const std::string report = Scratch / "uninstall.txt";
  SetEnvironmentVariableA("STAVREL_UNINSTALL_REPORT", report.c_str());
  std::string command = "\"" + testsupport::BesideProgram("uninstall.exe") + "\" " + ProductName(Root);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const std::string folder = testsupport::ProgramFolder();
  ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                             folder.c_str(), &startup, &process));
  fw::TKernelHandle handle(process.hProcess), thread(process.hThread);
  ASSERT_EQ(WaitForSingleObject(handle.Get(), 60000), WAIT_OBJECT_0);
  SetEnvironmentVariableA("STAVREL_UNINSTALL_REPORT", nullptr);
  EXPECT_EQ(Machine(Root), nothing) << ReadFile(report);
}

}  // namespace
