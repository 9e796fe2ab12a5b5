/*
 * Tests the engine's install record under HKEY_LOCAL_MACHINE\SOFTWARE\URQ\Install. This covers
 * finding or creating a record by the program file's path, date and size, and the self-extract
 * value. It also covers removing a record with its downloads, the unfinished list and the saved
 * language. It then checks the run-once command text, its parsing and where it is registered. The
 * helpers write and read raw registry values, so a test can fake records left by other runs and
 * then check what the engine wrote. The fixture points every engine it loads at a 24-byte program
 * file in the scratch folder.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/RestartCommands.h"
#include "objects/InstallLists.h"
#include "support/OSVersion.h"

using namespace setup;
using namespace setup::testing;

namespace {

constexpr char kRoot[] = "SOFTWARE\\URQ\\Install";

// A key exists here if it can be opened for reading. The handle is closed at once.
bool KeyExists(const std::string& Path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, Path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// A failed ASSERT returns only from this helper, and the test goes on.
void WriteValue(const std::string& Path, const char* Name, DWORD Type, const void* Data, DWORD Size) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, Path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key, Name, 0, Type, static_cast<const BYTE*>(Data), Size);
  RegCloseKey(key);
}

// A record as another run left it, for the file whose facts are given.
void WriteRecord(const std::string& Name, double Date, int32_t Size, bool WithSize = true) {
  // Each record is a subkey of kRoot. The Path value is 18 characters plus the terminating null,
  // giving 19 bytes.
  std::string path = std::string(kRoot) + "\\" + Name;
  WriteValue(path, "Path", REG_SZ, "C:\\other\\setup.exe", 19);
  // The date is stored as the raw 8 bytes of a double, as REG_BINARY. The size is stored as a
  // REG_DWORD.
  WriteValue(path, "CreationDate", REG_BINARY, &Date, sizeof(Date));
  if (WithSize) WriteValue(path, "Size", REG_DWORD, &Size, sizeof(Size));
}

// The size and UTC date of a file, as the record keeps them.
void FileFacts(const std::string& Path, double& Date, int32_t& Size) {
  // Only the low 32 bits of the size are used. The FILETIME halves are joined into one 64-bit
  // count before FileTimeToDays converts it.
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExA(Path.c_str(), GetFileExInfoStandard, &data));
  Size = static_cast<int32_t>(data.nFileSizeLow);
  Date = FileTimeToDays((static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                        data.ftLastWriteTime.dwLowDateTime);
}

// Returns -1 when the key cannot be opened and -2 when the value is not REG_BINARY. A missing
// value also gives -2, because type stays 0.
double ReadDoubleValue(const std::string& Path, const char* Name) {
  HKEY key = nullptr;
  double value = -1;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, Path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
  DWORD size = sizeof(value);
  DWORD type = 0;
  RegQueryValueExA(key, Name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  return type == REG_BINARY ? value : -2;
}

class InstallRecord : public EngineFixture {
 protected:
  // The constructor runs before a test's Load, so the engine that Load creates picks up this file.
  // The text is exactly 24 bytes, the size checked later.
  InstallRecord() {
    ProgramFile = Scratch / "setup.exe";
    testsupport::WriteFile(ProgramFile, "a program of 24 bytes...");
    TTestInstall::NextProgramFile() = ProgramFile;
  }
  // The key starts as "unchanged", so a test can tell whether FindInstallRecord wrote to it. A
  // failed look-up writes "".
  std::string Find(bool Create) {
    std::string key = "unchanged";
    Engine->FindInstallRecord(Create, key);
    return key;
  }
  std::string ProgramFile;
};

TEST_F(InstallRecord, TheSameProgramFileFindsItsRecordAndARebuiltOneGetsTheFirstFreeNumber) {
  Load();
  EXPECT_EQ(*InstallRecordKey(), "") << "the look-up at start-up makes no record";
  EXPECT_FALSE(KeyExists(kRoot)) << "nor any key above one: a look-up makes nothing";
  double date = 0;
  int32_t size = 0;
  FileFacts(ProgramFile, date, size);
  // Install0, Install2 and Install3 each miss on one fact, so none matches and Install1 is the
  // lowest free number.
  WriteRecord("Install0", date + 1, size);     // another date
  WriteRecord("Install2", date, size + 1);     // another size
  WriteRecord("Install3", date, size, false);  // no size: never matched
  EXPECT_EQ(Find(false), "");
  std::string key = Find(true);
  // The returned key starts with a backslash and gives the full path below HKEY_LOCAL_MACHINE.
  EXPECT_EQ(key, "\\SOFTWARE\\URQ\\Install\\Install1");
  EXPECT_EQ(ReadDoubleValue(std::string(kRoot) + "\\Install1", "CreationDate"), date) << "the file's UTC date";
  EXPECT_EQ(ReadDoubleValue(std::string(kRoot) + "\\Install1", "LastRunDate"), InstallStartTime());
  // A second create finds Install1 again instead of adding another record.
  EXPECT_EQ(Find(true), key);
  EXPECT_EQ(Find(false), key);
  // The record's values, in their types.
  HKEY record = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, (std::string(kRoot) + "\\Install1").c_str(), 0, KEY_READ, &record),
            ERROR_SUCCESS);
  char path[MAX_PATH];
  DWORD length = sizeof(path);
  DWORD type = 0;
  EXPECT_EQ(RegQueryValueExA(record, "Path", nullptr, &type, reinterpret_cast<BYTE*>(path), &length), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(std::string(path), ProgramFile);
  int32_t stored = 0;
  length = sizeof(stored);
  EXPECT_EQ(RegQueryValueExA(record, "Size", nullptr, &type, reinterpret_cast<BYTE*>(&stored), &length), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(stored, 24);
  // Without -s and -e arguments, no SelfExtract value is written.
  EXPECT_NE(RegQueryValueExA(record, "SelfExtract", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  RegCloseKey(record);
}

TEST_F(InstallRecord, ASelfExtractingRunNamesItsSetupFile) {
  // The arguments must be set before Load, because the engine copies them when it is constructed.
  // SelfExtract joins the -s folder and the -e name: "C:\Dist\" + "Setup.exe".
  TTestInstall::NextArguments() = {"-sC:\\Dist\\", "-eSetup.exe"};
  Load();
  EXPECT_EQ(Find(true), "\\SOFTWARE\\URQ\\Install\\Install0");
  HKEY record = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, (std::string(kRoot) + "\\Install0").c_str(), 0, KEY_READ, &record),
            ERROR_SUCCESS);
  char text[MAX_PATH] = {};
  DWORD length = sizeof(text);
  EXPECT_EQ(RegQueryValueExA(record, "SelfExtract", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &length),
            ERROR_SUCCESS);
  RegCloseKey(record);
  EXPECT_EQ(std::string(text), "C:\\Dist\\Setup.exe");
}

TEST_F(InstallRecord, RemovingTheRecordTakesItsDownloadsAndTheEmptyParentsWithIt) {
  Load();
  *InstallRecordKey() = Find(true);
  std::string download = Scratch / "Group.1";
  testsupport::WriteFile(download, "archive");
  // The download is named by a LocalFile value under a subkey named after the group. The group is
  // also put on the unfinished list.
  WriteValue(std::string(kRoot) + "\\Install0\\Group", "LocalFile", REG_SZ, download.c_str(),
             static_cast<DWORD>(download.size() + 1));
  Engine->AddUnfinished("Group", 0);
  Engine->RemoveInstallRecord();
  EXPECT_FALSE(testsupport::FileExists(download));
  EXPECT_FALSE(KeyExists("SOFTWARE\\URQ")) << "no record left: the parents go too";
  // Removing the record leaves the engine's record key as it was.
  EXPECT_EQ(*InstallRecordKey(), "\\SOFTWARE\\URQ\\Install\\Install0");

  // Another installation's record keeps the parents.
  WriteRecord("Install5", 1, 1);
  *InstallRecordKey() = Find(true);
  Engine->RemoveInstallRecord();
  EXPECT_FALSE(KeyExists(std::string(kRoot) + "\\Install0"));
  EXPECT_TRUE(KeyExists(std::string(kRoot) + "\\Install5"));
}

TEST_F(InstallRecord, TheUnfinishedListNeedsARecordAndKeepsItemAndKind) {
  Load();
  const std::string message = "The TInstall could not either write or read unfinished business from the registry";
  fw::TStringList lines;
  // All three list operations must throw the same IEInstall while no record is set.
  for (auto operation : std::vector<std::function<void()>>{[&] { Engine->AddUnfinished("x", 0); },
                                                           [&] { Engine->GetUnfinishedList(lines); },
                                                           [&] { Engine->ClearUnfinishedList(); }}) {
    try {
      operation();
      ADD_FAILURE() << "no error without a record";
    } catch (const IEInstall& e) {
      EXPECT_EQ(e.Message(), message);
    }
  }
  *InstallRecordKey() = Find(true);
  Engine->GetUnfinishedList(lines);
  EXPECT_EQ(lines.Count(), 0);
  Engine->AddUnfinished("InstallFile1", 0);
  // The item itself contains a semicolon. Each line is stored as item, ";", kind.
  Engine->AddUnfinished("C:\\Temp\\a;b.bat", 1);
  EXPECT_EQ(Engine->DeferredCount(), 2);
  Engine->GetUnfinishedList(lines);
  std::vector<std::string> got = lines.ToVector();
  // The lines are sorted first, because the order in which they come back is not checked.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"C:\\Temp\\a;b.bat;1", "InstallFile1;0"}));
  Engine->ClearUnfinishedList();
  Engine->GetUnfinishedList(lines);
  EXPECT_EQ(lines.Count(), 0);
}

TEST_F(InstallRecord, TheSavedLanguageFallsBackToTheDefault) {
  Load();
  EXPECT_EQ(Engine->ReadSavedLanguage(), qlUser) << "no record, no translator";
  Engine->SaveLanguage();  // no translator: nothing written, nothing raised
  *InstallRecordKey() = Find(true);
  int32_t german = static_cast<int32_t>(qlGerman);
  WriteValue(std::string(kRoot) + "\\Install0", "Language", REG_DWORD, &german, sizeof(german));
  EXPECT_EQ(Engine->ReadSavedLanguage(), qlGerman);
  // A stored value the engine does not accept reads back as qlUser.
  int32_t wrong = 99;
  WriteValue(std::string(kRoot) + "\\Install0", "Language", REG_DWORD, &wrong, sizeof(wrong));
  EXPECT_EQ(Engine->ReadSavedLanguage(), qlUser);
}

// The second case adds -e and -c. Its source "D:\" has the backslash doubled before the closing
// quote, so the quote is not escaped. In QuoteArgument, the backslash before the quote is doubled
// and the quote itself is escaped.
TEST(RunOnceText, TheCommandQuotesEveryPartAndKeepsTheCleanUp) {
  EXPECT_EQ(RunOnceCommand("C:\\Temp\\ldr\\bramset.exe", false, "", "D:\\Setup Files", false),
            "\"C:\\Temp\\ldr\\bramset.exe\" -r \"-sD:\\Setup Files\"");
  EXPECT_EQ(RunOnceCommand("C:\\Temp\\ldr\\bramset.exe", true, "setup.exe", "D:\\", true),
            "\"C:\\Temp\\ldr\\bramset.exe\" -r \"-esetup.exe\" \"-sD:\\\\\" -c");
  EXPECT_EQ(QuoteArgument("a\\\"b"), "\"a\\\\\\\"b\"");
}

TEST(UnfinishedLines, ItemAndKindAreSplitAtTheLastSemicolon) {
  std::string item;
  int kind = -1;
  EXPECT_TRUE(ParseUnfinishedLine("InstallFile1;0", item, kind));
  EXPECT_EQ(item, "InstallFile1");
  EXPECT_EQ(kind, 0);
  EXPECT_TRUE(ParseUnfinishedLine("C:\\a;b\\x.bat;1", item, kind));
  EXPECT_EQ(item, "C:\\a;b\\x.bat");
  EXPECT_EQ(kind, 1);
  // The rejects have no semicolon, an empty item, an empty or non-numeric kind, trailing text, a
  // kind that does not fit in an int, or a lone minus.
  for (const char* bad : {"NoKind", ";1", "Name;", "Name;x", "Name;1x", "Name;99999999999", "Name;-"})
    EXPECT_FALSE(ParseUnfinishedLine(bad, item, kind)) << bad;
}

TWindowsVersion gVersion{2, 5, 1};
// Replaces the engine's Windows version query, so a test chooses the version through gVersion.
bool InjectedVersion(TWindowsVersion& Version) {
  Version = gVersion;
  return true;
}

// The command is the program file in quotes, -r, the quoted -s folder and -c. Where it goes
// depends on the version returned.
TEST_F(InstallRecord, TheRunOnceCommandGoesUnderTheRootOfTheWindowsFamily) {
  TTestInstall::NextArguments() = {"-s" + Scratch.Path(), "-c"};
  Load();
  TWindowsVersionQuery previous = SetWindowsVersionQuery(InjectedVersion);
  gVersion = {2, 5, 1};
  Engine->RegisterRunOnce();
  std::string expected = "\"" + ProgramFile + "\" -r \"-s" + Scratch.Path() + "\" -c";
  EXPECT_EQ(RunOnceValue(HKEY_CURRENT_USER, "QuenlarkUnfinished"), expected);
  Engine->RegisterRunOnce();
  // A second registration adds a numbered value and does not overwrite the first.
  EXPECT_EQ(RunOnceValue(HKEY_CURRENT_USER, "QuenlarkUnfinished1"), expected) << "a second run adds a value";
  gVersion = {1, 4, 10};  // Windows 98
  Engine->RegisterRunOnce();
  EXPECT_EQ(RunOnceValue(HKEY_LOCAL_MACHINE, "QuenlarkUnfinished"), expected);
  // The real version query is put back so that later tests see the actual version.
  SetWindowsVersionQuery(previous);
}

}  // namespace
