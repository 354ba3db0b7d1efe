// The pipeline fuel system an aircraft builds from its data file (the
// passes, placement on parts, every fault with its text and the discarded
// system), the network copy's tank effects, and both fuel systems at run
// time: the classic tanks' fire, leak and burn laws, the pipeline effects,
// the effect commands, the capacity setters, unlimited fuel and a flight
// that runs the fuel down.
#include "PlaneTestHost.h"

#include "aircraft/DataFileBlocks.h"
#include "aircraft/FuelSystemBlocks.h"

#include "platform/common/CfgReader.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/AeroplaneType.h"
#include "platform/physics/PipelineSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace SimulationSystem;
using aircraft_test::CReports;
using aircraft_test::SPlane;

namespace
{
// Block-related texts expected below start with this file name and then the path of the block that
// was being read. The comparisons are on whole strings, so the line breaks and quotes count too.
const std::string kFile = "File name:\n\"Plane.txt\"\n\n";
const std::string kRoot = kFile + "Block [FUEL_SYSTEM]:\n\n";
const std::string kInit = "SimulationSystem::CPlane::initFuelSystem: ";

// A working system: one tank in the fuselage feeding the engine.
const std::string kTank = R"(
    TANK 1 {
        Name = "Main"
        Collision = "~ftank02"
        Volume_CoG = 100, 0, 0, 0
        LeakArgIdx = 300
        FireArgIdx = 301
        TANK_PORT 2 { Volume = 0.2; Position = 0, -0.2, 0 }
    }
    ENGINE_FUEL_PORT 3 { Volume = 0.1; EngineID = 1; Position = 2, 0, 0 }
)";
// The block's own keys, appended after the elements. The pipe joins connector 0 of element 2 to
// connector 0 of element 3. "BingoFuel" must occur exactly once and "Filling" at least twice, or
// the block is refused before anything is made. ReFuelFlow is negative on purpose: it must come
// out as 0.
const std::string kKeys = R"(
    Pipe = 1.5, 10, 2, 0, 3, 0
    BingoFuel = 10
    Filling = 1, 1
    Filling = 1, 0.5
    ReFuelFlow = -5
    DefaultDensity = 0.75
)";

// Puts the body into a FUEL_SYSTEM block behind the trainer's shipped configuration. The braces
// are added here, so a body holds just the elements and keys that go inside.
std::string withFuelSystem(const std::string& body)
{
    return aircraft_test::shippedConfig("pipit") + "\nFUEL_SYSTEM {\n" + body + "\n}\n";
}

// Rebuilds a report as CReports keeps it. With function "f", text "t" and code 16 it gives "f: t
// (result 16)", so a comparison covers the function, the wording and the result code at once.
std::string report(const std::string& function, const std::string& text, int code)
{
    return function + ": " + text + " (result " + std::to_string(code) + ")";
}

// Holds the host that the test planes are built on. The test framework makes a new fixture for
// each test, so no state of the host passes from one test to the next.
class FuelSystemTest : public ::testing::Test
{
protected:
    // A member rather than a local of the test body, so it outlives the planes, which are locals
    // there.
    CDamageHost host;
};
} // namespace

// Builds one system that holds each kind of element named in the table below, then checks number,
// kind, part and description of what came out. The elements stand in the text in another order
// than their numbers, because the number and not the place identifies an element.
TEST_F(FuelSystemTest, ASampleBlockBuildsThePipelineSystemInItsPasses)
{
    CReports reports;
    // The quantity sensor comes before its tank: the second pass finds it.
    SPlane plane(host, withFuelSystem(R"(
    QUANTITY_SENSOR 13 {
        Range = 0, 200, l
        TankID = 1
        Direction = 0, 1, 0
        Indicator = 1, 2
        FILTER { Type = Linear; TimeConstant = 0.5 }
    }
    AUTO_CONTROL {
        STATE { State = Flight; Element = 5, 1 }
        PROCEDURE { EngineProcedure = 1, 2; LandingGear = true; Element = 5, 0 }
    }
)" + kTank + R"(
    VALVE 4 { Volume = 0.1; Collision = "Fuse_Ctl_0"; Position = 1, 0, 0; Valve = OneWay, 0.2, bar }
    TAP 5 { Volume = 0.1; Collision = "Fuse_Ctl_0"; Position = 1, 0, 0; TimeOpen = 0.5; TimeClose = 0.7; ControlPosition = 0, 1 }
    SELECTOR 6 {
        Collision = "Fuse_Ctl_1"
        Position = 0.5, 0, 0
        SelectorsCommandID = 40
        ControlID = 41
        STATE 0 { Connectors = 0, 1; ControlPosition = 0, 0 }
        STATE 1 { ControlPosition = 1, 1 }
    }
    HAND_PUMP 7 { Collision = "Fuse_Ctl_0"; Position = 1, 0, 0 }
    ELECTRIC_PUMP 8 {
        Collision = "Fuse_Ctl_0"
        Position = 1, 0, 0
        Volume = 0.1
        NominalRPM = 3000
        QH_Point = 0, 20
        QH_Point = 10, 0
    }
    MOTOR_PUMP 9 { Volume = 0.1; EngineID = 1; Position = 2, 0, 0; NominalRPM = 2400; QH_Point = 0, 30; QH_Point = 8, 0 }
    AIR_PORT 10 { Type = Pitot; Volume = 0.1; Collision = "Fuse_Ctl_0"; Position = 1, 0, 0; PitotDirection = 1, 0, 0 }
    PRESSURE_SENSOR 11 { Range = 0, 5, bar; Type = Gauge; PipeConnector = 3, 0 }
    FLOW_SENSOR 12 { Range = 0, 100, l/h; PipeConnector = 3, 0 }
    TANK 16 { Virtual = true; AttachToItem = 0; Volume_CoG = 20, 0, 0, 0 }
    Fitting = 14, "Fuse_Ctl_0", 1, 0, 0
    DockingStation = 15, "Fuse_Ctl_0", 1, 0, 0
    DropTankByBombsControl = true
)" + kKeys));
    // Creates the flight model and, from the data file, its fuel system. It has to be an ASSERT,
    // since the aeroplane is dereferenced right after it.
    ASSERT_TRUE(plane->initKestrin());
    // The streamed message is evaluated only when the check fails, and then the list holds
    // something. So front() is not called on an empty list.
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
    Kestrin::CAeroplane& aeroplane = *plane->getAeroplane();
    // An aircraft has one fuel system or the other: with the pipeline system built, the classic
    // pointer is null.
    EXPECT_EQ(aeroplane.getPointerToFuelSystem(), nullptr);
    Kestrin::CPipelineSystem* system = aeroplane.getPointerToPipelineFuelSystem();
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(system->isAssembled());
    EXPECT_TRUE(system->isInitialized());
    EXPECT_DOUBLE_EQ(system->getTimeScale(), 1.0 / 3600000.0);

    // The kind expected for each element number. There are 16 elements of 15 kinds, as both 1 and
    // 16 are tanks, an ordinary one and a virtual one.
    const std::vector<std::pair<int32_t, int32_t>> kinds = {
        {1, Kestrin::PIPELINE_TANK},           {2, Kestrin::PIPELINE_TANK_PORT},
        {3, Kestrin::PIPELINE_ENGINE_FUEL_PORT}, {4, Kestrin::PIPELINE_VALVE},
        {5, Kestrin::PIPELINE_TAP},            {6, Kestrin::PIPELINE_SELECTOR},
        {7, Kestrin::PIPELINE_HAND_PUMP},      {8, Kestrin::PIPELINE_ELECTRIC_PUMP},
        {9, Kestrin::PIPELINE_MOTOR_PUMP},     {10, Kestrin::PIPELINE_AIR_PORT},
        {11, Kestrin::PIPELINE_PRESSURE_SENSOR}, {12, Kestrin::PIPELINE_FLOW_SENSOR},
        {13, Kestrin::PIPELINE_QUANTITY_SENSOR}, {14, Kestrin::PIPELINE_FITTING},
        {15, Kestrin::PIPELINE_DOCKING_STATION}, {16, Kestrin::PIPELINE_TANK},
    };
    const auto& elements = system->getElements();
    // Together with the look-up of each number this shows that the map holds exactly these
    // elements. The port nested in tank 1 counts as an element of its own, while pipes, filling
    // points and the AUTO_CONTROL block do not.
    ASSERT_EQ(elements.size(), kinds.size());
    for (const auto& [number, kind] : kinds)
    {
        // Stops here if the number is absent, because at() would throw on the next line.
        ASSERT_TRUE(elements.count(number)) << number;
        EXPECT_EQ(elements.at(number).m_iKind, kind) << number;
    }
    // Placement: the tank and its port on the fuselage, the engine's
    // elements on the engine's part, the quantity sensor on no part.
    EXPECT_EQ(elements.at(1).m_Name.getText(), "Main");
    // The tank gets its part from its convex "~ftank02", which lies on item 0. The port names no
    // convex and takes both the part and the tank number from the block it is nested in.
    EXPECT_EQ(elements.at(1).m_Connection.m_iItem, 0);
    EXPECT_EQ(elements.at(2).m_Connection.m_iItem, 0);
    EXPECT_EQ(elements.at(2).m_Connection.m_iTank, 1);
    // Values pass through float on their way in. The float nearest to -0.2 differs from the double
    // by about 3e-9, far more than EXPECT_DOUBLE_EQ allows, so the expectation takes the same
    // detour.
    EXPECT_DOUBLE_EQ(elements.at(2).m_Connection.m_Position[1], static_cast<double>(-0.2f));
    // The engine's fuel port and the motor pump give an EngineID and no convex, so their part can
    // come only from the engine.
    for (int32_t number : {3, 9})
    {
        // The flight model counts engines from 0 and the data file from 1: getEngineItemIndex(0)
        // belongs to EngineID 1.
        EXPECT_EQ(elements.at(number).m_Connection.m_iItem, aeroplane.getEngineItemIndex(0)) << number;
        EXPECT_EQ(elements.at(number).m_Connection.m_iEngine, 1) << number;
        EXPECT_EQ(elements.at(number).m_Connection.m_iEnginePort, 1) << number;
    }
    // The quantity sensor is tied to its tank and not to a place on the aircraft; -1 means no
    // part.
    EXPECT_EQ(elements.at(13).m_Connection.m_iItem, -1);
    EXPECT_EQ(elements.at(13).m_Connection.m_iTank, 1);
    // A virtual tank has no convex. Its part comes from AttachToItem.
    EXPECT_EQ(elements.at(16).m_Connection.m_iItem, 0);
    // The description is held through a base pointer, so the cast also proves that the element got
    // the description type of its kind.
    const auto* valve = dynamic_cast<const Kestrin::CValveDescription*>(elements.at(4).m_pDescription.get());
    ASSERT_NE(valve, nullptr);
    // The file gives 0.2 bar and the description holds pascals, so the factor is 100000 and the
    // result about 20000.
    EXPECT_DOUBLE_EQ(valve->m_dPressure, static_cast<double>(0.2f) * 100000);
    // The hand pump has its own kind and description.
    EXPECT_NE(dynamic_cast<const Kestrin::CHandPumpDescription*>(elements.at(7).m_pDescription.get()), nullptr);
    // The selector has two STATE blocks. State 1 names no connectors and is accepted all the same,
    // which leaves both in the description.
    const auto* selector = dynamic_cast<const Kestrin::CSelectorDescription*>(elements.at(6).m_pDescription.get());
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->getStates().size(), 2u);

    ASSERT_NE(system->getAutoController(), nullptr);
    EXPECT_EQ(system->getAutoController()->getStates().size(), 1u);
    EXPECT_EQ(system->getAutoController()->getProcedures().size(), 1u);
    // One pipe joins ports 2 and 3. The other elements stay unconnected, and the system still
    // counts as assembled.
    EXPECT_EQ(system->getPipes().size(), 1u);
    EXPECT_EQ(system->getDescription().getFillingPoints().size(), 2u);
    EXPECT_DOUBLE_EQ(system->getDescription().m_dBingoFuel, 10);
    EXPECT_DOUBLE_EQ(system->getDensity(), static_cast<double>(0.75f));
    EXPECT_TRUE(system->getDropTankByBombsControl());
    // ReFuelFlow -5 stores 0; the classic tank records are gone.
    EXPECT_EQ(plane->getReFuelFlow(), 0.0f);
    // Building the pipeline system clears the classic records. Part -1 with both command ids -1 is
    // how an unused record looks, so the classic code finds no tank left to work on.
    for (int32_t t = 0; t < kClassicFuelTanks; ++t)
    {
        EXPECT_EQ(plane->getClassicFuelTank(t).part, -1) << t;
        EXPECT_EQ(plane->getClassicFuelTank(t).commandIds[0], -1) << t;
        EXPECT_EQ(plane->getClassicFuelTank(t).commandIds[1], -1) << t;
    }
    // The tanks start full: 100 l and 20 l at the block's density.
    EXPECT_NEAR(system->getQuantity(), 120 * 0.75, 1e-4);
}

// Two ways to end up with the classic tanks: no FUEL_SYSTEM block at all, or a block whose own
// keys occur the wrong number of times. The second is reported but does no harm to the classic
// system, because the count is checked before anything is built or cleared.
TEST_F(FuelSystemTest, AnAircraftWithoutTheBlockKeepsTheClassicSystem)
{
    CReports reports;
    struct SCase
    {
        const char* name;
        std::string text;
        // The complete list in the order it is made, not just texts that must occur somewhere.
        std::vector<std::string> reports;
    };
    // The second block leaves out both "BingoFuel" and "Filling". Two reports are expected, so the
    // check of the keys goes on after the first wrong count and reports all it finds before the
    // block is given up.
    const SCase cases[] = {
        {"no block", aircraft_test::shippedConfig("pipit"), {}},
        // A fault in the block's own keys stops at once, before anything is made.
        {"own keys", withFuelSystem(kTank + "Pipe = 1.5, 10, 2, 0, 3, 0\nReFuelFlow = 1\nDefaultDensity = 0.7\n"),
         {report("checkNumberOfVars",
                 kRoot + "The number of variables \"BingoFuel\" is not equal to 1!\nNumber of variables: 0", 17),
          report("checkNumberOfVars",
                 kRoot + "The number of variables \"Filling\" is less than allowed!\nNumber of variables: 0\nThere "
                         "should be at least 2 variable(s) \"Filling\"",
                 17)}},
    };
    for (const SCase& test : cases)
    {
        // The collector is shared by the cases, so what an earlier one left must go before the
        // whole list is compared.
        reports.texts.clear();
        SPlane plane(host, test.text);
        ASSERT_TRUE(plane->initKestrin()) << test.name;
        EXPECT_NE(plane->getAeroplane()->getPointerToFuelSystem(), nullptr) << test.name;
        EXPECT_EQ(plane->getAeroplane()->getPointerToPipelineFuelSystem(), nullptr) << test.name;
        // The classic record still has its part. After a successful pipeline build it would be -1.
        EXPECT_NE(plane->getClassicFuelTank(2).part, -1) << test.name;
        EXPECT_EQ(reports.texts, test.reports) << test.name;
    }
}

namespace
{
// One faulty data file and the single report it must cause.
struct SFault
{
    const char* name;
    // Goes between the working tank and the block's keys, so apart from this text the system is
    // sound.
    std::string body;
    std::string function; // empty: initFuelSystem
    std::string text;
    int code;
};
} // namespace

// Puts one fault at a time into a working system. Each must give its own report exactly once, then
// the closing report that the system is not initialized, and must leave the aircraft with neither
// fuel system.
TEST_F(FuelSystemTest, EveryFaultIsReportedAndTheSystemDiscarded)
{
    // A block's path names each level with its number, as in "[TANK=9]->[TANK_PORT=10]". Blocks
    // without a number, such as AUTO_CONTROL, appear by name alone. The faulty elements are
    // numbered 9 and 10 to keep clear of the working elements 1 to 3.
    const std::string tank9 = kFile + "Block [FUEL_SYSTEM]->[TANK=9]:\n\n";
    const std::string port = kFile + "Block [FUEL_SYSTEM]->[TANK=9]->[TANK_PORT=10]:\n\n";
    const std::string air = kFile + "Block [FUEL_SYSTEM]->[AIR_PORT=9]:\n\n";
    const std::string valve = kFile + "Block [FUEL_SYSTEM]->[VALVE=9]:\n\n";
    const std::string engine = kFile + "Block [FUEL_SYSTEM]->[ENGINE_FUEL_PORT=9]:\n\n";
    const std::string selector = kFile + "Block [FUEL_SYSTEM]->[SELECTOR=9]:\n\n";
    const std::string sensor = kFile + "Block [FUEL_SYSTEM]->[PRESSURE_SENSOR=9]:\n\n";
    const std::string control = kFile + "Block [FUEL_SYSTEM]->[AUTO_CONTROL]:\n\n";
    const std::string placeConvex = "SimulationSystem::CPlane::setPositionByCollisionName";
    const std::string placeEngine = "SimulationSystem::CPlane::setPositionByEngine";
    // The counters in the texts follow from where the body is put. The working tank and engine
    // port are the first two blocks, so an unknown block in the body is #3, while one inside
    // AUTO_CONTROL is #1 of that block. The body comes before the shared keys, so its "Filling" or
    // "Pipe" is #1 and the good ones follow it.
    const SFault faults[] = {
        {"unknown block", "PUMP 9 { }", "", kRoot + "Unknown Internal Block #3 found!\nBlock name: \"PUMP\"", 19},
        {"unknown controller block", "AUTO_CONTROL { RULE { } }", "",
         control + "Unknown Internal Block #1 found!\nInternal Block name: \"RULE\"", 19},
        {"odd filling", "Filling = 1, 1, 2", "",
         kRoot + "The number of parameters of variable \"Filling\" #1 is not even!\nThe number of parameters: 3", 17},
        {"filling data", "Filling = 1, 1.5", "", kRoot + "Variable \"Filling\" #1 contains wrong data!", 15},
        {"zero pitot", "AIR_PORT 9 { Type = Vent; Volume = 0.1; Collision = \"Fuse_Ctl_0\"; Position = 1, 0, 0; "
                       "PitotDirection = 0, 0, 0 }",
         "createOutPort", air + "PitotDirection vector is zero!", 14},
        {"unknown air port type", "AIR_PORT 9 { Type = Funnel; Volume = 0.1; Position = 1, 0, 0 }", "",
         air + "Unknown air port type: \"Funnel\"!", 19},
        {"zero out direction",
         "TANK 9 { Collision = \"~ftank01\"; Volume_CoG = 10, 0, 0, 0\n TANK_PORT 10 { Volume = 0.1; Position = 0, "
         "0, 0; OutDirection = 0, 0, 0 } }",
         "createTankPort", port + "OutDirection vector is zero!", 14},
        {"virtual tank key", "TANK 9 { Virtual = true; Volume_CoG = 10, 0, 0, 0; FireArgIdx = 5 }", "createTank",
         tank9 + "Virtual Tank must not have FireArgIdx!", 17},
        {"no such convex", "TANK 9 { Collision = \"~nowhere\"; Volume_CoG = 10, 0, 0, 0 }", "createTank",
         tank9 + "This Aircraft does not have a Convex \"~nowhere\"!", 24},
        {"tank on two parts", "TANK 9 { Collision = \"~ftank02\"; Collision = \"~ftank01\"; Volume_CoG = 10, 0, 0, 0 }",
         "createTank",
         tank9 + "A Tank can not belong to different Aircraft Parts!\n\nConvex \"~ftank02\"is on the Item with ID = "
                 "0\nConvex \"~ftank01\" is on the Item with ID = 1",
         20},
        {"tank attached elsewhere", "TANK 9 { AttachToItem = 2; Collision = \"~ftank02\"; Volume_CoG = 10, 0, 0, 0 }",
         "createTank",
         tank9 + "A Tank can not belong to different Aircraft Parts!\n\nAttachToItem = 2\nConvex \"~ftank02\" is on "
                 "the Item with ID = 0",
         20},
        {"tank without convex", "TANK 9 { Volume_CoG = 10, 0, 0, 0 }", "createTank",
         tank9 + "Non Virtual Tank must not have at least one Collision!", 17},
        {"flow limitation",
         "VALVE 9 { Volume = 0.1; Collision = \"Fuse_Ctl_0\"; Position = 1, 0, 0; Valve = Sideways, 1, bar }", "",
         valve + "Unknown flow limitation type!\n\nCheck this text: \"Sideways\"", 19},
        {"pressure units", "VALVE 9 { Volume = 0.1; Collision = \"Fuse_Ctl_0\"; Position = 1, 0, 0; Valve = Free, 1, "
                           "furlong }",
         "", valve + "Unknown pressure units: \"furlong\"!", 19},
        {"engine on another part",
         "ENGINE_FUEL_PORT 9 { Volume = 0.1; EngineID = 1; Collision = \"~ftank02\"; Position = 2, 0, 0 }",
         placeEngine, engine + "The Aircraft Part #0 is already defined\nbut Engine #1 belongs to another Aircraft Part #11!",
         19},
        {"no such engine", "ENGINE_FUEL_PORT 9 { Volume = 0.1; EngineID = 3; Position = 2, 0, 0 }", placeEngine,
         engine + "The pointer to the Engine #3 is NULL!", 16},
        {"valve convex", "VALVE 9 { Volume = 0.1; Collision = \"~none\"; Position = 1, 0, 0; Valve = Free, 1, bar }",
         placeConvex, valve + "This Aircraft does not have a Convex \"~none\"!", 24},
        {"selector state block",
         "SELECTOR 9 { Collision = \"Fuse_Ctl_1\"; Position = 0, 0, 0; SelectorsCommandID = 1; ControlID = 2\n "
         "MODE 0 { } }",
         "", selector + "Unknown Internal Block #1 found!\nInternal Block name: \"MODE\"", 19},
        {"sensor filter block", "PRESSURE_SENSOR 9 { Range = 0, 5, bar; Type = Gauge; PipeConnector = 3, 0\n DAMPER { } }",
         "createPressureSensor", sensor + "Unknown Internal Block #1 found!\nBlock name: \"DAMPER\"", 19},
        {"sensor type", "PRESSURE_SENSOR 9 { Range = 0, 5, bar; Type = Relative; PipeConnector = 3, 0 }", "",
         sensor + "Unknown pressure sensor type: \"Relative\"!", 19},
        {"element keys", "VALVE 9 { Volume = 0.1; Position = 1, 0, 0; Valve = Free, 1, bar }",
         "checkNumberOfVars",
         valve + "The number of variables \"Collision\" is not equal to 1!\nNumber of variables: 0", 17},
        {"pipe without length", "Pipe = 0, 10, 2, 0, 3, 0", "Kestrin::CPipelineSystemBranchDescription::initGeometry",
         "Invalalid parameters", 20},
        {"pipe to nowhere", "Pipe = 1, 10, 2, 0, 99, 0", "Kestrin::CPipelineSystem::assembleSystem",
         "Pipe #1: Element #99 does not exist!", 20},
        {"controller state", "AUTO_CONTROL { STATE { State = Hover; Element = 1, 1 } }", "",
         kFile + "Block [FUEL_SYSTEM]->[AUTO_CONTROL]->[STATE]:\n\nUnknown aeroplane state: \"Hover\"!", 19},
    };
    for (const SFault& fault : faults)
    {
        // Both are made anew for each fault, so a discarded system cannot influence the next case.
        CReports reports;
        SPlane plane(host, withFuelSystem(kTank + fault.body + kKeys));
        // A fuel system that was discarded does not fail the flight model: the call still
        // succeeds, and an aeroplane without fuel system exists.
        ASSERT_TRUE(plane->initKestrin()) << fault.name;
        // An empty name stands for the reader itself, which reports most of the faults found
        // between the elements.
        const std::string function = fault.function.empty() ? "SimulationSystem::CPlane::initFuelSystem" : fault.function;
        // Only the count of this one text is checked, as a fault may have others follow it. The
        // message looks at the list first, because this check can fail with no report at all, and
        // front() needs an element.
        EXPECT_EQ(reports.countOf(report(function, fault.text, fault.code)), 1u)
            << fault.name << "\n" << (reports.texts.empty() ? "" : reports.texts.front());
        // Reading goes on; the system is then discarded with its message.
        ASSERT_FALSE(reports.texts.empty()) << fault.name;
        // The closing report has to be the last one. That shows the reader reached its end and did
        // not stop at the fault.
        EXPECT_EQ(reports.texts.back(), report("SimulationSystem::CPlane::initFuelSystem",
                                               kRoot + "Fuel System is not initialized!", 12))
            << fault.name;
        // Unlike a wrong number of the block's own keys, these faults do not bring the classic
        // system back. A "Filling" with an odd number of values is enough to end with neither.
        EXPECT_EQ(plane->getAeroplane()->getPointerToPipelineFuelSystem(), nullptr) << fault.name;
        EXPECT_EQ(plane->getAeroplane()->getPointerToFuelSystem(), nullptr) << fault.name;
        // No fuel system at all: the run time says so.
        reports.texts.clear();
        plane->fuelSystemEffects(0.02);
        EXPECT_EQ(reports.texts,
                  std::vector<std::string>{report("SimulationSystem::CPlane::fuelSystemEffects",
                                                  "The pointer to the Fuel System is NULL!\n\nAirplane model name: "
                                                  "\"Pipit\"",
                                                  16)})
            << fault.name;
        // Comes after the list was compared, since asking for the capacity without a fuel system
        // adds a report of its own. The answer is then 0.
        EXPECT_EQ(plane->getFuelCapacity(), 0.0f) << fault.name;
    }
}

// Calls the two placement functions directly, without a data file. Each can fill in the part and
// the point of a connection, and when something is already there it must agree with it, otherwise
// the call fails.
TEST_F(FuelSystemTest, PlacementByConvexAndByEngineMustAgree)
{
    CReports reports;
    SPlane plane(host, aircraft_test::shippedConfig("pipit"));
    ASSERT_TRUE(plane->initKestrin());
    Kestrin::CAeroplane& aeroplane = *plane->getAeroplane();
    SFuelSystemContext context{aeroplane, plane->getCollisionMap(), "Pipit"};
    const int32_t enginePart = aeroplane.getEngineItemIndex(0);
    // The two points differ by 0.5 in the second coordinate only, enough to make the positions
    // disagree on one and the same part.
    const double at[3] = {2, 0, 0};
    const double elsewhere[3] = {2, 0.5, 0};

    // The engine's convex and then the engine: one part, one point, silently.
    Kestrin::SConnection both;
    // The engine number has to be in the connection beforehand: setPositionByEngine takes it from
    // there, not from an argument.
    both.m_iEngine = 1;
    // The first call finds nothing set and fills in part and point. The second finds both set and
    // passes because it arrives at the same ones.
    EXPECT_EQ(setPositionByCollisionName(context, "~eng01", at, both), 0);
    EXPECT_EQ(setPositionByEngine(context, at, both), 0);
    EXPECT_EQ(both.m_iItem, enginePart);
    EXPECT_DOUBLE_EQ(both.m_Position[0], 2);
    EXPECT_TRUE(reports.texts.empty());

    const std::string convexFn = "SimulationSystem::CPlane::setPositionByCollisionName";
    const std::string engineFn = "SimulationSystem::CPlane::setPositionByEngine";
    // The reports begin with the current block context. No block is being read around these calls,
    // so the prefix is fetched from that context and not spelled out.
    const std::string prefix = getBlockContext().prefix;
    struct SCase
    {
        const char* name;
        // The part the connection has before the call; -1 is none yet. A preset position replaces
        // it with the engine's part.
        int32_t presetPart;
        bool presetPosition;
        bool byEngine;
        const char* convex;
        // Counted from 1, so 0 is an engine that does not exist.
        int32_t engine;
        std::string expected;
    };
    // The first case differs in the part and fails with 19. The next two have the right part but
    // another point, and fail with 20 whichever function is called. The last has no engine to
    // place by, which gives 16.
    const SCase cases[] = {
        {"convex on another part", 0, false, false, "~eng01", 1,
         report(convexFn,
                prefix + "The Aircraft Part #0 is already defined\nbut Input Convex \"~eng01\" belongs to another "
                         "Aircraft Part #" + std::to_string(enginePart) + "!",
                19)},
        {"convex point differs", -1, true, false, "~eng01", 1,
         report(convexFn,
                prefix + "Object position in Aircraft is already initialized and differ!\n\nInput Convex: "
                         "\"~eng01\"\nAircraft Part: " + std::to_string(enginePart) +
                    "\n\nInput position in ACS: (2.000000, 0.000000, 0.000000)\nCalculated position in ICS: "
                    "(2.000000, 0.000000, 0.000000)\nExisting position in ICS: (2.000000, 0.500000, 0.000000)",
                20)},
        {"engine point differs", -1, true, true, nullptr, 1,
         report(engineFn,
                prefix + "Object position in Aircraft is already initialized and differ!\n\nInput EngineID: "
                         "1\nAircraft Part: " + std::to_string(enginePart) +
                    "\n\nInput position in ACS: (2.000000, 0.000000, 0.000000)\nCalculated position in ICS: "
                    "(2.000000, 0.000000, 0.000000)\nExisting position in ICS: (2.000000, 0.500000, 0.000000)",
                20)},
        {"no engine", -1, false, true, nullptr, 0,
         report(engineFn, prefix + "The pointer to the Engine #0 is NULL!", 16)},
    };
    for (const SCase& test : cases)
    {
        reports.texts.clear();
        Kestrin::SConnection connection;
        connection.m_iItem = test.presetPart;
        connection.m_iEngine = test.engine;
        // Sets the right part along with the wrong point. Otherwise the call could fail on the
        // part and the comparison of the points would not be reached.
        if (test.presetPosition)
        {
            connection.m_iItem = enginePart;
            for (int c = 0; c < 3; ++c)
                connection.m_Position[c] = elsewhere[c];
        }
        const int32_t result = test.byEngine ? setPositionByEngine(context, at, connection)
                                             : setPositionByCollisionName(context, test.convex, at, connection);
        // Any result but 0 will do here, since the exact code is part of the report compared next.
        EXPECT_NE(result, 0) << test.name;
        EXPECT_EQ(reports.texts, std::vector<std::string>{test.expected}) << test.name;
    }
    // An engine on no item of its own.
    reports.texts.clear();
    // A small aeroplane parsed from text: it has a fuselage, a wing and an engine, but the engine
    // is not given an item. Looking up engine 1 then succeeds and looking up its part does not,
    // which is a separate fault from an engine that does not exist.
    Kestrin::SAeroplaneType type;
    const std::string text = "class_name = Bare\nempty_mass = 500\nitem = Fuselage, WingL\n"
                             "engine \"Engine 1\" { kind = piston; position = 1, 0, 0 }\n";
    std::string error;
    ASSERT_TRUE(Kestrin::parseAeroplaneType(text.data(), text.size(), "bare.cfg", type, error)) << error;
    Kestrin::CAeroplane bare(type);
    bare.init();
    SFuelSystemContext bareContext{bare, plane->getCollisionMap(), "Bare"};
    Kestrin::SConnection onEngine;
    onEngine.m_iEngine = 1;
    // The result is 16, as for an unknown engine. The text alone tells the two apart.
    EXPECT_EQ(setPositionByEngine(bareContext, at, onEngine), 16);
    EXPECT_EQ(reports.texts, std::vector<std::string>{report(
                                 engineFn, prefix + "The pointer to the Aircraft Item with Engine #1 is NULL!", 16)});

    reports.texts.clear();
    // The engine is a valid one, so the null position is the only thing wrong. This report is
    // expected without the block prefix.
    Kestrin::SConnection engineOne;
    engineOne.m_iEngine = 1;
    EXPECT_EQ(setPositionByEngine(context, nullptr, engineOne), 16);
    EXPECT_EQ(reports.texts, std::vector<std::string>{report(engineFn, "Input pointer to the Position_acs is NULL!", 16)});
}

// A network copy takes from the tank blocks just what it needs to show leaks and fires: a map from
// the argument index to the kind of effect, its ordinal and its part.
TEST_F(FuelSystemTest, ANetworkCopyReadsTheTanksEffects)
{
    CReports reports;
    // The six tanks cover the rules. An index of -1 gives no entry, so tank 3 adds nothing. Tanks
    // with an inlet point or docking stations are passed over, so 310 and 311 must not appear.
    // Tank 6 repeats index 300, and the entry made by tank 1 stays, while its fire index 303 is
    // added.
    SPlane copy(host, withFuelSystem(R"(
    TANK 1 { Collision = "~ftank02"; Volume_CoG = 10, 0, 0, 0; LeakArgIdx = 300; FireArgIdx = 301 }
    TANK 2 { Collision = "~ftank01"; Volume_CoG = 10, 0, 0, 0; LeakArgIdx = 302; FireArgIdx = -1 }
    TANK 3 { Collision = "~ftank05"; Volume_CoG = 10, 0, 0, 0; LeakArgIdx = -1; FireArgIdx = -1 }
    TANK 4 { Collision = "~ftank05"; Volume_CoG = 10, 0, 0, 0; InletPoint = true; LeakArgIdx = 310 }
    TANK 5 { Collision = "~ftank05"; Volume_CoG = 10, 0, 0, 0; DockingStations = 1, 2; LeakArgIdx = 311 }
    TANK 6 { Collision = "~ftank05"; Volume_CoG = 10, 0, 0, 0; LeakArgIdx = 300; FireArgIdx = 303 }
    ENGINE_FUEL_PORT 7 { Volume = 0.1; EngineID = 1; Position = 2, 0, 0 }
)" + kKeys), true);
    // Called without initKestrin: reading the effects needs the collision map and the data file,
    // but no flight model.
    copy->initNetFuelSystem();
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
    const TFuelEffects& effects = copy->getFuelEffects();
    struct SWant
    {
        // Kind 1 is a leak and 2 a fire. The ordinal counts from 0 within a kind, which is why
        // 303, the second fire, has ordinal 1 although 302 stands between the two.
        int32_t key, kind, ordinal, part;
    };
    const SWant want[] = {{300, 1, 0, 0}, {301, 2, 0, 0}, {302, 1, 1, 1}, {303, 2, 1, 2}};
    // The exact size also rules out entries under -1, 0, 310 and 311.
    ASSERT_EQ(effects.size(), std::size(want));
    for (const SWant& w : want)
    {
        ASSERT_TRUE(effects.count(w.key)) << w.key;
        EXPECT_EQ(effects.at(w.key).kind, w.kind) << w.key;
        EXPECT_EQ(effects.at(w.key).ordinal, w.ordinal) << w.key;
        EXPECT_EQ(effects.at(w.key).part, w.part) << w.key;
    }
    // A docking tank is read when the caller asks for it; a bad convex is returned.
    TFuelEffects docking;
    CFGREADER reader;
    const std::string text = "TANK 5 { Collision = \"~ftank05\"; Volume_CoG = 10, 0, 0, 0; DockingStations = 1, 2; "
                             "LeakArgIdx = 311 }\nTANK 6 { Collision = \"~gone\"; Volume_CoG = 10, 0, 0, 0 }\n";
    reader.ParseText(text.data(), text.size(), "Net.txt");
    // The third argument admits tanks with docking stations. Tank 5, passed over above, is now
    // read.
    EXPECT_EQ(initNetTank(copy->getCollisionMap(), reader.GetBlock(0), true, docking), 0);
    // Without "FireArgIdx" the fire effect sits under argument 0.
    ASSERT_EQ(docking.size(), 2u);
    EXPECT_EQ(docking.at(311).kind, 1);
    EXPECT_EQ(docking.at(0).kind, 2);
    // The unknown convex gives 24, the same code as when an aircraft builds its own system. That
    // is also the one report made by these two calls.
    EXPECT_EQ(initNetTank(copy->getCollisionMap(), reader.GetBlock(1), false, docking), 24);
    EXPECT_EQ(reports.countOf("initNetTank: "), 1u);
    EXPECT_EQ(reports.countOf("This Aircraft does not have a Convex \"~gone\"!"), 1u);
}

namespace
{
int32_t command(CPlane& plane, int32_t id)
{
    // A command that was never set reads as 0, so checks for "off" need no case of their own.
    return plane.getCommandOrDefault(id, 0);
}

int32_t effectByte(CPlane& plane, int32_t first, int32_t effect)
{
    // Four effects share one command, a byte each, lowest first. Effect 5 from command 2031 is in
    // command 2032, shifted down by 8. The mask is needed for more than the neighbours: the value
    // is signed, and shifting down the top byte could bring sign bits with it.
    return (command(plane, first + effect / 4) >> (8 * (effect % 4))) & 0xFF;
}

// The first classic tank of the aircraft.
int32_t firstClassicTank(CPlane& plane)
{
    // A usable record has a part above 0 and at least one command id. A tank on part 0 is passed
    // over here, although part 0 is a valid item.
    for (int32_t t = 0; t < kClassicFuelTanks; ++t)
        if (plane.getClassicFuelTank(t).part > 0 &&
            (plane.getClassicFuelTank(t).commandIds[0] >= 0 || plane.getClassicFuelTank(t).commandIds[1] >= 0))
            return t;
    // No tank qualifies. The helper below turns this into a failed assertion before the value is
    // used as an index.
    return -1;
}

// Each case on a fresh trainer with its flight model, its first classic
// tank and the reports made meanwhile: body(test, reports, plane, tank).
template <class Case, size_t N, class Body>
void forEachOnClassicTank(CDamageHost& host, const Case (&cases)[N], Body&& body)
{
    for (const Case& test : cases)
    {
        // Made before the plane, so whatever is reported while the plane is set up is in the list
        // when the body runs.
        CReports reports;
        SPlane plane(host, aircraft_test::shippedConfig("pipit"));
        ASSERT_TRUE(plane->initKestrin()) << test.name;
        const int32_t t = firstClassicTank(*plane.plane);
        ASSERT_GE(t, 0) << test.name;
        // A failed ASSERT inside the body only leaves the body. This check passes the failure on
        // and ends the loop, and the callers wrap this helper in the same way for the same reason.
        ASSERT_NO_FATAL_FAILURE(body(test, reports, plane, t)) << test.name;
    }
}
} // namespace

// Runs one step of the classic fire law per case, then follows the new level to each place it
// shows up: the flags, the command bits and bytes, the item on fire, the fuel burnt and the
// animation value.
TEST_F(FuelSystemTest, ClassicTankFiresGrowFadeAndBurnFuel)
{
    struct SCase
    {
        const char* name;
        // The fire level before the step, from 0 to 1.
        double fire;
        bool attached;
        bool water;
        bool tanksFire;
        double fuel;
        double eas; // km/h
        double tankFireTime;
        double dt;
        double expected;
    };
    // A fire grows by 0.099 a second, up to 1 with fuel and 0.5 without. On a part that came off
    // it loses 3.3 a second, so 0.1 s takes 0.33. In water it loses 0.495. A level of 0.005 is
    // dropped before any growth, otherwise it would end at 0.104. With the flow against it, 0.5
    // gains 0.099 and loses 0.198, which leaves 0.401.
    const SCase cases[] = {
        {"grows on an attached part", 0.5, true, false, false, 150, 0, 0, 1, 0.599},
        {"held at 1 with full fuel", 0.95, true, false, false, 150, 0, 0, 1, 1.0},
        {"held at 0.5 without fuel", 0.45, true, false, false, 0, 0, 0, 1, 0.5},
        {"a part that came off", 0.5, false, false, false, 150, 0, 0, 0.1, 0.5 - 0.33000000000000003},
        {"put out on a part that came off", 0.5, false, false, false, 150, 0, 0, 1, 0},
        {"a part in the water", 0.6, true, true, false, 150, 0, 0, 1, 0.6 - 0.495},
        {"put out in the water", 0.3, true, true, false, 150, 0, 0, 1, 0},
        {"below the threshold", 0.005, true, false, false, 150, 0, 0, 1, 0},
        // A young fire at 600 km/h straight on: the flow takes twice the growth.
        {"knocked down by the flow", 0.5, true, false, false, 150, 600, 0, 1, 0.5 - 0.099},
        {"an old fire is not knocked down", 0.5, true, false, false, 150, 600, 60, 1, 0.599},
        {"burning tanks light it whatever the flow", 0.02, true, false, true, 0, 600, 0, 1, 0.119},
    };
    ASSERT_NO_FATAL_FAILURE(forEachOnClassicTank(host, cases, [&](const SCase& test, CReports& reports, SPlane& plane,
                                                                   int32_t t) {
        Kestrin::CAeroplane& aeroplane = *plane->getAeroplane();
        SClassicFuelTank& tank = plane->getClassicFuelTank(t);
        // Sets the plane down on water and lets it run for five ticks. This comes before the fuel,
        // speed and fire are set, so the simulation cannot change the inputs of the case.
        if (test.water)
        {
            plane->getTerrain(0)->setFlat(0, true);
            aeroplane.setOnTheGround(0, 0, 0);
            for (int step = 0; step < 5; ++step)
                aeroplane.simulation(0.02);
            // Makes sure the part really is in the water. Without it a dry tank would fail later
            // with a misleading fire level.
            ASSERT_TRUE(aeroplane.isPartTouchesWater(tank.part)) << test.name;
        }
        aeroplane.getPointerToFuelSystem()->setFuel(test.fuel);
        aeroplane.getPointerToInstruments()->eas = test.eas;
        aeroplane.setItemExists(tank.part, test.attached);
        tank.fireLevel = test.fire;
        tank.tanksFire = test.tanksFire;
        plane->setTankFireTime(test.tankFireTime);
        // The starting point for the fuel burnt, read back from the system after it was set.
        const double fuel = aeroplane.getPointerToFuelSystem()->getFuel();
        plane->oldFuelSystemEffects(test.dt);
        EXPECT_TRUE(reports.texts.empty()) << test.name << ": " << reports.texts.front();
        EXPECT_NEAR(tank.fireLevel, test.expected, 1e-9) << test.name;
        const bool burning = test.expected > 0;
        EXPECT_EQ(plane->isTankFire(), burning) << test.name;
        // Command 2004 has one bit per tank and effect: bits 0 to 7 are leaks, bits 8 to 15 fires.
        EXPECT_EQ((command(*plane.plane, 2004) >> (8 + t)) & 1, burning ? 1 : 0) << test.name;
        // The classic system sends the fire level itself, scaled to a byte: 0.599 * 255 = 152.7
        // gives 153. The animation value is not what is sent here.
        EXPECT_EQ(effectByte(*plane.plane, 2031, t), static_cast<int32_t>(std::lround(std::min(test.expected, 1.0) * 255)))
            << test.name;
        auto* item = dynamic_cast<Kestrin::CItem*>(aeroplane.getPointersToItems()[static_cast<size_t>(tank.part)]);
        ASSERT_NE(item, nullptr);
        // Only an attached burning part burns fuel and carries the fire.
        const bool feeds = burning && test.attached;
        EXPECT_NEAR(item->getFire(), feeds ? test.expected : 0, 1e-9) << test.name;
        // The step burns 5 times the new level per second. From 150 at level 0.599 one second
        // takes 2.995 and leaves 147.005. The amount cannot go below 0.
        EXPECT_NEAR(aeroplane.getPointerToFuelSystem()->getFuel(),
                    feeds ? std::max(fuel - test.dt * test.expected * 5, 0.0) : fuel, 1e-9)
            << test.name;
        if (burning)
        {
            // Computed for a speed of 0, since the case's airspeed was written to the instruments
            // only. The 10 is the switching speed used for fires; leaks use 20.
            double value = -1;
            ASSERT_EQ(CPlane::FX_animation(false, 10, 0, std::min(test.expected, 1.0), value), 0);
            EXPECT_NEAR(tank.fireValue, value, 1e-12) << test.name;
        }
        else
            EXPECT_EQ(tank.fireValue, 0) << test.name;
    }));
}

// The tick asks each classic tank for its part's item through the item it
// kept: after every change of the tanks or of the aeroplane's items that
// item is the one the aeroplane's list gives afresh.
TEST_F(FuelSystemTest, ClassicTanksKeepTheItemTheAeroplaneGivesThroughEveryChange)
{
    // Looks the item up from scratch, as a reference for the kept one. No aeroplane, a part
    // outside the list, an empty place and an object that is not a CItem all give null.
    auto fresh = [](CPlane& plane, int32_t t) -> Kestrin::CItem* {
        Kestrin::CAeroplane* aeroplane = plane.getAeroplane();
        const int32_t part = plane.getClassicFuelTank(t).part;
        if (!aeroplane || part < 0 || part >= aeroplane->getNumberOfItems())
            return nullptr;
        Kestrin::CSimpleObject* object = aeroplane->getPointersToItems()[static_cast<size_t>(part)];
        return object ? dynamic_cast<Kestrin::CItem*>(object) : nullptr;
    };
    struct SWriter
    {
        const char* name;
        // Returns nothing, so that a writer may use ASSERT itself. The wrapper around the call
        // below notices when it failed.
        std::function<void(SPlane&, int32_t)> write; // (plane, its first classic tank)
        bool aeroplane;                              // the plane has its flight model after it
        bool firstItem;                              // and its first tank an item
    };
    // In order on one plane, each after the tanks' items were looked up.
    const SWriter writers[] = {
        {"init without a flight model", [](SPlane&, int32_t) {}, false, false},
        {"the flight model created", [](SPlane& plane, int32_t) { ASSERT_TRUE(plane->initKestrin()); }, true, true},
        {"a tank moved to another part",
         [](SPlane& plane, int32_t t) { plane->getClassicFuelTank(t).part = plane->getNumItems() - 1; }, true, true},
        {"a tank without a part", [](SPlane& plane, int32_t t) { plane->getClassicFuelTank(t).part = -1; }, true, false},
        {"a tank on a part past the items",
         [](SPlane& plane, int32_t t) { plane->getClassicFuelTank(t).part = plane->getNumItems(); }, true, false},
        {"a tank on a part beyond any item count",
         [](SPlane& plane, int32_t t) { plane->getClassicFuelTank(t).part = 40000; }, true, false},
        {"a tank on the least part", [](SPlane& plane, int32_t t) { plane->getClassicFuelTank(t).part = INT16_MIN; },
         true, false},
        {"the type's tanks again", [](SPlane& plane, int32_t) { plane->initFuelTanks(); }, true, true},
        {"the fuel system read again", [](SPlane& plane, int32_t) { plane->initFuelSystem(); }, true, true},
        {"uninit", [](SPlane& plane, int32_t) { plane->uninit(); }, false, false},
    };
    // One plane goes through all the writers, so the order of the table matters: the tank changes
    // need the flight model made by the second entry, and "uninit" takes it away at the end.
    SPlane plane(host, aircraft_test::shippedConfig("pipit"));
    ASSERT_TRUE(plane.initialised);
    const int32_t first = firstClassicTank(*plane.plane);
    ASSERT_GE(first, 0);
    for (const SWriter& writer : writers)
    {
        // Looks up all the items before the change. Without this there would be no kept item that
        // could be out of date, and the comparison after the change would prove little.
        for (int32_t t = 0; t < kClassicFuelTanks; ++t)
            plane->getFuelTankItem(t);
        ASSERT_NO_FATAL_FAILURE(writer.write(plane, first)) << writer.name;
        // Checks that the writer did what its row says before the items are compared.
        ASSERT_EQ(plane->getAeroplane() != nullptr, writer.aeroplane) << writer.name;
        for (int32_t t = 0; t < kClassicFuelTanks; ++t)
        {
            EXPECT_EQ(plane->getFuelTankItem(t), fresh(*plane.plane, t)) << writer.name << ", tank " << t;
            // Asked again without a change: the same.
            EXPECT_EQ(plane->getFuelTankItem(t), fresh(*plane.plane, t)) << writer.name << ", tank " << t;
        }
        // The comparison above also holds when both sides are null. This tells a tank that has its
        // item from one that rightly has none.
        EXPECT_EQ(plane->getFuelTankItem(first) != nullptr, writer.firstItem) << writer.name;
    }
    // The network copy builds its flight model at its first update.
    SPlane copy(host, aircraft_test::shippedConfig("pipit"), true, 101, 0x1401);
    ASSERT_TRUE(copy.initialised);
    // Here the look-up happens while there is no flight model. A kept "no item" has to be given up
    // too once the update below creates the model.
    for (int32_t t = 0; t < kClassicFuelTanks; ++t)
        copy->getFuelTankItem(t);
    copy->preProcessNetworkData(0.02);
    ASSERT_NE(copy->getAeroplane(), nullptr);
    for (int32_t t = 0; t < kClassicFuelTanks; ++t)
        EXPECT_EQ(copy->getFuelTankItem(t), fresh(*copy.plane, t)) << "the copy's flight model, tank " << t;
    EXPECT_NE(copy->getFuelTankItem(first), nullptr);
}

// The leak has two quantities that must not be mixed up: the target, which follows from holes,
// fuel, burning time and the part, and the smoothed level that moves towards it.
TEST_F(FuelSystemTest, ClassicTankLeaksFollowTheirHoles)
{
    struct SCase
    {
        const char* name;
        int32_t holes;
        bool attached;
        double fuel;
        double burningTime;
        // Moves towards the target by at most 0.2 a second, up or down.
        double leak; // the smoothed level before the step
        double target;
        double expected; // after 1 s
    };
    // Each hole adds 0.2 to the target, up to 1: three give 0.6, five and seven both 1. With 25 of
    // fuel, five holes give half of that. Burning fades the leak out over 3 s, so 1.5 s halves it
    // and 3 s ends it. From a level of 0 towards 0.6 one second reaches 0.2; from 0.9 towards 1 it
    // stops at 1.
    const SCase cases[] = {
        {"three holes", 3, true, 150, 0, 0, 0.6, 0.2},
        {"five holes", 5, true, 150, 0, 0.9, 1.0, 1.0},
        {"seven holes", 7, true, 150, 0, 0.95, 1.0, 1.0},
        {"little fuel", 5, true, 25, 0, 0.5, 0.5, 0.5},
        {"the aircraft burns", 5, true, 150, 1.5, 0.3, 0.5, 0.5},
        {"burnt for 3 s", 5, true, 150, 3, 0.3, 0, 0.1},
        {"a part that came off", 5, false, 150, 0, 0.3, 0, 0.1},
        {"one hole, nearly dry", 1, true, 0.5, 0, 0.05, 0, 0},
    };
    ASSERT_NO_FATAL_FAILURE(forEachOnClassicTank(host, cases, [&](const SCase& test, CReports& reports, SPlane& plane,
                                                                   int32_t t) {
        Kestrin::CAeroplane& aeroplane = *plane->getAeroplane();
        SClassicFuelTank& tank = plane->getClassicFuelTank(t);
        aeroplane.getPointerToFuelSystem()->setFuel(test.fuel);
        aeroplane.setItemExists(tank.part, test.attached);
        tank.holes = test.holes;
        tank.leakLevel = test.leak;
        plane->setBurningTime(test.burningTime);
        plane->oldFuelSystemEffects(1.0);
        EXPECT_TRUE(reports.texts.empty()) << test.name;
        EXPECT_NEAR(tank.leakLevel, test.expected, 1e-9) << test.name;
        // The flags follow the target, not the smoothed level. After 3 s of burning the level is
        // still 0.1, yet the leak already counts as off.
        const bool on = test.target > 0.01;
        EXPECT_EQ(plane->isFuelLeak(), on) << test.name;
        EXPECT_EQ((command(*plane.plane, 2004) >> t) & 1, on ? 1 : 0) << test.name;
        // The byte carries the target as well: 0.6 * 255 = 153, while the level has just reached
        // 0.2.
        EXPECT_EQ(effectByte(*plane.plane, 2033, t), static_cast<int32_t>(std::lround(test.target * 255))) << test.name;
        // The animation value is the one output taken from the smoothed level, so it fades after
        // the flag and the byte have gone.
        if (test.expected > 0)
        {
            double value = -1;
            ASSERT_EQ(CPlane::FX_animation(false, 20, 0, test.expected, value), 0);
            EXPECT_NEAR(tank.leakValue, value, 1e-12) << test.name;
        }
        else
            EXPECT_EQ(tank.leakValue, 0) << test.name;
    }));
}

TEST_F(FuelSystemTest, AClassicTankWithoutItsPartIsReportedAndPassedOver)
{
    CReports reports;
    SPlane plane(host, aircraft_test::shippedConfig("pipit"));
    ASSERT_TRUE(plane->initKestrin());
    const int32_t t = firstClassicTank(*plane.plane);
    SClassicFuelTank& tank = plane->getClassicFuelTank(t);
    // One past the last part: the tank still has its command ids and so counts as a tank, but
    // there is no item for it.
    tank.part = plane->getNumItems();
    tank.fireLevel = 0.5;
    plane->oldFuelSystemEffects(0.02);
    EXPECT_EQ(reports.countOf(report("SimulationSystem::CPlane::oldFuelSystemEffects",
                                     "Can not get the pointer to the Item for fuel tank " + std::to_string(t + 1) + "!",
                                     16)),
              1u);
    // Unchanged means the tank was passed over. With a valid part the fire would have grown in
    // this step.
    EXPECT_DOUBLE_EQ(tank.fireLevel, 0.5);
    // A record without effect ids is no tank at all.
    reports.texts.clear();
    // The part is still out of range. Without command ids the record is skipped before the part is
    // looked at, so nothing is reported this time.
    tank.commandIds[0] = tank.commandIds[1] = -1;
    plane->oldFuelSystemEffects(0.02);
    EXPECT_TRUE(reports.texts.empty());
}

// Below the switching speed the value depends on the intensity alone; above it, or when forced, it
// grows with the speed too. Bad input gives a code and a report.
TEST_F(FuelSystemTest, FXAnimationMapsIntensitiesAndRefusesBadInputs)
{
    struct SCase
    {
        bool forced;
        double switchTAS, tas, intensity;
        int32_t result;
        double value;
    };
    // At 5 m/s, below the switch at 10, intensity 0.5 gives 0.05. At 130 m/s the speed share is
    // (130 - 10) / 240 = 0.5 and the value 0.3325. At 400 m/s the share stops at 1. When forced
    // below the switch it turns negative: -10 / 240 gives about 0.073. A switching speed of 250 is
    // already refused, as its range excludes the upper end.
    const SCase cases[] = {
        {false, 10, 5, 0.5, 0, 0.5 * 0.08 + 0.01},
        {false, 10, 130, 0.5, 0, 0.5 * 0.5 * 0.89 + 0.11},
        {false, 10, 400, 1, 0, 1.0},
        {true, 10, 0, 1, 0, 0.11 + 1 * (-10.0 / 240) * 0.89},
        {false, 250, 5, 0.5, 21, -7},
        {false, -1, 5, 0.5, 21, -7},
        {false, 10, -1, 0.5, 20, -7},
        {false, 10, 5, 1.5, 21, -7},
    };
    CReports reports;
    for (const SCase& test : cases)
    {
        // A marker no valid input produces. The refused cases expect it back, which shows that a
        // failed call leaves the output alone.
        double value = -7;
        EXPECT_EQ(CPlane::FX_animation(test.forced, test.switchTAS, test.tas, test.intensity, value), test.result);
        EXPECT_NEAR(value, test.value, 1e-12) << test.switchTAS << " " << test.tas << " " << test.intensity;
    }
    EXPECT_EQ(reports.countOf(report("SimulationSystem::CPlane::FX_animation",
                                     "Input fSwitchTAS is out of range: [0 ... 250.000000 m/sec)!\n\nfSwitchTAS = "
                                     "250.000000 m/sec",
                                     21)),
              1u);
    EXPECT_EQ(reports.countOf(report("SimulationSystem::CPlane::FX_animation",
                                     "Input fTAS < 0!\n\nfTAS = -1.000000 m/sec", 20)),
              1u);
    EXPECT_EQ(reports.countOf(report("SimulationSystem::CPlane::FX_animation",
                                     "Input fIntensity is out of range: [0...1]!\n\nfIntensity = 1.500000", 21)),
              1u);
}

namespace
{
// Nine tanks in the fuselage, each with a leak and a fire effect; the
// ninth of each kind has ordinal 8.
std::string nineTanks()
{
    // The leaks get the indices 501 to 509 and the fires 601 to 609. No index occurs twice, so the
    // map ends up with 18 entries, one more of each kind than the eight that can be switched.
    std::string body;
    for (int n = 1; n <= 9; ++n)
        body += "TANK " + std::to_string(n) + " { Collision = \"~ftank02\"; Volume_CoG = 10, 0, 0, 0; LeakArgIdx = " +
                std::to_string(500 + n) + "; FireArgIdx = " + std::to_string(600 + n) + " }\n";
    return body + "Pipe = 1, 10, 1, 0, 2, 0\nBingoFuel = 1\nFilling = 1, 1\nFilling = 2, 1\nReFuelFlow = 1\n"
                  "DefaultDensity = 0.72\n";
}
} // namespace

// Leaks and fires set inside the pipeline system must reach the effect map, the flags and the
// commands at every tick, with leaks fading as the aircraft burns.
TEST_F(FuelSystemTest, PipelineLeaksAndFiresBecomeEffects)
{
    CReports reports;
    SPlane plane(host, withFuelSystem(nineTanks()));
    ASSERT_TRUE(plane->initKestrin());
    ASSERT_TRUE(reports.texts.empty()) << reports.texts.front();
    Kestrin::CPipelineSystem& system = *plane->getAeroplane()->getPointerToPipelineFuelSystem();
    system.setTankLeak(1, 0.05); // half the full leak
    system.setTankFire(2, 0.4);
    system.setTankFire(9, 0.5); // ordinal 8
    // The expected animation value for a plane at speed 0, where the value is intensity * 0.08 +
    // 0.01.
    const auto value = [](double switchTAS, double intensity) {
        double v = 0;
        CPlane::FX_animation(false, switchTAS, 0, intensity, v);
        return v;
    };
    struct SStep
    {
        double burningTime;
        double leakIntensity; // of tank 1, after the fade
    };
    // The factor is 1 - time / 3. From 0.5 it gives 0.25 after 1.5 s and 0.005 after 2.97 s. That
    // last one is below 0.01, so the leak is switched off although some of it is left.
    const SStep steps[] = {{0, 0.5}, {1.5, 0.25}, {2.97, 0.005}, {3, 0}};
    for (const SStep& step : steps)
    {
        reports.texts.clear();
        // The flags are cleared first, so what is read below was set by this step and not by the
        // one before.
        plane->clearFuelEffectFlags();
        plane->setBurningTime(step.burningTime);
        plane->fuelSystemEffects(0.02);
        const bool on = step.leakIntensity >= 0.01;
        // A leak that is off has the value 0. Asking the animation for intensity 0 would give 0.01
        // instead.
        const double leakValue = on ? value(20, step.leakIntensity) : 0;
        const SFuelEffect& leak = plane->getFuelEffects().at(501);
        EXPECT_EQ(leak.kind, 1);
        EXPECT_EQ(leak.part, 0);
        EXPECT_NEAR(leak.intensity, on ? step.leakIntensity : 0, 1e-12) << step.burningTime;
        EXPECT_NEAR(leak.value, leakValue, 1e-12) << step.burningTime;
        EXPECT_EQ(plane->isFuelLeak(), on) << step.burningTime;
        EXPECT_EQ(command(*plane.plane, 2004) & 0xFF, on ? 1 : 0) << step.burningTime;
        // In contrast to the classic system, the byte holds the animation value and not the
        // intensity: 0.05 * 255 = 12.75 gives 13.
        EXPECT_EQ(effectByte(*plane.plane, 2033, 0), std::lround(leakValue * 255)) << step.burningTime;
        // Fires do not fade: tank 2 is fire effect 1.
        const SFuelEffect& fire = plane->getFuelEffects().at(602);
        EXPECT_EQ(fire.kind, 2);
        EXPECT_NEAR(fire.intensity, 0.4, 1e-12);
        EXPECT_NEAR(fire.value, value(10, 0.4), 1e-12);
        EXPECT_TRUE(plane->isTankFire());
        // Exactly this one bit: tank 2 has fire ordinal 1. The comparison also shows that the
        // ninth leak did not run over into bit 8, which belongs to the first fire.
        EXPECT_EQ((command(*plane.plane, 2004) >> 8) & 0xFF, 1 << 1);
        EXPECT_EQ(effectByte(*plane.plane, 2031, 1), std::lround(value(10, 0.4) * 255));
        // The ninth leak and fire are reported every tick and switch nothing; their entries are kept.
        const std::string tooMany =
            report("SimulationSystem::CPlane::newFuelSystemEffects", "Only maximum 8 effects are supported here!", 21);
        EXPECT_EQ(reports.texts, (std::vector<std::string>{tooMany, tooMany}));
        EXPECT_NEAR(plane->getFuelEffects().at(609).intensity, 0.5, 1e-12);
        // Nor did the ninth fire set the bit above the eight reserved for fires.
        EXPECT_EQ(command(*plane.plane, 2004) >> 16, 0);
    }
    EXPECT_EQ(plane->getFuelEffects().size(), 18u);
    // The effects stop with the shut-down of effects.
    plane->stopAllEffects();
    // The fire goes out in the system, but the entry keeps 0.4: once the effects are stopped, a
    // tick no longer copies the tanks into the map.
    system.setTankFire(2, 0);
    plane->fuelSystemEffects(0.02);
    EXPECT_NEAR(plane->getFuelEffects().at(602).intensity, 0.4, 1e-12);
}

// Compares both systems through the same calls of the plane: loading a share of the fuel, asking
// for it back, leak time, negative g and unlimited fuel.
TEST_F(FuelSystemTest, TheFuelLoadAndTheFuelModes)
{
    CReports reports;
    SPlane classic(host, aircraft_test::shippedConfig("pipit"));
    // Tank 2 has a DropCommandID, which makes it a drop tank. At density 0.8 the tanks hold 80 kg
    // and 40 kg.
    SPlane pipeline(host, withFuelSystem(R"(
    TANK 1 { Collision = "~ftank02"; Volume_CoG = 100, 0, 0, 0 }
    TANK 2 { Collision = "~ftank02"; Volume_CoG = 50, 0, 0, 0; DropCommandID = 7 }
    )" "Pipe = 1, 10, 1, 0, 2, 0\nBingoFuel = 1\nFilling = 1, 1\nFilling = 2, 1\n"
                                  "ReFuelFlow = 1\nDefaultDensity = 0.8\n"));
    ASSERT_TRUE(classic->initKestrin());
    ASSERT_TRUE(pipeline->initKestrin());
    ASSERT_TRUE(reports.texts.empty()) << reports.texts.front();
    Kestrin::CFuelSystem& tanks = *classic->getAeroplane()->getPointerToFuelSystem();
    Kestrin::CPipelineSystem& system = *pipeline->getAeroplane()->getPointerToPipelineFuelSystem();
    EXPECT_NEAR(pipeline->getFuelCapacity(), 1.0f, 1e-6);

    struct SCase
    {
        float fraction;
        double classicFuel;   // of 250 kg
        double pipelineFuel;  // 80 kg own, 40 kg in the drop tank that stays
    };
    // Shares outside 0 to 1 are held at the limits. In the pipeline system the share applies to
    // its own 80 kg, while the drop tank stays full: 0.5 gives 40 + 40 = 80 kg. The capacity read
    // back is then 80 / 120 and not 0.5. The last case fills both systems, and the checks after
    // the loop rely on that.
    const SCase cases[] = {{1.5f, 250, 120}, {-0.2f, 0, 40}, {0.5f, 125, 80}, {1.0f, 250, 120}};
    int32_t notices = 0;
    for (const SCase& test : cases)
    {
        classic->setFuelCapacity(test.fraction);
        pipeline->setFuelCapacity(test.fraction);
        // Each call is announced to the cockpit instruments once, also when the share had to be
        // limited.
        ++notices;
        EXPECT_NEAR(tanks.getFuel(), test.classicFuel, 1e-9) << test.fraction;
        EXPECT_NEAR(system.getQuantity(), test.pipelineFuel, 1e-4) << test.fraction;
        EXPECT_NEAR(classic->getFuelCapacity(), test.classicFuel / 250, 1e-6) << test.fraction;
        EXPECT_NEAR(pipeline->getFuelCapacity(), test.pipelineFuel / 120, 1e-6) << test.fraction;
        EXPECT_EQ(classic->getAeroplane()->getPointerToCockpitInstruments()->getFuelLoadChanges(), notices);
        EXPECT_EQ(pipeline->getAeroplane()->getPointerToCockpitInstruments()->getFuelLoadChanges(), notices);
    }
    // Leak time: nothing leaks from the classic system; 0.1 kg/s from the pipeline's.
    EXPECT_EQ(classic->getFuelLeakRemainingTime(), 0);
    EXPECT_EQ(pipeline->getFuelLeakRemainingTime(), 0);
    system.setTankLeak(1, 0.1);
    // The quantity divided by the rate: 120 kg at 0.1 kg/s last 1200 s. Without a leak the answer
    // is 0, which stands for "no leak" and not for "empty".
    EXPECT_NEAR(pipeline->getFuelLeakRemainingTime(), 120 / 0.1, 1e-3);

    // Negative g and unlimited fuel reach the system in use.
    classic->setEngineNegativeUse(false);
    // The opposite value to the classic plane, so each system is seen to take its own setting.
    pipeline->setEngineNegativeUse(true);
    EXPECT_FALSE(tanks.getNegativeUse());
    EXPECT_TRUE(system.getOmnidirectionalUse());
    classic->setUnlimFuel(true);
    pipeline->setUnlimFuel(true);
    EXPECT_TRUE(system.getUnlimitedQuantity());
    // Twice the content is drawn and granted in full, and the tanks still hold 250 afterwards.
    EXPECT_DOUBLE_EQ(tanks.draw(500), 500);
    EXPECT_NEAR(tanks.getFuel(), 250, 1e-9);
    // A fire burns nothing out of unlimited tanks; loading still sets them.
    tanks.setFuel(10, true);
    EXPECT_NEAR(tanks.getFuel(), 250, 1e-9);
    classic->setFuelCapacity(0.2f);
    EXPECT_NEAR(tanks.getFuel(), 50, 1e-5);

    // Tanks that hold nothing: the share is 0, not a division by zero.
    SPlane empty(host, withFuelSystem("TANK 1 { Collision = \"~ftank02\"; Volume_CoG = 0, 0, 0, 0 }\n"
                                      "Pipe = 1, 10, 1, 0, 1, 1\nBingoFuel = 1\nFilling = 1, 1\nFilling = 1, 0\n"
                                      "ReFuelFlow = 1\nDefaultDensity = 0.8\n"));
    ASSERT_TRUE(empty->initKestrin());
    ASSERT_NE(empty->getAeroplane()->getPointerToPipelineFuelSystem(), nullptr);
    // The capacity is 0 / 0 here and must be answered with 0. Loading such tanks changes nothing,
    // and neither call reports anything.
    EXPECT_EQ(empty->getFuelCapacity(), 0.0f);
    empty->setFuelCapacity(1);
    EXPECT_EQ(empty->getFuelCapacity(), 0.0f);
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
}

// Two states in which fuel calls cannot work: a plane whose flight model was never created, and
// one whose fuel system was discarded. Each call must report once under its own name and return
// without doing more.
TEST_F(FuelSystemTest, FuelOperationsWithoutAeroplaneOrFuelSystemReport)
{
    CReports reports;
    SPlane bare(host, aircraft_test::shippedConfig("pipit"));
    // Tank 9 is neither virtual nor given a convex, which is enough to have the whole system
    // discarded.
    SPlane discarded(host, withFuelSystem(kTank + "TANK 9 { Volume_CoG = 1, 0, 0, 0 }\n" + kKeys));
    ASSERT_TRUE(discarded->initKestrin());
    ASSERT_EQ(discarded->getAeroplane()->getPointerToPipelineFuelSystem(), nullptr);
    // The two texts name the aircraft differently: without an aeroplane by its class name,
    // otherwise by its model name.
    const std::string noAirplane = "The pointer to the Airplane is NULL!\n\nAirplane class name: \"Pipit\"";
    const std::string noFuel = "The pointer to the Fuel System is NULL!\n\nAirplane model name: \"Pipit\"";
    struct SCase
    {
        const char* function;
        std::function<void(CPlane&)> call;
    };
    const SCase cases[] = {
        {"getFuelCapacity", [](CPlane& p) { EXPECT_EQ(p.getFuelCapacity(), 0.0f); }},
        {"getFuelLeakRemainingTime", [](CPlane& p) { EXPECT_EQ(p.getFuelLeakRemainingTime(), 0.0); }},
        {"setFuelCapacity", [](CPlane& p) { p.setFuelCapacity(0.5f); }},
        {"setEngineNegativeUse", [](CPlane& p) { p.setEngineNegativeUse(false); }},
        {"setUnlimFuel", [](CPlane& p) { p.setUnlimFuel(true); }},
        {"initFuelSystem", [](CPlane& p) { p.initFuelSystem(); }},
    };
    for (const SCase& test : cases)
    {
        const std::string function = std::string("SimulationSystem::CPlane::") + test.function;
        reports.texts.clear();
        test.call(*bare.plane);
        EXPECT_EQ(reports.texts, std::vector<std::string>{report(function, noAirplane, 16)}) << test.function;
        // This call is the one that builds a fuel system, so having none is no fault for it. It is
        // tried only without the aeroplane.
        if (std::string(test.function) == "initFuelSystem")
            continue;
        reports.texts.clear();
        test.call(*discarded.plane);
        EXPECT_EQ(reports.texts, std::vector<std::string>{report(function, noFuel, 16)}) << test.function;
    }
}

// The setting reaches two systems, the fuel and the boost fluid, and the loss of the first must
// not keep it from the second.
TEST_F(FuelSystemTest, UnlimitedFuelMakesTheBoostFluidUnlimitedEvenWithoutAFuelSystem)
{
    CReports reports;
    // The twin carries boost fluid; one of them has lost its fuel system.
    const std::string heron = aircraft_test::shippedConfig("heron");
    SPlane whole(host, heron);
    // Put together by hand, because withFuelSystem starts from the trainer, which has no boost
    // fluid.
    SPlane broken(host, heron + "\nFUEL_SYSTEM {\n" + kTank + "TANK 9 { Volume_CoG = 1, 0, 0, 0 }\n" + kKeys + "}\n");
    ASSERT_TRUE(whole->initKestrin());
    ASSERT_TRUE(broken->initKestrin());
    ASSERT_EQ(broken->getAeroplane()->getPointerToFuelSystem(), nullptr);
    ASSERT_EQ(broken->getAeroplane()->getPointerToPipelineFuelSystem(), nullptr);
    struct SCase
    {
        CPlane* plane;
        bool reports;
    };
    // The cases borrow the planes; both owners live until the end of the test.
    for (const SCase& test : {SCase{whole.plane.get(), false}, SCase{broken.plane.get(), true}})
    {
        Kestrin::CInjectionSystem* injection = test.plane->getAeroplane()->getPointerToInjectionSystem();
        ASSERT_NE(injection, nullptr);
        // Switching on, off and on again shows that the value is passed on each time and not just
        // set once.
        for (bool on : {true, false, true})
        {
            reports.texts.clear();
            test.plane->setUnlimFuel(on);
            // Checked for the plane without fuel system too, so the boost fluid has to be set
            // despite the report.
            EXPECT_EQ(injection->getUnlimFluid(), on);
            EXPECT_EQ(reports.texts.size(), test.reports ? 1u : 0u);
        }
        // The list was cleared at each pass, so this looks at the report of the last one.
        EXPECT_EQ(reports.countOf("SimulationSystem::CPlane::setUnlimFuel: The pointer to the Fuel System is NULL!"),
                  test.reports ? 1u : 0u);
    }
    // The single-engine trainer has no boost fluid.
    SPlane pipit(host, aircraft_test::shippedConfig("pipit"));
    ASSERT_TRUE(pipit->initKestrin());
    EXPECT_EQ(pipit->getAeroplane()->getPointerToInjectionSystem(), nullptr);
    // Must get by with a null injection system, which is checked just before.
    pipit->setUnlimFuel(true);
}

// Ties the simulation and the fuel effects together for both systems: fuel drawn by a running
// engine falls steadily, reaches exactly 0 and stops the engine.
TEST_F(FuelSystemTest, AFlightRunsTheFuelDownUntilTheEngineStops)
{
    struct SCase
    {
        const char* name;
        std::string config;
    };
    const SCase cases[] = {
        {"classic", aircraft_test::shippedConfig("pipit")},
        {"pipeline", withFuelSystem(kTank + kKeys)},
    };
    for (const SCase& test : cases)
    {
        CReports reports;
        SPlane plane(host, test.config);
        ASSERT_TRUE(plane->initKestrin()) << test.name;
        Kestrin::CAeroplane& aeroplane = *plane->getAeroplane();
        const double start[3] = {0, 1500, 0};
        aeroplane.setInTheFlight(start, 0, 60);
        // One hundredth of the load keeps the flight short: 2.5 kg in the classic tanks and 0.75
        // kg in the pipeline tank.
        plane->setFuelCapacity(0.01f); // a few kilograms
        Kestrin::CEngine& engine = *aeroplane.getPointerToEngine(0);
        engine.setAxis(Kestrin::ENGINE_AXIS_THROTTLE, 1);
        // The engine has to be running at the start, or the loop would take the first tick for the
        // moment it stopped.
        ASSERT_EQ(engine.getState(), Kestrin::CEngine::STATE_RUNNING) << test.name;
        std::vector<float> fuel{plane->getFuelCapacity()};
        double stoppedAt = -1;
        // At 0.02 s a tick this allows 300 s of flight, so an engine that does not stop ends in
        // the assertion below and not in an endless loop.
        for (int step = 1; step <= 50 * 300 && stoppedAt < 0; ++step)
        {
            aeroplane.simulation(0.02);
            plane->fuelSystemEffects(0.02);
            // Fifty ticks are one second, so the list holds one sample a second after the initial
            // one.
            if (step % 50 == 0)
                fuel.push_back(plane->getFuelCapacity());
            if (engine.getState() != Kestrin::CEngine::STATE_RUNNING)
                stoppedAt = step * 0.02;
        }
        ASSERT_GT(stoppedAt, 0) << test.name << ": the engine never stopped";
        EXPECT_EQ(plane->getFuelCapacity(), 0.0f) << test.name;
        // The fuel must fall strictly from one second to the next as long as there was some. After
        // a sample of 0 nothing is compared, because it cannot fall further while the engine runs
        // out.
        for (size_t i = 1; i < fuel.size(); ++i)
            if (fuel[i - 1] > 0)
                EXPECT_LT(fuel[i], fuel[i - 1]) << test.name << " second " << i;
        EXPECT_TRUE(reports.texts.empty()) << test.name << ": " << reports.texts.front();
    }
}
