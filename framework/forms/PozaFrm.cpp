/*
 * Shows a picture in a scrolling modal viewer that also serves as a colour picker. LoadPicture(),
 * OpenFile() and BPickClick() obtain an image and hand it to SetPicture(), which displays it. For
 * a JPEG the encoded bytes are kept as well, so that ApplyScale() can decode them again at another
 * size. Colours picked with Ctrl and a click collect in MsgMemo and can go to the clipboard.
 * ShowPoza() and PickScreenColor() run the form and register it in FormsState.PozaViewer while it
 * is open.
 */
#include "framework/forms/PozaFrm.h"

#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrPictures.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrFormColors.h"
#include "framework/forms/TavrFormsReport.h"
#include "framework/forms/TavrStripButtons.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrGlassButton.h"
#include "platform/Trace.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QTextBlock>
#include <QWheelEvent>
#include <cmath>

namespace {
constexpr int kBorderWidth = 5;
constexpr int kLastScale = 3;
const QString kJpegHint = QStringLiteral("CTRL+Scroll mouse pentru redimensionare");
const QString kColorHint = QStringLiteral("Click Ctrl & Mouse to color...");

// Each backslash becomes two, so C:\a.jpg comes out as C:\\a.jpg.
QString Doubled(QString Path) { return Path.replace(QLatin1Char('\\'), QStringLiteral("\\\\")); }

void CatalogueError(const char* Item, const QString& Arg)
{
    ShowFormsMessage(FormatText(MLCtrl32()->Text(QString::fromLatin1(Item)), {Arg}), QString(), true);
}

// Decodes a picture; Jpeg gets its bytes when it is a JPEG picture.
QImage Decode(const QByteArray& Bytes, QByteArray& Jpeg, QSize& JpegSize)
{
    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Format and size come from the header and are asked for before read() consumes the data. The
    // size is the full one, which ApplyScale() later divides.
    const bool jpeg = reader.format() == "jpeg";
    const QSize size = reader.size();
    QImage image = reader.read();
    // For another format or a failed read the two outputs stay untouched, so callers pass them in
    // empty.
    if (!image.isNull() && jpeg) {
        Jpeg = Bytes;
        JpegSize = size;
    }
    return image;
}
} // namespace

// Fits the picture to the page from its top left corner, keeping the proportions. A picture of 300
// x 200 on a page of 2000 x 1000 is first widened to 2000 x 1333, then cut back by the height
// limit to 1500 x 1000.
QRect PozaPrintRect(QSize Picture, QSize Page)
{
    // A zero height would make the ratio below a division by zero.
    if (Picture.isEmpty() || Page.isEmpty())
        return {};
    float w = float(Picture.width()), h = float(Picture.height());
    const float r = w / h;
    const float pw = float(Page.width()), ph = float(Page.height());
    // Enlarging applies only when the page is larger in both directions; the longer side of the
    // picture is stretched to the page.
    if (pw > w && ph > h) {
        if (h > w) {
            h = ph;
            w = h * r;
        } else {
            w = pw;
            h = w / r;
        }
    }
    // Each step recomputes the other side from the ratio. The height step can only reduce the
    // width, so the width limit still holds after it.
    if (w > pw) {
        w = pw;
        h = w / r;
    }
    if (h > ph) {
        h = ph;
        w = h * r;
    }
    return QRect(0, 0, int(std::trunc(w)), int(std::trunc(h)));
}

// Reads a colour written in decimal or, after a dollar sign, in hexadecimal: "$0000FF" and "255"
// both give 255. Color is left unchanged when the line is blank, is not a number or does not fit
// 32 bits.
bool PozaLineColor(const QString& Line, TColor& Color)
{
    const QString t = Line.trimmed();
    bool ok = false;
    // Parsing into 64 bits lets a value that is too large be rejected below instead of wrapping.
    const qint64 v = t.startsWith(QLatin1Char('$')) ? t.mid(1).toLongLong(&ok, 16) : t.toLongLong(&ok, 10);
    if (!ok || v < 0 || v > 0xFFFFFFFFLL)
        return false;
    Color = TColor(quint32(v));
    return true;
}

TFrmPoza::TFrmPoza(QWidget* AOwner) : TTavrTitleForm(AOwner)
{
    setObjectName(QStringLiteral("FrmPoza"));
    SetColor(FormClassColor(metaObject()));
    setMinimumSize(81, 81);
    KeyPreview = true;
    if (TitleBar())
        TitleBar()->setFixedHeight(25);

    PDoc = new TPanel(this);
    PDoc->setObjectName(QStringLiteral("PDoc"));
    PDoc->setFixedHeight(49);
    PDoc->SetColor(8553090);
    PDoc->SetCaption(kColorHint);
    PDoc->SetAlign(alTop);
    BClose = StripButton(PDoc, "BClose", mkExit_Purple, QString(), QString());
    BClose->SetModalResult(1);
    CancelButton = BClose;
    BPrint = StripButton(PDoc, "BPrint", mkPrint_Blue, QString(), QString());
    nextPict = StripButton(PDoc, "nextPict", mknNext, QString(), QStringLiteral("Imaginea urmatoare"));
    prevPict = StripButton(PDoc, "prevPict", mknPrev, QString(), QStringLiteral("Imaginea anterioara"));
    BPick = StripButton(PDoc, "BPick", mkScreenshot, QStringLiteral("Capture#screen"), QString(), alLeft, 96);
    BOpen = StripButton(PDoc, "BOpen", mkFolder_Blue, QStringLiteral("Open#image"), QString(), alLeft, 96);
    BCopy = StripButton(PDoc, "BCopy", mkEdit_Blue, QStringLiteral("To#clipboard"), QString(), alLeft, 96);
    // PickScreenColor() shows the first three again, and LoadPicture() shows the arrows when the
    // list has more than one entry.
    for (auto* b : {BPick, BOpen, BCopy, prevPict, nextPict})
        b->hide();
    PanelMsg = MakeStripPanel(PDoc, "PanelMsg", alClient);
    PanelMsg->SetCaption(kColorHint);

    MsgMemo = new QPlainTextEdit(this);
    MsgMemo->setObjectName(QStringLiteral("MsgMemo"));
    MsgMemo->setReadOnly(true);
    MsgMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MsgMemo->setFixedWidth(100);
    MsgMemo->hide();
    SetControlAlign(MsgMemo, alLeft);
    // The viewport, not the text widget itself, receives the mouse events; the same holds for the
    // scroll area's wheel events below.
    MsgMemo->viewport()->installEventFilter(this);

    ScrollArea = new QScrollArea(this);
    ScrollArea->setObjectName(QStringLiteral("ScrollArea"));
    ScrollArea->setFrameShape(QFrame::NoFrame);
    SetControlAlign(ScrollArea, alClient);
    ScrollArea->viewport()->installEventFilter(this);
    Poza = new QLabel;
    Poza->setObjectName(QStringLiteral("Poza"));
    Poza->installEventFilter(this);
    // The label was made without a parent; the scroll area takes ownership of it here.
    ScrollArea->setWidget(Poza);

    BClose->OnClick = [this](QObject*) { close(); };
    BPrint->OnClick = [this](QObject*) { BPrintClick(); };
    nextPict->OnClick = [this](QObject*) { NextClick(); };
    prevPict->OnClick = [this](QObject*) { PrevClick(); };
    BPick->OnClick = [this](QObject*) { BPickClick(); };
    BOpen->OnClick = [this](QObject*) { BOpenClick(); };
    BCopy->OnClick = [this](QObject*) { CopyColors(); };
}

TFrmPoza::~TFrmPoza()
{
    // The entry is cleared only when it names this form, so the end of one viewer does not
    // unregister another.
    if (FormsState.PozaViewer == this)
        FormsState.PozaViewer = nullptr;
}

// The JPEG data has to go together with the picture: bytes left over would let ApplyScale() bring
// the previous picture back.
void TFrmPoza::Clear()
{
    FPicture = QImage();
    FJpegBytes.clear();
    FJpegSize = QSize();
    Poza->clear();
    Poza->resize(0, 0);
}

// Leaves the JPEG data alone, because ApplyScale() comes through here with a reduced image.
// FPicture is therefore the image as shown, and picking and printing work on it. The label gets
// exactly the image's size, so a position in the label is a pixel position for PickAt().
void TFrmPoza::SetPicture(const QImage& Image)
{
    FPicture = Image;
    Poza->setPixmap(QPixmap::fromImage(Image));
    Poza->resize(Image.size());
}

// Tries the sources in order: the picture attached to the current list entry, the database field,
// then the file. With a valid list entry both arguments are replaced by the entry's own data. On
// failure the error has been shown, the result is false and the viewer stays empty, since Clear()
// ran first.
bool TFrmPoza::LoadPicture(const QString& FileName, const TBlobField* Blob)
{
    QString name = FileName;
    QImage attached;
    Clear();
    if (!imgList || imgList->isEmpty() || currentImgIndex < 0 || currentImgIndex >= imgList->size()) {
        prevPict->hide();
        nextPict->hide();
    } else {
        const TPozaItem& item = imgList->at(currentImgIndex);
        name = item.Name;
        attached = item.Picture;
        Blob = nullptr;
        if (imgList->size() > 1) {
            prevPict->show();
            nextPict->show();
        }
        // The arrows keep their state between loads; only the first entry is handled here, the
        // rest in NextClick() and PrevClick().
        if (currentImgIndex == 0)
            prevPict->setEnabled(false);
    }

    if (!attached.isNull()) {
        SetPicture(attached);
    } else {
        QByteArray bytes = Blob && !Blob->IsNull() ? Blob->AsBytes() : QByteArray();
        QImage image;
        // A field that is empty or cannot be read as a picture falls through to the file name.
        if (!bytes.isEmpty() && LoadBlobPicture(Blob, image)) {
            // The decoded result is dropped on purpose: the call only keeps the bytes and full
            // size of a JPEG, while the image shown is the one LoadBlobPicture() delivered.
            Decode(bytes, FJpegBytes, FJpegSize);
            SetPicture(image);
        } else if (QFile::exists(name)) {
            QFile file(name);
            image = file.open(QIODevice::ReadOnly) ? Decode(file.readAll(), FJpegBytes, FJpegSize) : QImage();
            if (image.isNull()) {
                CatalogueError("mlNuPotIncarcaSFormatNecunoscut", Doubled(name));
                return false;
            }
            SetPicture(image);
        } else {
            CatalogueError("mlNuGasescFisieruls", Doubled(name));
            return false;
        }
    }
    PanelMsg->SetCaption(IsJpeg() ? kJpegHint : kColorHint);
    // A JPEG is reduced until the form fits the screen's width. At 4000 pixels wide on a 1920
    // screen the form needs 4030, then 2030, then 1030, so the loop stops at scale 2. If nothing
    // fits, the last scale stays; other formats get a single pass.
    for (int scale = 0; scale <= kLastScale; ++scale) {
        if (IsJpeg())
            ApplyScale(scale);
        if (FitForm() || !IsJpeg())
            break;
    }
    return true;
}

// Sizes the form around the picture, its borders and bars, limited to the screen. The result
// speaks of the width alone: a picture that is too high still counts as fitting and is scrolled,
// in a form 40 pixels lower than the screen.
bool TFrmPoza::FitForm()
{
    int w = FPicture.width() + 2 * kBorderWidth + 20;
    int h = FPicture.height() + 2 * kBorderWidth + PDoc->height() + (TitleBar() ? TitleBar()->height() : 0) + 20;
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = s ? s->geometry() : QRect(0, 0, 1024, 768);
    bool fits = true;
    if (area.width() < w) {
        w = area.width();
        fits = false;
    }
    if (area.height() < h)
        h = area.height() - 40;
    resize(std::max(w, minimumWidth()), std::max(h, minimumHeight()));
    return fits;
}

void TFrmPoza::ApplyScale(int Index)
{
    FormsState.PozaScale = std::clamp(Index, 0, kLastScale);
    if (!IsJpeg())
        return;
    // libjpeg decodes at 1/2, 1/4 and 1/8 by itself when asked for that size.
    const int d = 1 << FormsState.PozaScale;
    QBuffer buffer;
    // Decoding starts from the original bytes each time, so zooming in and out does not add up
    // losses.
    buffer.setData(FJpegBytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setScaledSize(QSize((FJpegSize.width() + d - 1) / d, (FJpegSize.height() + d - 1) / d));
    const QImage image = reader.read();
    // If decoding fails, the picture already shown stays.
    if (!image.isNull())
        SetPicture(image);
}

void TFrmPoza::Zoom(bool Up)
{
    if (!IsJpeg())
        return;
    // A lower index means a larger picture, so zooming up counts down, for example from 2
    // (quarter) to 1 (half). At either end nothing is decoded again.
    int index = FormsState.PozaScale;
    if (Up && index > 0)
        --index;
    else if (!Up && index < kLastScale)
        ++index;
    else
        return;
    ApplyScale(index);
    FitForm();
}

void TFrmPoza::NextClick()
{
    if (!imgList || currentImgIndex + 1 >= imgList->size())
        return;
    ++currentImgIndex;
    // After a step forward there is always an earlier entry. With two entries the first click
    // enables the back arrow and disables this one.
    prevPict->setEnabled(true);
    if (currentImgIndex == imgList->size() - 1)
        nextPict->setEnabled(false);
    // The empty arguments do not matter, because LoadPicture() reads the list entry at the new
    // index.
    LoadPicture(QString(), nullptr);
}

void TFrmPoza::PrevClick()
{
    if (!imgList || currentImgIndex <= 0)
        return;
    --currentImgIndex;
    nextPict->setEnabled(true);
    if (currentImgIndex == 0)
        prevPict->setEnabled(false);
    LoadPicture(QString(), nullptr);
}

void TFrmPoza::PrintTo(QPrinter* Printer)
{
    QPainter painter(Printer);
    painter.drawImage(PozaPrintRect(FPicture.size(), QSize(Printer->width(), Printer->height())), FPicture);
}

void TFrmPoza::BPrintClick()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        PrintTo(&printer);
}

// Joins all screens into one image laid out like the virtual desktop. If no screen can be grabbed,
// an error is shown and the previous picture is kept.
bool TFrmPoza::BPickClick()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QRect desktop = screens.isEmpty() ? QRect() : screens.first()->virtualGeometry();
    QImage capture(desktop.size(), QImage::Format_RGB32);
    capture.fill(Qt::black);
    bool any = false;
    {
        // The inner block ends the painter before the image is handed on.
        QPainter painter(&capture);
        for (QScreen* s : screens) {
            const QPixmap shot = s->grabWindow(0);
            // A screen that cannot be grabbed leaves its area black, and the others are still
            // used.
            if (shot.isNull())
                continue;
            // Screen positions can be negative. With a second screen at -1920 the desktop starts
            // there, and the main screen at 0 is drawn at 1920.
            painter.drawPixmap(s->geometry().topLeft() - desktop.topLeft(), shot);
            any = true;
        }
    }
    if (!any) {
        ShowFormsMessage(QStringLiteral("Sistemul de ferestre nu permite captura ecranului.#"
                                        "Deschideti o imagine cu < Open image >."),
                         QString(), true);
        return false;
    }
    Clear();
    SetPicture(capture);
    return true;
}

void TFrmPoza::BOpenClick()
{
    const QString file = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      QStringLiteral("Imagini (*.bmp *.jpg *.jpeg *.png *.gif *.ico "
                                                                     "*.tif *.tiff);;Toate (*)"));
    if (!file.isEmpty())
        OpenFile(file);
}

bool TFrmPoza::OpenFile(const QString& FileName)
{
    QFile file(FileName);
    // Decoding goes into locals first, so a file that cannot be read leaves the current picture
    // and its JPEG data in place.
    QByteArray jpeg;
    QSize jpegSize;
    const QImage image = file.open(QIODevice::ReadOnly) ? Decode(file.readAll(), jpeg, jpegSize) : QImage();
    if (image.isNull()) {
        CatalogueError("mlNuPotIncarcaSFormatNecunoscut", FileName);
        return false;
    }
    // Clear() also empties the JPEG fields, so it must come before they are set.
    Clear();
    FJpegBytes = jpeg;
    FJpegSize = jpegSize;
    SetPicture(image);
    return true;
}

void TFrmPoza::PickAt(QPoint PicturePos)
{
    // Positions outside the picture are ignored.
    if (!FPicture.valid(PicturePos))
        return;
    const TColor color = FromQColor(FPicture.pixelColor(PicturePos));
    SetColor(color);
    // The mask keeps the three colour bytes, padded to six digits: pure red is listed as $0000FF.
    // PozaLineColor() reads this form back when the line is clicked.
    MsgMemo->appendPlainText(QLatin1Char('$') +
                             QStringLiteral("%1").arg(quint32(color) & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper());
}

void TFrmPoza::ListClick()
{
    // The caret's line, however the lines are broken.
    TColor color;
    // A line that is not a colour leaves the form's colour as it is.
    if (PozaLineColor(MsgMemo->textCursor().block().text(), color))
        SetColor(color);
}

void TFrmPoza::CopyColors() { QApplication::clipboard()->setText(MsgMemo->toPlainText()); }

bool TFrmPoza::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == Poza && Event->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(Event);
        if (m->modifiers() & Qt::ControlModifier) {
            PickAt(m->position().toPoint());
            // Taken here: while the form is shown it filters the whole
            // application too, and a second pass listed the colour twice.
            return true;
        }
    } else if (Watched == ScrollArea->viewport() && Event->type() == QEvent::Wheel) {
        auto* w = static_cast<QWheelEvent*>(Event);
        // The wheel is taken only when it zooms, so the area does not scroll as well; without
        // Ctrl, or for a picture that is not a JPEG, it scrolls as usual.
        if ((w->modifiers() & Qt::ControlModifier) && IsJpeg() && w->angleDelta().y() != 0) {
            Zoom(w->angleDelta().y() > 0);
            return true;
        }
    } else if (Watched == MsgMemo->viewport()) {
        // These events are not consumed, so the text widget still moves its caret and selects.
        if (Event->type() == QEvent::MouseButtonRelease)
            ListClick();
        else if (Event->type() == QEvent::MouseButtonDblClick)
            CopyColors();
    }
    return TTavrTitleForm::eventFilter(Watched, Event);
}

void TFrmPoza::closeEvent(QCloseEvent* Event)
{
    const QString list = MsgMemo->toPlainText();
    // The question is skipped when the clipboard already holds this very list. Any answer but Yes
    // only skips the copying; closing goes on.
    if (!list.isEmpty() && QApplication::clipboard()->text() != list &&
        TavrMessageDlg(MLCtrl32()->Text(QStringLiteral("mlCopyColorsToClipboard")), QString(), mtConfirmation, 0,
                       TMsgDlgButtons{mbYes, mbNo}, mbYes, 0) == mrYes)
        CopyColors();
    TTavrTitleForm::closeEvent(Event);
}

void ShowPoza(const QString& FileName, const QString&, const QString& Caption, const TBlobField* BlobField,
              const TPozaList* ImgList)
{
    // The scale is shared state and would otherwise carry over from the viewer shown before.
    FormsState.PozaScale = 0;
    try {
        TFrmPoza form;
        FormsState.PozaViewer = &form;
        form.SetCaption(Caption);
        if (ImgList && !ImgList->isEmpty()) {
            // The form keeps only a pointer, so the caller's list must stay alive and unchanged
            // until ShowModal() returns.
            form.imgList = ImgList;
            form.currentImgIndex = 0;
        }
        form.LoadPicture(FileName, BlobField);
        form.ShowModal();
    } catch (const std::exception&) {
        // Standard exceptions end here with a trace entry and do not reach the caller; the form
        // has already been destroyed by then.
        TraceIgnoredError(QStringLiteral("ShowPoza"));
    }
    FormsState.PozaViewer = nullptr;
}

void PickScreenColor()
{
    TFrmPoza form;
    FormsState.PozaViewer = &form;
    form.FitForm();
    form.SetWindowState(wsMaximized);
    for (QWidget* w : std::initializer_list<QWidget*>{form.BPick, form.BCopy, form.BOpen, form.MsgMemo})
        w->show();
    form.BPrint->hide();
    // The capture is taken before ShowModal(), so the viewer does not appear in its own picture.
    // If it fails, the form still opens and an image can be loaded with BOpen.
    form.BPickClick();
    form.SetCaption(QStringLiteral("Pick color: Ctrl Mouse!"));
    form.ShowModal();
    FormsState.PozaViewer = nullptr;
}
