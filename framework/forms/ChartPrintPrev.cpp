/*
 * Hosts the chart library's preview form in a framework window by borrowing its widgets. The
 * constructor builds the strip and the client panel, creates the preview form and routes the strip
 * buttons to its actions. Each show refreshes the preview and then takes over its parts; the
 * destructor hands them back before it deletes the form. The caller must fill Panels of GetPrev()
 * before each show, because closing empties that list.
 */
#include "framework/forms/ChartPrintPrev.h"

#include "framework/forms/TavrStripButtons.h"
#include "framework/forms/ChartPreviewForm.h"
#include "framework/forms/TavrFormColors.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrGlassButton.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QSpinBox>

TFrmChartPrintPreview::TFrmChartPrintPreview(QWidget* AOwner) : TTavrDBEditForm(AOwner)
{
    setObjectName(QStringLiteral("FrmChartPrintPreview"));
    SetCaption(QStringLiteral("Print preview"));
    SetColor(FormClassColor(metaObject()));
    resize(800, 600);
    PTitlu = MakeStripPanel(this, "PTitlu", alTop, 44);
    BClose = StripCloseButton(this, PTitlu, mkExit_Orange, QStringLiteral("Iesire#<Esc>"));
    BClose->SetColor(8421631);
    BPrint = StripButton(PTitlu, "BPrint", mkPrint_Blue, QStringLiteral("Printare"), QStringLiteral("PRINTARE#lista"));
    BPrintSetup = StripButton(PTitlu, "BPrintSetup", mkConfig_Blue, QStringLiteral("Paginare"), QString());
    bRoteste = StripButton(PTitlu, "bRoteste", mkRefresh_Red, QString(), QStringLiteral("Roteste seriile"), alLeft);
    PAll = MakeStripPanel(this, "PAll", alClient);

    // Owned by the application: it outlives nothing but this host.
    FPrev = new TChartPreview;
    BPrint->OnClick = [this](QObject*) { FPrev->PrintClick(); };
    BPrintSetup->OnClick = [this](QObject*) { FPrev->SetupClick(); };
    BClose->OnClick = [this](QObject*) { close(); };
    // The library form's page options take their parent's colour (its
    // detail-group and margin-expander parts do not exist in ours).
    for (QWidget* part : {static_cast<QWidget*>(FPrev->Orientation), static_cast<QWidget*>(FPrev->PanelOptions),
                          static_cast<QWidget*>(FPrev->GBMargins), static_cast<QWidget*>(FPrev->Margins)})
        part->setAutoFillBackground(false);
    FPrev->Panel2->SetParentColor(true);
    FPrev->Panel2->SetBevelOuter(bvNone);
    FPrev->Panel2->SetBevelInner(bvNone);
}

TFrmChartPrintPreview::~TFrmChartPrintPreview()
{
    // The library form gets its panels back before it goes.
    FPrev->LPrinters->setParent(FPrev->Panel1);
    FPrev->CBPrinters->setParent(FPrev->Panel1);
    FPrev->Panel2->setParent(FPrev);
    FPrev->TeePreviewPanel1->setParent(FPrev);
    // FPrev was created without a parent, so no parent deletes it.
    delete FPrev;
}

void TFrmChartPrintPreview::DoShow()
{
    FPrev->PrepareShow();
    FPrev->LPrinters->setParent(PTitlu);
    FPrev->CBPrinters->setParent(PTitlu);
    // Left-aligned controls keep their order from left to right.
    FPrev->LPrinters->setFixedWidth(FPrev->LPrinters->sizeHint().width() + 8);
    // With bRoteste 44 wide and the label 70, the label starts at 44 and the list at 114. The
    // positions must be set before the alignment, which takes the order from them.
    FPrev->LPrinters->move(bRoteste->width(), 0);
    FPrev->CBPrinters->move(bRoteste->width() + FPrev->LPrinters->width(), 0);
    FPrev->CBPrinters->setFixedHeight(FPrev->CBPrinters->sizeHint().height());
    SetControlAlign(FPrev->LPrinters, alLeft);
    SetControlAlign(FPrev->CBPrinters, alLeft);
    FPrev->Panel2->setParent(PAll);
    FPrev->TeePreviewPanel1->setParent(PAll);
    SetControlAlign(FPrev->Panel2, alLeft);
    SetControlAlign(FPrev->TeePreviewPanel1, alClient);
    // setParent() hides a widget, so each moved part has to be shown again.
    for (QWidget* w : {static_cast<QWidget*>(FPrev->LPrinters), static_cast<QWidget*>(FPrev->CBPrinters),
                       static_cast<QWidget*>(FPrev->Panel2), static_cast<QWidget*>(FPrev->TeePreviewPanel1)})
        w->show();
    FitPrinterList();
    TTavrDBEditForm::DoShow();
    MakeFieldsReadable(this);
}

void TFrmChartPrintPreview::FitPrinterList()
{
    // Until DoShow() has moved the list into the strip, its width is left alone. Afterwards it
    // takes a third of the strip, 300 of 900.
    if (FPrev->CBPrinters->parentWidget() == PTitlu) {
        FPrev->CBPrinters->setFixedWidth(PTitlu->width() / 3);
        PTitlu->AlignControl(nullptr);
    }
}

void TFrmChartPrintPreview::resizeEvent(QResizeEvent* Event)
{
    TTavrDBEditForm::resizeEvent(Event);
    FitPrinterList();
}

void TFrmChartPrintPreview::closeEvent(QCloseEvent* Event)
{
    // Only the list is emptied; its QPointers do not own the charts, which live on with their
    // owner.
    FPrev->Panels.clear();
    TTavrDBEditForm::closeEvent(Event);
}
