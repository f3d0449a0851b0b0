// The small routines the translation is made of: splitting, type mapping,
// built-in names, call padding, alias repairs, and the dispatcher's
// comment for statements it does not know.
#include "OraPGTestSupport.h"
#include "OraTrees.h"

#include "platform/FileSystem.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "tools/orapg/OraToPGFormats.h"

#include <QFile>
#include <array>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(RoutinesTest, SplitByChar)
{
    struct TCase {
        QString Text;
        QStringList Pieces;
    };
    const TCase cases[] = {
        {QStringLiteral("a,,b"), {"a", "", "b"}},
        {QStringLiteral("a,b,"), {"a", "b"}},
        {QStringLiteral(",a"), {"", "a"}},
        {QStringLiteral("abc"), {"abc"}},
        {QString(), {}},
    };
    for (const TCase& c : cases) {
        QStringList pieces = {QStringLiteral("kept")};
        SplitByChar(c.Text, QLatin1Char(','), pieces);
        EXPECT_EQ(pieces, QStringList({"kept"}) + c.Pieces) << c.Text.toStdString();
    }
    EXPECT_EQ(RemoveTrailingChar(QStringLiteral("ab\n"), QLatin1Char('\n')), QStringLiteral("ab"));
    EXPECT_EQ(RemoveTrailingChar(QStringLiteral("ab"), QLatin1Char('\n')), QStringLiteral("ab"));
    EXPECT_EQ(RemoveTrailingChar(QString(), QLatin1Char('\n')), QString());
}

// A routine's parameters are found under its package's and its own name as
// a call spells them: letter case (Romanian letters too), quotes and the
// blanks around do not count, "$", "#" and digits are part of the name; a
// routine outside a package is not one inside, nor another name.
TEST(RoutinesTest, ARoutineIsFoundUnderAnySpellingOfItsName)
{
    const struct {
        QString Package, Name, AskedPackage, AskedName;
        bool Found;
    } cases[] = {
        {u"PKG_A"_s, u"P_OUT"_s, u"pkg_a"_s, u"p_out"_s, true},
        {u"pkg_a"_s, u"p_out"_s, u"PKG_A"_s, u"P_OUT"_s, true},
        {u"Pkg_A"_s, u"P_OUT"_s, u"PKG_A"_s, u"p_Out"_s, true},
        {u"\"PKG_A\""_s, u"\"p_out\""_s, u"PKG_A"_s, u"P_OUT"_s, true},
        {u"PKG_A"_s, u"P_OUT"_s, u" \"pkg_a\" "_s, u"\tP_OUT\n"_s, true},
        {u"PKG_ȘĂ"_s, u"P_ÎÂȚ1"_s, u"pkg_șă"_s, u"p_îâț1"_s, true},
        {u"pkg$1"_s, u"p#2"_s, u"PKG$1"_s, u"P#2"_s, true},
        {QString(), u"p"_s, QString(), u"P"_s, true},
        {QString(), u"P"_s, u"PKG_A"_s, u"P"_s, false},
        {u"PKG_A"_s, u"P"_s, QString(), u"P"_s, false},
        {u"PKG_A"_s, u"P_OUT"_s, u"PKG_A"_s, u"P_OUT2"_s, false},
        {u"PKG_A"_s, u"P$"_s, u"PKG_A"_s, u"P#"_s, false},
        {u"PKG_S"_s, u"P"_s, u"PKG_Ș"_s, u"P"_s, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            (c.Package + u"."_s + c.Name + u" asked as "_s + c.AskedPackage + u"."_s + c.AskedName).toStdString());
        TOraSchema schema;
        TOraRoutine routine;
        routine.Parameters.append({u"p_n"_s, QString(), u"NUMBER"_s});
        schema.AddRoutine(c.Package, c.Name, routine);
        const TOraRoutine* found = schema.Routine(c.AskedPackage, c.AskedName);
        EXPECT_EQ(found != nullptr, c.Found);
        if (found && c.Found) {
            EXPECT_EQ(found->Parameters.size(), 1);
        }
    }
}

TEST(RoutinesTest, DataTypes)
{
    struct TCase {
        const char* Oracle;
        const char* PG;
        bool Numeric;
        bool Scale;
    };
    // Oracle keeps a value to its declared scale and length: a number
    // rounded, a longer text refused.
    const TCase cases[] = {
        {"VARCHAR2(100)", "varchar(100)", false, false},
        {"VARCHAR2(20 CHAR)", "varchar(20)", false, false},
        {"VARCHAR2", "varchar", false, false},
        {"clob", "varchar", false, false},
        {"NUMBER(10, 2)", "numeric(10,2)", true, true},
        {"NUMBER(10)", "numeric(10)", true, false},
        {"NUMBER(*,2)", "numeric(38,2)", true, true},
        {"number", "numeric", true, false},
        {"INTEGER", "numeric(38)", true, false},
        {"PLS_INTEGER", "integer", true, false},
        // The time of day stays.
        {"DATE", "timestamp(0)", false, false},
        {"stoc%ROWTYPE", "RECORD", false, false},
        {"SYS_REFCURSOR", "REFCURSOR", false, false},
        {"ROWID", "NUMERIC", false, false},
        {"BOOLEAN", "BOOLEAN", false, false},
        {"stoc.cant%TYPE", "stoc.cant%TYPE", false, false},
        // A CHAR keeps its length, without Oracle's unit.
        {"CHAR(5)", "char(5)", false, false},
        {"CHAR", "char(1)", false, false},
        {"char(3 BYTE)", "char(3)", false, false},
        {"NCHAR(2)", "char(2)", false, false},
    };
    for (const TCase& c : cases) {
        const QString oracle = QString::fromLatin1(c.Oracle);
        EXPECT_EQ(MapDataType(oracle), QString::fromLatin1(c.PG)) << c.Oracle;
        bool scale = !c.Scale;
        EXPECT_EQ(IsNumericType(oracle, scale), c.Numeric) << c.Oracle;
        EXPECT_EQ(scale, c.Scale) << c.Oracle;
    }
}

// Format models element by element: the PostgreSQL template, or the first
// element that has no counterpart.
TEST(RoutinesTest, FormatModels)
{
    struct TCase {
        const char* Model;
        const char* Use; // TO_CHAR, TO_DATE, TO_NUMBER
        const char* PG;
        const char* Unknown;
    };
    const TCase cases[] = {
        // FM holds to the next FM; PostgreSQL's applies to one element.
        {"FMDD.MM.YYYY", "TO_CHAR", "FMDD.FMMM.FMYYYY", ""},
        {"FMDD.FMMM.YYYY", "TO_CHAR", "FMDD.MM.YYYY", ""},
        {"fmDay, dd Month", "TO_CHAR", "FMDay, FMDD FMMonth", ""},
        {"RRRR-RR", "TO_CHAR", "YYYY-YY", ""},
        {"hh:mi:ss am", "TO_CHAR", "HH12:MI:SS am", ""},
        {"DDth \"de\" \"x\\y\"", "TO_CHAR", "DDth \"de\" \"x\\\\y\"", ""},
        {"DD!MM", "TO_CHAR", "DD\"!\"MM", ""},
        {"SSSSS", "TO_CHAR", "SSSS", ""},
        {"DD-RM", "TO_CHAR", "DD-FMRM", ""},
        // What PostgreSQL writes otherwise, or has no element for.
        {"D", "TO_CHAR", "", "D"},
        {"DD Year", "TO_CHAR", "DD ", "Year"},
        {"DDSP", "TO_CHAR", "DD", "SP"},
        {"HH24 TZH", "TO_CHAR", "HH24 ", "TZH"},
        {"DD \"unclosed", "TO_CHAR", "DD ", "\"unclosed"},
        {"DDXMM", "TO_CHAR", "DD", "X"},
        // Read: a short year as four digits (completed after), no FM, no FX.
        {"FMDD.MM.RR", "TO_DATE", "DD.MM.YYYY", ""},
        {"DD.MM.YY HH24", "TO_DATE", "DD.MM.YYYY HH24", ""},
        {"FXDD.MM.YYYY", "TO_DATE", "DD.MM.YYYY", "FX"},
        {"Q", "TO_DATE", "", "Q"},
        // Numbers: the sessions' point and comma; FM for the whole model.
        {"9G999D99", "TO_NUMBER", "9,999.99", ""},
        {"999.99FM", "TO_NUMBER", "FM999.99", ""},
        {"s0999mi", "TO_NUMBER", "S0999MI", ""},
        {"$999", "TO_NUMBER", "999", "$"},
        {"9.9EEEE", "TO_NUMBER", "9.9", "EEEE"},
        {"99.9.9", "TO_NUMBER", "99.9.9", "."},
        {"B999", "TO_NUMBER", "999", "B"},
        {",999", "TO_NUMBER", ",999", ","},
        {"99.9,9", "TO_NUMBER", "99.9,9", ","},
    };
    for (const TCase& c : cases) {
        const QString model = QString::fromUtf8(c.Model);
        QString pg, unknown;
        if (QByteArray(c.Use) == "TO_NUMBER") {
            const TNumberFormat f = NumberFormatModel(model);
            pg = f.PG;
            unknown = f.Unknown;
        } else {
            const TDateFormat f = DateFormatModel(model, QByteArray(c.Use) == "TO_DATE");
            pg = f.PG;
            unknown = f.Unknown;
        }
        EXPECT_EQ(unknown, QString::fromUtf8(c.Unknown)) << c.Model;
        if (unknown.isEmpty()) {
            EXPECT_EQ(pg, QString::fromUtf8(c.PG)) << c.Model;
        }
    }
    // The parts a date model reads, and how a short year is completed.
    const TDateFormat rr = DateFormatModel(QStringLiteral("DD.MM.RR"), true);
    EXPECT_TRUE(rr.Year && rr.Month && rr.Day);
    EXPECT_EQ(rr.ShortYear, QStringLiteral("RR"));
    const TDateFormat time = DateFormatModel(QStringLiteral("HH24:MI"), true);
    EXPECT_FALSE(time.Year || time.Month || time.Day);
    const TDateFormat julian = DateFormatModel(QStringLiteral("J"), true);
    EXPECT_TRUE(julian.Year && julian.Month && julian.Day);
}

TEST(RoutinesTest, BuiltinNames)
{
    struct TCase {
        const char* Oracle;
        const char* PG;
    };
    const TCase cases[] = {
        {"listagg", "STRING_AGG"},           {"Nvl", "COALESCE"},
        {"SYSDATE", "CURRENT_TIMESTAMP"},    {"systimestamp", "CURRENT_TIMESTAMP"},
        {"c.COLUMN_ID", "c.ORDINAL_POSITION"}, {"column_id", "ORDINAL_POSITION"},
        {"DATA_PRECISION", "NUMERIC_PRECISION"}, {"DATA_SCALE", "NUMERIC_SCALE"},
        {"DATA_LENGTH", "CHARACTER_MAXIMUM_LENGTH"}, {"substr", "substr"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(MapBuiltinName(QString::fromLatin1(c.Oracle)), QString::fromLatin1(c.PG)) << c.Oracle;
}

// The generated functions take every parameter: the missing ones (and the
// result of a function) are filled with NULL up to the count.
TEST(RoutinesTest, PadCallArguments)
{
    struct TCase {
        const char* Call;
        int Count;
        const char* Kind;
        const char* Padded;
    };
    const TCase cases[] = {
        {"P_F(a, b)", 4, "FUNCTION", "P_F(NULL,a, b,NULL)"},
        {"P_PR(a)", 2, "PROCEDURE", "P_PR(a,NULL)"},
        {"P_X", 2, "FUNCTION", "P_X(NULL,NULL)"},
        {"P_X()", 2, "FUNCTION", "P_X(NULL,NULL)"},
        {"P_PR", 0, "PROCEDURE", "P_PR()"},
        // A comma inside an argument does not count as one more argument.
        {"P_F(NVL(a, b), 'x,y')", 4, "FUNCTION", "P_F(NULL,NVL(a, b), 'x,y',NULL)"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(PadCallArguments(QString::fromLatin1(c.Call), c.Count, QString::fromLatin1(c.Kind)),
                  QString::fromLatin1(c.Padded))
            << c.Call;
}

TEST(RoutinesTest, AliasRepairs)
{
    EXPECT_EQ(AddAliasAs(QStringLiteral("stoc t"), QStringLiteral("t")), QStringLiteral("STOC AS T"));
    EXPECT_EQ(AddAliasAs(QStringLiteral("stoc AS t"), QStringLiteral("AS t")), QStringLiteral("stoc AS t"));
    EXPECT_EQ(AddAliasAs(QStringLiteral("stoc"), QString()), QStringLiteral("stoc"));
    EXPECT_EQ(AddAliasAs(QStringLiteral("stoc x"), QStringLiteral("t")), QStringLiteral("stoc x"));

    // The value keeps its letters: a string constant in it is data.
    EXPECT_EQ(StripAliasInSet(QStringLiteral("t.obs = 'Revizuit'"), QStringLiteral("t")),
              QStringLiteral("obs = 'Revizuit'"));
    EXPECT_EQ(StripAliasInSet(QStringLiteral("T.cant = s.cant"), QStringLiteral("t")), QStringLiteral("cant = s.cant"));
    EXPECT_EQ(StripAliasInSet(QStringLiteral("t.a = 'x=y'"), QStringLiteral("t")), QStringLiteral("t.a = 'x=y'"));
    EXPECT_EQ(StripAliasInSet(QStringLiteral("t.a = 1"), QString()), QStringLiteral("t.a = 1"));
}

TEST(RoutinesTest, GetIndexOfFindsTheLastEntryWithoutRegardToCase)
{
    TOracleToPostGre t;
    EXPECT_EQ(t.GetIndexOf(QStringLiteral("declare")), -1);
    // Two functions with declarations write two DECLARE lines.
    const QString f = OraTrees::Function(QStringLiteral("F%1"), {}, QStringLiteral("NUMBER"),
                                         OraTrees::VarDecl(QStringLiteral("v"), QStringLiteral("NUMBER")),
                                         OraTrees::Return(OraTrees::Name(QStringLiteral("v"))));
    ASSERT_TRUE(t.LoadXml(OraTrees::Script(f.arg(1) + f.arg(2))));
    t.XmlToPostgres();
    const QStringList& pg = t.PGOutput();
    const int last = t.GetIndexOf(QStringLiteral("declare"));
    ASSERT_GE(last, 0);
    EXPECT_EQ(pg[last], QStringLiteral("DECLARE"));
    EXPECT_LT(pg.indexOf(QStringLiteral("DECLARE")), last);
    for (qsizetype i = last + 1; i < pg.size(); ++i)
        EXPECT_NE(pg[i].toUpper(), QStringLiteral("DECLARE")) << i;
    EXPECT_EQ(t.GetIndexOf(QStringLiteral("z")), -1);
}

// A statement kind without a translation is left to translate by hand, as
// any other, and the caller hears that it was left out.
TEST(RoutinesTest, UnknownStatementsBecomeComments)
{
    TOracleToPostGre t;
    ASSERT_TRUE(t.LoadXml("<sqlscript><statement type=\"sstgrant\"/><statement/>"
                          "<other type=\"sst_ifstmt\"/></sqlscript>"));
    t.XmlToPostgres();
    // The walk starts at the first "statement" and takes every sibling
    // after it; an IF without its parts is no IF.
    EXPECT_EQ(t.PGOutput(), QStringList({TOracleToPostGre::UntranslatedMarker + QStringLiteral(" <sstgrant>"),
                                         TOracleToPostGre::UntranslatedMarker + QStringLiteral(" <>"),
                                         TOracleToPostGre::UntranslatedMarker + QStringLiteral(" IF incomplet")}));
    EXPECT_EQ(t.OraOutput(), QStringList({"--<sstgrant>", "--<>"}));
    EXPECT_EQ(t.Netraduse(), QStringList({"<sstgrant>", "<>", "IF incomplet: "}));
}

// No catalogue beside the program: both functions tables start empty; one
// there is loaded into both.
TEST(RoutinesTest, TheFunctionsCatalogue)
{
    TempExeFolder exe;
    {
        TOracleToPostGre t;
        EXPECT_EQ(t.FFunctii()->RecordCount(), 0);
        t.FFunctii()->AppendRecord({"VOZIVE", "PKG_A", "SETX", "SetX", 1, 1, "FUNCTION", 0, "X", "NUMBER"});
        t.FFunctii()->SaveToFile(exe.File(QStringLiteral("zqe_functions.FDS")));
    }
    TOracleToPostGre t;
    EXPECT_EQ(t.FFunctii()->RecordCount(), 1);
    EXPECT_EQ(t.FFunctiiSet()->RecordCount(), 1);
    // The variable X of PKG_A, which the catalogue's setter names, is read
    // from its setting.
    t.SkemaOraVozive = QStringLiteral("vozive");
    ASSERT_TRUE(
        t.LoadXml(OraTrees::Script(OraTrees::Assign(QStringLiteral("v"), OraTrees::Name(QStringLiteral("pkg_a.x"))))));
    t.XmlToPostgres();
    EXPECT_EQ(t.PGOutput(), QStringList({"v := nullif(current_setting('PKG_A.x', true), '')::numeric;"}));
    t.FreeTabeleAnaliza();
    t.FreeTabeleAnaliza();
    EXPECT_EQ(t.FFunctii(), nullptr);
    EXPECT_EQ(t.FFunctiiSet(), nullptr);
    // Freed, what needs no table still translates; a call of a package's
    // function, a package variable read and a whole package raise an error
    // for the caller (they stopped the program).
    auto freed = [] {
        auto u = std::make_unique<TOracleToPostGre>();
        u->SkemaOraVozive = QStringLiteral("VOZIVE");
        u->FreeTabeleAnaliza();
        return u;
    };
    const QByteArray one = OraTrees::Script(OraTrees::Assign(QStringLiteral("v"), OraTrees::Lit(QStringLiteral("1"))));
    auto u = freed();
    ASSERT_TRUE(u->LoadXml(one));
    u->XmlToPostgres();
    EXPECT_EQ(u->PGOutput(), QStringList({"v := 1;"}));
    for (const QString& value : {OraTrees::Call(QStringLiteral("pkg_a.f"), {OraTrees::Name(QStringLiteral("a"))}),
                                 OraTrees::Name(QStringLiteral("pkg_a.x"))}) {
        u = freed();
        ASSERT_TRUE(u->LoadXml(OraTrees::Script(OraTrees::Assign(QStringLiteral("v"), value))));
        EXPECT_THROW(u->XmlToPostgres(), Exception) << value.toStdString();
    }
    EXPECT_THROW(freed()->OraPackageToPGFunctions(QStringLiteral("PKG_A"), QStringLiteral("VOZIVE"), one, one),
                 Exception);
}

// Every translator takes the catalogue as it is when it is made: one
// changed in place, damaged, removed, put back or renamed is seen by the
// next translator, and a translator keeps what it took.
TEST(RoutinesTest, EachTranslatorTakesTheCatalogueAsItIsNow)
{
    TempExeFolder exe;
    const QString file = exe.File(QStringLiteral("ZQE_Functions.fds"));
    auto save = [&](int rows) {
        TOracleToPostGre t;
        t.FFunctii()->EmptyDataSet();
        for (int i = 0; i < rows; ++i)
            t.FFunctii()->AppendRecord(
                {"VOZIVE", "PKG_A", QStringLiteral("F%1").arg(i), "F", 0, 0, "FUNCTION", 1, "", ""});
        t.FFunctii()->SaveToFile(file);
    };
    save(1);
    auto taken = std::make_unique<TOracleToPostGre>();
    EXPECT_EQ(TOracleToPostGre().FFunctiiSet()->RecordCount(), 1);
    save(2);
    EXPECT_EQ(TOracleToPostGre().FFunctii()->RecordCount(), 2);
    EXPECT_EQ(TOracleToPostGre().FFunctiiSet()->RecordCount(), 2);
    // Made before the change, its tables made after it.
    EXPECT_EQ(taken->FFunctii()->RecordCount(), 1);
    EXPECT_EQ(taken->FFunctiiSet()->RecordCount(), 1);
    exe.Write(QStringLiteral("ZQE_Functions.fds"), "not a table");
    EXPECT_ANY_THROW(TOracleToPostGre());
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(TOracleToPostGre().FFunctii()->RecordCount(), 0);
    save(3);
    EXPECT_EQ(TOracleToPostGre().FFunctii()->RecordCount(), 3);
    ASSERT_TRUE(QFile::rename(file, exe.File(QStringLiteral("zqe_FUNCTIONS.fds"))));
    EXPECT_EQ(TOracleToPostGre().FFunctii()->RecordCount(), 3);
    ASSERT_TRUE(QFile::remove(exe.File(QStringLiteral("zqe_FUNCTIONS.fds"))));
    EXPECT_EQ(TOracleToPostGre().FFunctii()->RecordCount(), 0);
}

// A catalogue changed so that its time and size say nothing: rewritten in
// place with rows of the same length and its times put back (a copy that
// keeps times, `touch -r`), or renamed to another letter case with the
// folder's times put back. The next translator takes it as it is now.
TEST(RoutinesTest, ACatalogueChangedBehindTheSameTimesIsTakenAsItIsNow)
{
    TempExeFolder exe;
    auto bytes = [&](const QString& function) {
        TOracleToPostGre t;
        t.FFunctii()->EmptyDataSet();
        t.FFunctii()->AppendRecord({"VOZIVE", "PKG_A", function, function, 0, 0, "FUNCTION", 1, "", ""});
        const QString scratch = exe.File(QStringLiteral("scratch.bin"));
        t.FFunctii()->SaveToFile(scratch);
        const QByteArray b = exe.Read(QStringLiteral("scratch.bin"));
        QFile::remove(scratch);
        return b;
    };
    auto times = [](const QString& path) {
        struct stat s {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &s), 0);
        return std::array<timespec, 2>{s.st_atim, s.st_mtim};
    };
    auto putBack = [](const QString& path, const std::array<timespec, 2>& t) {
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), t.data(), 0), 0);
    };
    auto function = [](TOracleToPostGre& t) {
        return t.FFunctii()->RecordCount() == 1 ? t.FFunctii()->FieldByName(QStringLiteral("NumeFunctie"))->AsString()
                                                : QStringLiteral("rows: %1").arg(t.FFunctii()->RecordCount());
    };
    const QByteArray one = bytes(QStringLiteral("F1")), two = bytes(QStringLiteral("F2"));
    ASSERT_EQ(one.size(), two.size());
    // In a folder whose name is not ASCII, as on a Romanian desktop.
    const QString folder = exe.File(QStringLiteral("Programe Ținte"));
    const QString file = folder + QStringLiteral("/ZQE_Functions.fds");
    exe.Write(QStringLiteral("Programe Ținte/ZQE_Functions.fds"), one);
    SetExeFolder(folder);
    {
        TOracleToPostGre t;
        EXPECT_EQ(function(t), QStringLiteral("F1"));
    }
    // In place: the same node, the same size, the same times.
    const auto fileTimes = times(file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_EQ(f.write(two), two.size());
    f.close();
    putBack(file, fileTimes);
    {
        TOracleToPostGre t;
        EXPECT_EQ(function(t), QStringLiteral("F2"));
        EXPECT_EQ(t.FFunctiiSet()->FieldByName(QStringLiteral("NumeFunctie"))->AsString(), QStringLiteral("F2"));
    }
    // Renamed, the folder's times put back.
    const auto folderTimes = times(folder);
    ASSERT_TRUE(QFile::rename(file, folder + QStringLiteral("/zqe_FUNCTIONS.FDS")));
    putBack(folder, folderTimes);
    TOracleToPostGre t;
    EXPECT_EQ(function(t), QStringLiteral("F2"));
}


// Translators made on two threads while the catalogue is replaced (a new
// file renamed over it) each take one catalogue whole, the old or the new.
TEST(RoutinesTest, TranslatorsOfTwoThreadsTakeTheCatalogueWhole)
{
    TempExeFolder exe;
    const QString file = exe.File(QStringLiteral("ZQE_Functions.fds"));
    auto save = [&](const QString& name, int rows) {
        TOracleToPostGre t;
        t.FFunctii()->EmptyDataSet();
        for (int i = 0; i < rows; ++i)
            t.FFunctii()->AppendRecord(
                {"VOZIVE", "PKG_A", QStringLiteral("F%1").arg(rows), "F", 0, 0, "FUNCTION", 1, "", ""});
        t.FFunctii()->SaveToFile(exe.File(name));
    };
    save(QStringLiteral("one.fds"), 1);
    save(QStringLiteral("two.fds"), 2);
    ASSERT_TRUE(QFile::copy(exe.File(QStringLiteral("one.fds")), file));
    // What each translator took: its row count, and whether every row names
    // that count (a catalogue taken whole).
    auto take = [](QStringList& seen) {
        for (int i = 0; i < 40; ++i) {
            try {
                TOracleToPostGre t;
                TMemTable& rows = *t.FFunctii();
                bool whole = true;
                for (rows.First(); !rows.Eof(); rows.Next())
                    whole = whole && rows.FieldByName(QStringLiteral("NumeFunctie"))->AsString() ==
                                         QStringLiteral("F%1").arg(rows.RecordCount());
                seen.append(QStringLiteral("%1 %2").arg(rows.RecordCount()).arg(whole ? "whole" : "mixed"));
            } catch (const Exception& e) {
                seen.append(e.Message());
            }
        }
    };
    QStringList first, second;
    std::thread a(take, std::ref(first)), b(take, std::ref(second));
    for (int i = 0; i < 40; ++i) {
        const QString from = exe.File(QStringLiteral("next.fds"));
        QFile::remove(from);
        ASSERT_TRUE(QFile::copy(exe.File(i % 2 ? QStringLiteral("one.fds") : QStringLiteral("two.fds")), from));
        ASSERT_EQ(::rename(QFile::encodeName(from).constData(), QFile::encodeName(file).constData()), 0);
    }
    a.join();
    b.join();
    for (const QString& s : first + second)
        EXPECT_TRUE(s == QStringLiteral("1 whole") || s == QStringLiteral("2 whole")) << s.toStdString();
}

} // namespace
