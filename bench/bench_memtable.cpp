// The memory table against an in-memory SQLite table doing the same work:
// append the records (integer, two texts, date), build an index on a text,
// locate by that text, walk every record in index order reading each field,
// then insert a record and locate another, turn by turn, on the indexed
// table. Each side is a benchmark of its own timing the CPU of its thread,
// and the program prints ours / SQLite after the run (below 1 means the
// memory table is faster), with the memory per record beside the raw size
// of the data; the locate step reports the memory per record of the
// indexed table with what it keeps for searches. Locate and walk are also
// compared with the physical limit: a sorted std::vector of structs
// searched binarily. Locate is timed at 10,000, 100,000 and 1,000,000 records:
// once the table has served searches, and the first searches after the
// index is built, after a record's key is edited and after 1, 10, 100 and
// 1,000 records are appended. The walk has two arrays: one holding the
// texts as QStrings and the date as a QDate, as a Qt program keeps them
// (the goal), and one holding UTF-8 and a Julian day, converting on every
// read as the memory table does. The walk and the array of Qt values are
// also timed taking turns pass by pass in one benchmark, so that the
// machine's load falls on both alike (the memory table's walk runs several
// times the array's instructions, and a busy core stretches it more).
//
// The memory table's slots ask for huge pages; so that the walk compares
// both sides on one page policy, the program runs with the whole heap, both
// sides' texts and arrays, in huge pages too (UseHugePagesForTheHeap), and
// ZQ_BENCH_PAGES=small runs it without huge pages anywhere. Locate and walk
// are also timed on 10,000 records, the size of most forms' tables, where
// what a call costs besides its search shows.
//
// Two SQLite appends: the first binds texts converted from the same QString
// rows and a date as ISO text; the harder one binds ready UTF-8 (converted
// before the clock starts, as a C program would hold it), the date as a
// Julian day number and every text static. The three appends take turns
// inside one benchmark and report their ratios as its counters. The
// interleaved step takes its new rows and keys ready on both sides, so
// neither allocates for its input while timed, and adds them to tables of
// its own, so every other benchmark finds the same table in whatever order
// they run (--benchmark_enable_random_interleaving); the benchmarks that
// edit or append to the indexed table take their changes out again.
#include "BenchSupport.h"

#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QRandomGenerator>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

const bool AllocatorHeld = [] {
    KeepFreedMemory();
    UseHugePagesForTheHeap();
    return true;
}();

// Sizes of the indexed table for the searches and the walks: the first rows of the whole.
std::vector<long> LocateSizes();
std::vector<long> WalkSizes();
// The appends a search follows.
const long AppendCounts[] = {1, 10, 100, 1000};

// A benchmark's name at its arguments ("MemTable_3_Locate/100000").
std::string At(const char* name, long a, long b = -1)
{
    return name + ("/" + std::to_string(a)) + (b < 0 ? std::string() : "/" + std::to_string(b));
}

const bool RatiosNamed = [] {
    ReportCounter("append / SQLite with integer dates", "Append_1_SideBySide", "append_ours_over_int_dates", 1.0);
    ReportCounter("append / SQLite", "Append_1_SideBySide", "append_ours_over_sqlite");
    ReportCounter("bytes per record, indexed (B)", At("MemTable_3_Locate", LocateSizes().back()), "bytes_per_record",
                  64);
    ReportRatio("index build / SQLite", "MemTable_2_BuildIndex", "Sqlite_2_BuildIndex");
    for (const long size : LocateSizes()) {
        const std::string array = At("Array_3_Locate", size), of = ", " + std::to_string(size);
        ReportRatio("locate" + of + " / sorted array", At("MemTable_3_Locate", size), array, 1.5);
        ReportRatio("locate after the index is built" + of + " / sorted array", At("MemTable_3_LocateAfterIndex", size),
                    array, 1.5);
        ReportRatio("locate after a key edit" + of + " / sorted array", At("MemTable_3_LocateAfterKeyEdit", size),
                    array, 1.5);
        for (const long appends : AppendCounts)
            ReportRatio("locate after " + std::to_string(appends) + " appends" + of + " / sorted array",
                        At("MemTable_3_LocateAfterAppends", size, appends), array, 1.5);
    }
    for (const long size : WalkSizes()) {
        const std::string of = ", " + std::to_string(size);
        ReportRatio("walk" + of + " / array of Qt values", At("MemTable_4_Walk", size), At("Array_4_WalkQt", size), 1.5);
        ReportRatio("walk" + of + " / array of UTF-8", At("MemTable_4_Walk", size), At("Array_4_Walk", size));
        ReportCounter("walk" + of + " / array of Qt values, side by side", At("Walk_4_SideBySide", size),
                      "walk_ours_over_qt", 1.5);
    }
    ReportRatio("locate / SQLite", At("MemTable_3_Locate", LocateSizes().back()), "Sqlite_3_Locate");
    ReportRatio("walk / SQLite", At("MemTable_4_Walk", WalkSizes().back()), "Sqlite_4_Walk");
    ReportRatio("insert + locate / SQLite", "MemTable_5_InsertLocate", "Sqlite_5_InsertLocate", 2.0);
    return true;
}();

struct TRow {
    int Id;
    QString Name;
    QString City;
    QDate Date;
};

long Records()
{
    return BenchSize(1000000);
}

std::vector<long> LocateSizes() { return {BenchSize(10000), BenchSize(100000), Records()}; }
std::vector<long> WalkSizes() { return {BenchSize(10000), Records()}; }

long Searches()
{
    return BenchSize(10000);
}

// Insert + locate turns per run of the interleaved step.
long Turns()
{
    return BenchSize(2000);
}

constexpr int kTurnRuns = 3;
constexpr int kAppendRounds = 5;
// Runs of the searches after a change.
constexpr int kChangeRuns = 5;

// A name as the rows have them.
QString ClientName(quint32 key, long i)
{
    return QStringLiteral("Client %1-%2").arg(key, 8, 16, QLatin1Char('0')).arg(i);
}

// The same rows for both sides: names in random order, a few cities.
const std::vector<TRow>& Rows()
{
    static const std::vector<TRow> rows = [] {
        std::vector<TRow> r;
        const long n = Records();
        r.reserve(size_t(n));
        QRandomGenerator random(42);
        static const char* const cities[] = {"Bucuresti", "Cluj-Napoca", "Iasi", "Timisoara", "Constanta",
                                             "Craiova", "Brasov", "Galati", "Ploiesti", "Oradea"};
        for (long i = 0; i < n; ++i) {
            const quint32 key = random.generate();
            r.push_back({int(i), ClientName(key, i), QString::fromLatin1(cities[random.bounded(10)]),
                         QDate(2020, 1, 1).addDays(i % 3650)});
        }
        return r;
    }();
    return rows;
}

// The first size rows.
std::vector<TRow> RowsOf(long size) { return {Rows().begin(), Rows().begin() + size}; }

// Texts of their own, made together as the array's keys are: a key shared
// with its row would lie wherever that row's text does. Of the first size
// rows. A small table's searches take a few milliseconds, which a busy
// machine's interruptions swing by a third: there the same searches are run
// over again (up to 50,000 a repetition), so that a repetition measures the
// same thing with less noise, on every side alike.
std::vector<QString> SearchKeys(long size = Records())
{
    std::vector<QString> keys;
    QRandomGenerator random(7);
    const auto& rows = Rows();
    for (long i = 0; i < Searches(); ++i) {
        const QString& name = rows[random.bounded(quint32(size))].Name;
        keys.emplace_back(name.constData(), name.size());
    }
    const long passes = std::max(1L, 5 * Searches() / size);
    for (long pass = 1; pass < passes; ++pass)
        for (long i = 0; i < Searches(); ++i)
            keys.push_back(keys[size_t(i)]);
    return keys;
}

double CpuNow() { return ThreadCpuSeconds(); }

// --- the memory table ---------------------------------------------------------------

std::unique_ptr<TMemTable> NewMemTable()
{
    auto t = std::make_unique<TMemTable>();
    t->FieldDefs().Add("ID", ftInteger);
    t->FieldDefs().Add("NAME", ftString, 40);
    t->FieldDefs().Add("CITY", ftString, 30);
    t->FieldDefs().Add("D", ftDate);
    t->CreateDataSet();
    return t;
}

void FillMemTable(TMemTable& t, const std::vector<TRow>& rows = Rows())
{
    TField* id = t.FieldByName("ID");
    TField* name = t.FieldByName("NAME");
    TField* city = t.FieldByName("CITY");
    TField* date = t.FieldByName("D");
    for (const TRow& row : rows) {
        t.Append();
        id->SetAsInteger(row.Id);
        name->SetAsString(row.Name);
        city->SetAsString(row.City);
        date->SetValue(row.Date);
        t.Post();
    }
}

std::unique_ptr<TMemTable> NewIndexedMemTable(long size = Records())
{
    auto t = NewMemTable();
    FillMemTable(*t, size == Records() ? Rows() : RowsOf(size));
    t->AddIndex("BYNAME", "NAME");
    t->SetIndexName("BYNAME");
    return t;
}

// The filled table of size rows with its index on NAME defined, in the
// index's order (made once, also when a benchmark runs alone). The
// benchmarks that change records search tables of their own (changing):
// the room their changes leave behind in the view and its samples would
// count in the others' memory.
TMemTable& IndexedMemTable(long size = Records(), bool changing = false)
{
    static std::map<std::pair<long, bool>, std::unique_ptr<TMemTable>> tables;
    std::unique_ptr<TMemTable>& table = tables[{size, changing}];
    if (!table)
        table = NewIndexedMemTable(size);
    table->SetIndexName("BYNAME");
    return *table;
}

// The same for the interleaved step alone, which adds records to it.
TMemTable& InsertLocateMemTable()
{
    static std::unique_ptr<TMemTable> table = NewIndexedMemTable();
    return *table;
}

// One append into a new memory table: its CPU seconds, and the memory it
// holds per record beside the raw size of the data.
double AppendOurs(double& bytesPerRecord, double& rawPerRecord)
{
    auto t = NewMemTable();
    const double start = CpuNow();
    FillMemTable(*t);
    const double seconds = CpuNow() - start;
    size_t raw = 0;
    for (const TRow& row : Rows())
        raw += 4 + size_t(row.Name.toUtf8().size() + row.City.toUtf8().size()) + 4;
    bytesPerRecord = double(t->MemoryUsed()) / double(Rows().size());
    rawPerRecord = double(raw) / double(Rows().size());
    return seconds;
}

void MemTable_2_BuildIndex(benchmark::State& state)
{
    TMemTable& t = IndexedMemTable();
    for (auto _ : state) {
        state.PauseTiming();
        t.SetIndexName(QString());
        state.ResumeTiming();
        t.SetIndexName("BYNAME");
    }
}

// Searches for every key; a key not found is an error of the run.
template <typename Find>
void TimeSearches(benchmark::State& state, long keys, Find find)
{
    long found = 0;
    for (auto _ : state)
        found += find();
    if (found != long(state.iterations()) * keys)
        state.SkipWithError("a key was not found");
    state.SetItemsProcessed(long(state.iterations()) * keys);
}

// The field's name made once, as a program names it (QStringLiteral): the
// array's side is not timed converting its keys either.
const QString NameField = QStringLiteral("NAME");

long LocateAll(TMemTable& t, const std::vector<QString>& keys)
{
    long found = 0;
    for (const QString& key : keys)
        found += t.Locate(NameField, key) ? 1 : 0;
    return found;
}

// Once the table has served searches, before the clock starts.
void MemTable_3_Locate(benchmark::State& state)
{
    TMemTable& t = IndexedMemTable(state.range(0));
    const std::vector<QString> keys = SearchKeys(state.range(0));
    LocateAll(t, keys);
    TimeSearches(state, long(keys.size()), [&] { return LocateAll(t, keys); });
    // Everything the table holds with what its searches keep.
    state.counters["bytes_per_record"] = double(t.MemoryUsed()) / double(state.range(0));
}

// The first searches after the index is made again.
void MemTable_3_LocateAfterIndex(benchmark::State& state)
{
    TMemTable& t = IndexedMemTable(state.range(0));
    const std::vector<QString> keys = SearchKeys(state.range(0));
    TimeSearches(state, long(keys.size()), [&] {
        state.PauseTiming();
        t.SetIndexName(QString());
        t.SetIndexName("BYNAME");
        state.ResumeTiming();
        return LocateAll(t, keys);
    });
}

// The first searches after a change made by change(run), which answers
// the records it added; they are taken out again after the runs.
template <typename Change>
void TimeSearchesAfter(benchmark::State& state, Change change)
{
    TMemTable& t = IndexedMemTable(state.range(0), true);
    const std::vector<QString> keys = SearchKeys(state.range(0));
    std::vector<TBookmark> added;
    int run = 0;
    TimeSearches(state, long(keys.size()), [&] {
        state.PauseTiming();
        for (const TBookmark& mark : change(t, run++))
            added.push_back(mark);
        state.ResumeTiming();
        return LocateAll(t, keys);
    });
    for (const TBookmark& mark : added) {
        t.GotoBookmark(mark);
        t.Delete();
    }
}

// Rows with new names among the others', for the changes.
const std::vector<TRow>& ChangeRows()
{
    static const std::vector<TRow> rows = [] {
        std::vector<TRow> r;
        QRandomGenerator random(1234);
        const long count = kChangeRuns * AppendCounts[std::size(AppendCounts) - 1] + 2;
        for (long i = 0; i < count; ++i)
            r.push_back({int(Records() + i), ClientName(random.generate(), Records() + i), QStringLiteral("Arad"),
                         QDate(2022, 3, 1).addDays(i % 365)});
        return r;
    }();
    return rows;
}

// The first searches after a record's key is edited: it moves in the
// index's order, between two names of its own.
void MemTable_3_LocateAfterKeyEdit(benchmark::State& state)
{
    const std::vector<TRow>& rows = ChangeRows();
    TBookmark edited;
    TimeSearchesAfter(state, [&](TMemTable& t, int run) {
        std::vector<TBookmark> added;
        if (run == 0) {
            FillMemTable(t, {rows[0]});
            added.push_back(edited = t.GetBookmark());
        }
        t.GotoBookmark(edited);
        t.Edit();
        t.FieldByName("NAME")->SetAsString(rows[size_t(run + 1) % 2].Name);
        t.Post();
        return added;
    });
}

// The first searches after records are appended (more with every run).
void MemTable_3_LocateAfterAppends(benchmark::State& state)
{
    const std::vector<TRow>& rows = ChangeRows();
    const long appends = state.range(1);
    TimeSearchesAfter(state, [&](TMemTable& t, int run) {
        std::vector<TBookmark> added;
        for (long i = 0; i < appends; ++i) {
            FillMemTable(t, {rows[size_t(2 + run * appends + i) % rows.size()]});
            added.push_back(t.GetBookmark());
        }
        return added;
    });
}

// The first searches after one record's other field is edited (its city
// turns between two names): the index's order stays as it was.
void MemTable_3_LocateAfterEdit(benchmark::State& state)
{
    TimeSearchesAfter(state, [](TMemTable& t, int) {
        TField* city = t.FieldByName("CITY");
        t.First();
        t.Edit();
        city->SetAsString(city->AsString() == QLatin1String("Arad") ? QStringLiteral("Deva") : QStringLiteral("Arad"));
        t.Post();
        return std::vector<TBookmark>();
    });
}

// Walks of a small table are repeated within a run, so that each run reads
// about as many records as one walk of the whole.
long WalkPasses(long size) { return std::max(1L, Records() / size); }

// One walk of the indexed table of size rows, reading every field of every record.
struct TTableWalk {
    explicit TTableWalk(long size)
        : Table(IndexedMemTable(size)), Id(Table.FieldByName("ID")), Name(Table.FieldByName("NAME")),
          City(Table.FieldByName("CITY")), Date(Table.FieldByName("D"))
    {
    }
    qint64 operator()() const
    {
        qint64 sum = 0;
        for (Table.First(); !Table.Eof(); Table.Next()) {
            sum += Id->AsInteger();
            sum += Name->AsString().size() + City->AsString().size();
            sum += Date->Value().toDate().day();
        }
        return sum;
    }
    TMemTable& Table;
    TField* Id;
    TField* Name;
    TField* City;
    TField* Date;
};

void MemTable_4_Walk(benchmark::State& state)
{
    const TTableWalk walk(state.range(0));
    const long passes = WalkPasses(state.range(0));
    for (auto _ : state) {
        qint64 sum = 0;
        for (long pass = 0; pass < passes; ++pass)
            sum += walk();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * passes * state.range(0));
}

// Rows the interleaved step inserts: new names, none equal to a filled one.
const std::vector<TRow>& NewRows()
{
    static const std::vector<TRow> rows = [] {
        std::vector<TRow> r;
        QRandomGenerator random(99);
        for (long i = 0; i < Turns() * kTurnRuns; ++i)
            r.push_back({int(Records() + i), QStringLiteral("Nou %1-%2").arg(random.generate(), 8, 16, QLatin1Char('0')).arg(i),
                         QStringLiteral("Sibiu"), QDate(2021, 6, 1).addDays(i % 365)});
        return r;
    }();
    return rows;
}

void MemTable_5_InsertLocate(benchmark::State& state)
{
    TMemTable& t = InsertLocateMemTable();
    const std::vector<QString> keys = SearchKeys();
    const std::vector<TRow>& rows = NewRows();
    TField* id = t.FieldByName("ID");
    TField* name = t.FieldByName("NAME");
    TField* city = t.FieldByName("CITY");
    TField* date = t.FieldByName("D");
    size_t next = 0;
    TimeSearches(state, Turns(), [&] {
        long found = 0;
        for (long i = 0; i < Turns(); ++i) {
            const TRow& row = rows[next++ % rows.size()];
            t.Append();
            id->SetAsInteger(row.Id);
            name->SetAsString(row.Name);
            city->SetAsString(row.City);
            date->SetValue(row.Date);
            t.Post();
            found += t.Locate(NameField, keys[size_t(i) % keys.size()]) ? 1 : 0;
        }
        return found;
    });
}

// --- SQLite -----------------------------------------------------------------------------

struct TSqlite {
    sqlite3* Db = nullptr;
    TSqlite()
    {
        sqlite3_open(":memory:", &Db);
        Exec("CREATE TABLE t (id INTEGER, name TEXT, city TEXT, d TEXT)");
    }
    ~TSqlite() { sqlite3_close(Db); }
    void Exec(const char* sql) { sqlite3_exec(Db, sql, nullptr, nullptr, nullptr); }
    sqlite3_stmt* Prepare(const char* sql)
    {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(Db, sql, -1, &stmt, nullptr);
        return stmt;
    }
};

void FillSqlite(TSqlite& db)
{
    db.Exec("BEGIN");
    sqlite3_stmt* insert = db.Prepare("INSERT INTO t VALUES (?, ?, ?, ?)");
    for (const TRow& row : Rows()) {
        const QByteArray name = row.Name.toUtf8(), city = row.City.toUtf8();
        const QByteArray date = row.Date.toString(Qt::ISODate).toUtf8();
        sqlite3_bind_int(insert, 1, row.Id);
        sqlite3_bind_text(insert, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, city.constData(), int(city.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, date.constData(), int(date.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    db.Exec("COMMIT");
}

// Ready UTF-8 rows for the harder append: what a C program would bind.
struct TUtf8Row {
    int Id;
    QByteArray Name;
    QByteArray City;
    qint64 Day;
};

const std::vector<TUtf8Row>& Utf8Rows(const std::vector<TRow>& from)
{
    static std::map<const std::vector<TRow>*, std::vector<TUtf8Row>> converted;
    std::vector<TUtf8Row>& rows = converted[&from];
    if (rows.empty())
        for (const TRow& row : from)
            rows.push_back({row.Id, row.Name.toUtf8(), row.City.toUtf8(), row.Date.toJulianDay()});
    return rows;
}

void InsertUtf8(sqlite3_stmt* insert, const TUtf8Row& row)
{
    sqlite3_bind_int(insert, 1, row.Id);
    sqlite3_bind_text(insert, 2, row.Name.constData(), int(row.Name.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert, 3, row.City.constData(), int(row.City.size()), SQLITE_STATIC);
    sqlite3_bind_int64(insert, 4, row.Day);
    sqlite3_step(insert);
    sqlite3_reset(insert);
}

std::unique_ptr<TSqlite> NewIndexedSqlite()
{
    auto d = std::make_unique<TSqlite>();
    FillSqlite(*d);
    d->Exec("CREATE INDEX byname ON t (name)");
    return d;
}

// The filled table with its index on name (made once).
TSqlite& IndexedSqlite()
{
    static std::unique_ptr<TSqlite> db = NewIndexedSqlite();
    return *db;
}

// The same for the interleaved step alone, which adds rows to it.
TSqlite& InsertLocateSqlite()
{
    static std::unique_ptr<TSqlite> db = NewIndexedSqlite();
    return *db;
}

QString Text(sqlite3_stmt* stmt, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                             sqlite3_column_bytes(stmt, column));
}

double AppendSqlite()
{
    auto db = std::make_unique<TSqlite>();
    const double start = CpuNow();
    FillSqlite(*db);
    return CpuNow() - start;
}

double AppendSqliteIntDates()
{
    const std::vector<TUtf8Row>& rows = Utf8Rows(Rows());
    auto db = std::make_unique<TSqlite>();
    db->Exec("DROP TABLE t");
    db->Exec("CREATE TABLE t (id INTEGER, name TEXT, city TEXT, d INTEGER)");
    const double start = CpuNow();
    db->Exec("BEGIN");
    sqlite3_stmt* insert = db->Prepare("INSERT INTO t VALUES (?, ?, ?, ?)");
    for (const TUtf8Row& row : rows)
        InsertUtf8(insert, row);
    sqlite3_finalize(insert);
    db->Exec("COMMIT");
    return CpuNow() - start;
}

// The three appends take turns, round after round, so that a change in the
// machine's load falls on every side alike; each side's best round counts.
void Append_1_SideBySide(benchmark::State& state)
{
    Rows();
    Utf8Rows(Rows());
    double bytes = 0, raw = 0;
    double ours = 1e9, sqlite = 1e9, intDates = 1e9;
    for (auto _ : state) {
        ours = std::min(ours, AppendOurs(bytes, raw));
        sqlite = std::min(sqlite, AppendSqlite());
        intDates = std::min(intDates, AppendSqliteIntDates());
    }
    const double records = double(Rows().size());
    state.counters["bytes_per_record"] = bytes;
    state.counters["raw_bytes_per_record"] = raw;
    state.counters["append.ours_ns_per_record"] = ours * 1e9 / records;
    state.counters["append.sqlite_ns_per_record"] = sqlite * 1e9 / records;
    state.counters["append_int_dates.sqlite_ns_per_record"] = intDates * 1e9 / records;
    state.counters["append_ours_over_sqlite"] = ours / sqlite;
    state.counters["append_ours_over_int_dates"] = ours / intDates;
    state.SetItemsProcessed(state.iterations() * 3 * long(Rows().size()));
}

void Sqlite_2_BuildIndex(benchmark::State& state)
{
    TSqlite& db = IndexedSqlite();
    for (auto _ : state) {
        state.PauseTiming();
        db.Exec("DROP INDEX byname");
        state.ResumeTiming();
        db.Exec("CREATE INDEX byname ON t (name)");
    }
}

void Sqlite_3_Locate(benchmark::State& state)
{
    TSqlite& db = IndexedSqlite();
    const std::vector<QString> keys = SearchKeys();
    sqlite3_stmt* select = db.Prepare("SELECT id, name, city, d FROM t WHERE name = ? LIMIT 1");
    TimeSearches(state, long(keys.size()), [&] {
        long found = 0;
        for (const QString& key : keys) {
            const QByteArray k = key.toUtf8();
            sqlite3_bind_text(select, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(select) == SQLITE_ROW)
                found += sqlite3_column_int(select, 0) >= 0 ? 1 : 0;
            sqlite3_reset(select);
        }
        return found;
    });
    sqlite3_finalize(select);
}

void Sqlite_4_Walk(benchmark::State& state)
{
    TSqlite& db = IndexedSqlite();
    sqlite3_stmt* select = db.Prepare("SELECT id, name, city, d FROM t ORDER BY name");
    for (auto _ : state) {
        qint64 sum = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            sum += sqlite3_column_int(select, 0);
            sum += Text(select, 1).size() + Text(select, 2).size();
            sum += QDate::fromString(Text(select, 3), Qt::ISODate).day();
        }
        sqlite3_reset(select);
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(select);
    state.SetItemsProcessed(state.iterations() * long(Rows().size()));
}

// Each turn in its own transaction, as each post of the memory table stands alone.
void Sqlite_5_InsertLocate(benchmark::State& state)
{
    TSqlite& db = InsertLocateSqlite();
    std::vector<QByteArray> keys;
    for (const QString& key : SearchKeys())
        keys.push_back(key.toUtf8());
    const std::vector<TUtf8Row>& rows = Utf8Rows(NewRows());
    sqlite3_stmt* insert = db.Prepare("INSERT INTO t VALUES (?, ?, ?, ?)");
    sqlite3_stmt* select = db.Prepare("SELECT id, name, city, d FROM t WHERE name = ? LIMIT 1");
    size_t next = 0;
    TimeSearches(state, Turns(), [&] {
        long found = 0;
        for (long i = 0; i < Turns(); ++i) {
            InsertUtf8(insert, rows[next++ % rows.size()]);
            const QByteArray& k = keys[size_t(i) % keys.size()];
            sqlite3_bind_text(select, 1, k.constData(), int(k.size()), SQLITE_STATIC);
            if (sqlite3_step(select) == SQLITE_ROW)
                found += sqlite3_column_int(select, 0) >= 0 ? 1 : 0;
            sqlite3_reset(select);
        }
        return found;
    });
    sqlite3_finalize(insert);
    sqlite3_finalize(select);
}

// --- the physical limit: a sorted array of structs -------------------------------------

// The records as a C++ program would hold them sorted by name: each a
// struct in one std::vector, texts in UTF-8, the date as a Julian day.
struct TPlainRecord {
    int Id;
    std::string Name;
    std::string City;
    qint32 Day;
};

// The same as a Qt program would hold them: QStrings and a QDate.
struct TQtRecord {
    int Id;
    QString Name;
    QString City;
    QDate Date;
};

template <typename Record, typename Make>
std::vector<Record> SortedRecords(long size, Make make)
{
    std::vector<Record> r;
    r.reserve(size_t(size));
    for (long i = 0; i < size; ++i)
        r.push_back(make(Rows()[size_t(i)]));
    std::stable_sort(r.begin(), r.end(), [](const Record& a, const Record& b) { return a.Name < b.Name; });
    return r;
}

// Of the first size rows.
const std::vector<TPlainRecord>& SortedPlain(long size = Records())
{
    static std::map<long, std::vector<TPlainRecord>> records;
    std::vector<TPlainRecord>& sorted = records[size];
    if (sorted.empty())
        sorted = SortedRecords<TPlainRecord>(size, [](const TRow& row) {
            return TPlainRecord{row.Id, row.Name.toStdString(), row.City.toStdString(), qint32(row.Date.toJulianDay())};
        });
    return sorted;
}

// Texts of their own, not shared with the rows they were made from. Of the first size rows.
const std::vector<TQtRecord>& SortedQt(long size)
{
    static std::map<long, std::vector<TQtRecord>> records;
    std::vector<TQtRecord>& sorted = records[size];
    if (sorted.empty())
        sorted = SortedRecords<TQtRecord>(size, [](const TRow& row) {
            return TQtRecord{row.Id, QString(row.Name.constData(), row.Name.size()),
                             QString(row.City.constData(), row.City.size()), row.Date};
        });
    return sorted;
}

// Binary search for keys held ready in UTF-8.
void Array_3_Locate(benchmark::State& state)
{
    const std::vector<TPlainRecord>& records = SortedPlain(state.range(0));
    std::vector<std::string> keys;
    for (const QString& key : SearchKeys(state.range(0)))
        keys.push_back(key.toStdString());
    const auto searchAll = [&] {
        long found = 0;
        for (const std::string& key : keys) {
            const auto at = std::lower_bound(records.begin(), records.end(), key,
                                             [](const TPlainRecord& r, const std::string& k) { return r.Name < k; });
            found += at != records.end() && at->Name == key ? 1 : 0;
        }
        return found;
    };
    // Warmed as the memory table's searches are (MemTable_3_Locate), so that
    // neither side pays for the caches another benchmark left cold.
    benchmark::DoNotOptimize(searchAll());
    TimeSearches(state, long(keys.size()), searchAll);
}

// Reads every record in order as the memory table's walk hands its values
// out: the texts as QStrings, the date as a QDate, each converted.
void Array_4_Walk(benchmark::State& state)
{
    const std::vector<TPlainRecord>& records = SortedPlain(state.range(0));
    const long passes = WalkPasses(state.range(0));
    for (auto _ : state) {
        qint64 sum = 0;
        for (long pass = 0; pass < passes; ++pass)
            for (const TPlainRecord& r : records) {
                sum += r.Id;
                sum += QString::fromUtf8(r.Name).size() + QString::fromUtf8(r.City).size();
                sum += QDate::fromJulianDay(r.Day).day();
            }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * passes * long(records.size()));
}

// One walk of the records held as Qt values, each value copied out of the
// struct as it is kept.
qint64 WalkQt(const std::vector<TQtRecord>& records)
{
    qint64 sum = 0;
    for (const TQtRecord& r : records) {
        sum += r.Id;
        QString name = r.Name, city = r.City;
        benchmark::DoNotOptimize(name);
        benchmark::DoNotOptimize(city);
        sum += name.size() + city.size();
        sum += QDate(r.Date).day();
    }
    return sum;
}

void Array_4_WalkQt(benchmark::State& state)
{
    const std::vector<TQtRecord>& records = SortedQt(state.range(0));
    const long passes = WalkPasses(state.range(0));
    for (auto _ : state) {
        qint64 sum = 0;
        for (long pass = 0; pass < passes; ++pass)
            sum += WalkQt(records);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * passes * long(records.size()));
}

// The two walks above taking turns pass by pass, each timed on its own: the
// two sides' passes lie milliseconds apart, so a change in the machine's load
// (another program on the core, its clock) falls on both alike, where the
// benchmarks apart time each side in runs far apart in the program's life.
void Walk_4_SideBySide(benchmark::State& state)
{
    const TTableWalk walk(state.range(0));
    const std::vector<TQtRecord>& records = SortedQt(state.range(0));
    const long passes = WalkPasses(state.range(0));
    double ours = 0, array = 0;
    for (auto _ : state) {
        qint64 sum = 0;
        for (long pass = 0; pass < passes; ++pass) {
            const double start = CpuNow();
            sum += walk();
            const double between = CpuNow();
            sum += WalkQt(records);
            ours += between - start;
            array += CpuNow() - between;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["walk_ours_over_qt"] = ours / array;
    state.SetItemsProcessed(state.iterations() * passes * 2 * state.range(0));
}

// Each search at every size of the indexed table; after appends, at every count of them.
void AtLocateSizes(benchmark::internal::Benchmark* b)
{
    for (const long size : LocateSizes())
        b->Arg(size);
}

void AtWalkSizes(benchmark::internal::Benchmark* b)
{
    for (const long size : WalkSizes())
        b->Arg(size);
}

void AtLocateSizesAndAppends(benchmark::internal::Benchmark* b)
{
    for (const long size : LocateSizes())
        for (const long appends : AppendCounts)
            b->Args({size, appends});
}

} // namespace

BENCHMARK(Append_1_SideBySide)->Iterations(kAppendRounds)->Unit(benchmark::kMillisecond);
BENCHMARK(MemTable_2_BuildIndex)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Sqlite_2_BuildIndex)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(MemTable_3_Locate)->Apply(AtLocateSizes)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(MemTable_3_LocateAfterIndex)->Apply(AtLocateSizes)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(MemTable_3_LocateAfterKeyEdit)->Apply(AtLocateSizes)->Iterations(kChangeRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(MemTable_3_LocateAfterAppends)
    ->Apply(AtLocateSizesAndAppends)
    ->Iterations(kChangeRuns)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(MemTable_3_LocateAfterEdit)->Apply(AtLocateSizes)->Iterations(kChangeRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(Sqlite_3_Locate)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(MemTable_4_Walk)->Apply(AtWalkSizes)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(Sqlite_4_Walk)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Array_3_Locate)->Apply(AtLocateSizes)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(Array_4_Walk)->Apply(AtWalkSizes)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(Array_4_WalkQt)->Apply(AtWalkSizes)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(Walk_4_SideBySide)->Apply(AtWalkSizes)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(MemTable_5_InsertLocate)->Iterations(kTurnRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(Sqlite_5_InsertLocate)->Iterations(kTurnRuns)->Unit(benchmark::kMillisecond);
