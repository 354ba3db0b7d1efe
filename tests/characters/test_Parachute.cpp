/*
 * Hangs a parachute canopy on a body whose path the test dictates, and checks how it trails,
 * collapses, takes damage and copies itself to a network replica; a last test covers the wind
 * force by itself. The canopy knows its load by id and finds it through the host's object table,
 * so both are registered there. A tick moves the body first and the canopy second, which lets the
 * canopy follow the load's place of that same tick. Most checks read the canopy's state after a
 * number of such ticks of 0.02 s.
 */
#include "CharacterTestFixture.h"

#include "platform/physics/Kestrin.h"
#include "platform/win/Rand.h"

#include <cmath>
#include <cstdlib>
#include <memory>

using namespace SimulationSystem;

namespace
{
// A body that moves steadily where the test puts it, with a damage part.
class CHookedBody : public CPhysicsBody, public IDamageHolder
{
public:
    CHookedBody(int32_t gid, ISimulationHost* host) : CPhysicsBody(gid, 5, host, 0) {}
    // Gives the canopy access to the damage part, from which it takes over whether it is
    // vulnerable.
    CDamage* getDamage() override { return &damage; }
    void fillRootRenderState(SBodyRenderRecord& record) override
    {
        for (int i = 0; i < 3; ++i)
        {
            record.m_State.m_Position[i] = at[i];
            record.m_State.m_Velocity[i] = velocity[i];
        }
    }
    // Advances the position by velocity times dt, 0.2 m a tick at 10 m/s, before the base class
    // steps run. A test that writes the position directly calls this afterwards so that the body
    // takes it up.
    void step(float dt)
    {
        for (int i = 0; i < 3; ++i)
            at[i] += velocity[i] * dt;
        simulate(dt);
        rotateRenderRecords();
        updateWorldTransforms();
    }
    // Starts 100 m up, far from the ground, because a load at 0.5 m makes the canopy collapse.
    double at[3] = {0.0, 100.0, 0.0};
    float velocity[3] = {0.0f, 0.0f, 0.0f};
    CDamage damage;
};

class ParachuteTest : public ::testing::Test
{
protected:
    // The body needs its damage part and its entry in the object table before a canopy is hooked
    // to it.
    ParachuteTest()
    {
        CFGREADER none;
        body.init(&none, SObjectAttr{});
        body.damage.init(&none, &body);
        host.objects[body.getGID()] = &body;
        host.objects[canopy.getGID()] = &canopy;
    }
    // Runs before the members are destroyed, so the canopy is shut down while its body and host
    // still exist.
    ~ParachuteTest() override { canopy.uninit(); }
    // Parses into the fixture's reader, which outlives this call. A failed assertion here leaves
    // only the helper, not the calling test, and the canopy would then have neither place nor
    // load.
    void initCanopy(const std::string& text)
    {
        reader.ParseText(text.c_str(), text.size(), "canopy.txt");
        SObjectAttr attributes;
        attributes.m_CountryID = 3;
        attributes.m_BelongsToID = body.getGID();
        ASSERT_TRUE(canopy.init(&reader, attributes));
        canopy.setPosition(body.at);
        canopy.setHookedBody(body.getGID());
    }
    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            body.step(0.02f);
            canopy.update(0.02f);
        }
    }
    // The host comes first because the body and the canopy are built with its address, and it is
    // destroyed after them.
    CBotTestHost host;
    CHookedBody body{0x100, &host};
    CParachute canopy{0x200, 7, &host};
    CFGREADER reader;
};
} // namespace

TEST_F(ParachuteTest, KeysAndTheirBounds)
{
    // Missing keys give the defaults. Values out of range are pulled to the nearest bound: strings
    // of 0.5 become 1, a close time of 0 becomes 0.1, and the axis is held between 0 and 2, so 7
    // gives 2 and -1 gives 0.
    struct Case
    {
        const char* text;
        float strings, radius, closeTime;
        int32_t axe;
    } cases[] = {
        {"", 8.4f, 3.4f, 5.0f, 0},
        {"StringsLength = 0.5\nMaxCloseTime = 0\nOrientationAxe = 7\nRadius = 2", 1.0f, 2.0f, 0.1f, 2},
        {"OrientationAxe = -1\nMaxCloseTime = 3", 8.4f, 3.4f, 3.0f, 0},
    };
    for (const Case& c : cases)
    {
        CParachute p{0x300, 7, &host};
        CFGREADER r;
        r.ParseText(c.text, std::strlen(c.text), "c.txt");
        ASSERT_TRUE(p.init(&r, SObjectAttr{}));
        EXPECT_EQ(p.getStringsLength(), c.strings) << c.text;
        EXPECT_EQ(p.getCanopyRadius(), c.radius) << c.text;
        EXPECT_EQ(p.getMaxCloseTime(), c.closeTime) << c.text;
        EXPECT_EQ(p.getOrientationAxe(), c.axe) << c.text;
        EXPECT_EQ(p.getSurfaceKind(), 1); // summer
        EXPECT_EQ(p.getType(), GOT_PARACHUTE);
        EXPECT_TRUE(p.getImageAttributes() & 0x200);
        p.uninit();
    }
    // The hook without a "parachute" block keeps its defaults.
    CParachuteHook hook;
    CFGREADER empty;
    hook.loadHookConfig(&empty);
    EXPECT_EQ(hook.getParachuteParams().maxRad, 2.9f);
    EXPECT_EQ(hook.getParachuteParams().slingsAttach[1], 0.5f);
    EXPECT_TRUE(hook.getParachuteParams().visibleParachute.empty());
    // Filled with ones so that a zero read back proves the hook point was written.
    double origin[3] = {1, 1, 1};
    hook.getHookPoint(origin);
    EXPECT_EQ(origin[0], 0.0);
}

TEST_F(ParachuteTest, TheAnchorTrailsAtSixMetres)
{
    initCanopy("");
    body.velocity[0] = 10.0f;
    tick();
    EXPECT_EQ(canopy.getState(), CParachute::STATE_OPEN);
    // The anchor starts 1 m above; it stays until the body is 6 m away.
    EXPECT_DOUBLE_EQ(canopy.getAnchor()[0], 0.0);
    // The body covers 0.2 m a tick, 40 m in all, so the anchor is dragged for most of the way and
    // the 6 m limit is tested under load.
    for (int i = 0; i < 200; ++i)
    {
        tick();
        const double* a = canopy.getAnchor();
        const double* p = canopy.getPosition();
        const double d = std::sqrt((a[0] - p[0]) * (a[0] - p[0]) + (a[1] - p[1]) * (a[1] - p[1]) + (a[2] - p[2]) * (a[2] - p[2]));
        EXPECT_LE(d, 6.0 + 1e-6);
    }
    const double* a = canopy.getAnchor();
    const double* p = canopy.getPosition();
    // After 40 m of level flight the anchor's initial height has all but died out, so nearly the
    // whole 6 m lies along x.
    EXPECT_NEAR(p[0] - a[0], 6.0, 1e-3); // trailing behind
    // The up axis points from the canopy to the trailing anchor's side.
    EXPECT_LT(canopy.getOrientation()[4], -0.99f);
    EXPECT_NEAR(canopy.getCanopyVelocity()[0], 10.0f, 0.01f);
}

TEST_F(ParachuteTest, ALandedLoadLetsTheCanopyFallOverAndSettle)
{
    initCanopy("");
    // Set after initCanopy, so the canopy was placed at 100 m and meets the landed load in its
    // updates.
    body.at[1] = 0.5;
    tick(2);
    ASSERT_EQ(canopy.getState(), CParachute::STATE_COLLAPSING);
    EXPECT_NEAR(canopy.closeAnimationAngle(), 0.4423f, 1e-4f);
    int ticks = 0;
    // Gives the canopy one minute of ticks at most; the check after the loop tells settling from
    // running out of time.
    while (!canopy.isSettled() && ticks < 50 * 60)
    {
        tick();
        ++ticks;
        // The bound has a meaning once the closing animation runs. Absolute values are compared,
        // so it holds whichever way the canopy falls.
        if (canopy.isCloseAnimationStarted())
            EXPECT_LT(std::fabs(canopy.getCloseAngle()) - std::fabs(canopy.getTurnedAngle()), canopy.closeAnimationAngle() + 0.01f);
    }
    EXPECT_TRUE(canopy.isSettled());
    EXPECT_TRUE(canopy.isCloseAnimationStarted());
    EXPECT_NEAR(canopy.getPosition()[1], 0.1, 0.05);
    EXPECT_EQ(canopy.getCanopyVelocity()[0], 0.0f);
}

TEST_F(ParachuteTest, HitsAndContactsHurtOnlyAnOpenVulnerableCanopy)
{
    initCanopy("");
    body.velocity[1] = -5.0f;
    tick();
    ASSERT_TRUE(canopy.isOpen());
    ASSERT_TRUE(canopy.isVulnerable()); // taken over from the body's damage part
    SHitResult result;
    // A non-zero start value, so that the zero checked later shows the hit cleared it.
    result.m_fValues[0] = 7.0f;
    SHitRecord hit;
    const double at[3] = {0, 100, 0};
    const float normal[3] = {0, 1, 0}, velocity[3] = {0, -300, 0};
    for (int i = 0; i < 3; ++i)
        canopy.onHit(&result, -1, nullptr, &hit, at, normal, velocity, i);
    // Three hits on parts 0 to 2 cost 0.375 of a full life of 1, on average 0.125 each.
    EXPECT_FLOAT_EQ(canopy.getLife(), 0.625f);
    EXPECT_EQ(result.m_fValues[0], 0.0f); // the answer is always empty
    SContactPoint contact{};
    EXPECT_TRUE(canopy.onContact(contact));
    EXPECT_EQ(canopy.getLife(), 0.0f);
    // Losing all life does not set the damaged state at once; the next update does, so the tick
    // below is needed.
    EXPECT_FALSE(canopy.isDamaged());
    tick();
    EXPECT_TRUE(canopy.isDamaged());
    EXPECT_EQ(canopy.getState(), CParachute::STATE_DAMAGED);
    // Restoring life does not reopen the canopy, and while it is not open neither a contact nor a
    // hit has an effect.
    canopy.setLife(1.0f);
    EXPECT_FALSE(canopy.onContact(contact)); // not open any more
    canopy.onHit(&result, -1, nullptr, &hit, at, normal, velocity, 9);
    EXPECT_EQ(canopy.getLife(), 1.0f);

    // An invulnerable body's canopy takes no damage.
    CParachute tough{0x201, 7, &host};
    CFGREADER r;
    tough.init(&r, SObjectAttr{});
    // Switched off before the canopy is hooked and updated, since the canopy takes the flag over
    // from the body.
    body.damage.setVulnerable(false);
    tough.setHookedBody(body.getGID());
    tough.update(0.02f);
    tough.onHit(&result, -1, nullptr, &hit, at, normal, velocity, 1);
    EXPECT_EQ(tough.getLife(), 1.0f);
    tough.uninit();
}

TEST_F(ParachuteTest, TheStatePacketAndAReplicaThatStartsThere)
{
    initCanopy("");
    CSentPackets network;
    // Attached before the first tick, because that tick sends the first state packet.
    canopy.setTransport(&network);
    tick();
    ASSERT_EQ(network.sent.size(), 1u); // the first step
    // A copy, because more packets are added to the list later and the replicas below are fed from
    // these bytes.
    const std::vector<uint8_t> bytes = network.sent[0];
    ASSERT_EQ(bytes.size(), PARACHUTE_STATE_PACKET_SIZE);
    int16_t country;
    int32_t belongs, hooked;
    double x[3];
    // The country takes bytes 0 and 1, the owner's id 2 to 5, the damage flag byte 6, the hooked
    // body's id 7 to 10 and the position, three doubles, bytes 11 to 34. Copying avoids reading
    // values at unaligned addresses.
    std::memcpy(&country, bytes.data(), 2);
    std::memcpy(&belongs, bytes.data() + 2, 4);
    std::memcpy(&hooked, bytes.data() + 7, 4);
    std::memcpy(x, bytes.data() + 11, 24);
    EXPECT_EQ(country, 3);
    EXPECT_EQ(belongs, body.getGID());
    EXPECT_EQ(bytes[6], 0);
    EXPECT_EQ(hooked, body.getGID());
    EXPECT_EQ(x[1], 100.0);
    tick(5);
    EXPECT_EQ(network.sent.size(), 1u); // nothing changed
    canopy.setLife(0.0f);
    tick();
    ASSERT_EQ(network.sent.size(), 2u); // the damage changed
    EXPECT_EQ(network.sent[1][6], 1);
    // The network is local to this test while the canopy lives on in the fixture, so the pointer
    // has to be taken back.
    canopy.setTransport(nullptr);

    CParachute replica{0x202, 7, &host};
    replica.setNetReplica();
    CFGREADER r;
    replica.init(&r, SObjectAttr{});
    CNetPacket first = packetWith(bytes);
    EXPECT_TRUE(replica.onPacket(&first));
    EXPECT_EQ(replica.getPosition()[1], 100.0);
    // The packet carries no anchor; the replica sets it 1 m above the received place.
    EXPECT_EQ(replica.getAnchor()[1], 101.0);
    EXPECT_EQ(replica.getHookedBodyId(), body.getGID());
    replica.networkUpdate(0.02f, 0.0f);
    std::vector<uint8_t> moved = bytes;
    const double far[3] = {50.0, 50.0, 50.0};
    // Changes the place and the damage flag together, to show that a later packet delivers the
    // second but not the first.
    std::memcpy(moved.data() + 11, far, 24);
    moved[6] = 1;
    CNetPacket later = packetWith(moved);
    EXPECT_TRUE(replica.onPacket(&later));
    EXPECT_TRUE(replica.isDamaged());
    EXPECT_NE(replica.getPosition()[0], 50.0); // later packets do not move it
    // Too short to hold even the owner's id, yet it still counts as handled.
    CNetPacket cut = packetWith({1, 2, 3});
    EXPECT_TRUE(replica.onPacket(&cut));
    replica.uninit();

    // A first place beyond every map is not taken, and a replica hooked to
    // such a place stays where it is: its geometry would overflow.
    CParachute lost{0x203, 7, &host};
    lost.setNetReplica();
    lost.init(&r, SObjectAttr{});
    std::vector<uint8_t> beyond = bytes;
    // A finite number whose square, about 2.6e530, is beyond the range of a double, so any length
    // computed from it would be infinite.
    const double huge[3] = {0.0, 0.0, -1.6e265};
    std::memcpy(beyond.data() + 11, huge, 24);
    // Hooked to itself, the canopy finds a load at whatever place it has, which the direct
    // setPosition below makes the huge one.
    const int32_t self = lost.getGID();
    std::memcpy(beyond.data() + 7, &self, 4);
    host.objects[self] = &lost;
    CNetPacket bad = packetWith(beyond);
    EXPECT_TRUE(lost.onPacket(&bad));
    EXPECT_EQ(lost.getPosition()[2], 0.0);
    lost.setPosition(huge);
    for (int i = 0; i < 5; ++i)
        lost.networkUpdate(0.02f, 0.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(std::isfinite(lost.getPosition()[i])) << i;
    // The table outlives this canopy, so its entry must go before the canopy does.
    host.objects.erase(self);
    lost.uninit();
}

TEST_F(ParachuteTest, WithoutItsLoadTheCanopyRemovesItself)
{
    initCanopy("");
    tick();
    EXPECT_FALSE(canopy.isMarkedForRemoval());
    // Only the table entry goes; the body itself still exists. The canopy looks its load up by id,
    // and a failed look-up is enough.
    host.objects.erase(body.getGID());
    canopy.update(0.02f);
    EXPECT_TRUE(canopy.isMarkedForRemoval());
}

TEST(WindForce, TheAtmosphereCountsFromTwentyMetresAndTheGustWanders)
{
    struct Case
    {
        // The share rises linearly from 0 at 5 m to 1 at 20 m and is held at those ends: 12.5 m
        // gives (12.5 - 5) / 15 = 0.5.
        double height, share;
    } cases[] = {{25.0, 1.0}, {20.0, 1.0}, {12.5, 0.5}, {5.0, 0.0}, {-3.0, 0.0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CWindForce::atmosphereShare(c.height), c.share) << c.height;

    CBotTestHost host;
    CHookedBody body{0x100, &host};
    CFGREADER none;
    body.init(&none, SObjectAttr{});
    body.at[1] = 12.5;
    body.step(0.02f);
    // The force is never handed this object; updateWind finds the shared instance, which is why
    // closing it further down changes the result.
    Kestrin::CAtmosphere* atmosphere = Kestrin::CAtmosphere::create();
    const float wind[3] = {4.0f, 0.0f, 0.0f};
    atmosphere->setWind(wind);
    CWindForce force;
    force.setWindOwner(&body);
    force.loadWindConfig(&none);
    EXPECT_EQ(force.getRandomWindFactor(), 0.0f);
    force.updateWind(0.02f);
    EXPECT_DOUBLE_EQ(force.getWind()[0], 2.0); // half at 12.5 m
    EXPECT_EQ(force.getGustDirection()[0], 0.0); // no gust at factor 0
    force.setRandomWindFactor(0.001f);
    force.updateWind(0.02f);
    EXPECT_EQ(force.getGustDirection()[0], 0.0); // 0.001 or less: none
    force.setRandomWindFactor(1.0f);
    // A fixed seed makes the gust repeatable.
    win::srand(5);
    force.updateWind(0.02f);
    const double* g = force.getGustDirection();
    EXPECT_NEAR(std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]), 1.0, 1e-9);
    // The pointer above shows the force's current gust, which later updates overwrite, so the
    // first direction is copied for comparison.
    const double first[3] = {g[0], g[1], g[2]};
    for (int i = 0; i < 100; ++i) // within 5 s the gust keeps its direction
        force.updateWind(0.02f);
    EXPECT_EQ(g[0], first[0]);
    // Together with the updates before, this makes about 6 s since the gust was chosen, past the 5
    // s it lasts.
    for (int i = 0; i < 200; ++i)
        force.updateWind(0.02f);
    EXPECT_NE(g[0], first[0]);
    Kestrin::CAtmosphere::closeInstance();
    force.updateWind(0.02f); // no atmosphere: the gust alone
    // The gust direction has length 1 and its factor is 1, so no component can exceed 1 apart from
    // rounding.
    EXPECT_LT(std::fabs(force.getWind()[0]), 1.0001);
    body.uninit();
}
