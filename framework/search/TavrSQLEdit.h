#pragma once
// The SQL editor assistant: it turns a text editor and a completion list
// into a small SQL editor that knows the ERP schema. After FROM (or JOIN, or
// a comma of a FROM list) it offers the schema's tables, after a name and a
// dot the columns of that table, table alias or sub-query alias, otherwise
// the proposal's own word list. It learns the aliases of the text while the
// operator types a blank or a comma, and again after a paste.
//
// The server is only ever asked to describe: a table's or a sub-query's
// columns come from the description of the statement, prepared and never
// run, so a typed sub-query that would write or fail does neither.
#include "framework/search/SearchState.h"
#include "framework/search/TavrSQLHighlighter.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QPlainTextEdit;
class TDataSet;
class TDBConnection;
class TSQLAliasText;
class TSynCompletionProposal;

// While set when an editor is made, its proposal is detached (no completion).
inline bool& AutocompleteOff = SearchState.AutocompleteOff;

// The text that reads the schema's tables: on PostgreSQL from
// information_schema.tables, on Oracle from all_tables; the schema is the
// parameter :S. Journal ("J_") and work ("TMP_") tables are left out.
QString SQLEditorTablesSQL(bool postgres);

class TSQLEditor : public QObject {
    Q_OBJECT
public:
    // What the proposal's item list holds.
    enum { ListNone = -1, ListTables = 0, ListColumns = 1, ListKeywords = 2 };

    // aTmpTableName: the real table behind the name "Lista" in the text;
    // "?" for none. Reads the schema's tables from the current connection
    // (its errors reach the caller).
    TSQLEditor(QPlainTextEdit* aMemoS, TSynCompletionProposal* aSynCompletionProposal, TDataSet* aTable,
               const QString& aTmpTableName, QObject* owner = nullptr);
    ~TSQLEditor() override;

    // Rescans the whole text for aliases (nothing for a read-only editor).
    virtual void CheckAliases();
    // Raised by editors that learn their aliases elsewhere.
    std::function<void(TSQLEditor* sender)> OnCheckAliases;

    // Fills the proposal before it opens.
    void SynCompletionProposalExecute(TSynCompletionProposal* sender, QString& currentInput, bool& canExecute);
    // A blank or a comma typed: the aliases the text before the caret declares.
    void MemoSKeyPress(QChar key);
    // Ctrl+V and Shift+Insert mark a paste.
    void MemoSKeyDown(int key, Qt::KeyboardModifiers shift);
    // After a paste the aliases are learned anew from the whole text.
    void MemoSChange();

    // Adds the aliases a text declares (also a text other than the editor's).
    void AddAliasesOf(const QString& text);
    // The text of a sub-query as it goes to the server: "<owner>" filled.
    QString FillOwner(const QString& s) const;
    // The columns of a table, table alias or sub-query alias.
    QStringList ColumnsOf(const QString& name);

    QPlainTextEdit* MemoS() const;
    TSynCompletionProposal* SynCompletionProposal() const;
    QString TmpTableName() const { return FTmpTableName; }
    TDataSet* Table() const { return FTable; }
    QString SQLField() const { return FSQLField; }
    TSQLHighlighter* Highlighter() const { return FHighlighter; }

    int LastList = ListNone;
    // A paste happened; the next change rescans the aliases.
    bool AfterInsert = false;
    // Learned aliases: alias "=" table, or alias "=Local" and column names each ended by ",".
    QStringList Alias;
    // Upper-case names of the schema's tables (and "Lista" when a temporary table stands for it).
    QStringList Tbls;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadTables();
    void ScanAt(const TSQLAliasText& text, qsizetype pos);
    // The columns the server describes for a statement; its errors reach the caller.
    QStringList DescribedColumns(const QString& sql);

    QPointer<QPlainTextEdit> FMemoS;
    QPointer<TSynCompletionProposal> FSynCompletionProposal;
    QString FTmpTableName;
    TDataSet* FTable = nullptr;
    QString FSQLField;
    // Owned by the memo's document, which may go first.
    QPointer<TSQLHighlighter> FHighlighter;
};
