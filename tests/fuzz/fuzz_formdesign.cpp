// A form's design files lie in the user's configuration folder, are written
// by the run-time designer and copied between installations. Whatever the
// bytes, reading one must not crash; a file that cannot be read is kept
// aside byte for byte and leaves an empty design table; one that can be
// read is saved and read back with the same rows.
#include "FuzzApp.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrFormDesign.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {
QByteArray Load(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("\x01missing");
}

QStringList Rows(TMemTable& t)
{
    QStringList rows;
    t.SetIndexName(QString());
    for (t.First(); !t.Eof(); t.Next()) {
        QStringList values;
        for (int c = 0; c < DesignColumnCount; ++c)
            values.append(t.Fields()[c]->AsString());
        rows.append(values.join(QLatin1Char('|')));
    }
    return rows;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureGuiApplication();
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/fuzz_formdesign_XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/fuzz_formdesign_XXXXXX"));
    // Reports go nowhere: there is no one to show them to.
    FormsState.Message = [](const QString&, const QString&, bool) {};
    FormsState.ReportedFiles.clear();
    const QString path = dir.filePath(QStringLiteral("Frm_1_All.fds"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QFile::remove(path + QStringLiteral(".bad"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            std::abort();
    }

    TMemTable table;
    const TDesignLoad result = LoadDesignFile(path, table);
    if (table.FieldDefs().Count() != DesignColumnCount)
        std::abort();
    if (result == TDesignLoad::Damaged) {
        if (table.RecordCount() != 0 || QFile::exists(path) || Load(path + QStringLiteral(".bad")) != bytes)
            std::abort();
        return 0;
    }
    if (result != TDesignLoad::Loaded)
        std::abort();
    const QStringList rows = Rows(table);
    const QString copy = dir.filePath(QStringLiteral("copy.fds"));
    if (!SaveDesignFile(copy, table))
        std::abort();
    TMemTable again;
    if (LoadDesignFile(copy, again) != TDesignLoad::Loaded || Rows(again) != rows)
        std::abort();
    return 0;
}
