/*
 * Builds the XML text of test schedules. ScheduleXml wraps one scdemployee per shift, and each
 * scdemployee holds a single department membership with that shift, whose segments come from
 * SegmentXml. Fields named ...Element are spliced in verbatim, so a test can drop an element by
 * leaving the field empty or give it another form.
 */
#include "interface_files/ShiftFixtures.h"

namespace faldine {

namespace {

// Segment times are not checked here, so any text a test sets is written as is between the tags.
std::string SegmentXml(const SegmentEntry& segment) {
  return "<segment><startdt>" + segment.Start + "</startdt><finishdt>" + segment.Finish +
         "</finishdt><segstation>" + segment.Station + "</segstation>" + segment.LengthElement +
         "</segment>";
}

// Paid breaks and primary station are fixed at 0 and 3, which is why every expected shift line
// ends with "3",0 and the unpaid breaks.
std::string EmployeeXml(const ShiftEntry& shift) {
  std::string segments;
  for (const SegmentEntry& segment : shift.Segments) segments += SegmentXml(segment);
  return "<scdemployee><schedulename>" + shift.ScheduleName + "</schedulename>" +
         shift.EmployeeIdElement + "<employeeshifts><empdept>" + shift.DeptIdElement +
         shift.BadgeElement + "<shift><startdt>" + shift.Start + "</startdt><finishdt>" +
         shift.Finish + "</finishdt>" + shift.LengthElement + "<paidbreaks>0</paidbreaks>" +
         shift.UnpaidBreaksElement + "<primarystation>3</primarystation>" + segments +
         "</shift></empdept></employeeshifts></scdemployee>";
}

}  // namespace

// weekType is inserted unescaped into the attribute, so it must contain no double quote.
std::string ScheduleXml(const std::vector<ShiftEntry>& shifts, const std::string& startElement,
                        const char* weekType) {
  std::string employees;
  for (const ShiftEntry& shift : shifts) employees += EmployeeXml(shift);
  return std::string("<schedule weektype=\"") + weekType + "\">" + startElement +
         "<scheduleemployees>" + employees + "</scheduleemployees></schedule>";
}

}  // namespace faldine
