/*
 * Presents the departments of a site configuration file as a list of sites with export settings.
 * LoadSites fills FConfiguration from FPath and reports failures and warnings. LoadSiteSettings,
 * SiteListChanged and StoreSiteSettings then read and change those departments in memory by
 * position. The free functions map one department, or all of them, to SiteSettings and word the
 * rewrite failure.
 */
#include "config/ConfigurationFileSiteStore.h"

#include <cstdint>
#include <exception>
#include <utility>

#include "files/FileSystem.h"

namespace faldine {

// Fields of SiteSettings that are not assigned here keep their default values.
SiteSettings SiteFromDepartment(const TQorDeptConfig& dept) {
  const TQorTamselConfig& exportSettings = dept.TamselCfg();
  SiteSettings site;
  site.SiteName = dept.DeptID();
  site.XMLExportPath = exportSettings.XMLExportPath();
  site.DestinationDirectory = exportSettings.DestinationDirectory();
  site.ScheduleOutCheck = exportSettings.ScheduleOutCheck();
  site.ScdHrsCheck = exportSettings.ScdHrsCheck();
  site.EmpJQZUBCheck = exportSettings.EmpJQZUBCheck();
  site.ProjCheck = exportSettings.ProjCheck();
  return site;
}

std::vector<SiteSettings> SitesFromConfiguration(const TQORConfigManager& configuration) {
  std::vector<SiteSettings> sites;
  for (int index = 0; index < configuration.DeptCount(); ++index)
    sites.push_back(SiteFromDepartment(configuration.GetDeptInfo(index)));
  return sites;
}

std::optional<std::string> RewriteFailureMessage(const TQORConfigManager& configuration,
                                                 const std::string& path) {
  // An empty RewriteFailure means the last Load either rewrote nothing or rewrote the file
  // successfully.
  if (configuration.RewriteFailure().empty()) return std::nullopt;
  return "Unable to update the site configuration file " + path + ": " +
         configuration.RewriteFailure();
}

ConfigurationFileSiteStore::ConfigurationFileSiteStore(std::string path, MessageSink onMessage)
    : FPath(std::move(path)), FOnMessage(std::move(onMessage)) {}

std::vector<std::string> ConfigurationFileSiteStore::LoadSites() {
  bool loaded = false;
  try {
    // Load clears the previous departments first, so an exception leaves only the departments read
    // before it.
    loaded = FConfiguration.Load(FPath);
  } catch (const std::exception&) {
    // As unloadable as a file that is not well-formed; the departments read stay.
  }
  // Reset before each load so that a successful reload clears an earlier failure.
  FReadFailure.reset();
  if (!loaded) FReadFailure = "Unable to load configuration from path \"" + FPath + '"';
  // A failed rewrite is only reported: the load itself still succeeded and the sites are kept.
  if (const std::optional<std::string> message = RewriteFailureMessage(FConfiguration, FPath)) {
    if (FOnMessage) FOnMessage(*message);
  }
  for (const std::string& warning : FConfiguration.Warnings()) {
    if (FOnMessage) FOnMessage("faldine: warning: " + Location() + ": " + warning);
  }
  std::vector<std::string> sites;
  // This runs even after a failed load, so that the sites read before the failure are still
  // listed.
  for (int index = 0; index < FConfiguration.DeptCount(); ++index)
    sites.push_back(FConfiguration.GetDeptInfo(index).DeptID());
  return sites;
}

std::optional<std::string> ConfigurationFileSiteStore::ReadFailureReason() const {
  if (!FReadFailure) return std::nullopt;
  const std::string& reason = FConfiguration.LoadFailure();
  // LoadFailure can be empty, for example when Load threw before recording a cause.
  return "faldine: " + Location() + ": " + (reason.empty() ? "unexpected error" : reason);
}

std::string ConfigurationFileSiteStore::Location() const { return AbsolutePath(FPath); }

TQorDeptConfig* ConfigurationFileSiteStore::Department(int position) {
  // GetDeptInfo throws std::out_of_range outside the list, so this check turns a site past the
  // departments into null.
  if (position < 0 || position >= FConfiguration.DeptCount()) return nullptr;
  return &FConfiguration.GetDeptInfo(position);
}

SiteSettings ConfigurationFileSiteStore::LoadSiteSettings(int position, const std::string& name) {
  if (const TQorDeptConfig* dept = Department(position)) return SiteFromDepartment(*dept);
  SiteSettings settings;
  settings.SiteName = name;
  return settings;
}

void ConfigurationFileSiteStore::SiteListChanged(const std::vector<std::string>& sites) {
  // Growing the list adds blank departments at the end, and shrinking it destroys the trailing
  // ones together with their settings. For example, renaming site 1 of 3 keeps department 1's
  // export paths.
  FConfiguration.SetDeptCount(static_cast<std::uint16_t>(sites.size()));
  for (std::size_t index = 0; index < sites.size(); ++index) {
    TQorDeptConfig& dept = FConfiguration.GetDeptInfo(static_cast<int>(index));
    dept.SetDeptID(sites[index]);
    dept.SetDeptName(sites[index]);
  }
}

void ConfigurationFileSiteStore::SaveSites(const std::vector<std::string>& sites) {
  SiteListChanged(sites);
}

// The name is ignored because settings are located by position alone.
void ConfigurationFileSiteStore::StoreSiteSettings(int position, const std::string&,
                                                   const SiteSettings& settings) {
  TQorDeptConfig* dept = Department(position);
  if (dept == nullptr) return;
  TQorTamselConfig& exportSettings = dept->TamselCfg();
  exportSettings.SetXMLExportPath(settings.XMLExportPath);
  exportSettings.SetDestinationDirectory(settings.DestinationDirectory);
  exportSettings.SetScheduleOutCheck(settings.ScheduleOutCheck);
  exportSettings.SetScdHrsCheck(settings.ScdHrsCheck);
  exportSettings.SetEmpJQZUBCheck(settings.EmpJQZUBCheck);
  exportSettings.SetProjCheck(settings.ProjCheck);
}

}  // namespace faldine
