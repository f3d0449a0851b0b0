/*
 * Checks the colour picker form, the parser for pasted colours, the built-in palette and the ways
 * in which controls open the picker. Fixture tests mostly write a Colors.dat whose cells have
 * known values into a temporary program folder, then either drive a TESelColor directly or let a
 * timer answer it while a modal call blocks. Cells are named by row and column from 1, but lists
 * of cells are indexed from 0, row by row. The picker, the guard and the start-up hooks work on
 * process-wide state, so tests hold a TStateGuard on the parts they change.
 */
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/controls/TavrDBButtons.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/controls/TavrTreeView.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/PozaFrm.h"
#include "framework/grid/GridStartup.h"
#include "framework/grid/SelColor.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/look/LookState.h"
#include "framework/look/TavrButton.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrNiceButton.h"
#include "framework/look/TavrTitle.h"
#include "framework/look/TavrTouchButton.h"
#include "platform/ControlColors.h"
#include "platform/PlatformState.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"
#include "support/ModalAnswerers.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <chrono>
#include <random>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the action on the first modal window of type T while it lives; a
// modal window left open past ModalHangBoundMs (counted from its opening,
// not from the helper's making) is closed.
template <class T>
class OnModal {
public:
    // Must be made before the call that opens the window: that call blocks, and only the timer,
    // ticking in the window's own event loop, gets the action run.
    explicit OnModal(std::function<void(T*)> action) : FAction(std::move(action))
    {
        FClock.start();
        FTimer.setInterval(5);
        // The lambda holds this, so the helper has to stay where it was built. The timer is a
        // member and takes the connection with it when the helper dies.
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // The time is taken again at each change of the active modal window, so a window
            // opened on top of another gets the full bound for itself, and so does the lower one
            // when it becomes active again.
            if (modal != FCurrent) {
                FCurrent = modal;
                FOpenedAt = FClock.elapsed();
            }
            auto* w = qobject_cast<T*>(modal);
            // The action runs at most once, and Done() is already true inside it. From then on a
            // window of type T also falls to the branch below, so one that the action failed to
            // close is closed when its time is up.
            if (w && !FDone) {
                FDone = true;
                FAction(w);
            } else if (modal && FClock.elapsed() - FOpenedAt > ModalHangBoundMs) {
                modal->close();
            }
        });
        FTimer.start();
    }
    bool Done() const { return FDone; }

private:
    std::function<void(T*)> FAction;
    QTimer FTimer;
    QElapsedTimer FClock;
    // Turns null when the window is destroyed, so a later window that happens to get the same
    // address still counts as a new one.
    QPointer<QWidget> FCurrent;
    qint64 FOpenedAt = 0;
    bool FDone = false;
};

// The colour of the picker's cell (2, 2) in the table WriteColors writes.
constexpr TColor kCell22 = 1000 + 20 + 1;

// A press of the mouse button at At, and its release.
void PressAndRelease(QWidget* W, QPoint At, Qt::MouseButton B)
{
    // sendEvent calls the handler directly, so a picker opened by the release has been answered
    // and closed by the time this function returns. The release passes NoButton as the buttons
    // still held, since the only one has just come up.
    QMouseEvent press(QEvent::MouseButtonPress, At, W->mapToGlobal(At), B, B, Qt::NoModifier);
    QApplication::sendEvent(W, &press);
    QMouseEvent up(QEvent::MouseButtonRelease, At, W->mapToGlobal(At), B, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(W, &up);
}

// Counts the pickers that open and answers the first with cell (2, 2),
// noting its title.
struct TPickerAnswer {
    int Opened = 0;
    QString Title;
    // The title is read before the click, while the form is sure to exist. Choosing cell (2, 2)
    // makes the blocked call return kCell22, 1000 + 20 + 1 = 1021, if the table came from
    // WriteColors with no other cells given.
    OnModal<TESelColor> Answer{[this](TESelColor* f) {
        ++Opened;
        Title = f->TitleCaption->text();
        f->GoToCell(2, 2);
        f->BColor->click();
    }};
};

// Name of a colour column's field, counted from 1 as the picker counts: C1 to C20.
QString C(int column) { return QStringLiteral("C%1").arg(column); }

// The 12 x 20 cells of a table, row by row.
QList<int> Cells(TMemTable& t)
{
    // Walks the table's own cursor and leaves it at the end, so a caller that goes on to edit a
    // cell has to go to it again. Cell (row, column) lands at index (row - 1) * 20 + column - 1;
    // (3, 4) is at 43.
    QList<int> cells;
    for (t.First(); !t.Eof(); t.Next())
        for (int c = 1; c <= SelColorColumns; ++c)
            cells << t.FieldByName(C(c))->AsInteger();
    return cells;
}

QList<int> CellsOfFile(const QString& file)
{
    TMemTable t;
    t.LoadFromFile(file);
    // Cod is the row number WriteColors stores; ordering by it makes a position in the list mean
    // the same cell as in the picker's table.
    t.SetIndexFieldNames(QStringLiteral("Cod"));
    return Cells(t);
}

// A colour table file whose cells are 1000 + position, but for the given ones.
void WriteColors(const QString& file, const QMap<int, int>& cells = {})
{
    TMemTable t;
    for (int c = 1; c <= SelColorColumns; ++c)
        t.FieldDefs().Add(C(c), ftInteger);
    t.FieldDefs().Add(QStringLiteral("Cod"), ftInteger);
    t.CreateDataSet();
    for (int r = 0; r < SelColorRows; ++r) {
        // Keys of the given cells count from 0: 2 * 20 + 4 = 44 is row 3, column 5 in the picker's
        // terms. The values have to follow the order of the field definitions, which is why Cod
        // goes last.
        QVariantList row;
        for (int c = 0; c < SelColorColumns; ++c)
            row << cells.value(r * SelColorColumns + c, 1000 + r * SelColorColumns + c);
        row << r;
        t.AppendRecord(row);
    }
    t.SaveToFile(file);
}

QList<int> BuiltIn()
{
    // Copied into a list of int so that it compares directly with what Cells returns.
    QList<int> cells;
    for (TColor c : BuiltInColors())
        cells << c;
    return cells;
}

class SelColorTest : public ::testing::Test {
protected:
    // Forms and controls released with deleteLater are destroyed here, while the temporary folder
    // and the state guard still exist; the fixture's members go only after TearDown.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Covers these two states only. A test that changes FormsState or LookState adds its own
    // guard. As the first member it is destroyed last, after the folder.
    TStateGuard state{CoreState, PlatformState};
    TempExeFolder exe;
};

} // namespace

TEST(PastedColorTest, WebColoursNumbersAndWhatIsSkipped)
{
    // A TColor has red in its low byte, while "#" text is written red first, so the byte pairs
    // change places: #123456 gives 0x563412. Decimal and "$" numbers are taken as they stand. An
    // unusable line gives nullopt and not 0, because 0 is a real colour, black.
    struct Case {
        const char* line;
        std::optional<TColor> colour;
    };
    // Spaces around the text are dropped, but one inside it spoils the line. "#" takes one to six
    // digits; nine digits after "$" and a decimal too large for 32 bits are refused, not cut
    // short.
    const Case cases[] = {
        {"#FF0000", 0x0000FF},
        {"#00ff00", 0x00FF00},
        {"#0000FF", 0xFF0000},
        {"  #123456  ", 0x563412},
        {"#F", 0x0F0000},   // padded on the left: 00000F
        {"#ABC", 0xBC0A00}, // 000ABC
        {"255", 255},
        {"16777215", 0xFFFFFF},
        {"$FF", 255},
        {"$00FF00", 0x00FF00}, // hexadecimal after "$" is BBGGRR already
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"#", std::nullopt},
        {"#1234567", std::nullopt},
        {"#GG0000", std::nullopt},
        {"#12 34", std::nullopt},
        {"$", std::nullopt},
        {"$12345678A", std::nullopt},
        {"rosu", std::nullopt},
        {"12.5", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(PastedColor(QString::fromLatin1(c.line)), c.colour);
    }
}

TEST(BuiltInColorsTest, GreysRunFromDarkToLightAndNoCellIsBlack)
{
    // Indexed as row * 20 + column from 0, so 11 * 20 is the start of the last row. The first
    // three cells of the first and last rows pin both ends of the grey range.
    const auto& colors = BuiltInColors();
    EXPECT_EQ(colors[0], 0x282C28);
    EXPECT_EQ(colors[1], 0x2B2B2F);
    EXPECT_EQ(colors[2], 0x2C2828);
    EXPECT_EQ(colors[11 * 20 + 0], 0xE5E9E5);
    EXPECT_EQ(colors[11 * 20 + 1], 0xECECF0);
    EXPECT_EQ(colors[11 * 20 + 2], 0xE8E4E4);
    // The picker reads a stored zero as 1, as the next test shows, so a black cell here would not
    // come back from a file as it was.
    for (TColor c : colors)
        EXPECT_NE(c, 0);
}

TEST_F(SelColorTest, OpeningWithBlackSelectsTheFirstCellHoldingOneAndOkGivesBlack)
{
    // Stored zeros read as 1; the first of them is at row 3, column 5.
    WriteColors(exe.File(QStringLiteral("Colors.dat")), {{2 * 20 + 4, 0}, {5 * 20 + 1, 0}, {7 * 20 + 8, 1}});
    // The planted cells are (3, 5), (6, 2) and (8, 9). All three read as 1, and black is looked up
    // as 1 too, so the first in row order is selected. The position is noted inside the action
    // because the form belongs to SelectColor and can't be reached after it.
    int row = 0, column = 0;
    OnModal<TESelColor> answer([&](TESelColor* f) {
        row = f->CDCulori->RecNo();
        column = f->CellColumn();
        f->BColor->click();
    });
    // The selected cell holds 1, yet the answer is 0: the stand for black is undone on the way
    // out.
    EXPECT_EQ(SelectColor(clBlack, QStringLiteral("Fundal")), clBlack);
    EXPECT_TRUE(answer.Done());
    EXPECT_EQ(row, 3);
    EXPECT_EQ(column, 5);
}

TEST_F(SelColorTest, OpeningFindsTheColourOrFallsBackToTheLastRow)
{
    WriteColors(exe.File(QStringLiteral("Colors.dat")));
    struct Case {
        TColor colour;
        int row, column;
    };
    // 1000 + 3 * 20 + 6 = 1066 is in row 4, column 7. The table ends at 1239, so 123456789 is in
    // no cell and the cursor goes to row 12, column 1, while FormColor still shows the colour
    // asked for.
    for (const Case& c : {Case{1000 + 3 * 20 + 6, 4, 7}, Case{123456789, 12, 1}}) {
        SCOPED_TRACE(c.colour);
        TESelColor form;
        // Colour and title have to be set before show(), since the position and caption checked
        // below are those the form takes on when it is shown.
        form.Culoare = c.colour;
        form.Titlu = QStringLiteral("Text");
        form.show();
        EXPECT_EQ(form.CDCulori->RecNo(), c.row);
        EXPECT_EQ(form.CellColumn(), c.column);
        EXPECT_EQ(form.LastX, c.column);
        EXPECT_EQ(form.FormColor(), c.colour);
        EXPECT_EQ(form.TitleCaption->text(),
                  QStringLiteral("Text - Alege culoare din paleta cu dublu click de mouse:"));
        form.hide();
    }
}

TEST_F(SelColorTest, PasteFillsDownTheColumnAndOnIntoTheNext)
{
    WriteColors(exe.File(QStringLiteral("Colors.dat")));
    TESelColor form;
    form.show();
    struct Case {
        const char* what;
        int row, column;
        const char* text;
        QList<std::tuple<int, int, int>> cells; // row, column, value
    };
    // The cases share one form and run in order, each on the table the last one left. In the
    // second, "nu" and the empty line use up no cell, so #000008 goes to row 2 and row 3 keeps
    // 1040. In the last, 5 fills (12, 20) and the other two values have nowhere to go.
    const Case cases[] = {
        {"two lines into column 3", 4, 3, "#FF0000\n255", {{4, 3, 255}, {5, 3, 255}, {6, 3, 1000 + 5 * 20 + 2}}},
        {"bad lines skipped", 1, 1, "7\r\nnu\r\n\r\n#000008\n", {{1, 1, 7}, {2, 1, 0x080000}, {3, 1, 1000 + 2 * 20}}},
        {"last row goes on at the first of the next column", 12, 6, "1\n2", {{12, 6, 1}, {1, 7, 2}}},
        // Nothing wraps round to the first column (the case before left 7 there).
        {"stops after column 20", 12, 20, "5\n6\n7", {{12, 20, 5}, {1, 20, 1019}, {1, 1, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form.GoToCell(c.row, c.column);
        form.PasteText(QString::fromLatin1(c.text));
        // Checked before the loop below moves the cursor: a paste has to end on the cell it began
        // from.
        EXPECT_EQ(form.CDCulori->RecNo(), c.row);
        EXPECT_EQ(form.CellColumn(), c.column);
        for (const auto& [row, column, value] : c.cells) {
            form.CDCulori->SetRecNo(row);
            EXPECT_EQ(form.CDCulori->FieldByName(C(column))->AsInteger(), value) << row << "," << column;
        }
    }
}

TEST_F(SelColorTest, ResetAndUndoReset)
{
    InteractiveMode = true;
    QuietAnswers = true; // "Resetez paleta?" answered Yes
    WriteColors(exe.File(QStringLiteral("Colors.dat")));
    TESelColor form;
    form.show();
    // This edit makes the table differ from the one WriteColors wrote, so the undo must bring back
    // the cells as they stood at the reset, 4242 included.
    form.GoToCell(2, 2);
    form.SetCellColor(4242);
    const QList<int> before = Cells(*form.CDCulori);
    form.ResetPaleta();
    EXPECT_EQ(Cells(*form.CDCulori), BuiltIn());
    EXPECT_TRUE(QFile::exists(exe.File(QStringLiteral("LastColors.dat"))));
    form.UndoReset();
    EXPECT_EQ(Cells(*form.CDCulori), before);
}

TEST_F(SelColorTest, ResetWithoutItsCopyKeepsTheTable)
{
    InteractiveMode = true;
    QuietAnswers = true;
    WriteColors(exe.File(QStringLiteral("Colors.dat")));
    // "LastColors.dat" cannot be written: a folder has its name.
    ASSERT_TRUE(QDir(exe.Path()).mkdir(QStringLiteral("LastColors.dat")));
    TESelColor form;
    const QList<int> before = Cells(*form.CDCulori);
    // The question is answered Yes, so only the failed copy holds the reset back. The old cells
    // may be replaced only once LastColors.dat has been written, or UndoReset would have nothing
    // to return to.
    form.ResetPaleta();
    EXPECT_EQ(Cells(*form.CDCulori), before);
}

TEST_F(SelColorTest, ResetAnsweredNoKeepsTheTable)
{
    WriteColors(exe.File(QStringLiteral("Colors.dat")));
    TESelColor form; // not interactive: the question has no answer
    const QList<int> before = Cells(*form.CDCulori);
    // A reset that isn't confirmed must not write a copy either, so the UndoReset that follows
    // finds none and has to leave the cells alone.
    form.ResetPaleta();
    EXPECT_EQ(Cells(*form.CDCulori), before);
    EXPECT_FALSE(QFile::exists(exe.File(QStringLiteral("LastColors.dat"))));
    form.UndoReset(); // nothing to undo
    EXPECT_EQ(Cells(*form.CDCulori), before);
}

TEST_F(SelColorTest, CancelReturnsTheColourPassedInAndStillSavesTheTable)
{
    const QString file = exe.File(QStringLiteral("Colors.dat"));
    WriteColors(file);
    const QList<int> old = CellsOfFile(file);
    OnModal<TESelColor> answer([](TESelColor* f) {
        f->GoToCell(3, 4);
        f->SetCellColor(777);
        f->BClose->click();
    });
    EXPECT_EQ(SelectColor(0x123456), 0x123456);
    EXPECT_TRUE(answer.Done());
    // Only index 2 * 20 + 3 = 43, cell (3, 4), may differ from the old file. Cancelling gives up
    // the choice of colour, not the edits to the palette.
    QList<int> expected = old;
    expected[2 * 20 + 3] = 777;
    EXPECT_EQ(CellsOfFile(file), expected);
    // The save keeps the file it replaces under the same name with "$$" added.
    EXPECT_EQ(CellsOfFile(file + QStringLiteral("$$")), old);
}

// A picker killed at any moment of its save at close: the backup is always
// there and whole, holding the table saved before or the one before that.
TEST_F(SelColorTest, KilledSaveAlwaysLeavesAWholeBackup)
{
    const QString file = exe.File(QStringLiteral("Colors.dat"));
    const QString backup = file + QStringLiteral("$$");
    WriteColors(file);
    TESelColor form;
    form.GoToCell(1, 1);
    const TColor firstColour = form.CellColor();
    const QList<int> first = Cells(*form.CDCulori);
    // Cells has moved the cursor to the end, and SetCellColor writes the current cell. The same
    // step after the next listing puts the cursor where the child processes need it.
    form.GoToCell(1, 1);
    form.SetCellColor(777);
    const QList<int> second = Cells(*form.CDCulori);
    ASSERT_NE(first, second);
    form.GoToCell(1, 1);
    // One timed save gives the scale for the kill delays. It also sets up the first backup: the
    // file now holds the second table and "$$" the first.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(form.SaveColors());
    const auto save = std::chrono::steady_clock::now() - start;
    // The fixed seed repeats the same fractions of a save from run to run.
    std::mt19937 random(20240611);
    for (int trial = 0; trial < 12; ++trial) {
        SCOPED_TRACE(trial);
        int saved[2];
        ASSERT_EQ(::pipe(saved), 0);
        // The child edits its own copy of the form, so the parent's never changes. The files are
        // shared, and each trial starts from whatever the last killed child left in them.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves the two tables in turn until killed, a byte after each.
            ::close(saved[0]);
            // Never returns, so the child can't run on into the rest of the test; it ends by the
            // kill. Even rounds save the first table and odd ones the second, so any whole file
            // equals one of the two.
            for (int n = 0;; ++n) {
                form.SetCellColor(n % 2 ? 777 : firstColour);
                form.SaveColors();
                (void)!::write(saved[1], "x", 1);
            }
        }
        ::close(saved[1]);
        // After a first save the kill falls inside the next.
        char c;
        // Blocks until the child's first save is done. The parent has closed its own writing end,
        // so if the child died early this reads 0 bytes and fails instead of waiting for ever.
        ASSERT_EQ(::read(saved[0], &c, 1), 1);
        // Waits between nothing and one whole save: with a save of 4 ms and a fraction of 0.25,
        // the kill comes after 1 ms.
        std::this_thread::sleep_for(save * std::uniform_real_distribution<double>(0, 1)(random));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(saved[0]);
        ASSERT_TRUE(QFile::exists(backup));
        const QList<int> kept = CellsOfFile(backup);
        // Either table is right, since the kill may fall before or after the backup is renewed. A
        // half-written file would match neither.
        EXPECT_TRUE(kept == first || kept == second);
        const QList<int> now = CellsOfFile(file);
        EXPECT_TRUE(now == first || now == second);
    }
}

TEST_F(SelColorTest, DamagedFileGivesTheBuiltInPaletteAndIsReplacedAtClose)
{
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // Tables that load correctly but lack what the picker needs: this one has no Cod, the next has
    // Cod but text in C1 and no other colour column.
    TMemTable wrong;
    wrong.FieldDefs().Add(QStringLiteral("C1"), ftInteger);
    wrong.FieldDefs().Add(QStringLiteral("X"), ftInteger);
    wrong.CreateDataSet();
    wrong.AppendRecord({5, 6});
    TMemTable noColours;
    noColours.FieldDefs().Add(QStringLiteral("Cod"), ftInteger);
    noColours.FieldDefs().Add(QStringLiteral("C1"), ftString, 10);
    noColours.CreateDataSet();
    noColours.AppendRecord({0, QStringLiteral("rosu")});
    const Case cases[] = {
        {"not a table", QByteArray("nu este un tabel")},
        {"a table without Cod", wrong.SaveToBytes()},
        {"Cod without the colour columns", noColours.SaveToBytes()},
        {"another layout, refused before its records", ForeignMemTableFile()},
    };
    QString traced;
    // Each trace line replaces the one before, so the check at the end of a case sees the last
    // line.
    PlatformState.TraceLineReceiver = [&traced](const QString& Prefix, const QString& Text) { traced = Prefix + Text; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        traced.clear();
        exe.Write(QStringLiteral("Colors.dat"), c.bytes);
        // Removes the backup left by the case before, so the one compared below can only come from
        // this case's save.
        QFile::remove(exe.File(QStringLiteral("Colors.dat$$")));
        {
            // The palette is already the built-in one before the form is shown. Closing writes it
            // to Colors.dat and keeps the damaged bytes unchanged under "$$". The block destroys
            // the form before the files are read.
            TESelColor form;
            EXPECT_EQ(Cells(*form.CDCulori), BuiltIn());
            form.show();
            form.BClose->click();
        }
        EXPECT_EQ(CellsOfFile(exe.File(QStringLiteral("Colors.dat"))), BuiltIn());
        EXPECT_EQ(exe.Read(QStringLiteral("Colors.dat$$")), c.bytes);
        EXPECT_FALSE(traced.contains(QLatin1String("UTF-8"))) << qPrintable(traced);
    }
}

TEST_F(SelColorTest, ColourDialogEditsTheCellAndUndoTakesItBack)
{
    WriteColors(exe.File(QStringLiteral("Colors.dat")));
    TESelColor form;
    form.show();
    form.GoToCell(5, 9);
    const int before = form.CellColor();
    // Made before EditCellColor, which blocks while the dialog is open. Red 0x11 goes to the low
    // byte and blue 0x33 to the high one, giving 0x332211; LastCuloare keeps the old value, 1088,
    // for UndoCell.
    OnModal<QColorDialog> pick([](QColorDialog* d) {
        d->setCurrentColor(QColor(0x11, 0x22, 0x33));
        d->accept();
    });
    form.EditCellColor();
    EXPECT_TRUE(pick.Done());
    EXPECT_EQ(form.CellColor(), 0x332211);
    EXPECT_EQ(form.LastCuloare, before);
    EXPECT_EQ(form.FormColor(), 0x332211);
    form.UndoCell();
    EXPECT_EQ(form.CellColor(), before);
}

TEST_F(SelColorTest, TypedHexWritesTheCellAndKeepsTheEntry)
{
    WriteColors(exe.File(QStringLiteral("Colors.dat")));
    TESelColor form;
    form.show();
    form.GoToCell(1, 1);
    EXPECT_EQ(form.Hex->text(), QStringLiteral("0003E8")); // 1000
    EXPECT_EQ(form.eCuloare->text(), QStringLiteral("1000"));
    form.Hex->setFocus();
    // With all the text selected the first key replaces it, so the entry ends as "0a0" and not as
    // an addition to "0003E8". Read as a hexadecimal number that is 160, which the decimal entry
    // shows.
    form.Hex->selectAll();
    for (QChar ch : QStringLiteral("0a0")) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(form.Hex, &key);
    }
    EXPECT_EQ(form.CellColor(), 0xA0);
    EXPECT_EQ(form.Hex->text(), QStringLiteral("0a0")); // not rewritten while typed
    EXPECT_EQ(form.eCuloare->text(), QStringLiteral("160"));
    // The typed value has been posted; the record must not be left in edit state.
    EXPECT_EQ(form.CDCulori->State(), dsBrowse);
}

TEST_F(SelColorTest, DefaultColorsTextHasOneLinePerRowAndAnEmptyLineAfter)
{
    WriteColors(exe.File(QStringLiteral("Colors.dat")));
    TESelColor form;
    form.WriteDefaultColors();
    const QByteArray text = exe.Read(QStringLiteral("DefaultColors.dat"));
    const QList<QByteArray> lines = text.split('\n');
    // Each of the 12 rows gives its own line and an empty one, 24 line ends in all, and splitting
    // at them leaves 25 pieces, the last empty.
    ASSERT_EQ(lines.size(), 2 * SelColorRows + 1);
    EXPECT_EQ(lines[0], QByteArray("1000,1001,1002,1003,1004,1005,1006,1007,1008,1009,1010,1011,1012,1013,1014,"
                                   "1015,1016,1017,1018,1019,\r"));
    EXPECT_EQ(lines[1], QByteArray("\r"));
    EXPECT_TRUE(lines.last().isEmpty());
}

TEST_F(SelColorTest, GuardedEntryDoesNotOpenASecondPicker)
{
    TStateGuard forms{FormsState};
    // Cleared so that the refusal below comes from the picker that is already open and not from
    // the flag.
    FormsState.FormJustClosed = false;
    WriteColors(exe.File(QStringLiteral("Colors.dat")));
    TColor inner = 0;
    OnModal<TESelColor> answer([&](TESelColor* f) {
        inner = SelectColorGuarded(0x00ABCDEF);
        f->BClose->click();
    });
    EXPECT_EQ(SelectColor(0x10), 0x10);
    EXPECT_EQ(inner, 0x00ABCDEF);
    EXPECT_EQ(ESelColor(), nullptr);
}

// The guard opens no picker while the just-closed flag is set, which it is
// from start-up on and again after a data edit form closes; with the flag
// cleared it opens one picker, and clears the flag after it.
TEST_F(SelColorTest, GuardedEntryOpensThePickerOnlyWhileNoFormJustClosed)
{
    TStateGuard forms{FormsState};
    WriteColors(exe.File(QStringLiteral("Colors.dat")));
    TPickerAnswer answer;
    ASSERT_TRUE(FormsState.FormJustClosed);
    // No window opens here, so the helper still has its single answer to give to the second call.
    EXPECT_EQ(SelectColorGuarded(0x0000AB), 0x0000AB);
    EXPECT_EQ(answer.Opened, 0);
    EXPECT_TRUE(FormsState.FormJustClosed);
    FormsState.FormJustClosed = false;
    EXPECT_EQ(SelectColorGuarded(0x0000AB), kCell22);
    EXPECT_EQ(answer.Opened, 1);
    EXPECT_FALSE(FormsState.FormJustClosed);
}

TEST_F(SelColorTest, StartUpPutsThePickerBehindTheTitleBarAndTheGuardedHook)
{
    TStateGuard hooks{LookState, FormsState};
    // Installs both hooks: the title bar gets the plain picker, which takes a caption, and
    // LookState the guarded one.
    InitGridUnit();
    ASSERT_TRUE(TitleBarServices().SelectColor);
    ASSERT_TRUE(LookState.SelectColorGuarded);
    FormsState.FormJustClosed = false;
    WriteColors(exe.File(QStringLiteral("Colors.dat")));
    TColor guarded = 0;
    OnModal<TESelColor> answer([&](TESelColor* f) {
        EXPECT_EQ(f->TitleCaption->text(), QStringLiteral("Titlu - Alege culoare din paleta cu dublu click de mouse:"));
        // Called while the title bar's picker is open, so it must hand back the colour it was
        // given. The flag is already clear and can't be the cause.
        guarded = LookState.SelectColorGuarded(0x0000AB);
        f->GoToCell(2, 2);
        f->BColor->click();
    });
    EXPECT_EQ(TitleBarServices().SelectColor(0x10, QStringLiteral("Titlu")), 1000 + 20 + 1);
    EXPECT_EQ(guarded, 0x0000AB);
}

// Every caller of the guarded picker, through the hook start-up installs: a
// right release on a colour button (nice, touch, glass and the data-state
// ones), a tab control, a tree or a data grid's top-left cell opens no picker from start-up on, and the
// colour stays; with the just-closed flag cleared it opens one picker
// (without the button's caption in its title), whose choice the control
// takes, and clears the flag after it; once a data edit form has closed, no
// picker again. The left button never asks.
TEST_F(SelColorTest, EveryRightReleaseThatAsksTheGuardedPickerFindsItClosedFromStartUp)
{
    TStateGuard hooks{LookState, FormsState};
    InitGridUnit();
    WriteColors(exe.File(QStringLiteral("Colors.dat")));
    const TColor start = 0x0000AB;
    QWidget form;
    form.resize(300, 200);
    struct Case {
        const char* Name;
        // The widget that receives the mouse events. For the tree and the grid this is the
        // viewport, while the colour is read from the control itself.
        QWidget* Control;
        std::function<TColor()> Color;
        TTavrNiceButton* Button;
        QPoint At;
    };
    std::vector<Case> cases;
    // The caption is there so that the title check can tell if it leaks into the picker.
    // LightColor starts at 5 so that its return to 0 after a choice can be seen.
    const auto addButton = [&](const char* name, TTavrNiceButton* b) {
        b->setText(QStringLiteral("Culoare"));
        b->setGeometry(10, 10, 120, 30);
        b->IsColorButton = true;
        b->SetColor(start);
        b->LightColor = 5;
        cases.push_back({name, b, [b] { return b->Color(); }, b, b->rect().center()});
    };
    addButton("nice button", new TTavrNiceButton(&form));
    addButton("touch button", new TTavrTouchButton(&form));
    addButton("glass button", new TTavrGlassButton(&form));
    addButton("data-state nice button", new TTavrDBNiceButton(&form));
    addButton("data-state touch button", new TTavrDBTouchButton(&form));
    addButton("data-state glass button", new TTavrDBGlassButton(&form));
    auto* tabs = new TTavrTabCtrl32(&form);
    tabs->setGeometry(10, 10, 200, 120);
    tabs->SetMisterColor(start);
    cases.push_back({"tab control", tabs, [tabs] { return tabs->MisterColor(); }, nullptr, {100, 60}});
    auto* tree = new TTavrTreeView(&form);
    tree->setGeometry(10, 10, 200, 120);
    SetControlColor(tree, start);
    cases.push_back({"tree", tree->viewport(), [tree] { return ControlColor(tree); }, nullptr, {20, 20}});
    auto* grid = new TTavrDBGrid(&form);
    grid->setGeometry(10, 10, 200, 120);
    grid->SetColor(start);
    // An empty rectangle would put the click outside the cell, and the check that no picker opens
    // would then pass for the wrong reason.
    const QRect corner = grid->GetCellRect(0, 0);
    ASSERT_FALSE(corner.isEmpty());
    cases.push_back(
        {"data grid's top-left cell", grid->viewport(), [grid] { return grid->Color(); }, nullptr, corner.center()});
    // The flag as start-up left it, and then as the last case's data edit
    // form left it.
    for (const Case& c : cases) {
        const std::function<TColor()>& color = c.Color;
        // A new helper for each control, as one helper answers only once.
        TPickerAnswer answer;
        ASSERT_TRUE(FormsState.FormJustClosed) << c.Name;
        PressAndRelease(c.Control, c.At, Qt::RightButton);
        EXPECT_EQ(answer.Opened, 0) << c.Name;
        EXPECT_EQ(color(), start) << c.Name;
        EXPECT_TRUE(FormsState.FormJustClosed) << c.Name;

        // The flag is now the only thing changed since the refused click. The left button is tried
        // first, while a picker could open, to show that it doesn't ask for one.
        FormsState.FormJustClosed = false;
        PressAndRelease(c.Control, c.At, Qt::LeftButton);
        EXPECT_EQ(answer.Opened, 0) << c.Name;
        PressAndRelease(c.Control, c.At, Qt::RightButton);
        EXPECT_EQ(answer.Opened, 1) << c.Name;
        EXPECT_FALSE(answer.Title.startsWith(QStringLiteral("Culoare"))) << c.Name;
        EXPECT_EQ(color(), kCell22) << c.Name;
        EXPECT_FALSE(FormsState.FormJustClosed) << c.Name;
        if (c.Button) {
            EXPECT_EQ(c.Button->LightColor, 0) << c.Name;
        }

        // Closing this form sets the flag again. The last refusal of this case needs that, and so
        // does the check at the start of the next one.
        TTavrDBEditForm edit;
        edit.show();
        edit.close();
        ASSERT_TRUE(FormsState.FormJustClosed) << c.Name;
        PressAndRelease(c.Control, c.At, Qt::RightButton);
        EXPECT_EQ(answer.Opened, 1) << c.Name;
        EXPECT_EQ(color(), kCell22) << c.Name;
    }
}

// The framework's plain colour button asks the plain picker, not the
// guarded one: its right release opens the picker while the just-closed
// flag is set too, and the choice becomes its colour.
TEST_F(SelColorTest, ARightReleaseOnAPlainColourButtonOpensThePickerWhileTheFlagIsSet)
{
    TStateGuard hooks{LookState, FormsState};
    InitGridUnit();
    WriteColors(exe.File(QStringLiteral("Colors.dat")));
    QWidget form;
    form.resize(200, 80);
    TTavrButton button(&form);
    button.setGeometry(10, 10, 120, 30);
    button.SetColor(0x0000AB);
    // Nothing here sets the property, so a plain button is a colour button from the start, unlike
    // the nice buttons above, which have it set by hand.
    ASSERT_TRUE(button.IsColorButton);
    TPickerAnswer answer;
    ASSERT_TRUE(FormsState.FormJustClosed);
    PressAndRelease(&button, button.rect().center(), Qt::RightButton);
    EXPECT_EQ(answer.Opened, 1);
    EXPECT_EQ(button.Color(), kCell22);
}

TEST_F(SelColorTest, PickOpensTheScreenColourPickerAndKeepsThePicker)
{
    QString viewerCaption;
    OnModal<TESelColor> answer([&](TESelColor* f) {
        EXPECT_EQ(f->BPick->toolTip(), QStringLiteral("Alege culori de pe screenshot"));
        // The second helper has to exist before the click, because the click runs the viewer as a
        // modal window inside this action and returns only when the viewer is closed. The picker
        // must still be visible then.
        OnModal<TFrmPoza> viewer([&](TFrmPoza* v) {
            viewerCaption = v->windowTitle();
            v->close();
        });
        f->BPick->click();
        EXPECT_TRUE(viewer.Done());
        EXPECT_TRUE(f->isVisible());
        f->BClose->click();
    });
    SelectColor(clRed, QStringLiteral("Fundal"));
    EXPECT_TRUE(answer.Done());
}

TEST_F(SelColorTest, TheBarsButtonsAreGlassButtonsOfTheirKinds)
{
    TESelColor form;
    // The pointers are plain QPushButton ones, so the cast below tests the real class of each
    // button. It gives null for another class, hence the ASSERT before the pointer is used.
    const struct {
        QPushButton* button;
        int kind;
        const char* caption;
        const char* hint;
    } cases[] = {
        {form.BColor, mkOK, "Culoare curenta", "Culoare celula curenta"},
        {form.BClose, mkXRosu, "", ""},
        {form.BEdit, mkColorPick, "", "Edit culoare"},
        {form.BPick, mkScreenshot, "Pick#colors", "Alege culori de pe screenshot"},
    };
    for (const auto& c : cases) {
        auto* glass = qobject_cast<TTavrGlassButton*>(c.button);
        ASSERT_NE(glass, nullptr) << c.button->objectName().toStdString();
        EXPECT_EQ(glass->Kind(), c.kind) << c.button->objectName().toStdString();
        EXPECT_EQ(glass->Caption(), QString::fromUtf8(c.caption)) << c.button->objectName().toStdString();
        EXPECT_EQ(glass->toolTip(), QString::fromUtf8(c.hint)) << c.button->objectName().toStdString();
    }
}
