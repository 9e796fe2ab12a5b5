// Screen copies through a 24-bit DIB section, written with the portable PNG writer.
#include "Screenshot.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "DibImage.h"
#include "Files.h"
#include "PngWriter.h"
#include "UiDriver.h"
#include "gui/WinHandles.h"

namespace testsupport {

namespace {

constexpr char kFolderVariable[] = "STAVREL_SCREENSHOTS";
constexpr char kScreenshotMutex[] = "Stavrel test screenshots";

// Other test programs share the desktop: one of them at a time lifts a window above
// every other one and copies it. Held while the object lives.
class TScreenTurn {
 public:
  explicit TScreenTurn(const std::string& Name) : FMutex(CreateMutexA(nullptr, FALSE, kScreenshotMutex)) {
    DWORD waited = FMutex ? WaitForSingleObject(FMutex.Get(), 30000) : WAIT_FAILED;
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) throw std::runtime_error(Name + ": no turn at the screen");
  }
  ~TScreenTurn() { ReleaseMutex(FMutex.Get()); }
  TScreenTurn(const TScreenTurn&) = delete;
  TScreenTurn& operator=(const TScreenTurn&) = delete;

 private:
  fw::TKernelHandle FMutex;
};

// A window above all others (topmost and in front) while the object lives.
class TLiftedWindow {
 public:
  explicit TLiftedWindow(HWND Window)
      : FWindow(Window), FWasTopmost((GetWindowLongPtrA(Window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0) {
    SetWindowPos(FWindow, HWND_TOPMOST, 0, 0, 0, 0, kZOrderOnly);
    SetForegroundWindow(FWindow);
  }
  ~TLiftedWindow() {
    if (!FWasTopmost) SetWindowPos(FWindow, HWND_NOTOPMOST, 0, 0, 0, 0, kZOrderOnly);
  }
  TLiftedWindow(const TLiftedWindow&) = delete;
  TLiftedWindow& operator=(const TLiftedWindow&) = delete;

 private:
  static constexpr UINT kZOrderOnly = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  HWND FWindow;
  bool FWasTopmost;
};

std::string ProgramPath() {
  char path[MAX_PATH] = "";
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return std::string(path, length);
}

std::string FolderOf(const std::string& Path) {
  std::size_t slash = Path.find_last_of("\\/");
  return slash == std::string::npos ? "." : Path.substr(0, slash);
}

std::string ProgramName() {
  std::string path = ProgramPath();
  std::string name = path.substr(path.find_last_of("\\/") + 1);
  std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// The screen's pixels inside Area as rows of RGB, top to bottom.
std::vector<std::uint8_t> CopyScreen(const RECT& Area) {
  const int width = Area.right - Area.left, height = Area.bottom - Area.top;
  TDibImage image(width, height);
  fw::TWindowDC screen(nullptr);
  if (!screen || !BitBlt(image.DC(), 0, 0, width, height, screen.Get(), Area.left, Area.top, SRCCOPY))
    throw std::runtime_error("cannot copy the screen");
  return image.Rgb();
}

// The part of the window that is on the screen; throws when none is.
RECT OnScreen(HWND Window, const std::string& Name) {
  RECT area, screen;
  GetWindowRect(Window, &area);
  GetWindowRect(GetDesktopWindow(), &screen);
  if (!IntersectRect(&area, &area, &screen)) throw std::runtime_error(Name + ": nothing of it is on the screen");
  return area;
}

// A window's top-level window above all others and painted anew, while the object lives
// (with the turn at the screen).
class TShownOnTop {
 public:
  TShownOnTop(HWND Window, const std::string& Name) : FTurn(Name), FLifted(GetAncestor(Window, GA_ROOT)) {
    RedrawWindow(GetAncestor(Window, GA_ROOT), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // The window's thread paints; when that is this thread, the pumping lets it.
    PumpMessages(200);
  }

 private:
  TScreenTurn FTurn;
  TLiftedWindow FLifted;
};

std::string SaveArea(const RECT& Area, const std::string& Name) {
  std::vector<std::uint8_t> rgb = CopyScreen(Area);
  std::vector<std::uint8_t> png = EncodePng(static_cast<std::uint32_t>(Area.right - Area.left),
                                            static_cast<std::uint32_t>(Area.bottom - Area.top), rgb);
  std::string fileName = ScreenshotFolder() + "\\" + Name + ".png";
  WriteFile(fileName, std::string(png.begin(), png.end()));
  return fileName;
}

void RequireShown(HWND Window, const std::string& Name) {
  if (Window == nullptr || !IsWindow(Window) || !IsWindowVisible(Window))
    throw std::runtime_error(Name + ": the window is not shown");
}

}  // namespace

std::string ScreenshotFolder() {
  char folder[MAX_PATH] = "";
  DWORD length = GetEnvironmentVariableA(kFolderVariable, folder, MAX_PATH);
  std::string base =
      length > 0 && length < MAX_PATH ? std::string(folder, length) : FolderOf(ProgramPath()) + "\\screenshots";
  return base + "\\" + ProgramName();
}

std::string SaveWindowPng(HWND Window, const std::string& Name) {
  RequireShown(Window, Name);
  TShownOnTop shown(Window, Name);
  return SaveArea(OnScreen(Window, Name), Name);
}

TScreenImage CopyWindowImage(HWND Window) {
  RequireShown(Window, "a copy of the window");
  TShownOnTop shown(Window, "a copy of the window");
  const RECT area = OnScreen(Window, "a copy of the window");
  return {area.right - area.left, area.bottom - area.top, CopyScreen(area)};
}

std::string SaveScreenPng(const std::string& Name) {
  TScreenTurn turn(Name);
  PumpMessages(200);
  return SaveArea(OnScreen(GetDesktopWindow(), Name), Name);
}

}  // namespace testsupport
