/*
 * Builds and parses the text of a loader folder's record. Each line is a fixed key plus an
 * identity or a name. The parser walks the text line by line: the header must come first and the
 * loader's line second, then file, installer and restart lines may follow in any order and number.
 * Numbers must be spelt as std::to_string writes them and names must pass IsLoaderFolderFileName,
 * so one unknown or malformed whole line makes the whole record unreadable.
 */
#include "LoaderFolderRecord.h"

namespace setup {
namespace {

constexpr std::string_view kHeader = "QLoad folder 1";
constexpr std::string_view kLoaderKey = "loader ";
constexpr std::string_view kFileKey = "file ";
constexpr std::string_view kInstallerKey = "installer ";
constexpr std::string_view kRestartLine = "restart";

std::string IdentityText(const TProcessIdentity& Process) {
  return std::to_string(Process.Id) + " " + std::to_string(Process.CreationTime);
}

// A whole number written as the lines write it: digits only, no leading zero, within Max.
bool ParseNumber(std::string_view Text, uint64_t Max, uint64_t& Value) {
  // Leading zeros are refused so that each number has only one spelling; "0" alone passes.
  if (Text.empty() || (Text.size() > 1 && Text[0] == '0')) return false;
  Value = 0;
  for (char c : Text) {
    if (c < '0' || c > '9') return false;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // The overflow is checked before the multiply. With Max 4294967295, Value 429496729 takes
    // digit 5, since (4294967295-5)/10 = 429496729, and gives 4294967295. It refuses digit 6,
    // since (4294967295-6)/10 = 429496728.
    if (Value > (Max - digit) / 10) return false;
    Value = Value * 10 + digit;
  }
  return true;
}

// "<id> <creation time>".
bool ParseIdentity(std::string_view Text, TProcessIdentity& Process) {
  // The text is split at the first blank; a second blank in the time part fails ParseNumber as a
  // non-digit.
  const size_t space = Text.find(' ');
  if (space == std::string_view::npos) return false;
  uint64_t id = 0;
  if (!ParseNumber(Text.substr(0, space), UINT32_MAX, id) ||
      !ParseNumber(Text.substr(space + 1), UINT64_MAX, Process.CreationTime))
    return false;
  Process.Id = static_cast<uint32_t>(id);
  return true;
}

bool StartsWith(std::string_view Text, std::string_view Prefix) {
  // substr clamps to the text's length, so a text shorter than Prefix just compares unequal.
  return Text.substr(0, Prefix.size()) == Prefix;
}

char Upper(char C) {
  return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C;
}

bool SameLetters(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (Upper(A[i]) != Upper(B[i])) return false;
  return true;
}

// A name the system takes for a device whatever the folder: CON, PRN, AUX, NUL, COM1 and
// LPT1 (any digit, also the superscript ones), CONIN$ and CONOUT$, with any extension and
// blanks before it.
bool IsDeviceName(std::string_view Name) {
  // The base runs to the first dot, with trailing blanks dropped. "nul .txt" gives "nul", which is
  // a device, while "COM10" has five characters and is no device.
  std::string_view base = Name.substr(0, Name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  for (std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (SameLetters(base, device)) return true;
  if (base.size() != 4 || !(SameLetters(base.substr(0, 3), "COM") || SameLetters(base.substr(0, 3), "LPT")))
    return false;
  const auto digit = static_cast<unsigned char>(base[3]);
  return (digit >= '0' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3;
}

}  // namespace

bool IsLoaderFolderFileName(std::string_view Name) {
  if (Name.empty() || Name == "." || Name == "..") return false;
  if (Name.back() == '.' || Name.back() == ' ') return false;
  for (char c : Name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
    if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) return false;
  }
  return !IsDeviceName(Name);
}

std::string LoaderRecordStartLines(const TProcessIdentity& Loader) {
  return std::string(kHeader) + "\n" + std::string(kLoaderKey) + IdentityText(Loader) + "\n";
}

std::string LoaderRecordFileLine(std::string_view Name) {
  return std::string(kFileKey) + std::string(Name) + "\n";
}

std::string LoaderRecordInstallerLine(const TProcessIdentity& Installer) {
  return std::string(kInstallerKey) + IdentityText(Installer) + "\n";
}

std::string LoaderRecordRestartLine() {
  return std::string(kRestartLine) + "\n";
}

bool ParseLoaderFolderRecord(std::string_view Text, TLoaderFolderRecord& Record, size_t& WholeSize) {
  // Record is reset first, so on false it holds only the lines read before the rejected one.
  Record = TLoaderFolderRecord();
  WholeSize = 0;
  size_t lineNumber = 0;
  for (size_t start = 0;; ++lineNumber) {
    const size_t end = Text.find('\n', start);
    // Written up to here: a line without its end was cut off while it was written.
    if (end == std::string_view::npos) break;
    const std::string_view line = Text.substr(start, end - start);
    start = end + 1;
    if (lineNumber == 0) {
      if (line != kHeader) return false;
    } else if (lineNumber == 1) {
      if (!StartsWith(line, kLoaderKey) || !ParseIdentity(line.substr(kLoaderKey.size()), Record.Loader)) return false;
    } else if (StartsWith(line, kFileKey)) {
      const std::string_view name = line.substr(kFileKey.size());
      if (!IsLoaderFolderFileName(name)) return false;
      Record.Files.emplace_back(name);
    } else if (StartsWith(line, kInstallerKey)) {
      TProcessIdentity installer;
      if (!ParseIdentity(line.substr(kInstallerKey.size()), installer)) return false;
      Record.Installers.push_back(installer);
    } else if (line == kRestartLine) {
      Record.WaitsForRestart = true;
    } else {
      return false;
    }
    // WholeSize moves only after an accepted whole line. For "QLoad folder 1\nloader 5 7\nfi" it
    // ends at 26 (15 + 11), and the cut-off "fi" is left out.
    WholeSize = start;
  }
  // Without its header and the process that made it, a mark tells nothing.
  return lineNumber >= 2;
}

}  // namespace setup
