#pragma once
// Pictures as the look layer holds them. A graphic has a fixed size in
// logical pixels and is rendered for the pixel ratio of the canvas it is
// drawn on, on first use; a picture (TPicture) is a property slot that holds
// one graphic or none, as buttons' glyph and face pictures do.
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QPainter;

class TGraphic {
public:
    virtual ~TGraphic() = default;
    // Size in logical pixels; empty for an empty picture.
    virtual QSize Size() const = 0;
    // The picture at Size() x Dpr device pixels, premultiplied ARGB, with
    // its devicePixelRatio set to Dpr. Rendered on first use and kept.
    virtual QImage Image(double Dpr = 1.0) const = 0;
    // The same pixels rendered afresh and not kept, for a caller that keeps
    // only a copy of its own (a scaled one, say).
    virtual QImage Rendered(double Dpr = 1.0) const { return Image(Dpr); }

    int Width() const { return Size().width(); }
    int Height() const { return Size().height(); }
    bool Empty() const { return Size().isEmpty(); }
    // Draws the picture with its top-left corner at (X, Y) of the canvas,
    // blended over what is there, rendered for the canvas's pixel ratio.
    void Draw(QPainter& Canvas, int X, int Y) const;
};
using TGraphicPtr = std::shared_ptr<const TGraphic>;

// A graphic of fixed pixels (a loaded file, a picture made in code); drawn
// scaled on canvases of another pixel ratio.
TGraphicPtr GraphicFromImage(const QImage& Image);
// A picture file; nothing when the file cannot be read as a picture.
TGraphicPtr LoadGraphicFile(const QString& FileName);

// A copy of Source in which every pixel went through Transform (given the
// image in non-premultiplied ARGB); computed once per pixel ratio.
TGraphicPtr TransformedGraphic(TGraphicPtr Source, std::function<void(QImage&)> Transform);

// (299 R + 587 G + 114 B) / 1000 of a pixel, as MdLuma of a colour.
inline int PixelLuma(unsigned int Pixel)
{
    return (299 * ((Pixel >> 16) & 0xFF) + 587 * ((Pixel >> 8) & 0xFF) + 114 * (Pixel & 0xFF)) / 1000;
}

// Every pixel of Image (non-premultiplied ARGB) becomes Map(pixel); fully
// transparent pixels are left as they are.
template <typename F>
void MapPixels(QImage& Image, F Map)
{
    for (int y = 0; y < Image.height(); ++y) {
        auto* line = reinterpret_cast<unsigned int*>(Image.scanLine(y));
        for (int x = 0; x < Image.width(); ++x)
            if (line[x] >> 24)
                line[x] = Map(line[x]);
    }
}

// Renders a picture for each pixel ratio asked, once, and keeps the results.
class TRenderCache {
public:
    QImage Get(double Dpr, const std::function<QImage(double)>& Render) const;

private:
    mutable std::vector<std::pair<double, QImage>> FImages;
};

// A picture property: the graphic it holds, or none.
class TPicture {
public:
    TGraphicPtr Graphic;

    bool Empty() const { return !Graphic || Graphic->Empty(); }
    int Width() const { return Graphic ? Graphic->Width() : 0; }
    int Height() const { return Graphic ? Graphic->Height() : 0; }
    void Assign(const TPicture& Source) { Graphic = Source.Graphic; }
    void Assign(TGraphicPtr Source) { Graphic = std::move(Source); }
    // Loads a picture file; false (and the picture unchanged) when the file
    // cannot be read as a picture.
    bool LoadFromFile(const QString& FileName);
};
