// The network copy of an aircraft between two processes over the network
// library on loopback: the owner's aircraft in the test's process (the
// host), its copy in a child process (a joining player). The child joins
// once the host's server runs and its aircraft are attached (it is gated
// until then, so that a slow start of the host never runs out the child's
// connect and reply waits); it tells each thing its copy shows once it
// first shows it; the owner goes on to its next step once the copy has
// shown the last. Every wait is bounded, the child's by the time since it
// last saw something new.
#include "GunTestHost.h"
#include "PipitAsType.h"
#include "PlaneItemIndex.h"
#include "PlaneCrew.h"

#include "aircraft/PlaneFragment.h"
#include "aircraft/PlaneNetCopyMessages.h"

#include "platform/net/NetEnetClient.h"
#include "platform/net/NetEnetServer.h"
#include "platform/physics/Aeroplane.h"

#include "tests/support/ForkedPeer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

using namespace SimulationSystem;
using namespace aircraft_test;
using test_support::CJoiner;
using test_support::waitFor;

namespace
{
constexpr const char* kFlares = "LuaScripts/WorldObjects/Flares/Plane.txt";
constexpr char kFragmentPath[] = "LuaScripts/WorldObjects/Planes/Fragments/AeroplaneFragment.txt";
constexpr uint8_t kPasswordCommand = 10;
// The owners: the armed Pipit (serial 5) and the Pipit as the wheelless type
// 78 (serial 6), both of the host (client 0).
constexpr int32_t kArmedGid = 0x1400;
constexpr int32_t kWheellessGid = 0x1800;
constexpr int32_t kWheellessType = 78;

// A peer's host: its own clock, its network mode, and the fragments made.
class CProcessHost : public CGunHost
{
public:
    explicit CProcessHost(int32_t mode)
    {
        networkMode = mode;
        const std::string flares = std::string("StartSpeed = 40\nLockTime = 0\nColorIdx 1 { Count = 5; FName = \"") +
                                   kBullet + "\" }\n";
        setConfig(kFlares, flares.c_str());
        makers[kFragmentPath] = [this](int32_t gid) { return std::make_unique<CAeroplaneFragment>(gid, 0, this); };
        setConfig(kFragmentPath, readFile(kFragmentPath).c_str());
    }
    double getCurrentTime() const override { return now; }
    double now = 0;
};

std::string flareConfig(const std::string& config)
{
    return config + "\nFlarePath = \"" + kFlares + "\"\n";
}

std::string format(const char* pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// The password's user command, which the host answers.
struct SPasswordAnswer
{
    SNetBuffer* provide()
    {
        buffer.length = 0;
        return &buffer;
    }
    SNetBuffer buffer;
};

// The child: the joining player with the two copies; what they show, told
// as it first shows. Returns the last lines when the copy's wing fell and the
// other copy rests.
std::string runCopies(int32_t port)
{
    CReports reports;
    CProcessHost host(2);
    CNetEnetClient client(SNetInfo{"copy", "", 0, {}}, false, true);
    client.setReplyTimeout(std::chrono::milliseconds(test_support::kWaitMs));
    std::unique_ptr<SPlane> armed, wheelless;
    client.setCreationHandler([&](CNetPacket* packet) {
        const int32_t gid = packet->header()->getGID();
        std::unique_ptr<SPlane>& copy = gid == kArmedGid ? armed : wheelless;
        if (copy || (gid != kArmedGid && gid != kWheellessGid))
            return false;
        const std::string config = gid == kArmedGid ? shippedConfig("pipit") : CPipitAsType::config();
        copy = std::make_unique<SPlane>(host, flareConfig(config), true, 101, gid);
        client.attach(*copy->plane);
        return copy->plane->parse(packet);
    });
    // The index comes with the join check.
    if (!client.connect(("127.0.0.1:" + std::to_string(port)).c_str()))
        return "no connection\n";
    if (!client.requestUserData(kPasswordCommand, nullptr).accepted || client.getIndex().get() <= 0)
        return "refused\n";
    client.activate();

    std::string said;
    // The child gives up once it has seen nothing new for this long: the
    // owner's steps wait for the lines it tells.
    constexpr auto kQuietBound = std::chrono::seconds(60);
    auto newsAt = std::chrono::steady_clock::now();
    auto tell = [&](bool seen, const std::string& line) {
        if (!seen || said.find(line + "\n") != std::string::npos)
            return;
        said += line + "\n";
        newsAt = std::chrono::steady_clock::now();
        CJoiner::tell(line);
    };
    size_t firingFrom = 0, quietFrom = 0;
    int32_t firingTicks = 0, quietTicks = 0;
    // The copy of the resting type 78 has come to rest too once it has kept
    // its place for a second: between its owner's packets it may still be
    // moving on from the last one.
    double restingAt[2] = {0, 0};
    int32_t stillTicks = 0;
    const auto quiet = [&] { return std::chrono::steady_clock::now() - newsAt > kQuietBound; };
    waitFor(
        [&] { return (!host.owned.empty() && stillTicks >= 50) || quiet(); },
        [&] {
            client.receive();
            const size_t rounds = host.bullets.size();
            for (SPlane* copy : {armed.get(), wheelless.get()})
                if (copy)
                {
                    (*copy)->simulate(0.02f);
                    (*copy)->updateWorldTransforms();
                    (*copy)->rotateRenderRecords();
                }
            host.now += 0.02;
            if (wheelless)
            {
                const double at[2] = {(*wheelless)->getPosition()[1], (*wheelless)->getPosition()[2]};
                const bool still = std::fabs(at[0] - restingAt[0]) < 1e-4 && std::fabs(at[1] - restingAt[1]) < 1e-4;
                stillTicks = still ? stillTicks + 1 : 0;
                restingAt[0] = at[0];
                restingAt[1] = at[1];
            }
            if (!armed)
                return;
            CPlane& copy = *armed->plane;
            tell(copy.getSkipInQueries(), "hidden");
            tell(copy.isNetGunsReady() && copy.getSkipInQueries(), "guns ready, still hidden");
            tell(copy.getNetShowState() == 2 && !copy.getSkipInQueries(), "shown");
            // Its looks are the owner's gear and exterior animation: never shown without them.
            int32_t legs = 0;
            tell(!copy.getSkipInQueries() && !copy.getCommandI(CMD_PLANE_GEAR_LEGS, &legs), "shown without its gear");
            // The ground start: its owner stands on its wheels.
            tell(copy.getNetShowState() == 2 && copy.getPosition()[1] < 3 && copy.getNetInFlight() == 0,
                 "on the ground");
            tell(copy.getAnimationArg(13203) == 1.0f, "door 13203 broken off");
            tell(copy.getNetEngine(0).running && copy.getNetEngine(0).parameter[0] >= kNetRunningEngineSpeed,
                 "running engine at " + format("%.0f", copy.getNetEngine(0).parameter[0]));
            // Firing at the owner's rate: the rounds of 50 ticks, of every
            // gun that fires (the first of each at once).
            if (copy.isNetGunFiring(1) && copy.getNetGunRate(0) > 0)
            {
                if (firingTicks++ == 0)
                    firingFrom = rounds;
                double expected = 0, guns = 0;
                for (int32_t j = 0; j < kPlaneGuns; ++j)
                    if (copy.getNetGunRate(j) > 0)
                    {
                        expected += copy.getNetGunRate(j) / 60.0 * 0.02 * firingTicks;
                        ++guns;
                    }
                const double fired = static_cast<double>(host.bullets.size() - firingFrom);
                if (firingTicks == 50)
                    tell(std::fabs(fired - expected) <= guns,
                         "fires at " + format("%.0f", copy.getNetGunRate(0)) + " rounds a minute");

                quietTicks = 0;
            }
            else if (firingTicks > 0)
            {
                if (++quietTicks == 1)
                    quietFrom = host.bullets.size();
                if (quietTicks == 20)
                    tell(host.bullets.size() == quietFrom, "stopped firing");
            }
            tell(copy.getSignalFlaresCount(1) == 4, "one flare");
            tell(copy.getNetInFlight() > 0.5 && copy.getPosition()[1] > 400 && copy.getPosition()[0] > 30, "flying");
        },
        std::numeric_limits<int>::max());
    std::string report = !host.owned.empty() ? "wing fell\n" : "no wing\n";
    report += "flares " + std::to_string(armed ? (*armed)->getSignalFlaresCount(1) : -1) + "\n";
    if (wheelless)
        report += std::string(stillTicks >= 50 ? "type 78 at " : "type 78 still moving at ") +
                  format("%.2f", (*wheelless)->getPosition()[1]) + ", " + format("%.1f", (*wheelless)->getPosition()[2]) +
                  "\n";
    if (armed)
        report += armed->plane->getAeroplane()->isItemPresent(itemIndex(*armed->plane, "WingL")) ? "wing there\n"
                                                                                                 : "wing gone\n";
    return report;
}
} // namespace

TEST(PlaneNetCopyProcesses, TheOwnersAircraftReachesItsCopyInAnotherProcess)
{
    CReports reports;
    CPipitAsType wheelless(kWheellessType, [](Kestrin::SAeroplaneType& type) { type.wheels.clear(); });
    // The host is made before the child, which finds the scratch files it makes.
    CProcessHost host(1);
    const int32_t port = test_support::freePort();
    CJoiner child([&] { return runCopies(port); }, true);

    // The host: the server and its own client.
    CNetEnetServer server(SNetInfo{"owner", "127.0.0.1", 0, {}}, "");
    server.setLocalIP("127.0.0.1");
    ASSERT_TRUE(server.start(port, 8));
    CNetEnetClient client(SNetInfo{"owner", "", 0, {}}, true, true);
    SPasswordAnswer answer;
    TCFunctor0<SPasswordAnswer, SNetBuffer*> provider(&answer, &SPasswordAnswer::provide, nullptr);
    client.initUserCommand("Mission CRC", kPasswordCommand, &provider, "");
    ASSERT_TRUE(client.connect("127.0.0.1", port));
    ASSERT_TRUE(waitFor([&] { return client.getIndex().get() == 0; }, [&] { client.recv(0); }));
    client.activate();

    SArmedPlane owner(host, std::string("\nFlarePath = \"") + kFlares + "\"\n");
    SPlane other(host, flareConfig(CPipitAsType::config()), false, 101, kWheellessGid);
    ASSERT_TRUE(other->initKestrin());
    ASSERT_EQ(other->getPlaneType(), kWheellessType);
    ASSERT_TRUE(client.attach(*owner.plane));
    ASSERT_TRUE(client.attach(*other.plane));
    CCrewPerson pilot(host, 0x1c00, true);
    host.add(&pilot);
    ASSERT_TRUE(pilot.board(*owner.plane, false));
    // Both start on the ground where they stand.
    const double field[3] = {0, 0, 0}, beside[3] = {0, 0, 40};
    owner->setPosition(field);
    other->setPosition(beside);
    // The server runs and the aircraft are attached: the child may join.
    child.open();
    // The Pipit stands on its wheels; the wheelless type lies level at 0.48 m.
    EXPECT_LT(owner->getAeroplane()->getPointerToDynamicBody()->getPosition()[1], 3);
    EXPECT_EQ(other->getAeroplane()->getPointerToDynamicBody()->getPosition()[1], 0.48);
    EXPECT_EQ(other->getAeroplane()->getPointerToDynamicBody()->getPosition()[2], 40);

    // Its engine idles from the start: the engine animation publishes it.
    Kestrin::CEngine& engine = *owner->getAeroplane()->getPointerToEngine(0);
    engine.setRunning(0);

    auto tick = [&] {
        for (CPlane* plane : {static_cast<CPlane*>(owner.plane.get()), other.plane.get()})
        {
            plane->simulate(0.02f);
            plane->updateWorldTransforms();
            if (plane->takeChangedFlag())
                plane->sendNetworkState();
            plane->sendGunStatePacket();
            plane->rotateRenderRecords();
        }
        host.now += 0.02;
        client.recv(0);
        client.flush();
    };
    auto copyShows = [&](const std::string& line) {
        EXPECT_TRUE(waitFor([&] { return child.told(line) || child.exited(); }, tick, 30000))
            << line << "; told so far:\n"
            << child.report();
        return child.told(line);
    };

    ASSERT_TRUE(copyShows("guns ready, still hidden"));
    EXPECT_TRUE(child.told("hidden"));

    // The gear and an exterior argument show it (the owner's exterior
    // animation may have sent them already); an access door broken off.
    owner->setCommandByte(CMD_PLANE_GEAR_LEGS, 0, 1.0f, 4);
    owner->exterior[10200] = 0.5f;
    other->setCommandByte(CMD_PLANE_GEAR_LEGS, 0, 1.0f, 4);
    owner->exterior[13203] = 1.0f;
    EXPECT_TRUE(copyShows("shown"));
    EXPECT_FALSE(child.told("shown without its gear")) << child.report();
    EXPECT_TRUE(copyShows("on the ground"));
    EXPECT_TRUE(copyShows("door 13203 broken off"));

    // The owner's running engine runs at its speed on the copy.
    ASSERT_EQ(engine.getState(), Kestrin::CEngine::STATE_RUNNING);
    EXPECT_TRUE(copyShows("running engine at " + format("%.0f", engine.getRPM())));

    // The trigger held: the copy fires at the owner's quantised rate.
    owner->press(GunControl::kAllGunsFire + 1);
    tick();
    owner->hold(GunControl::kAllGunsFire + 1);
    float rateByte = 0;
    ASSERT_TRUE(waitFor([&] { return owner->getCommandByte(CMD_PLANE_GUN_SHOT, 0, &rateByte) && rateByte > 0; }, tick));
    EXPECT_TRUE(copyShows("fires at " + format("%.0f", rateByte / kShotRateScale) + " rounds a minute")) << child.report();
    owner->release(GunControl::kAllGunsFire + 1);
    tick();
    owner->idle();
    EXPECT_TRUE(copyShows("stopped firing"));

    // A flare of the owner's is launched once on the copy.
    ASSERT_TRUE(owner->launchSignalFlare(0.02, 1));
    EXPECT_TRUE(copyShows("one flare"));

    // The start in flight: level at its speed in the air, 500 m up.
    owner->setStartInAir(0);
    const double aloft[3] = {0, 500, 0};
    owner->setPosition(aloft);
    EXPECT_TRUE(copyShows("flying"));

    // The wing shot off falls from the copy too, and the child ends.
    const int32_t wing = itemIndex(*owner.plane, "WingL");
    ASSERT_GT(wing, 0);
    dynamic_cast<Kestrin::CItem*>(owner->getAeroplane()->getPointersToItems()[static_cast<size_t>(wing)])->setLife(0);
    ASSERT_TRUE(test_support::eventually([&] { return child.exited(); }, [&] { return child.report(); }, tick, 30000));
    EXPECT_EQ(child.status(), 0);
    const std::string& report = child.report();
    // The other copy rests where its owner rests beside it.
    const size_t other78 = report.find("type 78 at ");
    ASSERT_NE(other78, std::string::npos) << report;
    EXPECT_NEAR(std::stod(report.substr(other78 + 11)), other->getPosition()[1], 0.05) << report;
    EXPECT_NE(report.find(", 40.0\n", other78), std::string::npos) << report;
    EXPECT_NE(report.find("wing fell\nflares 4\n"), std::string::npos) << report;
    EXPECT_NE(report.find("wing gone\n"), std::string::npos) << report;

    pilot.uninit();
    host.objects.erase(pilot.getGID());
    client.detach(*other.plane);
    client.detach(*owner.plane);
    client.disconnect();
    server.stop();
}
