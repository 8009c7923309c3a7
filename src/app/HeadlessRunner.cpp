/*
 * Runs the sites unattended and maps the outcome to an exit status. A countdown under an
 * InterruptWatch comes first; Ctrl-C there returns 130 before anything is processed.
 * ProcessAllSites then runs, with each log line streamed and flushed to `out` and notices and
 * diagnostics to `err`. The final status text goes last on `out`. CheckedStandardOutput collects
 * std::cout's characters in FPending and hands them to WriteToStandardOutput at each flush. After
 * the first failure, FFailure keeps that cause and later text is discarded unwritten.
 */
#include "app/HeadlessRunner.h"

#include <algorithm>
#include <iostream>

#include "app/InterruptWatch.h"
#include "app/StandardOutput.h"
#include "processing/SiteListHost.h"
#include "text/Numbers.h"

namespace faldine {

namespace {

bool AllSucceeded(const RunResult& result) {
  return std::all_of(result.Sites.begin(), result.Sites.end(),
                     [](const SiteOutcome& site) { return site.Succeeded; });
}

}  // namespace

int RunExitStatus(const RunResult& result, bool noSites) {
  // A busy run outranks every other outcome, even with no sites.
  if (result.Busy) return esBusy;
  // No sites counts as a failure though no site failed.
  return !noSites && !result.CleanupFailed && AllSucceeded(result) ? esAllSucceeded : esSiteFailed;
}

bool CountDown(std::uint16_t seconds, std::ostream& err) {
  const InterruptWatch watch;
  for (int left = seconds; left > 0 && !watch.Interrupted(); --left) {
    err << IntToStr(left) << " seconds left\n" << std::flush;
    watch.SleepOneSecond();
  }
  // Checked again after the loop, so Ctrl-C during the last second still cancels.
  if (watch.Interrupted()) return false;
  // A zero delay prints nothing at all.
  if (seconds > 0) err << "Countdown complete\n" << std::flush;
  return true;
}

// rdbuf returns std::cout's old buffer, which the destructor puts back.
CheckedStandardOutput::CheckedStandardOutput() : FPrevious(std::cout.rdbuf(this)) {}

CheckedStandardOutput::~CheckedStandardOutput() {
  // Pending text must be written before std::cout loses this buffer.
  sync();
  std::cout.rdbuf(FPrevious);
}

std::optional<std::string> CheckedStandardOutput::Close() {
  sync();
  std::optional<std::string> closeFailure = CloseStandardOutputHandle();
  // A failed write reported earlier takes precedence over a failed close.
  if (!FFailure) FFailure = std::move(closeFailure);
  return FFailure;
}

CheckedStandardOutput::int_type CheckedStandardOutput::overflow(int_type character) {
  // EOF is only a flush request with no character; not_eof reports success either way.
  if (!traits_type::eq_int_type(character, traits_type::eof()))
    FPending += traits_type::to_char_type(character);
  return traits_type::not_eof(character);
}

std::streamsize CheckedStandardOutput::xsputn(const char* text, std::streamsize count) {
  FPending.append(text, static_cast<std::size_t>(count));
  return count;
}

int CheckedStandardOutput::sync() {
  // Once a write failed, further text is cleared without being written, and sync keeps returning
  // -1.
  if (!FFailure) FFailure = WriteToStandardOutput(FPending);
  FPending.clear();
  return FFailure ? -1 : 0;
}

int RunHeadless(std::vector<SiteSettings> sites, std::uint16_t delay, std::uint16_t wait,
                std::ostream& out, std::ostream& err, const std::string& siteSource,
                std::optional<RunResult>* finished) {
  if (!CountDown(delay, err)) {
    err << "Cancelled: nothing was processed.\n";
    return esInterrupted;
  }
  const bool noSites = sites.empty();
  if (noSites) {
    err << "No sites defined.\n";
    if (!siteSource.empty()) err << "faldine: looked for sites in " << siteSource << '\n';
    err << std::flush;
  }
  SiteListHost host(std::move(sites));
  TXmlDocument document(kDataFileStorage);
  std::vector<std::string> logLines;
  RunOptions options;
  options.OnLogLine = [&](const std::string& line) { out << line << '\n' << std::flush; };
  options.OnNotice = [&](const std::string& notice) { err << notice << '\n' << std::flush; };
  // Diagnostics share the notice path, so both reach `err` as they arise.
  options.OnDiagnostic = options.OnNotice;
  options.LockWait = std::chrono::seconds(wait);
  const RunResult result = ProcessAllSites(host, document, logLines, options);
  out << result.StatusText << '\n' << std::flush;
  const int status = RunExitStatus(result, noSites);
  // The result is copied out only after the exit status is derived.
  if (finished != nullptr) *finished = result;
  return status;
}

}  // namespace faldine
