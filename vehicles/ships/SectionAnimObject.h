#pragma once
// The hull sections of a ship with their visible life: a section smokes
// while its health is at or below "SmokeStartHealth" (and burns down slowly
// by "Firing" per second, repairing itself between "RegenerationMin" and
// "RegenerationMax"), explodes once and burns for "FireEffectTime" after it
// is destroyed (a fire that dies out within seconds under water), and shows
// a destruction value. The damage itself (health, armour, collision
// settings) is the sectioned damage component's; record i belongs to its
// section i.
#include "objects/AnimationVal.h"
#include "objects/DamageVariants.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SimulationSystem
{
class ISimulationHost;

struct SSectionAnimRecord
{
    float fireEffectTime = 100;
    float fireElapsed = 0;
    float drowningOffset = 0;
    float fireValue = 0;
    float smokeValue = 0;
    float destructionValue = 0;
    int32_t destructArg = 281;
    int32_t firingArg = 60100;
    int32_t smokeArgTotalNum = 1;
    int32_t smokeArgBase = 60000;
    float smokeStartHealth = 0.6f;
    double effectCoord[3] = {0, 0, 0};
    std::string explosionScript;
    uint8_t destroyedHandled = 0;
    uint8_t smokeStarted = 0;
    float sinceDestroyed = 0;
    float destructionDelay = 1;
    float regenerationMax = 1;
    float regenerationMin = 0.01f;
    float regenerationPercent = 0.01f;
    float firing = 0.01f;
};

// Places a named effect: first as a batch effect item (identity pose, the
// velocity, flag bit 2 when asked), else as a batch explosion item pointing
// up and credited to the attacker. An empty name, or one no batch handler
// carries, places nothing; false then.
bool placeShipEffect(ISimulationHost* host, const std::string& name, const double at[3], const float velocity[3],
                     int32_t attackerId, bool flagBit2);

class CSectionAnimObject : public CDamageObject
{
public:
    static constexpr size_t kMaxExplosionScript = 119;
    // Seconds before the end of the fire to which a drowned fire jumps.
    static constexpr float kDrownedFireRest = 20;

    // The sectioned damage's init, then one record per "Section" block.
    bool init(CFGREADER* config, CPhysicsBody* body) override;
    // The section step, then smoke, fire and destruction of every section.
    virtual void updateSections(float dt);
    // Destruction, smoke and fire arguments of every section.
    virtual void collectSectionArgs(TAnimationVals& list);
    virtual void onSmokeStarted() {}
    virtual bool isEffectAboveWater(int32_t section)
    {
        (void)section;
        return true;
    }
    // The explosion effect at the section's effect point.
    virtual void onSectionDestroyed(int32_t section);
    using CDamageObject::onSectionDestroyed;
    // Burning down and self-repair of every section; nothing while the
    // owner's life is gone.
    void burnAndRepair(float dt);

    // The world point of a hull-frame point; the body's transform here.
    virtual void sectionPointToWorld(const double local[3], double out[3]) const;
    // The owner's world velocity.
    virtual void sectionOwnerVelocity(float out[3]) const;

    const std::vector<SSectionAnimRecord>& getSectionRecords() const { return m_Records; }
    std::vector<SSectionAnimRecord>& sectionRecords() { return m_Records; }

private:
    void stepFire(SSectionAnimRecord& record, int32_t section, float dt);
    std::vector<SSectionAnimRecord> m_Records;
};
} // namespace SimulationSystem
