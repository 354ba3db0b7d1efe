#include "BotTestHost.h"

#include "characters/KeptCommand.h"

#include "objects/PhysicsBody.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
constexpr int32_t KEPT = 2000;

// What getCommandI answers of the body for the kept id.
struct SAnswer
{
    bool found;
    int32_t value;
};

SAnswer lookedUp(const CPhysicsBody& body)
{
    int32_t value = 0;
    const bool found = body.getCommandI(KEPT, &value);
    return {found, found ? value : 0};
}

SAnswer kept(CKeptCommand<KEPT>& keeper, const CPhysicsBody& body)
{
    int32_t value = 0;
    const bool found = keeper.read(body, &value);
    return {found, found ? value : 0};
}
} // namespace

// The keeper reads the entry it found last; every change of the table that
// moves, adds or replaces entries, and a read of another body, must still
// give the look-up's answer.
TEST(KeptCommandTest, AnswersAsTheLookUpWhateverTheTablesDo)
{
    CBotTestHost host;
    CPhysicsBody seat{0x3000, 5, &host, 0};
    CPhysicsBody other{0x3001, 5, &host, 0};
    // The other body holds a different id where the seat holds the kept one.
    other.setCommandValue(KEPT + 1, 77, 0);
    CKeptCommand<KEPT> keeper;

    struct SCase
    {
        const char* what;
        std::function<void()> change;
        const CPhysicsBody* readFrom;
        SAnswer expected;
    };
    const std::vector<SCase> cases = {
        {"not in the table", [] {}, &seat, {false, 0}},
        {"set", [&] { seat.setCommandValue(KEPT, 5, 0); }, &seat, {true, 5}},
        {"read again", [] {}, &seat, {true, 5}},
        {"written anew", [&] { seat.setCommandValue(KEPT, 6, 0); }, &seat, {true, 6}},
        {"entries inserted before it", [&] {
             seat.setCommandValue(10, 1, 0);
             seat.setCommandValue(20, 2, 0);
         },
         &seat, {true, 6}},
        {"an entry inserted after it", [&] { seat.setCommandValue(KEPT + 5, 3, 0); }, &seat, {true, 6}},
        {"another body with another id at that place", [] {}, &other, {false, 0}},
        {"the other body given the id", [&] { other.setCommandValue(KEPT, 9, 0); }, &other, {true, 9}},
        {"back to the seat", [] {}, &seat, {true, 6}},
    };
    for (const SCase& c : cases)
    {
        c.change();
        const SAnswer want = lookedUp(*c.readFrom);
        ASSERT_EQ(want.found, c.expected.found) << c.what;
        ASSERT_EQ(want.value, c.expected.value) << c.what;
        const SAnswer got = kept(keeper, *c.readFrom);
        EXPECT_EQ(got.found, want.found) << c.what;
        EXPECT_EQ(got.value, want.value) << c.what;
    }
}

TEST(KeptCommandTest, ReadsTheWordAsTheFloatItCarries)
{
    CBotTestHost host;
    CPhysicsBody carrier{0x3000, 5, &host, 0};
    CKeptCommand<KEPT> rate;
    EXPECT_EQ(rate.readFloat(carrier, -1.5f), -1.5f) << "the fallback without the command";
    carrier.setCommand(KEPT, 0.25f, 0);
    EXPECT_EQ(rate.readFloat(carrier, -1.5f), 0.25f);
    carrier.setCommand(KEPT, -3.0f, 0);
    EXPECT_EQ(rate.readFloat(carrier, -1.5f), -3.0f);
}
