#include "platform/dataset/RecordSequence.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <vector>

namespace {
// Every record read in sequence forward and back, and by jumps between
// chunks, beside the plain vector that went through the same changes.
void ExpectSameReads(const TRecordSequence& s, const std::vector<quint32>& want)
{
    ASSERT_EQ(s.size(), want.size());
    EXPECT_EQ(s.ToVector(), want);
    std::vector<quint32> forward, back, jumps, wantJumps;
    for (size_t i = 0; i < s.size(); ++i)
        forward.push_back(s[i]);
    for (size_t i = s.size(); i-- > 0;)
        back.push_back(s[i]);
    for (size_t i = 0; i < s.size(); i += 1999) {
        s.Prefetch(s.size() - 1 - i);
        jumps.push_back(s[s.size() - 1 - i]);
        jumps.push_back(s[i]);
        wantJumps.push_back(want[want.size() - 1 - i]);
        wantJumps.push_back(want[i]);
    }
    EXPECT_EQ(forward, want);
    EXPECT_EQ(back, std::vector<quint32>(want.rbegin(), want.rend()));
    EXPECT_EQ(jumps, wantJumps);
}

std::vector<quint32> Numbers(quint32 count, quint32 first = 0)
{
    std::vector<quint32> v(count);
    std::iota(v.begin(), v.end(), first);
    return v;
}
} // namespace

// A read in sequence keeps the chunk it read last: each change is made
// just after reads that left that chunk kept (the one changed, or another
// whose place the change moves), and the reads that follow answer from the
// records as they are now.
TEST(RecordSequence, ReadsAnswerTheRecordsAsTheyAreAfterEachChange)
{
    struct TCase {
        const char* change;
        // Reads s, then changes s and want alike.
        std::function<void(TRecordSequence& s, std::vector<quint32>& want)> make;
    } cases[] = {
        {"appended past a full chunk",
         [](TRecordSequence& s, std::vector<quint32>& want) {
             (void)s[want.size() - 1];
             for (quint32 r = 90000; r < 90010; ++r) {
                 s.Insert(s.size(), r);
                 want.push_back(r);
                 EXPECT_EQ(s[s.size() - 1], r);
             }
         }},
        {"put into a full chunk, which splits",
         [](TRecordSequence& s, std::vector<quint32>& want) {
             (void)s[3000];
             s.Insert(3000, 77777);
             want.insert(want.begin() + 3000, 77777);
             EXPECT_EQ(s[3000], 77777u);
         }},
        {"put into a chunk before the one read last",
         [](TRecordSequence& s, std::vector<quint32>& want) {
             (void)s[5000];
             s.Erase(10);
             want.erase(want.begin() + 10);
             (void)s[5000];
             s.Insert(20, 66666);
             want.insert(want.begin() + 20, 66666);
             EXPECT_EQ(s[5000], want[5000]);
         }},
        {"taken out of a chunk before the one read last",
         [](TRecordSequence& s, std::vector<quint32>& want) {
             (void)s[4500];
             s.Erase(100);
             want.erase(want.begin() + 100);
             EXPECT_EQ(s[4500], want[4500]);
         }},
        {"a chunk emptied record by record",
         [](TRecordSequence& s, std::vector<quint32>& want) {
             (void)s[4100];
             while (want.size() > 4096) {
                 s.Erase(4096);
                 want.erase(want.begin() + 4096);
                 if (want.size() > 4096)
                     EXPECT_EQ(s[4096], want[4096]);
             }
         }},
        {"assigned anew, shorter",
         [](TRecordSequence& s, std::vector<quint32>& want) {
             (void)s[want.size() - 1];
             want = Numbers(100, 500);
             s.Assign(want);
         }},
        {"assigned anew, as long, read where it was read before",
         [](TRecordSequence& s, std::vector<quint32>& want) {
             (void)s[100];
             want = Numbers(6144, 70000);
             s.Assign(want);
             EXPECT_EQ(s[100], 70100u);
         }},
        {"cleared, then filled again",
         [](TRecordSequence& s, std::vector<quint32>& want) {
             (void)s[1];
             s.Clear();
             want.clear();
             for (quint32 r = 0; r < 2050; ++r) {
                 s.Insert(s.size(), r * 3);
                 want.push_back(r * 3);
             }
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.change);
        // Three full chunks.
        std::vector<quint32> want = Numbers(6144);
        TRecordSequence s;
        s.Assign(want);
        ExpectSameReads(s, want);
        c.make(s, want);
        ExpectSameReads(s, want);
    }
}
