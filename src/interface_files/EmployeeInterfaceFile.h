// The employee interface file "EMPJQZUB.DTX": one line per employee of the data file's
// employee export who is qualified in a department, for the back-office program of the
// ZUB interface. Each call appends its department's lines; the file is never emptied.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>

#include "interface_files/EmployeeRecord.h"
#include "processing/ImportLoggerUnit.h"
#include "processing/WriterContext.h"
#include "xml/XmlDocument.h"

namespace faldine {

// Fills `limits` from the child element `elementName` of `employeeEntry` ("regshifts",
// "regcloses", "altshifts" or "altcloses"): its "week", "weekend", "total" and "inrow"
// in that order. All start at 0; an empty text leaves its field 0; a text that is no
// integer in 0..65535 ends the reading there. Never raises for bad data.
void ReadShiftLimits(pugi::xml_node employeeEntry, std::string_view elementName,
                     ShiftLimitRec& limits);

// The "department" block of `employeeEntry` that its record for department `deptId`
// reads: the first whose departmentid matches `deptId` by SameTextOrNumber; a null node
// when there is none.
pugi::xml_node FindDepartmentBlock(pugi::xml_node employeeEntry, std::string_view deptId);

// Whether the employee is qualified in the department of `departmentBlock` (its
// "qualified" is "true" in any letter case): only then does the record get a line.
bool QualifiesEmployee(pugi::xml_node departmentBlock);

// The record of one employeeentry for department `deptId`: its fields, the department
// block (FindDepartmentBlock: badge, qualification, at most 19 station qualifications
// and the restricted time) and the availability. Values that do not convert read as
// their defaults, except a hire or release date that is not empty and not a date: that
// raises EConvertError.
TEmpHolderRec ReadEmployeeRecord(const std::string& deptId, pugi::xml_node employeeEntry);

// Appends the lines of the document's employee entries that are qualified in `deptId`
// to "EMPJQZUB.DTX" in `destinationDirectory` (created when missing), in document
// order. An entry that fails (a bad hire or release date, a line that could not be
// written) is counted, written no line, and the others follow.
//
// Returns true when every entry was handled without failure, and when the document
// holds no employee entry (then no file is opened); false when an entry failed or the
// file could not be opened. Raises EInOutError when every line was accepted but the
// file could not be completed at its close.
//
// `employeesWritten` tells whether the employee export may leave the data file: true
// when there was no employee entry, or when the file was opened and every line built
// reached it and it was closed without error (entries that failed their own checks do
// not count against it); false in every other case, also when the call raises.
bool WriteEmployeeInterfaceFile(const std::string& deptId, TImportLogger& logger,
                                const std::string& destinationDirectory, TXmlDocument& document,
                                bool& employeesWritten);

namespace employee_interface_file {

// The run's writer: WriteEmployeeInterfaceFile into the export path, telling the run
// whether the employee export may leave the data file (EmployeeExportWritten).
WriterResult Write(WriterContext& context);

}  // namespace employee_interface_file

}  // namespace faldine
