// Object references over the kinds of object: valid target, in the air,
// the destroyed thresholds of each kind's disabled test, engageable, and
// the group look-ups.
#include "tests/ai/plane/monitor/PictureTestHost.h"

#include "vehicles/CommObjProperties.h"

#include "objects/Damage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace picture_test;
using namespace SimulationSystem;

namespace
{
constexpr int32_t kId = 110;
constexpr int32_t kGroupId = 0x3000;

struct SKind
{
    const char* name;
    std::function<std::unique_ptr<CPhysicsBody>(CPictureHost&)> make;
    bool validTarget;
    bool inAir;
    // Either side of the disabled test's limit (health is kept in 24 bits:
    // the limit itself does not round to itself).
    float aliveHealth, deadHealth;
    bool grouped;                  // found by getSharedGroupOf
    bool engageableFlag;           // the common settings' flag counts
};

// A land or sea object with the mission's common settings.
class CPropertiedGround : public CTestGround, public CCommObjProperties
{
public:
    CPropertiedGround(CPictureHost& host, int32_t kind) : CTestGround(host, kId, kind, 201, 0, 0) {}
};

std::unique_ptr<CPhysicsBody> ground(CPictureHost& host, int32_t kind)
{
    return std::make_unique<CPropertiedGround>(host, kind);
}
} // namespace

TEST_F(PictureFixture, ReferencesAnswerOverEveryKindOfObject)
{
    const SKind kinds[] = {
        {"aircraft", [](CPictureHost& h) { return std::make_unique<CPicturePlane>(h, kId, 201); }, true, false,
         0.011f, 0.0099f, true, false},
        {"balloon", [](CPictureHost& h) { return std::make_unique<CTestBalloon>(h, kId, 201, 0, 300, 0); }, true, true,
         0.011f, 0.0099f, true, false},
        {"vehicle", [](CPictureHost& h) { return ground(h, GOT_VEHICLE); }, true, false, 0.0002f, 0.00009f, true, true},
        {"tank", [](CPictureHost& h) { return ground(h, GOT_TANK); }, true, false, 0.0002f, 0.00009f, true, true},
        {"static vehicle", [](CPictureHost& h) { return ground(h, GOT_STATIC_VEHICLE); }, true, false, 0.0002f,
         0.00009f, true, true},
        {"ship", [](CPictureHost& h) { return ground(h, GOT_SHIP); }, true, false, 0.0002f, 0.00009f, true, true},
        {"submarine", [](CPictureHost& h) { return ground(h, GOT_SUBMARINE); }, true, false, 0.0002f, 0.00009f, true, true},
        {"platform", [](CPictureHost& h) { return ground(h, GOT_PHYS_PLATFORM); }, true, false, 0.0002f, 0.00009f,
         true, false},
        {"static block", [](CPictureHost& h) { return std::make_unique<CTestBlock>(h, kId, 201, 0, 0); }, true, false,
         0.5f, 0.4899f, false, false},
        // A static object that is no block: no target, and destroyed whatever its health.
        {"static object", [](CPictureHost& h) { return ground(h, GOT_STATIC); }, false, false, -1, -1, false, false},
    };
    for (const SKind& k : kinds)
    {
        SCOPED_TRACE(k.name);
        std::unique_ptr<CPhysicsBody> body = k.make(host);
        const AI::CObjectRef ref(&host, kId);
        EXPECT_EQ(ref.getPhysicsBody(), body.get());
        EXPECT_EQ(ref.isValidTarget(), k.validTarget);
        EXPECT_EQ(ref.isInAir(), k.inAir);
        EXPECT_TRUE(ref.isEngageable());
        if (auto* properties = dynamic_cast<CCommObjProperties*>(body.get()))
        {
            properties->setEngageable(0);
            EXPECT_EQ(ref.isEngageable(), !k.engageableFlag);
            properties->setEngageable(1);
        }
        if (k.aliveHealth >= 0)
        {
            CDamage::setHealthCommand(body.get(), k.aliveHealth, 0);
            EXPECT_FALSE(ref.isDestroyed()) << k.aliveHealth;
            CDamage::setHealthCommand(body.get(), k.deadHealth, 0);
            EXPECT_TRUE(ref.isDestroyed()) << k.deadHealth;
            CDamage::setHealthCommand(body.get(), 1, 0);
            body->setEnabled(false);
            EXPECT_TRUE(ref.isDestroyed()) << "disabled";
        }
        else
            EXPECT_TRUE(ref.isDestroyed());

        // The group command names the group; only the grouped kinds are looked up.
        flight_test::CTestGroup group(host, kGroupId);
        group.members.push_back(kId);
        body->setCommandValue(BODY_GROUP_COMMAND, static_cast<uint32_t>(kGroupId), 0);
        EXPECT_EQ(AI::getSharedGroupOf(body.get()) != nullptr, k.grouped);
        EXPECT_EQ(AI::getPlaneSharedGroup(body.get()), &group); // no kind check
        body->setCommandValue(BODY_GROUP_COMMAND, static_cast<uint32_t>(kId), 0); // names no group object
        EXPECT_EQ(AI::getPlaneSharedGroup(body.get()), nullptr);
    }
    EXPECT_EQ(AI::getSharedGroupOf(nullptr), nullptr);
    EXPECT_EQ(AI::getPlaneSharedGroup(nullptr), nullptr);
}

TEST_F(PictureFixture, ATravelDirectionIsAShipsVelocityOrABodysLongitudinalAxis)
{
    auto ship = ground(host, GOT_SHIP);
    static_cast<CTestGround*>(ship.get())->velocity[2] = 7;
    float out[3];
    AI::CObjectRef(&host, kId).getTravelDirection(out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 7);
    ship.reset();
    auto tank = ground(host, GOT_TANK);
    AI::CObjectRef(&host, kId).getTravelDirection(out);
    EXPECT_EQ(out[0], static_cast<float>(tank->getWorldTransform()[0]));
    EXPECT_EQ(out[1], static_cast<float>(tank->getWorldTransform()[1]));
    tank.reset();
    AI::CObjectRef(&host, kId).getTravelDirection(out);
    EXPECT_EQ(out[0], 0) << "nothing resolved";
    AI::CObjectRef().getTravelDirection(out);
    EXPECT_EQ(out[1], 0);
}
