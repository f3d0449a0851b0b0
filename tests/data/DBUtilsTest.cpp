#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/data/TavrDBSearchTable.h"
#include "framework/data/TavrDBUtils.h"
#include "framework/data/TavrSQLConnection.h"
#include "framework/data/TavrUserRights.h"
#include "ErpTestSupport.h"
#include "platform/FormatSettings.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "support/StateGuard.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {
QString S(const char* text) { return QString::fromUtf8(text); }

class DBUtilsServerTest : public CompanyTest {
protected:
    TempExeFolder exe;
};

QStringList Items(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* i : items)
        list << S(i);
    return list;
}
} // namespace

TEST_F(DBUtilsServerTest, SequenceValuesAndTheirFailures)
{
    const qint64 a = GetSeqNextVal(nullptr, S("SEQ_ZQECFG_CODCFG"), S("RAVUVIVIV"));
    EXPECT_GE(a, 100);
    EXPECT_EQ(GetSeqNextVal(Conn.get(), S("seq_zqecfg_codcfg"), S("ravuviviv")), a + 1);
    EXPECT_EQ(GetSeqNextVal(Conn.get(), S("NU_EXISTA"), S("RAVUVIVIV")), 0);
    // A name that tries to leave the identifier is only a name that does not exist.
    EXPECT_EQ(GetSeqNextVal(Conn.get(), S("x'); DROP TABLE ravuviviv.zqecfg; --"), S("RAVUVIVIV")), 0);
    EXPECT_EQ(Conn->ExecSQLScalar(S("SELECT count(*) FROM ravuviviv.zqecfg")).isValid(), true);
}

TEST_F(DBUtilsServerTest, ConfigurationFilesBecomeRowsLinkedToTheUser)
{
    CurrentUserCode = 7;
    static const char raw[] = "[Grila]\r\nLatime=120\r\n\0binar";
    const QByteArray bytes(raw, sizeof raw - 1); // the NUL inside is part of the file
    exe.Write(S("Grila.ini"), bytes);
    ConfigFolderPrefix = exe.Path() + S("/cfg_");
    exe.Write(S("cfg_User.ini"), QByteArray("u"));
    const qint64 before = Conn->ExecSQLScalar(S("SELECT count(*) FROM ravuviviv.zqecfg")).toLongLong();

    StoreConfigFile(S("Grila.ini"), cpExeFolder, 12);
    StoreConfigFile(exe.File(S("Grila.ini")), cpFullPath, -1);
    StoreConfigFile(S("User.ini"), cpUserConfig, 3);
    StoreConfigFile(S("Lipsa.ini"), cpExeFolder, 4); // no file: nothing stored

    TDBQuery q;
    q.SetConnection(Conn.get());
    q.SetSQL(S("SELECT c.codcfg, c.modul, c.tip, c.fname, c.doc, u.codutilizator FROM ravuviviv.zqecfg c "
               "LEFT JOIN ravuviviv.zqecfg_user u ON u.codcfg = c.codcfg ORDER BY c.codcfg DESC LIMIT 3"));
    q.Open();
    ASSERT_EQ(q.RecordCount(), 3);
    EXPECT_EQ(Conn->ExecSQLScalar(S("SELECT count(*) FROM ravuviviv.zqecfg")).toLongLong(), before + 3);
    struct Row {
        int modul, tip;
        const char* fname;
    };
    const Row rows[] = {{3, 0, "User.ini"}, {-1, 2, "Grila.ini"}, {12, 1, "Grila.ini"}};
    for (const Row& r : rows) {
        EXPECT_EQ(q.FieldByName(S("modul"))->AsInteger(), r.modul);
        EXPECT_EQ(q.FieldByName(S("tip"))->AsInteger(), r.tip);
        EXPECT_EQ(q.FieldByName(S("fname"))->AsString(), S(r.fname));
        EXPECT_EQ(q.FieldByName(S("codutilizator"))->AsInteger(), 7);
        q.Next();
    }
    q.First();
    q.Next();
    EXPECT_EQ(q.FieldByName(S("doc"))->Value().toByteArray(), bytes);

    // Mode 3 only links configuration 10 to every user.
    const QString allUsers = S("SELECT count(*) FROM ravuviviv.zqecfg_user WHERE codcfg = 10 AND codutilizator = -1");
    const int linked = Conn->ExecSQLScalar(allUsers).toInt();
    StoreConfigFile(QString(), cpNoFile, 0);
    EXPECT_EQ(Conn->ExecSQLScalar(allUsers).toInt(), linked + 1);
    EXPECT_EQ(Conn->ExecSQLScalar(S("SELECT count(*) FROM ravuviviv.zqecfg")).toLongLong(), before + 3);
}

TEST_F(DBUtilsServerTest, CurrentDocumentOfTheListings)
{
    SetRecIdDocListare(123456789012LL);
    EXPECT_EQ(Conn->ExecSQLScalar(S("SELECT current_setting('zq.recid_doc_listare')")).toString(), S("123456789012"));
    CurrentSQLConnection = nullptr;
    EXPECT_THROW(SetRecIdDocListare(1), std::exception);
}

TEST(DBUtilsTest, ItemTextsAndCodes)
{
    EXPECT_EQ(ItemText(S("5==Five")), S("Five"));
    EXPECT_EQ(ItemText(S("Five")), S("Five"));
    EXPECT_EQ(ItemCode(S("5 ==Five")), S("5"));
    EXPECT_EQ(ItemCode(S("Five")), S("Five"));
    const QStringList coded = Items({" 1==Unu", "2==Doi", "12==Doisprezece"});
    EXPECT_EQ(IndexOfItemCode(S("12"), coded), 2);
    EXPECT_EQ(IndexOfItemCode(S("1"), coded), 0);
    EXPECT_EQ(IndexOfItemCode(S("3"), coded), -1);
    EXPECT_EQ(IndexOfItemText(S(" Doi "), coded), 1);
    EXPECT_EQ(IndexOfItemText(S("doi"), coded), -1);
    EXPECT_EQ(IndexOfItemText(S("B"), Items({"A", "B"})), 1);

    QStringList parts;
    SplitText(S("a==b==c=="), S("=="), parts);
    EXPECT_EQ(parts, Items({"a", "b", "c"}));
}

TEST(DBUtilsTest, FieldTextsFromItemLists)
{
    TMemTable t;
    t.FieldDefs().Add(S("N"), ftInteger);
    t.FieldDefs().Add(S("S"), ftString, 10);
    t.FieldDefs().Add(S("B"), ftBoolean);
    t.FieldDefs().Add(S("D"), ftDate);
    t.CreateDataSet();
    t.AppendRecord({3, S("X7"), true, QDate(2026, 1, 2)});
    TField* n = t.FieldByName(S("N"));
    TField* s = t.FieldByName(S("S"));

    struct Case {
        const char* field;
        QStringList items;
        int result;
        const char* text;
    };
    const QStringList abc = Items({"A", "B", "C"});
    const Case cases[] = {
        {"N", abc, 2, "C"},
        {"N", Items({"1==A", "!=Other"}), 2, "Other"},
        {"N", Items({"3==Trei", "A"}), 0, "Trei"},
        {"S", Items({"X7==Cod X7"}), 0, "Cod X7"},
        // A text that is no whole number matches by code only.
        {"S", abc, -1, ""},
        {"B", Items({"Nu", "Da"}), 1, "Da"},
        {"D", abc, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        QString text = S("stale");
        EXPECT_EQ(GetFieldItemText(t.FieldByName(S(c.field)), text, &c.items), c.result);
        EXPECT_EQ(text, S(c.text));
    }
    QString text;
    EXPECT_EQ(GetFieldItemText(nullptr, text, &abc), 0);
    EXPECT_EQ(text, S("?!"));
    t.Edit();
    n->Clear();
    EXPECT_EQ(GetFieldItemText(n, text, &abc), 0);
    EXPECT_EQ(text, S(" "));

    SetFieldFromItem(n, S("B"), 0, &abc);
    EXPECT_EQ(n->AsInteger(), 2);
    const QStringList numberCodes = Items({"1==Unu", "22==Doi", "X==Fara numar"});
    SetFieldFromItem(n, S("Doi"), 0, &numberCodes);
    EXPECT_EQ(n->AsInteger(), 22);
    SetFieldFromItem(n, S("Fara numar"), 5, &numberCodes);
    EXPECT_EQ(n->AsInteger(), 0);
    SetFieldFromItem(n, S("Doi"), 0, &numberCodes);
    EXPECT_EQ(n->AsInteger(), 22);
    SetFieldFromItem(n, S("Fara"), 9, &abc);
    EXPECT_EQ(n->AsInteger(), 9);
    const QStringList textCodes = Items({"XA==Alfa", "XB==Beta"});
    SetFieldFromItem(s, S("Beta"), S("nu"), &textCodes);
    EXPECT_EQ(s->AsString(), S("XB"));
    SetFieldFromItem(s, S("Gama"), S("liber"), &textCodes);
    EXPECT_EQ(s->AsString(), S("liber"));
    t.Cancel();
}

TEST(DBUtilsTest, TypedTextIsCleanedBeforeItIsAssigned)
{
    TStateGuard formats{FormatSettings()};
    SetProgramFormats();
    TMemTable t;
    t.FieldDefs().Add(S("D"), ftDate);
    t.FieldDefs().Add(S("I"), ftInteger);
    TFieldDef& bcd = t.FieldDefs().Add(S("V"), ftFMTBcd, 2);
    bcd.Precision = 5;
    t.CreateDataSet();
    TField* d = t.FieldByName(S("D"));
    TField* i = t.FieldByName(S("I"));
    TField* v = t.FieldByName(S("V"));

    QString text = S("        ");
    PrepareFieldText(d, text);
    EXPECT_TRUE(text.isEmpty());
    d->SetEditMask(S("99.99.0000;1;_"));
    text = S("  .  .    ");
    PrepareFieldText(d, text);
    EXPECT_TRUE(text.isEmpty());
    text = S("01.02.2026");
    PrepareFieldText(d, text);
    EXPECT_EQ(text, S("01.02.2026"));

    text = S("1.234.567");
    PrepareFieldText(i, text);
    EXPECT_EQ(text, S("1234567"));

    struct Case {
        const char* typed;
        const char* kept; // nullptr: refused
    };
    const Case cases[] = {{"123,45", "123,45"}, {"1.234", nullptr}, {"-999,9", "-999,9"}, {"1234", nullptr},
                          {"0123", "0123"}, {"123456", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        text = S(c.typed);
        if (c.kept) {
            PrepareFieldText(v, text);
            EXPECT_EQ(text, S(c.kept));
        } else {
            EXPECT_THROW(PrepareFieldText(v, text), Exception);
            EXPECT_TRUE(text.isEmpty());
        }
    }
}

TEST(DBUtilsTest, SortingByOneFieldReusesItsIndex)
{
    TMemTable t;
    t.FieldDefs().Add(S("COD"), ftInteger);
    t.FieldDefs().Add(S("DEN"), ftString, 10);
    t.CreateDataSet();
    t.AppendRecord({1, S("b")});
    t.AppendRecord({2, QVariant()});
    t.AppendRecord({3, S("a")});
    t.Last();

    SortByField(&t, S("DEN"), false);
    EXPECT_EQ(t.IndexName(), S("DEN__IdxA"));
    EXPECT_EQ(t.FieldByName(S("COD"))->AsInteger(), 2); // nulls first; to the first row
    SortByField(&t, S("DEN"), true);
    EXPECT_EQ(t.IndexName(), S("DEN__IdxD"));
    t.First();
    EXPECT_EQ(t.FieldByName(S("COD"))->AsInteger(), 1);
    t.Last();
    EXPECT_EQ(t.FieldByName(S("COD"))->AsInteger(), 2); // nulls last when descending
    const int count = t.IndexDefs().Count();
    SortByField(&t, S("DEN"), false);
    EXPECT_EQ(t.IndexDefs().Count(), count);
    SortByField(&t, S("NUEXISTA"), false);
    EXPECT_EQ(t.IndexName(), S("DEN__IdxA"));
    EXPECT_FALSE(AddFieldIndex(&t, S("COD"), false, false));
    EXPECT_TRUE(AddFieldIndex(&t, S("COD"), true, false));

    FindNearestValue(&t, S("b"));
    EXPECT_EQ(t.FieldByName(S("COD"))->AsInteger(), 1);
    t.Edit();
    PostIfEditing(&t);
    EXPECT_EQ(t.State(), dsBrowse);

    // Search tables keep their own order.
    TTavrDBSearchTable search;
    SortByField(&search, S("DEN"), false);
    EXPECT_TRUE(search.IndexName().isEmpty());
}

// Typing goes to a row that starts with the text in any case whenever one
// does, in every order a list is sorted in: an index heeding case put "în"
// after every "Î…" and went to the row past them. In an order that folds
// case, the first such row; without one, the nearest in the index's order.
// Each keystroke moves the cursor at most once.
TEST(DBUtilsTest, FindNearestValueGoesToARowStartingWithTheTextInAnyCase)
{
    const QString pair = S("\xF0\x90\x90\x80"), lowerPair = S("\xF0\x90\x90\xA8");
    const QStringList names{S("Așteaptă plata"), S("În curs de livrare"), S("Întârziată"), S("Țară străină"),
                            S("ţară veche"),     S("ŞCOALĂ"),             S("straße"),     S("ÂNCĂ"),
                            S("île"),            pair + S("lpha"),        S("ırmak"),      S("Σοφία"),
                            S("Anulată"),        S("ANA")};
    const char* keys[] = {"în",  "ÎN",  "Înt", "ța", "ŢA",  "aș", "AN", "an",  "ANU", "ș",  "ş",
                          "Ș",   "Str", "STRASSE", "âNc", "Î", "ςο", "σΟ", "ı",   "x",  "ÿ"};
    const char* orders[] = {"DEN", "DEN:D", "DEN:N", "DEN:DN"};
    for (const char* order : orders) {
        TMemTable t;
        t.FieldDefs().Add(S("COD"), ftInteger);
        t.FieldDefs().Add(S("DEN"), ftString, 30);
        t.CreateDataSet();
        for (int i = 0; i < names.size(); ++i)
            t.AppendRecord({i, names[i]});
        t.SetIndexFieldNames(S(order));
        const bool folds = QByteArray(order).endsWith('N');
        std::vector<QString> view;
        for (t.First(); !t.Eof(); t.Next())
            view.push_back(t.FieldByName(S("DEN"))->AsString());
        QStringList typed;
        for (const char* key : keys)
            typed << S(key);
        typed << pair << lowerPair + S("L");
        for (const QString& key : typed) {
            SCOPED_TRACE(std::string(order) + " " + key.toStdString());
            const auto begins = [&](const QString& name) { return name.startsWith(key, Qt::CaseInsensitive); };
            t.Last();
            t.FindNearest({key});
            const QString nearest = t.FieldByName(S("DEN"))->AsString();
            t.Last();
            int scrolls = 0;
            t.AfterScroll = [&](TDataSet*) { ++scrolls; };
            FindNearestValue(&t, key);
            t.AfterScroll = nullptr;
            // One keystroke moves once: a detail list re-reads, and scroll
            // handlers run, once.
            EXPECT_LE(scrolls, 1);
            const QString found = t.FieldByName(S("DEN"))->AsString();
            const auto first = std::find_if(view.begin(), view.end(), begins);
            if (first == view.end()) {
                EXPECT_EQ(found, nearest);
            } else if (folds || !begins(nearest)) {
                EXPECT_EQ(found, *first);
            } else {
                EXPECT_EQ(found, nearest);
            }
        }
    }
}

// The same typing over a list narrowed by a filter (its text or its
// handler), a range, over an empty list and a column of numbers or dates:
// the row found is one the list shows, a list that shows nothing stays as it
// is, and a key that is not text goes to the nearest row.
TEST(DBUtilsTest, FindNearestValueKeepsToTheRowsShown)
{
    const QStringList names{S("Țară"), S("În curs"), S("ÎN plată"), S("Anulată"), S("șir"), S("Ș vechi")};
    const struct {
        const char* Name;
        const char* Filter;  // a filter's text; null: none
        bool Handler;        // OnFilterRecord leaves the codes 1 and 5 out
        bool Range;          // only the names from "Î" to "Ț"
        bool Empty;          // a filter no row passes
    } cases[] = {{"plain", nullptr, false, false, false},
                 {"filter text", "COD <> 1", false, false, false},
                 {"filter handler", nullptr, true, false, false},
                 {"range", nullptr, false, true, false},
                 {"empty", "COD < 0", false, false, true}};
    for (const auto& c : cases) {
        for (const char* order : {"DEN", "DEN:N"}) {
            TMemTable t;
            t.FieldDefs().Add(S("COD"), ftInteger);
            t.FieldDefs().Add(S("DEN"), ftString, 30);
            t.CreateDataSet();
            for (int i = 0; i < names.size(); ++i)
                t.AppendRecord({i, names[i]});
            t.SetIndexFieldNames(S(order));
            if (c.Filter) {
                t.SetFilter(S(c.Filter));
                t.SetFiltered(true);
            }
            if (c.Handler) {
                t.SetOnFilterRecord([&](TDataSet* d, bool& accept) {
                    const int cod = d->FieldByName(S("COD"))->AsInteger();
                    accept = cod != 1 && cod != 5;
                });
                t.SetFiltered(true);
            }
            if (c.Range)
                t.SetRange({S("Î")}, {S("Ț")});
            std::vector<QString> view;
            for (t.First(); !t.Eof(); t.Next())
                view.push_back(t.FieldByName(S("DEN"))->AsString());
            ASSERT_EQ(view.empty(), c.Empty);
            for (const char* key : {"în", "ÎN P", "ș", "Ș", "an", "x", "Ț"}) {
                SCOPED_TRACE(std::string(c.Name) + " " + order + " " + key);
                t.First();
                FindNearestValue(&t, S(key));
                if (c.Empty) {
                    EXPECT_TRUE(t.IsEmpty());
                    continue;
                }
                const QString found = t.FieldByName(S("DEN"))->AsString();
                EXPECT_NE(std::find(view.begin(), view.end(), found), view.end()) << found.toStdString();
                const bool any = std::any_of(view.begin(), view.end(), [&](const QString& name) {
                    return name.startsWith(S(key), Qt::CaseInsensitive);
                });
                EXPECT_EQ(found.startsWith(S(key), Qt::CaseInsensitive), any) << found.toStdString();
            }
        }
    }
    // A number or a date typed over its own column: the nearest row, no
    // search by text.
    TMemTable t;
    t.FieldDefs().Add(S("COD"), ftInteger);
    t.FieldDefs().Add(S("D"), ftDate);
    t.CreateDataSet();
    for (int i = 0; i < 5; ++i)
        t.AppendRecord({(i + 1) * 10, QDate(2026, 1 + i, 1)});
    t.SetIndexFieldNames(S("COD"));
    FindNearestValue(&t, S("25"));
    EXPECT_EQ(t.FieldByName(S("COD"))->AsInteger(), 30);
    FindNearestValue(&t, S("7"));
    EXPECT_EQ(t.FieldByName(S("COD"))->AsInteger(), 10);
    t.SetIndexFieldNames(S("D"));
    FindNearestValue(&t, DateToStr(QDate(2026, 3, 15)));
    EXPECT_EQ(t.FieldByName(S("COD"))->AsInteger(), 40);
}

// One keystroke, as a list bound to controls sees it: a record being edited
// is posted once, the cursor moves at most once (one BeforeScroll, one
// AfterScroll, one change told to the data source, none when it stays), and
// afterwards every field, calculated ones too, answers the row moved to:
// the nearest row is weighed where it lies, and that read must not linger.
TEST(DBUtilsTest, FindNearestValueMovesOnceAndShowsTheRowItMovedTo)
{
    const struct {
        const char* Typed;
        bool Editing;      // the current record is being edited when typing starts
        const char* Found; // the row the cursor is on afterwards
    } cases[] = {
        // Sorted by code points: "Zăvor", "ÎN plată", "În curs", "Ș vechi", "șir", "Țară".
        {"în", false, "ÎN plată"},  // the nearest ("Ș vechi") starts with nothing typed
        {"ț", false, "Țară"},       // the nearest starts with it
        {"x", false, "ÎN plată"},   // none does: the nearest
        {"z", false, "Zăvor"},      // the current row itself, found in any case
        {"", false, "Zăvor"},       // nothing typed: the first row
        {"în", true, "ÎN plată"},   // the edit is posted, then the search
        {"ș", true, "șir"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Typed) + (c.Editing ? " editing" : ""));
        TMemTable t;
        const auto add = [&t](TField* f, const char* name, int size, TFieldKind kind) {
            f->SetFieldName(S(name));
            f->SetSize(size);
            f->SetFieldKind(kind);
            f->SetDataSet(&t);
        };
        add(new TIntegerField(&t), "COD", 0, fkData);
        add(new TStringField(&t), "DEN", 30, fkData);
        add(new TStringField(&t), "ETICHETA", 40, fkCalculated);
        t.OnCalcFields = [](TDataSet* d) {
            d->FieldByName(S("ETICHETA"))->SetAsString(d->FieldByName(S("COD"))->AsString() + S(" ") +
                                                       d->FieldByName(S("DEN"))->AsString());
        };
        t.Open();
        const QStringList names{S("Țară"), S("În curs"), S("ÎN plată"), S("șir"), S("Ș vechi"), S("Zăvor")};
        for (int i = 0; i < names.size(); ++i)
            t.AppendRecord({i + 1, names[i]});
        t.SetIndexFieldNames(S("DEN"));
        t.Locate(S("DEN"), S("Zăvor"), {});
        // A calculated value read before typing is cached for this row.
        ASSERT_EQ(t.FieldByName(S("ETICHETA"))->AsString(), S("6 Zăvor"));
        if (c.Editing) {
            t.Edit();
            t.FieldByName(S("DEN"))->SetAsString(S("Zăvor nou"));
        }
        std::vector<std::string> events;
        t.BeforePost = [&](TDataSet*) { events.push_back("BeforePost"); };
        t.AfterPost = [&](TDataSet*) { events.push_back("AfterPost"); };
        t.BeforeScroll = [&](TDataSet*) { events.push_back("BeforeScroll"); };
        t.AfterScroll = [&](TDataSet*) { events.push_back("AfterScroll"); };
        TDataSource source;
        source.SetDataSet(&t);
        source.OnDataChange = [&](QObject*, TField*) { events.push_back("DataChange"); };

        FindNearestValue(&t, S(c.Typed));

        EXPECT_EQ(t.State(), dsBrowse);
        const QString den = t.FieldByName(S("DEN"))->AsString();
        EXPECT_EQ(den, S(c.Found));
        EXPECT_EQ(t.FieldByName(S("ETICHETA"))->AsString(), t.FieldByName(S("COD"))->AsString() + S(" ") + den);
        // The row a grid paints as current is the one the fields answer.
        t.SetDisplayRecord(t.DisplayIndex());
        EXPECT_EQ(t.FieldByName(S("DEN"))->AsString(), den);
        // A post tells the list once more.
        const auto moves = std::count(events.begin(), events.end(), std::string("AfterScroll"));
        EXPECT_LE(moves, 1);
        EXPECT_EQ(std::count(events.begin(), events.end(), std::string("BeforeScroll")), moves);
        EXPECT_EQ(std::count(events.begin(), events.end(), std::string("BeforePost")), c.Editing ? 1 : 0);
        EXPECT_EQ(std::count(events.begin(), events.end(), std::string("AfterPost")), c.Editing ? 1 : 0);
        EXPECT_LE(std::count(events.begin(), events.end(), std::string("DataChange")), (c.Editing ? 1 : 0) + moves);
    }
}

// Typed over a query from the server, sorted heeding case as a grid sorts
// it, read whole or a rowset at a time: a text goes to the nearest row that
// starts with it, else to the first that does in any case among the rows
// read ("în" past "șir" to "ÎN plată"), else stays at the nearest.
TEST_F(DBUtilsServerTest, FindNearestValueOverAQueryFindsARowInAnyCase)
{
    for (const TFetchMode mode : {fmAll, fmOnDemand}) {
        SCOPED_TRACE(mode == fmAll ? "all rows" : "on demand");
        TDBQuery q;
        q.SetConnection(Conn.get());
        q.FetchOptions().Mode = mode;
        q.FetchOptions().RowsetSize = 4;
        q.SetSQL(S("SELECT cod, den FROM (VALUES (1, 'Țară'), (2, 'În curs'), (3, 'ÎN plată'), (4, 'șir'), "
                   "(5, 'în urmă'), (6, 'Zăvor')) v(cod, den) ORDER BY cod"));
        q.Open();
        ASSERT_TRUE(AddFieldIndex(&q, S("den"), true, false));
        q.SetIndexName(FieldIndexName(S("den"), false));
        const struct {
            const char* Typed;
            const char* All;       // found with every row read
            const char* FourRead;  // found among the first four rows read
        } typings[] = {{"în", "în urmă", "ÎN plată"}, {"în u", "în urmă", "șir"}, {"ș", "șir", "șir"},
                       {"ț", "Țară", "Țară"},          {"z", "Zăvor", "ÎN plată"}};
        int scrolls = 0;
        q.AfterScroll = [&](TDataSet*) { ++scrolls; };
        for (const auto& t : typings) {
            SCOPED_TRACE(t.Typed);
            scrolls = 0;
            FindNearestValue(&q, S(t.Typed));
            EXPECT_EQ(q.FieldByName(S("den"))->AsString(), S(mode == fmAll ? t.All : t.FourRead));
            EXPECT_EQ(scrolls, 1) << "one move a keystroke, rows read on demand or not";
        }
        q.AfterScroll = nullptr;
    }
}

TEST(DBUtilsTest, SharedCellBitmapAndCellText)
{
    EXPECT_EQ(CellBitmapUsers(), 0);
    AcquireCellBitmap();
    AcquireCellBitmap();
    const QImage* shared = CellBitmap();
    ASSERT_NE(shared, nullptr);

    QImage target(60, 20, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    {
        QPainter p(&target);
        p.setBrush(QColor(Qt::yellow));
        p.setPen(QColor(Qt::black));
        DrawCellText(p, QRect(10, 0, 40, 20), 2, 2, S("secret"), taLeftJustify, true);
    }
    EXPECT_GE(shared->width(), 40);
    EXPECT_EQ(target.pixelColor(5, 5), QColor(Qt::white));      // outside the cell
    EXPECT_EQ(target.pixelColor(48, 17), QColor(Qt::yellow));   // the cell's background
    bool ink = false;
    for (int x = 10; x < 30 && !ink; ++x)
        for (int y = 2; y < 18 && !ink; ++y)
            ink = target.pixelColor(x, y) != QColor(Qt::yellow);
    EXPECT_TRUE(ink);

    // A right-aligned number keeps its margin from the cell's right edge.
    target.fill(Qt::white);
    {
        QPainter p(&target);
        p.setBrush(QColor(Qt::yellow));
        p.setPen(QColor(Qt::black));
        DrawCellText(p, QRect(10, 0, 40, 20), 2, 2, S("1051"), taRightJustify, false);
    }
    int inkRight = -1;
    for (int x = 10; x < 50; ++x)
        for (int y = 2; y < 18; ++y)
            if (target.pixelColor(x, y) != QColor(Qt::yellow))
                inkRight = x;
    EXPECT_GT(inkRight, 40);     // drawn at the right
    EXPECT_LE(inkRight, 49 - 2); // not touching the edge

    ReleaseCellBitmap();
    EXPECT_NE(CellBitmap(), nullptr);
    ReleaseCellBitmap();
    EXPECT_EQ(CellBitmap(), nullptr);
    ReleaseCellBitmap(); // an extra release does not go below zero
    EXPECT_EQ(CellBitmapUsers(), 0);
}
