/*
 * Runs a modal dialog whose list rows can be ticked and dragged into a new order, and returns the
 * ticked texts as one string. ExecuteSelAndMove fills the list, shows the dialog and reads Value
 * after OK. Mouse events on the list's viewport pass through eventFilter, which turns them into
 * the drag calls in a fixed order: start, over, drop, end. These share the Drag fields and
 * DropIndex, and a non-empty DragItem is the sign that a drag is under way.
 */
#include "framework/designer/CSelAndMove.h"

#include "framework/core/ScreenForms.h"
#include "framework/designer/DesignerState.h"
#include "framework/designer/InspectorGrid.h"
#include "framework/forms/TavrStripButtons.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/core/TexteCtrl32.h"
#include "platform/Exceptions.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <algorithm>
#include <memory>

namespace {
// The ticks in the list's text colour, readable in every theme: the
// style's own were faint on a dark list.
class TTickDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        // The base class draws the whole row first; the box is then filled and ticked again on
        // top, so the order matters.
        QStyledItemDelegate::paint(Painter, Option, Index);
        QStyleOptionViewItem o = Option;
        // The copy gets its check state and layout from Index here; without this the box rectangle
        // and the tick below would not belong to the row.
        initStyleOption(&o, Index);
        QStyle* style = o.widget ? o.widget->style() : QApplication::style();
        const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, o.widget);
        // The rows stand on the viewport, which a theme colours.
        const auto* view = qobject_cast<const QAbstractItemView*>(o.widget);
        const QPalette& rows = view ? view->viewport()->palette() : o.palette;
        const bool selected = o.state & QStyle::State_Selected;
        const TColor back = FromQColor(rows.color(selected ? QPalette::Highlight : QPalette::Base));
        const TColor ink = FromQColor(rows.color(selected ? QPalette::HighlightedText : QPalette::Text));
        Painter->fillRect(box, ToQColor(back));
        PaintRowCheck(*Painter, box, o.checkState == Qt::Checked, back, ink);
    }
};
} // namespace

TESelAndMove::TESelAndMove(QWidget* AOwner) : TTavrDBEditForm(AOwner)
{
    setObjectName(QStringLiteral("ESelAndMove"));
    SetCaption(QStringLiteral("Valori predefinite pentru campul"));
    SkipDesign = true;
    setMinimumSize(284, 284);
    resize(320, 380);
    TPanel* top = MakeStripPanel(this, "PTop", alTop, 44);
    CToate = new TTavrActiveCheckBox(top);
    CToate->setObjectName(QStringLiteral("CToate"));
    CToate->setText(QStringLiteral("Toate"));
    CToate->SetTransparent(true);
    CToate->setGeometry(8, 13, 100, 18);
    CToate->AfterChange = [this] { CToateClick(); };
    BRefacere = StripButton(top, "BRefacere", mkExit, QString(), QStringLiteral("Renunta#<Esc>"));
    // ExecuteSelAndMove accepts only modal result 1, so this 2 counts as a cancel.
    BRefacere->SetModalResult(2);
    CancelButton = BRefacere;
    btOK = StripButton(top, "btOK", mkOK, QString(), QStringLiteral("OK"));
    btOK->SetModalResult(1);
    ListaOptiuni = new QListWidget(this);
    ListaOptiuni->setObjectName(QStringLiteral("ListaOptiuni"));
    ListaOptiuni->setUniformItemSizes(true);
    SetControlAlign(ListaOptiuni, alClient);
    // A Qt item view gets its mouse events on the viewport, so the filter sits there and Y is
    // measured from the top of the visible rows.
    ListaOptiuni->viewport()->installEventFilter(this);
    ListaOptiuni->setItemDelegate(new TTickDelegate(ListaOptiuni));
}

int TESelAndMove::RowAt(int Y, int Last) const
{
    // An empty list gives a size hint of -1, which the lower bound of 1 keeps out of the division.
    // With rows 20 high and row 3 on top, Y 45 gives 3 + 2 = row 5. Last may be -1 for an empty
    // list and is then raised to 0.
    const int height = std::max(ListaOptiuni->sizeHintForRow(0), 1);
    const QListWidgetItem* topItem = ListaOptiuni->itemAt(QPoint(2, 2));
    const int top = topItem ? ListaOptiuni->row(topItem) : 0;
    return std::clamp(top + Y / height, 0, std::max(Last, 0));
}

void TESelAndMove::ListaOptiuniStartDrag()
{
    // The old drag state is wiped before the early return, so a start that finds no row leaves
    // nothing for the later steps to act on.
    DropIndex = -1;
    DragItem.clear();
    QListWidgetItem* item = ListaOptiuni->currentItem();
    if (ListaOptiuni->count() == 0 || !item)
        return;
    DragIndex = ListaOptiuni->row(item);
    DragItem = item->text();
    DragChecked = item->checkState() == Qt::Checked;
}

void TESelAndMove::ListaOptiuniDragOver(int Y)
{
    if (DragItem.isEmpty())
        return;
    // Only the current row follows the mouse; the order of the items changes at the drop.
    ListaOptiuni->setCurrentRow(RowAt(Y, ListaOptiuni->count() - 1));
}

void TESelAndMove::ListaOptiuniDragDrop(int Y)
{
    if (DragItem.isEmpty())
        return;
    // takeItem hands the item to the caller, who must delete it. The row leaves before the target
    // is worked out, so the count below is already one less and equals the end position. With A B
    // C D E unscrolled, B dropped on row 3 first leaves A C D E, then goes in at 3: A C D B E.
    delete ListaOptiuni->takeItem(DragIndex);
    DropIndex = RowAt(Y, ListaOptiuni->count());
    auto* item = new QListWidgetItem(DragItem);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // A row needs a check state to show a box at all; ListaOptiuniEndDrag puts the remembered tick
    // back.
    item->setCheckState(Qt::Unchecked);
    ListaOptiuni->insertItem(DropIndex, item);
    ListaOptiuni->setCurrentRow(DropIndex);
}

void TESelAndMove::ListaOptiuniEndDrag()
{
    DragItem.clear();
    // DropIndex is still -1 when nothing was dropped, and then no row is touched.
    if (DropIndex != -1)
        ListaOptiuni->item(DropIndex)->setCheckState(DragChecked ? Qt::Checked : Qt::Unchecked);
}

void TESelAndMove::CToateClick()
{
    for (int i = 0; i < ListaOptiuni->count(); ++i)
        ListaOptiuni->item(i)->setCheckState(CToate->Checked() ? Qt::Checked : Qt::Unchecked);
}

QString TESelAndMove::Value() const
{
    QStringList ticked;
    for (int i = 0; i < ListaOptiuni->count(); ++i)
        if (ListaOptiuni->item(i)->checkState() == Qt::Checked)
            ticked.append(ListaOptiuni->item(i)->text());
    return ticked.join(QLatin1Char(';'));
}

bool TESelAndMove::eventFilter(QObject* Watched, QEvent* Event)
{
    // Handled events return true, so the list view never sees them and its own selection and
    // dragging do not interfere.
    const bool mouse = Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseMove ||
                       Event->type() == QEvent::MouseButtonRelease;
    if (mouse && Watched == ListaOptiuni->viewport()) {
        const auto* m = static_cast<QMouseEvent*>(Event);
        switch (Event->type()) {
        case QEvent::MouseButtonPress:
            // A press on the tick box ticks; anywhere else on a row it may start a drag.
            if (m->button() == Qt::LeftButton && ListaOptiuni->itemAt(m->position().toPoint()) &&
                m->position().x() > 20) {
                // The list does not get this press, so the row is made current by hand;
                // ListaOptiuniStartDrag reads the current item.
                ListaOptiuni->setCurrentItem(ListaOptiuni->itemAt(m->position().toPoint()));
                ListaOptiuniStartDrag();
                return true;
            }
            break;
        case QEvent::MouseMove:
            // Move events carry the held buttons in buttons(), while button() is empty for them.
            if (!DragItem.isEmpty() && (m->buttons() & Qt::LeftButton)) {
                ListaOptiuniDragOver(int(m->position().y()));
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (!DragItem.isEmpty()) {
                // The drop must come before the end, which clears DragItem and ticks the row at
                // DropIndex. In an unscrolled list a plain click takes the same path and puts the
                // row back in its place.
                ListaOptiuniDragDrop(int(m->position().y()));
                ListaOptiuniEndDrag();
                return true;
            }
            break;
        default: break;
        }
    }
    return TTavrDBEditForm::eventFilter(Watched, Event);
}

bool ExecuteSelAndMove(const QList<TSelItem>& List, const QString& Caption, QString& Value)
{
    // The answer joins the items with ";": an item holding one would come
    // back as two.
    for (const TSelItem& item : List)
        if (item.Text.contains(QLatin1Char(';')))
            throw Exception(FormatText(MLCtrl32()->Text(QStringLiteral("mlValoareaSContinePunctSiVirgula")), {item.Text}));
    auto dialog = std::make_unique<TESelAndMove>(nullptr);
    DesignerState.SelAndMoveForm = dialog.get();
    // Declared after the dialog, so it runs first on the way out, also after an exception, and the
    // shared pointer is null before the dialog is destroyed.
    const auto forget = qScopeGuard([] { DesignerState.SelAndMoveForm = nullptr; });
    dialog->SetCaption(Caption);
    for (const TSelItem& s : List) {
        auto* item = new QListWidgetItem(s.Text);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(s.Checked ? Qt::Checked : Qt::Unchecked);
        dialog->ListaOptiuni->addItem(item);
    }
    if (const QWidget* main = MainForm())
        dialog->move(main->geometry().center() - QPoint(dialog->width() / 2, dialog->height() / 2));
    // Cleared before showing, so a cancelled dialog leaves an empty Value and not the caller's old
    // one.
    Value.clear();
    if (dialog->ShowModal() != 1)
        return false;
    Value = dialog->Value();
    return true;
}
