/*
 * Builds the fixed-size site dialog and keeps its list box, its buttons and the caller's TSiteList
 * in step. Each edit slot changes FSites directly; ShowSites then refills the box from it, and
 * UpdateButtons enables Modify and Remove from HasSelection. Clicks in the box only move
 * FSites.Selected. Names are asked for through FInputBox, a QInputDialog until SetInputBox
 * replaces it, and AskSiteName turns cancelled or blank answers into nothing.
 */
#include "window/SiteDialogUnit.h"

#include <QBoxLayout>
#include <QFrame>
#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

#include "text/TextUtils.h"
#include "window/WindowLook.h"

namespace faldine {

namespace {

constexpr int kClientWidth = 409;
constexpr int kClientHeight = 218;
constexpr int kListWidth = 281;
constexpr int kListHeight = 145;

const QString kSitePrompt = QStringLiteral("Site: ");

// Cancel becomes std::nullopt; an accepted empty text stays an empty string, which AskSiteName
// then refuses.
std::optional<QString> AskWithInputDialog(QWidget* parent, const QString& title,
                                          const QString& prompt, const QString& defaultText) {
  bool accepted = false;
  const QString text =
      QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, defaultText, &accepted);
  if (!accepted) return std::nullopt;
  return text;
}

}  // namespace

TSiteConfigDlg::TSiteConfigDlg(TSiteList& sites, QWidget* parent)
    : QDialog(parent),
      FSites(sites),
      FInputBox([this](const QString& title, const QString& prompt, const QString& defaultText) {
        // Passing this makes the dialog the parent of the QInputDialog, so the box opens over it.
        return AskWithInputDialog(this, title, prompt, defaultText);
      }) {
  SetUpFixedDialog(*this, QStringLiteral("Configure Sites"), kClientWidth, kClientHeight);

  auto* panel = new QFrame(this);
  panel->setFrameShape(QFrame::StyledPanel);
  auto* panelRow = new QHBoxLayout(panel);

  SiteListBox = new QListWidget(panel);
  SiteListBox->setObjectName(QStringLiteral("SiteListBox"));
  SiteListBox->setFixedSize(kListWidth, kListHeight);
  panelRow->addWidget(SiteListBox);

  auto* buttonColumn = new QVBoxLayout;
  QPushButton* addSiteButton =
      AddButton(*panel, *buttonColumn, QStringLiteral("Add"), QStringLiteral("AddSiteButton"));
  ModifySiteButton = AddButton(*panel, *buttonColumn, QStringLiteral("Modify"),
                               QStringLiteral("ModifySiteButton"));
  RemoveSiteButton = AddButton(*panel, *buttonColumn, QStringLiteral("Remove"),
                               QStringLiteral("RemoveSiteButton"));
  buttonColumn->addStretch();
  panelRow->addLayout(buttonColumn);
  // Nothing is selected while the dialog is built; showEvent sets the real state.
  ModifySiteButton->setEnabled(false);
  RemoveSiteButton->setEnabled(false);

  auto* bottomRow = new QHBoxLayout;
  AddOkCancelButtons(*this, *bottomRow, QStringLiteral("OK"));

  auto* dialogColumn = new QVBoxLayout(this);
  dialogColumn->addWidget(panel);
  dialogColumn->addLayout(bottomRow);

  // currentRowChanged reports -1 when the box loses its current row, and SiteListBoxClick stores
  // that as no selection.
  connect(SiteListBox, &QListWidget::currentRowChanged, this, &TSiteConfigDlg::SiteListBoxClick);
  connect(addSiteButton, &QPushButton::clicked, this, &TSiteConfigDlg::AddSiteButtonClick);
  connect(ModifySiteButton, &QPushButton::clicked, this, &TSiteConfigDlg::ModifySiteButtonClick);
  connect(RemoveSiteButton, &QPushButton::clicked, this, &TSiteConfigDlg::RemoveSiteButtonClick);
}

void TSiteConfigDlg::SetInputBox(TInputBox inputBox) { FInputBox = std::move(inputBox); }

void TSiteConfigDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CenterOnScreen(*this);
  FormShow();
}

void TSiteConfigDlg::FormShow() {
  ShowSites();
  UpdateButtons();
}

void TSiteConfigDlg::SiteListBoxClick(int row) {
  FSites.Selected = row;
  UpdateButtons();
}

void TSiteConfigDlg::AddSiteButtonClick() {
  const std::optional<std::string> name = AskSiteName(QStringLiteral("Enter site name"), {});
  // A name already present in another case, such as "Alpha" when "alpha" exists, is not added, and
  // the list stays as it was.
  const bool known =
      name && std::any_of(FSites.Names.begin(), FSites.Names.end(),
                          [&](const std::string& existing) { return SameText(existing, *name); });
  if (name && !known) {
    FSites.Names.push_back(*name);
    FSites.Selected = 0;
    ShowSites();
  }
  UpdateButtons();
}

void TSiteConfigDlg::ModifySiteButtonClick() {
  if (HasSelection()) {
    std::string& selected = FSites.Names[static_cast<std::size_t>(FSites.Selected)];
    // A cancelled or blank answer leaves the name as it was; the selection stays on the renamed
    // site.
    if (const std::optional<std::string> name =
            AskSiteName(QStringLiteral("Update site name"), selected)) {
      selected = *name;
      ShowSites();
    }
  }
  UpdateButtons();
}

void TSiteConfigDlg::RemoveSiteButtonClick() {
  if (HasSelection()) {
    FSites.Names.erase(FSites.Names.begin() + FSites.Selected);
    // The selection moves to the last remaining site: removing the second of three leaves Selected
    // at 1, and removing the only site leaves -1, which turns the buttons off.
    FSites.Selected = static_cast<int>(FSites.Names.size()) - 1;
    ShowSites();
  }
  UpdateButtons();
}

void TSiteConfigDlg::UpdateButtons() {
  const bool selected = HasSelection();
  ModifySiteButton->setEnabled(selected);
  RemoveSiteButton->setEnabled(selected);
}

void TSiteConfigDlg::ShowSites() {
  const QSignalBlocker quiet(SiteListBox);  // filling the box is no click on it
  SiteListBox->clear();
  for (const std::string& name : FSites.Names) SiteListBox->addItem(QString::fromStdString(name));
  // A Selected outside Names is shown as no current row, so the box never gets an index past its
  // end.
  SiteListBox->setCurrentRow(HasSelection() ? FSites.Selected : -1);
}

bool TSiteConfigDlg::HasSelection() const {
  // Selected of -1, or a position past the end of Names, counts as no selection.
  return FSites.Selected >= 0 && FSites.Selected < static_cast<int>(FSites.Names.size());
}

std::optional<std::string> TSiteConfigDlg::AskSiteName(const QString& title,
                                                       const std::string& defaultName) {
  const std::optional<QString> answer =
      FInputBox(title, kSitePrompt, QString::fromStdString(defaultName));
  if (!answer) return std::nullopt;
  // An answer of only spaces trims to empty and is refused like a cancel.
  const std::string name(Trim(answer->toStdString()));
  if (name.empty()) return std::nullopt;
  return name;
}

}  // namespace faldine
