// The on-screen keyboards: the pad each call shows, typing through the keys,
// caps and shift, the time strip, the nested hour and minute entries, the
// placement under a client form, and the field-bound pads.
#include "ControlsTestSupport.h"
#include "core/ScriptedAnswers.h"
#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrAlphaKeys.h"
#include "framework/controls/TavrDBActiveEdit.h"
#include "framework/controls/TavrDBActiveMemo.h"
#include "framework/controls/TavrDBAlphaKeys.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrPopupMenu.h"
#include "framework/forms/TavrForms.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrMovePanels.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "support/ProgramFormats.h"
#include "support/TestSupport.h"
#include "platform/dataset/Values.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <functional>

namespace {

// Acts on the keyboard as soon as it is shown; a keyboard still open
// afterwards is cancelled.
void WhenShown(std::function<void(TFrmAlphaKeys&)> Act)
{
    // Execute blocks in its own modal loop, so the act must be queued before the call; the zero
    // timer then fires inside that loop. Act is copied into the lambda because the parameter is
    // gone by then, while whatever Act itself captures by reference has to live until Execute
    // returns. A failed ASSERT here leaves only this lambda, not the test.
    QTimer::singleShot(0, [Act] {
        auto* keys = qobject_cast<TFrmAlphaKeys*>(QApplication::activeModalWidget());
        ASSERT_NE(keys, nullptr);
        Act(*keys);
        // A keyboard that Act closed with one of its keys already holds the result Execute will
        // return, so it must not be overwritten with mrCancel. Without the cancel, an act that
        // only looks at the keyboard would leave Execute waiting for ever.
        if (keys->isVisible() && QApplication::activeModalWidget() == keys)
            keys->SetModalResult(mrCancel);
    });
}

// Looks the key up by its object's exact name, case included, and clicks it through the button's
// own Click rather than a mouse event. An unknown name fails the test, but the ASSERT returns from
// Press alone, so the caller goes on with its next key.
void Press(TFrmAlphaKeys& keys, const char* name)
{
    TTavrGlassButton* key = keys.Key(QString::fromLatin1(name));
    ASSERT_NE(key, nullptr) << name;
    key->Click();
}

class KeyboardsTest : public RecorderTest {
protected:
    // The formats are set before any test body runs, because dates and numbers pass through the
    // keyboard as text, such as "05.03.2024".
    KeyboardsTest() { SetProgramFormats(); }
    TempExeFolder Exe;
};

TEST_F(KeyboardsTest, ATextWithoutAControlIsCentredAndComesBackOnlyWithEnter)
{
    // The starting "x" shows that the letters pad appends: unlike the number pad, it does not
    // replace the text it opens with.
    QString text = QStringLiteral("x");
    QRect at;
    WhenShown([&](TFrmAlphaKeys& keys) {
        at = keys.geometry();
        EXPECT_TRUE(keys.PAlphaPad->isVisible());
        EXPECT_FALSE(keys.PNumPad->isVisible());
        // The keys give "xab 1" and the backspace key takes the last character away, which leaves
        // "xab " with its trailing space.
        for (const char* k : {"ba", "bb", "bspace", "b1", "bbk"})
            Press(keys, k);
        Press(keys, "benter");
    });
    EXPECT_EQ(
        TFrmAlphaKeys::Execute(QStringLiteral("Nume"), false, false, nullptr, nullptr, text, nullptr, QString(), false),
        mrOk);
    EXPECT_EQ(text, QStringLiteral("xab "));
    // One pixel of tolerance is needed because QRect::center() rounds to whole pixels for windows
    // of even size.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_LE(std::abs(at.center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(at.center().y() - screen.center().y()), 1);

    // A letter is typed before the cancel, so the unchanged text proves that typing goes to the
    // keyboard's own buffer and reaches the caller's string only on Enter.
    WhenShown([](TFrmAlphaKeys& keys) {
        Press(keys, "bq");
        Press(keys, "BCancelMic");
    });
    EXPECT_EQ(TFrmAlphaKeys::Execute(QString(), false, false, nullptr, nullptr, text, nullptr, QString(), false),
              mrCancel);
    EXPECT_EQ(text, QStringLiteral("xab "));
}

TEST_F(KeyboardsTest, CapsAndShift)
{
    QString text;
    // BCaps stays on until pressed again and also shifts the digits, so "b1" gives "!" and "ba"
    // gives "A". After it is switched off, bTab works as a shift for one key: the next "ba" gives
    // "A", the one after "a", and "b1" is "1" again. Together that is "!AAa1".
    WhenShown([](TFrmAlphaKeys& keys) {
        Press(keys, "BCaps");
        Press(keys, "b1");
        Press(keys, "ba");
        Press(keys, "BCaps");
        Press(keys, "bTab");
        Press(keys, "ba");
        Press(keys, "ba");
        Press(keys, "b1");
        // A key whose caption is empty types nothing.
        keys.Key(QStringLiteral("bz"))->SetCaption(QString());
        Press(keys, "bz");
        Press(keys, "benter");
    });
    TFrmAlphaKeys::Execute(QString(), false, false, nullptr, nullptr, text, nullptr, QString(), false);
    EXPECT_EQ(text, QStringLiteral("!AAa1"));
}

TEST_F(KeyboardsTest, TheSearchBarShowsOnlyTheArrowsEnterAndEscape)
{
    QLineEdit list(&Form);
    list.setGeometry(10, 10, 200, 20);
    // This text is not shown to the user: it is the value by which Execute chooses the search bar
    // instead of a pad.
    QString text = QStringLiteral("%SEARCH%");
    bool shown = false;
    WhenShown([&](TFrmAlphaKeys& keys) {
        shown = keys.PButt->isVisible() && !keys.PAlphaPad->isVisible() && !keys.PBuffer->isVisible();
        // A plain Execute hides these five action buttons. They appear when the bar is opened
        // through ExecuteDB, as the tests of the field-bound search bar show.
        for (const char* n : {"BFiltru", "BGrila", "BSort", "BAdaug", "BEdit"})
            EXPECT_FALSE(keys.Key(QString::fromLatin1(n))->isVisible()) << n;
        for (const char* n : {"bleftX", "BRightX", "bdownx", "bupx", "benterx", "bCancel"})
            EXPECT_TRUE(keys.Key(QString::fromLatin1(n))->isVisible()) << n;
        Press(keys, "benterx");
    });
    EXPECT_EQ(TFrmAlphaKeys::Execute(QString(), false, false, &list, nullptr, text, nullptr, QString(), false), mrOk);
    EXPECT_TRUE(shown);
    // The control handed to the keyboard must be a child of its own form again once the call is
    // over.
    EXPECT_EQ(list.parentWidget(), &Form);
}

TEST_F(KeyboardsTest, TheNumberPadIsNarrowAndLaidOutInFourColumns)
{
    // The third argument of Execute, true in the call below, is what asks for the number pad; its
    // keys have names of their own, ending in "x" or "y".
    QString text = QStringLiteral("12");
    QSize size;
    QRect seven, enter;
    WhenShown([&](TFrmAlphaKeys& keys) {
        size = keys.size();
        seven = keys.Key(QStringLiteral("b7x"))->geometry();
        enter = keys.Key(QStringLiteral("bentery"))->geometry();
        Press(keys, "b3x");
        Press(keys, "bentery");
    });
    EXPECT_EQ(TFrmAlphaKeys::Execute(QString(), false, true, nullptr, nullptr, text, nullptr, QString(), false), mrOk);
    // The edit's text was selected: the key replaced it.
    EXPECT_EQ(text, QStringLiteral("3"));
    // The width follows from the height, rounded to the nearest pixel, so the pad keeps its
    // proportions at whatever height it is shown.
    EXPECT_EQ(size.width(), int(std::lround(size.height() * 0.7)));
    EXPECT_EQ(seven.topLeft(), QPoint(13, 3));
    // Enter covers two rows of keys and the gap of 3 pixels between them, hence twice a key's
    // height plus 3.
    EXPECT_EQ(enter.height(), 2 * seven.height() + 3);
}

namespace {
// Every geometry a window takes while it is shown, in order.
class TGeometryLog : public QObject {
public:
    // The filter sees the window's events before the window does. The watched window must outlive
    // the log, since the destructor removes the filter through the same pointer.
    explicit TGeometryLog(QWidget* Watched) : FWatched(Watched) { Watched->installEventFilter(this); }
    ~TGeometryLog() override { FWatched->removeEventFilter(this); }
    QList<QRect> Seen;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        // Qt sends these events after the new geometry is stored, so geometry() already gives the
        // new rectangle. A move and a resize made in one call may therefore log the same rectangle
        // twice, which is why the test asks with contains() and not for an exact list.
        if (Watched == FWatched && (Event->type() == QEvent::Move || Event->type() == QEvent::Resize))
            Seen << FWatched->geometry();
        // False lets the event go on to the window; the log only watches.
        return false;
    }

private:
    QWidget* FWatched;
};
} // namespace

// A number pad the user made 600 wide is narrowed to 350 around its middle
// (moved right by 125), then takes 0.7 x its height as its width. Where it
// finally stands is the placement's: without a control, the screen's centre.
TEST_F(KeyboardsTest, AWideNumberPadIsNarrowedAroundItsMiddleThenTakesItsWidthFromItsHeight)
{
    QString text = QStringLiteral("1");
    // The first call makes the pad.
    WhenShown([](TFrmAlphaKeys&) {});
    TFrmAlphaKeys::Execute(QString(), false, true, nullptr, nullptr, text, nullptr, QString(), false);
    // The number pad is kept in slot 1 after it closes. The next call shows this same object, so
    // the geometry set on it here is what that call starts from.
    auto* pad = qobject_cast<TFrmAlphaKeys*>(ControlsState.Keyboards[1].get());
    ASSERT_NE(pad, nullptr);
    const QRect wide(100, 120, 600, 320);
    pad->setGeometry(wide);
    // The log is needed because the narrowed rectangle exists only for a moment: the width taken
    // from the height and the final placement overwrite it before the keyboard can be looked at.
    TGeometryLog log(pad);
    QRect shown;
    WhenShown([&](TFrmAlphaKeys& keys) { shown = keys.geometry(); });
    TFrmAlphaKeys::Execute(QString(), false, true, nullptr, nullptr, text, nullptr, QString(), false);
    // Narrowing 600 to 350 removes 250 pixels, half of them on each side, so the left edge goes
    // from 100 to 225 while top and height stay.
    EXPECT_TRUE(log.Seen.contains(QRect(wide.x() + 125, wide.y(), 350, wide.height())));
    // With a height of 320 the final width is 0.7 x 320 = 224.
    EXPECT_EQ(shown.size(), QSize(int(std::lround(wide.height() * 0.7)), wide.height()));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_LE(std::abs(shown.center().x() - screen.center().x()), 1);
}

// Hours run 0-23 and minutes 0-59: a time that does not exist would
// otherwise be written into the field.
TEST_F(KeyboardsTest, TheTimeStripStepsAndRefusesHoursAndMinutesThatDoNotExist)
{
    TouchScreenMode = true;
    QString date = QStringLiteral("05.03.2024");
    QStringList shown;
    WhenShown([&](TFrmAlphaKeys& keys) {
        // The hour is put at its upper limit and stepped up: it must stay 23 and not wrap to 0 or
        // reach 24.
        keys.Ora = 23;
        keys.StepHour(1);
        // One step down from 10 stops at 0 instead of going below it.
        keys.Minut = 10;
        keys.StepMinute(-1);
        shown << QString::number(keys.Ora) << QString::number(keys.Minut);
        // From 40 one step up gives 45, and the next leaves it at 45, since 60 is no minute.
        keys.Minut = 40;
        keys.StepMinute(1);
        shown << QString::number(keys.Minut);
        keys.StepMinute(1);
        shown << QString::number(keys.Minut);
        // The nested pads: 24 is no hour, 60 no minute, a cancel gives 1.
        for (const char* typed : {"24", "7"}) {
            // The nested pad runs a modal loop of its own inside EnterHour, so its act has to be
            // queued first. When the timer fires, the active modal widget is the nested pad, and
            // WhenShown hands over that one and not the outer keyboard.
            WhenShown([typed](TFrmAlphaKeys& pad) {
                Press(pad, "bdelx");
                // Each digit becomes a key name, so "24" presses "b2x" and then "b4x". The
                // temporary byte array behind constData() lives until Press returns.
                for (const char* c = typed; *c; ++c)
                    Press(pad, QStringLiteral("b%1x").arg(QLatin1Char(*c)).toLatin1().constData());
                Press(pad, "bentery");
            });
            // The refused 24 leaves the caption at "0", while 7 is taken as typed. The caption is
            // read only after EnterHour returns, when the nested pad has closed.
            keys.EnterHour();
            shown << keys.POrax->Caption();
        }
        WhenShown([](TFrmAlphaKeys& pad) {
            Press(pad, "bdelx");
            Press(pad, "b6x");
            Press(pad, "b0x");
            Press(pad, "bentery");
        });
        keys.EnterMinute();
        shown << keys.PMinx->Caption();
        // The minutes stand at 0 before this cancel, so the "1" that follows cannot be the earlier
        // value left in place.
        WhenShown([](TFrmAlphaKeys& pad) { Press(pad, "bcalcely"); });
        keys.EnterMinute();
        shown << keys.PMinx->Caption();
        Press(keys, "BOk");
    });
    EXPECT_EQ(TFrmAlphaKeys::Execute(QString(), false, false, nullptr, nullptr, date, nullptr, QString(), true), mrOk);
    EXPECT_EQ(shown, (QStringList{"23", "0", "45", "45", "0", "7", "0", "1"}));
    // The text brings back the date alone. The hour and minute set on the strip are not part of
    // it; a field-bound call writes them instead.
    EXPECT_EQ(date, QStringLiteral("05.03.2024"));
}

TEST_F(KeyboardsTest, UnderAClientFormAtTheBottomTheFormMovesUp)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget client;
    // The client's top is 200 above the bottom of the screen and its height is 150, so only about
    // 50 pixels remain below it. No keyboard fits there, and the client has to give way.
    client.setGeometry(screen.left() + 50, screen.bottom() - 200, 300, 150);
    client.show();
    QString text;
    QRect keyboard;
    WhenShown([&](TFrmAlphaKeys& keys) { keyboard = keys.geometry(); });
    TFrmAlphaKeys::Execute(QString(), false, false, nullptr, nullptr, text, &client, QString(), false);
    EXPECT_LE(keyboard.bottom(), screen.bottom());
    // The client's frame is measured after the keyboard has closed, so the form must still be
    // standing where it was moved. The frame is used rather than the bare geometry so that the
    // window's border does not reach under the keyboard either.
    EXPECT_LE(client.frameGeometry().bottom(), keyboard.top());
    EXPECT_GE(client.y(), 0);
}

// Adds a table with one record and a data source over it. The working month is May 2024 and the
// record's date lies inside it, so a date of June is outside.
class FieldKeyboardsTest : public KeyboardsTest {
protected:
    FieldKeyboardsTest()
    {
        ControlsState.WorkingYear = 2024;
        ControlsState.WorkingMonth = 5;
        Table.FieldDefs().Add(QStringLiteral("SMALL"), ftSmallint);
        Table.FieldDefs().Add(QStringLiteral("PRET"), ftFloat);
        Table.FieldDefs().Add(QStringLiteral("D"), ftDate);
        Table.FieldDefs().Add(QStringLiteral("DT"), ftDateTime);
        Table.Open();
        // The values follow the order of the field definitions above. DT starts null, so a value
        // found in it later was written by the keyboard.
        Table.AppendRecord({1, 2.5, QDate(2024, 5, 10), QVariant()});
        Table.First();
        Source.SetDataSet(&Table);
    }
    // Opens the field-bound keyboard with an empty text and returns only its result; what was
    // typed is checked in the table. The -1 asks for an ordinary pad, where the search bar tests
    // pass 0. A result of 0 means that no keyboard was shown.
    int Run(QWidget* control, const char* field, bool time = false)
    {
        QString text;
        return TFrmDBAlphaKeys::ExecuteDB(false, -1, control, nullptr, &Source, QString::fromLatin1(field), text,
                                          nullptr, time, QString(), {});
    }
    TMemTable Table;
    // Declared after Table, so it is destroyed first, while the data set it points to still
    // exists.
    TDataSource Source{&Form};
};

TEST_F(FieldKeyboardsTest, ThePadFollowsTheFieldTypeAndNeedsAnEditedRecord)
{
    TTavrDBActiveEdit edit(&Form);
    edit.SetDataSource(&Source);
    edit.SetDataField(QStringLiteral("SMALL"));
    // No act is queued here, because nothing would close a keyboard if one opened. The record has
    // to be put into edit mode before the calls that follow.
    EXPECT_EQ(Run(&edit, "SMALL"), 0); // browsing: no keyboard
    Table.Edit();
    struct {
        const char* Field;
        bool Alpha, Numeric;
    } const cases[] = {{"SMALL", true, false}, {"PRET", false, true}};
    for (const auto& c : cases) {
        // The flags are read while the pad is open, since both panels are hidden with the keyboard
        // once it closes.
        bool alpha = false, numeric = false;
        WhenShown([&](TFrmAlphaKeys& keys) {
            alpha = keys.PAlphaPad->isVisible();
            numeric = keys.PNumPad->isVisible();
        });
        // The edit stays bound to SMALL in both rounds. The field name passed in the call decides
        // the pad: letters for the small integer, numbers for the float.
        Run(&edit, c.Field);
        EXPECT_EQ(alpha, c.Alpha) << c.Field;
        EXPECT_EQ(numeric, c.Numeric) << c.Field;
        EXPECT_EQ(edit.parentWidget(), &Form);
    }
}

// A date of another month is refused with its message and never written;
// the keyboard closes with OK as after any Enter, and the caller's write
// of the returned text leaves the field's date as it was.
TEST_F(FieldKeyboardsTest, ADateOutsideTheWorkingMonthIsRefusedAndTheKeyboardClosesWithOk)
{
    QuietAnswers = false;
    InteractiveMode = true;
    Table.Edit();
    TTavrDBActiveEdit edit(&Form);
    edit.MonthYearReadOnly = true;
    edit.SetDataSource(&Source);
    edit.SetDataField(QStringLiteral("D"));
    // Picks 2 June in the pad, first on a direct call, then on a touch click.
    QList<QDate> ranges;
    QList<bool> openAfterEnter;
    const auto pickJune = [&](TFrmAlphaKeys& keys) {
        // Both the calendar and the date edit must be limited to the working month. Each run adds
        // four dates here, so the two runs give first and last day four times over.
        ranges << keys.DatePad->minimumDate() << keys.DatePad->maximumDate() << keys.XD->minimumDate()
               << keys.XD->maximumDate();
        // A range wider than the working month, as a date typed elsewhere would be.
        keys.DatePad->setDateRange(QDate(2024, 1, 1), QDate(2024, 12, 31));
        // QCalendarWidget keeps a selected date within its range. With the range still at May, 2
        // June would turn into 31 May and the refusal would never be reached.
        keys.DatePad->setSelectedDate(QDate(2024, 6, 2));
        Press(keys, "BOk");
        // Read right after the key: false means the keyboard had already given up the modal state,
        // although the date was refused.
        openAfterEnter << (QApplication::activeModalWidget() == &keys);
    };
    const QString message = QStringLiteral("Nu poti seta o data ce nu apartine lunii de lucru");
    {
        ScriptedAnswers answers({QStringLiteral("BtnOk")});
        // The recorder must exist before the call, because the message comes up while the
        // keyboard's modal loop is still running.
        WhenShown(pickJune);
        EXPECT_EQ(Run(&edit, "D"), mrOk);
        EXPECT_EQ(answers.Texts, QStringList{message});
    }
    EXPECT_EQ(Table.FieldByName(QStringLiteral("D"))->AsDateTime().date(), QDate(2024, 5, 10));
    {
        ScriptedAnswers answers({QStringLiteral("BtnOk")});
        // In this mode the click itself opens the keyboard, so Input::Click does not return until
        // the act has closed it. This run goes through the control's own write of the returned
        // text, which the direct call does not use.
        TouchScreenMode = true;
        WhenShown(pickJune);
        Input::Click(&edit);
        TouchScreenMode = false;
        EXPECT_EQ(answers.Texts, QStringList{message});
    }
    EXPECT_EQ(Table.FieldByName(QStringLiteral("D"))->AsDateTime().date(), QDate(2024, 5, 10));
    // The refusal neither posts nor cancels the record: it is still being edited.
    EXPECT_EQ(Table.State(), dsEdit);
    const QDate first(2024, 5, 1), last(2024, 5, 31);
    EXPECT_EQ(ranges, (QList<QDate>{first, last, first, last, first, last, first, last}));
    EXPECT_EQ(openAfterEnter, (QList<bool>{false, false}));
}

TEST_F(FieldKeyboardsTest, TheTimeStripWritesDateAndTime)
{
    TouchScreenMode = true;
    Table.Edit();
    // This edit is bound to no field, so the value that arrives in DT can come only from the
    // keyboard's own write through the data source.
    QLineEdit plain(&Form);
    WhenShown([](TFrmAlphaKeys& keys) {
        EXPECT_TRUE(keys.PTime->isVisible());
        // The day comes from the calendar and the time from the strip; the field must receive both
        // as one value, 20 May 2024 at 7:45.
        keys.DatePad->setSelectedDate(QDate(2024, 5, 20));
        keys.Ora = 7;
        keys.Minut = 45;
        Press(keys, "BOk");
    });
    EXPECT_EQ(Run(&plain, "DT", true), mrOk);
    EXPECT_EQ(Table.FieldByName(QStringLiteral("DT"))->AsDateTime(), WallClock(QDate(2024, 5, 20), QTime(7, 45)));
}

TEST_F(FieldKeyboardsTest, InTouchScreenModeAClickOpensThePadOfTheField)
{
    TouchScreenMode = true;
    Table.Edit();
    TTavrDBActiveEdit edit(&Form);
    edit.SetDataSource(&Source);
    edit.SetDataField(QStringLiteral("PRET"));
    WhenShown([](TFrmAlphaKeys& keys) {
        EXPECT_TRUE(keys.PNumPad->isVisible());
        // The field's 2.5 is replaced by the typed digit, giving 7 and not 2.57.
        Press(keys, "b7x");
        Press(keys, "bentery");
    });
    Input::Click(&edit);
    EXPECT_DOUBLE_EQ(Table.FieldByName(QStringLiteral("PRET"))->AsFloat(), 7);
    EXPECT_EQ(edit.parentWidget(), &Form);

    // A memo goes into the keyboard and comes back, each time.
    TTavrDBActiveMemo memo(&Form);
    memo.SetDataSource(&Source);
    memo.SetDataField(QStringLiteral("SMALL"));
    // The second round catches a memo that comes back from the first with the wrong parent or no
    // longer reacts to a click.
    for (int i = 0; i < 2; ++i) {
        QWidget* during = nullptr;
        QWidget* buffer = nullptr;
        WhenShown([&](TFrmAlphaKeys& keys) {
            // The parent has to be noted while the keyboard is open; when the click returns, the
            // memo is already back on its form.
            during = memo.parentWidget();
            buffer = keys.PBuffer;
            Press(keys, "benter");
        });
        // A memo is a scroll area, which receives its mouse events on the viewport, so the click
        // goes there.
        Input::Click(memo.viewport());
        EXPECT_EQ(during, buffer);
        EXPECT_EQ(memo.parentWidget(), &Form);
    }
}

TEST_F(FieldKeyboardsTest, TheFormTypedIntoNoLongerMovesWithTheWindowInFront)
{
    Table.Edit();
    // The panel puts the controls one level below the form, so the keyboard has to find the form
    // through the parents, and must afterwards return the control to the panel, not to the form.
    TTavrForm owner;
    auto* panel = new QWidget(&owner);
    auto* memo = new TTavrDBActiveMemo(panel);
    memo->SetDataSource(&Source);
    memo->SetDataField(QStringLiteral("SMALL"));
    auto* plain = new QLineEdit(panel);
    QString text;
    const struct {
        const char* Case;
        std::function<void()> Call;
        bool Kept;
    } cases[] = {
        {"field-bound, on a control of the form", [&] { Run(memo, "SMALL"); }, false},
        {"plain, on a control of the form",
         [&] { TFrmAlphaKeys::Execute(QString(), false, false, plain, nullptr, text, nullptr, QString(), false); },
         false},
        // The keyboard's own edit belongs to no form; the client form is only kept in view.
        {"plain, without a control",
         [&] { TFrmAlphaKeys::Execute(QString(), false, false, nullptr, nullptr, text, &owner, QString(), false); },
         true},
    };
    for (const auto& c : cases) {
        // Set again for each case, because the cases that clear the flag leave it cleared after
        // the keyboard has closed.
        owner.BackgroundMoveEnabled = true;
        WhenShown([](TFrmAlphaKeys& keys) { Press(keys, "benter"); });
        c.Call();
        EXPECT_EQ(owner.BackgroundMoveEnabled, c.Kept) << c.Case;
    }
    EXPECT_EQ(memo->parentWidget(), panel);
}

TEST_F(FieldKeyboardsTest, TheSearchBarEnablesOnlyTheActionsTheCallerAllows)
{
    QLineEdit grid(&Form), filter(&Form);
    QString allowed = QStringLiteral("D");
    // Both start opposite to what is expected, so the test also fails if the keyboard never opens.
    // The "D" in the allowed text enables BEdit; without an "A", BAdaug stays disabled.
    bool add = true, details = false;
    WhenShown([&](TFrmAlphaKeys& keys) {
        add = keys.Key(QStringLiteral("BAdaug"))->isEnabled();
        details = keys.Key(QStringLiteral("BEdit"))->isEnabled();
    });
    TFrmDBAlphaKeys::ExecuteDB(false, 0, &grid, &filter, nullptr, QString(), allowed, nullptr, false, QString(), {});
    EXPECT_FALSE(add);
    EXPECT_TRUE(details);
}

// Over the letters the bar shows the search buttons, then the arrows and
// Enter, Esc at the right: each key inside the bar and none under another.
TEST_F(FieldKeyboardsTest, TheSearchBarShowsItsButtonsBesideTheArrows)
{
    QLineEdit grid(&Form), filter(&Form);
    QString allowed = QStringLiteral("AD");
    QStringList covered, order;
    WhenShown([&](TFrmAlphaKeys& keys) {
        for (const char* n : {"BFiltru", "BGrila", "BSort", "BAdaug", "BEdit", "bleftX", "BRightX", "bdownx", "bupx",
                              "benterx", "bCancel"}) {
            TTavrGlassButton* key = keys.Key(QString::fromLatin1(n));
            const QRect r = key->geometry();
            // childAt() gives the topmost visible child at a point, so a key whose centre lies
            // under another control returns that control instead. This works because the keys'
            // geometries are in the bar's own coordinates.
            if (!key->isVisible() || !keys.PButt->rect().contains(r) || keys.PButt->childAt(r.center()) != key)
                covered << QString::fromLatin1(n);
            order << QString::fromLatin1(n);
        }
        // Sorting by the left edge turns the list of names into the order on screen, so the
        // comparison below checks the layout and not the order in which the names were written.
        std::sort(order.begin(), order.end(),
                  [&](const QString& a, const QString& b) { return keys.Key(a)->x() < keys.Key(b)->x(); });
        Press(keys, "bCancel");
    });
    TFrmDBAlphaKeys::ExecuteDB(false, 0, &grid, &filter, nullptr, QString(), allowed, nullptr, false, QString(), {});
    EXPECT_TRUE(covered.isEmpty()) << covered.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(order, (QStringList{"BFiltru", "BGrila", "BSort", "BAdaug", "BEdit", "bleftX", "BRightX", "bdownx",
                                  "bupx", "benterx", "bCancel"}));
}

} // namespace

namespace {

TEST_F(KeyboardsTest, TheInfoLabelShowsThePadsTagOnceAndShadowsWaitForTheLastKeyboard)
{
    bool shadows = true;
    // The keyboards switch this flag off and on again through the pointer, so they are all
    // destroyed at the end of the test while the local variable still exists.
    ControlsState.PreferencesShadows = &shadows;
    QStringList labels;
    QList<bool> shadowsWhileShown;
    // The second round shows the same two pads again. A tag added at every call, and not set once,
    // would read double there.
    for (int round = 0; round < 2; ++round)
        for (const bool date : {false, true}) {
            QString text;
            WhenShown([&](TFrmAlphaKeys& keys) {
                labels << keys.LabelInfo()->text();
                shadowsWhileShown << shadows;
            });
            TFrmAlphaKeys::Execute(QString(), false, false, nullptr, nullptr, text, nullptr, QString(), date);
        }
    // Every call shows the pad's tag once: the alphanumeric pad keeps the
    // form's own, the date pad has 2.
    EXPECT_EQ(labels, (QStringList{"[990] ", "[2] ", "[990] ", "[2] "}));
    EXPECT_EQ(shadowsWhileShown, (QList<bool>{false, false, false, false}));
    ControlsState.Keyboards[0].reset();
    // The alphanumeric pad is gone but the date pad still lives, so the shadows must stay off.
    // They return only when the loop below has destroyed the rest.
    EXPECT_FALSE(shadows);
    for (auto& keyboard : ControlsState.Keyboards)
        keyboard.reset();
    EXPECT_TRUE(shadows);
}

TEST_F(KeyboardsTest, KeysThatDoMoreThanTypeShowTheirPictureAndKeepTheirResult)
{
    QString text;
    WhenShown([](TFrmAlphaKeys& keys) {
        // A result of 0 means the button does not close the keyboard by itself. That holds for
        // "benter" too: Execute returns mrOk after it because its click is handled as a key that
        // ends the typing.
        const struct {
            const char* Name;
            int Kind;
            bool CaptionShown;
            int Result;
        } cases[] = {{"bup", mkSagUp, false, 0},           {"bleftX", mkSagLeft, false, 0},
                     {"benter", mkOK, false, 0},           {"benterx", mkOK, true, 0},
                     {"bCancel", mkXRosu, true, mrCancel}, {"Bdel", mkDelete_Red, true, 0},
                     {"BAdaug", mkAdd, true, mrYes},       {"ba", mkCustom, true, 0}};
        // Nothing is pressed, so WhenShown cancels the keyboard after the checks. An unknown key
        // leaves the lambda early and the cancel still follows.
        for (const auto& c : cases) {
            TTavrGlassButton* key = keys.Key(QString::fromLatin1(c.Name));
            ASSERT_NE(key, nullptr) << c.Name;
            EXPECT_EQ(key->Kind(), c.Kind) << c.Name;
            EXPECT_EQ(key->CaptionVisible(), c.CaptionShown) << c.Name;
            EXPECT_EQ(key->ModalResult(), c.Result) << c.Name;
        }
        // Enter on the search bar's filter stays a key, not a closing button.
        EXPECT_EQ(keys.Key(QStringLiteral("benterx"))->Caption(), QStringLiteral("Enter"));
    });
    TFrmAlphaKeys::Execute(QString(), false, false, nullptr, nullptr, text, nullptr, QString(), false);
}

} // namespace
