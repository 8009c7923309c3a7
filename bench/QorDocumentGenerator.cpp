/*
 * Writes the generated document: an XML declaration, a comment giving the seed and sizes, then a
 * root holding the current and previous week's schedules and an employee export of every third
 * employee. When no employee count is given, the document is first written twice to a writer with
 * no file, with 0 and with 256 employees. The two sizes give a bytes-per-employee figure, which
 * sets the count before the real write to `path`.
 */
#include "QorDocumentGenerator.h"

#include <charconv>

#include "BufferedXmlWriter.h"
#include "EmployeeExportSection.h"
#include "GeneratedScheduleXml.h"
#include "text/Numbers.h"

namespace faldine::bench {

namespace {

// Every third employee has a record in the employee export.
constexpr int ExportEvery = 3;
// Employees written to measure the size of one, on average.
constexpr int ProbeEmployees = 256;

void WriteDocument(BufferedXmlWriter& out, const DocumentPlan& plan) {
  out.Raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  char seed[24];
  // 24 characters hold the at most 20 digits of a 64-bit seed; to_chars writes no terminator, so
  // the end pointer bounds the string.
  const auto seedEnd = std::to_chars(seed, seed + sizeof seed, plan.Seed).ptr;
  out.Raw("<!-- Generated QOR export: seed " + std::string(seed, seedEnd) + ", " +
          IntToStr(static_cast<std::int64_t>(plan.Departments.size())) + " departments, " +
          IntToStr(plan.Employees) + " employees -->\n");
  out.Open("qorxmlexport", "version", "1.2");
  WriteSchedule(out, plan, 0);
  WriteSchedule(out, plan, 1);
  out.Open("employeeexport");
  // Employees 3, 6, 9, ... only; with 7 employees, numbers 3 and 6 get export entries.
  for (int number = ExportEvery; number <= plan.Employees; number += ExportEvery) {
    WriteEmployeeEntry(out, plan, number);
  }
  out.Close("employeeexport");
  out.Close("qorxmlexport");
}

std::uint64_t DocumentBytes(DocumentPlan plan, int employees) {
  plan.Employees = employees;
  BufferedXmlWriter counter;
  WriteDocument(counter, plan);
  return counter.Bytes();
}

// The number of employees that makes the document about `targetBytes` long.
int EmployeesForSize(const DocumentPlan& plan, std::uint64_t targetBytes) {
  // Fixed part: everything written with no employees.
  const std::uint64_t fixed = DocumentBytes(plan, 0);
  const std::uint64_t probe = DocumentBytes(plan, ProbeEmployees);
  // A target no larger than the fixed part still yields one employee.
  if (targetBytes <= fixed) return 1;
  // Example: fixed 1,000 and probe 257,000 bytes give 1,000 per employee; a target of 10,001,000
  // gives 10,000,000 * 256 / 256,000 + 1 = 10,001.
  return static_cast<int>((targetBytes - fixed) * ProbeEmployees / (probe - fixed)) + 1;
}

}  // namespace

QorDocumentSummary WriteQorDocument(const std::string& path, const QorDocumentOptions& options) {
  DocumentPlan plan{options.Seed, options.Employees, MakeDepartments(options.Departments)};
  // A nonzero count skips the estimate; the estimate's two writes use the same plan, so they match
  // the final write.
  if (plan.Employees == 0) plan.Employees = EmployeesForSize(plan, options.TargetBytes);
  BufferedXmlWriter out(path);
  WriteDocument(out, plan);
  out.Finish();
  return {out.Bytes(), plan.Employees};
}

}  // namespace faldine::bench
