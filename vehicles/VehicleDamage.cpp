/*
 * Splits a body's damage among elements read from its configuration and folds their health back
 * into one cached number. init builds the elements; placeOf finds the element for a hit part and
 * lends out its health, while decreaseLife and applyCollisionDamage go over the elements
 * themselves. These paths rely on markHealthDirty, and getLocalHealth does the multiplying when
 * the health is next asked for. Code that changes an element in another way must set that flag
 * too, or the cached health stays old.
 */
#include "vehicles/VehicleDamage.h"

#include "objects/BatchObject.h"
#include "objects/PhysicsBody.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace SimulationSystem
{
namespace
{
constexpr const char* kElementBlock = "dmgelement";

// Gives null when there is no config or no such block, so the armour box of an element is
// optional.
std::unique_ptr<CArmorBox> readArmorBox(const CFGREADER* config, const char* name)
{
    const CFGREADER* block = config ? config->GetBlock(name) : nullptr;
    return block ? std::make_unique<CArmorBox>(block) : nullptr;
}
} // namespace

// --- one element ---

void CVehicleDmgElement::init(const CFGREADER* block, CPhysicsBody* body, CDamageVehicleObj* owner)
{
    (void)body;
    // The owner is kept even without a block; the life rates then stay at the member defaults of
    // 1000, whereas a block that lacks the keys gives 1.
    m_pOwner = owner;
    if (!block)
        return;
    m_sName = block->GetParam();
    m_fArmor = block->GetVarFloat("Armor", 0.0f);
    m_fSphereHitProtection = block->GetVarFloat("SphereHitProtection", -1.0f);
    m_fLifeRate = block->GetVarFloat("LifeRate", 1.0f);
    m_fLifeRateFrag = block->GetVarFloat("LifeRateFrag", 1.0f);
    m_bBeamHitZeroArmor = block->GetVarBoolean("BeamHitZeroArmor", false) ? 1 : 0;
    m_iDamageArg = block->GetVarInt("DamageArg", -1);
    m_fCollisionSens = block->GetVarFloat("CollisioDamageSens", 1.0f);
    m_pArmorBox = readArmorBox(block, "armorbox");
    m_pSphereHitArmorBox = readArmorBox(block, "SphereHitArmorBox");
    for (std::string& part : readDamageableParts(block))
        m_Parts.push_back(std::move(part));
}

// The comparison heeds case, unlike findElement, so a part must be spelt in the configuration just
// as the hit names it.
bool CVehicleDmgElement::matchesPart(const char* name) const
{
    return name && *name && std::find(m_Parts.begin(), m_Parts.end(), name) != m_Parts.end();
}

// The place points at this element's own health, so a write through it bypasses setElementHealth
// and its notice to the owner; onPlaceDamaged makes up for that. The pointers hold only while the
// element lives.
SArmouredPlace CVehicleDmgElement::damagedPlace()
{
    return {&m_fHealth, m_pArmorBox.get(), m_fArmor, m_bBeamHitZeroArmor != 0, m_pSphereHitArmorBox.get(),
            m_fSphereHitProtection, m_fLifeRate, m_fLifeRateFrag};
}

bool CVehicleDmgElement::applyElementCollisionDamage(float amount)
{
    if (!(m_fCollisionSens > 0) || !(m_fHealth > 0))
        return false;
    // With health 0.9, sensitivity 0.5 and amount 0.4 the element drops to 0.7.
    setElementHealth(std::max(0.0f, m_fHealth - m_fCollisionSens * amount));
    return true;
}

// --- the component ---

CDamageVehicleObj::CDamageVehicleObj() = default;
CDamageVehicleObj::~CDamageVehicleObj() = default;

int32_t CDamageVehicleObj::getMaterialType(const SHitPart* part, const double* position)
{
    (void)part;
    (void)position;
    return MT_MISC;
}

bool CDamageVehicleObj::init(CFGREADER* config, CPhysicsBody* body)
{
    if (!CDamage::init(config, body) || !body)
        return false;
    CFGREADER* reader = body->getConfig();
    // A body without configuration is still a success: it has no elements and keeps the initial
    // health of 1.
    if (!reader)
        return true;
    readArmor(reader);
    for (int i = 0; i < reader->GetAllBlocks(); ++i)
    {
        const CFGREADER* block = reader->GetBlock(i);
        if (!block || strcasecmp(block->GetName(), kElementBlock) != 0)
            continue;
        auto element = std::make_unique<CVehicleDmgElement>();
        element->init(block, body, this);
        m_Elements.push_back(std::move(element));
    }
    markHealthDirty();
    return true;
}

bool CDamageVehicleObj::uninit()
{
    m_Elements.clear();
    onElementsChanged();
    return CArmoredDamage::uninit();
}

float CDamageVehicleObj::getLocalHealth()
{
    if (m_bDirty)
    {
        m_bDirty = 0;
        // Elements at 0.5 and 0.8 give 0.4, and a single element at 0 brings the whole object to
        // 0.
        float product = 1;
        for (const auto& element : m_Elements)
            product *= element->getElementHealth();
        m_fHealth = product;
        onCachedHealth();
    }
    return m_fHealth;
}

CVehicleDmgElement* CDamageVehicleObj::findElement(const char* name) const
{
    if (!name)
        return nullptr;
    for (const auto& element : m_Elements)
        if (strcasecmp(element->getElementName().c_str(), name) == 0)
            return element.get();
    return nullptr;
}

CVehicleDmgElement* CDamageVehicleObj::findElementForPart(const SHitPart* part) const
{
    if (!part)
        return nullptr;
    for (const auto& element : m_Elements)
        if (element->matchesPart(part->m_pName))
            return element.get();
    return nullptr;
}

SArmouredPlace CDamageVehicleObj::placeOf(const SHitPart* part)
{
    CVehicleDmgElement* element = findElementForPart(part);
    return element ? element->damagedPlace() : SArmouredPlace{};
}

void CDamageVehicleObj::decreaseLife(float amount)
{
    const float x = std::clamp(amount, -1.0f, 1.0f);
    // An amount of 0.3 takes elements at 1 and 0.2 to 0.7 and 0.
    for (const auto& element : m_Elements)
        element->setElementHealth(std::clamp(element->getElementHealth() - x, 0.0f, 1.0f));
    markHealthDirty();
    // Recomputes at once, so that onCachedHealth runs within this call and not at some later read.
    getLocalHealth();
}

bool CDamageVehicleObj::kill()
{
    if (getHealth() > 0)
    {
        // The death stands until the next hit: a pending recomputation
        // (one is due after init) would bring the elements' health back.
        m_fHealth = 0;
        m_bDirty = 0;
        onCachedHealth();
        if (getBody())
            setHealthCommand(getBody(), 0, 0);
    }
    return CDamage::kill();
}

int32_t CDamageVehicleObj::applyCollisionDamage(float amount)
{
    // Insensitive elements are passed over but still count in the result, which therefore does not
    // tell how many were damaged.
    for (const auto& element : m_Elements)
        if (element->getCollisionSens() > 0)
        {
            element->setElementHealth(std::max(0.0f, element->getElementHealth() - element->getCollisionSens() * amount));
            markHealthDirty();
        }
    return static_cast<int32_t>(m_Elements.size());
}
} // namespace SimulationSystem
