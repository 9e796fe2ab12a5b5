// Each test leaves the next start of Windows as it found it: a test after which a pending
// rename or a RunOnce value is there that was not there before fails, naming what it
// left, and what it left is taken away, so that no later test depends on it.
#pragma once

namespace testsupport {

// Watches every test of the program (the test framework owns the watcher). Each test
// program's main calls it once, after the test framework's initialisation.
void GuardRestartTraces();

}  // namespace testsupport
