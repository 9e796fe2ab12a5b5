// The registration keys of the class stores read before and after a registration that
// runs where no trial can watch it (a program registering itself in a process of its
// own): the keys that appeared meanwhile are the ones it made.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "RegistrationKeys.h"

namespace setup {

class TInstallRunJournal;

// The registration keys as they were when read: each class store (ClassStores), the keys
// at its top and every subkey of the registration containers among them. Registry links
// are not followed, Windows' own aside.
class TClassKeyNames {
 public:
  static TClassKeyNames Read();
  // The keys of Later that this listing lacks, none of them below another.
  std::vector<TKeyName> MissingFrom(const TClassKeyNames& Later) const;

 private:
  std::vector<TKeyName> FNames;  // sorted by root, then by path without regard to case
};

// Runs Register, noting in Journal what it changes of the class keys: before it, the
// keys of what the type library in TypeLibraryPath names, in both class stores; after it
// (also when it raised, which is then raised again), the registration keys it made.
// Keys that were there before and that it changes without its type library naming them
// are not seen.
void RegisterWatchingClassKeys(const std::string& TypeLibraryPath, TInstallRunJournal& Journal,
                               const std::function<void()>& Register);

}  // namespace setup
