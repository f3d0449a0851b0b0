/*
 * Turns fixed pixels, or a source picture plus a pixel transform, into images that suit the pixel
 * ratio of the canvas. Draw asks the concrete graphic for its Image, which goes through that
 * graphic's own TRenderCache, so scaling or transforming runs once per ratio. A transformed
 * graphic pulls its source through the source's cache in turn.
 */
#include "framework/look/TavrGraphic.h"

#include <QPainter>
#include <QPaintDevice>
#include <cmath>

namespace {
class TImageGraphic : public TGraphic {
public:
    explicit TImageGraphic(const QImage& image)
        : FImage(image.convertToFormat(QImage::Format_ARGB32_Premultiplied))
    {
        // Size() counts these pixels as logical ones and ratio 1.0 returns FImage itself, so a
        // ratio carried in by the caller's image must not survive here.
        FImage.setDevicePixelRatio(1.0);
    }
    QSize Size() const override { return FImage.size(); }
    QImage Image(double Dpr) const override
    {
        return FCache.Get(Dpr, [this](double dpr) {
            if (dpr == 1.0)
                return FImage;
            QImage scaled = FImage.scaled(FImage.size() * dpr, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            scaled.setDevicePixelRatio(dpr);
            return scaled;
        });
    }

private:
    QImage FImage;
    TRenderCache FCache;
};

class TTransformedGraphic : public TGraphic {
public:
    TTransformedGraphic(TGraphicPtr source, std::function<void(QImage&)> transform)
        : FSource(std::move(source)), FTransform(std::move(transform))
    {
    }
    QSize Size() const override { return FSource ? FSource->Size() : QSize(); }
    QImage Image(double Dpr) const override
    {
        return FCache.Get(Dpr, [this](double dpr) {
            if (!FSource)
                return QImage();
            QImage img = FSource->Image(dpr).convertToFormat(QImage::Format_ARGB32);
            FTransform(img);
            img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            img.setDevicePixelRatio(dpr);
            return img;
        });
    }

private:
    TGraphicPtr FSource;
    std::function<void(QImage&)> FTransform;
    TRenderCache FCache;
};
} // namespace

void TGraphic::Draw(QPainter& Canvas, int X, int Y) const
{
    if (Empty())
        return;
    const double dpr = Canvas.device() ? Canvas.device()->devicePixelRatioF() : 1.0;
    const QImage img = Image(dpr);
    // The source rectangle covers the image's real pixels, so rounding cannot crop it: a 15 pixel
    // wide picture at ratio 1.5 is rendered 23 wide and still fills 15 logical pixels.
    Canvas.drawImage(QRectF(X, Y, Width(), Height()), img, QRectF(QPointF(0, 0), QSizeF(img.size())));
}

TGraphicPtr GraphicFromImage(const QImage& Image) { return std::make_shared<TImageGraphic>(Image); }

TGraphicPtr LoadGraphicFile(const QString& FileName)
{
    QImage img;
    if (!img.load(FileName) || img.isNull())
        return nullptr;
    return GraphicFromImage(img);
}

TGraphicPtr TransformedGraphic(TGraphicPtr Source, std::function<void(QImage&)> Transform)
{
    return std::make_shared<TTransformedGraphic>(std::move(Source), std::move(Transform));
}

QImage TRenderCache::Get(double Dpr, const std::function<QImage(double)>& Render) const
{
    // Ratios are compared exactly and entries are not dropped, so each distinct ratio keeps its
    // own image, including a null one.
    for (const auto& [dpr, img] : FImages)
        if (dpr == Dpr)
            return img;
    FImages.emplace_back(Dpr, Render(Dpr));
    return FImages.back().second;
}

bool TPicture::LoadFromFile(const QString& FileName)
{
    TGraphicPtr g = LoadGraphicFile(FileName);
    if (!g)
        return false;
    Graphic = std::move(g);
    return true;
}
