#include "InstallEngine.h"

#include "InstallContainer.h"
#include "InstallRunJournal.h"
#include "UninstallFileLog.h"
#include "support/InstallInformation.h"

namespace setup {

namespace {
TInstallEngine* gGlobalInstall = nullptr;
}

TInstallEngine::TInstallEngine() = default;

void TInstallEngine::BeginRun() {
  EndRun();
  // Without a product name nothing can be logged; the writers say so themselves.
  if (fw::Trim(EngineInformation().ProductName()).empty()) return;
  FRunJournal = TInstallRunJournal::Begin(ProductUninstallKey());
  FRunFileLog = std::make_unique<TUninstallFileLog>(ProductUninstallKey());
}

void TInstallEngine::EndRun() {
  FRunFileLog.reset();
  // A run that neither ended well nor was taken back (the program ends in the middle of
  // it) is taken back now; what cannot be stays in its record for the next start.
  if (FRunJournal && !FRunJournal->Settled()) {
    try {
      FRunJournal->Undo();
    } catch (...) {
    }
  }
  FRunJournal.reset();
}

TInstallEngine::~TInstallEngine() {
  if (gGlobalInstall == this) gGlobalInstall = nullptr;
}

TInstallEngine* GlobalInstall() { return gGlobalInstall; }

void SetGlobalInstall(TInstallEngine* Engine) { gGlobalInstall = Engine; }

TDistributeType CurrentDistributeType() {
  return gGlobalInstall != nullptr ? gGlobalInstall->EngineDistributeType() : dtTraditionalNet;
}

bool IsInstallRunning() { return gGlobalInstall != nullptr && gGlobalInstall->EngineInstalling(); }

std::string ProductUninstallKey() {
  if (gGlobalInstall == nullptr) throw IEInstallContainer("There is no TInstall component to name the uninstall key");
  const std::string& product = gGlobalInstall->EngineInformation().ProductName();
  if (fw::Trim(product).empty())
    throw IEInstallContainer(
        "The product name in the Information of %s is blank, so the uninstall information cannot be written",
        gGlobalInstall->EngineContainer().Name());
  return kUninstallRootKey + product;
}

}  // namespace setup
