#include "BodyTestHost.h"

#include "collision/ConvexLibrary.h"
#include "objects/PhysicsBodyChanges.h"
#include "platform/physics/CacheLines.h"

#include "tests/support/AskedStretches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <set>
#include <utility>
#include <vector>

using namespace SimulationSystem;

namespace
{
std::string fixtureText(const char* name)
{
    std::string path = std::string(GAME_TEST_DATA) + "/body/" + name;
    FILE* file = std::fopen(path.c_str(), "rb");
    std::string text;
    if (!file)
        return text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    std::fclose(file);
    return text;
}

uint32_t fnvLow32(const char* text)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (; *text; ++text)
        hash = (hash ^ static_cast<unsigned char>(*text)) * 0x100000001b3ull;
    return static_cast<uint32_t>(hash);
}

class PhysicsBodyTest : public ::testing::Test
{
protected:
    CBodyTestHost host;
};
} // namespace

TEST_F(PhysicsBodyTest, DefaultsBeforeAndAfterInit)
{
    CPhysicsBody fresh(0x1005, 1, &host, 12);
    EXPECT_FALSE(fresh.isInitialised());
    EXPECT_EQ(fresh.getIgnoreCollisionId(), 0x1005);
    EXPECT_EQ(fresh.getRenderType(), -1);
    EXPECT_EQ(fresh.getAnimation(), kDefaultAnimationId);
    EXPECT_EQ(fresh.getMass(), 1.0f);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(fresh.getInertiaMoments()[i], 1000000.0f);
        EXPECT_EQ(fresh.getPhysVelocity()[i], 0.0f);
        EXPECT_EQ(fresh.getPhysAngularVelocity()[i], 0.0f);
        EXPECT_EQ(fresh.getCenterOfMass()[i], 0.0f);
    }
    fresh.simulate(0.02f); // not initialised: nothing happens
    EXPECT_EQ(fresh.getBodyTicks(), 0);

    STextBody b(host, "");
    CPhysicsBody& body = b.body;
    EXPECT_TRUE(body.isInitialised());
    EXPECT_EQ(body.getRenderType(), 12);
    EXPECT_TRUE(body.isChanged());
    EXPECT_TRUE(body.isPositionValid());
    EXPECT_EQ(body.getKeyframeGroup(), 0u);
    EXPECT_EQ(body.getCloseSphere(), 0u);
    EXPECT_EQ(body.getCollisionUpdateDelay(), 100);
    EXPECT_GE(body.getCollisionUpdatePhase(), 0);
    EXPECT_LT(body.getCollisionUpdatePhase(), 100);
    EXPECT_EQ(body.getMotionSendInterval(), 10);
    EXPECT_EQ(body.getAttachedSendInterval(), 25);
    EXPECT_FLOAT_EQ(body.getConvexAnimThreshold(), 0.001f);
    EXPECT_FLOAT_EQ(body.getVisualRadius(), 0.5f);
    EXPECT_FLOAT_EQ(body.getRadius(false), 0.5f);
    EXPECT_EQ(body.getCollisionImage(), nullptr);
    EXPECT_EQ(body.getHitImage(), nullptr);
    EXPECT_EQ(body.getSoundObject(), nullptr);
    EXPECT_EQ(body.getImageAttributes(), 0);
}

TEST_F(PhysicsBodyTest, InitKeysOfAFullConfiguration)
{
    host.season = "wi";
    const std::string text = fixtureText("Tank.txt");
    ASSERT_FALSE(text.empty());
    STextBody b(host, text.c_str());
    CPhysicsBody& body = b.body;
    EXPECT_TRUE(body.getExtrudeCollisions());
    EXPECT_EQ(body.getKeyframeGroup(), fnvLow32("turret"));
    // 0.64 -> 1, -0.32 -> 0, 0 -> 0, 320 -> 127.
    EXPECT_EQ(body.getCloseSphere(), 0x7F000001u);
    EXPECT_EQ(body.getCollisionUpdateDelay(), 25);
    EXPECT_FLOAT_EQ(body.getRotPredict(), 0.3f);
    EXPECT_TRUE(body.getCollideChildren());
    EXPECT_FLOAT_EQ(body.getConvexAnimThreshold(), 1.0f);
    EXPECT_FLOAT_EQ(body.getVisualRadius(), 12.5f);
    EXPECT_EQ(body.getMotionSendInterval(), 2);
    EXPECT_EQ(body.getConfiguredMotionSendInterval(), 2);
    EXPECT_EQ(body.getAttachedSendInterval(), 5);
    EXPECT_FLOAT_EQ(body.getSpinSmoothing(), 0.25f);
    EXPECT_EQ(body.getImageAttributes(), 0x103);

    const TVisualImages& images = body.getVisualImages();
    ASSERT_EQ(images.size(), 2u);
    const SVisualImage& one = images.at(1);
    EXPECT_STREQ(one.m_FileName, "Tank_wi.EPL");
    EXPECT_EQ(one.m_bEpl, 1);
    EXPECT_EQ(one.m_bShown, 0);
    EXPECT_EQ(one.m_uThird, 7);
    EXPECT_EQ(one.m_uFourth, 1);
    EXPECT_EQ(one.m_uMarker, 255);
    const SVisualImage& two = images.at(2);
    EXPECT_STREQ(two.m_FileName, "tank_far.msh");
    EXPECT_EQ(two.m_bEpl, 0);
    EXPECT_EQ(two.m_bShown, 1);
    EXPECT_EQ(two.m_uThird, 4);
    EXPECT_EQ(two.m_uFourth, 0);
}

TEST_F(PhysicsBodyTest, ReplacedVisualImagesAreOneImageOfTheModel)
{
    host.season = "wi";
    const std::string text = fixtureText("Tank.txt");
    STextBody b(host, text.c_str());
    CPhysicsBody& body = b.body;
    ASSERT_EQ(body.getVisualImages().size(), 2u);
    ASSERT_TRUE(body.replaceVisualImages("figures/%s_pilot.mgm"));
    const TVisualImages& images = body.getVisualImages();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_STREQ(images.at(0).m_FileName, "figures/wi_pilot.mgm");
    EXPECT_EQ(images.at(0).m_bShown, 1);
    EXPECT_EQ(images.at(0).m_bEpl, 0);
}

TEST_F(PhysicsBodyTest, DerivedKeysTable)
{
    struct SCase
    {
        const char* text;
        int32_t delay;
        int32_t motion;
        int32_t attached;
        uint32_t sphere;
    };
    const SCase cases[] = {
        {"CollisionUpdateDelay = 30", 1000, 10, 25, 0},
        {"CollisionUpdateDelay = 0", 0, 10, 25, 0},
        {"CollisionUpdateDelay = -1", -49, 10, 25, 0}, // truncate(-50 + 0.5)
        {"sendrate = 1", 100, 2, 25, 0},
        {"sendrate = 7, 30", 100, 7, 30, 0},
        {"closesphere = 0, 0, 0, 10", 100, 10, 25, 0x7F000000u},
        {"closesphere = -0.01, 0, 0, 0", 100, 10, 25, 0},
        {"closesphere = -10, 0.02, 0, 0", 100, 10, 25, 0x0181u},
    };
    for (const SCase& c : cases)
    {
        STextBody b(host, c.text);
        EXPECT_EQ(b.body.getCollisionUpdateDelay(), c.delay) << c.text;
        if (c.delay <= 0)
            EXPECT_EQ(b.body.getCollisionUpdatePhase(), 0) << c.text;
        EXPECT_EQ(b.body.getMotionSendInterval(), c.motion) << c.text;
        EXPECT_EQ(b.body.getAttachedSendInterval(), c.attached) << c.text;
        EXPECT_EQ(b.body.getCloseSphere(), c.sphere) << c.text;
    }
}

TEST_F(PhysicsBodyTest, SeasonRuleAndImageAttributeNames)
{
    struct SCase
    {
        const char* season;
        const char* in;
        const char* out;
    };
    const SCase cases[] = {
        {"wi", "Body_%s.EPL", "Body_wi.EPL"},
        {"su", "Body_%s.EPL", "Body_su.EPL"},
        {"au", "Body_%s.EPL", "Body_su.EPL"},
        {"", "a%s/b%s", "asu/b%s"},
        {"wi", "plain.msh", "plain.msh"},
    };
    for (const SCase& c : cases)
    {
        host.season = c.season;
        CPhysicsBody body(0x1000, 1, &host, 12);
        char path[64];
        std::snprintf(path, sizeof path, "%s", c.in);
        body.expandSeasonName(path, sizeof path);
        EXPECT_STREQ(path, c.out) << c.season << " " << c.in;
    }
    EXPECT_EQ(CPhysicsBody::parseImageAttribute("IA_SLOW_DECALS"), 0x8000);
    EXPECT_EQ(CPhysicsBody::parseImageAttribute("IA_DEFAULT"), 0);
    EXPECT_EQ(CPhysicsBody::parseImageAttribute("ia_scalearg"), 0); // exact text only
    EXPECT_EQ(CPhysicsBody::parseImageAttribute(nullptr), 0);
}

TEST_F(PhysicsBodyTest, NetworkCopyNeverMarksItselfChangedNorValidatesItsPosition)
{
    STextBody b(host, "", 0x1000, {}, true);
    b.body.clearChanged();
    EXPECT_FALSE(b.body.isPositionValid());
    b.body.setInfoFlags(5);
    b.body.setTitle("x");
    EXPECT_FALSE(b.body.isChanged());
    EXPECT_EQ(b.body.getRenderType(), -1);
}

TEST_F(PhysicsBodyTest, ChangedFlagIsTheReplicatedObjectsBesideTheThreadsNotes)
{
    // The flag lives beside the enabled flag, the network-copy flag and the
    // thread's pool note: taking it moves none of them, and they move it
    // only through the enabled flag.
    STextBody b(host, "");
    CPhysicsBody& body = b.body;
    const struct
    {
        bool enabled;
        bool onPool;
        bool taken;
    } steps[] = {
        {true, false, true},  {true, true, true},   {false, true, true},  {false, false, false},
        {false, true, false}, {true, true, true},   {true, false, true},  {false, false, true},
        {true, false, true},  {false, true, true},  {false, true, false}, {true, false, true},
    };
    for (size_t k = 0; k < std::size(steps); ++k)
    {
        body.setEnabled(steps[k].enabled);
        body.setStepsOnPool(steps[k].onPool);
        EXPECT_EQ(body.takeChangedFlag(), steps[k].taken) << "step " << k;
        EXPECT_EQ(body.isEnabled(), steps[k].enabled) << "step " << k;
        EXPECT_EQ(body.stepsOnPool(), steps[k].onPool) << "step " << k;
        EXPECT_FALSE(body.isNetReplica()) << "step " << k;
    }
    // Taken through the replicated object's face, it is the same flag.
    body.setEnabled(false);
    CNetSimulated& replicated = body;
    EXPECT_TRUE(replicated.takeChangedFlag());
    EXPECT_FALSE(body.takeChangedFlag());
}

TEST_F(PhysicsBodyTest, SettersMarkChangedOnlyOnAChange)
{
    STextBody b(host, "");
    CPhysicsBody& body = b.body;
    body.setName("Tank");
    body.setTitle("Leader");
    EXPECT_STREQ(body.getDisplayName().c_str(), "Tank;Leader");
    body.clearChanged();
    EXPECT_EQ(body.setInfoFlags(0), 0u);
    body.setRenderType(12);
    body.setSkinName("");
    EXPECT_FALSE(body.isChanged());
    EXPECT_EQ(body.setInfoFlags(6), 0u);
    EXPECT_TRUE(body.isChanged());
    EXPECT_EQ(body.setInfoFlags(1), 6u);
    body.setAnimation(0);
    EXPECT_EQ(body.getAnimation(), kDefaultAnimationId);
    body.setAnimation(77);
    EXPECT_EQ(body.getAnimation(), 77u);
    body.setRotPredict(4);
    EXPECT_EQ(body.getRotPredict(), 1.0f);
    float coefficients[2];
    body.getContactCoefficients(nullptr, nullptr, coefficients);
    EXPECT_FLOAT_EQ(coefficients[0], 0.1f);
    EXPECT_FLOAT_EQ(coefficients[1], 0.9f);
    EXPECT_EQ(body.getUpdateGroup(), 2);
}

namespace
{
// A root body that turns and moves in its fillRootRenderState.
class CMovingBody : public CPhysicsBody
{
public:
    using CPhysicsBody::CPhysicsBody;
    void fillRootRenderState(SBodyRenderRecord& record) override
    {
        steps.push_back("root");
        SBodyState& s = record.m_State;
        s.m_Position[0] = 10;
        s.m_Position[1] = 20;
        s.m_Position[2] = 30;
        // 90 degrees about z.
        s.m_Orientation[0] = 0;
        s.m_Orientation[1] = 0;
        s.m_Orientation[2] = std::sqrt(0.5f);
        s.m_Orientation[3] = std::sqrt(0.5f);
        s.m_CenterOfMass[0] = 1;
        s.m_CenterOfMass[1] = 0;
        s.m_CenterOfMass[2] = 0;
        s.m_fMass = 5;
        s.m_Inertia[0] = 2;
        s.m_Inertia[1] = 4;
        s.m_Inertia[2] = 8;
    }
    void fillChildRenderState(SBodyRenderRecord& record) override
    {
        steps.push_back("child");
        CPhysicsBody::fillChildRenderState(record);
    }
    void update(float) override { steps.push_back("update"); }
    void simulateLocal(float) override { steps.push_back("local"); }
    void onCommandChanged(int32_t base, int32_t id, float value, float delta) override
    {
        steps.push_back("command " + std::to_string(base) + " " + std::to_string(id));
        CPhysicsBody::onCommandChanged(base, id, value, delta);
    }
    void collectArgValues(TAnimationVals& list) override
    {
        steps.push_back("args");
        CPhysicsBody::collectArgValues(list);
    }
    void networkUpdate(float, float) override { steps.push_back("network"); }
    void interpolateNetState(SBodyRenderRecord&) override { steps.push_back("interpolate"); }
    void collectAnimArgs(TArgTable&) override { steps.push_back("anim"); }
    void updateReplicaImage(float) override { steps.push_back("replica image"); }
    void updateSoundVariables(float dt) override
    {
        steps.push_back("sound");
        CPhysicsBody::updateSoundVariables(dt);
    }
    std::vector<std::string> steps;
};
} // namespace

TEST_F(PhysicsBodyTest, SimulateOrderRenderRecordsAndRootTransform)
{
    CFGREADER reader;
    CMovingBody body(0x1000, 1, &host, 12);
    body.init(&reader, {});
    body.setCommand(12, 1.0f, CMD_DISPATCHED);
    body.addPendingArg(30, 0.5f, 0);
    body.simulate(0.02f);
    // Without a sound object the sound step is left out.
    EXPECT_EQ(body.steps, (std::vector<std::string>{"update", "local", "command 0 12", "args", "root"}));
    EXPECT_EQ(body.getBodyTicks(), 1);
    EXPECT_DOUBLE_EQ(body.getAccumulatedTime(), 0.02f);
    EXPECT_TRUE(body.getPendingArgs().empty());

    // Not yet rotated: the current record still holds the initial state.
    EXPECT_EQ(body.getMass(), 1.0f);
    body.rotateRenderRecords();
    EXPECT_EQ(body.getImageGeneration(), 1u);
    EXPECT_EQ(body.getMass(), 5.0f);
    const SBodyRenderRecord& current = body.getRenderRecord(false);
    ASSERT_EQ(current.m_Args.size(), 1);
    EXPECT_EQ(current.m_Args[0].m_iId, 30);
    EXPECT_EQ(current.m_Args[0].m_uFlags, 0);
    EXPECT_EQ(current.m_iParentId, -1);
    EXPECT_EQ(current.m_uAttachSite, 255);
    EXPECT_EQ(current.m_uAnimation, kDefaultAnimationId);
    EXPECT_FLOAT_EQ(body.findArgument(30, -1.0f), 0.5f);
    EXPECT_FLOAT_EQ(body.findArgument(31, -1.0f), -1.0f);
    EXPECT_FLOAT_EQ(body.findArgument(30, -1.0f), 0.5f);

    // Rotation about z by 90 degrees: x goes to y. The centre of mass (1, 0, 0)
    // sits at the position, so the body origin is at position - R(com).
    const double* local = body.getLocalTransform();
    EXPECT_NEAR(local[0], 0, 1e-6);
    EXPECT_NEAR(local[1], -1, 1e-6);
    EXPECT_NEAR(local[4], 1, 1e-6);
    EXPECT_NEAR(local[12], 10, 1e-6);
    EXPECT_NEAR(local[13], 21, 1e-6);
    EXPECT_NEAR(local[14], 30, 1e-6);
    body.updateWorldTransforms();
    const double* position = body.getPosition();
    EXPECT_NEAR(position[0], 10, 1e-6);
    EXPECT_NEAR(position[1], 21, 1e-6);
    EXPECT_NEAR(position[2], 30, 1e-6);

    // A disabled body keeps its records.
    body.setEnabled(false);
    body.rotateRenderRecords();
    EXPECT_EQ(body.getImageGeneration(), 1u);
    body.uninit();
}

// Every element of a root's local transform is the pose about its centre of
// mass, bit for bit: the rotation of the orientation in double precision,
// column 3 of (0, 0, 0, 1) and the position less the turned centre, for
// each pose of a row whose memo never holds.
TEST_F(PhysicsBodyTest, TheLocalTransformIsThePoseAboutTheCentreOfMassBitForBit)
{
    struct SPose
    {
        double position[3];
        float orientation[4];
        float centreOfMass[3];
    };
    const SPose poses[] = {
        {{1234.567, -89.01, 0.3}, {0.1f, 0.7f, -0.1f, 0.7f}, {0.37f, -1.3f, 2.9f}},
        {{-5, 0.25, 1e4}, {0, 0, std::sqrt(0.5f), std::sqrt(0.5f)}, {1, 0, 0}},
        {{0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0}},
        {{3.5, 2, -7}, {-0.5f, 0.5f, 0.5f, 0.5f}, {-0.125f, 4, 0.75f}},
    };
    CPosedBody body(host, "", 0x1400);
    for (const SPose& pose : poses)
    {
        std::copy(pose.position, pose.position + 3, body.position);
        std::copy(pose.orientation, pose.orientation + 4, body.orientation);
        std::copy(pose.centreOfMass, pose.centreOfMass + 3, body.centreOfMass);
        stepBodies({&body});
        const double x = pose.orientation[0], y = pose.orientation[1], z = pose.orientation[2], w = pose.orientation[3];
        const double r[9] = {
            1 - 2 * (y * y + z * z), 2 * (x * y - w * z),     2 * (x * z + w * y),
            2 * (x * y + w * z),     1 - 2 * (x * x + z * z), 2 * (y * z - w * x),
            2 * (x * z - w * y),     2 * (y * z + w * x),     1 - 2 * (x * x + y * y),
        };
        double want[16] = {r[0], r[1], r[2], 0, r[3], r[4], r[5], 0, r[6], r[7], r[8], 0, 0, 0, 0, 1};
        for (int col = 0; col < 3; ++col)
        {
            double t = 0;
            for (int k = 0; k < 3; ++k)
                t -= static_cast<double>(pose.centreOfMass[k]) * r[k * 3 + col];
            want[12 + col] = t + pose.position[col];
        }
        const double* got = body.getLocalTransform();
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(std::memcmp(&got[i], &want[i], sizeof(double)), 0)
                << "element " << i << " of the pose at " << pose.position[0] << ": " << got[i] << ", want " << want[i];
    }
}

namespace
{
// Whether a quick vector's head, its data pointer and count (16 and 8 bytes
// before its end), lies on one cache line: a read of the list's head then
// costs one line. The head is first found where it is looked for.
template <class T, int N>
::testing::AssertionResult headOnOneLine(const CQuickVector<T, N>& list)
{
    const char* at = reinterpret_cast<const char*>(&list) + sizeof list - 16;
    const T* data = nullptr;
    int32_t count = -1;
    std::memcpy(&data, at, sizeof data);
    std::memcpy(&count, at + sizeof data, sizeof count);
    if (data != list.data() || count != list.size())
        return ::testing::AssertionFailure() << "no data pointer and count at the list's end";
    const uintptr_t first = reinterpret_cast<uintptr_t>(at);
    const uintptr_t last = first + sizeof data + sizeof count - 1;
    if (first / 64 != last / 64)
        return ::testing::AssertionFailure() << "the head starts " << first % 64 << " bytes into a line";
    return ::testing::AssertionSuccess();
}
} // namespace

// Every tick reads the head of the command table's keys, of the pending
// arguments and of the write and current records' arguments: a field added
// or moved before them must not split one across two lines.
TEST_F(PhysicsBodyTest, EveryTickListsHaveTheirHeadOnOneLine)
{
    CFGREADER reader;
    auto body = std::make_unique<CMovingBody>(0x1000, 1, &host, 12);
    ASSERT_EQ(reinterpret_cast<uintptr_t>(body.get()) % 64, 0u);
    body->init(&reader, {});
    body->setCommand(12, 1.0f, CMD_DISPATCHED);
    body->addPendingArg(30, 0.5f, 0);
    EXPECT_TRUE(headOnOneLine(body->getCommandTable().keys()));
    EXPECT_TRUE(headOnOneLine(static_cast<const CQuickVector<SAnimationVal, 16>&>(body->getPendingArgs())));
    // The three records, each written in turn.
    for (int tick = 0; tick < 3; ++tick)
    {
        EXPECT_TRUE(headOnOneLine(static_cast<const CQuickVector<SAnimationVal, 16>&>(body->getWriteRecord().m_Args)))
            << "tick " << tick;
        body->simulate(0.02f);
        body->rotateRenderRecords();
    }
    body->uninit();
}

TEST_F(PhysicsBodyTest, CollisionAndHitImagesComeFromTheConvexLibrary)
{
    // The season's shape file: "%s" in the name becomes the season prefix.
    const double k = 1 / std::sqrt(3.0);
    const std::string folder = shape_files::folder();
    shape_files::writeOnce(folder + "/body_wi.col", shape_files::file({shape_files::box(0, "hull", 0, 2, 0, 3 * k, 3 * k, 3 * k)}));
    const std::string hit = shape_files::boxPath(0, 3, 0, 1, 1, 1, "core");
    Collision::CConvexLibrary* library = Collision::CConvexLibrary::instance();
    auto owned = [library](const Collision::CConvexSet* set) {
        return std::find(library->sets().begin(), library->sets().end(), set) != library->sets().end();
    };
    host.season = "wi";
    const Collision::CConvexSet* images[2] = {nullptr, nullptr};
    {
        const std::string config = "hitbody = " + hit + "\ncollisionbody = " + folder + "/body_%s.col";
        STextBody b(host, config.c_str());
        ASSERT_NE(b.body.getCollisionImage(), nullptr);
        ASSERT_NE(b.body.getHitImage(), nullptr);
        EXPECT_EQ(b.body.getCollisionImage()->getShapeSet()->getFileName(), folder + "/body_wi.col");
        EXPECT_EQ(b.body.getHitImage()->getShapeSet()->getFileName(), hit);
        images[0] = b.body.getCollisionImage();
        images[1] = b.body.getHitImage();
        EXPECT_TRUE(owned(images[0]) && owned(images[1]));
        // The collision image is placed at the body's origin; the hit image
        // waits for the first refresh.
        EXPECT_NEAR(b.body.getCollisionImage()->instance(0)->getPosition()[1], 2, 1e-6);
        EXPECT_EQ(b.body.getHitImage()->instance(0)->getPosition()[1], 0);
        EXPECT_NEAR(b.body.getRadius(false), 3.0f, 1e-5);
    }
    EXPECT_FALSE(owned(images[0]) || owned(images[1])) << "removed at uninit";
    {
        // No hit image without a collision image.
        const size_t before = library->sets().size();
        const std::string config = "hitbody = " + hit;
        STextBody b(host, config.c_str());
        EXPECT_EQ(b.body.getHitImage(), nullptr);
        EXPECT_EQ(library->sets().size(), before);
    }
}

TEST_F(PhysicsBodyTest, WorldInverseInertiaIsCachedPerTick)
{
    CFGREADER reader;
    CMovingBody body(0x1000, 1, &host, 12);
    body.init(&reader, {});
    const float* initial = body.getWorldInverseInertia();
    EXPECT_FLOAT_EQ(initial[0], 1e-6f);
    EXPECT_FLOAT_EQ(initial[4], 1e-6f);
    EXPECT_FLOAT_EQ(initial[1], 0.0f);

    body.simulate(0.02f);
    body.rotateRenderRecords();
    body.updateWorldTransforms();
    // Moments 2, 4, 8 turned 90 degrees about z: x and y swap.
    const float* turned = body.getWorldInverseInertia();
    EXPECT_NEAR(turned[0], 0.25f, 1e-6);
    EXPECT_NEAR(turned[4], 0.5f, 1e-6);
    EXPECT_NEAR(turned[8], 0.125f, 1e-6);
    EXPECT_NEAR(turned[1], 0.0f, 1e-6);
    body.uninit();
}

TEST_F(PhysicsBodyTest, DeletingWithoutUninitLeavesNoDanglingLinks)
{
    STextBody root(host, "attach 1 { }");
    auto child = std::make_unique<CPhysicsBody>(0x1001, 1, &host, 12);
    CFGREADER reader;
    child->init(&reader, {});
    ASSERT_TRUE(root.body.attachChild(child.get(), 1));
    child.reset();
    EXPECT_TRUE(root.body.getChildren().empty());
}

TEST_F(PhysicsBodyTest, NetworkCopySimulateOrder)
{
    CFGREADER reader;
    CMovingBody body(0x1000, 1, &host, 12);
    body.setNetReplica();
    body.init(&reader, {});
    body.setCommand(12, 1.0f, CMD_DISPATCHED);
    body.simulate(0.02f);
    EXPECT_EQ(body.steps, (std::vector<std::string>{"network", "interpolate", "anim", "replica image", "sound", "command 0 12"}));
    EXPECT_EQ(body.getWriteRecord().m_iParentId, -1);
    body.uninit();
}

TEST_F(PhysicsBodyTest, RenderRecordsRotateThroughAllThree)
{
    // Each rotation makes the written record current, the current one the
    // previous and the previous one the next to write: the three stay apart
    // whatever the number of rotations.
    STextBody b(host, "");
    CPhysicsBody& body = b.body;
    for (int rotation = 0; rotation < 7; ++rotation)
    {
        const SBodyRenderRecord* written = &body.getWriteRecord();
        const SBodyRenderRecord* current = &body.getRenderRecord(false);
        const SBodyRenderRecord* previous = &body.getRenderRecord(true);
        ASSERT_NE(written, current) << rotation;
        ASSERT_NE(written, previous) << rotation;
        ASSERT_NE(current, previous) << rotation;
        body.rotateRenderRecords();
        EXPECT_EQ(&body.getRenderRecord(false), written) << rotation;
        EXPECT_EQ(&body.getRenderRecord(true), current) << rotation;
        EXPECT_EQ(&body.getWriteRecord(), previous) << rotation;
    }
    // A disabled body keeps all three where they are.
    const SBodyRenderRecord* written = &body.getWriteRecord();
    const SBodyRenderRecord* previous = &body.getRenderRecord(true);
    body.setEnabled(false);
    body.rotateRenderRecords();
    EXPECT_EQ(&body.getWriteRecord(), written);
    EXPECT_EQ(&body.getRenderRecord(true), previous);
}

namespace
{
// A link that, told that its object no longer holds it, may bind another
// link to that object from inside the change.
class CRebindingLink : public CLink
{
public:
    void onObjectGone(CGameObject* object) override
    {
        if (CLink* next = std::exchange(rebind, nullptr))
            object->replaceLink(nullptr, next);
    }
    CLink* rebind = nullptr;
};
} // namespace

// Every move of a body's enabled flag is counted, a replica's too, and a
// setting that leaves the flag as it was is not: a pass that keeps the
// flags while the count stands would otherwise miss a move, or drop them
// for none.
TEST_F(PhysicsBodyTest, EveryMoveOfABodysEnabledFlagIsCountedAndNoOther)
{
    CFGREADER reader;
    CPhysicsBody own(0x1000, 1, &host, 12);
    CPhysicsBody copy(0x1001, 1, &host, 12);
    own.init(&reader, {});
    copy.init(&reader, {});
    copy.setNetReplica();
    struct SCase
    {
        CPhysicsBody* body;
        bool enabled;
        bool moves;
    };
    const SCase cases[] = {
        {&own, true, false}, {&own, false, true},  {&own, false, false}, {&own, true, true},
        {&copy, false, true}, {&copy, false, false}, {&copy, true, true}, {&copy, true, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.body == &own ? "own" : "replica") << " to " << c.enabled);
        const uint64_t before = CPhysicsBodyEnabled::changes();
        c.body->setEnabled(c.enabled);
        EXPECT_EQ(c.body->isEnabled(), c.enabled);
        EXPECT_EQ(CPhysicsBodyEnabled::changes() != before, c.moves);
    }
    own.uninit();
    copy.uninit();
}

TEST_F(PhysicsBodyTest, LinkHoldersAreCountedAsTheirLinkListsChange)
{
    // The collision step walks the root bodies' link lists only while some
    // body holds a link: a holder left uncounted would lose its linked pairs.
    ASSERT_FALSE(CPhysicsBody::anyHoldsLinks());
    CFGREADER reader;
    CPhysicsBody a(0x1000, 1, &host, 12);
    CPhysicsBody b(0x1001, 1, &host, 12);
    a.init(&reader, {});
    b.init(&reader, {});
    CRebindingLink first, second, third;
    a.replaceLink(nullptr, &first);
    a.replaceLink(nullptr, &second);
    b.replaceLink(nullptr, &third);
    EXPECT_TRUE(CPhysicsBody::anyHoldsLinks());
    a.replaceLink(&first, nullptr);
    a.replaceLink(&second, nullptr);
    EXPECT_TRUE(CPhysicsBody::anyHoldsLinks()) << "b still holds one";
    b.replaceLink(&third, nullptr);
    EXPECT_FALSE(CPhysicsBody::anyHoldsLinks());

    // A link let go of binds another in its place while the list changes:
    // the body is still one holder, and none once that link goes too.
    b.replaceLink(nullptr, &first);
    first.rebind = &second;
    b.replaceLink(&first, nullptr);
    ASSERT_EQ(b.getLinks().size(), 1);
    EXPECT_TRUE(CPhysicsBody::anyHoldsLinks());
    b.replaceLink(&second, nullptr);
    EXPECT_FALSE(CPhysicsBody::anyHoldsLinks());

    // uninit lets go of every link; so does a body deleted without it.
    a.replaceLink(nullptr, &third);
    a.uninit();
    EXPECT_TRUE(a.getLinks().empty());
    EXPECT_FALSE(CPhysicsBody::anyHoldsLinks());
    auto c = std::make_unique<CPhysicsBody>(0x1002, 1, &host, 12);
    c->init(&reader, {});
    c->replaceLink(nullptr, &first);
    EXPECT_TRUE(CPhysicsBody::anyHoldsLinks());
    c.reset();
    EXPECT_FALSE(CPhysicsBody::anyHoldsLinks());
    b.uninit();
}

// What a body's tick reads in bulk, as its walk ahead counts it: its
// command table (keys, words and flags of every command) and, for each body
// hanging on it, that body's object and its own tables. The step decides
// from the sum whether to ask ahead at all: a table or a child left out of
// the count would leave a fleet's walks without asks.
TEST_F(PhysicsBodyTest, WalkAheadCountsTheTablesAndWhatHangsOnTheBody)
{
    const auto counted = [](const CPhysicsBody& body)
    {
        Kestrin::CLineAsks asks(Kestrin::CLineAsks::COUNT);
        body.prefetchForNextTick(asks);
        return asks.bytes();
    };
    STextBody root(host, "attach 1 { }");
    const size_t bare = counted(root.body);
    constexpr int kCommands = 40;
    for (int id = 0; id < kCommands; ++id)
        root.body.setCommand(100 + id, 1.0f, CMD_DISPATCHED);
    const size_t perCommand = sizeof(int32_t) + sizeof(CCommandTable::SWord) + sizeof(uint16_t);
    const size_t withCommands = counted(root.body);
    EXPECT_GE(withCommands, bare + kCommands * perCommand);

    auto child = std::make_unique<CPhysicsBody>(0x1001, 1, &host, 12);
    CFGREADER reader;
    child->init(&reader, {});
    for (int id = 0; id < kCommands; ++id)
        child->setCommand(200 + id, 2.0f, CMD_DISPATCHED);
    const size_t childOwn = counted(*child);
    EXPECT_GE(childOwn, kCommands * perCommand);
    ASSERT_TRUE(root.body.attachChild(child.get(), 1));
    EXPECT_GE(counted(root.body), withCommands + sizeof(CPhysicsBody) + childOwn);
    root.body.detachChild(child.get());
    child->uninit();
}

// What the render copy's walk ahead asks for of a body: the stretch its
// rotation writes, which is all it reads, on no more than a line. Every byte
// a rotation changes lies in it, rotation after rotation.
TEST_F(PhysicsBodyTest, RotationWalkAsksForEveryByteTheRotationWritesOnOneLine)
{
    STextBody text(host, "attach 1 { }");
    CPhysicsBody& body = text.body;
    std::vector<Kestrin::SAskedStretch> listed;
    body.prefetchRotationLines([&listed](const void* data, size_t bytes) { listed.push_back({data, bytes}); });
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_LE(Kestrin::lineSpan(listed[0].data, listed[0].bytes).bytes, Kestrin::kCacheLineBytes);
    const auto* begin = reinterpret_cast<const unsigned char*>(&body);
    std::vector<unsigned char> before(begin, begin + sizeof(CPhysicsBody));
    for (int rotation = 0; rotation < 3; ++rotation)
    {
        body.rotateEnabledRenderRecords();
        size_t changed = 0;
        for (size_t at = 0; at < before.size(); ++at)
            if (begin[at] != before[at])
            {
                ++changed;
                EXPECT_TRUE(test_support::asksCover(listed, begin + at, 1)) << "byte " << at << ", rotation " << rotation;
                before[at] = begin[at];
            }
        EXPECT_GT(changed, 0u) << rotation;
    }
}

// What the walks ahead of the groups' and the marks' passes ask for of a
// body: its first line and its flags, on a line each. Every byte of the
// flags those passes read and write (the enabled flag, the note whether it
// steps on the pool, the network-copy flag) lies on the lines asked.
TEST_F(PhysicsBodyTest, PassWalksAskForTheLinesOfTheFlagsTheirPassesReadAndWrite)
{
    STextBody text(host, "attach 1 { }");
    CPhysicsBody& body = text.body;
    std::vector<Kestrin::SAskedStretch> listed;
    body.prefetchPassLines([&listed](const void* data, size_t bytes) { listed.push_back({data, bytes}); });
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].data, static_cast<const CSimulated*>(&body));
    for (const Kestrin::SAskedStretch& stretch : listed)
        EXPECT_LE(stretch.bytes, Kestrin::kCacheLineBytes);
    const auto onAskedLine = [&listed](const void* at)
    {
        return std::any_of(listed.begin(), listed.end(),
                           [byte = static_cast<const char*>(at)](const Kestrin::SAskedStretch& stretch)
                           {
                               const Kestrin::SLineSpan span = Kestrin::lineSpan(stretch.data, stretch.bytes);
                               return span.first <= byte && byte < span.first + span.bytes;
                           });
    };
    const auto* begin = reinterpret_cast<const unsigned char*>(&body);
    std::vector<unsigned char> before(begin, begin + sizeof(CPhysicsBody));
    const struct
    {
        const char* name;
        void (*write)(CPhysicsBody&);
    } writes[] = {
        {"disabled", [](CPhysicsBody& b) { b.setEnabled(false); }},
        {"enabled", [](CPhysicsBody& b) { b.setEnabled(true); }},
        {"steps on the pool", [](CPhysicsBody& b) { b.setStepsOnPool(true); }},
        {"not on the pool", [](CPhysicsBody& b) { b.setStepsOnPool(false); }},
        {"network copy", [](CPhysicsBody& b) { b.setNetReplica(); }},
    };
    for (const auto& w : writes)
    {
        w.write(body);
        size_t changed = 0;
        for (size_t at = 0; at < before.size(); ++at)
            if (begin[at] != before[at])
            {
                ++changed;
                EXPECT_TRUE(onAskedLine(begin + at)) << w.name << ": byte " << at;
                before[at] = begin[at];
            }
        EXPECT_GT(changed, 0u) << w.name;
    }
}

// What the walk ahead asks for of the body's part of an object whose tick
// reads only some of it (an aircraft with every render record, a hanging
// body with the written one): every byte a tick writes of the body lies on
// a line asked, tick after tick through a rest check's; the members every
// tick reads are asked; what such a tick leaves (the rest links, the names,
// the sites, the replica's motion and received arguments) is not, and the
// lines asked are far fewer than the body's.
TEST_F(PhysicsBodyTest, BodyPartWalkAsksTheLinesATickTouchesAndLeavesTheRest)
{
    STextBody text(host, "attach 1 { }");
    CPhysicsBody& body = text.body;
    body.setCommand(12, 1.0f, CMD_DISPATCHED);
    for (int tick = 0; tick < CPhysicsBody::kSetupTicks + 1; ++tick)
        stepBodies({&body});
    const auto onLine = [](const std::vector<Kestrin::SAskedStretch>& listed, const void* at, size_t bytes)
    {
        const char* first = static_cast<const char*>(at);
        return std::any_of(listed.begin(), listed.end(),
                           [first, bytes](const Kestrin::SAskedStretch& stretch)
                           {
                               const Kestrin::SLineSpan span = Kestrin::lineSpan(stretch.data, stretch.bytes);
                               return span.first < first + bytes && first < span.first + span.bytes;
                           });
    };
    struct SPart
    {
        const char* name;
        const void* data;
        size_t bytes;
    };
    for (const bool everyRecord : {true, false})
        for (int tick = 0; tick < 6; ++tick)
        {
            std::vector<Kestrin::SAskedStretch> listed;
            Kestrin::CLineAsks asks(Kestrin::CLineAsks::COUNT, &listed);
            body.prefetchBodyPartLines(asks, everyRecord);
            // Lines, each once. The test body's argument lists are short
            // and held in place, so each is asked with the places it holds:
            // with every record that is two thirds of the body at most, else
            // less than half.
            std::set<const char*> lines;
            for (const Kestrin::SAskedStretch& stretch : listed)
            {
                const Kestrin::SLineSpan span = Kestrin::lineSpan(stretch.data, stretch.bytes);
                for (size_t at = 0; at < span.bytes; at += Kestrin::kCacheLineBytes)
                    lines.insert(span.first + at);
            }
            const size_t bodyLines = sizeof(CPhysicsBody) / Kestrin::kCacheLineBytes;
            EXPECT_LT(lines.size(), everyRecord ? bodyLines * 2 / 3 : bodyLines / 2) << everyRecord;

            const SPart read[] = {
                {"first line", &body, Kestrin::kCacheLineBytes},
                {"grid entry", body.getGridEntry(), CPhysicsBody::kGridEntrySize},
                {"children", &body.getChildren(), sizeof(body.getChildren())},
                {"rest check", body.getSmoothedAngularVelocity(), 3 * sizeof(float)},
                {"local transform", body.getLocalTransform(), 16 * sizeof(double)},
                {"world transform", body.getWorldTransform(), 16 * sizeof(double)},
                {"command table", &body.getCommandTable(), sizeof(CPhysicsBody::TCommandTable)},
                {"written state", &body.getWriteRecord().m_State, sizeof(SBodyState)},
                {"written tail", &body.getWriteRecord().m_uArgLayout, sizeof(uint32_t)},
            };
            for (const SPart& part : read)
                EXPECT_TRUE(test_support::asksCover(listed, part.data, part.bytes)) << part.name << " " << everyRecord;
            EXPECT_EQ(test_support::asksCover(listed, &body.getRenderRecord(false).m_State, sizeof(SBodyState)),
                      everyRecord);
            const SPart left[] = {
                {"contact marks", &body.getContactMarks(), sizeof(body.getContactMarks())},
                {"supports", &body.getSupports(), sizeof(body.getSupports())},
                {"dependents", &body.getDependents(), sizeof(body.getDependents())},
                {"sites", &body.getAttachSites(), sizeof(body.getAttachSites())},
                {"display name", &body.getDisplayName(), sizeof(CHashedString)},
                {"replica motion", &body.getReplicaMotion(), sizeof(CPhysicsBody::SReplicaMotion)},
                {"received arguments", &body.getReceivedArgs(), sizeof(CPhysicsBody::TArgTable)},
                {"replication", &body.getReplication(), sizeof(SBodyReplication)},
            };
            for (const SPart& part : left)
                EXPECT_FALSE(onLine(listed, part.data, part.bytes)) << part.name << " " << everyRecord;

            const auto* begin = reinterpret_cast<const unsigned char*>(&body);
            const std::vector<unsigned char> before(begin, begin + sizeof(CPhysicsBody));
            body.simulate(0.02f);
            for (size_t at = 0; at < before.size(); ++at)
                if (begin[at] != before[at])
                    EXPECT_TRUE(onLine(listed, begin + at, 1)) << "byte " << at << ", tick " << tick << " " << everyRecord;
            body.updateWorldTransforms();
            body.rotateRenderRecords();
        }
}

// What the placement's walk ahead asks for of a body, a root or one hanging
// on another: its transforms, which the placement reads and writes, and
// only its own lines (the walk reads nothing to find them, so it cannot
// follow another body's). A root's adds the lines of its bounds' tests.
TEST_F(PhysicsBodyTest, PlacementWalkAsksForTheBodysTransformsAndNothingOfAnotherBody)
{
    const auto asked = [](const CPhysicsBody& body, bool root)
    {
        std::vector<Kestrin::SAskedStretch> listed;
        body.prefetchPlacementLines([&listed](const void* data, size_t bytes) { listed.push_back({data, bytes}); },
                                    root);
        return listed;
    };
    const auto covers = [](const std::vector<Kestrin::SAskedStretch>& listed, const double* transform)
    { return test_support::asksCover(listed, transform, 16 * sizeof(double)); };
    const auto within = [](const std::vector<Kestrin::SAskedStretch>& listed, const CPhysicsBody& body)
    {
        const auto* begin = reinterpret_cast<const char*>(&body);
        const auto* end = begin + sizeof(CPhysicsBody);
        return std::all_of(listed.begin(), listed.end(),
                           [&](const Kestrin::SAskedStretch& stretch)
                           {
                               const auto* from = static_cast<const char*>(stretch.data);
                               return begin <= from && from + stretch.bytes <= end;
                           });
    };
    STextBody root(host, "attach 1 { }");
    STextBody seat(host, "attach 1 { }", 0x1001);
    STextBody head(host, "", 0x1002);
    ASSERT_TRUE(root.body.attachChild(&seat.body, 1));
    ASSERT_TRUE(seat.body.attachChild(&head.body, 1));
    const struct
    {
        const CPhysicsBody* body;
        bool root;
    } cases[] = {{&root.body, true}, {&seat.body, false}, {&head.body, false}};
    for (const auto& c : cases)
    {
        const std::vector<Kestrin::SAskedStretch> listed = asked(*c.body, c.root);
        EXPECT_TRUE(covers(listed, c.body->getLocalTransform())) << std::hex << c.body->getGID();
        EXPECT_TRUE(covers(listed, c.body->getWorldTransform())) << std::hex << c.body->getGID();
        EXPECT_TRUE(within(listed, *c.body)) << std::hex << c.body->getGID();
        EXPECT_GT(asked(*c.body, true).size(), asked(*c.body, false).size());
    }
    seat.body.detachChild(&head.body);
    root.body.detachChild(&seat.body);
}
