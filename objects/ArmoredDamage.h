#pragma once
// The damage part of a body that is armoured as a whole: the armour value,
// the optional armour box, the two life rates a hit and an explosion's
// fragments are divided by, the firing factor and the flag that makes beam
// hits meet no armour, all read from the body's own configuration.
#include "objects/Damage.h"

#include <memory>

namespace SimulationSystem
{
class CArmorBox;

class CArmoredDamage : public CDamage
{
public:
    CArmoredDamage();
    ~CArmoredDamage() override;

    // Drops the armour box, then the base's uninit.
    bool uninit() override;
    float getLifeRateFrag() override { return m_fLifeRateFrag; }
    float getLifeRate() override { return m_fLifeRate; }
    float getArmor() override { return m_fArmor; }

    float getFiring() const { return m_fFiring; }
    bool getBeamHitZeroArmor() const { return m_bBeamHitZeroArmor != 0; }
    const CArmorBox* getArmorBox() const { return m_pArmorBox.get(); }

protected:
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
