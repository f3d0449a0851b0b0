/*
 * Drives a frameless window from its first show to its hiding: one-time loading, registration and
 * translation of its components, its drawn frame, key preview, resizing, and the state of its
 * buttons while the form is disabled. showEvent runs loading, layout, the application watch and
 * DoShow in that order, and BaseDoShow registers the components before the show handler runs.
 * Registration walks the component tree once, guarded by PrimaData, and fills the control tables,
 * the lists of grids, tabs and trees, and Botoane. OnEnableChanged later saves the buttons' states
 * in Botoane and restores them from it. While the form is shown the watch sees the whole
 * application's events; hiding or destroying the form takes it off again.
 */
#include "framework/forms/TavrForms.h"

#include "framework/core/ControlRoles.h"
#include "framework/core/ScreenForms.h"
#include "framework/core/TavrButtonList.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMessage.h"
#include "framework/core/TavrPersistent.h"
#include "framework/core/TavrRecorder.h"
#include "framework/data/TavrUserRights.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrFormTranslation.h"
#include "framework/forms/TavrMessageForm.h"
#include "framework/forms/TavrWindowMover.h"
#include "framework/look/MdColors.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrButton.h"
#include "framework/look/TavrNiceButton.h"
#include "framework/look/TavrPaintedPanel.h"
#include "framework/look/TavrTitle.h"
#include "framework/look/TavrTransparentPanel.h"
#include "framework/translation/TavrLanguage.h"
#include "platform/Application.h"
#include "platform/ControlColors.h"
#include "platform/Theming.h"
#include "platform/Trace.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <cmath>

namespace {
const QString kReadyToGo = QStringLiteral("**ReadyToGo");
constexpr int kMinTrackWidth = 30, kMinTrackHeight = 10;

// Tells a widget disabled on its own account from one disabled through a parent. isEnabled()
// answers false for both, so it could not be used once the form itself is disabled.
bool OwnEnabled(const QWidget* w) { return !w->testAttribute(Qt::WA_ForceDisabled); }

// Children of these are parts of one control, not components of the form.
bool IsLeafControl(const QObject* o)
{
    return qobject_cast<const QComboBox*>(o) || qobject_cast<const QAbstractSpinBox*>(o) ||
           qobject_cast<const QAbstractScrollArea*>(o) || qobject_cast<const QAbstractButton*>(o) ||
           qobject_cast<const QLabel*>(o) || qobject_cast<const QLineEdit*>(o) ||
           qobject_cast<const TTavrTitleBar*>(o) || dynamic_cast<const ITavrTranslatableGrid*>(o);
}

// Appends a component before its own children, so a container stands ahead of what it holds in the
// list.
void CollectComponents(const QObject* parent, QList<QObject*>& out)
{
    for (QObject* child : parent->children()) {
        // An owned window is skipped with everything under it.
        if (auto* w = qobject_cast<QWidget*>(child); w && w->isWindow())
            continue;
        // Qt's own parts of a control (a menu bar's extension button) are not components.
        if (child->objectName().startsWith(QLatin1String("qt_")))
            continue;
        out.append(child);
        // A scroll area holds the page it scrolls in Qt's own viewport.
        if (auto* area = qobject_cast<QScrollArea*>(child)) {
            if (QWidget* page = area->widget()) {
                out.append(page);
                CollectComponents(page, out);
            }
            // The page was added by hand above, so going into the area's own children as well
            // would list the viewport and the scroll bars as components.
            continue;
        }
        if (!IsLeafControl(child))
            CollectComponents(child, out);
    }
}

// Fields and indexes are declared before CreateDataSet builds the table, and the name index is
// selected after it. With byControl set the table can also be looked up by a control's address.
TMemTable* NewControlTable(bool byControl)
{
    auto* t = new TMemTable();
    t->FieldDefs().Add(QStringLiteral("Control"), ftLargeint);
    t->FieldDefs().Add(QStringLiteral("ControlName"), ftString, 100);
    t->FieldDefs().Add(QStringLiteral("Custom"), ftSmallint);
    t->FieldDefs().Add(QStringLiteral("Visible"), ftSmallint);
    t->FieldDefs().Add(QStringLiteral("Parent"), ftLargeint);
    t->FieldDefs().Add(QStringLiteral("ParentName"), ftString, 100);
    t->AddIndex(QStringLiteral("ControlName"), QStringLiteral("ControlName"), ixCaseInsensitive);
    if (byControl)
        t->AddIndex(QStringLiteral("Control"), QStringLiteral("Control"));
    t->CreateDataSet();
    t->SetIndexName(QStringLiteral("ControlName"));
    return t;
}

// Both names are cut to 100 characters, the size of their fields.
void AppendControlRow(TMemTable* t, const QObject* c, const QString& name, int custom, int visible,
                      const QObject* parent, const QString& parentName)
{
    t->AppendRecord({ControlId(c), name.left(100), custom, visible, ControlId(parent), parentName.left(100)});
}

} // namespace

// The number identifies a control while it lives; after its deletion another object may get the
// same address. Null gives 0, which is the parent value in the form's own row.
qint64 ControlId(const QObject* Control) { return Control ? qint64(reinterpret_cast<quintptr>(Control)) : 0; }

QList<QObject*> WindowComponents(const QWidget* Window)
{
    QList<QObject*> out;
    CollectComponents(Window, out);
    return out;
}

TTavrForm::TTavrForm(QWidget* AOwner) : QDialog(AOwner, Qt::Window | Qt::FramelessWindowHint)
{
    // Without tracking, Qt sends moves only while a button is held, and mouseMoveEvent could not
    // change the cursor over the edges beforehand.
    setMouseTracking(true);
    setSizeGripEnabled(false);
    setMinimumSize(kMinTrackWidth, kMinTrackHeight);
    InitDesignTables();
    Botoane = std::make_unique<TTavrButtonList>();
    // Focus that goes to another window, or nowhere (now is null), leaves FLastFocus as it was.
    // OnEnableChanged relies on that to know which button had the focus last.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now->window() == this)
            FLastFocus = now;
    });
}

TTavrForm::~TTavrForm()
{
    // A form destroyed while shown does not reach its own hideEvent, because the base destructor
    // runs after this part of the object is gone. The filters therefore have to be taken off here.
    UpdateAppFilter(false);
    // The host's status labels speak of the form that goes away.
    if (RightsModuleLabel)
        RightsModuleLabel->setText(QString());
    if (RightsOptionLabel)
        RightsOptionLabel->setText(QStringLiteral("Optiuni pe module"));
}

void TTavrForm::InitDesignTables()
{
    ParentsTbl.reset(NewControlTable(false));
    ControlsTbl.reset(NewControlTable(true));
    DesignTbl = std::make_unique<TMemTable>();
    DesignTblACT = std::make_unique<TMemTable>();
    DesignTblAll = std::make_unique<TMemTable>();
    OrigDesignTbl = std::make_unique<TMemTable>();
}

void TTavrForm::SetColor(TColor Value)
{
    if (FColor == Value)
        return;
    FColor = Value;
    update();
}

void TTavrForm::SetCaption(const QString& Value) { setWindowTitle(Value); }

void TTavrForm::SetBorderStyle(TFormBorderStyle Value)
{
    // The style decides FrameWidth, so the client area changes even though the window keeps its
    // size and no resize event comes.
    FBorderStyle = Value;
    Realign();
    update();
}

int TTavrForm::FrameWidth() const
{
    if (FWindowState == wsMaximized)
        return 0;
    switch (FBorderStyle) {
    case bsNone: return 0;
    case bsSizeable:
    case bsSizeToolWin: return 5;
    case bsToolWindow: return 1;
    default: return 2;
    }
}

QRect TTavrForm::ClientRect() const
{
    // A sizeable form of 400 by 300 in its normal state has a frame of 5, so the client area
    // starts at 5,5 and measures 390 by 290. Maximised, the frame is 0 and the client area is the
    // whole window.
    const int f = FrameWidth();
    return rect().adjusted(f, f, -f, -f);
}

void TTavrForm::Realign() { LayoutClient(ClientRect()); }

void TTavrForm::LayoutClient(QRect Client) { AlignControlsIn(this, Client); }

// FModal is set before exec starts its loop because SetModalResult reads it to decide whether to
// end that loop. The result is kept in a local, so it can be returned when the form no longer
// exists.
int TTavrForm::ShowModal()
{
    EnsureLoaded();
    FModal = true;
    setResult(0);
    // The form may be deleted while it is shown (closed with the designer open).
    const QPointer<TTavrForm> alive(this);
    const int r = exec();
    if (alive)
        FModal = false;
    return r;
}

// The value is stored in every case. Only a value other than 0 on a form shown with ShowModal
// closes it, and exec then returns that value; 0 leaves it open.
void TTavrForm::SetModalResult(int Value)
{
    setResult(Value);
    if (FModal && Value != 0)
        done(Value);
}

void TTavrForm::EnsureLoaded()
{
    if (FLoaded)
        return;
    // Set before the call, so that code run from Loaded may call EnsureLoaded again without
    // starting a second round.
    FLoaded = true;
    Loaded();
}

void TTavrForm::Loaded()
{
    // The replacement comes before the colour is copied: a form built with 9474192 reports 8421504
    // as its current, old and design colour, and its title bars without an icon take 8421504 too.
    if (FColor == 9474192)
        FColor = 8421504;
    FOldColor = FColor;
    FDesignColor = FColor;
    FDesignColorSet = true;
    for (TTavrTitleBar* bar : findChildren<TTavrTitleBar*>()) {
        bar->SetGrayed(false);
        bar->SetTitleColor(clWhite);
        if (bar->IconStyle() == TTavrTitleBar::isNone) {
            bar->SetStartColor(FColor);
            bar->SetEndColor(FColor);
        }
        // Tested after the copy above, so a bar without an icon that has just taken clScrollBar
        // from the form also ends in 9474192.
        if (bar->EndColor() == clScrollBar)
            bar->SetEndColor(9474192);
    }
}

void TTavrForm::SetWindowState(TWindowState Value)
{
    if (Value == FWindowState)
        return;
    const TWindowState old = FWindowState;
    // Stored before any geometry changes: setGeometry can lead to resizeEvent and Realign at once,
    // and FrameWidth must answer for the new state by then.
    FWindowState = Value;
    switch (Value) {
    case wsMaximized: {
        if (old == wsNormal)
            FNormalGeometry = geometry();
        QWidget* main = MainForm();
        // With another window as the main form, the maximised form takes that window's size at the
        // screen's origin. The main form itself, or a form without one, fills the available area
        // of its screen.
        if (main && main != this)
            setGeometry(0, 0, main->width(), main->height());
        else if (QScreen* s = screen())
            setGeometry(s->availableGeometry());
        if (old == wsMinimized)
            showNormal();
        break;
    }
    case wsMinimized: showMinimized(); break;
    case wsNormal:
        if (old == wsMinimized)
            showNormal();
        if (old == wsMaximized && FNormalGeometry.isValid())
            setGeometry(FNormalGeometry);
        break;
    }
    // The frame width differs between normal and maximised, so the children are laid out again
    // even when the size happens to stay the same.
    Realign();
    update();
}

QWidget* TTavrForm::FirstControl(bool) { return focusWidget(); }

// Sets the buttons directly and leaves the states recorded in Botoane alone. An exception at one
// button is traced and the loop goes on with the next.
void TTavrForm::EnableBotoane(bool Enabled)
{
    if (SkipBotoane || !Botoane || Botoane->GetCount() == 0)
        return;
    for (int i = 0; i < Botoane->GetCount(); ++i) {
        try {
            if (QAbstractButton* b = Botoane->GetButton(i)) {
                b->setEnabled(Enabled);
                b->update();
            }
        } catch (const std::exception&) {
            TraceIgnoredError(QStringLiteral("Button of a form"));
        }
    }
}

QString TTavrForm::SelfNameOf(const QString& Name)
{
    // "Orders_2" gives "Orders". "_Orders" has nothing before its first "_", so the whole name is
    // kept.
    const QString head = Name.section(QLatin1Char('_'), 0, 0);
    return head.isEmpty() ? Name : head;
}

QList<QObject*> TTavrForm::Components() const { return WindowComponents(this); }

int TTavrForm::DesignCustom(const QWidget* C)
{
    return C && C->property(DesignCustomProperty).toString() == QLatin1String("New") ? 1 : 0;
}

void TTavrForm::ControlToTables(QWidget* C)
{
    if (!C)
        return;
    // isVisibleTo asks whether the control would show along with the form, so a control hidden
    // only because the form is hidden still counts as visible. The form itself is asked directly.
    const int visible = C->isVisibleTo(this) || (C == this && isVisible()) ? 1 : 0;
    QWidget* parent = C == this ? nullptr : C->parentWidget();
    const QString parentName = parent ? parent->objectName() : QString();
    const bool sheet = dynamic_cast<const ITavrTabSheet*>(C);
    // A tab sheet gets a row among the parents only. The form, painted panels and tab controls get
    // one in both tables, and other controls one in ControlsTbl alone.
    if (!sheet)
        AppendControlRow(ControlsTbl.get(), C, C->objectName(), DesignCustom(C), visible, parent, parentName);
    if (C == this || sheet || qobject_cast<const TTavrPaintedPanel*>(C) || dynamic_cast<const ITavrTabControl*>(C))
        AppendControlRow(ParentsTbl.get(), C, C->objectName(), DesignCustom(C), visible, parent, parentName);
}

void TTavrForm::RegisterComponent(QObject* Component)
{
    // Done before the widget test, so components that are not widgets are translated as well.
    if (CurrentReaderT)
        TranslateComponent(this, CurrentReaderT, Component);
    auto* w = qobject_cast<QWidget*>(Component);
    if (!w)
        return;
    const QString name = w->objectName();
    // The drawn frame, the title bar and the information label on it, is
    // the form's, not a control to design: known by what it is, not by the
    // names "TavrTitleBar1" and "FmtLabelInfo1" a rename would silently let
    // in.
    const bool frame = qobject_cast<const TTavrTitleBar*>(w) ||
                       (qobject_cast<const QLabel*>(w) && qobject_cast<const TTavrTitleBar*>(w->parentWidget()));
    // A control without a name gets no row in the tables but still goes on to the registries
    // below.
    if (!name.isEmpty() && !frame)
        ControlToTables(w);
    // The first matching branch takes the component, so it lands in one registry at most. Check
    // boxes and radio buttons match none of them and keep their own enabled state when the form is
    // disabled.
    if (IsPanel(w)) {
        w->installEventFilter(PanelTranslateFilter());
    } else if (dynamic_cast<const ITavrTabControl*>(w)) {
        Taburi.append({name, w});
    } else if (dynamic_cast<const ITavrTreeView*>(w)) {
        Treeuri.append({name, w});
    } else if (dynamic_cast<const ITavrTranslatableGrid*>(w)) {
        Griduri.append({name, w});
    } else if (auto* b = qobject_cast<QAbstractButton*>(w);
               b && !qobject_cast<QCheckBox*>(b) && !qobject_cast<QRadioButton*>(b)) {
        // Buttons of a record navigator stay out of Botoane, so the form neither saves nor
        // restores their state.
        if (!dynamic_cast<const ITavrRecordNavigator*>(b->parentWidget()))
            Botoane->Add(b, OwnEnabled(b));
        // IsColorForm is read here during registration, so it has to be set before the form is
        // first shown.
        if (!IsColorForm) {
            if (auto* nice = qobject_cast<TTavrNiceButton*>(b))
                nice->IsColorButton = false;
            else if (auto* plain = qobject_cast<TTavrButton*>(b))
                plain->IsColorButton = false;
        }
    }
}

void TTavrForm::GetButtons()
{
    // A later show returns here; running through again would append every table row a second time.
    if (!Botoane || !PrimaData)
        return;
    CurrentReaderT = OpenFormTranslation(objectName());
    try {
        if (CurrentReaderT)
            TranslateComponent(this, CurrentReaderT, this);
        SelfName = SelfNameOf(objectName());
        // Components() does not include the form, so its rows are written here, under the
        // shortened name. Visible is given as 1 without asking the window.
        AppendControlRow(ControlsTbl.get(), this, SelfName, 0, 1, nullptr, QString());
        AppendControlRow(ParentsTbl.get(), this, SelfName, 0, 1, nullptr, QString());
        for (QObject* c : Components())
            RegisterComponent(c);
    } catch (...) {
        ReleaseFormTranslation();
        CurrentReaderT = nullptr;
        // Cleared on failure too: some rows may already be in the tables, and another attempt at
        // the next show would add them again.
        PrimaData = false;
        throw;
    }
    ReleaseFormTranslation();
    // The reader has been released, so the pointer must go with it. TranslateComponent does
    // nothing for a null reader.
    CurrentReaderT = nullptr;
    PrimaData = false;
}

void TTavrForm::RefreshBotoane()
{
    Taburi.clear();
    Treeuri.clear();
    Griduri.clear();
    Botoane = std::make_unique<TTavrButtonList>();
    GetButtons();
}

// Has an effect only while GetButtons or Retranslate holds a reader open; at other times
// CurrentReaderT is null and the component keeps its texts.
void TTavrForm::SolveTraducere(QObject* Compon) { TranslateComponent(this, CurrentReaderT, Compon); }

// Opens the reader anew and goes over the components that exist now, so controls added since the
// first show are translated too. The registries and control tables are left as they are.
void TTavrForm::Retranslate()
{
    CurrentReaderT = OpenFormTranslation(objectName());
    if (CurrentReaderT) {
        TranslateComponent(this, CurrentReaderT, this);
        for (QObject* c : Components())
            TranslateComponent(this, CurrentReaderT, c);
    }
    ReleaseFormTranslation();
    CurrentReaderT = nullptr;
}

void TTavrForm::PreparaTrad()
{
    for (QObject* c : Components()) {
        auto* w = qobject_cast<QWidget*>(c);
        if (!w || !IsPanel(w))
            continue;
        // Qt moves a filter that is already installed instead of adding it twice, so panels that
        // got it at registration still call it once, and one removal is enough.
        if (CollectMode)
            w->installEventFilter(PanelTranslateFilter());
        else
            w->removeEventFilter(PanelTranslateFilter());
    }
}

void TTavrForm::DoTransparent()
{
    IsTransparent = true;
    // The mask starts as the frame's ring: the whole window less its client area. For a 400 by 300
    // form with a frame of 5, the inner 390 by 290 is cut out before the children are added back.
    QRegion region(rect());
    region -= QRegion(ClientRect());
    // Direct children are enough, since Qt clips a child to its parent's rectangle. isVisible is
    // false for children of a form not yet shown, so this has to run after the window is visible.
    for (QObject* o : children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && w->isVisible())
            region += w->geometry();
    setMask(region);
}

void TTavrForm::DoOpac()
{
    if (IsTransparent)
        clearMask();
}

void TTavrForm::CreateTransparentPanel(bool withShow)
{
    if (!FBackGroundPanel)
        FBackGroundPanel = new TTavrTransparentPanel(this);
    TTavrTransparentPanel* panel = FBackGroundPanel;
    panel->hide();
    // The panel is made once and reused, so its size is taken again in case the form was resized
    // since.
    panel->setGeometry(0, 0, width(), height());
    panel->SetBlendColor(0);
    panel->SetBlendAlpha(150);
    // Hidden while it captures: what lies under it, not itself.
    panel->ClearBackground();
    panel->CaptureBackground();
    // Without withShow the panel stays captured but hidden, ready for ShowTransparentPanel.
    if (withShow) {
        panel->raise();
        panel->show();
    }
}

void TTavrForm::ShowTransparentPanel()
{
    if (FBackGroundPanel) {
        FBackGroundPanel->raise();
        FBackGroundPanel->show();
    }
}

void TTavrForm::HideTransparentPanel()
{
    if (FBackGroundPanel)
        FBackGroundPanel->hide();
}

void TTavrForm::BlocDisabledFromButtons()
{
    for (QObject* c : Components())
        if (auto* b = qobject_cast<TTavrNiceButton*>(c))
            b->SkipAutoDisableParent();
}

void TTavrForm::BaseDoShow()
{
    // Comes before OnShow, so the handler finds the registries filled and the texts translated.
    GetButtons();
    if (OnShow)
        OnShow();
    if (TestMode && TransparentColorValue != 999)
        SetCaption(Caption() + kReadyToGo);
    ShowStart = FormsState.Clock();
    // Reset before the mode is looked at, so the flag speaks of this show alone.
    IsTransparent = false;
    if (FTransparentMode)
        DoTransparent();
    raise();
    if (TestMode && WizOutputMemo && !ZQ_SkipWiz) {
        QString s = Caption();
        // The logged text ends where the ready mark starts: "Orders**ReadyToGo" is logged as
        // "Orders". A caption without the mark is logged whole, up to 255 characters.
        const int mark = s.indexOf(kReadyToGo);
        if (mark >= 0)
            s.truncate(mark);
        s = s.left(255);
        const QString line = RecorderOn ? QStringLiteral("  WaitFor(") + WizObjectPath(this) + QStringLiteral(",'") +
                                              objectName() + QStringLiteral("', '") + s + QStringLiteral("');")
                                        : s;
        WizOutputMemo->appendPlainText(line);
    }
}

void TTavrForm::DoShow() { BaseDoShow(); }

void TTavrForm::AddOperand(double X)
{
    if (SComp)
        SComp->SCAdd(X);
}

void TTavrForm::DoHide()
{
    if (OnHide)
        OnHide();
}

bool TTavrForm::event(QEvent* Event)
{
    // Qt polishes a widget before it first appears, so Loaded has usually run by the time
    // showEvent asks for it; the call there is then a no-op.
    if (Event->type() == QEvent::Polish)
        EnsureLoaded();
    if (Event->type() == QEvent::WindowActivate && isVisible())
        Activated = true;
    // A form's handlers and the hooks they call raise.
    return TApplication::GuardEvent(Event, [&] { return QDialog::event(Event); });
}

void TTavrForm::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // A spontaneous show comes from the window system, as when a minimised window is restored. The
    // form was not shown anew, so registration and handlers are not run for it.
    if (Event->spontaneous())
        return;
    // The order matters: Loaded settles the form before layout, and the layout is done before
    // DoShow hands control to the form's handlers.
    EnsureLoaded();
    Realign();
    UpdateAppFilter(true);
    DoShow();
}

void TTavrForm::hideEvent(QHideEvent* Event)
{
    QDialog::hideEvent(Event);
    if (Event->spontaneous())
        return;
    UpdateAppFilter(false);
    // A hidden window may not get the mouse release that would end a drag, so it is ended here.
    EndDrag();
    DoHide();
}

namespace {
// The form's watch over the application, an object apart from the form:
// descendants also make the form the filter of some of their own controls,
// and the form's own filter then sees each of their events twice.
class TFormAppWatch : public QObject {
public:
    explicit TFormAppWatch(std::function<bool(QObject*, QEvent*)> OnEvent) : FOnEvent(std::move(OnEvent)) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override { return FOnEvent(Watched, Event); }

private:
    std::function<bool(QObject*, QEvent*)> FOnEvent;
};
} // namespace

void TTavrForm::UpdateAppFilter(bool On)
{
    // A repeated call with the same state does nothing. The test of qApp covers a form destroyed
    // after the application object.
    if (On == FAppFilterOn || !qApp)
        return;
    FAppFilterOn = On;
    if (!FAppWatch)
        FAppWatch = std::make_unique<TFormAppWatch>([this](QObject* w, QEvent* e) { return AppEvent(w, e); });
    // The form itself stays a filter of the whole application for its
    // descendants' filters (the search form's Alt keys); installed after the
    // watch, it sees each event first.
    if (On) {
        qApp->installEventFilter(FAppWatch.get());
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
        qApp->removeEventFilter(FAppWatch.get());
    }
}

// Returns true when the press has been dealt with, which keeps RightPressed from also sending a
// right-click event.
bool AnswerActiveDialog(bool RightButton)
{
    QWidget* active = QApplication::activeWindow();
    if (!active)
        return false;
    // The keys are posted, not sent, so the mouse press in hand is finished before the dialog
    // reacts and perhaps closes. Qt discards the posted keys if the dialog is destroyed first.
    auto post = [active](int key) {
        QCoreApplication::postEvent(active, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
        QCoreApplication::postEvent(active, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
    };
    // The core's message dialog exactly: a class derived from it may answer otherwise.
    if (RightButton &&
        (qobject_cast<const TTavrMessageForm*>(active) || active->metaObject() == &TMessageForm::staticMetaObject)) {
        // In collect mode the right button is the translation's: the
        // message stays for the translator to read (and translate).
        if (!CollectMode)
            post(Qt::Key_Return);
        // True in collect mode as well, although no key was posted: the press counts as answered.
        return true;
    }
    // A left press closes an active pick list in any mode. A right press leaves it open in collect
    // mode or when the list asks for that; the result is then false, and RightPressed posts the
    // right click to the list.
    if (const auto* list = dynamic_cast<const ITavrListDialogForm*>(active);
        list && !(RightButton && (CollectMode || list->SkipCloseOnRightClick()))) {
        post(Qt::Key_Escape);
        return true;
    }
    return false;
}

// The event goes to the active window, which need not be the form the mouse was pressed over.
void TTavrForm::RightPressed(const QPoint& ScreenPos)
{
    QWidget* active = QApplication::activeWindow();
    if (!active || AnswerActiveDialog(true))
        return;
    if (ScreenPos.x() >= 0)
        QCoreApplication::postEvent(active, new TRightClickEvent(ScreenPos));
}

// An application-wide filter sees an event once at each receiver, and Qt
// hands a key or a press a widget ignores on to each of its parents: the
// form acts once per event, where it was first delivered.
bool TTavrForm::AppEvent(QObject* Watched, QEvent* Event)
{
    // The receiver is looked at only for the events the form acts on: the
    // watch sees every event of the application, also those sent to objects
    // another library is still making or already freeing.
    const auto ours = [this, Watched]() -> QWidget* {
        auto* w = qobject_cast<QWidget*>(Watched);
        return w && w->window() == this ? w : nullptr;
    };
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(Event);
        // The deepest widget under the mouse is the first to get the press.
        if (m->button() != Qt::RightButton)
            break;
        // When a child ignores the press and Qt passes it up, the parent's childAt still finds
        // that child, so the parent's turn is skipped. The press is not swallowed and goes on to
        // its control.
        if (QWidget* w = ours(); w && !w->childAt(m->position().toPoint()))
            RightPressed(m->globalPosition().toPoint());
        break;
    }
    case QEvent::KeyPress:
        if (!KeyPreview || !OnKeyDown)
            break;
        // A true answer stops the key here, before the focused control sees it.
        if (QWidget* w = ours())
            return PreviewKey(w, static_cast<QKeyEvent*>(Event));
        break;
    // A key previewed at loop level 1 may open a dialog whose loop runs at level 2. A release
    // arriving at level 2 leaves the record, because the press is still on its way up; one at
    // level 1 clears it.
    case QEvent::KeyRelease:
        // A key's way up ends before its release comes, unless a dialog the
        // key opened took the release in a loop of its own while the key was
        // still on its way up.
        if (QThread::currentThread()->loopLevel() <= FPreviewedLevel)
            FPreviewed = nullptr;
        break;
    default: break;
    }
    return false;
}

bool TTavrForm::PreviewKey(QWidget* At, QKeyEvent* Key)
{
    // The same key on its way up from the control it was previewed at. Only
    // a parent's: keys sent one after another may share an address. An
    // auto-repeated key comes with no release between, often at the same
    // address, and after a key that moved the focus up to a parent: its time
    // tells it apart.
    if (Key == FPreviewed && Key->timestamp() == FPreviewedTime && FPreviewedAt && At != FPreviewedAt &&
        At->isAncestorOf(FPreviewedAt))
        return false;
    // Recorded before the handler runs, since the handler may open a loop of its own in which
    // further keys and releases arrive.
    FPreviewed = Key;
    FPreviewedTime = Key->timestamp();
    FPreviewedAt = At;
    FPreviewedLevel = QThread::currentThread()->loopLevel();
    int code = Key->key();
    OnKeyDown(Key, code);
    // The handler works on a copy of the key code. Setting it to 0 consumes the key; otherwise the
    // key travels on, and keyPressEvent recognises it by FPreviewed and does not call OnKeyDown
    // again.
    return code == 0;
}

void TTavrForm::keyPressEvent(QKeyEvent* Event)
{
    // A key the preview already gave OnKeyDown.
    const bool previewed = Event == FPreviewed;
    FPreviewed = nullptr;
    // Without KeyPreview the handler gets its keys here: those pressed on the form itself and
    // those its controls ignored.
    if (OnKeyDown && !previewed) {
        int code = Event->key();
        OnKeyDown(Event, code);
        if (code == 0)
            return;
    }
    // Escape does not close a framework form by itself, only through its
    // cancel button.
    if (Event->key() == Qt::Key_Escape) {
        if (CancelButton && CancelButton->isVisible() && CancelButton->isEnabled()) {
            CancelButton->click();
            return;
        }
        // QWidget's handler is called in place of QDialog's, which would reject and close the form
        // on Escape.
        QWidget::keyPressEvent(Event);
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TTavrForm::changeEvent(QEvent* Event)
{
    QDialog::changeEvent(Event);
    if (Event->type() == QEvent::EnabledChange)
        OnEnableChanged(isEnabled());
}

void TTavrForm::OnEnableChanged(bool Enabled)
{
    // Cleared before the early return, so a button remembered from an earlier disabling cannot
    // take the focus later.
    if (!Enabled)
        FocusButton = nullptr;
    if (!Botoane || Botoane->GetCount() == 0 || SkipBotoane)
        return;
    for (int i = 0; i < Botoane->GetCount(); ++i) {
        try {
            QAbstractButton* b = Botoane->GetButton(i);
            if (!b)
                continue;
            if (Enabled) {
                // Gives back what was recorded at disabling: with Save enabled and Delete disabled
                // before, Delete stays disabled when the form is enabled again.
                b->setEnabled(Botoane->GetEnabled(i));
            } else {
                // The form is already disabled at this point, so isEnabled() would record false
                // for its child buttons. It has to be read before setEnabled(false) below, which
                // marks the button as disabled on its own account.
                Botoane->SetEnabled(i, OwnEnabled(b));
                if (b == FLastFocus)
                    FocusButton = b;
                b->setEnabled(false);
            }
            b->update();
        } catch (const std::exception&) {
            TraceIgnoredError(QStringLiteral("Button of a form"));
        }
    }
    // The focus returns only to a button that came back enabled, is visible and accepts focus.
    if (Enabled && FocusButton && FocusButton->isEnabled() && FocusButton->isVisible() &&
        FocusButton->focusPolicy() != Qt::NoFocus)
        FocusButton->setFocus();
}

void TTavrForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ToQColor(ColorToRGB(FColor)));
    PaintFrame(p);
}

void TTavrForm::PaintFrame(QPainter& Painter) { DrawResizeIndicator(Painter); }

void TTavrForm::DrawResizeIndicator(QPainter& Painter)
{
    // The dots mark a corner that can be dragged, so they are left out where the form cannot be
    // resized and while it is being designed.
    if (FBorderStyle != bsSizeable || FWindowState != wsNormal || !isWindow() || IsDesigning(this))
        return;
    const double bw = FrameWidth();
    if (bw < 3)
        return;
    const double s = logicalDpiX() / 96.0;
    const double d = std::max(bw * 0.6, 2.0), step = 5 * s, offset = 8 * s;
    // At 96 dpi with a frame of 5, the dot is 3 wide, the step 5 and the offset 8, so size is 24
    // and a form under 48 in either direction gets no dots.
    const int size = int(offset + 2 * step + d) + 3;
    const int W = width(), H = height();
    if (W < 2 * size || H < 2 * size)
        return;
    const TColor back = ColorToRGB(FColor);
    const QColor dot = ToQColor(MdMix(back, MdTextOn(back), 42));
    const double cx = W - bw / 2, cy = H - bw / 2;
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(dot);
    // With the same numbers the dots on the bottom edge are centred 8, 13 and 18 from the right,
    // and those on the right edge equally far from the bottom, both in the middle of the frame.
    for (int i = 0; i < 3; ++i) {
        Painter.drawEllipse(QPointF(W - offset - i * step, cy), d / 2, d / 2);
        Painter.drawEllipse(QPointF(cx, H - offset - i * step), d / 2, d / 2);
    }
    Painter.restore();
}

void TTavrForm::resizeEvent(QResizeEvent* Event)
{
    QDialog::resizeEvent(Event);
    Realign();
}

Qt::Edges TTavrForm::EdgesAt(const QPoint& Pos) const
{
    // Other styles and states have no resizing zones, so mouse presses and cursor changes at their
    // edges fall through to the normal handling.
    if ((FBorderStyle != bsSizeable && FBorderStyle != bsSizeToolWin) || FWindowState != wsNormal)
        return Qt::Edges();
    return TTavrWindowMover::EdgesAt(this, Pos, std::max(FrameWidth(), 4));
}

bool TTavrForm::StartMove(const QPointF& GlobalPos) { return FMover.StartMove(GlobalPos); }

void TTavrForm::DragTo(const QPointF& GlobalPos) { FMover.DragTo(GlobalPos); }

void TTavrForm::EndDrag() { FMover.End(); }

void TTavrForm::mousePressEvent(QMouseEvent* Event)
{
    const Qt::Edges edges = Event->button() == Qt::LeftButton ? EdgesAt(Event->position().toPoint()) : Qt::Edges();
    if (edges != Qt::Edges()) {
        FMover.StartResize(edges, Event->globalPosition());
        Event->accept();
        return;
    }
    QDialog::mousePressEvent(Event);
}

void TTavrForm::mouseMoveEvent(QMouseEvent* Event)
{
    // During a drag the cursor is left alone; the edge under the mouse is looked up only when none
    // is going on.
    if (Dragging()) {
        DragTo(Event->globalPosition());
        return;
    }
    const Qt::Edges e = EdgesAt(Event->position().toPoint());
    if (e == Qt::Edges())
        unsetCursor();
    else
        setCursor(TTavrWindowMover::CursorFor(e));
    QDialog::mouseMoveEvent(Event);
}

void TTavrForm::mouseReleaseEvent(QMouseEvent* Event)
{
    // The release that ends a drag is consumed here and does not reach QDialog.
    if (Dragging()) {
        EndDrag();
        return;
    }
    QDialog::mouseReleaseEvent(Event);
}

TTavrPaintedForm::TTavrPaintedForm(QWidget* AOwner) : TTavrForm(AOwner) {}

void TTavrPaintedForm::paintEvent(QPaintEvent* Event)
{
    if (!MustPaint) {
        TTavrForm::paintEvent(Event);
        return;
    }
    QPainter p(this);
    // The checker: the form's colour where X + Y is even, white elsewhere.
    QImage tile(8, 8, QImage::Format_RGB32);
    const QRgb back = ToQColor(ColorToRGB(Color())).rgb(), white = qRgb(255, 255, 255);
    // Pixel 0,0 has an even sum and takes the form's colour, 1,0 is white. The side of 8 is even,
    // so the pattern continues unbroken from one tile to the next.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tile.setPixel(x, y, (x + y) % 2 == 0 ? back : white);
    p.fillRect(rect(), QBrush(tile));
    // Drawn last because the checker covers the whole window, the frame included.
    PaintFrame(p);
}
