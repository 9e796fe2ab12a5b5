/*
 * Starts a program as a new process, configured by the launcher's published properties, and waits
 * either until the program is idle for input or until it ends. StaticClass exposes those
 * properties by name to the framework's class registry, with ShowModeInfo naming the show modes. A
 * failed start throws EProgramLauncherFailed, carrying a text from LaunchErrorText and the raw
 * code.
 */
#include "ProgramLauncher.h"

#include <windows.h>

#include <vector>

#include "Errors.h"
#include "core/ClassDef.h"
#include "gui/WinHandles.h"

namespace setup {

const fw::TEnumInfo& ShowModeInfo() {
  static const fw::TEnumInfo info{"TplShowMode", {"smNormal", "smMaximized", "smMinimized", "smHide"}};
  return info;
}

int ShowWindowValue(TplShowMode Mode) {
  switch (Mode) {
    case smNormal:
      return SW_SHOWNORMAL;
    case smMaximized:
      return SW_SHOWMAXIMIZED;
    case smMinimized:
      return SW_SHOWMINIMIZED;
    case smHide:
      return SW_HIDE;
  }
  // Reached only for a value outside the four modes, which then shows normally.
  return SW_SHOWNORMAL;
}

// Codes not listed map to "Unknown error"; 0 and 8 share a text, as do 12 and 13, and 14 and 31.
std::string LaunchErrorText(uint32_t Code) {
  switch (Code) {
    case 0:
    case 8:
      return "Out of memory";
    case 2:
      return "File not found";
    case 3:
      return "Path not found";
    case 5:
      return "Sharing violation";
    case 6:
      return "Library/Segment error";
    case 10:
      return "Incorrect version of windows";
    case 11:
      return "Invalid file";
    case 12:
    case 13:
      return "Invalid DOS version";
    case 14:
    case 31:
      return "File type has no association";
    case 15:
      return "Cannot load a Real-mode application";
    case 16:
      return "Invalid attempt to launch second instance";
    case 19:
      return "Cannot load a compressed executable file";
    case 20:
      return "Invalid dynamic link library";
    case 21:
      return "Application requires Win32";
    default:
      return "Unknown error";
  }
}

void RaiseProgramLauncherError(uint32_t Code) {
  throw EProgramLauncherFailed(LaunchErrorText(Code), Code);
}

const fw::TClass& TProgramLauncher::StaticClass() {
  using T = TProgramLauncher;
  // Each property is registered with its getter and setter under the name given here.
  static const fw::TClass cls = fw::TClassDef<T>()
                                    .Creatable()
                                    .String("Action", &T::Action, &T::SetAction)
                                    .String("FileName", &T::FileName, &T::SetFileName)
                                    .String("Parameters", &T::Parameters, &T::SetParameters)
                                    .Enum("ShowMode", ShowModeInfo(), &T::ShowMode, &T::SetShowMode)
                                    .String("StartDir", &T::StartDir, &T::SetStartDir)
                                    .Integer("Timeout", &T::Timeout, &T::SetTimeout)
                                    .Boolean("Wait", &T::Wait, &T::SetWait);
  return cls;
}

TProgramLauncher::TProgramLauncher(fw::TComponent* AOwner) : fw::TComponent(AOwner) {}

std::string TProgramLauncher::CommandLine() const {
  // The file name is quoted so that spaces in it stay one argument: "C:\a b\x.exe" with parameters
  // "/q" gives "\"C:\a b\x.exe\" /q". With no parameters, a trailing space remains.
  return "\"" + FFileName + "\" " + FParameters;
}

namespace {

// Starts the launcher's program; its process. A failed start raises.
fw::TKernelHandle StartProgram(const TProgramLauncher& Launcher) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_FORCEONFEEDBACK;
  startup.wShowWindow = static_cast<WORD>(ShowWindowValue(Launcher.ShowMode()));
  std::string line = Launcher.CommandLine();
  // CreateProcessA may write into its command-line argument, so it gets a writable,
  // null-terminated copy.
  std::vector<char> commandLine(line.begin(), line.end());
  commandLine.push_back('\0');
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(Launcher.FileName().c_str(), commandLine.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                      nullptr, nullptr, &startup, &process))
    RaiseProgramLauncherError(GetLastError());
  // The thread handle is not returned; only the process handle goes to the caller.
  fw::TKernelHandle threadHandle(process.hThread);
  return fw::TKernelHandle(process.hProcess);
}

}  // namespace

void TProgramLauncher::Execute() {
  // Returns once the program waits for input, not when it ends.
  WaitForInputIdle(StartProgram(*this).Get(), INFINITE);
}

void TProgramLauncher::ExecuteToEnd() {
  WaitForSingleObject(StartProgram(*this).Get(), INFINITE);
}

}  // namespace setup
