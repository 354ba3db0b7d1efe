// The mission's map and radio feeds on the loopback transport: the server's
// map objects reaching every client and game thread, the view packet, the
// spotter links, the radio phrase player's chat lines and indicators, the
// players' chat lines and the game thread's radio messages.
#include "MissionPeers.h"
#include "PlacedControlled.h"
#include "PostedMessages.h"

#include "simulation/GameChat.h"

#include "objects/Controlled.h"
#include "world/Spotter.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace SimulationSystem;
using namespace missionpeers;

namespace
{
using CMapBody = CPlacedControlled;
// The object type is a template argument, so one body class can stand in for planes, turrets,
// trucks and trash, and what the map lists by type is tested without a real vehicle.
template <int32_t Type> using CMapBodyOf = CPlacedControlledOf<Type>;

// The lambda runs while the globals are initialised, before gtest starts a test, so the names are
// registered by the time a fixture creates an object. The bool only gives it something to
// initialise. The names must match the class_name lines in writeFixtures; CSpotter is used there
// too but is not registered here.
const bool g_mapClasses = [] {
    registerCreator("MapPlane", &makeSimulationTestCreator<CNetCreator<CMapBodyOf<GOT_PLANE>>>);
    registerCreator("MapTurret", &makeSimulationTestCreator<CNetCreator<CMapBodyOf<GOT_VEHICLE_TURRET>>>);
    registerCreator("MapTruck", &makeSimulationTestCreator<CNetCreator<CMapBodyOf<GOT_VEHICLE>>>);
    registerCreator("MapTrash", &makeSimulationTestCreator<CNetCreator<CMapBodyOf<GOT_TRASH>>>);
    registerCreator("TestMapChat", &makeSimulationTestCreator<CNetCreator<CGameChat>>);
    return true;
}();

constexpr const char* kPlane = "LuaScripts/WorldObjects/MapPlane.txt";
constexpr const char* kTurret = "LuaScripts/WorldObjects/MapTurret.txt";
constexpr const char* kTruck = "LuaScripts/WorldObjects/MapTruck.txt";
constexpr const char* kTrash = "LuaScripts/WorldObjects/MapTrash.txt";
constexpr const char* kSpotter = "LuaScripts/WorldObjects/MapSpotter.txt";
constexpr const char* kChat = "LuaScripts/WorldObjects/MapChat.txt";

// What the thread posted of that kind; the rest is dropped.
std::vector<SPosted> outOfKind(CSimulationThread& thread, int32_t kind) { return ofKind(takePosted(thread), kind); }

using test_support::readFile;

// An id that was never set reads as -1, which keeps it apart from an indicator that was set to 0;
// several checks below expect exactly 0.
float indicator(const CGameMission& mission, int32_t id)
{
    const SIndicatorEntry* entry = mission.getIndicatorMap().find(id);
    return entry ? entry->value : -1.0f;
}

class MapFeedsTest : public MissionPeersTest
{
protected:
    // Paths are relative to the working directory, and an ofstream makes files but no directories,
    // so LuaScripts/WorldObjects has to exist when this runs.
    void writeFixtures() override
    {
        std::ofstream(kPlane) << "class_name = MapPlane\n";
        std::ofstream(kTurret) << "class_name = MapTurret\n";
        std::ofstream(kTruck) << "class_name = MapTruck\n";
        std::ofstream(kTrash) << "class_name = MapTrash\n";
        std::ofstream(kSpotter) << "class_name = CSpotter\n";
        std::ofstream(kChat) << "class_name = TestMapChat\n";
    }
    // Creates the object in the machine's own thread while acting as its peer. The cast gives null
    // when the path produced another class, so callers assert the result before they use it.
    template <class T = CMapBody> T* make(SMachine& machine, const char* path)
    {
        CActingAs acting(machine.peer);
        return dynamic_cast<T*>(machine.thread.createObject(path));
    }
    CGameChat* makeChat() { return make<CGameChat>(server, kChat); }
    // Empties all three queues by asking for kind -1 and ignoring the answer, so that posts from
    // the set-up steps are not counted by the checks that follow.
    void drainAll()
    {
        for (SMachine* machine : {&server, &first, &second})
            outOfKind(machine->thread, -1);
    }
};

// Keeps the order of the records, so comparing the result with a list checks the order of the map
// as well as its members.
std::vector<int32_t> idsOf(const std::vector<SMapObject>& objects)
{
    std::vector<int32_t> ids;
    for (const SMapObject& object : objects)
        ids.push_back(object.id);
    return ids;
}
} // namespace

TEST_F(MapFeedsTest, TheServersMapReachesEveryClientAndEveryGameThread)
{
    // Eight objects are made and four are to be listed: the disabled plane, the crewless turret,
    // the trash and the spotter without a living target must stay out.
    CMapBody* plane = make(server, kPlane);
    CMapBody* hidden = make(server, kPlane);
    CMapBody* turret = make(server, kTurret);
    CMapBody* gunner = make(server, kTurret);
    CMapBody* truck = make(server, kTruck);
    CMapBody* trash = make(server, kTrash);
    CSpotter* spotter = make<CSpotter>(server, kSpotter);
    CSpotter* orphan = make<CSpotter>(server, kSpotter);
    for (CPhysicsBody* body : std::initializer_list<CPhysicsBody*>{plane, hidden, turret, gunner, truck, trash, spotter, orphan})
        ASSERT_NE(body, nullptr);
    plane->setTitle("A title of more than nineteen characters");
    plane->getAttr().m_CountryID = 201;
    plane->setInfoFlags(plane->getInfoFlags() | 0x1);
    plane->setCommandValue(BODY_COMMAND_GROUP, 77, 2);
    plane->setCrewSitesClosed(true);
    hidden->setEnabled(false);
    gunner->setInfoFlags(gunner->getInfoFlags() | 0x1); // a player's turret is shown, a crewless one not
    // The 7 is set on the truck but is expected back as typeValue in the record of the spotter
    // linked to it.
    truck->setCommand(BODY_COMMAND_SPOTTER, 7.0f, 2);
    {
        CActingAs acting(server.peer);
        server.thread.addSpotterLink(truck->getGID(), spotter->getGID());
        server.thread.addSpotterLink(plane->getGID(), spotter->getGID()); // the first pair stays
        server.thread.addSpotterLink(-5, orphan->getGID());               // a target that is gone
    }
    stepAll(3);
    // Drained before the plane is moved, so what is left over from the set-up, with the plane at
    // its old place, cannot fail the comparison of whole records below.
    drainAll();
    plane->place(1000, 250, -500, 1.5f);
    {
        CActingAs acting(server.peer);
        serverMission->sendMapObjects();
    }
    stepAll(2);

    // The expected order is that of creation, which the fixed indices 0 (plane) and 3 (spotter)
    // below rely on.
    const std::vector<int32_t> listed = {plane->getGID(), gunner->getGID(), truck->getGID(), spotter->getGID()};
    EXPECT_EQ(idsOf(serverMission->getMapObjects()), listed);
    const SMapObject& shown = serverMission->getMapObjects()[0];
    EXPECT_EQ(shown.parentId, -1);
    EXPECT_EQ(shown.groupId, 77);
    EXPECT_EQ(shown.configHash, plane->getHashCode());
    EXPECT_FLOAT_EQ(shown.position[0], 1000);
    EXPECT_FLOAT_EQ(shown.position[2], -500);
    EXPECT_NEAR(shown.heading, 1.5f, 1e-5);
    // The title is cut to its first 19 characters, ending inside "than", and still has its
    // terminator, without which the string comparison would run on into the next field.
    EXPECT_STREQ(shown.title, "A title of more tha");
    EXPECT_EQ(shown.type, GOT_PLANE);
    EXPECT_EQ(shown.country, 201);
    // Two separate settings meet in this field: the closed crew sites and the info flag 0x1 set on
    // the plane above.
    EXPECT_EQ(shown.flags, MAP_OBJECT_SITES_LOCKED | MAP_OBJECT_PLAYER_CRAFT);
    EXPECT_EQ(shown.count, 0);
    const SMapObject& spotted = serverMission->getMapObjects()[3];
    EXPECT_EQ(spotted.targetId, truck->getGID());
    EXPECT_FLOAT_EQ(spotted.typeValue, 7.0f);
    EXPECT_EQ(spotted.flags, 0); // it spots nothing yet
    EXPECT_EQ(spotted.code, spotter->getCallSign());

    // Every machine's game thread gets the same records (a full state may
    // reach a client twice around its join); the clients hold them.
    for (SMachine* machine : {&server, &first, &second})
    {
        const std::vector<SPosted> posted = outOfKind(machine->thread, OUT_MSG_MAP_OBJECTS);
        ASSERT_FALSE(posted.empty()) << machine->index;
        for (const SPosted& list : posted)
        {
            EXPECT_EQ(list.a, 4);
            // Asserted, not just expected, because the memcmp below reads this many bytes from the
            // server's own list, which holds four records.
            ASSERT_EQ(list.data.size(), 4 * sizeof(SMapObject));
            EXPECT_EQ(std::memcmp(list.data.data(), serverMission->getMapObjects().data(), list.data.size()), 0);
        }
    }
    EXPECT_EQ(idsOf(first.mission()->getMapObjects()), listed);

    // An empty map replaces the clients' whole.
    for (CPhysicsBody* body : std::initializer_list<CPhysicsBody*>{plane, gunner, truck, spotter})
        body->setEnabled(false);
    {
        CActingAs acting(server.peer);
        // The truck is removed as well as disabled, so the spotter loses its target in the same
        // update in which the map becomes empty.
        server.thread.removeObject(truck);
        serverMission->sendMapObjects();
    }
    stepAll(2);
    EXPECT_TRUE(first.mission()->getMapObjects().empty());
    const std::vector<SPosted> posted = outOfKind(second.thread, OUT_MSG_MAP_OBJECTS);
    ASSERT_FALSE(posted.empty());
    // An empty map is still posted, with a count of 0 and no data. The last post is the one
    // checked, since more than one list may have arrived.
    EXPECT_EQ(posted.back().a, 0);
    EXPECT_TRUE(posted.back().data.empty());
}

TEST_F(MapFeedsTest, TheViewPacketGoesOnlyWithAPlaceToShow)
{
    stepAll(1);
    // Every 100th tick from the first.
    while (serverMission->getTickCount() % 100 != 1)
        server.step();
    // Counts what one call puts into the first client's queue. Nothing is stepped between the two
    // readings, so the difference comes from sendViewPacket alone, and the server stays on the
    // same tick from one call to the next.
    const auto sent = [this](const double view[3]) {
        const size_t before = first.peer.pending();
        CActingAs acting(server.peer);
        serverMission->setViewPosition(view);
        serverMission->sendViewPacket();
        return first.peer.pending() - before;
    };
    const double origin[3] = {0, 0, 0};
    const double elsewhere[3] = {10, 0, 0};
    EXPECT_EQ(sent(origin), 0u);
    EXPECT_EQ(sent(elsewhere), 1u);
    // The requested craft's place on the map stands in for a zero view.
    CMapBody* plane = make(server, kPlane);
    ASSERT_NE(plane, nullptr);
    plane->place(5, 5, 5);
    {
        CActingAs acting(server.peer);
        // The map is rebuilt first so that it holds the new plane; the view then finds the place
        // of the requested craft there. These messages are queued before the next count starts and
        // do not enter it.
        serverMission->sendMapObjects();
        serverMission->startStationList(plane->getGID());
    }
    EXPECT_EQ(serverMission->getRequestedCraft(), plane->getGID());
    EXPECT_EQ(sent(origin), 1u);
    server.step();
    // The same view was sent above; only the tick differs, having moved on from a remainder of 1
    // by 100.
    EXPECT_EQ(sent(elsewhere), 0u); // not a tick of the view
    stepAll(2);
}

TEST_F(MapFeedsTest, RadioLinesNameTheSpeakerAndTheIndicatorsFollowThePhrase)
{
    CGameChat* chat = makeChat();
    ASSERT_NE(chat, nullptr);
    stepAll(3);
    ASSERT_EQ(tableOf(serverMission), (std::vector<int32_t>{0, 1, 2}));
    std::strncpy(serverMission->players()[1].name, "Rookie", sizeof(SPlayerRecord::name));
    drainAll();

    SRadioActor speaker;
    // Client indices here are 0 to 2, so 7 matches no player and the line must use the speaker's
    // title. With objectId 1 further down, the name comes from the player table instead.
    speaker.objectId = 7;
    std::strncpy(speaker.title, "Red 1", sizeof(speaker.title));
    speaker.coalition = 2;
    speaker.position[0] = 120000;
    speaker.position[2] = 46000;
    {
        CActingAs acting(server.peer);
        serverMission->showPhraseText(speaker, "");
        serverMission->showPhraseText(speaker, "Tally ho");
        speaker.objectId = 1; // a player's client index
        serverMission->showPhraseText(speaker, "Going home");
    }
    const std::vector<SPosted> lines = outOfKind(server.thread, 34);
    // Three calls give two lines, because the empty text shows nothing.
    ASSERT_EQ(lines.size(), 2u);
    SUVarValues line;
    line.setString(lines[0].data);
    EXPECT_EQ(line.find("playerName")->getString(), "Red 1");
    EXPECT_EQ(line.find("playerObject")->getInt(), 7);
    EXPECT_EQ(line.find("chatString")->getString(), "Tally ho");
    EXPECT_EQ(line.find("playerSide")->getInt(), 2);
    EXPECT_EQ(line.find("target")->getInt(), -1);
    EXPECT_EQ(line.find("type")->getString(), "radio");
    line.setString(lines[1].data);
    EXPECT_EQ(line.find("playerName")->getString(), "Rookie");
    EXPECT_TRUE(outOfKind(first.thread, 34).empty()); // the own game thread only

    // Without a listener there is no noise; a listener at 1000 m hears the
    // speaker 120 km away at 0.8 x 1.5 of the radio's range.
    CMapBody* listener = make(server, kTrash);
    ASSERT_NE(listener, nullptr);
    {
        CActingAs acting(server.peer);
        serverMission->startPhraseSample(12, 3, speaker);
        EXPECT_FLOAT_EQ(indicator(*serverMission, 5003), 0);
        // The listener shares the speaker's z of 46000, so the ground distance is just the
        // difference in x, 120000 m. The local flag 0x1 set next is what makes this body the
        // listener.
        listener->place(0, 1000, 46000);
        listener->setLocalFlags(0x1);
        const SRadioNoise noise = chat->getRadioNoise(speaker);
        EXPECT_NEAR(noise.level, 1.2f, 1e-4);
        // The 166 km is the sum of the speaker's x and z, 120 + 46, not a distance to the
        // listener. Divided by 23 it gives 7.2, of which the seed keeps the whole 7; the shift
        // keeps its fraction.
        EXPECT_EQ(noise.seed, 7);             // 166 km / 23 km
        EXPECT_NEAR(noise.shift, 6.148f, 1e-3); // 166 km / 27 km
        listener->place(0, 3000, 46000);
        // At 3000 m the factor of 1.5 is gone and the bare 0.8 remains. The body is left at this
        // height on purpose for the next sample, whose 5003 must show the same value.
        EXPECT_NEAR(chat->getRadioNoise(speaker).level, 0.8f, 1e-3);

        serverMission->startPhraseSample(12, 3, speaker);
        EXPECT_FLOAT_EQ(indicator(*serverMission, 5002), 12);
        // The level of 5001 is only held to a range, 0.9 to 0.95, while 5002 repeats the first
        // argument exactly.
        EXPECT_GE(indicator(*serverMission, 5001), 0.9f);
        EXPECT_LE(indicator(*serverMission, 5001), 0.95f);
        EXPECT_NEAR(indicator(*serverMission, 5003), 0.8f, 1e-3);
        serverMission->startPhraseSample(12, 1, speaker); // heard aboard: no distance
        EXPECT_FLOAT_EQ(indicator(*serverMission, 5003), 0);

        // Back at 1000 m before the effects are set. All four effects are applied before anything
        // is checked, so the table below describes their combined result.
        listener->place(0, 1000, 46000);
        serverMission->setPhraseEffect(1, speaker);
        serverMission->setPhraseEffect(2, speaker);
        serverMission->setPhraseEffect(3, speaker);
        serverMission->setPhraseEffect(9, speaker);
    }
    const struct
    {
        // Indicators 5010 and 5011 repeat the seed 7 and the shift 6.148 worked out above for the
        // same speaker.
        int32_t id;
        float value;
    } effects[] = {{5005, 0.9f}, {5006, 0.9f}, {5007, 0.9f}, {5008, 1.0f}, {5009, 0.9f}, {5010, 7.0f}};
    for (const auto& e : effects)
        EXPECT_NEAR(indicator(*serverMission, e.id), e.value, 1e-4) << e.id;
    EXPECT_NEAR(indicator(*serverMission, 5011), 6.148f, 1e-3);
    EXPECT_EQ(serverMission->getIndicatorMap().find(5005)->flags, 0x100);
    // Clearing sets the indicators to 0 and does not remove them, as a missing one would read -1
    // here. The seed in 5010 outlives the clearing.
    serverMission->clearPhraseEffects();
    for (const int32_t id : {5005, 5006, 5007, 5009})
        EXPECT_FLOAT_EQ(indicator(*serverMission, id), 0) << id;
    EXPECT_FLOAT_EQ(indicator(*serverMission, 5010), 7.0f);
}

TEST_F(MapFeedsTest, PlayerChatReachesExactlyItsRecipientsAndTheLog)
{
    CGameChat* chat = makeChat();
    ASSERT_NE(chat, nullptr);
    std::filesystem::create_directories("logs");
    // The name given here is not the name on disk: the log is read back below as
    // logs/game.0.chatlog, with a number put in before the extension.
    ASSERT_TRUE(chat->openChatLog("logs/game.chatlog"));
    stepAll(3);
    ASSERT_GE(serverMission->getServerState(), GMS_LOBBY);
    ASSERT_LE(serverMission->getServerState(), GMS_STARTED);
    // The second client is put into coalition 1 and the first into group "7", so each kind of
    // recipient picks out a different machine. The group is stored as text, while the key that
    // selects it is the number 7.
    serverMission->players()[2].coalition = 1;
    std::strncpy(serverMission->players()[1].group, "7", sizeof(SPlayerRecord::group));
    drainAll();
    const auto line = [](const char* text) {
        SUVarValues record;
        record["playerName"] = "Host";
        record["chatString"] = std::string(text);
        record["playerSide"] = 1;
        record["recipients"] = 0;
        return record.getString();
    };
    const struct
    {
        // The kind says how the key is read: 0 ignores it, 1 takes a coalition, 2 a group, 3 a
        // client index. Kind 4 reaches nobody, though the line still has to appear in the log.
        int32_t kind;
        int32_t key;
        const char* text;
        bool first, second;
    } cases[] = {
        {0, 0, "to all", true, true},
        {1, 1, "to coalition 1", false, true},
        {1, 0, "to coalition 0", true, false}, // the host's own record is skipped
        {2, 7, "to group 7", true, false},
        {3, 2, "to the second", false, true},
        {3, 0, "to the host", false, false},
        {4, 1, "no player kind", false, false},
    };
    for (const auto& c : cases)
    {
        {
            CActingAs acting(server.peer);
            server.thread.deliverPlayerChat(line(c.text), c.kind, c.key);
        }
        stepAll(2);
        // Taking the posts also empties the queue, so each case starts clean and a late line from
        // an earlier case would show up as an extra one.
        EXPECT_EQ(outOfKind(first.thread, 34).size(), c.first ? 1u : 0u) << c.text;
        EXPECT_EQ(outOfKind(second.thread, 34).size(), c.second ? 1u : 0u) << c.text;
        EXPECT_TRUE(outOfKind(server.thread, 34).empty()) << c.text;
    }
    // Once the mission reports, the line goes only to the log.
    {
        CActingAs acting(server.peer);
        serverMission->setServerState(GMS_REPORT);
        server.thread.deliverPlayerChat(line("after the end"), 0, 0);
        // An empty line is sent to everybody as well; it must not arrive at a client either.
        server.thread.deliverPlayerChat("", 0, 0);
    }
    stepAll(2);
    EXPECT_TRUE(outOfKind(first.thread, 34).empty());
    {
        CActingAs acting(server.peer);
        // The chat is removed before its log is read, since lines still held in an open stream's
        // buffer might not be in the file yet.
        server.thread.removeObject(chat);
    }
    const std::string log = readFile("logs/game.0.chatlog");
    // Every line reads "TO ALL", even those sent to one player: the label agrees with the record's
    // recipients of 0, not with the kind passed to deliverPlayerChat.
    for (const auto& c : cases)
        EXPECT_NE(log.find(std::string("[\"Host\" COALITION 1 TO ALL]: ") + c.text + "\n"), std::string::npos) << c.text;
    EXPECT_NE(log.find("]: after the end\n"), std::string::npos);
}

TEST_F(MapFeedsTest, TheGameThreadsRadioMessageIsSpokenByThePlayersCraft)
{
    CGameChat* chat = makeChat();
    ASSERT_NE(chat, nullptr);
    stepAll(3);
    CMapBody* craft = make(server, kPlane);
    CMapBody* person = make(server, kTrash);
    ASSERT_TRUE(craft && person);
    person->setParent(craft);
    auto* firstChat = dynamic_cast<CGameChat*>(first.thread.getGameChat());
    ASSERT_NE(firstChat, nullptr);
    // Builds the message in three layers: the phrase is packed into a string, wrapped under "mas",
    // and put into chatString without the leading "mas=". The cut of four characters relies on
    // that key coming first. No y is given, so point[1] must read 0.
    const auto message = [](bool debug) {
        SUVarValues inner;
        inner["type"] = "tf_rtb_confirm";
        inner["debug"] = debug ? 1 : 0;
        inner["x"] = 1.5;
        inner["w"] = -4;
        SUVarValues wrapper;
        wrapper["mas"] = inner.getString();
        SUVarValues outer;
        outer["chatString"] = wrapper.getString().substr(4); // what follows "mas="
        outer["targetId"] = 1234;
        return outer.getString();
    };
    const auto send = [this](const std::string& text, uint8_t kind) {
        // Five bytes come before the text: the kind and four zeros. The text follows without a
        // terminator, so its end is known only from the payload size.
        std::vector<uint8_t> payload = {kind, 0, 0, 0, 0};
        payload.insert(payload.end(), text.begin(), text.end());
        CActingAs acting(server.peer);
        server.thread.handleGameMessage(47, payload.data(), payload.size());
    };
    send(message(false), 0); // nobody controls a person yet
    stepAll(2);
    EXPECT_TRUE(firstChat->getLastRadio().phraseName.empty());

    person->setLocalFlags(0x4);
    // The debug phrase has to be tried before the real one, since once a phrase has arrived the
    // name is no longer empty and this check would prove nothing.
    send(message(true), 0); // a debug phrase stays here
    stepAll(2);
    EXPECT_TRUE(firstChat->getLastRadio().phraseName.empty());
    send(message(false), 0);
    stepAll(2);
    const SRadioPacket& heard = firstChat->getLastRadio();
    EXPECT_EQ(heard.phraseName, "tf_rtb_confirm");
    // The speaker is the craft, the parent of the controlled person, not the person itself.
    EXPECT_EQ(heard.speakerId, craft->getGID());
    EXPECT_EQ(heard.targetId, 1234);
    EXPECT_DOUBLE_EQ(heard.point[0], 1.5);
    EXPECT_DOUBLE_EQ(heard.point[1], 0);
    EXPECT_DOUBLE_EQ(heard.point[3], -4);
    EXPECT_EQ(dynamic_cast<CGameChat*>(second.thread.getGameChat())->getLastRadio().phraseName, "tf_rtb_confirm");
    person->clearParent(); // it was never attached at a site
}
