// The settings store in the registry, on a key of its own below HKCU\Software\Vantrel
// that each test starts without and leaves removed. Windows only (Wine in the tests).
#include "settings/RegistrySiteStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "settings/OpenSiteStore.h"
#include "settings/RegistryTestSupport.h"
#include "settings/SiteSettingsExpectations.h"

namespace faldine {

namespace {

const std::string kApplication = "faldine-test";
const std::wstring kKey = L"Software\\Vantrel\\faldine-test";

class RegistrySiteStoreTest : public testing::Test {
 protected:
  RegistrySiteStoreTest() { DeleteRegistryKey(kKey); }
  ~RegistrySiteStoreTest() override { DeleteRegistryKey(kKey); }

  // The store as the program opens it; its messages go to Messages.
  RegistrySiteStore Open() {
    Messages.clear();
    return RegistrySiteStore(kApplication,
                             [this](const std::string& message) { Messages.push_back(message); });
  }

  std::vector<std::string> Messages;
};

SiteSettings SampleSettings(const std::string& name) {
  SiteSettings settings;
  settings.SiteName = name;
  settings.XMLExportPath = "C:\\QOR\\" + name + "XMLOut.xml";
  settings.DestinationDirectory = "\\\\server\\qor\\" + name + "\\out";
  settings.ShiftsCheck = settings.ProjCheck = true;
  return settings;
}

// A missing key is a store without sites, not a store that cannot be read; nothing is
// created by reading it.
TEST_F(RegistrySiteStoreTest, MissingKeyHasNoSites) {
  RegistrySiteStore store = Open();
  EXPECT_EQ(store.ReadFailure(), std::nullopt);
  EXPECT_EQ(store.Location(), "HKEY_CURRENT_USER\\Software\\Vantrel\\faldine-test");
  EXPECT_EQ(store.LoadSites(), std::vector<std::string>{});
  SiteSettings empty;
  empty.SiteName = "12";
  ExpectSameSettings(store.LoadSiteSettings("12"), empty);
  EXPECT_TRUE(store.Sync());
  EXPECT_EQ(Messages, std::vector<std::string>{});
  EXPECT_EQ(RegistrySubkeys(L"Software\\Vantrel\\faldine-test"), std::vector<std::wstring>{});
}

// Written as QSettings writes it: the site list as one comma text, one subkey per site
// with '/', '\' and '%' escaped, every value a string, checks "true" or "false".
TEST_F(RegistrySiteStoreTest, SitesAndTheirSettingsRoundTrip) {
  const std::vector<std::string> sites = {"12",           "Site 1", "North/South",
                                          "Back\\Office", "50%",    "Caf\xC3\xA9 \"Nord\""};
  SiteSettings leadingAt = SampleSettings("14");
  leadingAt.DestinationDirectory = "@out";  // QSettings' own values begin with '@'
  {
    RegistrySiteStore store = Open();
    store.SaveSites(sites);
    for (const std::string& site : sites) store.StoreSiteSettings(site, SampleSettings(site));
    store.StoreSiteSettings("14", leadingAt);
    ASSERT_TRUE(store.Sync()) << store.WriteFailure();
  }
  RegistrySiteStore store = Open();
  EXPECT_EQ(store.LoadSites(), sites);
  for (const std::string& site : sites) {
    ExpectSameSettings(store.LoadSiteSettings(site), SampleSettings(site));
  }
  ExpectSameSettings(store.LoadSiteSettings("14"), leadingAt);
  EXPECT_EQ(Messages, std::vector<std::string>{
                          "faldine: warning: HKEY_CURRENT_USER\\Software\\Vantrel\\faldine-test "
                          "[14]: no site in \"Sites\" has this group; it names \"12\", \"Site 1\", "
                          "\"North/South\", \"Back\\Office\", \"50%\", \"Caf\xC3\xA9 \"Nord\"\""});

  EXPECT_EQ(RegistryString(kKey, L"Sites"),
            L"12,\"Site 1\",North/South,Back\\Office,50%,\"Caf\u00E9 \"\"Nord\"\"\"");
  std::vector<std::wstring> groups = RegistrySubkeys(kKey);
  std::sort(groups.begin(), groups.end());  // the registry gives no order of its own
  EXPECT_EQ(groups,
            (std::vector<std::wstring>{L"12", L"14", L"50%25", L"Back%5COffice",
                                       L"Caf\u00E9 \"Nord\"", L"North%2FSouth", L"Site 1"}));
  const std::wstring site12 = kKey + L"\\12";
  EXPECT_EQ(RegistryString(site12, L"XMLDataEditCFG.Text"), L"C:\\QOR\\12XMLOut.xml");
  EXPECT_EQ(RegistryString(site12, L"ShiftsCheckBoxCFG.Checked"), L"true");
  EXPECT_EQ(RegistryString(site12, L"CCFCheckBoxCFG.Checked"), L"false");
  EXPECT_EQ(RegistryString(kKey + L"\\14", L"DetinationDirectoryTextEditCFG.Text"), L"@@out");
}

// Writers of one value of each type, as QSettings or a hand-written .reg file leave it.
std::function<void()> StringValue(const std::wstring& key, const std::wstring& name,
                                  const std::wstring& text) {
  return [=] { SetRegistryString(key, name, text); };
}
std::function<void()> DwordValue(const std::wstring& key, const std::wstring& name,
                                 std::uint32_t number) {
  return [=] { SetRegistryDword(key, name, number); };
}
std::function<void()> MultiStringValue(const std::wstring& key, const std::wstring& name,
                                       const std::vector<std::wstring>& texts) {
  return [=] { SetRegistryMultiString(key, name, texts); };
}

TEST_F(RegistrySiteStoreTest, ChecksOfEveryType) {
  const std::wstring site = kKey + L"\\12";
  const std::wstring check = L"ShiftsCheckBoxCFG.Checked";
  const struct {
    const char* description;
    std::function<void()> write;
    bool ticked;
    std::string refused;  // the value as the message shows it; empty when it is taken
  } cases[] = {
      {"true", StringValue(site, check, L"true"), true, ""},
      {"TRUE", StringValue(site, check, L"TRUE"), true, ""},
      {"1", StringValue(site, check, L"1"), true, ""},
      {"false", StringValue(site, check, L"false"), false, ""},
      {"empty", StringValue(site, check, L""), false, ""},
      {"DWORD 1", DwordValue(site, check, 1), true, ""},
      {"DWORD 0", DwordValue(site, check, 0), false, ""},
      {"DWORD 2", DwordValue(site, check, 2), false, "2"},
      {"no", StringValue(site, check, L"no"), false, "no"},
      {"multi-string", MultiStringValue(site, check, {L"true", L"false"}), false, "true,false"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    DeleteRegistryKey(kKey);
    c.write();
    RegistrySiteStore store = Open();
    EXPECT_EQ(store.LoadSiteSettings("12").ShiftsCheck, c.ticked);
    if (c.refused.empty()) {
      EXPECT_EQ(Messages, std::vector<std::string>{});
    } else {
      EXPECT_EQ(Messages,
                std::vector<std::string>{"Site \"12\": ShiftsCheckBoxCFG.Checked=" + c.refused +
                                         " is neither true nor false: the option "
                                         "stays off. Write true or false."});
    }
  }
}

TEST_F(RegistrySiteStoreTest, SiteListsAndTextsWrittenByHand) {
  const struct {
    const char* description;
    std::function<void()> write;
    std::vector<std::string> sites;
  } lists[] = {
      {"comma text", StringValue(kKey, L"Sites", L"12,14"), {"12", "14"}},
      {"quoted name", StringValue(kKey, L"Sites", L"\"Site 1\",14"), {"Site 1", "14"}},
      {"multi-string: each name as it stands",
       MultiStringValue(kKey, L"Sites", {L"Site 1", L"14"}),
       {"Site 1", "14"}},
      {"DWORD", DwordValue(kKey, L"Sites", 12), {"12"}},
  };
  for (const auto& c : lists) {
    SCOPED_TRACE(c.description);
    DeleteRegistryKey(kKey);
    c.write();
    EXPECT_EQ(Open().LoadSites(), c.sites);
  }

  DeleteRegistryKey(kKey);
  const std::wstring site = kKey + L"\\Site 1";
  SetRegistryString(site, L"XMLDataEditCFG.Text", L"\\\\server\\qor\\Caf\u00E9\\out,old.xml");
  SetRegistryMultiString(site, L"DetinationDirectoryTextEditCFG.Text", {L"C:\\out", L"old"});
  RegistrySiteStore store = Open();
  const SiteSettings settings = store.LoadSiteSettings("Site 1");
  EXPECT_EQ(settings.XMLExportPath, "\\\\server\\qor\\Caf\xC3\xA9\\out,old.xml");
  EXPECT_EQ(settings.DestinationDirectory, "");  // a list: refused, never cut
  EXPECT_EQ(Messages, std::vector<std::string>{
                          "Site \"Site 1\": DetinationDirectoryTextEditCFG.Text=C:\\out,old is not "
                          "used: its unquoted comma makes it a list. Write the value in double "
                          "quotes."});
}

// An empty name would be the store's own key, whose clearing would wipe every site.
TEST_F(RegistrySiteStoreTest, EmptySiteNamesAreSkippedAndHaveNoGroup) {
  SetRegistryString(kKey, L"Sites", L"12,,14,");
  SetRegistryString(kKey, L"XMLDataEditCFG.Text", L"C:\\root.xml");
  RegistrySiteStore store = Open();
  EXPECT_EQ(store.LoadSites(), (std::vector<std::string>{"12", "14"}));
  EXPECT_EQ(Messages,
            (std::vector<std::string>{"Site list: empty site name at position 2 skipped",
                                      "Site list: empty site name at position 4 skipped"}));
  EXPECT_EQ(store.LoadSiteSettings(" ").XMLExportPath, "");
  store.StoreSiteSettings(" ", SampleSettings(" "));
  ASSERT_TRUE(store.Sync());
  EXPECT_EQ(RegistryString(kKey, L"XMLDataEditCFG.Text"), L"C:\\root.xml");
  EXPECT_EQ(RegistrySubkeys(kKey), std::vector<std::wstring>{});
}

// The window shows a refused value as empty or clear and stores what it shows: the
// stored value stays, of its own type, until the operator gives the option a value.
TEST_F(RegistrySiteStoreTest, RefusedValuesStayUntilReplaced) {
  const std::wstring site = kKey + L"\\12";
  SetRegistryMultiString(site, L"DetinationDirectoryTextEditCFG.Text", {L"C:\\out", L"old"});
  SetRegistryString(site, L"ShiftsCheckBoxCFG.Checked", L"yes");
  SetRegistryDword(site, L"PROJCheckBoxCFG.Checked", 7);
  SetRegistryString(site, L"Obsolete", L"x");
  SetRegistryString(site + L"\\Nested", L"Deeper", L"x");
  RegistrySiteStore store = Open();
  SiteSettings shown = store.LoadSiteSettings("12");
  shown.XMLExportPath = "C:\\in\\new.xml";
  shown.ProjCheck = true;
  store.StoreSiteSettings("12", shown);
  ASSERT_TRUE(store.Sync());
  EXPECT_TRUE(IsRegistryMultiString(site, L"DetinationDirectoryTextEditCFG.Text"));
  EXPECT_EQ(RegistryString(site, L"ShiftsCheckBoxCFG.Checked"), L"yes");
  EXPECT_EQ(RegistryString(site, L"PROJCheckBoxCFG.Checked"), L"true");
  EXPECT_EQ(RegistryString(site, L"XMLDataEditCFG.Text"), L"C:\\in\\new.xml");
  EXPECT_EQ(RegistryString(site, L"Obsolete"), L"x");  // unknown to the store: the operator's
  EXPECT_EQ(RegistrySubkeys(site), std::vector<std::wstring>{});

  shown.DestinationDirectory = "C:\\out\\12";
  shown.ShiftsCheck = true;
  store.StoreSiteSettings("12", shown);
  ASSERT_TRUE(store.Sync());
  EXPECT_EQ(RegistryString(site, L"DetinationDirectoryTextEditCFG.Text"), L"C:\\out\\12");
  EXPECT_EQ(RegistryString(site, L"ShiftsCheckBoxCFG.Checked"), L"true");
}

// Key names are found ignoring letter case, as the registry does: a value in another
// case is the setting itself, and only a name that is no setting is warned of, once.
TEST_F(RegistrySiteStoreTest, LetterCaseOfGroupsAndKeys) {
  SetRegistryString(kKey + L"\\North", L"shiftscheckboxcfg.checked", L"true");
  SetRegistryString(kKey + L"\\North", L"ShiftCheckBoxCFG.Checked", L"true");
  RegistrySiteStore store = Open();
  EXPECT_TRUE(store.LoadSiteSettings("NORTH").ShiftsCheck);
  store.LoadSiteSettings("north");
  EXPECT_EQ(Messages, std::vector<std::string>{
                          "faldine: warning: HKEY_CURRENT_USER\\Software\\Vantrel\\faldine-test "
                          "[North]: unknown key \"ShiftCheckBoxCFG.Checked\" (did you mean "
                          "\"ShiftsCheckBoxCFG.Checked\"?)"});
  store.StoreSiteSettings("north", SampleSettings("north"));
  ASSERT_TRUE(store.Sync());
  EXPECT_EQ(RegistrySubkeys(kKey), std::vector<std::wstring>{L"North"});
  EXPECT_EQ(store.LoadSiteSettings("North").XMLExportPath, "C:\\QOR\\northXMLOut.xml");
}

// Without a site configuration file, the Windows program's store is the registry.
TEST_F(RegistrySiteStoreTest, OpenedWithoutAConfigurationFile) {
  SetRegistryString(kKey, L"Sites", L"12");
  const std::unique_ptr<SiteStore> store = OpenSiteStore("", kApplication, {});
  ASSERT_NE(dynamic_cast<RegistrySiteStore*>(store.get()), nullptr);
  EXPECT_EQ(store->LoadSites(), std::vector<std::string>{"12"});
}

}  // namespace

}  // namespace faldine
