// The site configuration file as a site store (settings/SiteStore.h): the sites are the
// departments of the file, in order. Site i is department i, named by its DeptID, with
// the export settings of its Tamsel group; "SHIFTS.TXT" and "yyyymmdd.CCF" are not kept
// in the file and are always clear. Settings stay with the position, not with the name:
// when sites are added, renamed or removed, departments are added or removed at the end
// and department i takes the name of site i.
//
// The store never writes the file: it is shared with the import tool, and the window's
// changes last as long as the window. Only loading it may rewrite it, in the current form
// (see TQORConfigManager::Load); when that fails the store reports it as a message.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/ZUBCfgMgrUnit.h"
#include "processing/ProcessingRun.h"
#include "settings/SiteStore.h"

namespace faldine {

// The site of one department: named by its DeptID, with the export settings of its
// Tamsel group; "SHIFTS.TXT" and "yyyymmdd.CCF" are clear, as the file does not hold them.
SiteSettings SiteFromDepartment(const TQorDeptConfig& dept);

// The sites of a site configuration file: site i is department i, as SiteFromDepartment
// gives it.
std::vector<SiteSettings> SitesFromConfiguration(const TQORConfigManager& configuration);

// When the last Load of `configuration` from `path` failed to rewrite the file, the
// message "Unable to update the site configuration file <path>: <cause>"; nothing
// otherwise.
std::optional<std::string> RewriteFailureMessage(const TQORConfigManager& configuration,
                                                 const std::string& path);

class ConfigurationFileSiteStore : public SiteStore {
 public:
  // The store of the file at `path`, read by LoadSites; the failure to rewrite it when it
  // is loaded is reported to `onMessage` (when it is set).
  explicit ConfigurationFileSiteStore(std::string path, MessageSink onMessage = {});

  // Loads the file again; the names are the DeptIDs of the departments read. Each
  // element the file's departments hold that the store does not know, and each check
  // that is neither True nor False, is reported as "faldine: warning: <absolute path>: "
  // followed by TQORConfigManager::Warnings' line, such as "department "<DeptID>":
  // unknown element "<name>"". A file
  // that cannot be loaded (see TQORConfigManager::Load; an exception while reading it, say memory
  // that runs out, is such a failure too) still gives the departments read before the failure, and
  // ReadFailure is then `Unable to load configuration from path "<path>"`.
  std::vector<std::string> LoadSites() override;
  const std::optional<std::string>& ReadFailure() const override { return FReadFailure; }
  // "faldine: <absolute path>: <why>" after a read failure (TQORConfigManager::LoadFailure).
  std::optional<std::string> ReadFailureReason() const override;
  std::string Location() const override;
  std::string FilePath() const override { return Location(); }
  bool KeepsSitesReadBeforeFailure() const override { return true; }

  // Department `position`'s site (see SiteFromDepartment); a site past the departments
  // has `name` and no settings.
  SiteSettings LoadSiteSettings(int position, const std::string& name) override;

  // Sets the number of departments to that of the sites, then the DeptID and the name of
  // department i to site i's name.
  void SiteListChanged(const std::vector<std::string>& sites) override;
  // As SiteListChanged; the file is not written.
  void SaveSites(const std::vector<std::string>& sites) override;
  // Copies the two texts (trimmed) and the four checks the file keeps into department
  // `position`'s Tamsel group; nothing for a site past the departments.
  void StoreSiteSettings(int position, const std::string& name,
                         const SiteSettings& settings) override;
  // Writes nothing; true.
  bool Sync() override { return true; }
  const std::string& WriteFailure() const override { return FWriteFailure; }

  // The departments as the store holds them.
  const TQORConfigManager& Configuration() const { return FConfiguration; }

 private:
  TQorDeptConfig* Department(int position);

  std::string FPath;
  MessageSink FOnMessage;
  TQORConfigManager FConfiguration;
  std::optional<std::string> FReadFailure;
  const std::string FWriteFailure;
};

}  // namespace faldine
