#pragma once
// A vehicle that stands where the mission placed it (GOT_STATIC_VEHICLE):
// it settles once onto the slope under it (no steeper than "MaxSlope"),
// takes collision damage from what runs into it at most once per
// "ColDamageDelay", smokes while damaged and burns down after death, and
// replicates its land state and its call sign and beacon channel (the
// static-state packet, slot 28). It is also the base of the moving ground
// vehicle.
#include "vehicles/LandObject.h"

namespace SimulationSystem
{
constexpr int STATIC_VEHICLE_SLOT = 28;
constexpr uint8_t STATIC_VEHICLE_PACKET_TYPE = 3;
constexpr size_t kStaticStateSize = 4;

// The land object's kinematic position, turn, mass and velocity into a
// render record, without blending.
void fillKinematicRecord(const CLandObject& object, SBodyRenderRecord& record);

class CStaticVehicle : public CLandObject
{
public:
    CStaticVehicle(int32_t gid, uint32_t configHash, ISimulationHost* owner, int32_t typeCode = 7);
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CStaticVehicle"; }

    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    void setEnabled(bool enabled) override;
    void registerPackets() override;
    void update(float timeStep) override;
    // The record takes the kinematic position, turn, mass and velocity as
    // they are, without blending.
    void interpolateNetState(SBodyRenderRecord& record) override;
    // The land state and the static state, once after a change.
    void sendMotionState(SBodyRenderRecord& record) override;
    void setOrientation(const float angles[4]) override;

    // A contact's impulse as the force of one 0.02 s tick; the impact's
    // force while vulnerable. Forests and passable block arrays are not
    // felt; a static object or block array only above 0.1 m.
    bool onContact(SContactPoint& contact) override;
    // Once per "ColDamageDelay": an impulse (force x 0.02) above
    // "ImpulseMinimumLevel" damages every element by impulse /
    // "ImpulseToDestroy".
    void applyImpactDamage(float force, const SContactPoint* contact) override;
    void collectDamageArgs(TAnimationVals& list) override;
    void updateFireAndSmoke(float timeStep) override;
    // The one-time placement on the slope from the third tick.
    void alignToGround(float timeStep) override;
    void updateContactPoints(double timeStep) override { (void)timeStep; }
    void updateGroundContact(double timeStep) override { (void)timeStep; }
    void sink(float timeStep) override { (void)timeStep; }

    // Call sign and beacon channel, as the mission loader sets them.
    void setCallSign(uint16_t callSign) { m_uCallSign = callSign; }
    void setBeaconChannel(uint8_t channel) { m_uBeaconChannel = channel; }
    uint16_t getCallSign() const { return m_uCallSign; }
    uint8_t getBeaconChannel() const { return m_uBeaconChannel; }
    void sendStaticState();
    // Takes exactly 4 bytes (call sign, beacon channel widened to 16 bits);
    // false, changing nothing, on fewer.
    bool receiveStaticState(CNetPacket* packet);

    const float* getContactImpulse() const { return m_ContactImpulse; }
    bool isPlaced() const { return m_bPlaced != 0; }
    int32_t getDamageCooldown() const { return m_iDamageCooldown; }
    int32_t getColDamageDelay() const { return m_iColDamageDelay; }
    float getImpulseToDestroy() const { return m_fImpulseToDestroy; }
    float getImpulseMinimumLevel() const { return m_fImpulseMinimumLevel; }

protected:
    // The contact impulse without damage: false when the contact is not
    // felt at all (the caller then stops).
    bool takeContactImpulse(SContactPoint& contact);
    // An impact's share of the elements' health (every element by its
    // sensitivity here).
    virtual void damageElementsByImpact(float amount, const SContactPoint* contact)
    {
        (void)contact;
        applyCollisionDamage(amount);
    }

    float m_fImpulseToDestroy = 25000;
    float m_fImpulseMinimumLevel = 15000;
    uint16_t m_uCallSign = 0;
    uint8_t m_uBeaconChannel = 0;
    uint8_t m_bStaticSendPending = 1;
    uint8_t m_bPlaced = 0;
    float m_ContactImpulse[3] = {0, 0, 0};
    int32_t m_iDamageCooldown = 0;
    int32_t m_iColDamageDelay = 50;
};
} // namespace SimulationSystem
