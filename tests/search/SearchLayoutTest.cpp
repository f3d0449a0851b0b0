// Where the search form opens beside its control, how tall its info panel
// may be, and the grid columns a view design adds.
#include "framework/search/TavrSearchLayout.h"
#include "framework/search/TavrSuplimColumns.h"
#include "framework/data/TavrGridFilter.h"
#include "grid/GridTestSupport.h"

#include <gtest/gtest.h>

TEST(SearchLayout, PlacementBesideTheControl)
{
    struct Case {
        const char* what;
        QPoint origin;
        QSize control, form;
        int ppi;
        QRect expected;
    };
    const QSize screen(1920, 1080);
    const std::vector<Case> cases = {
        {"room below and right", {100, 100}, {200, 20}, {640, 420}, 96, {100, 120, 640, 420}},
        {"no room below: above", {100, 900}, {200, 20}, {640, 420}, 96, {100, 480, 640, 420}},
        {"room neither way, more below", {100, 300}, {200, 20}, {640, 900}, 96, {100, 320, 640, 732}},
        {"room neither way, more above", {100, 700}, {200, 20}, {640, 900}, 96, {100, 0, 640, 700}},
        {"no room right: right edges aligned", {1500, 100}, {200, 20}, {640, 420}, 96, {1060, 120, 640, 420}},
        {"too wide, more right", {300, 100}, {100, 20}, {1800, 420}, 96, {300, 120, 1615, 420}},
        {"too wide, more left", {1500, 100}, {300, 20}, {1900, 420}, 96, {0, 120, 1800, 420}},
        {"fits at 96 pixels per inch", {0, 600}, {100, 20}, {640, 420}, 96, {0, 620, 640, 420}},
        {"the same at 192 goes above", {0, 600}, {100, 20}, {640, 420}, 192, {0, 180, 640, 420}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceBesideControl(c.origin, c.control, c.form, screen, c.ppi), c.expected) << c.what;
}

TEST(SearchLayout, InfoPanelHeightFromTheStoredValue)
{
    struct Case {
        int stored, current, body, filter, expected;
    };
    const std::vector<Case> cases = {
        {400, 100, 405, 46, 259}, {150, 100, 405, 46, 150}, {0, 123, 405, 46, 123},
        {-5, 123, 405, 46, 123},  {400, 100, 150, 46, 70},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InfoPanelHeight(c.stored, c.current, c.body, c.filter), c.expected)
            << c.stored << " in " << c.body << " less " << c.filter;
}

TEST(SuplimColumns, DesignColumnsJoinTheGridOnce)
{
    TGridFixture f(Codes(3));
    auto table = std::make_unique<TMemTable>();
    table->FieldDefs().Add(QStringLiteral("COD"), ftLargeint);
    table->FieldDefs().Add(QStringLiteral("cant"), ftInteger);
    table->FieldDefs().Add(QStringLiteral("den2"), ftString, 20);
    table->FieldDefs().Add(QStringLiteral("val"), ftFloat);
    table->Open();
    table->AppendRecord({qint64(1), 5, QStringLiteral("x"), 2.5});
    f.Source.SetDataSet(table.get());
    // The form's own columns, as its description gives them.
    f.Grid.Columns().Clear();
    f.Grid.Columns().Add()->SetFieldName(QStringLiteral("COD"));
    const int before = f.Grid.Columns().Count();

    AddSuplimColumns(&f.Grid,
                     QStringLiteral(", x.COD as cod /*lc*/, CAST(y.Q as integer) as cant /*lc*/, y.DEN as den2 "
                                    "/*lc*/, y.V as val /*lc*/, y.FARA /*lc*/, z.A as dupa"),
                     QStringLiteral("<den2 DENUMIRE lunga den2>, <val Valoare val>"));
    // COD is there already (any case); the piece without alias ends the list.
    ASSERT_EQ(f.Grid.Columns().Count(), before + 3);
    TTavrDBColumn* cant = f.Grid.GetColumnByFieldName(QStringLiteral("cant"));
    ASSERT_NE(cant, nullptr);
    EXPECT_EQ(cant->Title()->Caption(), QStringLiteral("Cant"));
    EXPECT_EQ(cant->Width(), 50);
    EXPECT_EQ(cant->Title()->Alignment, taCenter);
    EXPECT_TRUE(cant->ReadOnly());
    EXPECT_TRUE(cant->Sortable);
    EXPECT_EQ(cant->Alignment(), taRightJustify);
    EXPECT_EQ(cant->DisplayFormat(), QStringLiteral("###0"));
    TTavrDBColumn* den = f.Grid.GetColumnByFieldName(QStringLiteral("den2"));
    EXPECT_EQ(den->Title()->Caption(), QStringLiteral("Denumire lunga"));
    EXPECT_EQ(den->Alignment(), taLeftJustify);
    TTavrDBColumn* val = f.Grid.GetColumnByFieldName(QStringLiteral("val"));
    EXPECT_EQ(val->Title()->Caption(), QStringLiteral("Valoare"));
    EXPECT_EQ(val->DisplayFormat(), QStringLiteral("#,##0.###"));
    EXPECT_EQ(f.Grid.GetColumnByFieldName(QStringLiteral("dupa")), nullptr);

    // Again: nothing is added twice.
    AddSuplimColumns(&f.Grid, QStringLiteral(", y.DEN as DEN2"), QString());
    EXPECT_EQ(f.Grid.Columns().Count(), before + 3);
    f.Source.SetDataSet(f.Table.get());
}

// An extra column reads its filter cells by what its field holds, as the
// form's own columns do: it joins the grid after the show gave those their
// kinds, so it takes its own when it is added (a bigint, a BCD number, a
// boolean and a time stamp included; a time of day reads texts). Dates
// and times are typed through the date mask.
TEST(SuplimColumns, EachExtraColumnReadsItsCellsByItsFieldsType)
{
    struct TCase {
        const char* Name;
        TFieldType Type;
        int Kind;
        const char* EditMask;
    };
    const TCase cases[] = {
        {"si", ftSmallint, fvNumber, ""},     {"i", ftInteger, fvNumber, ""},      {"bi", ftLargeint, fvNumber, ""},
        {"f", ftFloat, fvNumber, ""},         {"fb", ftFMTBcd, fvNumber, ""},      {"b", ftBCD, fvNumber, ""},
        {"cu", ftCurrency, fvNumber, ""},     {"bo", ftBoolean, fvYesNo, ""},      {"d", ftDate, fvDate, "99.99.9999"},
        {"dt", ftDateTime, fvDate, "99.99.9999"}, {"tm", ftTime, fvText, "99.99.9999"}, {"s", ftString, fvText, ""},
        {"ws", ftWideString, fvText, ""},     {"m", ftWideMemo, fvText, ""},       {"bl", ftBlob, fvText, ""},
    };
    TGridFixture f(Codes(1));
    auto table = std::make_unique<TMemTable>();
    table->FieldDefs().Add(QStringLiteral("cod"), ftInteger);
    QStringList pieces;
    for (const TCase& c : cases) {
        table->FieldDefs().Add(QString::fromLatin1(c.Name), c.Type, c.Type == ftString ? 10 : 0);
        pieces << QStringLiteral("y.%1 as %1").arg(QLatin1String(c.Name));
    }
    const QString extra = QStringLiteral(", ") + pieces.join(QStringLiteral(" /*lc*/, "));
    table->Open();
    f.Source.SetDataSet(table.get());
    // The form's own column, as its description gives it.
    f.Grid.Columns().Clear();
    f.Grid.Columns().Add()->SetFieldName(QStringLiteral("cod"));
    AddSuplimColumns(&f.Grid, extra, QString());
    for (const TCase& c : cases) {
        TTavrDBColumn* column = f.Grid.GetColumnByFieldName(QString::fromLatin1(c.Name));
        ASSERT_NE(column, nullptr) << c.Name;
        EXPECT_EQ(column->DataType, c.Kind) << c.Name;
        EXPECT_EQ(column->Field()->EditMask(), QLatin1String(c.EditMask)) << c.Name;
    }
    // Without the field type's look (the working list's columns) the
    // column keeps the default look and still reads its cells by its kind.
    f.Grid.Columns().Clear();
    f.Grid.Columns().Add()->SetFieldName(QStringLiteral("cod"));
    for (const TCase& c : cases)
        table->FieldByName(QString::fromLatin1(c.Name))->SetEditMask(QString());
    AddSuplimColumns(&f.Grid, extra, QString(), false);
    for (const TCase& c : cases) {
        TTavrDBColumn* column = f.Grid.GetColumnByFieldName(QString::fromLatin1(c.Name));
        ASSERT_NE(column, nullptr) << c.Name;
        EXPECT_EQ(column->DataType, c.Kind) << c.Name;
        EXPECT_EQ(column->Alignment(), taLeftJustify) << c.Name;
        EXPECT_TRUE(column->DisplayFormat().isEmpty()) << c.Name;
        EXPECT_TRUE(column->Field()->EditMask().isEmpty()) << c.Name;
    }
    f.Source.SetDataSet(f.Table.get());
}
