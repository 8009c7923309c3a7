/*
 * Combines exit statuses by urgency, most urgent first; unknown values give success.
 */
#include "app/ExitStatus.h"

#include <initializer_list>

namespace faldine {

int MoreUrgentExitStatus(int a, int b) {
  for (const int status : {esInterrupted, esBusy, esNoWindow, esConfigurationError, esSiteFailed}) {
    if (a == status || b == status) return status;
  }
  return esAllSucceeded;
}

}  // namespace faldine
