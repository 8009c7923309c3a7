/*
 * Builds the main window's controls in code and ties them to a site store and to the run of all
 * sites. The tab bar lists the sites, and the location and option controls show one site's
 * settings at a time. Switching tabs, opening the site dialog and closing the window each store
 * the shown site's controls before other settings replace them. The window also serves as the
 * run's site host (site count, current site, each site's settings) and keeps the log, the settings
 * messages and the exit status that an automatic run ends with. The store is opened when the
 * window is first shown.
 */
#include "window/FaldineMainFormUnit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTextDocument>
#include <QTimer>

#include <cmath>
#include <exception>
#include <iostream>

#include "app/HeadlessRunner.h"
#include "files/AnsiTextFile.h"
#include "settings/CommaText.h"
#include "settings/OpenSiteStore.h"
#include "settings/QtStrings.h"
#include "window/MiddleElidedLabel.h"
#include "window/StartDlgUnit.h"
#include "window/WindowLook.h"

namespace faldine {

namespace {

// Pixel sizes of the designed window. The panels below the log get fixed heights, so resizing the
// window changes only the log pane's room.
constexpr int kClientWidth = 591;
constexpr int kClientHeight = 364;
constexpr int kStatusLabelWidth = 365;
constexpr int kStatusLabelHeight = 27;
constexpr int kSiteTabsHeight = 131;
constexpr int kOptionsRowHeight = 110;
constexpr int kStdOptionsWidth = 297;
constexpr int kBottomBarHeight = 41;
constexpr int kLogPaneMargin = 10;
constexpr int kLogPaneLeastLines = 8;
constexpr int kPanelMargin = 4;
constexpr int kLabelSpacing = 6;

// Sets the Qt object name and returns the same pointer, so a control is created, named and stored
// in one expression; the edit and check names are those the settings keys are built from.
template <typename Control>
Control* Named(Control* control, const QString& name) {
  control->setObjectName(name);
  return control;
}

QLabel* AddLabel(QWidget& owner, QBoxLayout& row, const QString& caption, const QString& name) {
  auto* label = Named(new QLabel(caption, &owner), name);
  row.addWidget(label);
  return label;
}

QCheckBox* AddCheckBox(QGroupBox& group, const QString& caption, const QString& name) {
  auto* box = Named(new QCheckBox(caption, &group), name);
  group.layout()->addWidget(box);
  return box;
}

// A layout constructed with the group as parent becomes the group's layout, which AddCheckBox
// later reaches through group.layout().
QGroupBox* OptionsGroup(QWidget& owner, const QString& caption, const QString& name) {
  auto* group = Named(new QGroupBox(caption, &owner), name);
  new QVBoxLayout(group);
  return group;
}

// A row of the location group: label, text field that widens, Browse button.
// The label's mnemonic moves to the text field.
QLineEdit* AddLocationRow(QWidget& owner, QGridLayout& grid, int row, const QString& caption,
                          const QString& labelName, const QString& editName,
                          QPushButton*& browseButton, const QString& buttonCaption,
                          const QString& buttonName) {
  auto* label = Named(new QLabel(caption, &owner), labelName);
  grid.addWidget(label, row, 0);
  auto* edit = Named(new QLineEdit(&owner), editName);
  // The buddy makes the label's mnemonic (Alt+Q for "&QOR XML Data") move focus to the text field.
  label->setBuddy(edit);
  grid.addWidget(edit, row, 1);
  browseButton = Named(new QPushButton(buttonCaption, &owner), buttonName);
  grid.addWidget(browseButton, row, 2);
  return edit;
}

// The height of `pane` that shows `lines` lines of its font whole. The text layout
// places each line at whole pixels, rounding the font's line spacing up.
int HeightForLines(const QPlainTextEdit& pane, int lines) {
  // Each part is rounded up on its own. Example: line spacing 15.2, document margin 4 and frame 1
  // give 8 × 16 + 2 × (4 + 1) = 138 pixels for eight lines.
  const auto pixels = [](qreal length) { return static_cast<int>(std::ceil(length)); };
  return lines * pixels(QFontMetricsF(pane.font()).lineSpacing()) +
         2 * (pixels(pane.document()->documentMargin()) + pane.frameWidth());
}

}  // namespace

// Turns a chosen .qor file into the XML file beside it, so "/data/Site.QOR" becomes
// "/data/SiteXMLOut.xml"; any other path is returned as chosen.
QString XMLDataPathFor(const QString& chosenPath) {
  static const QString kQorExtension = QStringLiteral(".qor");
  if (!chosenPath.endsWith(kQorExtension, Qt::CaseInsensitive)) return chosenPath;
  // The extension begins at the last dot of the file name, not of a folder.
  const QString fileName = QFileInfo(chosenPath).fileName();
  if (fileName.lastIndexOf(u'.') != fileName.size() - kQorExtension.size()) return chosenPath;
  // chopped removes the extension in whatever letter case it was typed, and "XMLOut.xml" replaces
  // it.
  return chosenPath.chopped(kQorExtension.size()) + QStringLiteral("XMLOut.xml");
}

// Proposes the log beside the data file under its complete base name: "/data/Site.v2.xml" gives
// "/data/Site.v2.Log". A blank path gives an empty string, which SaveLogClick takes as no
// proposal.
QString LogFileFor(const QString& xmlDataPath) {
  if (xmlDataPath.trimmed().isEmpty()) return {};
  const QFileInfo dataFile(xmlDataPath);
  return dataFile.dir().filePath(dataFile.completeBaseName() + QStringLiteral(".Log"));
}

// Only the controls are built here. The store is opened in FormShow on the first show, so the
// close handler, guarded by FShown, writes nothing for a window that was never shown.
TFaldineMainForm::TFaldineMainForm(const QString& storeName, CommandLineSettings settings,
                                   QWidget* parent)
    : QWidget(parent), FCommandLine(std::move(settings)), FStoreName(storeName) {
  setObjectName(QStringLiteral("FaldineMainForm"));
  BuildControls();
  const std::string version = GetVersionText(false);
  setWindowTitle(version.empty() ? QStringLiteral("Faldine")
                                 : QStringLiteral("Faldine ") + ToQString(version));
  // The designed size. It leaves the log pane no room: the layout grows the window to
  // show the pane's least lines, also when a smaller size is restored.
  resize(kClientWidth, kClientHeight);
}

TFaldineMainForm::~TFaldineMainForm() = default;

// ---------------------------------------------------------------------------------------
// Layout

void TFaldineMainForm::BuildControls() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Only the top group stretches. The three panels below it have fixed heights, so any extra
  // window height goes to the log pane inside this group.
  column->addWidget(BuildTopGroup(), 1);
  column->addWidget(BuildSiteTabs());
  column->addWidget(BuildOptionsRow());
  column->addWidget(BuildBottomBar());
  // Enter on a focused button presses that button, as in a dialog, rather than Process.
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(true);
  SetTabOrder();
}

void TFaldineMainForm::SetTabOrder() {
  // Qt chains focus from each widget to the next in this array, so Tab follows the window's visual
  // order from the Configure button to the log pane. A new control needs its place here.
  QWidget* const order[] = {ConfigureButton,
                            SiteTabControl,
                            XMLDataEditCFG,
                            XMLDataButton,
                            DetinationDirectoryTextEditCFG,
                            DestinationBrowseButton,
                            ScheduleOutCheckBoxCFG,
                            ShiftsCheckBoxCFG,
                            CCFCheckBoxCFG,
                            SCDHRSCheckBoxCFG,
                            EMPJQZUBCheckBoxCFG,
                            PROJCheckBoxCFG,
                            ProcessButton,
                            CloseButton,
                            StatusMemo};
  for (std::size_t index = 1; index < std::size(order); ++index)
    QWidget::setTabOrder(order[index - 1], order[index]);
}

QWidget* TFaldineMainForm::BuildTopGroup() {
  auto* group = Named(new QGroupBox(QStringLiteral("&Restaurant Sites"), this),
                      QStringLiteral("TopGroupBox"));
  auto* column = new QVBoxLayout(group);
  column->setContentsMargins(kLogPaneMargin, 0, kLogPaneMargin, kLogPaneMargin);
  column->setSpacing(0);

  auto* sitesRow = new QHBoxLayout;
  sitesRow->setSpacing(kLabelSpacing);
  AddLabel(*group, *sitesRow, QStringLiteral("Sites:"), QStringLiteral("SitesPromptLabel"));
  SiteNamesLabel = AddLabel(*group, *sitesRow, QStringLiteral("No sites defined"),
                            QStringLiteral("SiteNamesLabel"));
  sitesRow->addStretch();
  column->addLayout(sitesRow);

  auto* statusRow = new QHBoxLayout;
  statusRow->setSpacing(kLabelSpacing);
  AddLabel(*group, *statusRow, QStringLiteral("Status:"), QStringLiteral("StstusPromptLabel"));
  // A long status keeps its end ("Done.") in sight; the whole text is its tooltip.
  StatusLabel = Named(new MiddleElidedLabel(QStringLiteral("No transfer perfomed"), group),
                      QStringLiteral("StatusLabel"));
  // The fixed size keeps the status row steady however long the status text is.
  StatusLabel->setFixedSize(kStatusLabelWidth, kStatusLabelHeight);
  statusRow->addWidget(StatusLabel);
  statusRow->addStretch();
  ConfigureButton = AddButton(*group, *statusRow, QStringLiteral("Configure &Sites..."),
                              QStringLiteral("ConfigureButton"));
  column->addLayout(statusRow);

  StatusMemo = Named(new QPlainTextEdit(group), QStringLiteral("StatusMemo"));
  StatusMemo->setReadOnly(true);
  // With the scroll bar always shown, the text width stays the same when the log outgrows the
  // pane, so lines do not rewrap.
  StatusMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Never so low that the operator misses the log; it grows with the window.
  StatusMemo->setMinimumHeight(HeightForLines(*StatusMemo, kLogPaneLeastLines));
  // A custom menu request lets StatusMemoContextMenu extend the standard entries with Save Log.
  StatusMemo->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(StatusMemo, &QWidget::customContextMenuRequested, this,
          &TFaldineMainForm::StatusMemoContextMenu);
  column->addWidget(StatusMemo, 1);

  connect(ConfigureButton, &QPushButton::clicked, this, &TFaldineMainForm::ConfigureButtonClick);
  return group;
}

QWidget* TFaldineMainForm::BuildSiteTabs() {
  // Kept in a member so that UpdateSiteTabs can disable and hide the tabs and location fields
  // together when no site is defined.
  FSiteTabPanel = new QWidget(this);
  FSiteTabPanel->setFixedHeight(kSiteTabsHeight);
  auto* column = new QVBoxLayout(FSiteTabPanel);
  column->setContentsMargins(kPanelMargin, kPanelMargin, kPanelMargin, 0);
  column->setSpacing(0);
  SiteTabControl = Named(new QTabBar(FSiteTabPanel), QStringLiteral("SiteTabControl"));
  // Tabs keep their caption width instead of spreading over the whole bar.
  SiteTabControl->setExpanding(false);
  SiteTabControl->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  column->addWidget(SiteTabControl);

  auto* group =
      Named(new QGroupBox(QStringLiteral("Data and Destination &Location"), FSiteTabPanel),
            QStringLiteral("DestGroupBox"));
  auto* grid = new QGridLayout(group);
  grid->setContentsMargins(kLogPaneMargin, kPanelMargin, kLogPaneMargin, kPanelMargin);
  grid->setVerticalSpacing(kPanelMargin);
  XMLDataEditCFG =
      AddLocationRow(*group, *grid, 0, QStringLiteral("&QOR XML Data"), QStringLiteral("XMLLabel"),
                     QStringLiteral("XMLDataEditCFG"), XMLDataButton, QStringLiteral("&Browse..."),
                     QStringLiteral("XMLDataButton"));
  DetinationDirectoryTextEditCFG =
      AddLocationRow(*group, *grid, 1, QStringLiteral("&Detination Directory"),
                     QStringLiteral("DetinationDirectoryLabel"),
                     QStringLiteral("DetinationDirectoryTextEditCFG"), DestinationBrowseButton,
                     QStringLiteral("Bro&wse..."), QStringLiteral("DestinationBrowseButton"));
  column->addWidget(group);

  // currentChanged fires on every index change. UpdateSiteTabs blocks it while it rebuilds the
  // tabs, so only the operator's changes reach SiteTabControlChange.
  connect(SiteTabControl, &QTabBar::currentChanged, this, &TFaldineMainForm::SiteTabControlChange);
  connect(XMLDataButton, &QPushButton::clicked, this, &TFaldineMainForm::XMLDataButtonClick);
  connect(DestinationBrowseButton, &QPushButton::clicked, this,
          &TFaldineMainForm::DestinationBrowseButtonClick);
  return FSiteTabPanel;
}

QWidget* TFaldineMainForm::BuildOptionsRow() {
  auto* row = new QWidget(this);
  row->setFixedHeight(kOptionsRowHeight);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(kPanelMargin, kPanelMargin, kPanelMargin, kPanelMargin);

  QGroupBox* standard = OptionsGroup(*row, QStringLiteral("St&andard export options"),
                                     QStringLiteral("StdOptionsGroupBox"));
  standard->setFixedWidth(kStdOptionsWidth);
  ScheduleOutCheckBoxCFG = AddCheckBox(*standard, QStringLiteral("SC&HEDULE.OUT"),
                                       QStringLiteral("ScheduleOutCheckBoxCFG"));
  ShiftsCheckBoxCFG =
      AddCheckBox(*standard, QStringLiteral("SH&IFTS.TXT"), QStringLiteral("ShiftsCheckBoxCFG"));
  CCFCheckBoxCFG =
      AddCheckBox(*standard, QStringLiteral("&yyyymmdd.CCF"), QStringLiteral("CCFCheckBoxCFG"));
  // The CCF check is shown, loaded and stored, but the operator cannot change it here.
  CCFCheckBoxCFG->setEnabled(false);
  layout->addWidget(standard);

  QGroupBox* zub = OptionsGroup(*row, QStringLiteral("&ZUB export options"),
                                QStringLiteral("ZUBOptionsGroupBox"));
  SCDHRSCheckBoxCFG =
      AddCheckBox(*zub, QStringLiteral("SCDHRS-C.&TMP"), QStringLiteral("SCDHRSCheckBoxCFG"));
  EMPJQZUBCheckBoxCFG =
      AddCheckBox(*zub, QStringLiteral("&EMPJQZUB.DTX"), QStringLiteral("EMPJQZUBCheckBoxCFG"));
  PROJCheckBoxCFG =
      AddCheckBox(*zub, QStringLiteral("PR&OJ.DTX"), QStringLiteral("PROJCheckBoxCFG"));
  // Stretch 1 gives the ZUB group all the width that the fixed-width standard group leaves.
  layout->addWidget(zub, 1);
  return row;
}

QWidget* TFaldineMainForm::BuildBottomBar() {
  auto* bar = new QWidget(this);
  bar->setFixedHeight(kBottomBarHeight);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(kPanelMargin, kPanelMargin, kPanelMargin, kPanelMargin);
  row->addStretch();
  ProcessButton =
      AddButton(*bar, *row, QStringLiteral("&Process"), QStringLiteral("ProcessButton"));
  // Process is the default button; keyPressEvent also sends the Enter presses that reach the
  // window to it.
  ProcessButton->setDefault(true);
  CloseButton = AddButton(*bar, *row, QStringLiteral("&Close"), QStringLiteral("CloseButton"));
  connect(ProcessButton, &QPushButton::clicked, this, &TFaldineMainForm::ProcessButtonClick);
  // Close goes through close(), so closeEvent stores the settings just as it does when the window
  // is closed from its title bar.
  connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
  return bar;
}

// ---------------------------------------------------------------------------------------
// Showing and closing

void TFaldineMainForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // showEvent runs again each time the window is shown, for example after it is restored from the
  // taskbar. FShown limits the centring and loading to the first show.
  if (FShown) return;
  FShown = true;
  CenterOnScreen(*this);
  FormShow();
}

void TFaldineMainForm::FormShow() {
  // Copied before anything is loaded, because TellOperator, which the loading below may call, uses
  // AutoProcess to choose between a message box and a log line.
  AutoProcess = FCommandLine.AutoProcess;
  // Opens either the configuration file named on the command line or the per-user store named by
  // FStoreName; every message about the store goes through ReportSettingsMessage.
  FStore = OpenSiteStore(FCommandLine.ConfigFilePath, FStoreName.toStdString(),
                         [this](const std::string& message) { ReportSettingsMessage(message); });
  // The centred place when none is kept.
  restoreGeometry(QByteArray::fromStdString(FStore->LoadWindowGeometry()));
  // Stops when the store is unusable: the close is already queued, and no tab, settings or
  // automatic run is set up. closeEvent then finds no current tab, and SaveSites skips the
  // unusable store.
  if (!LoadSites()) return;
  UpdateSiteTabs();
  LoadSiteSettings();
  // The run starts once the window has been shown, not inside showing it.
  if (AutoProcess) QTimer::singleShot(0, this, &TFaldineMainForm::AutomaticRun);
}

void TFaldineMainForm::CloseOnUnreadableStore(const std::string& message) {
  // The status is set before the message, so the program ends with the configuration error however
  // the operator answers the box. The close is queued so that it happens after showing has
  // finished.
  FProgramExitStatus = esConfigurationError;
  TellOperator(message);
  QTimer::singleShot(0, this, &QWidget::close);
}

void TFaldineMainForm::closeEvent(QCloseEvent* event) {
  // Every way of closing keeps the current site's edits, not only the Close button.
  if (FShown) {
    // The current tab's controls are stored before the list is saved, so the last edits reach the
    // store. FShown keeps a window that was never shown from touching FStore, which FormShow
    // opens.
    StoreSiteSettings(SiteTabControl->currentIndex());
    SaveSites();
  }
  QWidget::closeEvent(event);
}

void TFaldineMainForm::keyPressEvent(QKeyEvent* event) {
  // Return and keypad Enter both count. Keypad Enter arrives with KeypadModifier, which counts as
  // plain only for that key. Any other key, or Enter with Ctrl, Shift or Alt, goes to QWidget's
  // own handling.
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  const bool plain = event->modifiers() == Qt::NoModifier ||
                     (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
  if (!enter || !plain) {
    QWidget::keyPressEvent(event);
    return;
  }
  // While Process is disabled, as after a finished run, Enter does nothing instead of starting a
  // second run.
  if (ProcessButton->isEnabled()) ProcessButton->click();
}

void TFaldineMainForm::AutomaticRun() {
  // A Delay of zero skips the countdown and runs at once.
  if (FCommandLine.Delay > 0) {
    TAutoStartDlg countdown(this);
    countdown.SetDelayTime(FCommandLine.Delay);
    if (countdown.exec() != QDialog::Accepted) {
      // The window stays open for the operator; closed without a run, the program ends
      // as a cancelled countdown without a window does.
      FProgramExitStatus = esInterrupted;
      return;
    }
  }
  // The window closes after the run, so an automatic run ends without the operator.
  FProgramExitStatus = AutomaticRunExitStatus(RunAllSites());
  close();
}

int TFaldineMainForm::AutomaticRunExitStatus(int runStatus) const {
  // A store that could not be read turns the status into whichever of the run's status and the
  // configuration error MoreUrgentExitStatus ranks first.
  return FStore->ReadFailure() ? MoreUrgentExitStatus(runStatus, esConfigurationError) : runStatus;
}

// ---------------------------------------------------------------------------------------
// The site list and the settings of the sites

bool TFaldineMainForm::LoadSites() {
  FSites.Names = FStore->LoadSites();
  // Each load selects the first site, or -1 for an empty list, which is QTabBar's index for no
  // tab.
  FSites.Selected = FSites.Names.empty() ? -1 : 0;
  const std::optional<std::string>& failure = FStore->ReadFailure();
  if (!failure) return true;
  // An unusable store closes the window. A store that only reported a read failure keeps the
  // window open after telling the operator.
  if (FStore->IsUnusable()) {
    CloseOnUnreadableStore(*failure);
    return false;
  }
  TellOperator(*failure);
  return true;
}

void TFaldineMainForm::SaveSites() {
  // Nothing is written to a store that could not be read, so an empty list taken from it does not
  // replace the settings it holds.
  if (FStore->IsUnusable()) return;
  FStore->SaveSites(FSites.Names);
  FStore->StoreWindowGeometry(saveGeometry().toStdString());
  // Geometry and list are only pending until Sync; its failure message reaches the operator
  // through a box or the log.
  if (!FStore->Sync()) TellOperator(FStore->WriteFailure());
}

void TFaldineMainForm::UpdateSiteTabs() {
  // The store learns the new list before the tabs are rebuilt, since later calls address a site by
  // its tab index together with its name.
  FStore->SiteListChanged(FSites.Names);
  // With the signals blocked, removeTab and addTab do not call SiteTabControlChange, which would
  // store the controls under tabs that are being replaced.
  const QSignalBlocker blocker(SiteTabControl);
  while (SiteTabControl->count() > 0) SiteTabControl->removeTab(0);
  const bool noSites = FSites.Names.empty();
  FSiteTabPanel->setEnabled(!noSites);
  FSiteTabPanel->setVisible(!noSites);
  StatusMemo->setVisible(!noSites);
  if (noSites) {
    FShownTab = -1;
    SiteNamesLabel->setText(QStringLiteral("(None defined)"));
    AddLogLine("No sites defined.");
    return;
  }
  for (const std::string& name : FSites.Names) {
    QString caption = ToQString(name);
    // Doubling '&' keeps a site named "A&B" from making B a mnemonic. The raw name goes into the
    // tab data, which SiteName reads.
    const int index = SiteTabControl->addTab(caption.replace(u'&', QStringLiteral("&&")));
    SiteTabControl->setTabData(index, ToQString(name));
  }
  // Example: with Selected 3 and only two tabs left after the dialog, tab 0 is selected.
  const int selected =
      FSites.Selected >= 0 && FSites.Selected < SiteTabControl->count() ? FSites.Selected : 0;
  SiteTabControl->setCurrentIndex(selected);
  // FShownTab names the tab whose settings the controls hold; SiteTabControlChange stores under it
  // before loading another tab.
  FShownTab = selected;
  const std::string commaText = ListToCommaText(FSites.Names);
  SiteNamesLabel->setText(ToQString(commaText));
  AddLogLine("Sites defined: " + commaText);
}

void TFaldineMainForm::ClearSiteSettingsControls() { ShowSettings(SiteSettings{}); }

void TFaldineMainForm::ShowSettings(const SiteSettings& settings) {
  XMLDataEditCFG->setText(ToQString(settings.XMLExportPath));
  DetinationDirectoryTextEditCFG->setText(ToQString(settings.DestinationDirectory));
  ScheduleOutCheckBoxCFG->setChecked(settings.ScheduleOutCheck);
  ShiftsCheckBoxCFG->setChecked(settings.ShiftsCheck);
  CCFCheckBoxCFG->setChecked(settings.CCFCheck);
  SCDHRSCheckBoxCFG->setChecked(settings.ScdHrsCheck);
  EMPJQZUBCheckBoxCFG->setChecked(settings.EmpJQZUBCheck);
  PROJCheckBoxCFG->setChecked(settings.ProjCheck);
}

void TFaldineMainForm::LoadSiteSettings() {
  // Cleared first, so that with no current tab the controls show no values left over from a
  // removed site.
  ClearSiteSettingsControls();
  const int index = SiteTabControl->currentIndex();
  if (index < 0) return;
  ShowSettings(FStore->LoadSiteSettings(index, SiteName(index)));
}

void TFaldineMainForm::StoreSiteSettings(int index) {
  // FShownTab of -1, or an index beyond a list that has since shrunk, stores nothing.
  if (index < 0 || index >= SiteTabControl->count()) return;
  FStore->StoreSiteSettings(index, SiteName(index), ReadSettings());
}

// ---------------------------------------------------------------------------------------
// Handlers

void TFaldineMainForm::SiteTabControlChange(int index) {
  // When currentChanged arrives, the tab bar already shows the new tab while the controls still
  // hold the old site's values, so they are stored under FShownTab and not under `index`.
  StoreSiteSettings(FShownTab);
  FShownTab = index;
  LoadSiteSettings();
}

void TFaldineMainForm::XMLDataButtonClick() {
  const QString chosen = QFileDialog::getOpenFileName(
      this, QStringLiteral("Browse for QOR output XML file to process"), XMLDataEditCFG->text(),
      QStringLiteral("XML file (*.XML);;QOR file (uses related XML file) (*.QOR);;"
                     "Text file (*.txt);;All files (*)"));
  // A cancelled dialog returns an empty string and leaves the field as it was; a .qor choice is
  // replaced by its XML file.
  if (!chosen.isEmpty()) XMLDataEditCFG->setText(XMLDataPathFor(chosen));
}

void TFaldineMainForm::DestinationBrowseButtonClick() {
  const QString chosen =
      QFileDialog::getExistingDirectory(this, QString(), DetinationDirectoryTextEditCFG->text());
  if (!chosen.isEmpty()) DetinationDirectoryTextEditCFG->setText(chosen);
}

void TFaldineMainForm::StatusMemoContextMenu(const QPoint& position) {
  // createStandardContextMenu gives the caller a new menu to own; the unique_ptr deletes it, and
  // the action with it, once exec returns.
  std::unique_ptr<QMenu> menu(StatusMemo->createStandardContextMenu());
  menu->addSeparator();
  QAction* saveLog = menu->addAction(QStringLiteral("Save Log..."));
  saveLog->setObjectName(QStringLiteral("SaveLogAction"));
  connect(saveLog, &QAction::triggered, this, &TFaldineMainForm::SaveLogClick);
  // exec blocks until the menu closes, so the Save Log action and its connection exist only for
  // this one showing.
  menu->exec(StatusMemo->mapToGlobal(position));
}

void TFaldineMainForm::SaveLogClick() {
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptSave);  // asks before replacing a file
  // The suffix is added only when the typed file name has none.
  dialog.setDefaultSuffix(QStringLiteral("Log"));
  dialog.setNameFilters({QStringLiteral("Log FIle (*.log)"), QStringLiteral("Text (*.txt)"),
                         QStringLiteral("All (*)")});
  // The proposal follows the XML field as it stands, so the log is offered beside the shown site's
  // data file.
  const QString proposed = LogFileFor(XMLDataEditCFG->text());
  if (!proposed.isEmpty()) {
    dialog.setDirectory(QFileInfo(proposed).path());
    dialog.selectFile(QFileInfo(proposed).fileName());
  }
  // A cancelled dialog, or an accepted one without a file, saves nothing.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const std::string path = dialog.selectedFiles().first().toStdString();
  AnsiTextFile file;
  // A failed open leaves written false, and the && then skips every WriteLine call.
  bool written = file.Open(path, AnsiTextFile::OpenMode::CreateOrTruncate);
  for (const QString& line : StatusMemo->toPlainText().split(u'\n'))
    written = written && file.WriteLine(line.toStdString());
  // Close is called first, so the file is closed in every case, and a failure to open, write or
  // close gives the one warning below.
  written = file.Close() && written;
  if (!written)
    QMessageBox::warning(
        this, kApplicationTitle,
        QStringLiteral("The log could not be saved as \"%1\".").arg(QString::fromStdString(path)));
}

void TFaldineMainForm::ConfigureButtonClick() {
  // The fields belong to the selected site: keep them before the list changes under
  // them, and show the selected site's settings afterwards.
  StoreSiteSettings(SiteTabControl->currentIndex());
  // On cancel, LoadSites reads the list back from the store, dropping any changes the dialog made
  // to FSites.
  TSiteConfigDlg dialog(FSites, this);
  if (dialog.exec() != QDialog::Accepted) LoadSites();
  // The tabs are rebuilt whether the dialog was accepted or not, so they match FSites either way.
  UpdateSiteTabs();
  LoadSiteSettings();
}

void TFaldineMainForm::ProcessButtonClick() {
  // The button stays disabled after the run, except after esBusy below, so one window gives one
  // run.
  ProcessButton->setEnabled(false);
  const int status = RunAllSites();
  // Only after a cancelled countdown: the program was started for an automatic run and
  // ends with the status of the run the operator started instead.
  if (AutoProcess) FProgramExitStatus = AutomaticRunExitStatus(status);
  // A run that found its files busy processed nothing: it may be started again.
  if (status == esBusy) ProcessButton->setEnabled(true);
}

int TFaldineMainForm::RunAllSites() {
  StatusMemo->clear();
  std::vector<std::string> logLines;
  RunResult result;
  // esSiteFailed stands when an exception ends the run before a status is computed.
  int status = esSiteFailed;
  try {
    RunOptions options;
    // The pane holds exactly the logger's list: the logger adds a message's lines to the
    // list before it passes them here, so a line beyond the list's count is one it left
    // out (the list was full).
    options.OnLogLine = [this, &logLines, shown = std::size_t{0}](const std::string& line) mutable {
      if (shown == logLines.size()) return;
      AddLogLine(line);
      ++shown;
    };
    // Notices and diagnostics go only to standard error during the run; the collected diagnostics
    // reach the pane afterwards through AppendAfterRun.
    options.OnNotice = [](const std::string& notice) { std::cerr << notice << '\n'; };
    options.OnDiagnostic = options.OnNotice;
    // The command line's Wait is taken as seconds for LockWait.
    options.LockWait = std::chrono::seconds(FCommandLine.Wait);
    // The window passes itself as the site host whose methods follow below, and gets back the
    // run's result and the logger's lines.
    result = ProcessAllSites(*this, XMLObjModel, logLines, options);
    // RunExitStatus is told whether the list is empty, so that no site defined can give its own
    // status.
    status = RunExitStatus(result, FSites.Names.empty());
  } catch (const std::exception& error) {
    const std::string message =
        std::string("Faldine stopped the run on an unexpected error: ") + error.what();
    std::cerr << message << '\n';
    AddLogLine(message);
  }
  // Runs after an exception as well: the settings messages, the diagnostics (none after an
  // exception, since result stays default) and the status label's final text end the log in that
  // order.
  AppendAfterRun(FSettingsMessages, result.Diagnostics, StatusLabel->text().toStdString());
  return status;
}

void TFaldineMainForm::AppendAfterRun(const std::vector<std::string>& settingsMessages,
                                      const std::vector<std::string>& diagnostics,
                                      const std::string& finalStatus) {
  for (const std::string& message : settingsMessages) AddLogLine(message);
  for (const std::string& diagnostic : diagnostics) AddLogLine(diagnostic);
  AddLogLine(finalStatus);
}

void TFaldineMainForm::AddLogLine(const std::string& line) {
  StatusMemo->appendPlainText(ToQString(line));
  // The run handles no events: paint now, so that the operator sees it progress.
  StatusMemo->repaint();
}

void TFaldineMainForm::ReportSettingsMessage(const std::string& message) {
  // Each message goes to standard error and to the pane now, and into FSettingsMessages, because
  // RunAllSites clears the pane and repeats these messages at the end of every run's log.
  std::cerr << message << '\n';
  FSettingsMessages.push_back(message);
  AddLogLine(message);
}

void TFaldineMainForm::TellOperator(const std::string& message) {
  // During an automatic run a modal box would halt the program, so the message is logged instead.
  if (AutoProcess)
    ReportSettingsMessage(message);
  else
    QMessageBox::warning(this, kApplicationTitle, ToQString(message));
}

// ---------------------------------------------------------------------------------------
// The site host of the run

int TFaldineMainForm::SiteCount() const { return SiteTabControl->count(); }

int TFaldineMainForm::CurrentSite() const { return SiteTabControl->currentIndex(); }

// Selecting a tab emits currentChanged, so SiteTabControlChange stores the previous site's
// controls and loads the new site's settings.
void TFaldineMainForm::MakeSiteCurrent(int index) { SiteTabControl->setCurrentIndex(index); }

SiteSettings TFaldineMainForm::ReadSettings() {
  SiteSettings settings;
  const int index = SiteTabControl->currentIndex();
  // With no tab, SiteName stays empty.
  if (index >= 0) settings.SiteName = SiteName(index);
  settings.XMLExportPath = XMLDataEditCFG->text().toStdString();
  settings.DestinationDirectory = DetinationDirectoryTextEditCFG->text().toStdString();
  settings.ScheduleOutCheck = ScheduleOutCheckBoxCFG->isChecked();
  settings.ShiftsCheck = ShiftsCheckBoxCFG->isChecked();
  settings.CCFCheck = CCFCheckBoxCFG->isChecked();
  settings.ScdHrsCheck = SCDHRSCheckBoxCFG->isChecked();
  settings.EmpJQZUBCheck = EMPJQZUBCheckBoxCFG->isChecked();
  settings.ProjCheck = PROJCheckBoxCFG->isChecked();
  return settings;
}

// The current site's settings are those of the controls; another site's are those its
// tab shows once selected.
SiteSettings TFaldineMainForm::SettingsOf(int index) {
  // Reading the controls includes edits that have not been stored yet.
  if (index == SiteTabControl->currentIndex()) return ReadSettings();
  return FStore->LoadSiteSettings(index, SiteName(index));
}

std::string TFaldineMainForm::SiteName(int index) const {
  // The tab data holds the name as stored; the caption has its '&' doubled.
  return SiteTabControl->tabData(index).toString().toStdString();
}

void TFaldineMainForm::WriteDestinationDirectory(const std::string& directory) {
  // Only the field changes; the store gets the new directory the next time this tab's settings are
  // stored.
  DetinationDirectoryTextEditCFG->setText(ToQString(directory));
}

void TFaldineMainForm::ShowStatus(const std::string& status) {
  // Painted at once for the same reason as AddLogLine's repaint.
  StatusLabel->SetFullText(ToQString(status));
  StatusLabel->repaint();
}

}  // namespace faldine
