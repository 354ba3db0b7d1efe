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
    for (int i = 0; i < block->GetAllVars(); ++i)
    {
        if (block->GetVarID(i, "damageablePart") < 0)
            continue;
        const CFGVARIABLE* var = block->GetVar(i);
        for (int k = 0; k < var->AllVals; ++k)
            m_Parts.emplace_back(var->apVal[k]->Text);
    }
}

bool CVehicleDmgElement::matchesPart(const char* name) const
{
    return name && *name && std::find(m_Parts.begin(), m_Parts.end(), name) != m_Parts.end();
}

bool CVehicleDmgElement::applyElementCollisionDamage(float amount)
{
    if (!(m_fCollisionSens > 0) || !(m_fHealth > 0))
        return false;
    m_fHealth = std::max(0.0f, m_fHealth - m_fCollisionSens * amount);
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
    m_bDirty = 1;
    return true;
}

bool CDamageVehicleObj::uninit()
{
    m_Elements.clear();
    return CArmoredDamage::uninit();
}

float CDamageVehicleObj::getLocalHealth()
{
    if (m_bDirty)
    {
        m_bDirty = 0;
        float product = 1;
        for (const auto& element : m_Elements)
            product *= element->getElementHealth();
        m_fHealth = product;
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

void CDamageVehicleObj::onHit(SHitResult* result, int32_t attackerId, const SShot* shot, const SHitRecord* hit,
                              const double* position, const float* normal, const float* velocity, int32_t hitId)
{
    CDamage::onHit(result, attackerId, shot, hit, position, normal, velocity, hitId);
    CVehicleDmgElement* element = hit ? findElementForPart(&hit->m_Part) : nullptr;
    if (!element || !normal || !velocity || !shot)
        return;
    m_bDirty = 1;
    const float armour = element->getBeamHitZeroArmor() ? 0.0f
                         : element->getArmorBox()    ? armorAt(element->getArmorBox(), normal)
                                                     : element->getArmor();
    const float health = element->getElementHealth() - hitLifeLoss(*shot, normal, velocity, armour, element->getLifeRate());
    element->setElementHealth(std::max(health, 0.0f));
}

void CDamageVehicleObj::onExplosion(const CBatchExplosion* explosion, const double* position, int32_t attackerId,
                                    const SHitPart* shape, const double* target, const float* normal)
{
    if (!explosion || !position || !shape || !target || !normal)
        return;
    CDamage::onExplosion(explosion, position, attackerId, shape, target, normal);
    CVehicleDmgElement* element = findElementForPart(shape);
    if (!element)
        return;
    m_bDirty = 1;
    float armour = element->getSphereHitArmorBox() ? armorAt(element->getSphereHitArmorBox(), normal)
                                                   : element->getSphereHitProtection();
    if (armour < 0)
        armour = element->getArmorBox() ? armorAt(element->getArmorBox(), normal) : element->getArmor();
    const SExplosionExposure exposure = computeExplosionExposure(position, target, normal);
    float health = element->getElementHealth();
    takeExplosion(health, *explosion, exposure, shape, normal, armour, element->getLifeRate(), element->getLifeRateFrag());
    element->setElementHealth(health);
}

void CDamageVehicleObj::decreaseLife(float amount)
{
    const float x = std::clamp(amount, -1.0f, 1.0f);
    for (const auto& element : m_Elements)
        element->setElementHealth(std::clamp(element->getElementHealth() - x, 0.0f, 1.0f));
    m_bDirty = 1;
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
        if (getBody())
            setHealthCommand(getBody(), 0, 0);
    }
    return CDamage::kill();
}

int32_t CDamageVehicleObj::applyCollisionDamage(float amount)
{
    for (const auto& element : m_Elements)
        if (element->getCollisionSens() > 0)
        {
            element->setElementHealth(std::max(0.0f, element->getElementHealth() - element->getCollisionSens() * amount));
            m_bDirty = 1;
        }
    return static_cast<int32_t>(m_Elements.size());
}
} // namespace SimulationSystem
