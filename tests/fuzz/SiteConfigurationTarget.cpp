// The site configuration file: what loads and saves, loads again with the same sites,
// and saves to the same bytes.
//
// The input is a site configuration file. When it loads (which may rewrite it with the
// current element names) and saves (values XML cannot hold are refused), the saved file
// must load, hold the same content and save to the same bytes.
#include <tuple>

#include "FuzzSupport.h"
#include "config/ZUBCfgMgrUnit.h"

namespace faldine {

namespace {

// Everything a save writes of a department.
auto SavedValues(const TQorDeptConfig& dept) {
  const TQorBrevaneConfig& import = dept.BrevaneCfg();
  const TQorTamselConfig& output = dept.TamselCfg();
  return std::tuple(dept.DeptID(), dept.DeptName(), import.EmployeeImportActive(),
                    import.EmployeeImportPath(), import.TrafficImportActive(),
                    import.TrafficImportPath(), import.ChartImportActive(),
                    import.ChartImportPath(), import.XMLImportPath(), output.EmpJQZUBCheck(),
                    output.ProjCheck(), output.ScdHrsCheck(), output.ScheduleOutCheck(),
                    output.DestinationDirectory(), output.XMLExportPath());
}

bool SameContent(const TQORConfigManager& a, const TQORConfigManager& b) {
  if (a.RestaurantPath() != b.RestaurantPath() || a.DeptCount() != b.DeptCount()) return false;
  for (int i = 0; i < a.DeptCount(); ++i) {
    if (SavedValues(a.DeptInfo(i)) != SavedValues(b.DeptInfo(i))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TempDir directory;
  const std::string first = directory.File("first.xml");
  const std::string second = directory.File("second.xml");
  TQORConfigManager loaded;
  if (!loaded.Load(WriteInputFile(directory, "sites.xml", InputBytes(data, size))) ||
      !loaded.Save(first)) {
    return 0;
  }
  TQORConfigManager reloaded;
  Require(reloaded.Load(first), "a saved site configuration file loads");
  Require(SameContent(loaded, reloaded), "a saved site configuration file holds the same sites");
  Require(reloaded.Save(second), "a reloaded site configuration file can be saved");
  Require(ReadBytes(first) == ReadBytes(second),
          "saving a reloaded site configuration file gives the same bytes");
  return 0;
}

}  // namespace faldine
