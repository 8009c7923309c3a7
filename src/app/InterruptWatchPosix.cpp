// Ctrl-C on POSIX: the signal SIGINT, caught by a handler that only sets a flag.
#include "app/InterruptWatch.h"

#include <signal.h>
#include <time.h>

namespace faldine {

namespace {

volatile sig_atomic_t gInterrupted = 0;

void OnInterrupt(int) { gInterrupted = 1; }

}  // namespace

struct InterruptWatch::PreviousHandling {
  struct sigaction Action {};
};

InterruptWatch::InterruptWatch() : FPrevious(std::make_unique<PreviousHandling>()) {
  gInterrupted = 0;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &FPrevious->Action);
}

InterruptWatch::~InterruptWatch() { sigaction(SIGINT, &FPrevious->Action, nullptr); }

bool InterruptWatch::Interrupted() const { return gInterrupted != 0; }

void InterruptWatch::SleepOneSecond() const {
  timespec remaining{1, 0};
  while (!gInterrupted && nanosleep(&remaining, &remaining) != 0) {
  }
}

}  // namespace faldine
