#pragma once
// Several pictures of a grid saved as one artifact.
#include "support/TestSupport.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QString>
#include <algorithm>

// The shots one under another on white, as tests/artifacts/<name>.
inline bool SaveOneUnderAnother(const QList<QImage>& shots, const QString& name)
{
    int w = 0, h = 0;
    for (const QImage& s : shots) {
        w = std::max(w, s.width());
        h += s.height() + 4;
    }
    QImage sheet(w, h, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    int y = 0;
    for (const QImage& s : shots) {
        p.drawImage(0, y, s);
        y += s.height() + 4;
    }
    p.end();
    return sheet.save(ArtifactFile(name));
}
