// The grid's own keys on rows a PostgreSQL table gives: every key the grid
// handles itself, with each modifier, in every mode a grid is used in
// (browsing, editing, inserting, read-only, marking rows), on the first, a
// middle and the last record. A key the grid leaves alone does what the
// platform's grid does with it: a platform grid on the same rows is its twin.
#include "data/ErpTestSupport.h"
#include "support/StateGuard.h"

#include "framework/controls/ControlsState.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/grid/TavrDBGrid.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QKeySequence>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

enum TMode { mBrowse, mEdit, mInsert, mReadOnly, mMarking };

const char* ModeName(TMode Mode)
{
    static const char* const names[] = {"browse", "edit", "insert", "read-only", "marking"};
    return names[Mode];
}

// What a key left behind: where the dataset stands and what the grid asked for.
struct TOutcome {
    TDataSetState State = dsInactive;
    int RecNo = 0;
    int Records = 0;
    std::set<qint64> Marks;
    QString Events;
    QString Copied;
};

class GridKeysServerTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        if (IsSkipped())
            return;
        Conn->ExecSQL(QStringLiteral("CREATE TEMP TABLE zq_keys (cod integer PRIMARY KEY, den varchar(20));"
                                     "INSERT INTO zq_keys VALUES (10, 'Alfa'), (20, 'Beta'), (30, 'Gama')"));
        ControlsState.FindTextExecuteGrid = [this](QWidget*, QWidget*, const QString&) { Events += "find "; };
        ControlsState.FindGridNext = [this](QWidget*) { Events += "next "; };
    }

    // One grid on its own query of the table, in Mode on record RecNo.
    struct TRig {
        TTavrDBSQLTable Table;
        TDataSource Source;
        std::unique_ptr<TCustomDBGrid> Grid;
    };
    std::unique_ptr<TRig> Rig(bool Ours, TMode Mode, int RecNo)
    {
        auto rig = std::make_unique<TRig>();
        rig->Table.SetConnection(Conn.get());
        rig->Table.SetSQL(QStringLiteral("SELECT * FROM zq_keys ORDER BY cod"));
        rig->Table.Open();
        rig->Source.SetDataSet(&rig->Table);
        TTavrDBGrid* ours = Ours ? new TTavrDBGrid : nullptr;
        rig->Grid.reset(Ours ? ours : new TCustomDBGrid);
        rig->Grid->resize(420, 200);
        rig->Grid->SetDataSource(&rig->Source);
        // Both with the options of ours, editing allowed.
        rig->Grid->SetOptions(TTavrDBGrid().Options() | dgEditing);
        if (ours) {
            ours->OnDeleteSelected = [this] { Events += "delete "; };
            ours->SetMultiSelectField(Mode == mMarking ? 0 : -1);
        }
        rig->Grid->show();
        rig->Table.SetRecNo(RecNo);
        if (Mode == mEdit)
            rig->Table.Edit();
        else if (Mode == mInsert)
            rig->Table.Insert();
        else if (Mode == mReadOnly)
            rig->Grid->SetReadOnly(true);
        else if (Mode == mMarking && ours)
            ours->AddRowSelected();
        return rig;
    }

    TOutcome Outcome(const TRig& R)
    {
        TOutcome o{R.Table.State(), R.Table.RecNo(), R.Table.RecordCount(), {}, Events,
                   QApplication::clipboard()->text()};
        if (auto* ours = qobject_cast<TTavrDBGrid*>(R.Grid.get()))
            if (const QList<qint64>* marked = ours->MultiSelectColl())
                o.Marks = std::set<qint64>(marked->begin(), marked->end());
        return o;
    }

    void Press(QWidget* Grid, int Key, Qt::KeyboardModifiers Mods)
    {
        Events.clear();
        QApplication::clipboard()->clear();
        QKeyEvent e(QEvent::KeyPress, Key, Mods);
        QApplication::sendEvent(Grid, &e);
    }

    TStateGuard Controls{ControlsState};
    QString Events;
};

std::set<qint64> Toggled(std::set<qint64> Marks, qint64 Code)
{
    if (!Marks.erase(Code))
        Marks.insert(Code);
    return Marks;
}

} // namespace

TEST_F(GridKeysServerTest, EveryKeyInEveryModeDoesWhatItsTableSaysOrWhatThePlatformGridDoes)
{
    const int keys[] = {Qt::Key_Up,     Qt::Key_Down,   Qt::Key_Left,   Qt::Key_Right, Qt::Key_PageUp,
                        Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End,    Qt::Key_Return, Qt::Key_Enter,
                        Qt::Key_Insert, Qt::Key_Delete, Qt::Key_C,      Qt::Key_F3,    Qt::Key_F4,
                        Qt::Key_F5,     Qt::Key_Escape, Qt::Key_Tab};
    const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                                               Qt::AltModifier, Qt::ShiftModifier | Qt::ControlModifier};
    const qint64 codes[] = {10, 20, 30};
    for (TMode mode : {mBrowse, mEdit, mInsert, mReadOnly, mMarking})
        for (int recNo : {1, 2, 3})
            for (int key : keys)
                for (Qt::KeyboardModifiers mods : modifiers) {
                    SCOPED_TRACE(QStringLiteral("%1 on record %2: %3")
                                     .arg(QLatin1String(ModeName(mode)))
                                     .arg(recNo)
                                     .arg(QKeySequence(QKeyCombination(mods, Qt::Key(key))).toString())
                                     .toStdString());
                    const bool ctrl = mods == Qt::ControlModifier, shift = mods == Qt::ShiftModifier;
                    const bool marking = mode == mMarking, readOnly = mode == mReadOnly;
                    auto ours = Rig(true, mode, recNo);
                    const TOutcome before = Outcome(*ours);
                    const qint64 current = before.State == dsInsert ? 0 : codes[recNo - 1];
                    const QString cell = before.State == dsInsert ? QString() : QString::number(current);
                    Press(ours->Grid.get(), key, mods);
                    const TOutcome after = Outcome(*ours);

                    // What the grid does itself, in its order; the rest is the platform's.
                    TOutcome expected = before;
                    bool own = true;
                    int platformKey = 0;
                    if (key == Qt::Key_Down && !(mods & Qt::ControlModifier) && recNo == 3 &&
                        before.State != dsInsert) {
                        if (!readOnly) {
                            // Appends a record as the dataset's Append does.
                            auto twin = Rig(false, mode, recNo);
                            twin->Table.Append();
                            expected = Outcome(*twin);
                            expected.Marks = before.Marks;
                        }
                    } else if ((key == Qt::Key_Insert || key == Qt::Key_C) && ctrl) {
                        expected.Copied = cell;
                    } else if (key == Qt::Key_Insert && shift) {
                    } else if (key == Qt::Key_F4 || key == Qt::Key_F5) {
                        expected.Events = key == Qt::Key_F4 ? QStringLiteral("find ") : QStringLiteral("next ");
                    } else if (key == Qt::Key_Delete && ctrl) {
                        if (!readOnly)
                            expected.Events = QStringLiteral("delete ");
                    } else if (marking && (key == Qt::Key_Return || key == Qt::Key_Enter) && (shift || ctrl)) {
                        expected.Marks = Toggled(before.Marks, current);
                    } else if (marking && (key == Qt::Key_Up || key == Qt::Key_Down) && shift) {
                        // The row left is unmarked going up, marked going down; then a plain move.
                        expected.Marks = before.Marks;
                        if (key == Qt::Key_Up)
                            expected.Marks.erase(current);
                        else
                            expected.Marks.insert(current);
                        own = false;
                        platformKey = key;
                    } else if (marking && ctrl &&
                               (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up ||
                                key == Qt::Key_Down)) {
                        expected.Marks.clear();
                    } else if (marking && shift && (key == Qt::Key_End || key == Qt::Key_Home)) {
                        // Every row from the current one to the last (or the first) changes its mark.
                        for (int r = recNo; r >= 1 && r <= 3; r += key == Qt::Key_End ? 1 : -1)
                            expected.Marks = Toggled(expected.Marks, codes[r - 1]);
                        EXPECT_EQ(after.Marks, expected.Marks);
                        EXPECT_EQ(after.Events, QString());
                        continue; // where the dataset stands afterwards is no part of it
                    } else {
                        own = false;
                    }
                    if (!own) {
                        // The platform's grid, given the same key (a plain one after a marking
                        // Shift+arrow), on the same rows in the same mode.
                        auto twin = Rig(false, mode, recNo);
                        Press(twin->Grid.get(), platformKey ? platformKey : key,
                              platformKey ? Qt::NoModifier : mods);
                        const TOutcome platform = Outcome(*twin);
                        expected.State = platform.State;
                        expected.RecNo = platform.RecNo;
                        expected.Records = platform.Records;
                        expected.Copied = platform.Copied;
                        expected.Events = QString();
                    }
                    EXPECT_EQ(after.State, expected.State);
                    EXPECT_EQ(after.RecNo, expected.RecNo);
                    EXPECT_EQ(after.Records, expected.Records);
                    EXPECT_EQ(after.Marks, expected.Marks);
                    EXPECT_EQ(after.Events, expected.Events);
                    EXPECT_EQ(after.Copied, expected.Copied);
                }
}
