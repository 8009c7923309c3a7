// The employee export of a generated document: the master records of some employees.
#pragma once

#include "BufferedXmlWriter.h"
#include "GeneratedSite.h"

namespace faldine::bench {

// Writes the `employeeentry` of employee `number` (1-based), with the same names,
// memberships and stations as the schedules give the employee.
void WriteEmployeeEntry(BufferedXmlWriter& out, const DocumentPlan& plan, int number);

}  // namespace faldine::bench
