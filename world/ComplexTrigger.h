#pragma once
// A complex trigger (type 19): a sphere, or a vertical cylinder, about a
// point that follows the vehicles, aircraft and paratroopers in it from tick
// to tick and tells the scenario processor what happens to them (spawned,
// entered, left, vanished, stood, took off, damaged, repaired, killed,
// dropped bombs, rockets, flares or cargo, delivered cargo, jumped, landed)
// as event codes 57..78, those its events filter selects. It replicates only
// its static state.
#include "world/StaticBody.h"

#include "objects/QuickVector.h"

#include <string>
#include <vector>

namespace SimulationSystem
{
// Bits of the events filter.
enum EComplexTriggerEvent : uint32_t
{
    CTE_SPAWNED = 1u << 0,
    CTE_ENTERED_SIMPLE = 1u << 1,
    CTE_ENTERED_ALIVE = 1u << 2,
    CTE_LEFT_SIMPLE = 1u << 3,
    CTE_LEFT_ALIVE = 1u << 4,
    CTE_FINISHED_SIMPLE = 1u << 5,
    CTE_FINISHED_ALIVE = 1u << 6,
    CTE_STATIONARY_ALIVE = 1u << 7,
    CTE_FINISHED_STATIONARY_ALIVE = 1u << 8,
    CTE_TOOK_OFF = 1u << 9,
    CTE_DAMAGED = 1u << 10,
    CTE_CRITICALLY_DAMAGED = 1u << 11,
    CTE_REPAIRED = 1u << 12,
    CTE_KILLED = 1u << 13,
    CTE_DROPPED_BOMBS = 1u << 14,
    CTE_FIRED_ROCKETS = 1u << 15,
    CTE_FIRED_FLARE = 1u << 16,
    CTE_DROPPED_CARGO = 1u << 17,
    CTE_DELIVERED_CARGO = 1u << 18,
    CTE_PARATROOPER_JUMPED = 1u << 19,
    CTE_PARATROOPER_LANDED = 1u << 20,
};
// The code an event bit reports: bit + 57 up to bit 16, bit + 58 from 17 on.
constexpr int32_t complexTriggerCode(int32_t bit) { return bit < 17 ? 57 + bit : 58 + bit; }

class CComplexTrigger : public CStaticBody
{
public:
    // One object in or near the zone.
    struct STracked
    {
        uint32_t id;
        CPhysicsBody* object; // null once the object left the world
        int32_t state;        // 0 new, 1 has stood still, 2 took off after standing
        int32_t kind;         // 2 an aircraft with info flag 256, else 1; 0 fresh
        float aliveTime;      // s with health above 0
        float stationaryTime; // s standing still
        float health;
        double stationaryStamp; // time of the last stationary event; -1: may fire
        double healthAtReport;
        double landingStamp; // time of a paratrooper's landing event; -1 none
        uint32_t flareCount;
    };
    // A bomb (0), rocket (1), cargo container (3) or paratrooper (4).
    struct SNewObject
    {
        uint32_t id;
        uint32_t ownerId;
        uint32_t kind;
    };
    using TTrackedList = CQuickVector<STracked, 16>;
    using TNewList = CQuickVector<SNewObject, 16>;

    CComplexTrigger(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CComplexTrigger() override;

    // The static body's init; enabled once it succeeds.
    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    // The static placement, with the translation at the point itself.
    void setPosition(const double position[3]) override;
    void update(float dt) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CComplexTrigger"; }

    // Copies the settings of the mission's complex trigger of that id;
    // anything else leaves the defaults (radius 0, no events).
    void bindMissionObject(int32_t missionObjectId);
    // The object left the world: its records keep their id, lose the object.
    void forgetObject(uint32_t objectId);

    // The settings (also for tests and the world creation).
    void setZoneRadius(double radius) { m_dRadius = radius; }
    void setCylinder(bool on) { m_bCylinder = on; }
    void setEventsFilter(uint32_t filter) { m_uEventsFilter = filter; }
    void setDamageReport(float step, bool threshold)
    {
        m_fDamageReport = step;
        m_bDamageThreshold = threshold;
    }
    void setChecks(bool vehicles, bool planes)
    {
        m_bCheckVehicles = vehicles;
        m_bCheckPlanes = planes;
    }
    void addCountry(int32_t country) { m_vCountries.push_back(country); }
    void addScriptFilter(const std::string& text) { m_vScripts.push_back(text); }
    void addNameFilter(const std::string& text) { m_vNames.push_back(text); }
    double getZoneRadius() const { return m_dRadius; }
    uint32_t getEventsFilter() const { return m_uEventsFilter; }
    int32_t getMissionObjectId() const { return m_iMissionObjectId; }
    const TTrackedList& getInner() const { return m_Inner; }
    const TTrackedList& getOuter() const { return m_Outer; }

    // The filter texts as compared: lower case, '\' as '/', at most 255 characters.
    static std::string normalised(const char* text);

private:
    const double* zoneCentre() const;
    bool passesCountry(const CPhysicsBody& body) const;
    static bool passesText(const std::vector<std::string>& filter, const char* text);
    bool isWithin(const CPhysicsBody& body, double distance) const;
    // The host's bodies, copied: nothing gathered here may change the
    // thread's list, but the walk must not depend on it. None without host.
    std::vector<CPhysicsBody*> candidateBodies() const;
    void collectObjects(double distance, TTrackedList& out) const;
    void collectNewObjects(TNewList& out) const;
    STracked freshRecord(CPhysicsBody& body) const;
    void stateChecks(float dt);
    void report(uint32_t bit);
    // Crossings of the zone's edge: each record of from that stands in near
    // but not in other reports simple, and alive too while it has health
    // (entered: inside now, near but not inside the tick before; left:
    // inside the tick before, near but not inside now).
    void reportCrossings(const TTrackedList& from, const TTrackedList& near, const TTrackedList& other, uint32_t simple,
                         uint32_t alive);

    std::vector<std::string> m_vScripts;
    std::vector<std::string> m_vNames;
    std::vector<int32_t> m_vCountries;
    bool m_bCylinder = false;
    double m_dRadius = 0;
    float m_fDamageReport = 0;
    bool m_bDamageThreshold = false;
    bool m_bCheckVehicles = false;
    bool m_bCheckPlanes = false;
    uint32_t m_uEventsFilter = 0;
    int32_t m_iMissionObjectId = -1;
    TTrackedList m_Outer, m_PrevOuter, m_Inner, m_PrevInner;
    TNewList m_New, m_PrevNew;
};
} // namespace SimulationSystem
