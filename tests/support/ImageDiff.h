// Where two pictures of the same thing differ: the ink a caption, a text or
// a change adds, found by drawing with and without it.
#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>

// The box of the pixels in which A and B differ (null when they are alike).
inline QRect DifferingBox(const QImage& A, const QImage& B)
{
    QRect box;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x)
            if (A.pixel(x, y) != B.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

// How many pixels of Within differ between A and B.
inline int DifferingPixels(const QImage& A, const QImage& B, const QRegion& Within)
{
    int differ = 0;
    for (const QRect& r : Within)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                differ += A.pixel(x, y) != B.pixel(x, y);
    return differ;
}
