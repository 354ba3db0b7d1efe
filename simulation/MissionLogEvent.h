#pragma once
// An event record of the mission log as the mission object writes it:
// 2080 bytes, zero unless written, the event's kind in the first 32-bit
// word and its fields from offset 32 on, little-endian.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace SimulationSystem
{
constexpr size_t kMissionLogEventSize = 2080;
constexpr size_t kMissionLogPayload = 32;
// The kinds of the events: the one list of what the mission object, the
// server and the report write and the loggers read.
constexpr int32_t MLOG_MISSION_START = 0;
constexpr int32_t MLOG_HIT = 1;
constexpr int32_t MLOG_DAMAGE = 2;
constexpr int32_t MLOG_KILL = 3;
constexpr int32_t MLOG_PLANE_STATE = 4;
constexpr int32_t MLOG_TAKEOFF = 5;
constexpr int32_t MLOG_LANDING = 6;
constexpr int32_t MLOG_MISSION_END = 7;
constexpr int32_t MISSION_LOG_AIRFIELD = 9;
constexpr int32_t MLOG_SPAWN = 10;
constexpr int32_t MISSION_LOG_GROUP = 11;
constexpr int32_t MLOG_OBJECT = 12;
constexpr int32_t MLOG_VERSION = 15;
constexpr int32_t MISSION_LOG_BOT_GONE = 16;
constexpr int32_t MLOG_PATH_SAMPLE = 17;
constexpr int32_t MISSION_LOG_BOT_EXIT = 18;
constexpr int32_t MLOG_ROUND_END = 19;
constexpr int32_t MLOG_PLAYER_JOINED = 20;
constexpr int32_t MLOG_PLAYER_LEFT = 21;
constexpr int32_t MLOG_VEHICLE_MOVES = 22;
constexpr int32_t MLOG_LAST_TYPE = 22;

class CMissionLogEvent
{
public:
    explicit CMissionLogEvent(int32_t kind) : m_Bytes(kMissionLogEventSize, 0) { put(0, kind); }

    template <class T> void put(size_t offset, const T& value)
    {
        if (offset + sizeof(value) <= m_Bytes.size())
            std::memcpy(m_Bytes.data() + offset, &value, sizeof(value));
    }
    // A text cut to a field of that size, always terminated within it.
    void putText(size_t offset, const char* text, size_t field)
    {
        if (!text || field == 0 || offset + field > m_Bytes.size())
            return;
        std::memcpy(m_Bytes.data() + offset, text, strnlen(text, field - 1));
    }
    void putByte(size_t offset, uint8_t value)
    {
        if (offset < m_Bytes.size())
            m_Bytes[offset] = value;
    }
    const std::vector<uint8_t>& bytes() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};
} // namespace SimulationSystem
