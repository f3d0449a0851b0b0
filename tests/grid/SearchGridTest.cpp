#include "framework/grid/TavrDBSearchGrids.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

struct TSearchFixture {
    TMemTable Table;
    TDataSource Source;
    TTavrDBSearchGrid Grid;

    TSearchFixture()
    {
        Table.FieldDefs().Add(QStringLiteral("DEN"), ftString, 30);
        Table.FieldDefs().Add(QStringLiteral("COD"), ftInteger);
        Table.Open();
        int cod = 1;
        for (const char* name : {"SCAUN", "MASA ROTUNDA", "DULAP", "MASA PATRATA", "BIROU"})
            Table.AppendRecord({QString::fromLatin1(name), cod++});
        Source.SetDataSet(&Table);
        Grid.resize(400, 200);
        Grid.SetDataSource(&Source);
        Grid.show();
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString())
    {
        QKeyEvent e(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(&Grid, &e);
    }
    void Type(const QString& text)
    {
        for (QChar c : text)
            Key(0, Qt::NoModifier, QString(c));
    }
    QString Current() const { return Table.FieldByName("DEN")->AsString(); }
};

} // namespace

TEST(SearchGrid, TypingFindsTheRowAndWordsAreTakenWhole)
{
    TSearchFixture f;
    // The grid sorts by its search column.
    f.Table.First();
    EXPECT_EQ(f.Current(), "BIROU");
    f.Type(QStringLiteral("ma"));
    EXPECT_EQ(f.Grid.SearchText(), "Ma") << "the first letter is upper-cased, the others stay as typed";
    f.Grid.SetSearchText(QString());
    f.Type(QStringLiteral("MASA R"));
    EXPECT_EQ(f.Current(), "MASA ROTUNDA");
    f.Grid.SetSearchText(QStringLiteral("MA"));
    struct TStep {
        int key;
        Qt::KeyboardModifiers mods;
        const char* text;
    };
    const TStep steps[] = {
        {Qt::Key_Right, Qt::NoModifier, "MAS"},
        {Qt::Key_Right, Qt::ControlModifier, "MASA "},
        {Qt::Key_Right, Qt::ControlModifier, "MASA ROTUNDA"},
        {Qt::Key_Left, Qt::ControlModifier, "MASA "},
        {Qt::Key_Left, Qt::ControlModifier, ""},
    };
    for (const TStep& s : steps) {
        f.Key(s.key, s.mods);
        EXPECT_EQ(f.Grid.SearchText(), s.text);
    }
    EXPECT_EQ(f.Current(), "MASA ROTUNDA");
}

TEST(SearchGrid, ATextNoRowStartsWithRefusesTheChoice)
{
    TSearchFixture f;
    f.Type(QStringLiteral("MASA"));
    EXPECT_TRUE(f.Grid.OkToChoose());
    f.Type(QStringLiteral("X"));
    EXPECT_EQ(f.Grid.SearchText(), "MASAX");
    EXPECT_FALSE(f.Grid.OkToChoose());
    f.Key(Qt::Key_Return);
    EXPECT_FALSE(f.Grid.OkToChoose());
    // Left takes one letter back; with no text it moves nowhere.
    f.Key(Qt::Key_Left);
    EXPECT_EQ(f.Grid.SearchText(), "MASA");
    const int col = f.Grid.Col();
    f.Grid.SetSearchText(QString());
    f.Key(Qt::Key_Left);
    EXPECT_EQ(f.Grid.Col(), col);
}

TEST(SearchGrid, NavigationEndsTheSearchUnlessSearchAlways)
{
    for (const bool always : {false, true}) {
        TSearchFixture f;
        f.Grid.SearchAlways = always;
        f.Type(QStringLiteral("D"));
        f.Key(Qt::Key_Down);
        EXPECT_EQ(f.Grid.SearchText(), always ? f.Current() : QString()) << always;
    }
}
