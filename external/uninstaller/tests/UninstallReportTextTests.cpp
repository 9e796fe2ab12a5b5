// The uninstaller's closing message fits the box it is shown in, whatever the log held,
// names the files that go at the restart, and names the file with the whole report
// whenever it shows less than all of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/UninstallReportText.h"

using namespace setup;

namespace {

TReportItems Items(std::vector<std::string> NotRemoved, std::vector<std::string> AtRestart = {}) {
  return {true, std::move(NotRemoved), std::move(AtRestart)};
}

TEST(UninstallReportText, LongLinesAreCutAndWhatDoesNotFitIsCounted) {
  EXPECT_EQ(UninstallReportText("P", TReportItems()), "Nothing is recorded for the removal of P.");
  EXPECT_EQ(UninstallReportText("P", Items({})), "P was removed.");
  // A 32 KiB entry keeps its start and its reason.
  const std::string huge = "C:\\" + std::string(32 * 1024, 'x') + " (not a plain full path of a file)";
  TReportLimits limits;
  limits.MaxLines = 3;
  limits.MaxLineLength = 80;
  EXPECT_EQ(UninstallReportText("P", Items({huge}), limits),
            "P was removed, except for these items:\r\n\r\nC:\\" + std::string(19, 'x') + "..." +
                std::string(21, 'x') + " (not a plain full path of a file)");
  // A reason longer than half the line is cut with the rest.
  limits.MaxLineLength = 40;
  EXPECT_EQ(UninstallReportText("P", Items({huge}), limits).size(),
            std::string("P was removed, except for these items:\r\n\r\n").size() + 40);
  limits.MaxLineLength = 80;
  // Five lines in a box of three: two of them, then how many more.
  const std::vector<std::string> lines{"a", "b", "c", "d", "e"};
  EXPECT_EQ(UninstallReportText("P", Items(lines), limits),
            "P was removed, except for these items:\r\n\r\na\r\nb\r\nand 3 more");
  limits.MaxLines = 5;
  EXPECT_EQ(UninstallReportText("P", Items(lines), limits),
            "P was removed, except for these items:\r\n\r\na\r\nb\r\nc\r\nd\r\ne");
  // Without limits, as the report file holds it: every line whole.
  EXPECT_NE(UninstallReportText("P", Items({huge})).find(huge), std::string::npos);
}

TEST(UninstallReportText, FilesInUseAreNamedWithTheRestartThatFinishesTheRemoval) {
  EXPECT_EQ(UninstallReportText("P", Items({}, {"C:\\P\\VX4.exe", "C:\\P\\Tools\\Tuvek.kvx"})),
            "P was removed, except for these files in use, which are deleted when the computer restarts:\r\n"
            "\r\nC:\\P\\VX4.exe\r\nC:\\P\\Tools\\Tuvek.kvx"
            "\r\n\r\nRestart the computer to finish the removal.");
  EXPECT_EQ(UninstallReportText("P", Items({"C:\\P (not empty; kept)"}, {"C:\\P\\VX4.exe"})),
            "P was removed, except for these items:\r\n\r\nC:\\P (not empty; kept)"
            "\r\n\r\nThese files are in use; they are deleted when the computer restarts:\r\n\r\nC:\\P\\VX4.exe"
            "\r\n\r\nRestart the computer to finish the removal.");
  // Counted together; the restart is told even when none of its files fits.
  TReportLimits limits;
  limits.MaxLines = 2;
  EXPECT_EQ(UninstallReportText("P", Items({"a", "b"}, {"c"}), limits),
            "P was removed, except for these items:\r\n\r\na\r\nand 2 more"
            "\r\n\r\nRestart the computer to finish the removal.");
}

TEST(UninstallReportText, TheFileWithTheWholeReportIsNamedWheneverTheBoxShowsLess) {
  TReportLimits limits;
  limits.MaxLines = 3;
  limits.MaxLineLength = 20;
  const std::string file = "C:\\Temp\\Uninstall P.txt";
  const std::string named = "\r\n\r\nThe whole report is in:\r\n" + file;
  // Every line whole: no file named.
  EXPECT_TRUE(ReportFits(Items({"a (why)"}, {"b"}), limits));
  EXPECT_EQ(UninstallReportText("P", Items({"a (why)"}), limits, file).find(named), std::string::npos);
  // A line cut, though every line shows.
  const TReportItems cut = Items({"My long-named report end.txt (kept)"});
  EXPECT_FALSE(ReportFits(cut, limits));
  const std::string text = UninstallReportText("P", cut, limits, file);
  EXPECT_EQ(text.substr(text.size() - named.size()), named) << text;
  // Lines left out, one of them a file that goes at the restart.
  EXPECT_FALSE(ReportFits(Items({"a", "b", "c"}, {"d"}), limits));
  EXPECT_NE(UninstallReportText("P", Items({"a", "b", "c"}, {"d"}), limits, file).find("and 2 more"),
            std::string::npos);
}

}  // namespace
