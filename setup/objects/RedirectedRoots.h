// The predefined registry roots of this process led to other keys for a while
// (RegOverridePredefKey), and the scratch key they are led to: what runs meanwhile writes
// there instead of on the machine.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "gui/WinHandles.h"

namespace setup {

// RegOverridePredefKey's shape.
using TOverridePredefKey = LONG(WINAPI*)(HKEY Root, HKEY NewKey);
// This Windows' RegOverridePredefKey; nil where it has none.
TOverridePredefKey SystemOverridePredefKey();

// A key below HKEY_CURRENT_USER\Software made afresh for a while. Remove deletes it and
// raises when something of it stays; a key not removed so (on the way out of an
// exception) is deleted when the object goes.
class TRegistryScratchKey {
 public:
  // Made() is false when the key cannot be made. What an earlier owner of the name left
  // goes first.
  explicit TRegistryScratchKey(std::string Name);
  ~TRegistryScratchKey();
  TRegistryScratchKey(const TRegistryScratchKey&) = delete;
  TRegistryScratchKey& operator=(const TRegistryScratchKey&) = delete;

  bool Made() const { return static_cast<bool>(FKey); }
  // The subkey Name, made; nil when it cannot be.
  fw::TRegKeyHandle MakeSubkey(const std::string& Name) const;
  // Deletes the key with everything below it; raises ERegistryException when something
  // stays. Every handle to its subkeys must be closed first.
  void Remove();

 private:
  fw::TRegKeyHandle FSoftware;  // HKEY_CURRENT_USER\Software itself, whatever the root leads to later
  std::string FName;
  fw::TRegKeyHandle FKey;
};

// Roots led to other keys while the object lives.
class TRedirectedRoots {
 public:
  struct TRedirection {
    HKEY Root;
    HKEY To;
  };
  // Leads each Root to its key with Override. When one cannot be led, those already led
  // are led back at once and Led() is false; raises as LeadBack does when one of them
  // stays led.
  TRedirectedRoots(TOverridePredefKey Override, const std::vector<TRedirection>& Redirections);
  // Leads back what LeadBack did not (on the way out of an exception).
  ~TRedirectedRoots();
  TRedirectedRoots(const TRedirectedRoots&) = delete;
  TRedirectedRoots& operator=(const TRedirectedRoots&) = delete;

  bool Led() const { return !FLed.empty(); }
  // Leads every root back home; raises ERegistryException naming each root that could
  // not be led back, after trying all of them.
  void LeadBack();

 private:
  TOverridePredefKey FOverride;
  std::vector<HKEY> FLed;
};

}  // namespace setup
