/*
 * Takes over the painting of splitter handles, file list items and a closed combo box's field
 * without subclassing those widgets. InstallModernHooks walks the widgets below a form and gives
 * the matching ones a hook object as a direct child, which is also how a later call finds that the
 * hook is there. A splitter hook paints instead of the handle. A file hook draws items through a
 * delegate and, for a combo box, draws the field over what the widget has just painted; both ways
 * end in DrawFileItem. When that drawing throws, the error is traced and the standard painting
 * stands.
 */
#include "framework/look/TavrModernHooks.h"

#include "framework/look/FileListCtrls.h"
#include "framework/look/MdColors.h"
#include "framework/look/MdIcons.h"
#include "framework/look/MdPainters.h"
#include "framework/look/TavrCornerHook.h"
#include "framework/look/TavrCorners.h"
#include "framework/look/TavrModernLook.h"
#include "framework/look/TavrTheme.h"
#include "platform/ControlColors.h"
#include "platform/Trace.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateTimeEdit>
#include <QPainter>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

// The font colour the control was given. A disabled widget's palette
// answers its greyed text colour, which the disabled item text, faded from
// the font colour, would fade a second time into the background.
TColor GivenFontColor(const QWidget* ctl)
{
    if (ctl->isEnabled() || ReadOrdProp(ctl, QStringLiteral("FontColor")))
        return ControlFontColor(ctl);
    // The Active group is named outright, because without it the palette would answer for the
    // disabled group.
    return FromQColor(ctl->palette().color(QPalette::Active, ctl->foregroundRole()));
}

// Draws the items of the hooked control's lists through the hook.
class TFileItemDelegate : public QStyledItemDelegate {
public:
    TFileItemDelegate(TModernFileHook* hook, QObject* parent) : QStyledItemDelegate(parent), FHook(hook) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (IsModernLook()) {
            // The view uses one painter for many items, so both ways out restore it; otherwise the
            // font, pen and background mode set for this item would carry over to the next.
            painter->save();
            try {
                FHook->DrawFileItem(*painter, option.rect, index.row(), option.state & QStyle::State_Selected, false);
                painter->restore();
                return;
            } catch (...) {
                TraceIgnoredError(QStringLiteral("File list item"));
                painter->restore(); // the list draws the item itself
            }
        }
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    // Not owned: the hook is the delegate's parent and destroys it along with itself.
    TModernFileHook* FHook;
};

// Searches direct children only, so a hook on a nested widget is not mistaken for this one's. If
// there are several, the last is taken: Qt asks the filter installed last first, so that is the
// one that paints. Null when there is none.
template <typename T>
T* LastHookOf(QWidget* control)
{
    const QList<T*> hooks = control->findChildren<T*>(QString(), Qt::FindDirectChildrenOnly);
    return hooks.isEmpty() ? nullptr : hooks.last();
}

void SetHandleBack(QWidget* handle, TColor color)
{
    TModernSplitterHook* hook = LastHookOf<TModernSplitterHook>(handle);
    if (!hook)
        hook = TModernSplitterHook::CreateFor(handle);
    hook->FBack = color;
    handle->update();
}
} // namespace

// ---------------------------------------------------------------- splitter

TModernSplitterHook::TModernSplitterHook(QWidget* C) : QObject(C), FCtl(C) { C->installEventFilter(this); }

TModernSplitterHook* TModernSplitterHook::CreateFor(QWidget* C) { return C ? new TModernSplitterHook(C) : nullptr; }

TModernSplitterHook::~TModernSplitterHook()
{
    // FCtl is null when the handle is already being destroyed and deletes this hook as its child.
    if (FCtl)
        FCtl->removeEventFilter(this);
}

void TModernSplitterHook::Paint()
{
    QPainter canvas(FCtl);
    const TColor back = FBack == clNone ? ParentBackColor(FCtl) : FBack;
    const int W = FCtl->width(), H = FCtl->height();
    canvas.fillRect(QRect(0, 0, W, H), Rgb(back));
    const TColor line = MdMix(back, MdTextOn(back), FHot ? 44 : 16);
    const int t = FHot ? 2 : 1;
    // The shape decides for a plain widget, but a splitter handle knows better: a horizontal
    // splitter has its panes side by side, so its grip line runs vertically even if the handle is
    // wider than high.
    bool vertical = W < H;
    if (const auto* handle = qobject_cast<const QSplitterHandle*>(FCtl.data()))
        vertical = handle->orientation() == Qt::Horizontal;
    // On a vertical strip 5 pixels wide the idle line is 1 pixel at x = 2, the hot one 2 pixels
    // from x = 1.
    if (vertical)
        canvas.fillRect(QRect((W - t) / 2, 0, t, H), Rgb(line));
    else
        canvas.fillRect(QRect(0, (H - t) / 2, W, t), Rgb(line));
}

bool TModernSplitterHook::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != FCtl)
        return false;
    switch (event->type()) {
    case QEvent::Paint:
        if (!IsModernLook())
            return false;
        Paint();
        // True ends the event here, so the handle's own painting does not run over the strip.
        // Enter and Leave return False and still reach the handle.
        return true;
    case QEvent::Enter:
        FHot = true;
        FCtl->update();
        break;
    case QEvent::Leave:
        FHot = false;
        FCtl->update();
        break;
    default: break;
    }
    return false;
}

// ---------------------------------------------------------------- file lists

TModernFileHook::TModernFileHook(QWidget* C) : QObject(C), FCtl(C)
{
    auto* delegate = new TFileItemDelegate(this, this);
    // The delegate serves just the combo box's drop-down list, so the closed field needs the event
    // filter too. A list view is drawn wholly through its delegate and gets no filter.
    if (auto* combo = qobject_cast<QComboBox*>(C)) {
        combo->setItemDelegate(delegate);
        C->installEventFilter(this); // the closed combo box's own field
    } else if (auto* view = qobject_cast<QAbstractItemView*>(C)) {
        view->setItemDelegate(delegate);
    }
}

TModernFileHook* TModernFileHook::CreateFor(QWidget* C) { return C ? new TModernFileHook(C) : nullptr; }

TModernFileHook::~TModernFileHook()
{
    if (FCtl)
        FCtl->removeEventFilter(this);
}

bool TModernFileHook::eventFilter(QObject* watched, QEvent* event)
{
    auto* combo = qobject_cast<QComboBox*>(FCtl.data());
    if (watched != FCtl || !combo || event->type() != QEvent::Paint || FPainting || !IsModernLook())
        return false;
    // Sends the same event again so that the combo box paints its frame and arrow first. The event
    // comes back through this filter, where the raised FPainting lets it pass; without the count
    // this would recurse without end.
    ++FPainting;
    QCoreApplication::sendEvent(watched, event);
    --FPainting;
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.frame = combo->hasFrame();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
    // Opened after the nested paint has finished, since a widget can be painted by one painter at
    // a time.
    QPainter canvas(combo);
    try {
        // With no current item the index is -1, and the field is just filled with the background.
        DrawFileItem(canvas, field, combo->currentIndex(), false, true);
    } catch (...) {
        // The field keeps what the combo box painted.
        TraceIgnoredError(QStringLiteral("File combo box field"));
    }
    // The combo box has already painted in the nested call; passing the event on would paint over
    // the field drawn here.
    return true;
}

void TModernFileHook::DrawFileItem(QPainter& Canvas, const QRect& R, int Index, bool ItemSelected, bool ComboEdit)
{
    QWidget* ctl = FCtl;
    if (!ctl)
        return;
    const TColor back = ColorToRGB(ControlColor(ctl)), fore = ColorToRGB(GivenFontColor(ctl));
    const bool disabled = !ctl->isEnabled();
    auto* combo = qobject_cast<QComboBox*>(ctl);
    auto* list = qobject_cast<QListWidget*>(ctl);
    // The closed field and a disabled control get no selection plate, even for a selected item.
    const bool selected = ItemSelected && !ComboEdit && !disabled;
    // A combo box counts as focused throughout, because its items are drawn in the drop-down list
    // while the combo box itself may not report the focus.
    const bool focused = combo ? true : ctl->hasFocus();
    Canvas.setFont(ctl->font());
    Canvas.fillRect(R, Rgb(back));
    const int count = combo ? combo->count() : list ? list->count() : 0;
    // The background is filled by now, so an index out of range leaves a blank row. The check also
    // guards the item lookups below, and a control that is neither combo box nor list has a count
    // of 0 and stops here.
    if (Index < 0 || Index >= count)
        return;
    TColor text = disabled ? MdMix(back, fore, 45) : fore;
    TColor plate = back;
    if (selected) {
        TColor selBack;
        if (ThemeMode() == TTavrThemeMode::Dark) {
            selBack = ThemeHoverColor(back, false);
            if (!focused)
                selBack = MdMix(back, selBack, 60);
            text = ThemeReadable(fore, selBack, 0);
        } else if (focused) {
            selBack = clHighlight;
            text = clHighlightText;
        } else {
            selBack = MdMix(back, fore, 14);
            text = fore;
        }
        MdDrawPanel(Canvas, R.adjusted(1, 1, -1, -1), back, selBack, selBack, 4, MdAllCorners);
        // The icons are drawn against the plate, so their painters must be given its colour
        // instead of the control's.
        plate = selBack;
    }
    // The icon leaves a pixel above and below within limits of 10 and 24: a row 20 high gives 18,
    // a row 40 high gives 24.
    const int sz = std::clamp(R.height() - 2, 10, 24);
    const int iconTop = R.top() + (R.height() - sz) / 2;
    QString caption;
    int textLeft;
    if (combo) {
        const int kind = combo->itemData(Index).toInt();
        caption = combo->itemText(Index);
        const QRect box(R.left() + 4, iconTop, sz, sz);
        MdDrawDriveIcon(Canvas, box, kind, plate, disabled);
        textLeft = MdRight(box) + 6;
    } else {
        const int kind = list->item(Index)->data(Qt::UserRole).toInt();
        int level = Index;
        // Items of kind 0 all sit one level below the first item of kind 2, whatever their row;
        // other kinds are indented by their row number. With the kind 2 item in row 2, each kind 0
        // item gets level 3, which at an icon size of 18 puts its icon 3 * 9 + 4 = 31 pixels in.
        // Without a kind 2 item the row number serves for them too.
        if (kind == 0) {
            int current = -1;
            for (int i = 0; i < list->count() && current < 0; ++i)
                if (list->item(i)->data(Qt::UserRole).toInt() == 2)
                    current = i;
            level = current >= 0 ? current + 1 : Index;
        }
        caption = list->item(Index)->text();
        const QRect box(R.left() + level * (sz / 2) + 4, iconTop, sz, sz);
        MdDrawFolderIcon(Canvas, box, kind, plate, disabled);
        textLeft = MdRight(box) + 5;
    }
    const QRect textBox = MdRect(textLeft, R.top(), MdRight(R) - 2, MdBottom(R));
    // Deep indentation can use up the whole row; then the icon stands without a caption.
    if (textBox.width() <= 0 || textBox.height() <= 0)
        return;
    Canvas.setPen(Rgb(text));
    Canvas.setBackgroundMode(Qt::TransparentMode);
    Canvas.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    Canvas.fontMetrics().elidedText(caption, Qt::ElideRight, textBox.width()));
}

// ---------------------------------------------------------------- install

void InstallModernHooks(QObject* Owner)
{
    if (!Owner)
        return;
    // The list is complete before the first hook is made, so the children added in the loop do not
    // disturb the walk.
    for (QWidget* w : Owner->findChildren<QWidget*>()) {
        if (auto* splitter = qobject_cast<QSplitter*>(w)) {
            for (int i = 0; i < splitter->count(); ++i)
                if (QSplitterHandle* h = splitter->handle(i); h && !LastHookOf<TModernSplitterHook>(h))
                    TModernSplitterHook::CreateFor(h);
        } else if (qobject_cast<TDriveComboBox*>(w) || qobject_cast<TDirectoryListBox*>(w)) {
            EnsureFileHook(w);
        } else if (qobject_cast<QDateTimeEdit*>(w)) {
            InstallModernCorners(w, -1, false, mcAll, true);
        }
    }
}

void SetSplitterBack(QWidget* Splitter, TColor Color)
{
    if (!Splitter)
        return;
    if (auto* splitter = qobject_cast<QSplitter*>(Splitter)) {
        for (int i = 0; i < splitter->count(); ++i)
            if (QSplitterHandle* h = splitter->handle(i))
                SetHandleBack(h, Color);
        return;
    }
    // A widget that is not a QSplitter is treated as the strip itself and carries the hook
    // directly.
    SetHandleBack(Splitter, Color);
}

void EnsureFileHook(QWidget* Control)
{
    // The file hook stands for both: a control that has one gets neither a second hook nor another
    // call for its corners.
    if (!Control || Control->findChild<TModernFileHook*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    InstallModernCorners(Control, -1, false, mcAll, true);
    TModernFileHook::CreateFor(Control);
}
