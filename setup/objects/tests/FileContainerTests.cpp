/*
 * Tests file containers, meaning install groups and install directories. It covers their size
 * totals, the progress they report while files install, the texts with which they refuse malformed
 * information events, the disk requests they pass on, their state after failures, the checks on
 * compress options, the rules on which containers may hold a group, the removal of files whose
 * source is gone, and the path specifier each container owns. The ContainerProgress fixture builds
 * a group holding a directory of two files plus one file of its own, compresses them into one
 * archive and records each container's status callbacks. Those records are what the progress tests
 * compare.
 */
#include <gtest/gtest.h>

#include "FileTestSupport.h"
#include "ObjectTestSupport.h"
#include "core/FormReader.h"
#include "objects/Broadcasts.h"
#include "objects/InstallFile.h"
#include "objects/InstallGroups.h"
#include "paths/FileContainerSpecifier.h"

using namespace setup;
using namespace setup::testing;

namespace {

// A form class registered as creatable, so that form text naming TFilesForm can be read into it;
// in the fixture it also owns every component the tests make.
class TFilesForm : public fw::TForm {
  FW_CLASS(TFilesForm, fw::TForm)
 public:
  using fw::TForm::TForm;
};
const fw::TClass& TFilesForm::StaticClass() {
  static const fw::TClass cls = fw::TClassDef<TFilesForm>().Creatable();
  return cls;
}

// One status callback: the file reported, that file's own percent and the percent of the reporting
// container's whole operation; the defaulted == lets vectors of them be compared in EXPECT_EQ.
struct TStatus {
  std::string File;
  int Percent;
  int TotalPercent;
  bool operator==(const TStatus&) const = default;
};

// A group holding a directory with files of 300 and 700 bytes and a file of 1000 bytes
// of its own, all compressed into one archive.
class ContainerProgress : public ::testing::Test {
 protected:
  // Dir's destination "\sub" lands below the group's dest folder, as the install test reads
  // dest\sub\a.txt. The handlers are attached only after Compress, so the recorded statuses come
  // from the tests' own steps and not from compression.
  void SetUp() override {
    std::string source = Scratch.Folder("src");
    Archive = Scratch / "files.1";
    WriteFile(source + "\\a.txt", Content(300, 'a'));
    WriteFile(source + "\\b.txt", Content(700, 'b'));
    WriteFile(source + "\\c.txt", Content(1000, 'c'));
    Group = new TInstallGroup(&Owner);
    Group->SetName("Group");
    Group->SetArchiveFile(Archive);
    Group->SetDestDirType(nullptr);
    Group->SetDestDir(Scratch.Folder("dest"));
    Dir = new TInstallDirectory(&Owner);
    Dir->SetName("Dir");
    Dir->SetContainer(Group);
    Dir->SetAddToArchive(lzcOnlyAdd);
    Dir->SetDestDir("\\sub");
    A = AddFile(Dir, source + "\\a.txt", "A");
    B = AddFile(Dir, source + "\\b.txt", "B");
    C = AddFile(Group, source + "\\c.txt", "C");
    Group->Compress(coForceNetFilesLocal);
    // The group's total is over all 2000 bytes, while Dir's handler below measures against Dir's
    // 1000 bytes.
    Group->OnStatus = [this](TCustomInstallFile* File, int Percent, int Total) {
      GroupStatus.push_back({File->Name(), Percent, Total});
    };
    Dir->OnStatus = [this](TCustomInstallFile* File, int Percent, int Total) {
      DirStatus.push_back({File->Name(), Percent, Total});
    };
  }
  TInstallFile* AddFile(TFileContainer* Container, const std::string& Path, const std::string& Name) {
    auto* file = new TInstallFile(&Owner, Container, Path);
    file->SetName(Name);
    file->SetAddToArchive(lzcOnlyAdd);
    return file;
  }
  // The last status of each file.
  static std::vector<TStatus> Finals(const std::vector<TStatus>& All) {
    // Only runs of consecutive reports for one file collapse; a file reported again after another
    // file would appear twice.
    std::vector<TStatus> finals;
    for (const TStatus& s : All) {
      if (!finals.empty() && finals.back().File == s.File)
        finals.back() = s;
      else
        finals.push_back(s);
    }
    return finals;
  }

  TScratchFolder Scratch{"progress"};
  fw::TOwnedPtr<TFilesForm> Form{new TFilesForm(nullptr)};
  fw::TComponent& Owner = *Form;
  std::string Archive;
  TInstallGroup* Group = nullptr;
  TInstallDirectory* Dir = nullptr;
  TInstallFile *A = nullptr, *B = nullptr, *C = nullptr;
  std::vector<TStatus> GroupStatus, DirStatus;
};

TEST_F(ContainerProgress, TotalsCountEveryContainerLevel) {
  // Dir holds a.txt and b.txt, 300 + 700 = 1000. The group's own files are only c.txt, 1000, and
  // its total adds Dir for 2000.
  EXPECT_EQ(Dir->GetTotalSize(false), 1000);
  EXPECT_EQ(Group->GetFilesSize(false), 1000);
  EXPECT_EQ(Group->GetTotalSize(false), 2000);
  // With Dir excluded the group's total falls to 1000 unless the argument is true, which still
  // counts the excluded container.
  Dir->SetInclude(false);
  EXPECT_EQ(Group->GetTotalSize(false), 1000);
  EXPECT_EQ(Group->GetTotalSize(true), 2000);
  Dir->SetInclude(true);
  Group->ReadInfoFromArchive();
  EXPECT_GT(Group->GetCompressedSize(false), 0);
  // The search matches C.TXT to c.txt regardless of case, but does not find a.txt, which belongs
  // to Dir rather than the group.
  EXPECT_EQ(Group->FindFileBySource(Scratch / "src\\C.TXT"), C);
  EXPECT_EQ(Group->FindFileBySource(Scratch / "src\\a.txt"), nullptr);
}

TEST_F(ContainerProgress, InstallReportsEachFileAndTheWholeOperation) {
  Group->Process();
  EXPECT_EQ(ReadFile(Scratch / "dest\\sub\\a.txt"), Content(300, 'a'));
  EXPECT_EQ(ReadFile(Scratch / "dest\\sub\\b.txt"), Content(700, 'b'));
  EXPECT_EQ(ReadFile(Scratch / "dest\\c.txt"), Content(1000, 'c'));
  // Files of one category install last added first; file containers before files.
  EXPECT_EQ(Finals(DirStatus), (std::vector<TStatus>{{"B", 100, 70}, {"A", 100, 100}}));
  // Group: B is 700/2000 = 35, A adds 300 for 1000/2000 = 50, and C completes 100.
  EXPECT_EQ(Finals(GroupStatus), (std::vector<TStatus>{{"B", 100, 35}, {"A", 100, 50}, {"C", 100, 100}}));
  EXPECT_EQ(Group->State(), ifsNone);
  EXPECT_EQ(Dir->State(), ifsNone);
}

TEST_F(ContainerProgress, StatusOfPartsOfFilesCountsTheFinishedOnes) {
  // Reports sent while the directory's operation runs, before its files install.
  Dir->OnBeforeInstallObjects = [this](TInstallContainer*) {
    // Each report builds the file's percent from the bytes given and returns the total percent the
    // container filled in.
    auto send = [&](TInstallFile* File, int32_t Size, bool Finished) {
      TFileStatusParameter parameter;
      parameter.Size = Size;
      parameter.Percent = Size * 100 / File->UncompressedSize();
      parameter.Stats.Finished = Finished;
      parameter.Stats.FileSize = File->UncompressedSize();
      TInformationList list{File, &parameter};
      File->ReportInformation(irInstallProgress, &list);
      return parameter.TotalPercent;
    };
    // A at 150 of Dir's 1000 bytes gives 15. Finished at 300 it gives 30. B at 350 counts on top
    // of A's finished 300, so 650/1000 = 65.
    EXPECT_EQ(send(A, 150, false), 15);
    EXPECT_EQ(send(A, 300, true), 30);
    EXPECT_EQ(send(B, 350, false), 65);
    // Aborting from the hook stops before any file installs, yet the state still returns to
    // ifsNone.
    throw fw::EAbort("");
  };
  Dir->Process();
  EXPECT_EQ(Dir->State(), ifsNone);
  EXPECT_FALSE(Exists(Scratch / "dest\\sub\\a.txt"));
}

TEST_F(ContainerProgress, LargeFilesDoNotOverflowThePercentages) {
  // 30 MB reported of a 40 MB operation.
  Dir->OnBeforeInstallObjects = [this](TInstallContainer*) {
    TFileStatusParameter parameter;
    parameter.Size = 30'000'000;
    TInformationList list{A, &parameter};
    const_cast<TInstallDirectory*>(Dir)->DoInformationEventControl(A, irInstallProgress, &list);
    // 30,000,000 × 100 over Dir's 1000 bytes is 3,000,000,000, past the 32-bit int range, so the
    // expected value is formed as long long.
    EXPECT_EQ(parameter.TotalPercent, 30'000'000LL * 100 / 1000);
    throw fw::EAbort("");
  };
  Dir->Process();
}

TEST_F(ContainerProgress, BadReportsAreRefusedWithTheirTexts) {
  TInstallFile* file = A;
  // Returns the refusal's text, or "no error" when the call goes through.
  auto message = [&](int Code, fw::TObject* PO) {
    try {
      Dir->DoInformationEventControl(file, Code, PO);
    } catch (const IEFileContainer& e) {
      return std::string(e.Message());
    }
    return std::string("no error");
  };
  // Idle: dropped without a look at the parameter.
  EXPECT_EQ(message(irInstallProgress, nullptr), "no error");
  // Once installing, each malformed shape below gets its own text. one has a single entry. swapped
  // puts the status where the file belongs. badStatus puts a disk parameter where a status is
  // expected, and badDisk puts a status where a disk parameter is expected.
  Dir->SetState(ifsInstall);
  TFileStatusParameter status;
  TDiskParameter disk;
  TInformationList one{file};
  TInformationList swapped{&status, file};
  TInformationList badStatus{file, &disk};
  TInformationList badDisk{file, &status};
  EXPECT_EQ(message(irInstallProgress, nullptr), "Dir got a nil PO parameter");
  EXPECT_EQ(message(irFileReplacing, &status), "DoInformationEventControl parameter is not TInstallFile");
  EXPECT_EQ(message(irCopyProgress, &status), "DoInformationEventControl--PO is not a TList object");
  EXPECT_EQ(message(irCompressProgress, &one), "DoInformationEventControl--Not engouh parameters for status event");
  EXPECT_EQ(message(irInstallProgress, &swapped), "DoInformationEventControl says bad first parameter");
  EXPECT_EQ(message(irInstallProgress, &badStatus), "DoInformationEventControl says bad second parameter");
  EXPECT_EQ(message(irDiskRequest, &swapped), "DoInformationEventControl says bad 1 parameter");
  EXPECT_EQ(message(irDiskRequest, &badDisk), "DoInformationEventControl says bad 2 parameter");
  EXPECT_EQ(message(irFileKept, &status), "DoInformationEventControl says bad first parameter");
  EXPECT_EQ(message(irDownloadStatus, file), "The PO object passed to Dir is not a TDownloadStatusParameter object");
  Dir->SetState(ifsNone);
}

TEST_F(ContainerProgress, DiskRequestsReachTheContainersHandler) {
  // The handler builds the path from the disk number, so disk 2 gives E:\disk2.
  Dir->OnNewDisk = [](TCustomInstallFile*, int Disk, std::string& Path) { Path = "E:\\disk" + std::to_string(Disk); };
  Dir->SetState(ifsInstall);
  TDiskParameter disk;
  disk.DiskNumber = 2;
  TInformationList list{A, &disk};
  Dir->DoInformationEventControl(A, irDiskRequest, &list);
  Dir->SetState(ifsNone);
  EXPECT_EQ(disk.Path, "E:\\disk2");
  EXPECT_EQ(A->Tag(), 1);
}

TEST_F(ContainerProgress, AFailedStepPutsTheStateBack) {
  // A throw from the hook still returns the state to ifsNone. RunState afterwards runs the copying
  // step on its own.
  Dir->OnBeforeInstallObjects = [](TInstallContainer*) { throw IEFileContainer("broken"); };
  EXPECT_THROW(Dir->Process(), IEFileContainer);
  EXPECT_EQ(Dir->State(), ifsNone);
  Dir->RunState(ifsCopying);  // copies the files uncompressed
  EXPECT_EQ(ReadFile(Scratch / "dest\\sub\\b.txt"), Content(700, 'b'));
  EXPECT_EQ(Dir->State(), ifsNone);
}

TEST(FileContainerCompress, OptionsThatContradictFailBeforeAnyFile) {
  fw::TComponent owner(nullptr);
  auto* dir = new TInstallDirectory(&owner);
  bool started = false;
  // The flag shows whether processing began; the contradiction must be refused before it does.
  dir->OnBeforeProcess = [&](TInstallContainer*) { started = true; };
  try {
    dir->Compress(coForceNetFilesLocal | coForceFilesNet);
    FAIL();
  } catch (const IEFileContainer& e) {
    EXPECT_STREQ(e.Message().c_str(), "Cannot pass both coForceNetFilesLocal and coForceFilesNet to Compress");
  }
  EXPECT_FALSE(started);
  // Without a net install location only local archives can be built.
  EXPECT_THROW(dir->Compress(coRelocateArchives), IEFileRelated);
  EXPECT_EQ(dir->State(), ifsNone);
}

// An engine started from the scratch folder: what goes to the install source goes there.
class TScratchSourceEngine : public TTestEngine {
 public:
  // Overriding EngineSourceDir makes the install-source location resolve to the scratch folder.
  TScratchSourceEngine(fw::TComponent* AOwner, std::string Source) : TTestEngine(AOwner), FSource(std::move(Source)) {}
  std::string EngineSourceDir() const override { return FSource; }

 private:
  std::string FSource;
};

TEST(FileContainerCompress, TwoFilesMayNotWriteOneInstallSourceArchive) {
  TScratchFolder scratch("twoarchives");
  WriteFile(scratch / "x.txt", "x");
  WriteFile(scratch / "y.txt", "y");
  fw::TOwnedPtr<fw::TForm> form(new fw::TForm(nullptr));
  TTestEngine* engine = new TScratchSourceEngine(form.get(), scratch.Path());
  auto* dir = new TInstallDirectory(form.get());
  dir->SetArchiveFile(scratch / "dir.1");
  auto* source = dynamic_cast<TCustomPathSpecifier*>(form->FindComponent("psInstallSource"));
  ASSERT_NE(source, nullptr);
  // Both files name the same \own.1 archive below the install source, which Compress refuses.
  for (const char* name : {"x.txt", "y.txt"}) {
    auto* file = new TInstallFile(form.get(), dir, scratch / name);
    file->SetArchiveFileType(source);
    file->SetArchiveFile("\\own.1");
  }
  EXPECT_THROW(dir->Compress(coForceNetFilesLocal), IEFileContainer);
  (void)engine;
}

// --- groups, directories and their specifiers ------------------------------------

TEST(InstallGroups, GroupsLiveOnlyInTheEngineOrInGroups) {
  fw::TComponent owner(nullptr);
  TTestEngine* engine = new TTestEngine(&owner);
  auto* outer = new TInstallGroup(&owner);
  auto* inner = new TInstallGroup(&owner);
  auto* dir = new TInstallDirectory(&owner);
  // outer sits in the engine and inner in outer. A directory may not hold a group, and the failed
  // move leaves inner where it was.
  outer->SetContainer(engine);
  inner->SetContainer(outer);
  try {
    inner->SetContainer(dir);
    FAIL();
  } catch (const IEInstallGroup& e) {
    EXPECT_STREQ(e.Message().c_str(),
                 "A TInstallGroup component can only be contained by a TInstall, or another TInstallGroup component");
  }
  EXPECT_EQ(inner->Container(), outer);
  // Clearing the container hands the group back to the engine.
  inner->SetContainer(nullptr);
  EXPECT_EQ(inner->Container(), engine);
  dir->SetContainer(inner);  // a directory may sit in a group
  EXPECT_EQ(inner->GetFileContainerCount(), 1);
}

TEST(InstallGroups, RemoveMissingFilesDropsFilesWithoutSource) {
  TScratchFolder scratch("missing");
  WriteFile(scratch / "keep.txt", "k");
  WriteFile(scratch / "gone.txt", "g");
  WriteFile(scratch / "gone2.txt", "g");
  fw::TComponent owner(nullptr);
  auto* dir = new TInstallDirectory(&owner);
  // Of three files, two lose their source and are dropped. When keep.txt goes too, the directory
  // ends empty.
  new TInstallFile(&owner, dir, scratch / "gone.txt");
  new TInstallFile(&owner, dir, scratch / "keep.txt");
  new TInstallFile(&owner, dir, scratch / "gone2.txt");
  DeleteFileA((scratch / "gone.txt").c_str());
  DeleteFileA((scratch / "gone2.txt").c_str());
  dir->RemoveMissingFiles();
  ASSERT_EQ(dir->GetFileCount(), 1);
  EXPECT_EQ(dir->GetFile(0)->FileName(), "keep.txt");
  DeleteFileA((scratch / "keep.txt").c_str());
  dir->RemoveMissingFiles();
  EXPECT_EQ(dir->GetFileCount(), 0);
}

TEST(FileContainerSpecifier, EachContainerNamesItsOwn) {
  fw::TComponent owner(nullptr);
  // Specifiers are named in order of creation, psFileContainer then psFileContainer1. The
  // description and caption are built from the container's description, and the path is its
  // destination.
  auto* first = new TInstallDirectory(&owner);
  auto* second = new TInstallGroup(&owner);
  first->SetDescription("Help files");
  first->SetDestDir("C:\\Help");
  ASSERT_NE(first->PathSpecifier(), nullptr);
  EXPECT_EQ(first->PathSpecifier()->Name(), "psFileContainer");
  EXPECT_EQ(second->PathSpecifier()->Name(), "psFileContainer1");
  TpsFileContainer* specifier = first->PathSpecifier();
  EXPECT_EQ(specifier->GetDescription(), "Path into which Help files will be installed");
  EXPECT_EQ(specifier->GetCaption(), "<Help files>");
  TTestObject user(&owner);
  EXPECT_EQ(specifier->GetPath(&user), "C:\\Help");
  try {
    specifier->ValidateObject(second);
    FAIL();
  } catch (const IEPathSpecifier& e) {
    EXPECT_STREQ(e.Message().c_str(), "A file container cannot reference another file container or group");
  }
  // Once the container is deleted, the owner no longer finds the specifier by that name.
  delete first;  // takes its specifier along
  EXPECT_EQ(owner.FindComponent("psFileContainer"), nullptr);
}

TEST(FileContainerSpecifier, StoredSpecifiersTakeOverAfterLoading) {
  fw::TOwnedPtr<TFilesForm> form(new TFilesForm(nullptr));
  // The stored specifiers come after the containers and in crossed order, so Docs gets
  // psFileContainer and Tools gets psFileContainer1.
  fw::ReadComponentFromText(form.get(), R"(object Setup: TFilesForm
  object Tools: TInstallDirectory
    Description = 'Tools'
  end
  object Docs: TInstallDirectory
    Description = 'Docs'
  end
  object psFileContainer: TpsFileContainer
    FileContainer = Docs
  end
  object psFileContainer1: TpsFileContainer
    FileContainer = Tools
  end
end
)",
                            "TFILESFORM");
  auto* tools = dynamic_cast<TInstallDirectory*>(form->FindComponent("Tools"));
  auto* docs = dynamic_cast<TInstallDirectory*>(form->FindComponent("Docs"));
  ASSERT_NE(tools, nullptr);
  ASSERT_NE(docs, nullptr);
  ASSERT_NE(docs->PathSpecifier(), nullptr);
  EXPECT_EQ(docs->PathSpecifier()->Name(), "psFileContainer");
  EXPECT_EQ(tools->PathSpecifier()->Name(), "psFileContainer1");
  // Exactly one specifier per container is left.
  int specifiers = 0;
  // Two specifiers in all shows that loading added none beside the stored ones.
  for (int i = 0; i < form->ComponentCount(); ++i)
    if (dynamic_cast<TpsFileContainer*>(form->Components(i)) != nullptr) ++specifiers;
  EXPECT_EQ(specifiers, 2);
}

}  // namespace
