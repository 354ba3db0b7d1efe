// The cockpit block with its elements, instruments, indicators and filters,
// the control-system links, additional elements, the content type and the
// bomb-door stages, read into the physics engine's objects.
#include "PlaneTestHost.h"

#include "aircraft/BombDoor.h"
#include "aircraft/CockpitBlocks.h"
#include "aircraft/ControlLinkBlocks.h"

#include "platform/common/CfgReader.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/CockpitInstruments.h"
#include "platform/physics/ContentType.h"
#include "platform/physics/ControlSystem.h"
#include "platform/physics/FilterDescription.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SimulationSystem;
using aircraft_test::CReports;
using aircraft_test::SPlane;

namespace
{
// Parses text from memory, so a test needs no file on disk. The name passed along here is the one
// the readers quote in their messages, so it has to agree with kFile and the other expected
// headings.
struct SParsed
{
    explicit SParsed(const std::string& text) { reader.ParseText(text.data(), text.size(), "Plane.txt"); }
    CFGREADER reader;
};

// The file part of an expected message. The name in it must equal the one SParsed hands to
// ParseText, or the exact comparisons of report texts fail.
const std::string kFile = "File name:\n\"Plane.txt\"\n\n";
const std::string kCockpit = kFile + "Block [COCKPIT]:\n\n";

// Controls and instruments sit in one collection under one set of ids. The cast gives null when
// the id belongs to a control instead of an instrument, which the callers catch with ASSERT_NE.
Kestrin::CCockpitInstrument* instrument(Kestrin::CCockpitInstruments& instruments, int32_t id)
{
    return dynamic_cast<Kestrin::CCockpitInstrument*>(instruments.getPointerToElement(id));
}

// Accepts a null owner so that a failed instrument lookup ends in a null indicator and not in a
// crash. Null also results when the id belongs to a lamp, since both kinds share the instrument's
// indicator list.
const Kestrin::CLinearIndicator* linear(Kestrin::CCockpitInstrument* owner, int32_t id)
{
    return owner ? dynamic_cast<const Kestrin::CLinearIndicator*>(owner->getPointerToIndicator(id)) : nullptr;
}
} // namespace

TEST(CockpitBlocks, ACockpitReadsItsElementsInstrumentsIndicatorsAndFilters)
{
    // Made before the read, so that texts holds what the read reports. The other tests keep the
    // same order.
    CReports reports;
    SParsed file(R"(
COCKPIT {
    Toggle = 10, 0.2, 3, 1, yes
    Lever = 11, 0.5, 4, 0.25, no
    ReturnLever = 12, 0.3, 0.6, 0.1, 2, 0.5, true
    INSTRUMENT 1 {
        Name = "Airspeed"
        Lamp = 5, 0.5, 0.25, 40
        Lamp = 6, 1, 0.5, 41
        INDICATOR 2 {
            Range = 0, 700
            DrawArgIdx = 120
            Electric = true
            FILTER { Type = Linear; TimeConstant = 0.5 }
            FILTER { Type = SecondOrder; ResponseTime = 0.2; OutPrecision = 0.01; TimePrecision = 0.002; MaxIterations = 8 }
        }
        INDICATOR 3 { Range = -1, 1; DrawArgIdx = 121 }
    }
}
)");
    Kestrin::CCockpitInstruments instruments;
    // The last argument is the aircraft's name. The reader needs it for message texts, as the
    // null-pointer case in NoCockpitIsNothingAndTwoAreRefused shows.
    EXPECT_TRUE(readCockpit(&file.reader, &instruments, "Pipit"));
    // The streamed front() is evaluated only when the expectation fails, and then the list has at
    // least one entry. It would be undefined on an empty vector.
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
    // The block context outlives the call. A level left open here would still occupy root.child,
    // and the next reader to open a level there would be refused with result 26.
    EXPECT_EQ(getBlockContext().root.child, nullptr);
    // Three controls (10, 11, 12) and one instrument (1) make four. Lamps and indicators are held
    // by their instrument and do not count here.
    ASSERT_EQ(instruments.getElements().size(), 4u);

    auto* toggle = dynamic_cast<Kestrin::CCockpitControl*>(instruments.getPointerToElement(10));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getKind(), Kestrin::COCKPIT_ELEMENT_TOGGLE);
    // std::get throws if the variant holds another description, so a control built as the wrong
    // kind fails the test here. The first value of the line is the id; the rest follow in file
    // order: 0.2 move time, 3 positions, 1 initial position, yes for electric.
    const auto& t = std::get<Kestrin::SToggleDescription>(toggle->getElement().m_Description);
    EXPECT_FLOAT_EQ(t.m_fMoveTime, 0.2f);
    EXPECT_EQ(t.m_nPositions, 3);
    EXPECT_FLOAT_EQ(t.m_fInitialPosition, 1);
    EXPECT_TRUE(t.m_bElectric);
    auto* lever = dynamic_cast<Kestrin::CCockpitControl*>(instruments.getPointerToElement(11));
    ASSERT_NE(lever, nullptr);
    const auto& l = std::get<Kestrin::SLeverDescription>(lever->getElement().m_Description);
    EXPECT_EQ(l.m_nNotches, 4);
    EXPECT_FALSE(l.m_bElectric);
    auto* back = dynamic_cast<Kestrin::CCockpitControl*>(instruments.getPointerToElement(12));
    ASSERT_NE(back, nullptr);
    // The return lever has two more values than the toggle. From "12, 0.3, 0.6, 0.1, 2, 0.5, true"
    // come return time 0.6, rest position 0.1, 2 notches, initial position 0.5 and electric. Rest
    // and initial position are separate, so a mix-up of the two shows.
    const auto& r = std::get<Kestrin::SReturnLeverDescription>(back->getElement().m_Description);
    EXPECT_FLOAT_EQ(r.m_fReturnTime, 0.6f);
    EXPECT_FLOAT_EQ(r.m_fRestPosition, 0.1f);
    EXPECT_EQ(r.m_nNotches, 2);
    EXPECT_FLOAT_EQ(r.m_fInitialPosition, 0.5f);
    EXPECT_TRUE(r.m_bElectric);

    Kestrin::CCockpitInstrument* speed = instrument(instruments, 1);
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->getName(), "Airspeed");
    // Lamp lines and INDICATOR blocks end up in one list with common ids: lamps 5 and 6 plus
    // indicators 2 and 3 give four.
    ASSERT_EQ(speed->getIndicators().size(), 4u);
    const auto* lamp = dynamic_cast<const Kestrin::CLampIndicator*>(speed->getPointerToIndicator(6));
    ASSERT_NE(lamp, nullptr);
    EXPECT_TRUE(lamp->isInitialized());
    // For "6, 1, 0.5, 41" the on level comes before the off level, and the draw argument is last.
    // The two levels differ so that swapping them would fail.
    EXPECT_FLOAT_EQ(lamp->getDescription().m_fOnLevel, 1);
    EXPECT_FLOAT_EQ(lamp->getDescription().m_fOffLevel, 0.5f);
    EXPECT_EQ(lamp->getDescription().m_iDrawArg, 41);

    const Kestrin::CLinearIndicator* needle = linear(speed, 2);
    ASSERT_NE(needle, nullptr);
    EXPECT_FLOAT_EQ(needle->getDescription().m_fUpperLimit, 700);
    EXPECT_EQ(needle->getDescription().m_iDrawArg, 120);
    EXPECT_TRUE(needle->getDescription().m_bElectric);
    const auto& filters = needle->getDescription().getFilterDescriptions();
    // The descriptions keep the order of the FILTER blocks, so index 0 must be the linear one and
    // index 1 the second-order one. The casts below depend on it.
    ASSERT_EQ(filters.size(), 2u);
    const auto* first = dynamic_cast<const Kestrin::CLinearFilterDescription*>(filters[0].get());
    ASSERT_NE(first, nullptr);
    EXPECT_DOUBLE_EQ(first->m_dTimeConstant, 0.5);
    const auto* second = dynamic_cast<const Kestrin::CSecondOrderFilterDescription*>(filters[1].get());
    ASSERT_NE(second, nullptr);
    // 0.2 and 0.002 have no exact binary form, so they are compared at float precision, which also
    // accepts a value that was read as a float and then widened. The 0.5 above is exact and can be
    // compared as a double.
    EXPECT_FLOAT_EQ(static_cast<float>(second->m_dResponseTime), 0.2f);
    EXPECT_FLOAT_EQ(static_cast<float>(second->m_dTimePrecision), 0.002f);
    EXPECT_EQ(second->m_iMaxIterations, 8);
    const Kestrin::CLinearIndicator* plain = linear(speed, 3);
    ASSERT_NE(plain, nullptr);
    // Electric is optional and counts as false when left out, unlike Range, whose absence stops
    // the indicator from being created.
    EXPECT_FALSE(plain->getDescription().m_bElectric);
    // A new indicator rests at the lower limit of its range and not at zero: with Range = -1, 1
    // the value starts at -1.
    EXPECT_FLOAT_EQ(plain->getValue(), -1);
    EXPECT_TRUE(plain->getDescription().getFilterDescriptions().empty());
}

namespace
{
// One faulty cockpit and its outcome. The test puts the block's braces around the contents, so a
// case gives only what stands between them.
struct SCockpitCase
{
    const char* name;
    const char* cockpit; // the contents of the COCKPIT block
    // The expected return value of readCockpit.
    bool read;
    // Compared as a whole list in the order the collection iterates, so an element that should
    // have been left out fails the case as surely as one that is missing.
    std::vector<int32_t> elements;   // ids created
    std::vector<std::string> reports; // "$" stands for the file line and "Block "
};

// Two kinds of failure are covered. A fault in the cockpit's own variable table stops the read
// before anything is made: in the first case the valid Lever 2 is not created either, and no
// closing message follows. A fault further in lets the reader go on with the rest, and "Cockpit is
// not initialized!" comes last.
std::vector<SCockpitCase> cockpitCases()
{
    // How deep a fault lies decides what survives. An instrument without exactly one Name is not
    // created, while a bad lamp, indicator or filter leaves its instrument in the list. Filter
    // kinds are matched without regard to case ("linear" is known). The number 7 gives two
    // reports, 16 and then 22, but the word Median only the 22.
    return {
        {"AToggleOfFourValuesFailsTheTable",
         "Toggle = 1, 0.2, 2, 0\nLever = 2, 0.5, 0, 0, no",
         false,
         {},
         {"checkBlockVars: $[COCKPIT]:\n\nThe number of parameters of variable \"Toggle\" #1 is not equal to "
          "5!\nThe number of parameters: 4 (result 17)"}},
        {"AnUnknownCockpitVariable",
         "Switch = 1",
         false,
         {},
         {"checkBlockVars: $[COCKPIT]:\n\nUnknown variable #1 found!\nVariable name: \"Switch\" (result 19)"}},
        {"AnInstrumentWithoutNameIsLeftOut",
         "INSTRUMENT 3 { Lamp = 1, 1, 0, 5 }\nToggle = 4, 0, 2, 0, no",
         false,
         {4},
         {"checkNumberOfVars: $[COCKPIT]->[INSTRUMENT=3]:\n\nThe number of variables \"Name\" is not equal to "
          "1!\nNumber of variables: 0 (result 17)",
          "SimulationSystem::CPlane::initCockpit: $[COCKPIT]:\n\nCockpit is not initialized! (result 12)"}},
        {"AnInstrumentNamedTwiceIsLeftOut",
         "INSTRUMENT 3 { Name = a; Name = b }",
         false,
         {},
         {"checkNumberOfVars: $[COCKPIT]->[INSTRUMENT=3]:\n\nThe number of variables \"Name\" is not equal to "
          "1!\nNumber of variables: 2 (result 17)",
          "SimulationSystem::CPlane::initCockpit: $[COCKPIT]:\n\nCockpit is not initialized! (result 12)"}},
        {"ARefusedLampFailsTheInstrumentAndTheOthersAreMade",
         "INSTRUMENT 3 { Name = a; Lamp = 1, 1, 0, 5; Lamp = 1, 1, 0, 6; Lamp = 2, 1, 0, 7 }",
         false,
         {3},
         {"Kestrin::CCockpitInstrument::createIndicator: Indicator ID = 1 already exists!\n\nInstrument: \"a\" "
          "(result 26)",
          "SimulationSystem::CPlane::initCockpit: $[COCKPIT]:\n\nCockpit is not initialized! (result 12)"}},
        {"AnUnknownInternalBlockIsReportedAndTheRestRead",
         "DIAL 1 { }\nINSTRUMENT 2 { Name = b }",
         false,
         {2},
         {"SimulationSystem::CPlane::initCockpit: $[COCKPIT]:\n\nUnknown Internal Block #1 found!\nBlock name: "
          "\"DIAL\" (result 19)",
          "SimulationSystem::CPlane::initCockpit: $[COCKPIT]:\n\nCockpit is not initialized! (result 12)"}},
        {"AnIndicatorWithoutRangeIsNotCreated",
         "INSTRUMENT 2 { Name = b; INDICATOR 4 { DrawArgIdx = 1 } }",
         false,
         {2},
         {"checkNumberOfVars: $[COCKPIT]->[INSTRUMENT=2]->[INDICATOR=4]:\n\nThe number of variables \"Range\" is not "
          "equal to 1!\nNumber of variables: 0 (result 17)",
          "SimulationSystem::CPlane::initCockpit: $[COCKPIT]:\n\nCockpit is not initialized! (result 12)"}},
        {"AnElectricFlagGivenTwice",
         "INSTRUMENT 2 { Name = b; INDICATOR 4 { Range = 0, 1; DrawArgIdx = 1; Electric = 1; Electric = 0 } }",
         false,
         {2},
         {"checkNumberOfVars: $[COCKPIT]->[INSTRUMENT=2]->[INDICATOR=4]:\n\nThe number of variables \"Electric\" is "
          "more than allowed!\nNumber of variables: 2\nThere should be maximum 1 variable(s) \"Electric\" (result 17)",
          "SimulationSystem::CPlane::initCockpit: $[COCKPIT]:\n\nCockpit is not initialized! (result 12)"}},
        {"AnIndicatorWithAnUnknownBlock",
         "INSTRUMENT 2 { Name = b; INDICATOR 4 { Range = 0, 1; DrawArgIdx = 1; LAG { } } }",
         false,
         {2},
         {"createIndicator: $[COCKPIT]->[INSTRUMENT=2]->[INDICATOR=4]:\n\nUnknown Internal Block #1 found!\nBlock "
          "name: \"LAG\" (result 19)",
          "SimulationSystem::CPlane::initCockpit: $[COCKPIT]:\n\nCockpit is not initialized! (result 12)"}},
        {"ALinearFilterHasNoResponseTime",
         "INSTRUMENT 2 { Name = b; INDICATOR 4 { Range = 0, 1; DrawArgIdx = 1; FILTER { Type = linear; ResponseTime = 1 "
         "} } }",
         false,
         {2},
         {"initFilterSpecification: $[COCKPIT]->[INSTRUMENT=2]->[INDICATOR=4]->[FILTER]:\n\nLinear Filter does not "
          "have a parameter ResponseTime! (result 18)",
          "SimulationSystem::CPlane::initCockpit: $[COCKPIT]:\n\nCockpit is not initialized! (result 12)"}},
        {"AFilterKindThatIsNoKind",
         "INSTRUMENT 2 { Name = b; INDICATOR 4 { Range = 0, 1; DrawArgIdx = 1; FILTER { Type = 7 } } }",
         false,
         {2},
         {"initFilterSpecification: $[COCKPIT]->[INSTRUMENT=2]->[INDICATOR=4]->[FILTER]:\n\nUnknown Filter "
          "Type!\n\nFilter Type = 7 (result 16)",
          "initFilterSpecification: $[COCKPIT]->[INSTRUMENT=2]->[INDICATOR=4]->[FILTER]:\n\nCan not create a new "
          "Filter Specification! (result 22)",
          "SimulationSystem::CPlane::initCockpit: $[COCKPIT]:\n\nCockpit is not initialized! (result 12)"}},
        {"AFilterKindThatDoesNotParse",
         "INSTRUMENT 2 { Name = b; INDICATOR 4 { Range = 0, 1; DrawArgIdx = 1; FILTER { Type = Median } } }",
         false,
         {2},
         {"initFilterSpecification: $[COCKPIT]->[INSTRUMENT=2]->[INDICATOR=4]->[FILTER]:\n\nCan not create a new "
          "Filter Specification! (result 22)",
          "SimulationSystem::CPlane::initCockpit: $[COCKPIT]:\n\nCockpit is not initialized! (result 12)"}},
        {"AFilterWithoutKind",
         "INSTRUMENT 2 { Name = b; INDICATOR 4 { Range = 0, 1; DrawArgIdx = 1; FILTER { TimeConstant = 1 } } }",
         false,
         {2},
         {"checkNumberOfVars: $[COCKPIT]->[INSTRUMENT=2]->[INDICATOR=4]->[FILTER]:\n\nThe number of variables \"Type\" "
          "is not equal to 1!\nNumber of variables: 0 (result 17)",
          "SimulationSystem::CPlane::initCockpit: $[COCKPIT]:\n\nCockpit is not initialized! (result 12)"}},
        {"AnElementIdGivenTwice",
         "Toggle = 4, 0, 2, 0, no\nLever = 4, 0, 0, 0, no",
         false,
         {4},
         {"Kestrin::CCockpitInstruments::createElement: Cockpit Element ID = 4 already exists! (result 26)",
          "SimulationSystem::CPlane::initCockpit: $[COCKPIT]:\n\nCockpit is not initialized! (result 12)"}},
    };
}

// Carries no state; TEST_P needs a fixture type of its own to bind the parameters to.
class CockpitCase : public ::testing::TestWithParam<SCockpitCase>
{
};
} // namespace

TEST_P(CockpitCase, FaultsAreReportedWithTheirPathAndTheRestIsRead)
{
    const SCockpitCase& test = GetParam();
    CReports reports;
    // The line breaks keep the braces apart from the contents, whose last variable has no line end
    // of its own.
    SParsed file(std::string("COCKPIT {\n") + test.cockpit + "\n}\n");
    Kestrin::CCockpitInstruments instruments;
    EXPECT_EQ(readCockpit(&file.reader, &instruments, "Pipit"), test.read);
    std::vector<int32_t> ids;
    for (const auto& [id, element] : instruments.getElements())
        ids.push_back(id);
    EXPECT_EQ(ids, test.elements);
    std::vector<std::string> expected;
    // Taken by value, because the replacement below would otherwise have to change the constant
    // parameter.
    for (std::string text : test.reports)
    {
        // The guard is needed because reports from the physics objects themselves, such as
        // createIndicator and createElement, name no file and hold no "$". Calling replace at npos
        // would throw.
        if (const size_t at = text.find('$'); at != std::string::npos)
            text.replace(at, 1, kFile + "Block ");
        expected.push_back(text);
    }
    // Comparing the whole list fixes the number and the order of the reports too: the inner fault
    // comes first, the closing message of the cockpit last.
    EXPECT_EQ(reports.texts, expected);
    // Levels must be closed on the failing paths as well, even when the fault lies three levels
    // down, as in the filter cases.
    EXPECT_EQ(getBlockContext().root.child, nullptr);
}

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores; other characters are rejected by the test library.
INSTANTIATE_TEST_SUITE_P(Tables, CockpitCase, ::testing::ValuesIn(cockpitCases()),
                         [](const ::testing::TestParamInfo<SCockpitCase>& info) { return info.param.name; });

// The return value is true both without a cockpit block and with two of them; only the report
// tells the two apart. A missing target is a failure even for an empty block.
TEST(CockpitBlocks, NoCockpitIsNothingAndTwoAreRefused)
{
    CReports reports;
    Kestrin::CCockpitInstruments instruments;
    SParsed none("a = 1\n");
    EXPECT_TRUE(readCockpit(&none.reader, &instruments, "Pipit"));
    // The first of the two blocks holds a valid toggle, so the check for an empty collection shows
    // that neither block is read, not merely the second.
    SParsed twice("COCKPIT { Toggle = 1, 0, 2, 0, no }\nCOCKPIT { }\n");
    EXPECT_TRUE(readCockpit(&twice.reader, &instruments, "Pipit"));
    EXPECT_TRUE(instruments.getElements().empty());
    SParsed one("COCKPIT { }\n");
    EXPECT_FALSE(readCockpit(&one.reader, nullptr, "Pipit"));
    // The aircraft without a cockpit adds nothing to this list: a missing block is allowed and
    // stays silent.
    EXPECT_EQ(reports.texts, (std::vector<std::string>{
                                 "SimulationSystem::CPlane::getPointerToBlock: " + kFile +
                                     "Found 2 Blocks [COCKPIT]! (result 17)",
                                 "SimulationSystem::CPlane::initCockpit: The pointer to the CockpitInstruments is "
                                 "NULL!\n\nAirplane model name: \"Pipit\" (result 16)",
                             }));
}

namespace
{
// Maps a convex name to its part. The first two numbers come back as part index and part zone of a
// link, so wing gives 1 and 2. The name fin is absent on purpose for the fault test.
TPlaneCollisionMap linkMap()
{
    TPlaneCollisionMap map;
    map["wing"] = SPlanePart{1, 2, true, 4, 0, 1.0};
    map["tail"] = SPlanePart{3, 5, true, 4, 0, 1.0};
    return map;
}

// Heading of the faults found inside a control surface. It puts a colon after "Block", whereas
// faults directly in the links block use the form "Block [...]:", so the two cannot share one
// constant.
const std::string kLinks = "File name:\n\"Plane.txt\"\n\nBlock: [CONTROL_SYSTEM_DM]\n";
} // namespace

TEST(ControlLinks, LinksAreScaledAndEveryBlockIsRead)
{
    CReports reports;
    // Here a repeated block is legal, in contrast to COCKPIT: both CONTROL_SYSTEM_DM blocks are
    // read, and the unrelated block between them is passed over.
    SParsed file(R"(
CONTROL_SYSTEM_DM {
    Aileron 0 { Link = 0, 3, wing, 12.5, 50, 25 }
    Rudder 2 { Link = 1, 0, tail, 4, 100, 0 }
}
COCKPIT { }
CONTROL_SYSTEM_DM {
    Elevator 1 { Link = 2, 1, tail, 3, 30, 60; Link = 2, 2, wing, 3, 30, 60 }
}
)");
    Kestrin::CControlSystem controls;
    readControlSystemLinks(file.reader, controls, linkMap());
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
    const auto& links = controls.getDamageableLinks();
    // One aileron link, one rudder link and two from the second block, stored in file order. The
    // indices used below rely on that order.
    ASSERT_EQ(links.size(), 4u);
    EXPECT_EQ(links[0].m_iSurfaceKind, Kestrin::CControlSystem::SURFACE_AILERON);
    EXPECT_EQ(links[0].m_iSurfaceId, 0);
    EXPECT_EQ(links[0].m_iGroupId, 0);
    EXPECT_EQ(links[0].m_iLineId, 3);
    EXPECT_EQ(links[0].m_sConvexName, "wing");
    EXPECT_EQ(links[0].m_iPartIndex, 1);
    EXPECT_EQ(links[0].m_iPartZone, 2);
    // The last three values of a link are scaled: 12.5 is divided by 1000 to give 0.0125, and the
    // percentages 50 and 25 become 0.5 and 0.25.
    EXPECT_NEAR(links[0].m_dDiameter, 0.0125, 1e-9);
    EXPECT_NEAR(links[0].m_dAuthority, 0.5, 1e-9);
    EXPECT_NEAR(links[0].m_dResidualStrength, 0.25, 1e-9);
    EXPECT_EQ(links[1].m_iSurfaceKind, Kestrin::CControlSystem::SURFACE_RUDDER);
    // The surface id is the number after the block name (Rudder 2), not a value of the Link line.
    EXPECT_EQ(links[1].m_iSurfaceId, 2);
    EXPECT_EQ(links[2].m_iSurfaceKind, Kestrin::CControlSystem::SURFACE_ELEVATOR);
    EXPECT_EQ(links[3].m_iLineId, 2);

    // The links are the aeroplane's build: placing it keeps them.
    Kestrin::SAeroplaneType type;
    controls.init(type);
    EXPECT_EQ(controls.getDamageableLinks().size(), 4u);
}

TEST(ControlLinks, EveryFaultIsReportedAndTheFaultyPartLeftOut)
{
    CReports reports;
    // Each entry but one breaks a different rule, and the faults are spread over the outer block,
    // the surface and the link. Reading goes on after each of them, so one pass yields the whole
    // list of reports.
    SParsed file(R"(
CONTROL_SYSTEM_DM {
    note = 1
    Spoiler 1 { Link = 0, 0, wing, 1, 1, 1 }
    Aileron -1 { Link = 0, 0, wing, 1, 1, 1 }
    Aileron 4 {
        Link = 0, 0, wing, 1, 1
        Cable = 0, 0, wing, 1, 1, 1
        Link = 0, 1, fin, 1, 1, 1
        Link = -2, 1, wing, 1, 1, 1
        Link = 0, -3, wing, 1, 1, 1
        Link = 0, 4, wing, 1, 150, 1
        Link = 0, 5, wing, 1, 10, 1
        Link = 0, 5, tail, 2, 10, 1
    }
}
)");
    Kestrin::CControlSystem controls;
    readControlSystemLinks(file.reader, controls, linkMap());
    const std::string fn = "SimulationSystem::CPlane::initControlSystemLinksDM: ";
    // Prefix of what the reader reports inside Aileron 4. The surface with id -1 is turned down
    // before its links are looked at, so its message carries the plain heading and the id.
    const std::string aileron = kLinks.substr(0, kLinks.size() - 1) + "\nControlSurface: [Aileron=4]\n\n";
    // "String #" counts the variables in the surface's block, faulty ones included: the link with
    // five values is #1, Cable is #2, and the last link is #8. A link the control system refuses
    // gives two reports, its own and then the reader's. The second shows the scaled values with
    // one decimal: 150 appears as 1.5, and a diameter of 0.001 as 0.0.
    EXPECT_EQ(reports.texts,
              (std::vector<std::string>{
                  fn + kFile + "Block [CONTROL_SYSTEM_DM]:\n\nUnknown variable found! (result 1)",
                  fn + kFile + "Block [CONTROL_SYSTEM_DM]:\n\nUnknown internal block found!\nBlock name: \"Spoiler\" "
                               "(result 1)",
                  fn + kLinks + "ControlSurface = \"Aileron\"\n\nID < 0! (ID = -1) (result 20)",
                  fn + aileron + "Unknown or uncomlete variable found!\nString #1 (result 1)",
                  fn + aileron + "Unknown or uncomlete variable found!\nString #2 (result 1)",
                  fn + aileron + "Convex \"fin\" does not exist! (result 25)",
                  fn + aileron + "GroupID < 0! (GroupID = -2) (result 25)",
                  fn + aileron + "LineID < 0! (LineID = -3) (result 25)",
                  "Kestrin::CControlSystem::addDamageableLink: Invalalid parameters (result 20)",
                  fn + aileron + "Damageable Link was not added to the Control System!\n\nString #6:\nLink = 0, 4, "
                                 "\"wing\", 0.0, 1.5, 0.0 (result 20)",
                  "Kestrin::CControlSystem::addDamageableLink: The Link (GroupID = 0, LineID = 5) of Aileron=4 already "
                  "exists! (result 26)",
                  fn + aileron + "Damageable Link was not added to the Control System!\n\nString #8:\nLink = 0, 5, "
                                 "\"tail\", 0.0, 0.1, 0.0 (result 20)",
              }));
    ASSERT_EQ(controls.getDamageableLinks().size(), 1u);
    EXPECT_EQ(controls.getDamageableLinks()[0].m_iLineId, 5);
}

namespace
{
// The test library builds a new fixture for each test, so no host state passes from one to the
// next. As a member, the host also outlives the planes that the test bodies create on it.
class PlaneBlocksTest : public ::testing::Test
{
protected:
    CDamageHost host;
};
} // namespace

TEST_F(PlaneBlocksTest, TheShippedAircraftReadTheirBlocksIntoTheAeroplane)
{
    for (const char* name : {"pipit", "heron"})
    {
        // Inside the loop, so that each aircraft starts with an empty list and a report is blamed
        // on the right name.
        CReports reports;
        SPlane plane(host, aircraft_test::shippedConfig(name));
        // An assertion and not an expectation, because the lines below go through the aeroplane's
        // pointer without checking it.
        ASSERT_TRUE(plane->initKestrin()) << name;
        EXPECT_TRUE(reports.texts.empty()) << name << ": " << reports.texts.front();
        Kestrin::CAeroplane* aeroplane = plane->getAeroplane();
        EXPECT_FALSE(aeroplane->getPointerToCockpitInstruments()->getElements().empty()) << name;
        EXPECT_FALSE(aeroplane->getPointerToControlSystem()->getDamageableLinks().empty()) << name;
        EXPECT_FALSE(plane->getPartProtection().empty()) << name;
        EXPECT_EQ(plane->getContentType(), 1) << "the shipped aircraft are of the second-world-war set";
        EXPECT_EQ(getBlockContext().root.child, nullptr);
        // A placed aeroplane keeps its links.
        aeroplane->setOnTheGround(0, 0, 0);
        EXPECT_FALSE(aeroplane->getPointerToControlSystem()->getDamageableLinks().empty()) << name;
    }
}

TEST_F(PlaneBlocksTest, WithoutAeroplaneTheReadersReportAndReadNothing)
{
    CReports reports;
    // The last argument makes a copy, which has no aeroplane. The three readers must notice this
    // themselves before they touch the physics objects.
    SPlane copy(host, aircraft_test::shippedConfig("pipit"), true);
    copy->initCockpit();
    copy->initControlSystemLinksDM();
    // The returned code is the same 16 that stands at the end of the report, so a caller can act
    // on it without the text.
    EXPECT_EQ(copy->initContentType(), 16);
    // This text says "class name", while the cockpit reader's complaint about missing instruments
    // says "model name". They are separate checks, and the wording shows which of them fired.
    const std::string tail = "The pointer to the Airplane is NULL!\n\nAirplane class name: \"Pipit\" (result 16)";
    EXPECT_EQ(reports.texts, (std::vector<std::string>{
                                 "SimulationSystem::CPlane::initCockpit: " + tail,
                                 "SimulationSystem::CPlane::initControlSystemLinksDM: " + tail,
                                 "SimulationSystem::CPlane::initContentType: " + tail,
                             }));
    // A copy has no protected parts: every query answers 0.
    const float direction[3] = {1, 0, 0};
    EXPECT_EQ(copy->getPlanePartProtection("~armor01", direction), 0.0f);
}

TEST_F(PlaneBlocksTest, AnAdditionalElementTakesItsPartPositionMassAndDrag)
{
    SPlane plane(host, aircraft_test::shippedConfig("pipit"));
    SParsed file(R"(
AdditionalElement { AttachToPart = "WingL_In_0"; Position = 0.5, -0.4, -2; Mass = 120; CxaS = 0.03 }
Cargo { AttachToPart = "NoSuchPart"; Mass = 10; Colour = red }
)");
    CReports reports;
    Kestrin::SAdditionalElement element;
    // The block is picked by position, not by name: the second one is called Cargo and is read in
    // the same way.
    plane->initAdditionalElement(file.reader.GetBlock(0), element);
    EXPECT_EQ(element.m_iAttachPart, 1);
    EXPECT_DOUBLE_EQ(element.m_Position[0], 0.5);
    EXPECT_FLOAT_EQ(static_cast<float>(element.m_Position[1]), -0.4f);
    EXPECT_DOUBLE_EQ(element.m_Position[2], -2);
    EXPECT_DOUBLE_EQ(element.m_dMass, 120);
    EXPECT_FLOAT_EQ(static_cast<float>(element.m_dCxaS), 0.03f);
    EXPECT_TRUE(reports.texts.empty());

    // An unknown part leaves the part; an unknown key is a broken assumption.
    plane->initAdditionalElement(file.reader.GetBlock(1), element);
    // The element is the one filled by the first call. Its part stays 1 because the lookup failed,
    // yet the mass changes from 120 to 10: a fault in one key does not stop the others from being
    // read.
    EXPECT_EQ(element.m_iAttachPart, 1);
    EXPECT_DOUBLE_EQ(element.m_dMass, 10);
    plane->initAdditionalElement(nullptr, element);
    // In order: the unknown part, the unknown key Colour, and the null block of the last call. The
    // last two share one text, so only their number tells that both were noticed.
    EXPECT_EQ(reports.texts,
              (std::vector<std::string>{
                  "SimulationSystem::CPlane::getPlanePart: Convex \"NoSuchPart\" is absent in the "
                  "collision-map!\n\nAirplane model name: \"Pipit\" (result 25)",
                  "SimulationSystem::CPlane::initAdditionalElement: ASSERTE! (result 2)",
                  "SimulationSystem::CPlane::initAdditionalElement: ASSERTE! (result 2)",
              }));
}

TEST(BombDoor, StagesAreReadUpToTheFirstGapAndTheLongestOpeningReports)
{
    // The reporting stage is one number, because the opening and the closing stage are expected to
    // be the same in these cases.
    struct SCase
    {
        const char* text;
        int32_t stages;
        int32_t reporting;
    };
    // In the second row BombDoorPeriod1 is missing, so counting stops at one stage and
    // BombDoorPeriod2 is ignored. In the third the opening times are 2, 4 and 3, which makes stage
    // 1 the reporting one. In the last, 1 beats 0.8 and stage 0 reports. Without stages the answer
    // is 0 too, so that index does not prove a stage exists.
    const SCase cases[] = {
        {"", 0, 0},
        {"BombDoorPeriod0 = 0.5, 2, 0.5, 1\nBombDoorPeriod2 = 3, 1, 1, 0", 1, 0},
        {"BombDoorPeriod0 = 2, 2, 1, 1\nBombDoorPeriod1 = 4, 1, 3, 0, 1\nBombDoorPeriod2 = 3, 1, 1, 0", 3, 1},
        {"BombDoorPeriod0 = 1, 2, 1, 1\nBombDoorPeriod1 = 0.8, 1, 1, 0", 2, 0},
    };
    for (const SCase& test : cases)
    {
        SParsed file(test.text);
        CBombDoor door;
        door.init(file.reader);
        EXPECT_EQ(door.getNumStages(), test.stages) << test.text;
        EXPECT_EQ(door.getOpeningStage(), test.reporting) << test.text;
        EXPECT_EQ(door.getClosingStage(), test.reporting) << test.text;
        EXPECT_EQ(door.getPhase(), 0.0f);
    }
    // The fifth value is optional: stage 0 leaves it out and gets false, stage 1 gives 1 and gets
    // true. The first four are opening time, hold time, closing time and the flag for staying
    // open.
    SParsed file("BombDoorPeriod0 = 2, 5, 1.5, 0\nBombDoorPeriod1 = 4, 1, 3, 0, 1");
    CBombDoor door;
    door.init(file.reader);
    EXPECT_FLOAT_EQ(door.getStage(0).openingTime, 2);
    EXPECT_FLOAT_EQ(door.getStage(0).holdTime, 5);
    EXPECT_FLOAT_EQ(door.getStage(0).closingTime, 1.5f);
    EXPECT_FALSE(door.getStage(0).staysOpen);
    EXPECT_FALSE(door.getStage(0).secondFlag);
    EXPECT_TRUE(door.getStage(1).secondFlag);
    // A second read starts over.
    SParsed empty("");
    door.init(empty.reader);
    EXPECT_EQ(door.getNumStages(), 0);
}
