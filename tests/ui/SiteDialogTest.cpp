/*
 * Drives the site configuration dialog with Qt Test: each test fills a site list, opens
 * TSiteConfigDlg on it, clicks its buttons or list box and checks the list, its selection, the
 * rows shown and which buttons are enabled. The dialog's input box is replaced by a lambda that
 * pops queued answers and records how it was asked, so Add and Modify run without a real box and
 * an empty queue behaves as Cancel. The data-driven tests share the columns from AddEditColumns
 * and the checks in VerifyAfterEdit; RunSiteDialogTests hands the test object to qExec.
 */
#include "ui/SiteDialogUnit.h"

#include <QListWidget>
#include <QSignalSpy>

#include <deque>

#include "DialogTestSupport.h"

namespace {

// Queued as an answer, it makes the input box return std::nullopt, as a cancelled box would.
constexpr char kNoAnswer[] = "(cancelled)";  // an answer that stands for a cancelled box

// The site dialog shown on its own site list; its input boxes give the queued answers in
// turn and record how they were asked ("title|prompt|default").
struct ShownSiteDialog {
  ShownSiteDialog(const QStringList& names, int selected) {
    for (const QString& name : names) Sites.Names.push_back(name.toStdString());
    Sites.Selected = selected;
    // The input box is installed before open(), so every box the dialog asks for is answered from
    // Answers.
    Dialog.SetInputBox([this](const QString& title, const QString& prompt,
                              const QString& defaultText) -> std::optional<QString> {
      // Each call is recorded as "title|prompt|default", the exact form the Add and Modify tests
      // compare.
      Asked << title + '|' + prompt + '|' + defaultText;
      // An empty queue answers kNoAnswer, so an unexpected extra box is cancelled instead of
      // waiting for input.
      const QString answer = Answers.empty() ? QString(kNoAnswer) : Answers.front();
      if (!Answers.empty()) Answers.pop_front();
      if (answer == kNoAnswer) return std::nullopt;
      return answer;
    });
    Dialog.open();
  }

  void Click(const QString& buttonName) { QTest::mouseClick(&Button(buttonName), Qt::LeftButton); }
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
  QStringList ShownNames() {
    QStringList names;
    for (int row = 0; row < ListBox().count(); ++row) names << ListBox().item(row)->text();
    return names;
  }

  // Sites is declared before Dialog, so members initialise in that order and the dialog is given a
  // list that already exists; swapping the two declarations would pass it an unconstructed list.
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
  void addSite_data();
  void addSite();
  void modifySite_data();
  void modifySite();
  void removeSite_data();
  void removeSite();
  void clickingASiteSelectsIt();
  void endsWithTheResultOfItsButtons_data();
  void endsWithTheResultOfItsButtons();
  void rendersToPng();

 private:
  // The shared columns of the editing tables: the site list before, the answer of the
  // input box (kNoAnswer when cancelled), the site list and selection after.
  static void AddEditColumns();
  // Checks the list, the list box and the buttons after an edit.
  static void VerifyAfterEdit(ShownSiteDialog& shown);
};

void SiteDialogTest::showsTheCaptionControlsAndSize() {
  ShownSiteDialog shown({}, -1);
  QCOMPARE(shown.Dialog.windowTitle(), QStringLiteral("Configure Sites"));
  QCOMPARE(shown.Dialog.size(), QSize(409, 218));
  // Equal minimum and maximum sizes mean the dialog cannot be resized.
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

void SiteDialogTest::showsTheWindowsSelection_data() {
  QTest::addColumn<int>("selected");
  QTest::addColumn<int>("shownRow");
  QTest::addColumn<bool>("editable");
  QTest::newRow("second site selected") << 1 << 1 << true;
  QTest::newRow("none selected") << -1 << -1 << false;
  // With only two sites, a selection of 5 is out of range, so no row is shown as current and
  // Modify and Remove stay disabled, as for -1.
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

void SiteDialogTest::AddEditColumns() {
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<int>("selected");
  QTest::addColumn<QString>("answer");
  QTest::addColumn<QStringList>("namesAfter");
  QTest::addColumn<int>("selectedAfter");
}

void SiteDialogTest::VerifyAfterEdit(ShownSiteDialog& shown) {
  QFETCH(QStringList, namesAfter);
  QFETCH(int, selectedAfter);
  QCOMPARE(shown.Names(), namesAfter);
  QCOMPARE(shown.Sites.Selected, selectedAfter);
  QCOMPARE(shown.ShownNames(), namesAfter);
  QCOMPARE(shown.ListBox().currentRow(), selectedAfter);
  QCOMPARE(shown.Enabled(QStringLiteral("ModifySiteButton")), selectedAfter >= 0);
  QCOMPARE(shown.Enabled(QStringLiteral("RemoveSiteButton")), selectedAfter >= 0);
}

void SiteDialogTest::addSite_data() {
  AddEditColumns();
  const QStringList two{"Site 1", "Site 2"};
  QTest::newRow("appended trimmed, first entry selected")
      << two << 1 << "  Site 3\t" << QStringList{"Site 1", "Site 2", "Site 3"} << 0;
  QTest::newRow("first site of an empty list")
      << QStringList{} << -1 << "Site 1" << QStringList{"Site 1"} << 0;
  // The duplicate check trims the answer and folds ASCII case, so "site 1" and " SITE 2 " both
  // match existing sites and the list is left as it was.
  QTest::newRow("same name in other case adds nothing") << two << -1 << "site 1" << two << -1;
  QTest::newRow("padded duplicate adds nothing") << two << -1 << " SITE 2 " << two << -1;
  QTest::newRow("blanks add nothing") << two << -1 << " \t " << two << -1;
  QTest::newRow("cancelled adds nothing") << two << -1 << kNoAnswer << two << -1;
  QTest::newRow("only ASCII letters fold")
      << QStringList{"Café"} << -1 << "CAFÉ" << QStringList{"Café", "CAFÉ"} << 0;
}

void SiteDialogTest::addSite() {
  QFETCH(QStringList, names);
  QFETCH(int, selected);
  QFETCH(QString, answer);
  ShownSiteDialog shown(names, selected);
  shown.Answers.push_back(answer);
  shown.Click(QStringLiteral("AddSiteButton"));
  // Add asks once, with an empty default text.
  QCOMPARE(shown.Asked, QStringList{"Enter site name|Site: |"});
  VerifyAfterEdit(shown);
}

void SiteDialogTest::modifySite_data() {
  AddEditColumns();
  const QStringList three{"A", "B", "C"};
  QTest::newRow("renamed in place, trimmed, selection kept")
      << three << 1 << " D " << QStringList{"A", "D", "C"} << 1;
  // Modify does no duplicate check: "a" is accepted beside "A".
  QTest::newRow("another site's name is accepted")
      << three << 2 << "a" << QStringList{"A", "B", "a"} << 2;
  QTest::newRow("blank answer changes nothing") << three << 0 << "  " << three << 0;
  // Only an answer is trimmed; a cancelled box leaves the stored name, leading space included,
  // untouched.
  QTest::newRow("cancelled leaves an untrimmed name as it is")
      << QStringList{" Site 1"} << 0 << kNoAnswer << QStringList{" Site 1"} << 0;
}

void SiteDialogTest::modifySite() {
  QFETCH(QStringList, names);
  QFETCH(int, selected);
  QFETCH(QString, answer);
  ShownSiteDialog shown(names, selected);
  shown.Answers.push_back(answer);
  shown.Click(QStringLiteral("ModifySiteButton"));
  // Modify offers the selected site's current name as the default text.
  QCOMPARE(shown.Asked, QStringList{"Update site name|Site: |" + names[selected]});
  VerifyAfterEdit(shown);
}

void SiteDialogTest::removeSite_data() {
  AddEditColumns();  // the answer column stays unused: Remove asks nothing
  QTest::newRow("first of three, the last entry selected")
      << QStringList{"A", "B", "C"} << 0 << "" << QStringList{"B", "C"} << 1;
  QTest::newRow("last of three") << QStringList{"A", "B", "C"} << 2 << "" << QStringList{"A", "B"}
                                 << 1;
  QTest::newRow("the only site, no selection left")
      << QStringList{"Site 1"} << 0 << "" << QStringList{} << -1;
}

void SiteDialogTest::removeSite() {
  QFETCH(QStringList, names);
  QFETCH(int, selected);
  ShownSiteDialog shown(names, selected);
  shown.Click(QStringLiteral("RemoveSiteButton"));
  QVERIFY(shown.Asked.isEmpty());
  VerifyAfterEdit(shown);
}

void SiteDialogTest::clickingASiteSelectsIt() {
  ShownSiteDialog shown({"A", "B", "C"}, -1);
  QVERIFY(!shown.Enabled(QStringLiteral("ModifySiteButton")));
  QListWidget& listBox = shown.ListBox();
  // Mouse events for list items go to the viewport, so the click lands at the centre of the third
  // item's rectangle there.
  QTest::mouseClick(listBox.viewport(), Qt::LeftButton, {},
                    listBox.visualItemRect(listBox.item(2)).center());
  QCOMPARE(shown.Sites.Selected, 2);
  QVERIFY(shown.Enabled(QStringLiteral("ModifySiteButton")));
  QVERIFY(shown.Enabled(QStringLiteral("RemoveSiteButton")));
}

void SiteDialogTest::endsWithTheResultOfItsButtons_data() {
  QTest::addColumn<QString>("ending");
  for (const QString& ending : DialogEndings()) QTest::newRow(qPrintable(ending)) << ending;
}

void SiteDialogTest::endsWithTheResultOfItsButtons() {
  QFETCH(QString, ending);
  ShownSiteDialog shown({"Site 1"}, 0);
  QSignalSpy finished(&shown.Dialog, &QDialog::finished);
  EndDialog(shown.Dialog, ending);
  QCOMPARE(finished.count(), 1);
  // The first argument of the finished signal is the dialog's result code, compared with the code
  // expected for that ending.
  QCOMPARE(finished.first().first().toInt(), ExpectedResult(ending));
  QVERIFY(!shown.Dialog.isVisible());
  QCOMPARE(shown.Names(), QStringList{"Site 1"});  // the owner decides what stays
}

void SiteDialogTest::rendersToPng() {
  ShownSiteDialog shown({"Site 1", "Downtown", "Airport"}, 1);
  QVERIFY(SaveRender(shown.Dialog, QStringLiteral("site-dialog.png")));
}

int RunSiteDialogTests(int argc, char** argv) {
  SiteDialogTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "SiteDialogTest.moc"
