/*
 * Loads guns from config texts held in memory, fires them, and checks the ammunition, timing,
 * sounds, events and bullets that follow. A gun reaches its host and its shooter id through the
 * owner; the host serves the texts and records the bullets, while the owner records the sounds. A
 * text must be in the host's map before loadConfig asks for it. The tests advance time by calling
 * update with 0.02 s, so seconds in a text are checked as ticks: 0.5 s is 25.
 */
#include "BulletTestHost.h"

#include "characters/HandGun.h"

#include "ballistics/BatchBallistics.h"
#include "ballistics/BatchHost.h"
#include "ballistics/BatchItem.h"

#include "platform/common/CfgReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>

using namespace SimulationSystem;

namespace
{
// Gun files by name and a bullet record for every shot.
class CGunHost : public CBulletTestHost
{
public:
    // Parses a text on its first request and returns the same reader afterwards, so the pointer
    // stays good while the host lives. A text changed after that request is not parsed again. An
    // unknown path gives null, which the missing-file case relies on.
    CFGREADER* getCachedConfig(const char* path) override
    {
        auto found = files.find(path);
        if (found == files.end())
            return nullptr;
        std::unique_ptr<CFGREADER>& reader = readers[path];
        if (!reader)
        {
            reader = std::make_unique<CFGREADER>();
            reader->ParseText(found->second.c_str(), found->second.size(), path);
        }
        return reader.get();
    }

    std::map<std::string, std::string> files;
    std::map<std::string, std::unique_ptr<CFGREADER>> readers;
};

class CGunOwner : public IHandGunOwner
{
public:
    ISimulationHost* getHandGunHost() override { return &host; }
    int32_t getShooterId() const override { return shooter; }
    void triggerSoundEvent(uint8_t slot) override { sounds.push_back(slot); }

    CGunHost host;
    // Reaches the bullet unchanged: a test that leaves it at -1 expects -1 as the bullet's
    // shooter.
    int32_t shooter = -1;
    std::vector<int> sounds;
};

// With 20 rounds and a capacity of 7, the gun starts with 7 loaded and 13 in reserve. The reload
// delay of 2 s is 100 ticks.
constexpr const char* PISTOL = "NarrowFOV = 1\nLockTime = 0.5\nDeviation = 2\nFOV = 30\nContentName = pistol, 4\n"
                               "Anim_Fire = shoot\nclip {\n StartSpeed = 300\n Ammo = 20\n Capacity = 7\n ReloadDelay = 2\n"
                               " FName = bullets/pistol\n FireSound = 3, 4\n ReloadSound = 5\n}\n";

class HandGunTest : public ::testing::Test
{
protected:
    HandGunTest()
    {
        owner.host.files["guns/pistol.txt"] = PISTOL;
        gun.loadConfig("guns/pistol.txt");
    }
    // Fires entry 0 from rest as a live, unreplicated shot. Without spawn the round, lock and
    // events can be tested with no bullet involved.
    bool shoot(bool spawn = false) { return gun.fire(0, at, ahead, still, 0, false, spawn); }
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            gun.update(0.02f);
    }
    CGunOwner owner;
    // Declared after owner because it keeps a pointer to it: the owner is built first and
    // destroyed last.
    CHandGun gun{&owner};
    const double at[3] = {1.0, 2.0, 3.0};
    const double ahead[3] = {1.0, 0.0, 0.0};
    const float still[3] = {0.0f, 0.0f, 0.0f};
};
} // namespace

TEST_F(HandGunTest, ReadsItsFileAndKeepsDefaultsWithoutOne)
{
    EXPECT_TRUE(gun.isNarrowFov());
    EXPECT_EQ(gun.getLockTime(), 25);
    EXPECT_NEAR(gun.getDeviation(), 2.0f * 3.14159265f / 180.0f, 1e-6f);
    EXPECT_NEAR(gun.getFov(), 30.0f * 3.14159265f / 180.0f, 1e-6f);
    EXPECT_EQ(gun.getContentName(), "pistol");
    EXPECT_EQ(gun.getContentId(), 4);
    EXPECT_EQ(gun.getAnimationName(2), "shoot");
    // The text names no animation for this slot, so the built-in name must survive loading.
    EXPECT_EQ(gun.getAnimationName(4), "reload");
    ASSERT_EQ(gun.getEntries().size(), 1u);
    const SHandGunClip& clip = *gun.getEntries()[0];
    EXPECT_EQ(clip.reloadDelay, 100);
    EXPECT_EQ(clip.fireSound, 3);
    EXPECT_EQ(clip.fireSound2, 4);
    EXPECT_EQ(clip.reloadSound, 5);
    EXPECT_EQ(gun.getLoaded(0), 7);
    EXPECT_EQ(gun.getAmmoTotal(0), 20);
    // Indices just outside the single entry count as empty. 65535 is included because it turns
    // into -1 when narrowed to 16 bits.
    for (int index : {-1, 1, 0x10000 - 1})
        EXPECT_EQ(gun.getAmmoTotal(index), 0) << index;

    CHandGun bare(&owner);
    // A missing file is not a failure: loading succeeds, the defaults stay and there is no entry
    // to fire.
    EXPECT_TRUE(bare.loadConfig("guns/missing.txt"));
    EXPECT_TRUE(bare.getEntries().empty());
    EXPECT_NEAR(bare.getFov(), -3.14159265f / 180.0f, 1e-7f);
    EXPECT_EQ(bare.getVisAnimValue(), 0.046875f);
    EXPECT_FALSE(bare.fire(0, at, ahead, still, 0, false, false));
}

TEST_F(HandGunTest, LockTimeCapacityAndReserve)
{
    gun.setDrawn(true);
    EXPECT_EQ(gun.takeEvent(true), CHandGun::EVENT_DRAWN);
    EXPECT_TRUE(gun.isBusy());
    EXPECT_FALSE(shoot()); // drawing locks for half a second
    tick(25);
    EXPECT_FALSE(gun.isBusy());
    int shots = 0, loads = 0;
    // Twenty shots at 25 ticks and two reloads at 100 need about 700 ticks, so the limit of 2000
    // only stops a gun that never runs dry.
    for (int t = 0; t < 2000 && gun.getAmmoTotal(0) > 0; ++t)
    {
        if (shoot())
            ++shots;
        if (gun.takeEvent(true) == CHandGun::EVENT_RELOADED_FIRST)
        {
            ++loads;
            // The event shows up while the countdown still holds its full 100 ticks, so it marks
            // the start of the reload delay and not its end.
            EXPECT_EQ(gun.getEntries()[0]->reloadCountdown, 100);
        }
        tick();
    }
    EXPECT_EQ(shots, 20);
    EXPECT_EQ(loads, 2); // 7 loaded, then 7 and 6 from the reserve
    EXPECT_EQ(gun.getEntries()[0]->reserve, 0);
    // An attempt on the empty magazine fails but still locks the gun.
    tick(30);
    EXPECT_FALSE(shoot());
    EXPECT_EQ(gun.getLockCounter(), 25);

    // setRounds and refill.
    gun.setRounds(3);
    EXPECT_EQ(gun.getLoaded(0), 3);
    // Refilling returns to the text's stock of 20, split again into 7 and 13, and leaves the full
    // reload delay to wait out.
    gun.refill();
    EXPECT_EQ(gun.getLoaded(0), 7);
    EXPECT_EQ(gun.getEntries()[0]->reserve, 13);
    EXPECT_EQ(gun.getEntries()[0]->reloadCountdown, 100);
}

TEST_F(HandGunTest, AShotSpawnsABulletInItsConeWithItsShooter)
{
    owner.shooter = 0x4400;
    const float base[3] = {0.0f, 0.0f, 10.0f};
    ASSERT_TRUE(gun.fire(0, at, ahead, base, 0, true, true));
    ASSERT_EQ(owner.host.bullets.size(), 1u);
    const SBatchBullet& bullet = owner.host.bullets.front();
    EXPECT_EQ(owner.host.names.front(), "bullets/pistol");
    EXPECT_EQ(bullet.m_iShooterId, 0x4400);
    EXPECT_EQ(bullet.m_Header.m_Position[1], 2.0);
    EXPECT_NE(bullet.m_Header.m_uFlags & BATCH_REPLICATE, 0);
    EXPECT_EQ(bullet.m_uBulletFlags & BULLET_NO_HIT_EFFECTS, 0);
    // Within tan(2 degrees) of the direction at 300 m/s, plus the base.
    const float off[3] = {bullet.m_Velocity[0] / 300.0f - 1.0f, bullet.m_Velocity[1] / 300.0f,
                          (bullet.m_Velocity[2] - 10.0f) / 300.0f};
    // Taking off the base velocity and dividing by the start speed leaves the offset from the unit
    // direction. For a deviation of 2 degrees its length may reach tan(2 degrees), about 0.035;
    // the small extra term absorbs float rounding.
    EXPECT_LE(std::sqrt(off[0] * off[0] + off[1] * off[1] + off[2] * off[2]), std::tan(2.0f * 3.14159265f / 180.0f) + 1e-5f);
    EXPECT_EQ(owner.sounds, (std::vector<int>{3, 4}));
    EXPECT_EQ(gun.takeEvent(false), CHandGun::EVENT_FIRED_FIRST);
    EXPECT_EQ(gun.getLoaded(0), 6);

    // A replayed shot ignores the lock, takes no round and makes no hit effects.
    ASSERT_TRUE(gun.fire(0, at, ahead, base, 1, false, true));
    // No tick has run since the first shot, so its 25-tick lock was still on when the replayed one
    // went through.
    EXPECT_EQ(gun.getLoaded(0), 6);
    EXPECT_NE(owner.host.bullets.back().m_uBulletFlags & BULLET_NO_HIT_EFFECTS, 0);
    EXPECT_EQ(owner.host.bullets.back().m_Header.m_uFlags & BATCH_REPLICATE, 0);

    // An unknown bullet: the round is gone, no sound.
    owner.host.knowsBullets = false;
    owner.sounds.clear();
    // Runs the lock down first, so that the failure below comes from the unknown bullet and not
    // from the lock.
    tick(25);
    EXPECT_FALSE(gun.fire(0, at, ahead, base, 0, false, true));
    EXPECT_EQ(gun.getLoaded(0), 5);
    EXPECT_TRUE(owner.sounds.empty());
}

TEST_F(HandGunTest, WithoutDeviationTheBulletFliesAlongTheDirection)
{
    // Leaves out Deviation, so the default of no spread applies and the velocity can be checked
    // exactly: 100 along x plus the base of 1 gives 101.
    owner.host.files["guns/exact.txt"] = "clip {\n StartSpeed = 100\n Ammo = 1\n FName = b\n}\n";
    CHandGun exact(&owner);
    exact.loadConfig("guns/exact.txt");
    const float base[3] = {1.0f, 2.0f, 3.0f};
    ASSERT_TRUE(exact.fire(0, at, ahead, base, 0, false, true));
    const SBatchBullet& bullet = owner.host.bullets.back();
    EXPECT_FLOAT_EQ(bullet.m_Velocity[0], 101.0f);
    EXPECT_FLOAT_EQ(bullet.m_Velocity[1], 2.0f);
    EXPECT_FLOAT_EQ(bullet.m_Velocity[2], 3.0f);
    EXPECT_EQ(bullet.m_iShooterId, -1);
}

TEST_F(HandGunTest, UnlimitedEntriesRefillAndAnEmptyStockStaysQuiet)
{
    owner.host.files["guns/two.txt"] = "clip {\n Ammo = 2\n Capacity = 2\n ReloadSound = 7\n FName = b\n}\n"
                                       "clip {\n Ammo = 0\n ReloadSound = 8\n FName = b\n}\n";
    owner.host.files["guns/eight.txt"] = "clip {\n Ammo = 8\n}\nclip {\n Ammo = 8\n}\n";
    CHandGun two(&owner);
    two.loadConfig("guns/two.txt");
    two.setUnlimited(true);
    EXPECT_TRUE(two.fire(0, at, ahead, still, 0, false, false));
    // Follows the first shot without a tick, which works because the text sets no LockTime.
    EXPECT_TRUE(two.fire(0, at, ahead, still, 0, false, false));
    EXPECT_EQ(two.getLoaded(0), 0);
    // The two shots left sounds and an event behind. Both are cleared before the update so that
    // what is found afterwards belongs to the reload.
    owner.sounds.clear();
    two.takeEvent(true);
    two.update(0.02f);
    EXPECT_EQ(two.getLoaded(0), 2);
    EXPECT_EQ(two.takeEvent(true), CHandGun::EVENT_RELOADED_FIRST);
    EXPECT_EQ(owner.sounds, (std::vector<int>{7}));
    // The stock-0 entry never fires and, with nothing to reload, neither
    // sounds nor reports a reload on the following ticks.
    for (int t = 0; t < 5; ++t)
        two.update(0.02f);
    EXPECT_EQ(owner.sounds, (std::vector<int>{7}));
    EXPECT_EQ(two.takeEvent(true), CHandGun::EVENT_NONE);
    // Unlimited ammunition does not help an entry whose stock is 0.
    EXPECT_FALSE(two.fire(1, at, ahead, still, 0, false, false));

    CHandGun eight(&owner);
    eight.loadConfig("guns/eight.txt");
    // Rounds are handed out in entry order: the first takes its 8 and the remaining 2 go to the
    // second.
    eight.setRounds(10);
    EXPECT_EQ(eight.getLoaded(0), 8);
    EXPECT_EQ(eight.getLoaded(1), 2);
    eight.clearEntries();
    EXPECT_EQ(eight.getLoaded(0), 0);
}

TEST_F(HandGunTest, OutOfRangeCountsAndTimesAreHeldInBounds)
{
    // The stock stops at the 16-bit maximum, and the negative capacity and delay become 0. The
    // second sound keeps its low byte, so 300 is read as 44.
    owner.host.files["guns/huge.txt"] = "LockTime = 1e30\nclip {\n Ammo = 208888888888858985\n Capacity = -3\n"
                                        " ReloadDelay = -5\n FireSound = 1e20, 300\n}\n";
    CHandGun huge(&owner);
    huge.loadConfig("guns/huge.txt");
    EXPECT_EQ(huge.getStock(0), 32767);
    EXPECT_EQ(huge.getCapacity(0), 0);
    EXPECT_EQ(huge.getEntries()[0]->reloadDelay, 0);
    EXPECT_EQ(huge.getEntries()[0]->fireSound2, 300 & 0xFF);
    // Such a long time must not overflow into a negative lock; the exact limit is left open here.
    EXPECT_GT(huge.getLockTime(), 0);
    // A capacity of 0 does not cap the loaded rounds: all 99 go in beside the reserve of 32767.
    // The total is a 16-bit value, so 32866 reads as -32670.
    huge.setRounds(99);
    EXPECT_EQ(huge.getAmmoTotal(0), static_cast<int16_t>(99 + 32767));
}
