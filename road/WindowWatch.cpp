/*
 * Tells the windows a watched program shows apart from the desktop's own by comparing window
 * handles. The constructor records every visible top-level window of other processes that is
 * present at the start. Each later query enumerates again and keeps only the handles that were not
 * recorded. Windows of the road's own process are never counted, and class names are compared
 * without regard to case.
 */
#include "WindowWatch.h"

#include "UiDriver.h"

namespace road {

namespace {

// EnumWindows callback. Data carries the vector being filled, and returning TRUE every time keeps
// the enumeration going through all windows.
BOOL CALLBACK NoteShownWindow(HWND Window, LPARAM Data) {
  if (!IsWindowVisible(Window)) return TRUE;
  TShownWindow shown;
  shown.Handle = Window;
  GetWindowThreadProcessId(Window, &shown.ProcessId);
  // The road's own windows are left out, so they can never count as shown by the watched program.
  if (shown.ProcessId == GetCurrentProcessId()) return TRUE;
  // A window that went while the list was read (a box closing) has no class any more.
  char className[128] = "";
  if (GetClassNameA(Window, className, sizeof className) == 0) return TRUE;
  shown.ClassName = className;
  shown.Caption = testsupport::ControlText(Window);
  reinterpret_cast<std::vector<TShownWindow>*>(Data)->push_back(shown);
  return TRUE;
}

std::vector<TShownWindow> VisibleTopLevelWindows() {
  std::vector<TShownWindow> windows;
  EnumWindows(NoteShownWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

}  // namespace

TWindowWatch::TWindowWatch(std::vector<std::string> ExpectedClasses) : FExpected(std::move(ExpectedClasses)) {
  // Only handles are kept. Any window present now counts as the desktop's for the whole life of
  // the watch.
  for (const TShownWindow& window : VisibleTopLevelWindows()) FDesktop.insert(window.Handle);
}

std::vector<TShownWindow> TWindowWatch::NewWindows() const {
  std::vector<TShownWindow> windows;
  for (const TShownWindow& window : VisibleTopLevelWindows())
    if (FDesktop.count(window.Handle) == 0) windows.push_back(window);
  return windows;
}

TShownWindow TWindowWatch::FirstUnexpected() const {
  for (const TShownWindow& window : NewWindows()) {
    bool expected = false;
    for (const std::string& name : FExpected)
      expected = expected || _stricmp(name.c_str(), window.ClassName.c_str()) == 0;
    if (!expected) return window;
  }
  // A default TShownWindow, whose Handle is null, stands for "none".
  return {};
}

HWND TWindowWatch::Find(const std::string& ClassName, const std::string& Caption) const {
  for (const TShownWindow& window : NewWindows())
    if (_stricmp(window.ClassName.c_str(), ClassName.c_str()) == 0 && window.Caption == Caption) return window.Handle;
  return nullptr;
}

std::string TWindowWatch::Describe(const TShownWindow& Window) {
  // The ": message" part is appended only when text was read from the window as a message box.
  const std::string message = testsupport::MessageBoxText(Window.Handle);
  return Window.ClassName + " \"" + Window.Caption + "\"" + (message.empty() ? "" : ": " + message);
}

}  // namespace road
