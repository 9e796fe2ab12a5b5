// What the road reads of an installation: the uninstall log as the uninstaller reads
// it, shortcuts through the shell, and the files left for deletion at the next restart.
#include <windows.h>
// After windows.h:
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <objbase.h>
#include <shlobj.h>
#include <wrl/client.h>

#include "Files.h"
#include "InstallChecks.h"
#include "RegistrySnapshot.h"
#include "UninstallRun.h"

namespace road {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A REG_DWORD value's bytes.
std::string Number(DWORD Value) {
  // The DWORD's bytes in memory order, the form REG_DWORD data is written in.
  return std::string(reinterpret_cast<const char*>(&Value), sizeof Value);
}

TEST(UninstallLog, IsReadInTheUninstallersOrderAcrossItsNumberedFileLists) {
  // The process id in the name keeps concurrent runs on separate uninstall keys.
  const std::string product = "Stavrel road log " + std::to_string(GetCurrentProcessId());
  const std::string key = UninstallKeyOf(product);
  testsupport::TSavedRegistryTree saved(HKEY_LOCAL_MACHINE, key);
  // File2 is written before File1 to show that order comes from the numbers, not from writing;
  // File4 follows a gap at File3, where reading stops.
  testsupport::WriteRegistryText(HKEY_LOCAL_MACHINE, key + "\\Files", "File2", "C:\\App\\b.txt");
  testsupport::WriteRegistryText(HKEY_LOCAL_MACHINE, key + "\\Files", "File1", "C:\\App\\a.txt");
  testsupport::WriteRegistryText(HKEY_LOCAL_MACHINE, key + "\\Files", "File4", "C:\\App\\after a gap is not read.txt");
  // The Files1 list carries on after Files, so c.txt comes last.
  testsupport::WriteRegistryText(HKEY_LOCAL_MACHINE, key + "\\Files1", "File1", "C:\\App\\c.txt");
  // The ";1" after the path is not kept: ActiveX holds the path alone.
  testsupport::WriteRegistryText(HKEY_LOCAL_MACHINE, key + "\\ActiveX", "File1", "C:\\App\\server.exe;1");
  testsupport::WriteRegistryText(HKEY_LOCAL_MACHINE, key + "\\RegistryKeys\\RegistryKey1", "Key", "\\CLSID\\{1}");
  testsupport::WriteRegistryValue(HKEY_LOCAL_MACHINE, key + "\\RegistryKeys\\RegistryKey1", "Root", REG_DWORD,
                                  Number(0));
  // An empty value name is the key's default value, read back as an entry "".
  testsupport::WriteRegistryText(HKEY_LOCAL_MACHINE, key + "\\RegistryKeys\\RegistryKey1\\Entries", "", "viewer");
  testsupport::WriteRegistryText(HKEY_LOCAL_MACHINE, key + "\\RegistryKeys\\RegistryKey2", "Key",
                                 "\\Software\\Borland\\Locales");
  // Root is read back as the raw number written, 0 and 2 here; RegistryKey2 has no Entries key, so
  // its list is empty.
  testsupport::WriteRegistryValue(HKEY_LOCAL_MACHINE, key + "\\RegistryKeys\\RegistryKey2", "Root", REG_DWORD,
                                  Number(2));

  const TUninstallLog log = ReadUninstallLog(product);
  EXPECT_THAT(log.Files, ElementsAre("C:\\App\\a.txt", "C:\\App\\b.txt", "C:\\App\\c.txt"));
  EXPECT_THAT(log.ActiveX, ElementsAre("C:\\App\\server.exe"));
  ASSERT_EQ(log.Keys.size(), 2u);
  EXPECT_EQ(log.Keys[0].Root, 0);
  EXPECT_EQ(log.Keys[0].Key, "\\CLSID\\{1}");
  EXPECT_THAT(log.Keys[0].Entries, ElementsAre(""));
  EXPECT_EQ(log.Keys[1].Root, 2);
  EXPECT_THAT(log.Keys[1].Entries, IsEmpty());

  // An unknown product yields an empty log instead of failing.
  EXPECT_TRUE(ReadUninstallLog(product + " missing").Files.empty());
}

TEST(Shortcuts, AreReadBackThroughTheShellAndUrlFilesAsTheyAreWritten) {
  testsupport::TScratchFolder folder{"road"};
  testsupport::WriteFile(folder / "target.exe", "program");
  // COM is started only to write the shortcut and stopped again before ReadShellLink, so the
  // reading runs without the test's COM initialisation.
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  {
    Microsoft::WRL::ComPtr<IShellLinkA> link;
    Microsoft::WRL::ComPtr<IPersistFile> file;
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&link))));
    link->SetPath((folder / "target.exe").c_str());
    link->SetArguments("/q");
    ASSERT_TRUE(SUCCEEDED(link.As(&file)));
    wchar_t name[MAX_PATH];
    // IPersistFile::Save takes a wide path, while the link is set through the ANSI interface.
    MultiByteToWideChar(CP_ACP, 0, (folder / "Program.LNK").c_str(), -1, name, MAX_PATH);
    ASSERT_TRUE(SUCCEEDED(file->Save(name, TRUE)));
  }
  // The inner braces release both interfaces before COM is stopped.
  CoUninitialize();
  const TShortcut shortcut = ReadShellLink(folder / "Program.LNK");
  EXPECT_EQ(shortcut.Target, folder / "target.exe");
  EXPECT_EQ(shortcut.Arguments, "/q");
  // A missing shortcut gives an empty target.
  EXPECT_EQ(ReadShellLink(folder / "missing.LNK").Target, "");

  // A URL file is INI text with a URL key under [InternetShortcut].
  testsupport::WriteFile(folder / "site.URL", "[InternetShortcut]\r\nURL=http://www.example.com/\r\n");
  EXPECT_EQ(ReadUrlFile(folder / "site.URL"), "http://www.example.com/");
  EXPECT_EQ(ReadUrlFile(folder / "missing.URL"), "");
}

TEST(RestartDeletions, FilesLeftForTheRestartAreDeletedAndTheListPutBack) {
  testsupport::TScratchFolder folder{"road"};
  const std::string left = folder / "left behind.exe";
  testsupport::WriteFile(left, "program");
  const std::string key = "\\System\\CurrentControlSet\\Control\\Session Manager";
  testsupport::TSavedRegistryValues saved(HKEY_LOCAL_MACHINE, key, {"PendingFileRenameOperations"});
  {
    // Made before the deletion is scheduled, so that deletion counts as added; leaving the scope
    // deletes the file and puts the list back.
    TRestartDeletions deletions;
    EXPECT_THAT(deletions.Added(), IsEmpty());
    // A null target with MOVEFILE_DELAY_UNTIL_REBOOT schedules a deletion at restart, which needs
    // rights to write the Session Manager key.
    ASSERT_TRUE(MoveFileExA(left.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
    std::vector<std::string> added = deletions.Added();
    ASSERT_EQ(added.size(), 1u);
    // Compared without regard to case, since the path comes back from the registry list.
    EXPECT_EQ(_stricmp(added[0].c_str(), left.c_str()), 0) << added[0];
    EXPECT_TRUE(testsupport::FileExists(left));
  }
  EXPECT_FALSE(testsupport::FileExists(left));
  // A new object sees the restored list, so nothing counts as added.
  TRestartDeletions after;
  EXPECT_THAT(after.Added(), IsEmpty());
}

}  // namespace
}  // namespace road
