#pragma once
// Helpers of the drawing-layer tests: pixel reads as TColor, a canvas image
// painted by a lambda, and a fixture that keeps the design tokens at their
// defaults (and the flat painters) around each test.
#include "framework/look/MdTokens.h"
#include "platform/Colors.h"
#include "support/StateGuard.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

inline TColor At(const QImage& img, int x, int y) { return FromQColor(img.pixelColor(x, y)); }
inline TColor Grey(int n) { return RGB(n, n, n); }

// A w x h image filled with one colour, then painted by f(QPainter&).
template <typename F>
QImage Paint(int w, int h, TColor fill, F f)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(ToQColor(fill));
    QPainter p(&img);
    f(p);
    return img;
}

class MdTokenDefaults : public ::testing::Test {
private:
    TStateGuard FState{LookState};
};
