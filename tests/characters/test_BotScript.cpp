/*
 * Checks what scripts get to know about a person: the type object that describes CBot, and the
 * bound call that says whether the active controller is artificial. The fixture registers the
 * script functions, builds controllers from short config texts and makes the bound call by name,
 * as a script would. The tests compare that answer with the C++ functions while controllers are
 * added, selected and removed.
 */
#include "BotTestHost.h"

#include "characters/BotControllers.h"
#include "characters/BotScript.h"

#include "objects/Bot.h"
#include "objects/ObjectAttr.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"

#include "script/Struct.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace SimulationSystem;

namespace
{
class BotScriptTest : public ::testing::Test
{
protected:
    BotScriptTest() { registerBotScriptFunctions(bot); }
    // The parsed reader goes into the fixture's list, so it outlives this call and the controller
    // that was initialised from it.
    std::unique_ptr<CBotController> controller(bool artificial)
    {
        auto made = std::make_unique<CBotController>(artificial ? 0x2001 : 0x2002, &host);
        const char* text = artificial ? "artificial = 1\ncontrolledtype = none\n" : "artificial = 0\ncontrolledtype = none\n";
        readers.push_back(std::make_unique<CFGREADER>());
        readers.back()->ParseText(text, std::strlen(text), "controller.txt");
        made->init(readers.back().get(), SObjectAttr{});
        return made;
    }
    // The person's own "IsControllerArtificial": the call's answer and its result.
    bool call(int32_t argCount, bool& answer)
    {
        for (const auto& entry : bot.getFunctions())
            if (entry.name.text() == std::string_view("IsControllerArtificial"))
            {
                ScriptValue args[2]{};
                ScriptValue result{};
                const bool ok = entry.binding->call(argCount ? args : nullptr, argCount, &result, nullptr);
                // Only the low byte of the payload carries the bool, so the rest is masked off.
                answer = (result.m_uPayload & 0xFF) != 0;
                return ok;
            }
        // A bare false would look like a refused call and satisfy a test that expects one, so a
        // missing binding is recorded as a failure of its own.
        ADD_FAILURE() << "IsControllerArtificial is not bound";
        return false;
    }
    // The host stands before the bot because the bot's constructor takes its address; destruction
    // then runs the other way, bot first.
    CBotTestHost host;
    CBot bot{0x1000, 5, &host, GOT_BOT};
    std::vector<std::unique_ptr<CFGREADER>> readers;
};
} // namespace

TEST_F(BotScriptTest, TheTypeCBot)
{
    const auto& type = getBotScriptType();
    EXPECT_EQ(type->getName(), makeHashedName("CBot"));
    EXPECT_TRUE(type->isSameType(type.get()));
    // The match has a direction: the body type accepts a CBot, but the CBot type does not accept a
    // plain body.
    EXPECT_FALSE(type->isSameType(getPhysicsBodyType().get()));
    // A person is a body for scripts that take one.
    EXPECT_TRUE(getPhysicsBodyType()->isSameType(type.get()));
    const auto copy = type->clone();
    EXPECT_EQ(copy->getName(), makeHashedName("CBot"));
    EXPECT_TRUE(type->isSameType(copy.get()));
    const CCStruct::SMember* method = type->findMember(makeHashedName("IsControllerArtificial"));
    ASSERT_NE(method, nullptr);
    EXPECT_FALSE(method->isData());
    // It keeps the body's methods.
    EXPECT_NE(type->findMember(makeHashedName("GetPosition")), nullptr);
    EXPECT_EQ(bot.getThisType(), getBotPointerType().get());
}

TEST_F(BotScriptTest, TheAnswers)
{
    // Starts as true so that the false expected below must have been written by the call.
    bool answer = true;
    // No controllers: false for scripts, though the person's own query says true.
    EXPECT_FALSE(isBotControllerArtificialForScript(&bot));
    EXPECT_TRUE(bot.isActiveControllerArtificial());
    ASSERT_TRUE(call(0, answer));
    EXPECT_FALSE(answer);
    EXPECT_FALSE(isBotControllerArtificialForScript(nullptr));

    auto ai = controller(true);
    auto player = controller(false);
    bot.addController(ai.get());
    bot.addController(player.get());
    ASSERT_TRUE(bot.selectController(true));
    EXPECT_TRUE(isBotControllerArtificialForScript(&bot));
    ASSERT_TRUE(call(0, answer));
    EXPECT_TRUE(answer);
    // The player takes over.
    ASSERT_TRUE(bot.selectController(false));
    ASSERT_TRUE(call(0, answer));
    EXPECT_FALSE(answer);
    // A call with an argument is refused.
    EXPECT_FALSE(call(1, answer));
    // The bot was handed raw pointers, and both controllers die at the end of this test, before
    // the fixture's bot does.
    bot.removeController(ai.get());
    bot.removeController(player.get());
}
