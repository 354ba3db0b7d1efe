// Whether a mount's tick keeps to itself, so that its carrier takes it onto
// a worker: a mount set up on its carrier, its AI gunner seated, unhurt and
// holding no button, its guns quiet, steps apart; each thing that reaches
// past it and its crew keeps it serial, and undone lets it step apart again.
#include "TurretGunDoubles.h"

#include "characters/BotTypes.h"

#include "objects/Controller.h"
#include "objects/Damage.h"

#include "platform/input/ControlValue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace SimulationSystem;

namespace
{
constexpr int32_t kButton = 10;
constexpr char kDown = static_cast<char>(inputinterface::BUTTON_DOWN);

class CNetworkGunHost : public CGunTestHost
{
public:
    // Answers from a plain field, so a test can enter and leave a network game between two
    // questions to the mount.
    int32_t getNetworkMode() const override { return networkMode; }
    int32_t networkMode = 0;
};

class CGunnerAI : public CController
{
public:
    CGunnerAI(ISimulationHost* host, int32_t gid, const char* config) : CController(gid, host, GOT_BOT)
    {
        CFGREADER reader;
        reader.ParseText(config, std::strlen(config), "gunner.txt");
        // In the constructor's body the button already exists and virtual calls already reach this
        // class's createInputs, so the input table can safely take the button's address during
        // initialisation.
        initController(&reader, SObjectAttr{}, BOT_INPUT_TABLE_SIZE);
    }
    // The table holds a pointer to a member, so the entry is valid only as long as this controller
    // lives.
    void createInputs() override { inputItems()[kButton] = &button; }
    inputinterface::ButtonValue button{inputinterface::CONTROL_BUTTON, "button", nullptr};
};

// A mount of one machine gun over a fake model on a carrier, its gunner in
// the seat under his AI.
class TurretUpdateGroupTest : public ::testing::Test
{
protected:
    // The extra keys are appended to the common text, which lets a derived fixture change the
    // mount's configuration before it is initialised.
    explicit TurretUpdateGroupTest(int32_t carrierType = GOT_STATIC, const char* keys = "")
        : carrier(&host, carrierType)
    {
        // Both makers have to be in place before the mount is initialised: gun() and model() cast
        // without a check and rely on the objects these functions make.
        setTurretGunMaker(&makeTurretMachineGun);
        setTurretGunModelMaker(&makeFakeGunModel);
        const std::string text = "TurretsPos { }\nTurretsGun { MG = 1 }\ngunammunition0 { bulletconfig = a.txt }\n"
                                 "ammunition0 { gunammunition0 = 0 }\nattach 0 { }\n" +
                                 std::string(keys);
        reader.ParseText(text.c_str(), text.size(), "mount.txt");
        mount = std::make_unique<CTurret>(0x4000, 7u, &host);
        EXPECT_TRUE(mount->init(&reader, SObjectAttr{}));
        EXPECT_TRUE(carrier.body.attachChild(mount.get(), 0));
        gunner.setInfoFlags(gunner.getInfoFlags() | BOT_INFO_ALIVE);
        gunner.setActionState(BOT_SEATED);
        EXPECT_TRUE(mount->attachChild(&gunner, 0));
        gunner.addController(&ai);
        gunner.addController(&human);
        EXPECT_TRUE(gunner.selectController(true));
    }
    // The controllers, the gunner and the mount are taken apart before the members are destroyed.
    // The gunner and his controllers are declared after the mount and would otherwise die while
    // still linked to it. The makers are global and are reset, so that no later test inherits
    // them.
    ~TurretUpdateGroupTest() override
    {
        gunner.removeController(&ai);
        gunner.removeController(&human);
        mount->detachChild(&gunner);
        carrier.body.detachChild(mount.get());
        mount->uninit();
        setTurretGunMaker(nullptr);
        setTurretGunModelMaker(nullptr);
    }
    void step(int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
            mount->simulate(0.02f);
    }
    CTurretsMachineGun& gun() { return *static_cast<CTurretsMachineGun*>(mount->getGun(0)); }
    CFakeGunModel& model() { return *static_cast<CFakeGunModel*>(gun().getGunModel()); }

    // The host comes first because the carrier, the gunner and the controllers take its address
    // when they are built; it is also destroyed last.
    CNetworkGunHost host;
    STestCarrier carrier;
    CFGREADER reader;
    CFGREADER trash;
    std::unique_ptr<CTurret> mount;
    CBot gunner{0x5000, 5, &host, GOT_BOT};
    // The two controllers differ in the artificial key. The true or false given to
    // selectController picks between them, which is how the cases put a person at the gun.
    CGunnerAI ai{&host, 0x5100, "artificial = 1\ncontrolledtype = none\n"};
    CGunnerAI human{&host, 0x5200, "artificial = 0\ncontrolledtype = none\n"};
};
} // namespace

TEST_F(TurretUpdateGroupTest, AQuietMountUnderItsAIGunnerStepsApartAfterItsFirstTicks)
{
    ASSERT_EQ(mount->getGunCount(), 1);
    // Two ticks are not enough and the third is, which is why the other tests begin with step(3).
    step(2);
    EXPECT_FALSE(mount->canStepApart()) << "its first ticks set it up";
    step();
    EXPECT_TRUE(gun().isQuiet());
    EXPECT_TRUE(mount->canStepApart());
    EXPECT_TRUE(mount->canStepApartWithCarrier());
    step(50);
    EXPECT_TRUE(mount->canStepApart()) << "it stays apart while it lies quiet";
}

TEST_F(TurretUpdateGroupTest, WhatReachesPastTheMountAndItsCrewKeepsItSerial)
{
    step(3);
    ASSERT_TRUE(mount->canStepApart());
    // Each entry makes one change and takes it back fully. An undo that left something behind
    // would fail the check after it, and every later case as well.
    const struct
    {
        const char* what;
        std::function<void()> make;
        std::function<void()> undo;
    } cases[] = {
        {"the main trigger held", [&] { mount->setTrigger(true); }, [&] { mount->setTrigger(false); }},
        {"the secondary trigger held", [&] { mount->setSecondaryTrigger(true); },
         [&] { mount->setSecondaryTrigger(false); }},
        {"the mount counting down to its removal", [&] { mount->setRemovalCountdown(5); },
         [&] { mount->setRemovalCountdown(-1); }},
        {"the mount marked for removal", [&] { mount->markForRemoval(true); }, [&] { mount->markForRemoval(false); }},
        {"a network game", [&] { host.networkMode = 1; }, [&] { host.networkMode = 0; }},
        {"a damaged mount", [&] { CDamage::setHealthCommand(mount.get(), 0.5f, 0); },
         [&] { CDamage::setHealthCommand(mount.get(), 1.0f, 0); }},
        {"cases to throw", [&] { mount->getEntries().emplace_back(&trash, mount.get()); },
         [&] { mount->getEntries().clear(); }},
        {"a carrier that shows the crew's panel", [&] { carrier.body.setInfoFlags(carrier.body.getInfoFlags() | 1); },
         [&] { carrier.body.setInfoFlags(carrier.body.getInfoFlags() & ~1u); }},
        {"a hurt gunner", [&] { gunner.setLife(0.9f); }, [&] { gunner.setLife(1.0f); }},
        {"the gunner's button held", [&] { ai.button.setValue(kDown); }, [&] { ai.button.setValue(0); }},
        {"a person at the gun", [&] { gunner.selectController(false); }, [&] { gunner.selectController(true); }},
        {"nobody at the gun", [&] { gunner.deselectController(); }, [&] { gunner.selectController(true); }},
        {"a gunner out of his seat", [&] { gunner.setActionState(BOT_STAND); },
         [&] { gunner.setActionState(BOT_SEATED); }},
        {"a dead gunner", [&] { gunner.setInfoFlags(gunner.getInfoFlags() & ~BOT_INFO_ALIVE); },
         [&] { gunner.setInfoFlags(gunner.getInfoFlags() | BOT_INFO_ALIVE); }},
        {"a reload asked of the gun", [&] { gun().requestReload(); }, [&] { gun().clearReloadRequest(); }},
        {"a gun whose trigger is pulled", [&] { gun().setMachineGunTrigger(true); },
         [&] { gun().setMachineGunTrigger(false); }},
        {"a gun told to fire", [&] { mount->setCommand(CMD_TURRET_GUN_FIRE, 0.35f, kGunFireCommandFlags); },
         [&] { mount->setCommand(CMD_TURRET_GUN_FIRE, 0.05f, kGunFireCommandFlags); }},
    };
    // No tick runs between a change and its check, so canStepApart has to read these conditions at
    // the moment it is asked rather than from the last step. The check after the undo also proves
    // the starting point for the next case.
    for (const auto& c : cases)
    {
        c.make();
        EXPECT_FALSE(mount->canStepApart()) << c.what;
        c.undo();
        EXPECT_TRUE(mount->canStepApart()) << "undone: " << c.what;
    }
}

// The model moves in the gun's step and by the gun's commands: a step that
// leaves it busy, or a command that may move it, keeps the mount serial
// until a step finds it at rest again.
TEST_F(TurretUpdateGroupTest, AGunModelThatIsNotAtRestKeepsTheMountSerial)
{
    step(3);
    ASSERT_TRUE(mount->canStepApart());
    const struct
    {
        const char* what;
        std::function<void(CFakeGunModel&)> make;
        std::function<void(CFakeGunModel&)> undo;
    } cases[] = {
        {"rounds released", [](CFakeGunModel& m) { m.released = 1; }, [](CFakeGunModel& m) { m.released = 0; }},
        {"a magazine being changed", [](CFakeGunModel& m) { m.reloading = true; },
         [](CFakeGunModel& m) { m.reloading = false; }},
    };
    for (const auto& c : cases)
    {
        c.make(model());
        // Unlike the conditions above, the model's state is looked at in the gun's step, so a tick
        // must pass before the mount can know of it.
        step();
        EXPECT_FALSE(mount->canStepApart()) << c.what;
        c.undo(model());
        int ticks = 0;
        // The mount may need several ticks to settle. The limit of 100 turns a mount that stays
        // serial for good into a failed check instead of an endless loop.
        for (; ticks < 100 && !mount->canStepApart(); ++ticks)
            step();
        EXPECT_LT(ticks, 100) << "undone: " << c.what;
    }
}

TEST_F(TurretUpdateGroupTest, ACommandThatMayMoveTheGunModelIsSeenBeforeTheNextStep)
{
    step(3);
    ASSERT_TRUE(mount->canStepApart());
    // What the commands start shows in the model at once.
    model().reloading = true;
    // The ammunition limit is set to the opposite of its present value, so that the command is a
    // real change whatever the gun started with.
    const struct
    {
        const char* what;
        std::function<void()> command;
    } commands[] = {
        {"a reload", [&] { gun().reload(); }},
        {"an unload", [&] { gun().unloadCommand(); }},
        {"another ammunition set", [&] { gun().setAmmunitionSet(0); }},
        {"a repair", [&] { gun().repair(0.5f); }},
        {"damage", [&] { gun().applyDamage(0.1f); }},
        {"unlimited ammunition", [&] { gun().setLimitAmmo(!gun().isLimitAmmo()); }},
    };
    for (const auto& c : commands)
    {
        // No step follows the command before the check. The command itself has to make the mount
        // look at the model again; otherwise a worker could take a mount whose model is already
        // moving.
        c.command();
        EXPECT_FALSE(mount->canStepApart()) << c.what;
        // A step finds the model at rest again once it is.
        model().reloading = false;
        // The model is at rest before this tick, and the tick is what finds that out and lets the
        // mount step apart again.
        step();
        EXPECT_TRUE(mount->canStepApart()) << "after " << c.what;
        // Busy again, so that the next command also meets a model that is not at rest.
        model().reloading = true;
    }
    model().reloading = false;
    // The trigger's and safety lock's commands only set what the next step
    // moves toward: the model still rests.
    step();
    gun().setMachineGunTrigger(true);
    // Released before the check, because a held trigger keeps the mount serial by itself.
    gun().setMachineGunTrigger(false);
    gun().setSafetyLock(true);
    EXPECT_TRUE(mount->canStepApart());
}

namespace
{
class TurretOnPlatformTest : public TurretUpdateGroupTest
{
protected:
    TurretOnPlatformTest() : TurretUpdateGroupTest(GOT_PHYS_PLATFORM) {}
};
} // namespace

TEST_F(TurretOnPlatformTest, AMountOnAPlatformStaysSerial)
{
    // 50 ticks are far more than the three a mount needs to set itself up, so the refusal below
    // cannot come from its first ticks.
    step(50);
    // The quiet gun is ruled out as the cause, which leaves the kind of carrier.
    EXPECT_TRUE(gun().isQuiet());
    EXPECT_FALSE(mount->canStepApart()) << "a platform's gun state is published";
}

namespace
{
class TurretOfARadioCrewTest : public TurretUpdateGroupTest
{
protected:
    TurretOfARadioCrewTest() : TurretUpdateGroupTest(GOT_STATIC, "TurretType = 12\n") {}
};

class TurretWithSignalFlaresTest : public TurretUpdateGroupTest
{
protected:
    TurretWithSignalFlaresTest() : TurretUpdateGroupTest(GOT_STATIC, "FlarePath = \"flares.txt\"\n") {}
};
} // namespace

TEST_F(TurretOfARadioCrewTest, ACrewThatSaysAReloadOnTheRadioStaysSerial)
{
    step(50);
    EXPECT_TRUE(gun().isQuiet());
    EXPECT_FALSE(mount->canStepApart());
    // Only this one reason is tested; the mask may hold others at the same time.
    EXPECT_NE(mount->getSerialReasons() & CTurret::SERIAL_RADIO_CREW, 0);
}

TEST_F(TurretWithSignalFlaresTest, AMountWithSignalFlaresStaysSerialUntilItsFlaresGo)
{
    step(50);
    EXPECT_TRUE(gun().isQuiet());
    EXPECT_FALSE(mount->canStepApart());
    // The reason is checked by its own bit, since canStepApart alone would not tell flares from
    // any other cause.
    EXPECT_NE(mount->getSerialReasons() & CTurret::SERIAL_FLARES, 0);
}

TEST_F(TurretUpdateGroupTest, ARemovalCountedDownKeepsTheMountSerialToItsEnd)
{
    step(3);
    ASSERT_TRUE(mount->canStepApart());
    mount->setRemovalCountdown(2);
    // A count of 2 takes three ticks to end in the mark. The mount is asked before each tick,
    // since the tick that is about to run may be the one that marks it.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(mount->canStepApart()) << "tick " << i;
        step();
    }
    EXPECT_TRUE(mount->isMarkedForRemoval());
    // The reason changes hands here: the countdown no longer holds the mount, but the mark it left
    // does, so there is no gap in which the mount could step apart.
    EXPECT_EQ(mount->getSerialReasons() & CTurret::SERIAL_REMOVAL, 0) << "the count is over";
    EXPECT_FALSE(mount->canStepApart());
}
