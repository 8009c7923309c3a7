#include "interface_files/ScheduledHoursFile.h"
