/*
 * Paints the rows of a tree widget by itself and handles its keys, wheel and right click. Qt calls
 * drawRow for a row; it works out the indentation, has DrawLines draw the connectors and report
 * where the expand mark sits, then draws image, selection and text, and finally the expand button.
 * The in-place button is a real child widget of the viewport that painting the selected row moves
 * into place, while scrolling and expanding hide it. Typed keys collect in FKeysBuffer until the
 * focus leaves and FlushWizKeys writes them out.
 */
#include "framework/controls/TavrTreeView.h"

#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrWizLine.h"
#include "framework/core/TavrRecorder.h"
#include "framework/look/LookState.h"
#include "framework/look/MdPainters.h"
#include "framework/look/TavrButtonFaces.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrCornerHook.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrGraphic.h"
#include "framework/look/TavrImageSource.h"
#include "platform/ControlColors.h"
#include "platform/GuardedConnect.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

namespace {
// Null while no image source is set, so callers test the result before they use it.
const TImageList* TreeImages() { return LookState.ImageSource ? &LookState.ImageSource->BulineImgList : nullptr; }
} // namespace

TTavrTreeView::TTavrTreeView(QWidget* Owner) : QTreeWidget(Owner)
{
    header()->hide();
    setEditTriggers(NoEditTriggers);
    setRootIsDecorated(false);
    InstallModernCorners(this, -1, false, mcAll, true);
    // The in-place button does not follow a scroll or an expanding node.
    ConnectGuarded(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { HideImplaceButton(); });
    connect(this, &QTreeWidget::itemExpanded, this, [this] { HideImplaceButton(); });
}

// The button exists just while FHasButton is true, so a pointer taken from ImplaceButton() dies
// when it is switched off. The early return matters: a second true would create another button and
// lose the first. It starts hidden, and drawRow shows it over the selected node.
void TTavrTreeView::SetHasButton(bool Value)
{
    if (Value == FHasButton)
        return;
    FHasButton = Value;
    if (Value) {
        FImplaceButton = new TTavrGlassButton(viewport(), mkCustom);
        FImplaceButton->setObjectName(objectName() + QStringLiteral("_Btn"));
        FImplaceButton->resize(15, 15);
        FImplaceButton->SetTipBulina(1);
        FImplaceButton->hide();
        FImplaceButton->OnClick = [this](QObject*) {
            if (OnImplaceBtnClick)
                OnImplaceBtnClick(this);
        };
    } else {
        delete FImplaceButton;
        FImplaceButton = nullptr;
    }
    viewport()->update();
}

void TTavrTreeView::HideImplaceButton()
{
    if (FImplaceButton)
        FImplaceButton->hide();
}

// Runs inside drawRow, once the text has been measured. The button starts 2 pixels left of the
// text and is 15 wider than it: text at 40 and 80 wide gives a button at 38, 95 wide. The geometry
// is set only when it differs, so repainting an unmoved row does not move the widget again.
void TTavrTreeView::PlaceImplaceButton(QTreeWidgetItem* Node, const QRect& R, int TextWidth) const
{
    TTavrGlassButton* b = FImplaceButton;
    const QRect at(R.left() - 2, R.top(), TextWidth + 15, R.height());
    if (b->geometry() != at)
        b->setGeometry(at);
    b->SetCaption(Node->text(0));
    b->setFont(font());
    SetControlFontColor(b, clRed);
    bool enabled = true;
    if (OnGetImplaceButtonState)
        OnGetImplaceButtonState(Node, enabled);
    b->setEnabled(enabled);
    b->show();
    b->update();
}

void TTavrTreeView::SetLeftMargin(int Value)
{
    FLeftMargin = Value;
    viewport()->update();
}

void TTavrTreeView::SetExpandButtonSize(int Value)
{
    if (Value == FExpandButtonSize)
        return;
    FExpandButtonSize = Value;
    viewport()->update();
}

void TTavrTreeView::SetExpandButtonStyle(int Value)
{
    FExpandButtonStyle = Value;
    viewport()->update();
}

void TTavrTreeView::SetShowButtons(bool Value)
{
    FShowButtons = Value;
    viewport()->update();
}

TColor TTavrTreeView::Color() const { return FromQColor(palette().color(QPalette::Base)); }

void TTavrTreeView::SetColor(TColor Value)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, ToQColor(Value));
    setPalette(p);
    viewport()->update();
}

int TTavrTreeView::Ox() const { return horizontalScrollBar()->value(); }

int TTavrTreeView::NodeImageIndex(const QTreeWidgetItem* Node) const
{
    // Selection is tested first, so a selected parent shows 2 and not 0.
    if (Node->isSelected())
        return 2;
    return Node->childCount() > 0 ? 0 : 1;
}

// Draws nothing without an image list, for an index outside it or for an empty slot. The image is
// centred vertically: 16 pixels in a row of 20 start 2 below its top.
void TTavrTreeView::DrawImage(QPainter& Canvas, const QRect& R, int ImageIndex) const
{
    const TImageList* images = TreeImages();
    if (!images || ImageIndex < 0 || ImageIndex >= int(images->Images.size()) || !images->Images[size_t(ImageIndex)])
        return;
    images->Images[size_t(ImageIndex)]->Draw(Canvas, R.left(), R.top() + (R.height() - images->Height) / 2);
}

// Draws the connectors of one row and returns the square of the expand mark in ButtonRect, which
// stays a null rectangle for a node without children. With R.left() 0, an indentation of 20 and a
// size of 4, the vertical line stands at x 15, the horizontal one runs from 15 to 24 and the mark
// spans 11 to 19.
void TTavrTreeView::DrawLines(QPainter& Canvas, const QRect& R, const QTreeWidgetItem* Node, QRect& ButtonRect) const
{
    const TColor back = ControlColor(this);
    Canvas.setPen(ToQColor(BlendColors(back, ControlFontColor(this), 28)));
    ButtonRect = QRect();
    const int size = FExpandButtonSize;
    int x = R.left() + Indent() / 2 + 5;
    const int y = R.top() + R.height() / 2;
    Canvas.drawLine(x, y, R.left() + Indent() + size, y);
    // Starts one pixel above the row to join the line coming down from the row before.
    Canvas.drawLine(x, y, x, R.top() - 1);
    const QTreeWidgetItem* parent = Node->parent();
    // The cast serves Qt's parameter type; the node is only looked up.
    const int index = parent ? parent->indexOfChild(const_cast<QTreeWidgetItem*>(Node))
                             : indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(Node));
    const int siblings = parent ? parent->childCount() : topLevelItemCount();
    // The line goes on downwards only when a sibling follows, so the last child ends in a corner.
    if (index + 1 < siblings)
        Canvas.drawLine(x, y, x, R.bottom() + 1);
    if (Node->childCount() > 0) {
        Canvas.drawLine(x - size + 2, y, x + size - 2, y);
        // The upright stroke turns the minus into a plus while the node is collapsed.
        if (!Node->isExpanded())
            Canvas.drawLine(x, y - size + 2, x, y + size - 2);
        ButtonRect = QRect(QPoint(x - size, y - size), QPoint(x + size, y + size));
    }
    // Walks up the ancestors, one indentation to the left for each. A line passes through this row
    // only where the ancestor has a later sibling to connect to.
    for (const QTreeWidgetItem* a = parent; a; a = a->parent()) {
        x -= Indent();
        const QTreeWidgetItem* up = a->parent();
        const int at = up ? up->indexOfChild(const_cast<QTreeWidgetItem*>(a))
                          : indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(a));
        const int count = up ? up->childCount() : topLevelItemCount();
        if (at + 1 < count)
            Canvas.drawLine(x, R.top(), x, R.bottom());
    }
}

// A custom handler replaces the drawing entirely. Next comes the bitmap style, with image 0 unless
// the callback picks another; the remaining styles share the chevron, whose direction follows the
// expanded state.
void TTavrTreeView::DrawExpandButton(QPainter& Canvas, const QRect& R, QTreeWidgetItem* Node) const
{
    if (OnCustomDrawExpandButton) {
        OnCustomDrawExpandButton(Canvas, R, Node);
        return;
    }
    if (FExpandButtonStyle == ebsBitmap) {
        int image = 0;
        if (OnGetExpandBtnImageIndex)
            OnGetExpandBtnImageIndex(Node, image);
        DrawImage(Canvas, R, image);
        return;
    }
    const TColor back = ControlColor(this);
    MdDrawChevron(Canvas, R, BlendColors(back, ControlFontColor(this), 60), back, Node->isExpanded() ? 0 : 3, 1.5);
}

void TTavrTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QTreeWidgetItem* node = itemFromIndex(index);
    if (!node)
        return;
    QPainter& p = *painter;
    const TColor back = ControlColor(this);
    p.fillRect(option.rect, ToQColor(back));
    int level = 0;
    for (const QTreeWidgetItem* a = node->parent(); a; a = a->parent())
        ++level;
    // A root node (level 0) starts one indentation to the left; hosts give
    // such trees a LeftMargin.
    QRect r = option.rect;
    // With an indentation of 20, no scroll and a LeftMargin of 20, a root starts at 0 and its
    // child at 20.
    r.setLeft(-Ox() + FLeftMargin + (level - 1) * Indent());
    QRect button;
    DrawLines(p, r, node, button);
    // Moves to where DrawLines ended the horizontal connector, so the image begins right behind
    // it.
    r.setLeft(r.left() + FExpandButtonSize + Indent());
    const TImageList* images = TreeImages();
    const int image = NodeImageIndex(node);
    DrawImage(p, r, image);
    // The width is reserved whenever the list has images, even if this node's own slot is empty,
    // so texts of one level line up.
    if (images && !images->Images.empty())
        r.setLeft(r.left() + images->Width);
    // Called before the text is read, so a text the handler changes is the one measured and drawn.
    if (BeforeDrawText)
        BeforeDrawText(node);
    p.setFont(font());
    const int textWidth = p.fontMetrics().horizontalAdvance(node->text(0));
    if (node->isSelected()) {
        const TColor highlight = clHighlight;
        const int imageLeft = r.left() - (images && !images->Images.empty() ? images->Width : 0);
        PaintRoundBox(p, QRect(QPoint(r.left() - 3, r.top()), QPoint(r.left() + textWidth + 4, r.bottom())), highlight,
                      back, 5, true, 1);
        // The box begins 3 pixels left of the text and so covers the image's right edge; the image
        // is drawn again on top, at its place before the shift.
        DrawImage(p, QRect(imageLeft, r.top(), r.width(), r.height()), image);
    }
    const QRect textRect(r.left(), r.top(), textWidth, r.height());
    p.setPen(ToQColor(node->isSelected() ? TColor(clHighlightText) : ControlFontColor(this)));
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, node->text(0));
    if (node->isSelected() && FHasButton && FImplaceButton)
        PlaceImplaceButton(node, r, textWidth);
    if (AfterNodeDrawn)
        AfterNodeDrawn(node, textRect);
    // Comes last because the button is painted over the plain mark from DrawLines.
    if (node->childCount() > 0 && FShowButtons && button.isValid())
        const_cast<TTavrTreeView*>(this)->DrawExpandButton(p, button, node);
}

// Keys are recorded before they are handled, F4 and F5 included. These two are consumed even when
// no search hook is set; other keys go on to Qt's navigation.
void TTavrTreeView::keyPressEvent(QKeyEvent* event)
{
    if (isVisible() && isEnabled()) {
        WizKeyText(event->key(), event->modifiers(), FKeysBuffer);
        const QString text = event->text();
        // Shift is masked out because the typed character already reflects it.
        if (text.size() == 1 && text[0].isPrint())
            WizCharText(text[0], event->modifiers() & ~Qt::ShiftModifier, FKeysBuffer);
    }
    if (event->key() == Qt::Key_F4) {
        if (ControlsState.FindTextExecuteTree)
            ControlsState.FindTextExecuteTree(this, parentWidget(), QString());
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F5) {
        if (ControlsState.FindTreeNext)
            ControlsState.FindTreeNext(this);
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

// The form's activation is not checked here (CheckForm is false). The buffer is emptied even if no
// line was written, so keys typed while recording is off do not turn up in a later line.
void TTavrTreeView::FlushWizKeys()
{
    if (FKeysBuffer.isEmpty())
        return;
    AddWizLine(this, FKeysBuffer, WizLabelText(Hint()), false);
    FKeysBuffer.clear();
}

void TTavrTreeView::focusOutEvent(QFocusEvent* event)
{
    QTreeWidget::focusOutEvent(event);
    FlushWizKeys();
}

// The wheel moves the current node instead of scrolling: down to the next visible node, up to the
// previous one. Without a current node it picks the first root, which is null in an empty tree.
// The event is accepted even at the ends, so a surrounding scroll area does not move.
void TTavrTreeView::wheelEvent(QWheelEvent* event)
{
    QTreeWidgetItem* current = currentItem();
    QTreeWidgetItem* next = nullptr;
    if (current)
        next = event->angleDelta().y() < 0 ? itemBelow(current) : itemAbove(current);
    else
        next = topLevelItem(0);
    if (next) {
        setCurrentItem(next);
        setFocus(Qt::MouseFocusReason);
    }
    event->accept();
}

void TTavrTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton && LookState.SelectColorGuarded) {
        const TColor color = ControlColor(this);
        const TColor chosen = LookState.SelectColorGuarded(color);
        // Getting the same colour back counts as no choice and leaves the control untouched.
        if (chosen != color) {
            SetControlColor(this, chosen);
            viewport()->update();
        }
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void TTavrTreeView::changeEvent(QEvent* event)
{
    QTreeWidget::changeEvent(event);
    // Enabling sets clBlack, not the colour held before, so a custom font colour does not survive
    // disabling and enabling.
    if (event->type() == QEvent::EnabledChange)
        SetControlFontColor(this, isEnabled() ? clBlack : TColor(8421504));
}
