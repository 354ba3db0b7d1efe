// The exterior shape animation: the propeller blur and its phase, the two
// argument sets in their fixed order (row counts, mappings and flags), the
// caches, coolers, tanks and fuel-system effects, broken blades, the extra
// arguments that are re-sent every tick, and the faults.
#include "PlaneTestHost.h"
#include "tests/support/Matching.h"
#include "tests/support/SettingsScope.h"

#include "aircraft/PlaneExteriorAnimation.h"

#include "base/CommonRecord.h"
#include "platform/input/Telemetry.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/AeroplaneType.h"
#include "platform/physics/Engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace SimulationSystem;
using aircraft_test::CReports;
using aircraft_test::SPlane;

namespace
{
constexpr double kPi = 3.141592653589793;

// Holds the same numbers as the prop_blur line written by exteriorType, so tests that call the
// calculator directly and tests that run a whole animation share one set of speed bands.
Kestrin::SAirscrewBlurData blurTable()
{
    Kestrin::SAirscrewBlurData table;
    table.period = 0.1;
    table.speeds[0] = 300;
    table.speeds[1] = 600;
    table.speeds[2] = 1200;
    table.speeds[3] = 1800;
    return table;
}

// A calculator set up from the default setting (155 RPM), valid.
CPlane::CPropBlurCalculator_forVR validCalculator(int setting = 155)
{
    // The setting is written before init, which has to see it. The calculator is returned by value
    // and goes on using what it took over after this scope has ended.
    CSettingsScope settings;
    CCommonRecord<int>("graphics\\prop_blur_max_rpm_for_vr", 155).setValue(setting);
    CPlane::CPropBlurCalculator_forVR calculator;
    EXPECT_EQ(calculator.init(), 0);
    return calculator;
}

// A model of the content type with the engines given (each "blur" with
// the blur table, "pitch" with a pitch the pilot can switch).
Kestrin::SAeroplaneType exteriorType(int content, const std::vector<std::string>& engines)
{
    // Engines are numbered from 1 in the text but from 0 in the vector. Each one appears twice,
    // once in the item list and once as a block of its own.
    std::string text = "class_name = Kite\ncontent_type = " + std::to_string(content) + "\nitem = Fuselage";
    for (size_t e = 0; e < engines.size(); ++e)
        text += ", Engine" + std::to_string(e + 1);
    text += "\n";
    for (size_t e = 0; e < engines.size(); ++e)
    {
        text += "engine \"Engine " + std::to_string(e + 1) + "\" { kind = piston; position = 1, 0, 0";
        // The words are searched for within the string, so "blur pitch" turns on both features and
        // an empty string gives a plain piston engine.
        if (engines[e].find("blur") != std::string::npos)
            text += "; prop_blur = 0.1, 300, 600, 1200, 1800";
        if (engines[e].find("pitch") != std::string::npos)
            text += "; prop_pitch_switchable = yes";
        text += " }\n";
    }
    Kestrin::SAeroplaneType type;
    std::string error;
    EXPECT_TRUE(Kestrin::parseAeroplaneType(text.data(), text.size(), "kite.cfg", type, error)) << error;
    return type;
}

// A record over its own aeroplane and list, as an aircraft's collection
// leaves it before the call.
struct SExterior
{
    // The record points to the list inside this object and to the aeroplane it owns, so an
    // SExterior has to stay where it was built while the record is in use.
    SExterior(int content, uint32_t aircraftType, const std::vector<std::string>& engines = {})
        : aeroplane(std::make_unique<Kestrin::CAeroplane>(exteriorType(content, engines)))
    {
        // The aeroplane is initialised before its engine and airscrew pointers are taken for the
        // record.
        aeroplane->init();
        data.list = &list;
        data.aeroplane = aeroplane.get();
        data.aircraftType = aircraftType;
        data.engineCount = static_cast<uint32_t>(engines.size());
        for (size_t e = 0; e < engines.size(); ++e)
        {
            SExteriorEngineAnimation& engine = data.engines[e];
            engine.engine = aeroplane->getPointerToEngine(static_cast<int32_t>(e));
            // The cast yields null for an engine of another kind; the models built here have
            // piston engines only.
            engine.pistonEngine = dynamic_cast<Kestrin::CPistonEngine*>(engine.engine);
            engine.airscrew = engine.engine->getPointerToAirscrew();
        }
    }
    // Empties the list first, so that counts and positions refer to a single pass. Values put into
    // the record or the aeroplane beforehand are kept, which lets a test run several ticks.
    int32_t run()
    {
        list.clear();
        return CPlane::exteriorShapeAnimation(data);
    }
    // Writes the aeroplane's draw argument, which is the input the rows read, and not the list. It
    // therefore has to come before run().
    void setArg(int32_t id, double value) { aeroplane->setDrawArgument(id, value); }
    // Every entry of the id, in list order.
    std::vector<SAnimationVal> entries(int32_t id) const
    {
        // Returns all matches rather than the first, because some ids are pushed twice in one
        // pass, such as 14140 or a row that is also an extra argument.
        return matching(list, [&](const SAnimationVal& value) { return value.m_iId == id; });
    }
    // The position of the first entry of the id, -1 without one.
    int32_t indexOf(int32_t id) const
    {
        for (int32_t i = 0; i < list.size(); ++i)
            if (list[i].m_iId == id)
                return i;
        return -1;
    }
    std::unique_ptr<Kestrin::CAeroplane> aeroplane;
    TAnimationVals list;
    SExteriorAnimationData data;
};

// Sets every draw argument an argument set can read to one value.
void setAllArgs(SExterior& exterior, double value)
{
    // The bound lies above the highest row ids these tests expect, which are in the 57000s.
    for (int32_t id = 0; id < 60000; ++id)
        exterior.setArg(id, value);
}
} // namespace

TEST(PlaneExteriorAnimation, PropellerBlurLevelFollowsTheTableAndItsDitherBands)
{
    const CPlane::CPropBlurCalculator_forVR calculator = validCalculator();
    struct SCase
    {
        double rpm;
        double dither;
        float level;
    };
    // Inside a band, the share of the period that shows the higher level grows with the speed. At
    // 450 RPM it is (450 - 300) / (600 - 300) = 0.5, or 0.05 s of the 0.1 s period, so a dither
    // time of 0.02 gives 0.5 and 0.08 gives 0.001. At 1500 RPM the same split chooses between 1
    // and 0.5. Negative speeds count by their magnitude.
    const SCase cases[] = {
        {100, 0.02, 0.001f},  {299, 0.0, 0.001f},                      // below t1
        {300, 0.0, 0.001f},   {450, 0.02, 0.5f},  {450, 0.08, 0.001f}, // the lower band: half of the period
        {600, 0.099, 0.5f},   {900, 0.0, 0.5f},   {900, 0.099, 0.5f},  // between t2 and t3 always half
        {-900, 0.05, 0.5f},   {1500, 0.02, 1.0f}, {1500, 0.08, 0.5f},  // the upper band
        {1800, 0.099, 1.0f},  {2000, 0.05, 1.0f}, {-2500, 0.0, 1.0f},  // above t4
    };
    const Kestrin::SAirscrewBlurData table = blurTable();
    for (const SCase& test : cases)
    {
        // The calculator takes the dither time by pointer and may change it, so each case works on
        // a copy. The odd start values of phase and level show that both are written.
        double dither = test.dither;
        float phase = 0.3f, level = -1;
        EXPECT_EQ(calculator.calcPropBlurPhase(false, test.rpm, kPi, table, &dither, &phase, &level), 0);
        EXPECT_FLOAT_EQ(level, test.level) << test.rpm << " at " << test.dither;
        EXPECT_FLOAT_EQ(phase, 0.5f) << "outside VR the phase is the blade angle / 2 pi";
        // A dither time already inside the period comes back unchanged: the calculation does not
        // advance the time itself.
        EXPECT_DOUBLE_EQ(dither, test.dither);
    }
}

TEST(PlaneExteriorAnimation, PropellerDitherTimeIsDrawnOnFirstUseAndWrappedAfter)
{
    const CPlane::CPropBlurCalculator_forVR calculator = validCalculator();
    const Kestrin::SAirscrewBlurData table = blurTable();
    float phase = 0, level = 0;
    // A negative time stands for one not yet drawn. The drawn value varies, so only its range can
    // be checked: from 0 up to, but not including, the period.
    double dither = -1;
    ASSERT_EQ(calculator.calcPropBlurPhase(false, 0, 0, table, &dither, &phase, &level), 0);
    EXPECT_GE(dither, 0);
    EXPECT_LT(dither, table.period);
    // 0.25 lies two whole periods of 0.1 past the range, which leaves 0.05. The tolerance allows
    // for the rounding of that remainder.
    dither = 0.25;
    ASSERT_EQ(calculator.calcPropBlurPhase(false, 0, 0, table, &dither, &phase, &level), 0);
    EXPECT_NEAR(dither, 0.05, 1e-12);

    // A blade angle past the turn shows at most a whole turn.
    dither = 0;
    // 7.0 / 2 pi is about 1.11. The phase is limited to 1; wrapping it would have given 0.11.
    ASSERT_EQ(calculator.calcPropBlurPhase(false, 900, 7.0, table, &dither, &phase, &level), 0);
    EXPECT_FLOAT_EQ(phase, 1.0f);

    CReports reports;
    // Each of the three pointers is required. Leaving out one at a time gives result 2 and one
    // report per call, hence the three counted below.
    EXPECT_EQ(calculator.calcPropBlurPhase(false, 900, 0, table, nullptr, &phase, &level), 2);
    EXPECT_EQ(calculator.calcPropBlurPhase(false, 900, 0, table, &dither, nullptr, &level), 2);
    EXPECT_EQ(calculator.calcPropBlurPhase(false, 900, 0, table, &dither, &phase, nullptr), 2);
    EXPECT_EQ(reports.countOf("SimulationSystem::CPlane::CPropBlurCalculator_forVR::calcPropBlurPhase: ASSERTE! "
                              "(result 2)"),
              3u);
}

TEST(PlaneExteriorAnimation, TheVRViewTurnsABlurredPropellerAtTheSetSpeed)
{
    const Kestrin::SAirscrewBlurData table = blurTable();
    const CPlane::CPropBlurCalculator_forVR calculator = validCalculator();
    double relative = 0;
    // The scale times the relative speed is a rate in turns per second. Each call moves the VR
    // phase on by 0.02 s of it, since no time step is passed in.
    ASSERT_EQ(calculator.calcPropBlurRelativeRotationSpeed_default(2000, relative), 0);
    const double step = calculator.getScale() * relative * 0.02;

    struct SCase
    {
        bool vr;
        double rpm;
        // Tells which rule gives the expected phase. The VR phase needs both the VR view and a
        // blurred disc; in the other cases the blade angle decides.
        bool ownPhase; // the VR view's own phase, else the true one
    };
    const SCase cases[] = {
        {true, 2000, true},   // fully blurred
        {true, 900, true},    // half blurred
        {true, 100, false},   // a still disc shows the true blades
        {false, 2000, false}, // outside VR
    };
    for (const SCase& test : cases)
    {
        double dither = 0;
        // In the VR cases the phase is input as well as output: the new one continues from 0.9. In
        // the others the 0.9 is overwritten with (pi / 2) / 2 pi = 0.25.
        float phase = 0.9f, level = 0;
        ASSERT_EQ(calculator.calcPropBlurPhase(test.vr, test.rpm, kPi / 2, table, &dither, &phase, &level), 0);
        if (!test.ownPhase)
        {
            EXPECT_FLOAT_EQ(phase, 0.25f) << test.rpm;
            continue;
        }
        double want = 0.9 + (test.rpm == 2000 ? step : 0);
        if (test.rpm != 2000)
        {
            // The relative speed depends on the RPM, so the step worked out for 2000 RPM cannot be
            // used for 900.
            ASSERT_EQ(calculator.calcPropBlurRelativeRotationSpeed_default(test.rpm, relative), 0);
            want = 0.9 + calculator.getScale() * relative * 0.02;
        }
        // Taking off the whole turns keeps the expected phase from 0 up to, but not including, 1,
        // the same range the calculator must keep.
        want -= std::floor(want);
        EXPECT_NEAR(phase, want, 1e-6) << test.rpm;
        EXPECT_GE(phase, 0.0f);
        EXPECT_LT(phase, 1.0f);
    }
    // At 200 RPM the shown propeller turns at the set 155 RPM.
    ASSERT_EQ(calculator.calcPropBlurRelativeRotationSpeed_default(200, relative), 0);
    // Multiplying turns per second by 60 gives RPM, which ties the scale to the setting of 155
    // used by validCalculator.
    EXPECT_NEAR(calculator.getScale() * relative * 60, 155, 1e-9);

    // A calculator switched off by the setting, or never set up, shows the true blades.
    for (const CPlane::CPropBlurCalculator_forVR& off : {validCalculator(-1), CPlane::CPropBlurCalculator_forVR()})
    {
        double dither = 0;
        float phase = 0.9f, level = 0;
        // The VR view is requested, yet the phase is the true pi / 2 pi = 0.5. The blur level
        // still follows the table: 2000 RPM is above the last speed, so it is 1.
        ASSERT_EQ(off.calcPropBlurPhase(true, 2000, kPi, table, &dither, &phase, &level), 0);
        EXPECT_FLOAT_EQ(level, 1.0f);
        EXPECT_FLOAT_EQ(phase, 0.5f);
    }
}

TEST(PlaneExteriorAnimation, EachArgumentSetHasItsFixedNumberOfRows)
{
    // The row count is part of the contract of each argument set, so adding or removing a row
    // means changing the numbers below.
    struct SCase
    {
        int content;
        uint32_t type;
        std::vector<std::string> engines;
        int32_t count;
    };
    // Every draw argument at 0.5, nothing cached, no door values.
    const SCase cases[] = {
        {2, 1, {}, 523},
        {2, 1, {"blur"}, 523 + 11},
        {2, 1, {"blur", ""}, 523 + 11 + 9},
        {1, 1, {}, 1233},
        {1, 1, {"blur"}, 1233 + 91},
        {1, 1, {"blur", "blur pitch"}, 1233 + 91 + 92},
    };
    // Each engine adds a fixed number of rows. In content type 2 that is 11 with a blur table and
    // 9 without one, the difference being the phase and blur rows; in content type 1 it is 91, and
    // 92 when the pitch can be switched.
    for (const SCase& test : cases)
    {
        SExterior exterior(test.content, test.type, test.engines);
        // Some rows are pushed only for certain argument values: row 12400 of type 46 appears at
        // 0.5 but not at 0.2. Giving every argument the same 0.5 makes the counts repeatable.
        setAllArgs(exterior, 0.5);
        ASSERT_EQ(exterior.run(), 0);
        EXPECT_EQ(exterior.list.size(), test.count) << test.content << " with " << test.engines.size() << " engines";
        ASSERT_GT(exterior.list.size(), 0);
        // Both sets open with argument 10 at a constant 1, whatever the draw arguments hold.
        EXPECT_EQ(exterior.list[0].m_iId, 10);
        EXPECT_EQ(exterior.list[0].m_fValue, 1.0f);
        EXPECT_EQ(exterior.list[0].m_uFlags, 0);
        for (const SAnimationVal& value : exterior.list)
        {
            // The remaining fields must be zero in each entry, so a row that leaves one of them
            // unset shows up here.
            EXPECT_EQ(value.m_fPrevValue, 0.0f);
            EXPECT_EQ(value.m_uReserved, 0);
            EXPECT_EQ(value.m_iExtra, 0);
        }
    }
}

TEST(PlaneExteriorAnimation, MappedRowsAndTheirFlags)
{
    struct SCase
    {
        int content;
        uint32_t type;
        int32_t id;
        double arg;   // A(id) (and of 12400 where the row reads it)
        float value;  // NaN: not pushed
        uint16_t flags;
    };
    // NaN marks a row that must be absent. Zero could not serve, because some rows are expected to
    // push exactly 0, such as 13342.
    const float none = std::numeric_limits<float>::quiet_NaN();
    // Most rows pass the argument on, and some turn it round: 12200 at 0.3 shows 1 - 0.3 = 0.7.
    // The aircraft type may change a mapping or drop a row, as the entries for 12400 show, where
    // type 73 turns 0.25 into 1 and type 76 turns 0.75 into 0. The last number is the exact flag
    // word of the entry.
    const SCase cases[] = {
        // First-world-war models.
        {2, 1, 10213, 0.3, 0.3f, 2},     {2, 1, 10214, 0.3, 0.3f, 3},      {2, 1, 10276, 0.3, 0.3f, 3},
        {2, 1, 10277, 0.3, none, 0},     {2, 1, 11100, 0.3, 0.3f, 2},      {2, 1, 11102, 0.3, 0.3f, 3},
        {2, 1, 11494, 0.3, 0.3f, 2},     {2, 1, 11500, 0.3, none, 0},      {2, 1, 12005, 0.3, 0.3f, 9},
        {2, 1, 12200, 0.3, 0.7f, 9},     {2, 1, 12222, 0.3, 0.3f, 9},      {2, 1, 12400, 0.3, 0.7f, 9},
        {2, 46, 12400, 0.5, 0.5f, 9},    {2, 46, 12400, 0.2, none, 0},     {2, 82, 12400, 0.8, none, 0},
        {2, 73, 12400, 0.25, 1.0f, 9},   {2, 76, 12400, 0.75, 0.0f, 9},    {2, 83, 12400, 0.3, none, 0},
        {2, 83, 12401, 0.3, 0.7f, 9},    {2, 83, 12453, 0.3, 0.3f, 2},     {2, 83, 13431, 0.3, 0.3f, 128},
        {2, 1, 13431, 0.3, none, 0},     {2, 1, 13403, 0.3, 0.3f, 128},    {2, 1, 13100, 0.3, 0.3f, 1},
        {2, 1, 13342, 0.3, 0.0f, 2},     {2, 1, 13321, 0.3, 0.3f, 9},      {2, 79, 13321, 0.3, 0.533f, 9},
        {2, 43, 12001, 0.3, 0.3f, 2},    {2, 1, 12001, 0.3, none, 0},      {2, 1, 10600, 0.3, 0.3f, 2},
        {2, 1, 10650, 0.3, 0.3f, 3},     {2, 1, 13305, 0.3, 0.3f, 2},      {2, 1, 13307, 0.3, 0.3f, 3},
        {2, 1, 13711, 0.3, 0.3f, 2},     {2, 1, 20001, 0.3, 0.3f, 128},    {2, 1, 20002, 0.3, 0.3f, 0},
        {2, 1, 22000, 0.3, 0.3f, 2},     {2, 1, 22992, 0.3, 0.3f, 2},      {2, 1, 22803, 0.3, 0.3f, 2},
        {2, 1, 22903, 0.3, none, 0},     {2, 1, 22885, 0.3, 0.3f, 2},      {2, 1, 22895, 0.3, none, 0},
        // Second-world-war models.
        {1, 1, 10203, 0.3, 0.3f, 2},     {1, 1, 10224, 0.3, 0.3f, 3},      {1, 1, 10234, 0.3, none, 0},
        {1, 1, 10463, 0.3, 0.3f, 2},     {1, 57, 10234, 0.3, 0.3f, 3},     {1, 57, 10300, 0.3, none, 0},
        {1, 57, 10283, 0.3, 0.3f, 2},    {1, 1, 22007, 0.3, 0.3f, 9},      {1, 1, 22098, 0.3, 0.3f, 2},
        {1, 1, 22099, 0.3, 0.3f, 2},     {1, 1, 11991, 0.3, 0.3f, 2},      {1, 1, 11376, 0.3, 0.3f, 3},
        {1, 1, 12650, 0.3, 0.3f, 2},     {1, 1, 12205, 0.3, 0.7f, 9},      {1, 1, 12402, 0.3, 0.7f, 9},
        {1, 1, 10608, 0.3, none, 0},     {1, 57, 10608, 0.3, 0.3f, 2},     {1, 57, 10807, 0.3, 0.3f, 2},
        {1, 1, 10804, 0.3, none, 0},     {1, 1, 13709, 0.3, 0.3f, 2},      {1, 1, 13391, 0.3, 0.3f, 136},
        {1, 1, 13392, 0.3, 0.3f, 1},     {1, 1, 13499, 0.3, 0.3f, 128},    {1, 1, 9204, 0.3, 0.3f, 2},
        {1, 1, 14230, 0.3, none, 0},     {1, 78, 14230, 0.3, 0.3f, 128},   {1, 1, 12418, 0.3, 0.3f, 9},
    };
    for (const SCase& test : cases)
    {
        // A fresh model for each case keeps arguments set for one row from reaching the next.
        SExterior exterior(test.content, test.type);
        exterior.setArg(test.id, test.arg);
        // This row of type 79 also depends on argument 12400, so that one needs a known value too.
        if (test.id == 13321 && test.type == 79)
            exterior.setArg(12400, 0.4);
        ASSERT_EQ(exterior.run(), 0);
        const std::vector<SAnimationVal> found = exterior.entries(test.id);
        const std::string what = std::to_string(test.content) + "/" + std::to_string(test.type) + ": " +
                                 std::to_string(test.id);
        if (std::isnan(test.value))
        {
            EXPECT_TRUE(found.empty()) << what;
            continue;
        }
        // Exactly one entry is required, so a row that was listed twice would fail as well as a
        // missing one.
        ASSERT_EQ(found.size(), 1u) << what;
        EXPECT_NEAR(found[0].m_fValue, test.value, 1e-6) << what;
        EXPECT_EQ(found[0].m_uFlags, test.flags) << what;
    }
}

TEST(PlaneExteriorAnimation, ArgumentOneShowsThePlayersFocus)
{
    struct SCase
    {
        double arg;
        bool focus;
        float value;
    };
    // The focus lifts the value to at least 0.95: 0.5 becomes 0.95, while 0.999 is already higher
    // and stays. Without focus 1.0 stays 1, but 0.5 drops to 0.
    const SCase cases[] = {{1.0, false, 1.0f}, {0.999, true, 0.999f}, {0.5, true, 0.95f}, {0.5, false, 0.0f}};
    for (int content : {1, 2})
        for (const SCase& test : cases)
        {
            SExterior exterior(content, 1);
            exterior.setArg(1, test.arg);
            exterior.data.playerFocus = test.focus;
            ASSERT_EQ(exterior.run(), 0);
            const std::vector<SAnimationVal> found = exterior.entries(1);
            ASSERT_EQ(found.size(), 1u);
            EXPECT_FLOAT_EQ(found[0].m_fValue, test.value) << test.arg << " focus " << test.focus;
            EXPECT_EQ(found[0].m_uFlags, 2);
        }
}

TEST(PlaneExteriorAnimation, CachedValuesAndDoorsArePushedOnceRead)
{
    for (int content : {1, 2})
    {
        SExterior exterior(content, 77);
        SExteriorAnimationData& data = exterior.data;
        // Frame n belongs to argument 22001 + 10 * n, so index 15 is 22151. The frames left alone
        // count as never read and push nothing, which is why 22011 is expected to be missing.
        data.caches.frames[0] = 0;    // 22001
        data.caches.frames[15] = 0.4; // 22151
        // Door d belongs to argument 22004 + 100 * d. The -1 of the third door marks a value never
        // read, so 22204 must be absent while its neighbours are pushed.
        data.caches.bombBayDoors = {0.1, 0.2, -1, 0.4};
        data.caches.block12600[1] = 0.6;  // 12601
        data.caches.block12600[12] = 0;   // 12612
        data.caches.block12620[3] = 0.7;
        data.caches.block12860[19] = 0.8;
        data.caches.gearLegs[2] = 0.25; // 13320
        data.caches.exterior[7] = 0.5;  // 13112
        ASSERT_EQ(exterior.run(), 0);
        // Returns -1 for an absent row. That cannot be mistaken for a pushed value, as the values
        // set here are zero or more.
        auto value = [&](int32_t id) {
            const std::vector<SAnimationVal> found = exterior.entries(id);
            return found.empty() ? -1.0f : found[0].m_fValue;
        };
        auto flags = [&](int32_t id) {
            const std::vector<SAnimationVal> found = exterior.entries(id);
            return found.empty() ? -1 : static_cast<int32_t>(found[0].m_uFlags);
        };
        EXPECT_EQ(value(22001), 0.0f) << "a cached 0 is pushed";
        EXPECT_EQ(flags(22001), 9);
        EXPECT_FLOAT_EQ(value(22151), 0.4f);
        EXPECT_EQ(value(22011), -1.0f) << "never read";
        EXPECT_FLOAT_EQ(value(22004), 0.1f);
        EXPECT_EQ(flags(22004), 3);
        EXPECT_FLOAT_EQ(value(22104), 0.2f);
        EXPECT_EQ(value(22204), -1.0f);
        EXPECT_FLOAT_EQ(value(22304), 0.4f);
        EXPECT_EQ(value(22404), -1.0f) << "four doors";
        if (content == 2)
        {
            // The second door's 0.2 is shown twice for this type, at its own 22104 and again at
            // 22010.
            EXPECT_FLOAT_EQ(value(22010), 0.2f) << "type 77 shows the second door";
            EXPECT_EQ(flags(22010), 3);
            EXPECT_FLOAT_EQ(value(12601), 0.6f);
            EXPECT_EQ(flags(12601), 9);
            EXPECT_EQ(value(12612), 0.0f);
            EXPECT_EQ(value(12600), -1.0f);
            EXPECT_LT(exterior.indexOf(12601), exterior.indexOf(12651));
            EXPECT_EQ(value(12623), -1.0f) << "the first-world-war set reads only the first cache block";
        }
        else
        {
            EXPECT_FLOAT_EQ(value(12601), 0.6f);
            EXPECT_FLOAT_EQ(value(12623), 0.7f);
            EXPECT_FLOAT_EQ(value(12879), 0.8f);
            EXPECT_EQ(flags(12879), 9);
            EXPECT_FLOAT_EQ(value(13320), 0.25f);
            EXPECT_FLOAT_EQ(value(13112), 0.5f);
            EXPECT_EQ(value(13110), -1.0f);
            EXPECT_EQ(value(22010), -1.0f) << "no door row 22010 in the second-world-war set";
        }
    }
}

TEST(PlaneExteriorAnimation, EnginesCoolersTanksAndFuelEffectsOpenTheList)
{
    for (int content : {1, 2})
    {
        // Neither engine has a blur table, so no propeller phase or blur rows mix with the ids
        // compared below.
        SExterior exterior(content, 1, {"", ""});
        SExteriorAnimationData& data = exterior.data;
        data.engines[0].smoke = 0.25;
        data.engines[1].smoke = 0.5;
        data.engines[1].fire = 0.75;
        // The value pushed is the third field, 0.2 for the oil cooler and 0.4 for the water
        // cooler. A record whose argument is 0 or -1 pushes nothing, even though it holds a value.
        data.oilCoolers[0] = {300, 0.1, 0.2, 1};
        data.oilCoolers[1] = {0, 0.1, 0.3, 1};
        data.waterCoolers[0] = {310, 0, 0.4, 0};
        data.waterCoolers[1] = {-1, 0, 0.5, 0};
        // A tank holds two pairs of argument and value. The list takes the first pair of every
        // tank and then the second pairs, which gives 50600, 50602, 50601, 50605. Arguments of 0
        // or -1 are skipped one by one, so the other pair of the same tank still appears.
        data.fuelTanks[0] = {50600, 0.1, 50601, 0.2};
        data.fuelTanks[1] = {50602, 0.3, -1, 0.4};
        data.fuelTanks[2] = {0, 0.5, 50605, 0.6};
        // The effects are entered with the higher id first, yet are expected in ascending order,
        // 401 before 402.
        data.fuelEffects[402].value = 0.7;
        data.fuelEffects[401].value = 0.8;
        ASSERT_EQ(exterior.run(), 0);
        std::vector<int32_t> ids;
        std::vector<float> values;
        for (int32_t i = 0; i < exterior.list.size(); ++i)
        {
            // Either id marks the start of the fixed rows; what comes before it is the part whose
            // order is checked here.
            if (exterior.list[i].m_iId == 10210 || exterior.list[i].m_iId == 10200)
                break;
            ids.push_back(exterior.list[i].m_iId);
            values.push_back(exterior.list[i].m_fValue);
            EXPECT_EQ(exterior.list[i].m_uFlags, 0);
        }
        // Each engine's rows form one block, closed by its fire argument: 45300 and 45301 in
        // content type 2, 50300 and 50301 in content type 1.
        const std::vector<int32_t> engineIds =
            content == 2 ? std::vector<int32_t>{47000, 47001, 45300, 47002, 47003, 45301}
                         : std::vector<int32_t>{57000, 57010, 57001, 57011, 57050, 57060, 50300,
                                                57002, 57012, 57003, 57013, 57051, 57061, 50301};
        std::vector<int32_t> want = {10};
        want.insert(want.end(), engineIds.begin(), engineIds.end());
        // After the engines come the oil cooler, the water cooler, the tanks and the effects, the
        // same order for both content types.
        for (int32_t id : {300, 310, 50600, 50602, 50601, 50605, 401, 402})
            want.push_back(id);
        EXPECT_EQ(ids, want) << content;
        // The last eight entries are the coolers, tanks and effects, so counting from the end
        // works for both sets although their engine blocks differ in length.
        const size_t tail = values.size() - 8;
        EXPECT_EQ(std::vector<float>(values.begin() + static_cast<long>(tail), values.end()),
                  (std::vector<float>{0.2f, 0.4f, 0.1f, 0.3f, 0.2f, 0.6f, 0.8f, 0.7f}));
        EXPECT_FLOAT_EQ(values[1], 0.25f);
        // Entry 0 is argument 10 and the engine rows start at 1, so this index is the last engine
        // row.
        EXPECT_FLOAT_EQ(values[1 + engineIds.size() - 1], 0.75f) << "the second engine's fire";
    }
}

TEST(PlaneExteriorAnimation, PropellersShowPhaseAndBlurUnlessABladeIsBroken)
{
    struct SCase
    {
        int content;
        uint32_t type;
        int32_t blades;
        int32_t brokenBlade; // 0: none, else 1..blades
    };
    // Type 67 has five blades and type 71 seven, against four for type 1. Breaking the last blade
    // shows that the search for damage reaches it.
    const SCase cases[] = {{2, 1, 4, 0}, {2, 1, 4, 4}, {1, 1, 4, 0}, {1, 1, 4, 2}, {1, 67, 5, 5}, {1, 71, 7, 7}};
    for (const SCase& test : cases)
    {
        SExterior exterior(test.content, test.type, {"", "blur"});
        // The second engine's propeller turns at 900 RPM, between t2 and t3: half blurred.
        exterior.data.engines[1].engine->setRunning(0.15);
        Kestrin::CAirscrew* airscrew = exterior.data.engines[1].airscrew;
        // The blur of 0.5 expected below holds only between 600 and 1200 RPM, so the speed is
        // asserted before anything else is concluded.
        ASSERT_DOUBLE_EQ(airscrew->getRPM(), 900);
        airscrew->setPhaseAngle(kPi / 2);
        // A time of 0 lies within the period, so no random one is drawn and the pass is
        // repeatable.
        exterior.data.engines[1].propTime = 0;
        const int32_t firstBlade = 15201;
        // Blade b of the second engine has argument 15200 + b, so blade 4 is 15204. A value of 0.5
        // is enough to count as broken.
        if (test.brokenBlade)
            exterior.setArg(firstBlade + test.brokenBlade - 1, 0.5);
        ASSERT_EQ(exterior.run(), 0);
        const std::string what = std::to_string(test.content) + "/" + std::to_string(test.type);
        const std::vector<SAnimationVal> phase = exterior.entries(14230);
        ASSERT_EQ(phase.size(), 1u) << what;
        // The phase is (pi / 2) / 2 pi = 0.25 with or without a broken blade; damage takes away
        // the blur but does not stop the propeller.
        EXPECT_FLOAT_EQ(phase[0].m_fValue, 0.25f) << what;
        EXPECT_EQ(phase[0].m_uFlags, 128);
        const std::vector<SAnimationVal> blur = exterior.entries(14234);
        ASSERT_EQ(blur.size(), 1u) << what;
        EXPECT_FLOAT_EQ(blur[0].m_fValue, test.brokenBlade ? 0.0f : 0.5f) << what;
        EXPECT_EQ(blur[0].m_uFlags, 0);
        // The level is also written back to the engine's record, and there too a broken blade
        // makes it 0.
        EXPECT_FLOAT_EQ(exterior.data.engines[1].propBlur, test.brokenBlade ? 0.0f : 0.5f);
        EXPECT_TRUE(exterior.entries(14130).empty()) << "the first engine's airscrew has no blur table";
        if (test.content == 1)
        {
            // The number of blade rows follows the aircraft type: with four blades 15204 is
            // present and 15205 is not. An id one too far would mean that the type's blade count
            // was not used.
            EXPECT_EQ(exterior.entries(15200 + test.blades).size(), 1u) << what;
            EXPECT_TRUE(exterior.entries(15201 + test.blades).empty()) << what;
        }
    }
}

TEST(PlaneExteriorAnimation, SecondWorldWarEnginesRotorsPitchAndSirens)
{
    SExterior exterior(1, 1, {"blur pitch"});
    SExteriorAnimationData& data = exterior.data;
    data.sirens[0].phase = 0.3;
    data.sirens[0].flicker = 0.5;
    data.sirens[1].phase = 0.7;
    // Feathered: the blades stand at pi/2, the top of the pitch argument.
    Kestrin::CEngine* engine = data.engines[0].engine;
    // Feathering is switched before the engine is stepped, so that the single simulation call
    // already acts on it.
    engine->getPointerToAirscrew()->getPointerToPitchControl()->switchFeathering();
    engine->setRunning(0.5);
    engine->simulation(0.02, 1.225, 0, 1);
    // The first engine has n = 100, which makes 14040 + n this id. It belongs to two groups of
    // rows, and both must push it.
    exterior.setArg(14140, 0.4);
    ASSERT_EQ(exterior.run(), 0);

    const std::vector<SAnimationVal> twice = exterior.entries(14140);
    ASSERT_EQ(twice.size(), 2u) << "14040 + n in the state rows and again in the sent rows";
    EXPECT_EQ(twice[0].m_uFlags, 2);
    EXPECT_EQ(twice[1].m_uFlags, 8);
    const std::vector<SAnimationVal> pitch = exterior.entries(14132);
    ASSERT_EQ(pitch.size(), 1u);
    EXPECT_FLOAT_EQ(pitch[0].m_fValue, 1.0f);
    EXPECT_EQ(pitch[0].m_uFlags, 8);
    EXPECT_EQ(exterior.entries(14109).size(), 0u) << "14009 + n is no row";
    // The rows of an engine stand in a fixed order that does not follow the ids, so 14110 comes
    // before 14108.
    EXPECT_LT(exterior.indexOf(14110), exterior.indexOf(14108));
    EXPECT_EQ(exterior.entries(16170).size(), 1u);
    EXPECT_EQ(exterior.entries(16170)[0].m_uFlags, 8);

    // The sirens close the set, before the extra arguments.
    const int32_t last = exterior.list.size() - 1;
    // Guards the pointer below, which steps back three entries from the last one.
    ASSERT_GE(last, 3);
    const SAnimationVal* tail = &exterior.list[last - 3];
    // Each siren has two arguments, phase and then flicker. The second siren's flicker was never
    // set, so its 20004 is pushed as 0 and not left out.
    const int32_t ids[] = {20001, 20002, 20003, 20004};
    const float values[] = {0.3f, 0.5f, 0.7f, 0.0f};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(tail[i].m_iId, ids[i]);
        EXPECT_FLOAT_EQ(tail[i].m_fValue, values[i]);
        EXPECT_EQ(tail[i].m_uFlags, 128);
    }

    // A fine-pitch propeller without a pitch mechanism shows no pitch argument.
    SExterior fixed(1, 1, {"blur"});
    // The blur table alone does not bring the pitch row; the type also has to declare a switchable
    // pitch.
    ASSERT_EQ(fixed.run(), 0);
    EXPECT_TRUE(fixed.entries(14132).empty());
}

TEST(PlaneExteriorAnimation, FaultsPushNothing)
{
    CReports reports;
    {
        SExterior exterior(1, 1);
        exterior.data.list = nullptr;
        // Calls the animation directly with no list bound. The list is then put back, so that the
        // next call fails for the missing aeroplane alone.
        EXPECT_EQ(CPlane::exteriorShapeAnimation(exterior.data), 2);
        exterior.data.list = &exterior.list;
        exterior.data.aeroplane = nullptr;
        EXPECT_EQ(exterior.run(), 2);
        EXPECT_EQ(exterior.list.size(), 0);
    }
    // Only content types 1 and 2 have an argument set; a value on either side gives result 9 and
    // leaves the list empty.
    for (int content : {0, 3})
    {
        SExterior exterior(content, 1);
        EXPECT_EQ(exterior.run(), 9);
        EXPECT_EQ(exterior.list.size(), 0);
    }
    // The complete list of reports is compared, so neither an additional report nor another order
    // would pass.
    EXPECT_EQ(reports.texts, (std::vector<std::string>{
                                 "SimulationSystem::CPlane::exteriorShapeAnimation: ASSERTE! (result 2)",
                                 "SimulationSystem::CPlane::exteriorShapeAnimation: ASSERTE! (result 2)",
                                 "SimulationSystem::CPlane::exteriorShapeAnimation: The content type is not "
                                 "initialized! (result 9)",
                                 "SimulationSystem::CPlane::exteriorShapeAnimation: The content type is not "
                                 "initialized! (result 9)"}));

    // A set called without an aeroplane pushes its rows but applies no extra arguments.
    reports.texts.clear();
    // The two sets are called directly here, because exteriorShapeAnimation refuses a missing
    // aeroplane before it reaches either of them.
    for (int content : {1, 2})
    {
        SExterior exterior(content, 1);
        exterior.data.aeroplane = nullptr;
        // An extra argument is waiting, so its absence from the list shows that this last stage
        // was skipped while the fixed rows were still pushed.
        exterior.data.extraArgs[40] = 0.5f;
        if (content == 1)
            CPlane::exteriorShapeAnimation_WW2(exterior.data);
        else
            CPlane::exteriorShapeAnimation_WW1(exterior.data);
        EXPECT_GT(exterior.list.size(), 0);
        EXPECT_TRUE(exterior.entries(40).empty());
    }
    EXPECT_EQ(reports.texts, (std::vector<std::string>{
                                 "SimulationSystem::CPlane::exteriorShapeAnimation_WW2: The pointer to the Airplane "
                                 "is NULL! (result 16)",
                                 "SimulationSystem::CPlane::exteriorShapeAnimation_WW1: The pointer to the Airplane "
                                 "is NULL! (result 16)"}));
}

TEST(PlaneExteriorAnimation, ExtraArgumentsAreResentLastEveryTick)
{
    for (int content : {1, 2})
    {
        SExterior exterior(content, 1);
        // The extra arguments are entered out of order but are expected by ascending id, 120
        // before 13403.
        exterior.data.extraArgs[13403] = 0.6f; // a row of its own too
        exterior.data.extraArgs[120] = 1.0f;
        exterior.data.extraArgs[2043] = 1.5f;  // out of range: set, not pushed
        for (int tick = 0; tick < 2; ++tick)
        {
            // The previous tick left 0.6 in the aeroplane. Setting 0.1 again makes the fixed row
            // differ from the extra argument, so both entries can be told apart.
            exterior.setArg(13403, 0.1); // the aeroplane recomputes it
            ASSERT_EQ(exterior.run(), 0);
            const int32_t size = exterior.list.size();
            ASSERT_GE(size, 2);
            // The extra arguments come last, so where an id appears twice the later entry is the
            // one that carries the extra value.
            EXPECT_EQ(exterior.list[size - 2].m_iId, 120);
            EXPECT_EQ(exterior.list[size - 2].m_uFlags, 2);
            EXPECT_EQ(exterior.list[size - 1].m_iId, 13403);
            EXPECT_FLOAT_EQ(exterior.list[size - 1].m_fValue, 0.6f);
            EXPECT_EQ(exterior.list[size - 1].m_uFlags, 2);
            const std::vector<SAnimationVal> both = exterior.entries(13403);
            ASSERT_EQ(both.size(), 2u);
            EXPECT_FLOAT_EQ(both[0].m_fValue, 0.1f);
            // The expected value is 0.6f and not 0.6, because the argument was kept as a float and
            // the nearest float differs from the double.
            EXPECT_DOUBLE_EQ(exterior.aeroplane->getDrawArgument(13403), 0.6f);
            // The value of 1.5 still reaches the aeroplane although it is outside the range that
            // may be pushed; only the list leaves it out.
            EXPECT_DOUBLE_EQ(exterior.aeroplane->getDrawArgument(2043), 1.5f);
            EXPECT_TRUE(exterior.entries(2043).empty());
        }
    }
}

TEST(PlaneExteriorAnimation, TheAircraftKeepsItsRecordAndItsDrawingArguments)
{
    CReports reports;
    CDamageHost host;
    SPlane plane(host, aircraft_test::shippedConfig("heron"));
    ASSERT_TRUE(plane.initialised);
    // Set before the aeroplane exists: kept, and handed over when the record is bound.
    plane->setAnimationArg(120, 1.0f);
    EXPECT_EQ(plane->getAnimationArg(120), 1.0f);
    ASSERT_TRUE(plane->initKestrin());
    // Once the aeroplane exists, a new argument goes straight to it. The earlier one, 120, still
    // waits for the refresh, so the aeroplane reads 0 for it until then.
    plane->setAnimationArg(121, 0.5f);
    EXPECT_DOUBLE_EQ(plane->getAeroplane()->getDrawArgument(121), 0.5);
    EXPECT_DOUBLE_EQ(plane->getAeroplane()->getDrawArgument(120), 0);

    plane->refreshExteriorAnimationData();
    EXPECT_DOUBLE_EQ(plane->getAeroplane()->getDrawArgument(120), 1);
    EXPECT_TRUE(reports.texts.empty());
    // This is a reference to the aircraft's own record, so later refreshes are visible through it
    // and changes made here reach the aircraft.
    SExteriorAnimationData& data = plane->getExteriorAnimationData();
    EXPECT_EQ(data.aeroplane, plane->getAeroplane());
    // The loop and the check of the third record rely on this type having exactly two engines.
    ASSERT_EQ(plane->getAeroplane()->getNumberOfEngines(), 2);
    for (int32_t e = 0; e < 2; ++e)
    {
        EXPECT_EQ(data.engines[static_cast<size_t>(e)].engine, plane->getAeroplane()->getPointerToEngine(e));
        EXPECT_NE(data.engines[static_cast<size_t>(e)].pistonEngine, nullptr);
        EXPECT_NE(data.engines[static_cast<size_t>(e)].airscrew, nullptr);
    }
    EXPECT_EQ(data.engines[2].engine, nullptr);
    // A record last bound to another aeroplane is bound whole again: the
    // records after the engines this one has hold none (a refresh with the
    // same aeroplane binds its engines' records alone).
    data.engines[3] = data.engines[0];
    // Clearing the aeroplane makes the record look bound to another one. The refresh must then
    // also clear record 3, which was filled by hand and which this aircraft has no engine for.
    data.aeroplane = nullptr;
    plane->refreshExteriorAnimationData();
    EXPECT_EQ(data.aeroplane, plane->getAeroplane());
    EXPECT_EQ(data.engines[0].engine, plane->getAeroplane()->getPointerToEngine(0));
    EXPECT_EQ(data.engines[3].engine, nullptr);
    EXPECT_EQ(data.engines[3].pistonEngine, nullptr);
    EXPECT_EQ(data.engines[3].airscrew, nullptr);
    // Sirens are numbered from 0 in the record but from 1 on the aeroplane.
    EXPECT_EQ(data.sirens[0].rotor, plane->getAeroplane()->getPointerToSiren(1));
    // The extra arguments survive the full rebinding; they belong to the aircraft and not to the
    // aeroplane bound at the moment.
    EXPECT_EQ(data.extraArgs.at(120), 1.0f);
    for (int32_t t = 0; t < kExteriorFuelTanks; ++t)
    {
        // Each tank record takes over both command ids of the aircraft's tank at the same index,
        // so the animation needs no access to the tank itself.
        EXPECT_EQ(data.fuelTanks[static_cast<size_t>(t)].firstArgument, plane->getClassicFuelTank(t).commandIds[0]);
        EXPECT_EQ(data.fuelTanks[static_cast<size_t>(t)].secondArgument, plane->getClassicFuelTank(t).commandIds[1]);
    }
    for (int32_t r = 0; r < kExteriorCoolers; ++r)
        EXPECT_EQ(data.oilCoolers[static_cast<size_t>(r)].argument, plane->getOilRadiator(r).effectCommandId);

    // The shipped model's own set, called as the collection calls it.
    TAnimationVals list;
    // The list is local to the test, so it is bound to the record by hand, and the engine count is
    // set along with it before the set is called.
    data.list = &list;
    data.engineCount = 2;
    CPlane::exteriorShapeAnimation_WW2(data);
    // 1233 is the number of fixed rows without engines, so a model with two engines has to exceed
    // it.
    EXPECT_GT(list.size(), 1233);
    // The extra arguments close the list in ascending id: the two set above, and then 2043, which
    // this test never set.
    EXPECT_EQ(list[list.size() - 3].m_iId, 120);
    EXPECT_EQ(list[list.size() - 2].m_iId, 121);
    EXPECT_EQ(list[list.size() - 1].m_iId, 2043) << "the payload variant's argument";
}

// The coolers' rows stop at the records the owner's radiators bind: a
// record after them is not read, whatever it holds.
TEST(PlaneExteriorAnimation, CoolerRowsStopAtTheRecordsInUse)
{
    // Both coolers sit in the third record, index 2. A count of 3 still covers it and a count of 2
    // does not, so the pair tests the exact limit; the full count and 0 are the two ends.
    const struct
    {
        uint8_t inUse;
        bool pushed; // the oil cooler in the third record
    } cases[] = {{kExteriorCoolers, true}, {3, true}, {2, false}, {0, false}};
    for (const auto& c : cases)
    {
        SExterior exterior(1, 1, {""});
        exterior.data.oilCoolers[2] = {300, 0.1, 0.2, 1};
        exterior.data.waterCoolers[2] = {310, 0, 0.4, 0};
        // The count is an upper limit on the records read. The cooler data stays valid in every
        // case, so a missing row can only come from the count.
        exterior.data.coolersInUse = c.inUse;
        ASSERT_EQ(exterior.run(), 0);
        EXPECT_EQ(exterior.entries(300).size(), c.pushed ? 1u : 0u) << int(c.inUse);
        EXPECT_EQ(exterior.entries(310).size(), c.pushed ? 1u : 0u) << int(c.inUse);
    }
}

// The aircraft's refresh works out again which cooler records its
// radiators bind, so a count left by another pass does not stand; the
// records after them hold none.
TEST(PlaneExteriorAnimation, TheRefreshCountsTheCoolersTheRadiatorsBind)
{
    CReports reports;
    CDamageHost host;
    SPlane plane(host, aircraft_test::shippedConfig("heron"));
    ASSERT_TRUE(plane.initialised);
    ASSERT_TRUE(plane->initKestrin());
    // Holds the index after the last bound record and not the number of bound ones: if only
    // records 0 and 2 were bound it would be 3, and the empty one between them would still be
    // read.
    int32_t bound = 0;
    for (int32_t r = 0; r < kExteriorCoolers; ++r)
    {
        const SPlaneRadiator oil = plane->getOilRadiator(r), water = plane->getWaterRadiator(r);
        if (oil.effectCommandId != -1 || oil.animated || water.effectCommandId != -1)
            bound = r + 1;
    }
    ASSERT_GT(bound, 0) << "a type with radiators";
    // Without spare records the loop at the end would check nothing.
    ASSERT_LT(bound, kExteriorCoolers) << "a type with records to spare";
    SExteriorAnimationData& data = plane->getExteriorAnimationData();
    // The counts left behind are too low, too high and in between. The refresh has to replace each
    // of them, even though the aeroplane has not changed.
    for (const uint8_t left : {uint8_t{0}, uint8_t{kExteriorCoolers}, uint8_t{1}})
    {
        data.coolersInUse = left;
        // A wrong argument in a record that is in use must be overwritten too, so the refresh
        // renews the contents together with the count.
        data.oilCoolers[0].argument = 12345;
        plane->refreshExteriorAnimationData();
        EXPECT_EQ(data.coolersInUse, bound) << "left at " << int(left);
        EXPECT_EQ(data.oilCoolers[0].argument, plane->getOilRadiator(0).effectCommandId) << "left at " << int(left);
    }
    // Past the bound records the argument is -1, which pushes no row, and the oil cooler is
    // inactive.
    for (size_t r = static_cast<size_t>(bound); r < kExteriorCoolers; ++r)
    {
        EXPECT_EQ(data.oilCoolers[r].argument, -1) << r;
        EXPECT_EQ(data.oilCoolers[r].active, 0) << r;
        EXPECT_EQ(data.waterCoolers[r].argument, -1) << r;
    }
    EXPECT_TRUE(reports.texts.empty());
}
