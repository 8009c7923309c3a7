#include "settings/SettingsStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "settings/CommaText.h"
#include "text/TextUtils.h"

namespace faldine {

namespace {

const QString kSitesKey = QStringLiteral("Sites");
const QString kWindowGeometryKey = QStringLiteral("MainWindowGeometry");

// The values of a site's group and the settings they hold.
struct TextValue {
  const char* Key;
  std::string SiteSettings::*Field;
};
struct CheckValue {
  const char* Key;
  bool SiteSettings::*Field;
};

const TextValue kTextValues[] = {
    {"XMLDataEditCFG.Text", &SiteSettings::XMLExportPath},
    {"DetinationDirectoryTextEditCFG.Text", &SiteSettings::DestinationDirectory},
};

const CheckValue kCheckValues[] = {
    {"ScheduleOutCheckBoxCFG.Checked", &SiteSettings::ScheduleOutCheck},
    {"ShiftsCheckBoxCFG.Checked", &SiteSettings::ShiftsCheck},
    {"CCFCheckBoxCFG.Checked", &SiteSettings::CCFCheck},
    {"SCDHRSCheckBoxCFG.Checked", &SiteSettings::ScdHrsCheck},
    {"EMPJQZUBCheckBoxCFG.Checked", &SiteSettings::EmpJQZUBCheck},
    {"PROJCheckBoxCFG.Checked", &SiteSettings::ProjCheck},
};

QString ToQString(const std::string& text) { return QString::fromStdString(text); }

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

// Why the file cannot be read: the error of opening or reading it; empty when both work.
std::string ReadError(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  char byte;
  const bool read = ::read(fd, &byte, 1) >= 0;
  const int error = errno;
  ::close(fd);
  return read ? "" : std::strerror(error);
}

// Why the file cannot be written: what access() says of it, or of its folder when the
// file does not exist; empty when it finds nothing against writing.
std::string WriteError(const QString& path) {
  if (::access(QFile::encodeName(path).constData(), W_OK) == 0) return "";
  if (errno != ENOENT) return std::strerror(errno);
  const QString folder = QFileInfo(path).path();
  if (::access(QFile::encodeName(folder).constData(), W_OK) == 0) return "";
  return std::strerror(errno);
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

SettingsStore::SettingsStore(const QString& applicationName, MessageSink onMessage)
    : FSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vantrel"),
                applicationName),
      FOnMessage(std::move(onMessage)) {
  // QSettings reads the file when it is opened.
  if (FSettings.status() == QSettings::NoError) return;
  FReadFailure = "Unable to read the settings store " + FSettings.fileName().toStdString() + ": " +
                 StoreProblem(FSettings.status(), ReadError(FSettings.fileName()), "access error");
}

std::vector<std::string> SettingsStore::LoadSites() {
  std::vector<std::string> sites;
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

std::vector<std::string> SettingsStore::SiteNamesAsStored() {
  const QVariant value = FSettings.value(kSitesKey);
  if (!IsList(value)) return CommaTextToList(value.toString().toStdString());
  // QSettings has already split the value at its unquoted commas and removed the
  // quotes: joining and splitting again would cut a name like "Site 1" at its blank.
  std::vector<std::string> names;
  for (const QString& name : value.toStringList()) names.push_back(name.toStdString());
  return names;
}

void SettingsStore::SaveSites(const std::vector<std::string>& sites) {
  if (FReadFailure) return;
  FSettings.setValue(kSitesKey, ToQString(ListToCommaText(sites)));
}

QString SettingsStore::GroupOf(const std::string& siteName) {
  const QString wanted = EscapedGroupName(siteName);
  for (const QString& group : FSettings.childGroups()) {
    // Letter case does not tell groups apart, as in the registry's key names.
    if (SameText(group.toStdString(), wanted.toStdString())) return group;
  }
  return wanted;
}

SiteSettings SettingsStore::LoadSiteSettings(const std::string& siteName) {
  SiteSettings settings;
  settings.SiteName = siteName;
  if (IsEmptySiteName(siteName)) return settings;
  FSettings.beginGroup(GroupOf(siteName));
  for (const TextValue& value : kTextValues) {
    settings.*value.Field = ReadText(siteName, value.Key);
  }
  for (const CheckValue& value : kCheckValues) {
    settings.*value.Field = ReadCheck(siteName, value.Key);
  }
  FSettings.endGroup();
  return settings;
}

std::string SettingsStore::ReadText(const std::string& siteName, const char* key) {
  const QVariant value = FSettings.value(key);
  if (!IsList(value)) return value.toString().toStdString();
  Report(ValueMessage(siteName, key, value,
                      "is not used: its unquoted comma makes it a list. "
                      "Write the value in double quotes."));
  return {};
}

bool SettingsStore::ReadCheck(const std::string& siteName, const char* key) {
  const QVariant value = FSettings.value(key);
  if (const std::optional<bool> checked = CheckState(value)) return *checked;
  Report(ValueMessage(siteName, key, value,
                      "is neither true nor false: the option stays off. "
                      "Write true or false."));
  return false;
}

void SettingsStore::Report(const std::string& message) const {
  if (FOnMessage) FOnMessage(message);
}

void SettingsStore::StoreSiteSettings(const std::string& siteName, const SiteSettings& settings) {
  if (FReadFailure || IsEmptySiteName(siteName)) return;
  FSettings.beginGroup(GroupOf(siteName));
  const QStringList kept = RefusedValuesToKeep(settings);
  for (const QString& key : FSettings.allKeys()) {
    if (!kept.contains(key)) FSettings.remove(key);
  }
  const auto write = [&](const char* key, const QVariant& value) {
    if (!kept.contains(QString::fromLatin1(key))) FSettings.setValue(key, value);
  };
  for (const TextValue& value : kTextValues) write(value.Key, ToQString(settings.*value.Field));
  for (const CheckValue& value : kCheckValues) write(value.Key, settings.*value.Field);
  FSettings.endGroup();
}

QStringList SettingsStore::RefusedValuesToKeep(const SiteSettings& settings) {
  QStringList kept;
  for (const TextValue& value : kTextValues) {
    if ((settings.*value.Field).empty() && IsList(FSettings.value(value.Key))) kept << value.Key;
  }
  for (const CheckValue& value : kCheckValues) {
    if (!(settings.*value.Field) && !CheckState(FSettings.value(value.Key))) kept << value.Key;
  }
  return kept;
}

bool SettingsStore::Sync() {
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

QByteArray SettingsStore::LoadWindowGeometry() {
  return FSettings.value(kWindowGeometryKey).toByteArray();
}

void SettingsStore::StoreWindowGeometry(const QByteArray& geometry) {
  if (FReadFailure) return;
  FSettings.setValue(kWindowGeometryKey, geometry);
}

}  // namespace faldine
