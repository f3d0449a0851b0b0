// One cursor over a table's records edits one of them while another cursor
// over the same records works on them. The edit is posted by its record's
// number: what would drop that record from under it is refused before
// anything changes, and the edit then posts onto its own record; what
// leaves the record where it is lets the edit post as usual.
#include "DataSetTestSupport.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

TEST(MemTableOtherCursorEdit, WhatWouldDropTheEditedRecordIsRefusedAndTheEditKeepsItsRecord)
{
    const QByteArray saved = [] {
        auto t = MakePeopleTable();
        t->Open();
        AddPerson(*t, 9, "f");
        return t->SaveToBytes();
    }();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("none.zqm"));
    auto more = MakePeopleTable();
    more->Open();
    AddPerson(*more, 4, "d");

    const struct {
        const char* What;
        std::function<void(TMemTable&)> Do; // through the table, while its clone edits record 2
        const char* Refused; // what the refusal names; none when the edit is let be
        const char* Names; // through the clone, after its edit posted
        int Changes;       // left in the change log
    } cases[] = {
        // Emptying the table ends the clone's edit instead, the records
        // gone (MemTable.EmptyDataSetEndsTheEditsOfEveryCursorOverItsRecords).
        {"its changes cancelled", [](TMemTable& t) { t.CancelUpdates(); }, "Cannot cancel the changes", "a edited c", 3},
        {"a file loaded", [&](TMemTable& t) { t.LoadFromBytes(saved); }, "Cannot load the table", "a edited c", 3},
        {"a damaged file loaded", [](TMemTable& t) { t.LoadFromBytes(QByteArray("damaged")); }, "Cannot load the table", "a edited c", 3},
        {"a missing file loaded", [&](TMemTable& t) { t.LoadFromFile(missing); }, "Cannot load the table", "a edited c", 3},
        // The edit would be posted by the number of a record gone: onto the
        // next row, or past the last one.
        {"the edited record deleted",
         [](TMemTable& t) {
             t.SetRecNo(2);
             t.Delete();
         },
         "Cannot delete the record", "a edited c", 3},
        // The record stays where it is.
        {"sorted otherwise", [](TMemTable& t) { t.SetIndexFieldNames(QStringLiteral("NAME:D")); }, "",
         "a edited c", 3},
        {"another record deleted",
         [](TMemTable& t) {
             t.SetRecNo(3);
             t.Delete();
         },
         "", "a edited", 2},
        {"records appended", [&](TMemTable& t) { t.CopyDataSet(more.get(), {coAppend, coRestart}); }, "",
         "a edited c d", 4},
        // The records outlive the table the clone was made from.
        {"closed", [](TMemTable& t) { t.Close(); }, "", "a edited c", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        auto t = MakePeopleTable();
        t->Open();
        t->SetCachedUpdates(true);
        AddPerson(*t, 1, "a");
        AddPerson(*t, 2, "b");
        AddPerson(*t, 3, "c");
        TMemTable clone;
        clone.CloneCursor(t.get());
        clone.SetRecNo(2);
        clone.Edit();
        clone.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("edited"));

        QString refused;
        try {
            c.Do(*t);
        } catch (const EDatabaseError& e) {
            refused = e.Message();
        }
        if (*c.Refused) {
            EXPECT_TRUE(refused.startsWith(QStringLiteral("People: ") + QString::fromLatin1(c.Refused) +
                                           QStringLiteral(" while another cursor edits ")))
                << refused.toStdString();
            EXPECT_TRUE(refused.endsWith(QStringLiteral(": post or cancel it first"))) << refused.toStdString();
        } else
            EXPECT_EQ(refused, QString());
        ASSERT_EQ(clone.State(), dsEdit);
        clone.Post();
        EXPECT_EQ(clone.FieldByName(QStringLiteral("ID"))->AsInteger(), 2);
        EXPECT_EQ(Names(clone), c.Names);
        EXPECT_EQ(clone.ChangeCount(), c.Changes);
        if (*c.Refused) {
            EXPECT_EQ(Names(*t, "ID"), "1 2 3");
        } else if (t->Active()) {
            EXPECT_EQ(t->RecordCount(), clone.RecordCount());
        }
    }
}

// The table changes the record its clone edits so that it leaves the
// clone's filter: the clone keeps it until its edit is posted, which lands
// on that record and no other, never on the row the clone stood on next.
TEST(MemTableOtherCursorEdit, TheEditedRecordLeavingTheEditorsFilterKeepsTheEditOnIt)
{
    const struct {
        const char* What;
        const char* Index; // the clone's order
        bool ThenInsertInMiddle; // the table then adds a record in the middle, every view built anew
    } cases[] = {
        {"in the natural order", "", false},
        {"in the natural order, every view then built anew", "", true},
        {"sorted by name", "NAME", false},
        {"sorted by name, every view then built anew", "NAME", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        auto t = MakePeopleTable();
        t->Open();
        AddPerson(*t, 1, "a");
        AddPerson(*t, 2, "b");
        AddPerson(*t, 3, "c");
        TMemTable clone;
        clone.CloneCursor(t.get());
        clone.SetIndexFieldNames(QString::fromLatin1(c.Index));
        clone.SetFilter("ID < 10");
        clone.SetFiltered(true);
        ASSERT_TRUE(clone.Locate("ID", 2));
        clone.Edit();
        clone.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("edited"));

        ASSERT_TRUE(t->Locate("ID", 2));
        t->Edit();
        t->FieldByName(QStringLiteral("ID"))->SetAsInteger(20);
        t->Post();
        if (c.ThenInsertInMiddle) {
            t->SetRecNo(1);
            t->Insert();
            t->FieldByName(QStringLiteral("ID"))->SetAsInteger(0);
            t->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("z"));
            t->Post();
        }
        ASSERT_EQ(clone.State(), dsEdit);
        EXPECT_EQ(clone.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("edited"));
        clone.Post();
        // The edit's values went onto the record it was made on: its ID
        // among them, as the clone read it when the edit began.
        EXPECT_EQ(Names(*t, "ID"), c.ThenInsertInMiddle ? "0 1 2 3" : "1 2 3");
        EXPECT_EQ(Names(*t), c.ThenInsertInMiddle ? "z a edited c" : "a edited c");
    }
}
