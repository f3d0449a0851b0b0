/*
 * Turns a chart into a picture, a PDF page or text, and hands the result to the clipboard, a file
 * or a mail program. The open page and the selected list entry decide the format, and Format gives
 * that choice to the other methods. SaveTo does the writing for both SaveClick and SendClick, and
 * reports failure through its result and ErrMessage, which the two turn into exceptions. Chart has
 * to be set before PrepareShow for the size fields and the preview to follow it.
 */
#include "framework/forms/ChartExportForm.h"

#include "framework/core/TexteCtrl32.h"
#include "framework/core/uCustomStrings.h"
#include "framework/forms/ChartPreviewForm.h"
#include "framework/look/Panel.h"
#include "ondemand/charts/ChartViews.h"
#include "platform/OnDemandLibrary.h"
#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/FormatSettings.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// These texts are the list's entries, the values Format returns and the format names given to
// QImageWriter, so a change here has to suit all three.
const QStringList kFormats = {QStringLiteral("PNG"), QStringLiteral("JPEG"), QStringLiteral("BMP"),
                              QStringLiteral("PDF")};

QString Number(double v) { return FloatToStr(v); }

// Draws the chart on one A4 page, centred and as large as its proportions allow. Size gives only
// the proportions and the orientation: 800 x 400 makes a landscape page, while a square one stays
// portrait.
QByteArray PdfBytes(QWidget* Chart, QSize Size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(Size.width() > Size.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    // The resolution has to be set before the page is measured, because width and height below are
    // counted in dots of that resolution.
    pdf.setResolution(300);
    QPainter painter(&pdf);
    const QRectF page(0, 0, pdf.width(), pdf.height());
    RenderChart(Chart, painter, ChartPrintRect(QSizeF(Size), page));
    // Ending the painter completes the PDF in the buffer; without it the bytes would be returned
    // before the document was closed.
    painter.end();
    return bytes;
}
} // namespace

QString ChartDataText(const QWidget* Chart, QChar Separator)
{
    // The data function knows only chart views, so other widgets are turned away before it is
    // called.
    if (!IsChartView(Chart))
        return {};
    QList<QVariantList> rows;
    ZQ_ONDEMAND_FUNCTION(ChartsModule, ChartViewData)(Chart, &rows);
    QString text;
    for (const QVariantList& row : rows) {
        // Each row becomes one line: cells A and B with ';' give "A;B" and a line break, which the
        // last row gets too. Doubles go through FloatToStr, the rest through toString.
        QStringList cells;
        for (const QVariant& cell : row)
            cells << (cell.typeId() == QMetaType::Double ? Number(cell.toDouble()) : cell.toString());
        text += cells.join(Separator) + QLatin1Char('\n');
    }
    return text;
}

// Builds the controls without needing a chart. The picture page is added first and the data page
// second, and DataChosen relies on that order.
TTeeExportForm::TTeeExportForm(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("TeeExportForm"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    auto* picture = new QWidget;
    Panel3 = new TPanel(picture);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    LBFormat = new QListWidget(Panel3);
    LBFormat->setObjectName(QStringLiteral("LBFormat"));
    LBFormat->addItems(kFormats);
    LBFormat->setCurrentRow(0);
    PageOptions = new QTabWidget(Panel3);
    PageOptions->setObjectName(QStringLiteral("PageOptions"));
    PageOptions->setMinimumWidth(180);
    auto* size = new QWidget;
    EWidth = new QSpinBox(size);
    EWidth->setObjectName(QStringLiteral("EWidth"));
    // Both fields hold 16 to 8000, and setValue brings other numbers into that range. At 8000 x
    // 8000 with 4 bytes a pixel, the picture takes 256 million bytes.
    EWidth->setRange(16, 8000);
    EHeight = new QSpinBox(size);
    EHeight->setObjectName(QStringLiteral("EHeight"));
    EHeight->setRange(16, 8000);
    auto* sizeLayout = new QVBoxLayout(size);
    sizeLayout->addWidget(new QLabel(QStringLiteral("Latime")));
    sizeLayout->addWidget(EWidth);
    sizeLayout->addWidget(new QLabel(QStringLiteral("Inaltime")));
    sizeLayout->addWidget(EHeight);
    sizeLayout->addStretch();
    PageOptions->addTab(size, QStringLiteral("Dimensiuni"));
    auto* p3 = new QHBoxLayout(Panel3);
    p3->addWidget(LBFormat);
    p3->addWidget(PageOptions);
    PanelPreview = new TPanel(picture);
    PanelPreview->setObjectName(QStringLiteral("PanelPreview"));
    PreviewImage = new QLabel(PanelPreview);
    PreviewImage->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(PanelPreview))->addWidget(PreviewImage);
    auto* pictureLayout = new QHBoxLayout(picture);
    pictureLayout->addWidget(Panel3);
    pictureLayout->addWidget(PanelPreview, 1);
    PageControl1->addTab(picture, QStringLiteral("Imagine"));

    auto* data = new QWidget;
    Panel4 = new TPanel(data);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    PageDataOptions = new QTabWidget(Panel4);
    PageDataOptions->setObjectName(QStringLiteral("PageDataOptions"));
    auto* text = new QWidget;
    CBHeader = new QCheckBox(QStringLiteral("Separator ';' (altfel Tab)"), text);
    CBHeader->setObjectName(QStringLiteral("CBSeparator"));
    CBHeader->setChecked(true);
    (new QVBoxLayout(text))->addWidget(CBHeader);
    PageDataOptions->addTab(text, QStringLiteral("Text"));
    Panel5 = new TPanel(data);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    (new QVBoxLayout(Panel4))->addWidget(PageDataOptions);
    auto* dataLayout = new QVBoxLayout(data);
    dataLayout->addWidget(Panel4);
    dataLayout->addWidget(Panel5);
    PageControl1->addTab(data, QStringLiteral("Date"));

    (new QVBoxLayout(this))->addWidget(PageControl1);
    // The result tells only whether the program was started; the form does not wait for it to
    // finish.
    SendMail = [](const QString& File) {
        return QProcess::startDetached(QStringLiteral("xdg-email"), {QStringLiteral("--attach"), File});
    };
}

bool TTeeExportForm::DataChosen() const { return PageControl1->currentIndex() == 1; }

QString TTeeExportForm::Format() const
{
    // With no entry selected in the list, the choice falls back to text, even on the picture page.
    return DataChosen() || !LBFormat->currentItem() ? QStringLiteral("TXT") : LBFormat->currentItem()->text();
}

QString TTeeExportForm::Extension() const
{
    const QString f = Format();
    // JPEG is the only format whose extension is not its name in lower case: PNG gives ".png",
    // JPEG gives ".jpg".
    return f == QLatin1String("JPEG") ? QStringLiteral(".jpg") : QLatin1Char('.') + f.toLower();
}

// Gives a null image when there is no chart, including one destroyed since it was set, as Chart is
// a QPointer.
QImage TTeeExportForm::Picture() const
{
    if (!Chart)
        return {};
    QImage image(EWidth->value(), EHeight->value(), QImage::Format_RGB32);
    // A new QImage has undefined pixels, so whatever the chart leaves unpainted would otherwise
    // show garbage.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The target is the whole image. The proportions are those of the two size fields, not fitted
    // as on the PDF page.
    RenderChart(Chart, painter, QRectF(image.rect()));
    return image;
}

void TTeeExportForm::PrepareShow()
{
    // Without a chart the size fields keep their numbers, and the preview is emptied.
    if (Chart) {
        EWidth->setValue(Chart->width());
        EHeight->setValue(Chart->height());
    }
    PreviewClick();
}

void TTeeExportForm::CloseHandling() { PreviewImage->clear(); }

void TTeeExportForm::PreviewClick()
{
    const QImage image = Picture();
    // The preview is fitted into 320 x 240 with its proportions kept: 800 x 400 becomes 320 x 160,
    // and 400 x 400 becomes 240 x 240.
    PreviewImage->setPixmap(image.isNull() ? QPixmap()
                                           : QPixmap::fromImage(image.scaled(QSize(320, 240), Qt::KeepAspectRatio,
                                                                             Qt::SmoothTransformation)));
}

// Builds the whole content in memory and writes it only at the end, so a failed encoding never
// touches the target file. The format comes from the choice on the form, not from the extension of
// FileName.
bool TTeeExportForm::SaveTo(const QString& FileName)
{
    ErrMessage.clear();
    if (!Chart) {
        ErrMessage = QStringLiteral("Nu exista grafic de exportat");
        return false;
    }
    QByteArray bytes;
    const QString format = Format();
    if (format == QLatin1String("TXT")) {
        bytes =
            ChartDataText(Chart.data(), CBHeader->isChecked() ? QLatin1Char(';') : QLatin1Char('\t'))
                .toUtf8();
    } else if (format == QLatin1String("PDF")) {
        bytes = PdfBytes(Chart, QSize(EWidth->value(), EHeight->value()));
    } else {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // A buffer has no file name to derive a format from, so the writer must be told.
        QImageWriter writer(&buffer, format.toLatin1());
        if (!writer.write(Picture())) {
            ErrMessage = writer.errorString();
            return false;
        }
    }
    return WriteFileAtomic(FileName, bytes, ErrMessage);
}

void TTeeExportForm::CopyClick()
{
    if (DataChosen()) {
        // The clipboard text is separated by tabs whatever the check box says; the box applies to
        // files.
        QApplication::clipboard()->setText(ChartDataText(Chart.data(), QLatin1Char('\t')));
        return;
    }
    QApplication::clipboard()->setImage(Picture());
}

void TTeeExportForm::SaveClick()
{
    const QString file =
        QFileDialog::getSaveFileName(window(), QStringLiteral("Export"), QStringLiteral("Grafic") + Extension());
    // An empty name means the user cancelled, which is not an error.
    if (!file.isEmpty() && !SaveTo(file))
        throw Exception(ErrMessage);
}

void TTeeExportForm::SendClick()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    // The name is fixed, so each sending replaces the file of the one before. The file is left in
    // place because the mail program runs on its own and may read it after this method returns.
    const QString file = QDir(folder).filePath(QStringLiteral("Grafic") + Extension());
    if (!SaveTo(file))
        throw Exception(ErrMessage);
    // An empty SendMail counts as a failure too, and is tested first because calling an empty
    // std::function throws.
    if (!SendMail || !SendMail(file))
        throw Exception(MLCtrl32()->Text(QStringLiteral("mlNuPotPorniProgramulDeEmail")));
}
