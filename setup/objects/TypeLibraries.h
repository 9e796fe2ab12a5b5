// Type libraries: their registration, and the keys of what they name.
#pragma once

#include <string>
#include <vector>

#include "core/SysUtils.h"

namespace setup {

// A COM call failed; the message is Windows' text for the result.
class EOleSysError : public fw::Exception {
 public:
  explicit EOleSysError(long Result);
  long ErrorCode() const { return FErrorCode; }

 private:
  long FErrorCode;
};
// Raises EOleSysError for a failed result.
void OleCheck(long Result);

// Registers the type library in Path with the folder of its help file; COM failures
// raise through OleCheck.
void RegisterTypeLibrary(const std::string& Path);

// The class keys of what the type library in Path (a file of its own or a resource of a
// program or library) names: the library's, its classes' and its interfaces', as
// "TypeLib\{...}", "CLSID\{...}" and "Interface\{...}". Empty when it has none.
std::vector<std::string> KeysNamedByTypeLibrary(const std::string& Path);

}  // namespace setup
