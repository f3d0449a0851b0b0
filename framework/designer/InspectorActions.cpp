/*
 * Edits the rows of an actions data set through one shared data source, DSActions, to which the
 * grid, the message memo and the SQL editor are bound. Its change events first apply the import
 * rule and then recolour and recaption the page for the current row. Pending edits are posted
 * before a row is added, deleted or tested, and when the grid loses the focus. The SQL test goes
 * through Master, inside a transaction when a connection is open. Until SetActions supplies a data
 * set, the handlers find no fields and do nothing to the data.
 */
#include "framework/designer/InspectorActions.h"

#include "framework/controls/TavrDBActiveMemo.h"
#include "framework/core/TavrDocuments.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/data/TavrDBGlobal.h"
#include "framework/data/TavrDBTables.h"
#include "framework/data/TavrDBUtils.h"
#include "framework/data/TavrSQLConnection.h"
#include "framework/designer/ActionSQLHighlighter.h"
#include "framework/designer/DesignCnst.h"
#include "framework/forms/TavrStripButtons.h"
#include "framework/grid/TavrDBColumn.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrFormsPalette.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrTheme.h"
#include "framework/search/TavrSynCompletion.h"
#include "platform/FileSystem.h"
#include "platform/GuardedConnect.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {
constexpr TColor NoActionGrey = 0x00B2B2B2;
const QString TestCaption = QStringLiteral("Test SQL");

// Answers null for a missing or closed data set and for a position past the last field, so callers
// test the field alone. Index must not be negative.
TField* FieldAt(TDataSet* D, int Index)
{
    return D && D->Active() && Index < D->Fields().Count() ? D->Fields()[Index] : nullptr;
}

bool Editing(const TDataSet* D) { return D && (D->State() == dsEdit || D->State() == dsInsert); }

// Without the auto fill, Qt would not paint the Window colour of a plain child widget. The other
// palette roles are kept.
void Paint(QWidget* W, TColor Back, TColor Fore)
{
    W->setAutoFillBackground(true);
    QPalette p = W->palette();
    p.setColor(QPalette::Window, ToQColor(Back));
    p.setColor(QPalette::WindowText, ToQColor(Fore));
    W->setPalette(p);
}

TColor FontColorOf(const QWidget* W) { return FromQColor(W->palette().color(QPalette::WindowText)); }
} // namespace

// Kind 1 with action 2 gives "Select ?", "From ?TabelaMemorie" and "Where ?ConditieValidare". Kind
// 1 has no template for action 4, while kind 2 has the same one for actions 1 to 4.
QString ActionSQLTemplate(int TipSQL, int Tip)
{
    const QString cr = QStringLiteral("\r");
    if (TipSQL == 1) {
        const char* where = Tip == 1   ? "Where ?CoditieAtentionare"
                            : Tip == 2 ? "Where ?ConditieValidare"
                            : Tip == 3 ? "Where ?ConditieAfisare"
                                       : nullptr;
        if (!where)
            return QString();
        return QStringLiteral("Select ?") + cr + QStringLiteral("From ?TabelaMemorie") + cr + QLatin1String(where);
    }
    if (TipSQL == 2 && Tip >= 1 && Tip <= 4)
        return QStringLiteral("Select ?") + cr + QStringLiteral("From ?") + cr +
               QStringLiteral("Where <NumeTabelaDB.NumeCamp> = ?");
    return QString();
}

// Kinds lie ten palette entries apart, so kind 3 takes entry 30 if the palette is that long and
// wraps round otherwise. Adding the count and taking the remainder again keeps the index in range
// for a negative kind, where the C++ remainder is negative.
TColor ActionKindColor(int Tip)
{
    const int index = ((10 * Tip) % PastelPaletteCount + PastelPaletteCount) % PastelPaletteCount;
    return TColor(PastelPalette[size_t(index)]);
}

QString ActionMessageCaption(int Tip)
{
    switch (Tip) {
    case 1: return QStringLiteral("Mesaj atentionare");
    case 2: return QStringLiteral("Mesaj validare");
    case 3: return QStringLiteral("Titlu macheta de afisare");
    case 4: return QStringLiteral("Titlu macheta de import");
    default: return QString();
    }
}

TInspectorActions::TInspectorActions(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("PAction"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    TPanel* bar = MakeStripPanel(this, "PActBar", alNone, 32);
    layout->addWidget(bar);
    btAddA = StripButton(bar, "btAddA", mkPlusAdd, QString(), QStringLiteral("Adauga actiune"), alLeft, 44);
    BDelA = StripButton(bar, "BDelA", mkMinusDel, QString(), QStringLiteral("Sterge actiunea"), alLeft, 44);
    ConnectGuarded(btAddA, &QAbstractButton::clicked, this, [this] { btAddAClick(); });
    ConnectGuarded(BDelA, &QAbstractButton::clicked, this, [this] { BDelAClick(); });

    // Created ahead of the grid and the memos, which are bound to it further down.
    DSActions = new TDataSource(this);
    DSActions->setObjectName(QStringLiteral("DSActions"));
    // The import rule runs first, so that the refresh after it reads the SQL kind the rule may
    // have changed.
    DSActions->OnDataChange = [this](QObject*, TField* Field) {
        DSActionsDataChange(Field);
        DSActionsRecordChanged();
    };
    // The state matters as well as the data: starting an insert in an empty table makes a row
    // present before anything is posted.
    DSActions->OnStateChange = [this](QObject*) { DSActionsRecordChanged(); };
    BuildGrid();
    layout->addWidget(GAct);

    PMesaj = new TPanel(this);
    PMesaj->setObjectName(QStringLiteral("PMesaj"));
    PMesaj->SetShowCaption(false);
    PMesaj->setFixedHeight(75);
    auto* mesajLayout = new QVBoxLayout(PMesaj);
    mesajLayout->setContentsMargins(4, 2, 4, 4);
    mesajLayout->setSpacing(2);
    LMesaj = new QLabel(QStringLiteral("Mesaj atentionare validare"), PMesaj);
    LMesaj->setObjectName(QStringLiteral("LMesaj"));
    LMesaj->setWordWrap(true);
    mesajLayout->addWidget(LMesaj);
    MMesaj = new TTavrDBActiveMemo(PMesaj);
    MMesaj->setObjectName(QStringLiteral("MMesaj"));
    MMesaj->SetColor(0x00E6E6E6);
    MMesaj->SetDataSource(DSActions);
    MMesaj->SetDataField(QStringLiteral("MESAJ"));
    mesajLayout->addWidget(MMesaj);
    layout->addWidget(PMesaj);

    LSQL = new TPanel(this);
    LSQL->setObjectName(QStringLiteral("LSQL"));
    LSQL->SetCaption(QStringLiteral("SQL"));
    LSQL->setFixedHeight(30);
    BTestSQL = StripButton(LSQL, "BTestSQL", mkOK, TestCaption, TestCaption, alRight, 90);
    ConnectGuarded(BTestSQL, &QAbstractButton::clicked, this, [this] { BTestSQLClick(); });
    layout->addWidget(LSQL);

    MemoS = new TActionSQLMemo(this);
    MemoS->setObjectName(QStringLiteral("MemoS"));
    MemoS->setFont(QFont(QStringLiteral("Courier New"), 10));
    MemoS->setTabChangesFocus(false);
    MemoS->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoS->SetDataSource(DSActions);
    // The editor is bound by field name, while MemoSEnter writes by the position ActSQLField. Both
    // must mean the same field, or the template would not appear here.
    MemoS->SetDataField(QStringLiteral("SQLite"));
    // The filter sees the editor gain the focus and calls MemoSEnter.
    MemoS->installEventFilter(this);
    sSQL = new TActionSQLHighlighter(MemoS->document());
    sSQL->setObjectName(QStringLiteral("sSQL"));
    SynCompletionProposal = new TSynCompletionProposal(this);
    SynCompletionProposal->setObjectName(QStringLiteral("SynCompletionProposal"));
    // The shown list and the inserted list run in parallel; here both hold the same words.
    SynCompletionProposal->ItemList = SqlCompletionWords();
    SynCompletionProposal->InsertList = SqlCompletionWords();
    SynCompletionProposal->TriggerChars = QStringLiteral("/?.");
    SynCompletionProposal->EndOfTokenChr = QStringLiteral("()[]. ");
    SynCompletionProposal->SetEditor(MemoS);
    // The stretch gives the editor the height left over by the grid, the message panel and the
    // caption bar, which are fixed.
    layout->addWidget(MemoS, 1);

    TPanel* docs = MakeStripPanel(this, "PDocActiuni", alNone, 30);
    BDocumentatieActiuni = StripButton(docs, "BDocumentatieActiuni", mkCustom,
                                       QStringLiteral("Documentatie actiuni asociate"), QString(), alClient);
    ConnectGuarded(BDocumentatieActiuni, &QAbstractButton::clicked, this, [this] { BDocumentatieActiuniClick(); });
    layout->addWidget(docs);
    // Sets the page to its state without a row. It touches the message and SQL panels, so it has
    // to come after they are built.
    DSActionsRecordChanged();
}

// This body runs before the QWidget base deletes the children, so the completion and the data
// source still exist when they are detached.
TInspectorActions::~TInspectorActions()
{
    // The memos and the grid let go of the data source before it goes.
    SynCompletionProposal->SetEditor(nullptr);
    DSActions->SetDataSet(nullptr);
}

void TInspectorActions::BuildGrid()
{
    GAct = new TTavrDBGrid(this);
    GAct->setObjectName(QStringLiteral("GAct"));
    GAct->setFixedHeight(127);
    GAct->SetColor(FrameworkColor("clPaper"));
    GAct->AutoAppendOnMove = true;
    struct TCol {
        const char* Field;
        const char* Title;
        int Width;
    };
    // The order counts: the code below reaches columns 0 to 2 by index, and btAddAClick selects
    // column 1, the action kind.
    const TCol cols[] = {
        {"AutoNumbering", "#", 25}, {"Tip", "Actiune", 92}, {"TipSQL", "Tip SQL", 139}, {"ID", "ActionID", 65}};
    for (const TCol& c : cols) {
        // The cast relies on the grid creating its columns as TTavrDBColumn.
        auto* col = static_cast<TTavrDBColumn*>(GAct->Columns().Add());
        col->SetFieldName(QLatin1String(c.Field));
        col->Title()->SetCaption(QLatin1String(c.Title));
        col->SetWidth(c.Width);
        col->OldVisible = true;
    }
    TTavrDBColumn* number = GAct->Column(0);
    number->IsAutonumbering = true;
    number->SetReadOnly(true);
    number->SetAlignment(taCenter);
    number->Title()->Alignment = taCenter;
    TTavrDBColumn* kind = GAct->Column(1);
    // The number before "==" is the kind that ActionSQLTemplate, ActionMessageCaption and the
    // import rule compare with; the rest is the text for the operator. Renumbering an entry means
    // changing those too.
    kind->PickList = {QStringLiteral("1==Atentionare"), QStringLiteral("2==Validare"), QStringLiteral("3==Interogare"),
                      QStringLiteral("4==Import date")};
    kind->TranslateValue = true;
    kind->SetButtonStyle(cbsComboOnly);
    TTavrDBColumn* sqlKind = GAct->Column(2);
    sqlKind->PickList = {QStringLiteral("1==SQLite pe memorie"), QStringLiteral("2==SQL pe baza de date")};
    sqlKind->TranslateValue = true;
    sqlKind->SetButtonStyle(cbsComboOnly);
    GAct->SetDataSource(DSActions);
    GAct->OnDrawACell = [this](QObject*, QPainter& Canvas, const QRect&, int, TColumn*, TGridDrawState, bool&) {
        // The row being drawn is the data set's current record while the grid paints it.
        // The rule paints the kind's palette colour as it stands; it goes
        // through the theme's mapping here, as every colour the designer
        // shows, because a near-grey entry (30, the title kind) under the dark
        // theme's light text would not read.
        if (TField* tip = FieldAt(Actions(), ActTipField))
            Canvas.setBrush(ToQColor(ThemeColor(ActionKindColor(tip->AsInteger()), false)));
    };
    // The filter sees the grid lose the focus and posts the row through GActExit.
    GAct->installEventFilter(this);
}

// The refresh is called outright, so the colours and captions are right even if the new data set
// sends no notification.
void TInspectorActions::SetActions(TDataSet* TblActions)
{
    DSActions->SetDataSet(TblActions);
    GAct->InitForLoaded();
    DSActionsRecordChanged();
}

TDataSet* TInspectorActions::Actions() const { return DSActions->DataSet(); }

void TInspectorActions::btAddAClick()
{
    TDataSet* d = Actions();
    if (!d || !d->Active())
        return;
    // A row still being edited is stored before the new one is begun.
    PostIfEditing(d);
    d->Append();
    // The cursor goes to the action kind, on which the colour, the message caption and the
    // template depend.
    GAct->SetSelectedIndex(1);
}

void TInspectorActions::BDelAClick()
{
    TDataSet* d = Actions();
    if (!d || !d->Active())
        return;
    // Posting comes before the empty test: a first row still being inserted is stored, the table
    // is then no longer empty, and Delete removes that row.
    PostIfEditing(d);
    if (!d->IsEmpty())
        d->Delete();
}

void TInspectorActions::GActExit()
{
    if (TDataSet* d = Actions(); d && d->Active())
        PostIfEditing(d);
}

void TInspectorActions::DSActionsDataChange(TField* Field)
{
    TDataSet* d = Actions();
    // An import always runs its SQL on the database.
    if (Field && Field == FieldAt(d, ActTipField) && Field->AsInteger() == 4) {
        TField* sqlKind = FieldAt(d, ActTipSQLField);
        // Writing only on a difference spares a needless change of the row when the kind is
        // already 2.
        if (sqlKind && sqlKind->AsInteger() != 2)
            sqlKind->SetAsInteger(2);
    }
}

// Brings the message panel and the SQL bar in line with the current row. Kinds 1 to 4 get their
// colour and a message caption. Kind 0, as on a row without a kind yet, gets palette entry 0 and
// no message box. A kind of 5 or more, or no row, gives grey and empty captions.
void TInspectorActions::DSActionsRecordChanged()
{
    TDataSet* d = Actions();
    PMesaj->show();
    // A data set can still count as empty while its first row is being inserted, so the edit state
    // is asked as well.
    const bool present = d && d->Active() && (!d->IsEmpty() || Editing(d));
    TField* tip = FieldAt(d, ActTipField);
    const int kind = present && tip ? tip->AsInteger() : 0;
    TColor back;
    if (present && kind < 5) {
        TField* sqlKind = FieldAt(d, ActTipSQLField);
        // Whatever is not 1 is captioned as database SQL, a kind not chosen yet included.
        LSQL->SetCaption(sqlKind && sqlKind->AsInteger() == 1 ? QStringLiteral("SQLite pe memorie")
                                                              : QStringLiteral("SQL pe baza de date"));
        back = ThemeColor(ActionKindColor(kind), false);
        const QString caption = ActionMessageCaption(kind);
        LMesaj->setText(caption);
        MMesaj->setVisible(!caption.isEmpty());
    } else {
        LMesaj->setText(QString());
        LSQL->SetCaption(QString());
        back = ThemeColor(NoActionGrey, false);
        MMesaj->hide();
    }
    PMesaj->SetColor(back);
    LSQL->SetColor(back);
    // The text colour is read from the widget's own palette and adjusted to a contrast of at least
    // 4.5 against the new background.
    Paint(LSQL, back, ThemeReadable(FontColorOf(LSQL), back, 4.5));
    Paint(LMesaj, back, ThemeReadable(FontColorOf(LMesaj), back, 4.5));
    // Paint has just switched the fill on. The label goes without it, since its panel already
    // carries the same colour.
    LMesaj->setAutoFillBackground(false);
}

// SQL that is already there is left untouched. On an empty one, merely entering the editor puts
// the row in edit state and fills in the template, provided the two kinds have one.
void TInspectorActions::MemoSEnter()
{
    TDataSet* d = Actions();
    TField* sql = FieldAt(d, ActSQLField);
    TField* sqlKind = FieldAt(d, ActTipSQLField);
    TField* tip = FieldAt(d, ActTipField);
    if (!sql || !sqlKind || !tip || !sql->AsString().isEmpty())
        return;
    // For example SQL kind 2 with action kind 3 yields the database template, while kind 1 with
    // action 4 yields nothing and the row is not put in edit state.
    const QString text = ActionSQLTemplate(sqlKind->AsInteger(), tip->AsInteger());
    if (text.isEmpty())
        return;
    EnsureEdit(d);
    sql->SetAsString(text);
}

void TInspectorActions::BTestSQLClick()
{
    TDataSet* d = Actions();
    TField* sqlKind = FieldAt(d, ActTipSQLField);
    // Master is a QPointer and turns null when the table is destroyed. A null sqlKind also covers
    // a missing or closed data set, so d is valid below.
    if (!Master || !sqlKind || sqlKind->AsInteger() < 1 || sqlKind->AsInteger() > 4)
        return;
    // The test reads the row as stored.
    PostIfEditing(d);
    try {
        RunTest(*Master);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // The server's refusal is the answer the operator asked for.
        TavrMessageDlg(QString::fromUtf8(e.what()), TestCaption, mtError, 0, {mbOK}, mbOK, 0);
    }
}

// Without an open connection the test runs directly, with no transaction or time-out. With one,
// both ways out of the try end in a rollback.
void TInspectorActions::RunTest(TTavrDBMasterTable& M)
{
    TTavrSQLConnection* conn = CurrentSQLConnection;
    if (!conn || !conn->Connected()) {
        M.TestSQLValidare(Actions());
        return;
    }
    // Whatever the statement does is undone, and a statement that runs too
    // long is stopped by the server. The time-out is set by a statement of
    // its own: the operator's SQL is never part of another statement.
    conn->StartTransaction();
    try {
        // The last argument, true, ties the setting to this transaction, so the rollback also ends
        // the time-out. The floor of 1 matters because PostgreSQL reads 0 as no limit.
        conn->ExecStatement(QStringLiteral("SELECT set_config('statement_timeout', :t, true)"),
                            {QString::number(std::max(1, TestTimeoutMs))});
        M.TestSQLValidare(Actions());
    } catch (...) {
        // Rolled back before the error travels on, so no transaction stays open while
        // BTestSQLClick waits in its message box.
        conn->Rollback();
        throw;
    }
    conn->Rollback();
}

void TInspectorActions::BDocumentatieActiuniClick()
{
    OpenDocument(window(), QStringLiteral("Documentatie actiuni asociate"),
                 ExeFile(QStringLiteral("Documentatie/Actiuni asociate.pdf")), nullptr, QString(), 1);
}

// Does nothing without an active theme. The colours are mapped from their present values and not
// from stored defaults, so another call starts from the result of the last one.
void TInspectorActions::ThemeParts()
{
    if (!ThemeIsActive())
        return;
    TActionSQLMemo* memo = MemoS;
    // The gutter colour comes first, because the font and bar colours below are measured against
    // it.
    memo->GutterColor = ThemeColor(memo->GutterColor, false);
    memo->GutterBorderColor = ThemeColor(memo->GutterBorderColor, false);
    memo->GutterFontColor = ThemeReadable(memo->GutterFontColor, memo->GutterColor, 4.5);
    // The change bars are marks, not text: the contrast of a drawn part.
    memo->ChangedColor = ThemeReadable(memo->ChangedColor, memo->GutterColor, 3);
    memo->StoredColor = ThemeReadable(memo->StoredColor, memo->GutterColor, 3);
    memo->Gutter()->update();
    sSQL->ThemeAgainst(FromQColor(MemoS->palette().color(QPalette::Base)));
    // The completion may have no list widget, in which case there is nothing to recolour.
    if (QListWidget* list = SynCompletionProposal->List()) {
        QPalette p = list->palette();
        const TColor back = ThemeColor(FromQColor(p.color(QPalette::Base)), false);
        p.setColor(QPalette::Base, ToQColor(back));
        p.setColor(QPalette::Text, ToQColor(ThemeReadable(FromQColor(p.color(QPalette::Text)), back, 4.5)));
        list->setPalette(p);
    }
}

// The filter just listens: the event goes on to the watched widget. Filters run ahead of the
// widget, so the template is written before the editor handles its focus event.
bool TInspectorActions::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == MemoS && Event->type() == QEvent::FocusIn)
        MemoSEnter();
    else if (Watched == GAct && Event->type() == QEvent::FocusOut)
        GActExit();
    return QWidget::eventFilter(Watched, Event);
}
