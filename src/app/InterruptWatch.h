// Ctrl-C while the program counts down to an unattended run: caught, so that the run
// can end with nothing processed instead of being killed half-way.
#pragma once

#include <memory>

namespace faldine {

// Catches Ctrl-C for its lifetime; the way it was handled before comes back at its end.
// One at a time.
class InterruptWatch {
 public:
  InterruptWatch();
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  // Whether Ctrl-C came since the watch began.
  bool Interrupted() const;

  // Waits one second, or less when Ctrl-C comes first (at once when it has come).
  void SleepOneSecond() const;

 private:
  struct PreviousHandling;  // the platform's record of how Ctrl-C was handled before
  std::unique_ptr<PreviousHandling> FPrevious;
};

}  // namespace faldine
