// The settings store's layout and how it is read, shared by its two forms: QSettings'
// file (settings/QSettingsSiteStore.h) and the Windows registry
// (settings/RegistrySiteStore.h). No Qt and no system header here: each form gives the
// few primitives below (read a value, write a text, list and clear a group), this class
// does the rest.
//
// Layout: the root value "Sites" holds the site names as comma text; one group per site,
// named by the site name, holds the eight values named after the window's controls
// (settings/SiteSettingNames.h): two texts and six checks written "true" or "false". A
// '/', '\' or '%' in a site name is written "%2F", "%5C" or "%25" in the group's name, so
// that every site keeps a group of its own. A site's settings go with its name, not its
// position.
//
// The store may have been written by hand, so its values are read with care: a value
// that cannot be taken as it stands is refused and reported through the message sink,
// never guessed at.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "processing/ProcessingRun.h"
#include "settings/SiteStore.h"

namespace faldine {

// A value as the store holds it: none, one text, or a list of texts (a hand-written
// value with an unquoted comma in QSettings' file, a multi-string in the registry).
struct StoredValue {
  enum class Form { Missing, Text, List };
  Form Kind = Form::Missing;
  std::string Text;                   // when Kind is Text
  std::vector<std::string> Elements;  // when Kind is List

  static StoredValue OfText(std::string text) {
    StoredValue value;
    value.Kind = Form::Text;
    value.Text = std::move(text);
    return value;
  }
  static StoredValue OfList(std::vector<std::string> elements) {
    StoredValue value;
    value.Kind = Form::List;
    value.Elements = std::move(elements);
    return value;
  }
};

class GroupedSiteStore : public SiteStore {
 public:
  // The site list; empty when "Sites" is missing or the store could not be read. "Sites"
  // is read as comma text; a value the store holds as a list gives its elements as the
  // names, as they stand (joining and splitting them again would cut "Site 1" at its
  // blank). A name that is empty once trimmed is left out with a message giving its
  // position (from 1). Each group that no name of the list has (found ignoring ASCII
  // letter case) is reported once, as "faldine: warning: <location> [<group>]: no site
  // in "Sites" has this group; it names "<name>", "<name>"…" ("…; it names no site").
  std::vector<std::string> LoadSites() override;
  void SaveSites(const std::vector<std::string>& sites) override;

  // The site's settings with SiteName = `siteName`, from the site's group, which is
  // found ignoring ASCII letter case. Each key of the group that is not one of the eight
  // is reported once, as "faldine: warning: <location> [<group>]: unknown key "<key>"",
  // followed by " (did you mean "<known key>"?)" when one of the eight is close to it
  // (ClosestName).
  // A missing value reads as an empty text or a cleared check. A check is ticked for
  // "true" or "1" (any letter case), cleared for "false", "0" or an empty value, and
  // cleared with a message for anything else. A text the store holds as a list is
  // refused with a message and reads as empty. A name that is empty once trimmed has no
  // group (it would be the root, which holds every site): nothing is read.
  SiteSettings LoadSiteSettings(const std::string& siteName);
  // As above: a site's settings go with its name, whatever its position.
  SiteSettings LoadSiteSettings(int position, const std::string& siteName) override;
  // Replaces the site's values by the eight of `settings`; nothing for a name that is
  // empty once trimmed. The keys of the group that are not among the eight stay as they
  // are: the operator may have misspelt a setting, and the value typed is theirs. A value
  // the store refused when reading stays as it is written while its setting still reads
  // as that value did (an empty text, a clear check): the window shows a refused value
  // that way, and storing what it shows would lose it.
  void StoreSiteSettings(const std::string& siteName, const SiteSettings& settings);
  void StoreSiteSettings(int position, const std::string& siteName,
                         const SiteSettings& settings) override;

 protected:
  // Whether the store tells keys apart by their letter case (QSettings' file) or not
  // (the registry).
  enum class KeyCase { Sensitive, Ignored };

  GroupedSiteStore(MessageSink onMessage, KeyCase keyCase);

  // ---- The primitives of each form. `group` is a group's name as stored, or empty for
  // the root; `key` the name of a value in it.

  // The value `key` of `group`; Missing when there is none.
  virtual StoredValue ReadValue(const std::string& group, const std::string& key) = 0;
  // Sets the value `key` of `group` to `text`, creating the group when needed.
  virtual void WriteText(const std::string& group, const std::string& key,
                         const std::string& text) = 0;
  // The names of the values of `group` (not those of groups inside it).
  virtual std::vector<std::string> KeysOf(const std::string& group) = 0;
  // The names of the root's groups, as stored.
  virtual std::vector<std::string> Groups() = 0;
  // Removes every value of `group` and every group inside it, except the values `kept`.
  virtual void ClearGroup(const std::string& group, const std::vector<std::string>& kept) = 0;

  // Whether `a` and `b` name the same key of a group.
  bool SameKey(std::string_view a, std::string_view b) const;
  void Report(const std::string& message) const;

 private:
  // The names "Sites" holds, empty ones included.
  std::vector<std::string> SiteNamesAsStored();
  // The stored name of the site's group: an existing group whose name equals the site's
  // escaped name ignoring ASCII letter case, or that escaped name.
  std::string GroupOf(const std::string& siteName);
  std::string ReadText(const std::string& siteName, const std::string& group, const char* key);
  bool ReadCheck(const std::string& siteName, const std::string& group, const char* key);
  // The keys of `group` that are not among the eight a site's group holds.
  std::vector<std::string> UnknownKeys(const std::string& group);
  void WarnOfUnknownKeys(const std::string& group);
  void WarnOfGroupsOfNoSite(const std::vector<std::string>& sites);
  // Reports "faldine: warning: <location> [<group>]: <what>", once per store.
  void Warn(const std::string& group, const std::string& what);
  // The keys of `group` that storing `settings` leaves as they are: the unknown keys,
  // and those whose value is refused and that `settings` leave as that value reads.
  std::vector<std::string> KeysToKeep(const std::string& group, const SiteSettings& settings);

  MessageSink FOnMessage;
  KeyCase FKeyCase;
  std::set<std::string> FWarnings;  // the warnings reported
};

}  // namespace faldine
