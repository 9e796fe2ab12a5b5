#include <gtest/gtest.h>

#include <memory>

#include "FileTestSupport.h"
#include "ObjectTestSupport.h"
#include "RegistrySnapshot.h"
#include "objects/FileRegistration.h"
#include "objects/InstallFile.h"
#include "objects/InstallGroups.h"
#include "objects/InstallLists.h"
#include "objects/InstallRunJournal.h"
#include "objects/RegistrationTrial.h"
#include "objects/SelfRegistration.h"
#include "support/Registry.h"
#include "support/RegistryObject.h"

using namespace setup;
using namespace setup::testing;

namespace {

constexpr char kLibraryClass[] = "\\CLSID\\{5E1D7A40-6C2B-4B8E-9A51-0C2F3B7D9E11}";
constexpr char kServerClass[] = "\\CLSID\\{5E1D7A41-6C2B-4B8E-9A51-0C2F3B7D9E11}";
constexpr char kTypeLibrary[] = "\\TypeLib\\{5E1D7A30-6C2B-4B8E-9A51-0C2F3B7D9E11}";
// What the program registers beside its class: its AppID, its ProgID and, for the user,
// the AppID of its file name (server.exe).
constexpr char kServerAppId[] = "\\AppID\\{5E1D7A42-6C2B-4B8E-9A51-0C2F3B7D9E11}";
constexpr char kServerProgId[] = "\\Stavrel.ServerProbe";
constexpr char kServerUserAppId[] = "\\Software\\Classes\\AppID\\server.exe";

// A file the build put beside the test program.
std::string BuiltFile(const std::string& Name) {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  return folder.substr(0, folder.find_last_of('\\') + 1) + Name;
}

bool KeyThere(TRootKeys Root, const std::string& Key) {
  return !RegistryKeyMissing(static_cast<int>(Root), Key.substr(1));
}

// RegOverridePredefKey that leads HKEY_CLASSES_ROOT back home but says it could not.
LONG WINAPI LeadsClassesBackButFails(HKEY Root, HKEY To) {
  const LONG result = SystemOverridePredefKey()(Root, To);
  return Root == HKEY_CLASSES_ROOT && To == nullptr ? ERROR_ACCESS_DENIED : result;
}

// Installed copies of the probes, registered through installed-file objects or
// directly; every key they register is put back as it was at the end.
class ComRegistration : public ::testing::Test {
 protected:
  // The probe copied into the scratch folder as Name.
  std::string Copied(const std::string& Probe, const std::string& Name) {
    EXPECT_TRUE(CopyFileA(BuiltFile(Probe).c_str(), (Scratch / Name).c_str(), FALSE));
    return Scratch / Name;
  }
  // The probe copied into the scratch folder as Name, and a file object for it.
  TInstallFile* Installed(const std::string& Probe, const std::string& Name) {
    Copied(Probe, Name);
    auto* file = new TInstallFile(&Owner);
    file->SetName("Probe");
    file->SetFileName(Name);
    file->SetActiveX(true);
    file->SetFileType(iftNormal);
    file->SetDestDir(Scratch.Path());
    return file;
  }
  std::string ClassesValue(const std::string& Key, const std::string& Name) {
    return ReadRegString(hkClassesRoot, Key, Name, "-");
  }
  // The journal of a run that registers, with an uninstall key of its own.
  static std::unique_ptr<TInstallRunJournal> Journal() {
    return TInstallRunJournal::Begin("Software\\StavrelTests\\ComRegistration" + std::to_string(GetCurrentProcessId()));
  }

  // The probes' keys, missing while a test runs.
  std::vector<std::unique_ptr<testsupport::TSavedRegistryTree>> Saved = [] {
    std::vector<std::unique_ptr<testsupport::TSavedRegistryTree>> saved;
    const std::vector<std::pair<HKEY, const char*>> keys = {
        {HKEY_CLASSES_ROOT, kLibraryClass}, {HKEY_CLASSES_ROOT, kServerClass},  {HKEY_CLASSES_ROOT, kTypeLibrary},
        {HKEY_CLASSES_ROOT, kServerAppId},  {HKEY_CLASSES_ROOT, kServerProgId}, {HKEY_CURRENT_USER, kServerUserAppId}};
    for (const auto& [root, key] : keys) {
      saved.push_back(std::make_unique<testsupport::TSavedRegistryTree>(root, key));
      testsupport::DeleteRegistryTree(root, key);
    }
    return saved;
  }();
  TScratchFolder Scratch{"com"};
  fw::TComponent Owner{nullptr};
};

TEST_F(ComRegistration, ASelfRegisteringLibraryWritesItsClassKey) {
  Installed("file_com_library.dll", "probe.dll")->RegisterActiveX();
  EXPECT_EQ(ClassesValue(std::string(kLibraryClass) + "\\InprocServer32", ""), Scratch / "probe.dll");
  EXPECT_EQ(ClassesValue(std::string(kLibraryClass) + "\\InprocServer32", "ThreadingModel"), "Apartment");
}

// The program writes its keys after it is ready for input: they are there once its
// registration returns.
TEST_F(ComRegistration, ASelfRegisteringProgramRunsWithRegserver) {
  Installed("file_com_server.exe", "server.exe")->RegisterActiveX();
  EXPECT_EQ(ClassesValue(std::string(kServerClass) + "\\LocalServer32", ""), Scratch / "server.exe");
  EXPECT_EQ(ClassesValue(kServerAppId, ""), "Stavrel server probe");
}

// A program registers itself where no trial can watch it: the undo takes back every key
// it made, in every registration container and at the top of both class stores.
TEST_F(ComRegistration, AnUndoTakesBackEveryKeyAProgramsRegistrationMade) {
  const auto journal = Journal();
  RegisterSelfRegisteringServer(Copied("file_com_server.exe", "server.exe"), journal.get());
  const std::vector<std::pair<TRootKeys, std::string>> made = {{hkClassesRoot, kServerClass},
                                                               {hkClassesRoot, kServerAppId},
                                                               {hkClassesRoot, kServerProgId},
                                                               {hkCurrentUser, kServerUserAppId}};
  for (const auto& [root, key] : made) ASSERT_TRUE(KeyThere(root, key)) << key;
  EXPECT_EQ(journal->Undo(), std::vector<std::string>{});
  for (const auto& [root, key] : made) EXPECT_FALSE(KeyThere(root, key)) << key;
}

// A library is registered twice: as a trial while the roots lead to a scratch key, then
// for real. The scratch key goes whether the registration works or fails, and the undo
// takes back what either wrote.
TEST_F(ComRegistration, TheTrialsScratchKeyGoesWhetherTheRegistrationWorksOrFails) {
  for (const std::string probe : {"file_com_library.dll", "file_com_failing.dll"}) {
    SCOPED_TRACE(probe);
    const bool fails = probe == "file_com_failing.dll";
    const std::string path = Copied(probe, "probe.dll");
    const auto journal = Journal();
    try {
      RegisterSelfRegisteringLibrary(path, "Probe", journal.get());
      EXPECT_FALSE(fails);
    } catch (const IECustomInstallFile&) {
      EXPECT_TRUE(fails);
    }
    EXPECT_FALSE(KeyThere(hkCurrentUser, "\\Software\\" + TrialScratchKeyName()));
    EXPECT_EQ(ClassesValue(std::string(kLibraryClass) + "\\InprocServer32", ""), path);
    EXPECT_EQ(journal->Undo(), std::vector<std::string>{});
    EXPECT_FALSE(KeyThere(hkClassesRoot, kLibraryClass));
  }
}

// A root the trial cannot lead back from its scratch key is reported, not ignored; the
// scratch key goes all the same.
TEST_F(ComRegistration, ARootTheTrialCannotLeadBackIsReported) {
  const TSelfRegisteringLibrary library(Copied("file_com_library.dll", "probe.dll"), "Probe");
  try {
    KeysWrittenByTrial([&] { library.Register(); }, LeadsClassesBackButFails);
    FAIL() << "no report";
  } catch (const ERegistryException& e) {
    EXPECT_NE(e.Message().find("HKEY_CLASSES_ROOT"), std::string::npos) << e.Message();
  }
  EXPECT_FALSE(KeyThere(hkCurrentUser, "\\Software\\" + TrialScratchKeyName()));
  EXPECT_FALSE(KeyThere(hkClassesRoot, kLibraryClass)) << "the trial wrote into its scratch key only";
}

TEST_F(ComRegistration, ATypeLibraryIsRegisteredWithItsFolder) {
  Installed("file_probe.tlb", "probe.tlb")->RegisterActiveX();
  EXPECT_EQ(ClassesValue(std::string(kTypeLibrary) + "\\1.0", ""), "Stavrel file test type library");
  std::string platform = sizeof(void*) == 8 ? "win64" : "win32";
  EXPECT_EQ(ClassesValue(std::string(kTypeLibrary) + "\\1.0\\0\\" + platform, ""), Scratch / "probe.tlb");
}

TEST_F(ComRegistration, FailuresNameTheFileAndTheCause) {
  TInstallFile* file = Installed("file_com_server.exe", "noreg.dll");
  try {
    file->RegisterActiveX();
    FAIL();
  } catch (const IECustomInstallFile& e) {
    EXPECT_EQ(e.Message(), "Could not register the ActiveX component, " + (Scratch / "noreg.dll") +
                               ", because the DllRegisterServer function could not be found. The file component is "
                               "Probe. The following value is the value of the GetLastError function: 127");
  }
  DeleteFileA((Scratch / "noreg.dll").c_str());
  try {
    file->RegisterActiveX();
    FAIL();
  } catch (const IECustomInstallFile& e) {
    EXPECT_EQ(e.Message(),
              "Cannot compress,copy, or install the following file because it's destination directory is blank. "
              "File is :Probe");
  }
}

TEST_F(ComRegistration, FailuresDuringAnInstallationAreCollected) {
  TTestEngine* engine = new TTestEngine(&Owner);
  engine->Distribution = dtTraditional;
  engine->Running = true;
  engine->SetDone(true);
  std::string source = Scratch.Folder("src");
  // Made by the build: an archive holding a file that is no library at all.
  WriteFile(source + "\\broken.ocx", "not a library");
  auto* dir = new TInstallDirectory(&Owner);
  dir->SetContainer(engine);
  dir->SetArchiveFile(Scratch / "dir.1");
  dir->SetDestDirType(nullptr);
  dir->SetDestDir(Scratch.Folder("dest"));
  auto* file = new TInstallFile(&Owner, dir, source + "\\broken.ocx");
  file->SetFileType(iftNormal);
  file->SetUpdateDLLCounter(false);
  file->SetUninstall(false);
  file->SetArchiveFile(Scratch / "dir.1");
  file->SetAddToArchive(lzcOnlyAdd);
  dir->SetUninstall(false);
  file->SetDestDirType(nullptr);
  file->SetDestDir(Scratch / "dest");
  engine->Running = false;
  dir->Compress(coForceNetFilesLocal);
  engine->Running = true;
  dir->Process();
  engine->Running = false;
  EXPECT_TRUE(file->Done());
  EXPECT_EQ(FailedRegistrationFiles()->IndexOf(file), 0);
  delete file;
  EXPECT_EQ(FailedRegistrationFiles()->Count(), 0);
}

}  // namespace
