#include "framework/grid/TavrDBColumn.h"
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

    explicit TSearchFixture(bool KeepSourceOrder = false)
    {
        Grid.KeepSourceOrder = KeepSourceOrder;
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
    QStringList Order()
    {
        QStringList names;
        for (Table.First(); !Table.Eof(); Table.Next())
            names << Current();
        return names;
    }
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

// A pick-list shows its rows in its source's order: typing goes to the first
// row in that order that starts with the text, and only the user's sort by a
// title changes the order.
TEST(SearchGrid, KeepingTheSourceOrderUntilTheUserSorts)
{
    TSearchFixture f(true);
    const QStringList source{"SCAUN", "MASA ROTUNDA", "DULAP", "MASA PATRATA", "BIROU"};
    EXPECT_EQ(f.Order(), source);
    f.Table.First();
    f.Type(QStringLiteral("ma"));
    EXPECT_EQ(f.Current(), "MASA ROTUNDA");
    EXPECT_TRUE(f.Grid.OkToChoose());
    f.Type(QStringLiteral("SA P"));
    EXPECT_EQ(f.Current(), "MASA PATRATA");
    f.Type(QStringLiteral("X"));
    EXPECT_EQ(f.Current(), "MASA PATRATA") << "no row starts with the text: the row stays";
    EXPECT_FALSE(f.Grid.OkToChoose());
    f.Grid.SetSearchText(QString());
    EXPECT_EQ(f.Order(), source);

    TTavrDBColumn* den = f.Grid.Column(0);
    den->Sortable = true;
    f.Grid.SetSortedColumn(den);
    EXPECT_EQ(f.Order(), (QStringList{"BIROU", "DULAP", "MASA PATRATA", "MASA ROTUNDA", "SCAUN"}));
    f.Table.Last();
    f.Type(QStringLiteral("MA"));
    EXPECT_EQ(f.Current(), "MASA PATRATA") << "sorted: the nearest row in that order";
}
