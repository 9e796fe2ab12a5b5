#include "RestartTracesGuard.h"

#include <gtest/gtest.h>

#include "RestartTraces.h"

namespace testsupport {

namespace {

class TRestartTracesGuard : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { FBefore = TRestartTraces::Now(); }

  // Runs after the test's fixture is gone and before the result is printed (the framework
  // calls the listeners' OnTestEnd in reverse order), so the failure counts for the test.
  void OnTestEnd(const ::testing::TestInfo&) override {
    const TRestartTraces after = TRestartTraces::Now();
    for (const std::string& left : FBefore.AddedBy(after))
      ADD_FAILURE() << "the test left " << left << " for the next start of Windows (now taken away)";
    FBefore.RemoveAddedBy(after);
  }

 private:
  TRestartTraces FBefore;
};

}  // namespace

void GuardRestartTraces() {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TRestartTracesGuard);
}

}  // namespace testsupport
