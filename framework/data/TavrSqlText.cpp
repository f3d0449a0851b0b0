/*
 * Rewrites command text so that one source form can run on both PostgreSQL and Oracle, and builds
 * the quoted names and literals that go into it. The PostgreSQL path expands the markers, wraps
 * blocks and flattens package calls, then strips the autonomous-transaction parts and reports them
 * through a flag; the Oracle path just drops the markers. The functions share no state.
 */
#include "framework/data/TavrSqlText.h"
#include "platform/db/SqlParamScanner.h"

QString PGProcName(const QString& text)
{
    QString rest = text;
    const int first = rest.indexOf(QLatin1String("pkg_"), 0, Qt::CaseInsensitive);
    if (first >= 0)
        rest.replace(first, 4, QStringLiteral("PKG_"));
    QString out;
    for (;;) {
        const int p = rest.indexOf(QLatin1String("PKG_"));
        if (p < 0)
            break;
        // Consuming at least the prefix on each pass guarantees that the loop ends.
        // "PKG_DOC.Save(1)" is cut after "PKG_D", then its dot is replaced, giving
        // "PKG_DOC_Save(1)".
        const int cut = qMin(p + 5, int(rest.size())); // "PKG_" and the character after it
        out += rest.left(cut);
        rest = rest.mid(cut);
        const int dot = rest.indexOf(QLatin1Char('.'));
        if (dot >= 0) {
            rest[dot] = QLatin1Char('_');
            out += rest.left(dot + 1);
            rest = rest.mid(dot + 1);
        }
    }
    return out + rest;
}

namespace {
// Deletes [from, to) in both texts, which always have the same length.
void DeleteBoth(QString& a, QString& b, int from, int to)
{
    a.remove(from, to - from);
    b.remove(from, to - from);
}

// Deletes from `from` up to and including the next ";" (to the end when there is none).
void DeleteThroughSemicolon(QString& a, QString& b, int from)
{
    const int semi = b.indexOf(QLatin1Char(';'), from);
    DeleteBoth(a, b, from, semi < 0 ? int(b.size()) : semi + 1);
}
} // namespace

bool StripAutonomousTransaction(QString& command)
{
    QString upper = command.toUpper();
    const QString pragmaWord = QStringLiteral("AUTONOMOUS_TRANSACTION");
    const int at = upper.indexOf(pragmaWord);
    if (at < 0)
        return false;
    DeleteBoth(command, upper, at, at + int(pragmaWord.size()));
    DeleteThroughSemicolon(command, upper, at);
    const int pragma = upper.indexOf(QLatin1String("PRAGMA"));
    if (pragma >= 0 && pragma < at) {
        DeleteBoth(command, upper, pragma, at);
        // Walk left over the word before PRAGMA, then over blanks.
        int i = pragma - 1;
        while (i > 0 && upper[i] != QLatin1Char(' '))
            --i;
        while (i > 0 && upper[i] == QLatin1Char(' '))
            --i;
        // i is on the last letter of the candidate word, so "DECLARE" would start at i - 6; the
        // bound keeps that start from going negative.
        if (i >= 6 && upper.mid(i - 6, 7) == QLatin1String("DECLARE"))
            DeleteBoth(command, upper, i - 6, pragma);
    }
    const int commit = upper.indexOf(QLatin1String("COMMIT"));
    if (commit >= 0) {
        DeleteBoth(command, upper, commit, commit + 6);
        DeleteThroughSemicolon(command, upper, commit);
    }
    return true;
}

QString ExpandOwner(const QString& command, const QString& admin, bool postgres)
{
    QString out = command;
    out.replace(QLatin1String("<owner>"), SchemaIdent(admin, postgres), Qt::CaseInsensitive);
    return out;
}

bool IsBareCommand(const QString& command, const QString& word)
{
    QString c = command;
    c.remove(QLatin1Char(';'));
    return c.trimmed().toUpper() == word;
}

QString PgDirectCommand(const QString& command, bool skipTranslation, bool& autonomous)
{
    QString c = command;
    if (!skipTranslation) {
        // "f(<NULL>5)" becomes "f(Null,5)" here, while OraDirectCommand turns it into "f(5)".
        c.replace(QLatin1String("<PERFORM>"), QStringLiteral(" PERFORM "), Qt::CaseInsensitive);
        c.replace(QLatin1String("<NULL>"), QStringLiteral("Null,"), Qt::CaseInsensitive);
        // PostgreSQL accepts an anonymous block only inside DO, hence the wrapper.
        if (c.toUpper().contains(QLatin1String("BEGIN")))
            c = QStringLiteral(" DO LANGUAGE plpgsql $$ \r") + PGProcName(c) + QStringLiteral("\r $$; ");
    }
    // Runs even when translation is skipped, so the caller's flag is set on either path.
    autonomous = StripAutonomousTransaction(c);
    return c;
}

QString OraDirectCommand(const QString& command, bool skipTranslation)
{
    QString c = command;
    if (!skipTranslation) {
        c.remove(QLatin1String("<PERFORM>"), Qt::CaseInsensitive);
        c.remove(QLatin1String("<NULL>"), Qt::CaseInsensitive);
    }
    return c;
}

QString FoldPgIdentifier(const QString& name)
{
    QString folded = name;
    for (QChar& c : folded) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return folded;
}

// Quoted identifiers are case-sensitive, so the name is first folded as the server folds unquoted
// ones: "Firma1" becomes firma1 on PostgreSQL and FIRMA1 on Oracle.
QString SchemaIdent(const QString& name, bool postgres)
{
    return QuoteSqlIdentifier(postgres ? FoldPgIdentifier(name.trimmed()) : name.trimmed().toUpper());
}

QString SqlQuoted(const QString& text)
{
    QString t = text;
    // Doubling keeps an apostrophe from ending the literal: O'Neil becomes 'O''Neil'.
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}
