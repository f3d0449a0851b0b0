#pragma once
// The table and the cells of the filter language's differential: every
// cell selects the same rows whether a grid, or a search form's filter row,
// filters its own records or the server filters through the SQL the data
// layer makes of the cell.
#include "data/ErpTestSupport.h"
#include "support/ProgramFormats.h"

#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/data/TavrDBSQLTable.h"
#include "platform/Exceptions.h"
#include "platform/dataset/Field.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

namespace FilterDifferential {

// Texts with diacritics in both cases, empty and null, "?" and "!" inside,
// quotes, "%" and "_"; numbers with decimals, signs and nulls; date-times
// at the first and last moments of days and months; plain dates; yes/no
// codes; pick-list codes by position and by their own codes.
inline const char* const Rows = R"(
CREATE TEMP TABLE zq_lang (cod integer PRIMARY KEY, den varchar(40), cant numeric(12,3), val double precision,
  nr integer, data timestamp, zi date, activ smallint, stare integer, clasa integer, liber numeric,
  lat numeric(20,2), cc char(4));
INSERT INTO zq_lang VALUES
  (1, 'Surub M6', 10, 10, 10, '2024-03-05 10:30', '2024-03-05', 1, 1, 5, 100, 100, 'AB'),
  (2, 'O''Brien', 2.5, 2.5, 2, '2024-02-29 23:59:59', '2024-02-29', 0, 2, 9, 1000000, 1000000, ' '),
  (3, 'Piulita', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (4, 'Saiba & co', 7, 7, 7, '2023-12-31 00:00', '2023-12-31', 1, 3, 5, 2.5, 2.5, 'A B'),
  (5, 'surub m8', 5, 5, 5, '2024-02-01 00:00', '2024-02-01', 0, 1, 9, 0.001, 0.5, 'ABCD'),
  (6, 'Ștuț', -5, -5, -5, '2024-01-31 12:00', '2024-01-31', 1, 2, 7, 100000, 100000, ''),
  (7, '', 0, 0, 0, '2024-12-31 23:00', '2024-12-31', 0, 3, 5, -1.5, -1.5, 'ab'),
  (8, '50% A_B 1!', 50, 50, 50, '2024-03-05 23:59:59.5', '2024-03-05', 1, 1, 9, 123456789012345678901, 0, 'X'),
  (9, '50 AxB', 1, 1, 1, '2024-03-06 00:00', '2024-03-06', 0, 2, 5, 0.00001, 10.25, 'AB'),
  (10, 'ăâîșț mic', 0.125, 0.125, 125, '2024-02-15 08:00', '2024-02-15', 1, 3, 9, 0, 0.1, 'ß'),
  (11, 'Profil "L"', 1000, 1000000, 1000, '2025-01-01 00:00', '2025-01-01', 0, 1, 5, 1, 1, 'FI'),
  (12, 'Ce? Da!', 15.5, 1e15, 15, '2024-03-31 23:59', '2024-03-31', 1, 2, 9, 15.5, 15.5, 'SS'),
  (13, 'A!B', 5.05, 0.00001, 55, '2024-04-01 00:00', '2024-04-01', NULL, 3, 5, 5.05, 5.05, 'A'),
  (14, 'A?B', 510, 100000, 510, '1999-12-31 12:00', '1999-12-31', 1, 1, 9, 510, 510, NULL),
  (15, 'ȘTEFAN', 12.5, 123456.789, 12, '2024-06-15 00:00:01', '2024-06-15', 0, 2, 5, 12.5, 12.5, 'Ș'),
  (16, 'Straße', 3, 100, 3, '2024-05-05 00:00', '2024-05-05', 0, 1, 5, 3, 3, 'ﬁ'),
  (17, 'ﬁnal STRASSE', 4, -0.0001, 4, '2024-05-06 00:00', '2024-05-06', 1, 2, 9, 4, 4, 'SS  '))";

struct TColumnCase {
    const char* Field;
    int Kind;
    QStringList PickList;
    QStringList Atoms;
};

// The atoms of each column: every term form of the language for its kind.
inline QList<TColumnCase> Columns()
{
    const QStringList numbers = {"5",    "=5",  ">5", ">=5", "<5",  "<=5",    "<>5", "5/10", "5/",  "/5",
                                 "=2,5", "2,5", "0",  "-5",  "=-5", "1,2/30", "12",  "10/5", "ABC", "5/X"};
    // Floats and wide numerics as the server writes them: no exponent
    // below 1e15, the declared decimals, the trailing zeros.
    const QStringList wide = {"100",      "1000000", "00", "0,1",    "1E",     "+",  "E-05", "5",    "=100",
                              ">=100000", "2,50",    ",5", "0,0001", "1/1000", "-0", ",0",   "78901"};
    const QStringList dates = {"2024",       "2.2024",     "1.2024/2.2024", "/2.2024",     "2.2024/",
                               "5.3.2024",   "29.2.2024",  ">29.2.2024",    ">=29.2.2024", "<1.2.2024",
                               "<=1.2.2024", "<>5.3.2024", ">2024",         "5.3.24",      "12.2023",
                               "31.12.1999", "99",         "31.2.2024",     "99999",       "3.2024/1.2024",
                               "5.0.2024",   "0.2024",     "5.0.2024/2024", ">5.0.2024",   "0.0.2024"};
    return {
        {"den", 0, {}, {"SURUB", "=SURUB M6", "SUR/", "S/T",     "/M8",      "Ș",   "ȘTUȚ", "ŞTUŢ",   "ĂÂÎ", "O'B",
                        "\"L\"", "_",         "50%",  " CO",     "1",        "A!B", "A?B",  "CE?",    "=",   "/",
                        "?B",    "=PIULITA",  "SS",   "STRASSE", "=STRASSE", "FI",  "ﬁ",    "straße", "ẞ"}},
        {"cant", 1, {}, numbers},
        {"val", 1, {}, numbers + wide},
        {"nr", 1, {}, {"5", "=5", "1", ">=10", "<>5", "10/100", "/5", "5/", "12"}},
        {"liber", 1, {}, wide},
        {"lat", 1, {}, wide},
        {"cc", 0, {}, {"AB", "=AB", " ", "= ", "A ", " B", "AB/", "/B", "=", "SS", "FI", "ß", "=Ș", "?", "!?;AB"}},
        {"data", 2, {}, dates},
        {"zi", 2, {}, dates},
        {"activ", 3, {}, {"D", "DA", "NU", "N", "X", "D/", "N/", "/D"}},
        {"stare",
         0,
         {"Activ", "Inactiv", "Blocat"},
         {"ACTIV", "=ACTIV", "INACT", "LOC", "=2", "ZZZ", "ACT/", "ACT/2", "A"}},
        {"clasa", 0, {"5==Nou", "9==Vechi", "7==Altul"}, {"NOU", "=9", "VECHI", "ZZ", "=NOU", "E"}},
        {"activ", 0, {"0==Nu", "1==Da"}, {"DA", "NU", "X"}},
        {"stare", 3, {"Activ", "Inactiv", "Blocat"}, {"BLOC", "=INACTIV", "D", "Q"}},
    };
}

// Typed columns as the server holds them: a decimal at its 18 digits, a
// float with NaN and the infinities, texts with ß, ligatures and Romanian
// letters in both cases, char(n) with its pad blanks, dates, timestamps in
// the hour the Romanian spring skips (and the autumn's repeated one),
// booleans and a yes/no smallint; nulls and empty texts.
inline const char* const TypedRows = R"(
CREATE TEMP TABLE zq_typed (cod integer PRIMARY KEY, i integer, n numeric(18,4), f float8, t text, v varchar(20),
  ch char(8), d date, ts timestamp, bo boolean, yn smallint);
INSERT INTO zq_typed VALUES
  (1, 5, 99999999999999.9999, 'NaN', 'Straße', 'ﬁrma', 'AB', '2024-03-31', '2024-03-31 03:30', true, 1),
  (2, -5, 99999999999999.9998, 5, 'STRASSE', 'FIRMA', 'ab', '2024-03-30', '2024-03-31 03:00', false, 0),
  (3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (4, 0, 0, 0, '', '', '', '2000-01-01', '2024-03-31 02:59:59.999', true, 1),
  (5, 15, -12.5, -0.5, 'ăâîșț', 'ĂÂÎȘȚ', 'ș  ț', '1999-12-31', '2024-03-31 03:59:59.999', false, 0),
  (6, 50, 12.5, 1e15, 'ß', 'ẞ', 'ß', '2024-10-27', '2024-10-27 03:30', NULL, NULL),
  (7, 2147483647, -99999999999999.9999, 'Infinity', 'ﬁ', 'ﬂ', 'AB C', '2024-02-29', '2024-03-31 04:00', true, 2),
  (8, 1, 0.0001, '-Infinity', 'Ștefan', 'ștefan', '  AB', '2024-03-31', '2024-01-01 00:00', false, 1))";

// The atoms of the typed columns, each with the DataType a grid gives it;
// the boolean and the yes/no column also read as text and as a number.
inline QList<TColumnCase> TypedColumns()
{
    const QStringList texts = {"STRAßE", "straße", "=straße", "SS", "ß", "ẞ", "ﬁ", "FI", "ﬁrma", "FIRMA", "ș",
                               "Ș", "=", " ", "=AB", "AB ", " AB", "AB/", "/AB", "=ab", "ĂÂÎ", "ștefan", "T/"};
    const QStringList dates = {"2024",        "3.2024",       "31.3.2024",  ">=1.1.2000",          "<1.1.2000",
                               ">31.3.2024",  "<=31.3.2024",  "<>31.3.2024", "30.3.2024/31.3.2024", "27.10.2024",
                               "10.2024",     "2.2024",       "29.2.2024",  "1999",                "/31.3.2024",
                               "31.3.2024/",  ">=31.3.2024",  "<1.4.2024"};
    return {
        {"i", 1, {}, {"5", "=5", ">5", ">=0", "<0", "<>5", "5/15", "/0", "-5", "=2147483647", "ABC", "1,5", "=1,5"}},
        {"n",
         1,
         {},
         {"99999999999999,9999", "=99999999999999,9999", "=99999999999999,9998", ">99999999999999,9998",
          "<=-99999999999999,9999", "9999", ",9999", "12,5", "=12,5", "-12,50", "0,0001", ">=0", "<0", "0/12,5", "=0",
          "99999999999999,99985/99999999999999,9999"}},
        {"f", 1, {}, {">0", ">=5", "<5", "<>5", "=5", "0/10", "5/", "/0", "NAN", "1", "-0,5", "1000000000000000", "INF"}},
        {"t", 0, {}, texts},
        {"v", 0, {}, texts},
        {"ch", 0, {}, texts},
        {"d", 2, {}, dates},
        {"ts", 2, {}, dates},
        {"bo", 3, {}, {"D", "DA", "N", "NU", "D/", "N/", "X", "/D"}},
        {"bo", 0, {}, {"TRUE", "T", "FALSE", "=TRUE", "=true", "RU"}},
        {"yn", 3, {}, {"D", "N", "D/", "N/", "DA"}},
        {"yn", 1, {}, {"1", "=2", ">0"}},
    };
}

// "@" over the typed columns: what the server and the records' language
// read alike, and what they would not (the user is told).
inline const char* const TypedRawConditions[] = {
    "@i=5",         "@n > 12.5",        "@f > 0",          "@ch='AB'",        "@t = 'ß'",
    "@d > '2024-03-30'", "@ts >= '2024-03-31 03:00'", "@bo", "@not bo",  "@i",
    "@d > '30.03.2024'", "@yn = 1",        "@v like 'ﬁ%'",   "@i = '5'",        "@i = '1,5'",
    "@n = 99999999999999.9999"};

// The "@" form on every kind: the condition itself, as the datasets' own
// filter language evaluates it.
inline const char* const RawConditions[] = {"@COD=1",
                                            "@COD IN (1, 2, 15)",
                                            "@DEN LIKE 'S%'",
                                            "@CANT > 5 AND NR < 100",
                                            "@ZI >= TO_DATE('01.03.2024', 'DD.MM.YYYY')",
                                            "@UPPER(DEN) = 'PIULITA'",
                                            "?@COD<3",
                                            "@NOT (COD=1 OR COD=2)",
                                            "@"};

// Single atoms, their negations, pairs joined both ways, left-to-right
// triples and longer groups, null markers and the separators' edge forms.
inline QStringList Cells(const QStringList& a)
{
    QStringList cells;
    const qsizetype n = a.size();
    for (const QString& t : a)
        cells << t << QLatin1Char('!') + t;
    for (qsizetype i = 0; i < n; ++i) {
        const QString& x = a[i];
        const QString& y = a[(i * 3 + 1) % n];
        const QString& z = a[(i * 7 + 2) % n];
        const QString& w = a[(i * 5 + 3) % n];
        cells << x + QLatin1Char(';') + y << x + QLatin1Char('&') + y << QLatin1Char('!') + x + QLatin1Char(';') + y
              << x + QLatin1Char(';') + y + QLatin1Char('&') + z << x + QLatin1Char('&') + y + QLatin1Char(';') + z
              << QLatin1Char('!') + x + QLatin1Char('&') + QLatin1Char('!') + y + QLatin1Char(';') + z;
        if (i % 3 == 0)
            cells << x + QLatin1Char('&') + y + QLatin1Char(';') + z + QLatin1Char('&') + w
                  << x + QLatin1Char(';') + y + QLatin1Char('&') + z + QLatin1Char(';') + w
                  << QLatin1Char('?') + x + QLatin1Char('&') + y << QStringLiteral("?;") + x + QLatin1Char(';') + y;
    }
    cells << QStringLiteral("?") << QStringLiteral("!?") << QStringLiteral("?;") + a[0] << QStringLiteral("!?;") + a[1]
          << QStringLiteral("?") + a[0] << QStringLiteral("?&") + a[1] << a[0] + QLatin1Char(';')
          << a[0] + QLatin1Char('&') << QStringLiteral(";;") << a[0] + QStringLiteral(";;") + a[1]
          << QStringLiteral("!") << a[0] + QStringLiteral("&;") + a[1];
    for (const char* raw : RawConditions)
        cells << QString::fromUtf8(raw);
    return cells;
}

// The table on the server and in a dataset of its rows; the rows a
// condition selects on the server (each condition asked once), and the
// warnings a term that does not read brings.
class TServerTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        if (IsSkipped())
            return;
        Conn->ExecSQL(QString::fromUtf8(Rows));
        Local.SetConnection(Conn.get());
        Local.SetSQL(QStringLiteral("SELECT * FROM zq_lang ORDER BY cod"));
        Local.Open();
        // The warnings a term that does not read brings, counted.
        InteractiveMode = true;
        QuietAnswers = true;
        ShowMsgHolder();
        MsgHolder()->MsgMemo->clear();
    }
    void TearDown() override
    {
        if (MsgHolder())
            MsgHolder()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CompanyTest::TearDown();
    }
    // The warnings so far; the holder's text is taken each time, so that
    // counting them stays as cheap as the last cell.
    int Warnings()
    {
        FWarnings += int(MsgHolder()->MsgMemo->toPlainText().count(QStringLiteral("Eroare in condit")));
        MsgHolder()->MsgMemo->clear();
        return FWarnings;
    }
    // The codes of the table's rows the condition selects on the server
    // (the one in use, UseServer), or "error: " and the server's message.
    QString OnServer(const QString& condition, const QString& table = QStringLiteral("zq_lang"))
    {
        const QString sql = QStringLiteral("SELECT cod FROM ") + table + QStringLiteral(" WHERE ") +
                            (condition.isEmpty() ? QStringLiteral("1=1") : condition) + QStringLiteral(" ORDER BY cod");
        if (const auto known = FAsked.constFind(sql); known != FAsked.cend())
            return *known;
        TTavrDBSQLTable q;
        q.SetConnection(FServer ? FServer : Conn.get());
        q.SetSQL(sql);
        try {
            q.Open();
        } catch (const Exception& e) {
            return FAsked[sql] = QStringLiteral("error: ") + e.Message();
        }
        QStringList codes;
        for (q.First(); !q.Eof(); q.Next())
            codes << q.Fields()[0]->AsString();
        return FAsked[sql] = codes.join(QLatin1Char(','));
    }

    // The server the conditions run on from now: an SQLite session, or
    // null for Conn. The answers known are another server's: they are
    // dropped, so that a session opened where a closed one was is asked.
    void UseServer(TTavrSQLConnection* server)
    {
        FServer = server;
        FAsked.clear();
    }

    TProgramFormats Formats;
    TTavrDBSQLTable Local;

private:
    TTavrSQLConnection* FServer = nullptr;
    QHash<QString, QString> FAsked;
    int FWarnings = 0;
};

} // namespace FilterDifferential
