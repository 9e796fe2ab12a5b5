/*
 * Finds the registry keys a registration writes by running it once while HKEY_CLASSES_ROOT,
 * HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER are overridden to three subkeys of a per-process
 * scratch key, and then walking those subkeys. KeysWrittenByTrial keeps a strict order: it makes
 * the scratch key and its subkeys, leads the roots, runs the registration, leads the roots back,
 * collects the keys, closes the subkey handles and removes the scratch key.
 */
#include "RegistrationTrial.h"

#include <algorithm>

#include "RegistryTree.h"
#include "core/SysUtils.h"
#include "support/Registry.h"
#include "support/RegistryLinks.h"

namespace setup {

namespace {

// A root as the trial leads it: to its subkey Name of the scratch key.
struct TTrialRoot {
  HKEY Key;
  TRootKeys Root;
  const char* Name;
  // The open subkey; it must be closed before the scratch key is removed.
  fw::TRegKeyHandle Scratch;
};

// The keys below Key (open) that hold values or have no subkeys, with their paths from it.
void CollectWrittenKeys(HKEY Key, const std::string& Path, int Root, std::vector<TKeyName>& Written) {
  const std::vector<std::string> children = SubkeyNamesOf(Key);
  // Only keys that hold values or have no subkeys count, and never the root itself; e.g. a default
  // value written to CLSID\{x}\InprocServer32 gives that one path, not CLSID or CLSID\{x}.
  if (!Path.empty() && (children.empty() || !ValueNamesOf(Key).empty())) Written.push_back({Root, Path});
  for (const std::string& child : children)
    if (fw::TRegKeyHandle handle = OpenKeyNotFollowing(Key, child, KEY_READ))
      CollectWrittenKeys(handle.Get(), Path.empty() ? child : Path + "\\" + child, Root, Written);
}

// Whether Register ran without raising a setup error (the registration proper tells why).
bool RanWithoutSetupError(const std::function<void()>& Register) {
  // Only fw::Exception is caught; any other exception propagates, and the destructors of the
  // redirected roots and the scratch key still lead back and delete.
  try {
    Register();
    return true;
  } catch (const fw::Exception&) {
    return false;
  }
}

}  // namespace

std::string TrialScratchKeyName() {
  // The process id makes the name unique per process, and the scratch key's constructor clears
  // what an earlier process with the same id left.
  return "Setup registration trial " + std::to_string(GetCurrentProcessId());
}

std::optional<std::vector<TKeyName>> KeysWrittenByTrial(const std::function<void()>& Register,
                                                        TOverridePredefKey Override) {
  if (Override == nullptr) return std::nullopt;
  TRegistryScratchKey scratch(TrialScratchKeyName());
  if (!scratch.Made()) return std::nullopt;
  TTrialRoot roots[] = {{HKEY_CLASSES_ROOT, hkClassesRoot, "Classes", {}},
                        {HKEY_LOCAL_MACHINE, hkLocalMachine, "Machine", {}},
                        {HKEY_CURRENT_USER, hkCurrentUser, "User", {}}};
  std::vector<TRedirectedRoots::TRedirection> redirections;
  for (TTrialRoot& root : roots) {
    root.Scratch = scratch.MakeSubkey(root.Name);
    redirections.push_back({root.Key, root.Scratch.Get()});
  }
  bool ran = false;
  // The roots are led only when all three subkeys could be made; otherwise ran stays false.
  if (std::all_of(std::begin(roots), std::end(roots), [](const TTrialRoot& root) { return root.Scratch.Valid(); })) {
    TRedirectedRoots redirected(Override, redirections);
    ran = redirected.Led() && RanWithoutSetupError(Register);
    // Leading back happens before the keys are collected and may raise; the scratch key's
    // destructor then deletes the key.
    redirected.LeadBack();
  }
  std::vector<TKeyName> written;
  if (ran)
    for (const TTrialRoot& root : roots)
      CollectWrittenKeys(root.Scratch.Get(), std::string(), static_cast<int>(root.Root), written);
  // Remove needs every handle to a subkey closed first.
  for (TTrialRoot& root : roots) root.Scratch.Reset();
  scratch.Remove();
  if (!ran) return std::nullopt;
  return written;
}

}  // namespace setup
