/*
 * Maps each site's settings to and from QSettings through two tables that pair a stored key with a
 * pointer to a SiteSettings member, so loading and storing walk the same keys in the same order.
 * The site list is kept as one comma-text string. Each site's values live in a group named by the
 * site name with '%', '/' and '\' escaped, and an existing group is found again ignoring ASCII
 * letter case.
 */
#include "ui/SettingsStore.h"

#include <QStringList>

#include "text/TextUtils.h"
#include "ui/CommaText.h"

namespace {

const QString kSitesKey = QStringLiteral("Sites");

// The values of a site's group and the settings they hold.
struct TextValue {
  const char* Key;
  std::string SiteSettings::*Field;
};
struct CheckValue {
  const char* Key;
  bool SiteSettings::*Field;
};

// Key names follow the window's control names. A new stored setting needs one entry here and its
// SiteSettings member; the two text entries and six check entries make the header's eight values.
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

// A group name QSettings keeps as one group: '/' and '\' would nest groups, so they
// are escaped, and '%' with them so that the escape stays unambiguous.
QString EscapedGroupName(const std::string& siteName) {
  QString name = ToQString(siteName);
  // '%' is escaped first: done after '/', the '%' of "%2F" would turn into "%252F". Example:
  // "a/b%c" becomes "a%2Fb%25c".
  name.replace(QLatin1Char('%'), QLatin1String("%25"));
  name.replace(QLatin1Char('/'), QLatin1String("%2F"));
  name.replace(QLatin1Char('\\'), QLatin1String("%5C"));
  return name;
}

}  // namespace

SettingsStore::SettingsStore(const QString& applicationName)
    : FSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vantrel"),
                applicationName) {}

std::vector<std::string> SettingsStore::LoadSites() {
  const QVariant value = FSettings.value(kSitesKey);
  // Written as one string; a hand-written unquoted "12,14" reads as a list.
  const QString text = value.userType() == QMetaType::QStringList
                           ? value.toStringList().join(QLatin1Char(','))
                           : value.toString();
  return CommaTextToList(text.toStdString());
}

void SettingsStore::SaveSites(const std::vector<std::string>& sites) {
  FSettings.setValue(kSitesKey, ToQString(ListToCommaText(sites)));
}

QString SettingsStore::GroupOf(const std::string& siteName) {
  const QString wanted = EscapedGroupName(siteName);
  // A group that differs only in ASCII letter case is reused under its stored spelling, so "Site1"
  // and "SITE1" share one group instead of the store gaining a second.
  for (const QString& group : FSettings.childGroups()) {
    // Letter case does not tell groups apart, as in the registry's key names.
    if (SameText(group.toStdString(), wanted.toStdString())) return group;
  }
  return wanted;
}

SiteSettings SettingsStore::LoadSiteSettings(const std::string& siteName) {
  SiteSettings settings;
  settings.SiteName = siteName;
  FSettings.beginGroup(GroupOf(siteName));
  for (const TextValue& value : kTextValues) {
    settings.*value.Field = FSettings.value(value.Key).toString().toStdString();
  }
  for (const CheckValue& value : kCheckValues) {
    settings.*value.Field = FSettings.value(value.Key).toBool();
  }
  FSettings.endGroup();
  return settings;
}

void SettingsStore::StoreSiteSettings(const std::string& siteName, const SiteSettings& settings) {
  FSettings.beginGroup(GroupOf(siteName));
  // Removing the empty key inside a group clears the whole group, so keys that the tables no
  // longer name do not remain after a store.
  FSettings.remove(QString());
  for (const TextValue& value : kTextValues) {
    FSettings.setValue(value.Key, ToQString(settings.*value.Field));
  }
  for (const CheckValue& value : kCheckValues) {
    FSettings.setValue(value.Key, settings.*value.Field);
  }
  FSettings.endGroup();
}

bool SettingsStore::Sync() {
  FSettings.sync();
  // sync writes the pending changes first, so the status then tells whether that write succeeded.
  return FSettings.status() == QSettings::NoError;
}
