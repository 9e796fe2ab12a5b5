// Message boxes as a user meets them: what one shows (its caption, its message and its
// icon), read once it answers and saved as a picture. Boxes of the calling thread, of
// other threads and of other processes.
#pragma once

#include <windows.h>

#include <ostream>
#include <string>

namespace testsupport {

// The standard icons a box shows (MB_ICONINFORMATION, MB_ICONWARNING, MB_ICONERROR,
// MB_ICONQUESTION); Other for an icon that is none of them.
enum class TBoxIcon { None, Information, Warning, Error, Question, Other };
std::ostream& operator<<(std::ostream& Stream, TBoxIcon Icon);

struct TMessageBoxSeen {
  std::string Caption;
  std::string Text;  // the message (MessageBoxText)
  TBoxIcon Icon = TBoxIcon::None;
  std::string Picture;  // the PNG file written
};

// Waits until Box answers (a thread that has just shown it may not have fetched a
// message yet: reading its texts then gives nothing) and has its buttons, saves it as
// <PictureName>.png (SaveWindowPng) and reads what it shows. The icon is told by what the
// screen shows of it, so it is told for a box of another process too. Throws EUiDriver
// when the box does not answer within TimeoutMs.
TMessageBoxSeen SeeMessageBox(HWND Box, const std::string& PictureName, DWORD TimeoutMs = 10000);

}  // namespace testsupport
