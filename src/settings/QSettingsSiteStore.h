// The settings store kept with QSettings (organization "Vantrel", application = the
// program file's base name): $XDG_CONFIG_HOME/Vantrel/<program>.conf on Linux. Its
// layout and how it is read are those of every settings store (settings/GroupedSiteStore.h);
// QSettings writes a '%' of a group's name once more as "%25" in its file. The main
// window's size and position are kept too.
#pragma once

#include <QSettings>
#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/GroupedSiteStore.h"

namespace faldine {

class QSettingsSiteStore : public GroupedSiteStore {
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
  // The store's file.
  std::string Location() const override;
  // The store's file; nothing on Windows, where the native format is the registry.
  std::string FilePath() const override;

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

 protected:
  StoredValue ReadValue(const std::string& group, const std::string& key) override;
  void WriteText(const std::string& group, const std::string& key,
                 const std::string& text) override;
  std::vector<std::string> KeysOf(const std::string& group) override;
  std::vector<std::string> Groups() override;
  void ClearGroup(const std::string& group, const std::vector<std::string>& kept) override;

 private:
  QSettings FSettings;
  std::optional<std::string> FReadFailure;
  std::string FWriteFailure;
};

}  // namespace faldine
