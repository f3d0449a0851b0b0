#include "platform/dataset/KeySamples.h"

#include <algorithm>
#include <cstring>

void TKeySamples::Clear()
{
    // Assigning {} would keep the blocks' memory.
    *this = TKeySamples();
}

namespace {
// How many leading bytes two texts share.
size_t SharedBytes(const TStoredText& a, const TStoredText& b)
{
    const size_t n = size_t(std::min(a.Size, b.Size));
    size_t i = 0;
    while (i < n && a.Data[i] == b.Data[i])
        ++i;
    return i;
}
} // namespace

// Places are 32 bits: a block that would outgrow them is not made.
bool TKeySamples::AddSample(std::vector<quint32>& places, std::vector<char>& bytes, const TStoredText& text)
{
    if (text.Size < 0) {
        places.push_back(kNull);
        return true;
    }
    if (bytes.size() + sizeof(quint32) + size_t(text.Size) >= kNull)
        return false;
    places.push_back(quint32(bytes.size()));
    const quint32 head = quint32(text.Size) | (text.Ascii ? 0 : kNotAscii);
    const char* h = reinterpret_cast<const char*>(&head);
    bytes.insert(bytes.end(), h, h + sizeof head);
    bytes.insert(bytes.end(), text.Data, text.Data + text.Size);
    return true;
}

void TKeySamples::Build(const TRecordStore& store, const TRecordSequence& view, int column)
{
    Clear();
    const size_t size = view.size();
    // The records' texts are read in the view's order: the slots of the
    // group after next and the texts of the next one are asked for ahead.
    auto text = [&](size_t position) {
        const quint32 record = view[position];
        return store.IsNull(record, column) ? TStoredText{nullptr, -1, true} : store.Text(record, column);
    };
    auto readAhead = [&](size_t group) {
        for (size_t p = (group + 2) * kStep; p < std::min(size, (group + 3) * kStep); ++p)
            store.PrefetchSlot(view[p]);
        for (size_t p = (group + 1) * kStep; p < std::min(size, (group + 2) * kStep); ++p)
            store.PrefetchText(view[p], column);
    };
    const size_t groups = (size + kStep - 1) / kStep;
    FPlaces.reserve(groups);
    FShared.reserve(groups);
    FTopPlaces.reserve((groups + kStep - 1) / kStep);
    FParts.resize(2 * size);
    std::vector<char> bytes;
    TStoredText texts[kStep];
    for (size_t group = 0; group < groups; ++group) {
        readAhead(group);
        const size_t first = group * kStep, count = std::min(kStep, size - first);
        for (size_t i = 0; i < count; ++i)
            texts[i] = text(first + i);
        const TStoredText& sample = texts[0];
        // The bytes every text of the group begins with, ending where a character does.
        size_t shared = 0;
        if (sample.Size >= 0) {
            shared = std::min(size_t(sample.Size), kMaxShared);
            for (size_t i = 1; i < count && shared > 0; ++i)
                shared = texts[i].Size < 0 ? 0 : std::min(shared, SharedBytes(sample, texts[i]));
            while (shared > 0 && shared < size_t(sample.Size) && (quint8(sample.Data[shared]) & 0xC0) == 0x80)
                --shared;
        }
        bool sharedAscii = true;
        for (size_t i = 0; i < shared && !sample.Ascii; ++i)
            sharedAscii = sharedAscii && quint8(sample.Data[i]) < 0x80;
        FShared.push_back(quint16(shared | (sharedAscii ? 0 : kSharedNotAscii)));
        for (size_t i = 0; i < count; ++i) {
            quint8* part = &FParts[2 * (first + i)];
            const TStoredText& t = texts[i];
            if (t.Size < 0) {
                part[1] = kWhole;
                continue;
            }
            size_t at = shared;
            for (int k = 0; k < 2 && at < size_t(t.Size); ++k, ++at) {
                const quint8 c = quint8(t.Data[at]);
                if (c == 0 || c >= 0x80)
                    break;
                part[k] = c;
            }
            if (at == size_t(t.Size))
                part[0] |= kWhole;
        }
        // Texts too long for 32-bit places go without samples.
        if (!AddSample(FPlaces, bytes, sample) ||
            (group % kStep == 0 && !AddSample(FTopPlaces, FTopBytes, sample))) {
            Clear();
            return;
        }
    }
    FBytes.assign(bytes.begin(), bytes.end());
    FTopBytes.shrink_to_fit();
    FViewSize = size;
    FGeneration = view.Generation();
    FChanges = view.Changes();
    FColumn = column;
}

void TKeySamples::PrefetchSamples(size_t first, size_t last) const
{
    if (first >= last)
        return;
    for (size_t i = first; i < last; i += 64 / sizeof(quint32))
        __builtin_prefetch(&FPlaces[i]);
    const quint32 from = FPlaces[first], to = FPlaces[last - 1];
    if (from == kNull || to == kNull || to < from)
        return;
    for (size_t at = from; at <= to; at += 64)
        __builtin_prefetch(FBytes.data() + at);
}

void TKeySamples::PrefetchGroup(const TRecordSequence& view, size_t position, size_t first) const
{
    view.Prefetch(position);
    __builtin_prefetch(&FParts[2 * first]);
}

bool TKeySamples::GroupShift(const TRecordSequence& view, size_t group, ptrdiff_t& shift) const
{
    const size_t changes = view.Changes();
    shift = 0;
    if (changes == FChanges)
        return true;
    if (changes - FChanges > TRecordSequence::kLoggedChanges)
        return false;
    const size_t was = group * kStep;
    size_t lo = was, hi = std::min(was + kStep, FViewSize);
    for (size_t i = FChanges; i < changes; ++i) {
        const TRecordSequence::TChange& change = view.Change(i);
        if (change.Position > hi)
            continue;
        if (change.Inserted ? change.Position > lo : change.Position >= lo)
            return false;
        change.Inserted ? (++lo, ++hi) : (--lo, --hi);
    }
    shift = ptrdiff_t(lo) - ptrdiff_t(was);
    return true;
}

void TKeySamples::ReadAhead(const TRecordStore& store, const TRecordSequence& view, size_t first, size_t last) const
{
    for (size_t position = first; position < last; ++position)
        store.PrefetchSlot(view[position]);
    for (size_t position = first; position < last; ++position)
        store.PrefetchText(view[position], FColumn);
}

const TStoredText* TKeySamples::RecordText(const TRecordStore& store, const TRecordSequence& view, size_t position,
                                           TStoredText& text) const
{
    const quint32 record = view[position];
    if (store.IsNull(record, FColumn))
        return nullptr;
    text = store.Text(record, FColumn);
    return &text;
}

const TStoredText* TKeySamples::SampleText(const std::vector<quint32>& places, const std::vector<char>& bytes,
                                           size_t i, TStoredText& text)
{
    const quint32 place = places[i];
    if (place == kNull)
        return nullptr;
    quint32 head;
    std::memcpy(&head, bytes.data() + place, sizeof head);
    text = {bytes.data() + place + sizeof head, qsizetype(head & ~kNotAscii), (head & kNotAscii) == 0};
    return &text;
}

const TStoredText* TKeySamples::Part(size_t group, size_t position, char* buffer, TStoredText& text,
                                     bool& whole) const
{
    const quint8* part = &FParts[2 * position];
    if (part[0] == 0 && part[1] == kWhole) {
        whole = true;
        return nullptr;
    }
    const quint16 shared = FShared[group];
    size_t size = shared & ~kSharedNotAscii;
    if (size > 0)
        std::memcpy(buffer, FBytes.data() + FPlaces[group] + sizeof(quint32), size);
    for (int k = 0; k < 2 && (part[k] & ~kWhole) != 0; ++k)
        buffer[size++] = char(part[k] & ~kWhole);
    whole = (part[0] & kWhole) != 0;
    text = {buffer, qsizetype(size), (shared & kSharedNotAscii) == 0};
    return &text;
}
