// A grid's layout rows come from a per-user file that may be damaged or
// written by another version. Whatever the rows hold, reading them must not
// crash, must leave every column with a sane width, and a layout written
// afterwards must read back the same.
#include "FuzzApp.h"
#include "FuzzRows.h"

#include "framework/grid/TavrDBGrid.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemTable.h"

#include <cstdint>
#include <cstdlib>

namespace {

struct TGrid {
    TMemTable Table;
    TDataSource Source;
    TTavrDBGrid Grid;
    TGrid()
    {
        Table.FieldDefs().Add(QStringLiteral("COD"), ftLargeint);
        Table.FieldDefs().Add(QStringLiteral("DEN"), ftString, 20);
        Table.FieldDefs().Add(QStringLiteral("PRET"), ftFloat);
        Table.Open();
        for (int i = 0; i < 5; ++i)
            Table.AppendRecord({qint64(i), QStringLiteral("a%1").arg(i), i * 1.5});
        Source.SetDataSet(&Table);
        Grid.setObjectName(QStringLiteral("G"));
        Grid.SetDataSource(&Source);
        Grid.InitForLoaded();
        for (int i = 0; i < Grid.Columns().Count(); ++i)
            Grid.Column(i)->Sortable = true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureGuiApplication();
    TRows rows(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    TGrid first;
    first.Grid.ReadChildObj(QStringLiteral("Grid"), &rows);
    for (int i = 0; i < first.Grid.Columns().Count(); ++i)
        if (first.Grid.Column(i)->Visible() && first.Grid.Column(i)->Width() < 10)
            std::abort();
    TRows written;
    first.Grid.WriteChildObj(QStringLiteral("Grid"), &written);
    TGrid second;
    second.Grid.ReadChildObj(QStringLiteral("Grid"), &written);
    TRows again;
    second.Grid.WriteChildObj(QStringLiteral("Grid"), &again);
    if (again.Rows != written.Rows)
        std::abort();
    return 0;
}
