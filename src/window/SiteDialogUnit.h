// The site dialog: adds, renames and removes the sites of the main window's site list.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;

namespace faldine {

// The main window's site list: the site names in order (UTF-8) and the selected position.
struct TSiteList {
  std::vector<std::string> Names;
  // 0-based position of the selected site; -1 when none is selected. A position outside
  // Names counts as none.
  int Selected = -1;
};

// Modal dialog "Configure Sites" that edits a TSiteList in place. It keeps no copy: every
// Add, Modify and Remove changes the list at once, and the list box shows it. Whether the
// edits stay is the owner's decision when the dialog ends: OK (Accepted) keeps them;
// Cancel, Escape or the close box (Rejected) ask the owner to reload the list from its
// store.
//
// Names are compared ignoring the case of ASCII letters only; answers are trimmed of the
// characters of code 32 or less at both ends.
class TSiteConfigDlg : public QDialog {
  Q_OBJECT

 public:
  // Asks for a text: title, prompt and default text. Returns the text entered, or nothing
  // when the user cancelled.
  using TInputBox = std::function<std::optional<QString>(
      const QString& title, const QString& prompt, const QString& defaultText)>;

  // The dialog edits `sites`, which must outlive it. The input boxes are asked with
  // QInputDialog until SetInputBox replaces it.
  explicit TSiteConfigDlg(TSiteList& sites, QWidget* parent = nullptr);

  // Replaces how the names are asked for (tests answer the input boxes with it).
  void SetInputBox(TInputBox inputBox);

 protected:
  void showEvent(QShowEvent* event) override;

 private slots:
  void SiteListBoxClick(int row);
  void AddSiteButtonClick();
  void ModifySiteButtonClick();
  void RemoveSiteButtonClick();

 private:
  // Shows the list and its selection, then updates the buttons.
  void FormShow();
  // Modify and Remove are enabled exactly when a site is selected.
  void UpdateButtons();
  // Fills the list box from the site list and selects its selected position.
  void ShowSites();
  bool HasSelection() const;
  // Asks for a site name with the input box: the answer trimmed, or nothing when the
  // input box was cancelled or the answer is blank.
  std::optional<std::string> AskSiteName(const QString& title, const std::string& defaultName);

  TSiteList& FSites;
  TInputBox FInputBox;
  QListWidget* SiteListBox;
  QPushButton* ModifySiteButton;
  QPushButton* RemoveSiteButton;
};

}  // namespace faldine
