// The chat object's radio playback in a running mission: who hears a phrase
// and how, and a phrase played through the mission's phrase player and its
// sound object, whose timed samples report their end from a clock thread
// of their own.
#include "MissionPeers.h"

#include "simulation/GameChat.h"
#include "simulation/GameMessages.h"
#include "simulation/RadioPhraseGenerator.h"

#include "objects/Controlled.h"

#include "platform/sound/Sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace SimulationSystem;
using namespace missionpeers;

namespace
{
class CRadioBody : public CControlled
{
public:
    CRadioBody(int32_t gid, uint32_t hash, ISimulationHost* owner) : CControlled(gid, hash, owner, GOT_PLANE) {}
    void place(double x, double y, double z)
    {
        SBodyState& state = getWriteRecord().m_State;
        const double at[3] = {x, y, z};
        std::copy(at, at + 3, state.m_Position);
        computeLocalTransform();
        updateWorldTransforms();
    }
};

const bool g_playbackClasses = [] {
    registerCreator("RadioBody", &makeSimulationTestCreator<CNetCreator<CRadioBody>>);
    registerCreator("TestPlaybackChat", &makeSimulationTestCreator<CNetCreator<CGameChat>>);
    return true;
}();

constexpr const char* kBody = "LuaScripts/WorldObjects/RadioBody.txt";
constexpr const char* kChat = "LuaScripts/WorldObjects/PlaybackChat.txt";
constexpr const char* kRadioMission = "LuaScripts/WorldObjects/RadioMission.txt";

// The view of the test: its kind and the current view's radio value.
class CRadioViewCameras : public CFakeCameras
{
public:
    void update(float dt, SViewState& view) override
    {
        CFakeCameras::update(dt, view);
        view.cameraKind = kind;
    }
    int32_t getCurrentViewValue() const override { return viewValue; }
    uint8_t kind = 1;
    int32_t viewValue = 0;
};

float indicator(const CGameMission& mission, int32_t id)
{
    const SIndicatorEntry* entry = mission.getIndicatorMap().find(id);
    return entry ? entry->value : -1.0f;
}

// The sound library and the cameras outlive the machines and their missions.
struct SSoundLibrary
{
    SoundEngine::ISoundManager sounds;
    CRadioViewCameras cameras;
};

class PhrasePlaybackTest : protected SSoundLibrary, public MissionPeersTest
{
protected:
    void SetUp() override
    {
        server.thread.setSoundManager(&sounds);
        server.thread.setCameraManager(&cameras);
        MissionPeersTest::SetUp();
        // The shipped radio database and phrase tables, in English.
        const std::filesystem::path shipped = std::filesystem::path(GAME_TEST_DATA) / "../../../data";
        std::string error;
        ASSERT_TRUE(sounds.getRadioDatabase().load((shipped / "audio/MasterBank.radio").string().c_str(), error))
            << error;
        std::filesystem::copy_file(shipped / PHRASE_CONFIG_PATH, PHRASE_CONFIG_PATH,
                                   std::filesystem::copy_options::overwrite_existing);
        const char language[] = "eng";
        server.thread.handleGameMessage(IN_MSG_LANGUAGE, reinterpret_cast<const uint8_t*>(language), sizeof language);
        CActingAs acting(server.peer);
        chat = dynamic_cast<CGameChat*>(server.thread.createObject(kChat));
        listener = make();
        ASSERT_TRUE(chat && listener);
        listener->place(0, 3000, 0);
        listener->setLocalFlags(0x1);
        view();
    }
    const char* missionConfig() const override { return kRadioMission; }
    void writeFixtures() override
    {
        std::ofstream(kBody) << "class_name = RadioBody\n";
        std::ofstream(kChat) << "class_name = TestPlaybackChat\n";
    }
    CRadioBody* make()
    {
        CActingAs acting(server.peer);
        return dynamic_cast<CRadioBody*>(server.thread.createObject(kBody));
    }
    // The cameras write the view, as the thread's sound and view pass does.
    void view()
    {
        CActingAs acting(server.peer);
        server.thread.updateSoundAndView(0);
    }
    static SRadioActor actorOf(const CPhysicsBody* body, uint8_t coalition = 0)
    {
        SRadioActor actor;
        actor.objectId = actor.objectId2 = body->getGID();
        actor.coalition = coalition;
        std::memcpy(actor.position, body->getPosition(), sizeof actor.position);
        return actor;
    }
    // The sound library's clock, on a thread of its own.
    void runSoundClock(float seconds)
    {
        std::thread clock([this, seconds] { sounds.update(seconds); });
        clock.join();
    }

    CGameChat* chat = nullptr;
    CRadioBody* listener = nullptr;
};
} // namespace

TEST_F(PhrasePlaybackTest, TheListenerHearsHisOwnVoiceHisCrewAndTheRadioInRange)
{
    CRadioBody* crew = make();
    CRadioBody* near = make();
    CRadioBody* far = make();
    ASSERT_TRUE(crew && near && far);
    crew->setParent(listener);
    near->place(100000, 3000, 0); // within 150 km at 3000 m
    far->place(160000, 3000, 0);

    EXPECT_EQ(chat->hearPhrase(actorOf(listener)), PHRASE_OWN_VOICE);
    EXPECT_EQ(chat->hearPhrase(actorOf(crew)), PHRASE_INTERCOM);
    EXPECT_EQ(chat->hearPhrase(actorOf(near)), PHRASE_RADIO);
    EXPECT_EQ(chat->hearPhrase(actorOf(far)), 0);
    SRadioActor nobody;
    EXPECT_EQ(chat->hearPhrase(nobody), 0);

    // Another coalition, or a view that does not hear the radio: only the
    // crew is heard, at any coalition.
    EXPECT_EQ(chat->hearPhrase(actorOf(near, 2)), 0);
    EXPECT_EQ(chat->hearPhrase(actorOf(crew, 2)), PHRASE_INTERCOM);
    cameras.kind = 2;
    view();
    EXPECT_EQ(chat->hearPhrase(actorOf(near)), 0);
    cameras.viewValue = 1;
    EXPECT_EQ(chat->hearPhrase(actorOf(near)), PHRASE_RADIO);
    cameras.kind = 3;
    view();
    EXPECT_EQ(chat->hearPhrase(actorOf(listener)), 0);
    EXPECT_EQ(chat->hearPhrase(actorOf(crew)), PHRASE_INTERCOM);
    for (const uint8_t kind : {12, 14, 16})
    {
        cameras.kind = kind;
        view();
        EXPECT_EQ(chat->hearPhrase(actorOf(near)), PHRASE_RADIO) << int(kind);
    }

    // What is not heard is not queued.
    {
        CActingAs acting(server.peer);
        const uint16_t samples[1] = {5};
        chat->playRadioPhrase(actorOf(far), samples, 2, "far", 0, "far");
        chat->playRadioPhrase(actorOf(crew), samples, 2, "crew", 0, "crew");
    }
    EXPECT_EQ(chat->getPhraseQueue().getEntries().size(), 1u);
    EXPECT_EQ(chat->getPhraseQueue().getEntries().front()->kind, PHRASE_INTERCOM);

    // Low over the sea the range shrinks to 75 km.
    listener->place(0, 0, 0);
    near->place(80000, 0, 0);
    EXPECT_EQ(chat->hearPhrase(actorOf(near)), 0);
    // Without a listener nobody is heard, not even his crew.
    listener->setLocalFlags(0);
    EXPECT_EQ(chat->hearPhrase(actorOf(listener)), 0);
    EXPECT_EQ(chat->hearPhrase(actorOf(crew)), 0);

    crew->setParent(nullptr);
}

TEST_F(PhrasePlaybackTest, SamplesPlayThroughTheMissionAndMoveOnWithTheSoundsEndEvents)
{
    CRadioBody* speaker = make();
    ASSERT_NE(speaker, nullptr);
    speaker->place(10000, 3000, 0);
    sounds.setSampleLength(5, 0.5f);
    sounds.setSampleLength(6, 0.75f);
    {
        CActingAs acting(server.peer);
        const uint16_t samples[2] = {5, 6};
        chat->playRadioPhrase(actorOf(speaker), samples, 4, "Tally ho", 0, "tp_tally");
    }
    ASSERT_EQ(chat->getPhraseQueue().getEntries().size(), 1u);
    // The head starts on the chat's fifth step.
    for (int i = 0; i < 5; ++i)
        server.step();
    EXPECT_EQ(chat->getPhraseQueue().getPlayer(), static_cast<CPhrasePlayer*>(serverMission));
    EXPECT_FLOAT_EQ(indicator(*serverMission, 5002), 5);
    EXPECT_FLOAT_EQ(indicator(*serverMission, 5007), 0.9f); // the radio's effect
    // The mission's next tick hands the sample to its sound object.
    server.step();
    EXPECT_EQ(sounds.getTimedSoundCount(), 1u);

    runSoundClock(0.5f);
    EXPECT_EQ(sounds.getEndedSamples(), std::vector<uint16_t>{5});
    EXPECT_FLOAT_EQ(indicator(*serverMission, 5002), 5); // nothing moves until the tick
    server.step();
    EXPECT_FLOAT_EQ(indicator(*serverMission, 5002), 6);
    server.step();
    EXPECT_EQ(sounds.getTimedSoundCount(), 1u);

    runSoundClock(0.75f);
    server.step();
    EXPECT_FLOAT_EQ(indicator(*serverMission, 5007), 0); // the phrase has ended
    EXPECT_EQ(chat->getPhraseQueue().getEntries().size(), 1u);
    server.step();
    EXPECT_TRUE(chat->getPhraseQueue().getEntries().empty());
    EXPECT_EQ(sounds.getEndedSamples(), (std::vector<uint16_t>{5, 6}));
}

TEST_F(PhrasePlaybackTest, WithTheRadioOffOnlyTheCrewStaysQueued)
{
    CRadioBody* crew = make();
    CRadioBody* other = make();
    ASSERT_TRUE(crew && other);
    crew->setParent(listener);
    other->place(1000, 3000, 0);
    {
        CActingAs acting(server.peer);
        const uint16_t samples[1] = {5};
        chat->playRadioPhrase(actorOf(other), samples, 2, "radio", 0, "radio");
        chat->playRadioPhrase(actorOf(crew), samples, 2, "crew", 0, "crew");
    }
    chat->setRadioOn(false);
    server.step();
    EXPECT_EQ(chat->getPhraseQueue().getEntries().size(), 1u);
    EXPECT_EQ(chat->getPhraseQueue().getEntries().front()->templateName, "crew");
    crew->setParent(nullptr);
}

TEST_F(PhrasePlaybackTest, APhraseSentHereIsComposedAndQueuedAsTheListenerHearsIt)
{
    CRadioBody* speaker = make();
    CRadioBody* crew = make();
    ASSERT_TRUE(speaker && crew);
    speaker->getAttr().m_CountryID = 101;
    crew->getAttr().m_CountryID = 101;
    speaker->place(1000, 3000, 0);
    crew->setParent(listener);
    {
        CActingAs acting(server.peer);
        server.thread.sendChatMessage("tp_roger", speaker->getGID(), -1, nullptr, 0, -1, nullptr, false);
        // Meant for those aboard: another craft's gunner is not heard, the own crew is.
        server.thread.sendChatMessage("tg_infire", speaker->getGID(), -1, nullptr, 4, -1, nullptr, false);
        server.thread.sendChatMessage("tg_underattack", crew->getGID(), -1, nullptr, 4, -1, nullptr, false);
        server.thread.sendChatMessage("no_such_template", speaker->getGID(), -1, nullptr, 0, -1, nullptr, false);
    }
    const auto& entries = chat->getPhraseQueue().getEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->templateName, "tp_roger");
    EXPECT_EQ(entries[0]->kind, PHRASE_RADIO);
    EXPECT_EQ(entries[0]->speaker.objectId, speaker->getGID());
    EXPECT_FALSE(entries[0]->text.empty());
    EXPECT_GT(entries[0]->size, 0);
    EXPECT_EQ(entries[1]->templateName, "tg_underattack");
    EXPECT_EQ(entries[1]->kind, PHRASE_INTERCOM);
    crew->setParent(nullptr);
}

// A tank commander's order, as his vehicle voices it, is heard on the radio
// in the shipped words.
TEST_F(PhrasePlaybackTest, ACommandersOrderIsSaidOnTheRadioByHisVehicle)
{
    CRadioBody* vehicle = make();
    CRadioBody* tank = make();
    ASSERT_TRUE(vehicle && tank);
    vehicle->getAttr().m_CountryID = 101;
    vehicle->place(1000, 3000, 0);
    tank->place(1050, 3000, 0);
    {
        CActingAs acting(server.peer);
        const float point[4] = {1150, 0, 1950, 0};
        server.thread.sendCommandPhrase("cmdr_tank_halt", vehicle->getGID(), tank->getGID(), point, "who=2&unit=3");
    }
    const auto& entries = chat->getPhraseQueue().getEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->templateName, "cmdr_tank_halt");
    EXPECT_EQ(entries[0]->kind, PHRASE_RADIO);
    EXPECT_EQ(entries[0]->speaker.objectId, vehicle->getGID());
    EXPECT_EQ(entries[0]->text, "Tank, halt!");
}
