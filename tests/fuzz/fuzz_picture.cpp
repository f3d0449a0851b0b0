// Pictures come from database blobs written by any program. Whatever the
// bytes, the class is told from the first bytes or not at all, and loading
// gives a picture or false, within the image reader's memory limit.
#include "FuzzApp.h"
#include "framework/core/TavrPictures.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureGuiApplication();
    static TMemTable* table = [] {
        auto* t = new TMemTable;
        t->FieldDefs().Add(QStringLiteral("POZA"), ftGraphic);
        t->Open();
        t->Append();
        return t;
    }();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TGraphicClass kind = TGraphicClass::None;
    const bool known = DetectPictureClass(bytes.constData(), bytes.size(), kind);
    auto* field = static_cast<TBlobField*>(table->FieldByName(QStringLiteral("POZA")));
    field->SetValue(bytes);
    QImage picture;
    if (LoadBlobPicture(field, picture) && (!known || picture.isNull()))
        std::abort();
    return 0;
}
