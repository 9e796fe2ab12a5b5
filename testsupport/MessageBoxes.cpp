#include "MessageBoxes.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

#include "DibImage.h"
#include "Screenshot.h"
#include "UiDriver.h"

namespace testsupport {

namespace {

// A window's text once its thread answers: a thread that has not fetched a message for a
// while counts as hung until it does, and the driver's reading gives up on it at once.
std::optional<std::string> AnsweredText(HWND Window, DWORD TimeoutMs) {
  DWORD_PTR length = 0, got = 0;
  if (!SendMessageTimeoutA(Window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, TimeoutMs, &length)) return std::nullopt;
  std::string text(length + 1, '\0');
  if (!SendMessageTimeoutA(Window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_NORMAL,
                           TimeoutMs, &got))
    return std::nullopt;
  text.resize(std::min<std::size_t>(got, length));
  return text;
}

bool HasButton(HWND Box) {
  for (const TControlInfo& control : ListControls(Box))
    if (_stricmp(control.ClassName.c_str(), "Button") == 0 && control.Visible) return true;
  return false;
}

// The box's icon control: a static control showing an icon.
HWND IconControl(HWND Box) {
  for (const TControlInfo& control : ListControls(Box))
    if (_stricmp(control.ClassName.c_str(), "Static") == 0 && control.Visible &&
        (GetWindowLongPtrA(control.Handle, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
      return control.Handle;
  return nullptr;
}

struct TStandardIcon {
  TBoxIcon Icon;
  LPCSTR Resource;
};
const TStandardIcon kStandardIcons[] = {{TBoxIcon::Information, IDI_INFORMATION},
                                        {TBoxIcon::Warning, IDI_WARNING},
                                        {TBoxIcon::Error, IDI_ERROR},
                                        {TBoxIcon::Question, IDI_QUESTION}};

// The standard icon drawn as a static control draws it: over Background, at the size of
// the control.
std::vector<std::uint8_t> DrawnIcon(LPCSTR Resource, int Width, int Height, const std::uint8_t* Background) {
  TDibImage image(Width, Height);
  fw::TBrushHandle brush(CreateSolidBrush(RGB(Background[0], Background[1], Background[2])));
  const RECT all{0, 0, Width, Height};
  FillRect(image.DC(), &all, brush.Get());
  DrawIconEx(image.DC(), 0, 0, LoadIconA(nullptr, Resource), Width, Height, 0, nullptr, DI_NORMAL);
  return image.Rgb();
}

// The mean difference of the two pictures' colour values.
double MeanDifference(const std::vector<std::uint8_t>& A, const std::vector<std::uint8_t>& B) {
  if (A.size() != B.size() || A.empty()) return std::numeric_limits<double>::max();
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < A.size(); ++i) sum += static_cast<std::uint64_t>(std::abs(A[i] - B[i]));
  return static_cast<double>(sum) / static_cast<double>(A.size());
}

// Whether the control shows an icon at all: a box without one may keep its icon control,
// empty. (The handle itself means nothing outside the box's process.)
bool ShowsIcon(HWND Control) {
  DWORD_PTR icon = 0;
  return SendMessageTimeoutA(Control, STM_GETICON, 0, 0, SMTO_NORMAL, 5000, &icon) && icon != 0;
}

// Which standard icon the screen shows in the control: the one drawn alike. Its corner
// pixel is the background, which the standard icons leave clear.
TBoxIcon ShownIcon(HWND Control) {
  if (!ShowsIcon(Control)) return TBoxIcon::None;
  const TScreenImage shown = CopyWindowImage(Control);

  constexpr double kAlike = 1.0;  // of 255, on average (the information and question icons differ by 5)
  TBoxIcon best = TBoxIcon::Other;
  double bestDifference = kAlike;
  for (const TStandardIcon& standard : kStandardIcons) {
    const double difference =
        MeanDifference(shown.Rgb, DrawnIcon(standard.Resource, shown.Width, shown.Height, shown.Rgb.data()));
    if (difference < bestDifference) {
      best = standard.Icon;
      bestDifference = difference;
    }
  }
  return best;
}

}  // namespace

std::ostream& operator<<(std::ostream& Stream, TBoxIcon Icon) {
  switch (Icon) {
    case TBoxIcon::None:
      return Stream << "no icon";
    case TBoxIcon::Information:
      return Stream << "the information icon";
    case TBoxIcon::Warning:
      return Stream << "the warning icon";
    case TBoxIcon::Error:
      return Stream << "the error icon";
    case TBoxIcon::Question:
      return Stream << "the question icon";
    case TBoxIcon::Other:
      break;
  }
  return Stream << "an icon of its own";
}

TMessageBoxSeen SeeMessageBox(HWND Box, const std::string& PictureName, DWORD TimeoutMs) {
  TMessageBoxSeen seen;
  std::optional<std::string> caption;
  if (!WaitUntil([&] { return (caption = AnsweredText(Box, 100)) && HasButton(Box); }, TimeoutMs))
    throw EUiDriver("the message box " + PictureName + " did not answer within " + std::to_string(TimeoutMs) + " ms");
  seen.Caption = *caption;
  seen.Text = MessageBoxText(Box);
  seen.Picture = SaveWindowPng(Box, PictureName);
  const HWND icon = IconControl(Box);
  seen.Icon = icon != nullptr ? ShownIcon(icon) : TBoxIcon::None;
  return seen;
}

}  // namespace testsupport
