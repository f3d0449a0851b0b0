#pragma once
// How the SQL editor reads the text an operator types: which list the word
// before the caret asks for, and which aliases a blank or a comma ends
// (table aliases, sub-query aliases, the records of FOR ... IN (...) LOOP).
// Only text is read here; the editor asks the server about what is found.
// Words, parentheses, blanks and commas count only in code: comments read
// as blanks, and nothing inside a string or a quoted name splits a word.
#include <QList>
#include <QString>
#include <QStringList>

// The text with every CR, LF and tab made a blank: the same length, so a
// position means the same character in both.
QString FlattenSqlText(const QString& text);

// The words of SQL and PL/SQL the editor shows as keywords; an alias is
// never one of them. Upper case.
const QStringList& SqlKeywords();
bool IsSqlKeyword(const QString& word);

// What the proposal offers for the text before the caret.
struct TSQLCompletionRequest {
    enum TKind { Keywords, Tables, Columns };
    TKind Kind = Keywords;
    // Columns: the name before the dot, as typed.
    QString Name;
};
TSQLCompletionRequest CompletionRequest(const QString& textBeforeCaret);

// Aliases learned from the text, one line each: the alias, "=" and either a
// table name or "Local" followed by the sub-query's column names, each ended
// by ",". Names compare without regard to case.
QString AliasValue(const QStringList& aliases, const QString& name);
bool ContainsName(const QStringList& names, const QString& name);
QString LocalAliasLine(const QString& alias, const QStringList& columns);
bool IsLocalAlias(const QString& value);
// The column names of a "Local" value.
QStringList LocalAliasColumns(const QString& value);

// What a blank or a comma typed at a position declares.
struct TSQLAliasCandidate {
    enum TKind { None, TableAlias, SubQueryAlias };
    TKind Kind = None;
    QString Alias;
    // TableAlias: the table; SubQueryAlias: the sub-query's text as written.
    QString Value;
};

// A text read once for alias scans at many positions.
class TSQLAliasText {
public:
    explicit TSQLAliasText(const QString& text);

    // The alias the text in front of pos declares. tables are the schema's
    // table names: the word in front of a table alias must be one of them,
    // and a table name is never an alias.
    TSQLAliasCandidate CandidateAt(qsizetype pos, const QStringList& tables) const;
    // Where a rescan of the whole text looks: every blank or comma in code,
    // and the end of the text.
    QList<qsizetype> ScanPositions() const;
    // Whether pos stands in code (not inside a string, quoted name or comment).
    bool IsCodeAt(qsizetype pos) const;
    // What the proposal offers with the caret at the end of the text.
    TSQLCompletionRequest Completion() const;

private:
    // end moved back over blanks and comments.
    qsizetype TrimEnd(qsizetype end) const;
    // Where the word that ends at end starts: back to a blank, or to a
    // delimiter of the completion word or of an alias scan.
    qsizetype WordStart(qsizetype end, bool completion) const;
    // The "(" that the ")" at close closes; -1 when none does.
    qsizetype MatchingOpen(qsizetype close) const;
    bool EndsWithCode(qsizetype end, QChar c) const;
    // word (exact case) ends at end and a blank or the start is in front of it.
    bool EndsWithWord(qsizetype end, const QString& word) const;
    // The comma at comma separates the tables of a FROM list.
    bool InFromList(qsizetype comma) const;

    QString FText;  // as typed
    QString FWords; // flattened, with comments blanked
    QList<bool> FCode;
    QList<bool> FGap; // a blank in code or a comment
    QList<int> FDepth;
    bool FEndsInCode = true;
};
