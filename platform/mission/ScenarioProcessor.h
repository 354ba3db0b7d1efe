#pragma once
// The scenario processor of a mission: runs the mission's logic objects
// once it is started, and reaches the game objects made for mission objects
// through the id resolver the simulation installs.
#include <cstdint>

namespace MissionManagerSpace
{
class MissionObject;
class MissionManager;

// Mission object id to the id of the game object made for it (-1: none).
class IGlobalIDResolver
{
public:
    virtual ~IGlobalIDResolver() = default;
    virtual int32_t resolveGID(int32_t missionObjectId) const = 0;
};

class MissionScenarioProcessor
{
public:
    explicit MissionScenarioProcessor(MissionManager& manager) : m_Manager(manager) {}
    // The mission's date and time of day as the mission last told it: year,
    // month, day, hour, minute, whole second; zeros until then.
    void setCurrentDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second)
    {
        const int32_t values[6] = {year, month, day, hour, minute, second};
        for (int i = 0; i < 6; ++i)
            m_aDateTime[i] = values[i];
    }
    const int32_t* getCurrentDateTime() const { return m_aDateTime; }

    void setIdResolver(IGlobalIDResolver* resolver) { m_pResolver = resolver; }
    IGlobalIDResolver* getIdResolver() const { return m_pResolver; }
    void startProcess() { m_bRunning = true; }
    // Stops the logic; the resolver is forgotten with it.
    void stopProcess();
    bool isProcessing() const { return m_bRunning; }
    // The mission object of that id, or null.
    MissionObject* getPointerById(int32_t id) const;
    // The game object id of a mission object: -1 without a resolver.
    int32_t resolveGID(int32_t id) const { return m_pResolver ? m_pResolver->resolveGID(id) : -1; }

private:
    MissionManager& m_Manager;
    int32_t m_aDateTime[6] = {};
    IGlobalIDResolver* m_pResolver = nullptr;
    bool m_bRunning = false;
};
} // namespace MissionManagerSpace
