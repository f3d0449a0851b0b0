/*
 * Drives a master table from a row of buttons and keeps those buttons in step with it.
 * Notifications from the data link update what is enabled and shown, from the navigate options,
 * the view's edit mode, the table's position and its editing state. A click goes through ClickMe
 * to DoOperation, which confirms where needed, acts on the table and reports to BeforeOperation
 * and AfterOperation. In shutdown mode the ordinary rules run first and ShutdownButtons then
 * overrides them, so it has to stay last.
 */
#include "framework/controls/TavrDBNavigatorToolBar.h"

#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrWizLine.h"
#include "framework/core/ProcTimeContor.h"
#include "framework/core/ScreenForms.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrRecorder.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/data/TavrDBDataViewIntf.h"
#include "framework/data/TavrDBTables.h"
#include "framework/data/TavrMultiForms.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/TavrDBSearchBaseForm.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"
#include "platform/dataset/Field.h"

#include <QGuiApplication>

namespace {
// The wait cursor for the time of an operation, however it ends.
class TWaitCursor {
public:
    // Qt keeps override cursors on a stack, so nested operations each push and pop their own.
    // Copying is disabled because a copy would pop a cursor it never pushed.
    TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

void Message(const char* Key, TMsgDlgType Type)
{
    TavrMessageDlg(MLCtrl32()->Text(QString::fromLatin1(Key)), QString(), Type, 0, {mbOK}, mbOK, 0);
}

// The integer value of a record flag; a missing field or any error is 0.
int RecordFlag(const TDataSet* Data, const char* Name)
{
    try {
        const TField* field = Data->FindField(QString::fromLatin1(Name));
        return field ? field->AsInteger() : 0;
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("RecordFlag"));
        return 0;
    }
}
} // namespace

void TTavrDBParentDataLink::ActiveChanged()
{
    TDataLink::ActiveChanged();
    if (FOnActiveChanged)
        FOnActiveChanged(this);
}

void TTavrDBParentDataLink::DataSetChanged()
{
    TDataLink::DataSetChanged();
    if (FOnDataSetChanged)
        FOnDataSetChanged(this);
}

void TTavrDBParentDataLink::EditingChanged()
{
    TDataLink::EditingChanged();
    if (FOnEditingChanged)
        FOnEditingChanged(this);
}

TTavrDBNavigatorToolbar::TTavrDBNavigatorToolbar(QWidget* AOwner) : TTavrBtnToolbar(AOwner)
{
    FDataLink.FOnActiveChanged = [this](TTavrDBParentDataLink*) { ActiveChanged(); };
    FDataLink.FOnDataSetChanged = [this](TTavrDBParentDataLink*) { DataChanged(); };
    FDataLink.FOnEditingChanged = [this](TTavrDBParentDataLink*) { EditingChanged(); };
    // Customizers are created from the classes registered for this toolbar's meta-object, and only
    // outside the designer; the destructor removes them under the same condition.
    if (!DesignerActive && GlobalCustomizersManager)
        for (TTavrCustomizerClass c : GlobalCustomizersManager->GetCustomizers(metaObject()))
            FCustomizers.AddCustomizer(NewCustomizer(c));
}

TTavrDBNavigatorToolbar::~TTavrDBNavigatorToolbar()
{
    if (!DesignerActive)
        FCustomizers.RemoveAll(true);
    // The callbacks are cleared before the source is detached, because detaching can report a
    // change and would then call into a toolbar that is being destroyed.
    FDataLink.FOnActiveChanged = nullptr;
    FDataLink.FOnDataSetChanged = nullptr;
    FDataLink.FOnEditingChanged = nullptr;
    FDataLink.SetDataSource(nullptr);
}

TTavrDBMasterTable* TTavrDBNavigatorToolbar::MasterTable() const
{
    TDataSet* data = FDataLink.DataSet();
    if (!data)
        return nullptr;
    auto* master = qobject_cast<TTavrDBMasterTable*>(data);
    // Null means that there is no dataset. A dataset of another type raises an exception instead,
    // so callers only have to test for null.
    if (!master)
        throw Exception(QStringLiteral("Invalid class typecast"));
    return master;
}

TTavrForm* TTavrDBNavigatorToolbar::ParentForm() const { return qobject_cast<TTavrForm*>(window()); }

bool TTavrDBNavigatorToolbar::Inserting() const
{
    const TTavrDBMasterTable* master = MasterTable();
    // Asks for the table's NetState, which is separate from the dataset State that EditingChanged
    // reads; the delete operation checks both.
    return master && master->NetState() == dsNetInsert;
}

TTavrDBEditMode TTavrDBNavigatorToolbar::ViewEditMode() const
{
    const TTavrDBMasterTable* master = MasterTable();
    const ITavrDBDataViewProps* props = master ? GetDataViewProps(master->CurrentViewDataset()) : nullptr;
    // With no table or no view properties the mode is empty, which turns off each button that
    // depends on it.
    return props ? props->EditMode() : TTavrDBEditMode();
}

void TTavrDBNavigatorToolbar::SetNavigateOptions(TTavrDBNavigateOptions Value)
{
    FNavigateOptions = Value;
    UpdateByOptions();
}

void TTavrDBNavigatorToolbar::ApplyRecordFlags()
{
    const TDataSet* data = FDataLink.DataSet();
    // Can only disable Edit, never enable it, so it has to run after the code that sets the button
    // by the other rules.
    if (data && data->Active() && (RecordFlag(data, "Anulat") != 0 || RecordFlag(data, "Blocat") != 0))
        SetButtonEnabled(mkEdit_Blue, false);
}

void TTavrDBNavigatorToolbar::UpdateByOptions()
{
    // This first pass uses the options alone and stands when there is no master table. With a
    // table, the second pass below sets the same buttons again, also taking account of the view's
    // mode, the position and the toolbar's own state.
    SetButtonEnabled(mkAdd, FNavigateOptions & noInsert);
    SetButtonEnabled(mkPlus, FNavigateOptions & noInsert);
    SetButtonEnabled(mkEdit_Blue, FNavigateOptions & noEdit);
    SetButtonEnabled(mkPrecedent, FNavigateOptions & noNavigate);
    SetButtonEnabled(mkUrmator, FNavigateOptions & noNavigate);
    TTavrDBMasterTable* master = MasterTable();
    if (!master)
        return;
    const bool bof = master->IsBOF(), eof = master->IsEOF();
    const TTavrDBEditMode mode = ViewEditMode();
    const bool enabled = isEnabled();
    // Each condition can veto: a view that allows adding still gets no Add button if noInsert is
    // missing from the options, and the reverse.
    const bool insert = enabled && (mode & eoAdd) && (FNavigateOptions & noInsert);
    SetButtonEnabled(mkAdd, insert);
    SetButtonEnabled(mkPlus, insert);
    SetButtonEnabled(mkEdit_Blue, enabled && (mode & eoEdit) && (FNavigateOptions & noEdit));
    SetButtonEnabled(mkPrecedent, enabled && (mode & eoView) && (FNavigateOptions & noNavigate) && !bof);
    SetButtonEnabled(mkUrmator, enabled && (mode & eoView) && (FNavigateOptions & noNavigate) && !eof);
    SetButtonEnabled(mknFirst, !bof);
    SetButtonEnabled(mknLast, !eof);
    ApplyRecordFlags();
}

void TTavrDBNavigatorToolbar::ShutdownButtons()
{
    // The toolbar itself is enabled, even over an inactive dataset, so that Exit can be clicked.
    // Save stays available only if the last Edit call found a messages form.
    setEnabled(true);
    SetButtonEnabled(mkExit, true);
    SetButtonEnabled(mkEdit_Blue, false);
    SetButtonEnabled(mkSave_Green, eMesagerie);
}

void TTavrDBNavigatorToolbar::ActiveChanged()
{
    // Set first, because UpdateByOptions and EditingChanged both consult isEnabled. EditingChanged
    // follows the options so that the editing state decides about Edit and Save; customizers come
    // after both.
    setEnabled(FDataLink.Active());
    if (FDataLink.Active()) {
        SetButtonIsCancel(mkCancel, true);
        UpdateByOptions();
        EditingChanged();
    }
    if (!DesignerActive)
        ApplyCustomizers();
    if (FormsState.ShutdownMode) {
        ShutdownButtons();
        BlockViewControls();
    }
}

void TTavrDBNavigatorToolbar::DataChanged()
{
    if (!FDataLink.Active() || !isEnabled())
        return;
    const TTavrDBEditMode mode = ViewEditMode();
    SetButtonEnabled(mkEdit_Blue, DataSource() && (mode & eoEdit) && (FNavigateOptions & noEdit));
    if (TTavrDBMasterTable* master = MasterTable()) {
        const bool bof = master->IsBOF(), eof = master->IsEOF();
        SetButtonEnabled(mknFirst, !bof);
        SetButtonEnabled(mknLast, !eof);
        SetButtonEnabled(mkPrecedent, !bof && (mode & eoView) && (FNavigateOptions & noNavigate));
        SetButtonEnabled(mkUrmator, !eof && (mode & eoView) && (FNavigateOptions & noNavigate));
        // Delete is off when the table reports both ends at once, and otherwise follows the view's
        // mode alone, with no navigate option involved.
        SetButtonEnabled(mkDelete_Red, (mode & eoDelete) && !(bof && eof));
    }
    // The record flags "Anulat" and "Blocat" are read by the options update
    // alone: scrolling enables Edit by the rules above.
    if (!DesignerActive)
        ApplyCustomizers();
    if (FormsState.ShutdownMode)
        ShutdownButtons();
}

void TTavrDBNavigatorToolbar::EditingChanged()
{
    if (!FDataLink.Active() || !isEnabled())
        return;
    const TDataSet* data = FDataLink.DataSet();
    const bool editing = data->State() == dsEdit || data->State() == dsInsert;
    SetButtonEnabled(mkSave_Green, editing);
    SetButtonEnabled(mkCancel, editing);
    SetButtonEnabled(mkEdit_Blue, !editing && (ViewEditMode() & eoEdit) && (FNavigateOptions & noEdit));
    // The line that sets Edit may just have enabled it on a record flagged "Anulat" or "Blocat",
    // so the flags are applied again. During editing the button is off anyway.
    if (!editing)
        ApplyRecordFlags();
    if (editing)
        Edit();
    else
        View();
    if (FormsState.ShutdownMode)
        ShutdownButtons();
}

void TTavrDBNavigatorToolbar::Edit()
{
    SetButtonVisible(mkSave_Green, true);
    const TTavrForm* form = ParentForm();
    // A messages form says so by its role: a part of its class name (the
    // host's "TFrmMesaje..." forms) would change silently with a rename.
    eMesagerie = dynamic_cast<const ITavrMessagesForm*>(form) != nullptr;
    const bool skip = form && form->SkipNavigate;
    SetButtonVisible(mkPlus, !skip);
    SetButtonEnabled(mkPlus, (ViewEditMode() & eoAdd) && (FNavigateOptions & noInsert));
    SetButtonVisible(mkPrecedent, !skip);
    SetButtonVisible(mkUrmator, !skip);
    SetButtonVisible(mkExit, false);
    SetButtonVisible(mkCancel, true);
    SetButtonVisible(mkEdit_Blue, false);
}

// The counterpart of Edit: Exit takes the place of Cancel, and Save is hidden. It changes the
// buttons only, not the table, which is why CloseForm can also call it.
void TTavrDBNavigatorToolbar::View()
{
    const TTavrForm* form = ParentForm();
    const bool skip = form && form->SkipNavigate;
    SetButtonVisible(mkPlus, !skip);
    SetButtonEnabled(mkPlus, (ViewEditMode() & eoAdd) && (FNavigateOptions & noInsert));
    SetButtonVisible(mkPrecedent, !skip);
    SetButtonVisible(mkUrmator, !skip);
    SetButtonVisible(mkExit, true);
    SetButtonVisible(mkSave_Green, false);
    SetButtonVisible(mkEdit_Blue, FNavigateOptions & noEdit);
    SetButtonVisible(mkCancel, false);
}

void TTavrDBNavigatorToolbar::ApplyCustomizers()
{
    // The loop has no count; it ends when GetCustomizer returns null for an index.
    for (int i = 0; TTavrCustomizer* c = FCustomizers.GetCustomizer(i); ++i)
        c->Customize(this);
}

void TTavrDBNavigatorToolbar::RecordClick(int Kind)
{
    // A click is recorded only while the recorder is on, FaraAddWiz is off and WizFormName gives a
    // name for this toolbar's form.
    if (FaraAddWiz || !RecorderOn || WizFormName(this).isEmpty())
        return;
    // Kinds past the defaults table have no component name: their identifier stands in.
    const QString name = HasButtonKindDefaults(Kind) ? ButtonKindDefaults(Kind).Name : ButtonKindName(Kind);
    AddWizLine(this, name, QString(), false);
}

void TTavrDBNavigatorToolbar::ClickMe(int Kind)
{
    if (!FDataLink.Active()) {
        // With no active dataset, Exit is the one button that acts, so the form can still be left.
        if (Kind == mkExit)
            CloseForm();
    } else {
        RecordClick(Kind);
        const bool shutdown = FormsState.ShutdownMode;
        switch (Kind) {
        case mkPrecedent:
            if (!shutdown)
                DoOperation(nopPrev);
            break;
        case mkUrmator:
            if (!shutdown)
                DoOperation(nopNext);
            break;
        case mkDelete_Red: DoOperation(nopDelete); break;
        case mkCancel: DoOperation(nopCancel); break;
        case mkExit:
            // A modal form is not closed from here; the click then only reaches OnClick.
            if (TTavrForm* form = ParentForm(); form && !form->Modal())
                CloseForm();
            break;
        case mkEdit_Blue:
            if (shutdown) {
                SetButtonEnabled(mkEdit_Blue, false);
                BlockViewControls();
            } else {
                DoOperation(nopEdit);
            }
            break;
        case mkSave_Green:
            if (shutdown) {
                SetButtonEnabled(mkSave_Green, eMesagerie);
                // During shutdown a messages form can still save; on other forms the click only
                // turns the button off.
                if (eMesagerie)
                    DoOperation(nopPost);
            } else {
                // The scope object lasts to the end of this block, so the measured time covers the
                // whole operation, including its event handlers.
                TContorScope timing(QStringLiteral("TotalPOST ") + FDataLink.DataSet()->objectName());
                DoOperation(nopPost);
            }
            break;
        case mkPlus:
            if (!shutdown)
                DoOperation(nopAppend);
            break;
        default: break;
        }
    }
    // Runs after each click, also when the operation was refused or the kind was ignored, so a
    // handler cannot take it as a sign of success.
    if (OnClick)
        OnClick(this);
}

// Runs one operation in a fixed order: reset the result flags, prepare the form, call
// BeforeOperation, act on the table, call AfterOperation. An exception from the table skips the
// last step, as do the two returns for a lost record.
void TTavrDBNavigatorToolbar::DoOperation(TTavrDBNavigatorOperation op)
{
    if (FormsState.ShutdownMode)
        BlockViewControls();
    CancelAborted = false;
    WasCloseForm = false;
    TWaitCursor wait;
    TTavrForm* form = ParentForm();
    if (form)
        try {
            form->ClearGridsSelections();
            if (auto* title = qobject_cast<TTavrTitleForm*>(form))
                title->SetCommonInfo();
        } catch (const std::exception&) {
            // Trouble while clearing selections or setting the title is traced and passed over, so
            // that it does not stop a save or a cancel.
            TraceIgnoredError(QStringLiteral("TTavrDBNavigatorToolbar.DoOperation"));
        }
    TTavrDBMasterTable* master = MasterTable();
    if (TablesDebugMode && op == nopPost && master)
        master->SaveDebugDump(QStringLiteral("BeforeOperation nopPost (inainte de salvare)"),
                              QStringLiteral("BeforeOperation.txt"));
    if (BeforeOperation && !SkipAfterBeforOp)
        BeforeOperation(this, op);
    // Taken before the table is touched, since a cancel or post can end the insert state. It
    // decides later whether the form closes, which operation is reported and whether the list
    // gains a new record.
    const bool wasInserting = Inserting();
    // A refused confirmation leaves the table as it was, and the operation is
    // still reported to AfterOperation (and "Gata!" in test mode).
    switch (op) {
    case nopCancel:
        // In test mode the skip flag is switched on; outside it the flag keeps the value it had.
        master->SkipCancelMess = master->SkipCancelMess || TestMode;
        if (ConfirmCancel(master)) {
            // Cancelling a new record leaves nothing to show, so the form closes. Cancelling an
            // edit leaves it open on the existing record.
            if (wasInserting)
                CloseForm();
        } else {
            CancelAborted = true;
        }
        break;
    case nopDelete:
        // A record being inserted is dropped, not deleted.
        if (master->State() == dsInsert || wasInserting) {
            // The nested call runs with its own events, so a delete during an insert reports the
            // cancel first and then nopDelete as well when this outer call finishes.
            DoOperation(nopCancel);
        } else {
            master->NetDelete();
            CloseForm();
        }
        break;
    case nopAppend:
    case nopNext:
    case nopPrev:
        // Pending changes have to be posted or dropped before the table moves; a refusal leaves it
        // on the present record.
        if (ConfirmPostOrCancel(master)) {
            if (op == nopAppend)
                master->NetAppend();
            else if (op == nopNext)
                master->NetNext();
            else
                master->NetPrev();
        }
        break;
    case nopEdit: {
        // The first field identifies the record across the refresh. If it read 120 before and 121
        // after, the table no longer stands on the record the user chose, so the user is warned
        // and the form closes instead of editing another one.
        const qint64 before = master->Fields()[0]->AsLargeInt();
        master->NetRefresh();
        if (master->Fields()[0]->AsLargeInt() != before) {
            Message("mlInregistrareaCurentaNuEsteDisponibilaPentruEditare", mtWarning);
            CloseForm();
            return;
        }
        master->NetEdit();
        break;
    }
    case nopPost:
        master->NetPost();
        // Checked only after the post, as this is where the table reports that it lost the record.
        // The return keeps the search list from being refreshed with that code.
        if (master->CurrCodeIsLost) {
            Message("mlInregistrareaCurentaNuEsteDisponibilaPentruEditare", mtWarning);
            CloseForm();
            return;
        }
        UpdateViewIF_MultiDocument(wasInserting);
        break;
    case nopCancelAppend: break; // only ever reported, never run
    }
    if (form) {
        if (TestMode)
            Message("mlGata", mtInformation);
        // Cancelling an insert is reported as nopCancelAppend, so a handler can tell it from a
        // cancelled edit; the other operations are reported as they were asked for. Without a
        // parent form nothing is reported.
        if (AfterOperation && !SkipAfterBeforOp)
            AfterOperation(this, op == nopCancel && wasInserting ? nopCancelAppend : op);
    }
}

void TTavrDBNavigatorToolbar::CloseForm()
{
    // Lets the form be closed once per operation: further calls do nothing until DoOperation
    // clears the flag.
    if (WasCloseForm)
        return;
    WasCloseForm = true;
    TTavrForm* form = ParentForm();
    if (!form)
        return;
    // The detail tables are closed while the form still exists, before it is asked to close.
    if (TTavrDBMasterTable* master = MasterTable())
        master->CloseDetails();
    View();
    form->close();
}

// Cancels directly on the table, with no confirmation and no Before or After event, and leaves the
// form open.
void TTavrDBNavigatorToolbar::ForceCancel()
{
    if (TTavrDBMasterTable* master = MasterTable())
        master->NetCancel();
}

TTavrDBSearchBaseForm* TTavrDBNavigatorToolbar::DocumentsSearchForm() const
{
    const auto* form = qobject_cast<const TTavrDBEditForm*>(ParentForm());
    // Only a non-modal edit form that belongs to a multi-form item with an owner has a search form
    // to return. Callers treat null as nothing to update.
    if (!form || form->Modal() || !form->MultiFormItem || !form->MultiFormItem->Owner)
        return nullptr;
    return qobject_cast<TTavrDBSearchBaseForm*>(form->MultiFormItem->Owner->SearchForm);
}

void TTavrDBNavigatorToolbar::BlockViewControls()
{
    if (TTavrDBSearchBaseForm* search = DocumentsSearchForm())
        search->BlockControls();
}

void TTavrDBNavigatorToolbar::UpdateViewIF_MultiDocument(bool isNewRecord)
{
    // During shutdown the search form's controls are blocked, and this keeps a late save from
    // enabling its buttons again.
    if (FormsState.ShutdownMode)
        return;
    TTavrDBSearchBaseForm* search = DocumentsSearchForm();
    if (!search)
        return;
    // The static cast holds because DocumentsSearchForm returns a form only when the parent is a
    // TTavrDBEditForm.
    const qint64 code = static_cast<const TTavrDBEditForm*>(ParentForm())->DocumentCode();
    // The search form's view is also the table view its documents go back to.
    if (auto* view = dynamic_cast<ITavrDBTableView*>(search->View()))
        view->RefreshCrtRecord(code, isNewRecord);
    search->EnableButtons();
}
