// The counts of shared files under HKEY_LOCAL_MACHINE\...\SharedDLLs as the uninstaller
// meets them: their names read once (a file is counted under its long path or its short
// one), a count read when a file is judged and changed only when the removal gives a use
// back.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace setup {

// One file's count as it was read.
struct TFileCount {
  std::string Name;  // the count's value name; empty when no count names the file
  long long Count = 0;
  bool Counted() const { return !Name.empty(); }
};

class TSharedCounts {
 public:
  // Reads the names of every count.
  TSharedCounts();

  // The count that names the file under one of Names (its paths, in any form); none when
  // no count names it or its value is no count.
  TFileCount CountOf(const std::vector<std::string>& Names) const;
  // Sets the count to Count (its value goes at 0 or below); false when it cannot be
  // written.
  bool SetCount(const std::string& Name, long long Count);

 private:
  std::map<std::string, std::string> FNames;  // by the upper-case long and given path: the value's name
};

}  // namespace setup
