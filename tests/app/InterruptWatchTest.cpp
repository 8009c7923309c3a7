#include "app/InterruptWatch.h"

#include <gtest/gtest.h>

#include <chrono>

#include "PlatformTestSupport.h"

namespace faldine {

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// What a whole second's sleep takes at least (a system timer may end it a little early);
// a sleep cut short must take less, which leaves nearly a second for a busy machine.
constexpr milliseconds kWholeSecondAtLeast{900};

milliseconds SleepTime(const InterruptWatch& watch) {
  const steady_clock::time_point start = steady_clock::now();
  watch.SleepOneSecond();
  return std::chrono::duration_cast<milliseconds>(steady_clock::now() - start);
}

TEST(InterruptWatch, CatchesCtrlCCutsTheSleepShortAndHandsCtrlCBack) {
  const CtrlCCounter ownHandler;
  {
    const InterruptWatch watch;
    PressCtrlC();
    EXPECT_TRUE(watch.Interrupted());
    EXPECT_LT(SleepTime(watch), kWholeSecondAtLeast);
  }
  EXPECT_EQ(ownHandler.Count(), 0);  // the watch took it
  PressCtrlC();
  EXPECT_EQ(ownHandler.Count(), 1);  // handled as before the watch
}

// A Ctrl-C that cut one countdown short does not cut the next one.
TEST(InterruptWatch, EachWatchStartsUninterruptedAndSleepsAWholeSecond) {
  {
    const InterruptWatch first;
    PressCtrlC();
  }
  const InterruptWatch second;
  EXPECT_FALSE(second.Interrupted());
  EXPECT_GE(SleepTime(second), kWholeSecondAtLeast);
  EXPECT_FALSE(second.Interrupted());
}

}  // namespace

}  // namespace faldine
