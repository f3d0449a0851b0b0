/*
 * Drives the grid's three editing dialogs (colouring rules, filter cell, column choice) and checks
 * what they leave behind in the grid. A form is either built on the stack and its handlers called
 * directly, or opened through its blocking entry point, in which case WhenModal must queue the
 * user's steps beforehand. The fixtures build on each other: TDialogFixture sets up formats and
 * answers, TMiniFixture adds a filter row under the grid, and TSelColFixture sorts the columns
 * into groups. The tests then read the result from the grid's columns, its rules or the filter
 * cell's text.
 */
#include "GridTestSupport.h"
#include "framework/grid/TavrColorare.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include "framework/core/CoreState.h"
#include "framework/core/FormatSettings.h"
#include "framework/core/TavrColorLightness.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/grid/SelColor.h"
#include "framework/grid/TavrColorariGrid.h"
#include "framework/grid/TavrMiniFilter.h"
#include "framework/grid/TavrSelCol.h"
#include "framework/grid/TavrStringGrid.h"
#include "framework/look/TavrGlassButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Runs the steps on the modal window once it is up, then goes on.
void WhenModal(std::function<void(QWidget*)> steps)
{
    // The zero timer fires only once an event loop runs, and that is the loop of the dialog opened
    // next. So WhenModal has to be called before the blocking call, and the steps have to close
    // the dialog, or that call does not return. An ASSERT in here leaves only this lambda, not the
    // test.
    QTimer::singleShot(0, [steps] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        steps(modal);
    });
}

// State is a member initialiser, so it is built over CoreState and FormatSettings before the
// constructor body calls SetProgramFormats and sets QuietAnswers. Moving those calls earlier, into
// the base for instance, would have it start from settings already changed.
struct TDialogFixture : TGridFixture {
    TStateGuard State{CoreState, FormatSettings()};
    TDialogFixture()
    {
        SetProgramFormats();
        QuietAnswers = true;
    }
};

} // namespace

// --- the colouring rule editor ---

TEST(ColorariGrid, ActiveRulesMustBeCompleteBeforeOK)
{
    // The fixture is declared before the form throughout these tests: the form holds work on
    // f.Grid, and reverse destruction takes the form down while the grid still exists.
    TDialogFixture f;
    TFrmColorariGrid form(&f.Grid);
    form.show();
    form.btAdaugClick();
    ASSERT_EQ(form.Reguli().Count(), 1);
    // The rule just added is active but has no value, so OK is refused: the dialog's result stays
    // at its initial 0 and the reason appears in LAjutor.
    form.btOKClick();
    EXPECT_EQ(form.result(), 0);
    EXPECT_EQ(form.LAjutor->text(), QStringLiteral("Completati valoarea."));
    // Unticked by a click on its check, the rule no longer blocks OK. The
    // shown form also filters the whole application: the click used to
    // reach its filter twice and switch the rule back.
    ClickAt(form.LBReguli->viewport(), {8, form.LBReguli->visualItemRect(form.LBReguli->item(0)).center().y()});
    ASSERT_FALSE(form.Reguli().Items(0)->Activa);
    form.btOKClick();
    EXPECT_EQ(form.result(), mrOk);
}

TEST(ColorariGrid, ValuesAreCheckedByTheFieldsKind)
{
    TDialogFixture f;
    TFrmColorariGrid form(&f.Grid);
    form.show();
    // The rule belongs to no list; Valideaza judges just the object it is handed and returns an
    // empty string when nothing is wrong.
    TTavrColorareRegula rule;
    rule.Camp = QStringLiteral("PRET");
    rule.Op = coMaiMare;
    rule.SetValoare1(QStringLiteral("abc"));
    EXPECT_EQ(form.Valideaza(&rule), QStringLiteral("Valoarea \"abc\" nu este un numar."));
    // The same "abc" that failed under a comparison passes here, because a "contains" test
    // searches text even in a number column.
    rule.Op = coContine;
    EXPECT_EQ(form.Valideaza(&rule), QString());
    rule.Camp = QStringLiteral("D");
    rule.Op = coIntre;
    rule.SetValoare1(QStringLiteral("1.1.2026"));
    // The first value reads as a date, so the complaint moves on to the missing second one, which
    // coIntre needs as the other end of the range.
    EXPECT_EQ(form.Valideaza(&rule), QStringLiteral("Completati a doua valoare."));
    rule.SetValoare2(QStringLiteral("31/13/2026"));
    EXPECT_EQ(form.Valideaza(&rule), QStringLiteral("Valoarea \"31/13/2026\" nu este o data (zz.ll.aaaa)."));
    // The second value is still the unreadable 31/13/2026, yet the answer is about the column: a
    // rule without a field is reported before its values are looked at.
    rule.Camp.clear();
    EXPECT_EQ(form.Valideaza(&rule), QStringLiteral("Alegeti coloana."));
}

TEST(ColorariGrid, AddMoveDeleteAndTheTextColour)
{
    TDialogFixture f;
    f.Col("COD")->IsSelector = true;
    f.Grid.SetSelectedIndex(f.Col("COD")->Index());
    TFrmColorariGrid form(&f.Grid);
    form.show();
    // The selector's column is not a field to colour by: the first listed one.
    form.btAdaugClick();
    EXPECT_EQ(form.Reguli().Items(0)->Camp, QStringLiteral("DEN"));
    form.btAdaugClick();
    form.btAdaugClick();
    // Adding selects the new rule, so the text typed here lands in rule 2, the third one, and is
    // stored at once without any further confirmation.
    form.EV1->setText(QStringLiteral("3"));
    EXPECT_EQ(form.Reguli().Items(2)->Valoare1(), QStringLiteral("3"));
    // Kept as a pointer so that the moves below can be followed by identity: moving reorders the
    // same rule objects and does not copy them.
    TTavrColorareRegula* first = form.Reguli().Items(0);
    form.Select(0);
    // Up on the first rule does nothing. Down then takes it from 0 to 1, and the selection goes
    // along with the rule instead of staying at 0.
    form.btSusClick();
    EXPECT_EQ(form.Reguli().Items(0), first);
    form.btJosClick();
    EXPECT_EQ(form.Reguli().Items(1), first);
    EXPECT_EQ(form.Selected(), 1);
    form.Select(2);
    // Deleting the last of three leaves indexes 0 and 1, so the selection steps back from 2 to 1
    // and still names an existing rule.
    form.btStergClick();
    EXPECT_EQ(form.Reguli().Count(), 2);
    EXPECT_EQ(form.Selected(), 1);
    // "Contrast automat" stores clNone; without it, the colour that reads on the background.
    TTavrColorareRegula* rule = form.Reguli().Items(1);
    form.CTextAuto->click();
    EXPECT_NE(rule->CuloareText, clNone);
    EXPECT_EQ(rule->CuloareText, ContrastTextColor(rule->Culoare));
    form.CTextAuto->click();
    EXPECT_EQ(rule->CuloareText, clNone);
}

TEST(ColorariGrid, OKCopiesTheRulesBackAndCancelKeepsThem)
{
    TDialogFixture f;
    f.Grid.ColorRules()->Add()->Camp = QStringLiteral("DEN");
    f.Grid.ColorRules()->Items(0)->SetValoare1(QStringLiteral("A"));
    WhenModal([](QWidget* w) {
        auto* form = qobject_cast<TFrmColorariGrid*>(w);
        ASSERT_NE(form, nullptr);
        // The rule is removed in the form and the form is then cancelled. The grid still counts
        // one rule afterwards, which shows that the form edits a list of its own.
        form->btStergClick();
        form->btRenunt->click();
    });
    EXPECT_FALSE(TFrmColorariGrid::Executa(&f.Grid));
    EXPECT_EQ(f.Grid.ColorRules()->Count(), 1);
    WhenModal([](QWidget* w) {
        auto* form = qobject_cast<TFrmColorariGrid*>(w);
        form->btAdaugClick();
        // The operator's enum value serves as the combo index, so the entries must stay in the
        // order of the enum. coGol needs no value, which is why OK goes through with nothing
        // typed.
        form->CBOp->setCurrentIndex(coGol);
        form->btOKClick();
    });
    EXPECT_TRUE(TFrmColorariGrid::Executa(&f.Grid));
    // Accepting replaces the grid's rules by the form's: one kept plus one added gives 2.
    // Appending the form's two to the grid's one would give 3.
    ASSERT_EQ(f.Grid.ColorRules()->Count(), 2);
    EXPECT_EQ(f.Grid.ColorRules()->Items(1)->Op, coGol);
}

// --- the filter editor ---

namespace {

struct TMiniFixture : TDialogFixture {
    TTavrStringGrid Row;
    TMiniFixture()
    {
        // The kinds used here are 1 for numbers and 2 for dates, while DEN keeps the default text
        // kind. Run passes them on to the dialog, where they decide how the entered values are
        // composed.
        Col("PRET")->DataType = 1;
        Col("D")->DataType = 2;
        Row.show();
        Grid.FilterRow().SetFilterGrid(&Row);
        Grid.FilterRow().InitFilter();
    }
    // Puts a starting text in the field's filter cell, runs the dialog over it with the given
    // steps, and returns the cell's text after the dialog has closed. The steps must end the form
    // by OK or cancel.
    QString Run(const char* field, const QString& before, std::function<void(TEditMiniFilterForm*)> steps)
    {
        // The filter row numbers its cells by itself, so the grid's column index has to be
        // translated. ExecuteMiniFilter gets no cell number; the row's current column, set next,
        // tells it which cell to edit.
        const int cell = Grid.FilterRow().FilterCellOf(Col(field)->Index());
        Row.SetCol(cell);
        Row.HideEditor();
        Row.SetCells(cell, 0, before);
        WhenModal([steps](QWidget* w) {
            auto* form = qobject_cast<TEditMiniFilterForm*>(w);
            ASSERT_NE(form, nullptr);
            // EditMiniFilterForm gives the open form only while the dialog runs; after
            // ExecuteMiniFilter returns it must be null again, so no caller is left with a dead
            // pointer.
            ASSERT_EQ(form, EditMiniFilterForm());
            steps(form);
        });
        ExecuteMiniFilter(&Row, Col(field)->Title()->PatchCaption(), Col(field)->DataType);
        EXPECT_EQ(EditMiniFilterForm(), nullptr);
        return Row.Cells(cell, 0);
    }
};

void Key(QWidget* target, int key, const QString& text = QString())
{
    // sendEvent delivers at once and straight to the target, whether or not it has the focus, and
    // does not take ownership, so the event can live on the stack. The key code and the text are
    // separate: some fields act on one, some on the other.
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &e);
}

} // namespace

TEST(MiniFilter, ComposesTheCellText)
{
    TMiniFixture f;
    EXPECT_EQ(f.Run("PRET", QString(),
                    [](TEditMiniFilterForm* m) {
                        m->Pozitie->setCurrentRow(4);
                        EXPECT_TRUE(m->EStart->isVisibleTo(m));
                        EXPECT_TRUE(m->EEnd->isVisibleTo(m));
                        EXPECT_FALSE(m->EEgal->isVisibleTo(m));
                        m->EStart->setText(QStringLiteral("5"));
                        // Return in the first field of a range must not accept the form, or the
                        // cell would be written before the upper end is entered. Return in EEnd
                        // does accept it, giving 5/10.
                        Key(m->EStart, Qt::Key_Return, QStringLiteral("\r"));
                        m->EEnd->setText(QStringLiteral("10"));
                        Key(m->EEnd, Qt::Key_Return, QStringLiteral("\r"));
                    }),
              QStringLiteral("5/10"));
    // A further alternative of what the cell held.
    EXPECT_EQ(f.Run("PRET", QStringLiteral("=3"),
                    [](TEditMiniFilterForm* m) {
                        m->Pozitie->setCurrentRow(4);
                        m->EStart->setText(QStringLiteral("5"));
                        m->EEnd->setText(QStringLiteral("10"));
                        m->done(mrOk);
                    }),
              QStringLiteral("=3;5/10"));
    // Text, no value, "not null" (the default).
    EXPECT_EQ(f.Run("DEN", QString(), [](TEditMiniFilterForm* m) { m->done(mrOk); }), QStringLiteral("!?"));
    // For text, row 1 composes a "begins with" term: AB becomes AB/, which the filter language
    // reads as the values starting with AB.
    EXPECT_EQ(f.Run("DEN", QString(),
                    [](TEditMiniFilterForm* m) {
                        m->Pozitie->setCurrentRow(1);
                        m->EDiferit->setText(QStringLiteral("AB"));
                        m->done(mrOk);
                    }),
              QStringLiteral("AB/"));
    // Row 2 makes an open range, 1.1.2024/, from that day on. Ticking RNull puts the null marker
    // in front as an alternative, so empty dates pass as well.
    EXPECT_EQ(f.Run("D", QString(),
                    [](TEditMiniFilterForm* m) {
                        m->Pozitie->setCurrentRow(2);
                        m->EMaiMare->setText(QStringLiteral("1.1.2024"));
                        m->RNull->setChecked(true);
                        m->done(mrOk);
                    }),
              QStringLiteral("?;1.1.2024/"));
    // Cancelling leaves the cell as it was and gives the filter row the focus.
    // (The row takes the focus only while it is enabled, as under a grid
    // that filters.)
    f.Row.setEnabled(true);
    // The row starts without any focus, so a focus found after the cancelled dialog can only have
    // been given by it.
    f.Row.clearFocus();
    ASSERT_EQ(f.Row.focusWidget(), nullptr);
    EXPECT_EQ(f.Run("PRET", QStringLiteral("=3"),
                    [](TEditMiniFilterForm* m) {
                        m->EEgal->setText(QStringLiteral("7"));
                        Key(m->EEgal, Qt::Key_Escape);
                    }),
              QStringLiteral("=3"));
    // Either the row itself or a child such as its cell editor may hold the focus. With none at
    // all, isAncestorOf gets null and answers false, so the check fails.
    QWidget* focused = f.Row.focusWidget();
    EXPECT_TRUE(focused == &f.Row || f.Row.isAncestorOf(focused))
        << (focused ? focused->metaObject()->className() : "none");
    // Row 4 alone shows two value fields; every other row one, its own.
    f.Run("PRET", QString(), [](TEditMiniFilterForm* m) {
        // The position in this array is the row number that shows the field, so in the inner loop
        // exactly one of the four may be visible, the one where i equals row.
        QWidget* const own[] = {m->EEgal, m->EDiferit, m->EMaiMare, m->EMaiMic};
        for (int row = 0; row < 4; ++row) {
            m->Pozitie->setCurrentRow(row);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(own[i]->isVisibleTo(m), i == row) << row << " " << i;
            EXPECT_FALSE(m->EStart->isVisibleTo(m)) << row;
            EXPECT_FALSE(m->EEnd->isVisibleTo(m)) << row;
        }
        m->done(mrCancel);
    });
}

TEST(MiniFilter, YesNoClosesOnEnterAndKeysAreFiltered)
{
    TMiniFixture f;
    f.Col("COD")->DataType = 3;
    EXPECT_EQ(f.Run("COD", QString(),
                    [](TEditMiniFilterForm* m) {
                        EXPECT_EQ(m->Pozitie->count(), 2);
                        m->Pozitie->setCurrentRow(1);
                        Key(m->Pozitie, Qt::Key_Return, QStringLiteral("\r"));
                    }),
              QStringLiteral("n"));
    EXPECT_EQ(f.Run("PRET", QString(),
                    [](TEditMiniFilterForm* m) {
                        m->EEgal->setFocus();
                        // The characters go in one by one with key code 0, so only their text
                        // counts: 1 is taken, the letter is dropped, the point turns into the
                        // decimal comma and 5 is taken, leaving 1,5.
                        for (QChar c : QStringLiteral("1a.5"))
                            Key(m->EEgal, 0, QString(c));
                        EXPECT_EQ(m->EEgal->text(), QStringLiteral("1,5"));
                        m->done(mrOk);
                    }),
              QStringLiteral("=1,5"));
}

// --- the column dialog ---

namespace {

// COD the selector; DEN and PRET principal, D secondary.
struct TSelColFixture : TDialogFixture {
    TSelColFixture()
    {
        Col("COD")->IsSelector = true;
        Col("D")->IsSecondary = true;
        // The selector and secondary flags are set before these two calls, which work from them;
        // flags set later would leave the groups as they were.
        Grid.InitForLoaded();
        Grid.Groups().ResetVisibleColls();
    }
};

// Gives the texts in list order, so comparing them also checks the order of the columns.
QStringList Items(const QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

} // namespace

TEST(SelCol, ListsFollowTheGroups)
{
    TSelColFixture f;
    TFrmSelCol form(&f.Grid);
    // Called directly, this fills the lists without the form being shown. COD, the selector, ends
    // up in none of them.
    form.TavrDBEditFormShow();
    EXPECT_TRUE(Items(form.Baza).isEmpty());
    EXPECT_EQ(Items(form.Principale), (QStringList{QStringLiteral("Den"), QStringLiteral("Pret")}));
    EXPECT_EQ(Items(form.Secundare), (QStringList{QStringLiteral("D")}));
    EXPECT_TRUE(Items(form.Tertiare).isEmpty());
}

TEST(SelCol, WithoutASelectorOnlyTheBaseListAtLeast900Wide)
{
    TDialogFixture f;
    f.Grid.InitForLoaded();
    f.Col("PRET")->SetCanSelect(false);
    WhenModal([](QWidget* w) {
        auto* form = qobject_cast<TFrmSelCol*>(w);
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->Slim);
        EXPECT_GE(form->width(), 900);
        EXPECT_FALSE(form->PPrincipale->isVisibleTo(form));
        // A column that may not be chosen is in no list.
        EXPECT_EQ(Items(form->Baza), (QStringList{QStringLiteral("Cod"), QStringLiteral("Den"), QStringLiteral("D")}));
        form->close();
    });
    ShowGridColumnDialog(&f.Grid);
}

// A column that may not be chosen keeps its place number through OK; the
// base list unchecked whole hides every base column.
TEST(SelCol, AColumnNotToBeChosenKeepsItsPlaceAndAnUncheckedBaseHidesAll)
{
    TDialogFixture f;
    f.Grid.InitForLoaded();
    f.Col("PRET")->SetCanSelect(false);
    // 7 is out of reach of a renumbering of the three listed columns, so finding it after OK
    // proves that PRET was passed over.
    f.Col("PRET")->InternalIndex = 7;
    TFrmSelCol form(&f.Grid);
    form.TavrDBEditFormShow();
    ASSERT_EQ(form.Baza->count(), 3);
    for (int i = 0; i < form.Baza->count(); ++i)
        form.Baza->item(i)->setCheckState(Qt::Unchecked);
    form.btOKClick();
    EXPECT_EQ(f.Col("PRET")->InternalIndex, 7);
    for (const char* name : {"COD", "DEN", "D"})
        EXPECT_FALSE(f.Col(name)->Visible()) << name;
    EXPECT_TRUE(f.Col("PRET")->Visible());
}

TEST(SelCol, DraggingToSecundareAndOKMakesTheColumnSecondary)
{
    TSelColFixture f;
    TFrmSelCol form(&f.Grid);
    form.TavrDBEditFormShow();
    form.Principale->setCurrentRow(0);
    // The four drag handlers are called in the order of a real drag: start, over, drop, end. The
    // drop takes the current row of the source list, Den, and adds it to D, making two.
    form.BazaStartDrag(form.Principale);
    form.BazaDragOver(form.Secundare, 100);
    form.BazaDragDrop(form.Principale, form.Secundare, 100);
    form.BazaEndDrag();
    EXPECT_EQ(Items(form.Secundare).size(), 2);
    form.btOKClick();
    EXPECT_TRUE(f.Col("DEN")->IsSecondary);
    EXPECT_TRUE(f.Col("DEN")->DynamicWidth);
    EXPECT_FALSE(f.Col("PRET")->IsSecondary);
    EXPECT_EQ(f.Grid.Column(f.Grid.Groups().SeparatorColumn()), f.Col("COD"));
}

TEST(SelCol, BoldAndNoteOnTheShownOrSelectedColumns)
{
    TSelColFixture f;
    TFrmSelCol form(&f.Grid);
    form.TavrDBEditFormShow();
    // After a layout read the user's choices start at -1 (none).
    TRowStore store;
    f.Grid.ReadChildObj(QStringLiteral("Grid"), &store);
    form.Principale->setCurrentRow(0);
    form.BazaClick(form.Principale);
    // With nothing selected, the change goes to the column shown by the last BazaClick, DEN, and
    // PRET keeps its -1. With both rows selected below, both columns take it.
    form.Principale->clearSelection();
    form.CBold->setCheckState(Qt::Checked);
    form.CBoldExit();
    EXPECT_EQ(f.Col("DEN")->ColBold(), 1);
    EXPECT_EQ(f.Col("PRET")->ColBold(), -1);
    form.Principale->item(0)->setSelected(true);
    form.Principale->item(1)->setSelected(true);
    // The half-checked state means no choice of the user's own and is stored as -1, so DEN goes
    // back from 1 to -1.
    form.CBold->setCheckState(Qt::PartiallyChecked);
    form.CBoldExit();
    EXPECT_EQ(f.Col("DEN")->ColBold(), -1);
    EXPECT_EQ(f.Col("PRET")->ColBold(), -1);
    form.CBold->setCheckState(Qt::Checked);
    form.CBoldExit();
    EXPECT_EQ(f.Col("DEN")->ColBold(), 1);
    EXPECT_EQ(f.Col("PRET")->ColBold(), 1);
    // A note is cut to 250 characters when the field is left, so 300 typed ones lose the last 50.
    form.MObs->setPlainText(QString(300, QLatin1Char('x')));
    form.MObsExit();
    EXPECT_EQ(form.ObsCol->Observatii().size(), 250);
}

// A click on a colour sample of the shown form opens its picker once: the
// form also filters the whole application, and the click reached its filter
// twice, opening a second picker after the first.
TEST(SelCol, AClickOnAColourSampleOpensOnePicker)
{
    TSelColFixture f;
    TFrmSelCol form(&f.Grid);
    form.TavrDBEditFormShow();
    form.show();
    form.Principale->setCurrentRow(0);
    form.BazaClick(form.Principale);
    for (QLabel* sample : {form.CColor, form.CTitleColor}) {
        SCOPED_TRACE(sample == form.CColor ? "cell colour" : "title colour");
        int pickers = 0;
        // Rejects the dialog it finds, counts it and queues itself again, so a second picker
        // opened right after the first would be counted too. It stops at the first turn that finds
        // no modal window.
        std::function<void()> answer = [&] {
            if (auto* picker = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ++pickers;
                picker->reject();
                QTimer::singleShot(0, answer);
            }
        };
        QTimer::singleShot(0, answer);
        ClickAt(sample, sample->rect().center());
        // Lets the last queued answer run now: it refers to pickers and answer by reference, and
        // both go out of scope at the end of this pass.
        QApplication::processEvents();
        EXPECT_EQ(pickers, 1);
    }
}

// A cancelled colour picker changes no column, also with several selected:
// the colour it was opened with (the shown column's) is not given to them.
TEST(SelCol, ACancelledColourPickerChangesNoColumn)
{
    TSelColFixture f;
    f.Col("PRET")->SetColor(RGB(250, 240, 200));
    TFrmSelCol form(&f.Grid);
    form.TavrDBEditFormShow();
    form.Principale->setCurrentRow(0);
    form.BazaClick(form.Principale);
    form.Principale->item(0)->setSelected(true);
    form.Principale->item(1)->setSelected(true);
    const TColor den = f.Col("DEN")->Color();
    // The two columns must differ in colour beforehand, or the shown column's colour spreading to
    // the other could not be noticed.
    ASSERT_NE(den, RGB(250, 240, 200));
    for (const bool title : {false, true}) {
        // One call serves one modal window, so it is queued anew for each of the two pickers. The
        // cast relies on the picker being a QDialog.
        WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
        if (title)
            form.CTitleColorClick();
        else
            form.CColorClick();
    }
    EXPECT_EQ(f.Col("DEN")->Color(), den);
    EXPECT_EQ(f.Col("PRET")->Color(), RGB(250, 240, 200));
    for (const char* name : {"DEN", "PRET"}) {
        // PRET was coloured by SetColor, which does not count as a choice of the user's, so its
        // flags too must still be false after the cancelled pickers.
        EXPECT_FALSE(f.Col(name)->UserColor) << name;
        EXPECT_FALSE(f.Col(name)->UserTitleColor) << name;
    }
}
