// What the uninstaller's caller gives its removal: the question it asks, who is told of
// each step, and how a file is left for the restart. Each change the removal makes to the
// machine, and each question it asks, is told beforehand (a test can end the removal at a
// chosen step).
#pragma once

#include <functional>
#include <string>

namespace setup {

// Asked before a shared file (counted under SharedDLLs) that no program uses any more
// is deleted from the system folder: true lets it go.
using TSharedFileQuestion = std::function<bool(const std::string& Path)>;

// Told what comes next ("delete C:\App\tool.exe"); the change follows when it returns.
using TRemovalStep = std::function<void(const std::string& Change)>;

// Has a path deleted at the next restart; false when it cannot.
using TRestartDeletion = std::function<bool(const std::string& Path)>;

struct TRemovalCalls {
  // Nil: such a file stays and is named.
  TSharedFileQuestion RemoveShared;
  // Nil: nobody is told.
  TRemovalStep BeforeChange;
  // Nil: the system's way (ScheduleDeletionAtRestart, FileReplacement.h).
  TRestartDeletion DeleteAtRestart;
};

}  // namespace setup
