#include "settings/QSettingsSiteStore.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>
#include <system_error>
#include <utility>

#include "files/FileSystem.h"
#include "settings/CommaText.h"
#include "settings/QtStrings.h"
#include "settings/SiteSettingNames.h"
#include "text/TextUtils.h"

namespace faldine {

namespace {

const QString kSitesKey = QStringLiteral("Sites");
const QString kWindowGeometryKey = QStringLiteral("MainWindowGeometry");

// Whether `key` is one of the eight values of a site's group.
bool IsSiteValueKey(const QString& key) {
  const std::string name = key.toStdString();
  return std::any_of(std::begin(kTextSettingNames), std::end(kTextSettingNames),
                     [&](const TextSettingName& value) { return name == value.Key; }) ||
         std::any_of(std::begin(kCheckSettingNames), std::end(kCheckSettingNames),
                     [&](const CheckSettingName& value) { return name == value.Key; });
}

bool IsList(const QVariant& value) { return value.userType() == QMetaType::QStringList; }

// The value as text; a list's elements joined by commas again, about as it was written.
std::string AsWritten(const QVariant& value) {
  const QString text =
      IsList(value) ? value.toStringList().join(QLatin1Char(',')) : value.toString();
  return text.toStdString();
}

// "Site "12": XMLDataEditCFG.Text=out,old " and what is wrong with it.
std::string ValueMessage(const std::string& siteName, const char* key, const QVariant& value,
                         const std::string& problem) {
  return "Site \"" + siteName + "\": " + key + "=" + AsWritten(value) + " " + problem;
}

// A check's stored value: ticked for "true" or "1" (any letter case), clear for
// "false", "0", an empty value or none; nothing (refused) for any other value.
std::optional<bool> CheckState(const QVariant& value) {
  if (!value.isValid()) return false;
  const std::string text = AsWritten(value);
  if (SameText(text, "true") || text == "1") return true;
  if (text.empty() || SameText(text, "false") || text == "0") return false;
  return std::nullopt;
}

// The path as the system names the file.
std::string NativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Why the file cannot be read: the error of opening or reading it; empty when both work
// or when it is neither a regular file nor a directory (a FIFO is never waited for).
std::string ReadError(const QString& path) {
  const std::string nativePath = NativePath(path);
  if (DirectoryExists(nativePath)) return std::strerror(EISDIR);
  errno = 0;
  const ReadOnlyFile file(nativePath);
  if (!file.IsOpen()) return errno == 0 ? "" : std::strerror(errno);
  char byte;
  return file.ReadAt(0, &byte, 1) ? "" : std::strerror(errno);
}

// The system's error that keeps this user from writing `path`: that of finding it (a
// folder on its way missing, or not a folder), or of its permissions or its file
// system; 0 when nothing is found against writing it.
int WriteAccessError(const QString& path) {
  std::error_code error;
  static_cast<void>(std::filesystem::status(NativePath(path), error));  // its error only
  if (error) return error.value();
  if (QFileInfo(path).isWritable()) return 0;
  return QStorageInfo(path).isReadOnly() ? EROFS : EACCES;
}

// Why the file cannot be written: what WriteAccessError finds against it, or against its
// folder when the file does not exist; empty when it finds nothing against writing.
std::string WriteError(const QString& path) {
  int error = WriteAccessError(path);
  if (error == ENOENT) error = WriteAccessError(QFileInfo(path).path());
  return error == 0 ? "" : std::strerror(error);
}

// What went wrong with the store's file, for `status` (not QSettings::NoError): the
// system's error where it tells one, `otherwise` when it does not.
std::string StoreProblem(QSettings::Status status, const std::string& error,
                         const char* otherwise) {
  if (status == QSettings::FormatError) return "not in the settings file format";
  return error.empty() ? otherwise : error;
}

// A name that would be QSettings' root group, which holds every site's group.
bool IsEmptySiteName(const std::string& siteName) { return Trim(siteName).empty(); }

// A group name QSettings keeps as one group: '/' and '\' would nest groups, so they
// are escaped, and '%' with them so that the escape stays unambiguous.
QString EscapedGroupName(const std::string& siteName) {
  QString name = ToQString(siteName);
  name.replace(QLatin1Char('%'), QLatin1String("%25"));
  name.replace(QLatin1Char('/'), QLatin1String("%2F"));
  name.replace(QLatin1Char('\\'), QLatin1String("%5C"));
  return name;
}

}  // namespace

QSettingsSiteStore::QSettingsSiteStore(const QString& applicationName, MessageSink onMessage)
    : FSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vantrel"),
                applicationName),
      FOnMessage(std::move(onMessage)) {
  // QSettings reads the file when it is opened.
  if (FSettings.status() == QSettings::NoError) return;
  FReadFailure = "Unable to read the settings store " + FSettings.fileName().toStdString() + ": " +
                 StoreProblem(FSettings.status(), ReadError(FSettings.fileName()), "access error");
}

std::vector<std::string> QSettingsSiteStore::LoadSites() {
  std::vector<std::string> sites;
  if (FReadFailure) return sites;
  const std::vector<std::string> names = SiteNamesAsStored();
  for (std::size_t index = 0; index < names.size(); ++index) {
    if (IsEmptySiteName(names[index])) {
      Report("Site list: empty site name at position " + std::to_string(index + 1) + " skipped");
    } else {
      sites.push_back(names[index]);
    }
  }
  return sites;
}

std::vector<std::string> QSettingsSiteStore::SiteNamesAsStored() {
  const QVariant value = FSettings.value(kSitesKey);
  if (!IsList(value)) return CommaTextToList(value.toString().toStdString());
  // QSettings has already split the value at its unquoted commas and removed the
  // quotes: joining and splitting again would cut a name like "Site 1" at its blank.
  std::vector<std::string> names;
  for (const QString& name : value.toStringList()) names.push_back(name.toStdString());
  return names;
}

void QSettingsSiteStore::SaveSites(const std::vector<std::string>& sites) {
  if (FReadFailure) return;
  FSettings.setValue(kSitesKey, ToQString(ListToCommaText(sites)));
}

QString QSettingsSiteStore::GroupOf(const std::string& siteName) {
  const QString wanted = EscapedGroupName(siteName);
  for (const QString& group : FSettings.childGroups()) {
    // Letter case does not tell groups apart, as in the registry's key names.
    if (SameText(group.toStdString(), wanted.toStdString())) return group;
  }
  return wanted;
}

SiteSettings QSettingsSiteStore::LoadSiteSettings(const std::string& siteName) {
  SiteSettings settings;
  settings.SiteName = siteName;
  if (IsEmptySiteName(siteName)) return settings;
  FSettings.beginGroup(GroupOf(siteName));
  for (const TextSettingName& value : kTextSettingNames) {
    settings.*value.Field = ReadText(siteName, value.Key);
  }
  for (const CheckSettingName& value : kCheckSettingNames) {
    settings.*value.Field = ReadCheck(siteName, value.Key);
  }
  WarnOfUnknownKeys();
  FSettings.endGroup();
  return settings;
}

void QSettingsSiteStore::WarnOfUnknownKeys() {
  const QString group = FSettings.group();
  for (const QString& key : FSettings.childKeys()) {
    if (IsSiteValueKey(key)) continue;
    const std::string where = Location() + " [" + group.toStdString() + "]";
    if (!FWarnedKeys.insert(where + '\n' + key.toStdString()).second) continue;
    Report("faldine: warning: " + where + ": unknown key \"" + key.toStdString() + '"');
  }
}

std::string QSettingsSiteStore::Location() const { return FSettings.fileName().toStdString(); }

SiteSettings QSettingsSiteStore::LoadSiteSettings(int, const std::string& siteName) {
  return LoadSiteSettings(siteName);
}

std::string QSettingsSiteStore::ReadText(const std::string& siteName, const char* key) {
  const QVariant value = FSettings.value(key);
  if (!IsList(value)) return value.toString().toStdString();
  Report(ValueMessage(siteName, key, value,
                      "is not used: its unquoted comma makes it a list. "
                      "Write the value in double quotes."));
  return {};
}

bool QSettingsSiteStore::ReadCheck(const std::string& siteName, const char* key) {
  const QVariant value = FSettings.value(key);
  if (const std::optional<bool> checked = CheckState(value)) return *checked;
  Report(ValueMessage(siteName, key, value,
                      "is neither true nor false: the option stays off. "
                      "Write true or false."));
  return false;
}

void QSettingsSiteStore::Report(const std::string& message) const {
  if (FOnMessage) FOnMessage(message);
}

void QSettingsSiteStore::StoreSiteSettings(const std::string& siteName,
                                           const SiteSettings& settings) {
  if (FReadFailure || IsEmptySiteName(siteName)) return;
  FSettings.beginGroup(GroupOf(siteName));
  const QStringList kept = RefusedValuesToKeep(settings);
  for (const QString& key : FSettings.allKeys()) {
    if (!kept.contains(key)) FSettings.remove(key);
  }
  const auto write = [&](const char* key, const QVariant& value) {
    if (!kept.contains(QString::fromLatin1(key))) FSettings.setValue(key, value);
  };
  for (const TextSettingName& value : kTextSettingNames)
    write(value.Key, ToQString(settings.*value.Field));
  for (const CheckSettingName& value : kCheckSettingNames) write(value.Key, settings.*value.Field);
  FSettings.endGroup();
}

void QSettingsSiteStore::StoreSiteSettings(int, const std::string& siteName,
                                           const SiteSettings& settings) {
  StoreSiteSettings(siteName, settings);
}

QStringList QSettingsSiteStore::RefusedValuesToKeep(const SiteSettings& settings) {
  QStringList kept;
  for (const TextSettingName& value : kTextSettingNames) {
    if ((settings.*value.Field).empty() && IsList(FSettings.value(value.Key))) kept << value.Key;
  }
  for (const CheckSettingName& value : kCheckSettingNames) {
    if (!(settings.*value.Field) && !CheckState(FSettings.value(value.Key))) kept << value.Key;
  }
  return kept;
}

bool QSettingsSiteStore::Sync() {
  if (FReadFailure) return false;
  FSettings.sync();
  if (FSettings.status() == QSettings::NoError) return true;
  FWriteFailure = "Unable to write the settings store " + FSettings.fileName().toStdString() +
                  ": " +
                  StoreProblem(FSettings.status(), WriteError(FSettings.fileName()),
                               "the file could not be written") +
                  ". The sites and settings of this session are not saved.";
  return false;
}

std::string QSettingsSiteStore::LoadWindowGeometry() {
  if (FReadFailure) return {};
  return FSettings.value(kWindowGeometryKey).toByteArray().toStdString();
}

void QSettingsSiteStore::StoreWindowGeometry(std::string_view geometry) {
  if (FReadFailure) return;
  FSettings.setValue(kWindowGeometryKey,
                     QByteArray(geometry.data(), static_cast<qsizetype>(geometry.size())));
}

}  // namespace faldine
