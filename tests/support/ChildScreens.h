#pragma once
// A child run of a test on several offscreen screens (see ChildOnScreen in
// TestSupport.h for one screen).
#include <QList>
#include <QRect>
#include <QString>

// One offscreen screen of a child: where it stands and its resolution.
struct TChildScreen {
    QRect Geometry;
    int Dpi = 96;
};

// ChildOnScreen with several screens side by side, the first the primary.
QString ChildOnScreens(const QString& Test, const QList<TChildScreen>& Screens, const char* Name,
                       const QString& Value);
