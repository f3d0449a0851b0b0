// A generic search form over the ERP server whose view holds a bigint code,
// a boolean, a wide decimal, a float, texts and instants: each column reads
// its filter cells by what its field holds, in the server's filter mode and
// in the form's own (the loaded rows), and both keep the rows the server's
// condition selects; a yes/no column over a wide number keeps the list
// whole on the server, numbers compare exactly, and an "@" condition the
// records would read otherwise than the server is told, not applied.
#include "DocsViewSupport.h"
#include "support/ProgramFormats.h"
#include "support/StateGuard.h"
#include "support/TimeZoneScope.h"

#include "framework/controls/TavrActiveLabel.h"
#include "framework/data/TavrGridFilter.h"
#include "framework/grid/GridStartup.h"
#include "framework/grid/TavrDBColumn.h"
#include "framework/grid/TavrDBSearchGrids.h"
#include "framework/search/SearchState.h"
#include "framework/search/TavrDBDataViewProps.h"
#include "framework/search/TavrSearchFilterRow.h"
#include "framework/search/TavrSearchForm.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QLineEdit>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

class SearchFormFilterKindsTest : public DocsViewTest {
protected:
    void SetUp() override
    {
        DocsViewTest::SetUp();
        if (IsSkipped())
            return;
        // The grids' hooks as the program sets them.
        InitGridUnit();
        Grant(1);
        Info->EditMode = {};
        Conn->ExecSQL(S(R"(
CREATE DOMAIN pg_temp.zq_amount AS numeric(12,2);
CREATE TEMP TABLE zq_kinds (coddoc bigint, par boolean, flag bigint, suma numeric(18,4), val float8, t text,
  ch char(6), la timestamptz, ora time, dn pg_temp.zq_amount, iv interval, uu uuid, bt bytea);
INSERT INTO zq_kinds VALUES
  (1, true, 1, 1, 1, 'a\b', 'AB', '2024-03-31 00:30+00', '10:30', 1234567890.12, '1 day 02:00',
   'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11', '\x4142'),
  (2, false, 0, 0, 0, 'a%b', 'AB  ', '2024-03-31 01:00+00', '03:30:15', 5, '-00:30',
   '00000000-0000-0000-0000-000000000000', '\x00'),
  (3, NULL, 3000000000, 99999999999999.9999, 'NaN', 'a\%b', ' A', '2024-10-27 00:30+00', '23:59:59.999', 5.01,
   '1 year 2 mons', NULL, '\x'),
  (9007199254740992, true, -1, 0.5, 'Infinity', 'ab', 'A', '2024-10-27 01:30+00', '00:00', -9999999999.99, '00:00',
   'a0eebc99-0000-0000-0000-000000000000', NULL),
  (9007199254740993, false, 1, -99999999999999.9999, 1e300, 'x', NULL, NULL, NULL, NULL, NULL, NULL, '\x5c'))"));
    }
    void TearDown() override
    {
        if (Form)
            Form->hide();
        List.reset();
        DocsViewTest::TearDown();
    }

    // The search form of the view, shown: in the server's filter mode when
    // sqlFiltered, else filtering its loaded rows.
    void Show(bool sqlFiltered)
    {
        Info->SQLFiltered = sqlFiltered;
        Info->FiltruVid = true;
        Info->SetSQLText(S("SELECT * FROM zq_kinds <where_filter> ORDER BY coddoc"));
        List.reset(Info->GetView(8));
        Props = DataViewPropsOf(List.get());
        Props->CreateSearch();
        Form = qobject_cast<TTavrSForm*>(Props->SearchForm());
        ASSERT_NE(Form, nullptr);
        Form->show();
        QApplication::processEvents();
        ASSERT_EQ(Form->UseFilter(), !sqlFiltered);
    }
    TTavrDBColumn* Column(const char* field) const { return Form->Grid->GetColumnByFieldName(S(field)); }

    // Types the text into the field's cell alone and applies the row as
    // Enter does; the codes of the rows then shown.
    QString Filter(const char* field, const char* text)
    {
        Form->GFilter->ClearCells();
        QLineEdit* cell = Form->GFilter->Cell(Column(field)->Index());
        EXPECT_NE(cell, nullptr);
        if (!cell)
            return {};
        cell->setText(S(text));
        Q_EMIT cell->textEdited(cell->text());
        Form->ApplyFilterRow();
        return Shown();
    }
    // In the order of their codes, whichever column the list is sorted by.
    QString Shown() const
    {
        QList<qint64> codes;
        for (List->First(); !List->Eof(); List->Next())
            codes << List->FieldByName(S("coddoc"))->AsLargeInt();
        std::sort(codes.begin(), codes.end());
        QStringList texts;
        for (const qint64 code : codes)
            texts << QString::number(code);
        return texts.join(QLatin1Char(','));
    }
    QString OnServer(const char* where)
    {
        return Scalar(S("SELECT coalesce(string_agg(coddoc::text, ',' ORDER BY coddoc), '') FROM zq_kinds WHERE ") +
                      S(where))
            .toString();
    }
    QString Caption() const { return Form->LAll->Caption(); }

    TStateGuard Guard{SearchState};
    TProgramFormats Formats;
    std::unique_ptr<TDataSet> List;
    TTavrDBDataViewProps* Props = nullptr;
    TTavrSForm* Form = nullptr;
};

struct TCellCase {
    const char* Field;
    const char* Cell;
    const char* Where; // the server's condition for the same rows
};

// The cells of the first faults, as a user types them.
const TCellCase KindCases[] = {
    {"coddoc", ">1", "coddoc > 1"},
    {"coddoc", "1/2", "coddoc BETWEEN 1 AND 2"},
    {"coddoc", "=9007199254740993", "coddoc = 9007199254740993"},
    {"coddoc", ">9007199254740992", "coddoc > 9007199254740992"},
    {"par", "DA", "par"},
    {"par", "nu", "NOT par"},
    {"suma", "=1E14", "suma = 1E14"},
    {"suma", ">=99999999999999,9999", "suma >= 99999999999999.9999"},
    {"suma", "=0,50000000000000000001", "suma = 0.50000000000000000001"},
    // A time of day reads as the text the server writes of it.
    {"ora", "10:30", "ora::text LIKE '%10:30%'"},
    {"ora", ":59", "ora::text LIKE '%:59%'"},
    {"ora", "=00:00:00", "ora::text = '00:00:00'"},
    {"ora", "?", "ora IS NULL"},
    // A number's or a date's operator and range are text there: ">" is
    // looked for, a range is "begins with".
    {"ora", ">10:00", "ora::text LIKE '%>10:00%'"},
    {"ora", "10:00/12:00", "ora::text LIKE '10:00%'"},
    {"ora", "10:30/", "ora::text LIKE '10:30%'"},
    {"ora", "00;=23:59:59.999", "ora::text LIKE '%00%' OR ora::text = '23:59:59.999'"},
    // A domain over a decimal reads numbers, exactly; an interval, a uuid
    // and bytes read the text the server writes of them.
    {"dn", ">5", "dn > 5"},
    {"dn", "=1234567890,12", "dn = 1234567890.12"},
    {"dn", "-9999999999,99/5", "dn BETWEEN -9999999999.99 AND 5"},
    {"iv", "1 DAY", "upper(iv::text) LIKE '%1 DAY%'"},
    {"iv", "00:", "iv::text LIKE '%00:%'"},
    {"iv", "=00:00:00", "iv::text = '00:00:00'"},
    {"uu", "a0eebc99", "uu::text LIKE '%a0eebc99%'"},
    {"uu", "=A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11", "uu = 'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11'"},
    {"bt", "\\x41", "position('\\X41' in upper(bt::text)) > 0"},
    {"bt", "5C", "position('5C' in upper(bt::text)) > 0"},
    {"la", "2024", "la IS NOT NULL"},
};

} // namespace

// A bigint code reads numbers and a boolean yes and no, in the server's
// filter mode and in the form's own alike (a bigint's cell was a text's,
// ">1" found nothing, "1/2" meant "begins with 1", and "DA" nothing); a
// time of day reads as its text.
TEST_F(SearchFormFilterKindsTest, EachColumnReadsItsCellsByWhatItsFieldHolds)
{
    for (const bool sqlFiltered : {true, false}) {
        SCOPED_TRACE(sqlFiltered ? "server" : "loaded rows");
        Show(sqlFiltered);
        EXPECT_EQ(Column("coddoc")->DataType, fvNumber);
        EXPECT_EQ(Column("par")->DataType, fvYesNo);
        EXPECT_EQ(Column("suma")->DataType, fvNumber);
        EXPECT_EQ(Column("la")->DataType, fvDate);
        EXPECT_EQ(Column("t")->DataType, fvText);
        // Not the date kind: a date cell would compare a time with a date.
        EXPECT_EQ(Column("ora")->DataType, fvText);
        EXPECT_EQ(Column("dn")->DataType, fvNumber);
        for (const char* text : {"iv", "uu", "bt"})
            EXPECT_EQ(Column(text)->DataType, fvText) << text;
        // A bigint and a boolean keep their left alignment; a yes/no is centred.
        EXPECT_EQ(Column("coddoc")->Alignment(), taLeftJustify);
        EXPECT_EQ(Column("par")->Alignment(), taCenter);
        for (const TCellCase& c : KindCases)
            EXPECT_EQ(Filter(c.Field, c.Cell), OnServer(c.Where)) << c.Field << " " << c.Cell;
        Filter("coddoc", ">1");
        EXPECT_TRUE(Caption().startsWith(S("Filtru : 4 linii"))) << Caption().toStdString();
        Form->hide();
    }
}

// A column the description shows as yes/no over a bigint, a numeric(18,4)
// or a float8 keeps its kind, and its cells compare the value as it is:
// the server's list stays whole with a value past int, NaN or Infinity
// (the cast to int refused it all), and the loaded rows keep the same ones.
TEST_F(SearchFormFilterKindsTest, AYesNoColumnOverAWideNumberKeepsTheServersListWhole)
{
    for (const char* field : {"flag", "suma", "val"}) {
        auto* yesNo = qobject_cast<TTavrDBColumn*>(Info->Columns().Add());
        yesNo->SetFieldName(S(field));
        yesNo->DataType = fvYesNo;
    }
    qobject_cast<TTavrDBColumn*>(Info->Columns().Add())->SetFieldName(S("coddoc"));
    // The show makes a decimal's and a float's column a number's: they are
    // shown as yes/no after it, as the list's grid lets them be.
    const auto showYesNo = [&](bool sqlFiltered) {
        Show(sqlFiltered);
        Column("suma")->DataType = fvYesNo;
        Column("val")->DataType = fvYesNo;
    };
    const TCellCase cells[] = {
        {"", "Da", "%1 = 1"},
        {"", "NU", "%1 = 0"},
        {"", "=1", "%1 = 0"},
        {"", "?;DA", "%1 IS NULL OR %1 = 1"},
        {"", "!D&!N", "%1 <> 1 AND %1 <> 0"},
        {"", "D/", "%1 >= 1"},
    };
    for (const bool sqlFiltered : {true, false}) {
        SCOPED_TRACE(sqlFiltered ? "server" : "loaded rows");
        showYesNo(sqlFiltered);
        for (const char* field : {"flag", "suma", "val"}) {
            EXPECT_EQ(Column(field)->DataType, fvYesNo) << field;
            for (const TCellCase& c : cells) {
                QString shown;
                EXPECT_NO_THROW(shown = Filter(field, c.Cell)) << field << " " << c.Cell;
                const QByteArray where = S(c.Where).arg(S(field)).toUtf8();
                EXPECT_EQ(shown, OnServer(where.constData())) << field << " " << c.Cell;
            }
        }
        Form->hide();
    }
}

// "@" conditions the loaded rows would read otherwise than the server are
// told in the caption and filter nothing: a backslash in a LIKE (the
// server's escape), a char(n) against a text with trailing blanks or under
// a LIKE (whose pad blanks the server keeps); those both read alike filter.
TEST_F(SearchFormFilterKindsTest, RawConditionsAreReadAsTheServerReadsThemOrTold)
{
    struct TRaw {
        const char* Cell;
        const char* Where; // null: refused
    };
    const TRaw cases[] = {
        {"@t like 'a\\%b'", nullptr},
        {"@t like '%!%%' escape '!'", "t like '%!%%' escape '!'"},
        {"@t like '%\\%' escape '!'", "t like '%\\%' escape '!'"},
        {"@ch = 'AB  '", nullptr},
        {"@ch like 'AB%'", nullptr},
        {"@ch = 'AB'", "ch = 'AB'"},
        {"@coddoc > 9007199254740992", "coddoc > 9007199254740992"},
        {"@coddoc > 9007199254740992.5", nullptr},
    };
    Show(false);
    const QString all = OnServer("true");
    for (const TRaw& r : cases) {
        const QString shown = Filter("t", r.Cell);
        if (r.Where) {
            EXPECT_EQ(shown, OnServer((S("t IS NOT NULL AND (") + S(r.Where) + S(")")).toUtf8().constData())) << r.Cell;
        } else {
            EXPECT_EQ(shown, all) << r.Cell;
            EXPECT_TRUE(Caption().contains(S("Eroare in conditia @"))) << r.Cell << " " << Caption().toStdString();
        }
    }
}

// In the Romanian time zone a timestamptz compared with a wall clock the
// spring skips or the autumn repeats is another instant on the server: such
// a condition is told; one outside those hours is read alike.
TEST_F(SearchFormFilterKindsTest, RawConditionsOnInstantsInTheHoursAChangeOfTimeMoves)
{
    const TimeZoneScope zone(RomanianTimeZone);
    // As a session of a program started in that zone.
    Conn->ExecSQL(S("SET TimeZone TO 'Europe/Bucharest'"));
    struct TRaw {
        const char* Cell;
        bool Refused;
    };
    const TRaw cases[] = {{"@la >= '2024-03-31 03:30'", true},
                          {"@la = '2024-10-27 03:30'", true},
                          {"@la > '2024-10-27 04:30'", false},
                          {"@la < '2024-03-31 02:30'", false}};
    Show(false);
    const QString all = OnServer("true");
    for (const TRaw& r : cases) {
        const QString shown = Filter("t", r.Cell);
        if (r.Refused) {
            EXPECT_EQ(shown, all) << r.Cell;
            EXPECT_TRUE(Caption().contains(S("Eroare in conditia @"))) << r.Cell;
        } else {
            const QByteArray where = "t IS NOT NULL AND (" + QByteArray(r.Cell + 1) + ")";
            EXPECT_EQ(shown, OnServer(where.constData())) << r.Cell;
        }
    }
}
