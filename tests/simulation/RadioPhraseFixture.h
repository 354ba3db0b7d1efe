#pragma once
// The radio phrase tests' world: a thread that is not started, with the
// fixture's radio database (tests/simulation/data/radio), the language
// "eng", a mission manager with a flat 100 km map, a mission object and a
// chat whose generator reads the fixture's phrase tables. Bodies for the
// target and station tokens register with the thread.
#include "FakeMission.h"
#include "SimulationNeighbourDoubles.h"
#include "SimulationTestSupport.h"

#include "simulation/GameChat.h"
#include "simulation/GameMessages.h"
#include "simulation/RadioPhraseGenerator.h"

#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/common/VarValues.h"
#include "platform/mission/Mission.h"
#include "platform/sound/Sound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// A body with a detail type, a place, a velocity and optionally attach
// site 2, registered with the thread while it lives.
class CPhraseBody : public CTestBody
{
public:
    CPhraseBody(CRegistryThread& thread, int32_t gid, const char* detailType, double x, double y, double z,
                bool withSite = false)
        : CTestBody(gid, 77, &thread), m_Thread(thread)
    {
        std::string config = "object_name = PhraseBox\n";
        if (detailType)
            config += std::string("detail_type = ") + detailType + "\n";
        if (withSite)
            config += "attach 2 { position = 1, 0, 0 }\n";
        m_Reader.ParseText(config.c_str(), config.size(), "PhraseBox.txt");
        init(&m_Reader, SimulationSystem::SObjectAttr{});
        position[0] = x;
        position[1] = y;
        position[2] = z;
        thread.addObject(this, true);
    }
    ~CPhraseBody() override
    {
        m_Thread.unregisterObject(this);
        uninit();
    }
    const double* getPosition() const override { return position; }
    const float* getVelocity() const override { return velocity; }

    double position[3] = {};
    float velocity[4] = {};

private:
    CRegistryThread& m_Thread;
    CFGREADER m_Reader;
};

class RadioPhraseTest : public SimulationFolderTest
{
protected:
    static constexpr int32_t kChatId = 0x7000;
    // The fixture's templates speak in voice 7.
    static constexpr int32_t kTemplateVoice = 7;

    void SetUp() override
    {
        SimulationFolderTest::SetUp();
        std::string error;
        ASSERT_TRUE(sound.getRadioDatabase().load(GAME_TEST_FILE("/radio/PhraseChunks.radio"), error)) << error;
        MissionManagerSpace::Mission* missionData = manager.createMission();
        missionData->setCountryCoalition(101, 1);
        missionData->setCountryCoalition(201, 2);
        thread.setMissionManager(&manager);
        thread.setSoundManager(&sound);
        thread.setMission(&mission);
        const char language[] = "eng";
        thread.handleGameMessage(SimulationSystem::IN_MSG_LANGUAGE, reinterpret_cast<const uint8_t*>(language),
                                 sizeof(language));
        std::filesystem::create_directories("LuaScripts");
        std::filesystem::copy_file(GAME_TEST_FILE("/radio/PhraseChunks.cfg"), SimulationSystem::PHRASE_CONFIG_PATH,
                                   std::filesystem::copy_options::overwrite_existing);
        chat = std::make_unique<SimulationSystem::CGameChat>(kChatId, 0, &thread);
        ASSERT_NE(chat->getPhraseGenerator(), nullptr);
    }
    void TearDown() override
    {
        chat.reset();
        thread.setMission(nullptr);
        thread.setSoundManager(nullptr);
        thread.setMissionManager(nullptr);
        SimulationFolderTest::TearDown();
    }

    // A speaker or addressee record as the chat would build it.
    static SimulationSystem::SPhraseActor actor(int32_t id, int32_t country = 201)
    {
        SimulationSystem::SPhraseActor out;
        out.objectId = out.objectId2 = id;
        out.country = country;
        return out;
    }
    static SimulationSystem::SPhraseActor nobody() { return SimulationSystem::SPhraseActor{}; }

    struct SPhrase
    {
        std::vector<uint16_t> samples;
        int32_t byteCount = 0;
        int32_t priority = -1;
        std::string text;
    };
    // Both outputs of a template through the chat's generator, 128 bytes.
    SPhrase say(const char* name, const SimulationSystem::SPhraseActor& speaker,
                const SimulationSystem::SPhraseActor& addressee, const double* vector = nullptr,
                const SUVarValues* arguments = nullptr, int32_t capacity = 128)
    {
        SPhrase out;
        std::vector<uint8_t> buffer(static_cast<size_t>(capacity) + 1, 0xEE);
        SimulationSystem::CPhraseGenerator& generator = *chat->getPhraseGenerator();
        generator.generateSamples(buffer.data(), capacity, out.byteCount, out.priority, name, speaker, addressee,
                                  vector, arguments);
        out.samples.resize(static_cast<size_t>(out.byteCount) / 2);
        if (out.byteCount > 0)
            std::memcpy(out.samples.data(), buffer.data(), static_cast<size_t>(out.byteCount));
        EXPECT_EQ(buffer[static_cast<size_t>(capacity)], 0xEE) << "nothing is written past the capacity";
        generator.generateText(out.text, name, speaker, addressee, vector, arguments);
        return out;
    }
    // The sample ids of the keys with the country appended, in the voice.
    std::vector<uint16_t> ids(std::initializer_list<const char*> keys, int32_t country = 201,
                              int32_t voice = kTemplateVoice) const
    {
        std::vector<uint16_t> out;
        for (const char* key : keys)
        {
            const std::string full = key + std::to_string(country);
            const SoundEngine::SRadioSample* sample = sound.findRadioSample(full.c_str(), voice);
            EXPECT_NE(sample, nullptr) << full;
            if (sample)
                out.push_back(sample->sampleId);
        }
        return out;
    }
    // The text the fixture gives a run of keys: each after a blank.
    static std::string words(std::initializer_list<const char*> keys)
    {
        std::string out;
        for (const char* key : keys)
            out += std::string(out.empty() ? "" : " ") + key;
        return out;
    }

    CRegistryThread thread;
    MissionManagerSpace::MissionManager manager;
    CFakeMission mission;
    SoundEngine::ISoundManager sound;
    std::unique_ptr<SimulationSystem::CGameChat> chat;
};
