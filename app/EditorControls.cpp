/*
 * Builds the window's controls and hands them out as plain QWidget pointers, so that callers
 * depend on no control class. Each factory names its control, gives it a starting size and
 * connects the caller's handler, if there is one, after the initial values are set. The reading
 * and setting functions further down take the same pointers and find the class again with
 * qobject_cast; a control of a kind they do not handle is left alone or answers a neutral value
 * such as 0, -1, false or an empty text. NeededWidth closes the circle with TEditorLayout, which
 * widens the controls made here by its answers.
 */
#include "app/EditorControls.h"

#include "framework/controls/TavrActiveCombo.h"
#include "framework/controls/TavrActiveEdit.h"
#include "framework/controls/TavrActiveLabel.h"
#include "framework/controls/TavrActiveMemo.h"
#include "framework/controls/TavrCheckBox.h"
#include "framework/controls/TavrRadioGroup.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/core/uCustomStrings.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrButtonPictures.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrGraphic.h"
#include "framework/look/TavrPaintedPanel.h"
#include "platform/Component.h"
#include "platform/GuardedConnect.h"

#include <QEvent>
#include <QFont>
#include <QScrollArea>
#include <QTextOption>
#include <QVBoxLayout>

namespace {

// A negative Kind means no kind and is never looked up. NewButton and NeededWidth both ask here,
// so the room reserved for a picture agrees with whether there is one to draw.
bool HasPicture(int Kind)
{
    const TGraphicPtr picture = Kind >= 0 ? KindPicture(Kind) : nullptr;
    return picture && !picture->Empty();
}

// Answers the control in its own type rather than as QWidget, so that a factory can name it and
// still call its class's setters in the same expression.
template <typename T>
T* Named(T* Control, const QString& Name)
{
    Control->setObjectName(Name);
    return Control;
}

// Gives a widget its font when it is first shown: a font Qt has not loaded
// yet costs its file's pages from the moment any widget asks for it.
class TFontOnFirstShow : public QObject {
public:
    // The target is also the parent: a widget that is never shown frees its waiting filter when it
    // is destroyed.
    TFontOnFirstShow(QWidget* Target, const QFont& Font) : QObject(Target), FFont(Font)
    {
        Target->installEventFilter(this);
    }
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Show) {
            static_cast<QWidget*>(Watched)->setFont(FFont);
            // The filter is still running here, so it is deleted from the event loop and not at
            // once. Another Show before that merely sets the same font again. The event itself is
            // passed on, so the widget still handles its showing.
            deleteLater();
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    QFont FFont;
};

} // namespace

QWidget* NewPanel(QWidget* Parent, const QString& Name, int BorderWidth, bool ShowCaption)
{
    auto* panel = Named(new TTavrPaintedPanel(Parent), Name);
    panel->SetBevelOuter(bvNone);
    panel->SetBorderWidth(BorderWidth);
    panel->SetShowCaption(ShowCaption);
    panel->SetAlignment(taLeftJustify);
    return panel;
}

void AlignRight(QWidget* Control) { SetControlAlign(Control, alRight); }

QWidget* NewLabel(QWidget* Parent, const QString& Name, const QString& Caption, int Width, bool WordWrap)
{
    auto* label = Named(new TTavrActiveLabel(Parent), Name);
    label->SetCaption(Caption);
    label->setWordWrap(WordWrap);
    label->setAlignment(Qt::AlignLeft | (WordWrap ? Qt::AlignTop : Qt::AlignVCenter));
    // A wrapped label gets two text lines and 2 pixels: with a line spacing of 15 that is 32. This
    // is a starting height; TEditorLayout measures again when it lays out the page.
    const int height = WordWrap ? 2 * label->fontMetrics().lineSpacing() + 2 : label->sizeHint().height();
    label->resize(Width > 0 ? Width : label->sizeHint().width(), height);
    return label;
}

QWidget* NewEdit(QWidget* Parent, const QString& Name, int Width, const TControlEvent& OnChange)
{
    auto* edit = Named(new TTavrActiveEdit(Parent), Name);
    edit->resize(Width, 23);
    // Qt sends textChanged for setText too, so a text set through SetControlText reaches OnChange
    // just as typing does.
    if (OnChange)
        ConnectGuarded(edit, &QLineEdit::textChanged, edit, [edit, OnChange] { OnChange(edit); });
    return edit;
}

QWidget* NewCheckBox(QWidget* Parent, const QString& Name, const QString& Caption, const TControlEvent& OnClick)
{
    auto* box = Named(new TTavrActiveCheckBox(Parent), Name);
    box->setText(Caption);
    box->SetTransparent(true);
    // A caption 100 pixels wide gives 128; one of 20 would give 48 and is raised to 60. The 28
    // added here must match the one in NeededWidth.
    box->resize(qMax(60, box->fontMetrics().horizontalAdvance(Caption) + 28), 23);
    if (OnClick) {
        // A change made by program reports through OnClick, the operator's through AfterChange.
        box->OnClick = [box, OnClick] { OnClick(box); };
        box->AfterChange = box->OnClick;
    }
    return box;
}

QWidget* NewComboList(QWidget* Parent, const QString& Name, const QStringList& Items, int Width,
                      const TControlEvent& OnChange)
{
    auto* combo = Named(new TTavrActiveCombo(Parent, csDropDownList), Name);
    combo->addItems(Items);
    // Filling an empty combo makes Qt select its first item; this clears that, so the list starts
    // with no choice. Both happen before the handler is connected, so OnChange does not run for
    // them.
    combo->setCurrentIndex(-1);
    combo->resize(Width, 23);
    if (OnChange)
        ConnectGuarded(combo, &QComboBox::currentIndexChanged, combo, [combo, OnChange] { OnChange(combo); });
    return combo;
}

QWidget* NewButton(QWidget* Parent, const QString& Name, const QString& Caption, const QString& Kind, int Width,
                   int Height, const TControlEvent& OnClick, int Tag, bool CaptionVisible)
{
    auto* button = Named(new TTavrGlassButton(Parent), Name);
    // An empty Kind becomes -1. SetKind is then skipped and HasPicture answers false, which makes
    // the caption visible even when the caller asked for it hidden.
    const int kind = Kind.isEmpty() ? -1 : ButtonKindFromName(Kind);
    if (kind >= 0)
        button->SetKind(kind);
    button->SetCaption(Caption);
    // A plate under the picture and caption, as the framework's forms show their buttons.
    button->SetTipBulina(1);
    // Without its picture a button shows its caption, so that it never stands empty.
    button->SetCaptionVisible(CaptionVisible || !HasPicture(kind));
    button->Tag = Tag;
    button->resize(Width, Height);
    button->OnClick = OnClick;
    return button;
}

QWidget* NewMemo(QWidget* Parent, const QString& Name)
{
    auto* memo = Named(new TTavrActiveMemo(Parent), Name);
    memo->setReadOnly(true);
    // A line longer than the memo (an error's technical detail) wraps at its
    // edge, where a person reads it, rather than running on out of sight.
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // With the horizontal scroll bar off, a long run without blanks, such as a path, could not be
    // reached; it is therefore broken anywhere when no word boundary fits.
    memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The vertical scroll bar shows when the lines do not fit.
    memo->SetScrollBars(TScrollStyle::ssVertical);
    QFont font(QStringLiteral("Consolas"));
    // Where Consolas is not installed, the hint steers Qt to another typewriter font, so columns
    // of text still line up.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(12);
    // The memo stands on a page the window does not open on.
    new TFontOnFirstShow(memo, font);
    return memo;
}

QWidget* NewSheetPanel(QWidget* Sheet, const QString& Name)
{
    auto* scroll = new QScrollArea(Sheet);
    scroll->setFrameShape(QFrame::NoFrame);
    // The panel follows the size of the visible area but does not go below its own minimum size.
    // TEditorLayout sets that minimum, and scroll bars appear once the sheet is smaller.
    scroll->setWidgetResizable(true);
    QWidget* panel = NewPanel(scroll, Name, 5);
    // This moves the panel into the scroll area's viewport, so the panel's parent is the visible
    // part of the page. TEditorLayout relies on that when it reads the parent's width.
    scroll->setWidget(panel);
    auto* layout = new QVBoxLayout(Sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    return panel;
}

int NeededWidth(const QWidget* Control)
{
    // Tested ahead of QAbstractButton so that the button's own caption, bold font and picture are
    // counted.
    if (auto* button = qobject_cast<const TTavrNiceButton*>(Control)) {
        // A button showing only its picture answers 0, and the layout then keeps the width it was
        // made with.
        if (!button->CaptionVisible())
            return 0;
        // The caption is drawn bold, beside the picture when there is one.
        QFont bold = button->font();
        bold.setBold(true);
        const int text = QFontMetrics(bold).horizontalAdvance(QString(button->Caption()).remove(QLatin1Char('&')));
        // A bold caption of 120 pixels needs 168 without a picture and 208 with one.
        return text + 48 + (HasPicture(button->Kind()) ? 40 : 0);
    }
    if (auto* box = qobject_cast<const QAbstractButton*>(Control))
        return box->fontMetrics().horizontalAdvance(QString(box->text()).remove(QLatin1Char('&'))) + 28;
    if (auto* label = qobject_cast<const QLabel*>(Control))
        return label->fontMetrics().horizontalAdvance(label->text()) + 2;
    if (auto* grid = qobject_cast<const TTavrDBGrid*>(Control)) {
        // Its columns side by side, after the indicator, inside the frame.
        int columns = 0;
        // Hidden columns take no room. Visible columns of 100 and 60 add up to 162; with a frame
        // of 1 pixel the grid needs 180.
        for (int i = 0; i < grid->Columns().Count(); ++i)
            if (grid->Column(i)->Visible())
                columns += grid->Column(i)->Width() + 1;
        return columns + 12 + 2 * grid->frameWidth() + 4;
    }
    if (auto* combo = qobject_cast<const QComboBox*>(Control)) {
        // All items are measured, not just the current one, so the width stays the same when the
        // selection changes. A widest item of 90 gives 130, an empty list 40.
        int widest = 0;
        for (int i = 0; i < combo->count(); ++i)
            widest = qMax(widest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
        return widest + 40;
    }
    return 0;
}

QWidget* NewPageControl(QWidget* Parent, const QString& Name) { return Named(new TTavrTabCtrl32(Parent), Name); }

QWidget* AddSheet(QWidget* Pages, const QString& Name, const QString& Caption)
{
    // The sheet starts without a parent. If Pages is not the expected page control, the sheet
    // becomes its plain child instead of a page, and PageCount answers 0 there.
    auto* sheet = Named(new TTavrTabSheet, Name);
    sheet->SetCaption(Caption);
    if (auto* pages = qobject_cast<TTavrTabCtrl32*>(Pages))
        pages->AddPage(sheet);
    else
        sheet->setParent(Pages);
    return sheet;
}

int PageCount(const QWidget* Pages)
{
    auto* pages = qobject_cast<const TTavrTabCtrl32*>(Pages);
    return pages ? pages->PageCount() : 0;
}

void SetActivePage(QWidget* Pages, int Index)
{
    if (auto* pages = qobject_cast<TTavrTabCtrl32*>(Pages))
        pages->SetActivePageIndex(Index);
}

void SetPageChange(QWidget* Pages, const std::function<void()>& OnChange)
{
    // The handler is assigned, not added: a second call replaces the first, and an empty function
    // removes it.
    if (auto* pages = qobject_cast<TTavrTabCtrl32*>(Pages))
        pages->OnChange = OnChange;
}

QWidget* NewRadio(QWidget* Parent, const QString& Name, const QString& Caption, const TControlEvent& OnClick)
{
    auto* radio = Named(new TTavrRadioButton(Parent), Name);
    radio->setText(Caption);
    // A minimum rather than a plain size, so a layout may enlarge the radio but not cut its
    // caption.
    radio->setMinimumSize(radio->fontMetrics().horizontalAdvance(Caption) + 24, 17);
    if (OnClick)
        radio->OnClick = [radio, OnClick] { OnClick(radio); };
    return radio;
}

TmlText* NewFormText(QWidget* Form, const QString& Name, const QString& Text)
{
    auto* text = Named(new TmlText(Form), Name);
    text->SetText(Text);
    return text;
}

QString ControlText(const QWidget* Control)
{
    if (auto* edit = qobject_cast<const QLineEdit*>(Control))
        return edit->text();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(Control))
        return memo->toPlainText();
    if (auto* button = qobject_cast<const QAbstractButton*>(Control))
        return button->text();
    if (auto* label = qobject_cast<const QLabel*>(Control))
        return label->text();
    if (auto* combo = qobject_cast<const QComboBox*>(Control))
        return combo->currentText();
    if (auto* panel = qobject_cast<const TPanel*>(Control))
        return panel->Caption();
    return QString();
}

// Captioned controls go through SetCaption and the rest through Qt's own setters. A combo is read
// by ControlText but not changed here; its text follows SetControlItemIndex.
void SetControlText(QWidget* Control, const QString& Text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(Control))
        edit->setText(Text);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(Control))
        memo->setPlainText(Text);
    else if (auto* nice = qobject_cast<TTavrNiceButton*>(Control))
        nice->SetCaption(Text);
    else if (auto* button = qobject_cast<QAbstractButton*>(Control))
        button->setText(Text);
    else if (auto* label = qobject_cast<TTavrActiveLabel*>(Control))
        label->SetCaption(Text);
    else if (auto* panel = qobject_cast<TPanel*>(Control))
        panel->SetCaption(Text);
}

bool ControlChecked(const QWidget* Control)
{
    if (auto* box = qobject_cast<const TTavrCustomCheckBox*>(Control))
        return box->Checked();
    auto* radio = qobject_cast<const TTavrRadioButton*>(Control);
    return radio && radio->Checked();
}

// Setting a check box made by NewCheckBox can run its OnClick, so code that fills in values must
// expect its own handler to be called.
void SetControlChecked(QWidget* Control, bool Checked)
{
    if (auto* box = qobject_cast<TTavrCustomCheckBox*>(Control))
        box->SetChecked(Checked);
    else if (auto* radio = qobject_cast<TTavrRadioButton*>(Control))
        radio->SetChecked(Checked);
}

int ControlItemIndex(const QWidget* Control)
{
    // -1 stands both for a combo without a selection and for a control that is no combo.
    auto* combo = qobject_cast<const QComboBox*>(Control);
    return combo ? combo->currentIndex() : -1;
}

void SetControlItemIndex(QWidget* Control, int Index)
{
    // An index outside the list clears the selection: with three items, 2 selects the last, while
    // 3 or -5 gives -1. OnChange runs only if the index really changes.
    if (auto* combo = qobject_cast<QComboBox*>(Control))
        combo->setCurrentIndex(Index >= 0 && Index < combo->count() ? Index : -1);
}

// 0 is also NewButton's default tag, so it does not tell a missing control from an untagged one.
int ControlTag(const QWidget* Control) { return Control ? ComponentTag(Control) : 0; }

void SetPasswordChar(QWidget* Edit, bool Hidden)
{
    // Only the display changes; ControlText still answers the characters as typed.
    if (auto* edit = qobject_cast<QLineEdit*>(Edit))
        edit->setEchoMode(Hidden ? QLineEdit::Password : QLineEdit::Normal);
}

bool PasswordHidden(const QWidget* Edit)
{
    auto* edit = qobject_cast<const QLineEdit*>(Edit);
    return edit && edit->echoMode() == QLineEdit::Password;
}

// Control must not be null here, unlike in the functions that go through qobject_cast.
void SetHint(QWidget* Control, const QString& Hint) { Control->setToolTip(Hint); }

void ClickControl(QWidget* Control)
{
    // Qt's click does nothing on a disabled button, so a disabled control stays as it is, as it
    // would under the mouse.
    if (auto* button = qobject_cast<QAbstractButton*>(Control))
        button->click();
}
