#include "objects/ArmoredDamage.h"

#include "objects/ArmorBox.h"

#include "platform/common/CfgReader.h"

namespace SimulationSystem
{
CArmoredDamage::CArmoredDamage() = default;
CArmoredDamage::~CArmoredDamage() = default;

void CArmoredDamage::readArmor(const CFGREADER* reader)
{
    m_fArmor = reader->GetVarFloat("Armor", 0.0f);
    m_fLifeRate = reader->GetVarFloat("LifeRate", 1.0f);
    m_fLifeRateFrag = reader->GetVarFloat("LifeRateFrag", 1.0f);
    m_fFiring = reader->GetVarFloat("Firing", 1.0f);
    const CFGREADER* box = reader->GetBlock("armorbox");
    m_pArmorBox = box ? std::make_unique<CArmorBox>(box) : nullptr;
    m_bBeamHitZeroArmor = reader->GetVarBoolean("BeamHitZeroArmor", false) ? 1 : 0;
}

bool CArmoredDamage::uninit()
{
    m_pArmorBox.reset();
    return CDamage::uninit();
}
} // namespace SimulationSystem
