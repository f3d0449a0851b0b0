/*
 * Turns a click on a radio button into a checked button and, inside a group, into a new item
 * index. Qt's clicked signal reaches the virtual Clicked, where a group button first asks the
 * group's CanModify, then checks itself and calls ButtonClick, which sets the index, runs the
 * group's OnClick and adds the recorder line. SetItems fits the index to the new list, then
 * creates or deletes buttons, sets their texts and lays them out. Buttons enter and leave FButtons
 * in their own constructor and destructor, and their position there is the item index.
 */
#include "framework/controls/TavrRadioGroup.h"

#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrCheckBox.h"
#include "framework/controls/TavrWizLine.h"
#include "framework/core/TavrColors.h"
#include "framework/look/MdColors.h"
#include "framework/look/MdTokens.h"
#include "framework/look/TavrButtonFaces.h"
#include "framework/translation/TavrLanguage.h"
#include "platform/ControlColors.h"
#include "platform/Application.h"
#include "platform/GuardedConnect.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

TTavrRadioButton::TTavrRadioButton(QWidget* Owner) : QAbstractButton(Owner)
{
    // The parent's colour shows behind the glyph and caption.
    setBackgroundRole(QPalette::Window);
    resize(113, 17);
    // Focus comes with the check: SetChecked gives a checked button StrongFocus and an unchecked
    // one none, so Tab skips the unchecked buttons.
    setFocusPolicy(Qt::NoFocus);
    // OnClick runs from here: its error is said before it would cross Qt's
    // button code.
    ConnectGuarded(this, &QAbstractButton::clicked, this, [this] { Clicked(); });
}

void TTavrRadioButton::SetChecked(bool Value)
{
    if (Value == FChecked)
        return;
    // Stored before the siblings are visited; their SetChecked(false) returns before the loop, so
    // the recursion ends one level down.
    FChecked = Value;
    setFocusPolicy(Value ? Qt::StrongFocus : Qt::NoFocus);
    update();
    if (!Value || !parentWidget())
        return;
    for (QObject* o : parentWidget()->children())
        if (auto* other = qobject_cast<TTavrRadioButton*>(o); other && other != this)
            other->SetChecked(false);
}

void TTavrRadioButton::SetAlignment(int Value)
{
    FAlignment = Value;
    update();
}

void TTavrRadioButton::Clicked()
{
    SetChecked(true);
    if (OnClick)
        OnClick();
}

bool TTavrRadioButton::event(QEvent* event)
{
    // An accelerator only moves the focus here, where QAbstractButton would click the button. The
    // event counts as handled even when the button is disabled.
    if (event->type() == QEvent::Shortcut) {
        if (isEnabled())
            setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    // OnClick runs from the click's event code: its error is said here.
    return TApplication::GuardEvent(event, [&] { return QAbstractButton::event(event); });
}

void TTavrRadioButton::mousePressEvent(QMouseEvent* event)
{
    if (CollectedOnRightClick(this, event))
        return;
    QAbstractButton::mousePressEvent(event);
}

void TTavrRadioButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    QAbstractButton::mouseDoubleClickEvent(event);
    if (OnDblClick)
        OnDblClick();
}

void TTavrRadioButton::paintEvent(QPaintEvent*)
{
    const TColor color = ControlColor(this);
    QPixmap buffer(size());
    buffer.fill(ToQColor(color));
    QPainter p(&buffer);
    const TColor fontColor = ControlFontColor(this);
    const bool enabled = isEnabled();
    const TColor glyphText = enabled ? fontColor : BlendColors(color, fontColor, 35);
    QRect box(0, 0, 16, 13), caption;
    // AlignLeft puts the caption left of the glyph. At the initial width of 113 the glyph box then
    // spans 97 to 112 and the caption 0 to 94; otherwise the box is 0 to 15 and the caption 18 to
    // 112.
    if (FAlignment & Qt::AlignLeft) {
        box.moveLeft(width() - box.width());
        caption = QRect(0, 0, box.left() - 2, height());
    } else {
        caption = QRect(box.right() + 3, 0, width() - box.right() - 3, height());
    }
    p.setFont(font());
    const int textHeight = p.fontMetrics().height();
    if (textHeight < box.height())
        caption.translate(0, (box.height() - textHeight) / 2);
    const int side = std::min(box.width(), box.height());
    const QRect glyph = QRect(box.left() + (box.width() - side) / 2, box.top() + (box.height() - side) / 2, side, side)
                            .adjusted(1, 1, -1, -1);
    PaintCheckGlyph(p, glyph, BlendColors(color, glyphText, 5), BlendColors(color, glyphText, FChecked ? 85 : 55),
                    color, 0, FChecked ? 3 : 0, BlendColors(color, glyphText, 85), true);
    QFont f = font();
    TColor accel = clRed;
    TColor textColor = fontColor;
    if (!enabled) {
        if (FDisableColor == -1)
            FDisableColor = DarkenColor(color, 3);
        textColor = DisabledTextColor(color, fontColor, FDisableColor);
        accel = clGrayText;
    } else if (hasFocus()) {
        f.setUnderline(true);
    }
    p.setFont(f);
    p.setPen(ToQColor(textColor));
    const int align = (FAlignment & Qt::AlignLeft) ? Qt::AlignRight : Qt::AlignLeft;
    DrawAccelText(p, text(), caption, align | Qt::AlignTop | Qt::TextSingleLine, accel);
    // The painter has to let go of the pixmap before it is drawn onto the widget.
    p.end();
    QPainter(this).drawPixmap(0, 0, buffer);
}

TTavrGroupButton::TTavrGroupButton(TTavrCustomRadioGroup* Group) : TTavrRadioButton(Group), FGroup(Group)
{
    // The button stays hidden until ArrangeButtons gives it a place. Its name ends in its 1-based
    // position, so in a group named Kind the third is Kind3; for that the group must have its name
    // before its items.
    FGroup->FButtons.push_back(this);
    hide();
    setEnabled(Group->isEnabled());
    setObjectName(Group->objectName().isEmpty() ? QString()
                                                : Group->objectName() + QString::number(FGroup->FButtons.size()));
}

TTavrGroupButton::~TTavrGroupButton()
{
    auto& buttons = FGroup->FButtons;
    buttons.erase(std::remove(buttons.begin(), buttons.end(), this), buttons.end());
}

void TTavrGroupButton::Clicked()
{
    // Asked before the base method, which would already check this button and uncheck the others.
    // ButtonClick asks again, so OnModify runs more than once for an accepted click.
    if (!FGroup->CanModify())
        return;
    // The button's own OnClick runs in here, while the group's ItemIndex still has the old value.
    TTavrRadioButton::Clicked();
    FGroup->ButtonClick(this);
}

void TTavrGroupButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (FGroup->CanModify())
        TTavrRadioButton::mouseDoubleClickEvent(event);
}

void TTavrGroupButton::keyPressEvent(QKeyEvent* event)
{
    const bool guarded = event->key() == Qt::Key_Space || event->key() == Qt::Key_Backspace;
    if (guarded && !FGroup->CanModify()) {
        event->accept();
        return;
    }
    TTavrRadioButton::keyPressEvent(event);
}

void TTavrGroupButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton && CollectMode) {
        event->accept(); // the release opens the group's translation
        return;
    }
    TTavrRadioButton::mousePressEvent(event);
}

void TTavrGroupButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (CollectedOnRightClick(FGroup, event))
        return;
    TTavrRadioButton::mouseReleaseEvent(event);
}

TTavrCustomRadioGroup::TTavrCustomRadioGroup(QWidget* Owner) : QWidget(Owner) {}

TTavrCustomRadioGroup::~TTavrCustomRadioGroup()
{
    // Each deletion shrinks FButtons through the button's destructor, which ends the loop. Left to
    // QWidget, the children would go only after FButtons was destroyed, and their destructors
    // still use it.
    while (!FButtons.empty())
        delete FButtons.back();
}

bool TTavrCustomRadioGroup::CanModify()
{
    bool can = true;
    if (OnModify)
        OnModify(can);
    return can;
}

void TTavrCustomRadioGroup::SetItems(const QStringList& Value)
{
    FItems = Value;
    // Set directly, so AfterChange does not run: index 4 with three new items becomes 2, and an
    // empty list gives -1.
    if (FItemIndex >= FItems.size())
        FItemIndex = int(FItems.size()) - 1;
    UpdateButtons();
}

void TTavrCustomRadioGroup::SetItemIndex(int Value)
{
    Value = std::clamp(Value, -1, int(FButtons.size()) - 1);
    // Choosing the current item again stops here, without AfterChange, though a click still goes
    // on to OnClick.
    if (Value == FItemIndex)
        return;
    // Needed for -1, where no newly checked button clears the old one.
    if (FItemIndex >= 0 && FItemIndex < int(FButtons.size()))
        FButtons[size_t(FItemIndex)]->SetChecked(false);
    FItemIndex = Value;
    if (FItemIndex >= 0)
        FButtons[size_t(FItemIndex)]->SetChecked(true);
    if (AfterChange)
        AfterChange();
}

void TTavrCustomRadioGroup::SetColumns(int Value)
{
    // At least 1, because ArrangeButtons divides by it.
    Value = std::clamp(Value, 1, 16);
    if (Value == FColumns)
        return;
    FColumns = Value;
    ArrangeButtons();
}

void TTavrCustomRadioGroup::SetFramed(bool Value)
{
    if (Value == FFramed)
        return;
    FFramed = Value;
    ArrangeButtons();
    update();
}

void TTavrCustomRadioGroup::ButtonClick(TTavrGroupButton* Button)
{
    if (FUpdating || !CanModify())
        return;
    const auto it = std::find(FButtons.begin(), FButtons.end(), Button);
    // The index is set first so that OnClick and the recorder line see the new choice.
    SetItemIndex(int(it - FButtons.begin()));
    Click();
    AddWiz();
}

void TTavrCustomRadioGroup::Click()
{
    if (OnClick)
        OnClick();
}

void TTavrCustomRadioGroup::AddWiz()
{
    QString value =
        FItemIndex >= 0 && FItemIndex < FItems.size() ? FItems[FItemIndex] : (FCaption.isEmpty() ? Hint() : FCaption);
    AddWizLine(this, WizLabelText(value), QString::number(FItemIndex));
}

void TTavrCustomRadioGroup::Loaded() { ApplyLargeFont(this, 9); }

void TTavrCustomRadioGroup::UpdateButtons()
{
    SetButtonCount(int(FItems.size()));
    for (size_t i = 0; i < FButtons.size(); ++i)
        FButtons[i]->setText(FItems[qsizetype(i)]);
    if (FItemIndex >= 0 && FItemIndex < int(FButtons.size())) {
        FUpdating = true;
        // New buttons start unchecked, so the check is restored here, on the button itself and
        // without AfterChange.
        FButtons[size_t(FItemIndex)]->SetChecked(true);
        FUpdating = false;
    }
    ArrangeButtons();
}

void TTavrCustomRadioGroup::SetButtonCount(int Value)
{
    while (int(FButtons.size()) < Value)
        new TTavrGroupButton(this);
    // Surplus buttons go from the end, so the others keep their index.
    while (int(FButtons.size()) > Value)
        delete FButtons.back();
}

void TTavrCustomRadioGroup::ArrangeButtons()
{
    if (FButtons.empty())
        return;
    // A frame keeps the buttons off its line.
    const QRect area = FFramed ? rect().adjusted(4, 2, -4, -2) : rect();
    const int count = int(FButtons.size());
    // Rounded up: 5 items in 2 columns make 3 rows, and item 3 starts the second column. As
    // columns fill downwards first, 4 items in 3 columns make 2 rows and leave the third column
    // empty.
    const int rows = (count + FColumns - 1) / FColumns;
    const int w = area.width() / FColumns;
    const int h = area.height() / rows;
    for (int i = 0; i < count; ++i) {
        TTavrGroupButton* b = FButtons[size_t(i)];
        b->setGeometry(area.left() + (i / rows) * w, area.top() + (i % rows) * h, w, h);
        b->show();
    }
}

void TTavrCustomRadioGroup::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        ArrangeButtons();
}

void TTavrCustomRadioGroup::paintEvent(QPaintEvent*)
{
    if (!FFramed)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(ToQColor(MdMix(ControlColor(this), ControlFontColor(this), FRAME_NEUTRAL)));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset puts the one-pixel line on pixel centres, inside the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

void TTavrCustomRadioGroup::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ArrangeButtons();
    Design.Moved(this);
}

void TTavrCustomRadioGroup::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    Design.Moved(this);
}

void TTavrCustomRadioGroup::mousePressEvent(QMouseEvent* event)
{
    if (CollectedOnRightClick(this, event))
        return;
    QWidget::mousePressEvent(event);
}
