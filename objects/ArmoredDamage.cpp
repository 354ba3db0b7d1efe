/*
 * Reads a damageable object's armour settings and takes life from the place that a hit or an
 * explosion strikes. Both handlers pass the event to CDamage, find the struck place with placeOf
 * and stop when it has no life to change. Otherwise they report the damage through onPlaceDamaged,
 * choose an armour value and work out the loss with the place's life rate.
 */
#include "objects/ArmoredDamage.h"

#include "objects/ArmorBox.h"

#include "platform/common/CfgReader.h"

#include <algorithm>

namespace SimulationSystem
{
CArmoredDamage::CArmoredDamage() = default;
CArmoredDamage::~CArmoredDamage() = default;

void CArmoredDamage::readArmor(const CFGREADER* reader)
{
    // reader must not be null. Absent keys give no armour and rates of 1.
    m_fArmor = reader->GetVarFloat("Armor", 0.0f);
    m_fLifeRate = reader->GetVarFloat("LifeRate", 1.0f);
    m_fLifeRateFrag = reader->GetVarFloat("LifeRateFrag", 1.0f);
    m_fFiring = reader->GetVarFloat("Firing", 1.0f);
    const CFGREADER* box = reader->GetBlock("armorbox");
    // Reading again from a block without an armorbox drops the box of the earlier reading.
    m_pArmorBox = box ? std::make_unique<CArmorBox>(box) : nullptr;
    m_bBeamHitZeroArmor = reader->GetVarBoolean("BeamHitZeroArmor", false) ? 1 : 0;
}

std::vector<std::string> readDamageableParts(const CFGREADER* reader)
{
    std::vector<std::string> parts;
    // A null reader gives an empty list. Repeated variables add up in file order and duplicates
    // stay: values "a", "b" and then "a" give a, b, a.
    for (int i = 0; reader && i < reader->GetAllVars(); ++i)
    {
        if (reader->GetVarID(i, "damageablePart") < 0)
            continue;
        const CFGVARIABLE* var = reader->GetVar(i);
        for (int k = 0; k < var->AllVals; ++k)
            parts.emplace_back(var->apVal[k]->Text);
    }
    return parts;
}

void CArmoredDamage::onHit(SHitResult* result, int32_t attackerId, const SShot* shot, const SHitRecord* hit,
                           const double* position, const float* normal, const float* velocity, int32_t hitId)
{
    // The base gets every hit, even one that lacks the data needed below; onExplosion checks its
    // pointers before calling the base.
    CDamage::onHit(result, attackerId, shot, hit, position, normal, velocity, hitId);
    if (!hit || !normal || !velocity || !shot)
        return;
    const SArmouredPlace place = placeOf(&hit->m_Part);
    if (!place.m_pLife)
        return;
    onPlaceDamaged();
    // The zero-armour flag wins over the box, and the box over the flat value. Life stops at 0: a
    // loss of 8 from 5 leaves 0, not -3.
    const float armour = place.m_bBeamHitZeroArmor ? 0.0f : place.m_pBox ? armorAt(place.m_pBox, normal) : place.m_fArmor;
    *place.m_pLife = std::max(*place.m_pLife - hitLifeLoss(*shot, normal, velocity, armour, place.m_fLifeRate), 0.0f);
}

void CArmoredDamage::onExplosion(const CBatchExplosion* explosion, const double* position, int32_t attackerId,
                                 const SHitPart* shape, const double* target, const float* normal)
{
    if (!explosion || !position || !shape || !target || !normal)
        return;
    CDamage::onExplosion(explosion, position, attackerId, shape, target, normal);
    const SArmouredPlace place = placeOf(shape);
    if (!place.m_pLife)
        return;
    onPlaceDamaged();
    // Sphere-hit armour comes first, from its own box or number. A negative result means none is
    // set and selects the ordinary armour: -1 falls through, while 0 is kept as real zero
    // protection.
    float armour = place.m_pSphereHitBox ? armorAt(place.m_pSphereHitBox, normal) : place.m_fSphereHitProtection;
    if (armour < 0)
        armour = place.m_pBox ? armorAt(place.m_pBox, normal) : place.m_fArmor;
    const SExplosionExposure exposure = computeExplosionExposure(position, target, normal);
    takeExplosion(*place.m_pLife, *explosion, exposure, shape, normal, armour, place.m_fLifeRate, place.m_fLifeRateFrag);
}

bool CArmoredDamage::uninit()
{
    m_pArmorBox.reset();
    return CDamage::uninit();
}
} // namespace SimulationSystem
