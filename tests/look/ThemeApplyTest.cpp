/*
 * Checks that theming a form recolours it and its controls readably, and that reverting gives the
 * designed colours back. The fixture builds one form with a property panel, a label on it and a
 * data grid. A test opens a TThemeModeScope, calls ThemeApplyTo, which logs what it changes in the
 * journal of the form's mark, and often ends with ThemeRevert, which works from that journal.
 * Snapshot and ExpectSame compare the form before and after. The mode scope has to be open before
 * the apply, since the mode decides which colours come out.
 */
#include "LookTestSupport.h"

#include "framework/look/TavrThemeApply.h"
#include "framework/look/TavrTitle.h"
#include "platform/ControlColors.h"
#include "platform/PlatformState.h"
#include "support/StateGuard.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVector>

#include <gtest/gtest.h>

namespace {
TColor Grey(int n) { return RGB(n, n, n); }
// A system colour such as clBtnFace is an index and not three channels, so it is resolved before
// its brightness is taken.
int LumaOf(TColor c) { return ThemeLuma(ColorToRGB(c)); }

// A control with the system's colour properties.
class TPropsPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Color MEMBER Color)
    Q_PROPERTY(int MiddleColor MEMBER MiddleColor)
    Q_PROPERTY(int MisterColor MEMBER MisterColor)
    Q_PROPERTY(int ZebraColor MEMBER ZebraColor)
    Q_PROPERTY(int TitleColor MEMBER TitleColor)
    Q_PROPERTY(int StartColor MEMBER StartColor)
    Q_PROPERTY(bool ParentColor MEMBER ParentColor)
    Q_PROPERTY(int FontColor MEMBER FontColor)
    Q_PROPERTY(bool ParentFont MEMBER ParentFont)
    Q_PROPERTY(bool Transparent MEMBER Transparent)
public:
    using QWidget::QWidget;
    // The greys are there to be mapped; black in MisterColor and the orange in ZebraColor are
    // there to be left alone.
    int Color = Grey(240), MiddleColor = Grey(200), MisterColor = 0, ZebraColor = RGB(200, 100, 50);
    // Title and start colour are nearly equal, 250 on 240, so the pair is unreadable until theming
    // gives the title another colour.
    int TitleColor = Grey(250), StartColor = Grey(240);
    bool ParentColor = false;
    int FontColor = Grey(20);
    bool ParentFont = true;
    bool Transparent = false;
};

// A data grid with columns: field, colour, font, title colour, title font. A
// column colour of clDefault follows the grid (Color, FixedColor) as a
// column without a colour of its own does.
class TTestGrid : public QWidget, public ITavrThemedGrid {
    Q_OBJECT
    Q_PROPERTY(int Color MEMBER Color)
    Q_PROPERTY(int FixedColor MEMBER FixedColor)
    Q_PROPERTY(bool ParentColor MEMBER ParentColor)
public:
    struct Column {
        QString Field;
        // Indexed by k - tkColColor, so the four column kinds must follow one another in
        // TThemeKind in this order; another kind would reach outside the array.
        TColor Colors[4];
    };
    using QWidget::QWidget;
    int Color = Grey(255), FixedColor = Grey(192);
    bool ParentColor = false;
    TColor TitleFont = Grey(0);
    QVector<Column> Columns;

    TColor GridTitleFontColor() const override { return TitleFont; }
    void SetGridTitleFontColor(TColor c) override { TitleFont = c; }
    int ThemeColumnCount() const override { return int(Columns.size()); }
    QString ThemeColumnField(int i) const override { return Columns[i].Field; }
    TColor ThemeColumnColor(int i, TThemeKind k) const override
    {
        const TColor c = Columns[i].Colors[k - tkColColor];
        if (c != clDefault)
            return c;
        // With the defaults below, a column without its own colour answers 255 and its title 192.
        return k == tkColTitleColor ? FixedColor : Color;
    }
    // Writes the stored slot as it is, so putting clDefault back makes the column follow the grid
    // again instead of fixing the colour it showed.
    void SetThemeColumnColor(int i, TThemeKind k, TColor c) override { Columns[i].Colors[k - tkColColor] = c; }
};

// A control that publishes only its Color: it paints with it.
class TColorOnly : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Color MEMBER Color)
public:
    using QWidget::QWidget;
    int Color = Grey(236);
};

// Holds values and no pointers to controls, so it outlasts changes to the form. Columns shares its
// data with the grid until the grid writes to a column, and Qt then gives the grid its own copy.
struct TFormSnapshot {
    TColor FormColor;
    QVariantList Panel;
    TColor LabelFont;
    bool LabelParentFont;
    TColor GridTitle;
    QVector<TTestGrid::Column> Columns;
    QVariantList GridProps;
};

// Compares the stored colours, so clDefault differs from an equal colour set outright: a revert
// that wrote the shown colour in place of clDefault would be noticed. The field names are not
// compared.
bool SameColumns(const QVector<TTestGrid::Column>& a, const QVector<TTestGrid::Column>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        for (int k = 0; k < 4; ++k)
            if (a[i].Colors[k] != b[i].Colors[k])
                return false;
    return true;
}

class ThemeApply : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form.resize(400, 300);
        SetControlColor(&Form, Grey(240));
        Panel = new TPropsPanel(&Form);
        Panel->setGeometry(10, 40, 200, 100);
        Label = new QLabel(QStringLiteral("Eticheta"), Panel);
        Grid = new TTestGrid(&Form);
        Grid->setGeometry(10, 150, 300, 100);
        // The first column takes its surfaces from the grid and has only fonts of its own; the
        // second has its own surfaces as well. The two take different ways through the theming.
        Grid->Columns = {{QStringLiteral("COD"), {clDefault, Grey(0), clDefault, Grey(0)}},
                         {QStringLiteral("DENUMIRE"), {Grey(230), Grey(60), Grey(160), Grey(0)}}};
    }

    TFormSnapshot Snapshot() const
    {
        QVariantList panel;
        for (const char* p : {"Color", "MiddleColor", "MisterColor", "ZebraColor", "TitleColor", "StartColor",
                              "FontColor", "ParentFont"})
            panel << Panel->property(p);
        // The values fill TFormSnapshot by position, so their order must stay that of its fields.
        return {ControlColor(&Form), panel, ControlFontColor(Label), ControlParentFont(Label), Grid->TitleFont,
                Grid->Columns, {Grid->property("Color"), Grid->property("FixedColor")}};
    }

    void ExpectSame(const TFormSnapshot& a, const TFormSnapshot& b) const
    {
        EXPECT_EQ(a.FormColor, b.FormColor);
        EXPECT_EQ(a.Panel, b.Panel);
        EXPECT_EQ(a.LabelFont, b.LabelFont);
        EXPECT_EQ(a.LabelParentFont, b.LabelParentFont);
        EXPECT_EQ(a.GridTitle, b.GridTitle);
        EXPECT_TRUE(SameColumns(a.Columns, b.Columns));
        EXPECT_EQ(a.GridProps, b.GridProps);
    }

    // Declared as a member, the form deletes the children still parented to it at the end of a
    // test. The pointers below own nothing, and a test that deletes or detaches a control must
    // keep them in step.
    QWidget Form;
    TPropsPanel* Panel = nullptr;
    QLabel* Label = nullptr;
    TTestGrid* Grid = nullptr;
};
} // namespace

TEST_F(ThemeApply, NormalModeAndDesignedFormsAreLeftAlone)
{
    const TFormSnapshot before = Snapshot();
    {
        TThemeModeScope normal(TTavrThemeMode::Normal);
        ThemeApplyTo(&Form, true);
        // In normal mode not even an empty mark is left on the form.
        EXPECT_EQ(FindThemeMark(&Form), nullptr);
        ExpectSame(before, Snapshot());
    }
    TThemeModeScope dark(TTavrThemeMode::Dark);
    // The run-time designer edits the form.
    TStateGuard platform{PlatformState};
    // Answers true for this form alone, so the apply below must ask about the very form it is
    // given.
    PlatformState.IsDesigning = [this](const QObject* o) { return o == &Form; };
    ThemeApplyTo(&Form, true);
    EXPECT_EQ(FindThemeMark(&Form), nullptr);
    ExpectSame(before, Snapshot());
    // Both calls must accept a null form and return; there is nothing further to compare.
    ThemeApplyTo(nullptr, true);
    ThemeRevert(nullptr);
}

TEST_F(ThemeApply, ApplyThenRevertRestoresEveryTouchedProperty)
{
    // Both modes run on the same form, so the second round also depends on the first having been
    // reverted in full.
    for (TTavrThemeMode m : {TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        TThemeModeScope mode(m);
        SCOPED_TRACE(ThemeModeName(m).toStdString());
        const TFormSnapshot before = Snapshot();
        ThemeApplyTo(&Form, true);
        TTavrThemeMark* mark = FindThemeMark(&Form);
        ASSERT_NE(mark, nullptr);
        EXPECT_TRUE(mark->Applied);
        EXPECT_FALSE(mark->FJournal.isEmpty());
        EXPECT_EQ(ControlColor(&Form), ThemeColor(Grey(240), true));
        EXPECT_EQ(Panel->Color, ThemeColor(Grey(240), true));
        // The label stands on the panel, so its text is measured against the panel's themed colour
        // and not the form's.
        EXPECT_GE(ContrastRatio(ColorToRGB(ControlFontColor(Label)), Panel->Color), 4.5);
        ThemeRevert(&Form);
        ExpectSame(before, Snapshot());
        EXPECT_FALSE(mark->Applied);
        EXPECT_TRUE(mark->FJournal.isEmpty());
        EXPECT_EQ(FindThemeMark(&Form), mark); // kept for the next apply
    }
}

TEST_F(ThemeApply, SecondApplyChangesNothingAndReapplyGivesTheSameResult)
{
    TThemeModeScope dark(TTavrThemeMode::Dark);
    ThemeApplyTo(&Form, true);
    const TFormSnapshot themed = Snapshot();
    const qsizetype entries = FindThemeMark(&Form)->FJournal.size();
    ThemeApplyTo(&Form, true);
    ExpectSame(themed, Snapshot());
    // A second logging would record themed colours as designed ones, and a later revert would then
    // stop at those.
    EXPECT_EQ(FindThemeMark(&Form)->FJournal.size(), entries);
    ThemeRevert(&Form);
    ThemeApplyTo(&Form, true);
    ExpectSame(themed, Snapshot());
}

TEST_F(ThemeApply, SurfaceRowsFollowTheirRules)
{
    TThemeModeScope dark(TTavrThemeMode::Dark);
    // ParentColor shields Color alone; the panel's other surfaces, such as MiddleColor, are still
    // mapped.
    Panel->ParentColor = true;
    Panel->Color = Grey(200);
    Panel->MisterColor = 0;
    // A second panel with a grey MisterColor shows that the property is themed at all: 240 becomes
    // 72 here, while the black one stays 0.
    auto* other = new TPropsPanel(&Form);
    other->MisterColor = Grey(240);
    ThemeApplyTo(&Form, true);
    EXPECT_EQ(Panel->Color, Grey(200));                           // follows its parent
    EXPECT_EQ(Panel->MiddleColor, ThemeColor(Grey(200), true));   // still themed
    EXPECT_EQ(Panel->MisterColor, 0);                             // black left alone
    EXPECT_EQ(other->MisterColor, Grey(72));
    EXPECT_EQ(Panel->ZebraColor, RGB(200, 100, 50));              // not a grey
    EXPECT_GE(ContrastRatio(Panel->TitleColor, Panel->StartColor), 4.5);
}

TEST_F(ThemeApply, LabelOverAMainTitleBarReadsAgainstTheBar)
{
    TThemeModeScope light(TTavrThemeMode::Light);
    auto* bar = new TTavrTitleBar(&Form);
    bar->SetIconStyle(TTavrTitleBar::isMain);
    bar->setGeometry(0, 0, 400, 60);
    auto* caption = new QLabel(QStringLiteral("Pe bara"), &Form);
    // Lies wholly within the bar's 400 by 60 but is the form's child, not the bar's. The
    // background must therefore be found from where the label lies, not from its parent.
    caption->setGeometry(100, 10, 80, 20);
    SetControlFontColor(caption, Grey(20));
    SetControlColor(caption, Grey(200));
    Form.show();
    ThemeApplyTo(&Form, true);
    EXPECT_EQ(ControlColor(caption), Grey(200));
    EXPECT_GE(ContrastRatio(ColorToRGB(ControlFontColor(caption)), bar->FlatBackColor()), 4.5);
    // Shows that the text was really changed, and did not merely happen to be readable already.
    EXPECT_NE(ControlFontColor(caption), Grey(20));
}

TEST_F(ThemeApply, GridColumnsAndTitles)
{
    TThemeModeScope dark(TTavrThemeMode::Dark);
    ThemeApplyTo(&Form, true);
    const TColor gridColor = Grid->Color;
    // Dark mode turns the scale round: the grid's white, 255, ends at 64, darker than the 72 that
    // grey 240 becomes.
    EXPECT_EQ(gridColor, Grey(64));
    // Column 0 has the grid's own colours: not mapped again, not logged.
    EXPECT_EQ(Grid->Columns[0].Colors[0], clDefault);
    EXPECT_EQ(Grid->Columns[0].Colors[2], clDefault);
    // A column may hold clDefault and still have been logged, so the journal is searched as well.
    bool loggedCol0Color = false;
    for (const TThemeEntry& e : FindThemeMark(&Form)->FJournal)
        loggedCol0Color |= e.Kind == tkColColor && e.ColIdx == 0;
    EXPECT_FALSE(loggedCol0Color);
    // The fonts of the first column are its own although its surfaces are not, so they must be
    // made readable on the grid's themed colours.
    EXPECT_GE(ContrastRatio(Grid->Columns[0].Colors[1], gridColor), 4.5);
    EXPECT_GE(ContrastRatio(Grid->Columns[0].Colors[3], Grid->FixedColor), 4.5);
    // Column 1 has its own surfaces: mapped, with readable fonts on them.
    EXPECT_EQ(Grid->Columns[1].Colors[0], ThemeColor(Grey(230), true));
    EXPECT_EQ(Grid->Columns[1].Colors[2], ThemeColor(Grey(160), true));
    EXPECT_GE(ContrastRatio(Grid->Columns[1].Colors[1], Grid->Columns[1].Colors[0]), 4.5);
    EXPECT_GE(ContrastRatio(Grid->Columns[1].Colors[3], Grid->Columns[1].Colors[2]), 4.5);
    EXPECT_GE(ContrastRatio(Grid->TitleFont, Grid->FixedColor), 4.5);
}

// A part made after its form was themed (a panel with a label, a grid),
// themed once or walked again, ends as it would have had it been there at the
// form's theming: logged once in the form's journal, answering its designed
// colours, and a revert of the form brings back what it was made with. A
// panel made with the colour the form shows now is not mapped a second time.
TEST_F(ThemeApply, PartAddedAfterTheThemeIsThemedAsTheFormsOwn)
{
    const struct {
        TTavrThemeMode Mode;
        int Walks;
    } rows[] = {{TTavrThemeMode::Light, 1}, {TTavrThemeMode::Dark, 1}, {TTavrThemeMode::Dark, 2}};
    for (const auto& row : rows) {
        TThemeModeScope mode(row.Mode);
        SCOPED_TRACE(testing::Message() << ThemeModeName(row.Mode).toStdString() << " walks " << row.Walks);
        // Each round first themes the complete form, to learn the colours and the number of
        // entries the later additions must arrive at, and then reverts it.
        const TFormSnapshot before = Snapshot();
        ThemeApplyTo(&Form, true);
        const TFormSnapshot whole = Snapshot();
        const qsizetype wholeEntries = FindThemeMark(&Form)->FJournal.size();
        ThemeRevert(&Form);

        // Taken off the form, the panel with its label and the grid are out of reach of the next
        // apply, and come back as parts added later.
        Panel->setParent(nullptr);
        Grid->setParent(nullptr);
        ThemeApplyTo(&Form, true);
        Panel->setParent(&Form);
        Grid->setParent(&Form);
        auto* copied = new TPropsPanel(&Form);
        // Already a themed colour, 72 in dark mode; mapping it once more would set the panel apart
        // from the form it was matched to.
        copied->Color = ControlColor(&Form);
        for (int walk = 0; walk < row.Walks; ++walk)
            for (QWidget* part : {static_cast<QWidget*>(Panel), static_cast<QWidget*>(Grid),
                                  static_cast<QWidget*>(copied)})
                ThemeApplyToAdded(&Form, part);
        ExpectSame(whole, Snapshot());
        EXPECT_EQ(copied->Color, ControlColor(&Form));
        // The copied panel logs its middle colour, the form's own part nothing new.
        qsizetype copiedEntries = 0;
        for (const TThemeEntry& e : FindThemeMark(&Form)->FJournal)
            copiedEntries += e.Ctl == copied;
        // Holds after two walks too: the second must find the parts logged and add nothing.
        EXPECT_EQ(FindThemeMark(&Form)->FJournal.size() - copiedEntries, wholeEntries);
        EXPECT_EQ(ThemeDesignedColor(Panel, QStringLiteral("Color"), Panel->Color), Grey(240));
        EXPECT_EQ(ThemeDesignedColor(Panel, QStringLiteral("MiddleColor"), Panel->MiddleColor), Grey(200));
        ThemeRevert(&Form);
        ExpectSame(before, Snapshot());
        // Deleted so that the next round starts with the fixture's own controls; a panel left
        // behind would be themed with the form and raise the entry count.
        delete copied;
    }
}

TEST_F(ThemeApply, RebouncedColumnIsSkippedOnRevert)
{
    TThemeModeScope dark(TTavrThemeMode::Dark);
    ThemeApplyTo(&Form, true);
    const TColor themed = Grid->Columns[1].Colors[0];
    // The column now shows another field than the one its entry was logged for. Revert must not
    // give it the old field's colour, yet still restores the rest of the grid, as the title font
    // shows.
    Grid->Columns[1].Field = QStringLiteral("ALTUL");
    ThemeRevert(&Form);
    EXPECT_EQ(Grid->Columns[1].Colors[0], themed);
    EXPECT_EQ(Grid->TitleFont, Grey(0));
}

TEST_F(ThemeApply, FreedControlTakesItsEntriesAlong)
{
    TThemeModeScope dark(TTavrThemeMode::Dark);
    ThemeApplyTo(&Form, true);
    TTavrThemeMark* mark = FindThemeMark(&Form);
    const qsizetype before = mark->FJournal.size();
    delete Panel; // with its label
    // Cleared because the label went with the panel and Snapshot would read through this pointer.
    Panel = nullptr;
    // Checked right after the delete, with no event processing between, so the entries must go as
    // the control goes.
    EXPECT_LT(mark->FJournal.size(), before);
    for (const TThemeEntry& e : mark->FJournal)
        EXPECT_FALSE(e.Ctl.isNull());
    ThemeRevert(&Form);
    EXPECT_EQ(ControlColor(&Form), Grey(240));
    EXPECT_EQ(Grid->Color, Grey(255));
}

TEST_F(ThemeApply, FormBaseColourIsTheDesignedOneUntilTheUserChangesIt)
{
    TThemeModeScope dark(TTavrThemeMode::Dark);
    EXPECT_EQ(ThemeFormBaseColor(&Form), Grey(240));
    ThemeApplyTo(&Form, true);
    EXPECT_EQ(ControlColor(&Form), Grey(72));
    EXPECT_EQ(ThemeFormBaseColor(&Form), Grey(240));
    SetControlColor(&Form, RGB(10, 120, 200));
    // The journal still knows 240, but the form no longer shows the themed 72 that belongs to it,
    // so the newly set colour counts as the base.
    EXPECT_EQ(ThemeFormBaseColor(&Form), RGB(10, 120, 200));
}

TEST_F(ThemeApply, ScrollingControlsGetTheDarkStyleThatRevertKeeps)
{
    TThemeModeScope dark(TTavrThemeMode::Dark);
    RemoveScrollHook(); // only the apply may style it here
    auto* table = new QTableWidget(2, 2, &Form);
    ThemeApplyTo(&Form, true);
    EXPECT_EQ(table->property("WindowTheme").toString(), "DarkMode_Explorer");
    ThemeRevert(&Form);
    // Unlike the logged colours, the scroll style stays on the control after a revert.
    EXPECT_EQ(table->property("WindowTheme").toString(), "DarkMode_Explorer");
}

TEST_F(ThemeApply, ControlWithItsOwnColourIsThemedAndGivesItsChildrenTheirBackground)
{
    TThemeModeScope dark(TTavrThemeMode::Dark);
    auto* box = new TColorOnly(&Form);
    auto* text = new QLabel(QStringLiteral("Text"), box);
    // Dark text suits the designed 236 but not the dark colour the box gets, so the label has to
    // change with the box it stands on.
    SetControlFontColor(text, Grey(30));
    ThemeApplyTo(&Form, true);
    EXPECT_EQ(box->Color, ThemeColor(Grey(236), true));
    EXPECT_GE(ContrastRatio(ColorToRGB(ControlFontColor(text)), box->Color), 4.5);
}

TEST_F(ThemeApply, PushButtonTextReadsAgainstTheButtonFace)
{
    TThemeModeScope dark(TTavrThemeMode::Dark);
    auto* button = new QPushButton(QStringLiteral("Salveaza"), &Form);
    auto* label = new QLabel(QStringLiteral("Nume"), &Form);
    ThemeApplyTo(&Form, true);
    // The form's text turns light on the dark form; the button, whose face is
    // not themed, keeps dark text on it.
    EXPECT_GE(ContrastRatio(ColorToRGB(ControlFontColor(label)), ControlColor(&Form)), 4.5);
    EXPECT_GE(ContrastRatio(ColorToRGB(ControlFontColor(button)), ColorToRGB(clBtnFace)), 4.5);
    // Contrast alone does not say which side the text lies on; the low brightness shows that it
    // stayed dark.
    EXPECT_LT(LumaOf(ControlFontColor(button)), 64);
    ThemeRevert(&Form);
    // Both texts took their font colour from the parent at first, so a revert must bring that back
    // and not just the colour.
    EXPECT_TRUE(ControlParentFont(button));
    EXPECT_TRUE(ControlParentFont(label));
}

TEST_F(ThemeApply, PlainTitleBarCaptionReadsAgainstItsParent)
{
    TThemeModeScope light(TTavrThemeMode::Light);
    auto* bar = new TTavrTitleBar(&Form);
    bar->SetTitleColor(clBlack);
    bar->SetStartColor(10975534); // the gradient colour a plain bar never paints
    ThemeApplyTo(&Form, true);
    EXPECT_EQ(bar->TitleColor(), clBlack); // black stays readable on the lifted form colour
    auto* gradient = new TTavrTitleBar(&Form);
    gradient->SetIconStyle(TTavrTitleBar::isHoriz);
    gradient->SetTitleColor(clBlack);
    gradient->SetStartColor(RGB(20, 40, 90));
    // A form already themed ignores another apply, so it is reverted first; otherwise the bar
    // added meanwhile would not be reached.
    ThemeRevert(&Form);
    ThemeApplyTo(&Form, true);
    // Black on this dark blue is unreadable, so here the title must change. A bar that paints its
    // gradient is measured against its start colour, the plain one above against its parent.
    EXPECT_GE(ContrastRatio(gradient->TitleColor(), RGB(20, 40, 90)), 4.5);
}

#include "ThemeApplyTest.moc"
