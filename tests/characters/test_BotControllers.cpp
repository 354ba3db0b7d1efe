/*
 * Connects controllers built from configuration texts to a bot and checks which controls the bot
 * can then read. The base controller supplies only head rotation, while the input controller also
 * registers named buttons with the host's input buffer and exposes them at fixed ids. A controller
 * must be initialised, added to the bot and selected before the bot's queries reach it. The last
 * test repeats this with no buffer, where the named controls are missing but both controllers
 * still initialise.
 */
#include "BotTestHost.h"

#include "characters/BotControllers.h"
#include "characters/BotTypes.h"

#include "objects/Bot.h"
#include "objects/ObjectAttr.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/input/InputBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace SimulationSystem;
using inputinterface::SControlState;

namespace
{
// A person on foot with controllers made from a configuration text.
class BotControllersTest : public ::testing::Test
{
protected:
    // Builds and initialises a controller of the wanted type. A failed init is visible only
    // through the optional flag; the controller is returned either way.
    template <class T>
    std::unique_ptr<T> make(const char* text, bool* initialised = nullptr)
    {
        // The id comes from the number of readers made so far, so it has to be taken before the
        // push below: the first controller gets 0x2000, the second 0x2001.
        auto controller = std::make_unique<T>(0x2000 + static_cast<int32_t>(readers.size()), &host);
        readers.push_back(std::make_unique<CFGREADER>());
        readers.back()->ParseText(text, std::strlen(text), "controller.txt");
        const bool ok = controller->init(readers.back().get(), SObjectAttr{});
        if (initialised)
            *initialised = ok;
        return controller;
    }
    double axis(int32_t id)
    {
        // A slot without an axis gives -99, so a test that expects 0.0 also proves that the axis
        // exists.
        inputinterface::AxisValue* value = inputinterface::asAxis(bot.getControl(0, id));
        return value ? value->getValue() : -99.0;
    }
    // Declared before the bot, which takes its address: members are built in this order and
    // destroyed in reverse, so the host outlives the bot.
    CBotTestHost host;
    CBot bot{0x1000, 5, &host, GOT_BOT};
    // Keeps each reader alive beyond the controller it was given to, since the controllers are
    // locals of the test bodies. The pointers keep reader addresses stable while the vector grows.
    std::vector<std::unique_ptr<CFGREADER>> readers;
};
// "none" is no type: a person on foot.
constexpr const char* ARTIFICIAL = "artificial = 1\ncontrolledtype = none\n";
constexpr const char* PLAYER = "artificial = 0\ncontrolledtype = none\n";
} // namespace

TEST_F(BotControllersTest, TheBaseReadsZeroHeadRotation)
{
    bool ok = false;
    auto ai = make<CBotController>(ARTIFICIAL, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ai->getInputItems().size(), static_cast<size_t>(BOT_INPUT_TABLE_SIZE));
    bot.addController(ai.get());
    ASSERT_TRUE(bot.reselectController(0));
    EXPECT_EQ(axis(BC_HEAD_YAW), 0.0);
    EXPECT_EQ(axis(BC_HEAD_PITCH), 0.0);
    EXPECT_EQ(axis(BC_HEAD_ROLL), 0.0);
    EXPECT_EQ(bot.getControl(0, BC_HEAD_ROLL)->getName(), "BC_HEAD_ROLL");
    // The base registers nothing with the buffer.
    EXPECT_TRUE(host.buffer.getOrder().empty());
    EXPECT_EQ(bot.getControl(0, BC_GO_FORWARD), nullptr);
    // The controller dies at the end of this test, before the fixture's bot, so it is taken off
    // the bot first.
    bot.removeController(ai.get());
}

TEST_F(BotControllersTest, TheInputControllerRegistersThePersonsControls)
{
    auto input = make<CBotInputController>(PLAYER);
    ASSERT_EQ(input->getRegisteredBuffer(), &host.buffer);
    const auto& names = CBotInputController::getControlNames();
    ASSERT_EQ(names.size(), 26u);
    EXPECT_EQ(names.front(), "BC_CHANGE_ROOM");
    EXPECT_EQ(names.back(), "BC_GUNFIRE");
    EXPECT_EQ(host.buffer.getOrder(), names);
    for (const std::string& name : names)
        EXPECT_EQ(host.buffer.getControl(name)->kind, inputinterface::CONTROL_BUTTON) << name;

    bot.addController(input.get());
    ASSERT_TRUE(bot.reselectController(0));
    // Named controls sit at their ids.
    const struct
    {
        int32_t id;
        const char* name;
    } slots[] = {{BC_GO_FORWARD, "BC_GO_FORWARD"}, {BC_RUN, "BC_RUN"}, {BC_LIE, "BC_LIE"}, {BC_GO_RIGHT, "BC_GO_RIGHT"},
                 {BC_GUN0 + 5, "BC_GUN5"}, {BC_LEAVE, "BC_LEAVE"}, {BC_SIGNAL_FLAP_TO_HEAD, "BC_SIGNAL_FLAP_TO_HEAD"}};
    for (const auto& s : slots)
    {
        ASSERT_NE(bot.getControl(0, s.id), nullptr) << s.name;
        // Compares addresses: the bot must see the buffer's own control object, not a copy with
        // the same name.
        EXPECT_EQ(bot.getControl(0, s.id), host.buffer.getItem(s.name)) << s.name;
    }
    EXPECT_EQ(bot.getControl(0, BC_SEAT_TOGGLE), nullptr); // no control at 291
    // The player's key reaches the person.
    host.buffer.setControl("BC_GO_FORWARD", 1.0f, 1);
    EXPECT_TRUE(bot.isControlPressed(0, BC_GO_FORWARD));
    EXPECT_FALSE(bot.isControlPressed(0, BC_GO_BACKWARD));

    // One value behind the three head translations; the head rotation stays 0.
    SControlState state;
    state.value = 0.25;
    // Writing Y alone is enough to change what X and Z read below.
    ASSERT_TRUE(bot.writeControlValue(0, BC_HEAD_TRANS_Y, state));
    EXPECT_EQ(axis(BC_HEAD_TRANS_X), 0.25);
    EXPECT_EQ(axis(BC_HEAD_TRANS_Z), 0.25);
    EXPECT_EQ(axis(BC_HEAD_YAW), 0.0);

    // uninit leaves none of the 26 registered.
    EXPECT_TRUE(input->uninit());
    EXPECT_TRUE(host.buffer.getOrder().empty());
    for (const std::string& name : names)
        EXPECT_FALSE(host.buffer.isRegistered(name)) << name;
    // The test never calls removeController, so uninit itself must have detached the controller
    // from the bot.
    EXPECT_TRUE(bot.getControllers().empty());
}

TEST_F(BotControllersTest, WithoutAnInputBufferControllersStillServe)
{
    // Has to be set before the controllers are made, because they look for the buffer during init.
    host.hasBuffer = false;
    bool ok = false;
    auto ai = make<CBotController>(ARTIFICIAL, &ok);
    EXPECT_TRUE(ok);
    auto input = make<CBotInputController>(PLAYER, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(input->getRegisteredBuffer(), nullptr);

    bot.addController(input.get());
    bot.addController(ai.get());
    // The argument picks by the artificial setting: false takes the PLAYER controller, true the
    // ARTIFICIAL one.
    ASSERT_TRUE(bot.selectController(false));
    // The input controller has none of its named controls, only its own head values.
    for (const std::string& name : CBotInputController::getControlNames())
        EXPECT_FALSE(host.buffer.isRegistered(name));
    EXPECT_EQ(bot.getControl(0, BC_GO_FORWARD), nullptr);
    EXPECT_FALSE(bot.isControlPressed(0, BC_GO_FORWARD));
    EXPECT_EQ(bot.getControl(0, BC_HEAD_TRANS_X), nullptr);
    EXPECT_EQ(axis(BC_HEAD_YAW), 0.0);

    // The AI controller runs: it is chosen and reads 0 head rotation.
    ASSERT_TRUE(bot.selectController(true));
    EXPECT_EQ(bot.getActiveController(), ai.get());
    EXPECT_EQ(axis(BC_HEAD_PITCH), 0.0);

    // Without a buffer the input controller's uninit reports false, whereas the base controller,
    // which registers nothing, still reports true.
    EXPECT_FALSE(input->uninit());
    EXPECT_TRUE(ai->uninit());
}
