// Each test leaves the next start of Windows, and of the next setup, as it found them: a
// test after which a pending rename, a RunOnce value or an installation run's anchor or
// folder (RunTraces.h) is there that was not there before fails, naming what it left,
// and what it left is taken away, so that no later test depends on it.
#pragma once

namespace testsupport {

// Watches every test of the program (the test framework owns the watcher). Each test
// program's main calls it once, after the test framework's initialisation.
void GuardRestartTraces();

}  // namespace testsupport
