#include "framework/look/MdSurface.h"
#include "framework/core/TavrPerf.h"
#include "framework/look/MdColors.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <mutex>
#include <new>
#include <numbers>
#include <vector>

namespace {

// A solid brush and no outline: how every filled shape is drawn.
void SolidBrush(QPainter& p, TColor c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Rgb(c));
}

// A solid pen of the given width in samples, round ends and joins, no fill.
void SolidPen(QPainter& p, TColor c, int width)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Rgb(c), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// The samples of the last surface, kept for the next one: fresh memory for
// each surface is mapped and cleared by the system page by page, hundreds
// of pages for a button at every paint. Only this one block is kept, so a
// bigger surface replaces it rather than adds to it; a surface made while
// another is open gets its own. Surfaces are made, and their images freed,
// on any thread: the block is taken and given back under its lock.
struct TSampleBlock {
    std::mutex Lock;
    uchar* Data = nullptr;
    qsizetype Size = 0;
    bool InUse = false;
};

// Kept for the program's life.
TSampleBlock& Samples()
{
    static auto* const block = new TSampleBlock;
    return *block;
}

void ReleaseSamples(void* Data)
{
    TSampleBlock& block = Samples();
    {
        const std::lock_guard<std::mutex> hold(block.Lock);
        if (Data == block.Data) {
            block.InUse = false;
            return;
        }
    }
    delete[] static_cast<uchar*>(Data);
}

// The kept block for a surface of that many bytes, grown when too small;
// nullptr when another surface holds it or the memory cannot be had.
uchar* TakeSamples(qsizetype bytes)
{
    TSampleBlock& block = Samples();
    const std::lock_guard<std::mutex> hold(block.Lock);
    if (block.InUse)
        return nullptr;
    if (block.Size < bytes) {
        // Given back before the bigger block is taken, which is rounded up
        // so that surfaces of near sizes share it; only the part a surface
        // fills takes memory.
        delete[] block.Data;
        const size_t size = std::bit_ceil(size_t(bytes));
        block.Data = new (std::nothrow) uchar[size];
        block.Size = block.Data ? qsizetype(size) : 0;
    }
    block.InUse = block.Data != nullptr;
    return block.Data;
}

// A W x H image of 32-bit samples on the kept block when it is free, else
// on a block of its own; null when the memory cannot be had.
QImage SampleImage(int W, int H)
{
    const qsizetype bytes = qsizetype(W) * H * 4;
    uchar* samples = TakeSamples(bytes);
    if (!samples)
        samples = new (std::nothrow) uchar[size_t(bytes)];
    if (!samples)
        return QImage();
    QImage image(samples, W, H, qsizetype(W) * 4, QImage::Format_RGB32, ReleaseSamples, samples);
    if (image.isNull())
        ReleaseSamples(samples);
    return image;
}
} // namespace

int MdRound(double v) { return int(std::nearbyint(v)); } // default rounding mode: halves to even

void MdFillRect(QPainter& Canvas, const QRect& R, TColor Color)
{
    if (R.width() > 0 && R.height() > 0)
        Canvas.fillRect(R, Rgb(Color));
}

void MdFrameRect(QPainter& Canvas, const QRect& R, TColor Color)
{
    if (R.width() <= 0 || R.height() <= 0)
        return;
    const QColor c = Rgb(Color);
    Canvas.fillRect(QRect(R.x(), R.y(), R.width(), 1), c);
    Canvas.fillRect(QRect(R.x(), MdBottom(R) - 1, R.width(), 1), c);
    Canvas.fillRect(QRect(R.x(), R.y(), 1, R.height()), c);
    Canvas.fillRect(QRect(MdRight(R) - 1, R.y(), 1, R.height()), c);
}

TMdSurface::TMdSurface(int AW, int AH, TColor ABack) : FW(std::max(AW, 1)), FH(std::max(AH, 1))
{
    const qint64 start = PerfStart();
    FBig = SampleImage(4 * FW, 4 * FH);
    FBig.fill(Rgb(ABack));
    FPainter.begin(&FBig);
    PerfStop(QStringLiteral("md.Surface.Create"), start);
}

TMdSurface::~TMdSurface() { FPainter.end(); }

void TMdSurface::Grab(const QPainter& Src, int X, int Y)
{
    const QImage under = CanvasPixels(Src, QRect(X, Y, FW, FH));
    if (under.isNull())
        return;
    FPainter.save();
    FPainter.setClipping(false);
    FPainter.setCompositionMode(QPainter::CompositionMode_Source);
    FPainter.drawImage(0, 0, under.scaled(4 * FW, 4 * FH, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    FPainter.restore();
}

QImage TMdSurface::Reduced() const
{
    if (FBig.isNull()) // the samples could not be allocated: nothing to show
        return {};
    QImage out(FW, FH, QImage::Format_RGB32);
    if (out.isNull())
        return {};
    // Byte by byte, so every channel (and the opaque alpha) averages apart:
    // the four sample rows of a pixel row are summed first, then the four
    // neighbouring samples of each block. Plain loops the compiler turns into
    // vector code: the commits of a window's first paint spend most of their
    // time here.
    const int rowBytes = 16 * FW;
    std::vector<quint16> column(static_cast<size_t>(rowBytes));
    for (int y = 0; y < FH; ++y) {
        const uchar* r0 = FBig.constScanLine(4 * y);
        const uchar* r1 = FBig.constScanLine(4 * y + 1);
        const uchar* r2 = FBig.constScanLine(4 * y + 2);
        const uchar* r3 = FBig.constScanLine(4 * y + 3);
        for (int b = 0; b < rowBytes; ++b)
            column[size_t(b)] = quint16(r0[b] + r1[b] + r2[b] + r3[b]);
        uchar* dst = out.scanLine(y);
        for (int x = 0; x < FW; ++x) {
            const quint16* block = column.data() + 16 * x;
            for (int c = 0; c < 4; ++c)
                dst[4 * x + c] = uchar((block[c] + block[4 + c] + block[8 + c] + block[12 + c] + 8) / 16);
        }
    }
    return out;
}

void TMdSurface::Commit(QPainter& Dest, int X, int Y)
{
    const qint64 start = PerfStart();
    const QImage small = Reduced();
    if (!small.isNull()) {
        Dest.save();
        Dest.setCompositionMode(QPainter::CompositionMode_Source);
        Dest.setOpacity(1.0);
        Dest.drawImage(X, Y, small);
        Dest.restore();
    }
    PerfStop(QStringLiteral("md.Surface.Commit"), start);
}

TMdPoints TMdSurface::Path(const QRect& R, int Rad, TMdCorners Corners, int Inset)
{
    const int L = 4 * R.x() + Inset, T = 4 * R.y() + Inset;
    const int Rt = 4 * MdRight(R) - Inset, B = 4 * MdBottom(R) - Inset;
    int r = std::max(4 * Rad - Inset, 0);
    const int half = std::min((Rt - L) / 2, (B - T) / 2);
    if (half < r)
        r = half;
    if (half < 0)
        r = 0;
    const int n = r / 8 + 6;

    TMdPoints pts;
    pts.reserve((r / 8) * 4 + 32);
    struct CornerDef {
        TMdCorner Corner;
        int Cx, Cy;
        double A0;
        int X, Y; // the corner point itself
    };
    const double pi = std::numbers::pi;
    const CornerDef defs[4] = {
        {mdTL, L + r, T + r, pi, L, T},
        {mdTR, Rt - r, T + r, 3 * pi / 2, Rt, T},
        {mdBR, Rt - r, B - r, 0, Rt, B},
        {mdBL, L + r, B - r, pi / 2, L, B},
    };
    for (const CornerDef& d : defs) {
        if (r > 0 && MdHasCorner(Corners, d.Corner)) {
            for (int k = 0; k <= n; ++k) {
                const double a = d.A0 + k * (pi / 2) / n;
                pts.append(QPoint(d.Cx + MdRound(r * std::cos(a)), d.Cy + MdRound(r * std::sin(a))));
            }
        } else {
            pts.append(QPoint(d.X, d.Y));
        }
    }
    return pts;
}

void TMdSurface::Fill(const QRect& R, int Rad, TMdCorners Corners, TColor Color, int Inset)
{
    SolidBrush(FPainter, Color);
    FPainter.drawPolygon(Path(R, Rad, Corners, Inset), Qt::WindingFill);
}

void TMdSurface::Stroke(const QRect& R, int Rad, TMdCorners Corners, TColor Color, int WidthPx)
{
    const int w = std::max(WidthPx, 1);
    const TMdPoints outer = Path(R, Rad, Corners, 0);
    const TMdPoints inner = Path(R, Rad, Corners, 4 * w);
    if (outer.size() < 3 || inner.size() < 3)
        return;
    const QRegion ring = QRegion(outer, Qt::WindingFill).subtracted(QRegion(inner, Qt::WindingFill));
    const QColor c = Rgb(Color);
    for (const QRect& part : ring)
        FPainter.fillRect(part, c);
}

void TMdSurface::StrokeTab(const QRect& R, int Rad, TColor Color, int WidthPx)
{
    const TMdPoints pts = Path(R, Rad, MdTopCorners, (4 * WidthPx) / 2);
    if (pts.size() <= 3)
        return;
    // From the bottom-left corner up, over the top, down to the bottom-right.
    QPolygon line;
    line.reserve(pts.size());
    line.append(pts.last());
    for (int i = 0; i < pts.size() - 1; ++i)
        line.append(pts[i]);
    SolidPen(FPainter, Color, 4 * WidthPx);
    FPainter.drawPolyline(line);
}

void TMdSurface::Gradient(const QRect& R, int Rad, TMdCorners Corners, TColor CTop, TColor CBot, int Gloss)
{
    Clip(R, Rad, Corners);
    const int y0 = 4 * R.y(), y1 = 4 * MdBottom(R);
    int H = y1 - y0;
    if (H <= 0)
        H = 1;
    const int x0 = 4 * R.x(), x1 = 4 * MdRight(R);
    for (int y = y0; y < y1; ++y) {
        TColor c = MdMix(CTop, CBot, (y - y0) * 100 / H);
        if (Gloss > 0 && y < y0 + H / 2)
            c = MdLighten(c, Gloss);
        FPainter.fillRect(QRect(x0, y, x1 - x0, 1), Rgb(c));
    }
    Unclip();
}

QRegion TMdSurface::Clip(const QRect& R, int Rad, TMdCorners Corners)
{
    const QRegion rgn(Path(R, Rad, Corners, 0), Qt::WindingFill);
    FPainter.setClipRegion(rgn);
    return rgn;
}

void TMdSurface::Unclip() { FPainter.setClipping(false); }

void TMdSurface::Line(const std::vector<double>& X, const std::vector<double>& Y, TColor Color, double WidthPx)
{
    if (X.size() < 2 || Y.size() < X.size())
        return;
    QPolygon line;
    for (size_t i = 0; i < X.size(); ++i)
        line.append(QPoint(MdRound(4 * X[i]), MdRound(4 * Y[i])));
    SolidPen(FPainter, Color, std::max(MdRound(4 * WidthPx), 1));
    FPainter.drawPolyline(line);
}

void TMdSurface::Dot(double CX, double CY, double Radius, TColor Color)
{
    const int x1 = MdRound(4 * (CX - Radius)), y1 = MdRound(4 * (CY - Radius));
    const int x2 = MdRound(4 * (CX + Radius)), y2 = MdRound(4 * (CY + Radius));
    SolidBrush(FPainter, Color);
    FPainter.drawEllipse(QRectF(x1, y1, x2 - x1, y2 - y1));
}
