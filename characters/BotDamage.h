#pragma once
// The damage part of a person: one life and one armour, with a head of its
// own and separate armour against explosions. A hit on a part whose name
// begins with the head prefix meets the head armour and life rates; an
// explosion meets the sphere-hit armour (the head's for a head part), at
// least the seat's crew protection, and adds pain to the physiology. The
// person's life is the authority: it is taken in before a hit and given
// back after.
#include "objects/ArmorBox.h"
#include "objects/DamageVariants.h"

#include <memory>
#include <string>

namespace SimulationSystem
{
class CBot;
class CBotPhysiology;

class CBotDamage : public CDamageCommObj
{
public:
    // The one-life part, then the head and sphere-hit values from the
    // body's configuration; the body copy is the part's own armour after.
    bool init(CFGREADER* config, CPhysicsBody* body) override;
    bool uninit() override;
    // Nothing unless vulnerable; the result is always cleared.
    void onHit(SHitResult* result, int32_t attackerId, const SShot* shot, const SHitRecord* hit, const double* position,
               const float* normal, const float* velocity, int32_t hitId) override;
    // Nothing unless every argument is given and the part is vulnerable.
    void onExplosion(const CBatchExplosion* explosion, const double* position, int32_t attackerId,
                     const SHitPart* shape, const double* target, const float* normal) override;

    // While the part's health is above 0: the life becomes 0, the health
    // command says 0 (status 0) and the person's life test runs. True.
    bool kill() override;

    // The pain of a charge (TNT equivalent, kg) at a distance (m):
    // 5 / (d^2 E^(-2/3)), or 1 when that divisor is not positive.
    static double explosionPain(double distance, float tntEquivalent);
    // The part's name begins with the configured head prefix.
    bool isHeadPart(const SHitPart* part) const;
    const std::string& getHeadPrefix() const { return m_HeadPrefix; }
    const SArmorSet& getBodyArmor() const { return m_Body; }
    const SArmorSet& getHeadArmor() const { return m_Head; }
    float getSphereHitArmor() const { return m_fSphereArmor; }
    float getSphereHitHeadArmor() const { return m_fSphereHeadArmor; }
    const CArmorBox* getSphereHitBox() const { return m_pSphereBox.get(); }
    const CArmorBox* getSphereHitHeadBox() const { return m_pSphereHeadBox.get(); }

private:
    // The person's life into the part, and back after a hit.
    void takeLife();
    void giveLife();

    CBot* m_pBot = nullptr;                     // not owned
    CBotPhysiology* m_pPhysiology = nullptr;     // not owned
    std::string m_HeadPrefix;
    SArmorSet m_Head{nullptr, 0, 100, 100};
    SArmorSet m_Body{nullptr, 0, 300, 300};
    std::unique_ptr<CArmorBox> m_pHeadBox;
    std::unique_ptr<CArmorBox> m_pSphereHeadBox;
    std::unique_ptr<CArmorBox> m_pSphereBox;
    float m_fSphereHeadArmor = 0;
    float m_fSphereArmor = 0;
};
} // namespace SimulationSystem
