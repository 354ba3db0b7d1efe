/*
 * Checks how blocks get a position from their path, how a set picks a block for a phase, and how
 * date and time texts become records. The coordinates parsed from the names feed nearestBlock(),
 * which Phase::chooseBlock() uses with the phase's x and z. If no block has a position, the choice
 * falls back to the shared win::rand() sequence, so the test of that case seeds it itself. The
 * date and time tests stand apart from the blocks.
 */
#include "missiongen/template/Blocks.h"
#include "missiongen/template/Phase.h"
#include "missiongen/template/TemplateDates.h"

#include "platform/win/Rand.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace MissionGeneratorSpace;

namespace
{
TEST(BlockPosition, NamesIntoCoordinates)
{
    struct Case
    {
        const char* path;
        bool positioned;
        double x;
        double z;
    };
    // Only the last part of the path counts, after either kind of slash, and it must begin with
    // '!'. The name is then cut at its first dot, so "!x-5z7.25e1.Group" is read as "!x-5z7" and
    // gives -5 and 7. A missing letter or number gives 0, not a failure.
    const Case cases[] = {
        {"blocks\\!x123z456", true, 123.0, 456.0},
        // The first '.' ends the base name, so the z part is gone.
        {"blocks\\!x123.5z456", true, 123.0, 0.0},
        {"blocks/sub\\!x-5z7.25e1.Group", true, -5.0, 7.0},
        {"!x1000z2000.Group", true, 1000.0, 2000.0},
        {"data\\blocks/!x12z", true, 12.0, 0.0},
        {"blocks\\!xz", true, 0.0, 0.0},
        {"blocks\\!", true, 0.0, 0.0},
        {"blocks\\!z5", true, 0.0, 5.0},
        {"blocks\\x123z456.Group", false, 0.0, 0.0},
        {"blocks\\!x1z2\\plain.Group", false, 0.0, 0.0},
        {"", false, 0.0, 0.0},
    };
    for (const Case& c : cases)
    {
        // The preset -1 shows whether a refused name leaves the output alone.
        double x = -1.0;
        double z = -1.0;
        EXPECT_EQ(parseBlockPosition(Block("b", c.path), x, z), c.positioned) << c.path;
        if (c.positioned)
        {
            EXPECT_DOUBLE_EQ(x, c.x) << c.path;
            EXPECT_DOUBLE_EQ(z, c.z) << c.path;
        }
        else
        {
            EXPECT_EQ(x, -1.0) << c.path;
        }
    }
}

class BlockChoice : public testing::Test
{
protected:
    // The fixture owns the blocks and the set gets plain pointers. When the vector grows it moves
    // the owners and not the blocks, so pointers returned earlier stay valid.
    Block* add(const char* path)
    {
        m_blocks.push_back(std::make_unique<Block>(path, path));
        set.addBlock(m_blocks.back().get());
        return m_blocks.back().get();
    }

    BlockSet set{"set"};

private:
    std::vector<std::unique_ptr<Block>> m_blocks;
};

TEST_F(BlockChoice, NearestBlockAndItsTie)
{
    Block* plain = add("blocks\\plain.Group");
    Block* west = add("blocks\\!x0z0.Group");
    Block* east = add("blocks\\!x200z0.Group");
    Block* north = add("blocks\\!x100z100.Group");
    // The set's first block has no position: the positioned ones are chosen.
    EXPECT_EQ(set.nearestBlock(10.0f, 0.0f), west);
    EXPECT_EQ(set.nearestBlock(190.0f, 5.0f), east);
    // North is 10 m away, while west and east are both about 134.5 m away, so x and z both have to
    // count.
    EXPECT_EQ(set.nearestBlock(100.0f, 90.0f), north);
    // Equally far from west and east: the earlier one wins.
    EXPECT_EQ(set.nearestBlock(100.0f, 0.0f), west);
    EXPECT_NE(set.nearestBlock(100.0f, 0.0f), plain);
}

TEST_F(BlockChoice, DistancesCompareInSinglePrecision)
{
    // 1e8 + 1 and 1e8 - 1 are one float apart from 1e8 in double but equal as floats.
    Block* first = add("blocks\\!x100000001z0");
    // In double precision this block would be nearer by 2 m and win. Floats near 1e8 are 8 apart,
    // so both values round to 1e8 and the tie goes to the earlier block.
    add("blocks\\!x99999999z0");
    EXPECT_EQ(set.nearestBlock(0.0f, 0.0f), first);
}

TEST_F(BlockChoice, WithoutPositionsTheChoiceIsRandom)
{
    // An empty set gives null for both choices, which also keeps the remainder by the block count
    // from dividing by zero.
    EXPECT_EQ(set.randomBlock(), nullptr);
    EXPECT_EQ(set.nearestBlock(0.0f, 0.0f), nullptr);
    add("a.Group");
    add("b.Group");
    add("c.Group");
    // The expected picks are drawn from the same seed as the real ones. This pins one draw per
    // choice: an extra rand() call inside nearestBlock() would shift the sequence.
    win::srand(7);
    std::vector<Block*> expected;
    for (int i = 0; i < 5; ++i)
        expected.push_back(set.blocks()[static_cast<size_t>(win::rand()) % 3]);
    win::srand(7);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(set.nearestBlock(1.0f, 2.0f), expected[static_cast<size_t>(i)]);
}

TEST_F(BlockChoice, PhaseChoosesNearItsLocation)
{
    add("blocks\\!x0z0.Group");
    Block* far = add("blocks\\!x5000z5000.Group");
    // The base name ends at the '|'.
    Phase phase("p|2", nullptr, &set);
    EXPECT_EQ(phase.getBaseName(), "p");
    EXPECT_EQ(phase.getChosenBlock(), nullptr);
    // y is the height: only x and z count.
    static const int location = 0;
    // The address merely stands for a non-null location and must not be read through. The position
    // comes from the three numbers: (4000, 4500) is about 1118 m from the far block and 6021 m
    // from the other.
    phase.setLocation(reinterpret_cast<const LocationRecord*>(&location), 4000.0f, -9000.0f, 4500.0f);
    EXPECT_TRUE(phase.chooseBlock());
    EXPECT_EQ(phase.getChosenBlock(), far);

    BlockSet empty("empty");
    Phase none("none", nullptr, &empty);
    EXPECT_FALSE(none.chooseBlock());
    EXPECT_FALSE(none.setGroup(nullptr));
    // A null group is refused, while a real one is accepted and then owned by the phase.
    EXPECT_TRUE(none.setGroup(std::make_unique<PropertyNode>("root", nullptr)));
    EXPECT_NE(none.getGroup(), nullptr);
}

TEST(TemplateDates, DatesAndTheirKeys)
{
    struct Case
    {
        const char* text;
        bool ok;
        int day;
        int month;
        int year;
        uint32_t key;
    };
    // The key is year * 366 + month * 31 + day: 1918 * 366 + 186 + 6 = 702180. It is built from
    // the narrowed values, so 300 counts as 300 - 256 = 44 and 70000 as 70000 - 65536 = 4464. Text
    // with fewer than two dots is refused.
    const Case cases[] = {
        {"06.06.1918", true, 6, 6, 1918, 702180},
        {"1.1.1941", true, 1, 1, 1941, 1941u * 366 + 31 + 1},
        {" 31.12.1944", true, 31, 12, 1944, 1944u * 366 + 12 * 31 + 31},
        // Between the first and the last '.': "05.x" reads 5.
        {"01.05.x.1943", true, 1, 5, 1943, 1943u * 366 + 5 * 31 + 1},
        {"aa.bb.cc", true, 0, 0, 0, 0},
        // Values keep the record's widths: 300 becomes 44, 70000 becomes 4464.
        {"300.1.70000", true, 44, 1, 4464, 4464u * 366 + 31 + 44},
        {"1918", false, 0, 0, 0, 0},
        {"06.1918", false, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        TemplateDate date;
        // The marker 99 proves that a refused text leaves the record unchanged.
        date.day = 99;
        EXPECT_EQ(parseDate(c.text, date), c.ok) << c.text;
        if (!c.ok)
        {
            EXPECT_EQ(date.day, 99) << c.text;
            continue;
        }
        EXPECT_EQ(date.day, c.day) << c.text;
        EXPECT_EQ(date.month, c.month) << c.text;
        EXPECT_EQ(date.year, c.year) << c.text;
        EXPECT_EQ(date.key, c.key) << c.text;
    }
    // Later dates order after earlier ones.
    TemplateDate a;
    TemplateDate b;
    ASSERT_TRUE(parseDate("31.01.1942", a));
    ASSERT_TRUE(parseDate("01.02.1942", b));
    // The month and day parts are 31 + 31 = 62 and 2 * 31 + 1 = 63, so the two neighbouring days
    // differ by one.
    EXPECT_LT(a.key, b.key);
}

TEST(TemplateDates, Times)
{
    TemplateTime time;
    ASSERT_TRUE(parseTime("12:30:15", time));
    EXPECT_EQ(time.hours, 12);
    EXPECT_EQ(time.minutes, 30);
    EXPECT_EQ(time.seconds, 15);
    // Signs are accepted, no range is enforced and a part that is not a number reads as 0.
    ASSERT_TRUE(parseTime("-1:+5:x", time));
    EXPECT_EQ(time.hours, -1);
    EXPECT_EQ(time.minutes, 5);
    EXPECT_EQ(time.seconds, 0);
    TemplateTime untouched;
    untouched.hours = 7;
    // Two colons are required, and dots do not replace them. A refusal keeps the earlier hours.
    EXPECT_FALSE(parseTime("12:30", untouched));
    EXPECT_FALSE(parseTime("12.30.00", untouched));
    EXPECT_EQ(untouched.hours, 7);
}
} // namespace
