// The exit statuses of both programs (the faldine program and the window program), and
// how two of them combine.
#pragma once

namespace faldine {

enum ExitStatus : int {
  esAllSucceeded = 0,        // every site ended "OK" or "No output option specified"
  esSiteFailed = 1,          // a site failed, no site is defined, the clean-up failed, or the run
                             // stopped on an unexpected error
  esConfigurationError = 2,  // the site configuration file could not be loaded, the
                             // settings store cannot be read, the code page of
                             // FALDINE_CODEPAGE cannot be used, or the run report would
                             // replace a file the run reads or writes
  esNoWindow = 3,            // a window is needed and cannot be opened
  esBusy = 4,                // another run kept the same files busy: nothing processed
  esInterrupted = 130,       // Ctrl-C during the countdown: nothing processed
};

// Of two exit statuses, the one that tells more: the first of 130, 4, 3, 2, 1 that
// either is, else 0.
int MoreUrgentExitStatus(int a, int b);

}  // namespace faldine
