// The base form: first-show registration, the buttons following the form
// when it is disabled and enabled, the control tables, the test-mode marks,
// the colours recorded when the form is loaded, resizing from the edges and
// the keyboard preview.
#include "FormsStandIns.h"
#include "FormsTestSupport.h"

#include "framework/core/TavrButtonList.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrRecorder.h"
#include "framework/data/DataState.h"
#include "framework/data/TavrUserRights.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/controls/TavrTreeView.h"
#include "framework/forms/TavrForms.h"
#include "framework/forms/TavrTitleForm.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrNiceButton.h"
#include "framework/look/TavrThemeApply.h"
#include "framework/look/TavrTransparentPanel.h"
#include "look/LookTestSupport.h"
#include "support/TestSupport.h"
#include "platform/ControlColors.h"
#include "platform/PlatformState.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace {
struct BaseFormTest : ::testing::Test {
    TStateGuard state{CoreState, FormsState, LookState};
};

QPushButton* AddButton(QWidget* parent, const char* name, bool enabled)
{
    auto* b = new QPushButton(QString::fromLatin1(name), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setEnabled(enabled);
    return b;
}

int RowCount(TMemTable* t) { return t->RecordCount(); }

bool HasRow(TMemTable* t, const QString& name) { return t->Locate(QStringLiteral("ControlName"), name); }
} // namespace

TEST_F(BaseFormTest, SelfNameIsTheNameUpToTheFirstUnderscore)
{
    const struct {
        const char* name;
        const char* self;
    } cases[] = {
        {"Frm_Clienti", "Frm"}, {"Frm_Clienti_2", "Frm"}, {"FrmClienti", "FrmClienti"}, {"_Frm", "_Frm"}, {"", ""},
    };
    for (const auto& c : cases) {
        TTavrForm form;
        form.setObjectName(QString::fromLatin1(c.name));
        form.GetButtons();
        EXPECT_EQ(form.SelfName, QString::fromLatin1(c.self)) << c.name;
    }
}

TEST_F(BaseFormTest, DisablingAndEnablingRestoresEachButtonAndTheFocus)
{
    TTavrForm form;
    form.resize(300, 200);
    QPushButton* on = AddButton(&form, "BOn", true);
    QPushButton* off = AddButton(&form, "BOff", false);
    QPushButton* focused = AddButton(&form, "BFocus", true);
    auto* toolbar = new TTavrDBDefNavigatorToolbar(&form);
    toolbar->setObjectName(QStringLiteral("Navigator"));
    QWidget* nav = toolbar->BtnSave();
    ShowAndWait(&form);
    ASSERT_TRUE(Activate(&form));
    focused->setFocus();
    ASSERT_TRUE(focused->hasFocus());
    ASSERT_EQ(form.Botoane->GetCount(), 3); // the toolbar's buttons are not registered

    form.setEnabled(false);
    for (QPushButton* b : {on, off, focused})
        EXPECT_TRUE(b->testAttribute(Qt::WA_ForceDisabled)) << b->objectName().toStdString();
    EXPECT_EQ(form.FocusButton, focused);

    form.setEnabled(true);
    EXPECT_TRUE(on->isEnabled());
    EXPECT_FALSE(off->isEnabled());
    EXPECT_TRUE(focused->isEnabled());
    EXPECT_TRUE(focused->hasFocus());
    EXPECT_EQ(nav->isEnabled(), toolbar->isEnabled()); // its toolbar's state, not the form's list
}

TEST_F(BaseFormTest, SkipBotoaneLeavesTheButtonsAlone)
{
    TTavrForm form;
    QPushButton* b = AddButton(&form, "B1", true);
    ShowAndWait(&form);
    form.SkipBotoane = true;
    form.setEnabled(false);
    form.setEnabled(true);
    form.EnableBotoane(false);
    EXPECT_TRUE(b->isEnabled());
    form.SkipBotoane = false;
    form.EnableBotoane(false);
    EXPECT_FALSE(b->isEnabled());
}

TEST_F(BaseFormTest, FirstShowRecordsControlsAndContainersOnce)
{
    TTavrForm form;
    form.setObjectName(QStringLiteral("FrmTest_1"));
    auto* panel = new TPanel(&form);
    panel->setObjectName(QStringLiteral("PMaster"));
    auto* edit = new QLineEdit(panel);
    edit->setObjectName(QStringLiteral("EName"));
    auto* added = new QLineEdit(panel);
    added->setObjectName(QStringLiteral("ZQE_Edit1"));
    added->setProperty("HelpKeyword", QStringLiteral("New"));
    added->hide();
    new QLineEdit(panel); // no name: not recorded
    ShowAndWait(&form);

    TMemTable* controls = form.ControlsTbl.get();
    EXPECT_EQ(RowCount(controls), 4); // the form, PMaster, EName, ZQE_Edit1
    ASSERT_TRUE(HasRow(controls, QStringLiteral("FrmTest")));
    EXPECT_EQ(controls->FieldByName(QStringLiteral("Parent"))->AsLargeInt(), 0);
    ASSERT_TRUE(HasRow(controls, QStringLiteral("EName")));
    EXPECT_EQ(controls->FieldByName(QStringLiteral("ParentName"))->AsString(), QStringLiteral("PMaster"));
    EXPECT_EQ(controls->FieldByName(QStringLiteral("Parent"))->AsLargeInt(), ControlId(panel));
    EXPECT_EQ(controls->FieldByName(QStringLiteral("Custom"))->AsInteger(), 0);
    ASSERT_TRUE(HasRow(controls, QStringLiteral("ZQE_Edit1")));
    EXPECT_EQ(controls->FieldByName(QStringLiteral("Custom"))->AsInteger(), 1);
    EXPECT_EQ(controls->FieldByName(QStringLiteral("Visible"))->AsInteger(), 0);
    EXPECT_EQ(RowCount(form.ParentsTbl.get()), 1); // a plain panel is not a container of designs

    form.hide();
    ShowAndWait(&form);
    EXPECT_EQ(RowCount(controls), 4);

    form.RefreshBotoane();
    EXPECT_EQ(form.Botoane->GetCount(), 0);
    EXPECT_TRUE(form.Griduri.isEmpty());
}

// The drawn frame of a titled form, its title bar and the information
// label on it, is no control to design, whatever it is named; a control of
// the form's own under the frame's usual names is.
TEST_F(BaseFormTest, TheTitleBarAndItsLabelAreNoDesignRowsWhateverTheirNames)
{
    for (const bool renamed : {false, true}) {
        SCOPED_TRACE(renamed ? "renamed frame" : "the frame's usual names");
        TTavrTitleForm form;
        form.setObjectName(QStringLiteral("FrmTitlu_1"));
        if (renamed) {
            form.TitleBar()->setObjectName(QStringLiteral("Bara"));
            form.LabelInfo()->setObjectName(QStringLiteral("Eticheta"));
            // The form's own controls under the names the frame had.
            (new QLineEdit(&form))->setObjectName(QStringLiteral("FmtLabelInfo1"));
            (new TPanel(&form))->setObjectName(QStringLiteral("TavrTitleBar1"));
        }
        ShowAndWait(&form);
        TMemTable* controls = form.ControlsTbl.get();
        for (const char* frame : {"Bara", "Eticheta"})
            EXPECT_FALSE(HasRow(controls, QLatin1String(frame))) << frame;
        for (const char* own : {"FmtLabelInfo1", "TavrTitleBar1"})
            EXPECT_EQ(HasRow(controls, QLatin1String(own)), renamed) << own;
    }
}

// The framework's own controls are sorted by what they are: a tab control,
// its pages and a painted panel hold designs (a page is no control row of
// its own), a tree is listed, and a navigator's buttons are its own, not the
// form's.
TEST_F(BaseFormTest, TheFrameworksControlsAreSortedByWhatTheyAre)
{
    TTavrForm form;
    form.setObjectName(QStringLiteral("FrmRoles_1"));
    auto* tabs = new TTavrTabCtrl32(&form);
    tabs->setObjectName(QStringLiteral("PCPagini"));
    auto* sheet = new TTavrTabSheet;
    sheet->setObjectName(QStringLiteral("TSGeneral"));
    sheet->SetCaption(QStringLiteral("General"));
    tabs->AddPage(sheet);
    (new TTavrPaintedPanel(&form))->setObjectName(QStringLiteral("PPictat"));
    auto* tree = new TTavrTreeView(&form);
    tree->setObjectName(QStringLiteral("TVMeniu"));
    (new TTavrDBDefNavigatorToolbar(&form))->setObjectName(QStringLiteral("Navigator"));
    AddButton(&form, "BPropriu", true);
    ShowAndWait(&form);

    EXPECT_TRUE(HasRow(form.ControlsTbl.get(), QStringLiteral("PCPagini")));
    EXPECT_FALSE(HasRow(form.ControlsTbl.get(), QStringLiteral("TSGeneral")));
    for (const char* parent : {"FrmRoles", "PCPagini", "TSGeneral", "PPictat"})
        EXPECT_TRUE(HasRow(form.ParentsTbl.get(), QLatin1String(parent))) << parent;
    EXPECT_EQ(RowCount(form.ParentsTbl.get()), 4);
    ASSERT_EQ(form.Taburi.size(), 1);
    EXPECT_EQ(form.Taburi[0].Control, tabs);
    ASSERT_EQ(form.Treeuri.size(), 1);
    EXPECT_EQ(form.Treeuri[0].Control, tree);
    EXPECT_EQ(form.Botoane->GetCount(), 1);
}

TEST_F(BaseFormTest, TestModeMarksTheCaptionAtEveryShowAndRecordsTheBareCaption)
{
    TestMode = true;
    QPlainTextEdit memo;
    WizOutputMemo = &memo;
    TTavrForm form;
    form.setObjectName(QStringLiteral("FrmA"));
    form.SetCaption(QStringLiteral("Clienti"));
    ShowAndWait(&form);
    form.hide();
    ShowAndWait(&form);
    EXPECT_EQ(form.Caption(), QStringLiteral("Clienti**ReadyToGo**ReadyToGo"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("Clienti\nClienti"));

    TTavrForm quiet;
    quiet.TransparentColorValue = 999;
    quiet.SetCaption(QStringLiteral("Fara"));
    ShowAndWait(&quiet);
    EXPECT_EQ(quiet.Caption(), QStringLiteral("Fara"));
}

TEST_F(BaseFormTest, ShowNotesTheTimeOfDayFromTheClock)
{
    FormsState.Clock = [] { return QTime(10, 30, 15); };
    TTavrForm form;
    ShowAndWait(&form);
    EXPECT_EQ(form.ShowStart, QTime(10, 30, 15));
}

TEST_F(BaseFormTest, LoadedTurnsTheOldGreyIntoTheDefaultFormColour)
{
    const struct {
        TColor built, shown, design;
    } cases[] = {
        {9474192, 8421504, 8421504},
        {12345, 12345, 12345},
    };
    for (const auto& c : cases) {
        TTavrForm form;
        form.SetColor(c.built);
        EXPECT_EQ(form.DesignColor(), c.built); // until loaded: the current colour
        form.EnsureLoaded();
        EXPECT_EQ(form.Color(), c.shown);
        EXPECT_EQ(form.DesignColor(), c.design);
        EXPECT_EQ(form.OldFrmColor(), c.shown);
    }
}

TEST_F(BaseFormTest, EdgesResizeByHandDownToTheMinimumSize)
{
    TTavrForm form;
    form.setMinimumSize(120, 80);
    form.setGeometry(100, 100, 300, 200);
    ShowAndWait(&form);
    const QRect start = form.geometry();

    // The lower right corner, 40 pixels out and 30 down.
    Input::Drag(&form, QPoint(298, 198), QPoint(338, 228));
    EXPECT_EQ(form.geometry(), QRect(start.topLeft(), QSize(340, 230)));

    // The left edge dragged far right stops at the minimum width, the
    // right edge staying where it was.
    const QRect before = form.geometry();
    Input::Drag(&form, QPoint(1, 100), QPoint(500, 100));
    EXPECT_EQ(form.width(), 120);
    EXPECT_EQ(form.geometry().right(), before.right());

    // A form that is not sizeable does not resize.
    form.SetBorderStyle(bsDialog);
    const QRect fixed = form.geometry();
    Input::Drag(&form, QPoint(form.width() - 1, form.height() - 1), QPoint(form.width() + 50, form.height() + 50));
    EXPECT_EQ(form.geometry(), fixed);
}

// The three dots of the resize indicator near the lower right corner: on a
// sizeable form in its normal state only, never on a sizeable tool window,
// a fixed border, a maximized form, a form placed inside another window,
// a form being designed, or a window smaller than twice the indicator's
// corner (24 pixels).
TEST_F(BaseFormTest, TheResizeIndicatorIsDrawnOnlyOnANormalSizeableWindowOfRoomEnough)
{
    struct TCase {
        const char* Name;
        TFormBorderStyle Border;
        TWindowState State;
        QSize Size;
        bool Inside, Dots;
        bool Designed = false;
    };
    const TCase cases[] = {
        {"sizeable", bsSizeable, wsNormal, {300, 200}, false, true},
        {"just room enough", bsSizeable, wsNormal, {48, 48}, false, true},
        {"too narrow", bsSizeable, wsNormal, {47, 200}, false, false},
        {"too low", bsSizeable, wsNormal, {300, 47}, false, false},
        {"sizeable tool window", bsSizeToolWin, wsNormal, {300, 200}, false, false},
        {"fixed border", bsSingle, wsNormal, {300, 200}, false, false},
        {"dialog border", bsDialog, wsNormal, {300, 200}, false, false},
        {"maximized", bsSizeable, wsMaximized, {300, 200}, false, false},
        {"inside another window", bsSizeable, wsNormal, {300, 200}, true, false},
        {"being designed", bsSizeable, wsNormal, {300, 200}, false, false, true},
    };
    const TColor back = RGB(0xE0, 0xE8, 0xF0);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QWidget host;
        TTavrForm form(c.Inside ? &host : nullptr);
        TStateGuard platform{PlatformState};
        if (c.Designed)
            PlatformState.IsDesigning = [&form](const QObject* o) { return o == &form; };
        if (c.Inside)
            form.setWindowFlags(Qt::Widget);
        form.SetBorderStyle(c.Border);
        form.SetColor(back);
        form.setMinimumSize(1, 1);
        form.resize(c.Size);
        form.SetWindowState(c.State);
        form.resize(c.Size);
        ASSERT_EQ(form.isWindow(), !c.Inside);
        const QImage shot = form.grab().toImage();
        // Anything but the form's colour in the corner's 24 x 24 pixels.
        bool dots = false;
        for (int x = shot.width() - 24; x < shot.width(); ++x)
            for (int y = shot.height() - 24; y < shot.height(); ++y)
                dots = dots || FromQColor(shot.pixelColor(x, y)) != back;
        EXPECT_EQ(dots, c.Dots);
    }
}

// A form is made opaque; set see-through after it was made, it shows see
// through (its client area cut away but for its controls) from its next show.
TEST_F(BaseFormTest, TransparentModeTakesEffectAtTheNextShow)
{
    TTavrForm form;
    form.resize(300, 200);
    auto* edit = new QLineEdit(&form);
    edit->setGeometry(50, 50, 100, 20);
    EXPECT_FALSE(form.TransparentMode());
    ShowAndWait(&form);
    EXPECT_FALSE(form.IsTransparent);
    EXPECT_TRUE(form.mask().isEmpty());
    form.SetTransparentMode(true);
    EXPECT_FALSE(form.IsTransparent) << "only at the next show";
    form.hide();
    ShowAndWait(&form);
    EXPECT_TRUE(form.IsTransparent);
    EXPECT_TRUE(form.mask().contains(QPoint(60, 55))) << "the control stays";
    EXPECT_FALSE(form.mask().contains(QPoint(200, 150))) << "the client area goes";
    EXPECT_TRUE(form.mask().contains(QPoint(1, 1))) << "the frame stays";
}

TEST_F(BaseFormTest, KeyPreviewLetsTheFormTakeKeysBeforeTheFocusedControl)
{
    TTavrForm form;
    auto* edit = new QLineEdit(&form);
    edit->setGeometry(10, 10, 100, 20);
    QStringList seen;
    form.OnKeyDown = [&](QKeyEvent* e, int& key) {
        seen.append(e->text());
        if (e->key() == Qt::Key_X)
            key = 0;
    };
    ShowAndWait(&form);
    ASSERT_TRUE(Activate(&form));
    edit->setFocus();

    form.KeyPreview = false;
    Input::Type(edit, QStringLiteral("a"));
    form.KeyPreview = true;
    Input::Type(edit, QStringLiteral("bxc"));
    EXPECT_EQ(seen, QStringList({QStringLiteral("b"), QStringLiteral("x"), QStringLiteral("c")}));
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
}

namespace {
// A key or a press delivered as the platform delivers it: to the window,
// which hands a key to the focus widget and a press to the deepest widget
// under the mouse; a widget that ignores it passes it on to its parents.
void PlatformKey(QWidget* form, int key, const QString& text)
{
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent e(type, key, Qt::NoModifier, text);
        QApplication::sendEvent(form->windowHandle(), &e);
    }
}

void PlatformRightPress(QWidget* form, QWidget* at)
{
    const QPointF pos = at->mapTo(form, QPointF(at->rect().center()));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, pos, form->mapToGlobal(pos), Qt::RightButton,
                      type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(form->windowHandle(), &e);
    }
    // An edit answers the right button with its menu, which would take the
    // keys and presses that follow.
    if (QWidget* menu = QApplication::activePopupWidget())
        menu->close();
}
} // namespace

// The form watches the whole application, and a key or press a control
// ignores travels up through each of its parents: the form still acts on
// it once, wherever it lands.
TEST_F(BaseFormTest, AKeyOrARightPressReachesTheFormOnceWhereverItLands)
{
    TTavrForm form;
    form.setGeometry(40, 40, 400, 300);
    auto* edit = new QLineEdit(&form);
    edit->setGeometry(10, 10, 100, 20);
    auto* pages = new TTavrTabCtrl32(&form);
    pages->setGeometry(10, 50, 300, 200);
    auto* page = new TTavrTabSheet(pages);
    pages->AddPage(page);
    auto* panel = new TPanel(page);
    panel->setGeometry(5, 5, 200, 100);
    auto* deep = new QLineEdit(panel);
    deep->setGeometry(10, 10, 100, 20);
    // A control the form also filters itself, as descendants do theirs.
    auto* watched = new QLineEdit(&form);
    watched->setGeometry(150, 10, 100, 20);
    watched->installEventFilter(&form);
    int calls = 0;
    form.OnKeyDown = [&](QKeyEvent* e, int& key) {
        ++calls;
        if (e->key() == Qt::Key_X)
            key = 0;
    };
    form.KeyPreview = true;
    RightClickCounter clicks;
    form.installEventFilter(&clicks);
    ShowAndWait(&form);
    ASSERT_TRUE(deep->isVisible());

    const struct {
        const char* Name;
        QWidget* Focus;   // takes the keys
        QWidget* Pressed; // under the mouse
    } cases[] = {
        {"a focused edit", edit, edit},        {"an edit in a panel in a tab", deep, deep},
        {"the panel in the tab", deep, panel}, {"an edit the form filters itself", watched, watched},
        {"the form itself", &form, &form},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Activate(&form));
        c.Focus->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), c.Focus);
        // F5 is a key no edit takes, so it travels up to the form.
        for (const int key : {Qt::Key_F5, Qt::Key_B}) {
            calls = 0;
            PlatformKey(&form, key, key == Qt::Key_B ? QStringLiteral("b") : QString());
            EXPECT_EQ(calls, 1) << "key " << key;
        }
        for (QLineEdit* e : {edit, deep, watched})
            e->clear();
        calls = 0;
        PlatformKey(&form, Qt::Key_X, QStringLiteral("x"));
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(edit->text() + deep->text() + watched->text(), QString())
            << "a key the form takes reaches no control";

        clicks.Count = 0;
        PlatformRightPress(&form, c.Pressed);
        QApplication::processEvents();
        EXPECT_EQ(clicks.Count, 1);
    }
}

// A key whose handler opens a modal dialog: the person lets the key go
// while the dialog shows, so its release comes to the dialog before the key
// has finished its way up from the control that ignored it.
TEST_F(BaseFormTest, AKeyReleasedWhileItsHandlersDialogShowsReachesTheFormOnce)
{
    TTavrForm form;
    form.setGeometry(40, 40, 400, 300);
    auto* edit = new QLineEdit(&form);
    edit->setGeometry(10, 10, 100, 20);
    int calls = 0;
    form.OnKeyDown = [&](QKeyEvent* e, int&) {
        if (e->key() != Qt::Key_F5)
            return;
        ++calls;
        QDialog dialog(&form);
        QTimer::singleShot(0, &dialog, [&dialog] {
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier);
            QApplication::sendEvent(&dialog, &release);
            dialog.accept();
        });
        dialog.exec();
    };
    form.KeyPreview = true;
    ShowAndWait(&form);
    ASSERT_TRUE(Activate(&form));
    edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    // F5 is a key the edit ignores: it travels on up to the form.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(form.windowHandle(), &press);
    EXPECT_EQ(calls, 1);
}

// Held down, a key repeats with no release between, each repeat often at
// the address of the last; here the first press moved the focus up from the
// edit to the scroll area around it, which takes the repeats.
TEST_F(BaseFormTest, AnAutoRepeatedKeyReachesTheFormEachTime)
{
    TTavrForm form;
    form.setGeometry(40, 40, 400, 300);
    auto* area = new QScrollArea(&form);
    area->setGeometry(10, 10, 300, 200);
    auto* inner = new QWidget;
    inner->resize(600, 600);
    auto* edit = new QLineEdit(inner);
    edit->setGeometry(10, 10, 100, 20);
    area->setWidget(inner);
    area->setFocusPolicy(Qt::StrongFocus);
    int calls = 0;
    form.OnKeyDown = [&](QKeyEvent* e, int&) {
        if (e->key() != Qt::Key_PageDown)
            return;
        ++calls;
        area->setFocus();
    };
    form.KeyPreview = true;
    ShowAndWait(&form);
    ASSERT_TRUE(Activate(&form));
    edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    press.setTimestamp(1000);
    QApplication::sendEvent(form.windowHandle(), &press);
    ASSERT_EQ(calls, 1);
    ASSERT_EQ(QApplication::focusWidget(), area);
    ASSERT_TRUE(press.isAccepted()) << "the scroll area took the page key";
    // The repeats, where the first press lived.
    for (const quint64 time : {1030, 1060}) {
        press.setTimestamp(time);
        QApplication::sendEvent(form.windowHandle(), &press);
    }
    EXPECT_EQ(calls, 3);
}

TEST_F(BaseFormTest, EscapeDoesNotCloseTheForm)
{
    TTavrForm form;
    ShowAndWait(&form);
    Input::Key(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
}

namespace {
struct DimmingPanelTest : ::testing::Test {
    TStateGuard state{CoreState, DataState, FormsState, LookState};
};

// A form with a white field at a known place, over a grey form colour.
QLabel* WhiteField(QWidget* form)
{
    auto* l = new QLabel(QStringLiteral("Client"), form);
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, Qt::white);
    l->setPalette(pal);
    l->setGeometry(40, 40, 120, 30);
    return l;
}
} // namespace

TEST_F(DimmingPanelTest, ThePanelCoversTheWholeFormAndDarkensWhatLiesUnderIt)
{
    TTavrForm form;
    form.resize(320, 200);
    WhiteField(&form);
    ShowAndWait(&form);
    EXPECT_EQ(form.BackGroundPanel(), nullptr);
    form.ShowTransparentPanel(); // nothing to show yet
    form.HideTransparentPanel();

    form.CreateTransparentPanel(true);
    TTavrTransparentPanel* panel = form.BackGroundPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 320, 200));
    EXPECT_EQ(panel->BlendColor(), 0);
    EXPECT_EQ(panel->BlendAlpha(), 150);
    EXPECT_TRUE(panel->isVisible());
    // The field under the panel was captured with the form: white, blended
    // with black at 150 of 255, reads as a dark grey.
    const QColor under = ToQColor(ColorToRGB(panel->GetColor(60, 50)));
    EXPECT_NEAR(under.red(), 255 - 150, 3);
    EXPECT_EQ(under.red(), under.blue());

    form.HideTransparentPanel();
    EXPECT_FALSE(panel->isVisible());
    form.ShowTransparentPanel();
    EXPECT_TRUE(panel->isVisible());
    // A second call keeps the one panel and captures anew.
    form.resize(400, 260);
    form.CreateTransparentPanel(false);
    EXPECT_EQ(form.BackGroundPanel(), panel);
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 400, 260));
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(DimmingPanelTest, ScreenshotOfTheDimmedForm)
{
    QList<QImage> shots;
    for (TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        TThemeModeScope scope(mode);
        TTavrTitleForm form;
        form.SetCaption(QStringLiteral("Clienti"));
        form.resize(360, 220);
        WhiteField(&form)->move(40, 60);
        auto* b = new TTavrNiceButton(&form);
        b->SetCaption(QStringLiteral("Salveaza"));
        b->setGeometry(40, 120, 100, 28);
        ShowAndWait(&form);
        // As the framework's forms do at their show: the form in the theme.
        ThemeApplyTo(&form, false);
        form.CreateTransparentPanel(true);
        QApplication::processEvents();
        const QImage shot = form.grab().toImage();
        ASSERT_TRUE(shot.save(ArtifactFile(QStringLiteral("form_dimmed_%1.png").arg(ThemeModeName(mode).toLower()))));
        shots << shot;
    }
    // Each theme shows its own form under the panel.
    ASSERT_EQ(shots.size(), 3);
    EXPECT_NE(shots[0], shots[1]);
    EXPECT_NE(shots[0], shots[2]);
    EXPECT_NE(shots[1], shots[2]);
}

TEST_F(DimmingPanelTest, ADestroyedFormPutsTheHostStatusLabelsBack)
{
    QLabel module, option;
    module.setText(QStringLiteral("Vanzari"));
    option.setText(QStringLiteral("Optiune Clienti"));
    RightsModuleLabel = &module;
    RightsOptionLabel = &option;
    delete new TTavrForm;
    EXPECT_EQ(module.text(), QString());
    EXPECT_EQ(option.text(), QStringLiteral("Optiuni pe module"));
    // Without labels the destruction goes on as before.
    RightsModuleLabel = nullptr;
    RightsOptionLabel = nullptr;
    delete new TTavrForm;
}

TEST_F(DimmingPanelTest, BlockedNiceButtonsNoLongerDisableTheFormWhileTheyRun)
{
    TTavrForm form;
    auto* b = new TTavrNiceButton(&form);
    b->SetAutoDisableParent();
    ASSERT_EQ(b->AutoDisabledForm(), &form);
    form.BlocDisabledFromButtons();
    EXPECT_EQ(b->AutoDisabledForm(), nullptr);
    bool enabledDuringClick = false;
    b->OnClick = [&](QObject*) { enabledDuringClick = form.isEnabled(); };
    b->Click();
    EXPECT_TRUE(enabledDuringClick);
}
