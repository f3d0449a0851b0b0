// The data edit form: its save name, the state it keeps under "Form@" +
// SaveName (size, position, colour) and the order in which a first show
// applies it; shown again it does nothing more. A damaged store or one the
// program may not write leaves the form usable and the user told once.
#include "FormsTestSupport.h"

#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrPersistent.h"
#include "framework/data/TavrDBEventPS.h"
#include "framework/forms/FormsStartup.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/TavrWindows.h"
#include "FormsStandIns.h"
#include "framework/forms/TavrFormColors.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrNetscapeToolbar.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
// Base of the tests below. A test seeds a form's file with Store, shows a form whose object name
// and Tag lead to that file, and checks the form itself or reads the file back with Stored. Each
// test gets a folder of its own, so equal form names in different tests do not meet in one file.
struct DBEditFormTest : ::testing::Test {
    TStateGuard state{CoreState, FormsState, LookState};
    TempExeFolder exe;
    // Members are built before this body runs, so exe already has its path. The prefix makes the
    // forms use the same files that Stored and Store reach through exe.File.
    DBEditFormTest() { ConfigFolderPrefix = exe.Path() + QLatin1Char('/'); }

    // The stored value, "<none>" when there is none.
    QString Stored(const QString& saveName, const char* prop)
    {
        // The save name serves twice: as the file's name, without an extension, and after "Form@"
        // as the section inside it.
        TTavrXMLControlReader reader;
        reader.SetFileName(exe.File(saveName));
        QString value;
        reader.ReadProperty(QStringLiteral("Form@") + saveName, QString::fromLatin1(prop), value);
        return value.isEmpty() ? QStringLiteral("<none>") : value;
    }
    void Store(const QString& saveName, const QList<std::pair<const char*, QString>>& values)
    {
        TTavrXMLControlWriter writer;
        writer.SetFileName(exe.File(saveName));
        for (const auto& [prop, value] : values)
            writer.WriteProperty(QStringLiteral("Form@") + saveName, QString::fromLatin1(prop), value);
        // Flushed before returning, because the tests show the form, which reads the file, right
        // after this call.
        writer.Flush();
    }
};

// A sizeable edit form built as a descendant would build it.
struct TEditForm : TTavrDBEditForm {
    // Name and tag have to be set before the first show, which derives SelfName and SaveName from
    // them. The colour and the 420 x 260 size at (50, 60) are the "as built" values that the tests
    // compare with when no stored state may be applied.
    TEditForm(const char* name, int tag)
    {
        setObjectName(QString::fromLatin1(name));
        Tag = tag;
        SetColor(8421504);
        setGeometry(50, 60, 420, 260);
    }
};

void ShowModalAndClose(TTavrDBEditForm& form)
{
    // Queued before ShowModal because that call returns only once the form is closed. The zero
    // timer fires when the modal loop starts handling events, thus after the form is up; queued
    // afterwards it would never be reached.
    QTimer::singleShot(0, &form, [&form] { form.close(); });
    form.ShowModal();
}
} // namespace

TEST_F(DBEditFormTest, TheSaveNameComesFromTheNameAndTheTag)
{
    // A trailing "_1" is left out of both names, a leading underscore out of SaveName only. The
    // tag follows the name: "FrmA_1" with tag 7 is saved as "FrmA_7". Tags 503 on "FrmA_1" and 500
    // on "FrmB" are saved as 0, while 507 on "FrmB" stays 507.
    const struct {
        const char* name;
        int tag;
        const char* self;
        const char* save;
    } cases[] = {
        {"FrmA_1", 503, "FrmA", "FrmA_0"}, {"FrmA_1", 7, "FrmA", "FrmA_7"}, {"FrmB", 500, "FrmB", "FrmB_0"},
        {"FrmB", 507, "FrmB", "FrmB_507"}, {"_FrmC", 0, "_FrmC", "FrmC_0"}, // the first show names the form itself
                                                                            // after the whole name
    };
    for (const auto& c : cases) {
        TEditForm form(c.name, c.tag);
        ShowAndWait(&form);
        EXPECT_EQ(form.SelfName, QString::fromLatin1(c.self)) << c.name << c.tag;
        EXPECT_EQ(form.SaveName, QString::fromLatin1(c.save)) << c.name << c.tag;
        EXPECT_EQ(form.KeySaveName, QStringLiteral("Form@") + QString::fromLatin1(c.save));
    }
}

// A sizeable form shown without waiting for it stores its size only; shown
// modally it stores its place and a colour other than the one it was built
// with too. The colour picked on the title bar of the first comes back in
// the next session all the same, as its class's colour.
TEST_F(DBEditFormTest, ASizeableFormStoresItsPlaceAndColourOnlyWhenShownModally)
{
    InitFormsUnit();
    TColor picked = 0;
    QSize size;
    {
        TEditForm form("FrmNm", 1);
        ShowAndWait(&form);
        TTavrTitleBar* bar = form.TitleBar();
        ASSERT_EQ(bar->EditForm, &form);
        // The palette's cell (1, 3), left clicked.
        const int c = bar->CellSize();
        // Cells are counted from 1 and start one pixel in, and the click goes to the middle of
        // one. With a cell size of 10 the point is (1 + 5, 20 + 1 + 5) = (6, 26): first column,
        // third row.
        Input::Click(bar, Qt::LeftButton, QPoint(1 + c / 2, 2 * c + 1 + c / 2));
        picked = form.Color();
        ASSERT_NE(picked, 8421504);
        size = form.size();
        form.close();
    }
    EXPECT_EQ(Stored(QStringLiteral("FrmNm_1"), "Width"), QString::number(size.width()));
    EXPECT_EQ(Stored(QStringLiteral("FrmNm_1"), "Height"), QString::number(size.height()));
    EXPECT_EQ(Stored(QStringLiteral("FrmNm_1"), "Top"), QStringLiteral("<none>"));
    EXPECT_EQ(Stored(QStringLiteral("FrmNm_1"), "Left"), QStringLiteral("<none>"));
    EXPECT_EQ(Stored(QStringLiteral("FrmNm_1"), "Color"), QStringLiteral("<none>"));
    // Same name and tag, hence the same file, which was just seen to hold no Color. The picked
    // colour can therefore reach this form only by way of its class.
    TEditForm next("FrmNm", 1);
    ShowAndWait(&next);
    EXPECT_EQ(next.Color(), picked);

    const struct {
        const char* Name;
        TColor Color;
        const char* Stored;
    } cases[] = {{"FrmM", 4242, "4242"}, {"FrmN", 8421504, "<none>"}};
    for (const auto& c : cases) {
        TEditForm modal(c.Name, 1);
        // Place and colour are set from OnShow, not before ShowModal: the first show replaces the
        // built colour with the class colour picked above, and would undo an earlier SetColor. The
        // queued close comes after this, so it stores these values.
        modal.OnShow = [&modal, &c] {
            modal.move(33, 44);
            modal.SetColor(c.Color);
        };
        ShowModalAndClose(modal);
        const QString save = QString::fromLatin1(c.Name) + QStringLiteral("_1");
        EXPECT_EQ(Stored(save, "Width"), QStringLiteral("420")) << c.Name;
        // Compared with where the form really is, not with 44 and 33, since the window system may
        // place a window elsewhere than asked.
        EXPECT_EQ(Stored(save, "Top"), QString::number(modal.y())) << c.Name;
        EXPECT_EQ(Stored(save, "Left"), QString::number(modal.x())) << c.Name;
        // The colour it was built with is not stored.
        EXPECT_EQ(Stored(save, "Color"), QString::fromLatin1(c.Stored)) << c.Name;
    }
}

// While the run-time designer is open a form neither takes its stored size
// and colour when shown nor writes them when closed.
TEST_F(DBEditFormTest, WhileTheDesignerIsOpenTheFormKeepsNoState)
{
    // Both values differ from the built 420 and 8421504, so a form that took either of them would
    // show it.
    Store(QStringLiteral("FrmD_1"), {{"Width", QStringLiteral("500")}, {"Color", QStringLiteral("4242")}});
    LookState.Designer.Running = [] { return true; };
    {
        TEditForm form("FrmD", 1);
        // Only a dynamic form takes a stored width at all. Without this the check for 420 would
        // pass whether or not the designer was open.
        form.DynamicWidth = true;
        ShowAndWait(&form);
        EXPECT_EQ(form.width(), 420);
        EXPECT_EQ(form.Color(), 8421504);
        // Size and colour are changed so that a write at closing would be seen in the file: 450
        // over 500, 1234 over 4242, and a Height where there was none.
        form.resize(450, 300);
        form.SetColor(1234);
        form.close();
    }
    EXPECT_EQ(Stored(QStringLiteral("FrmD_1"), "Width"), QStringLiteral("500"));
    EXPECT_EQ(Stored(QStringLiteral("FrmD_1"), "Height"), QStringLiteral("<none>"));
    EXPECT_EQ(Stored(QStringLiteral("FrmD_1"), "Color"), QStringLiteral("4242"));
    // Closed, the next form takes what was stored.
    LookState.Designer.Running = nullptr;
    TEditForm next("FrmD", 1);
    next.DynamicWidth = true;
    ShowAndWait(&next);
    EXPECT_EQ(next.width(), 500);
    EXPECT_EQ(next.Color(), 4242);
}

// The calculator strip as the input controls make it: a bar and the
// numbers handed over.
struct TStandInCalc : QWidget, ITavrCalculator {
    // The strip is a child of the form and is deleted with it. The bar starts as the strip's
    // child, and the QWidget base is built before the members, so "this" is already a usable
    // parent here.
    explicit TStandInCalc(QWidget* form) : QWidget(form), Bar(new TTavrNetscapeToolbar(this)) { hide(); }
    void SCAdd(double Tzi) override { Added << Tzi; }
    TTavrNetscapeToolbar* CalcPanel() const override { return Bar; }
    TTavrNetscapeToolbar* Bar;
    QList<double> Added;
};

TEST_F(DBEditFormTest, OnlyASizeableDynamicFormCarriesTheCalculatorStrip)
{
    int made = 0;
    // Counts the calls as well as making the strip, so that a form that should have none is also
    // shown not to have asked for one.
    FormsState.CalculatorMaker = [&](QWidget* form) -> ITavrCalculator* {
        ++made;
        return new TStandInCalc(form);
    };
    // The first row meets every condition and is the only one to get a strip. Each other row
    // breaks a single condition: not dynamic, a dialog border, tag 990, 991 or -1, or staying on
    // top.
    const struct {
        const char* Name;
        bool Dynamic;
        TFormBorderStyle Border;
        int Tag;
        bool OnTop;
        bool Expected;
    } cases[] = {
        {"FrmC1", true, bsSizeable, 1, false, true},    {"FrmC2", false, bsSizeable, 1, false, false},
        {"FrmC3", true, bsDialog, 1, false, false},     {"FrmC4", true, bsSizeable, 990, false, false},
        {"FrmC5", true, bsSizeable, 991, false, false}, {"FrmC6", true, bsSizeable, -1, false, false},
        {"FrmC7", true, bsSizeable, 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        made = 0;
        TEditForm form(c.Name, c.Tag);
        form.DynamicWidth = c.Dynamic;
        form.SetBorderStyle(c.Border);
        // Set before the show: Qt hides a visible window whose flags change, and the form decides
        // on its strip when first shown.
        if (c.OnTop)
            form.setWindowFlag(Qt::WindowStaysOnTopHint);
        form.AddOperand(2); // nothing to hand it to yet
        ShowAndWait(&form);
        EXPECT_EQ(form.SComp != nullptr, c.Expected);
        EXPECT_EQ(made, c.Expected ? 1 : 0);
        if (!form.SComp)
            continue;
        // Valid because the maker above hands out nothing but TStandInCalc. The cast also moves
        // the pointer from the interface part back to the whole object, which a reinterpret_cast
        // would not do.
        auto* calc = static_cast<TStandInCalc*>(form.SComp);
        // Under the title bar, collapsed; the strip itself stays hidden.
        EXPECT_EQ(calc->Bar->parentWidget(), &form);
        EXPECT_TRUE(calc->Bar->Hidden());
        EXPECT_TRUE(calc->Bar->isVisible());
        // QRect::bottom() is the last row inside the rectangle, top + height - 1, so one more is
        // the first row below the title bar.
        EXPECT_EQ(calc->Bar->y(), form.TitleBar()->geometry().bottom() + 1);
        EXPECT_FALSE(calc->isVisible());
        form.AddOperand(12.5);
        // Only 12.5 arrives. The 2 added before the show was dropped, not kept for the strip made
        // later.
        EXPECT_EQ(calc->Added, QList<double>{12.5});
    }
}

TEST_F(DBEditFormTest, TheCalculatorStripKeepsItsCollapsedState)
{
    FormsState.CalculatorMaker = [](QWidget* form) -> ITavrCalculator* { return new TStandInCalc(form); };
    // Opened on a form shown without waiting for it: not stored.
    {
        TEditForm form("FrmK", 1);
        form.DynamicWidth = true;
        ShowAndWait(&form);
        ASSERT_NE(form.SComp, nullptr);
        form.SComp->CalcPanel()->SetHidden(false);
        form.close();
    }
    EXPECT_EQ(Stored(QStringLiteral("FrmK_1"), "SComp_Hidden"), QStringLiteral("<none>"));
    {
        TEditForm form("FrmK", 1);
        form.DynamicWidth = true;
        // The strip does not exist until the form is shown, so it is opened from inside the modal
        // loop, and the form is closed in the same step.
        QTimer::singleShot(0, &form, [&form] {
            ASSERT_NE(form.SComp, nullptr);
            form.SComp->CalcPanel()->SetHidden(false);
            form.close();
        });
        form.ShowModal();
    }
    // The stored value is the Hidden flag, so an opened strip is written as "0".
    EXPECT_EQ(Stored(QStringLiteral("FrmK_1"), "SComp_Hidden"), QStringLiteral("0"));
    TEditForm again("FrmK", 1);
    again.DynamicWidth = true;
    // Reading does not depend on how the form is shown: a plain show is enough to bring the opened
    // strip back, though only the modal one stored it.
    ShowAndWait(&again);
    ASSERT_NE(again.SComp, nullptr);
    EXPECT_FALSE(again.SComp->CalcPanel()->Hidden());

    // A damaged value leaves the strip collapsed and the colour still read.
    Store(QStringLiteral("FrmL_1"), {{"SComp_Hidden", QStringLiteral("da")}, {"Color", QStringLiteral("4242")}});
    TEditForm damaged("FrmL", 1);
    damaged.DynamicWidth = true;
    ShowAndWait(&damaged);
    ASSERT_NE(damaged.SComp, nullptr);
    EXPECT_TRUE(damaged.SComp->CalcPanel()->Hidden());
    // Unlike a Height that is no number, which keeps the colour from being applied, a bad
    // SComp_Hidden costs only itself.
    EXPECT_EQ(damaged.Color(), 4242);
}

TEST_F(DBEditFormTest, AShowAfterTheFirstRunsNothingAgain)
{
    TEditForm form("FrmS", 1);
    int shows = 0;
    form.OnShow = [&] { ++shows; };
    ShowAndWait(&form);
    // Moved between the two shows, so that a second run of the first show's steps would be seen in
    // the position as well as in the OnShow count.
    form.move(10, 10);
    form.hide();
    ShowAndWait(&form);
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(form.pos(), QPoint(10, 10));
}

TEST_F(DBEditFormTest, ADynamicFormTakesItsStoredSizeAndPlace)
{
    Store(QStringLiteral("FrmD_1"), {{"Width", QStringLiteral("500")},
                                     {"Height", QStringLiteral("300")},
                                     {"Top", QStringLiteral("70")},
                                     {"Left", QStringLiteral("90")},
                                     {"Color", QStringLiteral("12345")}});
    TEditForm form("FrmD", 1);
    form.DynamicWidth = true;
    ShowAndWait(&form);
    EXPECT_EQ(form.size(), QSize(500, 300));
    EXPECT_EQ(form.pos(), QPoint(90, 70));
    EXPECT_TRUE(form.FixedPosition);
    EXPECT_EQ(form.Color(), 12345);
    // One for each value in the store: Width, Height, Top, Left and Color.
    EXPECT_EQ(form.LoadedCount, 5);

    // A fixed-size form keeps its size and its own place.
    TEditForm fixed("FrmD", 1);
    // Same file as the form above; only DynamicWidth differs, so that flag alone decides whether
    // size and place are taken.
    ShowAndWait(&fixed);
    EXPECT_EQ(fixed.size(), QSize(420, 260));
    EXPECT_EQ(fixed.pos(), QPoint(50, 60));
}

TEST_F(DBEditFormTest, ADynamicFormWithoutAStoredPlaceIsCentred)
{
    // Size without Top and Left: the size is still taken, and the place has to be worked out from
    // it.
    Store(QStringLiteral("FrmE_1"), {{"Width", QStringLiteral("500")}, {"Height", QStringLiteral("200")}});
    TEditForm form("FrmE", 1);
    form.DynamicWidth = true;
    ShowAndWait(&form);
    EXPECT_FALSE(form.FixedPosition);
    const QRect area = TTavrDBEditForm::MainArea();
    // Centred across the area with the stored width, not the built one. In an area from 0 that is
    // 1920 wide, x is (0 + 1920 - 500) / 2 = 710.
    EXPECT_EQ(form.x(), (area.left() + area.width() - 500) / 2);
    // Not centred downwards: the top is a fixed 120 at 96 dpi, scaled with the screen, so 150 at
    // 120 dpi and 180 at 144.
    EXPECT_EQ(form.y(), qRound(form.logicalDpiY() * 120 / 96.0));
}

TEST_F(DBEditFormTest, ATextThatIsNoNumberStopsTheRestOfTheState)
{
    Store(QStringLiteral("FrmX_1"),
          {{"Width", QStringLiteral("510")}, {"Height", QStringLiteral("lat")}, {"Color", QStringLiteral("12345")}});
    TEditForm form("FrmX", 1);
    form.DynamicWidth = true;
    ShowAndWait(&form);
    EXPECT_EQ(form.Color(), 8421504);
    // Width 510 was a good number and still is not applied: the size is taken whole or not at all,
    // so a bad Height leaves the built 420 as well.
    EXPECT_EQ(form.size(), QSize(420, 260));
}

TEST_F(DBEditFormTest, Tag991KeepsTheFormsOwnGeometryAndColour)
{
    // Tag 991 goes into the save name unchanged, so the file is the one this form would read. The
    // built values below thus mean that it was passed over, not that it was missing.
    Store(QStringLiteral("FrmT_991"), {{"Width", QStringLiteral("500")}, {"Color", QStringLiteral("12345")}});
    TEditForm form("FrmT", 991);
    form.DynamicWidth = true;
    ShowAndWait(&form);
    EXPECT_EQ(form.width(), 420);
    EXPECT_EQ(form.Color(), 8421504);
}

TEST_F(DBEditFormTest, TheClassColourOfDesignIniWinsOverTheStoredOne)
{
    // The key is TTavrDBEditForm although the form is a TEditForm: that descendant has no
    // Q_OBJECT, so its meta object names the base class. All TEditForm objects therefore share one
    // class colour.
    exe.Write(QStringLiteral("DESIGN.INI"), "[ZQE_FORMS_COLOR]\nTTavrDBEditForm=777\n");
    Store(QStringLiteral("FrmC_1"), {{"Color", QStringLiteral("12345")}});
    TEditForm form("FrmC", 1);
    ShowAndWait(&form);
    EXPECT_EQ(form.Color(), 777);
}

TEST_F(DBEditFormTest, AStoredColourWithoutClassColourBecomesTheClassColour)
{
    Store(QStringLiteral("FrmC_1"), {{"Color", QStringLiteral("12345")}});
    TEditForm form("FrmC", 1);
    ShowAndWait(&form);
    EXPECT_EQ(form.Color(), 12345);
    // No class colour was set beforehand, so 12345 can only have been put there by the show that
    // read it from the form's own file.
    EXPECT_EQ(ReadFormClassColor(&TTavrDBEditForm::staticMetaObject), 12345);
}

TEST_F(DBEditFormTest, ADamagedStoreIsSetAsideAndTheFormOpensAsBuilt)
{
    // QByteArrayLiteral takes its length from the literal, so the bytes after the zeros are
    // written too. Passed as a plain char pointer, the text would end at the first zero.
    exe.Write(QStringLiteral("FrmB_1"), QByteArrayLiteral("ZQMEMTAB\x01\x00\x00\x00 damaged"));
    TEditForm form("FrmB", 1);
    form.DynamicWidth = true;
    ShowAndWait(&form);
    EXPECT_EQ(form.size(), QSize(420, 260));
    EXPECT_TRUE(QFileInfo::exists(exe.File(QStringLiteral("FrmB_1.bad"))));
    form.resize(480, 280);
    form.close();
    // With the damaged file renamed to ".bad", closing writes a new one under the original name,
    // and it can be read again.
    EXPECT_EQ(Stored(QStringLiteral("FrmB_1"), "Width"), QStringLiteral("480"));
}

TEST_F(DBEditFormTest, AReadOnlyFolderKeepsTheStateForTheRunAndSaysSoOnce)
{
    TShownMessages shown;
    {
        // Lives in an inner block, so it is gone before the checks at the end and before the
        // fixture removes its folder.
        TReadOnlyFolder readOnly(exe.Path());
        // The first round finds nothing stored, opens as built and leaves 600 x 310 behind. The
        // second is a new form object with the same save name, so it can have that size only from
        // what the program kept in memory.
        for (int i = 0; i < 2; ++i) {
            TEditForm form("FrmR", 1);
            form.DynamicWidth = true;
            ShowAndWait(&form);
            if (i == 0) {
                EXPECT_EQ(form.size(), QSize(420, 260));
                form.resize(600, 310);
            } else {
                EXPECT_EQ(form.size(), QSize(600, 310)); // from this run's memory
            }
            form.close();
        }
    }
    // Two forms were closed with state that could not be written, yet one message is expected: the
    // notice is given once for the run, not once per form.
    EXPECT_EQ(shown.Texts.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(exe.File(QStringLiteral("FrmR_1"))));
}

TEST_F(DBEditFormTest, TestModeReadsAndWritesNoState)
{
    TestMode = true;
    // The writer itself is not held back by TestMode, as the last check, which reads 500 back,
    // shows. It is the form that leaves the file alone, both when shown and when closed.
    Store(QStringLiteral("FrmQ_1"), {{"Width", QStringLiteral("500")}});
    TEditForm form("FrmQ", 1);
    form.DynamicWidth = true;
    form.SetCaption(QStringLiteral("Test"));
    ShowAndWait(&form);
    EXPECT_EQ(form.width(), 420);
    EXPECT_EQ(form.Caption(), QStringLiteral("Test**ReadyToGo"));
    form.resize(450, 260);
    form.close();
    EXPECT_EQ(Stored(QStringLiteral("FrmQ_1"), "Width"), QStringLiteral("500"));
}

TEST_F(DBEditFormTest, ACaptionDoubleClickEnlargesOnlyADynamicForm)
{
    TEditForm form("FrmW", 1);
    ShowAndWait(&form);
    const QRect before = form.geometry();
    Input::DoubleClick(form.TitleBar(), Qt::LeftButton, QPoint(100, 8));
    EXPECT_EQ(form.geometry(), before);
    // The flag is looked at on each double click, so setting it on a form already shown is enough.
    form.DynamicWidth = true;
    Input::DoubleClick(form.TitleBar(), Qt::LeftButton, QPoint(100, 8));
    EXPECT_TRUE(form.FMaximized);
    EXPECT_EQ(form.width(), form.screen()->geometry().width());
    Input::DoubleClick(form.TitleBar(), Qt::LeftButton, QPoint(100, 8));
    EXPECT_FALSE(form.FMaximized);
    // The second double click restores the whole rectangle from before the first one, position
    // included.
    EXPECT_EQ(form.geometry(), before);
}

TEST_F(DBEditFormTest, OverAMainWindowTheCaptionDoubleClickSpansItsWorkArea)
{
    TTavrMainWnd main;
    main.setGeometry(120, 80, 900, 640);
    // Made directly because TEditForm passes no parent on, and the parent is what matters here.
    // Name, tag and geometry are set by hand for the same reason.
    TTavrDBEditForm form(&main);
    form.setObjectName(QStringLiteral("FrmM"));
    form.Tag = 1;
    form.DynamicWidth = true;
    form.setGeometry(200, 200, 420, 260);
    ShowAndWait(&form);
    const QRect before = form.geometry();
    Input::DoubleClick(form.TitleBar(), Qt::LeftButton, QPoint(100, 8));
    ASSERT_TRUE(form.FMaximized);
    // Across, the form takes the whole screen and not the main window's 900. Downwards it stays
    // inside the main window, 45 below its top and 22 above its bottom: with the main window at y
    // = 80 and 640 high, it starts at 125 and is 573 high.
    EXPECT_EQ(form.geometry(),
              QRect(0, main.y() + 45, form.screen()->geometry().width(), main.height() - 45 - 22));
    Input::DoubleClick(form.TitleBar(), Qt::LeftButton, QPoint(100, 8));
    EXPECT_EQ(form.geometry(), before);
}

TEST_F(DBEditFormTest, TheNavigatorsAddAndExitButtonsAsTheFormReportsThem)
{
    TEditForm bare("FrmN", 1);
    EXPECT_TRUE(bare.HasBtnAdd()); // no navigator: adding is not refused

    TEditForm form("FrmN", 2);
    // Being a child of the form is all that links the two; the form finds the navigator by itself
    // and deletes it in the end.
    auto* nav = new TTavrDBDefNavigatorToolbar(&form);
    QWidget* add = nav->BtnAdd();
    QWidget* exit = nav->BtnIesire();
    EXPECT_TRUE(form.HasBtnAdd());
    // HasBtnAdd follows the button's enabled state, not just its presence.
    add->setEnabled(false);
    EXPECT_FALSE(form.HasBtnAdd());

    exit->setEnabled(false);
    form.EnableBtnIesire();
    EXPECT_FALSE(exit->isEnabled()) << "only in shutdown mode";
    FormsState.ShutdownMode = true;
    form.EnableBtnIesire();
    EXPECT_TRUE(exit->isEnabled());
}

TEST_F(DBEditFormTest, TheEventProxyIsMadeWithTheFormAndPassesChangesToItsStub)
{
    TEditForm form("FrmE", 1);
    // Asked for without showing the form, so the proxy has to come from the form's construction
    // and not from its first show.
    TTavrDBEventProxy* proxy = form.EventProxy();
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->objectName(), QStringLiteral("TMP_EventProxy"));
    EXPECT_TRUE(proxy->inherits("TNotPersistentEventProxy"));
    TTavrDBEventStub stub;
    int changes = 0;
    stub.OnFieldChanged = [&](QObject*, TField*) { ++changes; };
    proxy->SetStub(&stub);
    proxy->FieldChanged(&form, nullptr);
    EXPECT_EQ(changes, 1);
}

TEST_F(DBEditFormTest, TheTraceWindowIsReloadedAtTheFirstActivationOfEachForm)
{
    InteractiveMode = true;
    ShowMsgHolder();
    ASSERT_NE(MsgHolder(), nullptr);
    struct TCase {
        int tag;
        bool reloads;
    } cases[] = {{1, true}, {-555, false}, {-556, false}};
    // Only the form tagged 1 reloads the trace window; -555 and -556 leave it alone even at their
    // first activation.
    for (const TCase& c : cases) {
        TEditForm form("FrmR", c.tag);
        ShowAndWait(&form);
        ASSERT_TRUE(Activate(&form));
        EXPECT_EQ(form.MsgHolderActivated, c.reloads) << c.tag;
        // Fetched anew after the activation, since a reload may put another object in place of the
        // earlier one; a pointer kept from before must not be used.
        ASSERT_NE(MsgHolder(), nullptr);
        if (!c.reloads)
            continue;
        // Once per form: a later activation leaves the window as it is.
        TMsgHolder* after = MsgHolder();
        // Takes the activation away from the form first. Activating a form that is already active
        // would bring no new activation, and the check below would prove nothing.
        MsgHolder()->activateWindow();
        ASSERT_TRUE(Activate(&form));
        EXPECT_EQ(MsgHolder(), after);
    }
    MsgHolder()->close();
}
