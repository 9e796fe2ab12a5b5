// The main of a test program that starts no library of its own: the test framework with
// the guard every test program has (RestartTracesGuard.h).
#include <gtest/gtest.h>

#include "RestartTracesGuard.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testsupport::GuardRestartTraces();
  return RUN_ALL_TESTS();
}
