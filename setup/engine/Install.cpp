/*
 * Builds and sets up the install engine component, registers its published properties and events,
 * and chooses at start-up what the run does. The constructor fills in defaults and registers the
 * one engine as global. It also claims the application's exception handler. Loaded runs once the
 * form's stream is read: it parses the command line, fixes the source folder, install record and
 * main form, then calls DispatchStart. DispatchStart takes back dead runs and then either builds,
 * copies to floppies, continues after a reboot, or hooks the main form's OnShow so that
 * StartOnShow starts Process on the first show. The platform calls (arguments, file names, message
 * boxes) are virtual so that they can be replaced.
 */
#include "Install.h"

// windows.h first: the framework's headers below use its types.
#include <windows.h>

#include <cstdlib>

#include "BuildInfo.h"
#include "LoaderFolderSweep.h"
#include "archive/ArchiveText.h"
#include "core/ClassDef.h"
#include "core/Strings.h"
#include "gui/Forms.h"
#include "gui/Graphics.h"
#include "gui/GuiStartup.h"
#include "objects/InstallLists.h"
#include "objects/InstallRunJournal.h"
#include "objects/NetInstallLocation.h"
#include "paths/EngineSpecifiers.h"
#include "paths/StandardSpecifiers.h"
#include "support/InstallInformation.h"
#include "support/NetInstallLocation.h"
#include "support/PathStrings.h"
#include "support/ProgramLauncher.h"

namespace setup {

namespace {

constexpr char kThemeBitmapResource[] = "INSTALLTHEME1";
constexpr int kThemeWidth = 117;
constexpr int kThemeHeight = 290;

// Null when there is no standard list or the class is not in it; callers store that null as the
// specifier.
TCustomPathSpecifier* StandardSpecifier(const fw::TClass& Class) {
  TStandardPathSpecList* list = StandardPathSpecifiers();
  return list != nullptr ? list->Find(Class) : nullptr;
}

// The bitmap resource as the bytes of a bitmap file (the resource lacks the file header).
std::vector<uint8_t> ThemeBitmapFile() {
  HMODULE module = fw::ModuleInstance();
  HRSRC info = FindResourceA(module, kThemeBitmapResource, reinterpret_cast<LPCSTR>(RT_BITMAP));
  HGLOBAL data = info != nullptr ? LoadResource(module, info) : nullptr;
  const auto* bytes = data != nullptr ? static_cast<const uint8_t*>(LockResource(data)) : nullptr;
  DWORD size = info != nullptr ? SizeofResource(module, info) : 0;
  if (bytes == nullptr || size < sizeof(BITMAPINFOHEADER)) return {};
  BITMAPINFOHEADER header;
  memcpy(&header, bytes, sizeof(header));
  // A palette follows the info header only for 8 bits or fewer when biClrUsed is 0. For an 8-bit
  // bitmap that is 256 entries, so pixels start at 14 + 40 + 256*4 = 1078. A 24-bit bitmap has no
  // palette, so they start at 14 + 40 = 54.
  DWORD colours = header.biClrUsed != 0 ? header.biClrUsed : (header.biBitCount <= 8 ? 1u << header.biBitCount : 0u);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfSize = static_cast<DWORD>(sizeof(file) + size);
  file.bfOffBits = static_cast<DWORD>(sizeof(file) + header.biSize + colours * sizeof(RGBQUAD));
  std::vector<uint8_t> result(sizeof(file) + size);
  memcpy(result.data(), &file, sizeof(file));
  memcpy(result.data() + sizeof(file), bytes, size);
  return result;
}

std::string ModuleFileName(HMODULE Module) {
  char buffer[MAX_PATH * 2];
  DWORD length = GetModuleFileNameA(Module, buffer, sizeof(buffer));
  // A full buffer means the name was cut off, so both that and a failure (length 0) give an empty
  // string rather than a partial path.
  return std::string(buffer, length < sizeof(buffer) ? length : 0);
}

bool IsLibraryBuild() {
  // In a library build the framework's module is the library, not the process's executable, so the
  // two handles differ.
  return fw::ModuleInstance() != GetModuleHandleA(nullptr);
}

// A box with the application's title, the icon given and an OK button; long paths broken
// into lines, as in every box of the engine.
void ShowBox(const std::string& Text, UINT Icon) {
  // With no application object the box has an empty title.
  const std::string title = fw::Application != nullptr ? fw::Application->Title() : std::string();
  MessageBoxA(GetActiveWindow(), BreakLongWords(Text, kLongestMessageWord).c_str(), title.c_str(), MB_OK | Icon);
}

}  // namespace

const fw::TClass& TCustomInstall::StaticClass() {
  // A function-local static is built once, on first use, and shared by every later call.
  static const fw::TClass cls = fw::TClassDef<TCustomInstall>();
  return cls;
}

const fw::TClass& TInstall::StaticClass() {
  using T = TInstall;
  // Each entry binds a stored property name to its getter and setter. "win2KExtendedInformation"
  // is stored under that name but reads and writes ExtendedInformation.
  static const fw::TClass cls =
      fw::TClassDef<T>()
          .Creatable()
          .Enum("AddToArchive", LzhCommandInfo(), &T::AddToArchive, &T::SetAddToArchive)
          .String("ArchiveFile", &T::ArchiveFile, &T::SetArchiveFile)
          .Component("ArchiveFileType", &T::ArchiveFileType, &T::SetArchiveFileType)
          .Boolean("AutoMaximizeWindow", &T::AutoMaximizeWindow, &T::SetAutoMaximizeWindow)
          .Object("BuildInfo", &T::BuildInfo, &T::SetBuildInfo)
          .String("Description", &T::Description, &T::SetDescription)
          .String("DestDir", &T::DestDir, &T::SetDestDir)
          .Component("DestDirType", &T::DestDirType, &T::SetDestDirType)
          .Object("DialogThemeBitmap", &T::DialogThemeBitmap, &T::SetDialogThemeBitmap)
          .Enum("DistributeType", DistributeTypeInfo(), &T::DistributeType, &T::SetDistributeType)
          .Boolean("HideMainForm", &T::HideMainForm, &T::SetHideMainForm)
          .Boolean("Include", &T::Include, &T::SetInclude)
          .Object("Information", &T::Information, &T::SetInformation)
          .Set("InstallTypes", InstallTypeInfo(), &T::InstallTypes, &T::SetInstallTypes)
          .Object("win2KExtendedInformation", &T::ExtendedInformation, &T::SetExtendedInformation)
          .Component("NetLocation", &T::NetLocation, &T::SetNetLocationComponent)
          .Boolean("NoUninstall", &T::NoUninstall, &T::SetNoUninstall)
          .Set("OS", OSVerTypeInfo(), &T::OS, &T::SetOS)
          .StringList(
              "PresetupFiles", [](const T* t) { return t->PresetupFiles()->ToVector(); },
              [](T* t, const std::vector<std::string>& v) {
                // SetPresetupFiles copies and filters the list, so blank lines in the stored
                // vector do not survive a load.
                fw::TStringList list;
                for (const std::string& line : v) list.Add(line);
                t->SetPresetupFiles(&list);
              })
          .Boolean("Reboot", &T::Reboot, &T::SetReboot)
          .Boolean("RunAutomatic", &T::RunAutomatic, &T::SetRunAutomatic)
          .Boolean("UseLoadingProgram", &T::UseLoadingProgram, &T::SetUseLoadingProgram)
          .Event("OnAfterInitialized", static_cast<fw::TNotifyEvent T::*>(&T::OnAfterInitialized))
          .Event("OnAfterInstallObjects", static_cast<TAfterInstallObjectsEvent T::*>(&T::OnAfterInstallObjects))
          .Event("OnAfterNotifyBadInstall", static_cast<fw::TNotifyEvent T::*>(&T::OnAfterNotifyBadInstall))
          .Event("OnAfterNotifyGoodInstall", static_cast<fw::TNotifyEvent T::*>(&T::OnAfterNotifyGoodInstall))
          .Event("OnAfterReadArchiveInfo", static_cast<fw::TNotifyEvent T::*>(&T::OnAfterReadArchiveInfo))
          .Event("OnBeforeCleanup", static_cast<TCleanupEvent T::*>(&T::OnBeforeCleanup))
          .Event("OnBeforeInstallObjects", static_cast<TInstallContainerNotifyEvent T::*>(&T::OnBeforeInstallObjects))
          .Event("OnBeforeNotifyBadInstall", static_cast<fw::TNotifyEvent T::*>(&T::OnBeforeNotifyBadInstall))
          .Event("OnBeforeNotifyGoodInstall", static_cast<fw::TNotifyEvent T::*>(&T::OnBeforeNotifyGoodInstall))
          .Event("OnBeforeReadArchiveInfo", static_cast<fw::TNotifyEvent T::*>(&T::OnBeforeReadArchiveInfo))
          .Event("OnBeforeReboot", static_cast<TRebootWindowsEvent T::*>(&T::OnBeforeReboot))
          .Event("OnBeforeRunFile", static_cast<TBeforeRunFileEvent T::*>(&T::OnBeforeRunFile))
          .Event("OnBeforeShutdown", static_cast<TUserAbortEvent T::*>(&T::OnBeforeShutdown))
          .Event("OnFailedReboot", static_cast<fw::TNotifyEvent T::*>(&T::OnFailedReboot))
          .Event("OnNewDisk", static_cast<TInstallFileNewDiskEvent T::*>(&T::OnNewDisk))
          .Event("OnReplacing", static_cast<TInstallFileNotifyEvent T::*>(&T::OnReplacing))
          .Event("OnStatus", static_cast<TInstallFileStatusEvent T::*>(&T::OnStatus))
          .Event("OnUserAbort", static_cast<TUserAbortEvent T::*>(&T::OnUserAbort));
  return cls;
}

TCustomInstall::TCustomInstall(fw::TComponent* AOwner) : TFileContainer(AOwner, rtFileContainer) {
  SetInstallTypes(TInstallTypeSet{itFull});
  // Only one engine may exist. The check runs before SetGlobalInstall, so a constructor that
  // throws here or at the owner check leaves the existing engine registered.
  if (GlobalInstall() != nullptr)
    throw IEInstall(
        "The TInstall component does not currently support the use of 2 TInstall components in the same project");
  if (dynamic_cast<fw::TCustomForm*>(AOwner) == nullptr)
    throw IEInstall("The owner of the TInstall component must be a TCustomForm or a TForm");
  // The engine names no container folder of its own.
  AdoptPathSpecifier(nullptr);
  SetFireAfterInstallObjects(false);
  FBuildInfo = std::make_unique<TBuildInfo>();
  FDialogThemeBitmap = std::make_unique<fw::TPicture>();
  // Without the resource, or if it is too small to hold an info header, the theme picture stays
  // empty.
  if (std::vector<uint8_t> theme = ThemeBitmapFile(); !theme.empty()) {
    fw::TBitmap bitmap;
    bitmap.LoadFromBytes(theme);
    FDialogThemeBitmap->SetGraphic(&bitmap);
  }
  FInformation = std::make_unique<TInstallInformation>();
  FRegistrationInformation = std::make_unique<TRegistrationInformation>();
  FExtendedInformation = std::make_unique<TControlPanelExtensionInformation>();
  FPresetupFiles = std::make_unique<fw::TStringList>();
  StoreArchiveFileType(StandardSpecifier(TpsMainArchiveFile::StaticClass()));
  StoreArchiveFile(std::string());
  // The engine registers itself only after both owner checks have passed.
  SetGlobalInstall(this);
  DefaultDestDirType(StandardSpecifier(TpsProgramFiles::StaticClass()));
  SetDestDir("\\MyApplication");
  SetDescription("TInstall component");
  // The engine takes over the application's exception handler only at run time. The destructor
  // gives it back only if it still points at this engine.
  if (!IsDesignTime(AOwner) && fw::Application != nullptr)
    fw::Application->OnException = fw::TExceptionEvent(this, &TCustomInstall::HandleException);
}

TCustomInstall::~TCustomInstall() {
  // Puts back the main form's own OnShow if the engine's handler is still installed.
  RestoreOnShow();
  if (fw::Application != nullptr && fw::Application->OnException.Data() == this) fw::Application->OnException = nullptr;
  // The cleanup batch runs hidden. A destructor must not throw, so launcher failures are
  // swallowed.
  if (FCleanupBatchWritten) {
    try {
      TProgramLauncher launcher(nullptr);
      launcher.SetFileName(FCleanupBatchFile);
      launcher.SetShowMode(smHide);
      launcher.Execute();
    } catch (...) {
      // The loader's folder stays; nothing else depends on it.
    }
  }
}

// --- properties --------------------------------------------------------------------

void TCustomInstall::SetAutoMaximizeWindow(bool Value) {
  FAutoMaximizeWindow = Value;
  // Maximising and hiding the form exclude each other when set by hand. While loading, both stored
  // values are kept as they were streamed.
  if (Value && !IsLoading()) FHideMainForm = false;
}

void TCustomInstall::SetHideMainForm(bool Value) {
  FHideMainForm = Value;
  if (Value && !IsLoading()) FAutoMaximizeWindow = false;
}

void TCustomInstall::SetBuildInfo(TBuildInfo* Value) {
  // Assign copies into the engine's own object. The caller keeps ownership of Value.
  FBuildInfo->Assign(Value);
}

void TCustomInstall::SetDialogThemeBitmap(fw::TPicture* Value) {
  FDialogThemeBitmap->Assign(Value);
}

void TCustomInstall::SetInformation(TInstallInformation* Value) {
  FInformation->Assign(Value);
}

void TCustomInstall::SetExtendedInformation(TControlPanelExtensionInformation* Value) {
  FExtendedInformation->Assign(Value);
}

void TCustomInstall::RemoveReference(TInstallContainer* Obj) {
  TFileContainer::RemoveReference(Obj);
  FExtendedInformation->RemoveReference(Obj);
}

void TCustomInstall::SetPresetupFiles(fw::TStrings* Value) {
  // Null clears the list. Lines that trim to empty are dropped, and the others are kept untrimmed:
  // {"a.exe", "  ", "b.dll"} becomes {"a.exe", "b.dll"}.
  fw::TStringList lines;
  if (Value != nullptr)
    for (int i = 0; i < Value->Count(); ++i)
      if (!fw::Trim(Value->Get(i)).empty()) lines.Add(Value->Get(i));
  FPresetupFiles->Assign(&lines);
}

void TCustomInstall::SetUseLoadingProgram(bool Value) {
  FUseLoadingProgram = Value;
  // Turning the loading program on by hand resets the archive to the main archive file with no
  // name. While loading, the stored archive settings stand.
  if (Value && !IsLoading()) {
    StoreArchiveFileType(StandardSpecifier(TpsMainArchiveFile::StaticClass()));
    StoreArchiveFile(std::string());
  }
}

void TCustomInstall::SetDistributeType(TDistributeType Value) {
  // Streamed values are accepted unchecked. Set by hand, the value may change only at design time,
  // and any type other than traditional needs a net location first.
  if (!IsLoading()) {
    if (!IsDesignTime(this)) throw IEInstall("DistributeType can only be set at design-time");
    if (Value != dtTraditional && FNetLocation == nullptr)
      throw IEInstallNetLocNil(
          "Must assign a net location via the NetLocation property before you can set the distribute type");
  }
  FDistributeType = Value;
}

void TCustomInstall::SetNetLocationComponent(fw::TComponent* Value) {
  auto* location = dynamic_cast<INetInstallLocation*>(Value);
  // The component is validated before anything changes, so a rejected value leaves the old
  // location fully in place.
  if (Value != nullptr && location == nullptr)
    throw IEInstall("%s is not a net install location and cannot be the NetLocation of %s", Value->Name(), Name());
  // The free notification moves from the old component to the new one, so Notification can clear
  // the pointers if the new one is destroyed.
  if (FNetLocationComponent != nullptr) FNetLocationComponent->RemoveFreeNotification(this);
  FNetLocationComponent = Value;
  FNetLocation = location;
  if (Value != nullptr) Value->FreeNotification(this);
  SetNetLocation(location);
  // The downloads of the whole run go through the engine's location.
  SetGlobalNetLocation(dynamic_cast<TCustomNetInstallLocation*>(Value));
  // Clearing the location also forces the distribution back to traditional, without the
  // design-time check of SetDistributeType.
  if (Value == nullptr) FDistributeType = dtTraditional;
}

void TCustomInstall::Notification(fw::TComponent* AComponent, fw::TOperation Operation) {
  TFileContainer::Notification(AComponent, Operation);
  if (Operation != fw::opRemove || AComponent == nullptr) return;
  if (AComponent == FNetLocationComponent) {
    // A location that goes is dropped as it is, never through the setter's checks.
    FNetLocationComponent = nullptr;
    FNetLocation = nullptr;
    TFileRelated::SetNetLocation(nullptr);
    FDistributeType = dtTraditional;
  }
  // The form pointer is dropped so RestoreOnShow and StartOnShow never touch a destroyed form.
  if (AComponent == FMainForm) FMainForm = nullptr;
}

void TCustomInstall::EngineUninstallerRemoved() {
  // Safe to call even if the build info does not exist.
  if (FBuildInfo) FBuildInfo->SetAddUninstallOnCreate(false);
}

bool TCustomInstall::EngineSelfExtractSwitch(std::string& FileName) const {
  if (!FSwitches.Has(swSelfExtract)) return false;
  // FileName is written only when the switch is present; otherwise the caller's string is left as
  // it was.
  FileName = FSwitches.Value(swSelfExtract);
  return true;
}

// --- what the platform gives ------------------------------------------------------------

std::vector<std::string> TCustomInstall::CommandLineArguments() const {
  std::vector<std::string> arguments;
  // Index 0 of the runtime's argument array is the program name, so arguments start at 1.
  for (int i = 1; i < __argc; ++i) arguments.emplace_back(__argv[i]);
  return arguments;
}

std::string TCustomInstall::ProgramFileName() const {
  return IsLibraryBuild() ? GetLibraryFileName() : ModuleFileName(nullptr);
}

void TCustomInstall::TerminateApplication() {
  if (fw::Application != nullptr) fw::Application->Terminate();
}

// Boxes break a long path into lines: in one line the box would be wider than the screen.
void TCustomInstall::ShowError(const fw::Exception& E) {
  if (fw::Application != nullptr)
    fw::Application->ShowException(fw::Exception(BreakLongWords(E.Message(), kLongestMessageWord)));
}

void TCustomInstall::ShowMessage(const std::string& Text) {
  ShowBox(Text, MB_ICONINFORMATION);
}

void TCustomInstall::ShowWarning(const std::string& Text) {
  ShowBox(Text, MB_ICONWARNING);
}

std::string TCustomInstall::GetLibraryFileName() const {
  return ModuleFileName(fw::ModuleInstance());
}

std::string TCustomInstall::GetProgramDir() const {
  // For example "C:\Setup\setup.exe" gives "C:\Setup".
  return RemoveTrailingBackslash(ExtractFilePath(ProgramFileName()));
}

std::string TCustomInstall::GetSetupFileName() const {
  // The library's file wins, then the archive path when self-extracting (switch e), then the
  // program file.
  if (IsLibraryBuild()) return GetLibraryFileName();
  if (FSwitches.Has(swSelfExtract)) return GetArchivePath();
  return ProgramFileName();
}

// --- start-up ---------------------------------------------------------------------------

void TCustomInstall::ParseCommandLine() {
  // Clearing first means a parse that throws leaves no switches from an earlier parse.
  FSwitches = TInstallSwitches();
  FSwitches = ParseInstallSwitches(CommandLineArguments());
}

void TCustomInstall::Loaded() {
  TFileContainer::Loaded();
  bool design = IsDesignTime(this);
  if (!design) {
    ParseCommandLine();
    // A debug run must name its build folder with a non-blank source switch.
    if (FSwitches.Has(swDebug) && (!FSwitches.Has(swSource) || fw::Trim(FSwitches.Value(swSource)).empty()))
      throw IEInstall(
          "You forgot to pass in the build directory. In Run | Parameters, follow this format: -d \"-sC:\\My Build\"");
  }
  // At design time the switches were never parsed, so the source folder is always the program's
  // folder.
  FSourceDir = FSwitches.Has(swSource) ? RemoveTrailingBackslash(FSwitches.Value(swSource)) : GetProgramDir();
  std::string key;
  // Looks the record up without making one. Key comes back empty when there is none.
  FindInstallRecord(false, key);
  if (InstallRecordKey() != nullptr) *InstallRecordKey() = key;
  std::string local;
  if (GetLocalArchiveFile(local)) SetLocalArchivePath(local);
  // The application's main form is preferred; otherwise the owner, checked by the constructor to
  // be a form.
  if (fw::Application != nullptr && fw::Application->MainForm() != nullptr)
    FMainForm = fw::Application->MainForm();
  else
    FMainForm = dynamic_cast<fw::TCustomForm*>(Owner());
  if (FMainForm == nullptr && FRunAutomatic)
    throw IEInstall(
        "Application.MainForm is undefined and the TInstall is not on a form. Therefore, therefore the TInstall can't "
        "run the installation automatically");
  if (FMainForm != nullptr) FMainForm->FreeNotification(this);
  // The first of default, compact and full found in InstallTypes is chosen. {itCompact, itFull}
  // selects itCompact. An empty set leaves itFull.
  SetSelectedInstallType(itFull);
  for (TInstallType type : {itDefault, itCompact, itFull})
    if (InstallTypes().Contains(type)) {
      SetSelectedInstallType(type);
      break;
    }
  // Design time never dispatches, so the form designer does nothing at start-up.
  if (!design) DispatchStart();
}

void TCustomInstall::DispatchStart() {
  // Before anything else, what runs that died left behind goes: their changes, and
  // the folders of loaders that no longer run.
  TakeBackUnfinishedRuns();
  RemoveAbandonedLoaderFolders(GetProgramDir());
  // Only one branch runs, in the order shown: with both b and f on the command line only the build
  // runs. Without a main form nothing is hooked and no install starts.
  if (FSwitches.Has(swBuild)) {
    BuildFromBuildInf();
  } else if (FSwitches.Has(swFloppies)) {
    TransferToFloppies("a:");
  } else if (FSwitches.Has(swAfterReboot)) {
    // The continuation runs while the form loads: its failures take the bad-install path
    // here, as failures of an install run do in the message loop.
    try {
      FinishAfterReboot();
    } catch (...) {
      // Routed to the application's handler, which the constructor set to HandleException. With no
      // application object the error propagates out of Loaded.
      if (fw::Application != nullptr)
        fw::Application->HandleException(this);
      else
        throw;
    }
  } else if (FMainForm != nullptr) {
    HookMainForm();
  }
}

void TCustomInstall::TakeBackUnfinishedRuns() {
  // Before anything else: an installation that died half-way (killed, crashed, the power
  // lost) leaves the machine as it was before it.
  const TUnfinishedRunsTaken taken = setup::TakeBackUnfinishedRuns();
  // Nothing taken back means no box at all.
  if (taken.Runs == 0) return;
  std::string text = TranslateEnglishText("Setup took back an installation that did not finish.");
  if (!taken.Stayed.empty()) text += "\n" + UndoLeftText(taken.Stayed);
  ShowMessage(text);
}

void TCustomInstall::HookMainForm() {
  // Only a TForm has its OnShow hooked; a form that is only a TCustomForm never starts the run on
  // show.
  if (dynamic_cast<fw::TForm*>(FMainForm) != nullptr) {
    FSavedOnShow = FMainForm->OnShow;
    FMainForm->OnShow = fw::TNotifyEvent(this, &TCustomInstall::StartOnShow);
  }
  if (FHideMainForm) {
    // Moves the form off-screen by twice its size: a form 400 wide goes to left -800.
    FMainForm->SetLeft(-2 * FMainForm->Width());
    FMainForm->SetTop(-2 * FMainForm->Height());
  }
}

void TCustomInstall::RestoreOnShow() {
  if (FMainForm == nullptr || IsDesignTime(this) || !FSavedOnShow) return;
  // A form that is being destroyed is left alone.
  if (dynamic_cast<fw::TForm*>(FMainForm) == nullptr || FMainForm->ComponentState().Contains(fw::csDestroying)) return;
  if (FMainForm->OnShow.Data() == this) FMainForm->OnShow = FSavedOnShow;
}

void TCustomInstall::StartOnShow(fw::TObject* Sender) {
  // OnShow fires on every show. FStarted lets only the first one reach the installation.
  if (FStarted) return;
  // The form's own handler runs first, with the owner as its sender.
  if (FSavedOnShow) FSavedOnShow(Owner());
  FStarted = true;
  if (FMainForm != nullptr && FAutoMaximizeWindow) {
    FMainForm->SetWindowState(fw::wsMaximized);
    FMainForm->Repaint();
  }
  // Without RunAutomatic the hook stays in place, and FStarted keeps later shows from doing
  // anything.
  if (!FRunAutomatic) return;
  // The form's own handler is put back before Process, so shows during the run go straight to it.
  if (Owner() == nullptr || !Owner()->ComponentState().Contains(fw::csDestroying)) RestoreOnShow();
  Process();
}

}  // namespace setup
