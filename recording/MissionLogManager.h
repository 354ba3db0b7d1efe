#pragma once
// The mission log manager: owns the text logger (when "system\mission_text_log"
// was set at its making) and the binary logger for the simulation thread's
// life, routes the mission's events to them, writes the log parts the
// mission cuts ("<name>.txt" in "system\text_log_folder", "<name>.mlg" in
// "system\bin_log_folder"; a folder is put before the name as it stands),
// tells the game thread of each binary part (message 13: the path, the part
// index, kind << 24 | mission type), keeps a reply text per part with the
// players' flight paths, and deletes the old binary parts at its making, at
// each mission start and at its end unless "system\keep_binary_log" is set.
//
// A path text: "x,y,z,type,time" then "|x,y,z,0,seconds" per sample.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "recording/MissionLogger.h"
#include "simulation/SimulationNeighbours.h"

namespace SimulationSystem
{
class CSimulationThread;

constexpr int32_t OUT_MSG_BINARY_LOG_PART = 13;

class CMissionLogManager : public IMissionLogManager
{
public:
    explicit CMissionLogManager(IMissionLogSource& source);
    ~CMissionLogManager() override;

    void reset(int32_t missionType) override;
    void logEvent(const uint8_t* record, size_t size) override;
    void logEvent(const SMissionLogEvent& event);
    // What every event is also handed to as it comes (the flight record's
    // events); an empty one for none.
    void setEventObserver(std::function<void(const SMissionLogEvent&)> observer) { m_eventObserver = std::move(observer); }
    void writeLogPart(int32_t partIndex, const std::string& name, int32_t kind) override;
    void writeNextLogPart(int32_t kind) override;
    void setEntryText(int32_t partIndex, const std::string& text) override;
    std::string getEntryText(int32_t partIndex) const override;
    void removeEntry(int32_t objectId) override;
    // The players' paths into the "players" table of a key/value text.
    std::string addWayPoints(const std::string& text) const;
    void purgeBinaryLogs();

    // 0 for the types 0, 3, 701-703, 801-803 and 903; 2 for 1, 2 and 4; else 1.
    static int32_t modeOfMissionType(int32_t missionType);

    CMTextLogger* getTextLogger() const { return m_pText.get(); }
    CMBinLogger* getBinaryLogger() const { return m_pBinary.get(); }
    const std::map<std::string, std::string>& getPaths() const { return m_paths; }

private:
    std::function<void(const SMissionLogEvent&)> m_eventObserver;
    void addPathSample(const SMissionLogEvent& event);

    IMissionLogSource& m_source;
    std::unique_ptr<CMTextLogger> m_pText;
    std::unique_ptr<CMBinLogger> m_pBinary;
    std::map<int32_t, std::string> m_partTexts;
    std::map<std::string, std::string> m_paths;
    std::string m_partName; // the mission's part name, fixed at its first part
    int32_t m_iNextPart = 0;
};

// The loggers' view of a simulation thread: its mission object, objects
// and outgoing queue.
class CSimulationLogSource : public IMissionLogSource
{
public:
    explicit CSimulationLogSource(CSimulationThread& thread) : m_thread(thread) {}

    bool hasMission() const override;
    int32_t getMissionTick() const override;
    void getMissionDate(int32_t date[6]) const override;
    bool findObject(int32_t id, int32_t key1, int32_t key2, SLogObject& out) const override;
    int32_t getCountryCoalition(int16_t country) const override;
    int32_t getMissionType() const override;
    void postOut(int32_t kind, int32_t a, int32_t b, const void* data, int32_t size) override;

private:
    CSimulationThread& m_thread;
};
} // namespace SimulationSystem
