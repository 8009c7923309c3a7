// The employee record of the employee interface file "EMPJQZUB.DTX": what one
// employeeentry of the data file says about an employee in one department, the
// collection of the employee's availability into it, and the record's line of 435
// comma-separated fields. Every list of the line (station qualifications, regular and
// alternate availability) is filled up to a fixed number of groups with an empty group,
// so every line has the same number of fields.
#pragma once

#include <pugixml.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "files/AnsiTextFile.h"
#include "text/DateTime.h"
#include "text/Numbers.h"

namespace faldine {

// The class of an availability span, written as a one-letter code: avlUndef as the
// empty text, avlAvailable "A", avlRestrict "R", avlFixed "F".
enum TAvailType { avlUndef, avlAvailable, avlRestrict, avlFixed };

// A day of availability: 1 = Monday .. 7 = Sunday, 8 = holiday (the numbering of
// XMLTextToDayNum). 0 only in an unused entry.
using ZUBDayRange = std::uint8_t;

// Limits on the number of shifts of one kind.
struct ShiftLimitRec {
  std::uint16_t Week = 0;
  std::uint16_t Weekend = 0;
  std::uint16_t Total = 0;
  std::uint16_t InRow = 0;
};

// A station the employee is qualified for in the department.
struct StationQualRec {
  std::string StationID;
  std::uint16_t Rating = 0;
  bool Restricted = false;
};

// One span of availability; only the times of day of Start and Finish are used.
struct EmpAvailRec {
  ZUBDayRange Day = 0;
  DateTime Start;
  DateTime Finish;
  TAvailType AvailClass = avlUndef;
  std::string FixedStation;  // the station of a fixed span, empty otherwise
};

inline constexpr int MaxStationQuals = 20;
inline constexpr int MaxAvails = 15;
using StationQualArray = std::array<StationQualRec, MaxStationQuals>;
using EmpAvailArray = std::array<EmpAvailRec, MaxAvails>;

// One employee entry as it is written. A value-initialized record is the reset record:
// texts empty, flags false, numbers 0, optional values without value, all limits,
// restricted times and counts 0.
struct TEmpHolderRec {
  std::int32_t IDNumber = 0;
  std::string FirstName;
  std::string MiddleName;
  std::string LastName;
  std::string ScheduleName;
  std::string Phone;
  bool CertMgr = false;
  std::optional<std::string> EmailAddress;  // no value: the element is missing
  std::optional<DateTime> HireDate;
  std::optional<DateTime> ReleaseDate;
  std::optional<Decimal> WageVal;  // four decimals; no value: a salaried employee
  std::optional<std::int64_t> MinHours;
  std::optional<std::int64_t> MaxHours;
  std::int32_t Team = 0;  // 0..8
  bool FullTime = false;
  std::string LabourClass;  // one-character code
  std::string BadgeValue;   // as read
  bool Qualified = false;   // only qualified employees get a line
  ShiftLimitRec RegShifts;
  ShiftLimitRec RegCloseShifts;
  ShiftLimitRec AltShifts;
  ShiftLimitRec AltCloseShifts;
  DateTime RestrictedStart;  // time of day used
  DateTime RestrictedFinish;
  std::int32_t NumStationQuals = 0;
  StationQualArray StationQuals;
  std::int32_t NumRegAvails = 0;  // 0..15
  EmpAvailArray RegAvails;
  std::int32_t NumAltAvails = 0;  // 0..15
  EmpAvailArray AltAvails;
};

// Appends an available span (class avlAvailable, no station) as entry `count` of
// `list` and counts it; drops it silently when the list already holds MaxAvails spans.
void AddAvailability(EmpAvailArray& list, std::int32_t& count, ZUBDayRange day, DateTime start,
                     DateTime finish);

// Appends a fixed span (class avlFixed) at `station`, as AddAvailability does.
void AddFixedAvailability(EmpAvailArray& list, std::int32_t& count, ZUBDayRange day,
                          const std::string& station, DateTime start, DateTime finish);

// Fills the regular and alternate availability of `record` (counts reset first) from
// the children of the "availability" element of `employeeEntry`, in document order:
// "available" entries and the "segment"s of "fixed" entries (element names in any
// letter case) of type "regular" or "alternate" whose departmentid is empty or equals
// `deptId` ignoring letter case, compared as text. Fixed stations are upper-cased. An
// entry with a day or time that does not convert is abandoned at that point without a
// message (spans already added stay); the walk goes on. Never raises for bad data.
void ReadEmployeeAvailability(const std::string& deptId, pugi::xml_node employeeEntry,
                              TEmpHolderRec& record);

// The record's line, without the line end: 435 fields when `deptId` and the fixed
// stations hold no comma and no double quote. The wage is written with the decimal
// separator of `settings` (those of InitExportFormatSettings). Does not fail.
std::string EmployeeLine(const std::string& deptId, const TEmpHolderRec& record,
                         const FormatSettings& settings);

// Writes EmployeeLine and CR LF to `file`, which must be open. False when the write
// failed (or an earlier write of the file had failed).
bool WriteEmployeeLine(AnsiTextFile& file, const std::string& deptId, const TEmpHolderRec& record,
                       const FormatSettings& settings);

}  // namespace faldine
