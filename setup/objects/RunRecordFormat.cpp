/*
 * Turns run records into the framed bytes described in RunRecordFormat.h and back. EncodeRunRecord
 * asks RunRecordShape how many text fields and numbers the record's kind carries and whether it
 * has a tree. It writes the kind byte and those parts, then frames the body with its length and a
 * CRC-32. DecodeRunRecordFile checks the header and walks frame by frame, checking length,
 * checksum and shape through TReader, which never reads past its range. The first frame that fails
 * any check ends the list.
 */
#include "RunRecordFormat.h"

#include <zlib.h>

#include <limits>

namespace setup {

namespace {

constexpr char kMagic[] = "QXRUNREC";
constexpr uint32_t kVersion = 1;
// A record larger than this is damaged (a saved uninstall key of a large product is a few
// megabytes at most).
constexpr uint32_t kLargestRecord = 256u << 20;

// Little-endian: 0x01020304 is written as the bytes 04 03 02 01.
void PutNumber(std::string& Out, uint32_t Value) {
  for (int i = 0; i < 4; ++i) Out.push_back(static_cast<char>((Value >> (8 * i)) & 0xFF));
}

// A length prefix, not a terminator, so text may hold zero bytes, as UTF-16 names do.
void PutText(std::string& Out, const std::string& Text) {
  PutNumber(Out, static_cast<uint32_t>(Text.size()));
  Out += Text;
}

// Values first, then subkeys, each with its own count. Subkeys recurse, which TReader::Tree
// mirrors in the same order.
void PutTree(std::string& Out, const TRecordedTree& Tree) {
  PutNumber(Out, static_cast<uint32_t>(Tree.Values.size()));
  for (const auto& value : Tree.Values) {
    PutText(Out, value.Name);
    PutNumber(Out, value.Type);
    PutText(Out, value.Data);
  }
  PutNumber(Out, static_cast<uint32_t>(Tree.Subkeys.size()));
  for (const auto& [name, subtree] : Tree.Subkeys) {
    PutText(Out, name);
    PutTree(Out, subtree);
  }
}

uint32_t Checksum(const char* Data, size_t Size) {
  // crc32 with a null buffer returns zlib's starting value for a fresh CRC.
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes at most 4 GiB a call; records are far smaller.
  return static_cast<uint32_t>(crc32(crc, reinterpret_cast<const Bytef*>(Data), static_cast<uInt>(Size)));
}

// Reads from a byte range, refusing to run past its end.
class TReader {
 public:
  // FAt never exceeds FSize, since every advance is checked first. This keeps the subtractions
  // below from wrapping.
  TReader(const char* Data, size_t Size) : FData(Data), FSize(Size) {}
  bool Number(uint32_t& Value) {
    if (FSize - FAt < 4) return false;
    Value = 0;
    // Each byte goes through unsigned char before shifting, so a byte of 0x80 or more does not
    // sign-extend into the higher bits.
    for (int i = 0; i < 4; ++i) Value |= static_cast<uint32_t>(static_cast<unsigned char>(FData[FAt + i])) << (8 * i);
    FAt += 4;
    return true;
  }
  bool Byte(uint8_t& Value) {
    if (FAt >= FSize) return false;
    Value = static_cast<uint8_t>(FData[FAt++]);
    return true;
  }
  bool Text(std::string& Value) {
    uint32_t size = 0;
    // The stated length must fit in what remains. A damaged length fails here instead of reading
    // past the end.
    if (!Number(size) || FSize - FAt < size) return false;
    Value.assign(FData + FAt, size);
    FAt += size;
    return true;
  }
  bool Tree(TRecordedTree& Tree, int Depth) {
    // Depth starts at 0 for the top tree, so nesting beyond kDeepestRecordedTree is refused before
    // the recursion can exhaust the stack.
    if (Depth > kDeepestRecordedTree) return false;
    uint32_t values = 0;
    if (!Number(values)) return false;
    // Each value takes at least 12 bytes: a count that cannot fit is damaged.
    if (values > (FSize - FAt) / 12) return false;
    Tree.Values.resize(values);
    for (auto& value : Tree.Values)
      if (!Text(value.Name) || !Number(value.Type) || !Text(value.Data)) return false;
    uint32_t subkeys = 0;
    if (!Number(subkeys) || subkeys > (FSize - FAt) / 12) return false;
    Tree.Subkeys.resize(subkeys);
    for (auto& [name, subtree] : Tree.Subkeys)
      if (!Text(name) || !this->Tree(subtree, Depth + 1)) return false;
    return true;
  }
  bool AtEnd() const { return FAt == FSize; }

 private:
  const char* FData;
  size_t FSize;
  size_t FAt = 0;
};

bool DecodeBody(const char* Data, size_t Size, TRunRecord& Record) {
  TReader reader(Data, Size);
  uint8_t kind = 0;
  TRunRecordShape shape{};
  // An unknown kind byte fails here, before the kind is stored.
  if (!reader.Byte(kind) || !RunRecordShape(static_cast<TRunRecordKind>(kind), shape)) return false;
  Record.Kind = static_cast<TRunRecordKind>(kind);
  Record.Fields.resize(shape.Fields);
  for (std::string& field : Record.Fields)
    if (!reader.Text(field)) return false;
  Record.Numbers.resize(shape.Numbers);
  for (uint32_t& number : Record.Numbers)
    if (!reader.Number(number)) return false;
  if (shape.Tree && !reader.Tree(Record.Tree, 0)) return false;
  // The body must be used up exactly. Extra bytes mean it does not have its kind's shape.
  return reader.AtEnd();
}

}  // namespace

bool RunRecordShape(TRunRecordKind Kind, TRunRecordShape& Shape) {
  using K = TRunRecordKind;
  // Kinds with the same shape share a case, and each shape matches the field list beside the enum.
  // A value outside the enum leaves the switch and gets false.
  switch (Kind) {
    case K::Begin:
      Shape = {1, 0, false};
      return true;
    case K::UninstallKey:
      Shape = {1, 1, true};
      return true;
    case K::RunFolder:
    case K::Scratch:
    case K::ScratchTaken:
      Shape = {1, 0, false};
      return true;
    case K::Placing:
    case K::PlaceRefused:
    case K::Placed:
    case K::AsideReady:
    case K::FolderPlacing:
      Shape = {2, 0, false};
      return true;
    case K::Replacing:
      Shape = {4, 0, false};
      return true;
    case K::KeyLevel:
    case K::KeyMade:
      Shape = {1, 1, false};
      return true;
    case K::ValueBefore:
      Shape = {3, 3, false};
      return true;
    case K::ValueWritten:
      Shape = {3, 2, false};
      return true;
    case K::SharedCount:
      Shape = {1, 2, false};
      return true;
    case K::KeySaved:
      Shape = {1, 2, true};
      return true;
    case K::RestartMove:
      Shape = {2, 0, false};
      return true;
    case K::WininitRename:
      Shape = {3, 0, false};
      return true;
    case K::Committed:
      Shape = {0, 0, false};
      return true;
  }
  return false;
}

std::string RunRecordFileHeader() {
  // The size minus one drops the array's terminating zero.
  std::string header(kMagic, sizeof kMagic - 1);
  PutNumber(header, kVersion);
  return header;
}

std::string EncodeRunRecord(const TRunRecord& Record) {
  TRunRecordShape shape{};
  // The result is ignored. For an unknown kind, shape stays all zero and the body is only the kind
  // byte.
  RunRecordShape(Record.Kind, shape);
  std::string body(1, static_cast<char>(Record.Kind));
  // Missing fields are written empty and missing numbers as 0. Extra ones are dropped, so the body
  // always matches the shape that DecodeBody expects.
  for (size_t i = 0; i < shape.Fields; ++i) PutText(body, i < Record.Fields.size() ? Record.Fields[i] : std::string());
  for (size_t i = 0; i < shape.Numbers; ++i) PutNumber(body, i < Record.Numbers.size() ? Record.Numbers[i] : 0);
  if (shape.Tree) PutTree(body, Record.Tree);
  std::string framed;
  framed.reserve(body.size() + 8);
  PutNumber(framed, static_cast<uint32_t>(body.size()));
  framed += body;
  // The checksum covers only the body. A Committed record is 9 bytes: length 1, the kind byte,
  // then 4 bytes of CRC.
  PutNumber(framed, Checksum(body.data(), body.size()));
  return framed;
}

TRunRecordFileContents DecodeRunRecordFile(const std::string& Bytes) {
  TRunRecordFileContents contents;
  const std::string header = RunRecordFileHeader();
  // Bytes shorter than the header compare unequal too. The result is then empty with HeaderValid
  // false.
  if (Bytes.compare(0, header.size(), header) != 0) return contents;
  contents.HeaderValid = true;
  size_t at = header.size();
  while (at < Bytes.size()) {
    TReader frame(Bytes.data() + at, Bytes.size() - at);
    uint32_t size = 0;
    // A zero length cannot be a record, since every body has its kind byte. The remaining bytes
    // must hold the body and its 4-byte checksum. Number succeeded, so at least 4 bytes are left
    // and the subtraction cannot wrap.
    if (!frame.Number(size) || size == 0 || size > kLargestRecord ||
        Bytes.size() - at - 4 < static_cast<size_t>(size) + 4) {
      contents.TornTail = true;
      break;
    }
    const char* body = Bytes.data() + at + 4;
    TReader sum(body + size, 4);
    uint32_t checksum = 0;
    TRunRecord record;
    if (!sum.Number(checksum) || checksum != Checksum(body, size) || !DecodeBody(body, size, record)) {
      contents.TornTail = true;
      break;
    }
    contents.Records.push_back(std::move(record));
    // This steps past the 4-byte length, the body and the 4-byte checksum.
    at += static_cast<size_t>(size) + 8;
  }
  return contents;
}

}  // namespace setup
