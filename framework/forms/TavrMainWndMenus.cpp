// The main window's menus: the menu tree built from its action bars, the
// first scan of its components (buttons, untranslated menu captions,
// translation), the colours of the module's design on its bars and panels,
// and the marks of the actions not yet checked on PostgreSQL.
#include "framework/core/ControlRoles.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrButtonList.h"
#include "framework/core/TavrColors.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrPGActions.h"
#include "framework/core/TavrPersistent.h"
#include "framework/core/TextLines.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrActionMainMenu.h"
#include "framework/forms/TavrForms.h"
#include "framework/forms/TavrFormTranslation.h"
#include "framework/forms/TavrMenuTreeHost.h"
#include "framework/forms/TavrWindows.h"
#include "framework/look/LookState.h"
#include "framework/look/TavrButtonFaces.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrTouchButton.h"
#include "framework/look/TavrTheme.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrTransparentPanel.h"
#include "framework/translation/TranslationState.h"
#include "platform/ControlColors.h"
#include "platform/Fonts.h"
#include "platform/GuardedConnect.h"
#include "platform/Trace.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QToolTip>
#include <QTreeWidget>
#include <functional>

namespace {
// Takes out the first ampersand alone, so "&File" becomes "File" and "A && B" keeps its visible
// sign as "A & B". The captions recorded in SolveList lose all of theirs instead.
QString WithoutFirstAmp(QString Caption)
{
    if (const qsizetype at = Caption.indexOf(QLatin1Char('&')); at >= 0)
        Caption.remove(at, 1);
    return Caption;
}

// The menu button is a speed button (its Down) or any checkable button.
bool MenuButtonDown(const QWidget* Button)
{
    // An invalid variant means the widget has no such property; the checked state counts only
    // then.
    if (const QVariant down = Button->property("Down"); down.isValid())
        return down.toBool();
    const auto* b = qobject_cast<const QAbstractButton*>(Button);
    return b && b->isChecked();
}

// Looks for the state in the same order as MenuButtonDown, so what is set here is what is read
// there.
void SetMenuButtonDown(QWidget* Button, bool Down)
{
    if (Button->property("Down").isValid()) {
        Button->setProperty("Down", Down);
    } else if (auto* b = qobject_cast<QAbstractButton*>(Button)) {
        // Qt ignores setChecked on a button that is not checkable, so this has to come first.
        b->setCheckable(true);
        b->setChecked(Down);
    }
}

// Every action reachable from the bars, items and sub-items alike.
void CollectActions(const QList<QAction*>& Actions, QList<QAction*>& Out)
{
    for (QAction* a : Actions) {
        if (a->isSeparator())
            continue;
        // An item goes in before its sub-items, so the list follows the menus from top to bottom.
        Out.append(a);
        if (a->menu())
            CollectActions(a->menu()->actions(), Out);
    }
}
} // namespace

QList<QAction*> TTavrMainWnd::ManagerActions() const
{
    // Null entries are passed over; the actions come out bar by bar.
    QList<QAction*> out;
    for (const auto& bar : MainActionManager)
        if (bar)
            CollectActions(bar->actions(), out);
    return out;
}

QString TTavrMainWnd::PageCaption(int Index) const
{
    // Without a tab control the number is the index as given, counted from 0.
    if (!FMenuTabCtrl)
        return QStringLiteral("Page %1").arg(Index);
    // Bar i is paired with the i-th sheet found, so bars and sheets must come in the same order.
    // An index past the last sheet gives an empty caption; a negative one is not checked for.
    QList<const ITavrTabSheet*> pages;
    for (QWidget* w : FMenuTabCtrl->findChildren<QWidget*>())
        if (const auto* sheet = dynamic_cast<const ITavrTabSheet*>(w))
            pages.append(sheet);
    return Index < pages.size() ? pages[Index]->Caption() : QString();
}

// --- the menu tree ---

int TTavrMainWnd::AddMenuNodes(QTreeWidgetItem* Parent, const QMenu* Menu, bool Lexicon)
{
    // The result counts the nodes of all levels below Parent: two leaves and a sub-menu of three
    // items give 2 + 1 + 3 = 6. The two modes skip differently: the lexicon keeps hidden items,
    // whose texts need translating too, but drops empty captions, while the working tree drops
    // hidden items and keeps empty captions.
    int count = 0;
    for (QAction* a : Menu->actions()) {
        const bool skip = Lexicon ? (a->isSeparator() || a->text().isEmpty() || a->text() == QLatin1String("-"))
                                  : (!a->isVisible() || a->isSeparator() || a->text() == QLatin1String("-"));
        if (skip)
            continue;
        // A failure costs one item: it is traced and the loop goes on with the next.
        try {
            auto* node = new QTreeWidgetItem(Parent, {WithoutFirstAmp(a->text())});
            // The tree runs the action of a leaf; the lexicon keeps every item.
            // A branch's node holds no action, where the menus' own rule gives
            // every item its action: a Qt sub-menu's action is the one Qt makes
            // for the sub-menu itself, no command, so running it from the tree
            // would do nothing a person could see.
            if (Lexicon || !a->menu())
                node->setData(0, MenuActionRole, QVariant::fromValue<QObject*>(a));
            ++count;
            if (a->menu())
                count += AddMenuNodes(node, a->menu(), Lexicon);
        } catch (const std::exception&) {
            TraceIgnoredError(QStringLiteral("A menu item of the menu tree"));
        }
    }
    return count;
}

void TTavrMainWnd::MakeMenuTree(QTreeWidget* Tree)
{
    // Returns before the clear, so with no bars recorded the tree keeps what it shows.
    if (MainActionManager.isEmpty() || !Tree)
        return;
    Tree->clear();
    QTreeWidgetItem* first = nullptr;
    int count = 0;
    for (int i = 0; i < MainActionManager.size(); ++i) {
        const QMenuBar* bar = MainActionManager[i];
        if (!bar)
            continue;
        // The caption goes by the bar's place in the list, so a null bar skipped above does not
        // shift the captions of those after it.
        auto* page = new QTreeWidgetItem(Tree, {PageCaption(i).toUpper()});
        ++count;
        if (!first)
            first = page;
        for (QAction* a : bar->actions()) {
            // The entries of the bar itself serve as headings: they carry no action and are not
            // filtered. Actions are attached further down, in AddMenuNodes.
            auto* node = new QTreeWidgetItem(page, {WithoutFirstAmp(a->text())});
            ++count;
            if (a->menu())
                count += AddMenuNodes(node, a->menu(), false);
        }
    }
    if (first) {
        Tree->setCurrentItem(first);
        Tree->scrollToItem(first, QAbstractItemView::PositionAtTop);
    }
    TraceMsg(QStringLiteral("MakeMenuTree Out:"), QString::number(count));
}

// While translations are collected every item keeps its node, also a
// command whose caption is its action's (which a translator would reach
// through the action instead). A menu item here is its action, and one made
// in a drop-down is no component of the window (the drop-down is a window
// of its own), so the form texts editor does not list it: leaving it out of
// this tree as well would leave it with no way to be translated.
void TTavrMainWnd::MakeMenuTreeLexicon(QTreeWidget* Tree)
{
    if (MainActionManager.isEmpty() || !Tree)
        return;
    Tree->clear();
    for (int i = 0; i < MainActionManager.size(); ++i) {
        const QMenuBar* bar = MainActionManager[i];
        if (!bar)
            continue;
        // The page caption keeps its own letter case here, where MakeMenuTree puts it in capitals.
        auto* page = new QTreeWidgetItem(Tree, {PageCaption(i)});
        for (QAction* a : bar->actions()) {
            auto* node = new QTreeWidgetItem(page, {WithoutFirstAmp(a->text())});
            // Unlike in MakeMenuTree, the bar's entries carry their action too, since their
            // captions are also to be translated.
            node->setData(0, MenuActionRole, QVariant::fromValue<QObject*>(a));
            if (a->menu())
                AddMenuNodes(node, a->menu(), true);
        }
    }
}

// --- the docked menu tree ---

ITavrMenuTreeHolder* TTavrMainWnd::MenuTreeHolder() const { return FMenuTreeForm ? FMenuTreeHolder : nullptr; }

void TTavrMainWnd::FreeMenuTree(bool Save)
{
    // Asked for before the field is cleared: MenuTreeHolder gives null once the form is gone, so a
    // holder whose form was destroyed elsewhere is not touched.
    ITavrMenuTreeHolder* holder = MenuTreeHolder();
    FMenuTreeHolder = nullptr;
    if (!holder)
        return;
    // The state is saved while the tree is still docked, under the same program code and list flag
    // that BMenuClick loads it with. While the designer runs nothing is saved; the first test
    // guards against calling an unset function.
    if (Save && !(LookState.Designer.Running && LookState.Designer.Running()))
        holder->SaveTree(FormsState.ProgramCode, FKind == mListe);
    holder->Undock();
    // The window's pointer to the panel is dropped before the form is deleted, so it is not left
    // dangling. The form goes last because the lines above still use the holder.
    if (MenuTreePanel == holder->TreePanel())
        MenuTreePanel = nullptr;
    delete FMenuTreeForm.data();
}

void TTavrMainWnd::InitMenuTree()
{
    // With no tree docked nothing is done, not even to the quick buttons' colours.
    ITavrMenuTreeHolder* holder = MenuTreeHolder();
    if (!holder)
        return;
    const TDesignObj& d = Design();
    if (PQuickBtns)
        ApplyPanelColors(PQuickBtns, d.BaraColor, d.ButoaneBaraColor, -1, -1, -1);
    const TColor back = DarkenColor(d.StartBkColor, 10);
    holder->SetBackColor(back);
    if (QTreeWidget* tree = holder->Tree()) {
        tree->setFont(MakePointFont(d.MainMenuFontName, d.MainMenuFontSIZE, d.MainMenuFontBold == 1));
        // The text colour starts from the tree's own palette and is fitted to the background just
        // set, so the two must be worked out from the same colour.
        const TColor ink = FromQColor(tree->palette().color(QPalette::Text));
        SetControlFontColor(tree, ThemeReadable(ink, back, 7.0));
    }
}

// Button down means the tree is closed, button up means it is open. The state is read after the
// button has changed, and the stored value follows it: 2 for closed, 1 for open. ApplyDesign calls
// this as well, to bring the window in line with the stored value.
void TTavrMainWnd::BMenuClick()
{
    if (!FBMenu)
        return;
    const bool down = MenuButtonDown(FBMenu);
    // Whatever tree is docked goes first in both cases, so there are never two. Its state is saved
    // when the button closes it, not when it is about to be replaced.
    FreeMenuTree(down);
    if (!down && FormsState.MakeMenuTreeHolder) {
        // The callback holds this window, so the holder must not call it once the window is gone.
        FMenuTreeHolder = FormsState.MakeMenuTreeHolder(this, [this](QTreeWidget* Tree) { MakeMenuTree(Tree); });
        FMenuTreeForm = FMenuTreeHolder ? FMenuTreeHolder->HolderForm() : nullptr;
        if (ITavrMenuTreeHolder* holder = MenuTreeHolder()) {
            // The panel is taken over after docking; fonts and colours are set before the saved
            // state is loaded.
            holder->Dock(this);
            MenuTreePanel = holder->TreePanel();
            InitMenuTree();
            holder->LoadTree(FormsState.ProgramCode, FKind == mListe);
            // The tree stands right of the left buttons, the splitter beyond.
            const int l = PSpeedLeftBtns ? PSpeedLeftBtns->x() : 0, w = PSpeedLeftBtns ? PSpeedLeftBtns->width() : 0;
            // With the left buttons at x = 0 and 44 wide, the tree goes to 44, the buttons to -1
            // and the splitter to 0 + 44 + 2 = 46. The old position and width are read beforehand
            // because the move below changes x().
            MenuTreePanel->move(w, MenuTreePanel->y());
            if (PSpeedLeftBtns)
                PSpeedLeftBtns->move(-1, PSpeedLeftBtns->y());
            if (FSplit)
                FSplit->move(l + w + 2, FSplit->y());
        }
    }
    (FKind == mListe ? FormsState.TipMenuL : FormsState.TipMenuD) = down ? 2 : 1;
    // Runs on closing as well, so that the other controls take up the room the tree leaves.
    AlignControlsIn(this, ClientRect());
}

// --- panels of touch buttons ---

namespace {
QList<TTavrTouchButton*> TouchButtonsOn(QWidget* Panel)
{
    // Buttons nested in a further container are left out, and a null panel gives an empty list.
    return Panel ? Panel->findChildren<TTavrTouchButton*>(Qt::FindDirectChildrenOnly) : QList<TTavrTouchButton*>();
}

// The first action attached to the button is its command; value(0) gives null when there is none.
QAction* ButtonAction(const QWidget* Button) { return Button->actions().value(0); }
} // namespace

// Shows all the touch buttons of the panel, those without a command in a colour of their own, and
// sizes the panel to hold them. AscundeBtnInactive disables the buttons without a command again.
void TTavrMainWnd::ArataBtnInactive(QWidget* PopupComponent)
{
    QWidget* panel = PopupComponent ? PopupComponent->parentWidget() : nullptr;
    if (!panel)
        return;
    // A panel without touch buttons ends up 5 pixels thick.
    int right = 5, bottom = 5;
    for (TTavrTouchButton* b : TouchButtonsOn(panel)) {
        if (b->Tag != -1 && !ButtonAction(b)) {
            // The hint takes the button's present colour as a decimal number, so it has to be
            // written before the colour changes.
            b->SetHint(QString::number(b->Color()));
            b->SetColor(11514338);
            b->LightColor = 0;
        }
        b->setEnabled(true);
        // The far edge of the furthest button decides: buttons 44 wide at x = 2 and x = 48 give
        // 92.
        right = std::max(right, b->x() + b->width());
        bottom = std::max(bottom, b->y() + b->height());
    }
    // A panel docked left grows in width and keeps its height; any other grows in height.
    if (ControlAlign(panel) == alLeft)
        panel->resize(right, panel->height());
    else
        panel->resize(panel->width(), bottom);
}

void TTavrMainWnd::AscundeBtnInactive(QWidget* PopupComponent)
{
    // The argument has to be a button lying directly on a TPanel, otherwise nothing happens. Its
    // own alignment, not the panel's, chooses which dimension is fixed.
    auto* button = qobject_cast<QAbstractButton*>(PopupComponent);
    if (button && qobject_cast<TPanel*>(button->parentWidget()))
        EnableSpeedBtns(button->parentWidget(), true, ControlAlign(button) == alLeft ? 0 : 1);
}

void TTavrMainWnd::EnableSpeedBtns(QWidget* Panel, bool Valid, int Tip)
{
    for (TTavrTouchButton* b : TouchButtonsOn(Panel)) {
        QAction* action = ButtonAction(b);
        // Valid false disables all of them; with true, a button still needs a command or the tag
        // -1.
        b->setEnabled(Valid && (b->Tag == -1 || action));
        // Tip 0 fixes the width at 44, any other value the height; the other dimension stays as it
        // is.
        if (Tip != 0)
            b->resize(b->width(), 44);
        else
            b->resize(44, b->height());
        if (b->Tag == -1 && action)
            b->SetHint(action->text());
    }
}

// --- the component scan ---

void TTavrMainWnd::GetButtons()
{
    // The first scan runs once, and not before the button list exists. PrimaData stays true until
    // it ends, so a SolveAdded call made meanwhile returns at once instead of opening a second
    // reader.
    if (Botoane && PrimaData) {
        SolveComponents(true, nullptr);
        PrimaData = false;
    }
}

void TTavrMainWnd::TranslateOne(QObject* C)
{
    // The reader is set only while a scan runs; outside one, the texts stay as they are.
    if (!CurrentReaderT)
        return;
    auto* bar = qobject_cast<TTavrActionMainMenuBar*>(C);
    if (!bar) {
        TranslateComponent(this, CurrentReaderT, C);
        return;
    }
    // Menu items by their untranslated captions, the same in every language.
    QList<QAction*> all;
    CollectActions(bar->actions(), all);
    for (QAction* item : all) {
        // The key is the caption recorded before the first translation, not the text now shown, so
        // changing language again still finds the entry. Items with no recorded caption keep their
        // text.
        const QString orig = MenuOrigCaption(item);
        if (!orig.isEmpty())
            item->setText(CurrentReaderT->ReadValue(QStringLiteral("Item.") + orig, 1, orig));
    }
}

QString TTavrMainWnd::MenuOrigCaption(const QObject* Item) const
{
    // The equals sign belongs to the prefix, so id 12 does not match the line "123=Open". The
    // first match wins: if a later scan records an item again, by then translated, the older
    // caption still counts.
    const QString prefix = QString::number(ControlId(Item)) + QLatin1Char('=');
    for (const QString& line : MenuOrigItems)
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    return QString();
}

namespace {
// The window's reader for one scan, released however the scan ends.
class TScanReader {
public:
    // Works on the window's own field, so all that is called during the scan sees the reader.
    // Scans must not be nested: the inner one would leave the field null for the rest of the
    // outer.
    TScanReader(ITavrReader*& Reader, const QString& Name) : FReader(Reader) { FReader = OpenFormTranslation(Name); }
    ~TScanReader()
    {
        // Released only if the opening gave a reader, so each release answers an opening.
        if (FReader)
            ReleaseFormTranslation();
        FReader = nullptr;
    }
    // A copy would release the same reader a second time.
    TScanReader(const TScanReader&) = delete;
    TScanReader& operator=(const TScanReader&) = delete;

private:
    // A reference to the window's field, so the guard must not outlive the window.
    ITavrReader*& FReader;
};
} // namespace

void TTavrMainWnd::SolveComponents(bool ButtonsTo, QObject* aCompon)
{
    const TScanReader reader(CurrentReaderT, objectName());
    // With a component given, that one alone is translated; no bars, captions or buttons are
    // recorded.
    if (aCompon) {
        TranslateOne(aCompon);
        return;
    }
    // SolveList appends the bars it finds, so without this a repeated full scan would list them
    // twice.
    if (ButtonsTo)
        MainActionManager.clear();
    TranslateOne(this);
    // What the window holds now: one that builds more controls later scans
    // them then (SolveAdded); the virtual Components would build them here.
    SolveList(ButtonsTo, WindowComponents(this));
    // Comes after the general translation, so it can override it, and while the reader is still
    // open.
    CustomTransalate();
}

void TTavrMainWnd::SolveAdded(QWidget* Container)
{
    // Before the first scan there is nothing to do: that scan takes in whatever the window holds
    // by then.
    if (PrimaData || !Container)
        return;
    const TScanReader reader(CurrentReaderT, objectName());
    // The bar list is not cleared here, so new bars join behind those already known.
    SolveList(true, WindowComponents(Container));
}

// With ButtonsTo the scan records bars, original captions and buttons as well as translating;
// without it, it only translates.
void TTavrMainWnd::SolveList(bool ButtonsTo, const QList<QObject*>& List)
{
    for (QObject* c : List) {
        if (ButtonsTo) {
            if (auto* bar = qobject_cast<TTavrActionMainMenuBar*>(c)) {
                MainActionManager.append(bar);
                QList<QAction*> all;
                CollectActions(bar->actions(), all);
                // Must come before TranslateOne below, which replaces the texts. An action with id
                // 12 and the caption "&Open" is kept as "12=Open", the form MenuOrigCaption
                // searches.
                for (QAction* a : all)
                    MenuOrigItems.append(QString::number(ControlId(a)) + QLatin1Char('=') +
                                         QString(a->text()).remove(QLatin1Char('&')));
            }
        }
        TranslateOne(c);
        if (!ButtonsTo)
            continue;
        // The flag tells whether the button itself was disabled; isEnabled would also answer no
        // for a button whose parent happens to be disabled.
        if (auto* b = qobject_cast<QAbstractButton*>(c); b && Botoane)
            Botoane->Add(b, !b->testAttribute(Qt::WA_ForceDisabled));
        // A panel's right click in collect mode opens its translation, as on a form.
        if (auto* w = qobject_cast<QWidget*>(c); w && IsPanel(w))
            w->installEventFilter(PanelTranslateFilter());
    }
}

QList<QObject*> TTavrMainWnd::Components() const { return WindowComponents(this); }

void TTavrMainWnd::Retranslate()
{
    // False keeps the recorded bars, captions and buttons, so the new language is looked up from
    // the original captions and no button is registered twice.
    SolveComponents(false, nullptr);
    ResetLang();
    update();
}

QString TTavrMainWnd::GetCaptionFromAction(QObject* Sender, const QString& DefCaption) const
{
    // Returns the caller's own caption when translation is off or the language is RO. A sender
    // that is null or no action gets it too.
    if (!TranslationState.TranslationOn || TranslationState.CurrentLanguage == QLatin1String("RO"))
        return DefCaption;
    if (const auto* a = qobject_cast<const QAction*>(Sender))
        return a->text();
    return DefCaption;
}

// --- the design on the bars and panels ---

void TTavrMainWnd::MakeNice(TTavrActionMainMenuBar* ActionBar, bool Bold)
{
    // The design follows the kind of the bar, not that of the window, so the kind must be a valid
    // index with a design behind it.
    const TDesignObj& d = *DesignObjs[size_t(ActionBar->Kind())];
    ActionBar->setFont(MakePointFont(d.MainMenuFontName, d.MainMenuFontSIZE, Bold));
    ActionBar->SetColor(d.EndTabColor);
    ActionBar->OldColor = d.EndTabColor;
}

void TTavrMainWnd::ApplyDesign(bool)
{
    // The window takes the size of the screen's work area; without a valid one it keeps its size.
    const QRect work = screen() ? screen()->availableGeometry() : QRect();
    if (work.isValid())
        resize(work.size());
    // Zero stands for not yet noted, so the height from the first call with a status bar is kept
    // at later changes of look.
    if (StatusPanelHeight == 0 && PStatusBar)
        StatusPanelHeight = PStatusBar->height();
    SetSiglaImage();
    const TDesignObj& d = Design();
    for (QLabel* l : {LabelUsers.data(), LabelDepasire.data()})
        if (l)
            SetControlFontColor(l, d.LUsersFontColor);
    if (LabelClaim)
        SetControlFontColor(LabelClaim, d.ClaimModuleFontColor);
    if (FMenuTabCtrl) {
        FMenuTabCtrl->setFont(MakePointFont(d.TabFontNAME, d.TabFontSIZE, d.TabFontBOLD != 0));
        SetControlFontColor(FMenuTabCtrl, d.MainMenuFontColor);
        // The visibility is asked relative to the tab control, so it works before the window is
        // shown. Bars on a hidden page are left as they are.
        for (TTavrActionMainMenuBar* bar : FMenuTabCtrl->findChildren<TTavrActionMainMenuBar*>())
            if (bar->parentWidget() && bar->parentWidget()->isVisibleTo(FMenuTabCtrl))
                MakeNice(bar, d.MainMenuFontBold != 0);
    }
    if (PQuickBtns) {
        PQuickBtns->setFont(MakePointFont(d.BaraMenuFontName, d.BaraMenuFontSIZE, d.BaraMenuFontBold == 1));
        SetControlFontColor(PQuickBtns, d.BaraMenuFontColor);
        ApplyPanelColors(PQuickBtns, d.BaraColor, d.ButoaneBaraColor, -1, -1, -1);
    }
    if (PSpeedBtns)
        ApplyPanelColors(PSpeedBtns, d.StartBkColor, d.StartBkColor, d.MainMenuSelFontColor, d.MainMenuSelFontColor, 0);
    if (SearchAction) {
        // The text colour is fitted to the lightened background, not to the design's own, so both
        // use the same value.
        const TColor back = LightenColor(d.StartBkColor, 20);
        SetControlColor(SearchAction, back);
        SetControlFontColor(SearchAction, ThemeReadable(d.BaraMenuFontColor, back, 0));
        SearchAction->setFont(MakePointFont(d.BaraMenuFontName, d.BaraMenuFontSIZE, d.BaraMenuFontBold == 1));
    }
    if (PInfo)
        ApplyPanelColors(PInfo, d.StartBkColor, d.StartBkColor, d.UserFColor, -1, -1);
    if (PStatusBar) {
        const TColor c = DarkenColor(d.EndBkColor, 10);
        ApplyPanelColors(PStatusBar, c, c, d.SubunitFColor, -1, -1);
    }
    // The tooltip palette is shared by the whole application; starting from the present one
    // changes the base colour alone.
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, ToQColor(13684147));
    QToolTip::setPalette(tips);
    if (auto* left = qobject_cast<TTavrTransparentPanel*>(PSpeedLeftBtns.data()))
        left->ClearBackground();
    // A tree already docked is left alone: going through BMenuClick again would close or rebuild
    // it.
    if (FBMenu && !MenuTreeHolder()) {
        FBMenu->setProperty("Kind", int(mkbMeniuBlueYellow));
        // Made again at every change of look: the window's own connection
        // replaces the last, a host's connections to the button stay.
        disconnect(FMenuClick);
        if (auto* b = qobject_cast<QAbstractButton*>(FBMenu.data()))
            FMenuClick = ConnectGuarded(b, &QAbstractButton::clicked, this, [this] { BMenuClick(); });
        // No tree on tall screens; otherwise the stored state decides.
        const QSize screen = this->screen() ? this->screen()->size() : QSize();
        // The limit is height over width: 1280 x 1024 gives 0.8 and no tree, 1920 x 1080 gives
        // 0.56 and goes by the stored state. The width test keeps an unknown screen from dividing
        // by zero.
        if (screen.width() > 0 && double(screen.height()) / screen.width() > 0.7) {
            SetMenuButtonDown(FBMenu, false);
        } else {
            // A stored 2 puts the button down, and BMenuClick then leaves the tree closed; any
            // other value opens it. The call is needed because setting a button's state from code
            // sends no clicked signal.
            SetMenuButtonDown(FBMenu, (FKind == mListe ? FormsState.TipMenuL : FormsState.TipMenuD) == 2);
            BMenuClick();
        }
    }
    update();
}

// --- actions not yet checked on PostgreSQL ---

void TTavrMainWnd::RezolvaActiuniPG()
{
    if (!FormsState.PGTesterMode)
        return;
    // Its length, 4, counts twice below: an old mark is cut off by that number, and the marked
    // captions are shortened by mark.size().
    const QString mark = QStringLiteral("???.");
    const QList<QAction*> actions = ManagerActions();
    for (QAction* a : actions) {
        a->setEnabled(true);
        QString caption = a->text();
        if (const qsizetype dots = caption.indexOf(QStringLiteral("...")); dots >= 0)
            caption.truncate(dots);
        if (caption.contains(QStringLiteral("?.")))
            caption.remove(0, 4);
        a->setText(mark + caption);
    }
    // A list window reads its own file, the other kinds share one. If the file cannot be opened,
    // all the actions keep their marks.
    QFile file(PGActionsFile(FKind == mListe ? PGListModuleKind : 0));
    if (!file.open(QIODevice::ReadOnly))
        return;
    for (const QString& line : TextToLines(QString::fromLatin1(file.readAll()))) {
        // A line has the form prefix[key]suffix; one without both brackets in this order is
        // skipped.
        const qsizetype open = line.indexOf(QLatin1Char('['));
        const qsizetype close = open < 0 ? -1 : line.indexOf(QLatin1Char(']'), open + 1);
        if (close < 0)
            continue;
        // "OK [120] new" has its brackets at 3 and 7, giving the prefix "OK ", the key "120" and
        // the suffix " new". The suffix is held to 255 characters.
        const QString prefix = line.left(open), key = line.mid(open + 1, close - open - 1),
                      suffix = line.mid(close + 1, 255);
        QAction* action = nullptr;
        if (FKind == mListe) {
            // List windows name their actions by number, the others by name. A key that is not a
            // number finds nothing, and the line is passed over.
            bool ok = false;
            const int tag = key.toInt(&ok);
            action = ok ? GetActionByTag(tag) : nullptr;
        } else {
            action = GetActionByName(key);
        }
        if (action)
            action->setText(prefix + action->text().mid(mark.size()).left(255) + suffix);
    }
}
