/*
 * Tests QSettingsSiteStore on INI files that QSettings reads from a temporary directory, both
 * files written by hand (including the README's example) and files the store writes and then reads
 * back. Each hand-written case goes through HandWritten, which writes the file under a fresh
 * application name and gathers the store's messages in Messages. A test can therefore check the
 * values loaded and the warnings given together. A raw QSettings opened on the same file then
 * shows what Sync actually left there: kept groups and keys, untouched values, and percent-escaped
 * group names.
 */
#include "settings/QSettingsSiteStore.h"

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "settings/SiteSettingsExpectations.h"

namespace faldine {

namespace {

namespace fs = std::filesystem;

// Settings stores in a temporary directory. Every store written by hand gets a name of
// its own, so that no store is read from what QSettings remembers of another.
class QSettingsSiteStoreTest : public ::testing::Test {
 protected:
  // Sends QSettings' native-format user files into the temporary directory; StoreFile relies on
  // each store's file landing at Vantrel/<application>.conf below it.
  QSettingsSiteStoreTest() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(FDir.Path().string()));
  }
  std::string StoreFile(const std::string& application = "faldine-test") const {
    return FDir.File("Vantrel/" + application + ".conf");
  }

  // A store whose file holds exactly `content`; its messages go to Messages.
  QSettingsSiteStore HandWritten(std::string_view content) {
    // The counter yields hand-written-1, hand-written-2 and so on, so the first store a test
    // writes is always hand-written-1, the name later tests pass to StoreFile.
    const std::string application = "hand-written-" + std::to_string(++FStoreCount);
    fs::create_directories(FDir.Path() / "Vantrel");
    WriteBytes(StoreFile(application), content);
    // Cleared before the store is constructed, so Messages holds whatever this store reports,
    // construction included, and nothing from an earlier store in the same test.
    Messages.clear();
    return QSettingsSiteStore(QString::fromStdString(application),
                              [this](const std::string& message) { Messages.push_back(message); });
  }

  std::vector<std::string> Messages;

 private:
  TempDir FDir;
  int FStoreCount = 0;
};

// Values are derived from the name so each site in a round trip differs, e.g. "12" gives
// /srv/qor/12XMLOut.xml and /srv/out/12/, with two checks ticked and the others left at their
// defaults.
SiteSettings SampleSettings(const std::string& name) {
  SiteSettings settings;
  settings.SiteName = name;
  settings.XMLExportPath = "/srv/qor/" + name + "XMLOut.xml";
  settings.DestinationDirectory = "/srv/out/" + name + "/";
  settings.ShiftsCheck = settings.ProjCheck = true;
  return settings;
}

// The README's example of a store written by hand: the code block that begins with
// "[General]".
std::string ReadmeStoreExample() {
  // The test data directory is taken to sit two levels below the directory that holds README.md.
  const fs::path readme = fs::path(FALDINE_TEST_DATA_DIR).parent_path().parent_path() / "README.md";
  const std::string text = ReadBytes(readme);
  const std::string fence = "```\n";
  // Finds the fence line directly followed by "[General]". The content starts after that fence and
  // runs up to the next fence, so its final newline is kept; with no such block the result is
  // empty, which the test below treats as a failure.
  const std::size_t start = text.find(fence + "[General]\n");
  if (start == std::string::npos) return {};
  const std::size_t content = start + fence.size();
  return text.substr(content, text.find(fence, content) - content);
}

TEST_F(QSettingsSiteStoreTest, ReadmeExampleLoadsTheSitesAndValuesItShows) {
  const std::string example = ReadmeStoreExample();
  ASSERT_NE(example, "") << "README.md shows no settings store";
  QSettingsSiteStore store = HandWritten(example);
  // These are the values the example holds, including a semicolon and a comma inside quoted
  // values, which must come through whole.
  const SiteSettings shown[] = {
      {.SiteName = "12",
       .XMLExportPath = "/srv/qor/12/12XMLOut.xml",
       .DestinationDirectory = "/srv/qor/12/out",
       .ScheduleOutCheck = true,
       .ShiftsCheck = true,
       .ScdHrsCheck = true,
       .EmpJQZUBCheck = true,
       .ProjCheck = true},
      {.SiteName = "14",
       .XMLExportPath = "/srv/qor/harbour/HarbourXMLOut.xml",
       .DestinationDirectory = "/srv/qor/harbour/out;old",
       .ShiftsCheck = true},
      {.SiteName = "16",
       .XMLExportPath = "/srv/qor/north,south/NorthXMLOut.xml",
       .DestinationDirectory = "/srv/qor/north/out",
       .ProjCheck = true},
  };
  std::vector<std::string> sites;
  for (const SiteSettings& site : shown) sites.push_back(site.SiteName);
  ASSERT_EQ(store.LoadSites(), sites);
  for (const SiteSettings& site : shown) {
    ExpectSameSettings(store.LoadSiteSettings(site.SiteName), site);
  }
  // The example must load without a single warning: no unknown key, and no group that lacks a
  // site.
  EXPECT_EQ(Messages, std::vector<std::string>{});
}

TEST_F(QSettingsSiteStoreTest, SiteListsWrittenByHand) {
  struct Case {
    std::string line;
    std::vector<std::string> sites;
  };
  // Quoted and unquoted forms give the same list, since the unquoted 12,14 is read as a list and a
  // quoted value as one comma text. Escaped quotes inside a quoted value reach the comma text, so
  // "\"Site 1\"" keeps its blank.
  const Case cases[] = {
      {"Sites=\"12,14\"", {"12", "14"}},
      {"Sites=12,14", {"12", "14"}},
      {"Sites=\"Site 1\",14", {"Site 1", "14"}},
      {"Sites=\"\\\"Site 1\\\"\"", {"Site 1"}},
      {"Sites=\"Site 1\"", {"Site", "1"}},  // comma text: a blank ends an unquoted name
      {"Sites=\"12,\\\"Harbour Street\\\",North/South\"", {"12", "Harbour Street", "North/South"}},
      {"Sites=", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    QSettingsSiteStore store = HandWritten("[General]\n" + c.line + "\n");
    EXPECT_EQ(store.LoadSites(), c.sites) << c.line;
  }
}

// An empty name would be QSettings' root group, whose removal wipes every site.
TEST_F(QSettingsSiteStoreTest, EmptySiteNamesAreSkippedWithTheirPosition) {
  struct Case {
    std::string line;
    std::vector<std::string> sites;
    std::vector<int> skipped;  // positions counted from 1
  };
  // Positions count every name read, empty ones included: "12,14," has an empty third name, so
  // position 3 is reported. A name made only of a blank is skipped as empty too.
  const Case cases[] = {
      {"Sites=\"12,,14\"", {"12", "14"}, {2}},     {"Sites=\"12,14,\"", {"12", "14"}, {3}},
      {"Sites=12,,14", {"12", "14"}, {2}},  // read as a list
      {"Sites=\",\\\" \\\",12\"", {"12"}, {1, 2}}, {"Sites=\"\\\"\\\"\"", {}, {1}},
  };
  for (const Case& c : cases) {
    QSettingsSiteStore store = HandWritten("[General]\n" + c.line + "\n");
    EXPECT_EQ(store.LoadSites(), c.sites) << c.line;
    std::vector<std::string> messages;
    for (const int position : c.skipped) {
      messages.push_back("Site list: empty site name at position " + std::to_string(position) +
                         " skipped");
    }
    EXPECT_EQ(Messages, messages) << c.line;
  }
}

TEST_F(QSettingsSiteStoreTest, AnEmptySiteNameHasNoGroup) {
  QSettingsSiteStore store = HandWritten(
      "[General]\nSites=12\nXMLDataEditCFG.Text=/in/root.xml\n\n"
      "[12]\nXMLDataEditCFG.Text=/in/12.xml\n");
  // Neither the empty name nor a blank name reads the root-level XMLDataEditCFG.Text. Storing
  // under them changes neither that value nor the group list, as the raw checks below show.
  for (const std::string name : {"", " "}) {
    EXPECT_EQ(store.LoadSiteSettings(name).XMLExportPath, "") << '"' << name << '"';
    store.StoreSiteSettings(name, SampleSettings(name));
  }
  ASSERT_TRUE(store.Sync());
  EXPECT_EQ(store.LoadSites(), std::vector<std::string>{"12"});
  EXPECT_EQ(store.LoadSiteSettings("12").XMLExportPath, "/in/12.xml");
  // A raw QSettings on the same file shows what was written, independent of how the store reads
  // it.
  QSettings raw(QString::fromStdString(StoreFile("hand-written-1")), QSettings::IniFormat);
  EXPECT_EQ(raw.value("XMLDataEditCFG.Text").toString(), QStringLiteral("/in/root.xml"));
  EXPECT_EQ(raw.childGroups(), QStringList{"12"});
}

TEST_F(QSettingsSiteStoreTest, ChecksWrittenByHand) {
  struct Case {
    std::string line;
    bool ticked;
    bool reported;
  };
  // Taken: true and false in the letter cases shown, 1, 0 and empty. Any other value, a list
  // included, reads as unticked and gives exactly one message.
  const Case cases[] = {
      {"true", true, false},       {"TRUE", true, false},
      {"True", true, false},       {"1", true, false},
      {"false", false, false},     {"FALSE", false, false},
      {"0", false, false},         {"", false, false},
      {"no", false, true},  // must never tick an option that deletes and rewrites a file
      {"off", false, true},        {"disabled", false, true},
      {"yes", false, true},        {"2", false, true},
      {"true,false", false, true},  // read as a list
  };
  for (const Case& c : cases) {
    QSettingsSiteStore store =
        HandWritten("[General]\nSites=12\n\n[12]\nShiftsCheckBoxCFG.Checked=" + c.line + "\n");
    EXPECT_EQ(store.LoadSiteSettings("12").ShiftsCheck, c.ticked) << c.line;
    if (c.reported) {
      EXPECT_EQ(Messages,
                std::vector<std::string>{"Site \"12\": ShiftsCheckBoxCFG.Checked=" + c.line +
                                         " is neither true nor false: the option "
                                         "stays off. Write true or false."});
    } else {
      EXPECT_EQ(Messages, std::vector<std::string>{}) << c.line;
    }
  }
  // An absent check key reads as unticked without a message; only a value that is present and
  // unreadable is reported.
  QSettingsSiteStore missing = HandWritten("[12]\nXMLDataEditCFG.Text=/data/12.xml\n");
  EXPECT_FALSE(missing.LoadSiteSettings("12").ShiftsCheck);
  EXPECT_EQ(Messages, std::vector<std::string>{});
}

TEST_F(QSettingsSiteStoreTest, TextsWrittenByHand) {
  struct Case {
    std::string value;
    std::string text;
    bool reported;
  };
  // Quotes let a value hold a semicolon or comma, and doubled backslashes in the file read as
  // single ones. An unquoted comma makes the value a list, which is refused rather than joined or
  // cut.
  const Case cases[] = {
      {"/srv/qor/out", "/srv/qor/out", false},
      {"\"/srv/qor/out;old\"", "/srv/qor/out;old", false},
      {"\"/srv/qor/out,old\"", "/srv/qor/out,old", false},
      {"C:\\\\QOR\\\\12", "C:\\QOR\\12", false},
      {"", "", false},
      {"/srv/qor/out,old", "", true},  // a list: refused, never cut
  };
  for (const Case& c : cases) {
    QSettingsSiteStore store =
        HandWritten("[Site 1]\nDetinationDirectoryTextEditCFG.Text=" + c.value + "\n");
    EXPECT_EQ(store.LoadSiteSettings("Site 1").DestinationDirectory, c.text) << c.value;
    if (c.reported) {
      EXPECT_EQ(Messages, std::vector<std::string>{
                              "Site \"Site 1\": DetinationDirectoryTextEditCFG.Text=" + c.value +
                              " is not used: its unquoted comma makes it a list. Write the value "
                              "in double quotes."});
    } else {
      EXPECT_EQ(Messages, std::vector<std::string>{}) << c.value;
    }
  }
}

// The window shows a refused value as empty or clear and stores what it shows: the
// stored value stays until the operator gives the option a value of its own.
TEST_F(QSettingsSiteStoreTest, RefusedValuesStayUntilReplaced) {
  // The directory holds a list and both checks hold unreadable values. Before storing, ProjCheck
  // is given a value of its own, while ShiftsCheck and the directory are not.
  QSettingsSiteStore store = HandWritten(
      "[12]\nXMLDataEditCFG.Text=/in/12.xml\nDetinationDirectoryTextEditCFG.Text=/out,old\n"
      "ShiftsCheckBoxCFG.Checked=yes\nPROJCheckBoxCFG.Checked=maybe\n");
  // Opens the file afresh on every call, so each check sees what Sync wrote rather than a cached
  // value.
  const auto stored = [file = StoreFile("hand-written-1")](const char* key) {
    return QSettings(QString::fromStdString(file), QSettings::IniFormat)
        .value(QStringLiteral("12/") + QLatin1String(key));
  };
  SiteSettings shown = store.LoadSiteSettings("12");
  shown.XMLExportPath = "/in/new.xml";
  shown.ProjCheck = true;
  store.StoreSiteSettings("12", shown);
  ASSERT_TRUE(store.Sync());
  // The refused values the shown settings left alone stay as they were, the list included, while
  // ProjCheck, once given a value, replaces maybe with true.
  EXPECT_EQ(stored("DetinationDirectoryTextEditCFG.Text"), QStringList({"/out", "old"}));
  EXPECT_EQ(stored("ShiftsCheckBoxCFG.Checked"), QStringLiteral("yes"));
  EXPECT_EQ(stored("PROJCheckBoxCFG.Checked"), QStringLiteral("true"));
  EXPECT_EQ(stored("XMLDataEditCFG.Text"), QStringLiteral("/in/new.xml"));

  // Once the operator gives them values of their own, the refused values are replaced.
  shown.DestinationDirectory = "/out/12";
  shown.ShiftsCheck = true;
  store.StoreSiteSettings("12", shown);
  ASSERT_TRUE(store.Sync());
  EXPECT_EQ(stored("DetinationDirectoryTextEditCFG.Text"), QStringLiteral("/out/12"));
  EXPECT_EQ(stored("ShiftsCheckBoxCFG.Checked"), QStringLiteral("true"));
}

// A key the store does not read is the operator's, maybe a setting misspelt: it is named,
// with the key probably meant, and kept with its value whenever the site is stored.
TEST_F(QSettingsSiteStoreTest, UnknownKeysAreNamedAndKept) {
  // Holds three unknown keys (a misspelling, a name like no setting, and the lowercase form of a
  // real key, which is not taken for it) ahead of the correctly spelt key.
  QSettingsSiteStore store = HandWritten(
      "[General]\nSites=12\n\n[12]\nXMLDataEditCFG.Txt=/in/typed.xml\nUnknown.Key=mine\n"
      "xmldataeditcfg.text=/in/lower.xml\nXMLDataEditCFG.Text=/in/12.xml\n");
  const std::string file = StoreFile("hand-written-1");
  SiteSettings shown = store.LoadSiteSettings("12");
  EXPECT_EQ(shown.XMLExportPath, "/in/12.xml");
  // Each warning names the file and the group, and suggests the known key only for the two names
  // that resemble one.
  const std::string where = "faldine: warning: " + file + " [12]: ";
  EXPECT_EQ(
      Messages,
      std::vector<std::string>(
          {where + "unknown key \"Unknown.Key\"",
           where + "unknown key \"XMLDataEditCFG.Txt\" (did you mean \"XMLDataEditCFG.Text\"?)",
           where + "unknown key \"xmldataeditcfg.text\" (did you mean "
                   "\"XMLDataEditCFG.Text\"?)"}));
  // Storing twice shows the unknown keys survive every store, not only the first, and are not
  // reported again.
  for (const char* path : {"/in/new.xml", "/in/newer.xml"}) {
    shown.XMLExportPath = path;
    store.StoreSiteSettings("12", shown);
    ASSERT_TRUE(store.Sync());
  }
  QSettings raw(QString::fromStdString(file), QSettings::IniFormat);
  EXPECT_EQ(raw.value("12/XMLDataEditCFG.Txt"), QStringLiteral("/in/typed.xml"));
  EXPECT_EQ(raw.value("12/Unknown.Key"), QStringLiteral("mine"));
  EXPECT_EQ(raw.value("12/xmldataeditcfg.text"), QStringLiteral("/in/lower.xml"));
  EXPECT_EQ(raw.value("12/XMLDataEditCFG.Text"), QStringLiteral("/in/newer.xml"));
  EXPECT_EQ(store.LoadSiteSettings("12").XMLExportPath, "/in/newer.xml");
  EXPECT_EQ(Messages.size(), 3u) << "each key is named once";
}

// "Sites" is comma text: written by hand as one quoted value, "Quayside Kitchen,14" names
// three sites, and the group "Quayside Kitchen" none of them.
TEST_F(QSettingsSiteStoreTest, GroupsThatNoSiteHasAreNamedWithTheSitesRead) {
  struct Case {
    std::string content;
    std::vector<std::string> warnings;  // after "faldine: warning: <file> "
  };
  // The first case warns because the comma text splits "Quayside Kitchen" at its blank; the second
  // has no Sites key. In the last two, each group is the site's name as QSettings escapes it, e.g.
  // 50% as [50%2525]. Lowercase north finds [North], so neither case warns.
  const Case cases[] = {
      {"[General]\nSites=\"Quayside Kitchen,14\"\n\n[Quayside Kitchen]\nPROJCheckBoxCFG.Checked="
       "true\n\n[14]\nPROJCheckBoxCFG.Checked=true\n",
       {"[Quayside Kitchen]: no site in \"Sites\" has this group; it names \"Quayside\", "
        "\"Kitchen\", \"14\""}},
      {"[12]\nPROJCheckBoxCFG.Checked=true\n",
       {"[12]: no site in \"Sites\" has this group; it names no site"}},
      {"[General]\nSites=\"\\\"Quayside Kitchen\\\",14\"\n\n[Quayside%20Kitchen]\n"
       "PROJCheckBoxCFG.Checked=true\n\n[14]\nPROJCheckBoxCFG.Checked=true\n",
       {}},
      {"[General]\nSites=\"north,North/South,50%\"\n\n[North]\nPROJCheckBoxCFG.Checked=true\n\n"
       "[North%252FSouth]\nPROJCheckBoxCFG.Checked=true\n\n[50%2525]\nPROJCheckBoxCFG.Checked="
       "true\n",
       {}},
  };
  for (const Case& c : cases) {
    QSettingsSiteStore store = HandWritten(c.content);
    // The second load must add no warning to those of the first.
    store.LoadSites();
    store.LoadSites();  // each group is named once
    std::vector<std::string> warnings;
    for (const std::string& warning : c.warnings) {
      warnings.push_back("faldine: warning: " + store.Location() + " " + warning);
    }
    EXPECT_EQ(Messages, warnings) << c.content;
  }
}

// What cannot be read is never written: writing what little was understood of a file
// would lose the rest of it.
TEST_F(QSettingsSiteStoreTest, StoreThatCannotBeReadIsNeverWritten) {
  // The unclosed "[12" makes the whole file unreadable, not just that group.
  const std::string content = "[General]\nSites=12\n\n[12\nXMLDataEditCFG.Text=/in/12.xml\n";
  const std::string file = StoreFile("hand-written-1");
  {
    QSettingsSiteStore store = HandWritten(content);
    // The failure is known as soon as the store is constructed, before any load.
    EXPECT_EQ(store.ReadFailure(),
              "Unable to read the settings store " + file + ": not in the settings file format");
    EXPECT_TRUE(store.IsUnusable());
    EXPECT_EQ(store.LoadSites(), std::vector<std::string>{});  // nothing of it is used
    EXPECT_EQ(Messages, std::vector<std::string>{});
    EXPECT_EQ(store.LoadWindowGeometry(), "");
    // Each write is attempted and dropped, and Sync reports false, so the file below still holds
    // its original bytes.
    store.SaveSites({"12", "14"});
    store.StoreSiteSettings("12", SampleSettings("12"));
    store.StoreWindowGeometry("geometry");
    EXPECT_FALSE(store.Sync());
  }
  EXPECT_EQ(ReadBytes(file), content);

  // A directory in place of the file gives a read failure carrying the system's reason.
  fs::remove(file);
  fs::create_directory(file);
  const QSettingsSiteStore directory("hand-written-1");
  EXPECT_EQ(directory.ReadFailure(),
            "Unable to read the settings store " + file + ": Is a directory");
}

TEST_F(QSettingsSiteStoreTest, StoreThatCannotBeWrittenTellsWhy) {
  // StoreFile("unused") only serves to reach the Vantrel folder's path. A plain file is written
  // there, so the store's folder cannot be created.
  const std::string folder = StoreFile("unused");
  fs::create_directories(fs::path(folder).parent_path().parent_path());
  WriteBytes(fs::path(folder).parent_path(), "a file where the store's folder belongs");
  QSettingsSiteStore store("faldine-test");
  // A file that does not exist yet is no read failure; only Sync fails, and WriteFailure names the
  // store's own file along with the reason.
  EXPECT_EQ(store.ReadFailure(), std::nullopt);
  store.SaveSites({"12"});
  EXPECT_FALSE(store.Sync());
  EXPECT_EQ(store.WriteFailure(), "Unable to write the settings store " + StoreFile() +
                                      ": Not a directory. The sites and settings of this "
                                      "session are not saved.");
}

TEST_F(QSettingsSiteStoreTest, SitesAndTheirSettingsRoundTrip) {
  // Each name needs escaping in the comma text, in the group name, or both: a blank, a slash, a
  // backslash, a percent sign, UTF-8 letters and quotes.
  const std::vector<std::string> sites = {"12",           "Site 1", "North/South",
                                          "Back\\Office", "50%",    "Caf\xC3\xA9 \"Nord\""};
  {
    // This store is destroyed before the second opens the file, so the second reads only what Sync
    // put on disk.
    QSettingsSiteStore store("faldine-test");
    store.SaveSites(sites);
    for (const std::string& site : sites) store.StoreSiteSettings(site, SampleSettings(site));
    ASSERT_TRUE(store.Sync());
  }
  QSettingsSiteStore store("faldine-test");
  EXPECT_EQ(store.LoadSites(), sites);
  for (const std::string& site : sites) {
    ExpectSameSettings(store.LoadSiteSettings(site), SampleSettings(site));
  }
  // Every site keeps a group of its own, under the names the README gives for a store
  // written by hand.
  const std::string file = ReadBytes(StoreFile());
  // '/' appears as %252F, that is %2F with its percent sign escaped again, and likewise '\' and
  // '%'; the blank is escaped once, as %20.
  for (const char* group :
       {"[12]", "[Site%201]", "[North%252FSouth]", "[Back%255COffice]", "[50%2525]"}) {
    EXPECT_NE(file.find(std::string(group) + "\n"), std::string::npos) << group << "\n" << file;
  }
  QSettings raw(QString::fromStdString(StoreFile()), QSettings::IniFormat);
  // One group per site, so no two names share a group.
  EXPECT_EQ(raw.childGroups().size(), static_cast<qsizetype>(sites.size()));
}

TEST_F(QSettingsSiteStoreTest, GroupsAreFoundIgnoringLetterCase) {
  {
    QSettingsSiteStore store("faldine-test");
    // The group is first written as North; later calls in other letter cases must find and reuse
    // it.
    store.StoreSiteSettings("North", SampleSettings("North"));
    ASSERT_TRUE(store.Sync());
  }
  QSettingsSiteStore store("faldine-test");
  EXPECT_EQ(store.LoadSiteSettings("NORTH").XMLExportPath, "/srv/qor/NorthXMLOut.xml");
  store.StoreSiteSettings("north", SampleSettings("north"));
  ASSERT_TRUE(store.Sync());
  QSettings raw(QString::fromStdString(StoreFile()), QSettings::IniFormat);
  // Storing under "north" wrote into the existing [North] group rather than adding a second one.
  EXPECT_EQ(raw.childGroups(), QStringList{"North"});
  // No site list was ever saved, so groups alone give no sites.
  EXPECT_EQ(store.LoadSites(), std::vector<std::string>{});
}

}  // namespace

}  // namespace faldine
