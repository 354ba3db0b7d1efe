#pragma once
// The damage components with a life: CDamageCommObj, one life and one
// armour (people, paratrooper groups, aerostats, searchlights), and
// CDamageObject, an object split into sections found by the name of the hit
// convex part (ships, sectioned animated objects). Both take the damage of a
// hit or an explosion from the physics engine's bullet model with the
// ammunition's armour parameters.
#include "objects/ArmoredDamage.h"
#include "objects/Damage.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace SimulationSystem
{
class CDamageCommObj : public CArmoredDamage
{
public:
    CDamageCommObj();
    ~CDamageCommObj() override;

    float getLocalHealth() override { return m_fLife; }
    bool init(CFGREADER* config, CPhysicsBody* body) override;
    bool uninit() override;
    // life := clamp(life − amount, 0, 1): a negative amount repairs.
    void decreaseLife(float amount) override;
    bool kill() override;

    float getLife() const { return m_fLife; }
    const std::vector<std::string>& getDamageableParts() const { return m_DamageableParts; }
    // What a hit or an explosion meets: the armour box (not owned; the
    // component's own after init, none: the armour value), the armour and
    // the two life rates. A holder may put others in for a call and
    // restore them after.
    struct SArmorSet
    {
        const CArmorBox* m_pBox = nullptr;
        float m_fArmor = 0;
        float m_fLifeRate = 1;
        float m_fLifeRateFrag = 1;
    };
    SArmorSet getArmorSet() const { return {m_pBoxInUse, m_fArmor, m_fLifeRate, m_fLifeRateFrag}; }
    void setArmorSet(const SArmorSet& set);

protected:
    // The one life, with the armour in use; none for a part off the list of
    // damageable parts (an empty list: every part takes damage).
    SArmouredPlace placeOf(const SHitPart* part) override;

private:
    // With a list of damageable parts, only those take damage.
    bool isDamageablePart(const SHitPart* part) const;

    const CArmorBox* m_pBoxInUse = nullptr; // m_pArmorBox unless a holder put another in
    float m_fLife = 1;
    std::vector<std::string> m_DamageableParts;
};

struct SDamageSection
{
    std::shared_ptr<CArmorBox> m_pArmorBox; // shared with the previous-tick copy
    float m_fArmor = 0;
    float m_fLifeRate = 1;
    float m_fLifeRateFrag = 1;
    float m_fHealth = 1;
    // Read for the owner classes; the component does not use them.
    float m_fCollisionMinImpulse = 10000;
    float m_fCollisionLifeRate = 100000;
    uint8_t m_bAlwaysColDamage = 0;
    uint8_t m_bInfluenceOnTotalHealth = 1;
};

class CDamageObject : public CDamage
{
public:
    CDamageObject();
    ~CDamageObject() override;

    float getLocalHealth() override { return m_fHealth; }
    void onHit(SHitResult* result, int32_t attackerId, const SShot* shot, const SHitRecord* hit, const double* position,
               const float* normal, const float* velocity, int32_t hitId) override;
    void onExplosion(const CBatchExplosion* explosion, const double* position, int32_t attackerId,
                     const SHitPart* shape, const double* target, const float* normal) override;
    bool init(CFGREADER* config, CPhysicsBody* body) override;
    bool uninit() override;
    float getLifeRateFrag() override { return m_fTotalLifeRateFrag; }
    float getLifeRate() override { return m_fTotalLifeRate; }
    float getArmor() override { return m_fMaxArmor; }
    // Called once when a section's health falls below 0.001.
    virtual void onSectionDestroyed(int32_t index, std::vector<SDamageSection>& sections)
    {
        (void)index;
        (void)sections;
    }
    // The damage step of the owner: the base step, then the sections.
    virtual void simulateSections();

    // Reads a section from a "Section" block or the configuration itself.
    static SDamageSection readSection(const CFGREADER* block);
    // The section of a convex part name, or -1.
    int32_t findSection(const char* name) const;
    float getObjectHealth() const { return m_fHealth; }
    std::vector<SDamageSection>& getSections() { return m_Sections; }
    const std::vector<SDamageSection>& getSections() const { return m_Sections; }
    const std::map<std::string, int32_t>& getSectionNames() const { return m_SectionNames; }
    bool isOneSectionMode() const { return m_bOneSectionMode != 0; }
    float getSectionsHealthFactor() const { return m_fSectionsHealthFactor; }

private:
    float m_fHealth = 1;
    float m_fTotalLifeRate = 0;
    float m_fTotalLifeRateFrag = 0;
    float m_fMaxArmor = 0;
    std::vector<SDamageSection> m_Sections;
    std::vector<SDamageSection> m_PreviousSections;
    std::map<std::string, int32_t> m_SectionNames;
    uint8_t m_bOneSectionMode = 0;
    float m_fSectionsHealthFactor = 1;
};
} // namespace SimulationSystem
