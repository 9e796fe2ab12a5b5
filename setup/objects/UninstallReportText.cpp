/*
 * Turns a removal's findings into the closing message's text within a box's limits. The lines of
 * what stayed come first and the files left for the restart follow, and both draw on one budget of
 * shown lines. A line longer than the limit is cut around "..." and keeps its reason. Lines beyond
 * the budget are told as "and N more", and the file with the whole report is named whenever
 * anything is hidden or cut.
 */
#include "UninstallReportText.h"

#include <algorithm>

namespace setup {

namespace {

// A line cut to MaxLength around "...": its start, and its end with the reason in
// brackets whole when that takes at most half the line.
std::string Fitted(const std::string& Line, size_t MaxLength) {
  if (Line.size() <= MaxLength) return Line;
  std::string reason;
  // For example, with MaxLength 20, a 30-character line ending in " (in use)" (9 characters,
  // within half of 20) keeps that reason whole; the 21-character body then keeps 4 characters,
  // "...", and its last 4, making 20.
  if (const size_t open = Line.rfind(" ("); open != std::string::npos && Line.back() == ')' &&
                                            Line.size() - open <= MaxLength / 2)
    reason = Line.substr(open);
  const std::string body = Line.substr(0, Line.size() - reason.size());
  // Guards the unsigned subtraction: when the reason and "..." take the whole length, nothing of
  // the body is kept.
  const size_t kept = MaxLength - reason.size() > 3 ? MaxLength - reason.size() - 3 : 0;
  const size_t head = (kept + 1) / 2;
  return body.substr(0, head) + "..." + body.substr(body.size() - (kept - head)) + reason;
}

size_t LineCount(const TReportItems& Items) {
  return Items.NotRemoved.size() + Items.AtRestart.size();
}

// How many lines the box shows: all, or when not all fit, one fewer than fit, for "and N
// more".
size_t ShownLines(const TReportItems& Items, const TReportLimits& Limits) {
  const size_t lines = LineCount(Items);
  if (lines <= Limits.MaxLines) return lines;
  // A limit of 0 shows no line at all.
  return Limits.MaxLines > 0 ? Limits.MaxLines - 1 : 0;
}

}  // namespace

bool ReportFits(const TReportItems& Items, const TReportLimits& Limits) {
  if (LineCount(Items) > Limits.MaxLines) return false;
  const auto fits = [&](const std::string& Line) { return Line.size() <= Limits.MaxLineLength; };
  return std::all_of(Items.NotRemoved.begin(), Items.NotRemoved.end(), fits) &&
         std::all_of(Items.AtRestart.begin(), Items.AtRestart.end(), fits);
}

std::string UninstallReportText(const std::string& ProductName, const TReportItems& Items,
                                const TReportLimits& Limits, const std::string& FullList) {
  if (!Items.Found) return "Nothing is recorded for the removal of " + ProductName + ".";
  if (LineCount(Items) == 0) return ProductName + " was removed.";
  // One budget for both lists: the files that stayed use it first, and the files for the restart
  // get what is left.
  size_t shown = ShownLines(Items, Limits);
  std::string text = ProductName + " was removed, except for ";
  text += Items.NotRemoved.empty() ? "these files in use, which are deleted when the computer restarts:\r\n"
                                   : "these items:\r\n";
  for (size_t i = 0; i < Items.NotRemoved.size() && shown > 0; ++i, --shown)
    text += "\r\n" + Fitted(Items.NotRemoved[i], Limits.MaxLineLength);
  // The second heading appears only when the first list came before it and at least one restart
  // line still fits.
  if (!Items.NotRemoved.empty() && !Items.AtRestart.empty() && shown > 0)
    text += "\r\n\r\nThese files are in use; they are deleted when the computer restarts:\r\n";
  for (size_t i = 0; i < Items.AtRestart.size() && shown > 0; ++i, --shown)
    text += "\r\n" + Fitted(Items.AtRestart[i], Limits.MaxLineLength);
  // The budget was used up above, so the count is taken again: with 7 lines and MaxLines 5, 4
  // lines are shown and "and 3 more" follows.
  if (const size_t more = LineCount(Items) - ShownLines(Items, Limits); more > 0)
    text += "\r\nand " + std::to_string(more) + " more";
  if (!Items.AtRestart.empty()) text += "\r\n\r\nRestart the computer to finish the removal.";
  // Named only when lines are hidden or cut, so a report shown whole gets no pointer.
  if (!FullList.empty() && !ReportFits(Items, Limits)) text += "\r\n\r\nThe whole report is in:\r\n" + FullList;
  return text;
}

}  // namespace setup
