// Ctrl-C on Windows: the C runtime turns a console's Ctrl-C into SIGINT and Ctrl-Break
// into SIGBREAK, calling the handler on a thread of its own; the handler sets a flag and
// wakes the countdown.
#include <windows.h>

#include <signal.h>

#include <atomic>

#include "app/InterruptWatch.h"

namespace faldine {

namespace {

std::atomic<bool> gInterrupted = false;
// Signalled by Ctrl-C, so that a second of the countdown ends at once.
HANDLE gInterruptEvent = nullptr;

void OnInterrupt(int signal) {
  gInterrupted = true;
  ::SetEvent(gInterruptEvent);
  ::signal(signal, OnInterrupt);  // the C runtime resets the handler before each call
}

}  // namespace

struct InterruptWatch::PreviousHandling {
  void (*Interrupt)(int);
  void (*Break)(int);
};

InterruptWatch::InterruptWatch() {
  gInterrupted = false;
  gInterruptEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  FPrevious = std::make_unique<PreviousHandling>(
      PreviousHandling{::signal(SIGINT, OnInterrupt), ::signal(SIGBREAK, OnInterrupt)});
}

InterruptWatch::~InterruptWatch() {
  ::signal(SIGINT, FPrevious->Interrupt);
  ::signal(SIGBREAK, FPrevious->Break);
  ::CloseHandle(gInterruptEvent);
  gInterruptEvent = nullptr;
}

bool InterruptWatch::Interrupted() const { return gInterrupted; }

void InterruptWatch::SleepOneSecond() const {
  if (!gInterrupted) ::WaitForSingleObject(gInterruptEvent, 1000);
}

}  // namespace faldine
