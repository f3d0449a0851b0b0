#pragma once
// Helpers of the look tests: environment variables set for one test and the
// theme mode switched for one test, both put back afterwards.
#include "framework/look/TavrDesign.h"
#include "framework/look/TavrTheme.h"
#include "support/EnvVar.h"

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>
#include <algorithm>
#include <optional>

// Where a screenshot for a person goes: artifacts/ below the test's working
// folder (the build folder's tests/).
inline QString ArtifactPath(const QString& name)
{
    QDir().mkpath(QStringLiteral("artifacts"));
    return QDir(QStringLiteral("artifacts")).absoluteFilePath(name);
}

// The most common colour of a box of a screenshot: the surface things are
// drawn on.
inline QRgb SurfaceColor(const QImage& image, const QRect& box)
{
    const QRect r = box.intersected(image.rect());
    QHash<QRgb, int> counts;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[image.pixel(x, y) & 0xFFFFFF];
    QRgb back = 0;
    int most = 0;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        if (it.value() > most) {
            most = it.value();
            back = it.key();
        }
    return back;
}

// How well text or a mark drawn in a box of a screenshot reads: the contrast
// of its most distinct pixel against the box's most common colour.
inline double InkContrast(const QImage& image, const QRect& box)
{
    const QRect r = box.intersected(image.rect());
    const QRgb back = SurfaceColor(image, r);
    const auto rgb = [](QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); };
    double best = 1;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            best = std::max(best, ContrastRatio(rgb(image.pixel(x, y)), rgb(back)));
    return best;
}

// The pixels of an image that read on its surface as a graphic does (at
// least 3:1 against the most common colour), as a mask of the image's size.
inline QImage GraphicInk(const QImage& image, double minRatio = 3.0)
{
    const QRgb back = SurfaceColor(image, image.rect());
    const auto rgb = [](QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); };
    QImage mask(image.size(), QImage::Format_Mono);
    mask.fill(0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (ContrastRatio(rgb(image.pixel(x, y)), rgb(back)) >= minRatio)
                mask.setPixel(x, y, 1);
    return mask;
}

// The box of a mask's set pixels between the columns Left and Right (the
// last column when Right is below 0).
inline QRect InkBox(const QImage& mask, int left = 0, int right = -1)
{
    if (right < 0)
        right = mask.width() - 1;
    QRect box;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = left; x <= right; ++x)
            if (mask.pixelIndex(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The boxes of the words in a line of text on a screenshot: runs of columns
// holding anything but the surface colour, apart by at least Gap columns.
inline QList<QRect> WordBoxes(const QImage& image, int gap = 3)
{
    const QRgb back = SurfaceColor(image, image.rect());
    QList<QRect> words;
    int start = -1, blank = 0;
    for (int x = 0; x <= image.width(); ++x) {
        bool ink = false;
        for (int y = 0; x < image.width() && y < image.height() && !ink; ++y)
            ink = (image.pixel(x, y) & 0xFFFFFF) != back;
        if (ink) {
            if (start < 0)
                start = x;
            blank = 0;
        } else if (start >= 0 && (++blank >= gap || x == image.width())) {
            words << QRect(start, 0, x - blank + 1 - start, image.height());
            start = -1;
        }
    }
    return words;
}

// Runs the test in a theme mode, as if the program had started in it.
class TThemeModeScope {
public:
    explicit TThemeModeScope(TTavrThemeMode mode) : FEnv("ZQE_THEME", ThemeModeName(mode)) { InitThemeUnit(); }
    ~TThemeModeScope()
    {
        qunsetenv("ZQE_THEME");
        DoneThemeUnit();
        InitThemeUnitNormal();
    }

private:
    static void InitThemeUnitNormal()
    {
        TEnvVar normal("ZQE_THEME", QStringLiteral("Normal"));
        InitThemeUnit();
    }
    TEnvVar FEnv;
};

// The module designs take the running theme's values, as after a restart
// in that theme.
inline void ThemeDesignObjs()
{
    for (const std::unique_ptr<TDesignObj>& d : DesignObjs) {
        d->SetDark();
        d->ThemeValues();
    }
}
