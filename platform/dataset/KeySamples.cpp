/*
 * Keeps a two-level index of sample texts over one text column of a record view, so that a search
 * can compare with few stored texts before it reads records. Build cuts the view into groups of
 * records and the groups into segments; a segment holds a copy of the first text of each group,
 * and the top level a copy of each segment's first sample. Every record also has two bytes, taken
 * just after the bytes its group shares. Inserted and Erased carry one change of the view each,
 * called after it is made, and Follows drops everything when a change was missed. Failure to store
 * a sample clears the index too.
 */
#include "platform/dataset/KeySamples.h"

#include <algorithm>
#include <cstring>

// Puts back the default state, in which Inserted and Erased do nothing until the next Build.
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
    // Compares bytes, not characters, so the count may end inside a UTF-8 character; callers that
    // keep it pass it through WholeCharacters.
    while (i < n && a.Data[i] == b.Data[i])
        ++i;
    return i;
}

// At most count bytes of text, ending where a character does.
size_t WholeCharacters(const TStoredText& text, size_t count)
{
    // Steps back while the byte after the cut continues a character. For the bytes 61 C3 A9 and a
    // count of 2, the byte at 2 is A9, so the count becomes 1. A count equal to the size stays as
    // it is.
    while (count > 0 && count < size_t(text.Size) && (quint8(text.Data[count]) & 0xC0) == 0x80)
        --count;
    return count;
}
} // namespace

// Places are 32 bits: a block that would outgrow them is not made. A null
// sample's head is that of an empty text: it orders first, and a key whose
// head is the same (one empty, or of NULs alone) leaves it to the order.
bool TKeySamples::AddSample(std::vector<TPlace>& places, std::vector<char>& bytes, size_t index,
                            const TStoredText* text)
{
    // A null takes no bytes: kNull stands where the offset would.
    if (!text) {
        places.insert(places.begin() + ptrdiff_t(index), TPlace{0, 0, kNull});
        return true;
    }
    // Keeps real offsets below kNull, which marks a null. Nothing has been changed yet when this
    // returns false.
    if (bytes.size() + sizeof(quint32) + size_t(text->Size) >= kNull)
        return false;
    const THead words = THead::Of(text->Data, size_t(text->Size));
    // The place must be made before the bytes are appended, as the present size of the block is
    // where the new sample begins.
    places.insert(places.begin() + ptrdiff_t(index), TPlace{words.High, words.Low, quint32(bytes.size())});
    // The size and the flag share one word in front of the text, so a sample can be read back from
    // its offset alone.
    const quint32 head = quint32(text->Size) | (text->Ascii ? 0 : kNotAscii);
    const char* h = reinterpret_cast<const char*>(&head);
    bytes.insert(bytes.end(), h, h + sizeof head);
    // The text must not lie in this same block: the insert above may already have moved the
    // buffer. Callers pass texts of the store or of another block.
    bytes.insert(bytes.end(), text->Data, text->Data + text->Size);
    return true;
}

// Appends the new text at the end of the block and counts the old one as garbage instead of
// closing the gap, so other places keep their offsets. After false the place at index is missing,
// and the callers have to clear the whole index.
bool TKeySamples::ReplaceSample(std::vector<TPlace>& places, std::vector<char>& bytes, size_t& garbage, size_t index,
                                const TStoredText* text)
{
    TStoredText old;
    if (const TStoredText* was = SampleText(places, bytes, index, old))
        garbage += sizeof(quint32) + size_t(was->Size);
    places.erase(places.begin() + ptrdiff_t(index));
    if (!AddSample(places, bytes, index, text))
        return false;
    // Repacks when more than half is garbage: in a block of 100 bytes, 50 are left alone and 51
    // start a repack.
    if (garbage <= bytes.size() / 2)
        return true;
    // The samples again, without the bytes left behind.
    std::vector<TPlace> kept;
    std::vector<char> packed;
    kept.reserve(places.size());
    packed.reserve(bytes.size() - garbage);
    for (size_t i = 0; i < places.size(); ++i) {
        TStoredText t;
        if (!AddSample(kept, packed, i, SampleText(places, bytes, i, t)))
            return false;
    }
    places.swap(kept);
    bytes.swap(packed);
    garbage = 0;
    return true;
}

// Makes the two bytes kept for a record: what follows the shared bytes, with kWhole when the text
// ends there. With shared 3, "abcd" gives 'd' with kWhole and 0, "abcdef" gives 'd' and 'e', and
// "abc" gives kWhole and 0. Unless text is null, shared must not exceed its size.
void TKeySamples::MakePart(const TStoredText* text, size_t shared, quint8* part)
{
    part[0] = part[1] = 0;
    // A null has the flag in the second byte, which keeps it apart from an empty text, whose flag
    // is in the first.
    if (!text) {
        part[1] = kWhole;
        return;
    }
    size_t at = shared;
    for (int k = 0; k < 2 && at < size_t(text->Size); ++k, ++at) {
        const quint8 c = quint8(text->Data[at]);
        // Stops at a NUL, which would look like the filling, and at non-ASCII bytes. The text then
        // does not count as whole, so the two bytes leave the rest undecided.
        if (c == 0 || c >= 0x80)
            break;
        part[k] = c;
    }
    if (at == size_t(text->Size))
        part[0] |= kWhole;
}

void TKeySamples::Build(const TRecordStore& store, const TRecordSequence& view, int column)
{
    Clear();
    FColumn = column;
    const size_t size = view.size();
    // The records' texts are read in the view's order: the slots of the
    // group after next and the texts of the next one are asked for ahead.
    auto readAhead = [&](size_t group) {
        for (size_t p = (group + 2) * kStep; p < std::min(size, (group + 3) * kStep); ++p)
            store.PrefetchSlot(view[p]);
        for (size_t p = (group + 1) * kStep; p < std::min(size, (group + 2) * kStep); ++p)
            store.PrefetchText(view[p], column);
    };
    // Both divisions round up. If kStep were 4, 21 records would make 6 groups and 2 segments, the
    // second with 5 records.
    const size_t groups = (size + kStep - 1) / kStep;
    const size_t segments = (groups + kStep - 1) / kStep;
    FSegments.resize(segments);
    FStarts.reserve(segments);
    FTopPlaces.reserve(segments);
    TStoredText texts[kStep];
    const TStoredText* known[kStep];
    for (size_t group = 0; group < groups; ++group) {
        readAhead(group);
        TSegment& segment = FSegments[group / kStep];
        const size_t first = group * kStep, count = std::min(kStep, size - first);
        if (group % kStep == 0) {
            const size_t records = std::min(kStep * kStep, size - first);
            FStarts.push_back(first);
            segment.Starts.reserve(std::min(kStep, groups - group));
            segment.Shared.reserve(segment.Starts.capacity());
            segment.Places.reserve(segment.Starts.capacity());
            // Sized at once for two bytes per record; the loop below writes them by position.
            segment.Parts.resize(2 * records);
        }
        for (size_t i = 0; i < count; ++i)
            known[i] = RecordText(store, view, first + i, texts[i]);
        const TStoredText* sample = known[0];
        // The bytes every text of the group begins with, ending where a character does.
        size_t shared = 0;
        if (sample) {
            shared = std::min(size_t(sample->Size), kMaxShared);
            // A null anywhere in the group brings the shared length to 0, as a null has no bytes
            // to share.
            for (size_t i = 1; i < count && shared > 0; ++i)
                shared = known[i] ? std::min(shared, SharedBytes(*sample, *known[i])) : 0;
            shared = WholeCharacters(*sample, shared);
        }
        bool sharedAscii = true;
        // The flag concerns the shared bytes alone: a sample with a non-ASCII character further on
        // still has an ASCII beginning. A null sample is not touched here, since shared is then 0.
        for (size_t i = 0; i < shared && !sample->Ascii; ++i)
            sharedAscii = sharedAscii && quint8(sample->Data[i]) < 0x80;
        // Group starts count from the segment's start, which lets them fit 16 bits and leaves
        // other segments' groups alone when records move.
        const size_t offset = first - FStarts.back();
        segment.Starts.push_back(quint16(offset));
        segment.Shared.push_back(quint16(shared | (sharedAscii ? 0 : kSharedNotAscii)));
        for (size_t i = 0; i < count; ++i)
            MakePart(known[i], shared, &segment.Parts[2 * (offset + i)]);
        // Texts too long for 32-bit places go without samples.
        if (!AddSample(segment.Places, segment.Bytes, segment.Places.size(), sample) ||
            (offset == 0 && !AddSample(FTopPlaces, FTopBytes, FTopPlaces.size(), sample))) {
            Clear();
            return;
        }
    }
    for (TSegment& segment : FSegments)
        segment.Bytes.shrink_to_fit();
    FTopBytes.shrink_to_fit();
    FViewSize = size;
    // The state of the view these samples describe; Follows measures the next change against it.
    FGeneration = view.Generation();
    FChanges = view.Changes();
    if (FSegments.empty())
        Clear();
}

// Accepts a change when it is the very next one in the same generation. After a build at change 7,
// change 8 is taken, but 9 without 8 clears the samples. It advances the count, so it must be
// called once per change.
bool TKeySamples::Follows(const TRecordSequence& view)
{
    if (Empty())
        return false;
    if (view.Generation() != FGeneration || view.Changes() != FChanges + 1) {
        Clear();
        return false;
    }
    ++FChanges;
    return true;
}

size_t TKeySamples::SegmentOf(size_t position) const
{
    // The last segment starting at or before the position: with starts 0, 16 and 32, position 16
    // gives 1. The first start stays 0, so the subtraction cannot wrap.
    return size_t(std::upper_bound(FStarts.begin(), FStarts.end(), position) - FStarts.begin()) - 1;
}

size_t TKeySamples::GroupOf(const TSegment& segment, size_t offset)
{
    return size_t(std::upper_bound(segment.Starts.begin(), segment.Starts.end(), offset) - segment.Starts.begin()) - 1;
}

// Whether the text begins with the group's shared bytes. Joining without them would break the
// group, because its records' two bytes are taken after that length.
bool TKeySamples::Joins(const TSegment& segment, size_t group, const TStoredText* text)
{
    const size_t shared = segment.Shared[group] & ~kSharedNotAscii;
    // Also covers a group led by a null, whose place has no offset to read from.
    if (shared == 0)
        return true;
    if (!text || size_t(text->Size) < shared)
        return false;
    return std::memcmp(text->Data, segment.Bytes.data() + segment.Places[group].At + sizeof(quint32), shared) == 0;
}

void TKeySamples::ShiftStarts(size_t s, ptrdiff_t step)
{
    for (size_t i = s + 1; i < FStarts.size(); ++i)
        FStarts[i] = size_t(ptrdiff_t(FStarts[i]) + step);
}

// Copies the segment's first sample to the top level again. The segment's own places must be right
// by then, and the top level must already have an entry for it.
bool TKeySamples::FirstSampleChanged(size_t s)
{
    TStoredText text;
    const TSegment& segment = FSegments[s];
    return ReplaceSample(FTopPlaces, FTopBytes, FTopGarbage, s, SampleText(segment.Places, segment.Bytes, 0, text));
}

// Starts a new group at offset, right after the given one. The starts must already be shifted to
// match the view, since the new sample is read from it.
bool TKeySamples::SplitGroup(const TRecordStore& store, const TRecordSequence& view, size_t s, size_t group,
                             size_t offset)
{
    TSegment& segment = FSegments[s];
    TStoredText text;
    const TStoredText* sample = RecordText(store, view, FStarts[s] + offset, text);
    segment.Starts.insert(segment.Starts.begin() + ptrdiff_t(group) + 1, quint16(offset));
    // The new group takes over the shared length, so its records' two bytes stay valid as they
    // are.
    segment.Shared.insert(segment.Shared.begin() + ptrdiff_t(group) + 1, segment.Shared[group]);
    return AddSample(segment.Places, segment.Bytes, group + 1, sample);
}

// Halves by number of groups, not of records. With group starts 0, 16, 40 and 50 the cut is 40:
// the second segment gets starts 0 and 10, and the parts divide at byte 80. Copying the samples
// into new blocks also leaves their garbage behind.
bool TKeySamples::SplitSegment(size_t s)
{
    TSegment& segment = FSegments[s];
    const size_t half = segment.Starts.size() / 2;
    const size_t cut = segment.Starts[half];
    TSegment second, first;
    for (size_t g = 0; g < segment.Starts.size(); ++g) {
        TSegment& to = g < half ? first : second;
        TStoredText text;
        to.Starts.push_back(quint16(segment.Starts[g] - (g < half ? 0 : cut)));
        to.Shared.push_back(segment.Shared[g]);
        if (!AddSample(to.Places, to.Bytes, to.Places.size(), SampleText(segment.Places, segment.Bytes, g, text)))
            return false;
    }
    second.Parts.assign(segment.Parts.begin() + ptrdiff_t(2 * cut), segment.Parts.end());
    first.Parts.assign(segment.Parts.begin(), segment.Parts.begin() + ptrdiff_t(2 * cut));
    FSegments[s] = std::move(first);
    FSegments.insert(FSegments.begin() + ptrdiff_t(s) + 1, std::move(second));
    FStarts.insert(FStarts.begin() + ptrdiff_t(s) + 1, FStarts[s] + cut);
    // The first half keeps its first sample, so the top level needs an entry for the second half
    // alone.
    TStoredText text;
    // Taken from the vector anew, as the insert above may have moved the segments.
    const TSegment& added = FSegments[s + 1];
    return AddSample(FTopPlaces, FTopBytes, s + 1, SampleText(added.Places, added.Bytes, 0, text));
}

void TKeySamples::Inserted(const TRecordStore& store, const TRecordSequence& view, size_t position)
{
    if (!Follows(view))
        return;
    TStoredText t;
    const TStoredText* text = RecordText(store, view, position, t);
    // The record joins the group of the record before it; the first of the
    // view leads a group of its own.
    const size_t s = position == 0 ? 0 : SegmentOf(position - 1);
    TSegment& segment = FSegments[s];
    const size_t offset = position - FStarts[s];
    const size_t group = position == 0 ? 0 : GroupOf(segment, offset - 1);
    // The group's end as it was before the insert, so it must be worked out before the sizes and
    // starts below change.
    const size_t end = group + 1 < segment.Starts.size() ? segment.Starts[group + 1] : SegmentSize(s);
    const bool joins = position != 0 && Joins(segment, group, text);
    ++FViewSize;
    ShiftStarts(s, 1);
    // Before the first record every group moves, the first one included; elsewhere the record's
    // own group keeps its start.
    for (size_t g = position == 0 ? 0 : group + 1; g < segment.Starts.size(); ++g)
        ++segment.Starts[g];
    bool kept = true;
    size_t shared = segment.Shared[group] & ~kSharedNotAscii;
    if (!joins) {
        // A group of its own, sharing what it shares with the record after
        // it (a later insert between the two shares as much), or else with
        // the one before (records appended in order).
        TStoredText n;
        const TStoredText* next = position + 1 < FViewSize ? RecordText(store, view, position + 1, n) : nullptr;
        if (!next && position > 0)
            next = RecordText(store, view, position - 1, n);
        shared = text && next ? WholeCharacters(*text, std::min(SharedBytes(*text, *next), kMaxShared)) : 0;
        bool ascii = true;
        for (size_t i = 0; i < shared; ++i)
            ascii = ascii && quint8(text->Data[i]) < 0x80;
        const size_t at = position == 0 ? 0 : group + 1;
        // The records after it in the group it stands in lead a group of their own.
        if (position != 0 && offset < end)
            kept = SplitGroup(store, view, s, group, offset + 1);
        segment.Starts.insert(segment.Starts.begin() + ptrdiff_t(at), quint16(offset));
        segment.Shared.insert(segment.Shared.begin() + ptrdiff_t(at), quint16(shared | (ascii ? 0 : kSharedNotAscii)));
        kept = kept && AddSample(segment.Places, segment.Bytes, at, text);
        if (at == 0)
            kept = kept && FirstSampleChanged(s);
    }
    quint8 part[2];
    MakePart(text, shared, part);
    // Done whether or not the record joined: the two bytes of a record are found at twice its
    // offset.
    segment.Parts.insert(segment.Parts.begin() + ptrdiff_t(2 * offset), part, part + 2);
    // A group or a segment grown to twice its made size is halved.
    if (kept && joins && end + 1 - segment.Starts[group] >= 2 * kStep)
        kept = SplitGroup(store, view, s, group, segment.Starts[group] + kStep);
    // One insert can add two groups, so the count may step over the limit without equalling it.
    if (kept && segment.Starts.size() >= 2 * kStep)
        kept = SplitSegment(s);
    if (!kept)
        Clear();
}

void TKeySamples::Erased(const TRecordStore& store, const TRecordSequence& view, size_t position)
{
    if (!Follows(view))
        return;
    // The positions still have their old meaning here, while the view has already lost the record.
    const size_t s = SegmentOf(position);
    TSegment& segment = FSegments[s];
    const size_t offset = position - FStarts[s];
    const size_t group = GroupOf(segment, offset);
    const size_t end = group + 1 < segment.Starts.size() ? segment.Starts[group + 1] : SegmentSize(s);
    --FViewSize;
    ShiftStarts(s, -1);
    for (size_t g = group + 1; g < segment.Starts.size(); ++g)
        --segment.Starts[g];
    segment.Parts.erase(segment.Parts.begin() + ptrdiff_t(2 * offset),
                        segment.Parts.begin() + ptrdiff_t(2 * offset + 2));
    bool kept = true;
    // Tested with the end from before the erase; the group's own start was not shifted.
    if (end - segment.Starts[group] == 1) {
        // The group's only record: the group goes, and an empty segment with it.
        TStoredText text;
        if (const TStoredText* was = SampleText(segment.Places, segment.Bytes, group, text))
            segment.Garbage += sizeof(quint32) + size_t(was->Size);
        segment.Starts.erase(segment.Starts.begin() + ptrdiff_t(group));
        segment.Shared.erase(segment.Shared.begin() + ptrdiff_t(group));
        segment.Places.erase(segment.Places.begin() + ptrdiff_t(group));
        if (segment.Starts.empty()) {
            if (const TStoredText* was = SampleText(FTopPlaces, FTopBytes, s, text))
                FTopGarbage += sizeof(quint32) + size_t(was->Size);
            FSegments.erase(FSegments.begin() + ptrdiff_t(s));
            FStarts.erase(FStarts.begin() + ptrdiff_t(s));
            FTopPlaces.erase(FTopPlaces.begin() + ptrdiff_t(s));
            if (FSegments.empty())
                Clear();
            // The segment reference must not be used past this point, as its segment has been
            // erased.
            return;
        }
    } else if (offset == segment.Starts[group]) {
        // The sample went: the record after it leads the group (it shares
        // the group's bytes as the sample did).
        TStoredText text;
        // The record that followed now stands at this position in the view. It exists, because the
        // group had at least two.
        kept = ReplaceSample(segment.Places, segment.Bytes, segment.Garbage, group,
                             RecordText(store, view, position, text));
    } else {
        // A record other than the sample leaves the stored texts as they were.
        return;
    }
    // Holds both for a replaced first sample and for a first group that went, whose successor now
    // leads the segment.
    if (kept && group == 0)
        kept = FirstSampleChanged(s);
    if (!kept)
        Clear();
}

void TKeySamples::PrefetchSamples(const TSegment& segment)
{
    // Asks once per 64 bytes of places. TPlace must not be larger than that, or the step would be
    // 0 and the loop would not end.
    for (size_t i = 0; i < segment.Places.size(); i += 64 / sizeof(TPlace))
        __builtin_prefetch(&segment.Places[i]);
    // Stops after 4096 bytes, which bounds this at 64 requests however long the samples are.
    for (size_t at = 0; at < std::min(segment.Bytes.size(), size_t(4096)); at += 64)
        __builtin_prefetch(segment.Bytes.data() + at);
}

// Asks for the two ends of the range, not for what lies between. first and last are offsets in the
// segment that begins at start, and last must be greater than first.
void TKeySamples::PrefetchGroup(const TRecordSequence& view, const TSegment& segment, size_t start, size_t first,
                                size_t last)
{
    view.Prefetch(start + first);
    view.Prefetch(start + last - 1);
    __builtin_prefetch(&segment.Parts[2 * first]);
    __builtin_prefetch(&segment.Parts[2 * last - 1]);
}

void TKeySamples::ReadAhead(const TRecordStore& store, const TRecordSequence& view, size_t first, size_t last) const
{
    // The slots have a pass of their own, which gives their requests a head start over those for
    // the texts.
    for (size_t position = first; position < last; ++position)
        store.PrefetchSlot(view[position]);
    for (size_t position = first; position < last; ++position)
        store.PrefetchText(view[position], FColumn);
}

// Counts capacities rather than sizes, so room reserved but not filled is included; the object
// itself is not.
size_t TKeySamples::MemoryUsed() const
{
    size_t bytes = FSegments.capacity() * sizeof(TSegment) + FStarts.capacity() * sizeof(size_t) +
                   FTopPlaces.capacity() * sizeof(TPlace) + FTopBytes.capacity();
    for (const TSegment& s : FSegments)
        bytes += (s.Starts.capacity() + s.Shared.capacity()) * sizeof(quint16) + s.Places.capacity() * sizeof(TPlace) +
                 s.Bytes.capacity() + s.Parts.capacity();
    return bytes;
}
