// Running every site without a window, for scheduled jobs: the countdown on standard
// error, every log line on standard output as it is logged, the final status as the
// last line, and an exit status that tells what happened.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/ExitStatus.h"
#include "processing/ProcessingRun.h"

namespace faldine {

// The exit status of a finished run: esBusy when another run kept its files busy;
// esAllSucceeded when there were sites, the clean-up did not fail and every site
// succeeded; esSiteFailed otherwise.
int RunExitStatus(const RunResult& result, bool noSites);

// Counts `seconds` down on `err` ("%d seconds left" every second). False when Ctrl-C
// cut it short.
bool CountDown(std::uint16_t seconds, std::ostream& err);

// While it exists, std::cout writes to standard output through it, at each flush: a
// write that fails is remembered with its cause and the output after it is dropped, so
// that a run goes on to its end when its log cannot be written (a full disk under a cron
// log) and can say so then.
class CheckedStandardOutput : private std::streambuf {
 public:
  CheckedStandardOutput();
  ~CheckedStandardOutput() override;
  CheckedStandardOutput(const CheckedStandardOutput&) = delete;
  CheckedStandardOutput& operator=(const CheckedStandardOutput&) = delete;

  // Flushes and closes standard output: the cause of the first write, or of the close,
  // that failed; nothing when everything was written.
  std::optional<std::string> Close();

 private:
  int_type overflow(int_type character) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

  std::string FPending;
  std::optional<std::string> FFailure;
  std::streambuf* FPrevious;
};

// Runs the sites after a countdown of `delay` seconds, printing the log and the final
// status on `out`, waiting at most `wait` seconds for another run that uses the same
// files (saying so on `err`); returns the exit status. Each diagnostic line goes to
// `err` as it arises; without sites, "No sites defined." and where they were looked
// for (`siteSource`, when given). `finished`, when given, receives the run's result.
int RunHeadless(std::vector<SiteSettings> sites, std::uint16_t delay, std::uint16_t wait,
                std::ostream& out, std::ostream& err, const std::string& siteSource = {},
                std::optional<RunResult>* finished = nullptr);

}  // namespace faldine
