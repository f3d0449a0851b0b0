#pragma once
// The object inspector's page "Actiuni asociate": the associated actions of a
// designed document form (warnings, validations, queries and imports, each an
// SQL text with a message or title) in a grid coloured by kind, the message
// of the current action, and its SQL in an editor with syntax colours and a
// completion list. New SQL gets a template; "Test SQL" runs the action's SQL
// as the document's validation would, inside a transaction that is always
// rolled back and under a statement time-out, so a test never changes data
// and never hangs the designer.
#include "framework/designer/ActionSQLMemo.h"
#include "platform/Colors.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class TActionSQLHighlighter;
class TDataSet;
class TDataSource;
class TField;
class TPanel;
class TSynCompletionProposal;
class TTavrDBActiveMemo;
class TTavrDBGrid;
class TTavrDBMasterTable;
class TTavrGlassButton;

// Positions of the fields of an action row.
inline constexpr int ActTipSQLField = 2;
inline constexpr int ActTipField = 3;
inline constexpr int ActSQLField = 5;

// The three-line template of new SQL (lines joined by single carriage
// returns) for an SQL kind and an action kind; empty when there is none.
QString ActionSQLTemplate(int TipSQL, int Tip);
// The palette colour of an action kind.
TColor ActionKindColor(int Tip);
// The caption over the message of an action kind; empty for other kinds.
QString ActionMessageCaption(int Tip);

class TInspectorActions : public QWidget {
    Q_OBJECT
public:
    explicit TInspectorActions(QWidget* Parent);
    ~TInspectorActions() override;

    // Binds the page to the design surface's actions table (nullptr: none).
    void SetActions(TDataSet* TblActions);
    TDataSet* Actions() const;
    // The master table the design surface's navigator edits: its SQL test.
    QPointer<TTavrDBMasterTable> Master;
    // The longest a tested statement may run, in milliseconds.
    int TestTimeoutMs = 30000;

    void btAddAClick();
    void BDelAClick();
    void GActExit();
    void DSActionsDataChange(TField* Field);
    void DSActionsRecordChanged();
    // The SQL editor got the focus: an empty SQL takes its template.
    void MemoSEnter();
    void BTestSQLClick();
    void BDocumentatieActiuniClick();
    // The editor's gutter, syntax colours and completion list in the theme.
    void ThemeParts();

    TTavrGlassButton *btAddA = nullptr, *BDelA = nullptr, *BTestSQL = nullptr, *BDocumentatieActiuni = nullptr;
    TTavrDBGrid* GAct = nullptr;
    TDataSource* DSActions = nullptr;
    TPanel* PMesaj = nullptr;
    QLabel* LMesaj = nullptr;
    TTavrDBActiveMemo* MMesaj = nullptr;
    TPanel* LSQL = nullptr;
    TActionSQLMemo* MemoS = nullptr;
    TActionSQLHighlighter* sSQL = nullptr;
    TSynCompletionProposal* SynCompletionProposal = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildGrid();
    // Runs the test of the current action; errors reach the caller after
    // the transaction was rolled back.
    void RunTest(TTavrDBMasterTable& M);
};
