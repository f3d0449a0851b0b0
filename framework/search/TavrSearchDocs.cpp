// TTavrSForm's documents side by side: the toolbar of a view that is not
// single-document, its eight document buttons, opening a record or a new
// one through the host's On_EDIT_MULTI, deleting, and the close refused
// while documents are open.
#include "framework/search/TavrSearchForm.h"

#include "framework/controls/TavrActiveLabel.h"
#include "framework/core/ScreenForms.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrUiRoutines.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/data/TavrDBDataModule.h"
#include "framework/data/TavrDBTables.h"
#include "framework/forms/FormsState.h"
#include "framework/grid/TavrDBSearchGrids.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrDesign.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrImageSource.h"
#include "framework/look/TavrSpeedButton.h"
#include "framework/look/TavrArtwork.h"
#include "framework/search/TavrDBDataView.h"
#include "framework/search/TavrSearchFilterRow.h"
#include "platform/Component.h"
#include "platform/ControlColors.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/GuardedConnect.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScopeGuard>

namespace {

const QString kCloseDocuments = QStringLiteral("Inchide documentele...");

TTavrGlassButton* ToolbarButton(QWidget* parent, const char* name, int kind, const QString& caption,
                                const QString& hint)
{
    auto* b = new TTavrGlassButton(parent, kind);
    b->setObjectName(QString::fromLatin1(name));
    b->SetCaption(caption);
    b->setToolTip(hint);
    b->resize(86, 36);
    SetControlAlign(b, alLeft);
    return b;
}

} // namespace

// Creates the bar hidden; EnableDocsToolbar decides whether it appears. The widgets are children
// of the bar or of its panels, so Qt frees them with it.
void TTavrSForm::BuildDocsToolbar()
{
    Toolbar = new TPanel(this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    Toolbar->SetBevelOuter(bvNone);
    Toolbar->SetColor(4473924);
    // This text is meant for BlockControls, which turns the caption on after hiding the document
    // panel that fills the bar.
    Toolbar->SetCaption(QStringLiteral("Ai fost deconectat automat..."));
    Toolbar->resize(Toolbar->width(), 40);
    Toolbar->SetAlign(alTop);
    Toolbar->hide();
    BAdaug1 = ToolbarButton(Toolbar, "BAdaug1", 4, QStringLiteral("&Adaug"), QStringLiteral("Adaugare#<Alt A>"));
    BEdit1 = ToolbarButton(Toolbar, "BEdit1", 22, QStringLiteral("&Detalii"), QStringLiteral("Detalii#<Alt D>"));
    BDelete = ToolbarButton(Toolbar, "BDelete", 5, QStringLiteral("&Sterg"), QStringLiteral("Stergere#<Alt S>"));
    BClose1 = ToolbarButton(Toolbar, "BClose1", 15, QStringLiteral("I&esire"), QStringLiteral("Iesire#<Esc>"));
    SiglaBlack100L = new QLabel(Toolbar);
    SiglaBlack100L->setObjectName(QStringLiteral("SiglaBlack100L"));
    // The logo at the bar's height, in the set that reads on the bar.
    const QString logoName = ReadableLogoName(QStringLiteral("SiglaBlack100L"), Toolbar->Color());
    // With no image source or no such picture the label stays empty. Its width is taken below,
    // after the pixmap is set, so that it fits the scaled logo.
    if (QImage* logo = ImageSource ? ImageSource->GrafBitmap(logoName, clNone) : nullptr)
        SiglaBlack100L->setPixmap(QPixmap::fromImage(logo->scaledToHeight(36, Qt::SmoothTransformation)));
    SiglaBlack100L->resize(SiglaBlack100L->sizeHint().width(), 36);
    SetControlAlign(SiglaBlack100L, alRight);
    SiglaBlack100L->installEventFilter(this);
    PDocs = new TPanel(Toolbar);
    PDocs->setObjectName(QStringLiteral("PDocs"));
    PDocs->SetBevelOuter(bvNone);
    PDocs->SetShowCaption(false);
    PDocs->SetParentColor(true);
    PDocs->SetAlign(alClient);
    PDocs->installEventFilter(this);
    // One index ties each slot together: the names, the tags, the places in P and B, and the
    // number its click passes to DocButtonClick. The panels start disabled, which disables the
    // buttons in them too.
    for (int i = 0; i < 8; ++i) {
        auto* panel = new TPanel(PDocs);
        panel->setObjectName(QStringLiteral("P%1").arg(i));
        panel->SetBevelOuter(bvNone);
        panel->SetShowCaption(false);
        SetComponentTag(panel, i);
        panel->setEnabled(false);
        auto* button = new TTavrNiceSpeedButton(panel);
        button->setObjectName(QStringLiteral("B%1").arg(i));
        SetComponentTag(button, i);
        button->setProperty("GroupIndex", 1);
        button->setText(QStringLiteral("..."));
        SetControlAlign(button, alClient);
        ConnectGuarded(button, &QAbstractButton::clicked, this, [this, i] { DocButtonClick(i); });
        P[size_t(i)] = panel;
        B[size_t(i)] = button;
    }
    ConnectGuarded(BAdaug1, &QAbstractButton::clicked, this, [this] { BAdaugClick(); });
    ConnectGuarded(BEdit1, &QAbstractButton::clicked, this, [this] { BEditClick(); });
    ConnectGuarded(BDelete, &QAbstractButton::clicked, this, [this] { BDeleteClick(); });
    ConnectGuarded(BClose1, &QAbstractButton::clicked, this, [this] { BCloseClick(); });
}

void TTavrSForm::PDocsResize()
{
    // Whole pixels only: a width of 805 gives eight slots of 100 and leaves 5 pixels free at the
    // right.
    const int w = PDocs->width() / 8;
    for (int i = 0; i < 8; ++i)
        P[size_t(i)]->setGeometry(i * w, 0, w, PDocs->height());
}

void TTavrSForm::EnableDocsToolbar()
{
    if (SingleDocument()) {
        Toolbar->hide();
        return;
    }
    // The toolbar stands for the side buttons.
    const TTavrDBDataViewInfo* info = Description();
    Toolbar->show();
    // The side buttons' visibility is read before they are hidden below, so the order matters. A
    // further call needs their visibility set anew, or it would find them hidden and disable both
    // toolbar buttons. isHidden tells the button's own setting even while the form itself is not
    // on screen yet.
    BEdit1->setEnabled(!BEdit->isHidden());
    // Adding is also barred when the view's description sets StopAccesAlteLuni; a view without a
    // description adds no bar.
    BAdaug1->setEnabled(!BAdaug->isHidden() && !(info && info->StopAccesAlteLuni));
    BEdit->hide();
    BAdaug->hide();
}

void TTavrSForm::ShowAsDocuments()
{
    if (SingleDocument()) {
        // A null MultiFormsObj is how the other methods here know that no documents can be opened
        // side by side.
        MultiFormsObj.reset();
        return;
    }
    MultiFormsObj = std::make_unique<TMultiFormsObj>(ViewModule(), this);
    MultiFormsObj->PBtn = PDocs;
    // The documents' list covers the main window; the toolbar stands for
    // the title and its side buttons.
    SetVisibleTitleBar(false);
    PSys->hide();
    SetColor(clBlack);
    QFont bold = LAll->font();
    bold.setBold(true);
    LAll->setFont(bold);
    BFindText->hide();
    BFindTextNext->hide();
    // Without a design object the strip, the filter and the grid keep the colours they have.
    if (const TDesignObj* design = DesignObjs[0].get()) {
        PSpeedBtn->SetColor(design->StartTabInactivColor);
        // The caption stays readable on the strip's colour.
        SetControlFontColor(LAll, qGray(ToQColor(design->StartTabInactivColor).rgb()) < 128 ? clWhite : clBlack);
        PFilter->SetColor(design->BaraColor);
        GFilter->SetColor(design->BaraColor);
        Grid->SetColor(design->StartBkColor);
    }
    if (QWidget* main = MainForm(); main && main != this) {
        const QRect r = main->frameGeometry();
        // Three pixels wider on the left, right and top, with the bottom edge level: a main window
        // at 100, 50 sized 800 by 600 gives 97, 47 and 806 by 603, and both end at 650.
        setGeometry(r.left() - 3, r.top() - 3, r.width() + 6, r.height() + 3);
    }
}

// Common end of editing and adding. False comes back without calling the host when it set no
// handler, when there is no document container or when too many forms are open; otherwise the
// handler's own answer is returned.
bool TTavrSForm::OpenDocument(qint64& CodDoc, TTavrGlassButton* Button)
{
    if (!On_EDIT_MULTI || !MultiFormsObj || MultiFormsObj->TooManyForms())
        return false;
    Grid->SetSearchText(QString());
    Button->setEnabled(false);
    // The button is off while the handler runs, so a second click can't start another opening; the
    // guard turns it on again even if the handler throws.
    const auto enable = qScopeGuard([Button] { Button->setEnabled(true); });
    TTavrDBModule* module = ViewModule();
    const QString moduleName = module ? module->objectName() : QString();
    // The handler gets 64 for the two modules named here, the module's tag for others, and 0 when
    // the view has no module.
    const qint64 kind = moduleName == QStringLiteral("EmulareDB") || moduleName == QStringLiteral("VPosDB")
                            ? 64
                            : (module ? ComponentTag(module) : 0);
    return On_EDIT_MULTI(MultiFormsObj.get(), CodDoc, kind);
}

void TTavrSForm::EditMultiDocument(int HelpContext)
{
    Q_UNUSED(HelpContext);
    // Tested here as well as in OpenDocument, so that the table isn't opened for a document that
    // would be refused.
    if (!On_EDIT_MULTI || !MultiFormsObj || MultiFormsObj->TooManyForms())
        return;
    qint64 code = 0;
    if (FTable) {
        ShowHourGlass();
        // The guard ends with this block, so the cursor is back to normal before the document
        // opens, and also when opening the table throws.
        const auto restore = qScopeGuard([] { RestoreCursor(); });
        FTable->SetCurrentView(dynamic_cast<QObject*>(View()));
        // Both handlers are dropped before the open and close below, which therefore don't run
        // them; they are not put back.
        FTable->BeforeOpen = nullptr;
        FTable->AfterClose = nullptr;
        if (!FTable->Active())
            FTable->Open();
        // The record's code is taken from the first field, so the table's first column must be the
        // key.
        code = FTable->Fields().Count() > 0 ? FTable->Fields()[0]->AsLargeInt() : 0;
        FTable->Close();
    }
    // Zero means nothing to edit: no table, no fields, or a first field that reads as 0.
    if (code == 0)
        return;
    OpenDocument(code, BEdit1);
}

qint64 TTavrSForm::AddMultiDocument(int HelpContext)
{
    Q_UNUSED(HelpContext);
    // Goes in as 0 for a new record. OpenDocument takes it by reference, so the caller gets what
    // it holds afterwards, which is still 0 when the opening was refused.
    qint64 code = 0;
    OpenDocument(code, BAdaug1);
    return code;
}

void TTavrSForm::DocButtonClick(int Slot)
{
    if (!MultiFormsObj || MultiFormsObj->SkipDownEvent)
        return;
    // The current document is released before another is selected. A click on a slot that holds no
    // document therefore only releases.
    MultiFormsObj->ReleaseCurrent();
    if (Slot < MultiFormsObj->Cate && Slot < 8)
        if (TMultiFormsItem* item = MultiFormsObj->Items[size_t(Slot)])
            MultiFormsObj->SelectItem(item, true);
}

bool TTavrSForm::DocumentsOpen() const { return MultiFormsObj && MultiFormsObj->ItemsCount() > 0; }

void TTavrSForm::BDeleteClick()
{
    // Deleting waits until the documents are closed, since one of them may show a record about to
    // go.
    if (DocumentsOpen()) {
        ShowErrorBox(kCloseDocuments);
        return;
    }
    RecordButtonStep(BDelete, false);
    GridDeleteRecords();
    if (TestMode)
        TavrMessageDlg(MLCtrl32()->Text(QStringLiteral("mlGata")), QString(), mtInformation, 0, {mbOK}, mbOK, 0);
}

bool TTavrSForm::CloseQuery()
{
    // A forced shutdown closes the form even with documents open; otherwise the operator has to
    // close them first.
    if (!FormsState.ForcedShutdown && !SingleDocument() && DocumentsOpen()) {
        ShowErrorBox(kCloseDocuments);
        return false;
    }
    // Once the close is granted the container is gone, so OpenDocument and DocButtonClick do
    // nothing from here on.
    MultiFormsObj.reset();
    return true;
}

void TTavrSForm::SiglaBlack100LDblClick()
{
    // As the idle auto-close does: the application is disconnected.
    FormsState.ShutdownMode = true;
    // Set so that CloseQuery no longer refuses because of open documents.
    FormsState.ForcedShutdown = true;
    BlockControls();
}

void TTavrSForm::BlockControls()
{
    // BClose1 is not in this list, so the exit button stays beside the message and the operator
    // can still leave.
    for (QWidget* w : std::initializer_list<QWidget*>{PFilter, BEdit, BAdaug, SpeedB, EkivB, BObj, BPU, BarhivaDoc,
                                                      PGrid, PDocs, BEdit1, BAdaug1, BDelete, SiglaBlack100L})
        w->hide();
    // What is left of the toolbar says why.
    Toolbar->SetShowCaption(true);
    Toolbar->show();
}
