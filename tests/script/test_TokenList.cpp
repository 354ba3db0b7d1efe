// The token list's text store: one copy per distinct text, block limits.
#include "script/TokenList.h"

#include <gtest/gtest.h>

#include <string>

TEST(TokenList, StoresEachTextOnceAndRefusesOverlongTexts)
{
    STokenList list;
    const char* a = list.storeText("alpha");
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a, "alpha");
    EXPECT_EQ(list.storeText(std::string("alpha")), a);
    EXPECT_NE(list.storeText("alph"), a);
    EXPECT_EQ(list.storedTexts(), 2u);

    const std::string longest(STokenList::MAX_TEXT_LENGTH, 'x');
    const char* big = list.storeText(longest);
    ASSERT_NE(big, nullptr); // 8191 characters fill a fresh block
    EXPECT_EQ(std::string(big), longest);
    EXPECT_EQ(list.storeText(longest + "x"), nullptr);
    // Earlier texts survive new blocks.
    EXPECT_STREQ(a, "alpha");
    EXPECT_STREQ(list.storeText(""), "");
}

TEST(TokenList, ResetForgetsRecordsAndTexts)
{
    STokenList list;
    list.push(3, makePositionWord(2, 7), list.storeText("x"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(positionFileIndex(list.records()[0].m_iPosition), 2u);
    EXPECT_EQ(positionLine(list.records()[0].m_iPosition), 7u);
    list.reset();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.storedTexts(), 0u);
    EXPECT_STREQ(list.storeText("y"), "y");
    // The line keeps to its 24 bits, the file index to the top 8.
    EXPECT_EQ(makePositionWord(1, 0x1000001), makePositionWord(1, 1));
    EXPECT_LT(makePositionWord(128, 1), 0);
}
