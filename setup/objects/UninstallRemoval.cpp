#include "UninstallRemoval.h"

#include <windows.h>
// after windows.h
#include <objbase.h>

#include "support/RegistryObject.h"

namespace setup {

namespace {

// The running program in its long form when the product's uninstall command names it and
// the rules let it go; empty otherwise (a copy run from elsewhere stays).
std::string NamedOwnProgram(const std::string& UninstallKey, const std::string& ProductName,
                            const std::string& OwnProgram, const TFolderRules& Rules) {
  if (OwnProgram.empty()) return std::string();
  TqnlkRegistry product;
  product.SetRootKey(HKEY_LOCAL_MACHINE);
  std::string command, program, checked;
  try {
    if (!product.OpenKeyReadOnly("\\" + UninstallKey)) return std::string();
    command = product.ReadString("UninstallString");
  } catch (const ERegistryException&) {
    return std::string();
  }
  if (!ProgramOfUninstallCommand(command, ProductName, program)) return std::string();
  program = LongPath(program);
  if (!NormalizePath(program, checked) || !SamePath(program, LongPath(OwnProgram)) || !Rules.MayDeleteFile(program))
    return std::string();
  return program;
}

}  // namespace

std::string UninstallKeyOfProduct(const std::string& ProductName) {
  return std::string(kUninstallRoot) + "\\" + ProductName;
}

TUninstallReport UninstallProduct(const std::string& ProductName, const TFolderRules& Rules,
                                  const std::string& OwnProgram, const TRemovalCalls& Calls) {
  TUninstallReport report;
  if (!IsValidProductName(ProductName)) {
    report.NotRemoved.push_back("\"" + ProductName + "\" (not a product name)");
    return report;
  }
  const std::string key = UninstallKeyOfProduct(ProductName);
  const TUninstallLog log = ReadUninstallLog(key);
  if (!log.Found) return report;
  report.Found = true;
  const HRESULT com = CoInitialize(nullptr);
  {
    TFileRemoval files(Rules, Calls, key, OwnProgram, NamedOwnProgram(key, ProductName, OwnProgram, Rules),
                       report.NotRemoved, report.AtRestart);
    files.FindMadeFolders(log);
    files.OwnProgramMayGo(log);
    files.RemoveFiles(log);
    TRegistryRemoval registry(report.NotRemoved, Calls.BeforeChange);
    registry.RemoveRegistryEntries(log.RegistryKeys);
    files.RemoveMadeFolders();
    // The entry goes last: until then the uninstaller can be run again to finish. The
    // running program leaves before it (it would keep its folder) and comes back when the
    // entry cannot go.
    if (files.MustKeepEntry() || !files.MoveOwnProgramAway()) {
      report.NotRemoved.push_back("the uninstall entry HKEY_LOCAL_MACHINE\\" + key +
                                  " (kept, so that the uninstaller can be run again to finish the removal)");
    } else if (registry.RemoveProductEntry(key)) {
      files.RemoveOwnProgramFolders();
    } else {
      files.PutOwnProgramBack();
    }
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return report;
}

}  // namespace setup
