#include "BulletTestHost.h"
#include "CharacterTestFixture.h"

#include "ballistics/BatchBallistics.h"
#include "ballistics/BatchHost.h"

#include <cmath>
#include <deque>
#include <map>

using namespace SimulationSystem;

namespace
{
// Gun files by name and a bullet record for every shot.
class CGunCharacterHost : public CBulletTestHost
{
public:
    CGunCharacterHost()
    {
        setConfig("guns/pistol.txt", "ContentName = pistol, 4\nBotAimingState = 7\nNarrowFOV = 1\nclip {\n"
                                     " StartSpeed = 300\n Ammo = 12\n Capacity = 6\n FName = bullets/pistol\n}\n");
        setConfig("guns/flare.txt", "NeedOpenCockpit = 1\nLockTime = 0.5\nclip {\n Ammo = 4\n Capacity = 1\n}\n");
        setConfig("guns/" + std::string(64, 'x'), "clip {\n Ammo = 2\n}\n");
        setConfig("guns/scope.txt", "NarrowFOV = 1\nFOV = 20\nLockTime = 0.2\nVisAnimVal = 0.25\nAnim_Aim = aim_zoom\nclip {\n Ammo = 4\n"
                                    " Capacity = 2\n FName = bullets/pistol\n}\n");
    }
};

class HandGunCharacterTest : public CharacterTestOf<CGunCharacterHost>
{
protected:
    void initGunner(const std::string& extra = "")
    {
        initBot("gun = guns/pistol.txt\ngun = guns/flare.txt, 0\n" + extra);
        bot.setLocalFlags(bot.getLocalFlags() | BOT_LOCAL_PLAYER_INPUT);
        seat();
        tick();
    }
    std::vector<SHandGunReport> reports() const
    {
        std::vector<SHandGunReport> out;
        for (const auto& [kind, bytes] : host.missionMessages)
            if (kind == MISSION_MESSAGE_HAND_GUN && bytes.size() == sizeof(SHandGunReport))
            {
                SHandGunReport r;
                std::memcpy(&r, bytes.data(), sizeof r);
                out.push_back(r);
            }
        return out;
    }
};
} // namespace

TEST_F(HandGunCharacterTest, TheCanopyDecidesWhetherAGunCanBeDrawnAndHowItFires)
{
    initGunner();
    ASSERT_EQ(bot.getHandGunCount(), 2);
    EXPECT_EQ(bot.getHandGunSlots(), (std::vector<int16_t>{0, 0}));
    // At 0.94 the canopy counts as closed: no gun without "GunInClosedCockpit".
    vehicle.setCanopyOpen(0.94f);
    EXPECT_FALSE(bot.selectHandGun(0));
    vehicle.setCanopyOpen(1.0f);
    EXPECT_TRUE(bot.selectHandGun(0));
    EXPECT_FALSE(bot.selectHandGun(0)); // already drawn
    EXPECT_FALSE(bot.selectHandGun(2)); // no such gun
    EXPECT_TRUE(bot.isHandGunShotDirect());
    tick(30); // drawn
    vehicle.setCanopyOpen(0.94f);
    tick(); // the holster rule
    EXPECT_EQ(bot.getSelectedHandGun(), -1);
}

TEST_F(HandGunCharacterTest, InAClosedCockpitTheGunFiresThroughTheVehicle)
{
    initGunner("GunInClosedCockpit = 1\n");
    vehicle.setCanopyOpen(0.5f);
    EXPECT_TRUE(bot.selectHandGun(0));
    EXPECT_FALSE(bot.selectHandGun(1)); // the flare pistol needs the canopy open
    tick(30); // drawn
    EXPECT_TRUE(bot.isHandGunDelegated());
    EXPECT_FALSE(bot.isHandGunShotDirect());
    host.bullets.clear();
    bot.fireHandGun(0.02f, 0);
    // Delegated: the gun takes the round, no bullet of the person's own.
    EXPECT_TRUE(host.bullets.empty());
    EXPECT_EQ(bot.getHandGunRounds(0), 11);
    float shot = 0.0f;
    int32_t bits = 0;
    ASSERT_TRUE(bot.getCommandI(CHARACTER_CMD_SHOT, &bits));
    std::memcpy(&shot, &bits, sizeof shot);
    EXPECT_FLOAT_EQ(shot, 101.0f); // gun 0, counter 1, the owner's, not direct
    ASSERT_TRUE(bot.getCommandI(CHARACTER_CMD_SHOT_COUNT, &bits));
    EXPECT_EQ(bits, 1);
}

TEST_F(HandGunCharacterTest, TheKeysDrawTheFirstAllowedGunOfTheirSlot)
{
    initGunner();
    tap("BC_GUN1");
    EXPECT_EQ(bot.getSelectedHandGun(), 0);
    EXPECT_EQ(host.handGunViews, std::vector<bool>{true});
    tick(30); // drawn
    tap("BC_GUN0");
    EXPECT_EQ(bot.getSelectedHandGun(), -1);
    // Only the second gun of slot 0 allowed: that one.
    SCharacterDesc desc;
    desc.allowedHandGuns = 0x2;
    bot.applyDescription(&desc);
    tap("BC_GUN1");
    EXPECT_EQ(bot.getSelectedHandGun(), 1);
    // Still drawing (busy): "BC_GUN0" keeps it drawn.
    ASSERT_TRUE(bot.getHandGun(1)->isBusy());
    tap("BC_GUN0");
    EXPECT_EQ(bot.getSelectedHandGun(), 1);
    tick(30);
    tap("BC_GUN0");
    EXPECT_EQ(bot.getSelectedHandGun(), -1);
    // Without the local player's input a drawn gun is holstered.
    tap("BC_GUN1");
    ASSERT_EQ(bot.getSelectedHandGun(), 1);
    tick(30);
    bot.setLocalFlags(bot.getLocalFlags() & ~BOT_LOCAL_PLAYER_INPUT);
    tick();
    EXPECT_EQ(bot.getSelectedHandGun(), -1);
}

TEST_F(HandGunCharacterTest, ShotsReplicateByTheirCounterDigit)
{
    initGunner();
    ASSERT_TRUE(bot.selectHandGun(0));
    tick(30); // drawn
    host.bullets.clear();
    auto fire = [this](int shots) {
        for (int i = 0; i < shots; ++i)
            tap("BC_GUNFIRE");
    };
    fire(6); // a magazine
    tick(60); // reloaded from the reserve
    fire(4);
    EXPECT_EQ(host.bullets.size(), 10u);
    EXPECT_EQ(bot.getHandGunRounds(0), 2);
    int32_t bits = 0;
    float shot = 0.0f;
    ASSERT_TRUE(bot.getCommandI(CHARACTER_CMD_SHOT, &bits));
    std::memcpy(&shot, &bits, sizeof shot);
    EXPECT_FLOAT_EQ(shot, 1100.0f); // ten shots: the counter digit wrapped to 0

    // A copy fires what the command says, once per new counter digit.
    CBotCharacter copy{0x1100, 5, &host};
    copy.setNetReplica();
    CFGREADER reader;
    parse(reader, "gun = guns/pistol.txt\ngun = guns/flare.txt\ngun = guns/pistol.txt\n");
    ASSERT_TRUE(copy.init(&reader, SObjectAttr{}));
    host.bullets.clear();
    for (float value : {1123.0f, 1123.0f, 1124.0f, -1.0f})
    {
        copy.setCommand(CHARACTER_CMD_SHOT, value, 2);
        copy.networkUpdate(0.02f, 0.0f);
    }
    EXPECT_EQ(host.bullets.size(), 2u); // gun 2 twice: replayed shots take no round
    EXPECT_EQ(copy.getHandGunRounds(2), 12);
    copy.uninit();
}

TEST_F(HandGunCharacterTest, TheGunDisplaysReport)
{
    initGunner("gun = guns/" + std::string(64, 'x') + "\n");
    host.missionMessages.clear();
    ASSERT_TRUE(bot.selectHandGun(0));
    tick();
    std::vector<SHandGunReport> r = reports();
    ASSERT_FALSE(r.empty());
    EXPECT_STREQ(r.back().name, "guns/pistol.txt");
    EXPECT_EQ(r.back().contentName, 4);
    EXPECT_EQ(r.back().selected, 0);
    EXPECT_EQ(r.back().capacity, 6);
    EXPECT_EQ(r.back().rounds, 12);
    EXPECT_EQ(r.back().delegated, 0);
    // A name of 64 characters does not fit: an empty name.
    tick(30);
    ASSERT_TRUE(bot.selectHandGun(2));
    tick();
    r = reports();
    EXPECT_EQ(r.back().selected, 2);
    EXPECT_STREQ(r.back().name, "");
    tick(30);
    ASSERT_TRUE(bot.selectHandGun(-1));
    tick();
    r = reports();
    EXPECT_EQ(r.back().selected, -1);
    EXPECT_EQ(r.back().rounds, 0);
}

TEST_F(HandGunCharacterTest, ReArmingAtTheAirfieldRefillsAHolsteredGun)
{
    initGunner("ReArmTime = 2\n");
    bot.setHandGunRounds(0, 3); // into the magazine; the reserve stays
    const int32_t left = bot.getHandGunRounds(0);
    EXPECT_LT(left, 12);
    EXPECT_EQ(bot.getHandGunStock(0), 12);
    EXPECT_TRUE(bot.needsHandGunReArm());
    // Re-arming at code 1 (factor 1): the whole of "ReArmTime".
    vehicle.damage.setMaintenanceState(0x100);
    tick(50);
    EXPECT_NEAR(bot.getReArmProgress(), 0.5f, 1e-4f);
    // Drawing a gun restarts the count.
    ASSERT_TRUE(bot.selectHandGun(0));
    tick();
    EXPECT_EQ(bot.getReArmProgress(), 0.0f);
    tick(30);
    ASSERT_TRUE(bot.selectHandGun(-1));
    tick(98);
    EXPECT_EQ(bot.getHandGunRounds(0), left);
    EXPECT_GT(bot.getReArmProgress(), 0.95f);
    tick(3); // 100 steps of 0.01 (the last one may fall short of 1 in floats)
    EXPECT_EQ(bot.getHandGunRounds(0), 12);
    EXPECT_FALSE(bot.needsHandGunReArm());
    // Without the service the progress falls back to 0.
    vehicle.damage.setMaintenanceState(0);
    tick();
    EXPECT_EQ(bot.getReArmProgress(), 0.0f);
    for (int16_t index : {-1, 3})
    {
        EXPECT_EQ(bot.getHandGunRounds(index), 0);
        bot.setHandGunRounds(index, 5); // ignored
    }
}

TEST_F(HandGunCharacterTest, AimingPosesFollowTheLookAtMostEvery25Ticks)
{
    initGunner();
    ASSERT_EQ(bot.getMotion().getActionState(), BOT_SEATED);
    ASSERT_TRUE(bot.selectHandGun(0));
    auto lookTicks = [this](float yaw, int count) {
        for (int i = 0; i < count; ++i)
        {
            bot.setHeadAngles(0.0f, 0.0f, yaw);
            tick();
        }
    };
    lookTicks(0.0f, 30);
    EXPECT_EQ(bot.getAimingPose(), 1);
    int32_t word = 0;
    ASSERT_TRUE(bot.getCommandI(CHARACTER_CMD_ACTION, &word));
    EXPECT_EQ(word & 0xFF, BOT_AIMING2);
    EXPECT_EQ((word >> 16) & 0xFF, 7); // the gun's aiming state
    EXPECT_EQ(playing(bot.getCurrentAnimator()), "");  // no figure: nothing plays
    EXPECT_EQ(bot.getMotion().getActionState(), BOT_SEATED); // the person's own state stays
    // Looking well to the side (the head step pulls the look back a little every tick).
    lookTicks(2.0f, 20);
    EXPECT_EQ(bot.getAimingPose(), 1); // not yet 25 ticks since the change
    lookTicks(2.0f, 10);
    EXPECT_EQ(bot.getAimingPose(), 2);
    ASSERT_TRUE(bot.getCommandI(CHARACTER_CMD_ACTION, &word));
    EXPECT_EQ(word & 0xFF, BOT_AIMING3);
    tick(30);
    ASSERT_TRUE(bot.selectHandGun(-1));
    tick();
    EXPECT_EQ(bot.getAimingPose(), -1);
    ASSERT_TRUE(bot.getCommandI(CHARACTER_CMD_ACTION, &word));
    EXPECT_EQ(word & 0xFF, BOT_SEATED);
}

namespace
{
// The first-person gun: a head with its own figure on the person.
class FirstPersonGunTest : public HandGunCharacterTest
{
protected:
    void initFirstPerson()
    {
        const std::string figure =
            figureWith("keyframes = Figures/Gun.kfr\nframescount = 100\nfps = 10\nargalias = 1, 1\n",
                       {"idle", "aiming", "aiming_empty", "fire", "fire_last", "reload", "aim_zoom"});
        const std::string keys = "animator = " + writeTestFile("gun_figure.txt", figure) + "\nGunVisArg = 30\nGunScaleArg = 31\n";
        parse(headReader, keys);
        ASSERT_TRUE(gunHead.init(&headReader, SObjectAttr{}));
        initBot("gun = guns/pistol.txt\ngun = guns/scope.txt\n");
        bot.setHead(&gunHead);
        gunHead.setParent(&bot);
        bot.setLocalFlags(bot.getLocalFlags() | BOT_LOCAL_PLAYER_INPUT);
        seat();
        step();
    }
    ~FirstPersonGunTest() override
    {
        gunHead.clearParent();
        bot.setHead(&head);
        gunHead.uninit();
    }
    void step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            tick();
            gunHead.update(0.02f);
        }
    }
    void fire()
    {
        host.buffer.setControl("BC_GUNFIRE", 1.0f, 1 << inputinterface::BUTTON_PRESSES_SHIFT);
        step();
        host.buffer.setControl("BC_GUNFIRE", 0.0f, 0);
    }
    // The name on the head's first track, and on its second (the incoming one while blending).
    std::string track(int index) const
    {
        return gunHead.getAnimator()->getTrackAnimationName(gunHead.getAnimChannel(), index);
    }
    std::string shown() const { return track(1).empty() ? track(0) : track(1); }
    float arg(int32_t id)
    {
        TAnimationVals list;
        gunHead.collectArgValues(list);
        for (int i = 0; i < list.size(); ++i)
            if (list[i].m_iId == id)
                return list[i].m_fValue;
        return -99.0f;
    }
    CFGREADER headReader;
    CBotHead gunHead{0x1002, 5, &host};
};
} // namespace

TEST_F(FirstPersonGunTest, DrawingAimsFiringAndReloadingPlayOnTheHeadsFigure)
{
    initFirstPerson();
    ASSERT_NE(gunHead.getAnimator(), nullptr);
    EXPECT_EQ(gunHead.getAnimChannel(), 1);
    EXPECT_NE(shown(), "aiming"); // no gun: no aim
    vehicle.setCanopyOpen(1.0f);
    ASSERT_TRUE(bot.selectHandGun(0));
    step();
    EXPECT_EQ(shown(), "idle"); // a new gun: idle first
    EXPECT_EQ(arg(30), 0.0f);
    step(60); // drawn, idle settled: the aim
    EXPECT_EQ(shown(), "aiming");
    EXPECT_FLOAT_EQ(arg(30), 0.046875f); // the gun's visible-gun value
    EXPECT_EQ(arg(31), 0.0f);            // no headset
    EXPECT_FALSE(gunHead.isZoomActive()); // "zoom" is not in "aiming"
    float fov = 7.0f;
    EXPECT_FALSE(gunHead.getViewAngles(&fov));
    EXPECT_FLOAT_EQ(fov, -1.0f * 0.017453292f); // the drawn pistol has no sight field

    fire();
    EXPECT_EQ(shown(), "fire");
    for (int i = 0; i < 4; ++i)
    {
        step(30);
        fire();
    }
    step(30);
    fire(); // the sixth: without a lock time the magazine is refilled at once
    EXPECT_EQ(bot.getHandGun(0)->getLoaded(0), 6);
    EXPECT_EQ(shown(), "reload");
}

TEST_F(FirstPersonGunTest, TheLastRoundHasItsOwnAnimationBeforeTheReload)
{
    initFirstPerson();
    vehicle.setCanopyOpen(1.0f);
    ASSERT_TRUE(bot.selectHandGun(1)); // two rounds a magazine, a lock of 10 ticks
    step(60);
    fire();
    EXPECT_EQ(shown(), "fire");
    step(30);
    fire();
    EXPECT_EQ(bot.getHandGun(1)->getLoaded(0), 0);
    EXPECT_EQ(shown(), "fire_last");
    step(10); // the lock runs out
    EXPECT_EQ(bot.getHandGun(1)->getLoaded(0), 2);
    EXPECT_EQ(shown(), "reload");
}

TEST_F(FirstPersonGunTest, AScopedGunsAimTurnsTheSightZoomOn)
{
    initFirstPerson();
    vehicle.setCanopyOpen(1.0f);
    ASSERT_TRUE(bot.selectHandGun(1));
    step(60);
    EXPECT_EQ(shown(), "aim_zoom");
    EXPECT_FLOAT_EQ(arg(30), 0.25f);
    for (int i = 0; i < 60 && !gunHead.isZoomActive(); ++i)
        step(); // the aim takes the first track once the blend is over
    EXPECT_TRUE(gunHead.isZoomActive());
    EXPECT_EQ(gunHead.getSightZoom(), 1.0f);
    float fov = 0.0f;
    EXPECT_TRUE(gunHead.getViewAngles(&fov));
    EXPECT_NEAR(fov, 20.0f * 0.017453292f, 1e-6f);
    // Holstered: idle again, the zoom off, the field of view left alone.
    step(30);
    ASSERT_TRUE(bot.selectHandGun(-1));
    step(40);
    EXPECT_EQ(shown(), "idle");
    EXPECT_FALSE(gunHead.isZoomActive());
    EXPECT_EQ(gunHead.getSightZoom(), -1.0f);
    fov = 3.0f;
    EXPECT_FALSE(gunHead.getViewAngles(&fov));
    EXPECT_EQ(fov, 3.0f);
}
