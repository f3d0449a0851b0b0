#pragma once
// The chart library's print-preview form: the printer list, the page
// options and the preview of the pages, one chart per page, each fitted to
// the printable area with its proportions kept. It lives hidden; the
// framework's print-preview host shows its panels in its own window.
#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QPushButton;
class QSpinBox;
class TPanel;

// Where a chart of that size is drawn on a page: as large as the page
// allows, proportions kept, centred.
QRectF ChartPrintRect(QSizeF Chart, const QRectF& Page);

// Draws a chart widget (a chart view or any widget) into Target.
void RenderChart(QWidget* Chart, QPainter& Painter, const QRectF& Target);

class TChartPreview : public QWidget {
    Q_OBJECT
public:
    explicit TChartPreview(QWidget* Parent = nullptr);
    ~TChartPreview() override;

    QPrinter* Printer() const { return FPrinter.get(); }
    // The charts to print, one per page.
    QList<QPointer<QWidget>> Panels;

    // The form's own show handling: the printer list and the pages again.
    void PrepareShow();
    // The print button: every page to the chosen printer.
    void PrintClick();
    // The printer-setup button: the page set-up of the chosen printer.
    void SetupClick();
    // Draws the pages on a printer (the preview's pages too).
    void PaintPages(QPrinter* Target);

    TPanel* Panel1 = nullptr;
    TPanel* Panel2 = nullptr;
    QComboBox* CBPrinters = nullptr;
    QLabel* LPrinters = nullptr;
    QGroupBox* PanelOptions = nullptr;
    QComboBox* Orientation = nullptr;
    QGroupBox* GBMargins = nullptr;
    QSpinBox* Margins = nullptr;
    QPrintPreviewWidget* TeePreviewPanel1 = nullptr;
    QPushButton* BPrint = nullptr;
    QPushButton* BSetup = nullptr;

private:
    void PrinterChosen(int Index);
    std::unique_ptr<QPrinter> FPrinter;
};
