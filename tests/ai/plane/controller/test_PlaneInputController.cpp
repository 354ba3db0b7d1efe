// The player's aircraft controller: every numbered control registered
// under its number with its kind and curve, the head-view snap keys apart
// and counted once per input step, and every name unregistered again.
#include "FlightTestHost.h"

#include "ai/plane/controller/PlaneInputController.h"

#include "objects/ObjectAttr.h"

#include "platform/common/CfgReader.h"
#include "platform/input/InputBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

using namespace SimulationSystem;

namespace
{
class PlaneInputControllerTest : public ::testing::Test
{
protected:
    // A test that wants an input buffer has to set host.withInput before calling this, because the
    // controls are registered during init.
    bool initialise()
    {
        const char text[] = "controlledtype = GOT_PLANE\nartificial = 0\n";
        reader.ParseText(text, std::strlen(text), "PlaneInputController.txt");
        return controller.init(&reader, SObjectAttr{});
    }
    // Declared before the controller, which takes its address: members are destroyed in reverse
    // order, so the host outlives the controller.
    flight_test::CFlightHost host;
    CFGREADER reader;
    CPlaneInputController controller{0x2100, &host};
};
} // namespace

TEST_F(PlaneInputControllerTest, EveryNumberedControlIsRegisteredWithItsKindAndCurve)
{
    host.withInput = true;
    ASSERT_TRUE(initialise());
    const auto& table = CPlaneInputController::getControlTable();
    ASSERT_EQ(table.size(), 313u);
    // The item list is indexed by control number and is longer than the table: 313 controls in 349
    // slots leave 36 numbers without a table entry. Code that walks the items must expect null.
    EXPECT_EQ(controller.getInputItems().size(), 349u);
    std::set<int32_t> numbers;
    for (const auto& entry : table)
    {
        numbers.insert(entry.number);
        const inputinterface::InputBuffer::SControl* control = host.input.getControl(entry.name);
        ASSERT_NE(control, nullptr) << entry.name;
        EXPECT_EQ(control->kind, entry.kind) << entry.name;
        EXPECT_EQ(control->curve, entry.curve) << entry.name;
        EXPECT_EQ(controller.getInputItems()[static_cast<size_t>(entry.number)], host.input.getItem(entry.name));
    }
    // Two entries with one number would compete for the same slot. The set drops duplicates, so
    // equal sizes prove the numbers distinct.
    EXPECT_EQ(numbers.size(), table.size()) << "one control a number";
    // The loop above takes its expectations from the table itself and would follow a wrong entry.
    // These rows state number, name, kind and curve independently.
    const struct
    {
        int32_t number;
        const char* name;
        int32_t kind;
        const char* curve;
    } rows[] = {{0, "AutoLevelFlight", 3, ""},
                {4, "RPC_PITCH", 1, "LuaScripts/PCCurves/PC_PITCH.cfg"},
                {52, "RPC_ALL_ENGINES_THROTTLES", 7, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
                {118, "RPC_ENGINE_4_OUT_COWL_SHUTTER", 7, "LuaScripts/PCCurves/PC_ENGINE_AXIS.cfg"},
                {281, "BC_HEAD_ROLL", 1, ""},
                {337, "MC_YAW", 4, "LuaScripts/PCCurves/CAM_ROTATE_YAW.cfg"},
                {346, "BC_HEAD_FOV4", 3, ""}};
    for (const auto& row : rows)
    {
        const inputinterface::IControlValue* item = controller.getInputItems()[static_cast<size_t>(row.number)];
        ASSERT_NE(item, nullptr) << row.name;
        EXPECT_EQ(item->getName(), row.name);
        EXPECT_EQ(host.input.getControl(row.name)->kind, row.kind);
        EXPECT_EQ(host.input.getControl(row.name)->curve, row.curve);
    }
    for (int32_t empty : {162, 180, 257, 266, 287, 297, 319, 323, 331, 336, 347, 348})
        EXPECT_EQ(controller.getInputItems()[static_cast<size_t>(empty)], nullptr) << empty;
    ASSERT_EQ(controller.getSnapControls().size(), 11u);
    // The 11 snap controls are registered in the same buffer but have no numbered slot, which
    // makes 324 names in all. The last name is a snap key, so the numbered controls do not come
    // last.
    EXPECT_EQ(host.input.getOrder().size(), 313u + 11u);
    EXPECT_EQ(host.input.getOrder().back(), "BC_HEAD_CVA");

    EXPECT_TRUE(controller.uninit());
    EXPECT_TRUE(host.input.getOrder().empty());
    for (const char* name : {"RPC_ALL_ENGINES_OUT_COWLS_SHUTTERS", "RPC_ENGINE_1_OUT_COWL_SHUTTER",
                             "RPC_ENGINE_4_OUT_COWL_SHUTTER", "BC_HEAD_CV0", "AutoLevelFlight"})
        EXPECT_FALSE(host.input.isRegistered(name)) << name;
}

// A missing buffer is no error: init and uninit both report success, and the snap query answers
// false with no controls to ask.
TEST_F(PlaneInputControllerTest, WithoutAnInputBufferNothingIsRegistered)
{
    EXPECT_TRUE(initialise());
    EXPECT_TRUE(controller.getSnapControls().empty());
    EXPECT_FALSE(controller.isHeadViewSnapHeld());
    EXPECT_TRUE(controller.uninit());
}

TEST_F(PlaneInputControllerTest, TheSnapKeysCountOncePerInputStep)
{
    host.withInput = true;
    ASSERT_TRUE(initialise());
    // A press: held however often the step asks.
    host.input.setControl("BC_HEAD_CV90", 1.0f, 1 << 3);
    host.input.update(0.02f);
    // Asking five times must leave the counter at 1. If each query counted the press again it
    // would stand at 5.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(controller.isHeadViewSnapHeld());
    EXPECT_EQ(controller.getSnapCounter(), 1);
    // The key is still down but without the press flag of the step before, so the held state has
    // to come from the counter kept since the press.
    host.input.setControl("BC_HEAD_CV90", 1.0f, 0);
    host.input.update(0.02f);
    EXPECT_TRUE(controller.isHeadViewSnapHeld());
    // The release, asked for a different number of times: back to 0.
    host.input.setControl("BC_HEAD_CV90", 0.0f, 1);
    host.input.update(0.02f);
    EXPECT_FALSE(controller.isHeadViewSnapHeld());
    EXPECT_FALSE(controller.isHeadViewSnapHeld());
    // One release cancels one press, although the release was asked for twice and the press five
    // times. Counting per query would not come back to 0 with such uneven numbers.
    EXPECT_EQ(controller.getSnapCounter(), 0);
    controller.uninit();
}
