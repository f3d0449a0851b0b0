#pragma once
// The chart library's export form: the chart as a picture (PNG, JPEG, BMP)
// or a PDF page, or its series as text, copied to the clipboard, saved to a
// file, or attached to a new e-mail. It lives hidden; the framework's export
// host shows its pages in its own window.
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QListWidget;
class QSpinBox;
class QTabWidget;
class TPanel;

// The series of a chart view as text: a header line of series names, then
// one line per point (x, then the value of each series at that row), fields
// separated by Separator. Empty for any other widget.
QString ChartDataText(const QWidget* Chart, QChar Separator);

class TTeeExportForm : public QWidget {
    Q_OBJECT
public:
    explicit TTeeExportForm(QWidget* Parent = nullptr);

    // The chart exported: a chart view (or any widget, drawn as it looks).
    QPointer<QWidget> Chart;

    // The chosen format ("PNG", "JPEG", "BMP", "PDF") of the picture page, or
    // the data page's text.
    bool DataChosen() const;
    QString Format() const;
    // The file extension of the choice (".png", ".txt", ...).
    QString Extension() const;

    // The buttons' actions.
    void CopyClick();
    void SaveClick();
    void SendClick();
    void PreviewClick();
    // Writes the choice to a file; false with ErrMessage when it cannot.
    bool SaveTo(const QString& FileName);
    // The picture at the chosen size.
    QImage Picture() const;
    // The form's own show and close handling.
    void PrepareShow();
    void CloseHandling();

    QString ErrMessage;
    // Starts the mail program with a file attached (xdg-email unless replaced).
    std::function<bool(const QString& File)> SendMail;

    QTabWidget* PageControl1 = nullptr;
    QTabWidget* PageOptions = nullptr;
    QTabWidget* PageDataOptions = nullptr;
    QListWidget* LBFormat = nullptr;
    QSpinBox* EWidth = nullptr;
    QSpinBox* EHeight = nullptr;
    QCheckBox* CBHeader = nullptr;
    QLabel* PreviewImage = nullptr;
    TPanel* Panel3 = nullptr;
    TPanel* Panel4 = nullptr;
    TPanel* Panel5 = nullptr;
    TPanel* PanelPreview = nullptr;
};
