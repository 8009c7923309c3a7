/*
 * Drives the main window through Qt Test, as a user would, and checks what it shows, stores, logs
 * and returns as exit status. Before each test, init points the user-scope settings at a temporary
 * folder and empties the test's store. Each test then writes sites or a site configuration file,
 * builds a ShownWindow (optionally with command-line settings), clicks and types into controls
 * found by object name, and reads back captions, the log pane, the store file or the files a run
 * wrote. Modal dialogs block the click that opens them, so their driving code is queued with
 * zero-time single shots or run by polling timers before that click.
 */
#include "window/FaldineMainFormUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>

#include <functional>
#include <sstream>

#include "DialogTestSupport.h"
#include "PlatformTestSupport.h"
#include "app/HeadlessRunner.h"
#include "config/ConfigurationFileSiteStore.h"
#include "processing/SiteListHost.h"
#include "settings/QSettingsSiteStore.h"
#include "window/MiddleElidedLabel.h"
#include "window/StartDlgUnit.h"

namespace faldine {

namespace {

// Store(), the raw QSettings calls and StoreFile all pair this application name with the same
// organization name, so all of them reach one file under the path set last by QSettings::setPath.
const QString kStoreName = QStringLiteral("faldine-window-test");

// Each call opens a new store object on the file; what it saves reaches the file, and so a window
// built later, only after Sync.
QSettingsSiteStore Store() { return QSettingsSiteStore(kStoreName); }

// Makes `names` the sites of the test's store.
void StoreSites(const std::vector<std::string>& names) {
  // A failing QVERIFY in this void helper returns only from the helper: the failure is recorded,
  // but the calling test carries on.
  QSettingsSiteStore store = Store();
  store.SaveSites(names);
  // Without the flush, a window built right after this call could read a store that still lacks
  // the sites.
  QVERIFY(store.Sync());
}

// The window in registry mode, shown.
struct ShownWindow {
  // With default settings the window uses the test's settings store; a non-empty ConfigFilePath
  // puts it in configuration-file mode. It is shown at once, so visibility, layout and focus
  // checks apply to a shown window.
  explicit ShownWindow(CommandLineSettings settings = {}) : Window(kStoreName, settings) {
    Window.show();
  }
  template <typename Control>
  Control& Named(const char* name) {
    // A control that was renamed or removed stops the whole program through qFatal instead of
    // failing one check.
    return ControlNamed<Control>(Window, QString::fromLatin1(name));
  }
  QTabBar& Tabs() { return Named<QTabBar>("SiteTabControl"); }
  // Captions in tab order; an empty list when the window shows no site.
  QStringList TabCaptions() {
    QStringList captions;
    for (int index = 0; index < Tabs().count(); ++index) captions << Tabs().tabText(index);
    return captions;
  }
  // The data-file field of whichever site tab is current.
  QString XMLData() { return Named<QLineEdit>("XMLDataEditCFG").text(); }
  MiddleElidedLabel& Status() { return Named<MiddleElidedLabel>("StatusLabel"); }
  // An empty pane gives a list holding one empty string, not an empty list.
  QStringList LogLines() { return Named<QPlainTextEdit>("StatusMemo").toPlainText().split(u'\n'); }
  // The checks that follow a call read the status and the log at once, so they rely on the run
  // having ended by the time the click returns.
  void Process() { QTest::mouseClick(&Named<QPushButton>("ProcessButton"), Qt::LeftButton); }

  // Opens the site dialog with Configure Sites...; `answer` answers its input boxes and
  // `drive` works it and ends it.
  void ConfigureSites(const QString& answer, const std::function<void(TSiteConfigDlg&)>& drive) {
    // The click below opens the dialog modally and returns only when it closes, so the driving
    // code must be queued before it; the zero-time shot fires inside the dialog's own event loop.
    // The references captured stay valid because this function is still inside that click.
    QTimer::singleShot(0, &Window, [&] {
      // Without the dialog, nothing would ever end the modal loop, so the program stops here
      // instead of hanging.
      auto* dialog = Window.findChild<TSiteConfigDlg*>();
      if (dialog == nullptr) qFatal("the site dialog is not open");
      // Every input box the dialog would open returns `answer` at once; Add Site then gets that
      // name with no extra modal window.
      dialog->SetInputBox([&](const QString&, const QString&, const QString&) { return answer; });
      drive(*dialog);
    });
    QTest::mouseClick(&Named<QPushButton>("ConfigureButton"), Qt::LeftButton);
  }

  // Built and shown by the constructor, destroyed with the ShownWindow; tests that read the store
  // after a close use an inner block, so the window is gone before the store is read.
  TFaldineMainForm Window;
};

// The files below `directory` but outside `skipped`, by their relative path, with
// their content.
QMap<QString, QByteArray> FilesBelow(const QString& directory, const QString& skipped) {
  QMap<QString, QByteArray> files;
  // Subdirectories are walked too; only files are listed, with paths made relative below so both
  // trees can be compared key by key.
  QDirIterator it(directory, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    const QString path = QDir(directory).relativeFilePath(file.fileName());
    // `skipped` is a plain prefix, so "config/" leaves out every file under that folder. A file
    // that cannot be opened is left out rather than stored as empty content.
    if (!path.startsWith(skipped) && file.open(QIODevice::ReadOnly)) files[path] = file.readAll();
  }
  return files;
}

// Copies the example site into `directory`, makes it the working directory and its
// settings store the test's.
bool PrepareExampleSite(const QString& directory) {
  // FALDINE_EXAMPLES_DIR is a compile-time macro naming the example site's folder.
  const QDir examples(QStringLiteral(FALDINE_EXAMPLES_DIR));
  QDirIterator it(examples.path(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString source = it.next();
    const QString copy = directory + '/' + examples.relativeFilePath(source);
    // QFile::copy does not overwrite an existing file, so `directory` must not already hold the
    // example's files; the first failure ends the copy and returns false.
    if (!QDir().mkpath(QFileInfo(copy).path()) || !QFile::copy(source, copy)) return false;
  }
  const QString storeDirectory = directory + QStringLiteral("/config");
  // The example's faldine.conf becomes the store file, copied to the organization folder under
  // config, named after kStoreName, where QSettings looks once its user-scope path is set below.
  if (!QDir().mkpath(storeDirectory + QStringLiteral("/Vantrel")) ||
      !QFile::copy(
          directory + QStringLiteral("/faldine.conf"),
          storeDirectory + QStringLiteral("/Vantrel/") + kStoreName + QStringLiteral(".conf")))
    return false;
  // This overrides the path init set, for the rest of the calling test.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, storeDirectory);
  // Relative paths in the example settings resolve against the working directory, so the caller
  // must restore the previous one afterwards.
  return QDir::setCurrent(directory);
}

// A department of a site configuration file: its DeptID and its XML data file.
struct Department {
  // Written as the department's DeptID; an empty string gives an empty DeptID element.
  const char* Id;
  // Written as the department's XMLDataEdit text.
  const char* DataFile;
};

// A site configuration file of `departments` (by default the sites A, B and C, each
// reading "<name>.xml"), each with "SCHEDULE.OUT" ticked, in `directory`; its path.
QString WriteSiteConfiguration(const QString& directory,
                               std::initializer_list<Department> departments = {
                                   {"A", "A.xml"}, {"B", "B.xml"}, {"C", "C.xml"}}) {
  QByteArray depts;
  for (const Department& dept : departments) {
    // Id and DataFile are spliced in without XML escaping, so they must not hold characters XML
    // reserves.
    depts += QByteArray("<RestaurantDept><DeptID>") + dept.Id + "</DeptID><Tamsel><XMLDataEdit>" +
             dept.DataFile +
             "</XMLDataEdit><ScheduleOutCheck>True</ScheduleOutCheck></Tamsel>"
             "</RestaurantDept>\n";
  }
  // Always named sites.xml, so a second call on the same directory overwrites the first file.
  const QString path = directory + QStringLiteral("/sites.xml");
  QFile file(path);
  const QByteArray content = "<QORRestaurantInfo>\n<RestaurantDepts>\n" + depts +
                             "</RestaurantDepts>\n</QORRestaurantInfo>\n";
  // An empty path tells the caller that the file could not be written whole.
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) return {};
  return path;
}

// The file of the test's settings store.
QString StoreFile() { return QSettings(QStringLiteral("Vantrel"), kStoreName).fileName(); }

// A missing or unreadable file gives an empty array, the same as an empty file.
QByteArray FileContent(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes `names` the sites of the test's store, each with settings of its own.
void StoreSitesWithSettings(const std::vector<std::string>& names) {
  // For the site "12" this stores the export path "/in/12.xml", the destination "/out/12" and
  // Shifts ticked; later edits of the store file search for exactly these written values.
  QSettingsSiteStore store = Store();
  store.SaveSites(names);
  for (const std::string& name : names) {
    store.StoreSiteSettings(name, {.SiteName = name,
                                   .XMLExportPath = "/in/" + name + ".xml",
                                   .DestinationDirectory = "/out/" + name,
                                   .ShiftsCheck = true});
  }
  // Later edits work on the file, so the settings must be on disk first.
  QVERIFY(store.Sync());
}

// Replaces `text` in the store's file by `replacement`, as a user editing it would;
// false when the file does not hold `text` or cannot be written.
bool EditStoreFile(const QByteArray& text, const QByteArray& replacement) {
  // Reads the store file directly, bypassing QSettings, as a text editor would.
  QByteArray content = FileContent(StoreFile());
  if (!content.contains(text)) return false;
  // QByteArray::replace changes every occurrence: with two sites stored with Shifts ticked,
  // replacing "ShiftsCheckBoxCFG.Checked=true" changes both groups.
  content.replace(text, replacement);
  QFile file(StoreFile());
  // Truncate drops the old bytes when the new content is shorter.
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         file.write(content) == content.size();
}

// The sites' groups in the store's file: the text of every section but "[General]".
QStringList SiteGroupsInStoreFile() {
  // Splitting at "\n[" removes the bracket from every section but the first:
  // "[General]\nSites=12\n\n[12]\nA=1\n" gives "[General]\nSites=12\n" and "12]\nA=1\n".
  QStringList groups = QString::fromUtf8(FileContent(StoreFile())).split(QStringLiteral("\n["));
  // Only a leading "[General]" section keeps its bracket, so only that one is removed; comparing
  // two results compares the text and order of the site groups.
  groups.removeIf(
      [](const QString& group) { return group.startsWith(QStringLiteral("[General]")); });
  return groups;
}

// While it exists, closes every message box that opens, keeping their texts.
class MessageBoxCloser {
 public:
  MessageBoxCloser() {
    // Polls every 10 ms, but only while an event loop runs, such as a modal box's own loop or a
    // QTRY wait; each visible box has its text recorded before it is accepted.
    FTimer.callOnTimeout([this] {
      for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (box == nullptr || !box->isVisible()) continue;
        Texts << box->text();
        box->accept();
      }
    });
    // The timer is a member, so polling stops when the closer is destroyed at the end of the
    // test's scope.
    FTimer.start(10);
  }
  // The box texts in the order the boxes were closed.
  QStringList Texts;

 private:
  QTimer FTimer;
};

// Makes the store's file, in a folder of its own, hold exactly `content`; its path.
QString StoreFileWithContent(const QTemporaryDir& folder, const QByteArray& content) {
  // Redirects the user-scope store to `folder` for the rest of the calling test, overriding init.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
  // Creates the organization folder so that the store file can be created in it; an empty path
  // reports failure.
  if (!QDir(folder.path()).mkpath(QStringLiteral("Vantrel"))) return {};
  // StoreFile is evaluated after setPath, so it names the file inside `folder`.
  QFile file(StoreFile());
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) return {};
  return file.fileName();
}

// While it exists, cancels the countdown dialog as soon as it shows.
class CountdownCanceller {
 public:
  CountdownCanceller() {
    // Every 10 ms, any visible countdown dialog gets a click on its Cancel button; a countdown
    // without CancelBtn stops the program through ControlNamed.
    FTimer.callOnTimeout([] {
      for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* countdown = qobject_cast<TAutoStartDlg*>(window);
        if (countdown != nullptr && countdown->isVisible())
          QTest::mouseClick(&ControlNamed<QPushButton>(*countdown, QStringLiteral("CancelBtn")),
                            Qt::LeftButton);
      }
    });
    FTimer.start(10);
  }

 private:
  QTimer FTimer;
};

// Saves the log of `window` as `path` through its save dialog.
void SaveLogAs(TFaldineMainForm& window, const QString& path) {
  // The save dialog is modal, so this must be queued before the slot is invoked; activeModalWidget
  // finds it once its loop runs.
  QTimer::singleShot(0, &window, [path] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) qFatal("the save dialog is not open");
    // Picks the target file without typing into the dialog's fields.
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept();  // as the dialog's Save button does
  });
  // Calls the window's slot by name, as the save button's click would; the call returns after the
  // dialog ends and the slot finishes.
  QMetaObject::invokeMethod(&window, "SaveLogClick");
}

// The lines of `pane` that it shows whole from its top, once it holds more than it can show.
int WholeLinesShown(QPlainTextEdit& pane) {
  QStringList lines;
  // Fifty numbered lines, enough to exceed what the pane can show; whatever the pane held before
  // is replaced.
  for (int line = 1; line <= 50; ++line) lines << QString::number(line);
  pane.setPlainText(lines.join(u'\n'));
  // Scrolls back to the top, so that counting starts at the first line.
  pane.moveCursor(QTextCursor::Start);
  int shown = 0;
  for (QTextBlock block = pane.document()->begin(); block.isValid(); block = block.next()) {
    // A line counts only when the bottom of its cursor rectangle lies above the viewport's lower
    // edge, i.e. the line is shown whole.
    if (pane.cursorRect(QTextCursor(block)).bottom() < pane.viewport()->height()) ++shown;
  }
  return shown;
}

// The last line of `text`, with its line end.
std::string LastLine(const std::string& text) {
  // The search starts before the final character, so a trailing line end stays with the last line:
  // "a\nb\n" gives "b\n". For strings shorter than two characters the unsigned position wraps,
  // rfind searches the whole string, and the whole text comes back.
  const std::size_t start = text.rfind('\n', text.size() - 2);
  return start == std::string::npos ? text : text.substr(start + 1);
}

}  // namespace

// QTest runs the private slots in declaration order, calling init before each test; a function
// ending in _data supplies the rows for the test of the same name.
class MainFormTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void isLaidOutAsDesigned();
  void xmlDataPathForAChosenFile_data();
  void xmlDataPathForAChosenFile();
  void logFileForTheDataFile_data();
  void logFileForTheDataFile();
  void keepsATickedBoxAcrossTabSwitches();
  void keepsEditsWhenClosedWithTheCloseBox();
  void storesAndShowsASiteNameWithABlankQuoted();
  void remembersItsSizeInRegistryModeOnly();
  void disablesProcessAfterOneRun();
  void busyRunLeavesProcessEnabled();
  void siteDialogKeepsTheEditsAndShowsTheSelectedSite();
  void emptySiteNamesLeaveEveryGroupAsItWas_data();
  void emptySiteNamesLeaveEveryGroupAsItWas();
  void refusedValuesStayStoredUntilChanged();
  void keepsAndNamesSettingsItDoesNotKnow();
  void logsAGroupThatNoSiteHas();
  void unreadableStoreIsShownAndNeverWritten();
  void storeThatCannotBeWrittenIsReported_data();
  void storeThatCannotBeWrittenIsReported();
  void configurationFileSettingsFollowThePosition();
  void configurationFileKeepsADepartmentWithoutDeptID();
  void cancelledSiteDialogReadsTheConfigurationFileAgain();
  void configurationFileModeClearsShiftsTxt();
  void configurationFileThatCannotBeUpdatedIsLogged();
  void automaticModeRunsAndCloses_data();
  void automaticModeRunsAndCloses();
  void runWritesTheSameFilesAsTheHeadlessRun();
  void logPaneHoldsTheLoggersLines();
  void showsEveryControlWhole();
  void logPaneShowsEightLines_data();
  void logPaneShowsEightLines();
  void growingTheWindowGrowsOnlyTheLogPane();
  void finalStatusIsTheLogsLastLineAndTheTooltip();
  void enterPressesProcess_data();
  void enterPressesProcess();
  void enterInTheSiteDialogEndsOnlyTheDialog();
  void mnemonicsAreUniqueAndCaptionsUnchanged();
  void tabGoesThroughTheControlsInOrder();
  void cancelledCountdownKeepsTheWindowOpen_data();
  void cancelledCountdownKeepsTheWindowOpen();

 private:
  // Lives as long as the test object, so every test's store sits in this one folder unless a test
  // redirects it; the folder is removed at the end.
  QTemporaryDir FStoreDir;
};

// Every test starts with an empty settings store of its own.
void MainFormTest::init() {
  // Also undoes any setPath redirection made by the previous test.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FStoreDir.path());
  // Erases the keys the previous test left in the store, so each test begins with no sites and no
  // stored window size.
  QSettings(QStringLiteral("Vantrel"), kStoreName).clear();
}

void MainFormTest::isLaidOutAsDesigned() {
  ShownWindow shown;
  // The title is the program name and a blank, followed by text holding exactly two dots.
  QVERIFY(shown.Window.windowTitle().startsWith(QStringLiteral("Faldine ")));
  QCOMPARE(shown.Window.windowTitle().count(u'.'), 2);
  // The designed width; taller than designed, so that the log pane shows.
  QCOMPARE(shown.Window.width(), 591);
  QVERIFY(shown.Window.height() > 364);
  // The status a window shows before any run; later tests compare with it to tell whether a run
  // happened.
  QCOMPARE(shown.Named<QLabel>("StatusLabel").text(), QStringLiteral("No transfer perfomed"));
  QCOMPARE(shown.Named<QLabel>("StatusLabel").size(), QSize(365, 27));
  // The yyyymmdd.CCF box is always disabled; tabGoesThroughTheControlsInOrder relies on Tab
  // passing over it.
  QVERIFY(!shown.Named<QCheckBox>("CCFCheckBoxCFG").isEnabled());
  // Being the default button is what lets Enter in fields and on check boxes start a run.
  QVERIFY(shown.Named<QPushButton>("ProcessButton").isDefault());
  // No sites in the store.
  QCOMPARE(shown.Named<QLabel>("SiteNamesLabel").text(), QStringLiteral("(None defined)"));
  // With no site the tab bar is hidden, not merely empty.
  QVERIFY(!shown.Tabs().isVisible());
}

void MainFormTest::xmlDataPathForAChosenFile_data() {
  QTest::addColumn<QString>("chosen");
  QTest::addColumn<QString>("dataFile");
  // A .QOR or .qor file maps to the same folder and base name with "XMLOut.xml" appended,
  // backslash paths included; a file already ending in .xml and a name with no extension come back
  // unchanged.
  QTest::newRow("Windows path") << "C:\\In\\Week.QOR"
                                << "C:\\In\\WeekXMLOut.xml";
  QTest::newRow("Linux path") << "/in/Week.qor"
                              << "/in/WeekXMLOut.xml";
  QTest::newRow("XML file") << "/in/Week.xml"
                            << "/in/Week.xml";
  QTest::newRow("no extension") << "/in/qor"
                                << "/in/qor";
}

void MainFormTest::xmlDataPathForAChosenFile() {
  QFETCH(QString, chosen);
  QFETCH(QString, dataFile);
  // XMLDataPathFor is a free function, so it is checked without building a window.
  QCOMPARE(XMLDataPathFor(chosen), dataFile);
}

void MainFormTest::logFileForTheDataFile_data() {
  QTest::addColumn<QString>("dataFile");
  QTest::addColumn<QString>("logFile");
  // Only the last extension is replaced: "/in/Week.1.xml" gives "/in/Week.1.Log", and an empty
  // data path gives an empty log path.
  QTest::newRow("data file") << "/in/Week.xml"
                             << "/in/Week.Log";
  QTest::newRow("two dots") << "/in/Week.1.xml"
                            << "/in/Week.1.Log";
  QTest::newRow("none") << ""
                        << "";
}

void MainFormTest::logFileForTheDataFile() {
  QFETCH(QString, dataFile);
  QFETCH(QString, logFile);
  QCOMPARE(LogFileFor(dataFile), logFile);
}

// The box is per site: a tab switch stores the site being left and loads the new one, so site 14
// shows its own unticked box and site 12 gets its tick back.
void MainFormTest::keepsATickedBoxAcrossTabSwitches() {
  StoreSites({"12", "14"});
  ShownWindow shown;
  auto& box = shown.Named<QCheckBox>("SCDHRSCheckBoxCFG");
  box.setChecked(true);
  shown.Tabs().setCurrentIndex(1);
  QVERIFY(!box.isChecked());
  shown.Tabs().setCurrentIndex(0);
  QVERIFY(box.isChecked());
}

void MainFormTest::keepsEditsWhenClosedWithTheCloseBox() {
  StoreSites({"12"});
  {
    ShownWindow shown;
    // Edits made without a tab switch reach the store only through the close, which this test
    // makes with the close box rather than the Close button.
    shown.Named<QLineEdit>("XMLDataEditCFG").setText(QStringLiteral("/in/Week.xml"));
    shown.Named<QCheckBox>("PROJCheckBoxCFG").setChecked(true);
    shown.Window.close();
  }
  // A new store reads the file the closed window wrote.
  const SiteSettings stored = Store().LoadSiteSettings("12");
  QCOMPARE(stored.XMLExportPath, std::string("/in/Week.xml"));
  QVERIFY(stored.ProjCheck);
}

void MainFormTest::storesAndShowsASiteNameWithABlankQuoted() {
  StoreSites({"Site 1", "14"});
  {
    ShownWindow shown;
    // A name holding a blank is quoted in the label's comma list, but the tab caption shows it
    // bare.
    QCOMPARE(shown.Named<QLabel>("SiteNamesLabel").text(), QStringLiteral("\"Site 1\",14"));
    QCOMPARE(shown.Tabs().tabText(0), QStringLiteral("Site 1"));
    shown.Window.close();
  }
  // The raw value proves the store writes the quoted list too, not just the label.
  const QSettings raw(QStringLiteral("Vantrel"), kStoreName);
  QCOMPARE(raw.value(QStringLiteral("Sites")).toString(), QStringLiteral("\"Site 1\",14"));
}

void MainFormTest::remembersItsSizeInRegistryModeOnly() {
  {
    ShownWindow shown;
    // The size is stored only when the window closes.
    shown.Window.resize(700, 500);
    shown.Window.close();
  }
  // The temporary window is built, measured and destroyed within this statement; it must open at
  // the size the first one stored.
  QCOMPARE(ShownWindow().Window.size(), QSize(700, 500));

  // Cleared so that the key check below can show that a window in configuration-file mode wrote
  // nothing to the store.
  QSettings(QStringLiteral("Vantrel"), kStoreName).clear();
  CommandLineSettings settings;
  settings.ConfigFilePath = WriteSiteConfiguration(FStoreDir.path()).toStdString();
  ShownWindow(settings).Window.close();
  QVERIFY(QSettings(QStringLiteral("Vantrel"), kStoreName).allKeys().isEmpty());
}

void MainFormTest::disablesProcessAfterOneRun() {
  StoreSites({"12"});
  ShownWindow shown;
  auto& process = shown.Named<QPushButton>("ProcessButton");
  // One click runs every site at once; the button then stays disabled.
  QTest::mouseClick(&process, Qt::LeftButton);
  QVERIFY(!process.isEnabled());
  QVERIFY(shown.Named<QLabel>("StatusLabel").text() != QStringLiteral("No transfer perfomed"));
}

// A run that found another run on its files processed nothing: the status says so and
// Process can be pressed again.
void MainFormTest::busyRunLeavesProcessEnabled() {
  QTemporaryDir out;
  QSettingsSiteStore store = Store();
  store.SaveSites({"12"});
  SiteSettings site;
  site.SiteName = "12";
  // The run writes to this folder, which the lock below holds.
  site.DestinationDirectory = out.path().toStdString();
  site.ShiftsCheck = true;
  store.StoreSiteSettings("12", site);
  QVERIFY(store.Sync());
  // Stands for another run holding the destination folder while the window processes.
  HeldDirectoryLock otherRun(out.path().toStdString());
  QVERIFY(otherRun.IsHeld());
  CommandLineSettings noWaiting;
  // With no wait the run gives up on the held folder at once instead of retrying.
  noWaiting.Wait = 0;
  ShownWindow shown(noWaiting);
  auto& process = shown.Named<QPushButton>("ProcessButton");
  QTest::mouseClick(&process, Qt::LeftButton);
  // Released before the checks, so what they see is the window's reaction to the folder that was
  // held.
  otherRun.Release();
  QVERIFY(process.isEnabled());
  QCOMPARE(shown.Named<QLabel>("StatusLabel").text(),
           QStringLiteral("Processing stopped: another run is using the same files."));
  QVERIFY(shown.Named<QPlainTextEdit>("StatusMemo")
              .toPlainText()
              .contains(QStringLiteral("Another run kept %1 busy").arg(out.path())));
}

// Adding a site selects the first one: the fields must then be the first site's, and
// the edits of the site shown before kept.
void MainFormTest::siteDialogKeepsTheEditsAndShowsTheSelectedSite() {
  StoreSites({"12", "14"});
  ShownWindow shown;
  shown.Tabs().setCurrentIndex(1);
  shown.Named<QLineEdit>("XMLDataEditCFG").setText(QStringLiteral("/in/14.xml"));
  // Site 16 comes from the input-box answer; adding it reloads the tabs and selects the first one.
  shown.ConfigureSites(QStringLiteral("16"), [](TSiteConfigDlg& dialog) {
    QTest::mouseClick(&ControlNamed<QPushButton>(dialog, QStringLiteral("AddSiteButton")),
                      Qt::LeftButton);
    EndDialog(dialog, QStringLiteral("OK button"));
  });
  QCOMPARE(shown.TabCaptions(), QStringList({"12", "14", "16"}));
  QCOMPARE(shown.Tabs().currentIndex(), 0);
  // Site 12 has no stored settings, so its data field is empty, not the text typed for site 14.
  QCOMPARE(shown.XMLData(), QString());
  shown.Tabs().setCurrentIndex(1);
  // The edit on site 14 was stored before the site dialog opened, so it survives the reload.
  QCOMPARE(shown.XMLData(), QStringLiteral("/in/14.xml"));
}

void MainFormTest::configurationFileSettingsFollowThePosition() {
  CommandLineSettings settings;
  settings.ConfigFilePath = WriteSiteConfiguration(FStoreDir.path()).toStdString();
  ShownWindow shown(settings);
  QCOMPARE(shown.TabCaptions(), QStringList({"A", "B", "C"}));
  shown.ConfigureSites({}, [](TSiteConfigDlg& dialog) {
    // Row 1 is department B of the A, B, C written by WriteSiteConfiguration.
    ControlNamed<QListWidget>(dialog, QStringLiteral("SiteListBox")).setCurrentRow(1);
    QTest::mouseClick(&ControlNamed<QPushButton>(dialog, QStringLiteral("RemoveSiteButton")),
                      Qt::LeftButton);
    EndDialog(dialog, QStringLiteral("OK button"));
  });
  QCOMPARE(shown.TabCaptions(), QStringList({"A", "C"}));
  shown.Tabs().setCurrentIndex(1);
  // Settings follow the position, not the name: after removing B, the second tab is C, yet it
  // shows "B.xml", the data file of the department that was second in the file.
  QCOMPARE(shown.XMLData(), QStringLiteral("B.xml"));
}

void MainFormTest::emptySiteNamesLeaveEveryGroupAsItWas_data() {
  QTest::addColumn<QByteArray>("sitesLine");
  QTest::addColumn<int>("position");
  // Positions count from 1: "12,,14" has its empty name second, and "12,14," has it third.
  QTest::newRow("in the middle") << QByteArray("Sites=\"12,,14\"") << 2;
  QTest::newRow("at the end") << QByteArray("Sites=\"12,14,\"") << 3;
  // Without quotes QSettings reads the value as a list of three strings, one of them empty.
  QTest::newRow("unquoted, read as a list") << QByteArray("Sites=12,,14") << 2;
}

// An empty name is QSettings' root group: storing a site of that name would remove every
// site's group. Every tab is visited, so that each site is loaded and stored.
void MainFormTest::emptySiteNamesLeaveEveryGroupAsItWas() {
  QFETCH(QByteArray, sitesLine);
  QFETCH(int, position);
  StoreSitesWithSettings({"12", "14"});
  // StoreSitesWithSettings wrote the list quoted as "12,14", which the edit puts back with an
  // empty name in it.
  QVERIFY(EditStoreFile("Sites=\"12,14\"", sitesLine));
  const QStringList groups = SiteGroupsInStoreFile();
  QStringList tabs;
  QString log;
  {
    ShownWindow shown;
    tabs = shown.TabCaptions();
    // Visiting every tab loads and stores each site, which is what could have touched the groups.
    for (int index = 0; index < shown.Tabs().count(); ++index) shown.Tabs().setCurrentIndex(index);
    log = shown.Named<QPlainTextEdit>("StatusMemo").toPlainText();
    shown.Window.close();
  }
  // The two sites' groups must be byte for byte as they were before the window opened.
  QCOMPARE(SiteGroupsInStoreFile(), groups);
  QCOMPARE(tabs, QStringList({"12", "14"}));
  QVERIFY2(log.contains(
               QStringLiteral("Site list: empty site name at position %1 skipped").arg(position)),
           qPrintable(log));
}

// A value the store refused shows as empty or clear; storing the site keeps it as it is
// written until the operator changes the control.
void MainFormTest::refusedValuesStayStoredUntilChanged() {
  StoreSitesWithSettings({"12", "14"});
  // "yes" is not a value the store accepts for this box; the edit hits both sites' groups.
  QVERIFY(EditStoreFile("ShiftsCheckBoxCFG.Checked=true", "ShiftsCheckBoxCFG.Checked=yes"));
  // The trailing line end keeps the edit to site 12's destination and off any longer value.
  QVERIFY(EditStoreFile("DetinationDirectoryTextEditCFG.Text=/out/12\n",
                        "DetinationDirectoryTextEditCFG.Text=/out/12, old\n"));
  const QStringList groups = SiteGroupsInStoreFile();
  {
    ShownWindow shown;
    // The refused destination shows as an empty field and the refused box as unticked.
    QCOMPARE(shown.Named<QLineEdit>("DetinationDirectoryTextEditCFG").text(), QString());
    QVERIFY(!shown.Named<QCheckBox>("ShiftsCheckBoxCFG").isChecked());
    shown.Tabs().setCurrentIndex(1);
    // The tab round trip stores site 12, and the close stores it again; neither may overwrite the
    // refused values.
    shown.Tabs().setCurrentIndex(0);
    shown.Window.close();
  }
  QCOMPARE(SiteGroupsInStoreFile(), groups);

  {
    ShownWindow shown;
    // Once the operator changes the controls, their values replace the refused ones.
    shown.Named<QLineEdit>("DetinationDirectoryTextEditCFG").setText(QStringLiteral("/out/new"));
    shown.Named<QCheckBox>("ShiftsCheckBoxCFG").setChecked(true);
    shown.Window.close();
  }
  const SiteSettings stored = Store().LoadSiteSettings("12");
  QCOMPARE(stored.DestinationDirectory, std::string("/out/new"));
  QVERIFY(stored.ShiftsCheck);
}

// A key of a site's group that the store does not read is named in the log, with the
// setting probably meant, and kept with its value whenever the window stores the site:
// on a tab change, before the site dialog, and when the window closes.
void MainFormTest::keepsAndNamesSettingsItDoesNotKnow() {
  StoreSitesWithSettings({"12", "14"});
  // Inserted right after site 12's header: an unknown key and a misspelt variant of the data-file
  // key.
  QVERIFY(EditStoreFile("[12]\n", "[12]\nUnknown.Key=mine\nXMLDataEditCFG.Txt=/in/typed.xml\n"));
  QStringList log;
  {
    ShownWindow shown;
    shown.Named<QLineEdit>("XMLDataEditCFG").setText(QStringLiteral("/in/new.xml"));
    shown.Tabs().setCurrentIndex(1);
    // Stores site 12 on the tab change, the first of the three stores the comment above names.
    shown.Tabs().setCurrentIndex(0);
    shown.ConfigureSites(QStringLiteral("16"), [](TSiteConfigDlg& dialog) {
      QTest::mouseClick(&ControlNamed<QPushButton>(dialog, QStringLiteral("AddSiteButton")),
                        Qt::LeftButton);
      EndDialog(dialog, QStringLiteral("OK button"));
    });
    log = shown.LogLines();
    shown.Window.close();
  }
  const QSettings stored(StoreFile(), QSettings::IniFormat);
  // The read uses the file directly, in IniFormat, so it sees the group's keys exactly as written.
  QCOMPARE(stored.value(QStringLiteral("12/Unknown.Key")), QVariant(QStringLiteral("mine")));
  QCOMPARE(stored.value(QStringLiteral("12/XMLDataEditCFG.Txt")),
           QVariant(QStringLiteral("/in/typed.xml")));
  // The known key holds the new edit while the misspelt one keeps its own value beside it.
  QCOMPARE(stored.value(QStringLiteral("12/XMLDataEditCFG.Text")),
           QVariant(QStringLiteral("/in/new.xml")));
  const QString warning = QStringLiteral("faldine: warning: ") + StoreFile() +
                          QStringLiteral(
                              " [12]: unknown key \"XMLDataEditCFG.Txt\" (did you "
                              "mean \"XMLDataEditCFG.Text\"?)");
  QVERIFY2(log.contains(warning), qPrintable(log.join(u'\n')));
}

// Written by hand as one quoted value, "Quayside Kitchen,14" names three sites (comma
// text splits at blanks too): the log says so, naming the group that no site has.
void MainFormTest::logsAGroupThatNoSiteHas() {
  StoreSitesWithSettings({"Quayside Kitchen", "14"});
  // The stored value is the quoted list with escaped quotes around "Quayside Kitchen"; the
  // replacement is one quoted string without them, which the window splits at the comma and at the
  // blank.
  QVERIFY(EditStoreFile("Sites=\"\\\"Quayside Kitchen\\\",14\"", "Sites=\"Quayside Kitchen,14\""));
  ShownWindow shown;
  // Three tabs result, and none of them is named "Quayside Kitchen", whose group stays in the
  // file.
  QCOMPARE(shown.TabCaptions(), QStringList({"Quayside", "Kitchen", "14"}));
  const QString warning = QStringLiteral("faldine: warning: ") + StoreFile() +
                          QStringLiteral(
                              " [Quayside Kitchen]: no site in \"Sites\" has this "
                              "group; it names \"Quayside\", \"Kitchen\", \"14\"");
  QVERIFY2(shown.LogLines().contains(warning), qPrintable(shown.LogLines().join(u'\n')));
}

// The operator is told, no site is shown or run, and the window closes without writing.
void MainFormTest::unreadableStoreIsShownAndNeverWritten() {
  const QTemporaryDir folder;
  // The site section's header lacks its closing bracket, so the whole file cannot be read.
  const QByteArray content = "[General]\nSites=12\n\n[12\nXMLDataEditCFG.Text=/in/12.xml\n";
  const QString file = StoreFileWithContent(folder, content);
  QVERIFY(!file.isEmpty());
  // Must exist before the window is built, since the box appears while the window starts.
  const MessageBoxCloser boxes;
  ShownWindow shown;
  // The window closes itself after the box, without any click on it.
  QTRY_VERIFY_WITH_TIMEOUT(!shown.Window.isVisible(), kHangTimeoutMs);
  QCOMPARE(boxes.Texts, QStringList(QStringLiteral("Unable to read the settings store ") + file +
                                    QStringLiteral(": not in the settings file format")));
  QCOMPARE(shown.TabCaptions(), QStringList());
  // The window reports a configuration error as its exit status.
  QCOMPARE(shown.Window.ProgramExitStatus(), std::optional<int>(esConfigurationError));
  // Closing must not rewrite the unreadable store: its bytes stay as they were.
  QCOMPARE(FileContent(file), content);
}

// The folder of the store is a file: the store cannot be written when the window closes.
void MainFormTest::storeThatCannotBeWrittenIsReported_data() {
  QTest::addColumn<bool>("automatic");
  QTest::newRow("interactive: in a box") << false;
  QTest::newRow("automatic: in the log, no box") << true;
}

void MainFormTest::storeThatCannotBeWrittenIsReported() {
  QFETCH(bool, automatic);
  const QTemporaryDir folder;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
  // A file with the organization folder's name, so the store file cannot be created below it.
  QFile notAFolder(folder.filePath(QStringLiteral("Vantrel")));
  QVERIFY(notAFolder.open(QIODevice::WriteOnly));
  // Computed after setPath, so the expected message names the store file inside `folder`.
  const QString message = QStringLiteral("Unable to write the settings store ") + StoreFile() +
                          QStringLiteral(": Not a directory");
  const MessageBoxCloser boxes;
  CommandLineSettings settings;
  settings.AutoProcess = automatic;
  ShownWindow shown(settings);
  // In interactive mode only the close writes the store; in automatic mode the window runs and
  // closes itself.
  if (!automatic) shown.Window.close();
  QTRY_VERIFY_WITH_TIMEOUT(!shown.Window.isVisible(), kHangTimeoutMs);
  const QString log = shown.Named<QPlainTextEdit>("StatusMemo").toPlainText();
  if (automatic) {
    // Automatic mode must not wait for a click, so the message goes to the log and no box is
    // shown.
    QCOMPARE(boxes.Texts, QStringList());
    QVERIFY2(log.contains(message), qPrintable(log));
  } else {
    QCOMPARE(boxes.Texts.size(), 1);
    // Compared as a prefix because the box may say more after the message.
    QVERIFY2(boxes.Texts.first().startsWith(message), qPrintable(boxes.Texts.first()));
  }
}

void MainFormTest::configurationFileKeepsADepartmentWithoutDeptID() {
  CommandLineSettings settings;
  settings.ConfigFilePath =
      WriteSiteConfiguration(FStoreDir.path(), {{"A", "A.xml"}, {"", "B.xml"}, {"C", "C.xml"}})
          .toStdString();
  ShownWindow shown(settings);
  // It keeps its position as a tab with an empty caption, rather than being dropped.
  QCOMPARE(shown.TabCaptions(), QStringList({"A", "", "C"}));
  shown.Tabs().setCurrentIndex(1);
  QCOMPARE(shown.XMLData(), QStringLiteral("B.xml"));
  shown.Named<QLineEdit>("XMLDataEditCFG").setText(QStringLiteral("edited.xml"));
  shown.Tabs().setCurrentIndex(2);
  QCOMPARE(shown.XMLData(), QStringLiteral("C.xml"));
  shown.Tabs().setCurrentIndex(1);
  // The edit made on the captionless tab is stored and loaded back by position.
  QCOMPARE(shown.XMLData(), QStringLiteral("edited.xml"));
}

void MainFormTest::cancelledSiteDialogReadsTheConfigurationFileAgain() {
  CommandLineSettings settings;
  settings.ConfigFilePath = WriteSiteConfiguration(FStoreDir.path()).toStdString();
  ShownWindow shown(settings);
  shown.Named<QLineEdit>("XMLDataEditCFG").setText(QStringLiteral("edited.xml"));
  shown.ConfigureSites(QStringLiteral("D"), [](TSiteConfigDlg& dialog) {
    QTest::mouseClick(&ControlNamed<QPushButton>(dialog, QStringLiteral("AddSiteButton")),
                      Qt::LeftButton);
    // Cancel discards the added site D and also the unsaved edit, because the window reads the
    // configuration file again.
    EndDialog(dialog, QStringLiteral("Cancel button"));
  });
  QCOMPARE(shown.TabCaptions(), QStringList({"A", "B", "C"}));
  // The reread restores the file's data path for the first site.
  QCOMPARE(shown.XMLData(), QStringLiteral("A.xml"));
}

void MainFormTest::configurationFileModeClearsShiftsTxt() {
  CommandLineSettings settings;
  settings.ConfigFilePath = WriteSiteConfiguration(FStoreDir.path()).toStdString();
  ShownWindow shown(settings);
  auto& shifts = shown.Named<QCheckBox>("ShiftsCheckBoxCFG");
  // Ticked by hand on the first site; the tab round trip stores and reloads that site.
  shifts.setChecked(true);
  shown.Tabs().setCurrentIndex(1);
  shown.Tabs().setCurrentIndex(0);
  // In configuration-file mode the Shifts box comes back unticked.
  QVERIFY(!shifts.isChecked());
  // The SCHEDULE.OUT tick written into the file is still loaded.
  QVERIFY(shown.Named<QCheckBox>("ScheduleOutCheckBoxCFG").isChecked());
}

// An older group name makes the window's load rewrite the file, which is read-only.
void MainFormTest::configurationFileThatCannotBeUpdatedIsLogged() {
  const QString path = WriteSiteConfiguration(FStoreDir.path());
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadWrite));
  // Lower-casing the group's tag gives the older name that makes the load try to rewrite the file.
  QByteArray content = file.readAll().replace("Tamsel>", "tamsel>");
  QVERIFY(file.resize(0) && file.write(content) == content.size());
  file.close();
  // Owner read-only, so that rewrite fails.
  QVERIFY(file.setPermissions(QFile::ReadOwner));
  CommandLineSettings settings;
  settings.ConfigFilePath = path.toStdString();
  ShownWindow shown(settings);
  // All three sites still load despite the failed update.
  QCOMPARE(shown.TabCaptions(), QStringList({"A", "B", "C"}));
  const QString log = shown.Named<QPlainTextEdit>("StatusMemo").toPlainText();
  QVERIFY2(log.contains(QStringLiteral("Unable to update the site configuration file ") + path +
                        QStringLiteral(": ")),
           qPrintable(log));
  // The file is left exactly as the test wrote it.
  QCOMPARE(FileContent(path), content);
}

// The exit status of a run without a window. An unloadable configuration file is
// reported in the log, not in a box that would wait for a click.
void MainFormTest::automaticModeRunsAndCloses_data() {
  QTest::addColumn<QString>("configFile");
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("logLine");
  // An empty ConfigFilePath means the empty test store: no site to run gives esSiteFailed, and the
  // empty expected line matches any log.
  QTest::newRow("no sites") << "" << int(esSiteFailed) << "";
  QTest::newRow("unloadable configuration file")
      << "/no/such/sites.xml" << int(esConfigurationError)
      << "Unable to load configuration from path \"/no/such/sites.xml\"";
}

void MainFormTest::automaticModeRunsAndCloses() {
  QFETCH(QString, configFile);
  QFETCH(int, status);
  QFETCH(QString, logLine);
  CommandLineSettings automatic;
  automatic.AutoProcess = true;
  automatic.ConfigFilePath = configFile.toStdString();
  ShownWindow shown(automatic);
  // No exit status exists yet right after the window is shown.
  QVERIFY(!shown.Window.ProgramExitStatus());
  // An automatic run closes the window by itself once it ends; the status is set by then.
  QTRY_VERIFY_WITH_TIMEOUT(!shown.Window.isVisible(), kHangTimeoutMs);
  QCOMPARE(shown.Window.ProgramExitStatus(), std::optional<int>(status));
  QVERIFY(shown.Named<QPlainTextEdit>("StatusMemo").toPlainText().contains(logLine));
}

void MainFormTest::runWritesTheSameFilesAsTheHeadlessRun() {
  // The example site twice, each with its settings store as the README shows it; its
  // settings use paths relative to the working directory.
  QTemporaryDir windowSite, headlessSite;
  const QString workingDirectory = QDir::currentPath();

  // The headless site comes first; the store read just after is the one PrepareExampleSite pointed
  // QSettings to.
  QVERIFY(PrepareExampleSite(headlessSite.path()));
  std::vector<SiteSettings> sites;
  {
    QSettingsSiteStore store = Store();
    for (const std::string& name : store.LoadSites()) sites.push_back(store.LoadSiteSettings(name));
  }
  std::ostringstream out, err;
  // Runs the stored sites without a window, writing its messages to `out` and `err`.
  QCOMPARE(RunHeadless(sites, 0, 0, out, err), int(esAllSucceeded));

  // Switches the store and the working directory to the second copy, so the window runs on it.
  QVERIFY(PrepareExampleSite(windowSite.path()));
  {
    ShownWindow shown;
    QTest::mouseClick(&shown.Named<QPushButton>("ProcessButton"), Qt::LeftButton);
    // The window's final status equals the last line the headless run printed, line end included.
    QCOMPARE(shown.Named<QLabel>("StatusLabel").text().toStdString() + '\n', LastLine(out.str()));
  }
  // Restores the working directory so that both temporary folders can be removed.
  QVERIFY(QDir::setCurrent(workingDirectory));

  // The stores differ: the window keeps the destination directories the run normalized.
  const auto windowFiles = FilesBelow(windowSite.path(), QStringLiteral("config/"));
  const auto headlessFiles = FilesBelow(headlessSite.path(), QStringLiteral("config/"));
  // Proves the run wrote something, so that two empty trees cannot pass the comparison.
  QVERIFY(windowFiles.contains(QStringLiteral("out/12/Schedule.Out")));
  // QMap keys are sorted, so equal key lists mean both runs wrote the same set of files.
  QCOMPARE(windowFiles.keys(), headlessFiles.keys());
  for (const QString& path : windowFiles.keys()) QCOMPARE(windowFiles[path], headlessFiles[path]);
}

// The logger keeps a message whole while its list holds fewer than 5000 lines, so a
// heading begun at line 4999 ends at line 5002; later messages add no line. 705 sites
// log 8 lines each: the closing heading of the 614th begins at line 4999. The final
// status comes after them, beyond the logger's cap.
void MainFormTest::logPaneHoldsTheLoggersLines() {
  const QTemporaryDir site;
  QVERIFY(QDir(site.path()).mkdir(QStringLiteral("out")));
  QFile data(site.filePath(QStringLiteral("data.xml")));
  // A five-byte data file every department reads; the run only needs it to exist.
  QVERIFY(data.open(QIODevice::WriteOnly) && data.write("<x/>\n") == 5);
  data.close();
  const QByteArray dept =
      "<RestaurantDept><DeptID>s</DeptID><Brevane/><Tamsel>"
      "<DestinationDirectoryText>" +
      site.filePath(QStringLiteral("out")).toUtf8() + "</DestinationDirectoryText><XMLDataEdit>" +
      data.fileName().toUtf8() + "</XMLDataEdit></Tamsel></RestaurantDept>\n";
  QFile sites(site.filePath(QStringLiteral("sites.xml")));
  // 705 copies of the same department, all sharing one data file and one destination folder.
  const QByteArray content = "<QORRestaurantInfo><RestaurantDepts>\n" + dept.repeated(705) +
                             "</RestaurantDepts></QORRestaurantInfo>\n";
  QVERIFY(sites.open(QIODevice::WriteOnly) && sites.write(content) == content.size());
  sites.close();

  TQORConfigManager configuration;
  QVERIFY(configuration.Load(sites.fileName().toStdString()));
  SiteListHost host(SitesFromConfiguration(configuration));
  TXmlDocument document;
  std::vector<std::string> logLines;
  // Processing the same configuration without a window gives the lines the logger kept.
  ProcessAllSites(host, document, logLines);
  QVERIFY(logLines.size() > TImportLogger::MaxLogLines);  // a heading went past the mark

  CommandLineSettings settings;
  settings.ConfigFilePath = sites.fileName().toStdString();
  ShownWindow shown(settings);
  QTest::mouseClick(&shown.Named<QPushButton>("ProcessButton"), Qt::LeftButton);
  QStringList expected;
  for (const std::string& line : logLines) expected << QString::fromStdString(line);
  // The window's final status comes after the logger's lines.
  expected << shown.Status().text();
  // The pane must hold exactly those lines and the status, in order, with nothing dropped or
  // repeated.
  QCOMPARE(shown.LogLines(), expected);
}

void MainFormTest::showsEveryControlWhole() {
  StoreSites({"Site 1", "14"});
  ShownWindow shown;
  // Controls are laid out only once the window is exposed.
  QVERIFY(QTest::qWaitForWindowExposed(&shown.Window, kHangTimeoutMs));
  QCoreApplication::processEvents();  // lays the tabs out
  // Any shown control reaching past the client area is reported by name.
  QCOMPARE(ControlsCutOff(shown.Window), QStringList());
}

void MainFormTest::logPaneShowsEightLines_data() {
  QTest::addColumn<QSize>("storedSize");
  QTest::newRow("start size") << QSize();
  QTest::newRow("smaller size stored") << QSize(400, 200);
}

void MainFormTest::logPaneShowsEightLines() {
  QFETCH(QSize, storedSize);
  StoreSites({"12"});
  if (storedSize.isValid()) {
    QWidget small;
    // A small window's geometry saved as the stored one, so that the main window opens from it.
    small.resize(storedSize);
    small.show();
    QSettingsSiteStore store = Store();
    // Written to the store before the main window is built, which then reads it.
    store.StoreWindowGeometry(small.saveGeometry().toStdString());
    QVERIFY(store.Sync());
  }
  ShownWindow shown;
  auto& log = shown.Named<QPlainTextEdit>("StatusMemo");
  QVERIFY(log.isVisible());
  // Eight whole lines at least, whether the window starts at its own size or at the smaller stored
  // size.
  QVERIFY2(WholeLinesShown(log) >= 8, qPrintable(QString::number(WholeLinesShown(log))));
}

// The extra height goes to the log pane: everything else keeps its place and size
// relative to the top or the bottom of the window.
void MainFormTest::growingTheWindowGrowsOnlyTheLogPane() {
  StoreSites({"12"});
  ShownWindow shown;
  const QStringList controls = {"StatusLabel",        "ConfigureButton", "SiteNamesLabel",
                                "SiteTabControl",     "XMLDataEditCFG",  "StdOptionsGroupBox",
                                "ZUBOptionsGroupBox", "ProcessButton",   "CloseButton"};
  // Records, for each control, its left edge, its size and its distance from the top or, when it
  // lies below the log pane, from the window's bottom.
  const auto placesOf = [&] {
    QStringList places;
    for (const QString& name : controls) {
      const QWidget& control = ControlNamed<QWidget>(shown.Window, name);
      const QRect area(control.mapTo(&shown.Window, QPoint(0, 0)), control.size());
      const bool belowLog = area.top() > shown.Named<QPlainTextEdit>("StatusMemo").y();
      // For example, a button below the log at top 500 in a window 600 high records 100; after
      // growing by 200 its top is 700 and it still records 100.
      const int fromEdge = belowLog ? shown.Window.height() - area.top() : area.top();
      places << QStringLiteral("%1 %2 %3 %4x%5")
                    .arg(name)
                    .arg(area.left())
                    .arg(fromEdge)
                    .arg(area.width())
                    .arg(area.height());
    }
    return places;
  };
  QCoreApplication::processEvents();  // lays the labels out for their texts
  const QStringList atStart = placesOf();
  const int logHeight = shown.Named<QPlainTextEdit>("StatusMemo").height();
  // Only the height grows, by 200 pixels.
  shown.Window.resize(shown.Window.width(), shown.Window.height() + 200);
  QCoreApplication::processEvents();
  QCOMPARE(placesOf(), atStart);
  // All of the added height goes to the log pane.
  QCOMPARE(shown.Named<QPlainTextEdit>("StatusMemo").height(), logHeight + 200);
}

// A status too long for its label keeps its beginning and its end in sight. The log,
// also as saved, ends with it, after the settings messages shown again. The sites have
// neither data file nor destination directory: the run writes nothing.
void MainFormTest::finalStatusIsTheLogsLastLineAndTheTooltip() {
  const std::vector<std::string> names = {"Harbour Front", "Old Town Square", "Riverside Terrace"};
  {
    QSettingsSiteStore store = Store();
    store.SaveSites(names);
    for (const std::string& name : names) {
      SiteSettings shiftsOnly;
      // Shifts ticked only: no data file and no destination, so the run writes nothing.
      shiftsOnly.ShiftsCheck = true;
      store.StoreSiteSettings(name, shiftsOnly);
    }
    QVERIFY(store.Sync());
  }
  // The refused value produces the settings message that the log shows again before the status.
  QVERIFY(EditStoreFile("ShiftsCheckBoxCFG.Checked=true", "ShiftsCheckBoxCFG.Checked=yes"));
  ShownWindow shown;
  shown.Process();

  const QString status = shown.Status().text();
  // A status beginning with the first site's missing data file and ending in "Done." is longer
  // than the label can show.
  QVERIFY2(status.startsWith(QStringLiteral("Processing. Harbour Front: No XML file.")) &&
               status.endsWith(QStringLiteral("Done.")),
           qPrintable(status));
  QCOMPARE(shown.Status().toolTip(), status);
  const QString displayed = shown.Status().DisplayedText();
  // The displayed text keeps the beginning and the end, with an ellipsis between them.
  QVERIFY2(displayed.startsWith(QStringLiteral("Processing.")) && displayed.contains(u'…') &&
               displayed.endsWith(QStringLiteral("Done.")),
           qPrintable(displayed));

  const QStringList log = shown.LogLines();
  QCOMPARE(log.last(), status);
  // Only the final line holds the status; the logger's own copy lacks "Done.", so it does not
  // count.
  QCOMPARE(log.count(status), 1);  // the logger logs the status without "Done."
  // Before it: the re-added settings message, then the sites' diagnostic lines.
  qsizetype line = log.size() - 2;
  QStringList diagnostics;
  while (line >= 0 && log[line].startsWith(QStringLiteral("faldine: site "))) {
    diagnostics.prepend(log[line--]);
  }
  // Some line must lie above the diagnostics: the settings message.
  QVERIFY(line >= 0);
  QVERIFY2(log[line].contains(QStringLiteral("ShiftsCheckBoxCFG.Checked=yes")),
           qPrintable(log[line]));
  for (const std::string& name : names) {
    const QString expected =
        QStringLiteral("faldine: site %1: data file: ").arg(QString::fromStdString(name));
    // Each site must have a diagnostic about its data file.
    QVERIFY2(!diagnostics.filter(expected).isEmpty(), qPrintable(diagnostics.join(u'\n')));
  }

  const QTemporaryDir folder;
  const QString saved = folder.filePath(QStringLiteral("run.Log"));
  SaveLogAs(shown.Window, saved);
  // The saved log ends every line with CR LF, so splitting leaves an empty last element after the
  // final line end.
  QCOMPARE(QString::fromUtf8(FileContent(saved)).split(QStringLiteral("\r\n")),
           log + QStringList(QString()));
}

void MainFormTest::enterPressesProcess_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<bool>("runs");
  // Return or keypad Enter in a field, on a check box or on the tabs presses the default Process
  // button.
  QTest::newRow("Return in the data file field")
      << "XMLDataEditCFG" << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
  QTest::newRow("keypad Enter in the destination field")
      << "DetinationDirectoryTextEditCFG" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
  QTest::newRow("Return on a check box")
      << "SCDHRSCheckBoxCFG" << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
  QTest::newRow("Return on the site tabs")
      << "SiteTabControl" << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
  // Shift+Return does not run, and Return on Close presses Close instead of Process.
  QTest::newRow("Shift+Return in a field")
      << "XMLDataEditCFG" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
  QTest::newRow("Return on Close presses Close")
      << "CloseButton" << int(Qt::Key_Return) << int(Qt::NoModifier) << false;
}

void MainFormTest::enterPressesProcess() {
  QFETCH(QString, control);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(bool, runs);
  StoreSites({"12"});
  ShownWindow shown;
  QTest::keyClick(&ControlNamed<QWidget>(shown.Window, control), Qt::Key(key),
                  Qt::KeyboardModifiers(modifiers));
  // A run disables Process, and only a run changes the status.
  QCOMPARE(shown.Named<QPushButton>("ProcessButton").isEnabled(), !runs);
  QCOMPARE(shown.Status().text() != QStringLiteral("No transfer perfomed"), runs);
  // The window stays open except in the row where Return pressed Close.
  QCOMPARE(shown.Window.isVisible(), control != QStringLiteral("CloseButton"));
}

void MainFormTest::enterInTheSiteDialogEndsOnlyTheDialog() {
  StoreSites({"12"});
  ShownWindow shown;
  shown.ConfigureSites(QStringLiteral("14"), [](TSiteConfigDlg& dialog) {
    QTest::mouseClick(&ControlNamed<QPushButton>(dialog, QStringLiteral("AddSiteButton")),
                      Qt::LeftButton);
    // Enter accepts the site dialog, which adds site 14.
    EndDialog(dialog, QStringLiteral("Enter"));
  });
  QCOMPARE(shown.TabCaptions(), QStringList({"12", "14"}));
  // The Enter that ended the dialog must not also reach Process in the main window.
  QVERIFY(shown.Named<QPushButton>("ProcessButton").isEnabled());
  QCOMPARE(shown.Status().text(), QStringLiteral("No transfer perfomed"));
}

// Every button, group and check box, and the labels of the text fields, with the letter
// Alt selects it; no letter twice.
void MainFormTest::mnemonicsAreUniqueAndCaptionsUnchanged() {
  // The expected caption of every control with a mnemonic, without its '&'.
  const QMap<QString, QString> captions = {
      {"TopGroupBox", "Restaurant Sites"},
      {"ConfigureButton", "Configure Sites..."},
      {"DestGroupBox", "Data and Destination Location"},
      {"XMLLabel", "QOR XML Data"},
      {"XMLDataButton", "Browse..."},
      {"DetinationDirectoryLabel", "Detination Directory"},
      {"DestinationBrowseButton", "Browse..."},
      {"StdOptionsGroupBox", "Standard export options"},
      {"ScheduleOutCheckBoxCFG", "SCHEDULE.OUT"},
      {"ShiftsCheckBoxCFG", "SHIFTS.TXT"},
      {"CCFCheckBoxCFG", "yyyymmdd.CCF"},
      {"ZUBOptionsGroupBox", "ZUB export options"},
      {"SCDHRSCheckBoxCFG", "SCDHRS-C.TMP"},
      {"EMPJQZUBCheckBoxCFG", "EMPJQZUB.DTX"},
      {"PROJCheckBoxCFG", "PROJ.DTX"},
      {"ProcessButton", "Process"},
      {"CloseButton", "Close"},
  };
  ShownWindow shown;
  QMap<QString, QString> texts;  // by control
  for (const QPushButton* button : shown.Window.findChildren<QPushButton*>())
    texts[button->objectName()] = button->text();
  for (const QCheckBox* box : shown.Window.findChildren<QCheckBox*>())
    texts[box->objectName()] = box->text();
  for (const QGroupBox* group : shown.Window.findChildren<QGroupBox*>())
    texts[group->objectName()] = group->title();
  for (const QLabel* label : shown.Window.findChildren<QLabel*>()) {
    // Only labels with a buddy take part, since their mnemonic moves focus to the field they
    // label.
    if (label->buddy() != nullptr) texts[label->objectName()] = label->text();
  }
  // Any new button, check box, group or buddied label lacking an entry here makes the keys differ.
  QCOMPARE(texts.keys(), captions.keys());
  QMap<QKeySequence, QString> controlOfMnemonic;
  for (auto text = texts.cbegin(); text != texts.cend(); ++text) {
    QCOMPARE(QString(text.value()).remove(u'&'), captions[text.key()]);
    // The Alt key sequence the '&' in the text defines.
    const QKeySequence mnemonic = QKeySequence::mnemonic(text.value());
    QVERIFY2(!mnemonic.isEmpty(), qPrintable(text.key()));
    // A repeated mnemonic names both controls that share it.
    QVERIFY2(!controlOfMnemonic.contains(mnemonic),
             qPrintable(text.key() + " and " + controlOfMnemonic[mnemonic]));
    controlOfMnemonic[mnemonic] = text.key();
  }
}

// The disabled "yyyymmdd.CCF" is passed over; after the log, Tab comes round again.
void MainFormTest::tabGoesThroughTheControlsInOrder() {
  StoreSites({"12", "14"});
  ShownWindow shown;
  // Keyboard focus, and so Tab, works only in the active window.
  QApplication::setActiveWindow(&shown.Window);
  QVERIFY(QTest::qWaitForWindowActive(&shown.Window, kHangTimeoutMs));
  shown.Named<QPushButton>("ConfigureButton").setFocus();
  QStringList order;
  // Fifteen steps cover the fourteen controls listed below and one more, proving Tab comes round
  // to the first again.
  for (int step = 0; step < 15; ++step) {
    order << QApplication::focusWidget()->objectName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  QCOMPARE(order,
           QStringList({"ConfigureButton", "SiteTabControl", "XMLDataEditCFG", "XMLDataButton",
                        "DetinationDirectoryTextEditCFG", "DestinationBrowseButton",
                        "ScheduleOutCheckBoxCFG", "ShiftsCheckBoxCFG", "SCDHRSCheckBoxCFG",
                        "EMPJQZUBCheckBoxCFG", "PROJCheckBoxCFG", "ProcessButton", "CloseButton",
                        "StatusMemo", "ConfigureButton"}));
}

// Cancelling the countdown keeps the window open. Closed then, the program ends as a
// cancelled countdown without a window does; after Process, with that run's status
// (site 12 has no data file).
void MainFormTest::cancelledCountdownKeepsTheWindowOpen_data() {
  QTest::addColumn<bool>("process");
  QTest::addColumn<int>("status");
  QTest::newRow("closed without a run") << false << int(esInterrupted);
  QTest::newRow("Process pressed") << true << int(esSiteFailed);
}

void MainFormTest::cancelledCountdownKeepsTheWindowOpen() {
  QFETCH(bool, process);
  QFETCH(int, status);
  StoreSites({"12"});
  CommandLineSettings automatic;
  automatic.AutoProcess = true;
  // A countdown of 30; the canceller cancels it within about 10 ms of its appearing.
  automatic.Delay = 30;
  // Created before the window, whose countdown opens as it starts.
  const CountdownCanceller canceller;
  ShownWindow shown(automatic);
  // The cancelled countdown sets esInterrupted while the window stays open.
  QTRY_COMPARE_WITH_TIMEOUT(shown.Window.ProgramExitStatus(), std::optional<int>(esInterrupted),
                            kHangTimeoutMs);
  QVERIFY(shown.Window.isVisible());
  QCOMPARE(shown.Status().text(), QStringLiteral("No transfer perfomed"));
  // Site 12 has no data file, so a run fails it and replaces the interrupted status.
  if (process) shown.Process();
  // Closing does not change the status set before; the comparison below reads it.
  shown.Window.close();
  QCOMPARE(shown.Window.ProgramExitStatus(), std::optional<int>(status));
}

// Runs every test of this class with the given command line; QTest::qExec returns non-zero when a
// test failed.
int RunMainFormTests(int argc, char** argv) {
  MainFormTest test;
  return QTest::qExec(&test, argc, argv);
}

}  // namespace faldine

#include "MainFormTest.moc"
