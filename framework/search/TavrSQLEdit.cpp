/*
 * Ties a plain text editor to a completion proposal through two lists: the schema's table names in
 * Tbls and the aliases learned from the text in Alias. Tbls is read once, at construction. Key
 * presses and pastes lead to ScanAt, which reads one declaration at a time and appends it to
 * Alias. When the proposal opens, the text before the caret decides between tables, columns and
 * keywords, and ColumnsOf resolves a name through Tbls and then Alias before it asks the server.
 * Exceptions while scanning or completing are traced and stop there, so typing goes on.
 */
#include "framework/search/TavrSQLEdit.h"

#include "framework/core/TavrGlobals.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrSQLConnection.h"
#include "framework/data/TavrSqlText.h"
#include "framework/search/TavrSQLEditText.h"
#include "framework/search/TavrSQLHighlighter.h"
#include "framework/search/TavrSynCompletion.h"
#include "platform/GuardedConnect.h"
#include "platform/Trace.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbError.h"

#include <QKeyEvent>
#include <QPlainTextEdit>

namespace {

// The name "Lista" stands for the editor's temporary table.
const QString kLista = QStringLiteral("Lista");

bool IsNoTable(const QString& name) { return name == QLatin1String("?"); }

} // namespace

QString SQLEditorTablesSQL(bool postgres)
{
    // "_" is LIKE's one-character wildcard: escaped, only the "J_" and
    // "TMP_" prefixes leave a table out (not every name starting with J).
    if (postgres)
        return QStringLiteral("select Upper(TABLE_NAME) from information_schema.tables where table_type = 'BASE TABLE' "
                              "and table_schema = lower(:S) and not TABLE_NAME like 'j\\_%' escape '\\' "
                              "and not TABLE_NAME like 'tmp\\_%' escape '\\' ORDER BY TABLE_NAME");
    // Oracle keeps unquoted names in upper case and PostgreSQL in lower case, hence the opposite
    // case of prefixes and schema in the two texts. SEGMENT_CREATED = 'YES' also leaves out tables
    // that have no storage segment yet.
    return QStringLiteral("select Upper(TABLE_NAME) from all_tables where TEMPORARY = 'N' AND OWNER = upper(:S) "
                          "AND SEGMENT_CREATED = 'YES' and not TABLE_NAME like 'J\\_%' escape '\\' "
                          "and not TABLE_NAME like 'TMP\\_%' escape '\\' ORDER BY TABLE_NAME");
}

TSQLEditor::TSQLEditor(QPlainTextEdit* aMemoS, TSynCompletionProposal* aSynCompletionProposal, TDataSet* aTable,
                       const QString& aTmpTableName, QObject* owner)
    : QObject(owner), FMemoS(aMemoS), FSynCompletionProposal(aSynCompletionProposal), FTmpTableName(aTmpTableName),
      FTable(aTable)
{
    // First: when the schema cannot be read nothing is attached yet.
    LoadTables();
    if (aSynCompletionProposal) {
        aSynCompletionProposal->SetEditor(AutocompleteOff ? nullptr : aMemoS);
        // The handler captures this, so the destructor has to clear it in case the proposal lives
        // longer. It is set even with AutocompleteOff, when the proposal gets no editor.
        aSynCompletionProposal->OnExecute = [this](TSynCompletionProposal* sender, QString& input, bool& can) {
            SynCompletionProposalExecute(sender, input, can);
        };
    }
    if (aMemoS) {
        FSQLField = aMemoS->property("DataField").toString();
        aMemoS->installEventFilter(this);
        ConnectGuarded(aMemoS, &QPlainTextEdit::textChanged, this, [this] { MemoSChange(); });
        FHighlighter = new TSQLHighlighter(aMemoS);
    }
}

// The memo, the proposal or the highlighter may already be gone; its QPointer is then null and
// that step does nothing.
TSQLEditor::~TSQLEditor()
{
    if (FMemoS)
        FMemoS->removeEventFilter(this);
    if (FSynCompletionProposal)
        FSynCompletionProposal->OnExecute = nullptr;
    delete FHighlighter.data();
}

QPlainTextEdit* TSQLEditor::MemoS() const { return FMemoS; }

TSynCompletionProposal* TSQLEditor::SynCompletionProposal() const { return FSynCompletionProposal; }

// Appends to Tbls without clearing it, so a second call would list the tables twice. Lista goes in
// like any table name, so that "from Lista L" can declare an alias and "Lista." can find columns.
void TSQLEditor::LoadTables()
{
    TTavrDBSQLTable query;
    query.SetSQL(SQLEditorTablesSQL(IsPostgreSQL));
    query.ParamByName(QStringLiteral("S")).SetValue(CurrentSQLConnection ? CurrentSQLConnection->Admin() : QString());
    query.Open();
    for (query.First(); !query.Eof(); query.Next())
        Tbls.append(query.Fields()[0]->AsString());
    if (!IsNoTable(FTmpTableName))
        Tbls.append(kLista);
}

// The filter runs before the editor handles the key: a typed blank is not in the text yet, and the
// caret still stands right behind the word it ends. The paste mark is likewise up before the
// textChanged it waits for. The base class result lets the key go on to the editor.
bool TSQLEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FMemoS && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        MemoSKeyDown(key->key(), key->modifiers());
        if (key->text().size() == 1 && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            MemoSKeyPress(key->text().at(0));
    }
    return QObject::eventFilter(watched, event);
}

void TSQLEditor::MemoSKeyDown(int key, Qt::KeyboardModifiers shift)
{
    // The modifiers are compared as a whole, so Ctrl+Shift+V does not count as a paste.
    if ((key == Qt::Key_V && shift == Qt::ControlModifier) || (key == Qt::Key_Insert && shift == Qt::ShiftModifier))
        AfterInsert = true;
}

void TSQLEditor::MemoSKeyPress(QChar key)
{
    if (!FMemoS || (key != QLatin1Char(' ') && key != QLatin1Char(',')))
        return;
    try {
        // Cut at the caret, the text ends with the word just finished. With CLIENTI in Tbls, a
        // blank typed after "from CLIENTI c" scans at position 14 and adds "c=CLIENTI".
        const QString text = FMemoS->toPlainText().left(FMemoS->textCursor().position());
        const TSQLAliasText scan(text);
        ScanAt(scan, text.size());
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("TSQLEditor.MemoSKeyPress"));
    }
}

void TSQLEditor::MemoSChange()
{
    if (!AfterInsert)
        return;
    // Lowered before the scan, so a scan that fails is not repeated at the next keystroke.
    AfterInsert = false;
    try {
        CheckAliases();
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("TSQLEditor.MemoSChange"));
    }
}

void TSQLEditor::CheckAliases()
{
    if (!FMemoS || FMemoS->isReadOnly())
        return;
    // ScanAt never replaces a known alias, so without this an alias moved to another table would
    // keep its old one. If the scan fails midway, the aliases found up to then stay.
    Alias.clear();
    try {
        AddAliasesOf(FMemoS->toPlainText());
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("TSQLEditor.CheckAliases"));
    }
}

void TSQLEditor::AddAliasesOf(const QString& text)
{
    const TSQLAliasText scan(text);
    for (const qsizetype pos : scan.ScanPositions())
        ScanAt(scan, pos);
}

void TSQLEditor::ScanAt(const TSQLAliasText& text, qsizetype pos)
{
    const TSQLAliasCandidate found = text.CandidateAt(pos, Tbls);
    // The first declaration of an alias wins, which also spares describing the same sub-query
    // again at each scan.
    if (found.Kind == TSQLAliasCandidate::None || !AliasValue(Alias, found.Alias).isEmpty())
        return;
    if (found.Kind == TSQLAliasCandidate::TableAlias) {
        Alias.append(found.Alias + QLatin1Char('=') + found.Value);
        return;
    }
    try {
        Alias.append(LocalAliasLine(found.Alias, DescribedColumns(FillOwner(found.Value))));
    } catch (const std::exception&) {
        // A sub-query the server does not take declares nothing.
        TraceIgnoredError(QStringLiteral("TSQLEditor: sub-query of ") + found.Alias);
    }
}

QString TSQLEditor::FillOwner(const QString& s) const
{
    // PostgreSQL gets the name without a schema: "select * from <owner>.X" becomes "select * from
    // X", and the server resolves X through its search path.
    if (IsPostgreSQL) {
        QString text = s;
        return text.remove(QLatin1String("<owner>."), Qt::CaseInsensitive);
    }
    return ExpandOwner(s, CurrentSQLConnection ? CurrentSQLConnection->Admin() : QString(), false);
}

QStringList TSQLEditor::DescribedColumns(const QString& sql)
{
    TDBConnection* conn = CurrentSQLConnection;
    if (!conn)
        throw EDBEngineError(QStringLiteral("No current connection"));
    // Inside the caller's transaction a text the server refuses must not
    // spoil it: the description runs behind a savepoint.
    const bool inTransaction = conn->InTransaction();
    if (inTransaction)
        conn->StartTransaction();
    QList<TDBColumn> columns;
    try {
        columns = conn->DescribeStatement(sql);
    } catch (...) {
        if (inTransaction)
            conn->Rollback();
        throw;
    }
    // A description leaves nothing to keep, so the nested level is rolled back after success too.
    // Each path must undo it exactly once, or the caller's own transaction level would be off.
    if (inTransaction)
        conn->Rollback();
    QStringList names;
    for (const TDBColumn& c : columns)
        names.append(c.Name);
    return names;
}

QStringList TSQLEditor::ColumnsOf(const QString& name)
{
    // A table name goes before an alias of the same name. An alias is replaced by its value, which
    // is a "Local" column list answered without the server, a select text, or a table name. An
    // unknown name gives no columns.
    QString n = name;
    if (!ContainsName(Tbls, n))
        n = AliasValue(Alias, n);
    if (n.isEmpty())
        return {};
    if (IsLocalAlias(n))
        return LocalAliasColumns(n);
    if (n.toUpper().contains(QLatin1String("SELECT")))
        return DescribedColumns(FillOwner(n));
    if (n.compare(kLista, Qt::CaseInsensitive) == 0 && !IsNoTable(FTmpTableName))
        n = FTmpTableName;
    // The name goes in as a quoted identifier: it can name a table and nothing else.
    return DescribedColumns(FillOwner(QStringLiteral("select * from <owner>.") + SchemaIdent(n, IsPostgreSQL) +
                                      QStringLiteral(" WHERE 1=0")));
}

void TSQLEditor::SynCompletionProposalExecute(TSynCompletionProposal* sender, QString& currentInput, bool&)
{
    if (!sender || !FMemoS)
        return;
    try {
        // The list is chosen by the text in front of the word being typed,
        // which the list then narrows to.
        const int caret = FMemoS->textCursor().position();
        // For "select c.NU" with "NU" as the current input, the text kept is "select c.", which
        // asks for the columns of c.
        const QString text = FMemoS->toPlainText().left(qMax(0, int(caret - currentInput.size())));
        const TSQLCompletionRequest request = CompletionRequest(text);
        switch (request.Kind) {
        case TSQLCompletionRequest::Tables:
            // LastList tells what ItemList already holds, so an unchanged list is not copied
            // again.
            if (LastList != ListTables)
                sender->ItemList = Tbls;
            LastList = ListTables;
            break;
        case TSQLCompletionRequest::Keywords:
            if (LastList != ListKeywords)
                sender->ItemList = sender->InsertList;
            LastList = ListKeywords;
            break;
        case TSQLCompletionRequest::Columns:
            // Emptied and marked before the server is asked: if the description fails, the
            // proposal shows no stale names, and the next request for tables or keywords fills the
            // list again.
            sender->ItemList.clear();
            LastList = ListColumns;
            sender->ItemList = ColumnsOf(request.Name);
            break;
        }
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("TSQLEditor.SynCompletionProposalExecute"));
    }
}
