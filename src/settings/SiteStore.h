// The site store: the site list and each site's settings, wherever they are kept. The
// run without a window (app/main.cpp) and the main window (window/FaldineMainFormUnit)
// open one with OpenSiteStore (settings/OpenSiteStore.h) and then talk to it alone.
// No Qt here. The stores:
// - the settings store (settings/QSettingsSiteStore.h, Qt): the sites kept per user;
// - the site configuration file (config/ConfigurationFileSiteStore.h): the sites are the
//   departments of a file named on the command line.
//
// A site is named by its position in the list (from 0) and by its name: the settings
// store keeps a site's settings under its name, the site configuration file at its
// position. Each store reports what it refuses or cannot do itself: messages about its
// content as they arise, through the message sink it was opened with; a failure to read
// or write it through ReadFailure and WriteFailure, for its caller to show.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "processing/ProcessingRun.h"

namespace faldine {

class SiteStore {
 public:
  // Receives one line of text about the store's content (a value refused, a file that
  // could not be updated) as it arises.
  using MessageSink = std::function<void(const std::string& message)>;

  virtual ~SiteStore() = default;

  // ---- Reading

  // The site list as it was last saved or loaded: the site configuration file is read
  // again (the changes made since it was read are dropped); the settings store gives its
  // list. Afterwards ReadFailure tells whether the store could be read.
  virtual std::vector<std::string> LoadSites() = 0;

  // When the store could not be read, the message that tells the operator so; nothing
  // when it was read. The settings store is read when it is opened, the site
  // configuration file by each LoadSites.
  virtual const std::optional<std::string>& ReadFailure() const = 0;
  // After a read failure, a line that tells why when ReadFailure does not say it: the
  // parser's message with line and column, "not a regular file", "larger than 64 MiB".
  virtual std::optional<std::string> ReadFailureReason() const { return std::nullopt; }
  // Where the store looks for its sites: the site configuration file's absolute path, or
  // the settings store's file.
  virtual std::string Location() const = 0;
  // The file the store is kept in: the site configuration file, the settings store's
  // file; empty when the store is kept in no file (the registry) or nowhere.
  virtual std::string FilePath() const = 0;
  // After a read failure: whether the sites read before it are still shown and run, the
  // program then ending with at least esConfigurationError (the site configuration
  // file); otherwise nothing of the store is used (see IsUnusable).
  virtual bool KeepsSitesReadBeforeFailure() const = 0;
  // The store could not be read and nothing of it is used: no site is shown, run or
  // stored, and the program ends with esConfigurationError.
  bool IsUnusable() const { return ReadFailure() && !KeepsSitesReadBeforeFailure(); }

  // The settings of site `position` of the list, named `name`.
  virtual SiteSettings LoadSiteSettings(int position, const std::string& name) = 0;
  // The settings of every site of `sites`, a list LoadSites gave, in order.
  std::vector<SiteSettings> LoadSettingsOf(const std::vector<std::string>& sites);

  // ---- Changing

  // The site list has changed to `sites` (sites were added, renamed or removed) and is
  // not saved yet. A store that keeps settings by position moves them with it (site i
  // keeps the settings of position i); one that keeps them by name needs nothing until
  // SaveSites.
  virtual void SiteListChanged(const std::vector<std::string>& sites) { (void)sites; }
  // Makes `sites` the store's list, for Sync to write out.
  virtual void SaveSites(const std::vector<std::string>& sites) = 0;
  // Replaces the settings of site `position` of the list, named `name`, by `settings`.
  virtual void StoreSiteSettings(int position, const std::string& name,
                                 const SiteSettings& settings) = 0;

  // Writes out what was saved and stored, as far as the store writes anything; false when
  // that failed (WriteFailure then tells the operator why) or when the store is unusable
  // (nothing is written then).
  virtual bool Sync() = 0;
  // Why the last Sync that failed to write the store failed.
  virtual const std::string& WriteFailure() const = 0;

  // ---- The main window's size and position

  // As QWidget::saveGeometry gives them; kept by the settings store only (a site
  // configuration file is about sites, not about this computer's screen): other stores
  // give nothing and keep nothing.
  virtual std::string LoadWindowGeometry() { return {}; }
  virtual void StoreWindowGeometry(std::string_view geometry) { (void)geometry; }
};

}  // namespace faldine
