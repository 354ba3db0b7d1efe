// The controlled body: configuration, entrances, protection, detail
// arguments and interior visibility, the borrowed position, the crew member
// with its controls, telemetry, the per-tick steps and the script functions.
#include "ControlledTestHost.h"

#include "objects/ArmorBox.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

using namespace SimulationSystem;

namespace
{
const float kForward[3] = {1, 0, 0};

// The return value is the binding's own answer, so false means the function refused its arguments.
// An unknown name also returns false but records a test failure first, so a check that expects a
// refusal cannot pass on a misspelt name.
bool callScript(CControlled& body, const char* name, ScriptValue* args, int32_t count, ScriptValue& result)
{
    for (const auto& entry : body.getFunctions())
        if (std::strcmp(entry.name.text().c_str(), name) == 0)
            return entry.binding->call(args, count, &result, nullptr);
    ADD_FAILURE() << "no function " << name;
    return false;
}
} // namespace

TEST(Controlled, ConfigurationKeysAndTheirDefaults)
{
    CControlledHost host;
    {
        // An empty text and a null text are different cases. Reading an empty text applies the
        // defaults of the keys (window 0, cockpit reflections on, one identity entrance), while
        // null reads nothing, as the next block shows (window 1, no reflections, no entrance).
        CTestControlled plain(host, "");
        EXPECT_FLOAT_EQ(plain.getCanopyOpen(), 1.0f);
        EXPECT_FLOAT_EQ(plain.getWindowOpen(), 0.0f);
        EXPECT_FLOAT_EQ(plain.getCockpitSafetyRate(), 1.0f);
        EXPECT_TRUE(plain.isInteriorVisible()); // transparent by default
        EXPECT_EQ(plain.getImageAttributes() & (IA_CONTROLLED | IA_COCKPITREFLECTIONS), IA_CONTROLLED | IA_COCKPITREFLECTIONS);
        EXPECT_TRUE(plain.getEjectInOrder());
        EXPECT_FALSE(plain.isCrewSite());
        EXPECT_EQ(plain.getEntranceCount(), 1); // the identity entrance
        EXPECT_FLOAT_EQ(plain.getCockpitFocusExtra(), 0.4f);
        EXPECT_FLOAT_EQ(plain.getCockpitFocus()[3], 0.0f);
        EXPECT_FLOAT_EQ(plain.getHeadBoxClosedMin()[0], -1.0f);
        EXPECT_FLOAT_EQ(plain.getHeadBoxOpenMax()[2], 1.0f);
    }
    {
        // Without a configuration the constructor's values stay.
        CTestControlled bare(host, nullptr, 0x1400);
        EXPECT_FLOAT_EQ(bare.getWindowOpen(), 1.0f);
        EXPECT_EQ(bare.getImageAttributes() & IA_COCKPITREFLECTIONS, 0);
        EXPECT_EQ(bare.getImageAttributes() & IA_CONTROLLED, IA_CONTROLLED);
        // The count is 0 here, yet asking for an entrance by index still gives a usable identity
        // transform, so a caller need not test the count first.
        EXPECT_EQ(bare.getEntranceCount(), 0);
        EXPECT_FLOAT_EQ(bare.getEntrance(3).m_Transform[0], 1.0f); // still an identity entrance
    }
    const std::string text = controlledFixture("Turret.txt");
    CTestControlled body(host, text.c_str(), 0x1800);
    EXPECT_FLOAT_EQ(body.getCanopyOpen(), 0.0f);
    EXPECT_FLOAT_EQ(body.getWindowOpen(), 1.0f);
    EXPECT_FLOAT_EQ(body.getCockpitSafetyRate(), 1.5f);
    EXPECT_EQ(body.getImageAttributes() & IA_COCKPITREFLECTIONS, 0);
    EXPECT_FALSE(body.getEjectInOrder());
    EXPECT_TRUE(body.isCrewSite());
    EXPECT_TRUE(body.getToggleUserAI());
    EXPECT_FLOAT_EQ(body.getCameraRestrict(), 0.25f);
    // Normalised direction; the angle with 3.14 / 180.
    EXPECT_FLOAT_EQ(body.getCockpitFocus()[1], 0.6f);
    EXPECT_FLOAT_EQ(body.getCockpitFocus()[2], 0.8f);
    // The tolerance is tight enough to tell the two factors apart: with pi instead of 3.14, a
    // right angle would be 1.5708, about 0.0008 away.
    EXPECT_NEAR(body.getCockpitFocus()[3], 1.57f, 1e-5f);
    EXPECT_FLOAT_EQ(body.getCockpitFocusExtra(), 0.7f);
    // Head boxes: a key with too few values keeps its axis's defaults.
    const float closedMin[3] = {-0.2f, -1, -0.5f}, closedMax[3] = {0.3f, 1, 0.5f};
    const float openMin[3] = {-1, -0.1f, -1}, openMax[3] = {1, 1.5f, 1};
    float unionMin[3], unionMax[3];
    // The head box without a state is the union of the closed and the open one. On the middle axis
    // the minimum is min(-1, -0.1) = -1 and the maximum is max(1, 1.5) = 1.5.
    body.getHeadBoxMin(unionMin);
    body.getHeadBoxMax(unionMax);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(body.getHeadBoxClosedMin()[i], closedMin[i]);
        EXPECT_FLOAT_EQ(body.getHeadBoxClosedMax()[i], closedMax[i]);
        EXPECT_FLOAT_EQ(body.getHeadBoxOpenMin()[i], openMin[i]);
        EXPECT_FLOAT_EQ(body.getHeadBoxOpenMax()[i], openMax[i]);
        EXPECT_FLOAT_EQ(unionMin[i], std::min(closedMin[i], openMin[i]));
        EXPECT_FLOAT_EQ(unionMax[i], std::max(closedMax[i], openMax[i]));
    }
    // A zero focus direction stays zero.
    CTestControlled zero(host, "CockpitFocus = 0, 0, 0, 90\n", 0x1C00);
    // Dividing by a length of zero would give NaN, which compares unequal to 0 and fails here. The
    // angle is still read: 90 * 3.14 / 180 = 1.57.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(zero.getCockpitFocus()[i], 0.0f);
    EXPECT_NEAR(zero.getCockpitFocus()[3], 1.57f, 1e-5f);
    // Known names only, sorted, once each.
    ASSERT_EQ(body.getBlockedControls().size(), 2);
    EXPECT_EQ(body.getBlockedControls()[0], 331);
    EXPECT_EQ(body.getBlockedControls()[1], 332);
}

TEST(Controlled, EntrancesAreReadAndChosenByDirection)
{
    CControlledHost host;
    const std::string text = controlledFixture("Turret.txt");
    CTestControlled body(host, text.c_str());
    ASSERT_EQ(body.getEntranceCount(), 4);
    const CControlled::SEntrance& first = body.getEntrance(0);
    // Rx(90): y turns into z; the translation is the position.
    EXPECT_NEAR(first.m_Transform[5], 0.0f, 1e-6f);
    // The entrance angles must be converted more exactly than the focus angle: with 3.14 / 180 the
    // cosine in element 5 would be about 0.0008, far outside the tolerance of 1e-6.
    EXPECT_NEAR(first.m_Transform[6], -1.0f, 1e-6f);
    EXPECT_NEAR(first.m_Transform[9], 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(first.m_Transform[12], 1.0f);
    EXPECT_FLOAT_EQ(first.m_Transform[13], 2.0f);
    EXPECT_FLOAT_EQ(first.m_Transform[14], 3.0f);
    EXPECT_FLOAT_EQ(first.m_JumpDir[1], 1.0f);
    EXPECT_EQ(first.m_bGroundAligned, 1);
    // Addresses are compared to show that an index out of range is clamped to the first or last
    // entrance: -5 gives 0, and 7 gives 3 with four entrances.
    EXPECT_EQ(&body.getEntrance(-5), &body.getEntrance(0));
    EXPECT_EQ(&body.getEntrance(7), &body.getEntrance(3));

    // Without falling out, a direction that fits no entrance ends at the fallback, entrance 2.
    // When falling out there is no such fallback: a direction that does not fit gives -1, so the
    // caller must be ready for no entrance at all.
    const struct
    {
        float direction[3];
        bool fallOut;
        int32_t expected;
    } cases[] = {
        {{1, 0, 0.2f}, false, 0},
        {{0.2f, 0, 1}, false, 1},
        {{0, 1, 0}, false, 2},      // no score above 0.5: the fallback
        {{0.5f, 0, 0}, false, 2},   // shorter than the selector
        {{-1, 0, 0}, false, 2},
        {{0, -0.1f, 0}, true, 3},   // falling out: any length
        {{0, 1, 0}, true, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(body.chooseEntrance(c.direction, c.fallOut), c.expected)
            << c.direction[0] << " " << c.direction[1] << " " << c.direction[2];

    // Directions are taken into the body frame: turned 90 degrees about y,
    // the body's forward points along the world's z and its right along -x.
    const float s = std::sqrt(0.5f);
    // A quaternion holds half the angle: for 90 degrees the sine and cosine of 45, both sqrt(0.5),
    // go into the y part and the scalar part in slot 3.
    body.orientation[1] = s;
    body.orientation[3] = s;
    stepBodies({&body});
    const float worldZ[3] = {0, 0, 1}, worldLeft[3] = {-1, 0, 0};
    EXPECT_EQ(body.chooseEntrance(worldZ, false), 0);
    EXPECT_EQ(body.chooseEntrance(worldLeft, false), 1);
    // World x is now the body's left, (0, 0, -1) in its own frame, which fits neither side
    // entrance and ends at the fallback. Before the turn nearly the same direction chose entrance
    // 0.
    EXPECT_EQ(body.chooseEntrance(kForward, false), 2);
}

TEST(Controlled, ProtectionBlendsTheClosedAndOpenBoxesByTheCanopy)
{
    struct SCase
    {
        const char* text;
        float canopy, expected;
    };
    // The result is closed * (1 - canopy) + open * canopy. SphereHitProtection stands for the
    // closed value and an absent open box counts as 0: 2 * 0.5 + 5 * 0.5 = 3.5, then 2 * 0.75 =
    // 1.5, then 8 * 0.75 = 6, where ArmorTop plays no part from the front. At canopy 1 just the
    // open box is left, 4.
    const SCase cases[] = {
        {"SphereHitProtection = 2\nSphereProtectionBoxOpen\n{\nArmorFront = 5\n}\n", 0.5f, 3.5f},
        {"SphereHitProtection = 2\n", 0.25f, 1.5f},
        {"SphereProtectionBoxClose\n{\nArmorFront = 8\nArmorTop = 1\n}\n", 0.25f, 6.0f},
        {"SphereProtectionBoxClose\n{\nArmorFront = 8\n}\nSphereProtectionBoxOpen\n{\nArmorFront = 4\n}\n", 1.0f, 4.0f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        CControlledHost host;
        CTestControlled body(host, c.text);
        body.setCanopyOpen(c.canopy);
        EXPECT_NEAR(body.getProtection(kForward), c.expected, 1e-6f);
    }
    CControlledHost host;
    CTestControlled body(host, "");
    CFGREADER block;
    const char* boxText = "ArmorTop = 10\nArmorFront = 45\n";
    block.ParseText(boxText, std::strlen(boxText), "box");
    const CArmorBox box(&block);
    // The direction selects the face of the box: up reads ArmorTop, forward reads ArmorFront. A
    // null body or a null box gives 0 armour instead of failing.
    const float up[3] = {0, 1, 0};
    EXPECT_FLOAT_EQ(body.getArmorAtPoint(&body, &box, up), 10.0f);
    EXPECT_FLOAT_EQ(body.getArmorAtPoint(&body, &box, kForward), 45.0f);
    EXPECT_FLOAT_EQ(body.getArmorAtPoint(nullptr, &box, kForward), 0.0f);
    EXPECT_FLOAT_EQ(body.getArmorAtPoint(&body, nullptr, kForward), 0.0f);
}

TEST(Controlled, DetailArgumentsAndInteriorVisibility)
{
    CControlledHost host;
    CTestControlled body(host, "DLODArgs = 0, 12\nTransparentCockpit = false\nOpenCockpitArg = 30\n");
    EXPECT_EQ(body.getDetailArgs(), 0); // argument 12 absent
    // A pending argument is not visible at once; the tick puts it into the body's record, from
    // which the detail value is worked out.
    body.addPendingArg(12, 1.0f, 0);
    stepBodies({&body});
    // Each of the two arguments fills four bits. Argument 12 is the second, so 1.0 * 15 = 15 lands
    // in the upper nibble and gives 0xF0.
    EXPECT_EQ(body.getDetailArgs(), 0xF0);
    // The canopy argument goes out with the record: closed hides the interior.
    body.setCanopyOpen(0.05f);
    stepBodies({&body});
    // The test fixes 0.05 as closed and 0.5 as open, and leaves the limit between them free.
    EXPECT_FALSE(body.isInteriorVisible());
    body.setCanopyOpen(0.5f);
    stepBodies({&body});
    EXPECT_TRUE(body.isInteriorVisible());

    CTestControlled two(host, "DLODArgs = 5, 6\n", 0x1400);
    two.addPendingArg(5, 0.2f, 0);
    two.addPendingArg(6, 3.0f, 0); // beyond 1: the nibble stays 15
    stepBodies({&two});
    // Argument 5 gives 0.2 * 15 = 3 in the lower nibble. Without the limit on argument 6, 3.0 * 15
    // = 45 would spill beyond its four bits.
    EXPECT_EQ(two.getDetailArgs(), 0xF3);
    CTestControlled hidden(host, "TransparentCockpit = false\n", 0x1800);
    // With no canopy argument configured, an opaque cockpit is hidden from the start. The next
    // body names an argument that no tick has delivered yet, and that counts as visible.
    EXPECT_FALSE(hidden.isInteriorVisible());
    CTestControlled unknown(host, "TransparentCockpit = false\nOpenCockpitArg = 31\n", 0x1C00);
    EXPECT_TRUE(unknown.isInteriorVisible()); // no such argument yet
}

TEST(Controlled, CrewMemberControlsGoThroughItsControllerWithTheTypeCode)
{
    CControlledHost host;
    CTestControlled body(host, "BlockControlsBotOutside = vc_gas\n", 0x1000, false, GOT_TANK);
    inputinterface::AxisValue gas(inputinterface::CONTROL_LEVER_AXIS, "VC_GAS", nullptr);
    inputinterface::AxisValue turn(inputinterface::CONTROL_STICK_AXIS, "VC_TURN", nullptr);
    // With nobody seated, reading gives null and both commands answer false, so callers need no
    // check for a crew member beforehand.
    EXPECT_EQ(body.getControlValue(331), nullptr);
    EXPECT_FALSE(body.sendCrewCommand(331, inputinterface::SControlState{}));
    EXPECT_FALSE(body.queryCrewCommand(331));

    CCrewDouble crew(host, 0x2400);
    crew.items = {{331, &gas}, {332, &turn}};
    ASSERT_TRUE(body.attachChild(&crew, 0));
    EXPECT_EQ(body.getCrewMember(), &crew);
    EXPECT_EQ(body.getControlValue(331), &gas);
    // The key blocks vc_gas, control 331, just while the crew member is outside; 332 is not in the
    // list and stays readable in the same state.
    crew.setActionState(BOT_STATE_OUTSIDE);
    EXPECT_EQ(body.getControlValue(331), nullptr);
    EXPECT_EQ(body.getControlValue(332), &turn);
    // Three values were asked for with the crew member seated, but two look-ups arrived: the
    // blocked control is refused by the body before the controller is asked.
    ASSERT_EQ(crew.lookups.size(), 2u);
    EXPECT_EQ(crew.lookups[1].typeCode, GOT_TANK);

    inputinterface::SControlState value;
    value.value = 0.75;
    EXPECT_TRUE(body.sendCrewCommand(332, value));
    ASSERT_EQ(crew.writes.size(), 1u);
    EXPECT_EQ(crew.writes[0].typeCode, GOT_TANK);
    EXPECT_EQ(crew.writes[0].controlId, 332);
    EXPECT_EQ(crew.written[0].value, 0.75);
    // The controller's answer is handed back unchanged. The request still reaches it with its id,
    // as the recorded read shows.
    crew.readAnswer = false;
    EXPECT_FALSE(body.queryCrewCommand(5));
    EXPECT_EQ(crew.reads.at(0).controlId, 5);

    body.detachChild(&crew);
    EXPECT_EQ(body.getCrewMember(), nullptr);

    // A person or a controlled child deleted without its uninit leaves no
    // pointer behind.
    auto gone = std::make_unique<CCrewDouble>(host, 0x2800);
    auto turret = std::make_unique<CControlled>(0x2C00, 77, &host, GOT_PLANE);
    ASSERT_TRUE(body.attachChild(gone.get(), 1));
    ASSERT_TRUE(body.attachChild(turret.get(), 2));
    // The person attached beside the turret is not counted: this list holds controlled bodies,
    // while getChildren holds both kinds.
    ASSERT_EQ(body.getControlledChildren().size(), 1u);
    // Both are destroyed while still attached. The body keeps raw pointers to them, so the crew
    // link and both child lists must be cleared by the destruction itself; otherwise the reads
    // below would go through freed memory.
    gone.reset();
    turret.reset();
    EXPECT_EQ(body.getCrewMember(), nullptr);
    EXPECT_EQ(body.getControlValue(332), nullptr);
    EXPECT_TRUE(body.getControlledChildren().empty());
    EXPECT_TRUE(body.getChildren().empty());
}

TEST(Controlled, TheCrewMemberLinkFollowsEveryChangeOfTheCrew)
{
    CControlledHost host;
    CTestControlled first(host, "", 0x1000, false, GOT_TANK);
    CTestControlled second(host, "", 0x1400, false, GOT_TANK);
    // Both controls have the same name and kind, so just their addresses tell whose controls a
    // vehicle is reading.
    inputinterface::AxisValue mine(inputinterface::CONTROL_LEVER_AXIS, "VC_GAS", nullptr);
    inputinterface::AxisValue theirs(inputinterface::CONTROL_LEVER_AXIS, "VC_GAS", nullptr);
    CCrewDouble driver(host, 0x2400);
    driver.items = {{331, &mine}};
    // Held by pointer so that this crew member can be destroyed in the middle of the test, while
    // the vehicles live on.
    auto relief = std::make_unique<CCrewDouble>(host, 0x2800);
    relief->items = {{331, &theirs}};

    ASSERT_TRUE(first.attachChild(&driver, 0));
    EXPECT_EQ(first.getControlValue(331), &mine);
    // The driver moves to the other vehicle: the first reads nobody's controls.
    ASSERT_TRUE(second.attachChild(&driver, 0));
    // Nobody detached the driver by hand: attaching him to the second vehicle must also clear the
    // link in the first, or two bodies would read one person's controls.
    EXPECT_EQ(first.getCrewMember(), nullptr);
    EXPECT_EQ(first.getControlValue(331), nullptr);
    EXPECT_EQ(second.getCrewMember(), &driver);
    EXPECT_EQ(second.getControlValue(331), &mine);
    // Another takes the first vehicle, and is deleted while seated.
    ASSERT_TRUE(first.attachChild(relief.get(), 0));
    EXPECT_EQ(first.getCrewMember(), relief.get());
    EXPECT_EQ(first.getControlValue(331), &theirs);
    relief.reset();
    EXPECT_EQ(first.getCrewMember(), nullptr);
    EXPECT_EQ(first.getControlValue(331), nullptr);
    // Deleting the relief clears the link of the vehicle he sat in and leaves the other vehicle's
    // link alone.
    EXPECT_EQ(second.getControlValue(331), &mine);
    // A body that is not a person leaves the crew member where he is.
    auto turret = std::make_unique<CControlled>(0x2C00, 77, &host, GOT_PLANE);
    ASSERT_TRUE(second.attachChild(turret.get(), 1));
    turret.reset();
    // The link may be dropped just for the person it points to. Clearing it whenever some child
    // goes would take the controls from a driver who is still seated.
    EXPECT_EQ(second.getCrewMember(), &driver);
    second.detachChild(&driver);
    EXPECT_EQ(second.getCrewMember(), nullptr);
}

TEST(Controlled, ScriptFunctionsReadTheCrewMembersControls)
{
    CControlledHost host;
    CTestControlled body(host, "");
    CCrewDouble crew(host, 0x2400);
    inputinterface::ButtonValue fire(inputinterface::CONTROL_BUTTON, "FIRE", nullptr);
    inputinterface::AxisValue axis(inputinterface::CONTROL_STICK_AXIS, "AXIS", nullptr);
    // One value packs the down bit and a press count of 1 in the bits above it, so ctrlDown and
    // ctrlPressed can both be tested with it.
    fire.setValue(static_cast<char>(inputinterface::BUTTON_DOWN | (1 << inputinterface::BUTTON_PRESSES_SHIFT)));
    axis.setValue(-0.25);
    crew.items = {{1, &fire}, {2, &axis}};
    ASSERT_TRUE(body.attachChild(&crew, 0));

    struct SCase
    {
        const char* name;
        int32_t id;
        float expected;
    };
    // An unknown id or a control of the wrong kind is no error for a script: the call succeeds and
    // gives 0. A wrong number of arguments, tried in the loop below, makes the call itself fail.
    const SCase cases[] = {
        {"ctrlDown", 1, 1}, {"ctrlPressed", 1, 1}, {"ctrlAxis", 2, -0.25f}, {"ctrlDown", 2, 0}, // an axis is no button
        {"ctrlAxis", 1, 0},                                                                  // a button is no axis
        {"ctrlAxis", 9, 0},  {"ctrlPressed", 9, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.id);
        ScriptValue arg = intValue(c.id), result{};
        ASSERT_TRUE(callScript(body, c.name, &arg, 1, result));
        // The functions answer with different kinds of value. A float has to be read as one; for
        // the others the payload is the number itself.
        const float got = result.kind() == VK_FLOAT ? result.getFloat() : static_cast<float>(result.m_uPayload);
        EXPECT_FLOAT_EQ(got, c.expected);
        ScriptValue two[2] = {intValue(c.id), intValue(0)};
        EXPECT_FALSE(callScript(body, c.name, two, 2, result));
    }

    ScriptValue result{};
    ASSERT_TRUE(callScript(body, "GetBot", nullptr, 0, result));
    EXPECT_EQ(result.kind(), VK_TYPED);
    ScriptValue one = intValue(0);
    EXPECT_FALSE(callScript(body, "GetBot", &one, 1, result));

    // "HasObserver" with an empty body asks the root's tree.
    ScriptValue none = intValue(0);
    ASSERT_TRUE(callScript(body, "HasObserver", &none, 1, result));
    EXPECT_EQ(result.m_uPayload, 0u);
    // The same call with the same argument changes its answer as soon as the seated crew member is
    // controlled by a player.
    crew.setPlayerControlled(true);
    ASSERT_TRUE(callScript(body, "HasObserver", &none, 1, result));
    EXPECT_NE(result.m_uPayload, 0u);
    // The type of the argument matters: the integer 0 is accepted as the empty body, a float is
    // refused.
    ScriptValue number = floatValue(2.0f);
    EXPECT_FALSE(callScript(body, "HasObserver", &number, 1, result));
}

TEST(Controlled, HumanCrewIsFoundAnywhereBelowTheRoot)
{
    CControlledHost host;
    CTestControlled root(host, "", 0x1000);
    CTestControlled turret(host, "", 0x1400);
    CCrewDouble gunner(host, 0x2400);
    ASSERT_TRUE(root.attachChild(&turret, 1));
    ASSERT_TRUE(turret.attachChild(&gunner, 0));
    EXPECT_FALSE(root.hasHumanCrew(nullptr));
    gunner.setPlayerControlled(true);
    EXPECT_TRUE(turret.hasHumanCrew(nullptr)); // from its root
    EXPECT_TRUE(root.hasHumanCrew(&root));
    // The search may also start at a given body. The turret is accepted as the start because it is
    // a controlled body, and the gunner sits directly in it.
    EXPECT_TRUE(root.hasHumanCrew(&turret));
    EXPECT_FALSE(root.hasHumanCrew(&gunner)); // a person is no controlled body
    // The gunner is two levels down and a person, so the turret alone is in the root's list.
    EXPECT_EQ(root.getControlledChildren().size(), 1u);
    EXPECT_EQ(turret.getControlledParent(), &root);
    turret.detachChild(&gunner);
    root.detachChild(&turret);
    EXPECT_TRUE(root.getControlledChildren().empty());
    EXPECT_EQ(turret.getControlledParent(), nullptr);
}

TEST(Controlled, TelemetryStartsWhenTheLocalPlayerSitsHere)
{
    // Declared first and so destroyed last: the device outlives the host and the bodies that send
    // to it.
    STelemetryInstalled telemetry;
    CControlledHost host;
    host.withMission = true;
    // Puts country 201 into coalition 2; this is the 2 that comes back in the fifth byte of the
    // carrier events below.
    host.missions.createMission()->setCountryCoalition(201, 2);
    CTestControlled carrier(host, "", 0x1C05);
    CTestControlled body(host, "", 0x1000);
    SObjectAttr attr{};
    attr.m_CountryID = 201;
    body.getAttr() = attr;
    body.setName("a_name_that_is_longer_than_thirty_two_characters");
    CCrewDouble crew(host, 0x2400);
    ASSERT_TRUE(body.attachChild(&crew, 0));
    ASSERT_TRUE(carrier.attachChild(&body, 3));

    stepBodies({&carrier, &body});
    EXPECT_FALSE(body.isPlayerControlled());
    EXPECT_TRUE(telemetry.device.getEvents().empty());
    // Until the local player sits here, a feedback event sent by hand is dropped, not kept for
    // later: the first events after he arrives are the name and the carrier.
    body.sendFeedbackEvent(40, "x", 1);
    EXPECT_TRUE(telemetry.device.getEvents().empty());

    crew.setLocalFlags(BOT_LOCAL_PLAYER_INPUT);
    stepBodies({&carrier, &body});
    EXPECT_TRUE(body.isPlayerControlled());
    // A reference to the device's own list, so the sizes checked from here on are running totals.
    const auto& events = telemetry.device.getEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, TELEMETRY_EVENT_OBJECT_NAME);
    ASSERT_EQ(events[0].data.size(), 34u);
    // The name is cut to 32 characters. The first byte counts them with the closing zero, 33, and
    // the count byte itself makes 34 in all.
    EXPECT_EQ(events[0].data[0], 33);
    EXPECT_EQ(std::string(events[0].data.begin() + 1, events[0].data.end() - 1), "a_name_that_is_longer_than_thirt");
    EXPECT_EQ(events[0].data.back(), 0);
    EXPECT_EQ(events[1].kind, TELEMETRY_EVENT_CARRIER);
    // The carrier's number comes first in four bytes, low byte first, then the coalition. The body
    // with id 0x1C05 is sent as 5, and the one with 0x2007 later as 7: the upper part of the id is
    // left out.
    const std::vector<uint8_t> carrierEvent = {0x05, 0, 0, 0, 2, 0};
    EXPECT_EQ(events[1].data, carrierEvent);

    stepBodies({&carrier, &body}); // set up once only
    EXPECT_EQ(events.size(), 2u);
    body.sendFeedbackEvent(40, "x", 1);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].kind, 40);

    // Taken off the carrier, the next parent's event says who carries it.
    carrier.detachChild(&body);
    CTestControlled other(host, "", 0x2007);
    ASSERT_TRUE(other.attachChild(&body, 1));
    // Three events before and one now: detaching sent nothing, and attaching to the new parent
    // sent its event at once, without a tick.
    ASSERT_EQ(events.size(), 4u);
    const std::vector<uint8_t> otherEvent = {0x07, 0, 0, 0, 2, 0};
    EXPECT_EQ(events[3].data, otherEvent);
    other.detachChild(&body);

    crew.setLocalFlags(0);
    stepBodies({&body});
    EXPECT_FALSE(body.isPlayerControlled());
    crew.setLocalFlags(BOT_LOCAL_PLAYER_INPUT);
    stepBodies({&body});
    // Losing the player ends the set-up, so his return sends the name and carrier events again: 4
    // + 2 = 6. Detaching from the last carrier and the player's leaving added none.
    ASSERT_EQ(events.size(), 6u);
    // Four bytes of 0xFF are -1, the number sent when the body has no parent.
    const std::vector<uint8_t> noCarrier = {0xFF, 0xFF, 0xFF, 0xFF, 2, 0};
    EXPECT_EQ(events[5].data, noCarrier);
}

TEST(Controlled, CarrierRateAndDecalChangesReachTheBody)
{
    CControlledHost host;
    CTestControlled carrier(host, "", 0x1000);
    CTestControlled body(host, "EnabledDecals = true\n", 0x1400);
    ASSERT_TRUE(carrier.attachChild(&body, 1));
    carrier.setCommand(CMD_CARRIER_RATE, 0.125f, 0);
    stepBodies({&carrier, &body});
    int32_t bits = 0;
    ASSERT_TRUE(body.getCommand(CMD_CARRIER_RATE, &bits));
    // The table hands the value out as 32 raw bits; converting the integer to float by value would
    // give a huge number instead of 0.125.
    EXPECT_FLOAT_EQ(std::bit_cast<float>(bits), 0.125f);

    const float p[3] = {0, 0, 0}, n[3] = {0, 1, 0}, s[3] = {1, 0, 0};
    body.addDecal(p, n, s, nullptr, 1, 0.2f, 0);
    stepBodies({&carrier, &body}); // the change is seen: 30 ticks to go
    int ticks = 0;
    // Cleared after the decal's own tick, so that the loop counts up to the delayed mark and does
    // not stop at an earlier one. The limit of 100 ends the loop if the mark never comes.
    body.clearChanged();
    while (!body.isChanged() && ticks < 100)
    {
        stepBodies({&carrier, &body});
        ++ticks;
    }
    // The canopy check may mark it changed too; none was made here.
    EXPECT_EQ(ticks, 30);
}

TEST(Controlled, SavedHealthNeverRaisesTheOccupantsHealth)
{
    CControlledHost host;
    CTestControlled body(host, "");
    CMemStream stream;
    EXPECT_EQ(body.saveState(stream), 1);
    EXPECT_EQ(stream.GetDataPointer()[0], 0); // no crew member
    CCrewDouble crew(host, 0x2400);
    ASSERT_TRUE(body.attachChild(&crew, 0));
    crew.setLife(0.6f);
    // The stream is closed between the saves so that the second one begins at byte 0 again, the
    // byte read below.
    stream.Close();
    EXPECT_EQ(body.saveState(stream), 1);
    // Health is stored in one byte in steps of 1/250: 0.6 * 250 = 150.
    EXPECT_EQ(stream.GetDataPointer()[0], 150);

    // The load takes the smaller of the saved and the present health. 250 means 1.0 and leaves
    // 0.6; 100 / 250 = 0.4 and 0 both lower it.
    const struct
    {
        uint8_t saved;
        float after;
    } cases[] = {{250, 0.6f}, {100, 0.4f}, {0, 0.0f}};
    for (const auto& c : cases)
    {
        crew.setLife(0.6f);
        CMemStream in;
        in.Write(&c.saved, 1, 1);
        // Back to the start, as the load reads from the stream's present position, which the write
        // has moved past the byte.
        in.Seek(0);
        body.loadState(in);
        EXPECT_NEAR(crew.getHealth(), c.after, 1e-6f) << int(c.saved);
    }
    CMemStream empty;
    body.loadState(empty); // nothing to read: nothing changes
    EXPECT_NEAR(crew.getHealth(), 0.0f, 1e-6f);
}

TEST(Controlled, BorrowedPositionComesFromTheSiteBody)
{
    CControlledHost host;
    CTestControlled vehicle(host, "", 0x1000);
    CPosedBody gun(host, "", 0x1400);
    CTestControlled sight(host, "CopyPosAttachID = 2\n", 0x1800);
    ASSERT_TRUE(vehicle.attachChild(&gun, 2));
    ASSERT_TRUE(vehicle.attachChild(&sight, 3));
    // Just the gun gets a velocity, so a 4 in the sight's record can have come from nowhere else.
    gun.velocity[0] = 4.0f;
    // The gun's GID is smaller: this tick's record (its write record).
    stepBodies({&vehicle, &gun, &sight});
    EXPECT_FLOAT_EQ(sight.getRenderRecord(false).m_State.m_Velocity[0], 4.0f);
    // A disabled body no longer serves as the site body. The sight then falls back to its own
    // record, which still holds the borrowed 4.
    gun.setEnabled(false);
    stepBodies({&vehicle, &gun, &sight});
    // No site body: its own current record.
    EXPECT_FLOAT_EQ(sight.getRenderRecord(false).m_State.m_Velocity[0], 4.0f);

    // Two controlled bodies that borrow each other's site end the chain.
    CTestControlled a(host, "CopyPosAttachID = 6\n", 0x2000);
    CTestControlled b(host, "CopyPosAttachID = 5\n", 0x2400);
    ASSERT_TRUE(vehicle.attachChild(&a, 5));
    ASSERT_TRUE(vehicle.attachChild(&b, 6));
    // Each of the two names the other's site, so following the sites without an end would never
    // return. Coming back from this call is what the test checks.
    stepBodies({&vehicle, &a, &b});
    SUCCEED();
}

TEST(Controlled, OxygenSupplyComesFromTheVehiclesRoot)
{
    struct SAircraft : CTestControlled
    {
        using CTestControlled::CTestControlled;
        // Just the aircraft has a supply of its own, so 0.7 read from another body proves that the
        // question went up to the root.
        float getSupply() override { return 0.7f; }
    };
    CControlledHost host;
    SAircraft aircraft(host, "", 0x1000);
    CTestControlled turret(host, "", 0x1400);
    CTestControlled gunnerPlace(host, "", 0x1800);
    CTestControlled lone(host, "", 0x1C00);
    ASSERT_TRUE(aircraft.attachChild(&turret, 1));
    ASSERT_TRUE(turret.attachChild(&gunnerPlace, 2));
    EXPECT_FLOAT_EQ(turret.getSupply(), 0.7f);
    EXPECT_FLOAT_EQ(gunnerPlace.getSupply(), 0.7f); // the root, not the direct parent
    // A body without a parent is its own root, and the plain class has no supply to give: 0,
    // without asking itself again and again.
    EXPECT_FLOAT_EQ(lone.getSupply(), 0.0f);
    // The supply comes from the root, but the owner is still the body that was asked.
    EXPECT_EQ(turret.getOxygenOwner(), &turret);
    turret.detachChild(&gunnerPlace);
    aircraft.detachChild(&turret);
}
