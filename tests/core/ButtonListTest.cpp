/*
 * Checks two small containers: a list of buttons with an enabled flag each, and a table of named
 * tokens whose values are substituted into text. The button list refers to buttons it does not own
 * and keeps its indexes stable when one goes away. The token table compares names without regard
 * to case, and ReplaceTokens works on the table held in the global CstParsingTokens.
 */
#include "framework/core/TavrButtonList.h"
#include "platform/RangeError.h"
#include "support/StateGuard.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

TEST(ButtonList, EntriesAndGrowth)
{
    TTavrButtonList list;
    std::vector<std::unique_ptr<QPushButton>> buttons;
    for (int i = 0; i < 17; ++i) {
        buttons.push_back(std::make_unique<QPushButton>());
        list.Add(buttons.back().get(), i % 2 == 0);
        // Sixteen entries still fit in 16; the seventeenth doubles the capacity to 32.
        if (i == 15) {
            EXPECT_EQ(list.GetCapacity(), 16);
        }
    }
    EXPECT_EQ(list.GetCapacity(), 32);
    EXPECT_EQ(list.GetCount(), 17);
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(list.GetButton(i), buttons[size_t(i)].get());
        EXPECT_EQ(list.GetEnabled(i), i % 2 == 0);
    }

    // Deleting empties the entry but does not shift the later ones: the count stays 17 and the
    // flag keeps its value.
    list.Delete(0);
    EXPECT_EQ(list.GetButton(0), nullptr);
    EXPECT_EQ(list.GetCount(), 17);
    EXPECT_TRUE(list.GetEnabled(0));

    list.SetEnabled(1, true);
    EXPECT_TRUE(list.GetEnabled(1));
    // Indexes outside the entries in use.
    for (int index : {17, 31, -1, 100000}) {
        // Index 31 lies within the capacity of 32 but beyond the 17 entries, so the limit is the
        // count. Writes out there are dropped without an error.
        EXPECT_EQ(list.GetButton(index), nullptr) << index;
        EXPECT_FALSE(list.GetEnabled(index)) << index;
        list.SetEnabled(index, true);
        list.Delete(index);
        EXPECT_FALSE(list.GetEnabled(index)) << index;
    }
    // A destroyed button leaves an empty entry, not a dangling one.
    buttons[2].reset();
    EXPECT_EQ(list.GetButton(2), nullptr);
}

TEST(ButtonList, HoldsAtMost8193Buttons)
{
    TTavrButtonList list;
    QPushButton button;
    // The loop runs from 0 to MaxIndex inclusive, which makes 8193 additions. The same button may
    // be added repeatedly.
    for (int i = 0; i <= TTavrButtonList::MaxIndex; ++i)
        list.Add(&button, true);
    EXPECT_EQ(list.GetCount(), 8193);
    EXPECT_THROW(list.Add(&button, true), ERangeError);
    EXPECT_EQ(list.GetCount(), 8193);
    EXPECT_EQ(list.GetButton(8192), &button);
}

TEST(ParsingTokens, AddDeleteAndValues)
{
    TCstParsingTokens tokens;
    // The last argument true wraps the name, so it is stored and looked up as <<TOTAL>>.
    tokens.Add(S("TOTAL"), S("12"), true);
    EXPECT_EQ(tokens.GetItems(0), S("<<TOTAL>>"));
    try {
        tokens.Add(S("total"), S("13"), true);
        FAIL() << "a duplicate was accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), S("TCstParsingTokens.Add: Item already exists!"));
    }
    tokens.Add(S("total"), S("plain"), false); // the unmarked name is another token
    EXPECT_EQ(tokens.GetCount(), 2);
    EXPECT_EQ(tokens.GetItemValue(S("<<total>>")), S("12"));
    EXPECT_EQ(tokens.GetItemValue(S("TOTAL")), S("plain"));
    EXPECT_EQ(tokens.GetItemValue(S("missing")), QString());
    EXPECT_EQ(tokens.GetItems(2), QString());
    EXPECT_EQ(tokens.GetItems(-1), QString());

    // Setting the value of an unknown name appends a token; for a known name it replaces the
    // value.
    tokens.SetItemValue(S("Nou"), S("1"));
    EXPECT_EQ(tokens.GetItems(2), S("Nou"));
    tokens.SetItemValue(S("NOU"), S("2"));
    EXPECT_EQ(tokens.GetItemValue(S("nou")), S("2"));
    tokens.SetItemValue(S("nou"), QString()); // an empty value removes the token
    EXPECT_EQ(tokens.GetCount(), 2);
    tokens.SetItemValue(S("absent"), QString());
    EXPECT_EQ(tokens.GetCount(), 2);

    tokens.Del(S("Total"), true);
    EXPECT_EQ(tokens.GetItemValue(S("<<TOTAL>>")), QString());
    // Deleting an absent token does nothing. The unmarked "total" is the one left.
    tokens.Del(S("Total"), true);
    EXPECT_EQ(tokens.GetCount(), 1);
    tokens.Clear();
    EXPECT_EQ(tokens.GetCount(), 0);
}

TEST(ParsingTokens, ReplaceTokensThroughTheGlobalTable)
{
    TStateGuard state{CoreState};
    QString text = S("Suma <<total>> lei");
    TCstParsingTokens::ReplaceTokens(text); // no table: nothing happens
    EXPECT_EQ(text, S("Suma <<total>> lei"));

    CstParsingTokens = std::make_unique<TCstParsingTokens>();
    CstParsingTokens->Add(S("TOTAL"), S("12"), true);
    CstParsingTokens->Add(S("LEI"), S("RON"), false);
    // A token with an empty name must be skipped, as it would match at any position in the text.
    CstParsingTokens->Add(QString(), S("never"), false);
    // <<total>> becomes 12 and the unmarked LEI matches "lei", both despite the different case,
    // giving "Suma 12 RON".
    TCstParsingTokens::ReplaceTokens(text);
    EXPECT_EQ(text, S("Suma 12 RON"));
    text = S("<<Total>>/<<TOTAL>>");
    TCstParsingTokens::ReplaceTokens(text);
    EXPECT_EQ(text, S("12/12"));
}

} // namespace
