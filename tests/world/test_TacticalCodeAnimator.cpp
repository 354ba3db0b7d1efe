// The tactical code: packing, the published commands, argument values by
// the texture's characters, the count's limits, the rest of a code on the
// child turrets, and the remote side reading the top body's commands.
#include "tests/objects/ControlledTestHost.h"
#include "tests/support/ScratchFolder.h"

#include "world/TacticalCodeAnimator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

using namespace SimulationSystem;

namespace
{
// Joins a controlled body and the code animator in one object, so a test can set a code and then
// read its packed values, commands and arguments from the same place. The constructor starts the
// animator on the body and the destructor ends it.
class CCodedBody : public CTestControlled, public CTacticalCodeAnimator
{
public:
    CCodedBody(CControlledHost& host, const std::string& image, int32_t gid, int16_t country = 0)
        : CTestControlled(host, ("visualimage = 0, " + image + ", 1\n").c_str(), gid)
    {
        getAttr().m_CountryID = country;
        // Runs in the constructor's body because it is handed this: both bases are built by now,
        // and the country is already set.
        CTacticalCodeAnimator::init(nullptr, this);
    }
    // A destructor's body runs before the bases are destroyed, so the animator lets go while the
    // controlled body still exists.
    ~CCodedBody() override { CTacticalCodeAnimator::release(); }
    // Gives -1 when the command has no value, which is how the tests see that nothing was
    // published.
    int32_t command(int32_t id) const
    {
        int32_t value = -1;
        return getCommandValue(id, &value) ? value : -1;
    }
};

// The character configurations are found relative to the working folder.
class TacticalCodeTest : public ::testing::Test
{
protected:
    void SetUp() override { m_folder.emplace(std::string(GAME_TEST_DATA) + "/tactical"); }
    void TearDown() override { m_folder.reset(); }
    CControlledHost host;

private:
    std::optional<CWorkingFolder> m_folder;
};

// The code counts in steps of 1/1024, half a step puts the value mid-step, and 0.5 marks it as
// shown: 139 gives 0.1357 + 0.5005 = 0.6362.
float shown(uint16_t code)
{
    return code / 1024.0f + 0.50048828125f;
}
// The same without the 0.5, so codes up to 511 stay below one half.
float blank(uint16_t code)
{
    return code / 1024.0f + 0.00048828125f;
}
} // namespace

TEST_F(TacticalCodeTest, TheCodeIsPackedIntoTheTopBodysCommands)
{
    // Mixed case here, lower case in the other tests: both spellings must find the model's
    // characters.
    CCodedBody plane(host, "Plane.MGM", 0x1000);
    ASSERT_EQ(plane.getCharCount(), 4);
    plane.setCode("12", "34");
    // '1' is 49, less 32 is 17, shifted by 3 is 136; the digit 3 of the second string fills the
    // low three bits, making 139. '2' and 4 give 144 + 4 = 148.
    EXPECT_EQ(plane.getCode(0), 139);
    EXPECT_EQ(plane.getCode(1), 148);
    EXPECT_EQ(plane.getCode(2), 0);
    EXPECT_EQ(plane.getCode(3), 0);
    EXPECT_EQ(plane.command(CMD_TACTICAL_CODE_LOW), 148 << 16 | 139);
    EXPECT_EQ(plane.command(CMD_TACTICAL_CODE_HIGH), 0);

    TAnimationVals list;
    plane.CTacticalCodeAnimator::collectArgValues(list);
    ASSERT_EQ(list.size(), 3); // the fourth argument id is 0
    EXPECT_EQ(list[0].m_iId, 101);
    EXPECT_FLOAT_EQ(list[0].m_fValue, shown(139));
    EXPECT_FLOAT_EQ(list[1].m_fValue, shown(148));
    EXPECT_FLOAT_EQ(list[2].m_fValue, blank(0)); // a blank is never shown
    EXPECT_LT(list[2].m_fValue, 0.5f);
}

TEST_F(TacticalCodeTest, TheTextureOfTheCountryDecidesWhichCharactersShow)
{
    struct SCase
    {
        int16_t country;
        const char* code;
        bool firstShown;
    };
    // 201 has "12AB"; 101 "XYZ" (the entry that follows names no string);
    // others the "-1" list; the entry after another variable never counts.
    const SCase cases[] = {{0, "3", true}, {201, "3", false}, {201, "A", true}, {101, "X", true},
                           {101, "1", false}, {7, "Q", false}};
    for (const SCase& c : cases)
    {
        // Each case gets a new body; the previous one is destroyed by then, so the id is free
        // again.
        CCodedBody plane(host, "plane.mgm", 0x1000, c.country);
        plane.setCode(c.code, "1");
        TAnimationVals list;
        plane.CTacticalCodeAnimator::collectArgValues(list);
        ASSERT_GE(list.size(), 1);
        EXPECT_EQ(list[0].m_fValue >= 0.5f, c.firstShown) << c.country << " " << c.code;
    }
}

TEST_F(TacticalCodeTest, TheCountIsLimitedAndAModelWithoutCharactersShowsNone)
{
    CCodedBody seven(host, "seven.mgm", 0x1000);
    EXPECT_EQ(seven.getCharCount(), 4);
    EXPECT_EQ(seven.getArgumentId(3), 9);
    for (const char* image : {"none.mgm", "plane.dds", "missing.mgm"})
    {
        CCodedBody body(host, image, 0x1001);
        EXPECT_EQ(body.getCharCount(), 0) << image;
        body.setCode("12", "34");
        EXPECT_EQ(body.command(CMD_TACTICAL_CODE_LOW), -1) << image; // nothing published
        TAnimationVals list;
        body.CTacticalCodeAnimator::collectArgValues(list);
        EXPECT_EQ(list.size(), 0);
    }
}

TEST_F(TacticalCodeTest, ALongerCodeContinuesOnTheTurretsAndRemoteTurretsShowTheTopBodysCode)
{
    CCodedBody plane(host, "plane.mgm", 0x1000);
    CCodedBody turret(host, "turret.mgm", 0x1001);
    ASSERT_TRUE(plane.attachChild(&turret, 0));
    plane.setCode("123456", "7777");
    // The parent's four characters use up "1234", so the turret starts at '5'. The second string
    // has no fifth digit, which leaves the low bits 0: 21 << 3 = 168.
    EXPECT_EQ(turret.getCode(0), ('5' - 32) << 3);
    EXPECT_EQ(turret.getCode(1), ('6' - 32) << 3);
    EXPECT_EQ(turret.command(CMD_TACTICAL_CODE_LOW), -1); // a child publishes nothing

    CPhysicsBody::TArgTable map;
    // This path starts again at the top body's first character, not the turret's own '5': '1' with
    // digit 7 is 136 + 7 = 143.
    turret.CTacticalCodeAnimator::update(map);
    ASSERT_EQ(map.size(), 2);
    const uint16_t first = ('1' - 32) << 3 | 7;
    EXPECT_EQ(map.findOrInsert(111).m_fValue, shown(first));
    EXPECT_EQ(map.findOrInsert(111).m_uFlags, ANIMVAL_NO_SMOOTH);
    // Undone by hand because the turret, declared last, is destroyed before its parent.
    plane.detachChild(&turret);
}
