// The main window: the configured sites as tabs, the settings of the selected site,
// the status line and the log pane, and the buttons Configure Sites..., Process and
// Close. It keeps the sites and their settings in the site store that the command line
// chooses (settings/OpenSiteStore.h): the settings store, or a site configuration file
// named on the command line. It is the site host of the run.
#pragma once

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/JQParamEvalUnit.h"
#include "processing/ProcessingRun.h"
#include "window/SiteDialogUnit.h"
#include "xml/XmlDocument.h"

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;

namespace faldine {

class MiddleElidedLabel;
class SiteStore;

// The title of the program's message boxes.
inline const QString kApplicationTitle = QStringLiteral("Faldine Utility");

// The XML data file that a file chosen in the open-file dialog stands for: a ".qor"
// file (any letter case) stands for the file of the same name with "XMLOut.xml" in
// place of its extension ("C:\In\Week.QOR" → "C:\In\WeekXMLOut.xml"); any other file
// for itself.
QString XMLDataPathFor(const QString& chosenPath);

// The file the log is offered to be saved as: the XML data file's folder and name with
// the extension ".Log" ("/in/Week.xml" → "/in/Week.Log"); empty when there is no data file.
QString LogFileFor(const QString& xmlDataPath);

class TFaldineMainForm : public QWidget, public TSiteHost {
  Q_OBJECT

 public:
  // Creates the window, captioned "Faldine" and the program's three-part version.
  // `storeName` names the settings store (the program file's base name); `settings`
  // are the command line's, taken when the window is first shown: a configuration file
  // path keeps the sites in that file (never saved) instead of the settings store, and
  // automatic mode runs every site once shown and then closes the window.
  TFaldineMainForm(const QString& storeName, CommandLineSettings settings,
                   QWidget* parent = nullptr);
  ~TFaldineMainForm() override;

  // The exit status the program ends with once the window has closed, when it is not
  // that of the event loop (see app/ExitStatus.h). In automatic mode: the run's (at least
  // esConfigurationError when the site store could not be read), also of a run started
  // with Process after the countdown was cancelled, or esInterrupted when the countdown
  // was cancelled and no run followed. esConfigurationError when the site store cannot be
  // used at all. Nothing else.
  std::optional<int> ProgramExitStatus() const { return FProgramExitStatus; }

  // The site host of the run: the sites are the tabs in order, the current site is the
  // selected tab and its settings are those of the controls.
  int SiteCount() const override;
  int CurrentSite() const override;
  void MakeSiteCurrent(int index) override;
  SiteSettings ReadSettings() override;
  SiteSettings SettingsOf(int index) override;
  void WriteDestinationDirectory(const std::string& directory) override;
  void ShowStatus(const std::string& status) override;

 protected:
  void showEvent(QShowEvent* event) override;
  // Stores the current site's settings and the site list.
  void closeEvent(QCloseEvent* event) override;
  // Enter that no control took (in a text field, on a check box) presses Process, as it
  // presses the default button of a dialog.
  void keyPressEvent(QKeyEvent* event) override;

 private slots:
  // Stores the settings of the tab being left, then loads those of the selected one.
  void SiteTabControlChange(int index);
  void XMLDataButtonClick();
  void DestinationBrowseButtonClick();
  void ConfigureButtonClick();
  void ProcessButtonClick();
  // The log pane's context menu: its standard entries and "Save Log...".
  void StatusMemoContextMenu(const QPoint& position);
  // Asks where to save the log pane's lines and saves them there.
  void SaveLogClick();
  // The automatic run: the countdown unless the delay is 0, then the run and closing.
  void AutomaticRun();

 private:
  void BuildControls();
  QWidget* BuildTopGroup();
  QWidget* BuildSiteTabs();
  QWidget* BuildOptionsRow();
  QWidget* BuildBottomBar();
  // Tab goes through the controls from top to bottom, the log last.
  void SetTabOrder();

  void FormShow();
  // The site store cannot be used: the operator is told, nothing is shown, run or
  // stored, and the window closes, ending the program with exit status 2.
  void CloseOnUnreadableStore(const std::string& message);
  // The site list from the store. When the store could not be read the operator is told,
  // and the window goes on with the sites read before the failure, or closes when the
  // store cannot be used at all (false).
  bool LoadSites();
  // With a store that can be used: the site list and the window's size and position into
  // the store, written out at once; the operator is told when that fails.
  void SaveSites();
  void UpdateSiteTabs();
  // The selected tab's settings into the controls, after clearing them.
  void LoadSiteSettings();
  // The controls into the settings of the site at tab `index`.
  void StoreSiteSettings(int index);
  // The name of the site at tab `index` (its caption without the '&' escapes).
  std::string SiteName(int index) const;
  void ClearSiteSettingsControls();
  void ShowSettings(const SiteSettings& settings);
  // Runs every site; the exit status a run without a window would give.
  int RunAllSites();
  // The exit status the program ends with after an automatic run that ended with
  // `runStatus`.
  int AutomaticRunExitStatus(int runStatus) const;
  // Appends to the log pane, after the run's own lines, the settings messages shown
  // again (the run cleared the pane), the diagnostics of the sites that failed, and the
  // final status as the last line.
  void AppendAfterRun(const std::vector<std::string>& settingsMessages,
                      const std::vector<std::string>& diagnostics, const std::string& finalStatus);
  // A line of the log pane, shown at once.
  void AddLogLine(const std::string& line);
  // A message about the settings: on standard error and in the log pane, and kept to be
  // shown again after a run has cleared the pane.
  void ReportSettingsMessage(const std::string& message);
  // A message the operator must see: in a box, or in automatic mode, where nobody is
  // there to click one, as a settings message.
  void TellOperator(const std::string& message);

  CommandLineSettings FCommandLine;
  bool AutoProcess = false;
  std::unique_ptr<SiteStore> FStore;  // once shown
  QString FStoreName;
  TXmlDocument XMLObjModel{kDataFileStorage};
  TSiteList FSites;
  int FShownTab = -1;  // the tab whose settings the controls hold
  bool FShown = false;
  std::vector<std::string> FSettingsMessages;
  std::optional<int> FProgramExitStatus;

  QLabel* SiteNamesLabel = nullptr;
  MiddleElidedLabel* StatusLabel = nullptr;
  QPlainTextEdit* StatusMemo = nullptr;
  QWidget* FSiteTabPanel = nullptr;  // the tabs and their page
  QTabBar* SiteTabControl = nullptr;
  QLineEdit* XMLDataEditCFG = nullptr;
  QLineEdit* DetinationDirectoryTextEditCFG = nullptr;
  QCheckBox* ScheduleOutCheckBoxCFG = nullptr;
  QCheckBox* ShiftsCheckBoxCFG = nullptr;
  QCheckBox* CCFCheckBoxCFG = nullptr;
  QCheckBox* SCDHRSCheckBoxCFG = nullptr;
  QCheckBox* EMPJQZUBCheckBoxCFG = nullptr;
  QCheckBox* PROJCheckBoxCFG = nullptr;
  QPushButton* ConfigureButton = nullptr;
  QPushButton* XMLDataButton = nullptr;
  QPushButton* DestinationBrowseButton = nullptr;
  QPushButton* ProcessButton = nullptr;
  QPushButton* CloseButton = nullptr;
};

}  // namespace faldine
