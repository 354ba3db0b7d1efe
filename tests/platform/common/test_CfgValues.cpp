// A fixed number of a key's values: read whole, or not at all.
#include "platform/common/CfgValues.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const std::string kText = "three = 1.5, -2, 4.25, 8\ntwo = 0.5, 7\nnone\n";

struct SCase
{
    const char* key;
    int count;
    bool read;
    float expected[3];
};
} // namespace

TEST(ConfigValuesTest, AKeyIsReadWholeOrLeavesTheValuesAsTheyWere)
{
    CFGREADER reader;
    ASSERT_TRUE(reader.ParseText(kText.data(), kText.size(), "values.txt"));
    const SCase cases[] = {
        {"three", 3, true, {1.5f, -2.0f, 4.25f}}, // more values than asked: the first ones
        {"THREE", 1, true, {1.5f, 9.0f, 9.0f}},   // names in any case
        {"two", 3, false, {9.0f, 9.0f, 9.0f}},    // fewer than asked: nothing taken
        {"none", 1, false, {9.0f, 9.0f, 9.0f}},   // no value at all
        {"missing", 2, false, {9.0f, 9.0f, 9.0f}},
    };
    for (const SCase& c : cases)
    {
        float out[3] = {9.0f, 9.0f, 9.0f};
        EXPECT_EQ(readValues(&reader, c.key, out, c.count), c.read) << c.key;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(out[i], c.expected[i]) << c.key << " " << i;
    }
}

TEST(ConfigValuesTest, DoublesTakeTheFloatReadingAndNoReaderReadsNothing)
{
    CFGREADER reader;
    ASSERT_TRUE(reader.ParseText(kText.data(), kText.size(), "values.txt"));
    double out[2] = {3.0, 3.0};
    EXPECT_TRUE(readValues(&reader, "two", out, 2));
    EXPECT_EQ(out[0], 0.5);
    EXPECT_EQ(out[1], 7.0);
    EXPECT_FALSE(readValues(static_cast<const CFGREADER*>(nullptr), "two", out, 2));
    EXPECT_EQ(out[0], 0.5);
}
