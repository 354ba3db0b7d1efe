/*
 * Spreads damage to a body over named groups of its convex parts, each with its own life, shield
 * and repair. A hit names a part, the damage image turns the name into a part index, and the first
 * group holding that index takes the damage. Hits, blasts, collisions, burning and kills meet in
 * applyDamage, which drains the shield before the life and calls onDestroyed when the life runs
 * out. The component blends the groups with the base damage into one condition, cached until the
 * dirty flag is set.
 */
#include "collision/bodies/DamageGroups.h"

#include "collision/Convex.h"
#include "collision/ConvexInstance.h"
#include "collision/ConvexSet.h"
#include "collision/ShapeSet.h"

#include "objects/ArmorBox.h"
#include "objects/BatchObject.h"
#include "objects/Controlled.h"
#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"
#include "platform/core/TickRate.h"
#include "platform/physics/Kestrin.h"
#include "platform/win/Rand.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace SimulationSystem
{
namespace
{
constexpr int32_t kHoldTicks = 10;
constexpr int32_t kRecentHitTicks = 10;

float clampf(float v, float lo, float hi)
{
    return std::min(std::max(v, lo), hi);
}

const char* valueText(const CFGVARIABLE* var, int i)
{
    // A missing line, value or text still yields a valid pointer, so callers can build strings
    // from the result directly.
    return var && i < var->AllVals && var->apVal[i] && var->apVal[i]->Text ? var->apVal[i]->Text : "";
}

// The part of the damage image the hit names, or -1.
int32_t partIndexOf(const CPhysicsBody* owner, const SHitPart* part)
{
    Collision::CConvexSet* image = CDamageGroups::damageImage(owner);
    if (!image || !part || !part->m_pName || !image->getShapeSet())
        return -1;
    // Resolved in the shape set of the damage image because the groups store their parts under
    // that set's indices.
    const Collision::CConvex* convex = image->getShapeSet()->findPart(part->m_pName);
    return convex ? convex->getPartIndex() : -1;
}

// World position of the instance of a part of the damage image.
bool partPosition(const CPhysicsBody* owner, int32_t index, double out[3])
{
    Collision::CConvexSet* image = CDamageGroups::damageImage(owner);
    if (!image || !image->getShapeSet())
        return false;
    const auto& parts = image->getShapeSet()->parts();
    if (index < 0 || index >= static_cast<int32_t>(parts.size()))
        return false;
    const Collision::CConvexInstance* instance = image->instanceOf(parts[index]);
    if (!instance)
        return false;
    const Collision::Vec3d p = instance->getPosition();
    for (int k = 0; k < 3; ++k)
        out[k] = p[k];
    return true;
}

bool postsForPlayer(CPhysicsBody* owner)
{
    return owner && (owner->getRootBody()->getLocalFlags() & 0x2) != 0;
}
} // namespace

// --- one group ---

SDamageGroup::SDamageGroup(const CFGREADER* block, CPhysicsBody* owner, CDamageGroups* groups)
    : m_pConfig(block), m_pOwner(owner), m_pGroups(groups)
{
    if (const CFGREADER* armor = block->GetBlock("spherehitarmorbox"))
        m_pArmorBox = std::make_unique<CArmorBox>(armor);
    m_iDamageArg = block->GetVarInt("damagearg", 0);
    m_iSmokeArg = block->GetVarInt("smokearg", 0);
    m_iRepairSource = std::clamp(block->GetVarInt("RepairSource", 0), 0, 4);
    if (const CFGVARIABLE* gui = block->GetVar("GuiParam"))
    {
        // The first value is the id and the next four become bits 0 to 3: the values 7 1 0 1 give
        // id 7 and flags 1 + 4 = 5.
        m_iGuiId = gui->AllVals > 0 ? gui->apVal[0]->I : 0;
        for (int bit = 0; bit < 4; ++bit)
            if (bit + 1 < gui->AllVals && gui->apVal[bit + 1]->I != 0)
                m_iGuiFlags |= 1 << bit;
    }
    m_fMinValidLife = block->GetVarFloat("MinValidLife", 0);
    m_fShieldMax = block->GetVarFloat("shield", 0);
    m_fMinHealthToSmoke = block->GetVarFloat("MinHealthToSmoke", 1);
    m_fSmokeDec = block->GetVarFloat("SmokeDec", 0.1f);
    m_fLifeRateFrag = block->GetVarFloat("LifeRateFrag", 1);
    m_fDamageMaxVal = block->GetVarFloat("DamageMaxVal", 1);
    m_fSphereHitProtection = block->GetVarFloat("SphereHitProtection", 0);
    m_fCollisionMinImpulse = block->GetVarFloat("CollisionMinImpulse", 0);
    m_fCollisionLifeRate = block->GetVarFloat("CollisionLifeRate", 0);
    m_fBurnLifeReduce = block->GetVarFloat("BurnLifeReduce", 0);
    // A negative speed becomes 0, which repair treats as no repair.
    m_fRepairSpeed = std::max(block->GetVarFloat("RepairSpeed", 0.1f), 0.0f);
    m_bAlwaysColDamage = block->GetVarBoolean("AlwaysColDamage", false) ? 1 : 0;
    m_bInstantRepair = block->GetVarBoolean("InstantRepair", false) ? 1 : 0;
    m_sExplosion = block->GetVarString("Explosion", "");
    m_sExplosionAnimation = block->GetVarString("ExplosionAnimation", "");
    if (const CFGVARIABLE* depends = block->GetVar("RepairDependsOn"))
    {
        m_sRepairDependsOn = valueText(depends, 0);
        // Without a second value the other group must be at full life before this one is repaired.
        m_fRepairThreshold = depends->AllVals > 1 ? depends->apVal[1]->F : 1.0f;
    }
    m_bIsCritical = block->GetVarBoolean("IsCritical", false) ? 1 : 0;
    m_bAutokillWithBody = block->GetVarBoolean("AutokillWithBody", true) ? 1 : 0;
    m_fLifeK = block->GetVarFloat("LifeK", 1);
    // The lower bound keeps the repair rate above zero, and repair divides by that rate.
    m_fOutzoneRepairSpeedMul = clampf(block->GetVarFloat("OutzoneRepairSpeedMul", 0.5f), 0.001f, 1.0f);
    if (const CFGVARIABLE* children = block->GetVar("KillChildren"))
        for (int i = 0; i < children->AllVals; ++i)
            m_KillChildren.emplace_back(valueText(children, i));
    m_sName = std::string(block->GetParam()).substr(0, kMaxNameLength);

    // Up to eight "convex" entries: part name, armour, strength, material.
    Collision::CConvexSet* image = CDamageGroups::damageImage(owner);
    // A body without an image gives a group with no parts. Hits cannot find it, but kills and
    // other groups' KillChildren still reach it.
    const Collision::CShapeSet* shape = image ? image->getShapeSet() : nullptr;
    int read = 0;
    for (int i = 0; i < block->GetAllVars() && read < kMaxConvexEntries; ++i)
    {
        const CFGVARIABLE* var = block->GetVar(i);
        if (!var || block->GetVarID(i, "convex") != 0)
            continue;
        // Counted before the checks, so an entry that is too short or names an unknown part still
        // uses up one of the places.
        ++read;
        if (var->AllVals < 3 || !shape)
            continue;
        const Collision::CConvex* convex = shape->findPart(valueText(var, 0));
        if (!convex)
            continue;
        SDamagePartValues values;
        values.m_fArmor = var->apVal[1]->F;
        values.m_fStrength = var->apVal[2]->F;
        values.m_iMaterial = var->AllVals > 3 ? getMaterialTypeByName(valueText(var, 3)) : MT_ARMOR;
        // A second entry for the same part replaces the values of the first.
        m_Parts.findOrInsert(static_cast<int16_t>(convex->getPartIndex())) = values;
    }
    m_fLife = std::min(m_fLife + 1, 1.0f);
    m_fShield = m_fShieldMax;
}

SDamageGroup::~SDamageGroup() = default;

bool SDamageGroup::postsGui(int32_t flag) const
{
    // A true result also means that m_pOwner and its host exist, so callers post through the host
    // without testing it again.
    return (m_iGuiFlags & flag) != 0 && postsForPlayer(m_pOwner) && m_pOwner->getOwner();
}

void SDamageGroup::applyDamage(int32_t attackerId, float amount)
{
    if (amount == 0)
        return;
    // What the shield cannot hold goes to the life: a shield of 0.5 hit by 0.7 falls to 0 and a
    // life of 1 drops to 0.8.
    if (amount < m_fShield)
        m_fShield -= amount;
    else
    {
        const float old = m_fLife;
        m_fLife = old - (amount - m_fShield);
        m_fShield = 0;
        // A remainder too small to count is taken as destroyed: with MinValidLife 0.2, a life of
        // 0.15 becomes 0.
        if (m_fLife < m_fMinValidLife)
            m_fLife = 0;
        // Posted on the way down through one half, as from 0.7 to 0.4, and not when the same blow
        // destroys the group.
        if (old > 0.5f && m_fLife > 0 && m_fLife < old && m_fLife < 0.5f && postsGui(GROUP_GUI_HALF_LIFE))
            m_pOwner->getOwner()->postGuiMessage(GUI_GROUP_HALF_LIFE, static_cast<float>(m_iGuiId), 0);
        // Testing the old life makes this fire once per destruction. It also ends the recursion
        // when two groups name each other in KillChildren, as the first already has no life when
        // the second strikes back.
        if (old > 0 && m_fLife <= 0)
            onDestroyed(attackerId, amount);
    }
    // m_fShieldMax + 1 is a full shield plus a full life. With a shield of 1 and a strength of 0.5
    // the smoke level is 0.75; simulate then lets it fade.
    if (getStrength() < m_fMinHealthToSmoke)
        m_fSmokeLevel = 1 - getStrength() / (m_fShieldMax + 1);
    if (CDamage* damage = m_pOwner ? getDamagePart(m_pOwner) : nullptr)
        damage->setLastAttacker(attackerId);
}

void SDamageGroup::onDestroyed(int32_t attackerId, float amount)
{
    (void)attackerId; // the explosion item takes no attacker through the effect interface
    ISimulationHost* host = m_pOwner ? m_pOwner->getOwner() : nullptr;
    // The effects appear at the mean position of the group's parts. The body's own position stands
    // in when no part has an instance to ask.
    double centre[3] = {0, 0, 0};
    if (m_pOwner)
    {
        const double* at = m_pOwner->getPosition();
        for (int k = 0; k < 3; ++k)
            centre[k] = at[k];
    }
    int counted = 0;
    double sum[3] = {0, 0, 0};
    for (int i = 0; i < m_Parts.size(); ++i)
    {
        double p[3];
        if (!partPosition(m_pOwner, m_Parts.key(i), p))
            continue;
        for (int k = 0; k < 3; ++k)
            sum[k] += p[k];
        ++counted;
    }
    if (counted > 0)
        for (int k = 0; k < 3; ++k)
            centre[k] = sum[k] / counted;
    if (host && !m_sExplosionAnimation.empty())
        if (CBatchObject* item = host->createBatchObject(m_sExplosionAnimation.c_str(), kAnimatedEffectItemSize))
        {
            item->setPosition(centre);
            // The host was reached through m_pOwner, so a host here means the owner is not null.
            const TVec3f velocity = m_pOwner->getAbsVelocity();
            item->setTrashVelocity(velocity.data(), 0.0f);
            item->setFlagBit(1, true);
        }
    if (host && !m_sExplosion.empty())
        if (CBatchObject* item = host->createBatchObject(m_sExplosion.c_str(), kExplosionItemSize))
        {
            const float up[3] = {0, 1, 0};
            item->placeExplosionItem(up, centre, amount, nullptr);
        }
    if (postsGui(GROUP_GUI_DESTROYED))
        host->postGuiMessage(GUI_GROUP_DESTROYED, static_cast<float>(m_iGuiId), amount);
    // 100 brings down a child at full life whose shield is at most 99. The call recurses, so
    // children of children fall as well.
    if (m_pGroups)
        for (const std::string& name : m_KillChildren)
            if (SDamageGroup* child = m_pGroups->findByName(name))
                child->applyDamage(-1, 100);
}

void SDamageGroup::repair(uint32_t state, float dt)
{
    // b is life gained per second: the rate in this group's field of the state times its own
    // speed.
    float b = decodeLogNibble(state, m_iRepairSource) * m_fRepairSpeed;
    if (b <= 0)
        return;
    // True when the lowest four bits are 1 and bits 16 to 19 are 0; the other bits do not matter.
    // 0x00021 passes, 0x10001 does not.
    if ((state & 0xF000F) == 1)
        b *= m_fOutzoneRepairSpeedMul;
    // Looked up on first use because a group is constructed before the groups that follow it
    // exist. The flag is set even when the name is not found, so the search runs once.
    if (!m_bDependencyLooked)
    {
        m_bDependencyLooked = true;
        if (!m_sRepairDependsOn.empty() && m_pGroups)
            m_pDependency = m_pGroups->findByName(m_sRepairDependsOn);
    }
    // A dependency that was named but not found holds nothing back.
    if (m_fLife >= 1 || (m_pDependency && m_pDependency->m_fLife < m_fRepairThreshold))
        return;
    float remaining;
    if (m_bInstantRepair)
    {
        // Progress builds up beside the life, which jumps when the two together reach 1: a life of
        // 0.4 stays there until the progress is 0.6. Damage in between lowers the life but keeps
        // the progress.
        m_fInstantProgress += b * dt;
        if (m_fInstantProgress + m_fLife >= 1)
        {
            m_fLife = 1;
            m_fInstantProgress = 0;
            if (m_pGroups)
                m_pGroups->markDirty();
        }
        remaining = 1 - m_fLife - m_fInstantProgress;
    }
    else
    {
        m_fLife += b * dt;
        remaining = 1 - m_fLife;
        // The life moves in each such step, so the cached condition must be worked out again.
        if (m_pGroups)
            m_pGroups->markDirty();
    }
    m_fLife = clampf(m_fLife, 0, 1);
    // remaining / b is the time left in seconds: 0.3 of life at 0.001 per second takes 300 s,
    // about 5 minutes. The clamp shows at least 1 minute while work goes on.
    const int32_t minutes = std::clamp(core::limitedInt<int32_t>(remaining / b / 60 + 0.5f), 1, 10000);
    ISimulationHost* host = m_pOwner ? m_pOwner->getOwner() : nullptr;
    // Sent when the number of minutes changes, not on each step.
    if (minutes != m_iLastRepairMinutes && postsGui(GROUP_GUI_REPAIR_TIME))
    {
        host->postGuiMessage(GUI_GROUP_REPAIR_TIME, static_cast<float>(m_iGuiId), static_cast<float>(minutes));
        m_iLastRepairMinutes = minutes;
    }
    // simulate and wasHitRecently both read this stamp, so moving it changes when a hold ends and
    // what counts as recent.
    m_iStampTick = m_pGroups ? m_pGroups->ownerTick() : 0;
    if (m_fLife >= 1)
    {
        // No real figure is -1, so the next repair posts its first estimate even if it equals the
        // last one sent.
        m_iLastRepairMinutes = -1;
        if (postsGui(GROUP_GUI_REPAIRED))
            host->postGuiMessage(GUI_GROUP_REPAIRED, static_cast<float>(m_iGuiId), 0);
    }
}

void SDamageGroup::addLife(float x)
{
    m_fLife = std::min(m_fLife + x, 1.0f);
}

const SDamagePartValues* SDamageGroup::getPartValuesByIndex(int32_t index) const
{
    // The keys are 16 bits wide; without this test a larger index would wrap in the cast and could
    // match another part.
    if (index < 0 || index > INT16_MAX)
        return nullptr;
    const int i = m_Parts.findIndex(static_cast<int16_t>(index));
    return i < 0 ? nullptr : &m_Parts.value(i);
}

const SDamagePartValues* SDamageGroup::getPartValues(const SHitPart* part) const
{
    return getPartValuesByIndex(partIndexOf(m_pOwner, part));
}

float SDamageGroup::getDamageLevel() const
{
    // Strength against a full shield plus a full life, turned round so that 0 means undamaged.
    // DamageMaxVal caps how damaged the group can appear.
    return clampf(1 - getStrength() / (m_fShieldMax + 1), 0, m_fDamageMaxVal);
}

float SDamageGroup::meanOf(float SDamagePartValues::*field) const
{
    // A group without parts has a mean of 0 instead of a division by zero.
    if (m_Parts.empty())
        return 0;
    float sum = 0;
    for (int i = 0; i < m_Parts.size(); ++i)
        sum += m_Parts.value(i).*field;
    return sum / m_Parts.size();
}

// --- the component ---

CDamageGroups::CDamageGroups() = default;

CDamageGroups::~CDamageGroups() = default;

Collision::CConvexSet* CDamageGroups::damageImage(const CPhysicsBody* body)
{
    if (!body)
        return nullptr;
    // The groups resolve their part names through this choice when they are built, and hits do so
    // again later. Both must get the same image, or the stored indices would point at other parts.
    return body->getHitImage() ? body->getHitImage() : body->getCollisionImage();
}

bool CDamageGroups::init(CFGREADER* config, CPhysicsBody* body)
{
    // A config passed in takes precedence over the body's own.
    const CFGREADER* reader = config ? config : (body ? body->getConfig() : nullptr);
    if (reader)
    {
        // Block order matters: searches by part or by name return the first group that matches.
        for (int i = 0; i < reader->GetAllBlocks(); ++i)
            if (reader->GetBlockID(i, "dgroup") == 0)
                m_Groups.push_back(std::make_unique<SDamageGroup>(reader->GetBlock(i), body, this));
        m_fArmorForAI = reader->GetVarFloat("ArmorForAI", 0);
    }
    return CDamage::init(config, body);
}

bool CDamageGroups::uninit()
{
    // Groups keep plain pointers to the body, to this component and to each other, so they go
    // together and before the base lets go.
    m_Groups.clear();
    return CDamage::uninit();
}

int32_t CDamageGroups::getMaterialType(const SHitPart* part, const double* position)
{
    (void)position;
    const SDamageGroup* group = findGroupByPart(part);
    const SDamagePartValues* values = group ? group->getPartValues(part) : nullptr;
    // A part that belongs to no group counts as plain armour.
    return values ? values->m_iMaterial : MT_ARMOR;
}

void CDamageGroups::onHit(SHitResult* result, int32_t attackerId, const SShot* shot, const SHitRecord* hit,
                          const double* position, const float* normal, const float* velocity, int32_t hitId)
{
    // The base takes its share first, whether or not the part belongs to a group.
    CDamage::onHit(result, attackerId, shot, hit, position, normal, velocity, hitId);
    if (!isVulnerable())
        return;
    // Set even when no group was struck, because the condition also includes the base's health.
    m_bDirty = 1;
    SDamageGroup* group = hit ? findGroupByPart(&hit->m_Part) : nullptr;
    if (!group || !velocity)
        return;
    const float* n = normal ? normal : hit->m_Normal;
    const float speed = std::sqrt(velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2]);
    float h = 0.01f;
    // h is the cosine between the flight path and the surface normal, and dividing by it lengthens
    // the way through the plate. At 60 degrees it is 0.5, so 20 of armour counts as 40. The floor
    // of 0.01 limits the growth to a hundredfold.
    if (speed > 0)
        h = std::max(std::fabs((velocity[0] * n[0] + velocity[1] * n[1] + velocity[2] * n[2]) / speed), 0.01f);
    Kestrin::ArmorParameters params[Kestrin::CBullet::kSpeedPoints];
    Kestrin::CBullet::readArmorParameters(ammoConfig(shot ? shot->m_pAmmoPath : nullptr), false,
                                          Kestrin::ARMOR_KIND_ROUND, params, true);
    const SDamagePartValues* values = group->getPartValues(&hit->m_Part);
    const float armor = values ? values->m_fArmor : 1.0f;
    const float strength = values ? values->m_fStrength : 1.0f;
    const float damage = Kestrin::CBullet::getDamageBySpeed(params, speed, armor / h);
    if (damage > 0)
        group->applyDamage(attackerId, damage / strength);
}

void CDamageGroups::onExplosion(const CBatchExplosion* explosion, const double* position, int32_t attackerId,
                                const SHitPart* shape, const double* target, const float* normal)
{
    CDamage::onExplosion(explosion, position, attackerId, shape, target, normal);
    if (!isVulnerable())
        return;
    m_bDirty = 1;
    SDamageGroup* group = findGroupByPart(shape);
    if (!group || !explosion || !position || !target || !normal || !getBody())
        return;
    const SDamagePartValues* values = group->getPartValues(shape);
    const float armor = values ? values->m_fArmor : 1.0f;
    const float strength = values ? values->m_fStrength : 1.0f;
    // An armour box makes the protection depend on the direction of the surface; without one, a
    // single value covers the whole group.
    const float protection =
        group->getArmorBox() ? armorAt(group->getArmorBox(), normal) : group->m_fSphereHitProtection;
    const bool ownBlast = attackerId == getBody()->getRootBody()->getGID();
    // The larger of protection and armour counts, except in a blast of the body's own, where the
    // protection is ignored. With armour 10 and protection 30, a foreign blast meets 30 and an own
    // one 10.
    const float used = protection > armor && !ownBlast ? protection : armor;
    const SExplosionExposure exposure = computeExplosionExposure(position, target, normal);
    if (const Kestrin::ArmorParameters* blast = explosion->getArmorParametersSpec1())
        group->applyDamage(attackerId, Kestrin::CBullet::getDamageByDistance(blast, exposure.m_fDistance, used) / strength);
    const Kestrin::ArmorParameters* fragments = explosion->getArmorParametersSpec2();
    // A LifeRateFrag of 0 or less turns fragment damage off and keeps the division below away from
    // zero.
    if (fragments && group->m_fLifeRateFrag > 0)
    {
        // Fragments come on top of the blast damage. Each of the n hits does the same damage,
        // scaled by LifeRateFrag and not by the part's strength.
        const int32_t n = countFragmentHits(explosion, exposure, shape, normal);
        if (n >= 1)
            group->applyDamage(attackerId, static_cast<float>(n) *
                                               Kestrin::CBullet::getDamageByDistance(fragments, exposure.m_fDistance, used) /
                                               group->m_fLifeRateFrag);
    }
}

void CDamageGroups::onCollision(const SContactPoint& contact)
{
    CPhysicsBody* body = getBody();
    if (!isVulnerable() || !body)
        return;
    const double* origin = body->getPosition();
    const float force = std::sqrt(contact.m_Force[0] * contact.m_Force[0] + contact.m_Force[1] * contact.m_Force[1] +
                                  contact.m_Force[2] * contact.m_Force[2]);
    for (const auto& group : m_Groups)
    {
        // Both settings default to 0, so a group takes collision damage only when its block gives
        // positive values for both.
        if (group->m_fCollisionLifeRate <= 0 || group->m_fCollisionMinImpulse <= 0 ||
            force < group->m_fCollisionMinImpulse)
            continue;
        // Share of a full life lost: a force of 500 against a CollisionLifeRate of 2000 gives
        // 0.25, and no single contact takes more than 1.
        float f = clampf(force / group->m_fCollisionLifeRate, 0, 1);
        if (!group->m_bAlwaysColDamage)
        {
            const int32_t count = group->getPartCount();
            double part[3];
            // A group without parts has no place to compare with the contact and takes nothing.
            // Otherwise a random part stands for the group: with 4 parts, a draw of 20000 picks
            // 80000 / 32768 = 2. If its position cannot be found, f stays unscaled.
            if (count == 0)
                f = 0;
            else if (partPosition(body, group->m_Parts.key(static_cast<int>(
                                            static_cast<int64_t>(count) * win::rand() / 32768)),
                                  part))
            {
                double u[3], w[3];
                for (int k = 0; k < 3; ++k)
                {
                    u[k] = contact.m_Point[k] - origin[k];
                    w[k] = part[k] - origin[k];
                }
                // The small addition avoids a division by zero when the contact lies at the body's
                // origin.
                const double length = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]) + 1e-5;
                // How far the part reaches towards the contact, as a fraction of the contact's
                // distance. A contact 2 m out with a part 1 m along the same line gives 0.5; a
                // part on the far side comes out negative and is clamped to no damage.
                const double along = (w[0] * u[0] + w[1] * u[1] + w[2] * u[2]) / length / length;
                f *= static_cast<float>(std::clamp(along, 0.0, 1.0));
            }
        }
        if (f > 0)
            group->applyDamage(-1, f);
    }
    CDamage::onCollision(contact);
}

void CDamageGroups::repair(float rate, float timeStep)
{
    (void)rate; // each group takes its rate from its own field of the state
    const uint32_t state = getMaintenanceState();
    for (const auto& group : m_Groups)
        group->repair(state, timeStep);
}

void CDamageGroups::simulate()
{
    CDamage::simulate();
    auto* controlled = controlledOf(getBody());
    const int32_t now = tick();
    for (const auto& group : m_Groups)
    {
        // SmokeDec is a loss per second: at 0.1, a level of 1 takes ten seconds to clear.
        group->m_fSmokeLevel = clampf(group->m_fSmokeLevel - group->m_fSmokeDec * core::kTickSeconds, 0, 1);
        // Burning also goes through applyDamage, so it eats the shield first and can destroy the
        // group.
        if (group->m_fBurnLifeReduce > 0 && controlled && controlled->isStalled())
            group->applyDamage(-1, group->m_fBurnLifeReduce * core::kTickSeconds);
        // A hold ends once more than 10 ticks have passed since the last stamp.
        if (group->m_iHold > 0 && now - group->m_iStampTick > kHoldTicks)
            group->m_iHold = 0;
    }
}

float CDamageGroups::getCondition()
{
    if (m_bDirty)
    {
        m_bDirty = 0;
        float sum = 0, weight = 0;
        const bool destroyed = isDestroyed(&sum, &weight);
        // The mean health by weight. It is 0 when destroyed, and a total weight of 0 is replaced
        // by 1 to keep the division valid.
        m_fCondition = destroyed ? 0.0f : sum / (weight == 0 ? 1.0f : weight);
    }
    return m_fCondition;
}

bool CDamageGroups::isDestroyed(float* weightedHealth, float* weight)
{
    float sum = 0, total = 0;
    // A body without groups starts as one healthy share, to which the base's own is added.
    if (m_Groups.empty())
        sum = total = 1;
    bool criticalDown = false;
    for (const auto& group : m_Groups)
    {
        total += group->m_fLifeK;
        // A dead group that is not critical still adds its weight, which pulls the mean down: of
        // two groups with LifeK 1, strengths 1 and 0 give 1 out of 2 before the base joins.
        if (group->getStrength() > 0 || !group->m_bIsCritical)
        {
            sum += group->m_fLifeK * group->getStrength();
            continue;
        }
        // Losing a critical group destroys the body outright if the component is critical as well.
        // The remaining groups and the base are then not consulted.
        if (isCritical())
        {
            if (weightedHealth)
                *weightedHealth = 0;
            if (weight)
                *weight = total;
            return true;
        }
        // Otherwise the health sum drops to 0 and the base's health is not added below. The
        // condition becomes 0, yet the body is not reported as destroyed.
        sum = 0;
        criticalDown = true;
        break;
    }
    float baseSum = 0, baseWeight = 0;
    const bool baseDestroyed = CDamage::isDestroyed(&baseSum, &baseWeight);
    if (!criticalDown)
        sum += baseSum;
    total += baseWeight;
    const bool destroyed = baseDestroyed && isCritical();
    if (destroyed)
        sum = 0;
    // Callers may pass null for either result.
    if (weightedHealth)
        *weightedHealth = sum;
    if (weight)
        *weight = total;
    return destroyed;
}

bool CDamageGroups::kill()
{
    if (getHealth() > 0)
    {
        m_fCondition = 0;
        if (getBody())
            setHealthCommand(getBody(), 0, 0);
    }
    // Groups with AutokillWithBody switched off outlive the body's own health.
    for (const auto& group : m_Groups)
        if (group->m_bAutokillWithBody)
            group->applyDamage(-1, 100);
    CDamage::kill();
    return true;
}

void CDamageGroups::applyBodyDamage(float value)
{
    // One call moves a group by at most a full life. Damage goes to the groups that die with the
    // body, while a negative value repairs all of them: -0.3 lifts a life of 0.5 to 0.8 without
    // touching the shield.
    value = clampf(value, -1, 1);
    for (const auto& group : m_Groups)
    {
        if (value >= 0)
        {
            if (group->m_bAutokillWithBody)
                group->applyDamage(-1, value);
        }
        else
            group->m_fLife = std::min(group->m_fLife - value, 1.0f); // a repair by -value
    }
    m_bDirty = 1;
    // Called for its side effect: with the flag just set, it brings m_fCondition up to date at
    // once.
    getCondition();
}

float CDamageGroups::getLifeRateFrag()
{
    // 0 marks a value not worked out yet. If no group has a positive rate, the loop runs again on
    // each call and gives 0 again.
    if (m_fLifeRateFragCache == 0)
        for (const auto& group : m_Groups)
            m_fLifeRateFragCache = std::max(m_fLifeRateFragCache, std::max(group->m_fLifeRateFrag, 0.0f));
    return m_fLifeRateFragCache;
}

float CDamageGroups::cachedGroupMean(float& cache, float (SDamageGroup::*mean)() const) const
{
    // Uses 0 as the mark for an empty cache. Groups count alike whatever their number of parts:
    // one part at 10 in one group and four at 20 in another give 15.
    if (cache == 0 && !m_Groups.empty())
    {
        float sum = 0;
        for (const auto& group : m_Groups)
            sum += (group.get()->*mean)();
        cache = sum / static_cast<float>(m_Groups.size());
    }
    return cache;
}

float CDamageGroups::getLifeRate()
{
    return cachedGroupMean(m_fLifeRateCache, &SDamageGroup::getMeanStrength);
}

float CDamageGroups::getArmorForAI()
{
    // A positive ArmorForAI from the configuration overrides the mean of the groups.
    if (m_fArmorForAI > 0)
        return m_fArmorForAI;
    return cachedGroupMean(m_fArmorCache, &SDamageGroup::getMeanArmor);
}

bool CDamageGroups::wasHitRecently() const
{
    const int32_t now = tick();
    for (const auto& group : m_Groups)
        if (now - group->m_iStampTick < kRecentHitTicks)
            return true;
    return false;
}

SDamageGroup* CDamageGroups::getGroup(int32_t index) const
{
    return index >= 0 && index < getGroupCount() ? m_Groups[index].get() : nullptr;
}

SDamageGroup* CDamageGroups::findByName(const std::string& name) const
{
    // An empty name never matches, so a group without a name cannot be reached through a blank
    // reference.
    if (name.empty())
        return nullptr;
    // Letter case is not part of a group's name.
    for (const auto& group : m_Groups)
        if (strcasecmp(group->getName().c_str(), name.c_str()) == 0)
            return group.get();
    return nullptr;
}

SDamageGroup* CDamageGroups::findGroupByPartIndex(int32_t index) const
{
    // A part listed in two groups belongs to the one whose block comes first.
    for (const auto& group : m_Groups)
        if (group->hasPart(index))
            return group.get();
    return nullptr;
}

SDamageGroup* CDamageGroups::findGroupByPart(const SHitPart* part) const
{
    return findGroupByPartIndex(partIndexOf(getBody(), part));
}
} // namespace SimulationSystem
