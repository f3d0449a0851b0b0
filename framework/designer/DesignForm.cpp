#include "framework/designer/DesignForm.h"

#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrControlTraits.h"
#include "framework/controls/TavrDBActiveEdit.h"
#include "framework/controls/TavrDBActiveMemo.h"
#include "framework/controls/TavrDBDefNavigatorToolbar.h"
#include "framework/core/ScreenForms.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrDesignMarks.h"
#include "framework/data/DataState.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrDBTables.h"
#include "framework/data/TavrSQLConnection.h"
#include "framework/designer/DesignerState.h"
#include "framework/forms/TavrClassNames.h"
#include "framework/forms/TavrFormDesign.h"
#include "framework/forms/TavrFormsReport.h"
#include "framework/look/LookState.h"
#include "framework/look/TavrFormsPalette.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrMovePanels.h"
#include "framework/look/TavrThemeApply.h"
#include "framework/look/TavrTitle.h"
#include "framework/search/TavrDBDataSource.h"
#include "framework/core/TexteCtrl32.h"
#include "platform/Exceptions.h"
#include "platform/PlatformState.h"
#include "platform/Trace.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "platform/GuardedConnect.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>

namespace {
const char* const kInfo =
    "@0[Move selectate: @6Ctrl+Sageti@0] [Resize selectate: @6Shift+Sageti@0] [Sterge selectate: @6Delete@0] "
    "[In multiselect, selecteaza obiecte: @6Ctrl+MouseMove@0 sau @6Shift+MouseClick@0] [NewObjects = @6Click a "
    "button+Click on form to drop!@0] [Arata invizibile: @6Buton [!]@0]";

// The information text: "@6" starts the keys, shown bold, "@0" ends them.
QString InfoMarkup(const QString& Text)
{
    QString html;
    bool bold = false;
    for (const QString& part : Text.split(QLatin1Char('@'))) {
        if (part.isEmpty())
            continue;
        const bool keys = part.startsWith(QLatin1Char('6'));
        if (keys != bold)
            html += keys ? QStringLiteral("<b>") : QStringLiteral("</b>");
        bold = keys;
        html += part.mid(part[0].isDigit() ? 1 : 0).toHtmlEscaped();
    }
    return html + (bold ? QStringLiteral("</b>") : QString());
}

// The designed form's main dataset, when it is a framework table.
TTavrDBTable* MainTable(TTavrDBEditForm* F)
{
    return F && F->MainSource ? qobject_cast<TTavrDBTable*>(F->MainSource->DataSet()) : nullptr;
}
} // namespace

TDesignForm::TDesignForm(TTavrDBEditForm* AOwner) : TTavrDBEditForm(AOwner)
{
    setObjectName(QStringLiteral("DesignForm"));
    SetCaption(QStringLiteral("DesignForm"));
    resize(1062, 608);
    setMaximumSize(1936, 1096);
    SetColor(FrameworkColor("clPaper"));
    KeyPreview = true;
    // The surface never loads nor writes a design or a state of its own.
    SkipDesign = true;
    FSelection = new TDesignSelection(this);
    Clipbrd = new TPanel(this);
    Clipbrd->setObjectName(QStringLiteral("Clipbrd"));
    Clipbrd->SetCaption(QStringLiteral("Clipbrd"));
    Clipbrd->setGeometry(0, 0, 185, 57);
    Clipbrd->hide();
    MakePopupMenu();
    DesignerState.DesignDropKind = 0;
    TblActions = std::make_unique<TTavrDBSQLTable>();
    TblActions->SetConnection(CurrentSQLConnection);
    TblActions->UpdateOptions().UpdateTableName = QStringLiteral("TMP_CFGACTIONS");
    TblActions->UpdateOptions().KeyFields = QStringLiteral("CODCFGACTIONS");
    TblActions->SetCachedUpdates(true);
    TblActions->OnNewRecord = [this](TDataSet* DataSet) {
        --IndexAction;
        const auto& f = DataSet->Fields();
        f[0]->SetAsInteger(IndexAction);
        f[1]->SetAsInteger(TipDoc);
        if (TField* kind = DataSet->FindField(QStringLiteral("TIPSQL")))
            kind->SetAsInteger(0);
        if (TField* kind = DataSet->FindField(QStringLiteral("TIP")))
            kind->SetAsInteger(1);
    };
    OnKeyDown = [this](QKeyEvent* Event, int& Key) { SurfaceKeyDown(Event, Key); };
    qApp->installEventFilter(this);
}

TDesignForm::~TDesignForm()
{
    qApp->removeEventFilter(this);
    InstallDesignerHooks(false);
    if (TblActions)
        TblActions->OnNewRecord = nullptr;
}

void TDesignForm::MakePopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto item = [this](const char* name, const char* text, void (TDesignForm::*run)()) {
        QAction* a = PopupMenu1->addAction(QString::fromLatin1(text));
        a->setObjectName(QString::fromLatin1(name));
        ConnectGuarded(a, &QAction::triggered, this, [this, run] { (this->*run)(); });
    };
    item("Sigleselect1", "Sigle select", &TDesignForm::Sigleselect1Click);
    item("Multiselect1", "Multi select", &TDesignForm::Multiselect1Click);
    PopupMenu1->addSeparator();
    item("SelectAll1", "Select All objects", &TDesignForm::SelectAll1Click);
    PopupMenu1->addSeparator();
    item("Selectoverboard1", "Select Overboard", &TDesignForm::Selectoverboard1Click);
    PopupMenu1->addSeparator();
    item("Save1", "Save design", &TDesignForm::BSaveClick);
}

void TDesignForm::InstallDesignerHooks(bool On)
{
    TDesignerServices& d = LookState.Designer;
    if (!On) {
        if (DesignerState.RunningDesignForm == this || !DesignerState.RunningDesignForm) {
            d = TDesignerServices();
            PlatformState.IsDesigning = nullptr;
        }
        return;
    }
    // The controls on the surface are in the design state: the grid shows
    // no indicator pictures and hides no columns, the themes leave their
    // scroll bars and memos alone. The surface itself is a running form
    // (its theme is put back and applied again around each change).
    PlatformState.IsDesigning = [](const QObject* object) {
        const auto* w = qobject_cast<const QWidget*>(object);
        TDesignForm* surface = DesignerState.RunningDesignForm;
        return w && surface && w != surface && w->window() == surface;
    };
    d.Running = [] { return bool(DesignerState.RunningDesignForm) && DesignerActive; };
    d.SingleSelection = [] { return DesignerSingleSelect; };
    d.PendingKind = [] { return DesignerState.DesignDropKind; };
    d.DropNewObject = [](QWidget*, QWidget* container, int x, int y) {
        if (TDesignForm* surface = DesignerState.RunningDesignForm)
            surface->DropNewObject(container, x, y);
    };
    d.SelectItems = [](QWidget* container, int left, int top, int width, int height) {
        if (TDesignForm* surface = DesignerState.RunningDesignForm)
            surface->SelectItems(container, left, top, width, height, false);
    };
    d.Designs = [](const QWidget* control) {
        return control && DesignerState.RunningDesignForm && control->window() == DesignerState.RunningDesignForm;
    };
    // The surface shows the colours the design holds: themed, a colour
    // picked for a panel (3D3939) showed as the theme's stand-in (9E9C9C in
    // Light, 1E1C1C in Dark) though the design kept the colour picked.
    d.ShowsDesignedColors = [designs = d.Designs](const QWidget* control) {
        return designs(control) && control != DesignerState.RunningDesignForm && DesignKindOf(control) > 0 &&
               DesignKindOf(control) != DesignMarkTag;
    };
}

void TDesignForm::InitDesign(TTavrDBEditForm* F)
{
    SourceFrm = F;
    setObjectName(F->objectName());
    SetCaption(QString());
    if (QLabel* info = LabelInfo()) {
        // The hint is long: it wraps over the whole bar and fits its width
        // at each layout (LayoutClient).
        info->setWordWrap(true);
        info->setText(InfoMarkup(QString::fromLatin1(kInfo)));
        FitInfo();
    }
    Tag = 0;
    resize(F->size());
    SetColor(F->Color());
    if (TitleBar()) {
        TitleBar()->Special = true;
        TitleBar()->FontColor = clBlack;
        QFont font = TitleBar()->font();
        font.setPointSize(8);
        TitleBar()->setFont(font);
    }
    SetBorderStyle(bsSizeable);
    F->ControlsTbl->SetIndexName(QStringLiteral("Control"));
    Navigator = nullptr;
    // The designer starts selecting one control at a time.
    DesignerSingleSelect = true;
    FSelection->Inspect(this);
    DoPanels(F, this);
    setGeometry(F->geometry());
    InstallDesignerHooks(true);
}

void TDesignForm::Unthemed(const std::function<void()>& Change)
{
    ThemeRevert(this);
    const auto again = qScopeGuard([this] { ThemeApplyTo(this, false); });
    Change();
}

QWidget* TDesignForm::SourceOf(const QWidget* Mirror) const
{
    const auto it = FSources.constFind(Mirror);
    return it == FSources.constEnd() ? nullptr : it.value().data();
}

void TDesignForm::DoShow()
{
    const bool first = !HasBeenShown;
    TTavrDBEditForm::DoShow();
    if (LabelInfo())
        FitInfo();
    if (!first || !SourceFrm)
        return;
    // Only the designed form's controls are listed: the surface's own parts
    // (its clipboard panel, the wizard's panel and buttons) and the parts
    // of a mirror (a radio group's buttons) have no design kind.
    // A listed control is hidden (0) when it is hidden itself, not when its
    // container is: the controls on a hidden panel are not hidden in the
    // design, and the show-invisible switch must not show them marked, nor
    // hide each of them when it is released (the next save would store them
    // hidden).
    QSet<qint64> parts;
    QHash<qint64, QWidget*> listed;
    for (QWidget* c : findChildren<QWidget*>()) {
        if (DesignKindOf(c) == 0)
            parts.insert(ControlId(c));
        else
            listed.insert(ControlId(c), c);
    }
    TMemTable& registry = *ControlsTbl;
    registry.First();
    while (!registry.Eof()) {
        const qint64 id = registry.FieldByName(QStringLiteral("Control"))->AsLargeInt();
        if (parts.contains(id)) {
            registry.Delete();
            continue;
        }
        if (QWidget* c = listed.value(id)) {
            TField* visible = registry.FieldByName(QStringLiteral("Visible"));
            if (visible->AsInteger() != (c->isHidden() ? 0 : 1)) {
                registry.Edit();
                visible->SetAsInteger(c->isHidden() ? 0 : 1);
                registry.Post();
            }
        }
        registry.Next();
    }
    TipDoc = 0;
    IndexAction = 0;
    const QString cls = ClassName(SourceFrm);
    if (IsEditorExtensii || SourceFrm->Tag >= 1000)
        TipDoc = SourceFrm->Tag;
    else if (IsTVPosXFrm)
        TipDoc = 900;
    else if (Navigator)
        if (auto* ds = qobject_cast<TTavrDBDataSource*>(Navigator->DataSource()))
            TipDoc = ds->TipDocDS;
    if (!IsEditorExtensii)
        FetchActions();
    if (DesignerState.MakeDesignInspector)
        Inspector = DesignerState.MakeDesignInspector(*this);
    MakeTblDesign(*OrigDesignTbl);
    MakeTblDesign(*DesignTbl);
    MakeTblDesign(*DesignTblAll);
    CaptureDesignRows(true);
    move(SourceFrm->pos());
}

void TDesignForm::FetchActions()
{
    auto* conn = qobject_cast<TTavrSQLConnection*>(CurrentSQLConnection);
    if (!conn)
        return;
    conn->ExecuteDirect(QStringLiteral("BEGIN <PERFORM> PKG_CFGTABLES.GET_CFGACTIONS(%1); END;").arg(TipDoc));
    TblActions->SetConnection(conn);
    TblActions->SetSQL(QStringLiteral("SELECT * FROM TMP_CFGACTIONS"));
    TblActions->Open();
}

void TDesignForm::StoreActions()
{
    if (IsEditorExtensii || TipDoc <= 0 || !TblActions->Active())
        return;
    TblActions->CheckBrowseMode();
    for (TblActions->First(); !TblActions->Eof(); TblActions->Next()) {
        TblActions->Edit();
        TblActions->Fields()[1]->SetAsInteger(TipDoc);
        TField* sql = TblActions->Fields()[5];
        QString text = sql->AsString().trimmed();
        const qsizetype before = text.size();
        text.remove(QChar(0xFEFF));
        // A text with only surrounding blanks is stored as it was.
        if (text.size() != before)
            sql->SetAsString(text.trimmed());
        TblActions->Post();
    }
    if (TblActions->ApplyUpdates(0) > 0)
        throw Exception(MLCtrl32()->Text(QStringLiteral("mlActiunileConfigurateNuAuPututFiScrise")));
    TblActions->CommitUpdates();
    auto* conn = qobject_cast<TTavrSQLConnection*>(CurrentSQLConnection);
    if (!conn)
        return;
    conn->ExecuteDirect(QStringLiteral("BEGIN <PERFORM> PKG_CFGTABLES.POST_CFGACTIONS(); END;"));
    TblActions->Close();
    FetchActions();
}

void TDesignForm::closeEvent(QCloseEvent* Event)
{
    DesignerActive = false;
    Modificat = Salvat;
    Inspector.reset();
    SkipDesignSaveOnClose = true;
    TTavrDBEditForm::closeEvent(Event);
    Event->accept();
}

void TDesignForm::Close1Click()
{
    if (Salvat)
        MesajReload();
    close();
}

void TDesignForm::LayoutClient(QRect Client)
{
    TTavrDBEditForm::LayoutClient(Client);
    // The surface has no caption: its hint takes the bar from past the icon
    // to the buttons.
    QLabel* info = LabelInfo();
    if (info && TitleBar() && TitleBar()->isVisible()) {
        const int left = TitleBar()->height() + 4;
        info->setGeometry(left, 0, std::max(info->geometry().right() + 1 - left, 0), TitleBar()->height());
        FitInfo();
    }
}

void TDesignForm::FitInfo()
{
    QLabel* info = LabelInfo();
    // The edit form puts its tag before the hint at show: keep what was put
    // before the fitted text, and take any other new text whole.
    if (info->text() != InfoFitted)
        InfoWhole = !InfoFitted.isEmpty() && info->text().endsWith(InfoFitted)
                        ? info->text().chopped(InfoFitted.size()) + InfoWhole
                        : info->text();
    const auto fits = [info] { return info->heightForWidth(info->width()) <= info->height(); };
    info->setText(InfoWhole);
    QFont font = info->font();
    for (int pixels = 9; pixels >= 7; --pixels) {
        font.setPixelSize(pixels);
        info->setFont(font);
        if (fits())
            break;
    }
    // Still too long: the last bracketed tips give way, the tool tip keeps them.
    const QString separator = QStringLiteral("] [");
    QStringList tips = InfoWhole.split(separator);
    const qsizetype all = tips.size();
    while (!fits() && tips.size() > 1) {
        tips.removeLast();
        info->setText(tips.join(separator) + QStringLiteral("] ..."));
    }
    info->setToolTip(tips.size() < all ? InfoWhole : QString());
    InfoFitted = info->text();
}

void TDesignForm::resizeEvent(QResizeEvent* Event)
{
    TTavrDBEditForm::resizeEvent(Event);
    if (InResize || FSelection->Current() != this)
        return;
    InResize = true;
    FSelection->Moved(this);
    InResize = false;
}

bool TDesignForm::event(QEvent* Event)
{
    const bool done = TTavrDBEditForm::event(Event);
    if (Event->type() == DesignSyncMessage)
        FSelection->Moved(FSelection->Current());
    return done;
}

// --- the entry ----------------------------------------------------------------------------

namespace {
// The steps after the surface closed that may fail without harm: the
// data-aware edits show the record again, the navigator's cancel button is
// remembered and, after a save, the extension catalogue is read again.
void AfterDesign(TTavrDBEditForm& form, TDesignForm* surface, bool saved, QPointer<QAbstractButton>& cancel)
{
    try {
        for (auto* e : form.findChildren<TTavrDBActiveEdit*>())
            e->setText(QString());
        for (auto* m : form.findChildren<TTavrDBActiveMemo*>())
            m->SetText(QString());
    } catch (const Exception& e) {
        TraceIgnoredError(QStringLiteral("ShowDesignForm, the edits: ") + e.Message());
    }
    if (surface && surface->Navigator) {
        if (auto* master = qobject_cast<TTavrDBMasterTable*>(MainTable(&form)))
            master->SkipCancelMess = true;
        cancel = surface->Navigator->BtnRenunt();
    }
    if (!saved)
        return;
    try {
        if (DataState.GetExtensionFieldsTable)
            DataState.GetExtensionFieldsTable(true);
        if (auto* master = qobject_cast<TTavrDBMasterTable*>(MainTable(&form)))
            master->ResetReplaceFldList();
    } catch (const Exception& e) {
        TraceIgnoredError(QStringLiteral("ShowDesignForm, the extension catalogue: ") + e.Message());
    }
}
} // namespace

void ShowDesignForm(TTavrDBEditForm* AForm)
{
    if (!AForm || DesignerState.RunningDesignForm)
        return;
    QPointer<TTavrDBEditForm> form = AForm;
    bool canAdd = AForm->HasBtnAdd();
    if (TTavrDBTable* table = MainTable(AForm); canAdd && table && table->NetState() != dsNetInsert) {
        ShowFormsMessage(MLCtrl32()->Text(QStringLiteral("mlFormaTrebuieSaFieInStareDeInsert")), QString(), true);
        return;
    }
    ThemeRevert(AForm);
    DesignerActive = true;
    QPointer<QAbstractButton> cancel;
    QPointer<TDesignForm> surface = new TDesignForm(AForm);
    DesignerState.RunningDesignForm = surface;
    bool saved = false;
    QSize last = AForm->size();
    // Whatever happened, the designer goes and the form comes back.
    const auto finally = qScopeGuard([&] {
        canAdd = canAdd && saved;
        DesignerActive = false;
        if (surface) {
            last = surface->size();
            delete surface.data();
        }
        DesignerState.RunningDesignForm = nullptr;
        DesignerState.DesignDropKind = 0;
        LookState.Designer = TDesignerServices();
        PlatformState.IsDesigning = nullptr;
        if (!form)
            return;
        ThemeApplyTo(form, true);
        form->resize(last);
        // The insert is cancelled once the designer is gone, so that the
        // form reloads with its new design.
        if (canAdd && cancel)
            QMetaObject::invokeMethod(
                cancel,
                [cancel] {
                    if (cancel)
                        cancel->click();
                },
                Qt::QueuedConnection);
        if (QWidget* main = MainForm())
            main->raise();
        form->activateWindow();
        form->setFocus();
    });
    surface->raise();
    surface->IsEditorExtensii = ClassName(AForm) == QLatin1String("TECfgEditor");
    surface->IsTVPosXFrm = ClassName(AForm) == QLatin1String("TVPosXFrm");
    surface->InitDesign(AForm);
    surface->ShowModal();
    saved = surface && surface->Modificat;
    if (form)
        AfterDesign(*form, surface, saved, cancel);
}
