#pragma once
// A capture flag (type 17): its height on the staff is its country's hold
// on the place. Objects of the coalitions in its capture zone raise it
// (the owner's side) or lower it (one other coalition); at the bottom it
// changes hands. Its cloth follows the wind; it shows its coalition and
// height through animation arguments and replicates its capture state.
#include "world/AirfieldInfo.h"
#include "world/Cloth.h"
#include "world/OwnArgs.h"
#include "world/StaticBody.h"

#include <array>

namespace SimulationSystem
{
class CFlag : public TOwnArgsBody<CStaticBody, CFlag>
{
public:
    CFlag(int32_t gid, uint32_t networkType, ISimulationHost* owner);

    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    void update(float dt) override;
    void networkUpdate(float timeStep, float delay) override;
    void onMissionCommand(int32_t sourceKey, const SScenarioMessage* message) override;
    void writeStaticState(CNetPacket* packet) override;
    void readStaticState(CNetPacket* packet) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CFlag"; }

    void loadFromMission(int32_t missionId);
    // The rate (per second) the zone's occupants move the flag at, the
    // leading coalition (-1 none) and the country that would take it.
    float computeCaptureRate(int32_t& winnerCountry, int32_t& leadingCoalition) const;
    bool isInCaptureZone(const CPhysicsBody& body) const;
    void setCountry(int16_t country);
    void setHeight(float height);
    SFlagInfo& fillStateRecord(SFlagInfo& info) const;

    float getHeight() const { return m_fHeight; }
    float getCaptureRate() const { return m_fRate; }
    int32_t getLeadingCoalition() const { return m_iLeading; }
    float getBlockThreshold() const { return m_fBlockThreshold; }
    double getRadius() const { return m_dRadius; }
    const SClothState& getCloth() const { return m_Cloth; }

private:
    friend class TOwnArgsBody<CStaticBody, CFlag>;
    int32_t coalitionOf(int16_t country) const;
    void report(int32_t kind, int32_t coalition = 0);
    void stepCloth(float dt);
    std::array<SAnimationVal, 6> ownArgs();
    // The state's fields after the body's, in their order on the wire: the
    // first three orientation angles, then the flag's own.
    template <class Self, class Angles, class Field>
    static void ownStateFields(Self& self, Angles& angles, Field&& field);

    SClothState m_Cloth{SClothState::FLAG};
    float m_fHeight = 0;
    float m_fReplicatedHeight = 0;
    float m_fDisplayedHeight = -1;
    float m_fSmoothing = 0.05f;
    float m_fRate = 0;
    int32_t m_iLeading = -1;
    float m_fSpeedFactor = 1;
    float m_fBlockThreshold = 0.5f;
    double m_dRadius = 1000;
    int32_t m_iFlagType = 0;
    bool m_bCountPlanes = true;
    bool m_bCountVehicles = true;
    float m_fStaffHeight = 100;
};
} // namespace SimulationSystem
