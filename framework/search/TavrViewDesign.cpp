#include "framework/search/TavrViewDesign.h"

#include "framework/core/TavrHolder.h"
#include "framework/core/TavrIniFiles.h"
#include "framework/core/TextLines.h"
#include "framework/search/TavrSqlFragments.h"
#include "platform/AtomicFile.h"
#include "platform/StrUtils.h"
#include "platform/TextEncoding.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QStringView>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace {

const QString JoinsOpen = QStringLiteral("<SuplimJoins"), JoinsClose = QStringLiteral("SuplimJoins>");
const QString ColsOpen = QStringLiteral("<SuplimCols"), ColsClose = QStringLiteral("SuplimCols>");
const QString DisplayOpen = QStringLiteral("<SuplimColsDisplay"), DisplayClose = QStringLiteral("SuplimColsDisplay>");
const QString AliasOpen = QStringLiteral("<SuplimColsAlias"), AliasClose = QStringLiteral("SuplimColsAlias>");
const QString FilterOpen = QStringLiteral("<SuplimFilter"), FilterClose = QStringLiteral("SuplimFilter>");

const QString ColumnMark = QStringLiteral("/*lc*/,");
const QString ColumnSeparator = QStringLiteral(" /*lc*/, ");
const QString JoinMark = QStringLiteral("/*lj*/ left join");
const QString JoinStart = QStringLiteral(" /*lj*/ left join ");
const QString SubQueryOpen = QStringLiteral("/*clj*/(");
const QString SubQueryClose = QStringLiteral(")/*clj*/");
const QString CrLf = QStringLiteral("\r\n");

// A fragment followed by more SQL on its line: a trailing "--" comment gets
// the line break that ends it, or it would swallow what follows.
QString EndLineComment(const QString& sql)
{
    return TSqlFragmentScan(sql).EndsInLineComment() ? sql + CrLf : sql;
}

// Where an opening tag stands in text from from on: only where no letter
// follows it, so "<SuplimCols" never takes "<SuplimColsDisplay". -1 when none.
qsizetype FindOpeningTag(const QString& text, const QString& open, qsizetype from)
{
    qsizetype start = text.indexOf(open, from);
    while (start >= 0) {
        const qsizetype after = start + open.size();
        if (after >= text.size() || !text.at(after).isLetterOrNumber())
            break;
        start = text.indexOf(open, after);
    }
    return start;
}

// Cuts one block out of text, as the blocks were cut in file order: an
// opening tag counts only when no letter follows it, so "<SuplimCols" never
// takes the display or alias block of a file that lacks the column block.
// Missing opening tag: empty, text unchanged; missing closing tag: the rest.
QString CutBlock(QString& text, const QString& open, const QString& close)
{
    const qsizetype start = FindOpeningTag(text, open, 0);
    if (start < 0)
        return QString();
    const qsizetype contentStart = start + open.size();
    const qsizetype end = text.indexOf(close, contentStart);
    if (end < 0) {
        const QString rest = text.mid(contentStart);
        text = rest;
        return rest;
    }
    const QString content = text.mid(contentStart, end - contentStart);
    text.remove(start, end + close.size() - start);
    return content;
}

QString WithoutLeadingCrLf(const QString& text)
{
    return text.startsWith(CrLf) ? text.mid(2) : text;
}

// A display list ("<A text A>, <B text B>") read once, so that any number
// of columns finds its titles in time and memory in proportion to the list:
// where each alias's entries open ("<A ") and where each may close (" A>").
// An alias is one word without '<' or '>', as the designer makes it; another
// has no title here (each mark then ends one word, so no text is read twice).
//
// The designer reads an alias's first entry for every column that names it
// (First). A search form takes the entries in turn, each cut out of the list
// once taken (Take): a later entry never comes from text an earlier one took,
// and no title holds text another took, so the titles together are never
// longer than the list. What is cut is kept as spans of the list; an entry
// is never made of text from both sides of a cut.
class TDisplayList {
public:
    explicit TDisplayList(const QString& text) : FText(text)
    {
        const QStringView view(FText);
        qsizetype open = -1, blank = -1; // the last '<' and blank not yet ended
        for (qsizetype i = 0; i < view.size(); ++i) {
            const QChar c = view.at(i);
            if (c == QLatin1Char(' ')) {
                if (open >= 0)
                    FEntries[view.mid(open + 1, i - open - 1)].Opens.push_back(open);
                open = -1;
                blank = i;
            } else if (c == QLatin1Char('>')) {
                if (blank >= 0)
                    FEntries[view.mid(blank + 1, i - blank - 1)].Closes.push_back(blank);
                blank = -1;
            } else if (c == QLatin1Char('<')) {
                open = i;
            }
        }
    }

    // The text of alias's first entry whose closing mark follows it.
    std::optional<QString> First(const QString& alias) const
    {
        const TEntries* e = Find(alias);
        if (!e || e->Opens.empty())
            return std::nullopt;
        const qsizetype start = e->Opens.front() + alias.size() + 2;
        const auto end = std::lower_bound(e->Closes.cbegin(), e->Closes.cend(), start - 1);
        if (end == e->Closes.cend())
            return std::nullopt;
        return FText.mid(start, qMax<qsizetype>(0, *end - start));
    }

    // The text of alias's first entry left in the list, which is then cut out.
    std::optional<QString> Take(const QString& alias)
    {
        TEntries* e = Find(alias);
        if (!e)
            return std::nullopt;
        while (e->NextOpen < e->Opens.size() && IsCut(e->Opens[e->NextOpen]))
            ++e->NextOpen;
        // The last close not cut: none at or after the open means no entry.
        while (e->LastClose > 0 && IsCut(e->Closes[e->LastClose - 1]))
            --e->LastClose;
        if (e->NextOpen == e->Opens.size() || e->LastClose == 0)
            return std::nullopt;
        const qsizetype open = e->Opens[e->NextOpen];
        const qsizetype start = open + alias.size() + 2;
        if (e->Closes[e->LastClose - 1] < start - 1)
            return std::nullopt;
        // The first close after the open that no cut took; the cuts passed
        // lie within the entry and join its cut.
        auto close = std::lower_bound(e->Closes.cbegin(), e->Closes.cend(), start - 1);
        while (IsCut(*close))
            close = std::lower_bound(close, e->Closes.cend(), CutEnd(*close));
        const qsizetype end = *close;
        QString title;
        qsizetype from = start;
        for (auto cut = FCuts.lower_bound(start); cut != FCuts.end() && cut->first < end;) {
            title += QStringView(FText).mid(from, cut->first - from);
            from = cut->second;
            cut = FCuts.erase(cut);
        }
        if (from < end)
            title += QStringView(FText).mid(from, end - from);
        FCuts[open] = end + alias.size() + 2;
        ++e->NextOpen;
        return title;
    }

private:
    struct TEntries {
        std::vector<qsizetype> Opens, Closes;
        size_t NextOpen = 0;           // the first open not taken or cut
        size_t LastClose = size_t(-1); // past the last close not cut (set at the first take)
    };

    const TEntries* Find(const QString& alias) const
    {
        const auto e = FEntries.constFind(QStringView(alias));
        return alias.isEmpty() || e == FEntries.cend() || e->Closes.empty() ? nullptr : &*e;
    }
    TEntries* Find(const QString& alias)
    {
        const auto e = FEntries.find(QStringView(alias));
        if (alias.isEmpty() || e == FEntries.end() || e->Closes.empty())
            return nullptr;
        if (e->LastClose == size_t(-1))
            e->LastClose = e->Closes.size();
        return &*e;
    }

    // Whether the list's character at p was cut out.
    bool IsCut(qsizetype p) const
    {
        auto cut = FCuts.upper_bound(p);
        return cut != FCuts.begin() && p < (--cut)->second;
    }
    // The end of the cut that holds p.
    qsizetype CutEnd(qsizetype p) const { return (--FCuts.upper_bound(p))->second; }

    const QString FText;
    QHash<QStringView, TEntries> FEntries;
    std::map<qsizetype, qsizetype> FCuts; // start -> end of each cut, apart from one another
};

// The pieces of a column fragment between its markers.
QStringList ColumnPieces(const QString& sql)
{
    QStringList pieces;
    const TSqlFragmentScan scan(sql);
    qsizetype from = 0;
    for (const qsizetype at : scan.FindCode(ColumnMark)) {
        pieces.append(sql.mid(from, at - from));
        from = at + ColumnMark.size();
    }
    pieces.append(sql.mid(from));
    return pieces;
}

// The extra columns of a column fragment with their display titles: one
// reader for the designer, which gives every column naming an alias that
// alias's first title, trimmed and without line breaks (worked out once and
// shared, so a long title is held once however many columns name it), and
// for the search forms, which take each alias's entries in turn (none left:
// no title) and whose list ends at the first piece without alias.
enum class TColumnsFor { Designer, SearchForm };
struct TColumnRead {
    QString Expression, Alias;
    std::optional<QString> Title;
};

QList<TColumnRead> ReadColumns(const QString& sql, const QString& displayCols, TColumnsFor reader)
{
    TDisplayList display(displayCols);
    QHash<QString, QString> firstTitles;
    QList<TColumnRead> columns;
    for (const QString& raw : ColumnPieces(sql)) {
        const QString piece = Trim(raw);
        if (piece.isEmpty())
            continue;
        TColumnRead column;
        // The alias follows the last " as " in code, not the first: the
        // first split "CAST(x.COD as varchar) as T" inside the cast and
        // garbled both the expression and the alias.
        const qsizetype as = FindItemAlias(piece);
        column.Expression = Trim(as < 0 ? piece : piece.left(as));
        column.Alias = Trim(WithoutLineBreaks(as < 0 ? QString() : piece.mid(as + 4)));
        if (reader == TColumnsFor::SearchForm) {
            if (column.Alias.isEmpty())
                break;
            column.Title = display.Take(column.Alias);
        } else {
            auto title = firstTitles.constFind(column.Alias);
            if (title == firstTitles.cend())
                title = firstTitles.insert(column.Alias,
                                           Trim(WithoutLineBreaks(display.First(column.Alias).value_or(QString()))));
            column.Title = *title;
        }
        columns.append(column);
    }
    return columns;
}

} // namespace

QString TViewDesign::getStringForSuplimCols() const
{
    QStringList items;
    for (const TViewDesignColumn& c : Columns)
        if (!c.Expression.isEmpty() && !c.Alias.isEmpty())
            items.append(EndLineComment(c.Expression) + QStringLiteral(" as ") + c.Alias);
    return items.join(ColumnSeparator);
}

QString TViewDesign::getStringForSuplimColsDisplay() const
{
    QStringList items;
    for (const TViewDesignColumn& c : Columns) {
        const QString alias = Trim(c.Alias), display = Trim(c.Display);
        if (!alias.isEmpty() && !display.isEmpty())
            items.append(QLatin1Char('<') + alias + QLatin1Char(' ') + display + QLatin1Char(' ') + alias +
                         QLatin1Char('>'));
    }
    return items.join(QStringLiteral(", "));
}

QString TViewDesign::getStringForSuplimColsAlias() const
{
    QStringList items;
    for (const TViewDesignColumn& c : Columns)
        if (!c.Alias.isEmpty())
            items.append(c.Alias);
    return items.join(QStringLiteral(", "));
}

QString TViewDesign::getStringForSuplimFilter() const { return Trim(Filter); }

QString TViewDesign::getStringForSQLJoins() const
{
    QString joins;
    for (const TViewDesignJoin& j : Joins) {
        if (j.Alias.isEmpty() || j.Condition.isEmpty() || (j.TableName.isEmpty() && j.SQLText.isEmpty()))
            continue;
        const QString source = !j.TableName.isEmpty() ? j.TableName : SubQueryOpen + EndLineComment(j.SQLText) + SubQueryClose;
        joins += JoinStart + source + QLatin1Char(' ') + j.Alias + QStringLiteral(" on ") +
                 EndLineComment(j.Condition) + QLatin1Char(' ');
    }
    return joins;
}

QStringList TViewDesign::getStringForDesignFile() const
{
    const auto entry = [](const QString& open, const QString& content, const QString& close) {
        return open + QLatin1Char('\r') + content + QLatin1Char(' ') + close;
    };
    return {entry(JoinsOpen, getStringForSQLJoins(), JoinsClose),
            entry(ColsOpen, getStringForSuplimCols(), ColsClose),
            entry(DisplayOpen, getStringForSuplimColsDisplay(), DisplayClose),
            entry(AliasOpen, getStringForSuplimColsAlias(), AliasClose),
            entry(FilterOpen, getStringForSuplimFilter(), FilterClose)};
}

bool TViewDesign::writeDesignToFile(const QString& fileName, QString& error) const
{
    return WriteFileAtomic(fileName, ViewDesignFileBytes(getStringForDesignFile()), error);
}

QString TViewDesign::readDesignFromFile(const QString& fileName)
{
    QString text, why;
    if (ReadViewDesignFile(fileName, text, why) == TViewDesignFile::Read)
        readDesignFromText(text);
    return why;
}

void TViewDesign::readDesignFromText(QString text)
{
    FileExists = !text.isEmpty();
    Filter = Trim(JoinSqlLines(CutBlock(text, FilterOpen, FilterClose)));
    decodeGeneratedSQLJoins(CutBlock(text, JoinsOpen, JoinsClose));
    const QString cols = CutBlock(text, ColsOpen, ColsClose);
    const QString display = CutBlock(text, DisplayOpen, DisplayClose);
    decodeSuplimCols(cols, display);
}

void TViewDesign::decodeGeneratedSQLJoins(const QString& sSQL)
{
    const TSqlFragmentScan scan(sSQL);
    const QList<qsizetype> marks = scan.FindCode(JoinMark);
    for (qsizetype k = 0; k < marks.size(); ++k) {
        const qsizetype from = marks[k] + JoinMark.size();
        const qsizetype to = k + 1 < marks.size() ? marks[k + 1] : sSQL.size();
        QString item = Trim(sSQL.mid(from, to - from));

        TViewDesignJoin join;
        const TSqlFragmentScan itemScan(item);
        const qsizetype open = itemScan.IndexOfCode(SubQueryOpen);
        if (open >= 0) {
            const qsizetype start = open + SubQueryOpen.size();
            // The sub-query's closing parenthesis is code; a ")/*clj*/" inside
            // one of its literals or comments is not the end.
            qsizetype close = itemScan.IndexOfCode(SubQueryClose, start);
            while (close >= 0 && !itemScan.IsCode(close + 1))
                close = itemScan.IndexOfCode(SubQueryClose, close + 1);
            if (close < 0) {
                join.SQLText = item.mid(start);
                item.truncate(open);
            } else {
                join.SQLText = item.mid(start, close - start);
                item.remove(open, close + SubQueryClose.size() - open);
            }
        }
        if (open < 0) {
            // The table name ends at the first space: a line break inside it
            // (a file edited by hand) is dropped below, not taken for its end.
            item = Trim(item);
            const qsizetype blank = item.indexOf(QLatin1Char(' '));
            join.TableName = blank < 0 ? item : item.left(blank);
            item = blank < 0 ? QString() : item.mid(blank + 1);
        }
        item = Trim(item);
        // The alias ends at the first " on" followed by a blank. Departures
        // for text edited by hand, so no typed character is lost or garbled:
        // an item without " on" keeps all its text as the condition instead
        // of losing its first three characters; the character after " on" is
        // dropped only when it is a blank (a line break there would otherwise
        // leave half of the "/*cr*/" mark glued to the condition); an " on"
        // that starts a longer word (" one") is not the keyword.
        qsizetype on = item.indexOf(QStringLiteral(" on"));
        while (on >= 0 && on + 3 < item.size() && item.at(on + 3) > QLatin1Char(' '))
            on = item.indexOf(QStringLiteral(" on"), on + 1);
        if (on >= 0) {
            join.Alias = item.left(on);
            join.Condition = item.mid(on + 4);
        } else
            join.Condition = item;
        join.Alias = Trim(WithoutLineBreaks(join.Alias));
        join.TableName = Trim(WithoutLineBreaks(join.TableName));
        join.Condition = Trim(join.Condition);
        join.SQLText = Trim(join.SQLText);
        Joins.append(join);
    }
}

void TViewDesign::decodeSuplimCols(const QString& sSQL, const QString& displayCols)
{
    for (const TColumnRead& read : ReadColumns(sSQL, displayCols, TColumnsFor::Designer)) {
        TViewDesignColumn column;
        column.Expression = read.Expression;
        column.Alias = read.Alias;
        column.Display = *read.Title;
        if (!column.Expression.isEmpty() || !column.Alias.isEmpty() || !column.Display.isEmpty())
            Columns.append(column);
    }
}

TViewDesignTexts ReadViewDesignTexts(QString text, bool takeFilter)
{
    TViewDesignTexts texts;
    texts.SuplimJoins = WithoutLeadingCrLf(CutBlock(text, JoinsOpen, JoinsClose));
    texts.SuplimCols = WithoutLeadingCrLf(CutBlock(text, ColsOpen, ColsClose));
    texts.SuplimColsDisplay = WithoutLeadingCrLf(CutBlock(text, DisplayOpen, DisplayClose));
    texts.SuplimColsAlias = WithoutLeadingCrLf(CutBlock(text, AliasOpen, AliasClose));
    if (takeFilter) {
        texts.SuplimFilter = TrimSqlFragment(JoinSqlLines(CutBlock(text, FilterOpen, FilterClose)));
        texts.FilterRead = true;
    }
    texts.SuplimCols = TrimSqlFragment(JoinSqlLines(texts.SuplimCols));
    texts.SuplimColsAlias = TrimSqlFragment(JoinSqlLines(texts.SuplimColsAlias));
    if (!texts.SuplimCols.isEmpty())
        texts.SuplimCols.prepend(QStringLiteral(", "));
    if (!texts.SuplimColsAlias.isEmpty())
        texts.SuplimColsAlias.prepend(QStringLiteral(", "));
    return texts;
}

QList<TViewDesignGridColumn> SplitSuplimColumns(const QString& suplimCols, const QString& suplimColsDisplay)
{
    QString cols = Trim(suplimCols);
    if (cols.startsWith(QLatin1Char(',')))
        cols = Trim(cols.mid(1));
    QList<TViewDesignGridColumn> columns;
    for (TColumnRead& read : ReadColumns(cols, suplimColsDisplay, TColumnsFor::SearchForm))
        columns.append({read.Alias, read.Title ? std::move(*read.Title) : read.Alias});
    return columns;
}

TViewDesignFile ReadViewDesignFile(const QString& fileName, QString& text, QString& why)
{
    text.clear();
    why.clear();
    QFile file(fileName);
    if (!file.exists())
        return TViewDesignFile::Missing;
    if (file.size() > ViewDesignFileLimit) {
        // The sizes as they are: in whole megabytes a file just over the
        // limit would read as no larger than it.
        why = QStringLiteral("are %1 octeti, mult peste orice design de lista (cel mult %2 octeti)")
                  .arg(file.size())
                  .arg(ViewDesignFileLimit);
        return TViewDesignFile::Refused;
    }
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    text = ViewDesignFileText(file.read(ViewDesignFileLimit + 1));
    if (Trim(text).isEmpty())
        return TViewDesignFile::Read;
    // The writer always writes the five blocks: a file without one of them
    // was cut off, or is not a design, and is refused whole rather than read
    // as far as its markers allow (a half of a design, or random bytes
    // taken for one, would show a list the user never made).
    const std::pair<const QString*, const QString*> blocks[] = {{&JoinsOpen, &JoinsClose},
                                                                {&ColsOpen, &ColsClose},
                                                                {&DisplayOpen, &DisplayClose},
                                                                {&AliasOpen, &AliasClose},
                                                                {&FilterOpen, &FilterClose}};
    for (const auto& [open, close] : blocks) {
        const qsizetype start = FindOpeningTag(text, *open, 0);
        const qsizetype end = start < 0 ? -1 : text.indexOf(*close, start + open->size());
        if (end < 0) {
            why = QStringLiteral("nu are sectiunea %1 intreaga (fisierul este taiat, sau nu este un design de "
                                 "lista)")
                      .arg(open->mid(1));
            text.clear();
            return TViewDesignFile::Refused;
        }
    }
    return TViewDesignFile::Read;
}

QString ViewDesignRefusal(const QString& fileName, const QString& why)
{
    return QStringLiteral("Fisierul de design al listei %1 %2. Nu a fost folosit: lista se deschide fara coloanele, "
                          "legaturile si filtrul lui. Salveaza din nou designul listei din designerul de coloane.")
        .arg(fileName, why);
}

QString ViewDesignFileName(const QString& saveName, bool isCustomForm, const QString& companyShortName)
{
    QString name = ConfigFolderPrefix + saveName + QStringLiteral("_Design");
    if (!isCustomForm)
        name += QLatin1Char('_') + companyShortName;
    return name;
}

QString ViewDesignFileText(const QByteArray& bytes)
{
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        text = QString::fromUtf8(bytes.mid(3));
    else if (bytes.startsWith("\xFF\xFE"))
        text = QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    else if (bytes.startsWith("\xFE\xFF"))
        text = QStringDecoder(QStringDecoder::Utf16BE)(bytes.mid(2));
    else
        text = DecodeCp1250(bytes);
    return LinesToText(TextToLines(text));
}

QByteArray ViewDesignFileBytes(const QStringList& entries)
{
    const QString text = LinesToText(entries);
    QByteArray bytes;
    if (EncodeCp1250(text, bytes))
        return bytes;
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}
