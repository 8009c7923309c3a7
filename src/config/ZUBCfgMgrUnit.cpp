#include "config/ZUBCfgMgrUnit.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

#include "files/AtomicSave.h"
#include "files/FileSystem.h"
#include "text/TextUtils.h"
#include "xml/QORCommon.h"
#include "xml/XmlDocument.h"
#include "xml/XmlNodeText.h"

namespace faldine {

namespace {

// ---- The elements of the file ----

// <QORRestaurantInfo>
//   <RestaurantDataPath>…</RestaurantDataPath>
//   <RestaurantDepts>
//     <RestaurantDept>
//       <DeptID>…</DeptID> <Name>…</Name>
//       <Brevane>the import group's values</Brevane>
//       <Tamsel>the export group's values</Tamsel>
//     </RestaurantDept> …
//   </RestaurantDepts>
// </QORRestaurantInfo>
constexpr const char* kRootElement = "QORRestaurantInfo";
constexpr const char* kRestaurantPathElement = "RestaurantDataPath";
constexpr const char* kDeptListElement = "RestaurantDepts";
constexpr const char* kDeptElement = "RestaurantDept";  // read in any letter case
constexpr const char* kDeptIdElement = "DeptID";
constexpr const char* kDeptNameElement = "Name";
constexpr const char* kBrevaneElement = "Brevane";
constexpr const char* kOlderBrevaneElement = "brevane";
constexpr const char* kTamselElement = "Tamsel";
constexpr const char* kOlderTamselElement = "tamsel";

// One value of a department's group, in the file's order: a check, written "True" or
// "False" (Check and SetCheck), or a text (Text and SetText).
template <typename Group>
struct GroupValue {
  const char* Name;
  // A name older files use, read when Name gives nothing (the file is then rewritten
  // with Name); or null.
  const char* OlderName = nullptr;
  bool (Group::*Check)() const = nullptr;
  void (Group::*SetCheck)(bool) = nullptr;
  const std::string& (Group::*Text)() const = nullptr;
  void (Group::*SetText)(std::string_view) = nullptr;
};

using BrevaneValue = GroupValue<TQorBrevaneConfig>;
using TamselValue = GroupValue<TQorTamselConfig>;

const BrevaneValue kBrevaneValues[] = {
    {.Name = "ZUBEmployeeImportCheck",
     .Check = &TQorBrevaneConfig::EmployeeImportActive,
     .SetCheck = &TQorBrevaneConfig::SetEmployeeImportActive},
    {.Name = "ZUBEmployeeImportText",
     .Text = &TQorBrevaneConfig::EmployeeImportPath,
     .SetText = &TQorBrevaneConfig::SetEmployeeImportPath},
    {.Name = "ZUBSalesImportCheck",
     .Check = &TQorBrevaneConfig::TrafficImportActive,
     .SetCheck = &TQorBrevaneConfig::SetTrafficImportActive},
    {.Name = "ZUBSalesImportText",
     .Text = &TQorBrevaneConfig::TrafficImportPath,
     .SetText = &TQorBrevaneConfig::SetTrafficImportPath},
    {.Name = "ZUBXMLImportCheck",
     .OlderName = "ZUBXmlImportCheck",
     .Check = &TQorBrevaneConfig::ChartImportActive,
     .SetCheck = &TQorBrevaneConfig::SetChartImportActive},
    {.Name = "ZUBXMLImportText",
     .OlderName = "ZUBXmlImportText",
     .Text = &TQorBrevaneConfig::ChartImportPath,
     .SetText = &TQorBrevaneConfig::SetChartImportPath},
    {.Name = "XMLDataEdit",
     .OlderName = "XmlDataEdit",
     .Text = &TQorBrevaneConfig::XMLImportPath,
     .SetText = &TQorBrevaneConfig::SetXMLImportPath},
};

const TamselValue kTamselValues[] = {
    {.Name = "EMPJQZUBCheck",
     .Check = &TQorTamselConfig::EmpJQZUBCheck,
     .SetCheck = &TQorTamselConfig::SetEmpJQZUBCheck},
    {.Name = "PROJCheck",
     .Check = &TQorTamselConfig::ProjCheck,
     .SetCheck = &TQorTamselConfig::SetProjCheck},
    {.Name = "SCDHRSCheck",
     .Check = &TQorTamselConfig::ScdHrsCheck,
     .SetCheck = &TQorTamselConfig::SetScdHrsCheck},
    {.Name = "ScheduleOutCheck",
     .Check = &TQorTamselConfig::ScheduleOutCheck,
     .SetCheck = &TQorTamselConfig::SetScheduleOutCheck},
    {.Name = "DestinationDirectoryText",
     .Text = &TQorTamselConfig::DestinationDirectory,
     .SetText = &TQorTamselConfig::SetDestinationDirectory},
    {.Name = "XMLDataEdit",
     .OlderName = "XmlDataEdit",
     .Text = &TQorTamselConfig::XMLExportPath,
     .SetText = &TQorTamselConfig::SetXMLExportPath},
};

// The values of a group of either kind.
std::span<const BrevaneValue> ValuesOf(const TQorBrevaneConfig&) { return kBrevaneValues; }
std::span<const TamselValue> ValuesOf(const TQorTamselConfig&) { return kTamselValues; }

// ---- Reading ----

// A site configuration file holds a few departments; anything larger than this, or
// anything but a regular file (a FIFO would wait for a writer for ever), is refused
// before it is opened.
constexpr std::uintmax_t kMaxFileSize = 64 * 1024 * 1024;

// Why the file is refused before it is opened; nothing when it may be loaded.
std::optional<std::string> WhyNotLoadable(const std::string& fileName) {
  const std::optional<std::uintmax_t> size = RegularFileSize(fileName);
  if (!size) return UnreadableFileCause(fileName);
  if (*size > kMaxFileSize) return "larger than 64 MiB";
  return std::nullopt;
}

// Raised when an element that should hold a value holds child elements.
class EValueHoldsElements : public std::runtime_error {
 public:
  EValueHoldsElements() : std::runtime_error("value element holds child elements") {}
};

// The first child element named exactly `name`; a null node when there is none.
pugi::xml_node ChildElement(pugi::xml_node parent, const char* name) {
  for (const pugi::xml_node child : parent.children(name)) {
    if (child.type() == pugi::node_element) return child;
  }
  return {};
}

// The trimmed text of the child element `name`; empty when it is missing. Raises
// EValueHoldsElements when that element holds child elements.
std::string ReadValue(pugi::xml_node parent, const char* name) {
  const pugi::xml_node element = ChildElement(parent, name);
  if (element.find_child([](pugi::xml_node child) { return child.type() == pugi::node_element; })) {
    throw EValueHoldsElements();
  }
  return NodeText(element);
}

// As ReadValue, but a failure reads as the empty text.
std::string ReadValueOrEmpty(pugi::xml_node parent, const char* name) {
  try {
    return ReadValue(parent, name);
  } catch (const EValueHoldsElements&) {
    return {};
  }
}

bool IsDeptElement(pugi::xml_node node) {
  return node.type() == pugi::node_element && SameText(node.name(), kDeptElement);
}

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool IsKnownDeptChild(std::string_view name) {
  return IsOneOf(name, {kDeptIdElement, kDeptNameElement, kBrevaneElement, kOlderBrevaneElement,
                        kTamselElement, kOlderTamselElement});
}

bool IsKnownTamselChild(std::string_view name) {
  return std::any_of(std::begin(kTamselValues), std::end(kTamselValues),
                     [name](const TamselValue& value) {
                       return name == value.Name || (value.OlderName && name == value.OlderName);
                     });
}

// Notes, once per name, each child element of `parent` that `isKnown` does not know,
// as "<where>: unknown element "<name>"".
template <typename Known>
void NoteUnknownChildren(pugi::xml_node parent, const std::string& where, Known isKnown,
                         std::vector<std::string>& unknown) {
  std::vector<std::string_view> seen;
  for (const pugi::xml_node child : parent.children()) {
    const std::string_view name = child.name();
    if (child.type() != pugi::node_element || isKnown(name) ||
        std::find(seen.begin(), seen.end(), name) != seen.end()) {
      continue;
    }
    seen.push_back(name);
    unknown.push_back(where + ": unknown element \"" + std::string(name) + '"');
  }
}

// The trimmed text of a value, and the name of the element it was read from.
struct ElementText {
  const char* Name;
  std::string Text;
};

// Reads departments and notes whether the file needs to be written back in the current
// form: when it uses an older element name, or a department lacks its import group.
class TConfigReader {
 public:
  std::unique_ptr<TQorDeptConfig> ReadDept(pugi::xml_node deptElement);
  bool RewriteNeeded() const { return FRewriteNeeded; }
  // What the reader found amiss, each as "<where>: <what>": the elements of the
  // departments and their export groups that it does not know (older names it reads are
  // known), and the checks that are neither "True" nor "False".
  std::vector<std::string> TakeWarnings() { return std::move(FWarnings); }

 private:
  // Reads the group's values from its element; `where` names the group in warnings.
  template <typename Group>
  void ReadGroup(pugi::xml_node element, const std::string& where, Group& group);
  ElementText ReadWithFallback(pugi::xml_node parent, const char* name, const char* olderName);
  // Warns of a check's text that is neither "True" nor "False" (in any letter case) nor
  // empty: it reads as false, as any text but "True" does, but was hardly meant so.
  void NoteUnclearCheck(const std::string& where, const ElementText& check);

  bool FRewriteNeeded = false;
  std::vector<std::string> FWarnings;
};

std::unique_ptr<TQorDeptConfig> TConfigReader::ReadDept(pugi::xml_node deptElement) {
  auto dept = std::make_unique<TQorDeptConfig>();
  dept->SetDeptID(ReadValue(deptElement, kDeptIdElement));
  dept->SetDeptName(ReadValue(deptElement, kDeptNameElement));
  const std::string where = "department \"" + dept->DeptID() + '"';

  // A department without "Brevane" is rewritten even when it has no import group at
  // all, so that the file gains one; a missing export group alone changes nothing.
  pugi::xml_node brevane = ChildElement(deptElement, kBrevaneElement);
  if (!brevane) {
    FRewriteNeeded = true;
    brevane = ChildElement(deptElement, kOlderBrevaneElement);
  }
  if (brevane) ReadGroup(brevane, where + ", " + brevane.name(), dept->BrevaneCfg());

  pugi::xml_node tamsel = ChildElement(deptElement, kTamselElement);
  if (!tamsel) {
    tamsel = ChildElement(deptElement, kOlderTamselElement);
    if (tamsel) FRewriteNeeded = true;
  }
  if (tamsel) ReadGroup(tamsel, where + ", " + tamsel.name(), dept->TamselCfg());

  NoteUnknownChildren(deptElement, where, IsKnownDeptChild, FWarnings);
  if (tamsel) {
    NoteUnknownChildren(tamsel, where + ", " + tamsel.name(), IsKnownTamselChild, FWarnings);
  }
  return dept;
}

// A value without an older name must not hold elements (EValueHoldsElements); one with
// an older name that does reads as empty under that name.
template <typename Group>
void TConfigReader::ReadGroup(pugi::xml_node element, const std::string& where, Group& group) {
  for (const GroupValue<Group>& value : ValuesOf(group)) {
    const ElementText read = value.OlderName
                                 ? ReadWithFallback(element, value.Name, value.OlderName)
                                 : ElementText{value.Name, ReadValue(element, value.Name)};
    if (value.SetCheck) {
      NoteUnclearCheck(where, read);
      (group.*value.SetCheck)(IsTrueFlag(read.Text));
    } else {
      (group.*value.SetText)(read.Text);
    }
  }
}

// The value under the current name, or under the older name when the current one gives
// nothing; a value found only under the older name makes the file be rewritten.
ElementText TConfigReader::ReadWithFallback(pugi::xml_node parent, const char* name,
                                            const char* olderName) {
  std::string value = ReadValueOrEmpty(parent, name);
  if (!value.empty()) return {name, std::move(value)};
  value = ReadValueOrEmpty(parent, olderName);
  if (value.empty()) return {name, std::move(value)};
  FRewriteNeeded = true;
  return {olderName, std::move(value)};
}

void TConfigReader::NoteUnclearCheck(const std::string& where, const ElementText& check) {
  if (check.Text.empty() || IsTrueFlag(check.Text) || SameText(check.Text, "False")) return;
  FWarnings.push_back(where + ": element \"" + check.Name + "\" holds \"" + check.Text +
                      "\", which is neither True nor False: the option stays off. Write True or "
                      "False.");
}

// ---- Writing ----

// Raised for a value that XML cannot carry.
class EUnwritableText : public std::runtime_error {
 public:
  EUnwritableText() : std::runtime_error("value cannot be written as XML") {}
};

bool HoldsNonCharacter(std::string_view utf8) {
  // U+FFFE and U+FFFF, which XML does not allow.
  return utf8.find("\xEF\xBF\xBE") != std::string_view::npos ||
         utf8.find("\xEF\xBF\xBF") != std::string_view::npos;
}

// Appends `value` as XML character data. Line breaks inside a value become character
// references, so that they read back unchanged and every line of the file ends in
// CR LF. Raises EUnwritableText for text that is not UTF-8 or holds a character that
// XML does not allow.
void AppendCharacterData(std::string& out, std::string_view value) {
  if (!IsValidUtf8(value) || HoldsNonCharacter(value)) throw EUnwritableText();
  for (const char c : value) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '\r':
        out += "&#13;";
        break;
      case '\n':
        out += "&#10;";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') throw EUnwritableText();
        out += c;
    }
  }
}

// Builds the text of the file: an XML declaration without encoding, then one element
// per line, indented by two spaces per level, every line ended by CR LF.
class TConfigTextBuilder {
 public:
  void Open(std::string_view name) {
    Line("<" + std::string(name) + ">");
    ++FDepth;
  }
  void Close(std::string_view name) {
    --FDepth;
    Line("</" + std::string(name) + ">");
  }
  void Empty(std::string_view name) { Line("<" + std::string(name) + "/>"); }
  // An element holding `value`; an empty element for an empty value.
  void Value(std::string_view name, std::string_view value) {
    if (value.empty()) {
      Empty(name);
      return;
    }
    std::string element = "<" + std::string(name) + ">";
    AppendCharacterData(element, value);
    element += "</" + std::string(name) + ">";
    Line(element);
  }
  void Check(std::string_view name, bool checked) { Value(name, checked ? "True" : "False"); }

  const std::string& Text() const { return FText; }

 private:
  void Line(std::string_view content) {
    FText.append(2 * FDepth, ' ').append(content).append("\r\n");
  }

  std::string FText = "<?xml version=\"1.0\"?>\r\n";
  std::size_t FDepth = 0;
};

// The group element `name` holding the group's values, each under its current name.
template <typename Group>
void WriteGroup(TConfigTextBuilder& builder, const char* name, const Group& group) {
  builder.Open(name);
  for (const GroupValue<Group>& value : ValuesOf(group)) {
    if (value.Check) {
      builder.Check(value.Name, (group.*value.Check)());
    } else {
      builder.Value(value.Name, (group.*value.Text)());
    }
  }
  builder.Close(name);
}

void WriteDept(TConfigTextBuilder& builder, const TQorDeptConfig& dept) {
  builder.Open(kDeptElement);
  builder.Value(kDeptIdElement, dept.DeptID());
  builder.Value(kDeptNameElement, dept.DeptName());
  WriteGroup(builder, kBrevaneElement, dept.BrevaneCfg());
  WriteGroup(builder, kTamselElement, dept.TamselCfg());
  builder.Close(kDeptElement);
}

// ---- Standard installation ----

constexpr std::string_view kInstallDirectory = "C:\\PQD\\Data\\QOR\\";

// Points the department at its own import files and destination directory below the
// installation directory, and at the XML files of the first department.
void ApplyStandardSettings(TQorDeptConfig& dept, const std::string& firstDeptId) {
  if (dept.DeptName().empty()) dept.SetDeptName("Department " + dept.DeptID());
  const std::string ownDirectory = std::string(kInstallDirectory) + dept.DeptID() + "\\";
  const std::string sharedXmlPrefix =
      std::string(kInstallDirectory) + firstDeptId + "\\" + firstDeptId;

  TQorBrevaneConfig& brevane = dept.BrevaneCfg();
  brevane.SetEmployeeImportActive(true);
  brevane.SetTrafficImportActive(true);
  brevane.SetChartImportActive(true);
  brevane.SetEmployeeImportPath(ownDirectory + "ZUBEmps.DTX");
  brevane.SetTrafficImportPath(ownDirectory + "Hourly.DTX");
  brevane.SetChartImportPath(ownDirectory + "ZUBXML.XML");
  brevane.SetXMLImportPath(sharedXmlPrefix + "XMLIn.XML");

  TQorTamselConfig& tamsel = dept.TamselCfg();
  tamsel.SetEmpJQZUBCheck(true);
  tamsel.SetProjCheck(true);
  tamsel.SetScdHrsCheck(true);
  tamsel.SetScheduleOutCheck(true);
  tamsel.SetDestinationDirectory(ownDirectory);
  tamsel.SetXMLExportPath(sharedXmlPrefix + "XMLOut.XML");
}

// Appends the departments of the list element `depts` to `list`; why the list could not
// be read to its end, or empty.
std::string ReadDepartments(pugi::xml_node depts, TConfigReader& reader,
                            std::vector<std::unique_ptr<TQorDeptConfig>>& list) {
  if (!depts) return std::string("no ") + kDeptListElement + " element";
  for (const pugi::xml_node node : depts.children()) {
    if (!IsDeptElement(node)) continue;
    if (list.size() >= TQORConfigManager::MaxDeptCount) {
      return "more than " + std::to_string(TQORConfigManager::MaxDeptCount) + " departments";
    }
    list.push_back(reader.ReadDept(node));
  }
  return {};
}

}  // namespace

// ---- TQorBrevaneConfig ----

void TQorBrevaneConfig::SetEmployeeImportPath(std::string_view path) {
  FEmployeeImportPath = Trim(path);
}

void TQorBrevaneConfig::SetTrafficImportPath(std::string_view path) {
  FTrafficImportPath = Trim(path);
}

void TQorBrevaneConfig::SetChartImportPath(std::string_view path) { FChartImportPath = Trim(path); }

void TQorBrevaneConfig::SetXMLImportPath(std::string_view path) { FXMLImportPath = Trim(path); }

void TQorBrevaneConfig::Assign(const TQorBrevaneConfig& source) {
  FEmployeeImportFlag = source.EmployeeImportActive();
  FEmployeeImportPath = source.FEmployeeImportPath;
  FTrafficImportFlag = source.TrafficImportActive();
  FTrafficImportPath = source.FTrafficImportPath;
  FChartImportFlag = source.ChartImportActive();
  FChartImportPath = source.FChartImportPath;
  FXMLImportPath = source.FXMLImportPath;
}

// ---- TQorTamselConfig ----

void TQorTamselConfig::SetDestinationDirectory(std::string_view directory) {
  FDestinationDirectory = Trim(directory);
}

void TQorTamselConfig::SetXMLExportPath(std::string_view path) { FXMLExportPath = Trim(path); }

// ---- TQorDeptConfig ----

void TQorDeptConfig::SetDeptID(std::string_view deptId) { FDeptID = Trim(deptId); }

void TQorDeptConfig::SetDeptName(std::string_view deptName) { FDeptName = Trim(deptName); }

// ---- TQORConfigManager ----

TQorDeptConfig& TQORConfigManager::Add() {
  if (ListIsFull()) throw std::length_error("the department list is full");
  return *FDeptList.emplace_back(std::make_unique<TQorDeptConfig>());
}

void TQORConfigManager::Delete(int deptIndex) {
  FDeptList.erase(FDeptList.begin() + static_cast<std::ptrdiff_t>(CheckedPosition(deptIndex)));
}

void TQORConfigManager::Clear() {
  FRestaurantPath.clear();
  FDeptList.clear();
}

TQorDeptConfig& TQORConfigManager::GetDeptInfo(int deptIndex) {
  return *FDeptList[CheckedPosition(deptIndex)];
}

const TQorDeptConfig& TQORConfigManager::GetDeptInfo(int deptIndex) const {
  return *FDeptList[CheckedPosition(deptIndex)];
}

void TQORConfigManager::SetDeptCount(std::uint16_t count) {
  while (FDeptList.size() < count) Add();
  FDeptList.resize(count);  // destroys the departments past `count`
}

void TQORConfigManager::SetRestaurantPath(std::string_view path) { FRestaurantPath = Trim(path); }

bool TQORConfigManager::Load(const std::string& fileName) {
  Clear();
  FRewriteFailure.clear();
  FLoadFailure.clear();
  FWarnings.clear();
  if (const std::optional<std::string> refusal = WhyNotLoadable(fileName)) {
    FLoadFailure = *refusal;
    return false;
  }
  TXmlDocument document;
  if (!document.Load(fileName, UndeclaredEncoding::Utf8OrWindows1252)) {
    FLoadFailure = document.LoadFailure();
    return false;
  }
  TConfigReader reader;
  const pugi::xml_node root = document.DocumentElement();
  try {
    SetRestaurantPath(ReadValue(root, kRestaurantPathElement));
    FLoadFailure = ReadDepartments(ChildElement(root, kDeptListElement), reader, FDeptList);
  } catch (const EValueHoldsElements&) {
    FLoadFailure = "a value element holds child elements";
  }
  FWarnings = reader.TakeWarnings();
  if (!FLoadFailure.empty()) return false;
  if (reader.RewriteNeeded() || FRewriteOnRead) {
    // The content was read; a failed rewrite leaves the old file, which reads the same.
    FRewriteFailure = TrySave(fileName).value_or("");
  }
  return true;
}

bool TQORConfigManager::Save(const std::string& fileName) const { return !TrySave(fileName); }

std::optional<std::string> TQORConfigManager::TrySave(const std::string& fileName) const {
  TConfigTextBuilder builder;
  try {
    builder.Open(kRootElement);
    builder.Value(kRestaurantPathElement, FRestaurantPath);
    if (FDeptList.empty()) {
      builder.Empty(kDeptListElement);
    } else {
      builder.Open(kDeptListElement);
      for (const auto& dept : FDeptList) WriteDept(builder, *dept);
      builder.Close(kDeptListElement);
    }
    builder.Close(kRootElement);
  } catch (const EUnwritableText&) {
    return "a value cannot be written as XML";
  }
  if (WriteFileAtomically(fileName, builder.Text())) return std::nullopt;
  return std::strerror(errno);
}

bool TQORConfigManager::Update(const std::string& fileName) {
  if (!FDeptList.empty()) {
    const std::string firstDeptId = FDeptList.front()->DeptID();
    for (const auto& dept : FDeptList) ApplyStandardSettings(*dept, firstDeptId);
  }
  return Save(fileName);
}

std::size_t TQORConfigManager::CheckedPosition(int deptIndex) const {
  if (deptIndex < 0 || static_cast<std::size_t>(deptIndex) >= FDeptList.size()) {
    throw std::out_of_range("department index out of range");
  }
  return static_cast<std::size_t>(deptIndex);
}

}  // namespace faldine
