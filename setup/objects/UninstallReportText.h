// The uninstaller's closing message: whether the product went, what stayed (one line
// each, with its reason) and which files go at the next restart. Portable code.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace setup {

// How much of the report a box can show.
struct TReportLimits {
  // Lines of what stayed and goes at the restart together; the rest is told as "and N
  // more".
  size_t MaxLines = static_cast<size_t>(-1);
  // Characters of one line; a longer one keeps its start and end around "...".
  size_t MaxLineLength = static_cast<size_t>(-1);
};

// What the removal found and left.
struct TReportItems {
  bool Found = false;
  std::vector<std::string> NotRemoved;  // "what (why)"
  std::vector<std::string> AtRestart;   // files deleted at the next restart
};

// The report within Limits. FullList: a file that holds the whole report, named at its end
// when the box shows less than all of it.
std::string UninstallReportText(const std::string& ProductName, const TReportItems& Items,
                                const TReportLimits& Limits = TReportLimits(), const std::string& FullList = {});
// Whether a box within Limits shows the whole report: every line, none of them cut.
bool ReportFits(const TReportItems& Items, const TReportLimits& Limits);

}  // namespace setup
