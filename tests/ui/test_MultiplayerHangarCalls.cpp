// The multiplayer hangar calls of the main host: the spawners and the
// objects of one, the chosen object set up in the hangar, closing and
// opening the hangar, and the status of a spawn request.
#include "MainHostFixture.h"

#include <cstring>

using namespace uitest;

namespace
{
using MultiplayerHangarCallsTest = MainHostTest;

// The spawners record as the simulation's answer leaves it: spawner 10 of
// type 3 with two aircraft.
void storeSpawners(CGameInterface& host)
{
    SUVarValuesTable objects;
    objects[-1]["cfg"] = "LuaScripts/WorldObjects/Planes/pipit.txt";
    objects[0]["skin"] = "red.dds";
    objects[-1]["cfg"] = "LuaScripts/WorldObjects/Planes/heron.txt";
    SUVarValuesTable spawners;
    spawners[-1]["id"] = 10;
    spawners[0]["spawnType"] = 3;
    spawners[0]["list"] = objects.getString(VARVAL_STRING);
    host.setSpawnerList(spawners.getString(VARVAL_STRING).c_str());
}

int32_t messageValue(const std::vector<uint8_t>& bytes)
{
    int32_t value = 0;
    if (bytes.size() >= sizeof(value))
        std::memcpy(&value, bytes.data(), sizeof(value));
    return value;
}
} // namespace

TEST_F(MultiplayerHangarCallsTest, SpawnersAreAskedOnceAndTheirListStays)
{
    call("onGetSpawners");
    EXPECT_EQ(m_link.take(), std::vector<std::string>{"postSimulationMessage 21 0"});
    EXPECT_EQ(SUVarValues(reply("setSpawners"))["STATUS"].getInt(), 0);
    call("onGetSpawners");
    EXPECT_TRUE(m_link.take().empty()) << "asked once while pending";
    take();
    storeSpawners(m_host);
    call("onGetSpawners");
    SUVarValues answer(reply("setSpawners"));
    EXPECT_EQ(answer["STATUS"].getInt(), 1);
    // The list stays for the hangar; the next call asks again.
    EXPECT_TRUE(m_host.m_spawners.hasvalue("list"));
    call("onGetSpawners");
    EXPECT_EQ(m_link.take(), std::vector<std::string>{"postSimulationMessage 21 0"});
}

TEST_F(MultiplayerHangarCallsTest, SpawnerInfoOnePendingRequestPerSpawner)
{
    // Without "id" spawner -1 is asked for.
    call("onGetSpawnerInfo");
    ASSERT_EQ(m_link.messages.size(), 1u);
    EXPECT_EQ(messageValue(m_link.messages.back()), -1);
    EXPECT_EQ(m_link.take(), std::vector<std::string>{"postSimulationMessage 22 4"});
    take();

    call("onGetSpawnerInfo", "id=5");
    call("onGetSpawnerInfo", "id=5"); // pending: nothing more
    call("onGetSpawnerInfo", "id=7");
    EXPECT_EQ(m_link.take(), (std::vector<std::string>{"postSimulationMessage 22 4", "postSimulationMessage 22 4"}));
    EXPECT_EQ(messageValue(m_link.messages.back()), 7);
    EXPECT_EQ(m_host.m_spawnerInfo["id"].getInt(), 7);
    take();

    // The answer goes out once; the next call asks again and meanwhile
    // sends the last objects with "STATUS" 0.
    m_host.setSpawnerObjects("objects-of-7", 7);
    call("onGetSpawnerInfo", "id=7");
    SUVarValues answer(reply("setSpawnerInfo"));
    EXPECT_EQ(answer["STATUS"].getInt(), 1);
    EXPECT_EQ(answer["objects"].getString(), "objects-of-7");
    EXPECT_TRUE(m_link.take().empty());
    call("onGetSpawnerInfo", "id=7");
    SUVarValues again(reply("setSpawnerInfo"));
    EXPECT_EQ(again["STATUS"].getInt(), 0);
    EXPECT_EQ(again["objects"].getString(), "objects-of-7");
    EXPECT_EQ(m_link.take(), std::vector<std::string>{"postSimulationMessage 22 4"});
}

TEST_F(MultiplayerHangarCallsTest, TheChosenObjectIsSetUpInTheHangar)
{
    // No spawners known: the default aircraft, found.
    call("onDogfightHangar", "creatorId=10&objectIndex=0");
    std::vector<std::string> calls = m_link.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind("setupHangarObject 3 ", 0), 0u) << calls[0];
    EXPECT_NE(calls[0].find("pipit.txt"), std::string::npos);
    EXPECT_EQ(reply("setDogfightHangar"), "STATUS=1");

    storeSpawners(m_host);
    call("onDogfightHangar", "creatorId=10&objectIndex=1");
    calls = m_link.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind("setupHangarObject 3 ", 0), 0u);
    EXPECT_EQ(SUVarValues(calls[0].substr(std::strlen("setupHangarObject 3 ")))["cfg"].getString(),
              "LuaScripts/WorldObjects/Planes/heron.txt");
    EXPECT_EQ(reply("setDogfightHangar"), "STATUS=1");

    // An unknown spawner, an index beyond its objects: nothing set up, its
    // objects asked for.
    for (const char* arguments : {"creatorId=11&objectIndex=0", "creatorId=10&objectIndex=2"})
    {
        call("onDogfightHangar", arguments);
        EXPECT_EQ(m_link.take(), std::vector<std::string>{"postSimulationMessage 22 4"}) << arguments;
        EXPECT_EQ(reply("setDogfightHangar"), "STATUS=0");
    }
}

TEST_F(MultiplayerHangarCallsTest, ClosingAndOpeningTheHangar)
{
    call("onDogfightHangarClose");
    call("onMultiPlayerHangarClose");
    EXPECT_EQ(m_link.take(), (std::vector<std::string>{"applyUserObjectSettings", "setHangarSceneShown 0",
                                                       "applyUserObjectSettings", "setHangarSceneShown 0"}));
    call("onMultiPlayerHangar");
    EXPECT_EQ(m_link.take(), (std::vector<std::string>{"showCurrentVehicle", "setHangarSceneShown 1"}));
}

TEST_F(MultiplayerHangarCallsTest, TheSpawnStatusIsAskedUntilTheRequestIsDecided)
{
    call("onSpawnDogfightPlane", "creatorId=10&creatorState=2&objectIndex=1");
    m_link.take();
    // Asked, and not again while that query has no answer.
    call("onGetSpawnRequestStatus");
    EXPECT_EQ(m_link.take(), std::vector<std::string>{"postSimulationMessage 18 0"});
    EXPECT_EQ(SUVarValues(reply("setSpawnRequestStatus"))["STATUS"].getInt(), 0);
    call("onGetSpawnRequestStatus");
    EXPECT_TRUE(m_link.take().empty());
    EXPECT_EQ(SUVarValues(reply("setSpawnRequestStatus"))["STATUS"].getInt(), 0);
    // Undecided: sent, and asked again at the next call.
    m_host.setSpawnRequestStatus("requestId=3&requestStatus=-1&requestTimeOut=0");
    call("onGetSpawnRequestStatus");
    EXPECT_EQ(m_link.take(), std::vector<std::string>{"postSimulationMessage 18 0"});
    EXPECT_EQ(SUVarValues(reply("setSpawnRequestStatus"))["STATUS"].getInt(), 0);
    // Decided: the answer once, then the record is empty again.
    m_host.setSpawnRequestStatus("requestId=3&requestStatus=0&requestTimeOut=0");
    call("onGetSpawnRequestStatus");
    EXPECT_TRUE(m_link.take().empty());
    SUVarValues decided(reply("setSpawnRequestStatus"));
    EXPECT_EQ(decided["STATUS"].getInt(), 1);
    EXPECT_EQ(decided["requestStatus"].getInt(), 0);
    EXPECT_TRUE(m_host.m_spawnRequestStatus.empty());

    // A new request, a time-out or a cancel forgets the last answer.
    for (const char* request : {"onSpawnDogfightPlane", "onRequestSpawnTimeout", "onCancelSpawnRequest"})
    {
        m_host.setSpawnRequestStatus("requestId=4&requestStatus=9");
        call(request);
        EXPECT_TRUE(m_host.m_spawnRequestStatus.empty()) << request;
    }
}
