/*
 * Raises exceptions from event handlers, signal handlers and timer ticks, and checks what reaches
 * the handler installed with SetOnException and what still runs afterwards. The tests share one
 * frame: a TStateGuard over PlatformState comes first, then a handler that appends each what() to
 * a local list, then the events, then a comparison of that list. Events come from a running event
 * loop, from sendEvent or from a direct emit. The last test is a table: each row builds its
 * control through Wire, which also fills in how to act on it and how to read it, and one loop runs
 * them all twice.
 */
#include "platform/Application.h"
#include "platform/GuardedConnect.h"
#include "platform/Exceptions.h"
#include "platform/PlatformState.h"
#include "support/StateGuard.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

// An exception thrown by an event handler stops at notify() and reaches the
// installed handler; the silent abort never does.
TEST(Application, ExceptionsFromEventHandlersReachTheHandler)
{
    // Declared before the list and the handler, so it is destroyed after them. The handler holds
    // the list by reference and must not be called once the test has returned.
    TStateGuard state{PlatformState};
    QStringList seen;
    TApplication::SetOnException([&](const std::exception& e) { seen << QString::fromUtf8(e.what()); });

    // Both zero timers come due as soon as the loop starts, well ahead of the exit at 5 ms. The
    // loop has to survive the first exception for the second timer and the exit to be served.
    QTimer::singleShot(0, [] { throw Exception(QStringLiteral("boom")); });
    QTimer::singleShot(0, [] { Abort(); });
    // Ends exec(), which would otherwise wait for events forever.
    QTimer::singleShot(5, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();

    // Comparing the whole list checks two things at once: "boom" was said exactly once, and the
    // Abort() of the second timer added no entry.
    EXPECT_EQ(seen, QStringList{QStringLiteral("boom")});
}

// A widget that guards its dispatch hands a key handler's error on itself:
// the key counts as handled and goes no further, to the parent or to
// notify(); the silent abort is dropped as there.
TEST(Application, AGuardedWidgetHandsItsHandlersErrorOn)
{
    TStateGuard state{PlatformState};
    QStringList seen;
    TApplication::SetOnException([&](const std::exception& e) { seen << QString::fromUtf8(e.what()); });
    // Qt offers a key event the child left ignored to its parent widget, so Keys counts the
    // presses that got past the child.
    struct TParent : QWidget {
        int Keys = 0;
        void keyPressEvent(QKeyEvent*) override { ++Keys; }
    } parent;
    struct TChild : QWidget {
        using QWidget::QWidget;
        // QWidget::event() is what calls keyPressEvent(), so wrapping it here catches the
        // handler's exception before it unwinds into sendEvent() and notify().
        bool event(QEvent* e) override
        {
            return TApplication::GuardEvent(e, [&] { return QWidget::event(e); });
        }
        void keyPressEvent(QKeyEvent* e) override
        {
            // A QKeyEvent starts out accepted. Without this call the isAccepted() check below
            // would hold even if the guard did nothing to the event.
            e->ignore(); // as if it were the parent's key, had it not failed
            if (e->key() == Qt::Key_A)
                throw Exception(QStringLiteral("cheie"));
            // Reached for Key_B alone, since Key_A has thrown by now.
            Abort();
        }
    } child(&parent);
    // Key_A takes the path of an ordinary error, Key_B that of the silent abort. Both must come
    // back as handled and accepted.
    for (const int key : {Qt::Key_A, Qt::Key_B}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        EXPECT_TRUE(QApplication::sendEvent(&child, &press));
        EXPECT_TRUE(press.isAccepted());
    }
    // Two presses, one entry: "cheie" from Key_A and nothing from Key_B.
    EXPECT_EQ(seen, QStringList{QStringLiteral("cheie")});
    EXPECT_EQ(parent.Keys, 0);
}

// A guarded handler takes as many of the signal's first arguments as it
// wants, as with Qt's connect: all, the first, or none. One that raises is
// said once; the slots connected after it still run and the next emission
// runs it again.
TEST(Application, AGuardedHandlerTakesTheSignalsFirstArgumentsAndItsErrorIsSaidOnce)
{
    TStateGuard state{PlatformState};
    QStringList seen;
    TApplication::SetOnException([&](const std::exception& e) { seen << QString::fromUtf8(e.what()); });
    QTreeWidget tree;
    // The tree owns the item and deletes it, so the test must not.
    auto* node = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("Nod")});
    QStringList calls;
    // Qt calls directly connected slots in the order they were connected. The order of these four
    // connections is therefore the order expected in calls.
    ConnectGuarded(&tree, &QTreeWidget::itemDoubleClicked, &tree, [&](QTreeWidgetItem* item, int column) {
        calls << QStringLiteral("both %1 %2").arg(item->text(0)).arg(column);
    });
    // The parameter is a pointer to const while the signal carries a plain pointer: a guarded
    // handler may take an argument that converts implicitly, not just the exact type.
    ConnectGuarded(&tree, &QTreeWidget::itemDoubleClicked, &tree,
                   [&](const QTreeWidgetItem* item) { calls << QStringLiteral("item %1").arg(item->text(0)); });
    // Notes its call before it throws, so calls shows that it ran and seen shows that its error
    // was said.
    ConnectGuarded(&tree, &QTreeWidget::itemDoubleClicked, &tree, [&] {
        calls << QStringLiteral("none");
        throw Exception(QStringLiteral("dublu clic"));
    });
    // Connected last and without a guard: "after" appears only if the exception above did not
    // escape into the emission.
    QObject::connect(&tree, &QTreeWidget::itemDoubleClicked, &tree, [&] { calls << QStringLiteral("after"); });

    // The signal is emitted directly, without a mouse event. Column 3 is just a number carried
    // along, and the tree needs no such column for it.
    for (int round = 0; round < 2; ++round)
        Q_EMIT tree.itemDoubleClicked(node, 3);

    const QStringList once{QStringLiteral("both Nod 3"), QStringLiteral("item Nod"), QStringLiteral("none"),
                           QStringLiteral("after")};
    // Two rounds of four entries each, in order. A handler dropped after its first error would
    // leave the second half short.
    EXPECT_EQ(calls, once + once);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("dublu clic"), QStringLiteral("dublu clic")}));
}

namespace {

// Sends a press and a release straight to Target, which therefore needs no keyboard focus. Text is
// what an edit control inserts, so typing needs it as well as the key code, while arrows and
// Return leave it empty. sendEvent() delivers before it returns and takes no ownership, so the
// event can live on the stack.
void Key(QWidget* Target, int Which, const QString& Text = {})
{
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent e(type, Which, Qt::NoModifier, Text);
        QApplication::sendEvent(Target, &e);
    }
}

// Clicks the middle of Target, so the control needs a sensible size first: one resized to 120 by
// 24 is hit at (60, 12). Buttons act on the release, hence the pair. The held buttons are the left
// one for the press and none for the release, as Qt reports them.
void Click(QWidget* Target)
{
    const QPointF at = QRectF(Target->rect()).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, Target->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Target, &e);
    }
}

// One kind of signal Qt emits from inside a control's own mouse or key
// handling, or a timer's tick: Wire connects the handler guarded and a
// counter after it, Act is the person's click or key (or the tick), and
// State says how the control stands after.
struct TGuardedSignalCase {
    const char* Name;
    // Act and State are outputs that Wire must fill. Raise and After are references to temporaries
    // that are gone once the Wire call ends, so a connected handler has to hold its own copy:
    // [raise] captures by value, and connect() copies after. Capturing either by reference would
    // leave it dangling by the first act.
    std::function<void(QWidget& Host, const std::function<void()>& Raise, const std::function<void()>& After,
                       std::function<void()>& Act, std::function<QString()>& State)>
        Wire;
    // Must hold exactly two entries, because the loop collects one per round and compares the
    // lists whole.
    QStringList States; // after the first and after the second act
};

} // namespace

// A person's click, key or right click, or a timer's tick, whose handler
// raises: the error is said once, the control's own handling finishes (the
// slot connected after the handler still runs, the control takes the click
// or key) and the next one runs the handler again. A handler connected
// straight to the signal instead skips the slots after it and the control's
// own clean-up; a timer's tick reaches notify(), which says the error, but
// the slots after the handler are skipped there too.
TEST(Application, AClickKeyOrTickWhoseHandlerRaisesIsSaidOnceAndTheControlGoesOn)
{
    const TGuardedSignalCase cases[] = {
        {"check box toggled",
         [](QWidget& host, const auto& raise, const auto& after, auto& act, auto& state) {
             // Starts unchecked, so the first click gives "bifat" and the second "nebifat".
             auto* box = new QCheckBox(QStringLiteral("Scanare"), &host);
             box->resize(120, 24);
             ConnectGuarded(box, &QCheckBox::toggled, &host, [raise] { raise(); });
             QObject::connect(box, &QCheckBox::toggled, &host, after);
             act = [box] { Click(box); };
             state = [box] { return box->isChecked() ? QStringLiteral("bifat") : QStringLiteral("nebifat"); };
         },
         {QStringLiteral("bifat"), QStringLiteral("nebifat")}},
        {"button group idClicked",
         [](QWidget& host, const auto& raise, const auto& after, auto& act, auto& state) {
             auto* group = new QButtonGroup(&host);
             auto* left = new QRadioButton(QStringLiteral("Stanga"), &host);
             auto* right = new QRadioButton(QStringLiteral("Dreapta"), &host);
             for (QRadioButton* b : {left, right})
                 b->resize(120, 24);
             group->addButton(left, 0);
             group->addButton(right, 1);
             ConnectGuarded(group, &QButtonGroup::idClicked, &host, [raise] { raise(); });
             QObject::connect(group, &QButtonGroup::idClicked, &host, after);
             // Clicks whichever button is not checked. At first neither is, so left gets the click
             // and the id is 0; then left is checked, so right gets it and the id is 1.
             act = [left, right] { Click(left->isChecked() ? right : left); };
             state = [group] { return QString::number(group->checkedId()); };
         },
         {QStringLiteral("0"), QStringLiteral("1")}},
        {"combo box activated",
         [](QWidget& host, const auto& raise, const auto& after, auto& act, auto& state) {
             auto* combo = new QComboBox(&host);
             // Filling an empty combo selects its first item, so Down goes from "Unu" to "Doi" and
             // then to "Trei".
             combo->addItems({QStringLiteral("Unu"), QStringLiteral("Doi"), QStringLiteral("Trei")});
             ConnectGuarded(combo, &QComboBox::activated, &host, [raise] { raise(); });
             QObject::connect(combo, &QComboBox::activated, &host, after);
             act = [combo] { Key(combo, Qt::Key_Down); };
             state = [combo] { return combo->currentText(); };
         },
         {QStringLiteral("Doi"), QStringLiteral("Trei")}},
        {"calendar activated",
         [](QWidget& host, const auto& raise, const auto& after, auto& act, auto& state) {
             auto* calendar = new QCalendarWidget(&host);
             calendar->setSelectedDate(QDate(2026, 12, 15));
             ConnectGuarded(calendar, &QCalendarWidget::activated, &host, [raise] { raise(); });
             QObject::connect(calendar, &QCalendarWidget::activated, &host, after);
             // The calendar shows its days in an inner table view, and that view takes the keys,
             // so they are sent there and not to the calendar.
             QTableView* days = calendar->findChild<QTableView*>();
             // Right moves the selection by a day and Return activates it, so one act emits
             // activated once: the 15th becomes the 16th, then the 17th.
             act = [days] {
                 Key(days, Qt::Key_Right);
                 Key(days, Qt::Key_Return);
             };
             state = [calendar] { return calendar->selectedDate().toString(Qt::ISODate); };
         },
         {QStringLiteral("2026-12-16"), QStringLiteral("2026-12-17")}},
        {"line edit textEdited",
         [](QWidget& host, const auto& raise, const auto& after, auto& act, auto& state) {
             auto* edit = new QLineEdit(&host);
             // textEdited comes from typing and not from setText(), so the act has to be a real
             // key event.
             ConnectGuarded(edit, &QLineEdit::textEdited, &host, [raise] { raise(); });
             QObject::connect(edit, &QLineEdit::textEdited, &host, after);
             act = [edit] { Key(edit, Qt::Key_A, QStringLiteral("a")); };
             state = [edit] { return edit->text(); };
         },
         {QStringLiteral("a"), QStringLiteral("aa")}},
        {"line edit returnPressed",
         [](QWidget& host, const auto& raise, const auto& after, auto& act, auto& state) {
             // Return changes no text, so the state stays "cauta" and the counters carry the proof
             // here.
             auto* edit = new QLineEdit(QStringLiteral("cauta"), &host);
             ConnectGuarded(edit, &QLineEdit::returnPressed, &host, [raise] { raise(); });
             QObject::connect(edit, &QLineEdit::returnPressed, &host, after);
             act = [edit] { Key(edit, Qt::Key_Return); };
             state = [edit] { return edit->text(); };
         },
         {QStringLiteral("cauta"), QStringLiteral("cauta")}},
        // A pick or a typed text a handler answers through the changed
        // signal: emitted inside the same key handling as activated and
        // textEdited.
        {"combo box currentIndexChanged",
         [](QWidget& host, const auto& raise, const auto& after, auto& act, auto& state) {
             auto* combo = new QComboBox(&host);
             combo->addItems({QStringLiteral("Unu"), QStringLiteral("Doi"), QStringLiteral("Trei")});
             // Connected after addItems(), which moves the index from -1 to 0 and emits this very
             // signal. Connected earlier, the handler would raise during the wiring and the counts
             // of round 1 would be off by one.
             ConnectGuarded(combo, &QComboBox::currentIndexChanged, &host, [raise] { raise(); });
             QObject::connect(combo, &QComboBox::currentIndexChanged, &host, after);
             act = [combo] { Key(combo, Qt::Key_Down); };
             state = [combo] { return combo->currentText(); };
         },
         {QStringLiteral("Doi"), QStringLiteral("Trei")}},
        {"editable combo box editTextChanged",
         [](QWidget& host, const auto& raise, const auto& after, auto& act, auto& state) {
             auto* combo = new QComboBox(&host);
             // Must come before lineEdit() is used: a combo that is not editable has none and
             // returns null.
             combo->setEditable(true);
             ConnectGuarded(combo, &QComboBox::editTextChanged, &host, [raise] { raise(); });
             QObject::connect(combo, &QComboBox::editTextChanged, &host, after);
             act = [combo] { Key(combo->lineEdit(), Qt::Key_B, QStringLiteral("b")); };
             state = [combo] { return combo->currentText(); };
         },
         {QStringLiteral("b"), QStringLiteral("bb")}},
        {"list currentRowChanged",
         [](QWidget& host, const auto& raise, const auto& after, auto& act, auto& state) {
             auto* list = new QListWidget(&host);
             list->addItems({QStringLiteral("Unu"), QStringLiteral("Doi"), QStringLiteral("Trei")});
             // Set before the connection, because moving from no row to row 0 emits
             // currentRowChanged too.
             list->setCurrentRow(0);
             ConnectGuarded(list, &QListWidget::currentRowChanged, &host, [raise] { raise(); });
             QObject::connect(list, &QListWidget::currentRowChanged, &host, after);
             act = [list] { Key(list, Qt::Key_Down); };
             state = [list] { return QString::number(list->currentRow()); };
         },
         {QStringLiteral("1"), QStringLiteral("2")}},
        {"line edit textChanged",
         [](QWidget& host, const auto& raise, const auto& after, auto& act, auto& state) {
             auto* edit = new QLineEdit(&host);
             ConnectGuarded(edit, &QLineEdit::textChanged, &host, [raise] { raise(); });
             QObject::connect(edit, &QLineEdit::textChanged, &host, after);
             act = [edit] { Key(edit, Qt::Key_A, QStringLiteral("a")); };
             state = [edit] { return edit->text(); };
         },
         {QStringLiteral("a"), QStringLiteral("aa")}},
        {"memo textChanged",
         [](QWidget& host, const auto& raise, const auto& after, auto& act, auto& state) {
             auto* memo = new QPlainTextEdit(&host);
             ConnectGuarded(memo, &QPlainTextEdit::textChanged, &host, [raise] { raise(); });
             QObject::connect(memo, &QPlainTextEdit::textChanged, &host, after);
             act = [memo] { Key(memo, Qt::Key_A, QStringLiteral("a")); };
             state = [memo] { return memo->toPlainText(); };
         },
         {QStringLiteral("a"), QStringLiteral("aa")}},
        {"spin box valueChanged",
         [](QWidget& host, const auto& raise, const auto& after, auto& act, auto& state) {
             auto* spin = new QSpinBox(&host);
             // Set before the connection so that it does not count as a change. Up then steps by
             // 1: 10 to 11 to 12.
             spin->setValue(10);
             ConnectGuarded(spin, &QSpinBox::valueChanged, &host, [raise] { raise(); });
             QObject::connect(spin, &QSpinBox::valueChanged, &host, after);
             act = [spin] { Key(spin, Qt::Key_Up); };
             state = [spin] { return QString::number(spin->value()); };
         },
         {QStringLiteral("11"), QStringLiteral("12")}},
        {"date edit dateChanged",
         [](QWidget& host, const auto& raise, const auto& after, auto& act, auto& state) {
             auto* date = new QDateEdit(QDate(2026, 12, 15), &host);
             date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
             // Up steps the current section. The format puts the year first, so the day is chosen
             // explicitly to get the 16th and then the 17th.
             date->setCurrentSection(QDateTimeEdit::DaySection);
             ConnectGuarded(date, &QDateEdit::dateChanged, &host, [raise] { raise(); });
             QObject::connect(date, &QDateEdit::dateChanged, &host, after);
             act = [date] { Key(date, Qt::Key_Up); };
             state = [date] { return date->date().toString(Qt::ISODate); };
         },
         {QStringLiteral("2026-12-16"), QStringLiteral("2026-12-17")}},
        {"scroll bar valueChanged",
         [](QWidget& host, const auto& raise, const auto& after, auto& act, auto& state) {
             auto* bar = new QScrollBar(Qt::Vertical, &host);
             // On a vertical bar Down raises the value by the single step of 1, so two presses go
             // from 0 to 2, well inside the range.
             bar->setRange(0, 10);
             ConnectGuarded(bar, &QScrollBar::valueChanged, &host, [raise] { raise(); });
             QObject::connect(bar, &QScrollBar::valueChanged, &host, after);
             act = [bar] { Key(bar, Qt::Key_Down); };
             state = [bar] { return QString::number(bar->value()); };
         },
         {QStringLiteral("1"), QStringLiteral("2")}},
        {"scroll bar actionTriggered",
         [](QWidget& host, const auto& raise, const auto& after, auto& act, auto& state) {
             auto* bar = new QScrollBar(Qt::Vertical, &host);
             bar->setRange(0, 10);
             // Qt emits actionTriggered after moving the slider position but before taking it over
             // as the value. An exception that escaped here would leave value() at 0, so the
             // states "1" and "2" show that the bar finished its work.
             ConnectGuarded(bar, &QScrollBar::actionTriggered, &host, [raise] { raise(); });
             QObject::connect(bar, &QScrollBar::actionTriggered, &host, after);
             act = [bar] { Key(bar, Qt::Key_Down); };
             state = [bar] { return QString::number(bar->value()); };
         },
         {QStringLiteral("1"), QStringLiteral("2")}},
        {"right click customContextMenuRequested",
         [](QWidget& host, const auto& raise, const auto& after, auto& act, auto& state) {
             auto* area = new QWidget(&host);
             area->resize(100, 100);
             area->setContextMenuPolicy(Qt::CustomContextMenu);
             ConnectGuarded(area, &QWidget::customContextMenuRequested, &host, [raise] { raise(); });
             QObject::connect(area, &QWidget::customContextMenuRequested, &host, after);
             // The platform normally turns a right click into a context menu event. Sending that
             // event directly avoids depending on which mouse action triggers it.
             act = [area] {
                 QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), area->mapToGlobal(QPoint(5, 5)));
                 QApplication::sendEvent(area, &e);
             };
             state = [area] { return area->isVisible() ? QStringLiteral("vizibil") : QStringLiteral("ascuns"); };
         },
         {QStringLiteral("vizibil"), QStringLiteral("vizibil")}},
        // A timer's tick is delivered through notify() as the keys are: a
        // handler that raises there skips the slots after it as well.
        {"timer timeout",
         [](QWidget& host, const auto& raise, const auto& after, auto& act, auto& state) {
             auto* timer = new QTimer(&host);
             // The hour keeps real ticks out of the test, so the counts come from the sent ones
             // alone. The timer must still be started, because QTimer answers a tick only if it
             // carries its own current id.
             timer->start(std::chrono::hours(1));
             ConnectGuarded(timer, &QTimer::timeout, &host, [raise] { raise(); });
             QObject::connect(timer, &QTimer::timeout, &host, after);
             act = [timer] {
                 // The tick the event dispatcher sends when the interval ends.
                 QTimerEvent tick(timer->timerId());
                 QApplication::sendEvent(timer, &tick);
             };
             state = [timer] { return timer->isActive() ? QStringLiteral("pornit") : QStringLiteral("oprit"); };
         },
         {QStringLiteral("pornit"), QStringLiteral("pornit")}},
        {"menu aboutToShow",
         [](QWidget& host, const auto& raise, const auto& after, auto& act, auto& state) {
             auto* menu = new QMenu(&host);
             menu->addAction(QStringLiteral("Plan"));
             ConnectGuarded(menu, &QMenu::aboutToShow, &host, [raise] { raise(); });
             QObject::connect(menu, &QMenu::aboutToShow, &host, after);
             // host is itself a reference to the loop's widget, so capturing it by reference stays
             // valid after Wire returns. popup() returns at once, where exec() would wait for the
             // menu to close; hide() then closes it so that the next round opens it afresh.
             act = [menu, &host] {
                 menu->popup(host.mapToGlobal(QPoint(10, 10)));
                 menu->hide();
             };
             state = [menu] { return menu->isVisible() ? QStringLiteral("deschis") : QStringLiteral("inchis"); };
         },
         {QStringLiteral("inchis"), QStringLiteral("inchis")}},
    };
    for (const TGuardedSignalCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Everything from here on is made anew for each row, so the messages and counters of one
        // control cannot leak into the next.
        TStateGuard state{PlatformState};
        QStringList said;
        TApplication::SetOnException([&](const std::exception& e) { said << QString::fromUtf8(e.what()); });
        // Parent of what Wire creates, directly or through a layout of its own, so the controls
        // are deleted with it at the end of the row.
        QWidget host;
        host.resize(400, 300);
        int raised = 0, after = 0;
        std::function<void()> act;
        std::function<QString()> stands;
        c.Wire(
            host,
            [&] {
                // Counted before the throw; after it the line would never run.
                ++raised;
                throw Exception(QStringLiteral("Refuzat"));
            },
            [&] { ++after; }, act, stands);
        // Shown after the wiring, because child widgets made before show() become visible with
        // their parent, while those added later stay hidden. The right click row reads that
        // visibility as its state.
        host.show();
        QStringList states;
        // The counts are checked after each act and must equal the round exactly. A lower one
        // means a handler or a later slot was skipped, a higher one that a signal came twice or an
        // error was said twice.
        for (int round = 1; round <= 2; ++round) {
            act();
            EXPECT_EQ(raised, round);
            EXPECT_EQ(after, round);
            EXPECT_EQ(said.size(), round);
            states << stands();
        }
        // value(0) gives an empty string if nothing was said, so the check fails cleanly where an
        // index into an empty list would be invalid.
        EXPECT_EQ(said.value(0), QStringLiteral("Refuzat"));
        EXPECT_EQ(states, c.States);
    }
}
