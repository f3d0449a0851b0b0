// The tile inspector: what it shows of a tile, its number boxes and arrows,
// shapes and the 3D look, commands that name the caption, multi mode with
// group alignment and equal spacing, and how the board drives it.
#include "designer/ActionBoardSupport.h"

#include "framework/designer/ActiveBrd.h"
#include "framework/designer/TavrGraphTools.h"
#include "platform/Component.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>
#include <cstdio>

namespace {
struct ActiveBrdTest : BoardTest {
    TFrmActiveBrd* Inspect(TTavrGraph* tile)
    {
        Board->EditLevelDEXECUTE();
        Board->SetLastIcon(tile);
        Board->RunInspector();
        return Board->VisibleInspector();
    }
    // Presses an arrow of a number box, as a user does: the box's arrows
    // stand right of it, the one that steps down first.
    static void PressArrow(QLineEdit* Box, bool Up)
    {
        QWidget* arrow = Box->parentWidget()->childAt(Box->x() + (Up ? 98 : 74) + 11, Box->y() + 11);
        ASSERT_TRUE(qobject_cast<QToolButton*>(arrow));
        Input::Click(arrow, Qt::LeftButton, QPoint(11, 11));
    }
    // Clicks the group button of the given tag.
    static void PressGroupButton(TFrmActiveBrd* f, int Tag)
    {
        for (QAbstractButton* b : f->GroupButtons)
            if (ComponentTag(b) == Tag)
                return Input::Click(b, Qt::LeftButton, QPoint(5, 5));
        FAIL() << "no group button tagged " << Tag;
    }
};
} // namespace

TEST_F(ActiveBrdTest, NumberBoxesShowTensAndTheArrowsStepByTen)
{
    TTavrGraph* tile = AddTile({37, 104, 128, 61});
    TFrmActiveBrd* f = Inspect(tile);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->eLeft->text(), "30");
    EXPECT_EQ(f->eTop->text(), "100");
    EXPECT_EQ(f->eWidth->text(), "120");
    EXPECT_EQ(f->eHeight->text(), "60");
    PressArrow(f->eLeft, true);
    EXPECT_EQ(tile->x(), 40);
    f->eHeight->setText(QStringLiteral("5"));
    PressArrow(f->eHeight, false);
    EXPECT_EQ(f->eHeight->text(), "0");
    // An emptied box leaves the tile as it is.
    f->eWidth->clear();
    EXPECT_EQ(tile->width(), 128);
}

TEST_F(ActiveBrdTest, ALineShapeClearsThe3DLookACircleKeepsIt)
{
    TTavrGraph* tile = AddTile({20, 100, 100, 60});
    tile->is3D = true;
    TFrmActiveBrd* f = Inspect(tile);
    ASSERT_TRUE(f);
    f->eShape->setCurrentText(QStringLiteral("Circular "));
    EXPECT_EQ(tile->Shape, tsCircular);
    EXPECT_TRUE(tile->is3D);
    f->eShape->setCurrentText(QStringLiteral("Linie N-S"));
    EXPECT_EQ(tile->Shape, tsLineNS);
    EXPECT_FALSE(tile->is3D);
    f->eShape->setCurrentIndex(12);
    EXPECT_EQ(tile->Shape, GrShapeNoFace);
}

TEST_F(ActiveBrdTest, ACommandNamesTheCaptionAndAnActionlessTileShowsNoAction)
{
    TTavrGraph* a = AddTile({20, 100, 100, 60});
    TTavrGraph* b = AddTile({200, 100, 100, 60});
    a->SetAction(Host->Act(QStringLiteral("AFacturi")));
    TFrmActiveBrd* f = Inspect(a);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->eActiune->text(), "AFacturi");
    f->Init(b, &Board->IconsColl);
    EXPECT_TRUE(f->eActiune->text().isEmpty());
    f->eComanda->setText(QStringLiteral("C:\\Rapoarte\\Vanzari lunare.pdf"));
    EXPECT_EQ(b->Command(), "C:\\Rapoarte\\Vanzari lunare.pdf");
    EXPECT_EQ(b->Text(), "Vanzari lunare");
    f->eText->setPlainText(QStringLiteral("Doua\nlinii"));
    EXPECT_EQ(b->Text(), "Doua#linii");
    f->Init(a, &Board->IconsColl);
    f->BDelClick();
    EXPECT_EQ(a->Action(), nullptr);
}

TEST_F(ActiveBrdTest, GroupAlignmentFollowsTheTileInspectedLast)
{
    TTavrGraph* a = AddTile({20, 100, 100, 60});
    TTavrGraph* b = AddTile({150, 180, 120, 60});
    TTavrGraph* c = AddTile({300, 260, 80, 60});
    TFrmActiveBrd* f = Inspect(b);
    ASSERT_TRUE(f);
    Board->Selecteazatoate();
    EXPECT_TRUE(f->MultiMode()) << "a selection switches the inspector to multi mode";
    EXPECT_EQ(f->PCount->text(), "3 (obiecte selectate)");
    f->Init(b, &Board->IconsColl);
    struct TCase {
        int Tag;
        int A, B, C; // the changed coordinate of each tile
        bool Across;
    } cases[] = {
        {1, 150, 150, 150, true},   {2, 170, 150, 190, true},   {3, 160, 150, 170, true},
        {11, 180, 180, 180, false}, {12, 180, 180, 180, false}, {13, 180, 180, 180, false},
    };
    for (const TCase& t : cases) {
        PressGroupButton(f, t.Tag);
        const auto at = [&](TTavrGraph* g) { return t.Across ? g->x() : g->y(); };
        EXPECT_EQ(at(a), t.A) << t.Tag;
        EXPECT_EQ(at(b), t.B) << t.Tag;
        EXPECT_EQ(at(c), t.C) << t.Tag;
    }
}

TEST_F(ActiveBrdTest, EqualSpacingNeedsMoreThanTwoTilesOnTheBoard)
{
    TTavrGraph* a = AddTile({20, 100, 100, 60});
    TTavrGraph* b = AddTile({150, 100, 50, 60});
    TFrmActiveBrd* f = Inspect(a);
    ASSERT_TRUE(f);
    Board->Selecteazatoate();
    PressGroupButton(f, 4);
    EXPECT_EQ(b->x(), 150);
    // Three tiles: the gaps become equal, the first and last stay.
    TTavrGraph* c = AddTile({400, 100, 100, 60});
    c->SetSelectat(true);
    f->Init(a, &Board->IconsColl);
    PressGroupButton(f, 4);
    EXPECT_EQ(a->x(), 20);
    // Gap (400 - 20 - (100 + 50)) / 2 = 115.
    EXPECT_EQ(b->x(), 235);
    EXPECT_EQ(c->x(), 400);
}

TEST_F(ActiveBrdTest, EditsGoToEverySelectedTileInMultiMode)
{
    TTavrGraph* a = AddTile({20, 100, 100, 60});
    TTavrGraph* b = AddTile({150, 100, 100, 60});
    TTavrGraph* c = AddTile({300, 100, 100, 60});
    TFrmActiveBrd* f = Inspect(a);
    ASSERT_TRUE(f);
    Board->SelectItems(0, 0, 280, 300);
    f->Init(a, &Board->IconsColl);
    f->PickColor(0x00465AEA);
    f->eIs3D->setChecked(false);
    f->Move(10, -10);
    for (TTavrGraph* t : {a, b})
        EXPECT_EQ(t->EnabledColor, 0x00465AEAu);
    EXPECT_NE(c->EnabledColor, 0x00465AEAu);
    EXPECT_EQ(a->pos(), QPoint(30, 90));
    EXPECT_EQ(c->pos(), QPoint(300, 100));
    // Back to one tile: only the inspected one changes.
    Board->SelectItems(0, 0, 0, 0);
    EXPECT_FALSE(f->MultiMode());
    f->Move(10, 0);
    EXPECT_EQ(a->x(), 40);
    EXPECT_EQ(b->x(), 160);
}

TEST_F(ActiveBrdTest, ADoubleClickInEditModeOpensItAndLockingClosesIt)
{
    TTavrGraph* a = AddTile({20, 100, 100, 60});
    Board->EditLevelDEXECUTE();
    Input::DoubleClick(a, Qt::LeftButton, {50, 30});
    ASSERT_TRUE(Board->VisibleInspector());
    EXPECT_EQ(Board->VisibleInspector()->Nod, a);
    Board->EditLevelDEXECUTE();
    EXPECT_FALSE(Board->VisibleInspector());
}

TEST_F(ActiveBrdTest, ScreenshotOfTheInspectorOnATile)
{
    FillSampleBoard(*Board, *Host);
    TFrmActiveBrd* f = Inspect(Board->IconsColl[0]);
    ASSERT_TRUE(f);
    QApplication::processEvents();
    for (QToolButton* b : {f->BUnic, f->BMulti})
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
    // The size row follows the panel of the mode shown, without a gap.
    const QWidget* sizeRow = f->eWidth->parentWidget();
    EXPECT_LE(sizeRow->y() - f->PPos->geometry().bottom(), 8);
    const QString file = ArtifactFile(QStringLiteral("actionboard_inspector.png"));
    ASSERT_TRUE(f->grab().save(file)) << file.toStdString();
    Board->SelectItems(0, 0, 800, 400);
    ASSERT_TRUE(f->MultiMode());
    EXPECT_GT(sizeRow->y(), f->PAll->geometry().bottom());
    EXPECT_LE(sizeRow->y() - f->PAll->geometry().bottom(), 8);
    const QString multi = ArtifactFile(QStringLiteral("actionboard_inspector_multi.png"));
    ASSERT_TRUE(f->grab().save(multi)) << multi.toStdString();
}

namespace {
// Where two of Parent's shown controls overlap or one leaves it, the pair
// or the control; the plain panels are looked into the same way.
QStringList Misplaced(const QWidget* Parent)
{
    QStringList faults;
    QList<const QWidget*> shown;
    for (const QWidget* w : Parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(Parent) && !w->isWindow())
            shown.append(w);
    const auto name = [](const QWidget* w) {
        return QStringLiteral("%1 %2 at %3,%4")
            .arg(QLatin1String(w->metaObject()->className()), w->objectName())
            .arg(w->x())
            .arg(w->y());
    };
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (!Parent->rect().contains(shown[i]->geometry()))
            faults << name(shown[i]) + QStringLiteral(" leaves its panel");
        for (qsizetype j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                faults << name(shown[i]) + QStringLiteral(" overlaps ") + name(shown[j]);
        if (shown[i]->metaObject() == &QWidget::staticMetaObject)
            faults << Misplaced(shown[i]);
    }
    return faults;
}
} // namespace

TEST_F(ActiveBrdTest, EveryRowStandsInsideTheFormAndNoControlCoversAnotherInEitherMode)
{
    FillSampleBoard(*Board, *Host);
    TFrmActiveBrd* f = Inspect(Board->IconsColl[0]);
    ASSERT_TRUE(f);
    QApplication::processEvents();
    EXPECT_EQ(Misplaced(f), QStringList());
    // The rows run down the form in the order they are read.
    const QList<const QWidget*> rows = {f->PCount, f->BUnic,  f->eActiune, f->eComanda, f->eAlign[0],
                                        f->eUmbra,  f->Ptext, f->eShape,   f->eColor,   f->PPos};
    for (qsizetype i = 1; i < rows.size(); ++i)
        EXPECT_GT(rows[i]->y(), rows[i - 1]->geometry().bottom()) << i;
    Board->SelectItems(0, 0, 800, 400);
    ASSERT_TRUE(f->MultiMode());
    EXPECT_EQ(Misplaced(f), QStringList());
}

namespace {
// The inspector's controls whose text is cut: a one-line label, or a
// button's caption, wider than the room the control leaves it. A button's
// size hint is not the measure: it adds the style's margins to the text,
// and an arrow button's hint is wider than the arrow it draws.
QStringList CutTexts(const QWidget* Form)
{
    QStringList faults;
    for (const QWidget* w : Form->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(Form))
            continue;
        const auto* label = qobject_cast<const QLabel*>(w);
        const auto* button = qobject_cast<const QAbstractButton*>(w);
        int needed = 0;
        int room = w->contentsRect().width();
        if (label && !label->wordWrap() && !label->text().isEmpty()) {
            needed = label->fontMetrics().horizontalAdvance(label->text());
        } else if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
            // The box or the dot and its spacing come before the caption.
            needed = w->sizeHint().width();
        } else if (button && !button->text().isEmpty()) {
            needed = button->fontMetrics().horizontalAdvance(QString(button->text()).remove(QLatin1Char('&')));
            room -= 4; // the button's frame
        }
        if (needed > room)
            faults << QStringLiteral("%1 %2 \"%3\": %4 of %5")
                          .arg(QLatin1String(w->metaObject()->className()), w->objectName(),
                               label ? label->text() : button ? button->text() : QString())
                          .arg(room)
                          .arg(needed);
    }
    return faults;
}

constexpr const char* InspectorDpiChild = "ZQ_INSPECTOR_DPI_CHILD";
} // namespace

// Run as a child on a screen scaled to 150 %: leaves a picture of the
// inspector in both modes and reports what overlaps, leaves the form or is
// cut.
TEST_F(ActiveBrdTest, InspectorOfTheScreenItRunsOn)
{
    if (qEnvironmentVariableIsEmpty(InspectorDpiChild))
        GTEST_SKIP() << "runs only as the child of NothingOverlapsOrIsCutAtOneHundredAndFiftyPercent";
    FillSampleBoard(*Board, *Host);
    TFrmActiveBrd* f = Inspect(Board->IconsColl[0]);
    ASSERT_TRUE(f);
    QApplication::processEvents();
    QStringList faults = Misplaced(f) + CutTexts(f);
    f->grab().save(ArtifactFile(QStringLiteral("actionboard_inspector_%1dpi.png").arg(qEnvironmentVariable(InspectorDpiChild))));
    Board->SelectItems(0, 0, 800, 400);
    QApplication::processEvents();
    faults += Misplaced(f) + CutTexts(f);
    f->grab().save(
        ArtifactFile(QStringLiteral("actionboard_inspector_multi_%1dpi.png").arg(qEnvironmentVariable(InspectorDpiChild))));
    std::printf("@@%s@@\n", qPrintable(faults.isEmpty() ? QStringLiteral("none") : faults.join(QLatin1String("; "))));
}

TEST(ActiveBrdScaled, NothingOverlapsOrIsCutAtOneHundredAndFiftyPercent)
{
    EXPECT_EQ(ChildOnScreen(QStringLiteral("ActiveBrdTest.InspectorOfTheScreenItRunsOn"), QSize(1920, 1080), 144,
                            InspectorDpiChild, QStringLiteral("144"))
                  .toStdString(),
              "none");
}
