#pragma once
// The damage component of land objects: the object split into named damage
// elements ("dmgelement" blocks), each with its own armour, life and hit
// parts; the object's health is the product of its elements' health (1 with
// none). A projectile hit or an explosion damages the first element, in
// configuration order, that lists the hit part; collisions damage every
// element by its sensitivity.
#include "objects/ArmorBox.h"
#include "objects/ArmoredDamage.h"
#include "objects/Damage.h"

#include <memory>
#include <string>
#include <vector>

namespace SimulationSystem
{
class CDamageVehicleObj;

class CVehicleDmgElement
{
public:
    virtual ~CVehicleDmgElement() = default;
    // Reads the element from its "dmgelement" block; its parameter names it.
    virtual void init(const CFGREADER* block, CPhysicsBody* body, CDamageVehicleObj* owner);

    // Whether one of its parts is that name exactly; an empty name matches nothing.
    bool matchesPart(const char* name) const;
    float getElementHealth() const { return m_fHealth; }
    // Tells the owner its elements changed (see onElementsChanged).
    void setElementHealth(float value);
    int32_t getElementDamageArg() const { return m_iDamageArg; }
    const std::string& getElementName() const { return m_sName; }
    // When it is sensitive and alive: health -= sensitivity x amount (not
    // below 0) and true; otherwise false and nothing changes. The caller
    // marks the component's health dirty; the owner is told of the change.
    bool applyElementCollisionDamage(float amount);
    // What a hit or an explosion on one of its parts meets.
    SArmouredPlace damagedPlace();

    float getArmor() const { return m_fArmor; }
    float getSphereHitProtection() const { return m_fSphereHitProtection; }
    bool getBeamHitZeroArmor() const { return m_bBeamHitZeroArmor != 0; }
    float getLifeRate() const { return m_fLifeRate; }
    float getLifeRateFrag() const { return m_fLifeRateFrag; }
    float getCollisionSens() const { return m_fCollisionSens; }
    const CArmorBox* getArmorBox() const { return m_pArmorBox.get(); }
    const CArmorBox* getSphereHitArmorBox() const { return m_pSphereHitArmorBox.get(); }
    const std::vector<std::string>& getParts() const { return m_Parts; }

private:
    std::string m_sName;
    float m_fArmor = 0;
    float m_fSphereHitProtection = -1;
    uint8_t m_bBeamHitZeroArmor = 0;
    float m_fLifeRateFrag = 1000;
    std::unique_ptr<CArmorBox> m_pArmorBox;
    std::unique_ptr<CArmorBox> m_pSphereHitArmorBox;
    std::vector<std::string> m_Parts;
    float m_fHealth = 1;
    float m_fLifeRate = 1000;
    CDamageVehicleObj* m_pOwner = nullptr; // not owned
    int32_t m_iDamageArg = -1;
    float m_fCollisionSens = 1;
};

class CDamageVehicleObj : public CArmoredDamage
{
public:
    CDamageVehicleObj();
    ~CDamageVehicleObj() override;

    int32_t getMaterialType(const SHitPart* part, const double* position) override;
    // The product of the elements' health, recomputed when dirty.
    float getLocalHealth() override;
    bool init(CFGREADER* config, CPhysicsBody* body) override;
    bool uninit() override;
    // Every element loses x (limited to -1 .. 1; a negative x repairs),
    // each kept within 0 .. 1.
    void decreaseLife(float amount) override;
    bool kill() override;
    // Every sensitive element loses its sensitivity times x (not below 0);
    // the number of elements.
    virtual int32_t applyCollisionDamage(float amount);

    // The first element of that name (case ignored), or null.
    CVehicleDmgElement* findElement(const char* name) const;
    const std::vector<std::unique_ptr<CVehicleDmgElement>>& getElements() const { return m_Elements; }
    // The health as last computed, without recomputing it.
    float getCachedHealth() const { return m_fHealth; }
    void setCachedHealth(float health)
    {
        m_fHealth = health;
        onCachedHealth();
    }
    void markHealthDirty()
    {
        m_bDirty = 1;
        onElementsChanged();
    }
    bool isHealthDirty() const { return m_bDirty != 0; }
    void clearHealthDirty() { m_bDirty = 0; }
    // Called whenever an element's health may have changed or the elements
    // were made anew: what a subclass keeps worked out of the elements (each
    // of which lies on lines of its own) is due again.
    virtual void onElementsChanged() {}

protected:
    // Called after every write of the cached health, for what the owner
    // keeps worked out of it.
    virtual void onCachedHealth() {}
    // The first element that lists the part, or null.
    CVehicleDmgElement* findElementForPart(const SHitPart* part) const;
    // A hit or an explosion damages the first element that lists the part
    // and makes the health due for recomputing.
    SArmouredPlace placeOf(const SHitPart* part) override;
    void onPlaceDamaged() override { markHealthDirty(); }

private:
    std::vector<std::unique_ptr<CVehicleDmgElement>> m_Elements;
    uint8_t m_bDirty = 0;
    float m_fHealth = 1;
};

inline void CVehicleDmgElement::setElementHealth(float value)
{
    m_fHealth = value;
    if (m_pOwner)
        m_pOwner->onElementsChanged();
}
} // namespace SimulationSystem
