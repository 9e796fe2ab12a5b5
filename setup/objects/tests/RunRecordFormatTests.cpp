// The run's record on disk: what a run wrote reads back as written, and a record that the
// run was writing when it died, or that was damaged since, ends what is read.
#include <gtest/gtest.h>

#include "objects/RunRecordFormat.h"

using namespace setup;

namespace {

TRunRecord Record(TRunRecordKind Kind, std::vector<std::string> Fields, std::vector<uint32_t> Numbers = {}) {
  TRunRecord record;
  record.Kind = Kind;
  record.Fields = std::move(Fields);
  record.Numbers = std::move(Numbers);
  return record;
}

std::vector<TRunRecord> ARun() {
  TRunRecord saved = Record(TRunRecordKind::KeySaved, {std::string("K\0e\0y\0", 6)}, {2, kKeyDeep | kKeyExisted});
  saved.Tree.Values.push_back({std::string("\xA9\x03", 2), 1, std::string("C\0:\0\0\0", 6)});
  TRecordedTree subkey;
  subkey.Values.push_back({"", 3, std::string("\0\xFF", 2)});
  saved.Tree.Subkeys.push_back({std::string("S\0", 2), subkey});
  return {Record(TRunRecordKind::Begin, {"\\Software\\Uninstall\\Product"}),
          Record(TRunRecordKind::Scratch, {"C:\\Temp\\QxRun.1\\0\\0.tmp"}),
          Record(TRunRecordKind::Replacing, {"C:\\App\\a.exe", "1:0:7", "1:0:3", "C:\\Temp\\QxRun.1\\0\\1.old"}),
          Record(TRunRecordKind::ValueBefore, {std::string("K\0", 2), std::string("V\0", 2), ""}, {4, 0, 0}),
          saved,
          Record(TRunRecordKind::Committed, {})};
}

std::string Encoded(const std::vector<TRunRecord>& Records) {
  std::string bytes = RunRecordFileHeader();
  for (const TRunRecord& record : Records) bytes += EncodeRunRecord(record);
  return bytes;
}

TEST(RunRecordFormat, WhatARunWroteReadsBackAsWritten) {
  const TRunRecordFileContents read = DecodeRunRecordFile(Encoded(ARun()));
  EXPECT_TRUE(read.HeaderValid);
  EXPECT_FALSE(read.TornTail);
  EXPECT_EQ(read.Records, ARun());
}

// Cut anywhere, the file gives the records written whole before the cut and says that
// more was being written; a changed byte in a record ends the reading there.
TEST(RunRecordFormat, AWriteCutShortOrADamagedRecordEndsWhatIsRead) {
  const std::string whole = Encoded(ARun());
  const size_t header = RunRecordFileHeader().size();
  size_t complete = 0;
  std::string upTo = RunRecordFileHeader();
  for (size_t cut = header; cut < whole.size(); ++cut) {
    if (upTo.size() < whole.size() && complete < ARun().size() &&
        cut >= upTo.size() + EncodeRunRecord(ARun()[complete]).size()) {
      upTo += EncodeRunRecord(ARun()[complete]);
      ++complete;
    }
    const TRunRecordFileContents read = DecodeRunRecordFile(whole.substr(0, cut));
    ASSERT_EQ(read.Records.size(), complete) << "cut at " << cut;
    EXPECT_EQ(read.TornTail, cut > upTo.size()) << "cut at " << cut;
  }
  std::string damaged = whole;
  damaged[header + EncodeRunRecord(ARun()[0]).size() + 9] ^= 0x20;  // inside the second record
  const TRunRecordFileContents read = DecodeRunRecordFile(damaged);
  EXPECT_EQ(read.Records.size(), 1u);
  EXPECT_TRUE(read.TornTail);
  EXPECT_FALSE(DecodeRunRecordFile("QXRUNREC" + std::string(4, '\x7F')).HeaderValid) << "another version";
}

}  // namespace
