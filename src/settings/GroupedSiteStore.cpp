/*
 * Keeps the site list and each site's settings in a grouped key store. The list is stored under
 * "Sites" at the root as comma text (or as a stored list), and each site's values sit in a group
 * named by its escaped site name. Loading skips empty names and warns of groups that no site names
 * and of unknown keys, with a closest-name hint. Each distinct warning is reported once through
 * the message sink. Values that cannot be used are reported and replaced by defaults. Storing
 * keeps unknown keys and unusable stored values instead of overwriting them. Every load and store
 * does nothing when ReadFailure is set.
 */
#include "settings/GroupedSiteStore.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "settings/CommaText.h"
#include "settings/SiteSettingNames.h"
#include "text/ClosestName.h"
#include "text/TextUtils.h"

namespace faldine {

namespace {

const std::string kRoot;
const std::string kSitesKey = "Sites";

// The value as text; a list's elements joined by commas again, about as it was written.
std::string AsWritten(const StoredValue& value) {
  // A list's elements are joined without their quotes. Example: elements "out" and "old" give
  // "out,old".
  if (value.Kind != StoredValue::Form::List) return value.Text;
  std::string text;
  for (std::size_t index = 0; index < value.Elements.size(); ++index) {
    if (index > 0) text += ',';
    text += value.Elements[index];
  }
  return text;
}

// "Site "12": XMLDataEditCFG.Text=out,old " and what is wrong with it.
std::string ValueMessage(const std::string& siteName, const char* key, const StoredValue& value,
                         const std::string& problem) {
  return "Site \"" + siteName + "\": " + key + "=" + AsWritten(value) + " " + problem;
}

// A check's stored value: ticked for "true" or "1" (any letter case), clear for
// "false", "0", an empty value or none; nothing (refused) for any other value.
std::optional<bool> CheckState(const StoredValue& value) {
  // An absent key is a clear check with no message.
  if (value.Kind == StoredValue::Form::Missing) return false;
  const std::string text = AsWritten(value);
  // Only exact "1" counts, while "true" matches in any letter case. A list such as true,x reads as
  // "true,x" and is refused.
  if (SameText(text, "true") || text == "1") return true;
  if (text.empty() || SameText(text, "false") || text == "0") return false;
  return std::nullopt;
}

bool IsList(const StoredValue& value) { return value.Kind == StoredValue::Form::List; }

// The eight keys of a site's group, in the window's order.
std::vector<std::string_view> SiteValueKeys() {
  // Text keys come first, then check keys, in the order of their tables.
  std::vector<std::string_view> keys;
  for (const TextSettingName& value : kTextSettingNames) keys.push_back(value.Key);
  for (const CheckSettingName& value : kCheckSettingNames) keys.push_back(value.Key);
  return keys;
}

// ""Quayside", "Kitchen", "14"", or "no site" for none.
std::string QuotedNames(const std::vector<std::string>& names) {
  // Example: names Quayside and 14 give "Quayside", "14" each in double quotes, separated by ", ".
  if (names.empty()) return "no site";
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "\"" : ", \"") + name + '"';
  return text;
}

// A name that would be the root, which holds every site's group.
bool IsEmptySiteName(const std::string& siteName) { return Trim(siteName).empty(); }

// A group name that stays one group: '/' and '\' would nest groups, so they are escaped,
// and '%' with them so that the escape stays unambiguous.
std::string EscapedGroupName(const std::string& siteName) {
  // Example: "A/B%" becomes "A%2FB%25". Because '%' is escaped too, a name that already contains
  // "%2F" becomes "%252F" and cannot collide with one that contains "/".
  std::string name;
  for (const char character : siteName) {
    switch (character) {
      case '%':
        name += "%25";
        break;
      case '/':
        name += "%2F";
        break;
      case '\\':
        name += "%5C";
        break;
      default:
        name += character;
    }
  }
  return name;
}

}  // namespace

GroupedSiteStore::GroupedSiteStore(MessageSink onMessage, KeyCase keyCase)
    : FOnMessage(std::move(onMessage)), FKeyCase(keyCase) {}

bool GroupedSiteStore::SameKey(std::string_view a, std::string_view b) const {
  return FKeyCase == KeyCase::Ignored ? SameText(a, b) : a == b;
}

void GroupedSiteStore::Report(const std::string& message) const {
  if (FOnMessage) FOnMessage(message);
}

std::vector<std::string> GroupedSiteStore::LoadSites() {
  std::vector<std::string> sites;
  if (ReadFailure()) return sites;
  const std::vector<std::string> names = SiteNamesAsStored();
  for (std::size_t index = 0; index < names.size(); ++index) {
    if (IsEmptySiteName(names[index])) {
      // Positions count from 1 in the stored order, empty names included.
      Report("Site list: empty site name at position " + std::to_string(index + 1) + " skipped");
    } else {
      sites.push_back(names[index]);
    }
  }
  // Groups are compared with the escaped names of the kept sites only, so a group matching a
  // skipped blank name is still warned of.
  WarnOfGroupsOfNoSite(sites);
  return sites;
}

void GroupedSiteStore::WarnOfGroupsOfNoSite(const std::vector<std::string>& sites) {
  for (const std::string& group : Groups()) {
    const bool named = std::any_of(sites.begin(), sites.end(), [&](const std::string& site) {
      return SameText(group, EscapedGroupName(site));
    });
    if (!named) Warn(group, "no site in \"Sites\" has this group; it names " + QuotedNames(sites));
  }
}

std::vector<std::string> GroupedSiteStore::SiteNamesAsStored() {
  StoredValue value = ReadValue(kRoot, kSitesKey);
  // A stored list is taken element by element, so comma-text quoting applies only to the text
  // form.
  if (IsList(value)) return std::move(value.Elements);
  return CommaTextToList(value.Text);
}

void GroupedSiteStore::SaveSites(const std::vector<std::string>& sites) {
  if (ReadFailure()) return;
  // The list is always saved as comma text, whatever form it was stored in.
  WriteText(kRoot, kSitesKey, ListToCommaText(sites));
}

std::string GroupedSiteStore::GroupOf(const std::string& siteName) {
  const std::string wanted = EscapedGroupName(siteName);
  for (const std::string& group : Groups()) {
    // Letter case does not tell groups apart, as in the registry's key names.
    if (SameText(group, wanted)) return group;
  }
  // When no group matches, the escaped name itself is used. An existing group's own spelling is
  // reused so that a change of letter case does not address a second group.
  return wanted;
}

SiteSettings GroupedSiteStore::LoadSiteSettings(const std::string& siteName) {
  SiteSettings settings;
  settings.SiteName = siteName;
  // The result then holds only the site name, and no group is read.
  if (ReadFailure() || IsEmptySiteName(siteName)) return settings;
  const std::string group = GroupOf(siteName);
  for (const TextSettingName& value : kTextSettingNames) {
    settings.*value.Field = ReadText(siteName, group, value.Key);
  }
  for (const CheckSettingName& value : kCheckSettingNames) {
    settings.*value.Field = ReadCheck(siteName, group, value.Key);
  }
  // Warnings follow the reads, so they come after any value messages for this site.
  WarnOfUnknownKeys(group);
  return settings;
}

// The int argument is ignored.
SiteSettings GroupedSiteStore::LoadSiteSettings(int, const std::string& siteName) {
  return LoadSiteSettings(siteName);
}

std::string GroupedSiteStore::ReadText(const std::string& siteName, const std::string& group,
                                       const char* key) {
  const StoredValue value = ReadValue(group, key);
  if (!IsList(value)) return value.Text;
  Report(ValueMessage(siteName, key, value,
                      "is not used: its unquoted comma makes it a list. "
                      "Write the value in double quotes."));
  // Example: XMLDataEditCFG.Text stored as out,old is reported and read as an empty text.
  return {};
}

bool GroupedSiteStore::ReadCheck(const std::string& siteName, const std::string& group,
                                 const char* key) {
  const StoredValue value = ReadValue(group, key);
  if (const std::optional<bool> checked = CheckState(value)) return *checked;
  Report(ValueMessage(siteName, key, value,
                      "is neither true nor false: the option stays off. "
                      "Write true or false."));
  return false;
}

std::vector<std::string> GroupedSiteStore::UnknownKeys(const std::string& group) {
  const std::vector<std::string_view> known = SiteValueKeys();
  std::vector<std::string> unknown;
  // With KeyCase::Ignored, a known key written in other letter case counts as known.
  for (std::string& key : KeysOf(group)) {
    const bool isKnown = std::any_of(known.begin(), known.end(),
                                     [&](std::string_view name) { return SameKey(key, name); });
    if (!isKnown) unknown.push_back(std::move(key));
  }
  return unknown;
}

void GroupedSiteStore::WarnOfUnknownKeys(const std::string& group) {
  for (const std::string& key : UnknownKeys(group)) {
    std::string what = "unknown key \"" + key + '"';
    // When ClosestName finds nothing close, the warning has no hint.
    if (const std::optional<std::string_view> meant = ClosestName(key, SiteValueKeys())) {
      what += " (did you mean \"" + std::string(*meant) + "\"?)";
    }
    Warn(group, what);
  }
}

void GroupedSiteStore::Warn(const std::string& group, const std::string& what) {
  const std::string warning = "faldine: warning: " + Location() + " [" + group + "]: " + what;
  // FWarnings keeps every warning text already reported, so loading the same site again repeats
  // none for the store's lifetime.
  if (FWarnings.insert(warning).second) Report(warning);
}

void GroupedSiteStore::StoreSiteSettings(const std::string& siteName,
                                         const SiteSettings& settings) {
  if (ReadFailure() || IsEmptySiteName(siteName)) return;
  const std::string group = GroupOf(siteName);
  // KeysToKeep must see the group's values as stored, so it runs before ClearGroup.
  const std::vector<std::string> kept = KeysToKeep(group, settings);
  ClearGroup(group, kept);
  const auto write = [&](const char* key, const std::string& text) {
    // A kept key is not written, so its stored value stays as it was.
    if (std::find(kept.begin(), kept.end(), key) == kept.end()) WriteText(group, key, text);
  };
  for (const TextSettingName& value : kTextSettingNames) write(value.Key, settings.*value.Field);
  for (const CheckSettingName& value : kCheckSettingNames) {
    // Checks are written as "true" or "false", which CheckState reads back.
    write(value.Key, settings.*value.Field ? "true" : "false");
  }
}

void GroupedSiteStore::StoreSiteSettings(int, const std::string& siteName,
                                         const SiteSettings& settings) {
  StoreSiteSettings(siteName, settings);
}

std::vector<std::string> GroupedSiteStore::KeysToKeep(const std::string& group,
                                                      const SiteSettings& settings) {
  // Unknown keys come first and are always kept.
  std::vector<std::string> kept = UnknownKeys(group);
  for (const TextSettingName& value : kTextSettingNames) {
    // An empty text whose stored value is a list came from ReadText refusing that list, so the
    // list is kept instead of being overwritten with "".
    if ((settings.*value.Field).empty() && IsList(ReadValue(group, value.Key))) {
      kept.push_back(value.Key);
    }
  }
  for (const CheckSettingName& value : kCheckSettingNames) {
    // The negation tests only for a refused value: a stored "false" yields an engaged optional and
    // is not kept. A clear check over a refused value keeps that value.
    if (!(settings.*value.Field) && !CheckState(ReadValue(group, value.Key))) {
      kept.push_back(value.Key);
    }
  }
  return kept;
}

}  // namespace faldine
