#include "RestartTracesGuard.h"

#include <gtest/gtest.h>

#include "RestartTraces.h"
#include "RunTraces.h"
#include "TextLines.h"

namespace testsupport {

namespace {

class TRestartTracesGuard : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    FBefore = TRestartTraces::Now();
    FRunsBefore = TRunTraces::Now();
  }

  // Runs after the test's fixture is gone and before the result is printed (the framework
  // calls the listeners' OnTestEnd in reverse order), so the failure counts for the test.
  void OnTestEnd(const ::testing::TestInfo&) override {
    const TRestartTraces after = TRestartTraces::Now();
    const std::vector<std::string> left = FBefore.AddedBy(after);
    if (!left.empty())
      ADD_FAILURE() << "the test left for the next start of Windows (now taken away):\n" << Joined(left);
    FBefore.RemoveAddedBy(after);

    const TRunTraces runsAfter = TRunTraces::Now();
    const std::vector<std::string> runs = FRunsBefore.AddedBy(runsAfter);
    if (!runs.empty())
      ADD_FAILURE() << "the test left an installation run neither completed nor taken back, which the next setup "
                       "would take back (now taken away):\n"
                    << Joined(runs);
    FRunsBefore.RemoveAddedBy(runsAfter);
  }

 private:
  TRestartTraces FBefore;
  TRunTraces FRunsBefore;
};

}  // namespace

void GuardRestartTraces() {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TRestartTracesGuard);
}

}  // namespace testsupport
