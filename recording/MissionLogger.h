#pragma once
// The mission event loggers: each takes the mission's events (2080-byte
// records, little-endian: int32 type, int32 tick, six int32 date and time
// fields, the type's payload from offset 32), keeps those its mode lets
// through, introduces the objects they name with type-12 events first,
// stamps each with the mission's tick, date and time, and writes all it
// holds into one file per flush.
//
// Text file: one line per event, "T:<tick> AType:<type> " and the type's
// fields ("%f" values with four decimals after rounding to single
// precision; a line break inside a text is written as a blank, so that no
// text starts a line), the first line "T:0 AType:15 VER:17".
// Binary file: per event int32 tick, uint8 type, uint16 payload length,
// the fields in order ("%f" float32, "%i" int32, "%s" uint32 length and the
// bytes), byte 0x0A; the first record 0, 15, 4, int32 17, 0x0A.
#include "simulation/MissionLogEvent.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace SimulationSystem
{
// The event records and their kinds (MLOG_*) are those the simulation writes.
constexpr size_t MISSION_LOG_EVENT_SIZE = kMissionLogEventSize;
constexpr int32_t MISSION_LOG_VERSION = 17;

// One event record.
struct SMissionLogEvent
{
    std::array<uint8_t, MISSION_LOG_EVENT_SIZE> bytes{};

    int32_t type() const { return i32(0); }
    int32_t tick() const { return i32(4); }
    int32_t i32(size_t offset) const;
    int16_t i16(size_t offset) const;
    uint8_t u8(size_t offset) const { return offset < bytes.size() ? bytes[offset] : 0; }
    float f32(size_t offset) const;
    double f64(size_t offset) const;
    // The text of a field of that size, up to its first zero.
    std::string text(size_t offset, size_t field) const;
    void putI32(size_t offset, int32_t value);
    void putI16(size_t offset, int16_t value);
    void putF64(size_t offset, double value);
    // Stored only when it fits the field with its terminator.
    bool putText(size_t offset, size_t field, const std::string& value);
};

// A value handed to writeRecord: the kind of the conversion that takes it.
struct SLogValue
{
    char kind = 'i'; // 'i' int32, 'f' floating, 's' text
    int32_t i = 0;
    double f = 0;
    std::string s;
};
using TLogValues = std::vector<SLogValue>;

// The line format and values of an event; false for a type without one.
bool formatMissionEvent(const SMissionLogEvent& event, const char*& format, TLogValues& values);

// What the loggers ask of the running mission and its objects.
struct SLogObject
{
    bool physicsBody = false;
    bool staticBody = false;
    bool terrainArray = false;
    int16_t country = 0;
    std::string name;      // the object's name
    std::string title;     // a body's title
    std::string partName;  // a static body's part for the asked keys
    int32_t parentId = -1; // a body's parent body
    uint32_t infoFlags = 0;
    uint32_t parentInfoFlags = 0;
    double position[3] = {0, 0, 0};
};

class IMissionLogSource
{
public:
    virtual ~IMissionLogSource() = default;
    virtual bool hasMission() const = 0;
    // The mission's tick count, date (year, month, day) and time (hour,
    // minute, whole seconds).
    virtual int32_t getMissionTick() const = 0;
    virtual void getMissionDate(int32_t date[6]) const = 0;
    // False for -1 or an id that names no object. The part name is that of
    // the keys.
    virtual bool findObject(int32_t id, int32_t key1, int32_t key2, SLogObject& out) const = 0;
    // The running mission's coalition of a country; -1 without a mission.
    virtual int32_t getCountryCoalition(int16_t country) const = 0;
    // The mission type of the mission manager's mission, 0 without one.
    virtual int32_t getMissionType() const = 0;
    // A message to the game thread.
    virtual void postOut(int32_t kind, int32_t a, int32_t b, const void* data, int32_t size) = 0;
};

class CMLogger
{
public:
    explicit CMLogger(IMissionLogSource& source);
    CMLogger(const CMLogger&) = delete;
    CMLogger& operator=(const CMLogger&) = delete;
    virtual ~CMLogger();

    // Writes the file and empties the buffer; without an open file nothing
    // is written and the events stay.
    virtual void flush();
    virtual void removeObject(int32_t objectId);
    virtual void setFileName(const std::string& name) { m_fileName = name; }
    // Events, introduced objects and tracked ids go; mode and name stay.
    virtual void reset();
    virtual void writeRecord(int32_t tick, int32_t type, const char* format, const TLogValues& values) = 0;

    void logEvent(const SMissionLogEvent& event);
    // 0 and 2: hits, damage, take-offs, landings and vehicle starts only of
    // a player's objects; 1 every event.
    void setMode(int32_t mode) { m_iMode = mode; }
    int32_t getMode() const { return m_iMode; }
    const std::string& getFileName() const { return m_fileName; }
    size_t getEventCount() const { return m_events.size(); }
    const std::vector<SMissionLogEvent>& getEvents() const { return m_events; }

protected:
    // Runs the base flush into a new file that then replaces the old one;
    // the events stay when the file cannot be written.
    void flushTo();
    std::FILE* m_pFile = nullptr;

private:
    void appendEvent(SMissionLogEvent event);
    bool acceptEvent(const SMissionLogEvent& event);
    bool playerTest(int32_t first, int32_t second);
    void registerObject(int32_t id, int32_t key1, int32_t key2);
    bool findRegisteredObject(int32_t id, int32_t key1, int32_t key2);
    bool isTracked(int32_t id);
    bool isNeutral(int32_t id) const;
    bool isTerrainArray(int32_t id) const;

    struct SRegistered
    {
        int32_t id;
        std::string country;
        int32_t key1;
        int32_t key2;
    };

    IMissionLogSource& m_source;
    int32_t m_iMode = 0;
    std::vector<SMissionLogEvent> m_events;
    std::vector<SRegistered> m_registered;
    std::vector<int32_t> m_tracked;
    std::string m_fileName = "mission.log";
};

class CMTextLogger : public CMLogger
{
public:
    using CMLogger::CMLogger;
    ~CMTextLogger() override;
    void flush() override { flushTo(); }
    void writeRecord(int32_t tick, int32_t type, const char* format, const TLogValues& values) override;
};

class CMBinLogger : public CMLogger
{
public:
    using CMLogger::CMLogger;
    ~CMBinLogger() override;
    void flush() override { flushTo(); }
    void writeRecord(int32_t tick, int32_t type, const char* format, const TLogValues& values) override;
};
} // namespace SimulationSystem
