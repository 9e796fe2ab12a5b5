/*
 * Turns the product's uninstall key, handed over as a TLogTree, into a TUninstallLog, and reads
 * and writes the MadeFiles record text. ParseUninstallLog walks the key once: numbered "Files"
 * lists and "RegistryKey<n>" records go into multimaps so they come out in numeric order, then the
 * ActiveX, MadeFiles and MadeFolders lists are read. Anything whose name, type or text does not
 * parse is skipped. LastEntries collects the highest number seen in each list, for
 * NextLogEntryNumber. ParseFileRecord reads the blank-separated words that FileRecordText writes.
 */
#include "UninstallLogFormat.h"

#include <algorithm>

#include "UninstallRules.h"
#include "core/SysUtils.h"

namespace setup {

namespace {

constexpr char kSharedWord[] = "shared";
constexpr std::string_view kReleasedWord = "released:";

// Accepts one to MaxDigits ASCII digits, so an empty part, a sign or a blank fails. Callers keep
// MaxDigits small enough that DigitsValue cannot overflow: 18 digits stay below 2^63 and 10 digits
// below 2^34.
bool IsDigits(std::string_view Text, size_t MaxDigits) {
  return !Text.empty() && Text.size() <= MaxDigits &&
         std::all_of(Text.begin(), Text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

uint64_t DigitsValue(std::string_view Text) {
  uint64_t value = 0;
  for (char c : Text) value = value * 10 + static_cast<uint64_t>(c - '0');
  return value;
}

// Only upper-case hexadecimal digits count; a lower-case 'a' gives -1, so a digest written in
// lower case does not parse.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "<size>:<40 upper-case hexadecimal digits>", the size below 2^63.
bool ParseContent(std::string_view Text, TFileIdentity& Identity) {
  // The size may have at most 18 digits and exactly 40 characters must follow the colon. The
  // digest is filled two characters per byte, high digit first: "1F" gives 31.
  const size_t colon = Text.find(':');
  if (colon == std::string_view::npos || !IsDigits(Text.substr(0, colon), 18) || Text.size() - colon - 1 != 40)
    return false;
  const std::string_view digest = Text.substr(colon + 1);
  for (size_t i = 0; i < Identity.Digest.size(); ++i) {
    const int high = HexValue(digest[2 * i]), low = HexValue(digest[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    Identity.Digest[i] = static_cast<uint8_t>(high * 16 + low);
  }
  Identity.Size = DigitsValue(Text.substr(0, colon));
  return true;
}

// A text value's text (up to its first NUL); false for a value of another type.
bool TextOf(const TLogTreeValue& Value, std::string& Text) {
  if (Value.Type != kRegText && Value.Type != kRegExpandedText) return false;
  // find returns npos when there is no NUL, and substr then keeps the whole data.
  Text = Value.Data.substr(0, Value.Data.find('\0'));
  return true;
}

// A number stored as a DWORD or as decimal text of up to six digits.
bool NumberOf(const TLogTreeValue* Value, long long& Number) {
  if (Value == nullptr) return false;
  // A DWORD is four little-endian bytes, assembled from the last byte down: bytes 01 00 00 00 give
  // 1. The result is read as signed, so FF FF FF FF gives -1.
  if (Value->Type == kRegNumber && Value->Data.size() == 4) {
    uint32_t stored = 0;
    for (int i = 3; i >= 0; --i) stored = stored << 8 | static_cast<uint8_t>(Value->Data[static_cast<size_t>(i)]);
    Number = static_cast<int32_t>(stored);
    return true;
  }
  std::string text;
  // As text, at most six plain digits count, so "1000000" or "-1" is not a number.
  if (!TextOf(*Value, text) || !IsDigits(text, 6)) return false;
  Number = static_cast<long long>(DigitsValue(text));
  return true;
}

// The number after Prefix in a numbered name ("Files" is 0, "Files3" is 3).
long long NumberAfter(std::string_view Name, size_t Prefix) {
  // The name is assumed to hold only digits after Prefix; "Files" with nothing after it gives 0.
  return Name.size() == Prefix ? 0 : static_cast<long long>(DigitsValue(Name.substr(Prefix)));
}

// Notes an entry numbered Number (nine digits at most) in List.
void NoteEntry(TLastEntries& Last, std::string_view List, long long Number) {
  // operator[] inserts 0 for a list seen first, so the highest number starts from 0. The list name
  // is upper-cased, so "files" and "Files" share one entry.
  int32_t& last = Last[fw::UpperCase(List)];
  last = std::max(last, static_cast<int32_t>(Number));
}

// The "File<n>" texts of a list, in their numbers' order; Last receives the highest
// number of any "File<n>" value, text or not.
std::vector<std::string> ListEntries(const TLogTree& List, TLastEntries& Last) {
  // The multimap orders entries by number rather than by the order the registry returned them;
  // values with the same number keep their order.
  std::multimap<long long, std::string> ordered;
  for (const TLogTreeValue& value : List.Values) {
    // The number is noted before the type is checked, so a non-text "File<n>" still raises the
    // highest number and the next entry does not reuse it.
    if (!IsLogEntryName(value.Name)) continue;
    const long long number = NumberAfter(value.Name, 4);
    NoteEntry(Last, List.Name, number);
    std::string text;
    if (TextOf(value, text)) ordered.emplace(number, text);
  }
  std::vector<std::string> entries;
  entries.reserve(ordered.size());
  for (auto& [number, text] : ordered) entries.push_back(std::move(text));
  return entries;
}

TLoggedRegistryKey ParseRegistryKey(const TLogTree& Record) {
  TLoggedRegistryKey logged;
  logged.Entry = Record.Name;
  if (const TLogTreeValue* key = Record.Value("Key")) TextOf(*key, logged.Key);
  // A missing or unreadable Root becomes -1, the mark for no root; a missing or non-text Key
  // leaves Key empty.
  if (!NumberOf(Record.Value("Root"), logged.Root)) logged.Root = -1;
  long long levels = 0;
  // A count outside 1..512 is taken as 0, so no key levels are treated as made.
  if (NumberOf(Record.Value(kMadeLevelsValue), levels) && levels > 0 && levels <= 512)
    logged.MadeLevels = static_cast<int>(levels);
  std::map<std::string, size_t> byName;  // upper case
  // byName maps each value's upper-case name to its index, so the "MadeValues" copy of the same
  // value, in any letter case, lands on the same element.
  if (const TLogTree* entries = Record.Subkey(kLogCountValue))
    for (const TLogTreeValue& value : entries->Values) {
      TLoggedValue loggedValue;
      loggedValue.Name = value.Name;
      TextOf(value, loggedValue.Text);
      byName.emplace(fw::UpperCase(value.Name), logged.Values.size());
      logged.Values.push_back(std::move(loggedValue));
    }
  if (const TLogTree* made = Record.Subkey(kMadeValuesLogKey))
    for (const TLogTreeValue& value : made->Values) {
      auto [at, added] = byName.emplace(fw::UpperCase(value.Name), logged.Values.size());
      // A made value that the "Entries" list does not name is added with empty text, so its type
      // and bytes can still be compared later.
      if (added) logged.Values.push_back({value.Name, std::string(), false, 0, std::string()});
      TLoggedValue& loggedValue = logged.Values[at->second];
      loggedValue.Made = true;
      loggedValue.Type = value.Type;
      loggedValue.Data = value.Data;
    }
  return logged;
}

}  // namespace

TActiveXKind ActiveXKindOfName(std::string_view Path) {
  // The extension counts only when the last dot comes after the last backslash. "C:\a.dir\file"
  // has none and is a Library; "X.tlb" is a TypeLibrary because the comparison is done in upper
  // case.
  const size_t dot = Path.find_last_of('.'), slash = Path.find_last_of('\\');
  const std::string extension =
      dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)
          ? std::string()
          : fw::UpperCase(Path.substr(dot));
  return extension == ".TLB"   ? TActiveXKind::TypeLibrary
         : extension == ".EXE" ? TActiveXKind::Server
                               : TActiveXKind::Library;
}

const TLogTree* TLogTree::Subkey(std::string_view Name) const {
  for (const TLogTree& subkey : Subkeys)
    if (fw::SameText(subkey.Name, Name)) return &subkey;
  return nullptr;
}

const TLogTreeValue* TLogTree::Value(std::string_view Name) const {
  for (const TLogTreeValue& value : Values)
    if (fw::SameText(value.Name, Name)) return &value;
  return nullptr;
}

std::string FileRecordText(const TFileRecord& Record) {
  std::string text;
  for (const TFileIdentity& content : Record.Contents) {
    if (!text.empty()) text += ' ';
    text += std::to_string(content.Size) + ":" + DigestToHex(content.Digest);
  }
  const auto add = [&text](const std::string& Word) { text += text.empty() ? Word : " " + Word; };
  if (Record.Shared) add(kSharedWord);
  if (Record.ReleasedTo) add(std::string(kReleasedWord) + std::to_string(*Record.ReleasedTo));
  return text;
}

bool ParseFileRecord(std::string_view Text, TFileRecord& Record) {
  TFileRecord parsed;
  size_t start = 0;
  // Words are split on single blanks and empty words are skipped, so extra blanks are harmless and
  // an empty text parses as an empty record. After the last word, start goes one past the end,
  // which ends the loop.
  while (start <= Text.size()) {
    size_t end = Text.find(' ', start);
    if (end == std::string_view::npos) end = Text.size();
    const std::string_view word = Text.substr(start, end - start);
    start = end + 1;
    if (word.empty()) continue;
    TFileIdentity content;
    // Words may come in any order and "shared" may repeat. A second "released:" fails, as do a
    // count above 2^32-1 and more than kMaxRecordedContents contents.
    if (word == kSharedWord) {
      parsed.Shared = true;
    } else if (word.substr(0, kReleasedWord.size()) == kReleasedWord) {
      const std::string_view count = word.substr(kReleasedWord.size());
      if (parsed.ReleasedTo || !IsDigits(count, 10) || DigitsValue(count) > 0xFFFFFFFFull) return false;
      parsed.ReleasedTo = static_cast<uint32_t>(DigitsValue(count));
    } else if (ParseContent(word, content)) {
      if (parsed.Contents.size() >= kMaxRecordedContents) return false;
      parsed.Contents.push_back(content);
    } else
      return false;
  }
  // Record is changed only on success, so a failed parse leaves the caller's record as it was.
  Record = std::move(parsed);
  return true;
}

bool IsFolderIdText(std::string_view Text) {
  int parts = 0;
  size_t start = 0;
  // The text must be exactly three colon-separated parts of one to ten digits, each at most
  // 0xFFFFFFFF. "7:0:12" passes; "7:12", "7::12" and "7:0:12:1" do not.
  while (start <= Text.size()) {
    size_t end = Text.find(':', start);
    if (end == std::string_view::npos) end = Text.size();
    const std::string_view part = Text.substr(start, end - start);
    if (!IsDigits(part, 10) || DigitsValue(part) > 0xFFFFFFFFull || ++parts > 3) return false;
    start = end + 1;
  }
  return parts == 3;
}

const TFileRecord* TUninstallLog::RecordOf(std::string_view Path) const {
  auto found = FileRecords.find(fw::UpperCase(Path));
  return found == FileRecords.end() ? nullptr : &found->second;
}

int32_t NextLogEntryNumber(const TLastEntries& LastEntries, std::string_view List) {
  const auto last = LastEntries.find(fw::UpperCase(List));
  const int32_t highest = last == LastEntries.end() ? 0 : last->second;
  // A list whose highest entry is 7 gives 8, a list with no entries gives 1, and a list already at
  // 999999999 gives 0.
  return highest >= kMaxLogEntryNumber ? 0 : highest + 1;
}

TUninstallLog ParseUninstallLog(const TLogTree& Product) {
  TUninstallLog log;
  log.Found = true;
  std::multimap<long long, const TLogTree*> fileLists, registryKeys;
  for (const TLogTree& subkey : Product.Subkeys) {
    if (IsFileLogName(subkey.Name))
      fileLists.emplace(NumberAfter(subkey.Name, 5), &subkey);
    else if (fw::SameText(subkey.Name, kRegistryKeysLogKey)) {
      for (const TLogTree& record : subkey.Subkeys)
        if (IsRegistryLogName(record.Name)) {
          registryKeys.emplace(NumberAfter(record.Name, 11), &record);
          // The RegistryKeys list's highest number is noted here because its entries are subkeys,
          // which ListEntries does not see.
          NoteEntry(log.LastEntries, subkey.Name, NumberAfter(record.Name, 11));
        }
    }
  }
  for (const auto& [number, list] : fileLists)
    for (std::string& entry : ListEntries(*list, log.LastEntries)) log.Files.push_back(std::move(entry));
  if (const TLogTree* activeX = Product.Subkey(kActiveXLogKey)) {
    for (std::string& entry : ListEntries(*activeX, log.LastEntries)) {
      TLoggedActiveX logged;
      // An entry that does not parse is kept with an empty Path, so its logged text still reaches
      // the caller.
      if (!ParseActiveXEntry(entry, logged.Path, logged.Kind)) logged.Path.clear();
      logged.Entry = std::move(entry);
      log.ActiveX.push_back(std::move(logged));
    }
  }
  if (const TLogTree* made = Product.Subkey(kMadeFilesLogKey))
    for (const TLogTreeValue& value : made->Values) {
      std::string text;
      TFileRecord record;
      // Records are keyed by upper-case path for RecordOf. A value that is not text or does not
      // parse is dropped, and a later name differing only in case replaces the earlier one.
      if (TextOf(value, text) && ParseFileRecord(text, record))
        log.FileRecords[fw::UpperCase(value.Name)] = std::move(record);
    }
  if (const TLogTree* made = Product.Subkey(kMadeFoldersLogKey))
    for (const TLogTreeValue& value : made->Values) {
      std::string text;
      if (TextOf(value, text) && IsFolderIdText(text)) log.MadeFolders.push_back({value.Name, text});
    }
  for (const auto& [number, record] : registryKeys) log.RegistryKeys.push_back(ParseRegistryKey(*record));
  return log;
}

}  // namespace setup
