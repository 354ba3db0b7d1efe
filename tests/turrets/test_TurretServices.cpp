/*
 * Each test builds a turret from a short configuration text, drives one of its services directly
 * and checks the state it leaves behind. The test doubles record what guns, radio and flare
 * launches were asked for, while sounds and relayed flares are read and written as command values
 * on the turret. The services covered are triggers and ammunition, reload requests, canopy and
 * window, sights, flares, cameras, air, hit material, movement deviation and the aiming gates.
 * Children are attached by pointer, so tests detach the bots, cameras and carriers they made
 * before those locals go out of scope.
 */
#include "TurretTestDoubles.h"

#include "turrets/TurretIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace SimulationSystem;

namespace
{
// A turret that counts the flares it is asked to launch.
class CFlareCountingTurret : public CTurret
{
public:
    using CTurret::CTurret;
    // Records the request instead of launching, so the vector's size is the number of launches and
    // its entries are the colours in launch order.
    bool launchFlare(float, int32_t colour) override
    {
        colours.push_back(colour);
        return true;
    }
    std::vector<int32_t> colours;
};
} // namespace

TEST(TurretGuns, TriggersReachTheGunAtThePlaceOfTheCurrentGroup)
{
    // Position 0 (current) lays guns 1 and 2: place 1 of its group is gun 2.
    STestTurret t("defaultturretpos = 0\nTurretsPos { defaultturretpos = 1 }\nTurretsPos { }\n"
                  "TurretsGun { LinkedTurretPos = 1 }\nTurretsGun { LinkedTurretPos = 0 }\n"
                  "TurretsGun { LinkedTurretPos = 0 }\ndefaultgun = 1\n");
    ASSERT_EQ(t->getCurrentPositionIndex(), 0);
    t->setCannonTriggers(true);
    EXPECT_FALSE(t.gun(0).cannon);
    EXPECT_FALSE(t.gun(1).cannon);
    EXPECT_TRUE(t.gun(2).cannon);
    t->setMachineGunTriggers(true);
    EXPECT_TRUE(t.gun(2).machineGun);
    EXPECT_FALSE(t.gun(1).machineGun);
    // The cannon flag of gun 2 is still true from the first call. It ends false although the next
    // call asks for true, so disabled triggers clear a held trigger rather than merely ignoring
    // the new request.
    t->setTriggersEnabled(false);
    t->setCannonTriggers(true);
    EXPECT_FALSE(t.gun(2).cannon);

    // Without a default gun every gun hears the triggers.
    STestTurret all("TurretsPos { }\nTurretsGun { }\nTurretsGun { }\n");
    all->setCannonTriggers(true);
    EXPECT_TRUE(all.gun(0).cannon);
    EXPECT_TRUE(all.gun(1).cannon);
    // Index -1 stands for all guns together. Selecting the next gun from there does not enter the
    // group, so the triggers keep reaching each of them.
    all->selectNextGun();
    EXPECT_EQ(all->getCurrentGunIndex(), -1);
}

TEST(TurretGuns, GunSelectionLocksAndAmmunition)
{
    STestTurret t("TurretsPos { }\nTurretsGun { }\nTurretsGun { }\nTurretsGun { }\ndefaultgun = 2\n");
    // Set before the selection changes, because the gun left behind gets its unload command within
    // that same call.
    t.gun(2).unloads = true;
    t->selectNextGun();
    EXPECT_EQ(t->getCurrentGunIndex(), 0); // wraps at the group's size
    // The reloader's filter has moved with the selection, from the default gun 2 to gun 0.
    EXPECT_EQ(t->getReloader().m_iGunFilter, 0);
    EXPECT_EQ(t.gun(2).unloadCommands, 1); // the gun left behind is emptied
    t->toggleSafetyLocks();
    EXPECT_TRUE(t.gun(0).safety && t.gun(1).safety && t.gun(2).safety);
    t->nextAmmunitionSet(); // only for all guns of the group
    EXPECT_EQ(t.gun(0).setSwitches, 0);

    // No default gun is given here, so the ammunition switch addresses the whole group, unlike
    // above where one gun was selected and nothing switched.
    STestTurret group("TurretsPos { }\nTurretsGun { Rounds = 0 }\nTurretsGun { Rounds = 4 }\n");
    group.gun(0).unloads = true;
    group->nextAmmunitionSet();
    EXPECT_EQ(group.gun(0).setSwitches, 1);
    // One change of the ammunition set sends two unload commands to this gun, so the count is not
    // a count of switches.
    EXPECT_EQ(group.gun(0).unloadCommands, 2);
    EXPECT_TRUE(group->groupHasAmmo(0, false));
    EXPECT_EQ(group->getGunRounds(1, 0), 4);
    // Index 2 lies past the two guns; the answer is 0 rounds rather than a failure.
    EXPECT_EQ(group->getGunRounds(2, 0), 0);
    // Gun 0 holds nothing, and one gun that falls short fails the question for the group even
    // though gun 1 has 4 rounds.
    EXPECT_FALSE(group->allGunsHaveRoundsBeyond(2, 0));
    // The same rounds answer false here and true once ammunition is limited: an empty gun alone
    // does not call for rearming.
    EXPECT_FALSE(group->needsRearm());
    group->setLimitAmmo(true);
    EXPECT_TRUE(group->needsRearm()); // gun 0: 0 rounds below capacity - 1
    group.gun(1).deviation = 0.3f;
    EXPECT_FLOAT_EQ(group->getMaxDeviationLevel(), 0.3f);
    group->unloadGun(1);
    EXPECT_EQ(group.gun(1).unloadCommands, 1);
}

TEST(TurretGuns, TheReloaderAsksTheGunsAndTheRadioCrewSaysSo)
{
    struct SCase
    {
        int type;
        bool announced;
    };
    // Every case gets a turret and host of its own, so the radio list starts empty and its size
    // tells exactly what this one request said.
    for (const SCase c : {SCase{12, true}, SCase{13, true}, SCase{11, false}})
    {
        // The temporary string lives only until this declaration is complete, so the text has to
        // be read within the constructor.
        STestTurret t(("TurretType = " + std::to_string(c.type) + "\nTurretsPos { }\nTurretsGun { }\n").c_str());
        CBotBody bot(0x5000, 5u, &t.host, GOT_BOT);
        bot.setLife(0.5f);
        ASSERT_TRUE(t->attachChild(&bot, 0));
        t.gun(0).needsReload = true;
        t->requestReload();
        EXPECT_EQ(t.gun(0).reloads, 1);
        // This has to be an ASSERT: the checks below index the first message, which would be out
        // of bounds in an empty list.
        ASSERT_EQ(t.host.radio.size(), c.announced ? 1u : 0u);
        if (c.announced)
        {
            EXPECT_EQ(t.host.radio[0].first, "radmn_reload");
            // The message carries the id of the bot in the seat, not that of the turret.
            EXPECT_EQ(t.host.radio[0].second, 0x5000);
        }
        // The bot is declared after the turret and is therefore destroyed first; without the
        // detach the turret would be left with a pointer to a dead child.
        t->detachChild(&bot);
    }
    // Nothing needs a reload: without auto-recharge the reloadable guns are asked.
    STestTurret manual("TurretsPos { }\nTurretsGun { }\n");
    manual.gun(0).reloadable = true;
    manual->requestReload();
    EXPECT_EQ(manual.gun(0).reloads, 1);
    STestTurret automatic("AutoRecharge = 1\nTurretsPos { }\nTurretsGun { }\n");
    // The gun is in the same state as the manual turret's, so the AutoRecharge key alone keeps it
    // from being asked.
    automatic.gun(0).reloadable = true;
    automatic->requestReload();
    EXPECT_EQ(automatic.gun(0).reloads, 0);
}

TEST(TurretCanopy, LockOpenAndCloseSoundsFollowTheMask)
{
    // Mask 9 is 1 + 8. The lock sounds when the canopy leaves the closed end and when it comes
    // back to it, and stays quiet at the open end, so the lock command finishes at 2.
    STestTurret t("AutoCanopy = 0\ncanopytime = 0.1\ncanopyLockSoundMask = 9\n");
    t->setCanopyOpenRequest(true);
    t->updateCanopy(0.02f);
    // With a canopy time of 0.1 a step of 0.02 covers 0.02 / 0.1 = 0.2 of the way, so five steps
    // make the full travel.
    EXPECT_NEAR(t->getCanopy().m_fOpen, 0.2f, 1e-6f);
    t->updateCanopySounds();
    EXPECT_FLOAT_EQ(command(*t.turret, CMD_CANOPY_LOCK_SOUND), 1.0f);
    EXPECT_FLOAT_EQ(command(*t.turret, CMD_CANOPY_OPEN_SOUND), 1.0f);
    // A sound that has not played yet stands at -1, and its first playing brings it to 1.
    EXPECT_FLOAT_EQ(command(*t.turret, CMD_CANOPY_CLOSE_SOUND), -1.0f);
    EXPECT_FLOAT_EQ(command(*t.turret, CMD_CANOPY_MOVE_SOUND), 0.75f);
    // The sounds are updated after each movement step, so a canopy that starts or arrives is
    // noticed before the next step changes it again.
    for (int i = 0; i < 4; ++i)
    {
        t->updateCanopy(0.02f);
        t->updateCanopySounds();
    }
    EXPECT_FLOAT_EQ(t->getCanopy().m_fOpen, 1.0f);
    EXPECT_TRUE(t->isCanopyOpen());
    EXPECT_FLOAT_EQ(command(*t.turret, CMD_CANOPY_LOCK_SOUND), 1.0f); // reaching open: bit 2 not set
    // One more step with no way left to go: the movement sound falls from 0.75, its value while
    // moving, to 0.5.
    t->updateCanopy(0.02f);
    t->updateCanopySounds();
    EXPECT_FLOAT_EQ(command(*t.turret, CMD_CANOPY_MOVE_SOUND), 0.5f);
    // Closing from the open end: the close sound; reaching closed: the lock (bit 8).
    t->setCanopyOpenRequest(false);
    for (int i = 0; i < 5; ++i)
    {
        t->updateCanopy(0.02f);
        t->updateCanopySounds();
    }
    EXPECT_FLOAT_EQ(command(*t.turret, CMD_CANOPY_CLOSE_SOUND), 1.0f);
    EXPECT_FLOAT_EQ(command(*t.turret, CMD_CANOPY_LOCK_SOUND), 2.0f);
    // Closing leaves the open sound at its one playing.
    EXPECT_FLOAT_EQ(command(*t.turret, CMD_CANOPY_OPEN_SOUND), 1.0f);
}

TEST(TurretCanopy, AnAutomaticCanopyNeedsACarrierAndALivingGunner)
{
    STestTurret t("canopytime = 1\nCanopyOpenByDefault = 0\n");
    // With neither carrier nor gunner the canopy stays shut, although half a second would have
    // opened it halfway.
    t->updateCanopy(0.5f);
    EXPECT_FLOAT_EQ(t->getCanopy().m_fOpen, 0.0f);
    STestCarrier site(&t.host, GOT_VEHICLE);
    CControlled& carrier = site.body;
    ASSERT_TRUE(carrier.attachChild(t.turret.get(), 0));
    CBotBody bot(0x5000, 5u, &t.host, GOT_BOT);
    ASSERT_TRUE(t->attachChild(&bot, 0));
    // The carrier has no crew of its own: the canopy opens.
    t->updateCanopy(0.5f);
    EXPECT_FLOAT_EQ(t->getCanopy().m_fOpen, 0.5f);
    // A life just above zero is already too little for a gunner. The canopy then stops where it
    // is, at 0.5, and neither opens further nor closes.
    bot.setLife(0.005f);
    t->updateCanopy(0.5f);
    EXPECT_FLOAT_EQ(t->getCanopy().m_fOpen, 0.5f);
    t->detachChild(&bot);
    carrier.detachChild(t.turret.get());
}

TEST(TurretWindow, AnAlignedWindowOpensAfterTheCarriersWait)
{
    STestTurret t("AutoWindow = 0\nWindowOpenByDefault = 1\nwindowtime = 1\n");
    EXPECT_TRUE(t->isWindowOpen());
    STestCarrier site(&t.host, GOT_VEHICLE);
    CControlled& carrier = site.body;
    ASSERT_TRUE(carrier.attachChild(t.turret.get(), 0));
    CBotBody bot(0x5000, 5u, &t.host, GOT_BOT);
    ASSERT_TRUE(t->attachChild(&bot, 0));
    // Aligned from the start (counter -1): open request.
    t->updateWindow(0.1f);
    EXPECT_TRUE(t->getWindow().m_bOpenRequest);
    EXPECT_FLOAT_EQ(t->getWindow().m_fOpen, 1.0f);
    t->updateCanopySounds();
    // The window was open from the start and had no way to go, so its sound rests at 0.5. The
    // window's sounds are published by the canopy's sound update.
    EXPECT_FLOAT_EQ(command(*t.turret, CMD_WINDOW_OPEN_SOUND), 0.5f);
    // Writes through the const reference to put the window into the state where no wait has been
    // set. The next update sets one that ends 1000 past the carrier's present tick count, and
    // shuts the window meanwhile: 1 - 0.1 / 1 = 0.9.
    const_cast<STurretWindow&>(t->getWindow()).m_iWaitCounter = 0;
    t->updateWindow(0.1f);
    EXPECT_EQ(t->getWindow().m_iWaitCounter, carrier.getBodyTicks() + 1000);
    EXPECT_FALSE(t->getWindow().m_bOpenRequest);
    EXPECT_NEAR(t->getWindow().m_fOpen, 0.9f, 1e-6f);
    t->updateCanopySounds();
    EXPECT_FLOAT_EQ(command(*t.turret, CMD_WINDOW_CLOSE_SOUND), 0.75f);
    t->updateWindow(0.1f);
    EXPECT_FALSE(t->getWindow().m_bOpenRequest); // the carrier's tick has not reached it
    t->detachChild(&bot);
    carrier.detachChild(t.turret.get());
}

TEST(TurretSights, EightSightsAtMostAndOnlyWithTwoValues)
{
    // Ten entries are listed. The one with a single value is dropped, and of the nine left eight
    // are kept.
    STestTurret t("dgroup optics { }\ndgroup body { }\n"
                  "Sights { SightDGroup = optics, 0.5\nSightDGroup = body\nSightDGroup = body, 0.1\n"
                  "SightDGroup = none, 0.1\nSightDGroup = optics, 0.2\nSightDGroup = optics, 0.3\n"
                  "SightDGroup = optics, 0.4\nSightDGroup = optics, 0.6\nSightDGroup = optics, 0.7\n"
                  "SightDGroup = body, 0.9 }\n");
    EXPECT_EQ(t->getSightCount(), 8);
    EXPECT_TRUE(t->hasIntactSight());
    // Full damage to this group breaks the sights that hang on it, yet one intact sight on another
    // group is enough for the turret.
    t->findByName("optics")->applyDamage(-1, 1.0f);
    EXPECT_TRUE(t->hasIntactSight()); // "body" above 0.1
    t->findByName("body")->applyDamage(-1, 1.0f);
    EXPECT_FALSE(t->hasIntactSight());
    // A turret without any sights counts as having an intact one, so a missing configuration does
    // not read as damage.
    STestTurret none("");
    EXPECT_TRUE(none->hasIntactSight());
}

TEST(TurretFlares, ANetworkCopyLaunchesOncePerNewCounter)
{
    CTurretTestHost host;
    CFlareCountingTurret copy(0x7000, 5u, &host, GOT_VEHICLE_TURRET);
    copy.setNetReplica();
    // No flare command has arrived yet, and relaying then must not be taken for a first launch.
    copy.relayFlare(0.02f);
    EXPECT_TRUE(copy.colours.empty());
    struct SStep
    {
        float value;
        size_t launches;
    };
    // The tens carry the counter and the last digit the colour plus one: 12 is counter 1, colour
    // 1; 22 is counter 2, colour 1; 33 is counter 3, colour 2. Repeating 22 launches nothing, as
    // its counter is not new. Converting 3.0e9 or infinity to a 32-bit integer is undefined in
    // C++, so the range has to be checked on the float.
    for (const SStep step : {SStep{12.0f, 1}, SStep{22.0f, 2}, SStep{22.0f, 2}, SStep{0.4f, 2}, SStep{33.0f, 3},
                            // Beyond the counter's range: no launch of ours.
                            SStep{999.9f, 3}, SStep{3.0e9f, 3}, SStep{INFINITY, 3}})
    {
        copy.setCommand(CMD_TURRET_FLARE, step.value, 0);
        copy.relayFlare(0.02f);
        EXPECT_EQ(copy.colours.size(), step.launches) << step.value;
    }
    EXPECT_EQ(copy.colours, (std::vector<int32_t>{1, 1, 2}));
    // The values beyond the range have not touched the stored counter, which still holds the 3
    // from 33.
    EXPECT_EQ(copy.getLastReceivedFlareCounter(), 3);
    // The owning peer relays nothing.
    CFlareCountingTurret owner(0x7001, 5u, &host, GOT_VEHICLE_TURRET);
    owner.setCommand(CMD_TURRET_FLARE, 12.0f, 0);
    owner.relayFlare(0.02f);
    EXPECT_TRUE(owner.colours.empty());
}

TEST(TurretCameras, IndicesCountOnlyAttachedTurretCameras)
{
    STestTurret t("TurretsPos { LockVisorCamera = 1 }\n");
    CTurretCamera first(0x8000, 5u, &t.host);
    CTurretCamera second(0x8001, 5u, &t.host);
    CVisorCamera visor(0x8002, 5u, &t.host);
    CPhysicsBody other(0x8003, 5u, &t.host, 0);
    ASSERT_TRUE(t->attachChild(&first, 0));
    ASSERT_TRUE(t->attachChild(&second, 0));
    ASSERT_TRUE(t->attachChild(&visor, 0));
    ASSERT_TRUE(t->attachChild(&other, 0));
    // Indices start at 1 and 0 means not found, for turret cameras and visors alike. The visor and
    // the plain body are attached too, but do not shift the numbers.
    EXPECT_EQ(t->getTurretCameraIndex(&first), 1);
    EXPECT_EQ(t->getTurretCameraIndex(&second), 2);
    EXPECT_EQ(t->getTurretCameraIndex(&other), 0);
    EXPECT_EQ(t->findVisorIndex(&visor), 1);
    EXPECT_EQ(t->findVisorIndex(&first), 0);
    EXPECT_EQ(t->nextVisorCamera(nullptr), &visor);
    // The walk starts from null and ends with null after the last visor; it does not wrap around.
    EXPECT_EQ(t->nextVisorCamera(&visor), nullptr);
    EXPECT_TRUE(t->isLookLocked());
    t->detachChild(&first);
    // The index moved from 2 to 1 when the first camera left, so an index must not be kept across
    // a detach.
    EXPECT_EQ(t->getTurretCameraIndex(&second), 1);
    EXPECT_EQ(t->getTurretCameraIndex(&first), 0);
    t->detachChild(&visor);
    EXPECT_EQ(t->findVisorIndex(&visor), 0);
    t->detachChild(&second);
    t->detachChild(&other);
    // Without "DenyDisabledTurretCamera" the turret camera is never denied.
    EXPECT_FALSE(t->isTurretCameraDenied());
    STestTurret deny("DenyDisabledTurretCamera = 1\n");
    EXPECT_TRUE(deny->isTurretCameraDenied()); // no positions: aiming not allowed
}

TEST(TurretCameras, VisorCamerasServeOnlyThePlayersGunner)
{
    STestTurret t("TurretsPos { }\n");
    CVisorCamera visor(0x8002, 5u, &t.host);
    ASSERT_TRUE(t->attachChild(&visor, 0));
    CBotBody bot(0x5000, 5u, &t.host, GOT_BOT);
    ASSERT_TRUE(t->attachChild(&bot, 1));
    // The canopy is shut first so that the bot's input flag alone decides the next two checks.
    t->setCanopyOpen(0.0f);
    bot.setLocalFlags(0);
    t->updateVisorCameras();
    EXPECT_FALSE(visor.isEnabled());
    bot.setLocalFlags(BOT_LOCAL_PLAYER_INPUT);
    t->updateVisorCameras();
    EXPECT_TRUE(visor.isEnabled());
    // Half open is already enough to switch the visor off, even for the player's own gunner.
    t->setCanopyOpen(0.5f);
    t->updateVisorCameras();
    EXPECT_FALSE(visor.isEnabled());
    t->detachChild(&bot);
    t->detachChild(&visor);
}

TEST(TurretAir, WithoutARootCarrierTheQueriesAreNeutral)
{
    STestTurret t("GunGasPoisoning = 0.3, 0.7\n");
    EXPECT_FLOAT_EQ(t->getGasConcentration(), 0.0f);
    // The two rates come straight from the configured pair and need no carrier, while gas,
    // ventilation and emission fall back to 0, 1 and 0.
    EXPECT_FLOAT_EQ(t->getPoisoningRate(), 0.3f);
    EXPECT_FLOAT_EQ(t->getRecoveryRate(), 0.7f);
    EXPECT_FLOAT_EQ(t->getVentilation(), 1.0f);
    EXPECT_EQ(t->addGasEmission(nullptr, 1.0f), 0);
}

TEST(TurretDamage, TheHitMaterialDependsOnTheCarrier)
{
    STestTurret t("");
    EXPECT_EQ(t->getMaterialType(nullptr, nullptr), MT_ARMOR);
    STestCarrier site(&t.host, GOT_PLANE);
    CControlled& plane = site.body;
    ASSERT_TRUE(plane.attachChild(t.turret.get(), 0));
    // The call is the same as before; being attached to a plane is what turns armour into metal.
    EXPECT_EQ(t->getMaterialType(nullptr, nullptr), MT_METAL);
    plane.detachChild(t.turret.get());
    // "SpawnTrash" answers false without a debris entry of that id.
    EXPECT_FALSE(t->spawnTrash(3));
}

TEST(TurretMovement, DeviationFollowsTheAccelerationAndSmooths)
{
    STestTurret t("accelDirK = 1\naccelDirSmooth = 0.5\naccelSideK = 1\naccelSideSmooth = 1\n");
    // Standing still: nothing moves.
    for (int i = 0; i < 3; ++i)
        t->updateMovementDeviation(0.02f);
    EXPECT_FLOAT_EQ(t->getMoveDeviation()[0], 0.0f);
    EXPECT_FLOAT_EQ(t->getMoveDeviation()[1], 0.0f);
    // No crew bot: the gunner's values are 0.
    EXPECT_FLOAT_EQ(t->getBotDeviation()[0], 0.0f);
}

TEST(TurretMovement, AChangeOfVelocityDeflectsAndASteadyOneSmoothsBack)
{
    STestTurret t("accelDirK = 1\naccelDirSmooth = 0.5\naccelSideK = 1\naccelSideSmooth = 0.25\n");
    // The turret's own velocity, as its body holds it; forward is x, the
    // side z (an unturned turret).
    float* velocity = const_cast<float*>(t->getVelocity());
    struct SStep
    {
        float v[3];
        float forward, side;
    };
    // On the side, 0.02 / 0.02 s gives 1 m/s2. A smoothing of 0.25 takes a quarter of it at once,
    // with the sign reversed: -0.25. When the velocity holds steady, three quarters remain after
    // each step: -0.25 * 0.75 = -0.1875.
    const SStep steps[] = {
        {{0, 0, 0}, 0, 0},
        {{5, 0, 0}, 0, 0}, // the first steps take the velocity as it is
        {{5, 0, 0}, 0, 0},
        {{5.01f, 0, 0}, 0.125f, 0}, // 0.5 m/s2 forward: 0.5 * 0.5, smoothed by half
        {{5.01f, 0, 0}, 0.0625f, 0},
        {{5.01f, 0, 0}, 0.03125f, 0},
        {{5.01f, 0, 0.02f}, 0.015625f, -0.25f}, // 1 m/s2 aside
        {{5.01f, 0, 0.02f}, 0.0078125f, -0.1875f},
    };
    int k = 0;
    for (const SStep& step : steps)
    {
        // The velocity is written before the update, which compares it with the one from the step
        // before.
        std::copy(step.v, step.v + 3, velocity);
        t->updateMovementDeviation(0.02f);
        // 5.01 has no exact float value, so the acceleration is only close to 0.5 and the result
        // needs a tolerance.
        EXPECT_NEAR(t->getMoveDeviation()[0], step.forward, 1e-4f) << "step " << k;
        EXPECT_NEAR(t->getMoveDeviation()[1], step.side, 1e-4f) << "step " << k;
        ++k;
    }
}

TEST(TurretAiming, TheGatesFollowTheCanopyAndTheGuns)
{
    STestTurret t("NoAimIfGunsDamaged = 1\nStopIfAimingProhibited = 1\nTurretsPos { SeatArg = 3 }\nTurretsGun { }\n");
    EXPECT_TRUE(t->isAimingAllowed());
    EXPECT_FALSE(t->mustStopAiming());
    EXPECT_FALSE(t->isSightUsable()); // the seat is up
    t->getPosition(0)->m_fSeatValue = 0.0f;
    EXPECT_TRUE(t->isSightUsable());
    // The sight was usable a moment ago, so the gun's damage alone closes all three gates.
    t.gun(0).damage = 1.0f;
    EXPECT_FALSE(t->isAimingAllowed());
    EXPECT_TRUE(t->mustStopAiming());
    EXPECT_FALSE(t->isSightUsable());

    // A caller that knows the turret only as a CControlled gets the same refusal.
    CControlled& asBody = *t.turret;
    EXPECT_FALSE(asBody.allowsAiming());

    STestTurret closed("NoAimingWhenClosed = 1\nTurretsPos { }\n");
    // A canopy halfway open still counts as closed for this key; fully open it lets the gunner
    // aim.
    closed->setCanopyOpen(0.5f);
    EXPECT_FALSE(closed->isAimingAllowed());
    closed->setCanopyOpen(1.0f);
    EXPECT_TRUE(closed->isAimingAllowed());
}
