#pragma once
// The damage part of a body that is armoured as a whole: the armour value,
// the optional armour box, the two life rates a hit and an explosion's
// fragments are divided by, the firing factor and the flag that makes beam
// hits meet no armour, all read from the body's own configuration.
#include "objects/Damage.h"

#include <memory>
#include <string>
#include <vector>

namespace SimulationSystem
{
class CArmorBox;

// One place of a body that a hit or an explosion damages: where its life is
// kept, the armour box (none: the armour value), whether beam hits meet no
// armour, the armour an explosion meets (its own box, else its protection,
// else below 0: the hit's armour) and the two life rates.
struct SArmouredPlace
{
    float* m_pLife = nullptr; // null: nothing there takes damage
    const CArmorBox* m_pBox = nullptr;
    float m_fArmor = 0;
    bool m_bBeamHitZeroArmor = false;
    const CArmorBox* m_pSphereHitBox = nullptr;
    float m_fSphereHitProtection = -1;
    float m_fLifeRate = 1;
    float m_fLifeRateFrag = 1;
};

// The texts of every "damageablePart" variable of a block, in order (none
// without a block).
std::vector<std::string> readDamageableParts(const CFGREADER* reader);

class CArmoredDamage : public CDamage
{
public:
    CArmoredDamage();
    ~CArmoredDamage() override;

    // The base's hit; then, with a hit record, a normal, a velocity and a
    // shot, the place of the hit part loses the hit's life (not below 0).
    void onHit(SHitResult* result, int32_t attackerId, const SShot* shot, const SHitRecord* hit, const double* position,
               const float* normal, const float* velocity, int32_t hitId) override;
    // Nothing when any argument is missing; else the base's explosion, then
    // the blast and fragments on the place of the shape.
    void onExplosion(const CBatchExplosion* explosion, const double* position, int32_t attackerId,
                     const SHitPart* shape, const double* target, const float* normal) override;
    // Drops the armour box, then the base's uninit.
    bool uninit() override;
    float getLifeRateFrag() override { return m_fLifeRateFrag; }
    float getLifeRate() override { return m_fLifeRate; }
    float getArmor() override { return m_fArmor; }

    float getFiring() const { return m_fFiring; }
    bool getBeamHitZeroArmor() const { return m_bBeamHitZeroArmor != 0; }
    const CArmorBox* getArmorBox() const { return m_pArmorBox.get(); }

protected:
    // The place a part's damage goes to (a null life where the part takes
    // none), and what follows once a hit or an explosion met one.
    virtual SArmouredPlace placeOf(const SHitPart* part) = 0;
    virtual void onPlaceDamaged() {}
    // "Armor" (0), "LifeRate" (1), "LifeRateFrag" (1), "Firing" (1), the
    // "armorbox" block and "BeamHitZeroArmor" (false).
    void readArmor(const CFGREADER* reader);

    std::unique_ptr<CArmorBox> m_pArmorBox;
    float m_fArmor = 0;
    uint8_t m_bBeamHitZeroArmor = 0;
    float m_fLifeRate = 1;
    float m_fLifeRateFrag = 1;
    float m_fFiring = 1;
};
} // namespace SimulationSystem
