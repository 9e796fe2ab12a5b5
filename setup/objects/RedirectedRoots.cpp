/*
 * Makes a scratch key below HKEY_CURRENT_USER\Software, leads predefined registry roots of the
 * process to other keys, and leads them back. TRegistryScratchKey opens Software once and keeps
 * that handle, so making and deleting the scratch key reaches the real Software key even while
 * HKEY_CURRENT_USER is led elsewhere. TRedirectedRoots adds a root to FLed only after its override
 * succeeds, so LeadBack and the destructor undo exactly those. A caller makes the scratch key and
 * its subkeys, leads the roots to them, leads back, closes the subkey handles and then removes the
 * scratch key.
 */
#include "RedirectedRoots.h"

#include "support/Errors.h"
#include "support/Registry.h"
#include "support/RegistryLinks.h"
#include "support/RegistryObject.h"

namespace setup {

// The function is looked up at run time rather than linked, so the pointer is nil where
// GetProcAddress finds no such export.
TOverridePredefKey SystemOverridePredefKey() {
  return reinterpret_cast<TOverridePredefKey>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("advapi32.dll"), "RegOverridePredefKey")));
}

// --- TRegistryScratchKey ----------------------------------------------------------------

TRegistryScratchKey::TRegistryScratchKey(std::string Name) : FName(std::move(Name)) {
  // When Software cannot be opened, FKey stays nil and Made() reports false.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ | KEY_WRITE, FSoftware.Put()) != ERROR_SUCCESS)
    return;
  LONG error = ERROR_SUCCESS;
  // A tree that an earlier owner of the name left is deleted first; when that fails no key is
  // made, so a stale tree is never reused.
  if (!DeleteKeyTreeWithoutLinks(FSoftware.Get(), FName, error)) return;
  if (RegCreateKeyExA(FSoftware.Get(), FName.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, FKey.Put(), nullptr) !=
      ERROR_SUCCESS)
    FKey.Release();
}

TRegistryScratchKey::~TRegistryScratchKey() {
  // After Remove, FKey is nil, so the destructor does nothing; otherwise errors are ignored here
  // because a destructor cannot raise.
  if (!FKey) return;
  FKey.Reset();
  LONG error = ERROR_SUCCESS;
  DeleteKeyTreeWithoutLinks(FSoftware.Get(), FName, error);
}

fw::TRegKeyHandle TRegistryScratchKey::MakeSubkey(const std::string& Name) const {
  fw::TRegKeyHandle subkey;
  if (RegCreateKeyExA(FKey.Get(), Name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, subkey.Put(), nullptr) !=
      ERROR_SUCCESS)
    subkey.Release();
  return subkey;
}

void TRegistryScratchKey::Remove() {
  if (!FKey) return;
  // The scratch key's own handle is closed before its tree is deleted.
  FKey.Reset();
  LONG error = ERROR_SUCCESS;
  if (!DeleteKeyTreeWithoutLinks(FSoftware.Get(), FName, error))
    throw ERegistryException("Cannot delete the key HKEY_CURRENT_USER\\Software\\" + FName + ": " +
                             SystemErrorText(static_cast<uint32_t>(error)));
}

// --- TRedirectedRoots -------------------------------------------------------------------

TRedirectedRoots::TRedirectedRoots(TOverridePredefKey Override, const std::vector<TRedirection>& Redirections)
    : FOverride(Override) {
  for (const TRedirection& redirection : Redirections) {
    // When one override fails, the roots already led are undone at once; FLed is then empty and
    // Led() is false.
    if (FOverride(redirection.Root, redirection.To) != ERROR_SUCCESS) {
      LeadBack();
      return;
    }
    FLed.push_back(redirection.Root);
  }
}

TRedirectedRoots::~TRedirectedRoots() {
  // Overriding with nil leads a root back to its default; after LeadBack, FLed is empty and
  // nothing is repeated.
  for (HKEY root : FLed) FOverride(root, nullptr);
}

void TRedirectedRoots::LeadBack() {
  std::string stayed;
  // Every root is tried even after one fails, and each failure's name and error text are gathered
  // into one message.
  for (HKEY root : FLed)
    if (const LONG error = FOverride(root, nullptr); error != ERROR_SUCCESS)
      stayed += (stayed.empty() ? "" : ", ") + RootKeyName(RootKeyToIndex(root, -1)) + " (" +
                SystemErrorText(static_cast<uint32_t>(error)) + ")";
  // FLed is cleared before raising, so the destructor does not try the roots again.
  FLed.clear();
  if (!stayed.empty()) throw ERegistryException("Cannot lead the registry roots back from their scratch key: " + stayed);
}

}  // namespace setup
