/*
 * Turns hits and explosions into lost health, either for an object with one life or for one made
 * of named sections. The single-life class describes the life, armour and rates in use through
 * placeOf, and answers with an empty place for a part that takes no damage. In the sectioned class
 * init builds the sections and the name map, onHit and onExplosion lower the health of the section
 * the part name leads to, and simulateSections folds those healths into one value and reports
 * destroyed sections. The total therefore stays at its old value until simulateSections runs.
 */
#include "objects/DamageVariants.h"

#include "objects/ArmorBox.h"
#include "objects/BatchObject.h"
#include "objects/PhysicsBody.h"

#include "platform/common/CfgReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
constexpr float kSectionDestroyed = 0.001f;
constexpr size_t kMaxConvexName = 79;
} // namespace

// --- one life ---

CDamageCommObj::CDamageCommObj() = default;
CDamageCommObj::~CDamageCommObj() = default;

bool CDamageCommObj::init(CFGREADER* config, CPhysicsBody* body)
{
    // A null body is refused only after the base init has run with it. The armour is then read
    // from the body's own configuration, while the damageable parts come from the config argument.
    if (!CArmoredDamage::init(config, body) || !body)
        return false;
    if (const CFGREADER* reader = body->getConfig())
    {
        readArmor(reader);
        // Taken after readArmor, so that the raw pointer refers to the box the component holds
        // from here on.
        m_pBoxInUse = m_pArmorBox.get();
    }
    for (std::string& part : readDamageableParts(config))
        m_DamageableParts.push_back(std::move(part));
    return true;
}

bool CDamageCommObj::uninit()
{
    // The raw pointer is dropped first, so it cannot outlive the box should the base release it.
    m_pBoxInUse = nullptr;
    return CArmoredDamage::uninit();
}

// Replaces the four values together, so a holder that wants to put them back has to take
// getArmorSet beforehand. The box is not owned and must live as long as it is in use.
void CDamageCommObj::setArmorSet(const SArmorSet& set)
{
    m_pBoxInUse = set.m_pBox;
    m_fArmor = set.m_fArmor;
    m_fLifeRate = set.m_fLifeRate;
    m_fLifeRateFrag = set.m_fLifeRateFrag;
}

bool CDamageCommObj::isDamageablePart(const SHitPart* part) const
{
    if (m_DamageableParts.empty())
        return true;
    // A missing part or name is replaced by an empty string, because comparing a std::string with
    // a null pointer is undefined. The match is exact, including case.
    const char* name = part && part->m_pName ? part->m_pName : "";
    return std::find(m_DamageableParts.begin(), m_DamageableParts.end(), name) != m_DamageableParts.end();
}

SArmouredPlace CDamageCommObj::placeOf(const SHitPart* part)
{
    if (!isDamageablePart(part))
        return {};
    // Hands out the address of m_fLife rather than its value, so the place is valid only while
    // this component lives.
    return {&m_fLife, m_pBoxInUse, m_fArmor, m_bBeamHitZeroArmor != 0, nullptr, -1.0f, m_fLifeRate, m_fLifeRateFrag};
}

void CDamageCommObj::decreaseLife(float amount)
{
    // With life 0.3 a loss of 0.5 gives 0, not -0.2; with life 0.9 an amount of -0.3 gives 1, not
    // 1.2.
    m_fLife = std::clamp(m_fLife - amount, 0.0f, 1.0f);
}

bool CDamageCommObj::kill()
{
    // The health command goes to the body only while there is health left, so killing an object
    // already at zero does not send it again. The base kill runs in both cases.
    if (getHealth() > 0)
    {
        m_fLife = 0;
        if (getBody())
            getBody()->setCommandValue(CMD_HEALTH, 0, CMD_STATE);
    }
    return CDamage::kill();
}

// --- sections ---

CDamageObject::CDamageObject()
{
    m_Sections.reserve(10);
}

CDamageObject::~CDamageObject() = default;

// A null block yields a section with the defaults of the struct. When an armour box is present,
// hits and explosions use it and ignore the flat "Armor" value.
SDamageSection CDamageObject::readSection(const CFGREADER* block)
{
    SDamageSection section;
    if (!block)
        return section;
    if (const CFGREADER* box = block->GetBlock("armorbox"))
        section.m_pArmorBox = std::make_shared<CArmorBox>(box);
    section.m_fArmor = block->GetVarFloat("Armor", 0.0f);
    section.m_fLifeRate = block->GetVarFloat("LifeRate", 1.0f);
    section.m_fLifeRateFrag = block->GetVarFloat("LifeRateFrag", 1.0f);
    section.m_fCollisionMinImpulse = block->GetVarFloat("CollisionMinImpulse", 10000.0f);
    section.m_fCollisionLifeRate = block->GetVarFloat("CollisionLifeRate", 100000.0f);
    section.m_bAlwaysColDamage = block->GetVarBoolean("AlwaysColDamage", false) ? 1 : 0;
    section.m_bInfluenceOnTotalHealth = block->GetVarBoolean("InfluenceOnTotalHealth", true) ? 1 : 0;
    return section;
}

bool CDamageObject::init(CFGREADER* config, CPhysicsBody* body)
{
    if (!CDamage::init(config, body) || !body)
        return false;
    // Sections, names and sums are rebuilt from nothing, so a second init does not add to the
    // results of the first.
    m_Sections.clear();
    m_Sections.reserve(10);
    m_SectionNames.clear();
    m_fTotalLifeRate = m_fTotalLifeRateFrag = m_fMaxArmor = 0;
    bool anyBlock = false;
    for (int i = 0; config && i < config->GetAllBlocks(); ++i)
    {
        const CFGREADER* block = config->GetBlock(i);
        if (config->GetBlockID(i, "Section") < 0)
            continue;
        anyBlock = true;
        m_Sections.push_back(readSection(block));
        const SDamageSection& section = m_Sections.back();
        std::string name = block->GetVarString("ConvexName", "");
        if (name.size() > kMaxConvexName)
            name.resize(kMaxConvexName);
        m_SectionNames.emplace(name, static_cast<int32_t>(m_Sections.size() - 1)); // the first of a name keeps it
        // The sums take in each section, even one whose name was already taken. For armour the
        // strongest section counts, not the sum: 5, 20 and 10 give 20.
        m_fTotalLifeRate += section.m_fLifeRate;
        m_fTotalLifeRateFrag += section.m_fLifeRateFrag;
        m_fMaxArmor = std::max(m_fMaxArmor, section.m_fArmor);
    }
    // The configuration itself, which may be null, then supplies the values, so a successful init
    // leaves at least one section.
    if (!anyBlock)
    {
        // One section that no convex name maps to: hits never find it.
        m_Sections.push_back(readSection(config));
        m_fTotalLifeRate = m_Sections[0].m_fLifeRate;
        m_fTotalLifeRateFrag = m_Sections[0].m_fLifeRateFrag;
        m_fMaxArmor = m_Sections[0].m_fArmor;
    }
    if (config)
    {
        m_bOneSectionMode = config->GetVarBoolean("OneSectionMode", false) ? 1 : 0;
        m_fSectionsHealthFactor = std::clamp(config->GetVarFloat("SectionsHealthPercent", 1.0f), 0.0f, 1.0f);
    }
    return true;
}

bool CDamageObject::uninit()
{
    m_Sections.clear();
    // Without this copy the next simulateSections after a new init sees different sizes and starts
    // from a fresh copy, instead of comparing with the healths of the former sections.
    m_PreviousSections.clear();
    return CDamage::uninit();
}

int32_t CDamageObject::findSection(const char* name) const
{
    // The null check is needed because the map key is a std::string, which must not be built from
    // a null pointer.
    const auto found = m_SectionNames.find(name ? name : "");
    return found == m_SectionNames.end() ? -1 : found->second;
}

void CDamageObject::onHit(SHitResult* result, int32_t attackerId, const SShot* shot, const SHitRecord* hit,
                          const double* position, const float* normal, const float* velocity, int32_t hitId)
{
    // The base sees the hit first and also when the checks below end the call, whereas onExplosion
    // checks its pointers before it calls the base.
    CDamage::onHit(result, attackerId, shot, hit, position, normal, velocity, hitId);
    if (!isVulnerable() || !hit || !normal || !velocity || !shot)
        return;
    const int32_t index = findSection(hit->m_Part.m_pName);
    if (index < 0)
        return;
    SDamageSection& section = m_Sections[index];
    const float armour = section.m_pArmorBox ? armorAt(section.m_pArmorBox.get(), normal) : section.m_fArmor;
    section.m_fHealth -= hitLifeLoss(*shot, normal, velocity, armour, section.m_fLifeRate);
    // Stops at zero, so surplus damage to one section cannot pull down the weighted sum of the
    // others.
    section.m_fHealth = std::max(section.m_fHealth, 0.0f);
}

void CDamageObject::onExplosion(const CBatchExplosion* explosion, const double* position, int32_t attackerId,
                                const SHitPart* shape, const double* target, const float* normal)
{
    if (!explosion || !position || !shape || !target || !normal)
        return;
    CDamage::onExplosion(explosion, position, attackerId, shape, target, normal);
    if (!isVulnerable())
        return;
    const int32_t index = findSection(shape->m_pName);
    if (index < 0)
        return;
    SDamageSection& section = m_Sections[index];
    const SExplosionExposure exposure = computeExplosionExposure(position, target, normal);
    const float armour = section.m_pArmorBox ? armorAt(section.m_pArmorBox.get(), normal) : section.m_fArmor;
    takeExplosion(section.m_fHealth, *explosion, exposure, shape, normal, armour, section.m_fLifeRate,
                  section.m_fLifeRateFrag);
}

// Works in three steps: the base step, the total health from the sections, then a comparison with
// the copy from the previous call to find sections that were destroyed in between.
void CDamageObject::simulateSections()
{
    CDamage::simulate();
    if (m_Sections.empty())
        return;
    if (m_bOneSectionMode)
    {
        // The weakest section decides. Healths 0.9, 0.2 and 0.6 give 0.6 if the second has its
        // influence flag off, and 0.2 if it is on. The flag of section 0 is not consulted.
        float health = m_Sections[0].m_fHealth;
        for (size_t i = 1; i < m_Sections.size(); ++i)
            if (m_Sections[i].m_bInfluenceOnTotalHealth)
                health = std::min(health, m_Sections[i].m_fHealth);
        m_fHealth = health;
    }
    else
    {
        // Average weighted by life rate: rates 1 and 3 with healths 1 and 0.5 give 0.25 + 0.375 =
        // 0.625, and a factor of 0.8 makes that 0.5. The test avoids a division by zero; the
        // health is then 0.
        float health = 0;
        if (m_fTotalLifeRate > 0)
            for (const SDamageSection& section : m_Sections)
                health += section.m_fLifeRate / m_fTotalLifeRate * section.m_fHealth;
        m_fHealth = health * m_fSectionsHealthFactor;
    }
    // On the first call, or after the number of sections changed, both sides become equal, so this
    // pass reports no destruction unless the callback itself changes sections.
    if (m_PreviousSections.size() != m_Sections.size())
        m_PreviousSections = m_Sections;
    // A derived class may change the sections in onSectionDestroyed: every
    // index is checked against both vectors again.
    for (size_t i = 0; i < m_Sections.size() && i < m_PreviousSections.size(); ++i)
    {
        // Only the crossing counts: 0.4 before and 0 now calls the handler, while 0 before and 0
        // now does not.
        if (m_PreviousSections[i].m_fHealth > kSectionDestroyed && m_Sections[i].m_fHealth < kSectionDestroyed)
            onSectionDestroyed(static_cast<int32_t>(i), m_Sections);
        if (i < m_PreviousSections.size() && i < m_Sections.size())
            m_PreviousSections[i] = m_Sections[i];
    }
}
} // namespace SimulationSystem
