/*
 * Previews and prints a list of charts, one to a page. The controls change a single QPrinter,
 * which the preview widget shares, and most of them then ask for a redraw. Preview and printing
 * both come back through paintRequested to PaintPages, so paper and screen are drawn by the same
 * code. ChartPrintRect and RenderChart do the placing and drawing, and serve the export form as
 * well.
 */
#include "framework/forms/ChartPreviewForm.h"

#include "framework/look/Panel.h"
#include "ondemand/charts/ChartViews.h"
#include "platform/GuardedConnect.h"
#include "platform/OnDemandLibrary.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>

namespace {
// The entry that prints into a PDF file instead of a printer.
const QString kPdfEntry = QStringLiteral("PDF");
} // namespace

// Fits the chart into the page with its proportions kept, enlarging it if need be, and centres it.
// A chart of 400 x 200 on a page of 1000 x 1000 becomes 1000 x 500 and starts 250 from the top. An
// empty chart or page gives an empty rectangle.
QRectF ChartPrintRect(QSizeF Chart, const QRectF& Page)
{
    if (Chart.isEmpty() || Page.isEmpty())
        return {};
    const QSizeF fitted = Chart.scaled(Page.size(), Qt::KeepAspectRatio);
    return QRectF(Page.left() + (Page.width() - fitted.width()) / 2, Page.top() + (Page.height() - fitted.height()) / 2,
                  fitted.width(), fitted.height());
}

// Chart views are drawn by the charts module straight onto the painter. Other widgets are grabbed
// as a pixmap and stretched over Target. Chart must not be null, as it is used without a test.
void RenderChart(QWidget* Chart, QPainter& Painter, const QRectF& Target)
{
    if (IsChartView(Chart))
        ZQ_ONDEMAND_FUNCTION(ChartsModule, RenderChartView)(Chart, &Painter, &Target);
    else
        Painter.drawPixmap(Target, Chart->grab(), QRectF());
}

TChartPreview::TChartPreview(QWidget* Parent) : QWidget(Parent), FPrinter(std::make_unique<QPrinter>())
{
    setObjectName(QStringLiteral("TeePreviewForm"));
    Panel1 = new TPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    LPrinters = new QLabel(QStringLiteral("Imprimanta:"), Panel1);
    LPrinters->setObjectName(QStringLiteral("LPrinters"));
    CBPrinters = new QComboBox(Panel1);
    CBPrinters->setObjectName(QStringLiteral("CBPrinters"));
    auto* row = new QHBoxLayout(Panel1);
    row->addWidget(LPrinters);
    row->addWidget(CBPrinters);
    BPrint = new QPushButton(QStringLiteral("Printare"), Panel1);
    BSetup = new QPushButton(QStringLiteral("Paginare"), Panel1);
    row->addWidget(BPrint);
    row->addWidget(BSetup);

    Panel2 = new TPanel(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(150);
    PanelOptions = new QGroupBox(QStringLiteral("Pagina"), Panel2);
    PanelOptions->setObjectName(QStringLiteral("PanelOptions"));
    Orientation = new QComboBox(PanelOptions);
    Orientation->setObjectName(QStringLiteral("Orientation"));
    // The order matters: the handler below takes index 1 as landscape and any other as portrait.
    Orientation->addItems({QStringLiteral("Portret"), QStringLiteral("Peisaj")});
    GBMargins = new QGroupBox(QStringLiteral("Margini (mm)"), Panel2);
    GBMargins->setObjectName(QStringLiteral("GBMargins"));
    Margins = new QSpinBox(GBMargins);
    Margins->setObjectName(QStringLiteral("PanelMargins"));
    Margins->setRange(0, 50);
    Margins->setValue(10);
    (new QVBoxLayout(PanelOptions))->addWidget(Orientation);
    (new QVBoxLayout(GBMargins))->addWidget(Margins);
    auto* side = new QVBoxLayout(Panel2);
    side->addWidget(PanelOptions);
    side->addWidget(GBMargins);
    side->addStretch();

    TeePreviewPanel1 = new QPrintPreviewWidget(FPrinter.get(), this);
    TeePreviewPanel1->setObjectName(QStringLiteral("TeePreviewPanel1"));
    // The widget asks for its pages through this signal, both when it refreshes the preview and
    // when it prints.
    connect(TeePreviewPanel1, &QPrintPreviewWidget::paintRequested, this, &TChartPreview::PaintPages);
    ConnectGuarded(BPrint, &QPushButton::clicked, this, [this] { PrintClick(); });
    ConnectGuarded(BSetup, &QPushButton::clicked, this, [this] { SetupClick(); });
    ConnectGuarded(CBPrinters, &QComboBox::currentIndexChanged, this, [this](int Index) { PrinterChosen(Index); });
    ConnectGuarded(Orientation, &QComboBox::currentIndexChanged, this, [this](int i) {
        FPrinter->setPageOrientation(i == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
        TeePreviewPanel1->updatePreview();
    });
    ConnectGuarded(Margins, &QSpinBox::valueChanged, this, [this](int mm) {
        FPrinter->setPageMargins(QMarginsF(mm, mm, mm, mm), QPageLayout::Millimeter);
        TeePreviewPanel1->updatePreview();
    });
    // The spin box got its 10 before its handler was connected, so the printer has to be given the
    // same margins here. The two values must be changed together.
    FPrinter->setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

TChartPreview::~TChartPreview() = default;

void TChartPreview::PrepareShow()
{
    // Clearing and refilling the box changes its current index, and each change would otherwise
    // switch the printer through PrinterChosen.
    const QSignalBlocker quiet(CBPrinters);
    CBPrinters->clear();
    CBPrinters->addItems(QPrinterInfo::availablePrinterNames());
    CBPrinters->addItem(kPdfEntry);
    const int current = CBPrinters->findText(FPrinter->printerName());
    // If the printer's name is not in the list, the last entry is taken, which is the PDF one:
    // after two printers that is index 2.
    CBPrinters->setCurrentIndex(current >= 0 ? current : CBPrinters->count() - 1);
    // The signals are blocked, so the fallback has to be applied to the printer by hand.
    if (current < 0)
        PrinterChosen(CBPrinters->currentIndex());
    TeePreviewPanel1->updatePreview();
}

void TChartPreview::PrinterChosen(int Index)
{
    const QString name = CBPrinters->itemText(Index);
    if (name == kPdfEntry) {
        FPrinter->setOutputFormat(QPrinter::PdfFormat);
        return;
    }
    // The format goes first, since changing it replaces the print engine; the name is then set on
    // the engine that will print.
    FPrinter->setOutputFormat(QPrinter::NativeFormat);
    FPrinter->setPrinterName(name);
}

void TChartPreview::PrintClick()
{
    // A PDF printer without a file would print nowhere: ask for one.
    if (FPrinter->outputFormat() == QPrinter::PdfFormat && FPrinter->outputFileName().isEmpty()) {
        const QString file = QFileDialog::getSaveFileName(window(), QStringLiteral("Printare"), QString(),
                                                          QStringLiteral("PDF (*.pdf)"));
        // Cancelling the file dialog cancels the printing.
        if (file.isEmpty())
            return;
        FPrinter->setOutputFileName(file);
    }
    TeePreviewPanel1->print();
}

void TChartPreview::SetupClick()
{
    QPageSetupDialog dialog(FPrinter.get(), window());
    if (dialog.exec() == QDialog::Accepted)
        TeePreviewPanel1->updatePreview();
}

void TChartPreview::PaintPages(QPrinter* Target)
{
    QPainter painter(Target);
    // The page starts at 0, 0 because the painter's origin already lies inside the margins; width
    // and height are those of the printable area in device pixels.
    const QRectF page(0, 0, Target->width(), Target->height());
    bool first = true;
    for (const QPointer<QWidget>& chart : Panels) {
        // A chart destroyed since it was listed has become null and is passed over.
        if (!chart)
            continue;
        // A new page is started only before the second and later charts that still exist. With
        // three listed and the middle one gone, two pages come out and none is blank.
        if (!first)
            Target->newPage();
        first = false;
        // The chart's size on screen supplies only its proportions; the page decides how large it
        // is drawn.
        RenderChart(chart, painter, ChartPrintRect(chart->size(), page));
    }
}
