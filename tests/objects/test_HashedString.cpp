/*
 * Checks that a name handle points to a counted, shared record holding the text and its hash, and
 * that the record goes with the last handle.
 */
#include "objects/HashedString.h"

#include "script/TypesHash.h"

#include <gtest/gtest.h>

TEST(HashedString, RecordCarriesTheFnv1aHashOfItsBytes)
{
    CHashedString name("abc");
    EXPECT_STREQ(name.c_str(), "abc");
    EXPECT_EQ(name.hash(), fnv1a64Hash("abc", 3));
    EXPECT_EQ(name.useCount(), 1);

    // A null text still makes a record, an empty one with a hash. Only a handle made without any
    // text has no record, and it counts 0 uses.
    CHashedString empty(nullptr);
    EXPECT_STREQ(empty.c_str(), "");
    EXPECT_EQ(empty.hash(), 0xCBF29CE484222325ull);
    EXPECT_TRUE(empty.empty());

    CHashedString none;
    EXPECT_EQ(none.record(), nullptr);
    EXPECT_EQ(none.useCount(), 0);
}

TEST(HashedString, HandlesShareOneRecordUntilTheLastLetsGo)
{
    CHashedString a("Spitfire");
    const CHashedString::SRecord* record = a.record();
    {
        CHashedString b;
        b.assign(a);
        CHashedString c(b);
        EXPECT_EQ(b.record(), record);
        EXPECT_EQ(c.record(), record);
        EXPECT_EQ(a.useCount(), 3);
        c = c; // self-assignment keeps the share
        EXPECT_EQ(a.useCount(), 3);
    }
    EXPECT_EQ(a.useCount(), 1);
    // The handle lets go of the old record and holds one for the new text.
    a.set("Hurricane");
    EXPECT_NE(a.record(), nullptr);
    EXPECT_STREQ(a.c_str(), "Hurricane");
    a.release();
    EXPECT_EQ(a.record(), nullptr);
    a.release(); // a second release is harmless
}
