#include "platform/dataset/KeySamples.h"

#include "platform/dataset/RecordSequence.h"

#include <cstring>

void TKeySamples::Clear()
{
    FPlaces = {};
    FBytes = {};
    FViewSize = 0;
}

void TKeySamples::Build(const TRecordStore& store, const TRecordSequence& view, int column)
{
    Clear();
    std::vector<TStoredText> texts;
    size_t bytes = 0;
    for (size_t position = 0; position < view.size(); position += kStep) {
        const quint32 record = view[position];
        texts.push_back(store.IsNull(record, column) ? TStoredText{nullptr, -1, true} : store.Text(record, column));
        if (texts.back().Size >= 0)
            bytes += sizeof(quint32) + size_t(texts.back().Size);
    }
    // Places are 32 bits: texts too long for them go without samples.
    if (bytes >= kNull)
        return;
    FPlaces.reserve(texts.size());
    FBytes.resize(bytes);
    size_t at = 0;
    for (const TStoredText& text : texts) {
        if (text.Size < 0) {
            FPlaces.push_back(kNull);
            continue;
        }
        FPlaces.push_back(quint32(at));
        const quint32 head = quint32(text.Size) | (text.Ascii ? 0 : kNotAscii);
        std::memcpy(FBytes.data() + at, &head, sizeof head);
        if (text.Size > 0)
            std::memcpy(FBytes.data() + at + sizeof head, text.Data, size_t(text.Size));
        at += sizeof head + size_t(text.Size);
    }
    FViewSize = view.size();
}

const TStoredText* TKeySamples::Sample(size_t i, TStoredText& text) const
{
    const quint32 place = FPlaces[i];
    if (place == kNull)
        return nullptr;
    quint32 head;
    std::memcpy(&head, FBytes.data() + place, sizeof head);
    text = {FBytes.data() + place + sizeof head, qsizetype(head & ~kNotAscii), (head & kNotAscii) == 0};
    return &text;
}
