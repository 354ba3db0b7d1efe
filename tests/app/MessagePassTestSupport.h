#pragma once
// Helpers of the simulation-message pass tests: a root object with a main UI
// host and a simulation thread whose outgoing queue the test fills, payloads
// built byte by byte, the posts the root object makes to the simulation
// thread, and a running simulation thread whose mission object records the
// finished media it is told of.
#include "GameThreadTestSupport.h"
#include "SimulationDoubles.h"

#include "app/SimulationMessages.h"
#include "simulation/GameMissionLink.h"
#include "simulation/SimulationThread.h"

#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace passtest
{
// Little-endian payload writer.
class CBytes
{
public:
    CBytes& u8(uint8_t v)
    {
        m_bytes.push_back(v);
        return *this;
    }
    CBytes& u16(uint16_t v) { return raw(&v, 2); }
    CBytes& i32(int32_t v) { return raw(&v, 4); }
    CBytes& u32(uint32_t v) { return raw(&v, 4); }
    CBytes& f32(float v) { return raw(&v, 4); }
    CBytes& f64(double v) { return raw(&v, 8); }
    CBytes& zeros(size_t n)
    {
        m_bytes.insert(m_bytes.end(), n, 0);
        return *this;
    }
    // The characters and a terminating zero.
    CBytes& text(const std::string& t)
    {
        raw(t.data(), t.size());
        return u8(0);
    }
    // A fixed-size field: the text cut to it, zero-filled.
    CBytes& field(const std::string& t, size_t size)
    {
        const size_t used = std::min(t.size(), size);
        raw(t.data(), used);
        return zeros(size - used);
    }
    CBytes& raw(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
        return *this;
    }
    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    size_t size() const { return m_bytes.size(); }

private:
    std::vector<uint8_t> m_bytes;
};

// A mission object that keeps the finished media ids it is told of.
class CMediaMission : public SimulationSystem::IGameMission
{
public:
    void startSinglePlayerCraft() override {}
    void sendMediaFinished(int32_t id) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished.push_back(id);
    }
    void onPlayerQuit(int16_t) override {}
    int32_t getServerState() const override { return 0; }
    const SimulationSystem::CCraftSlot* getCraftSlots() const override { return nullptr; }
    int16_t getCraftSlotCount() const override { return 0; }
    const std::vector<SimulationSystem::SPlayerRecord>& getPlayers() const override { return m_players; }
    std::vector<int32_t> take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<int32_t> out;
        out.swap(m_finished);
        return out;
    }

private:
    std::mutex m_mutex;
    std::vector<int32_t> m_finished;
    std::vector<SimulationSystem::SPlayerRecord> m_players;
};

class MessagePassTest : public gametest::GameThreadTest
{
protected:
    void SetUp() override
    {
        GameThreadTest::SetUp();
        m_game.m_pSimulationThread = &m_simulation;
        m_host = useMainUI();
        m_host->setGameLink(&m_game.m_uiLink);
    }
    void TearDown() override
    {
        m_game.m_pSimulationThread = nullptr;
        if (m_running)
        {
            m_simulation.uninit();
            m_simulation.setMission(nullptr);
        }
        GameThreadTest::TearDown();
    }

    // Queues one message as the simulation thread posts it.
    void post(int32_t kind, int32_t value = 0, int32_t subKind = 0, const CBytes& data = CBytes())
    {
        SStructMessage message;
        message.kind = kind;
        message.param1 = value;
        message.param2 = subKind;
        message.size = static_cast<int32_t>(data.size());
        message.data = const_cast<uint8_t*>(data.bytes().data());
        ASSERT_TRUE(m_simulation.getOutQueue().PostOutMessage(message));
    }
    // One pass; the UI lines it caused.
    std::vector<std::string> pass()
    {
        m_game.processSimulationMessages();
        return takeTranscript();
    }
    // The messages the root object posted to the (not running) simulation
    // thread since the last call.
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> posted() { return gametest::drainPosts(m_simulation); }
    // The simulation thread runs and its mission object hears of finished
    // media (its inbound buffer is then the thread's own).
    void runSimulation()
    {
        m_simulation.setMission(&m_mission);
        ASSERT_TRUE(m_simulation.init(nullptr, 1.0f));
        m_running = true;
    }
    void enableSubtitles(bool on)
    {
        SSimulationSettings settings = m_game.m_uiLink.getSimulationSettings();
        settings.flags[SSimulationSettings::FLAG_SUBTITLES] = on ? 1 : 0;
        m_game.m_uiLink.setSimulationSettings(settings);
    }
    static float floatAt(const std::vector<uint8_t>& bytes, size_t offset)
    {
        float value = 0.0f;
        std::memcpy(&value, bytes.data() + offset, sizeof(value));
        return value;
    }
    static bool hasLine(const std::vector<std::string>& lines, const std::string& part)
    {
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    // The values of one column of a table the host sent ("" when absent).
    static std::string column(const std::vector<std::string>& lines, const std::string& table, const std::string& key)
    {
        const std::string prefix = "array root.cppConnector.batch." + table + "_" + key + "[0] = ";
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0)
                return line.substr(prefix.size());
        return {};
    }

    SimulationSystem::CSimulationThread m_simulation;
    CMediaMission m_mission;
    CGameInterface* m_host = nullptr;
    bool m_running = false;
};
// The pass in a single-player mission.
class SingleGamePassTest : public MessagePassTest
{
protected:
    void SetUp() override
    {
        MessagePassTest::SetUp();
        m_game.m_iGameState = GTS_SINGLE_GAME;
    }
};
} // namespace passtest
