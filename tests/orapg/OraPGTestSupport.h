#pragma once
// Shared by the translator's tests: the parse-tree fixtures of
// tests/fixtures/orapg (name.xml, the tree; name.pg, the PostgreSQL text
// expected of it; for some, name.ora, the Oracle text) and the way an output
// list is compared with a text file.
#include "framework/core/TextLines.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "support/TestSupport.h"
#include "tools/orapg/OraToPGTools.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

inline QByteArray ReadFixture(const QString& fileName)
{
    QFile f(TestSourceFile(QStringLiteral("fixtures/orapg/") + fileName));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An output list as a text file shows it: lines end in LF, and a carriage
// return inside an entry is written as the two characters \r.
inline QString Rendered(const QStringList& lines)
{
    QString text = LinesToText(lines);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return text;
}

// Compares an output list with the fixture file name + extension (".pg" for
// the PostgreSQL text, ".ora" for the Oracle one). When they differ the
// actual text is written to orapg-actual/ under the test's working folder.
inline void ExpectFixtureText(const QString& name, const QStringList& output,
                              const QString& extension = QStringLiteral(".pg"))
{
    const QString file = name + extension;
    const QString actual = Rendered(output);
    const QString expected = QString::fromUtf8(ReadFixture(file));
    if (actual == expected && QFile::exists(TestSourceFile(QStringLiteral("fixtures/orapg/") + file)))
        return;
    QDir().mkpath(QStringLiteral("orapg-actual"));
    QFile f(QStringLiteral("orapg-actual/") + file);
    if (f.open(QIODevice::WriteOnly))
        f.write(actual.toUtf8());
    ADD_FAILURE() << file.toStdString() << " differs; actual text in " << QDir().absoluteFilePath(f.fileName()).toStdString()
                  << ":\n" << actual.toStdString();
}

// A translator on the schema VOZIVE that walked one fixture tree.
inline void TranslateFixture(TOracleToPostGre& t, const QString& name)
{
    ASSERT_TRUE(t.LoadXml(ReadFixture(name + QStringLiteral(".xml")))) << t.ErrMessage().toStdString();
    ASSERT_TRUE(t.XmlToPostgres());
}

// A row of the functions table, as the reading of a schema leaves it.
inline void AddFunction(TOracleToPostGre& t, const QString& schema, const QString& package, const QString& function,
                        int pgParams, const QString& kind, const QString& variable = QString(),
                        const QString& type = QString())
{
    t.FFunctii()->AppendRecord({schema, package, function, function, pgParams, pgParams, kind, 1, variable, type});
}

// The tables the fixtures read, as the server of the translated code has
// them (the tables of ServerTest), and the procedures without parameters
// they call: what the translation is to know of the schema.
inline void FixtureSchema(TOracleToPostGre& t)
{
    const char* const columns[][3] = {
        {"stoc", "cod", "NUMBER"},
        {"stoc", "cant", "NUMBER"},
        {"stoc", "obs", "VARCHAR2(40)"},
        {"stoc_arhiva", "cod", "NUMBER"},
        {"stoc_arhiva", "cant", "NUMBER"},
        {"tari", "cod_tara", "VARCHAR2(3)"},
        {"tari", "den_tara", "VARCHAR2(40)"},
        {"parteneri", "cod_part", "NUMBER"},
        {"parteneri", "den_part", "VARCHAR2(60)"},
        {"parteneri", "cod_tara", "VARCHAR2(3)"},
        {"miscari", "id", "NUMBER"},
        {"miscari", "cod", "NUMBER"},
        {"miscari", "cant", "NUMBER"},
        {"miscari", "data_doc", "DATE"},
        {"miscari_obs", "cod", "NUMBER"},
        {"miscari_obs", "obs", "VARCHAR2(40)"},
    };
    for (const auto& [table, column, type] : columns)
        t.Schema.AddColumn(QString::fromLatin1(table), QString::fromLatin1(column), QString::fromLatin1(type));
    for (const char* procedure : {"NULL_ACTION", "REFRESH_ALL"})
        t.FFunctii()->AppendRecord({QStringLiteral("VOZIVE"), QString(), QString::fromLatin1(procedure),
                                    QString::fromLatin1(procedure), 0, 0, QStringLiteral("PROCEDURE"), 1, QString(),
                                    QString()});
}

// The package functions the fixtures call.
inline void PackageFunctions(TOracleToPostGre& t)
{
    AddFunction(t, QStringLiteral("VOZIVE"), QStringLiteral("PKG_A"), QStringLiteral("CALC"), 4, QStringLiteral("FUNCTION"));
    AddFunction(t, QStringLiteral("VOZIVE"), QStringLiteral("PKG_A"), QStringLiteral("LOG_IT"), 2, QStringLiteral("PROCEDURE"));
    AddFunction(t, QStringLiteral("VOZIVE"), QStringLiteral("PKG_A"), QStringLiteral("GETLIMITA"), 2,
                QStringLiteral("FUNCTION"), QStringLiteral("LIMITA"), QStringLiteral("NUMBER(10)"));
    AddFunction(t, QStringLiteral("VOZIVE"), QStringLiteral("PKG_CATEGCONST"), QStringLiteral("GETVALCONSTANTA"), 3,
                QStringLiteral("FUNCTION"));
    AddFunction(t, QStringLiteral("VOZIVE"), QStringLiteral("PKG_CARNETEDOC"), QStringLiteral("SOLVENUMARDOC"), 3,
                QStringLiteral("FUNCTION"));
    AddFunction(t, QStringLiteral("RAVUVIVIV"), QStringLiteral("PKG_GLOBALS"), QStringLiteral("GETANLUCRU"), 2,
                QStringLiteral("FUNCTION"));
}
