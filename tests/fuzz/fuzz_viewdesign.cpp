// View design files are copied between users and edited by hand. Whatever
// the bytes, the designer's lists and a data view's texts are read without a
// crash. And a design made of what a user can type (aliases and table names
// as names, SQL closed as the server would read it) is written and read back
// with every column, join and filter it had: the input is cut at 0x1F into
// the filter, then columns (expression, alias, display), then joins (alias,
// table, condition, sub-query).
#include "framework/search/TavrSqlFragments.h"
#include "framework/search/TavrViewDesign.h"
#include "framework/core/TextLines.h"
#include "platform/StrUtils.h"
#include "platform/TextEncoding.h"

#include <QSet>
#include <cstdint>
#include <cstdlib>

namespace {

// Line breaks as a file read gives them.
QString Lines(const QString& s)
{
    QString text = LinesToText(TextToLines(s));
    if (!s.endsWith(QLatin1Char('\r')) && !s.endsWith(QLatin1Char('\n')))
        text.chop(2);
    return text;
}

bool Name(const QString& s)
{
    if (s.isEmpty() || s.at(0).isDigit() || s == QLatin1String("on"))
        return false;
    for (const QChar c : s)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.')) || c.unicode() > 127)
            return false;
    return true;
}

// SQL a user could type: no marker or tag of the file, and closed.
bool Sql(const QString& s)
{
    for (const char* t : {"Suplim", "/*lc*/", "/*lj*/", "/*clj*/"})
        if (s.contains(QLatin1String(t)))
            return false;
    if (Trim(s).isEmpty())
        return false;
    const TSqlFragmentScan scan(s);
    return scan.EndState() == TSqlFragmentScan::Code || scan.EndState() == TSqlFragmentScan::LineComment;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = ViewDesignFileText(bytes);
    TViewDesign read;
    read.readDesignFromText(text);
    (void)ReadViewDesignTexts(text, true);
    TViewDesign again;
    again.readDesignFromText(ViewDesignFileText(ViewDesignFileBytes(read.getStringForDesignFile())));
    for (const TViewDesignGridColumn& c : SplitSuplimColumns(read.getStringForSuplimCols(), read.getStringForSuplimColsDisplay()))
        if (c.Alias.isEmpty())
            std::abort();

    const QStringList fields = DecodeCp1250(bytes).split(QChar(0x1F));
    const int columnCount = fields.size() > 1 ? qMin<int>(int(fields[1].size()) % 4, int(fields.size() - 1) / 3) : 0;
    TViewDesign design;
    QString filter = Lines(fields.value(0));
    if (!filter.contains(QLatin1String("Suplim")))
        design.Filter = filter;
    QSet<QString> aliases;
    qsizetype f = 1;
    for (int k = 0; k < columnCount; ++k, f += 3) {
        TViewDesignColumn c{Lines(fields.value(f)), fields.value(f + 1), Trim(fields.value(f + 2))};
        c.Display.remove(QLatin1Char('<')).remove(QLatin1Char('>')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        if (!Sql(c.Expression) || !Name(c.Alias) || c.Display.contains(QLatin1String("Suplim")) || aliases.contains(c.Alias))
            continue;
        aliases.insert(c.Alias);
        c.Expression = Trim(c.Expression);
        c.Display = Trim(c.Display);
        design.Columns.append(c);
    }
    for (; f + 3 < fields.size(); f += 4) {
        TViewDesignJoin j{fields.value(f), fields.value(f + 1), Lines(fields.value(f + 2)), Lines(fields.value(f + 3))};
        if (j.TableName.isEmpty() == false && !Name(j.TableName))
            continue;
        if (!Name(j.Alias) || !Sql(j.Condition) || (j.TableName.isEmpty() && !Sql(j.SQLText)))
            continue;
        if (!j.TableName.isEmpty())
            j.SQLText.clear();
        j.Condition = Trim(j.Condition);
        j.SQLText = Trim(j.SQLText);
        design.Joins.append(j);
    }
    TViewDesign back;
    back.readDesignFromText(ViewDesignFileText(ViewDesignFileBytes(design.getStringForDesignFile())));
    if (back.Columns != design.Columns || back.Joins != design.Joins ||
        back.Filter != Trim(JoinSqlLines(Trim(design.Filter))))
        std::abort();
    return 0;
}
