// The site configuration file: a restaurant's data path and its departments (the sites
// of this program), each with an identifier, a name, the import settings of the import
// tool (carried from every load to the next save) and this program's export settings.
//
// TQORConfigManager holds the content in memory and reads and writes the file. The file
// is written in UTF-8 with CR LF line ends and replaced atomically; a file that is not
// valid UTF-8 and names no encoding is read as Windows-1252 (files of older tools).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace faldine {

// The import settings of one department. Each import counts as active only when its
// flag is set and its path is not empty.
class TQorBrevaneConfig {
 public:
  bool EmployeeImportActive() const { return FEmployeeImportFlag && !FEmployeeImportPath.empty(); }
  void SetEmployeeImportActive(bool active) { FEmployeeImportFlag = active; }
  const std::string& EmployeeImportPath() const { return FEmployeeImportPath; }
  void SetEmployeeImportPath(std::string_view path);  // trimmed

  bool TrafficImportActive() const { return FTrafficImportFlag && !FTrafficImportPath.empty(); }
  void SetTrafficImportActive(bool active) { FTrafficImportFlag = active; }
  const std::string& TrafficImportPath() const { return FTrafficImportPath; }
  void SetTrafficImportPath(std::string_view path);  // trimmed

  bool ChartImportActive() const { return FChartImportFlag && !FChartImportPath.empty(); }
  void SetChartImportActive(bool active) { FChartImportFlag = active; }
  const std::string& ChartImportPath() const { return FChartImportPath; }
  void SetChartImportPath(std::string_view path);  // trimmed

  const std::string& XMLImportPath() const { return FXMLImportPath; }
  void SetXMLImportPath(std::string_view path);  // trimmed

  // Copies all seven values; each flag as the source's Active property reads.
  void Assign(const TQorBrevaneConfig& source);

 private:
  bool FEmployeeImportFlag = false;
  std::string FEmployeeImportPath;
  bool FTrafficImportFlag = false;
  std::string FTrafficImportPath;
  bool FChartImportFlag = false;
  std::string FChartImportPath;
  std::string FXMLImportPath;
};

// The export settings of one department: which files to write, where, and from which
// QOR XML data file.
class TQorTamselConfig {
 public:
  bool EmpJQZUBCheck() const { return FEmpJQZUBCheck; }  // write EMPJQZUB.DTX
  void SetEmpJQZUBCheck(bool checked) { FEmpJQZUBCheck = checked; }
  bool ProjCheck() const { return FProjCheck; }  // write PROJ.DTX
  void SetProjCheck(bool checked) { FProjCheck = checked; }
  bool ScdHrsCheck() const { return FScdHrsCheck; }  // write SCDHRS-C.TMP
  void SetScdHrsCheck(bool checked) { FScdHrsCheck = checked; }
  bool ScheduleOutCheck() const { return FScheduleOutCheck; }  // write SCHEDULE.OUT, Schedule.Prv
  void SetScheduleOutCheck(bool checked) { FScheduleOutCheck = checked; }

  const std::string& DestinationDirectory() const { return FDestinationDirectory; }
  void SetDestinationDirectory(std::string_view directory);  // trimmed
  const std::string& XMLExportPath() const { return FXMLExportPath; }
  void SetXMLExportPath(std::string_view path);  // trimmed

  // Copies all six values.
  void Assign(const TQorTamselConfig& source) { *this = source; }

 private:
  bool FEmpJQZUBCheck = false;
  bool FProjCheck = false;
  bool FScdHrsCheck = false;
  bool FScheduleOutCheck = false;
  std::string FDestinationDirectory;
  std::string FXMLExportPath;
};

// One department. It owns its two groups, which start empty (flags false, texts empty).
class TQorDeptConfig {
 public:
  const std::string& DeptID() const { return FDeptID; }
  void SetDeptID(std::string_view deptId);  // trimmed
  const std::string& DeptName() const { return FDeptName; }
  void SetDeptName(std::string_view deptName);  // trimmed

  TQorBrevaneConfig& BrevaneCfg() { return FBrevaneCfg; }
  const TQorBrevaneConfig& BrevaneCfg() const { return FBrevaneCfg; }
  TQorTamselConfig& TamselCfg() { return FTamselCfg; }
  const TQorTamselConfig& TamselCfg() const { return FTamselCfg; }

 private:
  std::string FDeptID;
  std::string FDeptName;
  TQorBrevaneConfig FBrevaneCfg;
  TQorTamselConfig FTamselCfg;
};

// The content of a site configuration file: the data path and the ordered list of
// departments, which the manager owns. References to departments stay valid until
// that department is deleted or the list is cleared (Delete, Clear, Load, DeptCount).
// The list holds at most MaxDeptCount departments, the most DeptCount can express.
class TQORConfigManager {
 public:
  static constexpr std::uint16_t MaxDeptCount = UINT16_MAX;

  // Appends a new, empty department and returns it. Raises std::length_error when the
  // list already holds MaxDeptCount departments.
  TQorDeptConfig& Add();
  // Removes and destroys the department at `deptIndex` (0-based). Raises
  // std::out_of_range for a position outside the list, as GetDeptInfo does.
  void Delete(int deptIndex);
  // Empties RestaurantPath and destroys all departments; RewriteOnRead stays.
  void Clear();

  // The department at `deptIndex` (0-based), still owned by the list.
  TQorDeptConfig& GetDeptInfo(int deptIndex);
  const TQorDeptConfig& GetDeptInfo(int deptIndex) const;
  TQorDeptConfig& DeptInfo(int deptIndex) { return GetDeptInfo(deptIndex); }
  const TQorDeptConfig& DeptInfo(int deptIndex) const { return GetDeptInfo(deptIndex); }

  std::uint16_t DeptCount() const { return static_cast<std::uint16_t>(FDeptList.size()); }
  // Adds empty departments at the end, or destroys the last ones, until there are
  // `count`; the others keep their settings.
  void SetDeptCount(std::uint16_t count);

  const std::string& RestaurantPath() const { return FRestaurantPath; }
  void SetRestaurantPath(std::string_view path);  // trimmed

  // When set, every successful Load writes the file back at once (false at first).
  bool RewriteOnRead() const { return FRewriteOnRead; }
  void SetRewriteOnRead(bool rewrite) { FRewriteOnRead = rewrite; }

  // Replaces the content with the file's. True when the file was read to the end of
  // its department list; false when it is missing, not a regular file, larger than
  // 64 MiB (both refused before the file is opened), not well-formed XML, has no
  // RestaurantDepts, holds child elements where a value belongs, or has more than
  // MaxDeptCount departments. The departments read before a failure stay.
  // After a successful read the file is saved again (with the current element names)
  // when it uses older names, lacks an import group, or RewriteOnRead is set; the
  // result of that save does not change the result: RewriteFailure tells it.
  [[nodiscard]] bool Load(const std::string& fileName);
  // Why the save that the last Load made failed: the system's error text of the failed
  // operation, or a short plain cause where there is none; empty when that Load saved
  // nothing or its save succeeded. The manager reports nothing itself: its caller does.
  const std::string& RewriteFailure() const { return FRewriteFailure; }
  // Why the last Load returned false: "not a regular file", "larger than 64 MiB", the
  // system's text for a file that cannot be read, the parser's message with line and
  // column, or what the content lacks; empty after a Load that succeeded.
  const std::string& LoadFailure() const { return FLoadFailure; }
  // What the last Load found amiss, in the file's order, each as
  // "department "<DeptID>"[, <group>]: <what>":
  // - the elements of the departments and of their export groups (Tamsel) that it did not
  //   know, once per name and group: "unknown element "<name>"" (the older names Load
  //   reads are known);
  // - each check of either group whose text is neither "True" nor "False" (any letter
  //   case) nor empty, which reads as false: "element "<name>" holds "<text>", which is
  //   neither True nor False: the option stays off. Write True or False."
  const std::vector<std::string>& Warnings() const { return FWarnings; }

  // Writes the content to the file, replacing it atomically. False when it could not be
  // written (the old file is then unchanged) or a value cannot be written as XML: text
  // that is not UTF-8, or a character XML does not allow (a control character other
  // than tab, line feed and carriage return; U+FFFE, U+FFFF). Line breaks inside a
  // value are kept, written as character references.
  [[nodiscard]] bool Save(const std::string& fileName) const;

  // Resets every department to the standard installation settings (own import files
  // and destination directory below C:\PQD\Data\QOR\<DeptID>\, the first department's
  // XML files, every import and export switched on, an empty name becoming
  // "Department <DeptID>"), then saves to the file and returns the result of the save.
  [[nodiscard]] bool Update(const std::string& fileName);

 private:
  // Saves as Save does; nothing when the file was written, else why it was not.
  std::optional<std::string> TrySave(const std::string& fileName) const;
  std::size_t CheckedPosition(int deptIndex) const;
  bool ListIsFull() const { return FDeptList.size() >= MaxDeptCount; }

  std::string FRestaurantPath;
  std::vector<std::unique_ptr<TQorDeptConfig>> FDeptList;
  bool FRewriteOnRead = false;
  std::string FRewriteFailure;
  std::string FLoadFailure;
  std::vector<std::string> FWarnings;
};

}  // namespace faldine
