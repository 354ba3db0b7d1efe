#pragma once
// The light stand-in of a far-away aircraft, ship or submarine: drawn at
// the pose of its track in the mission's state stream, it shows two packed
// animation values of the real object and its float hooks (points that
// follow the terrain under them, such as a ship's waterline).
#include "objects/PhysicsBody.h"

#include "world/Radar.h"

#include <cstdint>
#include <vector>

namespace SimulationSystem
{
class CDistantLOD : public CPhysicsBody
{
public:
    struct SFloatHook
    {
        float x, y, z; // body frame
        int32_t argumentId;
        uint8_t mode; // 1: the landscape query of mode 14, else 6
    };

    CDistantLOD(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CDistantLOD"; }

    // "DLODArgs" (up to two argument ids) and the "floathook" entries (x, y,
    // z, argument id, mode), then the body's own keys.
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    void update(float timeStep) override;
    void fillRootRenderState(SBodyRenderRecord& record) override;
    void collectArgValues(TAnimationVals& list) override;

    void setSourceId(int32_t gid) { m_iSourceId = gid; }
    int32_t getSourceId() const { return m_iSourceId; }
    // The stream keeper whose tracks it follows; null: it keeps its pose.
    void setRadar(CRadar* radar) { m_pRadar = radar; }
    const CRadar::STrack* getTrack() const { return m_pTrack; }
    const std::vector<SFloatHook>& getFloatHooks() const { return m_Hooks; }
    int32_t getArgumentId(int i) const { return m_ArgIds[i]; }

private:
    float m_Values[2] = {0, 0};
    int32_t m_ArgIds[2] = {0, 0};
    int32_t m_iSourceId = -1;
    const CRadar::STrack* m_pTrack = nullptr; // found anew every tick
    CRadar* m_pRadar = nullptr;               // not owned
    std::vector<SFloatHook> m_Hooks;
    double m_Position[3] = {0, 0, 0}; // the last pose shown
    float m_Orientation[4] = {0, 0, 0, 1};
    uint8_t m_bHasPose = 0;
};

// A plain physics body without behaviour of its own.
class CDummyObject : public CPhysicsBody
{
public:
    CDummyObject(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CDummyObject"; }
};
} // namespace SimulationSystem
