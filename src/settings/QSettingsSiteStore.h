// The settings store: the site store (settings/SiteStore.h) that keeps the site list and
// each site's settings per user with QSettings (organization "Vantrel", application =
// the program file's base name): $XDG_CONFIG_HOME/Vantrel/<program>.conf on Linux,
// HKCU\Software\Vantrel\<program> on Windows.
//
// Layout: the value "Sites" holds the site names as comma text; one group per site,
// named by the site name, holds the eight values named after the window's controls:
// two texts and six checks written "true" or "false". A '/', '\' or '%' in a site name
// is written "%2F", "%5C" or "%25" in the group's name (QSettings then writes that '%'
// as "%25" in its file), so that every site keeps a group of its own. A site's settings
// go with its name, not its position. The main window's size and position are kept too.
//
// The store may have been written by hand, so its values are read with care: a value
// that cannot be taken as it stands is refused and reported through the message sink,
// never guessed at.
#pragma once

#include <QSettings>
#include <QString>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "processing/ProcessingRun.h"
#include "settings/SiteStore.h"

namespace faldine {

class QSettingsSiteStore : public SiteStore {
 public:
  // Opens (and so reads) the store of `applicationName`; refused values are reported to
  // `onMessage` (when it is set) as they are read.
  explicit QSettingsSiteStore(const QString& applicationName, MessageSink onMessage = {});

  // When the store's file could not be read (it cannot be opened or read, or is not in
  // the settings format), the message "Unable to read the settings store <file>:
  // <cause>"; nothing when it was read. Nothing of such a store is used: it has no
  // sites, what it would store is dropped and Sync writes nothing, so that a file it
  // could not read is never replaced by what little it understood of it.
  const std::optional<std::string>& ReadFailure() const override { return FReadFailure; }
  bool KeepsSitesReadBeforeFailure() const override { return false; }
  // The store's file (on Windows, the registry key).
  std::string Location() const override;

  // The site list; empty when "Sites" is missing or the store could not be read. "Sites"
  // is read as comma text; a hand-written value that QSettings reads as a list (an
  // unquoted comma, as in Sites="Site 1",14) gives its elements as the names, as they
  // stand. A name that is empty once trimmed is left out with a message giving its
  // position (from 1).
  std::vector<std::string> LoadSites() override;
  void SaveSites(const std::vector<std::string>& sites) override;

  // The site's settings with SiteName = `siteName`, from the site's group, which is
  // found ignoring ASCII letter case. Each key of the group that is not one of the eight
  // is reported once, as "faldine: warning: <file> [<group>]: unknown key "<key>"".
  // A missing value reads as an empty text or a
  // cleared check. A check is ticked for "true" or "1" (any letter case), cleared for
  // "false", "0" or an empty value, and cleared with a message for anything else. A
  // text that QSettings reads as a list (an unquoted comma) is refused with a message
  // and reads as empty. A name that is empty once trimmed has no group: nothing is read.
  SiteSettings LoadSiteSettings(const std::string& siteName);
  // As above: a site's settings go with its name, whatever its position.
  SiteSettings LoadSiteSettings(int position, const std::string& siteName) override;
  // Replaces the site's values by the eight of `settings`; nothing for a name that is
  // empty once trimmed. A value the store refused when reading stays as it is written
  // while its setting still reads as that value did (an empty text, a clear check):
  // the window shows a refused value that way, and storing what it shows would lose it.
  void StoreSiteSettings(const std::string& siteName, const SiteSettings& settings);
  void StoreSiteSettings(int position, const std::string& siteName,
                         const SiteSettings& settings) override;

  // The main window's size and position as QWidget::saveGeometry gives them, kept as
  // the root value "MainWindowGeometry" (never in a group, which a site could share);
  // empty when it is missing or the store could not be read.
  std::string LoadWindowGeometry() override;
  void StoreWindowGeometry(std::string_view geometry) override;

  // Writes pending changes; false when the store could not be written (WriteFailure
  // then tells why) or was not read (nothing is written then).
  bool Sync() override;
  // Why the last Sync that failed to write the store failed: "Unable to write the
  // settings store <file>: <cause>. The sites and settings of this session are not saved."
  const std::string& WriteFailure() const override { return FWriteFailure; }

 private:
  // The names "Sites" holds, empty ones included.
  std::vector<std::string> SiteNamesAsStored();
  QString GroupOf(const std::string& siteName);
  // The keys of the current group whose value is refused and that `settings` leave as
  // that value reads.
  QStringList RefusedValuesToKeep(const SiteSettings& settings);
  // The values of the current group, read as LoadSiteSettings says.
  std::string ReadText(const std::string& siteName, const char* key);
  bool ReadCheck(const std::string& siteName, const char* key);
  void Report(const std::string& message) const;
  void WarnOfUnknownKeys();

  QSettings FSettings;
  MessageSink FOnMessage;
  std::optional<std::string> FReadFailure;
  std::string FWriteFailure;
  std::set<std::string> FWarnedKeys;  // the unknown keys reported, by group
};

}  // namespace faldine
