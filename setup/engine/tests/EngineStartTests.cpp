/*
 * Checks what the engine does as it is created and loaded from form text. This covers runs that
 * died half-way, defaults, the one-engine rule, the source folder and the start-up switches. It
 * also covers the window settings, the OnShow hook, setter rules, and how the engine drops
 * components that are freed. EngineStart is EngineFixture unchanged, so each test loads through
 * Load and reads Messages, Terminations and the exit code. TTestLocation reports fixed values and
 * ignores downloads. It is registered so that form text can create it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/BuildInfo.h"
#include "gui/Graphics.h"
#include "objects/InstallFile.h"
#include "objects/InstallRunJournal.h"
#include "objects/NetInstallLocation.h"
#include "objects/UninstallEXE.h"
#include "paths/EngineSpecifiers.h"
#include "paths/StandardSpecifiers.h"
#include "support/FileAttributes.h"
#include "support/InstallInformation.h"
#include "support/NetInstallLocation.h"

using namespace setup;
using namespace setup::testing;

namespace {

using EngineStart = EngineFixture;

// Any start of the setup first takes back a run that died half-way and tells the user in
// a line. The run here is one this program began and left, its process taken for gone.
TEST_F(EngineStart, ARunThatDiedIsTakenBackFirstAndToldInALine) {
  // The folder is two levels deep; taking the run back must remove "made" too, not only "deeper".
  const std::string made = Scratch / "made\\deeper";
  std::string name;
  {
    // The journal is destroyed at the end of the block, so only its registry anchor and the folder
    // remain, as a killed run leaves them.
    std::unique_ptr<TInstallRunJournal> run = TInstallRunJournal::Begin(std::string(kUninstallRootKey) + kTestProduct);
    name = run->Anchor().Name;
    ASSERT_TRUE(run->MakeFolder(made));
    // Its process is gone: the anchor names none.
    const uint64_t none = 0;
    fw::TRegKeyHandle anchor;
    ASSERT_EQ(
        RegOpenKeyExA(HKEY_LOCAL_MACHINE, ("SOFTWARE\\URQ\\Runs\\" + name).c_str(), 0, KEY_SET_VALUE, anchor.Put()),
        ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(anchor.Get(), "Process", 0, REG_QWORD, reinterpret_cast<const BYTE*>(&none), sizeof none),
              ERROR_SUCCESS);
  }  // left as a killed run leaves it
  ASSERT_TRUE(FolderExists(made));
  // Loading the engine is what takes the run back; no Run call is needed.
  Load();
  EXPECT_FALSE(FolderExists(Scratch / "made"));
  EXPECT_EQ(Engine->Messages, std::vector<std::string>{"Setup took back an installation that did not finish."});
  // After the take-back the run's anchor is no longer listed.
  for (const TAnchoredRun& run : AnchoredRuns()) EXPECT_NE(run.Anchor.Name, name);
}

TEST_F(EngineStart, ANewEngineHasItsDefaultsAndIsTheApplicationsHandler) {
  Load();
  EXPECT_EQ(GlobalInstall(), static_cast<TInstallEngine*>(Engine));
  EXPECT_EQ(Engine->DestDir(), "\\MyApplication");
  // DestDirType is null because the form text stored none, even though the constructor set one.
  EXPECT_EQ(Engine->DestDirType(), nullptr) << "the constructor's folder goes when the form did not store one";
  EXPECT_NE(dynamic_cast<TpsMainArchiveFile*>(Engine->ArchiveFileType()), nullptr);
  EXPECT_EQ(Engine->ArchiveFile(), "");
  EXPECT_EQ(Engine->PathSpecifier(), nullptr);
  EXPECT_EQ(Engine->Description(), "TInstall component");
  EXPECT_TRUE(Engine->InstallTypes() == TInstallTypeSet{itFull});
  EXPECT_EQ(Engine->SelectedInstallType(), itFull);
  EXPECT_TRUE(Engine->RunAutomatic());
  EXPECT_TRUE(Engine->UseLoadingProgram());
  EXPECT_TRUE(Engine->AutoMaximizeWindow());
  EXPECT_FALSE(Engine->HideMainForm());
  EXPECT_EQ(Engine->DistributeType(), dtTraditional);
  EXPECT_EQ(Engine->BuildInfo()->BuildDirectory(), "c:\\build");
  EXPECT_EQ(Engine->BuildInfo()->QnlkVersion(), "5.20.00");
  EXPECT_EQ(Engine->DialogThemeBitmap()->Width(), 117);
  EXPECT_EQ(Engine->DialogThemeBitmap()->Height(), 290);
  EXPECT_EQ(Engine->Information()->ProductName(), kTestProduct);
  EXPECT_EQ(Engine->MainForm(), Form.get());
  // OnException's Data is the engine as a TCustomInstall, so the engine handles the application's
  // exceptions while it exists.
  EXPECT_EQ(fw::Application->OnException.Data(), static_cast<const void*>(static_cast<TCustomInstall*>(Engine)));
  // Freeing the form clears both the global engine and the application's exception handler.
  FreeForm();
  EXPECT_EQ(GlobalInstall(), nullptr);
  EXPECT_FALSE(fw::Application->OnException) << "no handler is left pointing at a freed engine";
}

TEST_F(EngineStart, OneEngineOnAFormAndNoOther) {
  Load();
  try {
    // Constructing a second engine on the same form must throw; reaching the next line is a
    // failure.
    TInstall second(Form.get());
    ADD_FAILURE() << "a second engine was made";
  } catch (const IEInstall& e) {
    EXPECT_EQ(e.Message(),
              "The TInstall component does not currently support the use of 2 TInstall components in the same project");
  }
  FreeForm();
  fw::TComponent notAForm(nullptr);
  // An owner that is not a form, or no owner at all, is refused, and no global engine is left
  // behind.
  EXPECT_THROW({ TInstall engine(&notAForm); }, IEInstall);
  EXPECT_THROW({ TInstall engine(nullptr); }, IEInstall);
  EXPECT_EQ(GlobalInstall(), nullptr);
}

TEST_F(EngineStart, TheSourceFolderComesFromSwitchSOrIsTheProgramsFolder) {
  // The trailing backslash of "C:\Dist\" is dropped, giving "C:\Dist".
  TTestInstall::NextArguments() = {"-sC:\\Dist\\"};
  Load();
  EXPECT_EQ(Engine->SourceDir(), "C:\\Dist");
  EXPECT_EQ(Engine->EngineSourceDir(), "C:\\Dist");
  TTestInstall::NextArguments() = {};
  // With no -s switch the source folder is the program file's folder, here "C:\Temp\Loader".
  TTestInstall::NextProgramFile() = "C:\\Temp\\Loader\\bramset.exe";
  Load();
  EXPECT_EQ(Engine->SourceDir(), "C:\\Temp\\Loader");
  EXPECT_EQ(Engine->GetProgramDir(), "C:\\Temp\\Loader");
}

TEST_F(EngineStart, DebugWithoutABuildFolderIsRefusedAtStartUp) {
  // A -s switch holding only spaces counts as no build folder, just like no -s at all.
  for (std::vector<std::string> arguments : {std::vector<std::string>{"-d"}, std::vector<std::string>{"-d", "-s  "}}) {
    TTestInstall::NextArguments() = arguments;
    try {
      Load();
      ADD_FAILURE() << "the form loaded";
    } catch (const IEInstall& e) {
      EXPECT_EQ(e.Message(),
                "You forgot to pass in the build directory. In Run | Parameters, follow this format: -d \"-sC:\\My "
                "Build\"");
    }
  }
  // A -q switch also makes Load throw, checked only as the broader IException.
  TTestInstall::NextArguments() = {"-q"};
  EXPECT_THROW(Load(), IException);
}

TEST_F(EngineStart, TheBuildAndFloppySwitchesReachTheirEntryPoints) {
  // The program's folder has no BUILD.INF; the floppy transfer needs switch e.
  TTestInstall::NextProgramFile() = Scratch / "bramset.exe";
  for (const char* sw : {"-b", "-f"}) {
    TTestInstall::NextArguments() = {sw, "-s" + Scratch.Path()};
    Load();
    EXPECT_EQ(Engine->Terminations, 1) << sw;
    ASSERT_EQ(Engine->Messages.size(), 1u) << sw;
    EXPECT_THAT(Engine->Messages[0],
                ::testing::StartsWith(std::string(sw) == "-b" ? "Need to have a BUILD.INF" : "Sorry"));
    EXPECT_EQ(Engine->ExitCode(), ecFailed) << sw;
  }
}

// Both flags may be true when loaded; the form is then placed at minus twice its width and height.
TEST_F(EngineStart, MaximizingAndHidingExcludeEachOtherOnlyOutsideLoading) {
  Load("", "    HideMainForm = True\n    AutoMaximizeWindow = True\n");
  EXPECT_TRUE(Engine->HideMainForm());
  EXPECT_TRUE(Engine->AutoMaximizeWindow());
  EXPECT_EQ(Form->Left(), -2 * Form->Width()) << "moved off the screen at load";
  EXPECT_EQ(Form->Top(), -2 * Form->Height());
  // After loading, each setter clears the other flag.
  Engine->SetAutoMaximizeWindow(true);
  EXPECT_FALSE(Engine->HideMainForm());
  Engine->SetHideMainForm(true);
  EXPECT_FALSE(Engine->AutoMaximizeWindow());
}

TEST_F(EngineStart, TheFormsOwnShowHandlerRunsOnceBeforeTheInstallation) {
  Load("  object Listener: TListener\n    Container = MainInstall\n  end\n", "    RunAutomatic = True\n");
  int shown = 0;
  // The hook saved the handler the form had at load; a handler set now is the form's own.
  Engine->StartOnShow(nullptr);  // hook without a saved handler: runs the installation
  EXPECT_TRUE(Engine->Started());
  EXPECT_TRUE(EngineLog().Contains("code -980"));
  EXPECT_EQ(Form->WindowState(), fw::wsMaximized);
  EngineLog().Lines.clear();
  // A second call logs nothing because the hook runs only once.
  Engine->StartOnShow(nullptr);
  EXPECT_TRUE(EngineLog().Lines.empty()) << "the hook runs once";

  EngineLog().Lines.clear();
  FreeForm();
  Form.reset(new fw::TForm(nullptr));
  // The form's handler is set before InitFromText, so the engine's hook saves it as the form's
  // stored handler.
  Form->OnShow = [&](fw::TObject* Sender) {
    ++shown;
    EngineLog().Add("form shown");
  };
  // The form's handler is in place before the engine loads, as a stored handler is.
  Form->InitFromText("object Form: TForm\n  object MainInstall: TTestInstall\n    RunAutomatic = False\n  end\nend\n",
                     "TFORM");
  Engine = dynamic_cast<TTestInstall*>(Form->FindComponent("MainInstall"));
  ASSERT_NE(Engine, nullptr);
  // Two calls to OnShow still call the saved handler once, and with RunAutomatic off no
  // installation starts.
  Form->OnShow(Form.get());
  Form->OnShow(Form.get());
  EXPECT_EQ(shown, 1) << "with RunAutomatic off the hook stays and does nothing more";
  EXPECT_FALSE(EngineLog().Contains("code -980"));
}

TEST_F(EngineStart, SettersKeepTheirRules) {
  Load();
  // Without a location dtWeb is refused and the type stays dtTraditional.
  EXPECT_THROW(Engine->SetDistributeType(dtWeb), IEInstall);
  EXPECT_EQ(Engine->DistributeType(), dtTraditional);
  fw::TComponent notALocation(nullptr);
  EXPECT_THROW(Engine->SetNetLocationComponent(&notALocation), IEInstall);
  EXPECT_EQ(Engine->NetLocation(), nullptr);
  fw::TStringList files;
  files.Add("setup.ini");
  // A line of only spaces and an empty line are both left out of PresetupFiles.
  files.Add("   ");
  files.Add("");
  files.Add("readme.txt");
  Engine->SetPresetupFiles(&files);
  EXPECT_EQ(Engine->PresetupFiles()->ToVector(), (std::vector<std::string>{"setup.ini", "readme.txt"}));
  TBuildInfo info;
  info.SetAppName("Product");
  Engine->SetBuildInfo(&info);
  EXPECT_EQ(Engine->BuildInfo()->AppName(), "Product");
}

}  // namespace

namespace {

// A net install location of the tests: never downloads.
class TTestLocation : public fw::TComponent, public INetInstallLocation {
  FW_CLASS(TTestLocation, fw::TComponent)
 public:
  explicit TTestLocation(fw::TComponent* AOwner) : fw::TComponent(AOwner) {}
  bool LoginInformationUsable() const override { return true; }
  std::string Hostname() const override { return "localhost"; }
  std::string Directory() const override { return "/"; }
  TNetProtocol Protocol() const override { return ipHTTP; }
  void DownloadFile(const std::string&, const std::string&, const TDataReceivedEvent&) override {}
};

const fw::TClass& TTestLocation::StaticClass() {
  static const fw::TClass cls = fw::TClassDef<TTestLocation>().Creatable();
  return cls;
}

TEST_F(EngineStart, ALocationThatGoesIsDroppedWithoutTheSettersChecks) {
  // The class must be registered before the form text can create a TTestLocation.
  fw::RegisterClasses({&TTestLocation::StaticClass()});
  Load("  object Location: TTestLocation\n  end\n", "    NetLocation = Location\n    DistributeType = dtWeb\n");
  auto* location = dynamic_cast<TTestLocation*>(Form->FindComponent("Location"));
  ASSERT_NE(location, nullptr);
  // A dtWeb read from the form is kept as it is, without the setter's check that refuses it.
  EXPECT_EQ(Engine->DistributeType(), dtWeb) << "a stored distribution is taken as it is";
  EXPECT_EQ(Engine->EngineNetInstallLocation(), static_cast<INetInstallLocation*>(location));
  // Freeing the location clears the engine's references to it and sets the type back to
  // dtTraditional.
  location->Free();
  EXPECT_EQ(Engine->NetLocation(), nullptr);
  EXPECT_EQ(Engine->EngineNetInstallLocation(), nullptr);
  EXPECT_EQ(Engine->DistributeType(), dtTraditional);
  // The whole form goes at the program's end, the location before or after the engine.
  Load("  object Location: TTestLocation\n  end\n", "    NetLocation = Location\n    DistributeType = dtWeb\n");
  EXPECT_NO_THROW(FreeForm());
}

TEST_F(EngineStart, AnUninstallerThatGoesIsNotAddedBackByTheBuild) {
  Load("  object Uninstaller: TUninstallEXE\n  end\n");
  // With an uninstaller on the form the build adds one on create; freeing it turns that off.
  EXPECT_TRUE(Engine->BuildInfo()->AddUninstallOnCreate());
  Form->FindComponent("Uninstaller")->Free();
  EXPECT_FALSE(Engine->BuildInfo()->AddUninstallOnCreate());
}

TEST_F(EngineStart, TheEnginesLocationServesTheWholeRunUntilItGoes) {
  Load("  object Location: TNetInstallLocation\n  end\n", "    NetLocation = Location\n    DistributeType = dtWeb\n");
  auto* location = dynamic_cast<TNetInstallLocation*>(Form->FindComponent("Location"));
  ASSERT_NE(location, nullptr);
  EXPECT_EQ(GlobalNetLocation(), location);
  // Setting no location clears the global location too, so downloads have none.
  Engine->SetNetLocationComponent(nullptr);
  EXPECT_EQ(GlobalNetLocation(), nullptr) << "an engine without a location leaves none for the downloads";
  Engine->SetNetLocationComponent(location);
  EXPECT_EQ(GlobalNetLocation(), location);
  // Freeing the location clears the global one as well and returns the type to dtTraditional.
  location->Free();
  EXPECT_EQ(GlobalNetLocation(), nullptr);
  EXPECT_EQ(Engine->DistributeType(), dtTraditional);
}

}  // namespace

namespace {

TEST_F(EngineStart, TheExtendedInformationReachesTheUninstallerAndForgetsFilesThatGo) {
  // The DisplayIcon property names the Icon file component, so the engine's extended information
  // refers to it.
  Load("  object Icon: TInstallFile\n    Container = MainInstall\n    FileName = 'app.exe'\n  end\n",
       "    win2KExtendedInformation.Contact = 'Kavel Software'\n    win2KExtendedInformation.DisplayIcon = Icon\n");
  auto* source = dynamic_cast<IAddRemoveInformationSource*>(GlobalInstall());
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->EngineExtendedInformation().Contact(), "Kavel Software");
  auto* icon = dynamic_cast<TCustomInstallFile*>(Form->FindComponent("Icon"));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(source->EngineExtendedInformation().DisplayIcon(), icon);
  // When the icon component is freed, the extended information's DisplayIcon becomes null.
  icon->Free();
  EXPECT_EQ(source->EngineExtendedInformation().DisplayIcon(), nullptr);
  // The registration information the uninstaller source returns is the engine's own object.
  EXPECT_EQ(&source->EngineRegistrationInformation(), Engine->RegistrationInformation());
}

}  // namespace
