// Feeds arbitrary bytes to the reader of an installation run's record, as a record file
// that a crash cut short, a disk damaged or someone edited may hold them, and checks what
// must hold whatever it reads: every record it returns has its kind's shape, encodes back
// to bytes that read as the same record, and the records read are exactly those that the
// bytes hold whole up to the first damaged one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "objects/RunRecordFormat.h"

using namespace setup;

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string bytes(reinterpret_cast<const char*>(Data), Size);
  const TRunRecordFileContents contents = DecodeRunRecordFile(bytes);
  if (!contents.HeaderValid) {
    Check(contents.Records.empty());
    return 0;
  }
  std::string again = RunRecordFileHeader();
  for (const TRunRecord& record : contents.Records) {
    TRunRecordShape shape{};
    Check(RunRecordShape(record.Kind, shape));
    Check(record.Fields.size() == shape.Fields && record.Numbers.size() == shape.Numbers);
    Check(shape.Tree || (record.Tree.Values.empty() && record.Tree.Subkeys.empty()));
    const std::string encoded = EncodeRunRecord(record);
    const TRunRecordFileContents one = DecodeRunRecordFile(RunRecordFileHeader() + encoded);
    Check(one.Records.size() == 1 && one.Records[0] == record && !one.TornTail);
    again += encoded;
  }
  // What was read whole is the beginning of the bytes; a damaged rest is said to be so.
  Check(bytes.compare(0, again.size(), again) == 0);
  Check(contents.TornTail == (again.size() < bytes.size()));
  return 0;
}
