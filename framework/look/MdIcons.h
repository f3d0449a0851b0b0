#pragma once
// Square vector icons of the drive combo box and the directory list, drawn
// on a 16 x 16 grid scaled to the smaller side of R and centred in it.
#include "platform/Colors.h"

#include <QPainter>
#include <QRect>

// Kind: 0 removable (floppy and the like), 1 fixed, 2 network, 3 CD-ROM,
// 4 RAM disk; other values draw a fixed drive.
void MdDrawDriveIcon(QPainter& Canvas, const QRect& R, int Kind, TColor ABack, bool Disabled);
// Kind: 0 closed, 1 opened, 2 current; other values draw a closed folder.
void MdDrawFolderIcon(QPainter& Canvas, const QRect& R, int Kind, TColor ABack, bool Disabled);
