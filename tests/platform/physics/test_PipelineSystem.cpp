// The engine's pipeline fuel system: the rules of its elements and pipes,
// assembly, the tanks' fuel, and the way an engine reaches its tanks
// through pipes, taps and selector states.
#include "platform/physics/PipelineSystem.h"

#include "platform/physics/DebugInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Kestrin;

namespace
{
// Reports made since it was made.
class CReportCount
{
public:
    uint32_t count() const { return CDebugInfo::getReportCount() - m_before; }

private:
    // The counter belongs to the whole program and is not reset here, so its value at construction
    // is the zero point. Make the object before the calls whose reports it is to count.
    uint32_t m_before = CDebugInfo::getReportCount();
};

// The element only points to its description and connection. The connection is this function's own
// parameter, and the callers below pass local descriptions, so both pointers are good only until
// these helpers return.
int32_t add(CPipelineSystem& system, int32_t kind, int32_t number, const CPipelineElementDescription* spec,
            SConnection connection = {})
{
    SPipelineSystemElement element;
    element.m_iKind = kind;
    element.m_iNumber = number;
    element.m_pDescription = spec;
    element.m_pConnection = &connection;
    return system.createElement(element);
}

int32_t addTank(CPipelineSystem& system, int32_t number, double litres, bool droppable = false, int32_t leakArg = -1,
                int32_t fireArg = -1)
{
    CTankDescription tank;
    tank.addVolumeData({litres, {0, 0, 0}});
    // A drop command makes the tank external: it counts in getCapacity but not in
    // getInternalCapacity. Without one the description keeps its default.
    if (droppable)
        tank.m_iDropCommandId = 3;
    tank.m_iLeakArgIdx = leakArg;
    tank.m_iFireArgIdx = fireArg;
    SConnection connection;
    connection.m_iItem = number;
    return add(system, PIPELINE_TANK, number, &tank, connection);
}

int32_t addPort(CPipelineSystem& system, int32_t number, int32_t tank)
{
    CTankPortDescription port;
    SConnection connection;
    // The port finds its tank by element number, and no pipe between the two is needed. A number
    // without a tank is not caught here but by assembleSystem.
    connection.m_iTank = tank;
    return add(system, PIPELINE_TANK_PORT, number, &port, connection);
}

int32_t addEngine(CPipelineSystem& system, int32_t number, int32_t engine)
{
    // An engine's fuel port has no description type of its own and takes a valve's. Engine number
    // 0 counts as no engine and makes assembly fail.
    CValveDescription valve;
    SConnection connection;
    connection.m_iEngine = engine;
    connection.m_iEnginePort = 1;
    return add(system, PIPELINE_ENGINE_FUEL_PORT, number, &valve, connection);
}

int32_t pipe(CPipelineSystem& system, int32_t a, int32_t b, int32_t connectorA = 0, int32_t connectorB = 0)
{
    CPipelineSystemBranchDescription branch;
    // A branch without geometry is refused by createPipe. The ends are not checked for existence
    // until assembly, so pipes may name elements in any order.
    branch.initGeometry(1, 0.01);
    SPipeInstalation instalation;
    instalation.m_Ends[0] = {a, connectorA};
    instalation.m_Ends[1] = {b, connectorB};
    return system.createPipe(branch, instalation);
}
} // namespace

TEST(PipelineSystem, ElementsPipesAndDensityKeepTheirRules)
{
    CReportCount reports;
    CPipelineSystem system;
    CValveDescription valve;
    CTapDescription tap;
    struct SCase
    {
        const char* name;
        int32_t kind;
        int32_t number;
        const CPipelineElementDescription* spec;
        int32_t result;
    };
    // The rows run in order on one system. "A number given twice" needs the valve that the first
    // row stored as 1, while the refused rows can share number 4 because a refusal stores nothing.
    const SCase cases[] = {
        {"a valve", PIPELINE_VALVE, 1, &valve, 0},
        {"an engine port with a valve's description", PIPELINE_ENGINE_FUEL_PORT, 2, &valve, 0},
        {"a fitting without description", PIPELINE_FITTING, 3, nullptr, 0},
        {"a kind below the range", 0, 4, &valve, 20},
        {"a kind above the range", 16, 4, &valve, 20},
        {"a description of another kind", PIPELINE_TAP, 4, &valve, 20},
        {"a missing description", PIPELINE_TAP, 4, nullptr, 20},
        {"a fitting with a description", PIPELINE_DOCKING_STATION, 4, &tap, 20},
        {"a number given twice", PIPELINE_TAP, 1, &tap, 26},
        {"a negative number", PIPELINE_TAP, -1, &tap, 20},
    };
    for (const SCase& test : cases)
        EXPECT_EQ(add(system, test.kind, test.number, test.spec), test.result) << test.name;
    EXPECT_EQ(system.getElements().size(), 3u);
    // One report for each refused row: of ten rows three are stored and seven refused.
    EXPECT_EQ(reports.count(), 7u);

    // Elements 1 and 2 exist by now, so the refusal can only come from the branch that was never
    // given a geometry.
    CPipelineSystemBranchDescription none;
    SPipeInstalation ends;
    ends.m_Ends[0] = {1, 0};
    ends.m_Ends[1] = {2, 0};
    EXPECT_EQ(system.createPipe(none, ends), 20);
    EXPECT_EQ(pipe(system, 1, 2), 0);
    // NaN is listed because the comparison density <= 0 is false for it, so that check alone would
    // let it through.
    for (double density : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(system.initDensity(density), 20) << density;
    EXPECT_EQ(system.initDensity(0.8), 0);
    EXPECT_DOUBLE_EQ(system.getDensity(), 0.8);
    EXPECT_EQ(system.createAutoController(), 0);
    EXPECT_EQ(system.createAutoController(), 5);
}

TEST(PipelineSystem, AssemblyChecksTheNetwork)
{
    struct SCase
    {
        const char* name;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*build)(CPipelineSystem&);
        int32_t result;
    };
    const SCase cases[] = {
        {"a whole network",
         [](CPipelineSystem& s) {
             addTank(s, 1, 100);
             addPort(s, 2, 1);
             addEngine(s, 3, 1);
             pipe(s, 2, 3);
         },
         0},
        {"a pipe to nowhere",
         [](CPipelineSystem& s) {
             addEngine(s, 3, 1);
             pipe(s, 3, 9);
         },
         20},
        {"a port of no tank", [](CPipelineSystem& s) { addPort(s, 2, 7); }, 20},
        {"an engine port of no engine", [](CPipelineSystem& s) { addEngine(s, 3, 0); }, 20},
    };
    for (const SCase& test : cases)
    {
        CReportCount reports;
        CPipelineSystem system;
        test.build(system);
        CPipelineSystemDescription spec;
        // Before assembly init is refused with 12 and makes one report, even for a whole network.
        // It does not spoil the assembly that follows. That is why a good case counts one report
        // and a bad one two.
        EXPECT_EQ(system.init(spec, true), 12) << test.name;
        EXPECT_EQ(system.assembleSystem(), test.result) << test.name;
        EXPECT_EQ(system.isAssembled(), test.result == 0) << test.name;
        EXPECT_EQ(reports.count(), test.result == 0 ? 1u : 2u) << test.name;
    }
}

TEST(PipelineSystem, EnginesDrawThroughPipesTapsAndSelectors)
{
    CReportCount reports;
    CPipelineSystem system;
    // Tanks 1 and 2 reach selector 5 through their ports; state 0 joins
    // tank 1's side to the tap, state 1 tank 2's; the tap feeds engine 1.
    addTank(system, 1, 100);
    addTank(system, 2, 50);
    addPort(system, 11, 1);
    addPort(system, 12, 2);
    CSelectorDescription selector;
    // A state names the two neighbours it joins by element number, not by pipe. Both must also be
    // piped to the selector, as done below.
    selector.addConnetion(0, {11, 6});
    selector.addConnetion(1, {12, 6});
    add(system, PIPELINE_SELECTOR, 5, &selector);
    CTapDescription tap;
    add(system, PIPELINE_TAP, 6, &tap);
    addEngine(system, 7, 1);
    pipe(system, 11, 5);
    pipe(system, 12, 5);
    pipe(system, 5, 6);
    pipe(system, 6, 7);
    ASSERT_EQ(system.assembleSystem(), 0);
    // The init that gave 12 before assembly now succeeds. Quantities are litres times density, and
    // the default density is 0.72: 150 litres make 108.
    ASSERT_EQ(system.init(CPipelineSystemDescription(), true), 0);
    EXPECT_NEAR(system.getQuantity(), 150 * 0.72, 1e-9);
    // Only tank 1 counts, as state 0 holds from the start: 100 * 0.72 = 72.
    EXPECT_NEAR(system.getAvailableFuel(1, 1), 72, 1e-9);
    EXPECT_EQ(system.getAvailableFuel(2, 1), 0); // no port for engine 2

    // The arguments are the engine, the amount asked and the load factor. Tank 1 goes from 72 to
    // 70 and tank 2 keeps its 50 * 0.72 = 36.
    EXPECT_NEAR(system.drawFuel(1, 2, 1), 2, 1e-12);
    EXPECT_NEAR(system.getElements().at(1).m_dQuantity, 70, 1e-9);
    EXPECT_NEAR(system.getElements().at(2).m_dQuantity, 36, 1e-9);
    ASSERT_EQ(system.setSelectorState(5, 1), 0);
    EXPECT_NEAR(system.getAvailableFuel(1, 1), 36, 1e-9);
    // The return value is what was delivered, so 40 asked of a tank holding 36 gives 36.
    EXPECT_NEAR(system.drawFuel(1, 40, 1), 36, 1e-9); // all the tank has
    EXPECT_EQ(system.getAvailableFuel(1, 1), 0);
    ASSERT_EQ(system.setSelectorState(5, 0), 0);
    ASSERT_EQ(system.setTapOpen(6, false), 0);
    // Tank 1 still holds 70 and the selector points to it again, so the zero comes from the closed
    // tap alone.
    EXPECT_EQ(system.getAvailableFuel(1, 1), 0);
    EXPECT_EQ(system.drawFuel(1, 1, 1), 0);
    // Opened again so that the next zero can only be due to the negative load.
    ASSERT_EQ(system.setTapOpen(6, true), 0);
    // Negative g starves the engine unless the system feeds in any attitude.
    EXPECT_EQ(system.getAvailableFuel(1, -1), 0);
    system.setOmnidirectionalUse(true);
    EXPECT_NEAR(system.getAvailableFuel(1, -1), 70, 1e-9);
    // Unlimited fuel gives whatever is asked and keeps the tanks.
    system.setUnlimitedQuantity(true);
    EXPECT_DOUBLE_EQ(system.drawFuel(1, 500, 1), 500);
    EXPECT_NEAR(system.getQuantity(), 70, 1e-9);
    system.setUnlimitedQuantity(false);

    // Number 5 is a selector, 6 a tap, and the selector has no state 4. These calls return 20
    // without a report, unlike a failed creation or assembly.
    EXPECT_EQ(system.setTapOpen(5, true), 20);
    EXPECT_EQ(system.setSelectorState(6, 0), 20);
    EXPECT_EQ(system.setSelectorState(5, 4), 20);
    EXPECT_EQ(reports.count(), 0u);
}

TEST(PipelineSystem, TanksFillLeakAndShowTheirEffects)
{
    CPipelineSystem system;
    addTank(system, 1, 100, false, 40, 41);
    addTank(system, 2, 50, true, 42, 43);
    addTank(system, 3, 25, false, 40, -1); // its leak argument is taken
    addPort(system, 4, 1);
    pipe(system, 4, 1);
    ASSERT_EQ(system.assembleSystem(), 0);
    ASSERT_EQ(system.init(CPipelineSystemDescription(), true), 0);
    EXPECT_NEAR(system.getCapacity(), 175 * 0.72, 1e-9);
    // Tank 2 can be dropped, so 125 of the 175 litres are internal.
    EXPECT_NEAR(system.getInternalCapacity(), 125 * 0.72, 1e-9);
    EXPECT_EQ(system.getTankItemID(2), 2);
    // Element 4 is a port, and -1 is the answer for what is not a tank.
    EXPECT_EQ(system.getTankItemID(4), -1);

    struct SCase
    {
        double amount;
        double internal; // in tanks 1 and 3
    };
    // setQuantity spreads its amount over the internal tanks and limits it to what they hold: 45
    // becomes 36 and 9, a million stops at 125 * 0.72 = 90, and a negative amount empties them.
    // Tank 2 is subtracted below because its fuel is not part of the amount.
    const SCase cases[] = {{45, 45}, {1e6, 125 * 0.72}, {-3, 0}};
    for (const SCase& test : cases)
    {
        system.setQuantity(test.amount, nullptr);
        EXPECT_NEAR(system.getQuantity() - system.getElements().at(2).m_dQuantity, test.internal, 1e-9) << test.amount;
        // Spread by capacity: tank 1 holds four times tank 3.
        EXPECT_NEAR(system.getElements().at(1).m_dQuantity, 4 * system.getElements().at(3).m_dQuantity, 1e-9);
    }
    const double density = 0.8;
    // A density passed along replaces the old one before the tanks are filled: tank 1 now holds
    // 100 * 0.8 = 80. With nullptr the density stays.
    system.setQuantity(1e6, &density);
    EXPECT_DOUBLE_EQ(system.getDensity(), 0.8);
    EXPECT_NEAR(system.getElements().at(1).m_dQuantity, 80, 1e-9);

    system.setTankLeak(1, 0.05);
    // A negative leak counts as none, so the total below is tank 1's alone.
    system.setTankLeak(2, -1);
    system.setTankFire(2, 3);
    EXPECT_DOUBLE_EQ(system.getLeak(), 0.05);
    system.simulation(10);
    // The leak is a rate per second: 80 - 0.05 * 10 = 79.5.
    EXPECT_NEAR(system.getElements().at(1).m_dQuantity, 79.5, 1e-9);
    const auto& vfx = system.getVFX();
    // The effects are keyed by argument number, 40 to 43. Tank 3 asked for 40 after tank 1 had it,
    // so it gets no entry and tank 1 keeps its own.
    ASSERT_EQ(vfx.size(), 4u);
    EXPECT_EQ(vfx.at(40).m_iKind, 1);
    EXPECT_EQ(vfx.at(40).m_iItem, 1);
    EXPECT_DOUBLE_EQ(vfx.at(40).m_dIntensity, 0.5);
    // The ordinal counts tanks from 0, so the second tank has 1.
    EXPECT_EQ(vfx.at(42).m_iOrdinal, 1);
    EXPECT_EQ(vfx.at(43).m_iKind, 2);
    EXPECT_EQ(vfx.at(43).m_iOrdinal, 1);
    // A fire of 3 shows as 1, the upper limit of the intensity.
    EXPECT_DOUBLE_EQ(vfx.at(43).m_dIntensity, 1);
    // An empty tank shows no leak.
    system.setQuantity(0, nullptr);
    // Tank 1's leak setting is still 0.05. The effect and the total follow the fuel, and they do
    // so at once, without another simulation step.
    EXPECT_EQ(system.getVFX().at(40).m_dIntensity, 0);
    EXPECT_EQ(system.getLeak(), 0);
}
