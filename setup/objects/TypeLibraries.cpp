#include "TypeLibraries.h"

#include <windows.h>
// COM after windows.h
#include <oleauto.h>
#include <wrl/client.h>

#include <memory>

#include "gui/WideText.h"
#include "support/Errors.h"

namespace setup {

EOleSysError::EOleSysError(long Result)
    : fw::Exception(SystemErrorText(static_cast<uint32_t>(Result))), FErrorCode(Result) {}

void OleCheck(long Result) {
  if (FAILED(Result)) throw EOleSysError(Result);
}

namespace {

// A library's attributes, given back to it when they go.
struct TReleaseLibraryAttributes {
  ITypeLib* Library;
  void operator()(TLIBATTR* Attributes) const { Library->ReleaseTLibAttr(Attributes); }
};
using TLibraryAttributes = std::unique_ptr<TLIBATTR, TReleaseLibraryAttributes>;

// A type's attributes, given back to its type information when they go.
struct TReleaseTypeAttributes {
  ITypeInfo* Info;
  void operator()(TYPEATTR* Attributes) const { Info->ReleaseTypeAttr(Attributes); }
};
using TTypeAttributes = std::unique_ptr<TYPEATTR, TReleaseTypeAttributes>;

// A string COM allocated, freed when it goes.
struct TFreeString {
  void operator()(OLECHAR* Text) const { SysFreeString(Text); }
};
using TOleString = std::unique_ptr<OLECHAR, TFreeString>;

// "{xxxxxxxx-...}" in upper case, as registrations name their keys.
std::string GuidText(const GUID& Guid) {
  wchar_t text[40] = {};
  const int length = StringFromGUID2(Guid, text, 40);
  return std::string(text, text + (length > 0 ? length - 1 : 0));  // a GUID's text is ASCII
}

// The folder of the library's help file with its final separator; empty without one.
std::wstring HelpFolder(ITypeLib& Library) {
  BSTR help = nullptr;
  OleCheck(Library.GetDocumentation(-1, nullptr, nullptr, nullptr, &help));
  const TOleString owned(help);
  if (!owned) return std::wstring();
  const std::wstring file(owned.get(), SysStringLen(owned.get()));
  const size_t separator = file.find_last_of(L"\\/:");
  return separator == std::wstring::npos ? std::wstring() : file.substr(0, separator + 1);
}

}  // namespace

void RegisterTypeLibrary(const std::string& Path) {
  std::wstring widePath = fw::WideFromAnsi(Path);
  Microsoft::WRL::ComPtr<ITypeLib> library;
  OleCheck(LoadTypeLib(widePath.c_str(), &library));
  TLIBATTR* attributes = nullptr;
  OleCheck(library->GetLibAttr(&attributes));
  const TLibraryAttributes owned(attributes, {library.Get()});
  std::wstring helpFolder = HelpFolder(*library.Get());
  OleCheck(RegisterTypeLib(library.Get(), widePath.data(), helpFolder.empty() ? nullptr : helpFolder.data()));
}

std::vector<std::string> KeysNamedByTypeLibrary(const std::string& Path) {
  std::vector<std::string> keys;
  Microsoft::WRL::ComPtr<ITypeLib> library;
  if (FAILED(LoadTypeLibEx(fw::WideFromAnsi(Path).c_str(), REGKIND_NONE, &library))) return keys;
  if (TLIBATTR* attributes = nullptr; SUCCEEDED(library->GetLibAttr(&attributes))) {
    const TLibraryAttributes owned(attributes, {library.Get()});
    keys.push_back("TypeLib\\" + GuidText(owned->guid));
  }
  for (UINT i = 0; i < library->GetTypeInfoCount(); ++i) {
    TYPEKIND kind;
    Microsoft::WRL::ComPtr<ITypeInfo> info;
    TYPEATTR* attributes = nullptr;
    if (FAILED(library->GetTypeInfoType(i, &kind)) || FAILED(library->GetTypeInfo(i, &info)) ||
        FAILED(info->GetTypeAttr(&attributes)))
      continue;
    const TTypeAttributes owned(attributes, {info.Get()});
    if (kind == TKIND_COCLASS)
      keys.push_back("CLSID\\" + GuidText(owned->guid));
    else if (kind == TKIND_INTERFACE || kind == TKIND_DISPATCH)
      keys.push_back("Interface\\" + GuidText(owned->guid));
  }
  return keys;
}

}  // namespace setup
