/*
 * Builds a menu tree whose leaves carry a QAction, runs those actions and keeps the tree's state
 * in an ini file. The action stored in a node decides what it is: without one it counts as a
 * group. Enter, the right button and double clicks come in through eventFilter or the double-click
 * connection, and a leaf then runs through RunNode. The panels belong to the form until
 * HookTreeHolder gives them to a host, and Undock takes them back. LoadTree needs a tree already
 * filled, since it finds nodes by their text, and SaveTree needs the nodes still there.
 */
#include "framework/search/TavrTreeHolder.h"

#include "framework/controls/TavrTreeView.h"
#include "framework/core/TavrIniFiles.h"
#include "framework/forms/ToolTip.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrModernHooks.h"
#include "framework/translation/TavrLanguage.h"
#include "platform/MemIniFile.h"
#include "platform/GuardedConnect.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QStyle>
#include <QTreeWidgetItemIterator>

namespace {

constexpr int kActionRole = MenuActionRole;

// Module 12 gives "ZQEMenuListe_12" with Liste set and "ZQEMenu" + "Date_12" without it, so the
// two menus of one module keep separate states.
QString StateFileName(int ModuleID, bool Liste)
{
    return QStringLiteral("ZQEMenu%1_%2").arg(Liste ? QStringLiteral("Liste") : QStringLiteral("Date")).arg(ModuleID);
}

// A null node also counts as a group, because NodeAction returns nullptr for it. Callers that may
// hold a null node test for that first.
bool IsGroup(const QTreeWidgetItem* Node) { return !TTreeHolder::NodeAction(Node); }

// The levels below are set as well, even under a closed node, so opening a group later by hand
// shows its subgroups as they were last set here.
void SetExpandedAll(QTreeWidgetItem* Node, bool Expanded)
{
    Node->setExpanded(Expanded);
    for (int i = 0; i < Node->childCount(); ++i)
        SetExpandedAll(Node->child(i), Expanded);
}

// Shown: every group above it is expanded.
bool IsShown(const QTreeWidgetItem* Node)
{
    // A top-level node has no parent, so the loop does not run and only its own hidden flag
    // counts.
    for (const QTreeWidgetItem* p = Node->parent(); p; p = p->parent())
        if (!p->isExpanded())
            return false;
    return !Node->isHidden();
}

// Opens the ancestors only. Whether the node itself is open stays as it was, which is why LoadTree
// expands a saved group in a separate step.
void MakeShown(QTreeWidgetItem* Node)
{
    for (QTreeWidgetItem* p = Node->parent(); p; p = p->parent())
        p->setExpanded(true);
}

} // namespace

TTreeHolder::TTreeHolder(QWidget* AOwner) : TTavrDBEditForm(AOwner)
{
    setObjectName(QStringLiteral("TreeHolder"));
    Tag = 990;
    resize(366, 385);
    setMinimumSize(8, 8);
    setMaximumSize(832, 832);
    KeyPreview = true;
    // 150 of 255 gives a window opacity of about 0.59. A value saved earlier replaces it in
    // ReadChild.
    SetAlphaBlendValue(150);

    PMenuTree = NewFlatPanel(this, "PMenuTree", alLeft, 257);
    PTitlu = NewFlatPanel(PMenuTree, "PTitlu", alTop, 16);
    PTitlu->hide();
    PTitlu->installEventFilter(this);
    BCollapse = new TTavrGlassButton(PTitlu);
    BCollapse->setObjectName(QStringLiteral("BCollapse"));
    BCollapse->setToolTip(QStringLiteral("Collapse"));
    BCollapse->setGeometry(19, 0, 28, 16);
    BExpand = new TTavrGlassButton(PTitlu);
    BExpand->setObjectName(QStringLiteral("BExpand"));
    BExpand->setToolTip(QStringLiteral("Expand"));
    BExpand->setGeometry(47, 0, 28, 16);
    PDist = NewFlatPanel(PMenuTree, "PDist", alTop, 4);
    MenuTree = new TTavrTreeView(PMenuTree);
    MenuTree->setObjectName(QStringLiteral("MenuTree"));
    MenuTree->setHeaderHidden(true);
    MenuTree->setIndentation(5);
    MenuTree->setRootIsDecorated(false);
    MenuTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MenuTree->setContextMenuPolicy(Qt::PreventContextMenu);
    SetControlAlign(MenuTree, alLeft);
    MenuTree->installEventFilter(this);
    // The tree is wider than its panel by its vertical scroll bar (and a
    // pixel), which thus falls outside the panel (see eventFilter).
    WScroll = MenuTree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, MenuTree);
    // Installed only now because a resize of the panel calls FitTree, which uses MenuTree without
    // a test and needs WScroll already measured.
    PMenuTree->installEventFilter(this);
    FitTree();
    MenuTree->viewport()->installEventFilter(this);
    Split = NewFlatPanel(this, "Split", alLeft, 4);
    Split->SetColor(clGray);
    PTop = NewFlatPanel(this, "PTop", alTop, 2);
    PTop->SetColor(16305005);
    PTop->hide();
    PTopX = NewFlatPanel(this, "PTopX", alTop, 2);
    PTopX->SetColor(16305005);
    PTopX->hide();

    // The buttons do as their hints say.
    ConnectGuarded(BCollapse, &QAbstractButton::clicked, this, [this] {
        if (QTreeWidgetItem* node = MenuTree->currentItem())
            SetExpandedAll(node, false);
    });
    ConnectGuarded(BExpand, &QAbstractButton::clicked, this, [this] {
        if (QTreeWidgetItem* node = MenuTree->currentItem())
            SetExpandedAll(node, true);
    });
    ConnectGuarded(MenuTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* node) { MenuTreeDblClick(node); });

    // The tip of the tree: one line, its label one pixel from the top, the
    // window two pixels taller than the label.
    WTXT = new TToolTipFrm(AOwner);
    WTXT->Master = MenuTree;
    MsgLabel = WTXT->MsgLabel;
    if (QLayout* layout = MsgLabel->parentWidget()->layout()) {
        QMargins m = layout->contentsMargins();
        m.setTop(1);
        layout->setContentsMargins(m);
    }
    WTXT->resize(WTXT->width(), MsgLabel->sizeHint().height() + 2);
    WTXT->hide();
    WTXT->installEventFilter(this);
    MsgLabel->installEventFilter(this);
}

// The tip is a child of AOwner and may have gone before the form. The QPointer is then null and
// the delete does nothing.
TTreeHolder::~TTreeHolder() { delete WTXT.data(); }

QTreeWidgetItem* TTreeHolder::AddGroup(QTreeWidget* Tree, QTreeWidgetItem* Parent, const QString& Text)
{
    // With a Parent the node joins the parent's tree and Tree is not used. Either way the new node
    // is owned by what it is added to.
    return Parent ? new QTreeWidgetItem(Parent, {Text}) : new QTreeWidgetItem(Tree, {Text});
}

QTreeWidgetItem* TTreeHolder::AddLeaf(QTreeWidget* Tree, QTreeWidgetItem* Parent, const QString& Text, QAction* Action)
{
    QTreeWidgetItem* node = AddGroup(Tree, Parent, Text);
    // Stored as QObject*, the exact type NodeAction asks the variant for; a QAction* stored as
    // such would need another read. A null Action makes a node that behaves as a group.
    node->setData(0, kActionRole, QVariant::fromValue<QObject*>(Action));
    return node;
}

QAction* TTreeHolder::NodeAction(const QTreeWidgetItem* Node)
{
    return Node ? qobject_cast<QAction*>(Node->data(0, kActionRole).value<QObject*>()) : nullptr;
}

void TTreeHolder::MakeTree()
{
    // Nothing is cleared here, so nodes from an earlier call stay unless the handler removes them.
    if (OnMakeTree)
        OnMakeTree(MenuTree);
}

void TTreeHolder::ShowTreeHolder(const std::function<void(QObject* Sender)>& MakeLexTree)
{
    if (MakeLexTree)
        MakeLexTree(MenuTree);
    else
        MakeTree();
    // Changing a window flag hides a visible widget in Qt, so this has to come before the window
    // is shown.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    if (CollectMode)
        ShowModal();
    else
        show();
}

void TTreeHolder::HookTreeHolder(QWidget* aParent)
{
    MakeTree();
    for (QWidget* w : {static_cast<QWidget*>(PMenuTree), static_cast<QWidget*>(Split), static_cast<QWidget*>(PTop),
                       static_cast<QWidget*>(PTopX)})
        w->setParent(aParent);
    // setParent hides a widget, so the two panels that must be seen are shown again. PTop and
    // PTopX stay hidden.
    PMenuTree->show();
    Split->show();
    PMenuTree->lower();
    Split->lower();
    AlignControlsIn(aParent, aParent->contentsRect());
}

QWidget* TTreeHolder::TreePanel() { return PMenuTree; }

void TTreeHolder::Undock()
{
    // While docked, the panels are children of the host and would be destroyed with it. Taking
    // them back keeps PMenuTree and the tree inside it valid for the form. Each former host is
    // laid out again to close the gap.
    for (QWidget* w : {static_cast<QWidget*>(PMenuTree), static_cast<QWidget*>(Split), static_cast<QWidget*>(PTop),
                       static_cast<QWidget*>(PTopX)}) {
        QWidget* host = w->parentWidget();
        w->setParent(this);
        if (host && host != this)
            AlignControlsIn(host, host->contentsRect());
    }
    AlignControlsIn(this, contentsRect());
}

void TTreeHolder::SetBackColor(TColor Color)
{
    SetColor(Color);
    Split->SetColor(Color);
    SetSplitterBack(Split, Color);
    PTop->SetColor(Color);
    PTopX->SetColor(Color);
    PMenuTree->SetColor(Color);
}

// Only opens groups and never closes one. Groups with the same text share one entry in the file
// and open together; if several nodes bear the selected text, the last one becomes current.
// Setting the panel's width also resizes the tree, through eventFilter.
void TTreeHolder::LoadTree(int ModuleID, bool Liste)
{
    std::unique_ptr<TMemIniFile> ini = OpenExeIni(StateFileName(ModuleID, Liste));
    const QString selected = ini->ReadString(QStringLiteral("MenuTree"), QStringLiteral("Selected"), QString());
    PMenuTree->resize(ini->ReadInteger(QStringLiteral("MenuTree"), QStringLiteral("Width"), 300), PMenuTree->height());
    for (QTreeWidgetItemIterator it(MenuTree); *it; ++it) {
        QTreeWidgetItem* node = *it;
        // A group already open and visible needs nothing, so the file is asked only about the
        // others.
        if (IsGroup(node) && !(IsShown(node) && node->isExpanded()) &&
            ini->ReadString(QStringLiteral("VisibleNodes"), node->text(0), QStringLiteral("0")) == QLatin1String("1")) {
            MakeShown(node);
            node->setExpanded(true);
        }
        if (!selected.isEmpty() && node->text(0) == selected) {
            MakeShown(node);
            MenuTree->setCurrentItem(node);
        }
    }
}

void TTreeHolder::SaveTree(int ModuleID, bool Liste)
{
    // An empty tree would wipe the saved state, so the file is left as it is.
    if (MenuTree->topLevelItemCount() == 0)
        return;
    std::unique_ptr<TMemIniFile> ini = OpenExeIni(StateFileName(ModuleID, Liste));
    // The old sections go first; otherwise a group closed since the last save would keep its "1"
    // and open again.
    for (const QString& section : ini->ReadSections())
        ini->EraseSection(section);
    if (QTreeWidgetItem* node = MenuTree->currentItem())
        ini->WriteString(QStringLiteral("MenuTree"), QStringLiteral("Selected"), node->text(0));
    ini->WriteInteger(QStringLiteral("MenuTree"), QStringLiteral("Width"), PMenuTree->width());
    // An open group under a closed parent is left out: LoadTree would open the parent too in order
    // to show it.
    for (QTreeWidgetItemIterator it(MenuTree); *it; ++it)
        if (IsGroup(*it) && IsShown(*it) && (*it)->isExpanded())
            ini->WriteString(QStringLiteral("VisibleNodes"), (*it)->text(0), QStringLiteral("1"));
    ini->UpdateFile();
}

void TTreeHolder::FindAction(QObject* Act)
{
    // A null Act must stop here, since it would equal the missing action of the first group. If
    // the current leaf already runs Act it stays current, even when an earlier leaf runs the same
    // action.
    if (!Act || NodeAction(MenuTree->currentItem()) == Act)
        return;
    for (QTreeWidgetItemIterator it(MenuTree); *it; ++it)
        if (NodeAction(*it) == Act) {
            MakeShown(*it);
            MenuTree->setCurrentItem(*it);
            return;
        }
}

void TTreeHolder::Toggle(QTreeWidgetItem* Node)
{
    // The whole branch takes the opposite of the node's own state, whatever its subgroups were.
    // Scrolling the node to the top then leaves room for the children just opened.
    SetExpandedAll(Node, !Node->isExpanded());
    MenuTree->scrollToItem(Node, QAbstractItemView::PositionAtTop);
}

void TTreeHolder::RunNode(QTreeWidgetItem* Node)
{
    if (!Node)
        return;
    if (IsGroup(Node)) {
        Toggle(Node);
        return;
    }
    // While the captions are being translated a leaf runs nothing.
    if (!CollectMode)
        NodeAction(Node)->trigger();
}

void TTreeHolder::MenuTreeDblClick(QTreeWidgetItem* Node)
{
    HideToolTip();
    // A group is not toggled here; QTreeView by default opens or closes it on a double click.
    if (Node && !IsGroup(Node))
        RunNode(Node);
}

void TTreeHolder::HideToolTip()
{
    if (!WTXT || !WTXT->isVisible())
        return;
    WTXT->hide();
    // Lets the area under the tip repaint before the caller goes on to run an action that may take
    // long.
    QCoreApplication::processEvents();
}

void TTreeHolder::closeEvent(QCloseEvent* Event)
{
    // The tip belongs to the form's owner, not to the form, so closing the form would not take it
    // off the screen.
    HideToolTip();
    TTavrDBEditForm::closeEvent(Event);
}

void TTreeHolder::SetAlphaBlendValue(int Value)
{
    FAlpha = qBound(0, Value, 255);
    setWindowOpacity(FAlpha / 255.0);
}

// With a panel 300 wide and a scroll bar of 17 the tree becomes 318 wide.
void TTreeHolder::FitTree() { MenuTree->resize(PMenuTree->width() + WScroll + 1, MenuTree->height()); }

// From 150 the steps are 200, 250, 50, 100 and 150 again: 250 + 50 is 300, which leaves 45 modulo
// 255, and the lower limit raises that to 50, so the window never fades out by this route.
void TTreeHolder::CycleAlpha() { SetAlphaBlendValue(qMax(50, (FAlpha + 50) % 255)); }

void TTreeHolder::ReadChild()
{
    TTavrDBEditForm::ReadChild();
    SetAlphaBlendValue(LoadInteger(QStringLiteral("AlphaBlendValue"), FAlpha));
    resize(LoadInteger(QStringLiteral("Width"), 100), height());
}

void TTreeHolder::WriteChild()
{
    TTavrDBEditForm::WriteChild();
    SaveInteger(QStringLiteral("Width"), width(), -1);
    SaveInteger(QStringLiteral("AlphaBlendValue"), FAlpha, -1);
}

// Returning true stops the event there. The resize and the mouse release only add work and still
// reach their widget. Filters are installed while the constructor runs, hence the tests of
// MenuTree and WTXT.
bool TTreeHolder::eventFilter(QObject* Watched, QEvent* Event)
{
    // Before the panel lays its children out: the tree keeps this width.
    if (Watched == PMenuTree && Event->type() == QEvent::Resize)
        FitTree();
    if (Watched == PTitlu && Event->type() == QEvent::MouseButtonDblClick) {
        CycleAlpha();
        return true;
    }
    if (Watched == PTitlu && Event->type() == QEvent::MouseButtonRelease)
        HideToolTip();
    // The event's kind first: the tip's own destruction passes here too,
    // and reading the tip's pointer then reads a window no longer a tip.
    if (Event->type() == QEvent::MouseButtonDblClick && WTXT && (Watched == WTXT.data() || Watched == MsgLabel)) {
        MenuTreeDblClick(MenuTree->currentItem());
        return true;
    }
    if (MenuTree && Watched == MenuTree && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(Event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunNode(MenuTree->currentItem());
            return true;
        }
    }
    // Mouse presses in an item view go to its viewport, while key presses go to the tree itself,
    // so each is watched on its own object.
    if (MenuTree && Watched == MenuTree->viewport() && Event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(Event);
        if (mouse->button() == Qt::RightButton) {
            // A right click runs the node under the mouse; no context menu.
            QTreeWidgetItem* node = MenuTree->itemAt(mouse->position().toPoint());
            // A click on empty space gives a null node: the current item is cleared and RunNode
            // returns at once.
            MenuTree->setCurrentItem(node);
            RunNode(node);
            return true;
        }
    }
    return TTavrDBEditForm::eventFilter(Watched, Event);
}
