// The look every window and dialog of the program shares, and the parts of a fixed-size
// dialog: caption, size, centring on the screen, named buttons and the OK/Cancel pair.
#pragma once

#include <QString>

class QApplication;
class QBoxLayout;
class QDialog;
class QPushButton;
class QWidget;

namespace faldine {

// Gives the whole application the Fusion style with a white palette and the font Tahoma
// at 10 points, or the default sans-serif font at 10 points where Tahoma is not installed.
// Call once, after the application object exists and before any window is created.
void ApplyWindowLook(QApplication& application);

// Makes `dialog` a dialog with a fixed border: the caption `caption`, a client area of
// `width` by `height` pixels that the user cannot resize, and no minimize or maximize
// button.
void SetUpFixedDialog(QDialog& dialog, const QString& caption, int width, int height);

// Moves `window` so that it stands in the middle of the available area of its screen.
void CenterOnScreen(QWidget& window);

// Adds to `layout` the button `name` of `owner`, captioned `caption`.
QPushButton* AddButton(QWidget& owner, QBoxLayout& layout, const QString& caption,
                       const QString& name);

// Adds to `row`, right-aligned, the button "OKBtn" captioned `okCaption` (the default
// button, which ends `dialog` with OK) and the button "Cancel" named "CancelBtn" (which
// ends it with Cancel, as Escape and the close box do). The buttons belong to `dialog`.
void AddOkCancelButtons(QDialog& dialog, QBoxLayout& row, const QString& okCaption);

}  // namespace faldine
