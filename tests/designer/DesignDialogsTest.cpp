// The inspector's small dialogs: the alignment chosen from panels, a
// field's text edited in the text dialog, and the items ticked and ordered
// in the select-and-reorder dialog; each in the three themes.
#include "forms/FormsTestSupport.h"
#include "look/LookTestSupport.h"

#include "framework/designer/CSelAndMove.h"
#include "framework/designer/DesignerState.h"
#include "framework/designer/EInputAlign.h"
#include "framework/designer/EditMemo.h"
#include "framework/look/LookStartup.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrTheme.h"
#include "platform/Exceptions.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "support/TestSupport.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
// The guard is declared before the folder, so it is made first and destroyed last, and it spans
// all that a test does to the four states.
struct DesignDialogsTest : ::testing::Test {
    TStateGuard state{CoreState, FormsState, LookState, DesignerState};
    TempExeFolder exe;
};

// Runs Act on the dialog that DesignerState holds once it is shown.
void OnDialog(QPointer<QWidget>& Slot, std::function<void(QWidget*)> Act)
{
    // The dialogs block their caller, so the work is queued first and runs from the event loop
    // once the dialog is up. OnDialog must therefore come before the call that opens the dialog,
    // and Act must end by clicking a button that closes it, or that call does not return. Act is
    // copied because the parameter is gone by then; Slot is a reference because the dialog is put
    // there later.
    QTimer::singleShot(0, [&Slot, Act] {
        ASSERT_TRUE(WaitUntil([&Slot] { return Slot && Slot->isVisible(); }));
        Act(Slot);
    });
}

TColor PanelColor(TEInputAlign* d, TAlign a) { return d->PanelOf(a)->Color(); }

// The rows from top to bottom, with "+" after a ticked one, so order and ticks can be compared in
// one go: "A+", "C", "B+".
QStringList Items(TESelAndMove* d)
{
    QStringList out;
    for (int i = 0; i < d->ListaOptiuni->count(); ++i)
        out.append(d->ListaOptiuni->item(i)->text() +
                   (d->ListaOptiuni->item(i)->checkState() == Qt::Checked ? QStringLiteral("+") : QString()));
    return out;
}

// A drag of row From to the point Y in the list's rows.
void DragRow(TESelAndMove* d, int From, int Y)
{
    QWidget* v = d->ListaOptiuni->viewport();
    // The rectangle is in the viewport's coordinates, which is why the mouse events go to the
    // viewport and not to the list. For the target, a Y of 2 falls in the upper edge of the first
    // row, and 1000 lies below the last one.
    const QRect r = d->ListaOptiuni->visualItemRect(d->ListaOptiuni->item(From));
    Input::Press(v, Qt::LeftButton, QPoint(60, r.center().y()));
    Input::Move(v, QPoint(60, Y));
    Input::Release(v, Qt::LeftButton, QPoint(60, Y));
}
} // namespace

TEST_F(DesignDialogsTest, TheAlignmentDialogStartsWhiteOnTheAlignmentAndHandsOutTheChoice)
{
    // Both the input and the output of the dialog: its panel is the white one at the start, and OK
    // replaces it with the panel clicked last.
    TAlign al = alClient;
    OnDialog(DesignerState.InputAlignForm, [](QWidget* w) {
        auto* d = static_cast<TEInputAlign*>(w);
        EXPECT_EQ(PanelColor(d, alClient), TColor(0xFFFFFF));
        EXPECT_EQ(PanelColor(d, alTop), TColor(0xC0C0C0));
        // Choosing a panel also has to turn the former one grey, so that one alignment at a time
        // is marked.
        Input::Click(d->PanelOf(alLeft), Qt::LeftButton, QPoint(10, 10));
        EXPECT_EQ(PanelColor(d, alLeft), TColor(0xFFFFFF));
        EXPECT_EQ(PanelColor(d, alClient), TColor(0xC0C0C0));
        d->BOk->click();
    });
    // Blocks until the queued lambda has clicked OK, so the checks inside the lambda run before
    // the ones below.
    EXPECT_TRUE(ChooseAlign(nullptr, al));
    EXPECT_EQ(al, alLeft);
    EXPECT_EQ(DesignerState.InputAlignForm, nullptr);

    OnDialog(DesignerState.InputAlignForm, [](QWidget* w) {
        auto* d = static_cast<TEInputAlign*>(w);
        Input::Click(d->PNone, Qt::LeftButton, QPoint(10, 10));
        d->BCancel->click();
    });
    // A different panel was clicked before Cancel, so this shows that the choice is dropped and
    // the variable keeps alLeft from the first run.
    EXPECT_FALSE(ChooseAlign(nullptr, al));
    EXPECT_EQ(al, alLeft);
}

TEST_F(DesignDialogsTest, TheAlignmentDialogStaysOnTheScreenBesideItsAnchor)
{
    // The dialog is centred on the anchor: 300 + 100 / 2 - 372 / 2 = 164. Below means 5 pixels
    // under it: 100 + 20 + 5 = 125. At y 600 that would end at 925, past 700, so it goes above, at
    // 600 - 300 = 300. Sideways it is held on the screen: for x 10 the centred -126 becomes 0, and
    // for x 950 the 814 becomes 1000 - 372 = 628.
    const QSize screen(1000, 700), dialog(372, 300), anchor(100, 20);
    struct TCase {
        QPoint Origin;
        QPoint Expected;
    } cases[] = {
        {{300, 100}, {164, 125}}, // below, centred
        {{300, 600}, {164, 300}}, // near the bottom: above
        {{300, 200}, {164, 225}}, // room below
        {{10, 100}, {0, 125}},    // near the left edge: at 0
        {{950, 100}, {628, 125}}, // near the right edge: inside
    };
    // In the last check, after the loop, the dialog is 600 high: below it would end at 875 and
    // above it would start at -350, so it goes right under the anchor without the gap, at 250 + 20
    // = 270.
    for (const TCase& c : cases)
        EXPECT_EQ(AlignDialogPlace(c.Origin, anchor, dialog, screen), c.Expected) << c.Origin.x() << "," << c.Origin.y();
    // Neither above nor below fits: just below the anchor.
    EXPECT_EQ(AlignDialogPlace({300, 250}, anchor, {372, 600}, screen), QPoint(164, 270));
}

TEST_F(DesignDialogsTest, TheTextDialogKeepsOneLineTextsJoinedAndLeavesTheFieldOnCancel)
{
    TMemTable t;
    t.FieldDefs().Add(QStringLiteral("Buf"), ftString, 300);
    t.CreateDataSet();
    t.Append();
    TField* buf = t.Fields()[0];
    // A text kept on one line, with "|" between its parts. The dialog shows each part as a line of
    // its own.
    buf->SetAsString(QStringLiteral("unu|doi"));
    t.Post();
    QWidget host;
    host.resize(400, 300);
    auto* anchor = new QLineEdit(&host);
    // The width counts here: the dialog is expected to be 200 + 100 = 300 wide.
    anchor->setGeometry(20, 250, 200, 21);
    ShowAndWait(&host);

    OnDialog(DesignerState.EditMemoForm, [](QWidget* w) {
        auto* d = static_cast<TEditMemo*>(w);
        EXPECT_EQ(d->Memo->toPlainText(), QStringLiteral("unu\ndoi"));
        EXPECT_EQ(d->width(), 300) << "the anchor and 100 more";
        d->Memo->setPlainText(QStringLiteral("unu\ndoi\ntrei"));
        d->BOk->click();
    });
    // Focus is put on another edit first. Otherwise the anchor might hold it already, and the
    // check after OK would prove nothing.
    auto* elsewhere = new QLineEdit(&host);
    elsewhere->setGeometry(20, 20, 200, 21);
    elsewhere->setFocus();
    // Returns the number of lines accepted, here 3. With these arguments the lines are joined with
    // "|" again, and the result goes to both the field and the anchor.
    EXPECT_EQ(EditMemoText(anchor, host.font(), buf, true, QStringLiteral("Items"), false), 3);
    EXPECT_EQ(buf->AsString(), QStringLiteral("unu|doi|trei"));
    EXPECT_EQ(anchor->text(), QStringLiteral("unu|doi|trei"));
    // Asks the host for its focus child rather than the anchor for its focus, so the answer does
    // not depend on the window being the active one.
    EXPECT_EQ(host.focusWidget(), anchor) << "the anchor takes the focus after OK";

    OnDialog(DesignerState.EditMemoForm, [](QWidget* w) {
        auto* d = static_cast<TEditMemo*>(w);
        d->Memo->setPlainText(QStringLiteral("a\nb"));
        d->BOk->click();
    });
    // The other form of the call: the two lines are stored with CR LF between them, and the anchor
    // keeps the text of the previous call although the field has changed.
    EXPECT_EQ(EditMemoText(anchor, host.font(), buf, false, QStringLiteral("Values"), true), 2);
    EXPECT_EQ(buf->AsString(), QStringLiteral("a\r\nb"));
    EXPECT_EQ(anchor->text(), QStringLiteral("unu|doi|trei")) << "no write-back";

    OnDialog(DesignerState.EditMemoForm, [](QWidget* w) {
        auto* d = static_cast<TEditMemo*>(w);
        d->Memo->setPlainText(QStringLiteral("altceva"));
        d->BCancel->click();
    });
    elsewhere->setFocus();
    // Cancel answers 0, which tells it apart from the accepted texts above, and the field still
    // holds what the second call stored.
    EXPECT_EQ(EditMemoText(anchor, host.font(), buf, true, QString(), false), 0);
    EXPECT_EQ(buf->AsString(), QStringLiteral("a\r\nb"));
    EXPECT_EQ(host.focusWidget(), anchor) << "and after Cancel";
}

TEST_F(DesignDialogsTest, TheReorderDialogAnswersTheTickedItemsInTheirNewOrder)
{
    // B starts unticked, so "as offered" answers "A;C". Dragging C to the top gives C, A, B, and
    // dragging A to the bottom gives B, C, A; without B both answer "C;A". With all items off, OK
    // still returns true, and only the text is empty.
    const QList<TSelItem> list{{"A", true}, {"B", false}, {"C", true}};
    struct TCase {
        const char* Name;
        std::function<void(TESelAndMove*)> Act;
        bool Ok;
        const char* Value;
    } cases[] = {
        {"as offered", [](TESelAndMove*) {}, true, "A;C"},
        {"C above A", [](TESelAndMove* d) { DragRow(d, 2, 2); }, true, "C;A"},
        {"A below the last", [](TESelAndMove* d) { DragRow(d, 0, 1000); }, true, "C;A"},
        {"all off", [](TESelAndMove* d) { d->CToate->SetChecked(false), d->CToateClick(); }, true, ""},
        {"all on", [](TESelAndMove* d) { d->CToate->SetChecked(true), d->CToateClick(); }, true, "A;B;C"},
        {"cancelled", [](TESelAndMove*) {}, false, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The case is captured by reference, which works because ExecuteSelAndMove returns only
        // after the dialog is closed, within the same turn of the loop.
        OnDialog(DesignerState.SelAndMoveForm, [&c](QWidget* w) {
            auto* d = static_cast<TESelAndMove*>(w);
            c.Act(d);
            (c.Ok ? d->btOK : d->BRefacere)->click();
        });
        // Starts with a text no case expects, so each case shows that the call wrote the variable.
        // Cancel writes it too: it comes back empty, not as "old".
        QString value = QStringLiteral("old");
        EXPECT_EQ(ExecuteSelAndMove(list, QStringLiteral("Coloane"), value), c.Ok);
        EXPECT_EQ(value, QLatin1String(c.Value));
    }
    EXPECT_EQ(list[0].Text, QStringLiteral("A")) << "the caller's list stays";
}

// Two clicks of the mouse on «Toate» in one dialog: the first ticks every
// item, the second unticks them all, and OK answers what the last left.
TEST_F(DesignDialogsTest, TwoClicksOnToateTickThenUntickEveryItem)
{
    // The run with one click shows what OK answers after the first click; the run with two goes on
    // to the second in the same dialog.
    for (const int clicks : {1, 2}) {
        SCOPED_TRACE(clicks);
        QStringList seen;
        OnDialog(DesignerState.SelAndMoveForm, [&seen, clicks](QWidget* w) {
            auto* d = static_cast<TESelAndMove*>(w);
            for (int i = 0; i < clicks; ++i) {
                // A real mouse click near the left edge at half height, so the box changes its own
                // state and raises its own event, unlike the table of cases above, which sets the
                // state and calls CToateClick directly.
                Input::Click(d->CToate, Qt::LeftButton, QPoint(6, d->CToate->height() / 2));
                seen.append(Items(d).join(QLatin1Char(',')));
            }
            d->btOK->click();
        });
        QString value;
        EXPECT_TRUE(ExecuteSelAndMove({{"A", true}, {"B", false}, {"C", true}}, QString(), value));
        // The list starts mixed, with B off. Had the click inverted each item, the first would
        // have left only B ticked, so "A+,B+,C+" shows that all items take the state of the box.
        const QStringList expected = clicks == 1 ? QStringList{"A+,B+,C+"} : QStringList{"A+,B+,C+", "A,B,C"};
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(value, clicks == 1 ? QStringLiteral("A;B;C") : QString());
    }
}

TEST_F(DesignDialogsTest, AMovedItemKeepsItsTick)
{
    OnDialog(DesignerState.SelAndMoveForm, [](QWidget* w) {
        auto* d = static_cast<TESelAndMove*>(w);
        // B goes from the middle to below the last row. Its tick must travel with it and not stay
        // at the second place, where C now stands without one.
        DragRow(d, 1, 1000);
        EXPECT_EQ(Items(d), (QStringList{"A+", "C", "B+"}));
        d->btOK->click();
    });
    QString value;
    EXPECT_TRUE(ExecuteSelAndMove({{"A", true}, {"B", true}, {"C", false}}, QString(), value));
    // The answer follows the rows A, C, B and leaves out the unticked C, so the move does not show
    // in it; the check of the rows above is the one that sees it.
    EXPECT_EQ(value, QStringLiteral("A;B"));
}

// Mend: the items are joined with ";", so an item holding one would come
// back as two items; such a list is refused before anything is shown.
TEST_F(DesignDialogsTest, AnItemHoldingTheSeparatorIsRefused)
{
    QString value = QStringLiteral("old");
    // No OnDialog is queued, because the exception has to come before a dialog opens. The failure
    // after the call is reached only if the list was accepted.
    try {
        ExecuteSelAndMove({{"Den;Cod", true}, {"B", false}}, QString(), value);
        ADD_FAILURE() << "refused";
    } catch (const Exception& e) {
        // The message has to name the offending item, so that whoever reads it knows which one to
        // change.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Den;Cod"))) << e.Message().toStdString();
    }
    EXPECT_EQ(DesignerState.SelAndMoveForm, nullptr);
    // A refusal leaves the variable alone, whereas Cancel empties it.
    EXPECT_EQ(value, QStringLiteral("old"));
}

TEST_F(DesignDialogsTest, TheDialogsInTheThreeThemes)
{
    InitLookUnit();
    TMemTable t;
    t.FieldDefs().Add(QStringLiteral("Buf"), ftString, 300);
    t.CreateDataSet();
    t.AppendRecord({QStringLiteral("Factura|Comanda|Aviz")});
    for (TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        TThemeModeScope scope(mode);
        const QString theme = ThemeModeName(mode).toLower();
        // Saves a picture of a dialog while it is open. The theme name is copied into the lambda,
        // and the lambdas below take this one by reference, as they run before the loop's turn
        // ends.
        const auto shot = [theme](QWidget* w, const char* name) {
            // Lets pending layout and paint events finish, so the picture shows the settled
            // dialog.
            QApplication::processEvents();
            const QString file = ArtifactFile(QStringLiteral("designer_%1_%2.png").arg(QLatin1String(name), theme));
            EXPECT_TRUE(w->grab().save(file)) << file.toStdString();
            // The caption, the "[0]" and the buttons read on the bar.
            if (auto* form = dynamic_cast<TTavrTitleForm*>(w); form && form->TitleBar()->isVisible()) {
                // Measured only where a title bar is visible. The caption must reach 4.5 in each
                // theme. Info and Buttons may also be 0, but any other value has to reach 4.5 and
                // 3.0.
                const TTitleInk ink = TitleInk(*form);
                EXPECT_GE(ink.Caption, 4.5) << file.toStdString();
                EXPECT_TRUE(ink.Info == 0 || ink.Info >= 4.5) << file.toStdString() << " " << ink.Info;
                EXPECT_TRUE(ink.Buttons == 0 || ink.Buttons >= 3.0) << file.toStdString() << " " << ink.Buttons;
            }
        };
        OnDialog(DesignerState.InputAlignForm, [&shot](QWidget* w) {
            shot(w, "align");
            // Each of the three dialogs is left by its cancelling button, so the record in the
            // table stays the same for the next theme.
            static_cast<TEInputAlign*>(w)->BCancel->click();
        });
        TAlign al = alTop;
        ChooseAlign(nullptr, al);
        OnDialog(DesignerState.EditMemoForm, [&shot](QWidget* w) {
            shot(w, "editmemo");
            static_cast<TEditMemo*>(w)->BCancel->click();
        });
        // There is no anchor here, so the dialog has to manage without one to take its place,
        // width or focus from.
        EditMemoText(nullptr, QFont(), t.Fields()[0], true, QStringLiteral("Items"), true);
        OnDialog(DesignerState.SelAndMoveForm, [&shot](QWidget* w) {
            shot(w, "selandmove");
            static_cast<TESelAndMove*>(w)->BRefacere->click();
        });
        QString value;
        ExecuteSelAndMove({{"Cod", true}, {"Denumire", true}, {"Simbol", false}, {"Localitate", true}},
                          QStringLiteral("Coloane afisate"), value);
    }
}
