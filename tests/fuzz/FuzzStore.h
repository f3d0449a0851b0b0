#pragma once
// The per-user store's two checks, shared by the targets that feed it files.
#include "FuzzFiles.h"
#include "framework/core/TavrPersistent.h"

// Opens the store as a form's show does. A file it could not read must be set
// aside byte for byte; says whether it was.
inline bool OpenStoreKeepsWhatItSetsAside(const QString& path, const QByteArray& bytes)
{
    QString value;
    {
        TTavrXMLControlReader reader;
        reader.SetFileName(path);
        reader.ReadProperty(QStringLiteral("Form1@Grid1"), QStringLiteral("Width"), value);
    }
    const bool setAside = !QFile::exists(path);
    if (setAside && LoadOrMissing(path + QStringLiteral(".bad")) != bytes)
        std::abort();
    return setAside;
}

// A row written after that must read back.
inline void WriteRowAndReadItBack(const QString& path)
{
    {
        TTavrXMLControlWriter writer;
        writer.SetFileName(path);
        writer.WriteProperty(QStringLiteral("Fuzz"), QStringLiteral("Prop"), QStringLiteral("valoare"));
        writer.Flush();
    }
    QString value;
    TTavrXMLControlReader again;
    again.SetFileName(path);
    again.ReadProperty(QStringLiteral("FUZZ"), QStringLiteral("prop"), value);
    if (value != QStringLiteral("valoare"))
        std::abort();
}
