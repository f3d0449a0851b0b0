#pragma once
// A per-form translation file, shared by the targets that feed it whole
// files and payloads behind a correct header. Such files are edited by
// translators and copied between machines. Whatever a file holds, the reader
// answers (a translation or the default) or refuses the file with its error,
// and the writer either refuses the
// file with one clear error or starts from its rows; flushed again and read
// back, they are the same rows.
#include "FuzzFiles.h"
#include "framework/translation/TavrPersistenceTrad.h"
#include "framework/translation/TranslationFiles.h"
#include "platform/Exceptions.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <algorithm>
#include <cstdlib>

inline QStringList TranslationRows(TMemTable& table)
{
    QStringList rows;
    table.SetIndexName(QString());
    for (table.First(); !table.Eof(); table.Next())
        rows << table.FieldByName(QStringLiteral("Obj"))->AsString() + QLatin1Char('\x01') +
                    QString::number(table.FieldByName(QStringLiteral("Prop"))->AsInteger()) + QLatin1Char('\x01') +
                    table.FieldByName(QStringLiteral("Trad"))->AsString();
    std::sort(rows.begin(), rows.end());
    return rows;
}

inline void CheckTranslationFile(const QString& folder, const QByteArray& bytes)
{
    const QString path = folder + QStringLiteral("/FrmFuzz.FDS");
    WriteOrAbort(path, bytes);

    TTavrXMLControlReaderT reader;
    try {
        reader.SetFileName(path);
        (void)reader.ReadValue(QStringLiteral("LClient"), 1, QStringLiteral("Client"));
    } catch (const Exception&) {
        // Refused with its error, which the window shows once.
    }

    std::unique_ptr<TMemTable> rows;
    try {
        rows = LoadTranslationFile(path);
    } catch (const Exception&) {
    }
    TTavrXMLControlWriterT writer;
    try {
        writer.SetFileName(path);
    } catch (const Exception&) {
        // Refused: the file must be left as it was, and the table refused too.
        if (rows || LoadOrMissing(path) != bytes)
            std::abort();
        return;
    }
    if (!rows)
        std::abort();
    writer.Flush();
    std::unique_ptr<TMemTable> again = LoadTranslationFile(path);
    if (TranslationRows(*rows) != TranslationRows(*again))
        std::abort();
}
