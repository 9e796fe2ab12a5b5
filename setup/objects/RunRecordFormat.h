// The record of one installation run as it lies on disk: what the run is about to do,
// written before it does it, so that a run that died (killed, crashed, the power lost)
// can be taken back by whoever starts next.
//
// The file is "QXRUNREC" and a version, then the records one after the other. A record
// is its length (4 bytes, little-endian), its body (a kind byte and the kind's fields)
// and a CRC-32 of the body. A field is a length (4 bytes) and that many bytes; a
// registry tree is its value count, each value (name, type, data), its subkey count and
// each subkey (name, tree). Registry names are stored as the system's UTF-16 bytes, so
// that what is given back is byte for byte what was read, whatever its characters.
//
// A record cut short or damaged ends the list: the run died while writing it, so the
// change it announced was never made. Nothing after it is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace setup {

// A registry key's values and subkeys as read. Names are UTF-16LE bytes.
struct TRecordedTree {
  struct TValue {
    std::string Name;
    uint32_t Type = 0;
    std::string Data;
    bool operator==(const TValue&) const = default;
  };
  struct TSubkey;
  std::vector<TValue> Values;
  std::vector<TSubkey> Subkeys;
};
// (Outside the tree: a subkey holds a tree, complete only here.)
struct TRecordedTree::TSubkey {
  std::string Name;
  TRecordedTree Tree;
};
bool operator==(const TRecordedTree& A, const TRecordedTree& B);
inline bool operator==(const TRecordedTree::TSubkey& A, const TRecordedTree::TSubkey& B) {
  return A.Name == B.Name && A.Tree == B.Tree;
}
inline bool operator==(const TRecordedTree& A, const TRecordedTree& B) {
  return A.Values == B.Values && A.Subkeys == B.Subkeys;
}

enum class TRunRecordKind : uint8_t {
  Begin = 1,      // UninstallKey: the run of the product whose log lies below it begins
  UninstallKey,   // Key; Flags; Tree: the product's uninstall key as it was
  RunFolder,      // Path: a folder of the run's own about to be made
  Scratch,        // Path: a file or folder of the run's own about to be made there
  ScratchTaken,   // Path: that name was someone else's; it is not the run's
  Placing,        // Path, Id: the run's new file Id is about to take the free name Path
  Replacing,      // Path, Id, OldId, Aside: Path (now OldId) is about to become Id;
                  // its old file is about to get the second name Aside
  AsideReady,     // Path, Id: that second name (or whole copy) is complete, the file Id
  FolderPlacing,  // Path, Id: a folder the run made is about to take the name Path
  KeyLevel,       // Key; Root: a missing key level the run is about to make
  ValueBefore,    // Key, Name, Data; Root, State, Type: a value about to be written
  ValueWritten,   // Key, Name, Data; Root, Type: that value as the run wrote it
  SharedCount,    // Name; State, Count: a SharedDLLs count about to change
  KeySaved,       // Key; Root, Flags; Tree: a key a registration is about to write
  KeyMade,        // Key; Root: a key a registration made where none was
  RestartMove,    // Path, Target: a move at the next restart about to be registered
  WininitRename,  // Path (the INI file), Target, Name: a [Rename] line about to be written
  Committed,      // the run ended well: what is left is its clean-up
  PlaceRefused,   // Path, Id: the new file did not take the name (a file was there)
  Placed,         // Path, Id: it did
};

// The state of a value or count before the run changed it.
enum class TValueState : uint8_t { Missing = 0, Present = 1, Unreadable = 2 };

// The flags of a saved key.
constexpr uint8_t kKeyDeep = 1;        // with everything below it, not only its values
constexpr uint8_t kKeyExisted = 2;     // it was there
constexpr uint8_t kKeySavedWhole = 4;  // it was read whole (else it is left as it is)

struct TRunRecord {
  TRunRecordKind Kind = TRunRecordKind::Begin;
  // The kind's text fields in their order (paths and identities as the system's ANSI
  // text, registry keys and names as UTF-16LE bytes, value data as stored).
  std::vector<std::string> Fields;
  // Its numbers in their order (a root, a type, a count, a state, flags).
  std::vector<uint32_t> Numbers;
  TRecordedTree Tree;
  bool operator==(const TRunRecord&) const = default;
};

// How many text fields and numbers each kind carries and whether it carries a tree.
struct TRunRecordShape {
  size_t Fields;
  size_t Numbers;
  bool Tree;
};
// Nothing for a kind that does not exist.
bool RunRecordShape(TRunRecordKind Kind, TRunRecordShape& Shape);

// The file's first bytes.
std::string RunRecordFileHeader();
// One record as it is appended to the file (its length, body and checksum). The record
// must have its kind's shape.
std::string EncodeRunRecord(const TRunRecord& Record);

// What a record file holds: the records up to the first one cut short or damaged.
struct TRunRecordFileContents {
  bool HeaderValid = false;
  std::vector<TRunRecord> Records;
  // Bytes after the last whole record (a record the run was writing when it died).
  bool TornTail = false;
};
TRunRecordFileContents DecodeRunRecordFile(const std::string& Bytes);

// The deepest registry tree a record holds: a deeper one is damaged.
constexpr int kDeepestRecordedTree = 32;

}  // namespace setup
