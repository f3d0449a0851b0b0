// The data-aware edit, memo, combo, radio group and check box over a memory
// table: what they show, what they write, what they refuse and how.
#include "ControlsTestSupport.h"
#include "core/ScriptedAnswers.h"
#include "framework/controls/ControlsStartup.h"
#include "framework/controls/TavrActiveLabel.h"
#include "framework/controls/TavrDBActiveCombo.h"
#include "framework/controls/TavrDBActiveEdit.h"
#include "framework/controls/TavrDBActiveMemo.h"
#include "framework/controls/TavrDBCheckBox.h"
#include "framework/controls/TavrDBRadioGroup.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrPopupMenu.h"
#include "framework/data/DataState.h"
#include "platform/Exceptions.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "support/ProgramFormats.h"
#include "platform/dataset/Values.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QSyntaxHighlighter>
#include <memory>

namespace {

// A one-record memory table and a data source on the form stand behind every test. A test builds a
// control as a local child of Form, binds it through SetDataSource and SetDataField, drives it
// with simulated focus, keys or clicks, and then reads both sides: what the control shows, and
// what the field and Table.State() hold. GoogleTest builds a new fixture for each test, so records
// do not carry over between tests. Inside a test the cases share the record, which is why loops
// finish a pass with Post or Cancel before the next one starts an edit.
class DataControlsTest : public RecorderTest {
protected:
    DataControlsTest()
    {
        InitControlsUnit();
        // Set after InitControlsUnit so that nothing it does can overwrite them. The date tests
        // expect exactly these values: a typed 12 becomes 12.05.2024.
        ControlsState.WorkingYear = 2024;
        ControlsState.WorkingMonth = 5;
        // The definitions come before Open, and AppendRecord below fills them in this same order.
        // TEXT serves most controls, NR the integer limits and refused letters, D and DT the
        // dates, and the two decimal fields the expressions and the numeric check box.
        Table.FieldDefs().Add(QStringLiteral("TEXT"), ftString, 40);
        Table.FieldDefs().Add(QStringLiteral("NR"), ftInteger);
        Table.FieldDefs().Add(QStringLiteral("D"), ftDate);
        Table.FieldDefs().Add(QStringLiteral("DT"), ftDateTime);
        Table.FieldDefs().Add(QStringLiteral("SUMA"), ftFMTBcd);
        Table.FieldDefs().Add(QStringLiteral("FLAG"), ftFMTBcd);
        Table.Open();
        // TEXT starts as "x", which is none of the codes or captions in the radio, check box and
        // translating combo tests, so those controls begin unselected or unchecked. The dates,
        // SUMA and FLAG start null.
        Table.AppendRecord({QStringLiteral("x"), 1, QVariant(), QVariant(), QVariant(), QVariant()});
        Table.First();
        Source.SetDataSet(&Table);
    }

    TField* F(const char* name) { return Table.FieldByName(QString::fromLatin1(name)); }

    // The focus leaves the control, as when the user moves on.
    static void Leave(QWidget* control)
    {
        // The event goes straight to the control, so its leaving code runs before this returns,
        // without a second widget or an active window. The application's real focus does not move;
        // a test that checks where the focus ends up has to use setFocus instead.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(control, &out);
    }

    // Types Text over the whole content of an edit.
    static void Retype(QLineEdit* edit, const QString& text)
    {
        // With everything selected, the first typed character replaces the old content instead of
        // joining it. Nothing here commits the text: the caller chooses whether Enter, Leave or
        // Table.Post() does that.
        edit->setFocus();
        edit->selectAll();
        Input::Type(edit, text);
    }

    // Members are destroyed in reverse order, so Source goes before the Table it points to, and
    // the guard on DataState goes last of all. Keep this order when adding members.
    TStateGuard Data{DataState};
    TProgramFormats Formats;
    TMemTable Table;
    TDataSource Source{&Form};
};

TEST_F(DataControlsTest, DatesAreCompletedWithTheWorkingMonthAndYear)
{
    struct {
        const char* Field;
        const char* Typed;
        // An invalid QVariant means that the field must end up null. That is the case of the bare
        // separators, which must not turn into a date made of the working month and year.
        QVariant Stored;
    } const cases[] = {
        {"D", "12", QDate(2024, 5, 12)},
        {"D", "12.5", QDate(2024, 5, 12)},
        {"D", "12.05", QDate(2024, 5, 12)},
        {"D", "12.05.202", QDate(202, 5, 12)}, // a short year stays as typed
        {"D", "12.05.2023", QDate(2023, 5, 12)},
        {"DT", "12.05.2023 10:30", WallClock(QDate(2023, 5, 12), QTime(10, 30))}, // the full year is kept
        {"D", " . . ", QVariant()},
    };
    // A new edit is bound for each case, so no typed text is left over from the last one. The
    // typing itself starts the edit of the record, and the Post ends it.
    for (const auto& c : cases) {
        TTavrDBActiveEdit edit(&Form);
        edit.DefaultMonthYear = true;
        edit.SetDataSource(&Source);
        edit.SetDataField(QString::fromLatin1(c.Field));
        Retype(&edit, QString::fromLatin1(c.Typed));
        // The focus has not left the edit, so the post itself has to fetch the pending text from
        // the control, complete it and store it.
        Table.Post();
        const TField* field = F(c.Field);
        if (c.Stored.isValid())
            EXPECT_EQ(field->Value(), c.Stored) << c.Typed;
        else
            EXPECT_TRUE(field->IsNull()) << c.Typed;
    }
    // The same through the date mask, the parts left blank (a pasted text:
    // a typed first digit fills month and year at once).
    F("D")->SetEditMask(QStringLiteral("99.99.9999"));
    // The blanks in these strings are part of the ten-character mask text. An invalid QDate stands
    // for an expected null, as the invalid QVariant does above.
    struct {
        const char* Pasted;
        QDate Stored;
    } const masked[] = {
        {"12.  .    ", QDate(2024, 5, 12)}, {"12.5 .    ", QDate(2024, 5, 12)}, {"12.05.    ", QDate(2024, 5, 12)},
        {"12.05.202 ", QDate(202, 5, 12)},  {"  .  .    ", QDate()},
    };
    for (const auto& c : masked) {
        TTavrDBActiveEdit edit(&Form);
        edit.DefaultMonthYear = true;
        edit.SetDataSource(&Source);
        edit.SetDataField(QStringLiteral("D"));
        Table.Edit();
        // Each case starts from a filled date that none of them expects, so a commit that did
        // nothing would fail, and the last case shows that blanked parts really clear a stored
        // date.
        F("D")->SetValue(QDate(2020, 1, 1));
        edit.setFocus();
        edit.selectAll();
        edit.insert(QString::fromLatin1(c.Pasted));
        // Checks that the mask took the text with its blanks unchanged. A failure after this point
        // then belongs to the completion at commit and not to the pasting.
        ASSERT_EQ(edit.displayText(), QString::fromLatin1(c.Pasted)) << c.Pasted;
        Table.Post();
        if (c.Stored.isValid())
            EXPECT_EQ(F("D")->Value(), QVariant(c.Stored)) << c.Pasted;
        else
            EXPECT_TRUE(F("D")->IsNull()) << c.Pasted;
    }
}

TEST_F(DataControlsTest, AMaskedDateTakesTheWorkingMonthAndYearAsTheDayIsTyped)
{
    F("D")->SetEditMask(QStringLiteral("99.99.9999"));
    TTavrDBActiveEdit edit(&Form);
    edit.DefaultMonthYear = true;
    edit.SetDataSource(&Source);
    edit.SetDataField(QStringLiteral("D"));
    // The record is already being edited here, so the first key does not also have to start the
    // edit. The next test covers that combination.
    Table.Edit();
    edit.setFocus();
    edit.setCursorPosition(0);
    Input::Type(&edit, QStringLiteral("1"));
    EXPECT_EQ(edit.displayText(), QStringLiteral("1 .05.2024"));
    // The first digit rewrites the whole text, yet the caret must stay just behind it. The 2 then
    // fills the blank left in "1 .05.2024" and gives 12.05.2024; with the caret anywhere else it
    // would land in another part of the date.
    EXPECT_EQ(edit.cursorPosition(), 1);
    Input::Type(&edit, QStringLiteral("2"));
    Leave(&edit);
    Table.Post();
    EXPECT_EQ(F("D")->Value(), QVariant(QDate(2024, 5, 12)));
}

// The key that starts editing the record is typed where the caret stands,
// with or without a mask and whatever the mask's blanks hold.
TEST_F(DataControlsTest, TheKeyThatStartsEditingIsTypedAtTheCaret)
{
    // CaretAfter shows how the mask moves the caret. In 12.05.2024 a 3 typed at 1 replaces the 2,
    // and the caret passes the full stop at 2 to stand at 3. In the masked text, a 3 at position 2
    // completes 123 and the caret passes the hyphen to 4. Without a mask the character is
    // inserted, so "ab" becomes "acb".
    struct {
        const char* Field;
        const char* Mask;
        QVariant Value;
        bool DefaultMonthYear;
        int Caret;
        const char* Typed;
        const char* Shown;
        int CaretAfter;
    } const cases[] = {
        {"D", "99.99.9999", QVariant(), true, 0, "1", "1 .05.2024", 1},         // empty date, working month and year
        {"D", "99.99.9999", QVariant(), false, 0, "1", "1 .  .    ", 1},        // empty date as typed
        {"D", "99.99.9999", QDate(2024, 5, 12), true, 1, "3", "13.05.2024", 3}, // filled date, over the separator
        {"TEXT", "999-999", QString(), false, 0, "4", "4  -   ", 1},            // empty masked text
        {"TEXT", "999-999", QStringLiteral("12"), false, 2, "3", "123-   ", 4}, // partly filled masked text
        {"TEXT", "", QStringLiteral("ab"), false, 1, "c", "acb", 2},            // no mask
    };
    for (const auto& c : cases) {
        const QString label = QString::fromLatin1(c.Field) + QLatin1Char(' ') + QString::fromLatin1(c.Mask) +
                              QLatin1Char(' ') + c.Value.toString();
        // The mask belongs to the field and outlives the edit, so it is set for every case, and
        // the empty one removes the mask left on TEXT by the case before. It is in place before
        // the edit is bound.
        F(c.Field)->SetEditMask(QString::fromLatin1(c.Mask));
        Table.Edit();
        F(c.Field)->SetValue(c.Value);
        // Posting returns the table to browsing, so the key typed below is what starts the edit.
        // The assertion before the typing makes sure that binding, focus and caret placement have
        // not started it already.
        Table.Post();
        TTavrDBActiveEdit edit(&Form);
        edit.DefaultMonthYear = c.DefaultMonthYear;
        edit.SetDataSource(&Source);
        edit.SetDataField(QString::fromLatin1(c.Field));
        edit.setFocus();
        edit.setCursorPosition(c.Caret);
        ASSERT_EQ(Table.State(), dsBrowse) << label.toStdString();
        Input::Type(&edit, QString::fromLatin1(c.Typed));
        EXPECT_EQ(Table.State(), dsEdit) << label.toStdString();
        // displayText() includes the mask's blanks and separators; text() would drop the blanks
        // and hide a digit that landed in the wrong place.
        EXPECT_EQ(edit.displayText().toStdString(), c.Shown) << label.toStdString();
        EXPECT_EQ(edit.cursorPosition(), c.CaretAfter) << label.toStdString();
        Table.Cancel();
    }
}

TEST_F(DataControlsTest, NumericFieldsCalculateOnEnterAndOnCommit)
{
    TTavrDBActiveEdit edit(&Form);
    edit.SetDataSource(&Source);
    edit.SetDataField(QStringLiteral("SUMA"));
    struct {
        const char* Typed;
        const char* Shown;
    } const cases[] = {{"100*1,5", "150"}, {"10/3", "3,33"}, {"2.5+1", "3,5"}};
    // Enter replaces the expression with its result while the focus stays: 100*1,5 gives 150, and
    // 10/3 is shown rounded to two decimals as 3,33. In the last case the full stop has already
    // become a comma as it was typed, so 2,5+1 is what gets evaluated.
    for (const auto& c : cases) {
        Retype(&edit, QString::fromLatin1(c.Typed));
        Input::Key(&edit, Qt::Key_Return, {}, QStringLiteral("\r"));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.Shown)) << c.Typed;
    }
    // A full stop is typed as the decimal comma.
    Retype(&edit, QStringLiteral("2.5"));
    // Checked before any Enter or commit, so the comma can come from the typing alone and not from
    // an evaluation that formats its result.
    EXPECT_EQ(edit.text(), QStringLiteral("2,5"));
    // Left as an expression: the commit evaluates it.
    Retype(&edit, QStringLiteral("7-2"));
    Table.Post();
    EXPECT_DOUBLE_EQ(F("SUMA")->AsFloat(), 5);
    // Leaving it empty while editing stores null.
    Table.Edit();
    edit.setFocus();
    edit.selectAll();
    Input::Key(&edit, Qt::Key_Backspace);
    Leave(&edit);
    Table.Post();
    EXPECT_TRUE(F("SUMA")->IsNull());
}

TEST_F(DataControlsTest, FirstLetterCapitalAndProtectedMonthAndYear)
{
    TTavrDBActiveEdit edit(&Form);
    edit.SetDataSource(&Source);
    edit.SetDataField(QStringLiteral("TEXT"));
    Retype(&edit, QStringLiteral("ab"));
    EXPECT_EQ(edit.text(), QStringLiteral("Ab"));
    // The flag is changed on an edit that is already bound and in use, so it has to be obeyed when
    // the text is typed and not only at binding.
    edit.SkipCapitalFirst = true;
    Retype(&edit, QStringLiteral("ab"));
    EXPECT_EQ(edit.text(), QStringLiteral("ab"));

    // Drops the text typed so far, so that the date below is set in a fresh edit of the record and
    // no pending TEXT value is posted with it.
    Table.Cancel();
    Table.Edit();
    F("D")->SetValue(QDate(2024, 5, 10));
    Table.Post();
    TTavrDBActiveEdit date(&Form);
    date.MonthYearReadOnly = true;
    date.SetDataSource(&Source);
    date.SetDataField(QStringLiteral("D"));
    date.setFocus();
    // Position 3 is the first digit of the month in 10.05.2024, where the key is dropped. At
    // position 1 the day still takes keys: there is no mask, so the 7 is inserted between 1 and 0
    // and gives 170. Nothing is committed, so that day is not checked here.
    date.setCursorPosition(3);
    Input::Type(&date, QStringLiteral("7"));
    EXPECT_EQ(date.text(), QStringLiteral("10.05.2024"));
    date.setCursorPosition(1);
    Input::Type(&date, QStringLiteral("7"));
    EXPECT_EQ(date.text(), QStringLiteral("170.05.2024"));
}

// Delete and Backspace blank the whole date of a record being edited; a
// browsed record keeps its date, without a message, and the key starts its
// edit as any key that changes the text (or nothing, when it cannot start).
TEST_F(DataControlsTest, DeleteBlanksADateOnlyWhileTheRecordIsEdited)
{
    QuietAnswers = false;
    InteractiveMode = true;
    for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        SCOPED_TRACE(key);
        Table.Edit();
        F("D")->SetValue(QDate(2024, 5, 10));
        Table.Post();
        TTavrDBActiveEdit edit(&Form);
        edit.SetDataSource(&Source);
        edit.SetDataField(QStringLiteral("D"));
        edit.setFocus();
        // The script is empty because no message is expected; Texts would hold any that appeared,
        // and it is checked at the end of the pass.
        ScriptedAnswers answers({});
        // Without automatic editing the key cannot start an edit, so it must change neither the
        // state nor the text shown.
        Source.SetAutoEdit(false);
        Input::Key(&edit, key);
        EXPECT_EQ(Table.State(), dsBrowse);
        EXPECT_EQ(edit.text(), QStringLiteral("10.05.2024"));
        Source.SetAutoEdit(true);
        // The same key is pressed twice on purpose. The first press finds a browsed record and
        // starts its edit, with the stored date still in the field. The second finds the record
        // being edited and blanks the whole date.
        Input::Key(&edit, key);
        EXPECT_EQ(Table.State(), dsEdit);
        EXPECT_EQ(F("D")->Value(), QVariant(QDate(2024, 5, 10)));
        Input::Key(&edit, key);
        EXPECT_TRUE(F("D")->IsNull());
        // Separators and spaces are removed before the test, so an empty text and a date picture
        // without digits both count as blank.
        EXPECT_TRUE(edit.text().remove(QLatin1Char('.')).trimmed().isEmpty()) << edit.text().toStdString();
        EXPECT_TRUE(answers.Texts.isEmpty());
        Table.Cancel();
    }
}

// The refused text stays in the control, where the user corrects it: putting
// the stored value back would throw away what was typed.
TEST_F(DataControlsTest, ARefusedTextIsReportedKeptAndStopsThePost)
{
    QuietAnswers = false;
    InteractiveMode = true;
    // Eleven nines do not fit a 32-bit integer, and February has no 31st day. Message is just a
    // part of the expected text: for the number it is the refused value itself.
    struct {
        const char* Field;
        const char* Typed;
        const char* Message;
    } const cases[] = {{"NR", "99999999999", "99999999999"}, {"D", "31.02.2024", "Data este eronata !!"}};
    for (const auto& c : cases) {
        // One button for the one message expected. The assertion on Texts.size() below then proves
        // that the refusal is not reported a second time when the post is stopped.
        ScriptedAnswers answers({QStringLiteral("BtnOk")});
        TTavrDBActiveEdit edit(&Form);
        edit.SetDataSource(&Source);
        edit.SetDataField(QString::fromLatin1(c.Field));
        QStringList errors;
        edit.OnErrorUpdateData = [&](TTavrDBActiveEdit*, QString& text) { errors << text; };
        Retype(&edit, QString::fromLatin1(c.Typed));
        // EAbort is the silent exception: the user has already seen the reason, so it stops the
        // post without bringing another message. The record stays in dsEdit for the correction.
        EXPECT_THROW(Table.Post(), EAbort) << c.Typed;
        ASSERT_EQ(answers.Texts.size(), 1) << c.Typed;
        EXPECT_TRUE(answers.Texts[0].contains(QString::fromLatin1(c.Message))) << answers.Texts[0].toStdString();
        EXPECT_EQ(errors, QStringList{QString::fromLatin1(c.Typed)});
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.Typed));
        EXPECT_EQ(Table.State(), dsEdit);
        Table.Cancel();
    }
}

TEST_F(DataControlsTest, RadioGroupStoresValuesOrCaptions)
{
    // Without values the group stores the caption of the chosen button, so the second one writes
    // "Nu". With values it stores the one at the same index, here "N".
    struct {
        QStringList Values;
        const char* Stored;
    } const cases[] = {{{}, "Nu"}, {{"D", "N"}, "N"}};
    for (const auto& c : cases) {
        TTavrDBActiveRadioGroup group(&Form);
        group.SetItems({QStringLiteral("Da"), QStringLiteral("Nu")});
        group.SetValues(c.Values);
        group.SetDataSource(&Source);
        group.SetDataField(QStringLiteral("TEXT"));
        EXPECT_EQ(group.ItemIndex(), -1); // "x" is none of them
        EXPECT_EQ(group.RadioByIndex(2), nullptr);
        int changes = 0;
        // Attached after the binding, so the count holds what the click causes and not the first
        // reading of the field. One click must report one change, though the write to the field
        // also notifies the group.
        group.OnChange = [&] { ++changes; };
        Input::Click(group.RadioByIndex(1));
        EXPECT_EQ(F("TEXT")->Text(), QString::fromLatin1(c.Stored));
        EXPECT_EQ(group.ItemIndex(), 1);
        EXPECT_EQ(changes, 1);
        Table.Cancel();
        // Cancelling brings back "x", and the group must follow the record to no selection instead
        // of keeping the clicked button.
        EXPECT_EQ(group.ItemIndex(), -1);
    }
    TTavrDBActiveRadioGroup group(&Form);
    group.SetItems({QStringLiteral("Unu"), QStringLiteral("Doi")});
    group.SetValues({QStringLiteral("1"), QStringLiteral("2")});
    // The number is matched against the stored values and not the positions: 2 finds the value
    // "2", which is at index 1, and 3 finds nothing.
    EXPECT_EQ(group.RadioByValue(2), group.RadioByIndex(1));
    EXPECT_EQ(group.RadioByValue(3), nullptr);
}

TEST_F(DataControlsTest, LeavingTheRadioGroupWritesTheRecordARefusalKeepsTheFocus)
{
    QuietAnswers = false;
    InteractiveMode = true;
    // The form is the active window again after each message.
    const auto activate = [this] {
        Form.activateWindow();
        QApplication::processEvents();
    };
    // This test moves the real focus between two widgets, so the form has to be visible and
    // active, unlike in the tests that just send a focus event.
    Form.show();
    activate();
    QLineEdit other(&Form);
    other.show();
    TTavrDBActiveRadioGroup group(&Form);
    group.SetItems({QStringLiteral("Da"), QStringLiteral("Nu")});
    group.SetValues({QStringLiteral("D"), QStringLiteral("N")});
    group.SetDataSource(&Source);
    group.SetDataField(QStringLiteral("TEXT"));
    group.show();
    // From here on, the field refuses every text given to it, whatever the choice.
    F("TEXT")->OnSetText = [](TField*, const QString&) { throw Exception(QStringLiteral("Valoare blocata")); };
    {
        ScriptedAnswers answers({QStringLiteral("BtnOk"), QStringLiteral("BtnOk")});
        group.RadioByIndex(1)->setFocus();
        Input::Click(group.RadioByIndex(1)); // refused at once
        activate();
        group.RadioByIndex(1)->setFocus();
        other.setFocus(); // and again on leaving
        activate();
        EXPECT_EQ(answers.Texts.size(), 2);
        for (const QString& text : answers.Texts)
            EXPECT_TRUE(text.contains(QStringLiteral("Valoare blocata"))) << text.toStdString();
    }
    // After the refusal on leaving, the focus is back in the group with the user's choice still
    // marked, while the record keeps "x". The two differ until the field accepts the value or the
    // edit is cancelled.
    EXPECT_EQ(Form.focusWidget(), group.RadioByIndex(1));
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_EQ(F("TEXT")->AsString(), QStringLiteral("x"));
    // Once the field takes it, leaving writes the choice and moves on.
    F("TEXT")->OnSetText = nullptr;
    // Nothing is clicked again: the choice kept from the refused attempt is what gets written now.
    other.setFocus();
    EXPECT_EQ(F("TEXT")->AsString(), QStringLiteral("N"));
    EXPECT_EQ(Form.focusWidget(), &other);
    Table.Cancel();
}

TEST_F(DataControlsTest, CheckBoxReadsAndWritesItsValues)
{
    TTavrDBActiveCheckBox box(&Form);
    // A semicolon separates several values that all read as checked, without regard to case, so
    // "y" checks the box. When the box is clicked, the first of them is written: "D".
    box.SetValueChecked(QStringLiteral("D;Y"));
    box.SetValueUnchecked(QStringLiteral("N"));
    box.SetDataSource(&Source);
    box.SetDataField(QStringLiteral("TEXT"));
    struct {
        QVariant Text;
        bool AllowGrayed;
        TCheckBoxState State;
    } const shown[] = {{QStringLiteral("y"), false, cbChecked},
                       {QStringLiteral("n"), false, cbUnchecked},
                       {QStringLiteral("X"), true, cbGrayed},
                       {QStringLiteral("X"), false, cbUnchecked},
                       {QVariant(), true, cbGrayed},
                       {QVariant(), false, cbUnchecked}};
    for (const auto& c : shown) {
        // Set before the record changes, since the box works out its state when the new value
        // reaches it.
        box.AllowGrayed = c.AllowGrayed;
        Table.Edit();
        F("TEXT")->SetValue(c.Text);
        Table.Post();
        EXPECT_EQ(box.State(), c.State) << c.Text.toString().toStdString() << c.AllowGrayed;
    }
    box.AllowGrayed = false;
    Table.Edit();
    F("TEXT")->SetAsString(QStringLiteral("N"));
    Table.Post();
    Input::Click(&box);
    EXPECT_EQ(F("TEXT")->AsString(), QStringLiteral("D"));
    Table.Post();

    // FLAG is a number, so "D" and "N" cannot be stored as they are: checked writes 1 and
    // unchecked 0 under either pair. Each pass clicks twice and posts 0, so the second pair also
    // starts unchecked.
    struct {
        const char* On;
        const char* Off;
    } const bcd[] = {{"1", "0"}, {"D", "N"}};
    for (const auto& c : bcd) {
        TTavrDBActiveCheckBox flag(&Form);
        flag.SetValueChecked(QString::fromLatin1(c.On));
        flag.SetValueUnchecked(QString::fromLatin1(c.Off));
        flag.SetDataSource(&Source);
        flag.SetDataField(QStringLiteral("FLAG"));
        Input::Click(&flag);
        EXPECT_EQ(F("FLAG")->AsInteger(), 1) << c.On;
        Input::Click(&flag);
        EXPECT_EQ(F("FLAG")->AsInteger(), 0) << c.On;
        Table.Post();
    }
}

// A toggle the field refuses is undone and said: silently, the box would show
// a value the record does not hold.
TEST_F(DataControlsTest, ACheckBoxToggleTheFieldRefusesIsUndoneAndReported)
{
    QuietAnswers = false;
    InteractiveMode = true;
    ScriptedAnswers answers({QStringLiteral("BtnOk")});
    F("TEXT")->OnSetText = [](TField*, const QString&) { throw Exception(QStringLiteral("Valoare blocata")); };
    TTavrDBActiveCheckBox box(&Form);
    box.SetValueChecked(QStringLiteral("D"));
    box.SetValueUnchecked(QStringLiteral("N"));
    box.SetDataSource(&Source);
    box.SetDataField(QStringLiteral("TEXT"));
    Input::Click(&box);
    // The box began unchecked because "x" is not "D", so undoing the toggle must bring it back to
    // that.
    EXPECT_EQ(box.State(), cbUnchecked);
    EXPECT_EQ(F("TEXT")->AsString(), QStringLiteral("x"));
    ASSERT_EQ(answers.Texts.size(), 1);
    EXPECT_TRUE(answers.Texts[0].contains(QStringLiteral("Valoare blocata")));
    F("TEXT")->OnSetText = nullptr;
}

TEST_F(DataControlsTest, TranslatingComboShowsTextsAndStoresCodes)
{
    TTavrDBActiveCombo combo(&Form);
    combo.SetStyle(csDropDownList);
    combo.addItems({QStringLiteral("1==Da"), QStringLiteral("2==Nu")});
    // Switched on after the items were added, so the existing pairs have to be split as well: the
    // part before "==" is the code to store, and the part after it is the text to show.
    combo.SetTranslateValue(true);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Da"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Nu"));
    combo.SetDataSource(&Source);
    combo.SetDataField(QStringLiteral("TEXT"));
    combo.setFocus();
    // "x" is no known code, so nothing is selected at first. The first Down reaches "Da" and the
    // second "Nu", whose code is "2". These keys also start the edit, which lets the field be set
    // directly below.
    Input::Key(&combo, Qt::Key_Down);
    Input::Key(&combo, Qt::Key_Down);
    EXPECT_EQ(F("TEXT")->AsString(), QStringLiteral("2"));
    F("TEXT")->SetAsString(QStringLiteral("1"));
    EXPECT_EQ(combo.DisplayText(), QStringLiteral("Da"));
    // Letters do nothing in list style.
    Input::Type(&combo, QStringLiteral("n"));
    EXPECT_EQ(combo.DisplayText(), QStringLiteral("Da"));
    Table.Post();

    // Switching translation off must bring back the full pairs, so the combo has to keep them
    // while it shows the texts alone.
    combo.SetTranslateValue(false);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("1==Da"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("2==Nu"));
}

// Items that reach the list through Qt's own addItem and insertItem are
// translated as the framework's are: the pair kept in OrigItems at its
// place, the text part shown; in the designer they stay as given.
TEST_F(DataControlsTest, TheTranslatingComboTranslatesItemsAddedAnyWay)
{
    TTavrDBActiveCombo combo(&Form);
    combo.SetStyle(csDropDownList);
    combo.SetTranslateValue(true);
    combo.addItem(QStringLiteral("1==Da"));
    combo.addItems({QStringLiteral("3==Poate")});
    // Inserted between two items already there. The pair has to enter OrigItems at the same index,
    // or each later text would be matched with its neighbour's code; reading "3" as "Poate" below
    // depends on this.
    combo.insertItem(1, QStringLiteral("2==Nu"));
    EXPECT_EQ(combo.OrigItems(), (QStringList{"1==Da", "2==Nu", "3==Poate"}));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Nu"));
    combo.SetDataSource(&Source);
    combo.SetDataField(QStringLiteral("TEXT"));
    Table.Edit();
    F("TEXT")->SetAsString(QStringLiteral("3"));
    EXPECT_EQ(combo.DisplayText(), QStringLiteral("Poate"));
    Table.Cancel();

    DesignerActive = true;
    combo.addItem(QStringLiteral("4==Nu stiu"));
    EXPECT_EQ(combo.itemText(3), QStringLiteral("4==Nu stiu"));
    // The list now has four items and OrigItems three: an item added in the designer is not
    // recorded as a pair.
    EXPECT_EQ(combo.OrigItems().size(), 3);
}

// In the designer the memo names its field instead of its text, and no edit
// of the record comes of it; the combo's label keeps its focus colours when
// the focus leaves.
TEST_F(DataControlsTest, InTheDesignerTheMemoShowsItsFieldAndTheComboKeepsItsLabelLit)
{
    TTavrDBActiveMemo memo(&Form);
    memo.SetDataSource(&Source);
    memo.SetDataField(QStringLiteral("TEXT"));
    TTavrActiveLabel label(&Form);
    // Navy marks the label's normal colour, so any other colour after the focus has gone means
    // that the focus colour is still on.
    SetControlFontColor(&label, clNavy);
    TTavrDBActiveCombo combo(&Form);
    combo.SetAssocLabel(&label);
    Form.show();
    const auto enterAndLeave = [&] {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(&combo, &in);
        Leave(&combo);
    };
    DesignerActive = true;
    // grab() paints the memo at once, without waiting for the event loop. After it, the memo shows
    // the field's name while the field still holds "x", so the replaced text must not be taken for
    // typing.
    memo.grab();
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("TEXT"));
    EXPECT_EQ(Table.State(), dsBrowse);
    EXPECT_EQ(F("TEXT")->AsString(), QStringLiteral("x"));
    enterAndLeave();
    EXPECT_NE(ControlFontColor(&label), TColor(clNavy));

    DesignerActive = false;
    Table.Edit();
    F("TEXT")->SetAsString(QStringLiteral("y"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("y"));
    // Painted again to show that outside the designer the painting leaves the record's text alone.
    memo.grab();
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("y"));
    Table.Cancel();
    // The designer pass left the label in its focus colour, so the normal one is set again before
    // the same enter and leave is tried outside the designer.
    SetControlFontColor(&label, clNavy);
    enterAndLeave();
    EXPECT_EQ(ControlFontColor(&label), TColor(clNavy));
}

TEST_F(DataControlsTest, ControlsOfADatasetThatCannotEditChangeNothing)
{
    Source.SetAutoEdit(false);
    TTavrDBActiveCombo combo(&Form);
    // "x" stands in the middle, so Down has a next item to go to; an unchanged index then means
    // that the key was refused and not that the list had ended.
    combo.addItems({QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("z")});
    combo.SetStyle(csDropDownList);
    combo.SetDataSource(&Source);
    combo.SetDataField(QStringLiteral("TEXT"));
    EXPECT_EQ(combo.currentIndex(), 1);
    Input::Key(&combo, Qt::Key_Down);
    // The list must not even open, as a choice made from it could not be written.
    combo.showPopup();
    EXPECT_FALSE(combo.view()->isVisible());
    EXPECT_EQ(combo.currentIndex(), 1);

    TTavrDBActiveEdit edit(&Form);
    edit.SetDataSource(&Source);
    edit.SetDataField(QStringLiteral("TEXT"));
    Retype(&edit, QStringLiteral("b"));
    EXPECT_EQ(edit.text(), QStringLiteral("x"));

    TTavrDBActiveMemo memo(&Form);
    memo.SetDataSource(&Source);
    memo.SetDataField(QStringLiteral("TEXT"));
    memo.setFocus();
    Input::Type(&memo, QStringLiteral("b"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("x"));
    EXPECT_EQ(Table.State(), dsBrowse);
}

TEST_F(DataControlsTest, MemoWritesWhenLeftAndRecordsOnlyWhileEditing)
{
    TTavrDBActiveMemo memo(&Form);
    memo.setObjectName(QStringLiteral("MemoObs"));
    memo.SetDataSource(&Source);
    memo.SetDataField(QStringLiteral("TEXT"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("x"));
    Form.show();
    memo.setFocus();
    // The caret goes behind the "x", so the typed letters give "xyz".
    memo.moveCursor(QTextCursor::End);
    Input::Type(&memo, QStringLiteral("yz"));
    Leave(&memo);
    EXPECT_EQ(F("TEXT")->AsString(), QStringLiteral("xyz"));
    EXPECT_EQ(Lines(), QStringList{Line(QStringLiteral("MemoObs"), QStringLiteral("xyz"), QString())});
    Table.Post();
    // The record is browsed again after the post, so leaving a second time must add no line, even
    // though the memo still holds the text it recorded before.
    Leave(&memo);
    EXPECT_EQ(Lines().size(), 1);
}

// A double click offers the memo's text to the notice folder only when a
// host has set one; answered Da, the text is saved there.
TEST_F(DataControlsTest, AMemoDoubleClickOffersItsTextToTheNoticeFolderOnlyWhenOneIsSet)
{
    QuietAnswers = false;
    InteractiveMode = true;
    TTavrDBActiveMemo memo(&Form);
    memo.SetDataSource(&Source);
    memo.SetDataField(QStringLiteral("TEXT"));
    Form.show();
    const QString question = QStringLiteral("Send to ZQEGroup Notice?");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Reads the folder again at every call, so the count includes files saved by the case just
    // run.
    const auto notices = [&] {
        return QDir(folder.path()).entryList({QStringLiteral("Notice*.txt")}, QDir::Files);
    };
    // The cases share one folder and their order matters: "Nu" runs before "Da", so a file saved
    // after a refusal would show up as a count other than 0.
    struct {
        const char* Case;
        bool Folder;
        QStringList Answers, Asked;
        int Files;
    } const cases[] = {
        {"no folder", false, {}, {}, 0},
        {"answered Nu", true, {QStringLiteral("BtnNu")}, {question}, 0},
        {"answered Da", true, {QStringLiteral("BtnDa")}, {question}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        ControlsState.NoticeFolder = c.Folder ? folder.path() : QString();
        ScriptedAnswers answers(c.Answers);
        // Sent to the viewport because that is where a scrolling text widget receives its mouse
        // events.
        Input::Mouse(memo.viewport(), QEvent::MouseButtonDblClick, Qt::LeftButton);
        EXPECT_EQ(answers.Texts, c.Asked);
        EXPECT_EQ(notices().size(), c.Files);
    }
    QFile saved(QDir(folder.path()).filePath(notices().value(0)));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Trimmed so that the comparison does not depend on a line end written after the text.
    EXPECT_EQ(QString::fromUtf8(saved.readAll()).trimmed(), QStringLiteral("x"));
    EXPECT_EQ(Table.State(), dsBrowse);
}

// Colours that a syntax highlighter lays over the text change no value:
// leaving the memo writes nothing and starts no edit.
TEST_F(DataControlsTest, MemoTakesNoFormatChangeForAnEdit)
{
    class TBold : public QSyntaxHighlighter {
    public:
        using QSyntaxHighlighter::QSyntaxHighlighter;

    protected:
        // Formats the whole block and leaves its characters as they are, so the document gets a
        // new look with the same content.
        void highlightBlock(const QString& text) override
        {
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            setFormat(0, int(text.size()), bold);
        }
    };
    TTavrDBActiveMemo memo(&Form);
    memo.setObjectName(QStringLiteral("MemoObs"));
    memo.SetDataSource(&Source);
    memo.SetDataField(QStringLiteral("TEXT"));
    Form.show();
    memo.setFocus();
    TBold bold(memo.document());
    // A new highlighter leaves its first pass to the event loop. Running it here makes sure that
    // the formats are in the document before the focus leaves; otherwise the test would prove
    // nothing.
    bold.rehighlight();
    Leave(&memo);
    EXPECT_EQ(Table.State(), dsBrowse);
    EXPECT_EQ(F("TEXT")->AsString(), QStringLiteral("x"));
    EXPECT_TRUE(Lines().isEmpty());
}

} // namespace

TEST_F(DataControlsTest, TheDataComboRecordsEachChangeWhileEditingAndNothingOnLeaving)
{
    TTavrDBActiveCombo combo(&Form);
    combo.setObjectName(QStringLiteral("CmbTip"));
    combo.SetStyle(csDropDownList);
    // The record's "x" is the third item, so one Up chooses index 1. That item contains "#", which
    // is missing from the recorded label: "Doi #2" becomes "Doi 2".
    combo.addItems({QStringLiteral("&Unu"), QStringLiteral("Doi #2"), QStringLiteral("x")});
    combo.SetDataSource(&Source);
    combo.SetDataField(QStringLiteral("TEXT"));
    Form.show();
    combo.setFocus();
    // Leaving while browsing writes no line.
    Leave(&combo);
    EXPECT_TRUE(Lines().isEmpty());
    // A choice starts the edit and records the index, the text without "&"
    // and "#" as its label.
    Input::Key(&combo, Qt::Key_Up);
    ASSERT_EQ(Table.State(), dsEdit);
    EXPECT_EQ(Lines(), QStringList{Line(QStringLiteral("CmbTip"), QStringLiteral("1"), QStringLiteral("Doi 2"))});
    // The record is still being edited here, so this covers the case where a line written on
    // leaving would repeat the choice. The Leave after the post covers the browsed record.
    Leave(&combo);
    EXPECT_EQ(Lines().size(), 1) << "leaving adds no second line";
    Table.Post();
    Leave(&combo);
    EXPECT_EQ(Lines().size(), 1);
}

TEST_F(DataControlsTest, TheDataComboRefusesCharactersItsFieldDoesNotAccept)
{
    TTavrDBActiveCombo combo(&Form);
    combo.SetDataSource(&Source);
    combo.SetDataField(QStringLiteral("NR"));
    Form.show();
    combo.setFocus();
    // The combo has its default editable style, without which lineEdit() would be null. Selecting
    // the stored 1 lets the 4 replace it; the letter is dropped without disturbing the digits
    // around it, which leaves 42.
    combo.lineEdit()->selectAll();
    Input::Type(&combo, QStringLiteral("4a2"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("42"));
}

TEST_F(DataControlsTest, PastingOrCuttingIntoTheDataComboStartsTheEdit)
{
    for (QKeySequence::StandardKey key : {QKeySequence::Paste, QKeySequence::Cut}) {
        TTavrDBActiveCombo combo(&Form);
        combo.SetDataSource(&Source);
        combo.SetDataField(QStringLiteral("TEXT"));
        ASSERT_EQ(Table.State(), dsBrowse);
        // Takes the platform's own first shortcut for the action instead of a fixed one. The
        // clipboard plays no part, as the state of the table is all that is checked.
        const QKeyCombination k = QKeySequence(key)[0];
        QKeyEvent press(QEvent::KeyPress, k.key(), k.keyboardModifiers());
        QApplication::sendEvent(&combo, &press);
        EXPECT_EQ(Table.State(), dsEdit) << QKeySequence(key).toString().toStdString();
        // Returns the table to browsing, which the assertion at the start of the next pass
        // requires.
        Table.Cancel();
    }
}

TEST_F(DataControlsTest, OnATouchScreenTheDataComboIsAPickList)
{
    // Set before the combo is built, because the style is expected right after construction with
    // no further call. The second combo, built with the mode off, gets the editable list.
    TouchScreenMode = true;
    TTavrDBActiveCombo touch(&Form);
    EXPECT_EQ(touch.Style(), csDropDownList);
    TouchScreenMode = false;
    TTavrDBActiveCombo plain(&Form);
    EXPECT_EQ(plain.Style(), csDropDown);
}

// With the month and year protected, Delete and Backspace reach only the
// day: after the second character they are dropped and the date stays;
// in the day they blank the date as in any date edit.
TEST_F(DataControlsTest, AProtectedMonthAndYearDropDeleteAfterTheDay)
{
    // In 10.05.2024 the day takes positions 0 and 1. The caret decides, not the character the key
    // would remove: Backspace at 2 would delete a digit of the day, yet it is dropped, while
    // Backspace at 0 has nothing before it and still blanks the date.
    struct {
        Qt::Key Key;
        int Caret;
        bool Blanked;
    } const cases[] = {
        {Qt::Key_Delete, 2, false}, {Qt::Key_Backspace, 2, false}, {Qt::Key_Delete, 3, false},
        {Qt::Key_Backspace, 3, false}, {Qt::Key_Delete, 9, false},   {Qt::Key_Delete, 1, true},
        {Qt::Key_Backspace, 1, true},  {Qt::Key_Backspace, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Key << " at " << c.Caret);
        // The record must already be in edit, since these keys blank a date only then. The value
        // is never posted; the Cancel at the end of the pass discards it.
        Table.Edit();
        F("D")->SetValue(QDate(2024, 5, 10));
        TTavrDBActiveEdit edit(&Form);
        edit.MonthYearReadOnly = true;
        edit.SetDataSource(&Source);
        edit.SetDataField(QStringLiteral("D"));
        edit.setFocus();
        edit.setCursorPosition(c.Caret);
        Input::Key(&edit, c.Key);
        EXPECT_EQ(F("D")->IsNull(), c.Blanked);
        // A dropped key must leave the text untouched as well as the field, since the two could
        // differ until a commit.
        if (!c.Blanked) {
            EXPECT_EQ(edit.text(), QStringLiteral("10.05.2024"));
        }
        Table.Cancel();
    }
}
