#pragma once
// The common settings of land and sea objects that the mission gives them:
// whether the AI may engage them, whether their ammunition is limited and
// whether they are removed after death. The AI skill goes to the crew,
// which the owning class knows.
#include <cstdint>

class CFGREADER;

namespace SimulationSystem
{
class CPhysicsBody;

class CCommObjProperties
{
public:
    virtual ~CCommObjProperties() = default;

    // Keeps the owner; every flag starts set.
    virtual void init(CFGREADER* config, CPhysicsBody* owner)
    {
        (void)config;
        m_pOwner = owner;
        m_bEngageable = m_bAmmoLimited = m_bDeleteAfterDeath = 1;
    }
    virtual void setAISkill(int32_t level) { (void)level; }
    virtual bool isEngageable() const { return m_bEngageable != 0; }
    virtual bool isAmmoLimited() const { return m_bAmmoLimited != 0; }
    virtual bool isDeleteAfterDeath() const { return m_bDeleteAfterDeath != 0; }
    virtual void setEngageable(uint8_t on) { m_bEngageable = on; }
    virtual void setAmmoLimited(uint8_t on) { m_bAmmoLimited = on; }
    virtual void setDeleteAfterDeath(uint8_t on) { m_bDeleteAfterDeath = on; }
    virtual float getMinAttackHealth() const { return 0; }
    // A vehicle's "MinMovementHealth": at or below it the vehicle can no
    // longer move; 0 for static land objects.
    virtual float getMinMovementHealth() const { return 0; }
    // The AI treats an object whose health is not above this as disabled.
    virtual float getDisableHealth() const { return 0; }

    CPhysicsBody* getPropertiesOwner() const { return m_pOwner; }

private:
    uint8_t m_bEngageable = 1;
    uint8_t m_bAmmoLimited = 1;
    uint8_t m_bDeleteAfterDeath = 0;
    CPhysicsBody* m_pOwner = nullptr; // not owned
};
} // namespace SimulationSystem
