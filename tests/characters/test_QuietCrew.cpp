// An AI crew member holds a button when one of his controller's buttons is
// down or was pressed since the last step. A controller lists its buttons
// once its table is made; the test asks only them then, and the whole
// table again once the table may have changed; spans of ids ask the listed
// buttons within them. A controller that keeps its buttons' held bits is
// asked by them, until its table changes.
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
    explicit CCrewAI(ISimulationHost* host, const char* config = "artificial = 1\ncontrolledtype = none\n")
        : CController(0x2000, host, GOT_BOT)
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

// A person whose active controller is the AI.
template <class TAI> class TCrewFixture : public ::testing::Test
{
protected:
    TCrewFixture()
    {
        bot.addController(&ai);
        EXPECT_TRUE(bot.selectController(true));
    }
    ~TCrewFixture() override { bot.removeController(&ai); }

    CBotTestHost host;
    CBot bot{0x1000, 5, &host, GOT_BOT};
    TAI ai{&host};
};
using QuietCrewTest = TCrewFixture<CCrewAI>;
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

namespace
{
// A controller whose one writer keeps its buttons' held bits, over ids that
// meet the words' edges.
class CKeptAI : public CController
{
public:
    static constexpr int32_t kIds[] = {0, 63, 64, 130, 191};
    static constexpr uint16_t kWords = 3;

    explicit CKeptAI(ISimulationHost* host) : CController(0x2100, host, GOT_BOT)
    {
        const char* config = "artificial = 1\ncontrolledtype = none\n";
        CFGREADER reader;
        reader.ParseText(config, std::strlen(config), "kept.txt");
        initialised = initController(&reader, SObjectAttr{}, BOT_INPUT_TABLE_SIZE);
    }
    void createInputs() override
    {
        for (size_t k = 0; k < std::size(kIds); ++k)
            inputItems()[static_cast<size_t>(kIds[k])] = &buttons[k];
        keepHeldButtons(bits, kWords);
    }
    // The one writer: the value and its bit.
    void press(size_t k, char state)
    {
        buttons[k].setValue(state);
        const auto id = static_cast<uint32_t>(kIds[k]);
        const uint64_t bit = uint64_t{1} << (id % 64);
        const bool acting = (static_cast<uint8_t>(state) & (inputinterface::BUTTON_DOWN | inputinterface::BUTTON_PRESSES)) != 0;
        bits[id / 64] = acting ? bits[id / 64] | bit : bits[id / 64] & ~bit;
    }
    // A place filled after the table was made, as a subclass may.
    void placeLater(inputinterface::IControlValue* item) { inputItems()[kLater] = item; }

    bool initialised = false;
    uint64_t bits[kWords] = {};
    inputinterface::ButtonValue buttons[std::size(kIds)] = {
        {inputinterface::CONTROL_BUTTON, "a", nullptr}, {inputinterface::CONTROL_BUTTON, "b", nullptr},
        {inputinterface::CONTROL_BUTTON, "c", nullptr}, {inputinterface::CONTROL_BUTTON, "d", nullptr},
        {inputinterface::CONTROL_BUTTON, "e", nullptr}};
};

using QuietCrewKeptBitsTest = TCrewFixture<CKeptAI>;
} // namespace

// With the bits kept, a span holds a button exactly when a held one lies
// within it, across the words' edges and clipped to the words; every
// button held asks every word.
TEST_F(QuietCrewKeptBitsTest, AKeptBitWithinASpanIsAHeldButton)
{
    ASSERT_TRUE(ai.initialised);
    ASSERT_EQ(ai.getHeldButtons(), ai.bits);
    ASSERT_EQ(ai.getHeldButtonWords(), CKeptAI::kWords);
    const struct
    {
        SControlSpan span;
        bool holds[std::size(CKeptAI::kIds)]; // with the button of kIds[k] held
    } cases[] = {
        {{0, 0}, {true, false, false, false, false}},
        {{-10, -1}, {false, false, false, false, false}},
        {{-10, 0}, {true, false, false, false, false}},
        {{1, 62}, {false, false, false, false, false}},
        {{63, 63}, {false, true, false, false, false}},
        {{63, 64}, {false, true, true, false, false}},
        {{64, 64}, {false, false, true, false, false}},
        {{65, 129}, {false, false, false, false, false}},
        {{60, 131}, {false, true, true, true, false}},
        {{131, 190}, {false, false, false, false, false}},
        {{191, 191}, {false, false, false, false, true}},
        {{130, 1000}, {false, false, false, true, true}},
        {{192, 1000}, {false, false, false, false, false}},
        {{0, 191}, {true, true, true, true, true}},
        {{64, 63}, {false, false, false, false, false}}, // empty
        // One button beyond either end of the words: no bit to read.
        {{-1, -1}, {false, false, false, false, false}},
        {{192, 192}, {false, false, false, false, false}},
        {{100000, 100000}, {false, false, false, false, false}},
    };
    for (const auto& c : cases)
        for (size_t k = 0; k < std::size(CKeptAI::kIds); ++k)
            for (const char state : {kDown, kPressed})
            {
                const SControlSpan spans[] = {c.span};
                EXPECT_TRUE(aiHoldsNoButton(bot, spans)) << c.span.first << ".." << c.span.last;
                ai.press(k, state);
                EXPECT_EQ(aiHoldsNoButton(bot, spans), !c.holds[k])
                    << c.span.first << ".." << c.span.last << " with " << CKeptAI::kIds[k] << " at " << int(state);
                EXPECT_FALSE(aiHoldsNoButton(bot)) << "every button asked";
                // A second span elsewhere answers for its own.
                const SControlSpan two[] = {{-5, -1}, c.span};
                EXPECT_EQ(aiHoldsNoButton(bot, two), !c.holds[k]);
                ai.press(k, static_cast<char>(inputinterface::BUTTON_WAS_DOWN | 1)); // released this step
                EXPECT_TRUE(aiHoldsNoButton(bot, spans)) << "released";
                EXPECT_TRUE(aiHoldsNoButton(bot));
            }
}

// Once the table is changed the bits no longer stand for it: the test asks
// the table's places again, and finds the button the bits know nothing of.
TEST_F(QuietCrewKeptBitsTest, ATableChangedAfterTheBitsWereKeptIsAskedByItsPlaces)
{
    inputinterface::ButtonValue later{inputinterface::CONTROL_BUTTON, "later", nullptr};
    later.setValue(kDown);
    const SControlSpan laterOnly[] = {{kLater, kLater}};
    EXPECT_TRUE(aiHoldsNoButton(bot, laterOnly)) << "not in the table yet";
    ai.placeLater(&later);
    EXPECT_EQ(ai.getHeldButtons(), nullptr);
    EXPECT_EQ(ai.getHeldButtonWords(), 0);
    EXPECT_FALSE(aiHoldsNoButton(bot, laterOnly));
    EXPECT_FALSE(aiHoldsNoButton(bot));
    later.setValue(0);
    ai.buttons[1].setValue(kPressed); // past the bits: the table's own value is read
    const SControlSpan second[] = {{CKeptAI::kIds[1], CKeptAI::kIds[1]}};
    EXPECT_FALSE(aiHoldsNoButton(bot, second));
}
