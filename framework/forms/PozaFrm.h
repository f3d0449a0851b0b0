#pragma once
// The picture viewer: one picture from a file, a blob field or memory, or a
// list of pictures to browse; it prints the picture, loads another one, and
// shows large JPEG pictures at the first of their built-in scales (full,
// half, quarter, eighth) at which they fit the screen, Ctrl+wheel stepping
// between the scales. Opened maximised over a capture of the screen it is
// the screen colour picker: Ctrl+click lists the colour under the pointer.
#include "framework/forms/TavrTitleForm.h"

#include <QImage>

class QLabel;
class QPlainTextEdit;
class QPrinter;
class QScrollArea;
class TBlobField;
class TPanel;
class TTavrGlassButton;

// One entry of a list of pictures: a name (a file when Picture is null) and
// the picture already in memory.
struct TPozaItem {
    QString Name;
    QImage Picture;
};
using TPozaList = QList<TPozaItem>;

// Where a picture of that size is printed on a page: enlarged to the page
// when smaller in both directions, then shrunk to fit, proportions kept, at
// the page's top-left corner (single-precision, as printed).
QRect PozaPrintRect(QSize Picture, QSize Page);

// The colour of a colour-list line ("$" and hexadecimal digits, or a
// decimal number); false for a line that is neither.
bool PozaLineColor(const QString& Line, TColor& Color);

class TFrmPoza : public TTavrTitleForm {
    Q_OBJECT
    Q_CLASSINFO("Color", "clGray")
public:
    explicit TFrmPoza(QWidget* AOwner = nullptr);
    ~TFrmPoza() override;

    // Loads entry currentImgIndex of the list, or else the blob or the file,
    // and fits the form; false when nothing could be loaded.
    bool LoadPicture(const QString& FileName, const TBlobField* Blob);
    // The form's size for the picture; false when it is wider than the screen.
    bool FitForm();
    // The picture shown at the scale index (JPEG pictures only).
    void ApplyScale(int Index);
    // Ctrl+wheel: a step up (larger) or down (smaller).
    void Zoom(bool Up);
    void NextClick();
    void PrevClick();
    // The picture stretched on one page of the printer.
    void PrintTo(QPrinter* Printer);
    void BPrintClick();
    // The screen copied into the picture; false with a message when the
    // window system does not allow it.
    bool BPickClick();
    void BOpenClick();
    // Loads a picture file chosen to replace the current one.
    bool OpenFile(const QString& FileName);
    // Ctrl+click at a point of the picture: its colour is listed.
    void PickAt(QPoint PicturePos);
    // A click in the colour list: the colour of the caret's line.
    void ListClick();
    void CopyColors();
    bool IsJpeg() const { return !FJpegBytes.isEmpty(); }
    const QImage& Picture() const { return FPicture; }

    QScrollArea* ScrollArea = nullptr;
    QLabel* Poza = nullptr;
    TPanel* PDoc = nullptr;
    TPanel* PanelMsg = nullptr;
    TTavrGlassButton* BPick = nullptr;
    TTavrGlassButton* BOpen = nullptr;
    TTavrGlassButton* BCopy = nullptr;
    TTavrGlassButton* prevPict = nullptr;
    TTavrGlassButton* nextPict = nullptr;
    TTavrGlassButton* BPrint = nullptr;
    TTavrGlassButton* BClose = nullptr;
    QPlainTextEdit* MsgMemo = nullptr;

    const TPozaList* imgList = nullptr;
    int currentImgIndex = -1;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    void SetPicture(const QImage& Image);
    void Clear();

    QImage FPicture;
    // The bytes of a JPEG picture, decoded again at each scale.
    QByteArray FJpegBytes;
    QSize FJpegSize;
};

// Shows a picture modally: the list from its first entry when it has one,
// else the blob or the file. Errors inside are swallowed.
void ShowPoza(const QString& FileName, const QString& Unused, const QString& Caption, const TBlobField* BlobField,
              const TPozaList* ImgList);
// The screen colour picker; returns when it closes.
void PickScreenColor();
