/*
 * Checks how the kind of a picture is told from its first bytes and how pictures are loaded from
 * blob fields. Made-up headers test detection alone, while small images encoded by Qt go through a
 * table and are decoded again.
 */
#include "framework/core/TavrPictures.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace {
// Pads the start with a filler byte up to the given size. A start that contains zero bytes must
// come as a QByteArray with its length, because a plain literal would end at the first zero.
QByteArray Header(const QByteArray& start, int size = 64)
{
    QByteArray b = start;
    b.resize(size, '\x7f');
    return b;
}

// The 4 by 3 size is what the blob test expects back after decoding.
QByteArray Encoded(const char* format)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}
} // namespace

TEST(PicturesTest, DetectsFormatsByTheirFirstBytes)
{
    QByteArray emf = Header(QByteArray("\x01\x00\x00\x00", 4));
    // The starting bytes alone do not make an EMF; the mark at bytes 40 to 43 is needed too. The
    // last case leaves it out and must not be detected.
    emf.replace(40, 4, " EMF");
    QByteArray icon = Header(QByteArray("\x00\x00\x01\x00", 4));
    struct Case { const char* name; QByteArray bytes; bool found; TGraphicClass cls; };
    // Detection needs at least 44 bytes: a full PNG signature in 43 is refused, while BM in
    // exactly 44 is accepted.
    const Case cases[] = {
        {"tiff II", Header(QByteArray("II\x2a\x00", 4)), true, TGraphicClass::WICImage},
        {"tiff MM", Header(QByteArray("MM\x00\x2a", 4)), true, TGraphicClass::WICImage},
        {"bmp", Header("BM"), true, TGraphicClass::Bitmap},
        {"jpeg", Header("\xff\xd8\xff"), true, TGraphicClass::JPEG},
        {"png", Header("\x89PNG\r\n\x1a\n"), true, TGraphicClass::PNG},
        {"wmf", Header(QByteArray("\xd7\xcd\xc6\x9a", 4)), true, TGraphicClass::Metafile},
        {"emf", emf, true, TGraphicClass::Metafile},
        {"gif", Header("GIF89a"), true, TGraphicClass::GIF},
        {"icon", icon, true, TGraphicClass::Icon},
        {"text", Header("hello world"), false, TGraphicClass::None},
        {"short png", Header("\x89PNG\r\n\x1a\n", 43), false, TGraphicClass::None},
        {"exactly 44", Header("BM", 44), true, TGraphicClass::Bitmap},
        {"one without EMF", Header(QByteArray("\x01\x00\x00\x00", 4)), false, TGraphicClass::None},
    };
    for (const Case& c : cases) {
        // Starts as a real class, so the failing cases show that the function resets it to None.
        TGraphicClass cls = TGraphicClass::PNG;
        EXPECT_EQ(DetectPictureClass(c.bytes.constData(), c.bytes.size(), cls), c.found) << c.name;
        EXPECT_EQ(cls, c.cls) << c.name;
    }
    TGraphicClass cls;
    // The length claims 100 bytes, so the pointer itself has to be checked before any are read.
    EXPECT_FALSE(DetectPictureClass(nullptr, 100, cls));
}

TEST(PicturesTest, LoadsPicturesFromBlobFields)
{
    TMemTable table;
    table.FieldDefs().Add(QStringLiteral("POZA"), ftBlob);
    table.CreateDataSet();
    const QByteArray png = Encoded("PNG"), bmp = Encoded("BMP"), jpg = Encoded("JPG");
    table.AppendRecord({png});
    table.AppendRecord({bmp});
    table.AppendRecord({jpg});
    table.AppendRecord({QVariant()});
    table.AppendRecord({Header("hello world")});
    table.AppendRecord({Header("\x89PNG\r\n\x1a\n")});  // looks like a PNG, is not one
    // One entry for each record, in the order appended: three real pictures, a null, a text, and a
    // PNG signature with filler behind it.
    const bool expected[] = {true, true, true, false, false, false};
    auto* field = static_cast<TBlobField*>(table.FieldByName(QStringLiteral("POZA")));
    table.First();
    for (bool e : expected) {
        QImage image;
        EXPECT_EQ(LoadBlobPicture(field, image), e) << table.RecNo();
        // A failed load must leave the image null, even when detection succeeded and only decoding
        // failed.
        EXPECT_EQ(image.isNull(), !e) << table.RecNo();
        if (e) {
            EXPECT_EQ(image.size(), QSize(4, 3));
        }
        table.Next();
    }
    QImage none;
    EXPECT_FALSE(LoadBlobPicture(nullptr, none));
}
