// Starts the libraries the engine needs, as bramset does, then runs every test.
#include <gtest/gtest.h>

#include "EngineTestObjects.h"
#include "RestartTracesGuard.h"
#include "archive/ArchiveStartup.h"
#include "engine/EngineStartup.h"
#include "gui/GuiStartup.h"
#include "objects/ObjectsStartup.h"
#include "support/SupportStartup.h"

// Google Test takes its own switches out of argc and argv first, so nothing later sees them.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testsupport::GuardRestartTraces();
  // The libraries start in this order and stay started until main returns, so every test runs with
  // all of them up; the last entry only registers the test classes and has nothing to undo.
  fw::TStartedLibraries libraries({fw::CoreLibrary(),
                                   fw::GuiLibrary(GetModuleHandleA(nullptr)),
                                   setup::SupportLibrary(),
                                   setup::ArchiveLibrary(),
                                   setup::ObjectsLibrary(),
                                   setup::EngineLibrary(),
                                   {"engine tests", setup::testing::RegisterEngineTestClasses, [] {}}});
  return RUN_ALL_TESTS();
}
