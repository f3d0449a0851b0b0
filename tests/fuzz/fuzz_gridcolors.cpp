// A grid's colouring rules come back from the per-user store, which may be
// damaged or written by another version: any rows at all under the rules'
// key ("property<TAB>value", one a line). Reading them must not crash or
// hang, every rule read must be described and evaluated on records of
// every kind of field, and the rules written back must read the same.
#include "FuzzRows.h"

#include "framework/grid/TavrColorare.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <cstdint>
#include <cstdlib>

namespace {

const QString kKey = QStringLiteral("Grid@G@COLORARE");

TMemTable& Records()
{
    static TMemTable* table = [] {
        auto* t = new TMemTable;
        t->FieldDefs().Add(QStringLiteral("N"), ftFloat);
        t->FieldDefs().Add(QStringLiteral("I"), ftInteger);
        t->FieldDefs().Add(QStringLiteral("T"), ftString, 30);
        t->FieldDefs().Add(QStringLiteral("D"), ftDateTime);
        t->Open();
        t->AppendRecord({1.5, 3, QStringLiteral("abc"), QDateTime(QDate(2024, 2, 29), QTime(10, 0))});
        t->AppendRecord({-1e300, -7, QStringLiteral("ȘȚ 12,5"), QDateTime(QDate(1899, 12, 30), QTime(0, 0))});
        t->AppendRecord({QVariant(), QVariant(), QVariant(), QVariant()});
        return t;
    }();
    return *table;
}

bool Same(const TTavrColorareRegula& a, const TTavrColorareRegula& b)
{
    return a.Activa == b.Activa && a.Camp == b.Camp && a.Op == b.Op && a.Domeniu == b.Domeniu &&
           a.Valoare1() == b.Valoare1() && a.Valoare2() == b.Valoare2() && a.Culoare == b.Culoare &&
           a.CuloareText == b.CuloareText && a.Bold == b.Bold;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TRows rows;
    for (const QString& line : QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)).split(QLatin1Char('\n'))) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab > 0)
            rows.WriteProperty(kKey, line.left(tab), line.mid(tab + 1));
    }
    TTavrColorareReguli rules;
    rules.Citeste(kKey, &rows);

    TMemTable& records = Records();
    for (records.First(); !records.Eof(); records.Next()) {
        for (int i = 0; i < rules.Count(); ++i) {
            TTavrColorareRegula* rule = rules.Items(i);
            rule->Descriere(rule->Camp);
            rule->Indeplinita(&records);
        }
        for (const char* column : {"N", "I", "T", "D"})
            rules.Cauta(&records, QLatin1String(column));
    }

    TRows written;
    rules.Scrie(kKey, &written);
    TTavrColorareReguli again;
    again.Citeste(kKey, &written);
    if (again.Count() != rules.Count())
        std::abort();
    for (int i = 0; i < rules.Count(); ++i)
        if (!Same(*again.Items(i), *rules.Items(i)))
            std::abort();
    TRows rewritten;
    again.Scrie(kKey, &rewritten);
    if (rewritten.Rows != written.Rows)
        std::abort();
    return 0;
}
