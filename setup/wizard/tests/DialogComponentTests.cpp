// Dialog components: their managers' lists, their own modal form placed by their
// position, and the settings they lend to the wizard page they are registered with.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Screenshot.h"
#include "WizardTestSupport.h"
#include "objects/StatusParameters.h"
#include "support/Errors.h"
#include "wizard/BaseFormContainer.h"
#include "wizard/BaseInstallDlg.h"
#include "wizard/WelcomePage.h"

namespace setup::testing {

// A form that is shown through a dialog only: it belongs to no manager itself.
class TProbeDialogPage : public TWizardPage {
  FW_CLASS(TProbeDialogPage, TWizardPage)
 public:
  // Built for the uninstall type, then SetDM(nullptr) leaves it with no manager, so the page
  // reaches the user only through TProbeDialog, whose FormClass names this class.
  explicit TProbeDialogPage(fw::TComponent* AOwner) : TWizardPage(AOwner, dmUninstall, 0) { SetDM(nullptr); }
  // Made known to the class description under the name "OkBtn" in StaticClass below.
  fw::TButton* OkBtn = nullptr;
};

const fw::TClass& TProbeDialogPage::StaticClass() {
  // Built once, on the first call; Creatable lets CreateRegisteredForm and the dialog construct
  // the page from this description alone.
  static const fw::TClass cls = fw::TClassDef<TProbeDialogPage>().Creatable().Field("OkBtn", &TProbeDialogPage::OkBtn);
  return cls;
}

// A progress window that joins a copy run only while a test wants it, and only the one
// made for the entry registered last: the entries of the test's earlier runs stay
// registered for the program's life, and their windows are made first.
class TProbeCopyForm : public TBaseDuringCopyForm {
  FW_CLASS(TProbeCopyForm, TBaseDuringCopyForm)
 public:
  explicit TProbeCopyForm(fw::TComponent* AOwner) : TBaseDuringCopyForm(AOwner) {
    // Made counts only while Wanted is set, since && stops before the increment otherwise. With
    // two entries registered, the first window made brings Made to 1 and stays detached; the
    // second brings it to 2, equal to Registered, and only that one joins the copy-files manager.
    if (Wanted && ++Made == Registered) SetDM(FindDialogManager(dmDuringCopyFiles));
  }
  // Set by the copy test just around its NotifyDuringCopyForms call, so windows made at any other
  // time never attach.
  static inline bool Wanted = false;
  // Raised by the test right after each RegisterDuringCopyForm call.
  static inline int Registered = 0;  // the entries registered so far
  // Reset to 0 by the test before each copy run.
  static inline int Made = 0;        // the windows made in the copy run
};

const fw::TClass& TProbeCopyForm::StaticClass() {
  static const fw::TClass cls = fw::TClassDef<TProbeCopyForm>().Creatable();
  return cls;
}

// A dialog component whose form is TProbeDialogPage and whose CanShow answer the tests set through
// Showable.
class TProbeDialog : public TCustomBaseInstallDlg {
  FW_CLASS(TProbeDialog, TCustomBaseInstallDlg)
 public:
  using TCustomBaseInstallDlg::TCustomBaseInstallDlg;
  // Set to false to check that Execute then answers true with no form, and that the wizard passes
  // the page over.
  bool Showable = true;
  const fw::TClass& FormClass() const override { return TProbeDialogPage::StaticClass(); }
  bool CanShow() override { return Showable; }
};

const fw::TClass& TProbeDialog::StaticClass() {
  static const fw::TClass cls = fw::TClassDef<TProbeDialog>().Creatable();
  return cls;
}

namespace {

using ::testing::ElementsAre;
using testsupport::TUserThread;

// Runs Action and returns the message of an fw::Exception it throws, or "no error" when it
// returns; other exception types reach the test unchanged.
std::string FailureOf(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const fw::Exception& e) {
    return e.what();
  }
  return "no error";
}

class DialogComponentTest : public ::testing::Test {
 protected:
  // The shared probe page list and log are emptied, so one test's pages cannot show up in the
  // next; each test gets a fresh uninstall manager and a dialog named "ProbeDialog".
  void SetUp() override {
    gProbePages.clear();
    gProbeLog.clear();
    manager = config.AddManager(dmUninstall, "UninstallManager");
    dialog = new TProbeDialog(config.Owner());
    dialog->SetName("ProbeDialog");
  }
  // Emptied again so the shared lists hold nothing once the fixture has finished.
  void TearDown() override {
    gProbePages.clear();
    gProbeLog.clear();
  }
  TWizardConfiguration config;
  TDialogManager* manager = nullptr;
  TProbeDialog* dialog = nullptr;
};

TEST_F(DialogComponentTest, ManagersListTheirDialogsUntilEitherGoes) {
  // A dialog hears the broadcast codes as the managers do.
  EXPECT_EQ(dialog->RegisteredType(), 9000);
  // A new dialog takes all four install types.
  EXPECT_EQ(dialog->InstallTypes(), (TInstallTypeSet{itFull, itDefault, itCompact, itCustom}));
  ASSERT_NE(UserInterfaceFormEntries(), nullptr);
  EXPECT_TRUE(UserInterfaceFormEntries()->empty());

  // A null dialog is refused with an error that names the manager.
  EXPECT_EQ(FailureOf([&] { manager->AddDialog(nullptr); }),
            "Cannot add a NIL Dialog to the Dialog Manager UninstallManager");
  TDialogManager* other = config.AddManager(dmBeforeInstall, "OtherManager");
  // Giving the dialog a manager adds it to that manager's list; giving it another moves it, as the
  // next checks show.
  dialog->SetDialogManager(manager);
  EXPECT_THAT(manager->Dialogs(), ElementsAre(dialog));
  dialog->SetDialogManager(other);
  EXPECT_TRUE(manager->Dialogs().empty());
  EXPECT_THAT(other->Dialogs(), ElementsAre(dialog));
  manager->RemoveDialog(dialog);  // not listed there: nothing happens
  EXPECT_THAT(other->Dialogs(), ElementsAre(dialog));

  auto* second = new TProbeDialog(config.Owner());
  second->SetDialogManager(other);
  // Freeing a dialog takes it off its manager's list, and freeing the manager clears DialogManager
  // on the dialogs it still lists.
  dialog->Free();
  EXPECT_THAT(other->Dialogs(), ElementsAre(second));
  other->Free();
  EXPECT_EQ(second->DialogManager(), nullptr);
  second->Free();

  // Placed in a designer, a new dialog belongs to the program's engine.
  fw::TOwnedPtr<fw::TForm> designed(new fw::TForm(nullptr));
  // With the owner form in design mode, the new dialog's container is set to the configuration's
  // engine without any SetContainer call.
  designed->SetDesigning(true);
  auto* placed = new TProbeDialog(designed.get());
  EXPECT_EQ(placed->Container(), config.Engine);
}

TEST_F(DialogComponentTest, PagesTakeTheEnginesPictureUnlessTheyHaveTheirOwn) {
  // Makes the registered page with no owner and reads the size of the picture its ThemeBitmap
  // shows; TOwnedPtr disposes of the page on return.
  auto picture = [](const fw::TClass& Class) {
    fw::TOwnedPtr<fw::TCustomForm> page(CreateRegisteredForm(Class, nullptr));
    fw::TPicture& shown = static_cast<TWizardPage*>(page.get())->ThemeBitmap->Picture();
    return std::pair{shown.Width(), shown.Height()};
  };
  // The welcome page shows the engine's 117x290 picture, while the probe page keeps its own 32x32
  // one.
  EXPECT_EQ(picture(TWelcomeForm::StaticClass()), std::pair(117, 290));
  EXPECT_EQ(picture(TProbeDialogPage::StaticClass()), std::pair(32, 32));
  // With the engine's graphic cleared, the welcome page has nothing to take and shows an empty 0x0
  // picture.
  config.Engine->ThemeBitmap.SetGraphic(nullptr);
  EXPECT_EQ(picture(TWelcomeForm::StaticClass()), std::pair(0, 0));
}

TEST_F(DialogComponentTest, ShowsItsOwnFormWhereItsPositionSays) {
  dialog->Position = qdpTopLeft;
  dialog->LeftOffset = 10;
  dialog->TopOffset = 20;
  dialog->Width = 480;
  dialog->Height = 390;
  std::vector<std::string> log;
  dialog->OnBeforeShow = [&](fw::TObject*) { log.push_back("before"); };
  // Logs whether Form() is already null when OnAfterShow fires: "after 1" means the form has been
  // released by then.
  dialog->OnAfterShow = [&](fw::TObject*) { log.push_back("after " + std::to_string(dialog->Form() == nullptr)); };
  RECT placed{};
  {
    // Execute blocks in the modal form, so the user's part runs on its own thread: it finds the
    // form, records where it stands, saves a picture and presses OK.
    TUserThread user([&] {
      HWND form = testsupport::WaitForWindow({.Caption = "Probe dialog"});
      GetWindowRect(form, &placed);
      testsupport::SaveWindowPng(form, "probe-dialog");
      testsupport::Click(testsupport::RequireControl(form, {.Caption = "OK"}));
    });
    EXPECT_TRUE(dialog->Execute());
    // An empty Failure() means the user script ran to its end without throwing.
    EXPECT_EQ(user.Failure(), "");
  }
  // qdpTopLeft with offsets 10 and 20 puts the form's outer rectangle at screen point (10, 20),
  // sized 480 by 390.
  EXPECT_EQ(placed.left, 10);
  EXPECT_EQ(placed.top, 20);
  EXPECT_EQ(placed.right - placed.left, 480);
  EXPECT_EQ(placed.bottom - placed.top, 390);
  EXPECT_THAT(log, ElementsAre("before", "after 1"));

  // Cancel (the engine agrees) is the user's abort; the after-show notification stays
  // silent.
  log.clear();
  {
    TUserThread user([&] {
      HWND form = testsupport::WaitForWindow({.Caption = "Probe dialog"});
      testsupport::Click(testsupport::RequireControl(form, {.Caption = "Cancel"}));
    });
    EXPECT_THROW(dialog->Execute(), EAIUserAbort);
    EXPECT_EQ(user.Failure(), "");
  }
  EXPECT_THAT(log, ElementsAre("before"));
  // The form is released even when the user aborts.
  EXPECT_EQ(dialog->Form(), nullptr);

  // An abort from a notification is a plain "no"; a dialog that cannot show says yes.
  dialog->OnBeforeShow = [](fw::TObject*) { throw fw::EAbort("stop"); };
  EXPECT_FALSE(dialog->Execute());
  dialog->OnBeforeShow = nullptr;
  dialog->OnAfterShow = nullptr;
  // With CanShow false, Execute shows nothing and still answers true.
  dialog->Showable = false;
  EXPECT_TRUE(dialog->Execute());
  // Without a form there is nothing to copy the settings to, and the error names the dialog.
  EXPECT_EQ(FailureOf([&] { dialog->AssignDialogProperties(); }),
            "Cannot AssignDialogProperties for ProbeDialog because the Dialog is Nil");
}

TEST_F(DialogComponentTest, LendsItsSettingsToItsPageInTheWizard) {
  // Ties the probe page class to this dialog, so the wizard makes that page with the dialog's
  // settings.
  RegisterBaseInstallForm(TProbeDialogPage::StaticClass(), dialog);
  dialog->SetDialogManager(manager);
  dialog->SetContainer(config.Engine);
  dialog->PageOrder = 3;
  dialog->TranslateTexts = false;
  dialog->UseOwnLanguage = true;
  dialog->OwnLanguage = 7;
  // For each expected caption the script waits for the wizard, records its caption, and on the
  // dialog's page checks that the page carries the dialog's link, engine, order and language
  // settings, marking the caption otherwise.
  auto run = [&](std::vector<std::string> Expected) {
    std::vector<std::string> captions;
    TUserThread user(WizardScript([&] {
      for (size_t i = 0; i < Expected.size(); ++i) {
        HWND wizard = testsupport::WaitForWindow({.ClassName = "TBaseFormContainer"});
        captions.push_back(testsupport::ControlText(wizard));
        if (captions.back() == "Probe dialog") {
          auto* page = dynamic_cast<TProbeDialogPage*>(dialog->Form());
          if (page == nullptr || page->DC() != dialog || page->Container() != config.Engine || page->Order() != 3 ||
              page->TranslateTexts || !page->UseOwnLanguage || page->OwnLanguage != 7)
            captions.back() += " without the dialog's settings";
        }
        testsupport::Click(WaitForVisibleControl(wizard, {.Caption = "Next >"}));
        // The last Next ends the run, so there is no next caption to wait for.
        if (i + 1 < Expected.size())
          testsupport::WaitUntil([&] { return testsupport::ControlText(wizard) != captions.back(); });
      }
    }));
    // Two probe pages, captioned "Probe 1" and "Probe 5", are set up before each run; the dialog's
    // page, with PageOrder 3, is expected between them.
    gProbePages.assign({{1, false, "1"}, {5, false, "5"}});
    manager->Execute();
    EXPECT_EQ(user.Failure(), "");
    EXPECT_EQ(captions, Expected);
  };
  run({"Probe 1", "Probe dialog", "Probe 5"});
  // After the wizard closes, the dialog no longer holds the page it lent its settings to.
  EXPECT_EQ(dialog->Form(), nullptr);
  // Not shown when it cannot show or belongs to another manager; nor once it is gone.
  dialog->Showable = false;
  run({"Probe 1", "Probe 5"});
  dialog->Showable = true;
  dialog->SetDialogManager(config.AddManager(dmReboot, "RebootManager"));
  run({"Probe 1", "Probe 5"});
  dialog->Free();
  run({"Probe 1", "Probe 5"});
}

TEST_F(DialogComponentTest, PlacesTheProgressWindowItIsRegisteredWith) {
  TDialogManager* copies = config.AddManager(dmDuringCopyFiles, "CopyManager");
  // Registering the window raises Registered, and Made starts from 0, so only the window made for
  // this entry attaches (see TProbeCopyForm).
  RegisterDuringCopyForm(TProbeCopyForm::StaticClass(), dialog);
  ++TProbeCopyForm::Registered;
  TProbeCopyForm::Made = 0;
  TProbeCopyForm::Wanted = true;
  dialog->Position = qdpBottomRight;
  dialog->LeftOffset = 5;
  dialog->TopOffset = 6;
  dialog->Width = 250;
  dialog->Height = 120;
  TFileStatusParameter status;
  // Asking the copy manager to notify its progress windows is what makes them, each TProbeCopyForm
  // going through its constructor's count.
  copies->NotifyDuringCopyForms(&status, nullptr);
  // Cleared at once, so no later window attaches to the copy manager.
  TProbeCopyForm::Wanted = false;
  // The copy manager lists two progress windows, and the one at index 1 is the form the dialog now
  // holds.
  ASSERT_EQ(copies->DuringCopyForms().size(), 2u);
  auto* form = dynamic_cast<TProbeCopyForm*>(dialog->Form());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(copies->DuringCopyForms()[1], form);
  RECT r{};
  GetWindowRect(form->Handle(), &r);
  // qdpBottomRight counts from the screen's far edges: on a 1920-pixel-wide screen, left = 1920 -
  // 250 - 5 = 1665; top also takes off the caption height.
  EXPECT_EQ(r.left, GetSystemMetrics(SM_CXSCREEN) - 250 - 5);
  EXPECT_EQ(r.top, GetSystemMetrics(SM_CYSCREEN) - GetSystemMetrics(SM_CYCAPTION) - 120 - 6);
  // The list is copied before closing, and each window is then freed from that copy.
  std::vector<TBaseDuringCopyForm*> windows = copies->DuringCopyForms();
  copies->CloseDuringCopyForms();
  for (TBaseDuringCopyForm* window : windows) window->Free();
  // Once its window is freed, the dialog no longer holds a form.
  EXPECT_EQ(dialog->Form(), nullptr);
}

}  // namespace
}  // namespace setup::testing
