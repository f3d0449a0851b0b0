/*
 * Drives a search form, a grid over one data view, together with the edit form opened for its
 * records. SetView supplies the view, DoShow attaches, opens and positions its data set, and
 * DoHide detaches it again. EditRecord and AddRecord both go through RunEditForm, which opens the
 * table, shows the edit form modally and undoes everything on the way out. Activation, or the
 * focus when the form sits inside another window, points the module and the current connection's
 * caption back at this form. Per-user size, translation, a self-test of the views and the release
 * of closed documents hang on the same view and module.
 */
#include "framework/forms/TavrDBSearchBaseForm.h"
#include "framework/core/uCustomStrings.h"
#include "platform/Component.h"

#include "framework/core/CurrentFolder.h"
#include "framework/core/ScreenForms.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrLockFiles.h"
#include "framework/core/TavrPGActions.h"
#include "framework/core/TavrPersistent.h"
#include "framework/core/TavrUiRoutines.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/data/TavrConnectionPool.h"
#include "framework/data/TavrDBDataModule.h"
#include "framework/data/TavrDBEventPS.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrDBTables.h"
#include "framework/data/TavrDBUtils.h"
#include "framework/data/TavrGridFilter.h"
#include "framework/data/TemplateTable.h"
#include "framework/data/TavrSQLConnection.h"
#include "framework/forms/TavrFormTranslation.h"
#include "framework/translation/TranslatedTexts.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/TavrFormClasses.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrFormColors.h"
#include "framework/forms/TavrSearchHost.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrThemeApply.h"
#include "framework/look/TavrTouchButton.h"
#include "framework/translation/TavrLanguage.h"
#include "framework/translation/TavrPersistenceTrad.h"
#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/GuardedConnect.h"
#include "platform/Trace.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/DbParams.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/grid/DBGrids.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <algorithm>

namespace {

// Loaded compares this with the low 16 bits of a component's tag, so the high bits are free for
// other use: 0x20065 & 0xFFFF is 0x65, which is 101 and matches.
constexpr int kGridTag = 101;

// A closing document's edit form, handed to its search form.
class TReleaseDocumentEvent : public QEvent {
public:
    explicit TReleaseDocumentEvent(TTavrDBEditForm* Form) : QEvent(Kind()), Form(Form) {}
    // The number is registered on the first call and kept in a static, so the sender and event()
    // compare the same type.
    static QEvent::Type Kind()
    {
        static const auto kind = QEvent::Type(QEvent::registerEventType());
        return kind;
    }
    // Guarded, because the form may be deleted between posting and delivery; the pointer then
    // reads null and ReleaseDocument returns at once.
    QPointer<TTavrDBEditForm> Form;
};

} // namespace

// Posts the release instead of running it, so the edit form is not deleted while its own code is
// still on the stack. Without a slot, an owner or a search form nothing is posted. Qt owns the
// event once it is posted.
void PostDocumentRelease(TTavrDBEditForm* E)
{
    TMultiFormsItem* slot = E ? E->MultiFormItem : nullptr;
    if (QObject* search = slot && slot->Owner ? slot->Owner->SearchForm : nullptr)
        QCoreApplication::postEvent(search, new TReleaseDocumentEvent(E));
}

TTavrDBSearchBaseForm::TTavrDBSearchBaseForm(QWidget* AOwner) : TTavrTitleForm(AOwner)
{
    FBaseDS = new TDataSource(this);
    FBaseDS->setObjectName(objectName() + QStringLiteral("_BaseDS"));
    FBaseDS->SetAutoEdit(false);
    // The focus signal belongs to QApplication, so under a plain core application the link is not
    // made.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        FFocusLink = connect(app, &QApplication::focusChanged, this, [this] {
            // A top-level form takes its state from changeEvent; handling the focus here as well
            // would do the work twice.
            if (isWindow())
                return;
            // Where the focus is now: a handler may have moved it again.
            const QWidget* now = QApplication::focusWidget();
            // isAncestorOf stays within one window, so focus in a separate dialog owned by this
            // form counts as focus lost.
            const bool is = now && (now == this || isAncestorOf(now));
            // Acts on a change of state alone: focus moving from one control of the form to
            // another finds FHasFocus already true and does nothing.
            if (is && !FHasFocus)
                FocusEntered();
            else if (!is && FHasFocus)
                SetHasFocus(false);
        });
}

TTavrDBSearchBaseForm::~TTavrDBSearchBaseForm()
{
    FDestroying = true;
    // The focus leaving the controls as they go is no longer this form's.
    disconnect(FFocusLink);
    // The edit form goes first, while the objects it points to through SearchForm and its view
    // still exist.
    FreeEditForm();
    FBaseDS->SetDataSet(nullptr);
}

QObject* TTavrDBSearchBaseForm::BaseDSObject() const { return FBaseDS; }

QObject* TTavrDBSearchBaseForm::Info() const { return FView ? FView->ViewInfo() : nullptr; }

// Null both without a view and when the view has no live data set, so callers test the result
// before using it.
TDataSet* TTavrDBSearchBaseForm::View_() const { return FView ? FView->LiveView() : nullptr; }

// Finds the base grid once the components are loaded. SetView copies columns only into a grid
// already found here.
void TTavrDBSearchBaseForm::Loaded()
{
    TTavrTitleForm::Loaded();
    for (QObject* c : Components()) {
        if ((ComponentTag(c) & 0xFFFF) != kGridTag)
            continue;
        FBaseGrid = qobject_cast<TCustomDBGrid*>(c);
        // A component carrying the grid tag must be a grid; any other class stops the loading with
        // an exception.
        if (!FBaseGrid)
            throw Exception(QStringLiteral("Invalid class typecast"));
        if (FormsState.Grids.ForwardEvents)
            FormsState.Grids.ForwardEvents(FBaseGrid, this);
        // The first component with the tag wins; later ones are not looked at.
        break;
    }
}

// Takes the table and the grid columns from the view. A null view clears FView alone, leaving
// FTable and the columns as they were. The view is held by plain pointer and is not deleted here.
void TTavrDBSearchBaseForm::SetView(ITavrSearchView* Value)
{
    FView = Value;
    if (!Value)
        return;
    FTable = Value->ViewTable();
    if (FBaseGrid)
        Value->CopyViewColumns(FBaseGrid);
}

void TTavrDBSearchBaseForm::SetHasFocus(bool Value)
{
    FHasFocus = Value;
    if (TitleBar())
        TitleBar()->SetGrayed(!Value);
}

// Reports the table's state only while a view with an info object is set; otherwise the form
// counts as inactive.
TTavrDBNetState TTavrDBSearchBaseForm::NetState() const
{
    if (Info() && FTable)
        return FTable->NetState();
    return dsNetInactive;
}

// --- the edit form -------------------------------------------------------------------------

TTavrDBEditForm* TTavrDBSearchBaseForm::EditForm()
{
    // Creates the edit form on first use and returns the same one until FreeEditForm. Without a
    // view or its info object the result is null, which RunEditForm allows for.
    if (FEditForm || !FView || !Info())
        return FEditForm;
    const QString editClass = FView->ViewEditClass();
    // An empty or unregistered class name ends here: the lines below count on ShowMessageAbort not
    // returning.
    if (editClass.isEmpty() || !FormClassRegistered(editClass))
        ShowMessageAbort(MLCtrl32()->Text(QStringLiteral("mlNuPotCreaEditorul")));
    QWidget* form = CreateFormOfClass(editClass, nullptr);
    FEditForm = qobject_cast<TTavrDBEditForm*>(form);
    if (!FEditForm) {
        // The widget was created without an owner, so one of the wrong class has to be deleted by
        // hand before the abort.
        delete form;
        ShowMessageAbort(MLCtrl32()->Text(QStringLiteral("mlNuPotCreaEditorul")));
    }
    FEditForm->Tag = FView->ViewTag();
    FEditForm->SearchForm = this;
    // The view is an interface, so the cast crosses over to its QObject side and gives null if it
    // has none.
    FEditForm->FOriginalCurrentView = dynamic_cast<QObject*>(FView);
    if (QWidget* first = FEditForm->FirstControl(false))
        first->setFocus();
    // RunEditForm has opened the table by now, so the form's controls find the record as soon as
    // the source is attached.
    if (FEditForm->MainSource && FTable)
        FEditForm->MainSource->SetDataSet(FTable);
    return FEditForm;
}

void TTavrDBSearchBaseForm::FreeEditForm()
{
    // Deleting null does nothing, so the cleanup in RunEditForm may call this even when no form
    // was created.
    delete FEditForm.data();
    FEditForm = nullptr;
}

// Shared body of EditRecord and AddRecord. It opens the table, builds and shows the form, and
// returns the first field of the appended record, or 0 for an edit.
qint64 TTavrDBSearchBaseForm::RunEditForm(int HelpContext, bool Append)
{
    if (QWidget* grid = FBaseGrid.data(); grid && FormsState.Grids.ClearSearchText)
        FormsState.Grids.ClearSearchText(grid);
    TDataSet* view = View_();
    // The module is given the tag of this view, 0 if there is none, before the table or the form
    // is touched.
    if (TTavrDBModule* module = FView ? FView->ViewModule() : nullptr)
        SetComponentTag(module, view ? ComponentTag(view) : 0);
    ShowHourGlass();
    bool appended = false;
    // Declared outside the try block, so it runs after the handlers below as well: NetCancel still
    // finds the table open, and the returned code is read before the table closes. It runs on
    // every exit, including a rethrow.
    const auto cleanup = qScopeGuard([&] {
        if (FTable)
            FTable->Close();
        EnableButtons();
        FreeEditForm();
        RestoreCursor();
    });
    try {
        if (FTable) {
            if (FView)
                FTable->SetCurrentView(dynamic_cast<QObject*>(FView));
            // The flag is set only after NetAppend has succeeded, so a failure in either call
            // leads to no NetCancel in the handler.
            if (Append) {
                FTable->OpenForAppend();
                FTable->NetAppend();
                appended = true;
            } else
                FTable->Open();
        }
        // The buttons stay disabled for the whole modal run; the cleanup enables them again.
        DisableButtons();
        SetEditPos();
        // A null form, from a missing view or info object, skips the showing. Past this test FView
        // is known to be set.
        if (TTavrDBEditForm* form = EditForm()) {
            // A form keeps an int Tag: a view's Tag past an int is refused
            // (the form is not shown) rather than cut to another view's.
            SetComponentTag(form, view ? ComponentTag(view) : 0);
            // The view's handlers hear the fields the form changes.
            if (TTavrDBEventProxy* proxy = form->EventProxy())
                proxy->SetStub(FView->ViewEventStub());
            // A form with its own help context keeps it; the caller's number fills in for 0 alone.
            if (form->HelpContext == 0)
                form->HelpContext = HelpContext;
            if (TTavrDBModule* module = FView->ViewModule()) {
                module->Reset_TblExtensions();
                form->Module = module;
            }
            // The hourglass ends here, before the modal loop, so the user does not work under it.
            RestoreCursor();
            form->ShowModal();
            // The program winds up: the list goes with the record.
            if (FormsState.ShutdownMode)
                close();
        }
        if (!Append)
            return 0;
        // Read before the cleanup closes the table. A closed table or one without fields gives 0.
        const qint64 code =
            FTable && FTable->Active() && FTable->Fields().Count() > 0 ? FTable->Fields()[0]->AsLargeInt() : 0;
        // Runs after each append that ends without an exception, even when the code is 0.
        if (FView)
            FView->RunAfterRecordAdded();
        return code;
    } catch (const EAbort&) {
        // Stands ahead of the general handler so that an abort, whose message has already been
        // shown, brings up no second box.
        throw;
    } catch (const Exception& e) {
        // A failed append shows the cause, cancels the row if one was started, and passes the
        // exception on; SkipRaise has no say here.
        if (Append) {
            ShowErrorBox(FormatText(MLCtrl32()->Text(QStringLiteral("mlCannotEditRecordS")), {e.Message()}));
            if (appended && FTable)
                FTable->NetCancel();
            throw;
        }
        // With SkipRaise set a failed edit ends quietly for the caller, who gets 0 after the
        // message.
        if (SkipRaise) {
            ShowErrorBox(MLCtrl32()->Text(QStringLiteral("mlInregistrareaIncaNuEsteSalvata")));
            return 0;
        }
        ShowErrorBox(MLCtrl32()->Text(QStringLiteral("mlNuPotAfisaFormaDeEditare")));
        throw;
    }
}

void TTavrDBSearchBaseForm::EditRecord(int HelpContext) { RunEditForm(HelpContext, false); }

// Brings the list's window back to the front after the modal form. An exception from RunEditForm
// skips this step.
qint64 TTavrDBSearchBaseForm::AddRecord(int HelpContext)
{
    const qint64 code = RunEditForm(HelpContext, true);
    activateWindow();
    return code;
}

// --- colours ----------------------------------------------------------------------------

void TTavrDBSearchBaseForm::ApplyFormColor(TColor C)
{
    // Has to be read before SetColor, since the panels are compared with the old colour. A panel
    // that shared it follows the form; one with a colour of its own, or one taking its parent's,
    // is left alone.
    const TColor previous = Color();
    SetColor(C);
    // Every panel of the form, painted or plain, at any depth.
    for (TPanel* panel : findChildren<TPanel*>())
        if (!panel->ParentColor() && panel->Color() == previous)
            panel->SetColor(C);
}

void TTavrDBSearchBaseForm::SetEditFormColor(TColor C)
{
    // The value 0x1FFFFFFF means no change here, and the present colour would need no repaint.
    if (C == TColor(0x1FFFFFFF) || C == Color())
        return;
    ApplyFormColor(C);
    update();
}

// --- the current row as text -----------------------------------------------------------

QString TTavrDBSearchBaseForm::GetTextFromGrid()
{
    // Returned if anything below throws, because result is replaced only once the whole text is
    // built.
    QString result = QStringLiteral("?");
    try {
        QString text = Caption() + QLatin1Char('/');
        if (FBaseGrid) {
            for (TColumn* column : FBaseGrid->Columns()) {
                // Stops reading fields once the text is past 70 characters; the cut below brings
                // it to 70 at most. A caption "Clients" with fields 12 and Paris gives
                // "Clients/12, Paris, ", the last separator included.
                if (text.size() > 70)
                    break;
                if (TField* field = column->Field())
                    text += field->DisplayText() + QStringLiteral(", ");
            }
        }
        result = text.left(70);
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("TTavrDBSearchBaseForm::GetTextFromGrid"));
    }
    return result;
}

void TTavrDBSearchBaseForm::MakeSpecialBtn(int Ind, const QString& aHint, const std::function<void()>& aClickProcedure,
                                           int BtnKind, int Glyphs)
{
    // The button handed over as number Ind (RegisterSpecialBtn), not one
    // looked up among the components by the composed name "BSpecial" + Ind:
    // a renamed button would silently stay hidden. A host form's own
    // special buttons are found once it hands them over the same way; held
    // by their type, they can no longer be a control of another class, so
    // the invalid typecast a named look-up raised has no case left.
    TTavrTouchButton* button = SpecialBtn(Ind);
    if (!button)
        return;
    button->setVisible(true);
    button->setToolTip(aHint);
    // Kind 12 leaves the button's present kind and glyph count alone, so Glyphs is ignored as
    // well.
    if (BtnKind != 12) {
        button->SetKind(BtnKind);
        button->SetNumGlyphs(Glyphs);
    }
    // Drops every receiver of the click, so calling this again replaces the action rather than
    // adding a second one. An empty procedure leaves a visible button that does nothing.
    QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
    if (aClickProcedure)
        ConnectGuarded(button, &QAbstractButton::clicked, this, [aClickProcedure] { aClickProcedure(); });
}

// --- per-user state -------------------------------------------------------------------------

QString TTavrDBSearchBaseForm::StoreFile() const { return ConfigFolderPrefix + SaveName; }

// WriteObj sets CurrentWriter around WriteChild; called at another time, with no writer set, this
// stores nothing.
void TTavrDBSearchBaseForm::SaveInteger(const QString& Name, int Value)
{
    if (CurrentWriter)
        CurrentWriter->WriteProperty(KeySaveName, Name, QString::number(Value));
}

// True is stored as -1. LoadBoolean takes any number but 0 as true.
void TTavrDBSearchBaseForm::SaveBoolean(const QString& Name, bool Value)
{
    if (CurrentWriter)
        CurrentWriter->WriteProperty(KeySaveName, Name, Value ? QStringLiteral("-1") : QStringLiteral("0"));
}

// A stored empty string cannot be told from a missing one: both give DefVal.
QString TTavrDBSearchBaseForm::LoadString(const QString& Name, const QString& DefVal)
{
    QString value;
    if (CurrentReader)
        CurrentReader->ReadProperty(KeySaveName, Name, value);
    return value.isEmpty() ? DefVal : value;
}

// Asks for an empty default, so a missing value is recognised before conversion. " 42 " gives 42,
// while "4x" throws "'4x' is not a valid integer value"; What only words that message.
int TTavrDBSearchBaseForm::LoadNumber(const QString& Name, int DefVal, const char* What)
{
    const QString v = LoadString(Name, QString()).trimmed();
    if (v.isEmpty())
        return DefVal;
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid %2 value").arg(v, QLatin1String(What)));
    return n;
}

int TTavrDBSearchBaseForm::LoadInteger(const QString& Name, int DefVal) { return LoadNumber(Name, DefVal, "integer"); }

// Goes through the number form, so a stored "true" throws instead of counting as true.
bool TTavrDBSearchBaseForm::LoadBoolean(const QString& Name, bool DefVal)
{
    return LoadNumber(Name, DefVal ? -1 : 0, "boolean") != 0;
}

// A missing width or height falls back to the present one, so a first run keeps the designed size.
void TTavrDBSearchBaseForm::ReadChild()
{
    const int w = LoadInteger(QStringLiteral("Width"), width());
    const int h = LoadInteger(QStringLiteral("Height"), height());
    resize(w, h);
}

void TTavrDBSearchBaseForm::WriteChild()
{
    SaveInteger(QStringLiteral("Width"), width());
    SaveInteger(QStringLiteral("Height"), height());
}

// A form without a SaveName keeps no state. For "Clients" the section key becomes "Form@Clients",
// the same as in WriteObj; the two must agree or saved values are not found.
void TTavrDBSearchBaseForm::ReadObj(ITavrReader* Reader)
{
    if (SaveName.isEmpty())
        return;
    CurrentReader = Reader;
    // Clears the pointer even when a bad number makes ReadChild throw, so no later load uses a
    // reader that may be gone.
    const auto clear = qScopeGuard([this] { CurrentReader = nullptr; });
    KeySaveName = QStringLiteral("Form@") + SaveName;
    ReadChild();
}

void TTavrDBSearchBaseForm::WriteObj(ITavrWriter* Writer)
{
    if (SaveName.isEmpty())
        return;
    CurrentWriter = Writer;
    const auto clear = qScopeGuard([this] { CurrentWriter = nullptr; });
    KeySaveName = QStringLiteral("Form@") + SaveName;
    WriteChild();
    // Flushed here so that a failed write surfaces as an exception inside the call, where
    // SaveConfig can try again.
    Writer->Flush();
}

void TTavrDBSearchBaseForm::SaveConfig()
{
    // Views with persistence switched off are not saved. ExportConfig does not ask and writes in
    // any case.
    if (!FView || !FView->ViewPersistanceEnabled())
        return;
    // The writer replaces the file whole (a temporary renamed over it), so a
    // failed write leaves the stored state as it was: it is tried once
    // more, never deleted first.
    for (int attempt = 1;; ++attempt) {
        try {
            WriteStateFile();
            return;
        } catch (const Exception&) {
            // The first failure is traced and the loop goes round; the second reaches the caller.
            if (attempt == 2)
                throw;
            TraceIgnoredError(QStringLiteral("TTavrDBSearchBaseForm::SaveConfig"));
        }
    }
}

void TTavrDBSearchBaseForm::WriteStateFile()
{
    TTavrPersistenceConfig::SetPersistencePath(StoreFile());
    // The writer is released on failure too, so the second attempt in SaveConfig asks for it anew.
    // The path must be set before GetWriter.
    const auto release = qScopeGuard([] { TTavrPersistenceConfig::ReleaseWriter(); });
    WriteObj(TTavrPersistenceConfig::GetWriter());
}

// The state file is written first because StoreConfigFile then stores it under SaveName. A failure
// to write is not retried.
void TTavrDBSearchBaseForm::ExportConfig()
{
    WriteStateFile();
    StoreConfigFile(SaveName, cpUserConfig, 0);
}

// Names the state file and the design file. For "Clients" these are "Clients" and
// "Clients_Design", the latter followed by "_" and GetDenFirmaPresc() unless the view is a custom
// form.
QStringList TTavrDBSearchBaseForm::getDesignFileList() const
{
    QStringList files = {SaveName};
    QString design = SaveName + QStringLiteral("_Design");
    if (!FView || !FView->ViewIsCustomForm())
        design += QLatin1Char('_') + GetDenFirmaPresc();
    files.append(design);
    return files;
}

// Points the module's tag and the table's current view back at this form, since another form may
// have set them to its own in the meantime.
void TTavrDBSearchBaseForm::ReloadModule()
{
    TDataSet* view = View_();
    if (TTavrDBModule* module = FView ? FView->ViewModule() : nullptr)
        SetComponentTag(module, view ? ComponentTag(view) : 0);
    if (FTable && FView)
        FTable->SetCurrentView(dynamic_cast<QObject*>(FView));
}

TTavrDBModule* TTavrDBSearchBaseForm::ViewModule() const { return FView ? FView->ViewModule() : nullptr; }

// Returns the connection and the module variable to the main ones kept by MultiFormsObj. In
// single-document mode there is nothing to switch.
void TTavrDBSearchBaseForm::ReloadMulti()
{
    if (SingleDocument() || !MultiFormsObj)
        return;
    if (CurrentSQLConnection != MultiFormsObj->MainConnection)
        CurrentSQLConnection = MultiFormsObj->MainConnection;
    if (TTavrDBModule* module = ViewModule())
        module->SetCurrentModuleVar(MultiFormsObj->OrigModul);
}

// Takes apart one closed document: slot, data set, form, module, then connection. The order
// matters, as each step may still need what the later ones give up. Null or a form without a slot
// does nothing.
void TTavrDBSearchBaseForm::ReleaseDocument(TTavrDBEditForm* E)
{
    TMultiFormsItem* slot = E ? E->MultiFormItem : nullptr;
    if (!slot)
        return;
    // Copied out now because the slot is deleted before these are used.
    TTavrSQLConnection* connection = slot->Connection;
    TTavrDBModule* documentModule = slot->Modul;
    TMultiFormsObj* documents = slot->Owner;
    // The document's own connection and module are made current, so the closing below runs against
    // them and not against another document's.
    CurrentSQLConnection = connection;
    if (TTavrDBModule* module = ViewModule())
        module->SetCurrentModuleVar(documentModule);
    delete slot;
    // Cleared so that the form's destruction does not meet the deleted slot.
    E->MultiFormItem = nullptr;
    if (E->MainSource && E->MainSource->DataSet())
        E->MainSource->DataSet()->Close();
    delete E;
    TTavrDBModule::ReleaseModule(documentModule);
    // Only a pooled connection is marked free, and only after the form and module that used it are
    // gone. Any other kind fails the cast and is left as it is.
    if (auto* pooled = dynamic_cast<TConnectionInstance*>(connection)) {
        pooled->Busy = false;
        pooled->MultiDocument = false;
    }
    // Comes last, so the next document is chosen with this one fully released.
    if (documents)
        documents->SetNextForm();
}

// --- the view self-test --------------------------------------------------------------------

QString TTavrDBSearchBaseForm::TestViewsLogFile() const
{
    // One file for each user and module class: folder "logs", ident "U7" and class TOrders give
    // "logs/U7_TOrders.txt" before CurrentFolderFile places it.
    TTavrDBModule* module = ViewModule();
    QString folder = NormalizePath(PGActionsFolder);
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return CurrentFolderFile(folder + LockUserIdent + QLatin1Char('_') +
                             (module ? QString::fromLatin1(module->metaObject()->className()) : QString()) +
                             QStringLiteral(".txt"));
}

// Lets the user pick one view, all views, or those that failed last time, shows each and records
// the ones left unfinished.
void TTavrDBSearchBaseForm::TestViews(QWidget* Sender)
{
    TTavrDBModule* module = ViewModule();
    if (!Info() || !module)
        return;
    const QList<TTavrSelfTestView> views = FView->SelfTestViews();
    QStringList names;
    for (const TTavrSelfTestView& v : views)
        names.append(v.Name);
    // Ordinal order keeps the two choices that start with dots first.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    // Index 0 tests everything, 1 the views in the error file, and 2 onward one view by name; the
    // tests of chosen below rest on this order.
    const QStringList items =
        QStringList{QStringLiteral("....Toate   "), QStringLiteral("....Toate din lista cu erori...")} + names;
    const bool testerMode = FormsState.PGTesterMode;
    // Off for the whole test and put back on every way out, a cancelled choice included.
    FormsState.PGTesterMode = false;
    const auto restore = qScopeGuard([testerMode] { FormsState.PGTesterMode = testerMode; });
    const int chosen = ChooseFromList(Sender, module->objectName(), items, 0);
    if (chosen < 0)
        return;
    const QString logFile = TestViewsLogFile();
    QStringList previous, errors;
    // Read before the loop, because saveErrors replaces this file after the first view.
    if (chosen == 1) {
        QFile file(logFile);
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray& line : file.readAll().split('\n'))
                if (const QString name = QString::fromLatin1(line).trimmed(); !name.isEmpty())
                    previous.append(name);
    }
    // The list on disk follows the test, so a run cut short keeps what it found.
    const auto saveErrors = [&] {
        // The old list is removed first and written again only if there are errors, so no file
        // means no errors found.
        if (QFile::exists(logFile) && !QFile::remove(logFile))
            throw Exception(QStringLiteral("Cannot delete ") + logFile);
        QString error;
        if (!errors.isEmpty() &&
            !WriteFileAtomic(logFile, (errors.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1(), error))
            throw Exception(error);
    };
    const QString moduleClass = QString::fromLatin1(module->metaObject()->className());
    for (const TTavrSelfTestView& v : views) {
        // A single choice is matched by name because items is sorted while views keeps its own
        // order: items[2] need not be views[0].
        if (chosen == 0 || (chosen == 1 && previous.contains(v.Name)) || (chosen >= 2 && v.Name == items[chosen])) {
            const QString what = moduleClass + QLatin1Char('.') + v.Name;
            try {
                TraceSQL(QStringLiteral("BEGIN ==========") + what);
                // An exception is traced and the run goes on. It does not list the view by itself;
                // OpenUnfinished decides that below.
                v.Show(what);
            } catch (const std::exception&) {
                TraceIgnoredError(QStringLiteral("TestViews ") + what);
            }
            if (v.OpenUnfinished())
                errors.append(v.Name);
            if (v.DecodeFromServerObj)
                TraceSQL(v.InfoDecodeTable);
            TraceSQL(QStringLiteral("END ----------") + what);
        }
        saveErrors();
    }
    // With no views the loop never calls saveErrors, so the old list is cleared here.
    if (views.isEmpty())
        saveErrors();
    // Writes ready-made queries to the trace without running them, for all views and not just
    // those tested. A view Orders with table V_ORDERS gives "select 'Orders' V, X.* from V_ORDERS
    // x;".
    TraceSQL(QStringLiteral("InfoDecodeTables"));
    for (const TTavrSelfTestView& v : views)
        if (v.DecodeFromServerObj && v.InfoDecodeTable.startsWith(QLatin1Char('V'), Qt::CaseInsensitive))
            TraceSQL(QStringLiteral("select '") + v.Name + QStringLiteral("' V, X.* from ") + v.InfoDecodeTable +
                     QStringLiteral(" x;"));
    TraceSQL(QStringLiteral("End decode"));
}

// --- translation ---------------------------------------------------------------------------

void TTavrDBSearchBaseForm::GetTrad()
{
    // With translation off or the language set to RO the texts stay as they are in the form.
    if (!TranslationOn || CurrentLanguage == QStringLiteral("RO"))
        return;
    CurrentReaderT = nullptr;
    TTavrDBModule* module = FView ? FView->ViewModule() : nullptr;
    TTavrPersistenceTrad::SetPersistencePath(module ? module->Name() : QString());
    CurrentReaderT = WindowTextsReader();
    // Set up before the null check, so the persistence is released even when no reader came back.
    const auto release = qScopeGuard([this] {
        TTavrPersistenceTrad::ReleaseReader();
        CurrentReaderT = nullptr;
    });
    ITavrReader* r = CurrentReaderT;
    if (!r)
        return;
    const QString infoName = Info() ? Info()->objectName() : QString();
    // A caption the program sets at run time is no text of the form's.
    if (!IsDataText(this))
        SetCaption(r->ReadValue(infoName, 1, Caption()));
    // Each read passes the present text as its default. Index 1 is the text, 2 the tooltip and 3 a
    // pick list. The translatable grid is tested before the plain one, so a grid that is both goes
    // to TranslateGrid.
    for (QObject* c : Components()) {
        const QString name = c->objectName();
        if (auto* label = qobject_cast<QLabel*>(c)) {
            label->setText(r->ReadValue(name, 1, label->text()));
            label->setToolTip(r->ReadValue(name, 2, label->toolTip()));
        } else if (auto* action = qobject_cast<QAction*>(c)) {
            action->setText(r->ReadValue(name, 1, action->text()));
        } else if (auto* translatable = dynamic_cast<ITavrTranslatableGrid*>(c)) {
            // Every text of a search form's grid is keyed by its data view,
            // as the grid translation editor stores it.
            TranslateGrid(r, infoName, translatable);
        } else if (auto* grid = qobject_cast<TCustomDBGrid*>(c)) {
            for (TColumn* column : grid->Columns()) {
                const QString field = column->FieldName();
                column->Title()->SetCaption(
                    r->ReadValue(infoName + QStringLiteral(".Title.") + field, 1, column->Title()->Caption()));
                // The list travels as one text with line breaks and is split again after. An empty
                // list is skipped, since splitting an empty text would give it one blank entry.
                if (!column->PickList.isEmpty())
                    column->PickList = r->ReadValue(infoName + QStringLiteral(".PickList.") + field, 3,
                                                    column->PickList.join(QLatin1Char('\n')))
                                           .split(QLatin1Char('\n'));
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(c)) {
            button->setText(r->ReadValue(name, 1, button->text()));
            button->setToolTip(r->ReadValue(name, 2, button->toolTip()));
        }
    }
}

// --- showing and closing ---------------------------------------------------------------

void TTavrDBSearchBaseForm::FormatColumns()
{
    TDataSet* view = View_();
    if (!FBaseGrid || !view)
        return;
    for (int i = 0; i < view->Fields().Count(); ++i) {
        TField* field = view->Fields()[i];
        TColumn* column = nullptr;
        for (TColumn* c : FBaseGrid->Columns())
            if (c->FieldName().compare(field->FieldName(), Qt::CaseInsensitive) == 0)
                column = c;
        // A field without a column is not shown, so its format is left alone. Names are matched
        // without regard to case.
        if (!column)
            continue;
        int dataType = 0;
        // The types below give their kind to every column; any other gives
        // its kind only to a column the description left as text.
        bool fillsIn = false;
        TAlignment alignment = taLeftJustify;
        switch (field->DataType()) {
        case ftSmallint:
        case ftInteger:
            dataType = 1;
            alignment = taRightJustify;
            // Whole numbers get no thousands grouping: 1234 reads "1234". The float format below
            // groups them and shows up to three decimals, dropping trailing zeros.
            field->SetDisplayFormat(QStringLiteral("###0"));
            break;
        case ftFloat:
        case ftFMTBcd:
            dataType = 1;
            alignment = taRightJustify;
            field->SetDisplayFormat(QStringLiteral("#,##0.###"));
            break;
        case ftDate:
        case ftTime:
        case ftDateTime:
            // Departure: a time of day gets the text kind, not the date
            // kind 2 the table gives it. A date cell on it composes a time
            // compared with a date, which the server refuses for the whole
            // list ("2024", "31.3.2024") or never matches locally; its cells
            // read as the text the server writes of it ("10:30").
            dataType = FilterKindOf(field->DataType());
            field->SetEditMask(QStringLiteral("99.99.9999"));
            break;
        default:
            // Every other type keeps its format and alignment but reads its
            // cells by what it holds: a bigint or a BCD number as a number,
            // a boolean as yes and no, a timestamp as a date.
            dataType = FilterKindOf(field->DataType());
            fillsIn = true;
            break;
        }
        // The default alignment: a user's choice of the column stays in force.
        if (FormsState.Grids.DefaultColumnFormat)
            FormsState.Grids.DefaultColumnFormat(column, dataType, alignment, fillsIn);
        else
            column->SetAlignment(alignment);
    }
}

void TTavrDBSearchBaseForm::DoShow()
{
    // Attached on each showing, because DoHide detaches it.
    if (FBaseDS && FView)
        FBaseDS->SetDataSet(FView->LiveView());
    TDataSet* view = View_();
    if (Info() && FBaseGrid) {
        FBaseGrid->SetDataSource(FBaseDS);
        if (view) {
            if (!view->Active())
                view->Open();
            if (view->Active()) {
                // A detailed view is moved to its first row and is not refreshed; others are
                // refreshed when the view demands it.
                const bool detailed = FView->ViewDetailed();
                if (!detailed && FView->ViewForceRefresh())
                    view->Refresh();
                if (detailed)
                    view->First();
                // Looks for the starting record by the first field. If code 57 is not among the
                // rows and the field is ID, the filter "ID=57" is set to bring it in.
                if (FSearchInitCode > 0) {
                    const bool found = !view->IsEmpty() && view->Fields().Count() > 0 &&
                                       view->Locate(view->Fields()[0]->FieldName(), FSearchInitCode);
                    if (!found)
                        FView->SetViewSQLFilterText(view->Fields()[0]->FieldName() + QLatin1Char('=') +
                                                    QString::number(FSearchInitCode));
                }
                // Code 0 still positions the view though it skips the search above; a negative
                // code skips both.
                if (FSearchInitCode >= 0)
                    FView->SetViewToPos(FSearchStart, FSearchInitCode);
            }
        }
    }
    // Has to follow the opening above, as it works through the view's fields.
    FormatColumns();
    // The theme is taken off before the base class and FormShow run and put on after them, so it
    // covers what they change.
    ThemeRevert(this);
    TTavrTitleForm::DoShow();
    FormShow();
    ThemeApplyTo(this, false);
    if (FormsState.ShutdownMode)
        return;
    if (FView)
        FView->RunBeforeShowSearch();
}

// The data set is detached but not closed, so it stays open for the next showing.
void TTavrDBSearchBaseForm::DoHide()
{
    TTavrTitleForm::DoHide();
    if (FBaseDS)
        FBaseDS->SetDataSet(nullptr);
    LeaveHostMainWnd(this);
}

// Follows activation for a top-level form. The plain caption is set first, and Activation may then
// extend it with the module.
void TTavrDBSearchBaseForm::changeEvent(QEvent* Event)
{
    TTavrTitleForm::changeEvent(Event);
    // Placed inside another window, the form follows the focus instead.
    if (Event->type() != QEvent::ActivationChange || !isWindow())
        return;
    if (isActiveWindow()) {
        if (TitleBar())
            TitleBar()->SetCaption(Caption());
        if (FormsState.ShutdownMode)
            BlockControls();
        SetHasFocus(true);
        Activation();
    } else
        SetHasFocus(false);
}

// One document means the shared module may need pointing back here; with several, the caption
// names the module instead. A custom form also sends its code to the server.
void TTavrDBSearchBaseForm::Activation()
{
    if (SingleDocument()) {
        ReloadModule();
        raise();
    } else
        ModuleCaption();
    if (FView && FView->ViewIsCustomForm())
        SetCodCustom();
}

// Does for a form placed inside another window what changeEvent and Activation do for a top-level
// one, except that it reloads the module in either document mode.
void TTavrDBSearchBaseForm::FocusEntered()
{
    if (CurrentOnFocus())
        FormsState.CurrentExtSearchForm = this;
    if (TitleBar())
        TitleBar()->SetCaption(Caption());
    // Must come before setFocus below: that call fires the focus signal again, and a flag already
    // true keeps this method from being entered twice.
    SetHasFocus(true);
    if (FormsState.ShutdownMode) {
        // The focus stays on the form while its controls go, rather than
        // passing to the next form of the window.
        setFocus();
        BlockControls();
    }
    ReloadModule();
    raise();
    if (!SingleDocument())
        ModuleCaption();
}

// Builds a title such as "Clients  ***Module: main.orders" from the connection and module names;
// either part is blank when its object is missing.
void TTavrDBSearchBaseForm::ModuleCaption()
{
    TTavrDBModule* module = ViewModule();
    if (TitleBar())
        TitleBar()->SetCaption(Caption() + QStringLiteral("  ***Module: ") +
                               (CurrentSQLConnection ? CurrentSQLConnection->objectName() : QString()) +
                               QLatin1Char('.') + (module ? module->objectName() : QString()));
    MultiCaption();
}

void TTavrDBSearchBaseForm::SetCodCustom()
{
    TTavrDBModule* module = ViewModule();
    // The module's own connection is preferred; the current one serves when the module has none.
    // With neither, no call is made.
    TTavrSQLConnection* connection = module && module->SQLConnection() ? module->SQLConnection() : CurrentSQLConnection;
    if (!connection)
        return;
    // The server takes the code in 32 bits.
    const qint64 tag = IntComponentTag(Info());
    TTavrDBStoredProc proc;
    proc.SetSqlConnection(connection);
    proc.SetProcName(QStringLiteral("PKG_CUSTOMFORM.SetCodCustom"));
    proc.Prepare();
    // The code is the routine's first argument, after the result of a
    // routine that returns one.
    TDBParams& params = proc.Params();
    // A function has its result at index 0, so the code goes to index 1; a procedure takes it at
    // index 0.
    int first = 0;
    while (first < params.Count() && params[first].ParamType() == ptResult)
        ++first;
    if (first == params.Count())
        throw Exception(QStringLiteral("PKG_CUSTOMFORM.SetCodCustom takes no code"));
    params[first].SetAsFMTBCD(tag);
    proc.ExecProc();
}

// Receives what PostDocumentRelease posted, by now outside the edit form's own code. Returning
// true marks the event as handled; other events go to the base class.
bool TTavrDBSearchBaseForm::event(QEvent* Event)
{
    if (Event->type() != TReleaseDocumentEvent::Kind())
        return TTavrTitleForm::event(Event);
    ReleaseDocument(static_cast<TReleaseDocumentEvent*>(Event)->Form);
    return true;
}
