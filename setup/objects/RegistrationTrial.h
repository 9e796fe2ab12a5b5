// A registration run once as a trial while HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE and
// HKEY_CURRENT_USER lead to keys of a scratch key: what it writes there shows the keys it
// will write when it runs for real, so that they can be noted as they are before it does.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RedirectedRoots.h"
#include "RegistrationKeys.h"

namespace setup {

// The trial's scratch key below HKEY_CURRENT_USER\Software: one per process.
std::string TrialScratchKeyName();

// Runs Register with the roots led to the scratch key and returns the keys it wrote
// there (each that holds values or has no subkeys, by the root it wrote through); none
// when it raised a setup error (fw::Exception) or the roots could not be led with
// Override. The roots are led back and the scratch key goes in every case; a root that
// stays led elsewhere or a scratch key that stays raises ERegistryException.
std::optional<std::vector<TKeyName>> KeysWrittenByTrial(const std::function<void()>& Register,
                                                        TOverridePredefKey Override = SystemOverridePredefKey());

}  // namespace setup
