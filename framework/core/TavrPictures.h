#pragma once
// Picture formats known by their first bytes, and pictures kept in blob fields.
#include <QImage>
#include <QtGlobal>

class TBlobField;

enum class TGraphicClass { None, WICImage, Bitmap, JPEG, PNG, Metafile, GIF, Icon };

// The picture class of a buffer's first bytes (TIFF as a WIC picture, BMP,
// JPEG, PNG, placeable and enhanced metafiles, GIF, icons); false when none
// fits or the buffer holds fewer than 44 bytes.
bool DetectPictureClass(const char* Buffer, qint64 Size, TGraphicClass& GraphicClass);

// Loads the picture held in the field; false when the field is empty, its
// class is unknown or the picture cannot be read (metafiles cannot).
bool LoadBlobPicture(const TBlobField* Field, QImage& Graphic);
