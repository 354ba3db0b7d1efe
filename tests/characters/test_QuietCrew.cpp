// An AI crew member holds a button when one of his controller's buttons is
// down or was pressed since the last step. A controller lists its buttons
// once its table is made; the test asks only them then, and the whole
// table again once the table may have changed; spans of ids ask the listed
// buttons within them.
#include "BotTestHost.h"

#include "characters/BotTypes.h"
#include "characters/QuietCrew.h"

#include "objects/Bot.h"
#include "objects/Controller.h"
#include "objects/ObjectAttr.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/input/ControlValue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <vector>

using namespace SimulationSystem;

namespace
{
constexpr int32_t kFirst = 10;
constexpr int32_t kSecond = 200;
constexpr int32_t kAxis = 20;
constexpr int32_t kLater = 300;
constexpr char kDown = static_cast<char>(inputinterface::BUTTON_DOWN);
constexpr char kPressed = static_cast<char>(1 << inputinterface::BUTTON_PRESSES_SHIFT);

class CCrewAI : public CController
{
public:
    CCrewAI(ISimulationHost* host, const char* config) : CController(0x2000, host, GOT_BOT)
    {
        CFGREADER reader;
        reader.ParseText(config, std::strlen(config), "crew.txt");
        initialised = initController(&reader, SObjectAttr{}, BOT_INPUT_TABLE_SIZE);
    }
    void createInputs() override
    {
        inputItems()[kFirst] = &first;
        inputItems()[kSecond] = &second;
        inputItems()[kAxis] = &axis;
    }
    // A button placed after the table was made, as a subclass may.
    void placeLater() { inputItems()[kLater] = &later; }
    using CController::listButtons;

    bool initialised = false;
    inputinterface::ButtonValue first{inputinterface::CONTROL_BUTTON, "first", nullptr};
    inputinterface::ButtonValue second{inputinterface::CONTROL_BUTTON, "second", nullptr};
    inputinterface::ButtonValue later{inputinterface::CONTROL_BUTTON, "later", nullptr};
    inputinterface::AxisValue axis{inputinterface::CONTROL_STICK_AXIS, "axis", nullptr};
};

class QuietCrewTest : public ::testing::Test
{
protected:
    QuietCrewTest()
    {
        bot.addController(&ai);
        EXPECT_TRUE(bot.selectController(true));
    }
    ~QuietCrewTest() override { bot.removeController(&ai); }

    CBotTestHost host;
    CBot bot{0x1000, 5, &host, GOT_BOT};
    CCrewAI ai{&host, "artificial = 1\ncontrolledtype = none\n"};
};
} // namespace

TEST_F(QuietCrewTest, TheListedButtonsAreTheTablesButtons)
{
    ASSERT_TRUE(ai.initialised);
    const std::vector<inputinterface::IControlValue*>* buttons = ai.getButtonItems();
    ASSERT_NE(buttons, nullptr);
    const std::vector<inputinterface::IControlValue*> expected = {&ai.first, &ai.second};
    EXPECT_EQ(*buttons, expected) << "the buttons in table order, not the axis";
    EXPECT_TRUE(aiHoldsNoButton(bot));
    // A moved axis is no button.
    ai.axis.setValue(1.0);
    EXPECT_TRUE(aiHoldsNoButton(bot));
}

TEST_F(QuietCrewTest, AButtonDownOrPressedSinceTheLastStepIsHeld)
{
    const struct
    {
        const char* what;
        inputinterface::ButtonValue* button;
        char state;
    } cases[] = {
        {"the first held", &ai.first, kDown},
        {"the first pressed", &ai.first, kPressed},
        {"the last held", &ai.second, kDown},
        {"the last pressed", &ai.second, kPressed},
    };
    for (const auto& c : cases)
    {
        c.button->setValue(c.state);
        EXPECT_FALSE(aiHoldsNoButton(bot)) << c.what;
        c.button->setValue(0);
        EXPECT_TRUE(aiHoldsNoButton(bot)) << "released: " << c.what;
    }
}

TEST_F(QuietCrewTest, ATableChangedAfterItsButtonsWereListedIsAskedWhole)
{
    ai.later.setValue(kDown);
    EXPECT_TRUE(aiHoldsNoButton(bot)) << "not in the table yet";
    ai.placeLater();
    EXPECT_EQ(ai.getButtonItems(), nullptr) << "the list no longer stands";
    EXPECT_FALSE(aiHoldsNoButton(bot)) << "the button placed later is found";
    ai.listButtons();
    ASSERT_NE(ai.getButtonItems(), nullptr);
    EXPECT_EQ(ai.getButtonItems()->size(), 3u);
    EXPECT_FALSE(aiHoldsNoButton(bot));
    ai.later.setValue(0);
    EXPECT_TRUE(aiHoldsNoButton(bot));
}

TEST_F(QuietCrewTest, OnlyAnArtificialActiveControllerHoldsNoButton)
{
    CCrewAI player{&host, "artificial = 0\ncontrolledtype = none\n"};
    bot.addController(&player);
    ASSERT_TRUE(bot.selectController(false));
    EXPECT_FALSE(aiHoldsNoButton(bot)) << "a person's controller";
    EXPECT_TRUE(bot.deselectController());
    EXPECT_FALSE(aiHoldsNoButton(bot)) << "no controller";
    bot.removeController(&player);
}

namespace
{
constexpr int32_t kOther = 50;

// A button of a class of its own, read through the item interface.
class CStateButton : public inputinterface::IControlValue
{
public:
    CStateButton() : IControlValue(inputinterface::CONTROL_BUTTON, "other", nullptr) {}
    bool set(const inputinterface::SControlState& value) override
    {
        state = value.state;
        return true;
    }
    inputinterface::SControlState get() const override
    {
        inputinterface::SControlState value;
        value.state = state;
        return value;
    }
    bool isActive() const override { return state != 0; }
    uint8_t state = 0;
};

class CSpanAI : public CCrewAI
{
public:
    CSpanAI(ISimulationHost* host) : CCrewAI(host, "artificial = 1\ncontrolledtype = none\n")
    {
        inputItems()[kOther] = &other;
        listButtons();
    }
    CStateButton other;
};
} // namespace

// Asked for spans of control ids, the listed buttons within them answer as
// the table's places in them would: the same answer with the list standing
// and with the table asked whole, a change seen at once.
TEST(QuietCrewSpansTest, ASpanHoldsAButtonWhenOneWithinItIsHeld)
{
    CBotTestHost host;
    CBot bot{0x1000, 5, &host, GOT_BOT};
    CSpanAI ai{&host};
    bot.addController(&ai);
    ASSERT_TRUE(bot.selectController(true));
    ASSERT_NE(ai.getButtonItems(), nullptr);
    ASSERT_EQ(ai.getButtonIds(), (std::vector<int32_t>{kFirst, kOther, kSecond}));
    const SControlSpan firstOnly[] = {{kFirst, kFirst}};
    const SControlSpan aroundFirst[] = {{-5, kFirst - 1}, {kFirst + 1, kOther - 1}};
    const SControlSpan fromOther[] = {{kOther, kSecond - 1}};
    const SControlSpan secondOn[] = {{kSecond, kLater + 10}};
    const SControlSpan axisOnly[] = {{kAxis, kAxis}};
    const SControlSpan everything[] = {{0, BOT_INPUT_TABLE_SIZE}};
    const struct
    {
        const char* what;
        std::span<const SControlSpan> spans;
        bool firstHeld, otherHeld, secondHeld;
    } cases[] = {
        {"the first alone", firstOnly, true, false, false},
        {"around the first", aroundFirst, false, false, false},
        {"the other and past it", fromOther, false, true, false},
        {"the second and on", secondOn, false, false, true},
        {"the axis", axisOnly, false, false, false},
        {"the whole table", everything, true, true, true},
    };
    auto release = [&] {
        ai.first.setValue(0);
        ai.second.setValue(0);
        ai.other.state = 0;
    };
    for (const bool listed : {true, false})
    {
        if (!listed)
        {
            ai.placeLater(); // the list no longer stands; the new place is outside every span but the last
            ASSERT_EQ(ai.getButtonItems(), nullptr);
        }
        for (const auto& c : cases)
        {
            const char* how = listed ? " (listed)" : " (the whole table)";
            EXPECT_TRUE(aiHoldsNoButton(bot, c.spans)) << c.what << how;
            ai.first.setValue(kDown);
            EXPECT_EQ(aiHoldsNoButton(bot, c.spans), !c.firstHeld) << "the first held: " << c.what << how;
            release();
            ai.other.state = static_cast<uint8_t>(kPressed);
            EXPECT_EQ(aiHoldsNoButton(bot, c.spans), !c.otherHeld) << "the other pressed: " << c.what << how;
            release();
            ai.second.setValue(kPressed);
            EXPECT_EQ(aiHoldsNoButton(bot, c.spans), !c.secondHeld) << "the second pressed: " << c.what << how;
            release();
            EXPECT_TRUE(aiHoldsNoButton(bot, c.spans)) << "released: " << c.what << how;
        }
    }
    bot.removeController(&ai);
}
