// The settings store of Windows: the registry key
// HKEY_CURRENT_USER\Software\Vantrel\<program>, laid out and read as every settings
// store (settings/GroupedSiteStore.h) and as QSettings keeps it there: each group is a
// subkey, each value a value of its key. Built for Windows only; the registry calls are
// in RegistrySiteStoreWin32.cpp.
//
// What it reads, as QSettings does: a string (REG_SZ, REG_EXPAND_SZ) as its text; a
// number (REG_DWORD, REG_QWORD) as its decimal text, so that a check may be the DWORD 0
// or 1; a multi-string (REG_MULTI_SZ) as a list, its elements up to the first empty one
// (a site list as its names, a text refused as a list is). A value of any other type
// reads as missing. What it writes, as QSettings does: every value as a string (REG_SZ),
// checks as "true" or "false"; a text beginning with '@' gets one more '@' in front,
// which reading removes again.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "settings/GroupedSiteStore.h"

namespace faldine {

class RegistrySiteStore : public GroupedSiteStore {
 public:
  // Opens the store of `applicationName`, the key Software\Vantrel\<applicationName> of
  // the current user; refused values are reported to `onMessage` (when it is set) as
  // they are read. A key that does not exist is a store without sites.
  explicit RegistrySiteStore(const std::string& applicationName, MessageSink onMessage = {});

  // When the key exists but cannot be opened for reading, the message "Unable to read
  // the settings store <key>: <cause>"; nothing when it can. Nothing of such a store is
  // used, and nothing is written to it.
  const std::optional<std::string>& ReadFailure() const override { return FReadFailure; }
  bool KeepsSitesReadBeforeFailure() const override { return false; }
  // The key, "HKEY_CURRENT_USER\Software\Vantrel\<applicationName>".
  std::string Location() const override;
  // None: the registry is no file.
  std::string FilePath() const override { return {}; }

  // Every change goes to the registry as it is made; Sync tells whether all of them
  // since the last Sync did: false, with WriteFailure "Unable to write the settings
  // store <key>: <cause of the first failure>. The sites and settings of this session
  // are not saved.", when one failed, or when the store could not be read.
  bool Sync() override;
  const std::string& WriteFailure() const override { return FWriteFailure; }

 protected:
  StoredValue ReadValue(const std::string& group, const std::string& key) override;
  void WriteText(const std::string& group, const std::string& key,
                 const std::string& text) override;
  std::vector<std::string> KeysOf(const std::string& group) override;
  std::vector<std::string> Groups() override;
  void ClearGroup(const std::string& group, const std::vector<std::string>& kept) override;

 private:
  // The key of `group` (the store's own key for the root), below HKEY_CURRENT_USER.
  std::string KeyPathOf(const std::string& group) const;
  // Reports a key or value that exists but could not be read, with the system's `cause`.
  void ReportReadError(const std::string& group, const std::string& cause) const;
  // Keeps the first write that failed since the last Sync, with the system's `cause`.
  void NoteWriteError(const std::string& cause);

  std::string FKeyPath;  // below HKEY_CURRENT_USER
  std::optional<std::string> FReadFailure;
  std::optional<std::string> FWriteError;
  std::string FWriteFailure;
};

}  // namespace faldine
