// The engine's cockpit elements and indicators, filter descriptions,
// damageable control links and the content type of a type.
#include "platform/physics/Aeroplane.h"
#include "platform/physics/AeroplaneType.h"
#include "platform/physics/CockpitInstruments.h"
#include "platform/physics/ContentType.h"
#include "platform/physics/ControlSystem.h"
#include "platform/physics/Damage.h"
#include "platform/physics/PipelineSystem.h"
#include "platform/physics/FilterDescription.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace Kestrin;

namespace
{
// The description parameter has the member's own type, so a caller can pass the description struct
// of a toggle, a lever, a return lever or a plain element and it converts at the call. Kind and
// description are not checked against each other here, which lets the cases below build mismatched
// elements.
SCockpitElement element(int32_t kind, int32_t id, decltype(SCockpitElement::m_Description) description)
{
    SCockpitElement out;
    out.m_iKind = kind;
    out.m_iId = id;
    out.m_Description = std::move(description);
    return out;
}
} // namespace

// Three results are told apart: 0 for an element taken in, 26 for an id already in use and 20 for
// an unknown kind, a description of another kind or a value out of range.
TEST(CockpitElements, ElementsNeedTheirKindsDescriptionAndAFreeId)
{
    CCockpitInstruments cockpit;
    struct SCase
    {
        SCockpitElement element;
        int32_t result;
    };
    // The rows run in order against one cockpit, and the order matters: the lever with id 1 gets
    // 26 because the toggle in the first row already holds that id. The rows expecting 20 carry
    // ids of their own, so a taken id cannot be what refuses them.
    const SCase cases[] = {
        {element(COCKPIT_ELEMENT_TOGGLE, 1, SToggleDescription{0.2f, 2, 0, false}), 0},
        {element(COCKPIT_ELEMENT_LEVER, 2, SLeverDescription{0.5f, 0, 0, true}), 0},
        {element(COCKPIT_ELEMENT_RETURN_LEVER, 3, SReturnLeverDescription{0.3f, 0.5f, 0, 0, 0, false}), 0},
        {element(COCKPIT_ELEMENT_INSTRUMENT, 4, SCockpitElementDescription{"Clock"}), 0},
        {element(COCKPIT_ELEMENT_LEVER, 1, SLeverDescription{}), 26},
        {element(COCKPIT_ELEMENT_TOGGLE, 5, SLeverDescription{}), 20},
        {element(7, 6, SToggleDescription{}), 20},
        {element(COCKPIT_ELEMENT_TOGGLE, 7, SToggleDescription{0.2f, 0, 0, false}), 20},
        {element(COCKPIT_ELEMENT_LEVER, 8, SLeverDescription{-1, 0, 0, false}), 20},
        {element(COCKPIT_ELEMENT_RETURN_LEVER, 9,
                 SReturnLeverDescription{0.3f, std::numeric_limits<float>::quiet_NaN(), 0, 0, 0, false}),
         20},
    };
    for (const SCase& test : cases)
        EXPECT_EQ(cockpit.createElement(test.element), test.result) << test.element.m_iId;
    // Four of the ten rows were accepted, so a refused element must leave nothing behind; id 5,
    // refused for its description, looks up as null.
    EXPECT_EQ(cockpit.getElements().size(), 4u);
    EXPECT_EQ(cockpit.getPointerToElement(1)->getKind(), COCKPIT_ELEMENT_TOGGLE);
    EXPECT_EQ(cockpit.getPointerToElement(5), nullptr);
    // The cast succeeds if the instrument kind made the derived class, which alone offers
    // indicators here. The assertion stops the test before a null pointer is used below.
    auto* clock = dynamic_cast<CCockpitInstrument*>(cockpit.getPointerToElement(4));
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->getName(), "Clock");

    EXPECT_EQ(clock->createIndicator(1, INDICATOR_LAMP), 0);
    EXPECT_EQ(clock->createIndicator(2, INDICATOR_LINEAR), 0);
    // Indicator ids are shared between the kinds: a lamp cannot take 2 once a linear indicator has
    // it.
    EXPECT_EQ(clock->createIndicator(2, INDICATOR_LAMP), 26);
    // Kind 2 is refused, and the lookup that follows shows that id 3 was not reserved by the
    // failed call.
    EXPECT_EQ(clock->createIndicator(3, 2), 20);
    EXPECT_EQ(clock->getPointerToIndicator(3), nullptr);
    // An indicator takes the description of its own kind only.
    CIndicator* lamp = clock->getPointerToIndicator(1);
    CIndicator* needle = clock->getPointerToIndicator(2);
    CLinearIndicatorDescription range;
    range.m_fLowerLimit = 2;
    range.m_fUpperLimit = 8;
    // A failed init must leave the indicator uninitialised, so that it is not taken for one with a
    // usable range.
    EXPECT_EQ(lamp->init(range, true), 20);
    EXPECT_FALSE(lamp->isInitialized());
    EXPECT_EQ(needle->init(CLampDescription(1, 0, 3), true), 20);
    // The refusal just before does not block the needle: its own description is still accepted
    // afterwards.
    EXPECT_EQ(needle->init(range, true), 0);
    EXPECT_TRUE(needle->isInitialized());
    // The value starts at the lower limit, 2, and not at 0, which would lie outside the range 2 to
    // 8. The static cast holds because indicator 2 was created as a linear one.
    EXPECT_EQ(static_cast<CLinearIndicator*>(needle)->getValue(), 2);
    EXPECT_EQ(lamp->init(CLampDescription(1, 0, 3), true), 0);
}

TEST(FilterDescriptions, KindsParseByNameOrNumberAndParametersKeepTheirRanges)
{
    struct SParse
    {
        const char* text;
        bool parsed;
        int32_t kind;
    };
    // Names match whatever their case, and a whole number passes as it stands, even 7 or -1, which
    // name no kind; turning such a number away is left to create. Trailing characters, as in 2x,
    // fail the parse, and so does 99999999999, which is beyond the 32-bit maximum of 2147483647.
    for (const SParse& test : {SParse{"Base", true, 0}, SParse{"linear", true, 1}, SParse{"APERIODIC", true, 2},
                               SParse{"SecondOrder", true, 3}, SParse{"7", true, 7}, SParse{"-1", true, -1},
                               SParse{"Median", false, 0}, SParse{"", false, 0}, SParse{"2x", false, 0},
                               SParse{"99999999999", false, 0}})
    {
        int32_t kind = 0;
        EXPECT_EQ(CFilterDescription::parseType(test.text, kind), test.parsed) << test.text;
        // After a failed parse the value of kind is left unchecked, so callers should go by the
        // returned flag.
        if (test.parsed)
            EXPECT_EQ(kind, test.kind) << test.text;
    }
    // A description fresh from create must already validate, so the defaults of each kind below
    // FILTER_TYPES have to stay within that kind's own ranges.
    for (int32_t kind = FILTER_BASE; kind < FILTER_TYPES; ++kind)
    {
        const auto filter = CFilterDescription::create(kind);
        ASSERT_NE(filter, nullptr);
        EXPECT_EQ(filter->getType(), kind);
        EXPECT_EQ(filter->validate(), 0);
    }
    EXPECT_EQ(CFilterDescription::create(4), nullptr);
    EXPECT_STREQ(CFilterDescription::getFilterTypeName(3), "SecondOrder");
    EXPECT_STREQ(CFilterDescription::getFilterTypeName(9), "Unknown");

    // Each refusal below has one bad value: a negative time constant, then zero iterations, then a
    // precision that is not a number.
    CProtectedFilterDescription holder;
    CLinearFilterDescription linear;
    linear.m_dTimeConstant = -1;
    EXPECT_EQ(holder.initFilterDescription(linear), 20);
    CSecondOrderFilterDescription second;
    second.m_iMaxIterations = 0;
    EXPECT_EQ(holder.initFilterDescription(second), 20);
    // The iterations are made good again first, so the NaN is the sole reason for the next
    // refusal. A NaN compares false with every number, so a plain "less than zero" check would let
    // it through.
    second.m_iMaxIterations = 3;
    second.m_dOutPrecision = std::nan("");
    EXPECT_EQ(holder.initFilterDescription(second), 20);
    EXPECT_TRUE(holder.getFilterDescriptions().empty());
    second.m_dOutPrecision = 0.01;
    linear.m_dTimeConstant = 0.5;
    // The second-order description goes in before the linear one, and the chain must keep that
    // order, as the indexed checks on the copy show.
    EXPECT_EQ(holder.initFilterDescription(second), 0);
    EXPECT_EQ(holder.initFilterDescription(linear), 0);
    // A copy owns copies of the chain.
    CProtectedFilterDescription copy = holder;
    // Changing the local description now must not reach the chain, where the time constant stays
    // 0.5: the holder stored its own copy when it was given.
    linear.m_dTimeConstant = 2;
    ASSERT_EQ(copy.getFilterDescriptions().size(), 2u);
    EXPECT_EQ(copy.getFilterDescriptions()[0]->getType(), FILTER_SECOND_ORDER);
    EXPECT_EQ(static_cast<const CLinearFilterDescription&>(*copy.getFilterDescriptions()[1]).m_dTimeConstant, 0.5);
    EXPECT_NE(copy.getFilterDescriptions()[0].get(), holder.getFilterDescriptions()[0].get());
}

TEST(ControlLinks, LinksKeepTheirRangesAndAreGivenOnce)
{
    CControlSystem controls;
    CControlSystem::SControlLinkDescription link;
    link.m_sConvexName = "wing";
    link.m_iSurfaceKind = CControlSystem::SURFACE_FLAPS;
    link.m_dAuthority = 1;
    link.m_dResidualStrength = 0.25;
    EXPECT_EQ(controls.addDamageableLink(link), 0);
    EXPECT_EQ(controls.addDamageableLink(link), 26);
    const auto changed = [&](auto change) {
        CControlSystem::SControlLinkDescription other = link;
        other.m_iLineId = 9;
        change(other);
        return controls.addDamageableLink(other);
    };
    // CONTROL_SURFACES is the count of kinds, one past the last valid one.
    EXPECT_EQ(changed([](auto& l) { l.m_iSurfaceKind = CControlSystem::CONTROL_SURFACES; }), 20);
    EXPECT_EQ(changed([](auto& l) { l.m_iSurfaceKind = -1; }), 20);
    EXPECT_EQ(changed([](auto& l) { l.m_iSurfaceId = -1; }), 20);
    EXPECT_EQ(changed([](auto& l) { l.m_iGroupId = -1; }), 20);
    EXPECT_EQ(changed([](auto& l) { l.m_dDiameter = -0.001; }), 20);
    EXPECT_EQ(changed([](auto& l) { l.m_dAuthority = 1.01; }), 20);
    EXPECT_EQ(changed([](auto& l) { l.m_dResidualStrength = std::nan(""); }), 20);
    EXPECT_EQ(changed([](auto& l) { l.m_iGroupId = 1; }), 0);
    // The first link and the one with group 1 are kept; the seven refused ones and the duplicate
    // added nothing.
    EXPECT_EQ(controls.getDamageableLinks().size(), 2u);
    EXPECT_STREQ(CControlSystem::sControlSurfaceNames[CControlSystem::SURFACE_FLAPS], "Flaps");
}

TEST(ControlLinks, ACutLinkDamagesItsChannelAndSurface)
{
    // Channels 7 and 8 are the stabilizer and the air brakes, the surface
    // kinds the other way round.
    CControlSystem controls;
    CControlSystem::SControlLinkDescription link;
    link.m_dAuthority = 1;
    link.m_dResidualStrength = 0.25;
    // Two links share the part name "tail", so a single hit has to cut both, while the one on
    // "wing" must stay whole.
    struct
    {
        const char* convex;
        int32_t kind, surface;
    } links[] = {{"tail", CControlSystem::SURFACE_AIR_BRAKES, 0},
                 {"tail", CControlSystem::SURFACE_RUDDER, 1},
                 {"wing", CControlSystem::SURFACE_STABILIZER, 0}};
    for (const auto& l : links)
    {
        link.m_sConvexName = l.convex;
        link.m_iSurfaceKind = l.kind;
        link.m_iSurfaceId = l.surface;
        ASSERT_EQ(controls.addDamageableLink(link), 0);
    }
    // The range runs one step past both ends on purpose: -1 and CONTROL_SURFACES must answer false
    // instead of reading outside the channels.
    for (int32_t channel = -1; channel <= CControlSystem::CONTROL_SURFACES; ++channel)
        EXPECT_FALSE(controls.getControlLinkageChannelDamageStatus(channel)) << channel;
    SUnitPart tail;
    tail.setName("tail", true);
    ASSERT_EQ(controls.directHit(tail, SDirectHitToArmored{}), 0);
    // The true entries are the rudder at 2 and the air brakes at 8. If a surface kind were used
    // directly as a channel, the air brakes' cut would show at 7 instead.
    const bool cut[CControlSystem::CONTROL_SURFACES] = {false, false, true, false, false, false, false, false, true};
    for (int32_t channel = 0; channel < CControlSystem::CONTROL_SURFACES; ++channel)
        EXPECT_EQ(controls.getControlLinkageChannelDamageStatus(channel), cut[channel]) << channel;
    // The damage is kept per surface id as well: the link was for rudder surface 1, so surface 0
    // still reads whole.
    EXPECT_TRUE(controls.getControlSurfaceDamageStatus(CControlSystem::SURFACE_RUDDER, 1));
    EXPECT_FALSE(controls.getControlSurfaceDamageStatus(CControlSystem::SURFACE_RUDDER, 0));
    controls.repair(1);
    EXPECT_FALSE(controls.getControlLinkageChannelDamageStatus(8)) << "repaired whole";
}

// The shipped types' links: each aileron's cable carries its aileron's whole
// travel, each elevator half's cable half the elevator, the rudder's cable
// all of it. A cut cable leaves its surface trailing: the stick and pedals
// move the channel by what the whole links still carry, and a repair gives
// it back.
TEST(ControlLinks, ACutCableLeavesItsSurfaceTrailingByTheShareItCarried)
{
    CControlSystem controls;
    const struct
    {
        const char* convex;
        int32_t kind, line;
        double share;
    } links[] = {{"Ailer_L_0", CControlSystem::SURFACE_AILERON, 0, 1.0},
                 {"Ailer_R_0", CControlSystem::SURFACE_AILERON, 1, 1.0},
                 {"Elev_L_0", CControlSystem::SURFACE_ELEVATOR, 0, 0.5},
                 {"Elev_R_0", CControlSystem::SURFACE_ELEVATOR, 1, 0.5},
                 {"Rudder_Ctl_0", CControlSystem::SURFACE_RUDDER, 0, 1.0}};
    for (const auto& l : links)
    {
        CControlSystem::SControlLinkDescription link;
        link.m_sConvexName = l.convex;
        link.m_iSurfaceKind = l.kind;
        link.m_iLineId = l.line;
        link.m_dDiameter = 0.003;
        link.m_dAuthority = l.share;
        link.m_dResidualStrength = 0;
        ASSERT_EQ(controls.addDamageableLink(link), 0);
    }
    // Roll, pitch, yaw: this order is also that of the three numbers in each expected vector.
    const CControlSystem::CONTROL_CHANEL channels[] = {CControlSystem::CHANNEL_ROLL, CControlSystem::CHANNEL_PITCH,
                                                       CControlSystem::CHANNEL_YAW};
    // The surfaces at full stick and pedal, after their running time.
    const auto surfaces = [&] {
        std::vector<double> out;
        for (const auto c : channels)
            controls.setStickSignal(c, 1);
        // 200 steps of 0.02 s make 4 s, enough for the surfaces to stop moving before they are
        // read.
        for (int i = 0; i < 200; ++i)
            controls.simulation(0.02);
        for (const auto c : channels)
            out.push_back(controls.getSurface(c));
        return out;
    };
    const auto near = [](const std::vector<double>& got, const std::vector<double>& want) {
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_NEAR(got[i], want[i], 1e-9) << "channel " << i;
    };
    near(surfaces(), {1, 1, 1});
    // The cuts add up, since nothing is repaired between rows. With the left aileron cut, roll is
    // (0 + 1) / 2 = 0.5; the right elevator half takes 0.5 off pitch; the rudder has one cable, so
    // yaw falls to 0. The last name belongs to no link and must change nothing.
    const struct
    {
        const char* cut;
        std::vector<double> after;
    } cuts[] = {{"Ailer_L_0", {0.5, 1, 1}},   {"Elev_R_0", {0.5, 0.5, 1}}, {"Rudder_Ctl_0", {0.5, 0.5, 0}},
                {"Ailer_R_0", {0, 0.5, 0}},   {"Elev_L_0", {0, 0, 0}},     {"Fuse_Ctl_0", {0, 0, 0}}};
    for (const auto& c : cuts)
    {
        SCOPED_TRACE(c.cut);
        SUnitPart part;
        part.setName(c.cut, true);
        controls.directHit(part, SDirectHitToArmored{});
        near(surfaces(), c.after);
    }
    // Half a repair gives every cut link half its share back: roll (0.5 + 0.5) / 2, pitch 0.25 +
    // 0.25 over a full 0.5 + 0.5, and yaw 0.5 of 1.
    controls.repair(0.5);
    near(surfaces(), {0.5, 0.5, 0.5});
    controls.repair(1);
    near(surfaces(), {1, 1, 1});
}

TEST(ContentType, TheTypeFileGivesTheContentPackage)
{
    SAeroplaneType type;
    std::string error;
    const std::string text = "class_name = Kite\ncontent_type = 3\n";
    ASSERT_TRUE(parseAeroplaneType(text.data(), text.size(), "Kite.cfg", type, error)) << error;
    CAeroplane kite(type);
    EXPECT_EQ(CContentType::getContentType(&kite), 3);
    // Without an aeroplane the content type is 0, so a caller needs no null check of its own.
    EXPECT_EQ(CContentType::getContentType(nullptr), 0);
    const std::string bad = "class_name = Kite\ncontent_type = 300\n";
    EXPECT_FALSE(parseAeroplaneType(bad.data(), bad.size(), "Kite.cfg", type, error));
}
