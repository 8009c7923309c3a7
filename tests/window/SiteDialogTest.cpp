/*
 * Tests the site configuration dialog by building it over a site list, opening it and driving its
 * buttons and list box with simulated mouse clicks, then checking the list, the selection and the
 * buttons afterwards. ShownSiteDialog ties a TSiteList to the TSiteConfigDlg built on it and
 * replaces the dialog's input box with one that takes queued answers and logs each question. A
 * test fills Answers before a click and reads Asked after it. The editing cases are table-driven
 * through EditRow, and RunSiteDialogTests runs every slot through QTest::qExec.
 */
#include "window/SiteDialogUnit.h"

#include <QListWidget>
#include <QSignalSpy>

#include <deque>

#include "DialogTestSupport.h"

namespace faldine {

namespace {

// The input box compares answers by text, so a queued answer with exactly this text also reads as
// cancelled.
constexpr char kNoAnswer[] = "(cancelled)";  // an answer that stands for a cancelled box

// The site dialog shown on its own site list; its input boxes give the queued answers in
// turn and record how they were asked ("title|prompt|default").
struct ShownSiteDialog {
  // Fills the site list before open(), so the dialog is shown on the final names and selection.
  ShownSiteDialog(const QStringList& names, int selected) {
    for (const QString& name : names) Sites.Names.push_back(name.toStdString());
    Sites.Selected = selected;
    // Installed before open() so every input box the dialog asks for goes through this lambda; it
    // captures this, which holds because Dialog is a member of the same object.
    Dialog.SetInputBox([this](const QString& title, const QString& prompt,
                              const QString& defaultText) -> std::optional<QString> {
      Asked << title + '|' + prompt + '|' + defaultText;
      // With nothing queued the box acts as cancelled: Answers {"x"} gives "x" on the first ask
      // and a cancellation on any later one.
      const QString answer = Answers.empty() ? QString(kNoAnswer) : Answers.front();
      if (!Answers.empty()) Answers.pop_front();
      if (answer == kNoAnswer) return std::nullopt;
      return answer;
    });
    // open() shows the dialog and returns at once, unlike exec(), so the test can keep clicking on
    // it.
    Dialog.open();
  }

  void Click(const QString& buttonName) { QTest::mouseClick(&Button(buttonName), Qt::LeftButton); }
  // Controls are looked up by object name on every call rather than cached.
  QPushButton& Button(const QString& name) { return ControlNamed<QPushButton>(Dialog, name); }
  QListWidget& ListBox() {
    return ControlNamed<QListWidget>(Dialog, QStringLiteral("SiteListBox"));
  }
  bool Enabled(const QString& buttonName) { return Button(buttonName).isEnabled(); }

  // The site list's names, and the names the list box shows.
  QStringList Names() const {
    QStringList names;
    for (const std::string& name : Sites.Names) names << QString::fromStdString(name);
    return names;
  }
  // Reads the list box rows, kept apart from Names(), so a test can check that the widget and the
  // site list agree.
  QStringList ShownNames() {
    QStringList names;
    for (int row = 0; row < ListBox().count(); ++row) names << ListBox().item(row)->text();
    return names;
  }

  // Sites must stay declared before Dialog: members are built in declaration order, and Dialog is
  // constructed from Sites.
  TSiteList Sites;
  TSiteConfigDlg Dialog{Sites};
  std::deque<QString> Answers;
  QStringList Asked;
};

}  // namespace

class SiteDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void showsTheCaptionControlsAndSize();
  void showsTheWindowsSelection_data();
  void showsTheWindowsSelection();
  void editSite_data();
  void editSite();
  void clickingASiteSelectsIt();
  void endsWithTheResultOfItsButtons_data();
  void endsWithTheResultOfItsButtons();
  void showsEveryControlWhole();
};

void SiteDialogTest::showsTheCaptionControlsAndSize() {
  ShownSiteDialog shown({}, -1);
  QCOMPARE(shown.Dialog.windowTitle(), QStringLiteral("Configure Sites"));
  QCOMPARE(shown.Dialog.size(), QSize(409, 218));
  // Equal minimum and maximum sizes mean the dialog has a fixed size.
  QCOMPARE(shown.Dialog.minimumSize(), shown.Dialog.maximumSize());
  QCOMPARE(shown.ListBox().size(), QSize(281, 145));
  const std::pair<const char*, const char*> buttons[] = {{"AddSiteButton", "Add"},
                                                         {"ModifySiteButton", "Modify"},
                                                         {"RemoveSiteButton", "Remove"},
                                                         {"OKBtn", "OK"},
                                                         {"CancelBtn", "Cancel"}};
  for (const auto& [name, caption] : buttons)
    QCOMPARE(shown.Button(QString::fromLatin1(name)).text(), QString::fromLatin1(caption));
  QVERIFY(shown.Button(QStringLiteral("OKBtn")).isDefault());
}

// Columns: the site list's selected index, the row the list box should show as current, and
// whether Modify and Remove are enabled. An index past the end (5 of two sites) shows as no
// current row with both buttons disabled.
void SiteDialogTest::showsTheWindowsSelection_data() {
  QTest::addColumn<int>("selected");
  QTest::addColumn<int>("shownRow");
  QTest::addColumn<bool>("editable");
  QTest::newRow("second site selected") << 1 << 1 << true;
  QTest::newRow("none selected") << -1 << -1 << false;
  QTest::newRow("position past the end") << 5 << -1 << false;
}

void SiteDialogTest::showsTheWindowsSelection() {
  QFETCH(int, selected);
  ShownSiteDialog shown({"Site 1", "Site 2"}, selected);
  QCOMPARE(shown.ShownNames(), QStringList({"Site 1", "Site 2"}));
  QTEST(shown.ListBox().currentRow(), "shownRow");
  QTEST(shown.Enabled(QStringLiteral("ModifySiteButton")), "editable");
  QTEST(shown.Enabled(QStringLiteral("RemoveSiteButton")), "editable");
}

namespace {

// One row of the editing table: `button` clicked on the list `names` with `selected`
// selected, the input box answering `answer` (kNoAnswer: cancelled); the input boxes
// asked (`asked`, as "title|prompt|default"), then the list and selection after.
void EditRow(const char* description, const QString& button, const QStringList& names, int selected,
             const QString& answer, const QStringList& asked, const QStringList& namesAfter,
             int selectedAfter) {
  QTest::newRow(description) << button << names << selected << answer << asked << namesAfter
                             << selectedAfter;
}

}  // namespace

void SiteDialogTest::editSite_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<int>("selected");
  QTest::addColumn<QString>("answer");
  QTest::addColumn<QStringList>("asked");
  QTest::addColumn<QStringList>("namesAfter");
  QTest::addColumn<int>("selectedAfter");

  const QString add = QStringLiteral("AddSiteButton");
  // Add asks with an empty default, while Modify passes the selected site's name as the default.
  const QStringList askedToAdd{"Enter site name|Site: |"};
  const QStringList two{"Site 1", "Site 2"};
  // The answer is trimmed of spaces and tabs, and after an add the selection moves to row 0 rather
  // than to the new entry (1 becomes 0).
  EditRow("Add: appended trimmed, first entry selected", add, two, 1, "  Site 3\t", askedToAdd,
          {"Site 1", "Site 2", "Site 3"}, 0);
  EditRow("Add: first site of an empty list", add, {}, -1, "Site 1", askedToAdd, {"Site 1"}, 0);
  // Duplicates are found after trimming and ignoring case, so "site 1" and " SITE 2 " both match
  // existing names and leave the selection at -1.
  EditRow("Add: same name in other case adds nothing", add, two, -1, "site 1", askedToAdd, two, -1);
  EditRow("Add: padded duplicate adds nothing", add, two, -1, " SITE 2 ", askedToAdd, two, -1);
  EditRow("Add: blanks add nothing", add, two, -1, " \t ", askedToAdd, two, -1);
  EditRow("Add: cancelled adds nothing", add, two, -1, kNoAnswer, askedToAdd, two, -1);
  // "É" is not case-folded, so "CAFÉ" differs from "Café" and is appended.
  EditRow("Add: only ASCII letters fold", add, {"Café"}, -1, "CAFÉ", askedToAdd, {"Café", "CAFÉ"},
          0);

  const QString modify = QStringLiteral("ModifySiteButton");
  const QStringList three{"A", "B", "C"};
  EditRow("Modify: renamed in place, trimmed, selection kept", modify, three, 1, " D ",
          {"Update site name|Site: |B"}, {"A", "D", "C"}, 1);
  // Unlike Add, Modify does not reject a name matching another site's ignoring case.
  EditRow("Modify: another site's name is accepted", modify, three, 2, "a",
          {"Update site name|Site: |C"}, {"A", "B", "a"}, 2);
  EditRow("Modify: blank answer changes nothing", modify, three, 0, "  ",
          {"Update site name|Site: |A"}, three, 0);
  // A cancelled Modify leaves the name exactly as it was, leading space included.
  EditRow("Modify: cancelled leaves an untrimmed name as it is", modify, {" Site 1"}, 0, kNoAnswer,
          {"Update site name|Site: | Site 1"}, {" Site 1"}, 0);

  const QString remove = QStringLiteral("RemoveSiteButton");
  // Remove asks nothing, so the queued answer is never used and Asked stays empty. Removing row 0
  // of three leaves row 1, the last of the two that remain, selected.
  EditRow("Remove: first of three, the last entry selected", remove, three, 0, {}, {}, {"B", "C"},
          1);
  EditRow("Remove: last of three", remove, three, 2, {}, {}, {"A", "B"}, 1);
  EditRow("Remove: the only site, no selection left", remove, {"Site 1"}, 0, {}, {}, {}, -1);
}

// The single answer is queued before the click; the site list, the list box and both buttons are
// checked against the same expected values, so a change that reaches only the widget or only Sites
// fails.
void SiteDialogTest::editSite() {
  QFETCH(QString, button);
  QFETCH(QStringList, names);
  QFETCH(int, selected);
  QFETCH(QString, answer);
  QFETCH(QStringList, namesAfter);
  QFETCH(int, selectedAfter);
  ShownSiteDialog shown(names, selected);
  shown.Answers.push_back(answer);
  shown.Click(button);

  // asked is compared with QTEST straight from the row instead of being fetched.
  QTEST(shown.Asked, "asked");
  QCOMPARE(shown.Names(), namesAfter);
  QCOMPARE(shown.Sites.Selected, selectedAfter);
  QCOMPARE(shown.ShownNames(), namesAfter);
  QCOMPARE(shown.ListBox().currentRow(), selectedAfter);
  QCOMPARE(shown.Enabled(QStringLiteral("ModifySiteButton")), selectedAfter >= 0);
  QCOMPARE(shown.Enabled(QStringLiteral("RemoveSiteButton")), selectedAfter >= 0);
}

void SiteDialogTest::clickingASiteSelectsIt() {
  ShownSiteDialog shown({"A", "B", "C"}, -1);
  QVERIFY(!shown.Enabled(QStringLiteral("ModifySiteButton")));
  QListWidget& listBox = shown.ListBox();
  // Clicks the viewport at the centre of row 2's rectangle, because item views take mouse events
  // on their viewport.
  QTest::mouseClick(listBox.viewport(), Qt::LeftButton, {},
                    listBox.visualItemRect(listBox.item(2)).center());
  QCOMPARE(shown.Sites.Selected, 2);
  QVERIFY(shown.Enabled(QStringLiteral("ModifySiteButton")));
  QVERIFY(shown.Enabled(QStringLiteral("RemoveSiteButton")));
}

void SiteDialogTest::endsWithTheResultOfItsButtons_data() {
  QTest::addColumn<QString>("ending");
  // One row per ending, each named after its ending.
  for (const QString& ending : DialogEndings()) QTest::newRow(qPrintable(ending)) << ending;
}

void SiteDialogTest::endsWithTheResultOfItsButtons() {
  QFETCH(QString, ending);
  ShownSiteDialog shown({"Site 1"}, 0);
  // The spy is attached before the dialog ends, so its first argument is the result code of the
  // single finished emission.
  QSignalSpy finished(&shown.Dialog, &QDialog::finished);
  EndDialog(shown.Dialog, ending);
  QCOMPARE(finished.count(), 1);
  QCOMPARE(finished.first().first().toInt(), ExpectedResult(ending));
  QVERIFY(!shown.Dialog.isVisible());
  QCOMPARE(shown.Names(), QStringList{"Site 1"});  // the owner decides what stays
}

void SiteDialogTest::showsEveryControlWhole() {
  ShownSiteDialog shown({"Site 1", "Downtown", "Airport"}, 1);
  QCOMPARE(ControlsCutOff(shown.Dialog), QStringList());
}

// Returns QTest::qExec's result, which is zero when every test passes.
int RunSiteDialogTests(int argc, char** argv) {
  SiteDialogTest test;
  return QTest::qExec(&test, argc, argv);
}

}  // namespace faldine

#include "SiteDialogTest.moc"
