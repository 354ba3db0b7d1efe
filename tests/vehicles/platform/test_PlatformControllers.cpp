// The platform input controller: its 40 controls registered in their order
// with their kinds and curves, each value object at its number, all of them
// unregistered again ("BC_EJECT" included); without an input buffer
// nothing is registered and every number answers none. The platform AI and
// the vehicle classes are in the factory's table.
#include "tests/drivetrain/PlatformTestWorld.h"

#include "vehicles/platform/PlatformControllers.h"
#include "vehicles/platform/PlatformVehicleClasses.h"

#include "objects/GameObjectFactory.h"

#include "platform/input/ControlIds.h"
#include "platform/input/InputBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
// Hands the controller a real input buffer or, with withInput cleared, a null pointer. The buffer
// belongs to the host, so a test can still look into it after the controller has let go of it.
class CInputHost : public platform_test::CPlatformHost
{
public:
    inputinterface::InputBuffer* getInputBuffer() override { return withInput ? &input : nullptr; }
    inputinterface::InputBuffer input;
    bool withInput = true;
};

// One row of the expected table: what the buffer must have recorded for a control, and where the
// controller must keep its value object.
struct SExpected
{
    const char* name;
    // The rows use kinds 1 and 3. Only rows of kind 1 name a curve, and the head's translations
    // and roll have none although they are of kind 1.
    int32_t kind;
    const char* curve;
    // The index into the controller's item list, which is also the id that getControlName takes.
    int32_t number;
};

// The rows stand in the order of registration, not of number: pitch (280) comes before yaw (279).
// The test compares this order, so a new control must be put at its place in the sequence. The
// numbers are all different, which the count of stored items relies on.
const std::vector<SExpected>& expectedControls()
{
    static const std::vector<SExpected> controls = {
        {"BC_HEAD_TRANS_X", 1, "", 276},
        {"BC_HEAD_TRANS_Y", 1, "", 277},
        {"BC_HEAD_TRANS_Z", 1, "", 278},
        {"BC_HEAD_ROLL", 1, "", 281},
        {"BC_HEAD_PITCH", 1, "LuaScripts/PCCurves/HEAD_AXIS_PITCH.cfg", 280},
        {"BC_HEAD_YAW", 1, "LuaScripts/PCCurves/HEAD_AXIS_YAW.cfg", 279},
        {"BC_HEAD_ZOOM", 1, "LuaScripts/PCCurves/DEFAULT_AXIS.cfg", 282},
        {"BC_EJECT", 3, "", 285},
        {"Canopy_Open_Close", 3, "", 159},
        {"Window_Open_Close", 3, "", 161},
        {"BombDoors_Toggle", 3, "", 233},
        {"Landing_Lights", 3, "", 167},
        {"Navigation_Lights", 3, "", 168},
        {"Formation_Lights", 3, "", 169},
        {"All_Engines_Switch", 3, "", 41},
        {"Switch_Radio_Channel", 3, "", 170},
        {"VC_GAS", 1, "LuaScripts/PCCurves/VC_GAS.cfg", 331},
        {"VC_TURN", 1, "LuaScripts/PCCurves/VC_TURN.cfg", 332},
        {"VC_ENGINE_SWITCH", 3, "", 333},
        {"VC_BRAKE", 3, "", 334},
        {"VC_GEARUP", 3, "", 335},
        {"VC_GEARDOWN", 3, "", 336},
        {"AttackSiren", 3, "", 190},
        {"WindscreenWipers", 3, "", 162},
        {"Cockpit_Lights", 3, "", 166},
        {"TC_VISOR_PITCH", 1, "LuaScripts/PCCurves/VC_VISOR.cfg", 188},
        {"TC_VISOR_YAW", 1, "LuaScripts/PCCurves/VC_VISOR.cfg", 187},
        {"TC_VISOR_RESET", 3, "", 189},
        {"Radio_Volume_Decrease", 3, "", 172},
        {"Radio_Volume_Increase", 3, "", 171},
        {"autolevelflight_to_left", 3, "", 1},
        {"autolevelflight_to_right", 3, "", 2},
        {"flaps_up", 3, "", 22},
        {"flaps_dn", 3, "", 23},
        {"gear", 3, "", 24},
        {"BC_HEAD_FOV0", 3, "", 342},
        {"BC_HEAD_FOV1", 3, "", 343},
        {"BC_HEAD_FOV2", 3, "", 344},
        {"BC_HEAD_FOV3", 3, "", 345},
        {"BC_HEAD_FOV4", 3, "", 346},
    };
    return controls;
}
} // namespace

TEST(PlatformInputControllerTest, ItRegistersTheFortyControlsAtTheirNumbersAndUnregistersThemAll)
{
    CInputHost host;
    CFGREADER reader;
    CPlatformInputController controller(0x5000, &host);
    ASSERT_TRUE(controller.init(&reader, SObjectAttr{}));
    // Valid numbers are therefore 0 to 348; the highest one in the table is 346.
    ASSERT_EQ(controller.getInputItems().size(), 349u);

    const std::vector<SExpected>& expected = expectedControls();
    ASSERT_EQ(expected.size(), 40u);
    std::vector<std::string> names;
    for (const SExpected& control : expected)
        names.push_back(control.name);
    // The whole list is compared, so a control that is missing, extra, registered twice or out of
    // order fails here.
    EXPECT_EQ(host.input.getOrder(), names);
    size_t stored = 0;
    for (const SExpected& control : expected)
    {
        SCOPED_TRACE(control.name);
        const inputinterface::InputBuffer::SControl* registered = host.input.getControl(control.name);
        // This has to stop the test, because the next lines read through the pointer.
        ASSERT_NE(registered, nullptr);
        EXPECT_EQ(registered->kind, control.kind);
        EXPECT_EQ(registered->curve, control.curve);
        // Pointers are compared: the controller must hold the very object the buffer made for this
        // name. Two null pointers would be equal as well, which is why the next line rules them
        // out.
        EXPECT_EQ(controller.getInputItems()[static_cast<size_t>(control.number)], host.input.getItem(control.name));
        EXPECT_NE(host.input.getItem(control.name), nullptr);
    }
    // The loop above found an item at each of the 40 different numbers, so a total of 40 shows
    // that the other 309 places are null.
    for (const auto* item : controller.getInputItems())
        stored += item ? 1 : 0;
    EXPECT_EQ(stored, 40u) << "no other number holds a control";
    EXPECT_EQ(inputinterface::getControlName(276), std::string("BC_HEAD_TRANS_X"));

    controller.uninit();
    // The message is evaluated only when the check fails, and then the list has a first element,
    // so front() is valid there.
    EXPECT_TRUE(host.input.getOrder().empty()) << host.input.getOrder().front();
    EXPECT_FALSE(host.input.isRegistered("BC_EJECT"));
    // Unregistering from the buffer is not enough: the controller must also drop its own pointer,
    // or the number would go on answering with an item that is no longer registered.
    EXPECT_EQ(controller.getInputItems()[inputinterface::controls::BC_EJECT], nullptr);
}

TEST(PlatformInputControllerTest, WithoutAnInputBufferNothingIsRegisteredAndNoNumberAnswers)
{
    CInputHost host;
    host.withInput = false;
    CFGREADER reader;
    CPlatformInputController controller(0x5000, &host);
    // A missing buffer is not an error: init succeeds, no buffer is remembered, and uninit below
    // also succeeds with nothing to undo.
    EXPECT_TRUE(controller.init(&reader, SObjectAttr{}));
    EXPECT_EQ(controller.getRegisteredBuffer(), nullptr);
    EXPECT_TRUE(host.input.getOrder().empty());
    EXPECT_EQ(controller.getInputItem(0, inputinterface::controls::VC_GAS), nullptr);
    EXPECT_TRUE(controller.uninit());
}

TEST(PlatformInputControllerTest, ThePlatformAIIsArtificialAndRegistersNothing)
{
    CInputHost host;
    CFGREADER reader;
    const std::string text = "artificial = 1\ncontrolledtype = GOT_PHYS_PLATFORM\n";
    // The reader is filled before init, which takes both the artificial flag and the controlled
    // type from it.
    reader.ParseText(text.data(), text.size(), "PlatformAI.txt");
    CPlatformAI ai(0x5001, &host);
    EXPECT_TRUE(ai.init(&reader, SObjectAttr{}));
    EXPECT_TRUE(ai.isArtificial());
    EXPECT_TRUE(ai.isControlledType(GOT_PHYS_PLATFORM));
    // This host does offer an input buffer, so the empty list is the AI's own doing and not the
    // effect of a missing buffer.
    EXPECT_TRUE(host.input.getOrder().empty());
    EXPECT_TRUE(ai.uninit());
}

TEST(PlatformVehicleClassesTest, TheFactoryKnowsThePlatformClassesByName)
{
    registerPlatformVehicleClasses();
    std::vector<std::string> known;
    // Only the names are collected; nothing is created. The table may hold classes registered
    // elsewhere, so the four names are searched for and the table is not compared as a whole.
    for (const auto& [name, maker] : getCreatorTable())
        known.push_back(name);
    for (const char* name : {"CPlatformTruck", "CPlatformTracks", "CPlatformInputController", "CPlatformAI"})
        EXPECT_NE(std::find(known.begin(), known.end(), name), known.end()) << name;
}
