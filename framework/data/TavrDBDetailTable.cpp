// A detail (line) table of a document: it follows its master, refuses edits
// while the master is not editing, numbers new lines with negative
// temporary codes and renumbers its line-number field when it posts.
#include "framework/data/TavrDBSQLProperty.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrDBTables.h"
#include "framework/data/TavrSQLConnection.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

TTavrDBDetailTable::TTavrDBDetailTable(QObject* owner) : TTavrDBTable(owner) {}

TTavrDBDetailTable::~TTavrDBDetailTable()
{
    if (FMasterTable)
        FMasterTable->RemoveDetail(this);
}

void TTavrDBDetailTable::SetMasterTable(TTavrDBMasterTable* value)
{
    if (value == FMasterTable)
        return;
    if (FMasterTable)
        FMasterTable->RemoveDetail(this);
    FMasterTable = value;
    if (value)
        value->AddDetail(this);
}

qint64 TTavrDBDetailTable::GetMasterRecord() const
{
    if (!FMasterTable || !FMasterTable->Active() || FMasterTable->Fields().Count() == 0)
        return -1;
    return FMasterTable->Fields()[0]->AsLargeInt();
}

bool TTavrDBDetailTable::GetObjectChanged() const { return Modified(); }

void TTavrDBDetailTable::LoadProcParams()
{
    // A detail only empties its working table; the master runs the rest.
    TTavrSQLConnection* conn = TableConnection();
    TTavrDBStoredProc* clear = StoredProc(tspCLEAR);
    if (FLoadedOnce && clear->SqlConnection() == conn)
        return;
    FLoadedOnce = true;
    clear->SetStoredProcName(QualifyWithOwner(conn->Admin() + QLatin1Char('.'), QStringLiteral("SP_CLEARTABLE")));
    clear->Close();
    clear->SetSqlConnection(conn);
    clear->Unprepare();
    BindClearParams();
}

// --- open, close, refresh ---------------------------------------------------------------------

void TTavrDBDetailTable::DoAfterOpen()
{
    TTavrDBTable::DoAfterOpen();
    FetchAll();
    Clone();
}

void TTavrDBDetailTable::DoAfterClose()
{
    TTavrDBTable::DoAfterClose();
    FPKValue = 0;
}

void TTavrDBDetailTable::DoBeforeRefresh()
{
    TTavrDBTable::DoBeforeRefresh();
    SaveStateClone();
    ReleaseClone();
}

void TTavrDBDetailTable::InternalRefresh()
{
    try {
        TTavrDBTable::InternalRefresh();
    } catch (...) {
        // A failed read raises no AfterRefresh: the clones let go before it
        // would stay gone, and with them the sort and filter of the grids
        // over the lines. They come back over what the read left.
        RemakeClones();
        throw;
    }
}

void TTavrDBDetailTable::DoAfterRefresh()
{
    // Made before the event: a handler that raises would leave them gone.
    RemakeClones();
    TTavrDBTable::DoAfterRefresh();
}

void TTavrDBDetailTable::RemakeClones()
{
    RealocaClone();
    RestoreStateClone();
}

// --- new lines --------------------------------------------------------------------------------

void TTavrDBDetailTable::InitNewLine(TDataSet* dataSet)
{
    if (dataSet->Fields().Count() > 0)
        dataSet->Fields()[0]->SetAsLargeInt(NextPKValue());
    if (DataSource && DataSource->DataSet() && !MasterFields.isEmpty() && !IndexFieldNames().isEmpty())
        dataSet->FieldByName(IndexFieldNames())
            ->SetAsLargeInt(DataSource->DataSet()->FieldByName(MasterFields)->AsLargeInt());
}

void TTavrDBDetailTable::DoAfterInsert()
{
    try {
        InitNewLine(this);
    } catch (...) {
        TTavrDBTable::DoAfterInsert();
        throw;
    }
    TTavrDBTable::DoAfterInsert();
}

void TTavrDBDetailTable::CloneAfterInsert(TDataSet* dataSet) { InitNewLine(dataSet); }

void TTavrDBDetailTable::CheckMasterEditing()
{
    if (FMasterTable && !FMasterTable->Editing())
        throw EDatabaseError(QStringLiteral("Master table not in edit/insert mode!"));
}

void TTavrDBDetailTable::InternalEdit()
{
    CheckMasterEditing();
    if (FMasterTable)
        SetNetState(dsNetEdit);
    TTavrDBTable::InternalEdit();
}

void TTavrDBDetailTable::InternalInsert()
{
    CheckMasterEditing();
    if (FMasterTable)
        SetNetState(dsNetInsert);
    TTavrDBTable::InternalInsert();
}

// --- network operations -----------------------------------------------------------------------

void TTavrDBDetailTable::NetEdit()
{
    FPKValue = 0;
    SetNetState(dsNetEdit);
}

void TTavrDBDetailTable::NetPost()
{
    if (State() == dsEdit || State() == dsInsert)
        Post();
    RenumberLines();
    SetNetState(dsNetBrowse);
    NetUpdateRecord();
}

void TTavrDBDetailTable::NetCancel()
{
    Cancel();
    CancelUpdates();
}

void TTavrDBDetailTable::NetRefresh() { Refresh(); }

void TTavrDBDetailTable::RenumberLines()
{
    const QString name = AutoNumberingFieldName();
    if (name.isEmpty() || name.compare(QLatin1String("AutoNumbering"), Qt::CaseInsensitive) == 0)
        return;
    TField* field = FindField(name);
    if (!field)
        return;
    const QString index = IndexName();
    SetIndexName(QString());
    const TBookmark mark = GetBookmark();
    DisableControls();
    auto restore = [&] {
        if (BookmarkValid(mark))
            GotoBookmark(mark);
        SetIndexName(index);
        EnableControls();
    };
    try {
        for (First(); !Eof(); Next()) {
            if (field->AsInteger() != RecNo()) {
                Edit();
                field->SetAsInteger(RecNo());
                Post();
            }
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
}
