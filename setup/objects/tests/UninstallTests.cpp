/*
 * Tests the removal of an installed product by what its uninstall log recorded. The first test
 * makes files, a COM registration, a Start-menu shortcut and registry values inside an engine run,
 * logs them under the product's uninstall key, then starts uninstall.exe as its own process and
 * checks its report and what went and what stayed. The second writes a log by hand with entries
 * that point outside the product or are malformed, calls UninstallProduct directly, and checks
 * that only the product's own items go. The parameterized test damages the Entries counts of the
 * log's three lists and checks where the next entry lands and that the reader returns every entry
 * in order.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "FileTestSupport.h"
#include "ObjectTestSupport.h"
#include "RegistryKeys.h"
#include "RegistrySnapshot.h"
#include "objects/InstallFile.h"
#include "objects/InstallRegistry.h"
#include "objects/InstallRunJournal.h"
#include "objects/ShellLinks.h"
#include "objects/UninstallFileLog.h"
#include "objects/UninstallLogReader.h"
#include "objects/UninstallRemoval.h"
#include "paths/ShellFolders.h"
#include "support/Registry.h"
#include "support/WinFolders.h"

using namespace setup;
using namespace setup::testing;
using testsupport::KeyExists;

namespace {

// The process id makes product names, keys and files differ between test processes that run side
// by side.
const std::string kPid = std::to_string(GetCurrentProcessId());
// TearDown deletes this class key too, so a failed removal does not leave it for the next test.
constexpr char kLibraryClass[] = "\\CLSID\\{5E1D7A40-6C2B-4B8E-9A51-0C2F3B7D9E11}";
// Shared key of Windows' own settings; the fixture's FLocale covers the two test values placed in
// it.
constexpr char kLocaleKey[] = "\\Control Panel\\International";

std::string BuiltFile(const std::string& Name) {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  return folder.substr(0, folder.find_last_of('\\') + 1) + Name;
}

// A product with an engine, its uninstall key saved and put back.
class Uninstall : public ::testing::Test {
 protected:
  // Key is the uninstall root with the product name appended; every log write and the removal use
  // it.
  void SetUp() override {
    Engine = new TTestEngine(Form.get());
    Engine->Info.SetProductName(Product);
    Key = std::string(kUninstallRootKey) + Product;
  }
  // Runs even after a failed assertion, removing what a test may have left in all three places.
  void TearDown() override {
    DeleteRegKeyTree(hkLocalMachine, Key);
    DeleteRegKeyTree(hkCurrentUser, "\\Software\\" + Product);
    DeleteRegKeyTree(hkClassesRoot, kLibraryClass);
  }
  // Runs uninstall.exe for the product, as Add/Remove Programs does; its report.
  std::string RunUninstaller(const std::string& Name) {
    // The report path reaches the child through the environment, which CreateProcessA passes on
    // when its environment argument is null.
    const std::string report = Scratch / "report.txt";
    SetEnvironmentVariableA("STAVREL_UNINSTALL_REPORT", report.c_str());
    // The program path is quoted because it may hold spaces; the product name follows it as the
    // rest of the command line.
    std::string command(1, '"');
    command.append(BuiltFile("uninstall.exe")).append("\" ").append(Name);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // command.data() gives a writable buffer, which CreateProcessA requires for its command line.
    EXPECT_TRUE(
        CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    // Waits up to 60 seconds; after a timeout the handles are still closed and whatever report
    // exists is read.
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Cleared so that later processes started by this test program do not write a report.
    SetEnvironmentVariableA("STAVREL_UNINSTALL_REPORT", nullptr);
    return ReadFile(report);
  }

  const std::string Product = "Stavrel Uninstall " + kPid;
  TScratchFolder Scratch{"uninstall"};
  fw::TOwnedPtr<fw::TForm> Form{new fw::TForm(nullptr)};
  TTestEngine* Engine = nullptr;
  std::string Key;
  // As a member it is built before SetUp and destroyed after TearDown, so it spans the whole test.
  testsupport::TSavedRegistryValues FLocale{HKEY_CURRENT_USER, kLocaleKey, {"sStavrelTest", "sStavrelKeep"}};
};

TEST_F(Uninstall, EverythingTheInstallationMadeGoesAndNothingElse) {
  // A run of the installation: what it makes is noted in its log.
  Engine->Running = true;
  // Begins the run so that MakeFolderOfRun and the registry and link objects below record what
  // they make.
  Engine->BeginRun();
  // Files in a folder of their own, one registered with COM.
  const std::string app = Scratch / "Product";
  // The folders are made by the run, so the uninstaller may remove them once they are empty.
  ASSERT_TRUE(MakeFolderOfRun(app + "\\data"));
  WriteFile(app + "\\tool.exe", "MZ tool");
  WriteFile(app + "\\data\\readme.txt", "read me");
  // A read-only file must still be removed.
  SetFileAttributesA((app + "\\data\\readme.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  ASSERT_TRUE(CopyFileA(BuiltFile("file_com_library.dll").c_str(), (app + "\\probe.dll").c_str(), FALSE));
  auto* library = new TInstallFile(Form.get());
  library->SetFileName("probe.dll");
  library->SetActiveX(true);
  library->SetFileType(iftNormal);
  library->SetDestDirType(nullptr);
  library->SetDestDir(app);
  // Writes the class key under HKEY_CLASSES_ROOT, which the removal must take out again.
  library->RegisterActiveX();
  ASSERT_TRUE(KeyExists(HKEY_CLASSES_ROOT, kLibraryClass));
  // Each entry carries what LoggedWriteAt reads of the file now, just after the installation wrote
  // it.
  LogInstalledFile(Key, app + "\\tool.exe", LoggedWriteAt(app + "\\tool.exe"));
  LogInstalledFile(Key, app + "\\data\\readme.txt", LoggedWriteAt(app + "\\data\\readme.txt"));
  LogActiveXFile(Key, app + "\\probe.dll", TActiveXKind::Library, LoggedWriteAt(app + "\\probe.dll"));
  // A file beside them that the installation did not make stays.
  WriteFile(Scratch / "mine.txt", "user's");

  // The product's Start-menu folder with a shortcut, and registry values in a key of its
  // own and in the shared locale key.
  auto* group = new TMainLinkGroup(Form.get());
  auto* link = new TInstallMainLink(Form.get());
  link->SetLinkName("Tool");
  link->SetObjectLocation(app + "\\tool.exe");
  // The group is processed before the link; its folder is kept in menuFolder to check it goes.
  group->Process();
  link->Process();
  ASSERT_TRUE(FileExists(link->GetLinkFileName()));
  const std::string menuFolder = group->GetFullDestDir();
  // Written before locale->Process, so this value was there before the run.
  WriteRegString(hkCurrentUser, kLocaleKey, "sStavrelKeep", "not ours");
  auto* settings = new TInstallRegistry(Form.get());
  settings->SetRootKey(hkCurrentUser);
  settings->SetKey("\\Software\\" + Product + "\\Settings\\1.0");
  settings->Entries()->AddEntry()->SetIdent("Path");
  settings->Entries()->Entry(0)->SetText(app);
  settings->Entries()->AddEntry()->SetIdent("Count");
  settings->Entries()->Entry(1)->SetInteger(3);
  auto* locale = new TInstallRegistry(Form.get());
  locale->SetRootKey(hkCurrentUser);
  locale->SetKey(kLocaleKey);
  locale->Entries()->AddEntry()->SetIdent("sStavrelTest");
  locale->Entries()->Entry(0)->SetText("ours");
  settings->Process();
  locale->Process();
  // The run ends well: Complete keeps what it made, and that is what the uninstaller is then left
  // to remove.
  Engine->Running = false;
  Engine->RunJournal()->Complete();
  ASSERT_EQ(ReadRegString(hkCurrentUser, "\\Software\\" + Product + "\\Settings\\1.0", "Path", "-"), app);

  // A value in Windows' own configuration stays, even one the installation wrote.
  EXPECT_EQ(RunUninstaller(Product), Product +
                                         " was removed, except for these items:\r\n\r\nthe value sStavrelTest of "
                                         "HKEY_CURRENT_USER\\Control Panel\\International (Windows' own "
                                         "configuration; kept)");
  // Every logged file and the shortcut go; the read-only readme as well.
  for (const std::string& gone :
       {app + "\\tool.exe", app + "\\data\\readme.txt", app + "\\probe.dll", link->GetLinkFileName()})
    EXPECT_FALSE(FileExists(gone)) << gone;
  EXPECT_FALSE(FolderExists(app));
  EXPECT_FALSE(FolderExists(menuFolder));
  // Only the product's menu folder goes, not the Programs folder above it.
  EXPECT_TRUE(FolderExists(GetProgramsMenuDir()));
  EXPECT_TRUE(FileExists(Scratch / "mine.txt"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kLibraryClass));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "\\Software\\" + Product));
  // The product key goes, but not its parent.
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "\\Software"));
  // The installation's value in the locale key stays, as the report says.
  EXPECT_EQ(ReadRegString(hkCurrentUser, kLocaleKey, "sStavrelTest", "-"), "ours");
  EXPECT_EQ(ReadRegString(hkCurrentUser, kLocaleKey, "sStavrelKeep", "-"), "not ours");
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, Key));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallRootKey));

  // Run again: nothing is recorded any more.
  EXPECT_EQ(RunUninstaller(Product), "Nothing is recorded for the removal of " + Product + ".");
}

// Every logged path below except ours names something the installation did not write, so each must
// stay and be reported.
TEST_F(Uninstall, AHostileOrDamagedLogRemovesNothingItShouldNot) {
  std::string windows = GetWindowsDir();
  // Drops a trailing backslash so windows + "\\win.ini" has a single separator.
  if (windows.back() == '\\') windows.pop_back();
  const std::string ours = Scratch.Folder("Product") + "\\ours.txt";
  WriteFile(ours, "ours");
  WriteFile(Scratch / "kept.txt", "kept");
  const std::string rootFile = "C:\\stavrel_root_" + kPid + ".txt";
  WriteFile(rootFile, "in the root");
  const std::string programFiles = GetProgramFilesDir();
  // The folder holding the scratch folder, cut at the scratch path's last backslash.
  const std::string temp = Scratch.Path().substr(0, Scratch.Path().find_last_of('\\'));
  // What an attacker adds names no content the installation wrote; even with the content
  // they hold, a drive's root and the Windows folder stay.
  for (const std::string& logged :
       {std::string("C:\\"), windows, windows + "\\win.ini", rootFile, programFiles, temp,
        Scratch / "Product\\..\\kept.txt", std::string("kept.txt"), Scratch.Path() + "\\Product\\\\..\\kept.txt",
        Scratch / "PRODUC~1\\..\\kept.txt", ours})
    LogInstalledFile(Key, logged, LoggedWriteAt(logged));
  // A system library logged as a COM library must be neither unregistered nor deleted.
  LogActiveXFile(Key, windows + "\\system32\\kernel32.dll", TActiveXKind::Library,
                 LoggedWriteAt(windows + "\\system32\\kernel32.dll"));
  // Malformed entries: one ActiveX entry with no kind, a number where a path should be, and a
  // count that is not a number.
  WriteRegString(hkLocalMachine, Key + "\\ActiveX", "File9", "no kind at all");
  WriteRegInteger(hkLocalMachine, Key + "\\Files1", "File1", 7);  // not a text
  WriteRegString(hkLocalMachine, Key + "\\Files1", "Entries", "garbage");

  // Registry entries naming roots, base keys and unknown roots; and a key of the
  // product's with a value it never logged.
  const std::string own = "\\Software\\" + Product;
  // A value in the product's own key that was never logged, so the key must stay.
  WriteRegString(hkCurrentUser, own, "Unlogged", "stays");
  WriteRegString(hkCurrentUser, own + "\\Logged", "Value", "goes");
  // Writes RegistryKey<Number> with its Key and Root and one value name under Entries; only the
  // name "Value" gets data.
  auto logKey = [&](int Number, const std::string& Path, int Root, const std::string& Value) {
    const std::string entry = Key + "\\RegistryKeys\\RegistryKey" + std::to_string(Number);
    WriteRegString(hkLocalMachine, entry, "Key", Path);
    WriteRegInteger(hkLocalMachine, entry, "Root", Root);
    WriteRegString(hkLocalMachine, entry + "\\Entries", Value, Value == "Value" ? "goes" : "");
  };
  // Entries 1 to 5 name an empty key, base keys, an unknown root and a path through "..", and
  // remove nothing; entry 6 is the product's own.
  logKey(1, "", 2, "Missing");
  logKey(2, "\\Software", 2, "StavrelMissing" + kPid);
  logKey(3, "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", 4, "StavrelMissing");
  logKey(4, own + "\\Logged", 9, "Value");  // no such root
  logKey(5, "\\Software\\..\\" + own.substr(1), 2, "Unlogged");
  logKey(6, own + "\\Logged", 2, "Value");
  // The product's own key and value, as the installation records what it made.
  WriteRegInteger(hkLocalMachine, Key + "\\RegistryKeys\\RegistryKey6", "MadeLevels", 1);
  // Marks Value as made with the data "goes"; the key still holds that data, so the value and the
  // Logged key go.
  WriteRegString(hkLocalMachine, Key + "\\RegistryKeys\\RegistryKey6\\MadeValues", "Value", "goes");

  setup::TUninstallReport report = setup::UninstallProduct(Product, setup::MachineFolderRules());
  EXPECT_TRUE(report.Found);
  // At least one item is reported for each refused entry.
  EXPECT_GE(report.NotRemoved.size(), 12u);
  EXPECT_FALSE(FileExists(ours));
  EXPECT_TRUE(FileExists(Scratch / "kept.txt"));
  EXPECT_TRUE(FileExists(rootFile));
  EXPECT_TRUE(FileExists(windows + "\\win.ini"));
  EXPECT_TRUE(FolderExists(programFiles));
  EXPECT_TRUE(FolderExists(temp));
  EXPECT_TRUE(FolderExists(Scratch.Path()));
  EXPECT_EQ(ReadRegString(hkCurrentUser, own, "Unlogged", "-"), "stays");
  // Logged goes while its parent stays, because the parent still holds Unlogged.
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, own + "\\Logged"));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallRootKey));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, Key));
  DeleteFileA(rootFile.c_str());

  // A product name that would lead out of its uninstall key is refused.
  WriteRegString(hkLocalMachine, std::string(kUninstallRootKey) + "Stavrel Sibling " + kPid, "DisplayName", "x");
  // A name with "..", ".." alone and an empty name each find nothing, leave one report item and
  // touch no other key.
  for (const std::string& name : {std::string("..\\Stavrel Sibling ") + kPid, std::string(".."), std::string("")}) {
    report = setup::UninstallProduct(name, setup::MachineFolderRules());
    EXPECT_FALSE(report.Found);
    EXPECT_EQ(report.NotRemoved.size(), 1u);
  }
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, std::string(kUninstallRootKey) + "Stavrel Sibling " + kPid));
  DeleteRegKeyTree(hkLocalMachine, std::string(kUninstallRootKey) + "Stavrel Sibling " + kPid);
}

// The log's lists as an interrupted run may leave them: a count missing, behind its
// entries, or far ahead of them. The next entry goes after the highest, never over one,
// and the reader reads it.
struct TDamagedCount {
  // Names the test instance.
  const char* Name;
  // Entry numbers written to each list before the new entries are added.
  std::vector<int> Entries;
  const char* Count;  // nil: none
};

// Derives from Uninstall to share its engine, Key and cleanup.
class DamagedLogCount : public Uninstall, public ::testing::WithParamInterface<TDamagedCount> {};

TEST_P(DamagedLogCount, TheNextEntryGoesAfterTheHighestAndIsRead) {
  std::vector<std::string> files, activeX, keys;
  // Writes the same numbered entries to Files, ActiveX and RegistryKeys; an ActiveX entry is the
  // path, a semicolon and a kind.
  for (int n : GetParam().Entries) {
    const std::string number = std::to_string(n);
    files.push_back("C:\\App\\old" + number + ".txt");
    activeX.push_back("C:\\App\\old" + number + ".dll;0");
    keys.push_back("\\Software\\Old" + number);
    WriteRegString(hkLocalMachine, Key + "\\Files", "File" + number, files.back());
    WriteRegString(hkLocalMachine, Key + "\\ActiveX", "File" + number, activeX.back());
    WriteRegString(hkLocalMachine, Key + "\\RegistryKeys\\RegistryKey" + number, "Key", keys.back());
    WriteRegInteger(hkLocalMachine, Key + "\\RegistryKeys\\RegistryKey" + number, "Root", 2);
  }
  // The damaged count, written to all three lists alike.
  if (const char* count = GetParam().Count)
    for (const char* list : {"Files", "ActiveX", "RegistryKeys"})
      WriteRegString(hkLocalMachine, Key + "\\" + list, "Entries", count);

  // Appends one entry to each list the way an installation does.
  LogInstalledFile(Key, "C:\\App\\new.txt", TLoggedWrite());
  LogActiveXFile(Key, "C:\\App\\new.dll", TActiveXKind::Library, TLoggedWrite());
  auto* registry = new TInstallRegistry(Form.get());
  registry->SetRootKey(hkCurrentUser);
  registry->SetKey("\\Software\\New");
  registry->WriteUninstallInfo(Key);

  const TUninstallLog log = ReadUninstallLog(Key);
  files.push_back("C:\\App\\new.txt");
  activeX.push_back("C:\\App\\new.dll;0");
  keys.push_back("\\Software\\New");
  EXPECT_EQ(log.Files, files);
  std::vector<std::string> loggedActiveX, loggedKeys;
  for (const TLoggedActiveX& entry : log.ActiveX) loggedActiveX.push_back(entry.Entry);
  for (const TLoggedRegistryKey& entry : log.RegistryKeys) loggedKeys.push_back(entry.Key);
  EXPECT_EQ(loggedActiveX, activeX);
  EXPECT_EQ(loggedKeys, keys);
  // The next number is always one past the highest entry: {1} with no count gives 2, {1, 2} with
  // count 1 gives 3 rather than overwriting 2, and {1} with 999999999 gives 2.
  const std::string next = std::to_string(GetParam().Entries.back() + 1);
  EXPECT_EQ(ReadRegString(hkLocalMachine, Key + "\\Files", "Entries", "-"), next);
  EXPECT_EQ(ReadRegString(hkLocalMachine, Key + "\\RegistryKeys", "Entries", "-"), next);
}

// The lambda returns each case's Name, which becomes the name of the test instance.
INSTANTIATE_TEST_SUITE_P(, DamagedLogCount,
                         ::testing::Values(TDamagedCount{"NoCount", {1}, nullptr},
                                           TDamagedCount{"CountBehind", {1, 2}, "1"},
                                           TDamagedCount{"CountFarAhead", {1}, "999999999"}),
                         [](const ::testing::TestParamInfo<TDamagedCount>& Info) { return Info.param.Name; });

}  // namespace
