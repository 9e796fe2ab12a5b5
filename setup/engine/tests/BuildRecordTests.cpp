// The self-extract record's bytes and its checked reading, the build folder line of
// "BUILD.INF" and the loader folder's record. Portable: these run natively too.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/BuildInfText.h"
#include "engine/LoaderFolderRecord.h"
#include "engine/SelfExtractRecord.h"

namespace setup {
namespace {

// A loader of 20,480 bytes, a setup.1 of 1,000,000 and a files.1 of 3,000,000.
TSelfExtractInfo ExampleInfo() {
  TSelfExtractInfo info;
  info.SelfExtracting = true;
  info.Setup1First = 20480;
  info.Setup1Last = 20480 + 1000000 - 1;
  info.Files1First = 20480 + 1000000;
  info.Files1Last = 20480 + 1000000 + 3000000 - 1;
  return info;
}
// Just past the last byte of files.1: 20,480 + 1,000,000 + 3,000,000 = 4,020,480, so the record
// follows files.1 with no gap.
constexpr int64_t kExampleRecordPosition = 20480 + 1000000 + 3000000;

TEST(SelfExtractRecord, BytesOfTheExampleLayout) {
  // The encoded record is longer than 32 bytes. The first 32 bytes must equal the table exactly,
  // and every byte after them must be zero.
  const TSelfExtractBytes bytes = EncodeSelfExtractInfo(ExampleInfo());
  const uint8_t expected[32] = {14,   'S',  'E',  'L',  'F',  'E',  'X',  'T',  'R',  'A',  'C',
                                'T',  'I',  'N',  'G',  0,    0x00, 0x50, 0x00, 0x00, 0x3F, 0x92,
                                0x0F, 0x00, 0x40, 0x92, 0x0F, 0x00, 0xFF, 0x58, 0x3D, 0x00};
  EXPECT_EQ(0, std::memcmp(bytes.data(), expected, sizeof expected));
  for (size_t i = 32; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0) << i;

  TSelfExtractInfo read;
  std::string reason;
  ASSERT_TRUE(DecodeSelfExtractInfo(bytes.data(), kExampleRecordPosition, read, reason)) << reason;
  EXPECT_TRUE(read.SelfExtracting);
  EXPECT_EQ(read.Setup1First, 20480);
  // Sizes are inclusive: Setup1Last − Setup1First + 1 = 1,020,479 − 20,480 + 1 = 1,000,000.
  EXPECT_EQ(read.Setup1Size(), 1000000);
  EXPECT_EQ(read.Files1Size(), 3000000);
}

TEST(SelfExtractRecord, WithoutFilesAndNotSelfExtracting) {
  TSelfExtractInfo info = ExampleInfo();
  info.Files1First = info.Files1Last = 0;
  TSelfExtractInfo read;
  std::string reason;
  // 1,020,480 is the byte right after setup.1's last byte, 1,020,479. Without files.1, the record
  // may begin there.
  ASSERT_TRUE(DecodeSelfExtractInfo(EncodeSelfExtractInfo(info).data(), 1020480, read, reason)) << reason;
  EXPECT_FALSE(read.HasFiles1());
  EXPECT_EQ(read.Files1Size(), 0);

  // The separate-files record has no offsets, whatever it was given.
  const TSelfExtractBytes plain = EncodeSelfExtractInfo(TSelfExtractInfo{false, 5, 6, 7, 8});
  // Byte 0 comes before the marker, so the 14 marker bytes are compared from index 1. Every byte
  // from 15 on must be zero.
  EXPECT_EQ(0, std::memcmp(&plain[1], "NOTSELFEXTRACT", 14));
  for (size_t i = 15; i < plain.size(); ++i) EXPECT_EQ(plain[i], 0) << i;
  ASSERT_TRUE(DecodeSelfExtractInfo(plain.data(), 100, read, reason)) << reason;
  EXPECT_FALSE(read.SelfExtracting);
}

TEST(SelfExtractRecord, UnsoundRecordsAreRefused) {
  auto refused = [](TSelfExtractBytes bytes, int64_t position) {
    TSelfExtractInfo read;
    // Setup1First is preset to a nonzero value, so the check below can show that a refusal clears
    // the result instead of leaving earlier contents.
    read.Setup1First = 99;
    std::string reason;
    const bool ok = DecodeSelfExtractInfo(bytes.data(), position, read, reason);
    EXPECT_EQ(read.Setup1First, 0) << "a refused record leaves the result cleared";
    // A refusal counts only when the decoder returns false and also gives a reason.
    return !ok && !reason.empty();
  };
  const TSelfExtractBytes good = EncodeSelfExtractInfo(ExampleInfo());
  TSelfExtractBytes bytes{};
  EXPECT_TRUE(refused(bytes, kExampleRecordPosition)) << "garbage";
  bytes = good;
  bytes[3] = 'l';
  EXPECT_TRUE(refused(bytes, kExampleRecordPosition)) << "marker";
  bytes = good;
  bytes[0] = 13;
  EXPECT_TRUE(refused(bytes, kExampleRecordPosition)) << "marker length";
  // 4,020,479 is files.1's last byte, so a record placed there overlaps files.1 by one byte.
  EXPECT_TRUE(refused(good, kExampleRecordPosition - 1)) << "files.1 reaches into the record";

  auto with = [&](TSelfExtractInfo info) { return EncodeSelfExtractInfo(info); };
  TSelfExtractInfo info = ExampleInfo();
  info.Setup1First = -1;
  EXPECT_TRUE(refused(with(info), kExampleRecordPosition)) << "negative start";
  info = ExampleInfo();
  // Setup1Last becomes 20,479, one below its start. An empty setup.1 is refused too, not only a
  // reversed one.
  info.Setup1Last = info.Setup1First - 1;
  EXPECT_TRUE(refused(with(info), kExampleRecordPosition)) << "setup.1 ends before it starts";
  info = ExampleInfo();
  // Files1First becomes 1,020,479, which is setup.1's last byte, so the two parts share one byte.
  info.Files1First = info.Setup1Last;
  EXPECT_TRUE(refused(with(info), kExampleRecordPosition)) << "files.1 overlaps setup.1";
  info = ExampleInfo();
  info.Files1Last = info.Files1First - 1;
  EXPECT_TRUE(refused(with(info), kExampleRecordPosition)) << "files.1 ends before it starts";
  info = ExampleInfo();
  info.Files1First = info.Files1Last = 0;
  // Without files.1, the record position is set to setup.1's last byte, 1,020,479, one byte too
  // early.
  EXPECT_TRUE(refused(with(info), info.Setup1Last)) << "setup.1 reaches into the record";

  bytes = EncodeSelfExtractInfo(TSelfExtractInfo{});
  // A default info encodes as a NOTSELFEXTRACT record. Any nonzero byte after the marker must make
  // it unsound.
  bytes[20] = 1;
  EXPECT_TRUE(refused(bytes, 100)) << "a NOTSELFEXTRACT record with offsets";
}

TEST(BuildInf, TheFirstLineTrimmedNamesTheBuildFolder) {
  std::string folder;
  // Spaces and tabs are trimmed at both ends of the first line. The "\r\n" ends it, and later
  // lines are ignored.
  EXPECT_TRUE(BuildDirectoryFromBuildInf("  C:\\My Build \t\r\nsecond line\r\n", folder));
  EXPECT_EQ(folder, "C:\\My Build");
  EXPECT_TRUE(BuildDirectoryFromBuildInf("D:\\out", folder));
  EXPECT_EQ(folder, "D:\\out");
  // A lone "\r" also ends the line, so "y" is not part of the folder.
  EXPECT_TRUE(BuildDirectoryFromBuildInf("D:\\x\ry", folder));
  EXPECT_EQ(folder, "D:\\x");
  // A first line that is blank, or holds only spaces, fails even when a later line has text. On
  // failure the folder is left empty.
  for (const char* missing : {"", "\r\n", "   \t\nC:\\later", "\n\n"}) {
    EXPECT_FALSE(BuildDirectoryFromBuildInf(missing, folder)) << '"' << missing << '"';
    EXPECT_EQ(folder, "");
  }
}

// The record as the loader and the installer write it, line by line, read back; a line
// cut off while it was written counts as never written, and the next line goes in its
// place. What is not the loader's record, or names a file outside the folder, is refused.
TEST(LoaderFolderRecord, ReadsWhatWasWrittenWholeAndNothingElse) {
  // The installer's identifier and time are the largest values their types hold, so full-width
  // numbers must read back unchanged.
  const TProcessIdentity loader{1234, 133456789012345678u}, installer{UINT32_MAX, UINT64_MAX};
  // Spaces, "~", and names like "COM10" or "nul-device.txt" are plain names and must be accepted.
  const std::string written = LoaderRecordStartLines(loader) + LoaderRecordFileLine("installer.exe") +
                              LoaderRecordFileLine("Setup Data ~1.bin") + LoaderRecordFileLine("COM10") +
                              LoaderRecordFileLine("nul-device.txt") + LoaderRecordInstallerLine(installer) +
                              LoaderRecordRestartLine();
  TLoaderFolderRecord record;
  size_t wholeSize = 0;
  ASSERT_TRUE(ParseLoaderFolderRecord(written, record, wholeSize));
  EXPECT_EQ(record.Loader, loader);
  EXPECT_EQ(record.Files, (std::vector<std::string>{"installer.exe", "Setup Data ~1.bin", "COM10", "nul-device.txt"}));
  EXPECT_EQ(record.Installers, std::vector<TProcessIdentity>{installer});
  EXPECT_TRUE(record.WaitsForRestart);
  // When every line ends with "\n", the whole text counts as whole.
  EXPECT_EQ(wholeSize, written.size());

  const std::string files = LoaderRecordStartLines(loader) + LoaderRecordFileLine("installer.exe");
  // Each torn tail lacks its "\n". It is dropped, and wholeSize stops at the end of the last whole
  // file line.
  for (const std::string& torn : {std::string("file compan"), std::string("installer 12"), std::string("restart")}) {
    ASSERT_TRUE(ParseLoaderFolderRecord(files + torn, record, wholeSize)) << torn;
    EXPECT_EQ(record.Files, std::vector<std::string>{"installer.exe"}) << torn;
    EXPECT_TRUE(record.Installers.empty()) << torn;
    EXPECT_FALSE(record.WaitsForRestart) << torn;
    EXPECT_EQ(wholeSize, files.size()) << torn;
  }

  const std::string start = LoaderRecordStartLines(loader);
  // Each case is refused: an empty or cut-off start, a different first line, names with
  // separators, a drive, "..", a trailing dot, wildcards, a tab, an empty name or "\r", and
  // installer lines with one number, a leading zero, a value one past the type's maximum, a sign,
  // or a double space. Also refused are a file line after "cleanup" and a loader line before the
  // first line.
  for (const std::string& refused : std::vector<std::string>{std::string(),
                                                             start.substr(0, start.size() - 1),
                                                             std::string("QLoad folder 2\nloader 1 1\n"),
                                                             start + "file ..\\outside.txt\n",
                                                             start + "file C:\\Windows\n",
                                                             start + "file sub/inner.dll\n",
                                                             start + "file ..\n",
                                                             start + "file name.\n",
                                                             start + "file *.*\n",
                                                             start + "file a\tb\n",
                                                             start + "file \n",
                                                             start + "file a\r\n",
                                                             start + "installer 1\n",
                                                             start + "installer 01 1\n",
                                                             start + "installer 4294967296 1\n",
                                                             start + "installer 1 18446744073709551616\n",
                                                             start + "installer -1 1\n",
                                                             start + "installer 1  1\n",
                                                             start + "cleanup\nfile a\n",
                                                             std::string("loader 1 1\nQLoad folder 1\n")}) {
    EXPECT_FALSE(ParseLoaderFolderRecord(refused, record, wholeSize)) << refused;
  }
}

}  // namespace
}  // namespace setup
