// Writes large, valid QOR data files for measuring the program: the current and the
// previous week's schedule (departments with stations, opening days, statistics and
// quarter-hour projections; employees with memberships, availability, shifts and
// segments) and an employee export. The size comes from the number of employees.
// Texts hold letters beyond ASCII that Windows-1252 holds and characters that need
// escaping; some memberships write their department with a leading zero. The current
// week starts on Monday 2024-02-26 at 04:00 and runs over 29 February into March.
#pragma once

#include <cstdint>
#include <string>

namespace faldine::bench {

struct QorDocumentOptions {
  std::uint64_t TargetBytes = 10'000'000;  // used when Employees is 0
  int Employees = 0;                       // 0: as many as make about TargetBytes
  int Departments = 4;                     // identifiers 12, 14, 16, ... (DepartmentId)
  std::uint64_t Seed = 1;
};

struct QorDocumentSummary {
  std::uint64_t Bytes = 0;
  int Employees = 0;
};

// Writes the document to `path` (UTF-8 with an XML declaration), replacing any file
// there; the same options give the same bytes. Requires Departments >= 1 and
// Employees >= 0. Throws std::runtime_error when the file cannot be written.
QorDocumentSummary WriteQorDocument(const std::string& path, const QorDocumentOptions& options);

}  // namespace faldine::bench
