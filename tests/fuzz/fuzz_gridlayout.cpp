// A grid's layout rows come from a per-user file that may be damaged or
// written by another version. Whatever the rows hold, reading them must not
// crash, must leave every column with a sane width, and a layout written
// afterwards must read back the same.
#include "FuzzApp.h"

#include "framework/grid/TavrDBGrid.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemTable.h"

#include <QMap>
#include <cstdint>
#include <cstdlib>

namespace {

// Rows "key<TAB>property<TAB>value", one a line.
class TRows : public ITavrWriter, public ITavrReader {
public:
    QMap<QString, QString> Rows;
    void WriteProperty(const QString&, int, const QString&) override {}
    void WriteProperty(const QString&, QObject*, const QString&) override {}
    void WriteProperty(const QString& Key, const QString& Prop, const QString& Value) override
    {
        if (Value.isEmpty())
            Rows.remove((Key + QLatin1Char('\t') + Prop).toUpper());
        else
            Rows[(Key + QLatin1Char('\t') + Prop).toUpper()] = Value;
    }
    void Flush() override {}
    QString ReadValue(const QString&, int, const QString& Value) override { return Value; }
    void ReadProperty(const QString&, QObject*, const QString&) override {}
    void ReadProperty(const QString& Key, const QString& Prop, QString& Value) override
    {
        Value = Rows.value((Key + QLatin1Char('\t') + Prop).toUpper());
    }
};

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
    TRows rows;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() == 3)
            rows.WriteProperty(parts[0], parts[1], parts[2]);
    }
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
