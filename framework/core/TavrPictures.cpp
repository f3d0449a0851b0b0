/*
 * Recognises a picture's format from its leading bytes and decodes pictures held in blob fields.
 * LoadBlobPicture takes the class from DetectPictureClass and the decoder name from FormatOf, so
 * the content decides, not a stored type.
 */
#include "framework/core/TavrPictures.h"
#include "platform/dataset/Field.h"

#include <QtEndian>
#include <cstring>

namespace {
quint16 Word(const char* p) { return qFromLittleEndian<quint16>(p); }
quint32 DWord(const char* p) { return qFromLittleEndian<quint32>(p); }

const char* FormatOf(TGraphicClass c)
{
    switch (c) {
    case TGraphicClass::WICImage: return "TIFF";
    case TGraphicClass::Bitmap: return "BMP";
    case TGraphicClass::JPEG: return "JPG";
    case TGraphicClass::PNG: return "PNG";
    case TGraphicClass::GIF: return "GIF";
    case TGraphicClass::Icon: return "ICO";
    // Metafiles end up here: they are recognised but have no decoder name, so LoadBlobPicture
    // returns false for them.
    default: return nullptr;
    }
}
} // namespace

bool DetectPictureClass(const char* Buffer, qint64 Size, TGraphicClass& GraphicClass)
{
    GraphicClass = TGraphicClass::None;
    // The furthest read is the 4-byte EMF mark at offset 40, hence 40 + 4 = 44.
    if (!Buffer || Size < 44)
        return false;
    const char* b = Buffer;
    // The icon test is the weakest, a single word of 1 at offset 2, so it has to come after the
    // fuller signatures.
    if (b[0] == 'I' && b[1] == 'I' && Word(b + 2) == 42)
        GraphicClass = TGraphicClass::WICImage;
    else if (b[0] == 'B' && b[1] == 'M')
        GraphicClass = TGraphicClass::Bitmap;
    else if (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42)
        GraphicClass = TGraphicClass::WICImage;
    else if (quint8(b[0]) == 0xFF && quint8(b[1]) == 0xD8)
        GraphicClass = TGraphicClass::JPEG;
    else if (std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0)
        GraphicClass = TGraphicClass::PNG;
    else if (DWord(b) == 0x9AC6CDD7u)
        GraphicClass = TGraphicClass::Metafile;
    else if (DWord(b) == 1 && std::memcmp(b + 40, " EMF", 4) == 0)
        GraphicClass = TGraphicClass::Metafile;
    else if (std::memcmp(b, "GIF", 3) == 0)
        GraphicClass = TGraphicClass::GIF;
    else if (Word(b + 2) == 1)
        GraphicClass = TGraphicClass::Icon;
    return GraphicClass != TGraphicClass::None;
}

bool LoadBlobPicture(const TBlobField* Field, QImage& Graphic)
{
    // Cleared first, so a failure does not leave the previous picture.
    Graphic = QImage();
    if (!Field)
        return false;
    const QByteArray bytes = Field->AsBytes();
    TGraphicClass cls;
    if (bytes.isEmpty() || !DetectPictureClass(bytes.constData(), bytes.size(), cls))
        return false;
    const char* format = FormatOf(cls);
    return format && Graphic.loadFromData(bytes, format);
}
