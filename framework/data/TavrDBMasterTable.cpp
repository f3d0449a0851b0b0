// The master table of a document: its details list and what it forwards to
// the details, the open order by level, the post with validation and the
// navigation through the view. Validation is in TavrDBValidation.cpp, the
// diagnostics in TavrDBTableDiag.cpp.
#include "framework/core/ProcTimeContor.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/TavrGlobals.h"
#include "framework/data/TavrDBDataViewIntf.h"
#include "framework/data/TavrDBGlobal.h"
#include "framework/data/TavrDBSQLProperty.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrDBTables.h"
#include "framework/data/TavrLocalSQLMod.h"
#include "framework/core/CoreState.h"
#include "framework/data/TavrSQLConnection.h"
#include "platform/dataset/Field.h"
#include "platform/Trace.h"

#include <QApplication>

namespace {
// The hour-glass for the length of a scope, the previous cursor after it.
struct TWaitCursor {
    // False in a process without a QApplication, where there is no cursor to set. Being constant,
    // it keeps the set and the restore paired.
    const bool On = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    TWaitCursor()
    {
        if (On)
            QApplication::setOverrideCursor(CoreState.HourGlassCursor);
    }
    ~TWaitCursor()
    {
        if (On)
            QApplication::restoreOverrideCursor();
    }
};

// A result of 0 stands for no record: a null or closed dataset, or one without fields. The code is
// expected in the first field, so the field order of the query matters here.
qint64 FirstFieldCode(const TDataSet* dataSet)
{
    return dataSet && dataSet->Active() && dataSet->Fields().Count() > 0 ? dataSet->Fields()[0]->AsLargeInt() : 0;
}
} // namespace

TTavrDBMasterTable::TTavrDBMasterTable(QObject* owner) : TTavrDBTable(owner) {}

TTavrDBMasterTable::~TTavrDBMasterTable()
{
    FLocalSQLMod.reset();
    ResetReplaceFldList();
    // The details belong to their owner; only the list goes.
    FDetails.clear();
}

// --- details list -----------------------------------------------------------------------------

void TTavrDBMasterTable::AddDetail(TTavrDBDetailTable* item)
{
    // A detail listed twice would be opened, posted and deleted twice.
    if (item && !FDetails.contains(item))
        FDetails.append(item);
}

void TTavrDBMasterTable::RemoveDetail(int index)
{
    // Later details move down by one and the object lives on; ReleaseDetail does the opposite on
    // both counts. The overload by pointer relies on this range check, since a detail that is not
    // listed arrives as -1.
    if (index >= 0 && index < FDetails.size())
        FDetails.removeAt(index);
}

void TTavrDBMasterTable::RemoveDetail(TTavrDBDetailTable* value)
{
    if (value)
        RemoveDetail(int(FDetails.indexOf(value)));
}

void TTavrDBMasterTable::ReleaseDetail(int index)
{
    if (index < 0 || index >= FDetails.size())
        return;
    // Destroys the detail but keeps its slot as null, so the indexes of the others do not change.
    // The loops over the list skip such slots.
    delete FDetails[index].data();
    FDetails[index] = nullptr;
}

void TTavrDBMasterTable::ReleaseDetail(TTavrDBDetailTable* value)
{
    if (value)
        ReleaseDetail(int(FDetails.indexOf(value)));
}

TTavrDBDetailTable* TTavrDBMasterTable::GetDetail(int index) const
{
    return index >= 0 && index < FDetails.size() ? FDetails[index].data() : nullptr;
}

namespace {
template <typename F>
void ForEachDetail(const QList<QPointer<TTavrDBDetailTable>>& details, F f)
{
    // Walks a copy of the list, so f may add or remove details meanwhile. The guarded pointers
    // turn null if a detail is destroyed on the way, and it is then skipped. An exception from f
    // ends the walk, leaving the remaining details untouched.
    for (const QPointer<TTavrDBDetailTable>& d : QList<QPointer<TTavrDBDetailTable>>(details))
        if (d)
            f(d.data());
}
} // namespace

void TTavrDBMasterTable::OpenDetails()
{
    ForEachDetail(FDetails, [this](TTavrDBDetailTable* d) {
        // Package and connection are handed down at each opening, before the detail opens, so a
        // change made on the master reaches its details at the next open.
        d->SetPackageName(PackageName());
        d->SetConnection(Connection());
        d->OpenForAppend();
    });
}

void TTavrDBMasterTable::CloseDetails()
{
    ForEachDetail(FDetails, [](TTavrDBDetailTable* d) { d->Close(); });
}

void TTavrDBMasterTable::EditDetails()
{
    ForEachDetail(FDetails, [](TTavrDBDetailTable* d) { d->NetEdit(); });
}

void TTavrDBMasterTable::PostDetails()
{
    ForEachDetail(FDetails, [](TTavrDBDetailTable* d) { d->NetPost(); });
}

void TTavrDBMasterTable::DeleteDetails()
{
    ForEachDetail(FDetails, [](TTavrDBDetailTable* d) { d->NetDelete(); });
}

void TTavrDBMasterTable::CancelDetails()
{
    ForEachDetail(FDetails, [](TTavrDBDetailTable* d) { d->NetCancel(); });
}

void TTavrDBMasterTable::LockDetails()
{
    ForEachDetail(FDetails, [](TTavrDBDetailTable* d) { d->LockRecord(false); });
}

void TTavrDBMasterTable::UnlockDetails()
{
    ForEachDetail(FDetails, [](TTavrDBDetailTable* d) { d->UnlockRecord(); });
}

void TTavrDBMasterTable::RefreshDetailsClone()
{
    ForEachDetail(FDetails, [](TTavrDBDetailTable* d) {
        // The order matters: the state has to be saved while the clones still exist, and they are
        // released before new ones are made.
        d->SaveStateClone();
        d->ReleaseClone();
        d->RemakeClones();
    });
}

void TTavrDBMasterTable::DetailsOpened()
{
    ForEachDetail(FDetails, [](TTavrDBDetailTable* d) { d->DetailsOpened(); });
}

bool TTavrDBMasterTable::GlobalChanged()
{
    bool changed = Changed();
    // The detail is asked first, so each one is asked even when a change is already known; with
    // the operands swapped, the rest would be skipped.
    ForEachDetail(FDetails, [&](TTavrDBDetailTable* d) { changed = d->Changed() || changed; });
    return changed;
}

void TTavrDBMasterTable::ClearDetails()
{
    TTavrSQLConnection* conn = TableConnection();
    // A named clearing procedure replaces the deletes below entirely. Without one, a single block
    // empties the tables: details A and B give "Begin Delete FROM A; Delete FROM B; End;", with
    // carriage returns between the parts.
    if (!FClearTempsName.isEmpty()) {
        TTavrDBStoredProc proc;
        proc.SetSqlConnection(conn);
        proc.SetProcName(QualifyWithOwner(conn->Admin() + QLatin1Char('.'), PackageName()) + QLatin1Char('.') +
                         FClearTempsName);
        RunClearing(FClearTempsName, [&] { InPgTransaction([&] { proc.ExecProc(); }); });
        return;
    }
    QString command = QStringLiteral("Begin\r");
    bool any = false;
    ForEachDetail(FDetails, [&](TTavrDBDetailTable* d) {
        command += QStringLiteral("Delete FROM ") + d->TableName() + QStringLiteral(";\r");
        any = true;
    });
    // With no live detail the block would have no statement in it, so nothing is sent.
    if (any)
        conn->ExecuteDirect(command + QStringLiteral("End;"));
}

void TTavrDBMasterTable::RefreshDetails()
{
    ForEachDetail(FDetails, [](TTavrDBDetailTable* d) {
        if (!d->Active())
            return;
        // Pending changes are committed before the rows are read again. OldCommitUpdate turns this
        // step off, as it does for the header in InternalRefresh.
        if (!OldCommitUpdate && d->ChangeCount() > 0)
            d->CommitUpdates();
        d->Refresh();
        d->FetchAll();
    });
}

void TTavrDBMasterTable::NewRecord()
{
    TTavrDBTable::NewRecord();
    // A new document must start with empty lines: rows the clearing
    // procedure left behind would be written into it.
    if (FClearTempsName.isEmpty())
        return;
    ForEachDetail(FDetails, [](TTavrDBDetailTable* d) {
        if (d->Active() && !d->IsEmpty())
            throw Exception(FormatText(MLCtrl32()->Text(QStringLiteral("mlEroareAppendTabelaTemporaraSNuAFostCuratata")),
                                       {d->TableName()}));
    });
}

// --- open, close, refresh ---------------------------------------------------------------------

void TTavrDBMasterTable::DoAfterOpen()
{
    // Sorts the details by level, highest first, and OpenDetails then opens them in that order.
    // Levels 1, 3, 2 become 3, 1, 2 and then 3, 2, 1. Moving instead of swapping, and taking only
    // a strictly higher level, keeps details of equal level in the order they were added. Null
    // slots and levels of 0 or less are never moved forward, so they end up last.
    for (int pos = 0; pos + 1 < FDetails.size(); ++pos) {
        int best = -1, bestLevel = 0;
        for (int j = pos; j < FDetails.size(); ++j) {
            const int level = FDetails[j] ? FDetails[j]->Level() : -1;
            if (level > bestLevel) {
                best = j;
                bestLevel = level;
            }
        }
        if (best > pos)
            FDetails.move(best, pos);
    }
    // The details are open before the base class runs its own after-open work, and DetailsOpened
    // comes last, when it can count on the whole set.
    OpenDetails();
    TTavrDBTable::DoAfterOpen();
    DetailsOpened();
}

void TTavrDBMasterTable::DoBeforeClose()
{
    TTavrDBTable::DoBeforeClose();
    CloseDetails();
}

void TTavrDBMasterTable::InternalRefresh()
{
    // Runs outside the try blocks below, so a failure to commit leaves header and lines as they
    // were.
    if (!OldCommitUpdate && ChangeCount() > 0)
        CommitUpdates();
    try {
        TTavrDBTable::InternalRefresh();
    } catch (...) {
        // The header's read failed. Lines kept from before would stand under
        // no header, or, once the record procedure loaded another record
        // into the working tables, header and lines would be the previous
        // document's: an edit or a post would write them into the wrong one.
        // A refusal before any read (changes not applied) keeps them all.
        if (inNetRefresh || TDataSet::IsEmpty())
            EmptyDocument();
        throw;
    }
    try {
        RefreshDetails();
    } catch (...) {
        // After the record procedure, lines not read again are the previous
        // document's, under the new one's header.
        if (inNetRefresh)
            EmptyDocument();
        throw;
    }
}

void TTavrDBMasterTable::EmptyDocument()
{
    TTavrDBTable::EmptyDocument();
    ForEachDetail(FDetails, [](TTavrDBDetailTable* d) {
        if (d->Active())
            d->EmptyDataSet();
    });
}

void TTavrDBMasterTable::ClearTable()
{
    // Lines are cleared before their header.
    ClearDetails();
    TTavrDBTable::ClearTable();
}

void TTavrDBMasterTable::NetRefresh()
{
    TTavrDBTable::NetRefresh();
    // Without a current record in the view there is no code to announce. Otherwise each open
    // detail with a handler gets the code from this table's own first field, read after the
    // refresh.
    if (MasterRecord() == 0)
        return;
    const qint64 code = FirstFieldCode(this);
    ForEachDetail(FDetails, [&](TTavrDBDetailTable* d) {
        if (d->Active() && d->OnMasterChange)
            d->OnMasterChange(d, code);
    });
}

// --- state ------------------------------------------------------------------------------------

void TTavrDBMasterTable::SetNetState(TTavrDBNetState value)
{
    const QString name = TableName().toUpper();
    // The name is taken off under the old state and put back under the new one, so EditedTables
    // lists this table just while it is edited. The list may be null.
    if (EditedTables && Editing())
        EditedTables->removeAll(name);
    TTavrDBTable::SetNetState(value);
    if (EditedTables && Editing() && !EditedTables->contains(name))
        EditedTables->append(name);
}

qint64 TTavrDBMasterTable::GetMasterRecord() const
{
    const ITavrDBTableView* view = View();
    return view ? view->GetCrtRecCod() : 0;
}

bool TTavrDBMasterTable::IsEOF() const
{
    // The ends that count are those of the view the user moves through, not those of this table;
    // its own position decides only when there is no view.
    const ITavrDBTableView* view = View();
    return view ? view->GetIsEof() : TTavrDBTable::IsEOF();
}

bool TTavrDBMasterTable::IsBOF() const
{
    const ITavrDBTableView* view = View();
    return view ? view->GetIsBof() : TTavrDBTable::IsBOF();
}

// A new document counts as changed even before anything is typed into it.
bool TTavrDBMasterTable::GetChanged() { return TTavrDBTable::GetChanged() || NetState() == dsNetInsert; }

bool TTavrDBMasterTable::GetObjectChanged() const
{
    if (Modified())
        return true;
    for (const QPointer<TTavrDBDetailTable>& d : FDetails)
        if (d && d->ObjectChanged())
            return true;
    return false;
}

// --- network operations -----------------------------------------------------------------------

void TTavrDBMasterTable::Post()
{
    // A plain Post is turned into NetPost, so it passes the same validation. FInsidePost marks a
    // post already under way, which must reach the base class: sent to NetPost again, it would
    // start the whole sequence anew.
    if (FInsidePost)
        TTavrDBTable::Post();
    else
        NetPost();
}

void TTavrDBMasterTable::NetEdit()
{
    // Details start their new-line codes again only when the document
    // starts being edited: a second NetEdit would give codes already used.
    const bool wasEditing = Editing();
    TTavrDBTable::NetEdit();
    if (!wasEditing)
        EditDetails();
}

void TTavrDBMasterTable::NetPost()
{
    CurrCodeIsLost = false;
    bool canPost = true;
    // SuppressNetEvents, or a missing handler, skips both validations. ValidateExtensii runs even
    // when the handler has already refused, as canPost is looked at only further down.
    if (!SuppressNetEvents && OnValidatePost) {
        {
            const TContorScope timing(QStringLiteral("Validate ") + objectName());
            OnValidatePost(this, canPost);
        }
        const TContorScope timing(QStringLiteral("ValidExtens ") + objectName());
        ValidateExtensii();
    }
    if (TablesDebugMode)
        BuildDebugDump(canPost, QString(), nullptr);
    // Stands after the debug dump, so that a refused post is dumped too, and before anything is
    // written.
    if (!canPost)
        Abort();
    if (TestNetPost)
        SaveTestPostValues();
    // The view's code and the insert state are read before the post, which may change both.
    const qint64 viewCode = FirstFieldCode(CurrentViewDataset());
    const bool inserting = NetState() == dsNetInsert;
    TTavrDBTable::NetPost();
    if (TestNetPost)
        CompareTestPostValues();
    // Tells that the view no longer stands on the record it showed before the post: code 15 before
    // and 18 after gives true. An insert is left out, since the view's earlier code was not that
    // of the new record.
    CurrCodeIsLost = !inserting && CurrentViewDataset() && FirstFieldCode(CurrentViewDataset()) != viewCode;
    try {
        const QString name = TableName().toUpper();
        const qsizetype tmp = name.indexOf(QLatin1String("TMP_"));
        // A post on TMP_PART forgets the texts of PART for this record, so the next lookup reads
        // the new name from the server. A table without the prefix forgets nothing.
        if (tmp >= 0)
            ForgetLookupText(name.mid(tmp + 4, 255), FirstFieldCode(this));
        if (ITavrDBTableView* view = View())
            view->SetMustResetCache(true);
    } catch (const std::exception&) {
        // Forgetting cached texts is a courtesy; the post itself succeeded.
        TraceIgnoredError(QStringLiteral("Forgetting cached texts"));
    }
}

void TTavrDBMasterTable::NetNext()
{
    const TWaitCursor cursor;
    TTavrDBTable::NetNext();
}

void TTavrDBMasterTable::NetPrev()
{
    const TWaitCursor cursor;
    TTavrDBTable::NetPrev();
}

void TTavrDBMasterTable::NetFirst()
{
    const TWaitCursor cursor;
    TTavrDBTable::NetFirst();
}

void TTavrDBMasterTable::NetLast()
{
    const TWaitCursor cursor;
    TTavrDBTable::NetLast();
}

// --- confirmations of the navigator -----------------------------------------------------------

bool ConfirmPostOrCancel(TDataSet* dataSet)
{
    auto* master = qobject_cast<TTavrDBMasterTable*>(dataSet);
    // False keeps the caller where it is: the dataset is not a master table, or the user chose
    // Cancel. True means nothing is left unsaved, because there were no changes or they were
    // posted or dropped. A NetPost that fails leaves by its exception, so no true is returned for
    // it.
    if (!master)
        return false;
    if (!master->GlobalChanged())
        return true;
    const int answer = TavrMessageDlg(MLCtrl32()->Text(QStringLiteral("mlObiectulAFostModificatScriemModificarileInBazaDeDate")),
                                      QString(), mtConfirmation, 0, mbYesNoCancel, mbYes, 0);
    if (answer == mrYes) {
        master->NetPost();
        return true;
    }
    if (answer == mrNo) {
        master->NetCancel();
        return true;
    }
    return false;
}

bool ConfirmCancel(TDataSet* dataSet)
{
    auto* master = qobject_cast<TTavrDBMasterTable*>(dataSet);
    if (!master)
        return false;
    if (master->GlobalChanged()) {
        // SkipCancelMess spares one question and is then reset, so the next cancel of a changed
        // document asks again.
        if (SearchTestMode || master->SkipCancelMess) {
            master->SkipCancelMess = false;
        } else if (TavrMessageDlg(MLCtrl32()->Text(QStringLiteral("mlObiectulAFostModificatRenuntiLaModificarileFacute")),
                                  QString(), mtConfirmation, 0, mbYesNo, mbYes, 0) != mrYes) {
            return false;
        }
    }
    // Also reached when nothing was changed: the edit itself still has to be ended.
    master->NetCancel();
    return true;
}
