#pragma once
// A form's design file, shared by the targets that feed it whole files and
// payloads behind a correct header.
#include "FuzzFiles.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrFormDesign.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QStringList>
#include <cstdlib>

inline QStringList DesignRows(TMemTable& t)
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

// Whatever the bytes, reading the file must not crash; a file that cannot be
// read is kept aside byte for byte and leaves an empty design table; one that
// can be read is saved and read back with the same rows.
inline void CheckDesignFile(const QString& folder, const QByteArray& bytes)
{
    // Reports go nowhere: there is no one to show them to.
    FormsState.Message = [](const QString&, const QString&, bool) {};
    FormsState.ReportedFiles.clear();
    const QString path = folder + QStringLiteral("/Frm_1_All.fds");
    // The same bytes as a pending save of the form's pair: finished, or kept
    // aside, and gone either way.
    const QString pending = path + QStringLiteral(".pending");
    QFile::remove(pending + QStringLiteral(".bad"));
    WriteOrAbort(pending, bytes);
    FinishDesignSave(path);
    if (QFile::exists(pending))
        std::abort();
    QFile::remove(path + QStringLiteral(".bad"));
    WriteOrAbort(path, bytes);

    TMemTable table;
    const TDesignLoad result = LoadDesignFile(path, table);
    if (table.FieldDefs().Count() != DesignColumnCount)
        std::abort();
    if (result == TDesignLoad::Damaged) {
        if (table.RecordCount() != 0 || QFile::exists(path) || LoadOrMissing(path + QStringLiteral(".bad")) != bytes)
            std::abort();
        return;
    }
    if (result != TDesignLoad::Loaded)
        std::abort();
    const QStringList rows = DesignRows(table);
    const QString copy = folder + QStringLiteral("/copy.fds");
    if (!SaveDesignFile(copy, table))
        std::abort();
    TMemTable again;
    if (LoadDesignFile(copy, again) != TDesignLoad::Loaded || DesignRows(again) != rows)
        std::abort();
}
