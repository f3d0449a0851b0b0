#pragma once
// The controls the editor's window is made of, one class per kind chosen
// here, and how the window (and its tests) read, set and press them. The
// window never names a control class itself.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class TmlText;

using TControlEvent = std::function<void(QObject* Sender)>;

// The framework's painted panel without bevels; a caption, when given, stands at its left.
QWidget* NewPanel(QWidget* Parent, const QString& Name, int BorderWidth = 0, bool ShowCaption = false);
// Places a control along the right edge of its panel, full height.
void AlignRight(QWidget* Control);
// A label; WordWrap labels take two lines of Width.
QWidget* NewLabel(QWidget* Parent, const QString& Name, const QString& Caption, int Width = 0, bool WordWrap = false);
// A one-line edit; OnChange runs on every change of its text.
QWidget* NewEdit(QWidget* Parent, const QString& Name, int Width, const TControlEvent& OnChange);
// A check box; OnClick runs when the operator (or SetChecked) changes it.
QWidget* NewCheckBox(QWidget* Parent, const QString& Name, const QString& Caption, const TControlEvent& OnClick);
// A drop-down list without free text; OnChange runs when the selection changes.
QWidget* NewComboList(QWidget* Parent, const QString& Name, const QStringList& Items, int Width,
                      const TControlEvent& OnChange);
// A glass button with a picture of the framework's button kinds (Kind, a
// kind's identifier such as "mkSave_Green"; empty: none). Tag is read back
// with ControlTag. A button whose caption is not visible shows only its
// picture, and its caption when the picture is missing.
QWidget* NewButton(QWidget* Parent, const QString& Name, const QString& Caption, const QString& Kind, int Width,
                   int Height, const TControlEvent& OnClick, int Tag = 0, bool CaptionVisible = true);
// A read-only memo in a fixed-pitch font, its long lines wrapped at its edge.
QWidget* NewMemo(QWidget* Parent, const QString& Name);
// The panel that fills a sheet, in a scroll area that shows what does not
// fit the sheet.
QWidget* NewSheetPanel(QWidget* Sheet, const QString& Name);
// The width Control needs to show its whole text on one line: a caption
// (with a button's picture), a combo's longest item; 0 for a control whose
// width is not its text's.
int NeededWidth(const QWidget* Control);
// A page control, and a sheet added to it (answers the sheet).
QWidget* NewPageControl(QWidget* Parent, const QString& Name);
QWidget* AddSheet(QWidget* Pages, const QString& Name, const QString& Caption);
int PageCount(const QWidget* Pages);
void SetActivePage(QWidget* Pages, int Index);
// OnChange runs when another sheet becomes the active one.
void SetPageChange(QWidget* Pages, const std::function<void()>& OnChange);
// A radio button.
QWidget* NewRadio(QWidget* Parent, const QString& Name, const QString& Caption, const TControlEvent& OnClick);

// A text of Form's own (a part of a text the window builds), translated
// with the window's controls under Name.
TmlText* NewFormText(QWidget* Form, const QString& Name, const QString& Text);

QString ControlText(const QWidget* Control);
void SetControlText(QWidget* Control, const QString& Text);
bool ControlChecked(const QWidget* Control);
void SetControlChecked(QWidget* Control, bool Checked);
int ControlItemIndex(const QWidget* Control);
void SetControlItemIndex(QWidget* Control, int Index);
int ControlTag(const QWidget* Control);
// An edit shows "*" for every character while Hidden.
void SetPasswordChar(QWidget* Edit, bool Hidden);
bool PasswordHidden(const QWidget* Edit);
void SetHint(QWidget* Control, const QString& Hint);
// As a click of the operator: a button fires, a check box or radio turns.
void ClickControl(QWidget* Control);
