// The device framework: blocks matched to the prototypes, hubs and their
// clients, removal, the device's frame and world matrix.
#include "HullConfig.h"
#include "PlatformTestWorld.h"

#include "objects/ExpressionMan.h"

#include "tests/support/TestScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

using namespace platform_test;

namespace
{
// Builds platforms from short config texts and checks which devices come out, how they link to
// each other and where they sit in the world. Each test makes an SPlatform over the fixture's
// host, then reads devices by index, which counts created devices in block order and not the
// blocks themselves. From there a test steps the platform, moves the body, applies damage or
// removes devices, and reads the result back. The list behind steppedDevices() is shared between
// platforms, so it is emptied before a step is measured. The script tests also need a scratch
// working directory and scripts compiled before the platform is built.
class DeviceTest : public CDoublesTest
{
};

// The names come from the devices and not from the config, so they show the class's own spelling
// however the block wrote it.
std::vector<std::string> classNamesOf(const CPhysPlatform& platform)
{
    std::vector<std::string> names;
    for (const auto& device : platform.getDevices())
        names.emplace_back(device->getClassName());
    return names;
}
} // namespace

TEST_F(DeviceTest, PrototypesFollowTheClassOrderAndOnlyTwelveNamesRegister)
{
    SPlatform p(host, "");
    std::vector<std::string> prototypes;
    for (const auto& prototype : p->getPrototypes())
        prototypes.emplace_back(prototype->getClassName());
    // The registered doubles, in the platform's order of the twelve classes.
    EXPECT_EQ(prototypes, (std::vector<std::string>{"CWheelCar", "CWheelTrack", "CHubAuto", "CEngineDraft",
                                                    "CEngineCommonSystems", "CEngineCommon"}));
    // Refusal is reported through the return value: a name outside the twelve, a null factory and
    // a null name each give false.
    EXPECT_FALSE(registerDeviceClass("CWheelBarrow", &makeDevice<CWheelDouble>));
    EXPECT_FALSE(registerDeviceClass("CWheelCar", nullptr));
    EXPECT_FALSE(registerDeviceClass(nullptr, &makeDevice<CWheelDouble>));
    EXPECT_TRUE(p->getDevices().empty());
}

TEST_F(DeviceTest, BlocksAreMatchedToPrototypesWithoutLetterCase)
{
    // Nine blocks give six devices, because three have no matching prototype or are not device
    // blocks. Skipped blocks take no index: the cEngineCommonSystems block is seventh in the text
    // but device 3.
    SPlatform p(host, "device cwheelcar { name = a }\n"
                      "device CWHEELTRACK { name = b }\n"
                      "device CWheelCar { name = c }\n"
                      "device CHubGroup { name = no prototype of this class }\n"
                      "device CSpringThing { name = no such class }\n"
                      "engine CEngineCommon { name = not a device block }\n"
                      "device cEngineCommonSystems { name = e }\n"
                      "device CEngineCommon { name = f }\n"
                      "device ceNGINEdRAFT { name = g }\n");
    ASSERT_TRUE(p.initialised);
    EXPECT_EQ(classNamesOf(*p.body), (std::vector<std::string>{"CWheelCar", "CWheelTrack", "CWheelCar",
                                                               "CEngineCommonSystems", "CEngineCommon",
                                                               "CEngineDraft"}));
    // Two blocks of one class are two devices.
    ASSERT_NE(p.device<CWheelDouble>(0), p.device<CWheelDouble>(2));
    EXPECT_EQ(p.device<CWheelDouble>(0)->getName(), "a");
    EXPECT_EQ(p.device<CWheelDouble>(2)->getName(), "c");
    // The kind lists, in device order.
    EXPECT_EQ(p->getWheels().size(), 3u);
    // All three engine classes go into the one engine list, whichever of them the block named.
    EXPECT_EQ(p->getEngines().size(), 3u);
    EXPECT_TRUE(p->getHubs().empty());
    // The index is the position in the wheel list. It equals the device index here only because
    // the three wheels come first; 255 is the answer for no wheel.
    EXPECT_EQ(p->getWheelIndex(p.device<CWheelDouble>(2)), 2);
    EXPECT_EQ(p->getWheelIndex(nullptr), 255);
}

TEST_F(DeviceTest, ClassFilterMustBeginTheBlocksName)
{
    SPlatform p(host, "");
    CFGREADER config;
    const char* text = "device CEngineCommon { name = e }\ndevice CWheelCar { name = w }\n";
    config.ParseText(text, std::strlen(text), "Blocks.txt");
    // Block 1 is the wheel, so the "CEngine" filter turns it down even though its class has a
    // prototype.
    EXPECT_EQ(p->createDevice(config.GetBlock(1), "CEngine"), nullptr);
    // The filter is compared without letter case, as the lower-case "cengine" still accepts
    // CEngineCommon.
    CPhysDevice* engine = p->createDevice(config.GetBlock(0), "cengine");
    ASSERT_NE(engine, nullptr);
    EXPECT_STREQ(engine->getClassName(), "CEngineCommon");
    EXPECT_EQ(p->createDevice(nullptr, nullptr), nullptr);
    // A device made through createDevice joins the kind lists at once, and the refused calls have
    // added no engine.
    EXPECT_EQ(p->getEngines().size(), 1u);
}

TEST_F(DeviceTest, AHubIsFoundOnlyWhenItsBlockComesFirst)
{
    // The hub's name is looked up while the wheel itself is being created. "early" therefore finds
    // nothing, and the link is not made up for when the gearbox block follows.
    SPlatform p(host, "device CWheelCar { name = early; ControlHub = gearbox }\n"
                      "device CHubAuto { name = gearbox }\n"
                      "device CWheelCar { name = late; ControlHub = gearbox }\n"
                      "device CEngineCommon { name = engine; ControlHub = GEARBOX }\n"
                      "device CWheelCar { name = wrong kind; ControlHub = late }\n");
    auto* hub = p.device<CHubDouble>(1);
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(p.device<CWheelDouble>(0)->getControlHub(), nullptr);
    EXPECT_EQ(p.device<CWheelDouble>(2)->getControlHub(), hub);
    EXPECT_EQ(p.device<CPhysDevice>(3)->getControlHub(), nullptr); // names are compared exactly
    EXPECT_EQ(p.device<CPhysDevice>(4)->getControlHub(), nullptr); // "late" is no hub
    // Only "late" is registered as a client; the failed lookups leave no trace in the hub's
    // collection.
    EXPECT_EQ(hub->getClients(), (std::vector<CPhysDevice*>{p.device<CPhysDevice>(2)}));
    // The second argument is the beginning of a class name, so "CHub" finds a CHubAuto. Letter
    // case counts here, unlike in createDevice's filter.
    EXPECT_EQ(p->findDevice("gearbox", "CHub"), hub);
    EXPECT_EQ(p->findDevice("gearbox", "chub"), nullptr);
    EXPECT_EQ(p->findDevice("", nullptr), nullptr);
    EXPECT_EQ(p->findDevice("late", ""), p.device<CPhysDevice>(2));
}

TEST_F(DeviceTest, RemovingAHubOrAClientUnlinksTheOther)
{
    SPlatform p(host, "device CHubAuto { name = gearbox }\n"
                      "device CWheelCar { name = left; ControlHub = gearbox }\n"
                      "device CWheelCar { name = right; ControlHub = gearbox }\n");
    auto* hub = p.device<CHubDouble>(0);
    auto* left = p.device<CWheelDouble>(1);
    auto* right = p.device<CWheelDouble>(2);
    // A client removed first leaves the hub's collection without it.
    ASSERT_TRUE(p->removeDevice(left));
    // Removal must work on both sides of the link, otherwise the hub would keep a pointer to a
    // wheel the platform has dropped.
    EXPECT_EQ(hub->getClients(), (std::vector<CPhysDevice*>{right}));
    // A second removal is refused with false. From here on the test uses left only as a value to
    // look up and does not dereference it.
    EXPECT_FALSE(p->removeDevice(left));
    // Removing a device that is no longer a client returns the kNotAClient marker and leaves the
    // remaining client in place.
    EXPECT_EQ(hub->removeClient(left), CClientsCollection::kNotAClient);
    EXPECT_EQ(hub->getClients().size(), 1u);
    // A hub removed first leaves its clients without a hub.
    ASSERT_TRUE(p->removeDevice(hub));
    EXPECT_EQ(right->getControlHub(), nullptr);
    EXPECT_TRUE(p->getHubs().empty());
    // The hub's removal takes only the hub: the right wheel stays in the platform and in its wheel
    // list.
    EXPECT_EQ(p->getWheels(), (std::vector<CPhysWheel*>{right}));
}

TEST_F(DeviceTest, DevicesAreSteppedLastToFirstAndDisabledOnesOnlyOnCopies)
{
    const std::string config = "device CWheelCar { name = a }\ndevice CHubAuto { name = b }\n"
                               "device CEngineCommon { name = c }\n";
    SPlatform local(host, config);
    local.device<CPhysDevice>(1)->setEnabled(0);
    // The list keeps growing across steps and platforms, so it is cleared right before the step it
    // should describe.
    steppedDevices().clear();
    local.step();
    // With device 1 disabled the order is 2, 0. The skipped device's update count stays 0 as well.
    EXPECT_EQ(steppedDevices(), (std::vector<const CPhysDevice*>{local.device<CPhysDevice>(2), local.device<CPhysDevice>(0)}));
    EXPECT_EQ(local.device<CPhysDevice>(0)->getUpdateCount(), 1);
    EXPECT_EQ(local.device<CPhysDevice>(1)->getUpdateCount(), 0);

    // The last argument makes this platform a network copy, which steps device 1 although it is
    // disabled, giving 2, 1, 0.
    SPlatform copy(host, config, 0x1400, true);
    copy.device<CPhysDevice>(1)->setEnabled(0);
    steppedDevices().clear();
    copy.step();
    EXPECT_EQ(steppedDevices(), (std::vector<const CPhysDevice*>{copy.device<CPhysDevice>(2), copy.device<CPhysDevice>(1),
                                                                 copy.device<CPhysDevice>(0)}));
    // On a copy the hub goes through its replica step, and its update count still advances by one.
    EXPECT_EQ(copy.device<CHubDouble>(1)->replicaSteps, 1);
    EXPECT_EQ(copy.device<CHubDouble>(1)->getUpdateCount(), 1);
}

TEST_F(DeviceTest, WorldMatrixRowsAreDirectionUpSideAndOrigin)
{
    // The three wheels cover an ordinary offset with a direction not of unit length, a direction
    // parallel to the up axis, and vectors with too few numbers.
    SPlatform p(host, "device CWheelCar { localorigin = 1, 2, 3; localdir = 0, 0, 2 }\n"
                      "device CWheelCar { localdir = 0, 3, 0 }\n"
                      "device CWheelCar { localorigin = 1, 2; localdir = 1 }\n");
    // The temporary array lives until the end of this statement, so the pointer is valid only
    // during the call.
    p->CSolidProperty::setPosition(std::array<double, 3>{10, 20, 30}.data());
    // A turned body keeps its x and z axes away from the world's, so a mix-up of body and world
    // axes shows in the rows.
    p->setHeading(0.5f);
    // The matrices are worked out after the body has been placed, so that they and the frame read
    // below describe the same pose.
    for (size_t i = 0; i < 3; ++i)
        p.device<CPhysDevice>(i)->updateWorldMatrix();
    double frame[16];
    p->getCurrentWorldMatrix(frame);

    // Direction z (length 2, kept), up the body's up, side = direction x up.
    const double* m = p.device<CPhysDevice>(0)->getWorldMatrix();
    // Each row takes four elements: direction from 0, up from 4, side from 8 and origin from 12.
    for (int j = 0; j < 3; ++j)
    {
        EXPECT_NEAR(m[j], 2 * frame[8 + j], 1e-6) << j;
        EXPECT_NEAR(m[4 + j], frame[4 + j], 1e-6) << j;
        // The side row has unit length although the direction has length 2, so the cross product
        // is normalised while the direction is not.
        EXPECT_NEAR(m[8 + j], -frame[j], 1e-6) << j; // side = z x up = -x
        // The local origin 1, 2, 3 weights the body's x, y and z axes, and the body's own position
        // is added.
        EXPECT_NEAR(m[12 + j], 1 * frame[j] + 2 * frame[4 + j] + 3 * frame[8 + j] + frame[12 + j], 1e-6) << j;
    }
    EXPECT_EQ(m[15], 1.0);

    // A direction along the up axis: the side and up rows are zero.
    const double* up = p.device<CPhysDevice>(1)->getWorldMatrix();
    // Direction and up are parallel, so their cross product has no length to normalise. The rows
    // must be exactly zero and not the result of a division by zero.
    for (int j = 0; j < 3; ++j)
    {
        EXPECT_NEAR(up[j], 3 * frame[4 + j], 1e-6);
        EXPECT_EQ(up[4 + j], 0.0);
        EXPECT_EQ(up[8 + j], 0.0);
    }
    // Short vectors are ignored: origin at the body, direction zero.
    const double* bare = p.device<CPhysDevice>(2)->getWorldMatrix();
    for (int j = 0; j < 3; ++j)
    {
        EXPECT_EQ(bare[j], 0.0);
        EXPECT_NEAR(bare[12 + j], frame[12 + j], 1e-9);
    }
}

TEST_F(DeviceTest, AnOverflowingOrFarOffsetKeepsTheDefaultAndTheFrameStaysFinite)
{
    // 1e50 overflows a float to infinity; 1e6 m is beyond any body.
    SPlatform p(host, "device CWheelCar { localorigin = 1, 1e50, 0; localdir = 0, 1e50, 1 }\n"
                      "device CWheelCar { localorigin = 1e6, 0, 0; localdir = -1e6, 0, 0 }\n"
                      "device CWheelCar { localorigin = 0, -0.5, 2; localdir = 0, 0, 1 }\n");
    // One bad component rejects the whole vector: the 1 in "1, 1e50, 0" is dropped too and the
    // origin stays 0, 0, 0.
    for (size_t i = 0; i < 2; ++i)
    {
        const CPhysDevice* device = p.device<CPhysDevice>(i);
        for (int j = 0; j < 3; ++j)
        {
            EXPECT_EQ(device->getLocalOrigin()[j], 0.0f) << i << " " << j;
            EXPECT_EQ(device->getLocalDirection()[j], 0.0f) << i << " " << j;
        }
        p.device<CPhysDevice>(i)->updateWorldMatrix();
        // An infinity let through would spread, since infinity times a zero axis component is not
        // a number, and the row sums would carry it on.
        for (int j = 0; j < 16; ++j)
            EXPECT_TRUE(std::isfinite(device->getWorldMatrix()[j])) << i << " " << j;
    }
    // The counterpart to the refusals: small, negative and zero components pass, so the limit does
    // not reject normal offsets.
    EXPECT_EQ(p.device<CPhysDevice>(2)->getLocalOrigin()[2], 2.0f) << "an ordinary offset is read";
    EXPECT_EQ(p.device<CPhysDevice>(2)->getLocalDirection()[2], 1.0f);
}

TEST_F(DeviceTest, AttachedConvexCarriesTheDeviceAndWithoutAShapeTheBodyDoes)
{
    SPlatform bare(host, "device CWheelCar { AttachToConvex = turret; localorigin = 0, 0, 1 }\n");
    // Without a shape there is no convex to look up, so the name is ignored and the index is -1,
    // meaning the body itself.
    EXPECT_EQ(bare.device<CPhysDevice>(0)->getConvexIndex(), -1);

    SPlatform shaped(host, hullConfig("device CWheelCar { AttachToConvex = turret; localorigin = 0, 0, 1 }\n"
                                      "device CWheelCar { AttachToConvex = nothing }\n"),
                     0x1400);
    CPhysDevice* mounted = shaped.device<CPhysDevice>(0);
    EXPECT_EQ(mounted->getConvexIndex(), 1);
    // A name that matches no convex falls back to the body in the same way.
    EXPECT_EQ(shaped.device<CPhysDevice>(1)->getConvexIndex(), -1);
    float convex[16];
    mounted->getConvexMatrix(convex);
    // Elements 12 to 14 hold the convex's position in the body, which is the turret's pivot at 0,
    // 1.5, 0.5.
    EXPECT_FLOAT_EQ(convex[12], 0.0f);
    EXPECT_FLOAT_EQ(convex[13], 1.5f);
    EXPECT_FLOAT_EQ(convex[14], 0.5f);
    // The body is moved after the device was attached, so the origin read next has to follow the
    // body's present position.
    shaped->CSolidProperty::setPosition(std::array<double, 3>{100, 0, 0}.data());
    double origin[3];
    mounted->getWorldOrigin(origin);
    double frame[16];
    shaped->getCurrentWorldMatrix(frame);
    // The turret's pivot, then the local origin along z.
    EXPECT_NEAR(origin[0], frame[12], 1e-6);
    EXPECT_NEAR(origin[1], frame[13] + 1.5, 1e-6);
    // Along z the pivot's 0.5 and the local origin's 1 add up to 1.5.
    EXPECT_NEAR(origin[2], frame[14] + 1.5, 1e-6);
}

TEST_F(DeviceTest, DamageGroupAndItsDestruction)
{
    SPlatform p(host, "dgroup Gearbox { }\n"
                      "device CHubAuto { dgroup = gearbox }\n"
                      "device CHubAuto { dgroup = missing }\n");
    CPhysDevice* hub = p.device<CPhysDevice>(0);
    ASSERT_NE(hub->getDamageGroup(), nullptr);
    // The group is found although the case differs, "gearbox" against "Gearbox", while hub names
    // must match exactly.
    EXPECT_EQ(hub->getDamageGroup(), p->findByName("Gearbox"));
    // An unknown group leaves the pointer null, so callers have to check it before use.
    EXPECT_EQ(p.device<CPhysDevice>(1)->getDamageGroup(), nullptr);
    hub->destroyDamageGroup();
    // Destroying takes the group's life to 0 but leaves the group linked to the device.
    EXPECT_EQ(hub->getDamageGroup()->getLife(), 0.0f);
    p.device<CPhysDevice>(1)->destroyDamageGroup(); // nothing to destroy
}

TEST_F(DeviceTest, HubNoticesTheDriverOfEachTenthOfDamage)
{
    SPlatform p(host, "dgroup Gearbox { }\ndevice CHubAuto { dgroup = Gearbox }\n");
    auto* hub = p.device<CHubDouble>(0);
    SDamageGroup* group = hub->getDamageGroup();
    hub->simulate(0.02f); // not player-driven: nothing
    group->applyDamage(-1, 0.25f);
    // This call without a driver sends no notice, and it must not record the new level either, or
    // the drop would go unnoticed once the player takes over.
    hub->simulate(0.02f);
    EXPECT_TRUE(host.gui.empty());
    p->setLocalFlags(2);
    hub->simulate(0.02f); // 8 tenths, below the 10 seen first
    // The level is still 8 tenths, so the same damage is not announced twice.
    hub->simulate(0.02f);
    group->applyDamage(-1, 0.1f);
    hub->simulate(0.02f); // 7 tenths
    group->applyDamage(-1, 1.0f);
    hub->simulate(0.02f); // destroyed: -1, no notice
    // The two notices belong to the drops from 10 to 8 and from 8 to 7 tenths.
    ASSERT_EQ(host.gui.size(), 2u);
    EXPECT_EQ(host.gui[0].id, GUI_HUB_DAMAGED);
    EXPECT_EQ(host.gui[0].value, 1.0f);
    EXPECT_EQ(hub->getLastDamageTenths(), -1);
}

TEST_F(DeviceTest, HubInputsAndEngineQueries)
{
    SPlatform p(host, "device CHubAuto { name = hub }\n"
                      "device CEngineDraft { ControlHub = hub }\n"
                      "device CEngineDraft { }\n"
                      "dgroup Engine { }\n"
                      "device CEngineCommon { dgroup = Engine }\n");
    auto* hub = p.device<CHubDouble>(0);
    hub->setInput(1, 0.5f);
    // Input 7 is out of range: the value is not stored, and reading it back gives 0.
    hub->setInput(7, 3.0f);
    EXPECT_EQ(hub->getInput(1), 0.5f);
    EXPECT_EQ(hub->getInput(7), 0.0f);
    auto* driven = p.device<CPhysEngine>(1);
    auto* free = p.device<CPhysEngine>(2);
    // Both engines get the same control value. The free one returns it, while the driven one takes
    // its throttle from the hub.
    free->setControl(1, 0.6f);
    driven->setControl(1, 0.6f);
    EXPECT_FLOAT_EQ(free->getControlThrottle(), 0.6f);
    EXPECT_FLOAT_EQ(driven->getControlThrottle(), 0.0f); // the hub's answer
    free->setFeedbackSpindleSpin(3.0f);
    EXPECT_FLOAT_EQ(free->getFeedbackSpin(), 3.0f); // gear ratio 1

    // The common engine starts off, with its clutch in and no brakes; damage
    // stops it at a total life of 0.1 and forbids a start at 0.
    auto* common = p.device<CCommonEngineDouble>(3);
    EXPECT_FALSE(common->isWorking());
    EXPECT_EQ(common->getBrakes(), 0.0f);
    EXPECT_EQ(common->getClutch(), 1.0f);
    // Of the two classes compared, only the common engine reports arguments of its own.
    EXPECT_TRUE(common->hasEngineArguments());
    EXPECT_FALSE(free->hasEngineArguments());
    ASSERT_TRUE(common->setStarted(true));
    EXPECT_TRUE(common->isWorking());
    // A life of about 0.05 is under the running limit of 0.1 but above 0, so the engine stops and
    // could still be started.
    common->getDamageGroup()->applyDamage(-1, 0.95f);
    EXPECT_FALSE(common->isWorking());
    EXPECT_TRUE(common->canStart());
    common->getDamageGroup()->applyDamage(-1, 1.0f);
    EXPECT_FALSE(common->canRun());
    // Switching off succeeds even on a destroyed engine; only the start is refused.
    EXPECT_TRUE(common->setStarted(false));
    EXPECT_FALSE(common->setStarted(true));
}

namespace
{
// A scratch folder as the working directory, where the device scripts are
// written and their compiled units kept.
class DeviceScriptTest : public DeviceTest
{
protected:
    // The scratch folder has to be in place before the directories are created, because their
    // paths are relative to the working directory.
    void SetUp() override
    {
        DeviceTest::SetUp();
        m_folder.emplace(testScratchPath("device_script_"));
        std::filesystem::create_directories("LuaScripts/Scripts");
        std::filesystem::create_directories("LuaScripts/scb");
    }
    void TearDown() override
    {
        // The pointer refers to a manager local to the test body, which is gone by now, so it is
        // cleared before anything else can use it.
        host.expressionMan = nullptr;
        m_folder.reset();
    }
    // The temporary stream is closed at the end of the statement, so the script is complete on
    // disk when the compiler opens it.
    void writeScript(const char* name, const char* text) { std::ofstream(std::string("LuaScripts/Scripts/") + name) << text; }

private:
    // Optional, so that the folder is made in SetUp and removed in TearDown and not with the
    // fixture object.
    std::optional<CScratchFolder> m_folder;
};
} // namespace

TEST_F(DeviceScriptTest, TheScriptRunsOnceAtInitThenOnUpdateEachLocalStepWithTheUpdateCount)
{
    // The top-level AppendText runs once when the device is initialised; OnUpdate is exported so
    // that the device can find it as its update entry.
    writeScript("counting.txt", "extern auto AppendText(a, b);\nextern UpdateCount;\nAppendText(\"init \", UpdateCount);\n"
                                "export auto OnUpdate()\n{\n    AppendText(\"update \", UpdateCount);\n    return 0;\n}\n");
    writeScript("once.txt", "extern auto AppendText(a);\nAppendText(\"once\");\n");
    const std::string config = "device CWheelCar { script = LuaScripts\\Scripts\\counting.txt }\n"
                               "device CWheelCar { script = LuaScripts\\Scripts\\once.txt }\n"
                               "device CWheelCar { script = LuaScripts\\Scripts\\missing.txt }\n";
    {
        // The compiling manager lives only in this scope and is gone before the reading one is
        // created.
        CFGREADER reader;
        reader.ParseText(config.data(), config.size(), "Platform.txt");
        CExpressionMan compiling(false);
        compiling.compileConfigScripts(&reader);
        std::string errors;
        ASSERT_TRUE(compiling.flushCompileErrors(errors));
        // The missing script is reported with its path in lower case and does not keep the other
        // two from compiling.
        EXPECT_EQ(errors, "file not found: 'luascripts\\scripts\\missing.txt'\n"); // the only error
    }
    CExpressionMan reading(true);
    // This must be set before the platform is built, since the devices take their scripts during
    // construction. The manager is declared before p and so outlives it.
    host.expressionMan = &reading;
    SPlatform p(host, config);
    ASSERT_NE(p.device<CPhysDevice>(0)->getScriptInstance(), nullptr);
    EXPECT_GT(p.device<CPhysDevice>(0)->getUpdateEntry(), 0);
    ASSERT_NE(p.device<CPhysDevice>(1)->getScriptInstance(), nullptr);
    EXPECT_EQ(p.device<CPhysDevice>(1)->getUpdateEntry(), -1); // no OnUpdate: the first run stays the only one
    EXPECT_EQ(p.device<CPhysDevice>(2)->getScriptInstance(), nullptr);
    p.step(2);
    // Each argument of AppendText becomes its own text, hence the pairs. The count is raised
    // before OnUpdate runs, so the first step reports 1 and not 0.
    EXPECT_EQ(host.texts, (std::vector<std::string>{"init ", "0", "once", "update ", "1", "update ", "2"}));

    // A network copy steps its devices without their scripts.
    host.texts.clear();
    SPlatform copy(host, config, 0x1400, true);
    // Cleared again after construction, so that the check covers only what the steps write.
    host.texts.clear();
    copy.step(2);
    EXPECT_TRUE(host.texts.empty());
    EXPECT_EQ(copy.device<CPhysDevice>(0)->getUpdateCount(), 2);
}
