/*
 * Tracks the damage of one body. init binds the body and reads its configuration; hits and
 * explosions then record the attacker, send feedback to a player and queue decals. Once a tick
 * simulate takes the local health, publishes it in the body's health command word and compares it
 * with the previous step's to report damage and death. It then handles the detection level,
 * maintenance, waiting decals and repair. getHealth reads the published word, not the local value.
 * uninit drops the body, after which simulate does nothing and getHealth answers 1.
 */
#include "objects/Damage.h"

#include "objects/ArmorBox.h"
#include "objects/BatchObject.h"
#include "objects/BodyContact.h"
#include "objects/Controlled.h"
#include "collision/Convex.h"
#include "collision/ConvexSet.h"
#include "collision/ShapeSet.h"
#include "objects/DecalsContainer.h"
#include "objects/ExactCast.h"
#include "objects/MathHelpers.h"
#include "objects/MaintenanceLevels.h"
#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/physics/CacheLines.h"
#include "platform/core/LimitedInt.h"
#include "platform/core/TickRate.h"
#include "platform/physics/Kestrin.h"
#include "platform/win/Rand.h"
#include "platform/math/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// Must stay a power of two: simulate tests for the turn with a mask of this value minus one.
constexpr int32_t kMaintenanceInterval = 64; // ticks; the phase spreads objects over them
// Below this a body counts as dead, so a tiny remainder of health does not keep it alive.
constexpr float kDeathHealth = 0.001f;
// One day at 50 ticks a second, 4,320,000, which a float holds exactly.
constexpr float kMaxRestoreTicks = 24 * 3600 * 50;
constexpr int kNameField = 128; // bytes of a name in a kill record, at most 126 characters

float clamp01(float x)
{
    return x > 0 ? (x < 1 ? x : 1) : 0; // NaN reads as 0
}

using Math::length3;

// The explicit T at the calls fixes how many bytes are written: a plain -1 would write four where
// the field at 44 is given two. Copying bytes also spares the record any alignment demand.
template <typename T>
void put(uint8_t* record, size_t offset, T value)
{
    std::memcpy(record + offset, &value, sizeof(T));
}

// Expects a zeroed record, since the terminator is not written here. A null object, one that is
// not a CPhysicsBody and an empty name all give "unknown".
void putName(uint8_t* record, size_t offset, const CGameObject* object)
{
    const auto* body = dynamic_cast<const CPhysicsBody*>(object);
    const char* name = body ? body->getName().c_str() : "";
    if (!name[0])
        name = "unknown";
    const size_t length = std::min(std::strlen(name), static_cast<size_t>(kNameField - 2));
    std::memcpy(record + offset, name, length); // the rest of the field stays 0
}

// Nibble-wise maximum of two words of eight 4-bit levels.
// The report message {0, kind, 1, 0, ..., 0} of the scenario processor.
struct SDamageReport : SScenarioMessage
{
    int32_t m_Words[6] = {1, 0, 0, 0, 0, 0};
};
} // namespace

// A body either is a CDamage itself or holds one through IDamageHolder. Anything else gives null,
// which callers have to test.
CDamage* getDamagePart(CPhysicsBody* body)
{
    // The casts walk the whole hierarchy of a class with many bases (an
    // aircraft's some 1,700 instructions); their answers by class serve.
    if (CDamage* damage = castByClass<CDamage>(body))
        return damage;
    IDamageHolder* holder = castByClass<IDamageHolder>(body);
    return holder ? holder->getDamage() : nullptr;
}

const CDamage* getDamagePart(const CPhysicsBody* body)
{
    return getDamagePart(const_cast<CPhysicsBody*>(body));
}

// A body without a damage part counts as undamaged.
float damagePartHealth(const CPhysicsBody* body)
{
    const CDamage* damage = getDamagePart(body);
    return damage ? damage->getHealth() : 1.0f;
}

// Multiplying before dividing matters in integers: 16384 gives 25, while dividing first would give
// 0. The phase keeps bodies created together from doing their maintenance step on the same tick.
CDamage::CDamage() : m_iMaintenancePhase(win::rand() * 50 / 32767) {}

CDamage::~CDamage() = default;

int32_t CDamage::tick() const
{
    return m_pBody ? m_pBody->getBodyTicks() : 0;
}

// Null without a path, a body or a host.
CFGREADER* CDamage::ammoConfig(const char* path) const
{
    if (!path || !m_pBody || !m_pBody->getOwner())
        return nullptr;
    return m_pBody->getOwner()->getCachedConfig(path);
}

CDecalsContainer* CDamage::decalContainer() const
{
    return dynamic_cast<CDecalsContainer*>(m_pBody);
}

// Doubles as the filter for feedback: a body that is not player-controlled gives null, and the
// callers then skip building the event.
CControlled* CDamage::feedbackTarget() const
{
    auto* controlled = controlledOf(m_pBody);
    return controlled && controlled->isPlayerControlled() ? controlled : nullptr;
}

// Inverse of the body's placement: subtract the translation in elements 12 to 14, then project on
// the three axis rows. That holds for a matrix without scale. An unrotated body at (100, 0, 0)
// turns world point (103, 2, 0) into (3, 2, 0). The difference is taken in double and narrowed
// last, so a position far from the origin loses no precision. Needs a body.
void CDamage::toBodyPoint(const double* world, float out[3]) const
{
    const double* m = m_pBody->getWorldTransform();
    const double d[3] = {world[0] - m[12], world[1] - m[13], world[2] - m[14]};
    for (int j = 0; j < 3; ++j)
        out[j] = static_cast<float>(d[0] * m[4 * j] + d[1] * m[4 * j + 1] + d[2] * m[4 * j + 2]);
}

// Directions are only rotated; the translation must stay out.
void CDamage::toBodyVector(const float* world, float out[3]) const
{
    const double* m = m_pBody->getWorldTransform();
    for (int j = 0; j < 3; ++j)
        out[j] = static_cast<float>(world[0] * m[4 * j] + world[1] * m[4 * j + 1] + world[2] * m[4 * j + 2]);
}

// The box is asked with the normal in body axes, so the same side answers however the body is
// turned. No box means no armour.
float CDamage::armorAt(const CArmorBox* box, const float* normal) const
{
    if (!box || !m_pBody || !normal)
        return 0;
    float local[3];
    toBodyVector(normal, local);
    return box->getArmor(local);
}

// Returns the share of life one round takes. A slanted hit meets more armour: at 60 degrees from
// the normal c is 0.5, so 0.02 of armour counts as 0.04. The floor of 0.01 limits the growth to a
// hundredfold and prevents a division by zero; a zero normal or velocity ends up at that limit. A
// lifeRate of 0 or below gives no loss.
float CDamage::hitLifeLoss(const SShot& shot, const float* normal, const float* velocity, float armour,
                           float lifeRate) const
{
    Kestrin::ArmorParameters params[Kestrin::CBullet::kSpeedPoints];
    Kestrin::CBullet::readArmorParameters(ammoConfig(shot.m_pAmmoPath), true, Kestrin::ARMOR_KIND_ROUND, params, true);
    const float n = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    const float v = std::sqrt(velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2]);
    const float c = n > 0 && v > 0
                        ? std::fabs((normal[0] * velocity[0] + normal[1] * velocity[1] + normal[2] * velocity[2]) / (n * v))
                        : 0.0f;
    const float damage = Kestrin::CBullet::getDamageBySpeed(params, v, armour / std::max(c, 0.01f));
    return damage > 0 && lifeRate > 0 ? damage / lifeRate : 0.0f;
}

// Blast and fragments are taken off separately, each with its own rate; a rate of 0 or below
// switches that part off. Three fragment hits of damage 2 at a lifeRateFrag of 100 cost 0.06 of
// life. The floor at 0 comes after both. The fragment count may be drawn at random, so equal calls
// can differ.
void CDamage::takeExplosion(float& life, const CBatchExplosion& explosion, const SExplosionExposure& exposure,
                            const SHitPart* shape, const float* normal, float armour, float lifeRate,
                            float lifeRateFrag) const
{
    if (const Kestrin::ArmorParameters* blast = explosion.getArmorParametersSpec1(); blast && lifeRate > 0)
        life -= Kestrin::CBullet::getDamageByDistance(blast, exposure.m_fDistance, armour) / lifeRate;
    if (const Kestrin::ArmorParameters* fragments = explosion.getArmorParametersSpec2(); fragments && lifeRateFrag > 0)
    {
        const int32_t hits = countFragmentHits(&explosion, exposure, shape, normal);
        if (hits > 0)
            life -= static_cast<float>(hits) * Kestrin::CBullet::getDamageByDistance(fragments, exposure.m_fDistance, armour) /
                    lifeRateFrag;
    }
    life = std::max(life, 0.0f);
}

// --- configuration ---

bool CDamage::init(CFGREADER* config, CPhysicsBody* body)
{
    (void)config; // the body's own configuration carries the keys
    m_pBody = body;
    // Renewed together with the body pointer, here and in uninit, so that a slot found for an
    // earlier body is not carried over.
    m_HealthSlot = CCommandSlots(CMD_HEALTH, 1);
    if (!body)
        return true;
    const CFGREADER* reader = body->getConfig();
    if (!reader)
        return true;
    m_fBeamStopDistance = reader->GetVarFloat("BeamStopDistance", 0.05f);
    // Each positive number n puts level 1 into nibble n & 7. The values 1 and 3 give 0x1010; an 8
    // wraps round to nibble 0.
    if (const CFGVARIABLE* field = reader->GetVar("FieldMaintence"))
        for (int i = 0; i < field->AllVals; ++i)
            if (field->apVal[i]->I > 0)
                m_uFieldMaintenance |= 1u << ((field->apVal[i]->I & 7) * 4);
    m_bSeekMaintenance = reader->GetVarBoolean("SeekMaintenance", false) ? 1 : 0;
    m_fRepairSpeed = reader->GetVarFloat("RepairSpeed", 0.1f);
    m_iRepairSource = std::clamp(reader->GetVarInt("RepairSource", 0), 0, 4);
    m_fMinDetection = reader->GetVarFloat("DetectionLevelMin", 0.1f);
    m_fMaxDetection = reader->GetVarFloat("DetectionLevelMax", 1.0f);
    // Ticks; a negative or huge (or NaN) value is held to a day so that the
    // restore tick cannot overflow.
    const float restore = std::clamp(reader->GetVarFloat("DetectionLevelRestore", 5.0f) * 50, 0.0f, kMaxRestoreTicks);
    // clamp passes NaN through because its comparisons are false, hence the separate test before
    // the cast. The default of 5 gives 250 ticks.
    m_iDetectionRestoreDelay = std::isnan(restore) ? 0 : static_cast<int32_t>(restore);
    // These two keys, and IsCritical below, leave the member as it was when absent, so a value set
    // before init survives.
    m_fLogThreshold = reader->GetVarFloat("logtreshold", m_fLogThreshold);
    m_fTargetHeight = reader->GetVarFloat("targetheight", m_fTargetHeight);
    if (reader->GetVar("IsCritical"))
        m_bCritical = reader->GetVarBoolean("IsCritical", false) ? 1 : 0;
    m_fLifeWeight = reader->GetVarFloat("LifeK", 0.0f);

    // The hit image is preferred; the collision image stands in when there is none. With neither,
    // the index stays empty and lookups go by name.
    Collision::CConvexSet* image = body->getHitImage() ? body->getHitImage() : body->getCollisionImage();
    const int parts = image ? static_cast<int>(image->instances().size()) : 0;
    // Clearing first makes all slots null again; resize alone would keep pointers from an earlier
    // init.
    m_EnergyLossIndex.clear();
    m_EnergyLossIndex.resize(parts, nullptr);
    const SCFGList template_("energyloss:4");
    for (int i = 0; i < reader->GetAllVars(); ++i)
    {
        if (reader->GetVarID(i, template_) < 0)
            continue;
        const CFGVARIABLE* var = reader->GetVar(i);
        SEnergyLoss loss;
        loss.m_uFlag = var->apVal[1]->B ? 1 : 0;
        loss.m_fArmor = var->apVal[2]->F;
        loss.m_fSecond = var->apVal[3]->F;
        loss.m_fExponent = var->AllVals > 4 ? var->apVal[4]->F : 1.0f;
        const char* name = var->apVal[0]->Text;
        // An entry with an empty name sets the fallback for parts that have no entry of their own,
        // and is not put in the map.
        if (!name[0])
        {
            m_DefaultEnergyLoss = loss;
            continue;
        }
        // The index below points at this map value, so the map must keep its elements in place as
        // more are added. A second entry of the same name overwrites the value, and the pointer
        // stays good.
        SEnergyLoss& stored = m_EnergyLossMap[name] = loss;
        Collision::CShapeSet* shapes = image ? image->getShapeSet() : nullptr;
        const Collision::CConvex* part = shapes ? shapes->findPart(name) : nullptr;
        // A name the image does not have gives -1. The entry then stays reachable by name in
        // getEnergyLoss.
        const int index = part && image->instanceOf(part) ? part->getPartIndex() : -1;
        if (index >= 0 && index < parts)
            m_EnergyLossIndex[index] = &stored;
    }
    if (const CFGREADER* box = reader->GetBlock("ReflectArmorBox"))
        m_pReflectArmorBox = std::make_unique<CArmorBox>(box);
    return true;
}

bool CDamage::uninit()
{
    m_pReflectArmorBox.reset();
    m_pBody = nullptr;
    m_HealthSlot = CCommandSlots(CMD_HEALTH, 1);
    return true;
}

// --- health and the per-tick step ---

namespace
{
// Masks off the status byte, so 0x01FFFFFF reads as health 1.
float healthOfWord(int32_t word)
{
    return static_cast<float>(static_cast<uint32_t>(word) & kHealthScale) / static_cast<float>(kHealthScale);
}

// Packs the status into the top byte and the health into the lower 24 bits. Health 0.5 with status
// 1 gives 8388608 in the low part, hence 0x01800000.
uint32_t healthWord(float health, uint8_t status)
{
    // In double: full health must give 16777215, not round up into the status byte.
    const auto bits = static_cast<uint32_t>(static_cast<double>(clamp01(health)) * kHealthScale + 0.5);
    return static_cast<uint32_t>(status) << 24 | std::min(bits, kHealthScale);
}
} // namespace

static_assert(CMD_HEALTH == BODY_HEALTH_COMMAND, "the body's health slot reads what the damage part publishes");

// Works from the body's command word alone and needs no damage part. A body that has published
// nothing counts as healthy.
float CDamage::getBodyHealth(const CPhysicsBody* body)
{
    int32_t word = 0;
    if (!body || !body->getHealthCommand(&word))
        return 1.0f;
    return healthOfWord(word);
}

// Goes in two passes because the second follows m_pBody: depth 0 asks for the lines of this
// object's own members, depth 1 for the command word behind them. Other depths ask for nothing.
void CDamage::prefetchHealthReads(Kestrin::CLineAsks& asks, int depth) const
{
    if (depth == 0)
    {
        asks.add(&m_pBody, sizeof(m_pBody));
        asks.add(&m_HealthSlot, sizeof(m_HealthSlot));
    }
    else if (depth == 1 && m_pBody)
        m_pBody->prefetchCommandWord(m_HealthSlot, CMD_HEALTH, asks);
}

float CDamage::getHealth() const
{
    int32_t word = 0;
    if (!m_pBody || !m_pBody->getCommandInSlots(m_HealthSlot, CMD_HEALTH, &word))
        return 1.0f;
    return healthOfWord(word);
}

void CDamage::setHealthCommand(CPhysicsBody* body, float health, uint8_t status)
{
    if (!body)
        return;
    body->setCommandValue(CMD_HEALTH, healthWord(health, status), CMD_STATE);
}

// Compares with the previous step's health, so it must run before simulate stores the new one. In
// threshold mode with a step of 0.5, a fall from 0.6 to 0.4 reports and one from 0.4 to 0.3 does
// not. Otherwise the steps lost are counted: at 0.1, health 0.95 is step 0 and 0.85 is step 1, so
// that change reports. This mode also reports healing across a step. After a previous health of 0
// nothing is reported.
bool CDamage::crossesReportStep(float x)
{
    float a = clamp01(x);
    if (a < kDeathHealth)
        a = 0;
    if (a == m_fPreviousHealth || m_fPreviousHealth == 0)
        return false;
    if (m_bReportThreshold)
        return a < m_fReportStep && m_fReportStep <= m_fPreviousHealth;
    const float step = m_fReportStep > 0 ? m_fReportStep : 0.1f;
    // Step indices as floats: a tiny step from the mission gives indices
    // beyond any integer.
    return std::trunc((1 - m_fPreviousHealth) / step) != std::trunc((1 - a) / step);
}

// Only a body without a parent reports its destruction; attached parts stay silent. Health that
// stays at 0 equals the previous value, so the death is not reported again.
bool CDamage::isDeathTransition(float health)
{
    const bool root = !m_pBody || !m_pBody->getParent();
    return root && health != m_fPreviousHealth && health < kDeathHealth;
}

void CDamage::simulate()
{
    if (!m_pBody)
        return;
    const float h = clamp01(getLocalHealth());
    // Published before anything else, so the getHealth calls further down start from this step's
    // value.
    m_pBody->setCommandInSlots(m_HealthSlot, CMD_HEALTH, healthWord(h, isBeingRepaired() ? 1 : 0), CMD_STATE);
    // Most bodies keep their health from one step to the next: then no step
    // is crossed, nothing dies and no damage adds up (a health below the
    // death level still counts as a step down to zero, every step, as when
    // it changes). The report-step, death and zero questions, and their
    // overrides, are asked only when the health is not steady; that work,
    // and the rest a quiet body skips (a restore of the detection level,
    // the maintenance step, decals to hand on, a repair), lies out of the
    // step's straight line.
    const bool steady = h == m_fPreviousHealth && !(h > 0 && h < kDeathHealth);
    if (!steady) [[unlikely]]
        [this, h]() __attribute__((noinline, cold)) {
            if (crossesReportStep(h))
                reportDamagedToMission();
            if (isDeathTransition(h))
                reportDestroyedToMission();
            // Healing does not reduce the sum, which holds the losses since it was last reset.
            if (m_fPreviousHealth - h > 0)
                m_fAccumulatedDamage += m_fPreviousHealth - h;
        }();
    if (m_iLastAttacker != -1)
        m_fAttackerAge += 1;
    if (exceedsLogThreshold()) [[unlikely]]
    {
        // Posted before the resets, since the record carries the accumulated damage.
        postOwnDamageEvent();
        m_fAttackerAge = 0;
        m_fAccumulatedDamage = 0;
    }
    // An attacker who has done nothing for long enough is forgotten together with the damage added
    // up so far, which is then never logged.
    if (m_fAttackerAge >= kAttackerForgetTicks) [[unlikely]]
    {
        m_fAttackerAge = 0;
        m_iLastAttacker = -1;
        m_fAccumulatedDamage = 0;
    }
    if (!steady && isZeroTransition(h)) [[unlikely]]
        [this]() __attribute__((noinline, cold)) {
            postOwnKillEvent();
            ISimulationHost* host = m_pBody->getOwner();
            const uint32_t local = m_pBody->getLocalFlags();
            if (host && m_pBody->getType() == GOT_BOT && (local & 0x1))
            {
                host->sendGameMissionMessage(GMM_CREW_KILLED, nullptr, 0);
                if (host->isSystemChatOn())
                {
                    char line[256];
                    std::snprintf(line, sizeof line, "sysPilotKilled;%s", host->getPlayerName());
                    host->postChatMessage(line, "system");
                }
            }
            if (host && m_pBody->getType() == GOT_PLANE && (local & 0x2))
                host->sendGameMissionMessage(GMM_AIRCRAFT_KILLED, nullptr, 0);
        }();
    // Stored only here: the crossing and death tests and the damage sum above need the value of
    // the step before.
    m_fPreviousHealth = h;
    const int32_t now = tick();
    // A restore tick of 0 means that none is pending.
    if (m_iDetectionRestoreTick != 0 && now >= m_iDetectionRestoreTick) [[unlikely]]
    {
        m_iDetectionRestoreTick = 0;
        m_fDetectionLevel = 0;
        m_pBody->setCommand(CMD_DETECTION_LEVEL, 0.0f, CMD_STATE);
    }
    // With phase 10 the step falls on ticks 54, 118, 182 and so on.
    if (((now + m_iMaintenancePhase) & (kMaintenanceInterval - 1)) == 0) [[unlikely]]
        maintenanceStep();
    if (!m_Decals.empty()) [[unlikely]]
        handDecals();
    // No level held, no rate (the decoding of a zero word answers 0 for
    // every source).
    if (m_uMaintenanceState != 0) [[unlikely]]
        [this]() __attribute__((noinline, cold)) {
            const float rate = decodeLogNibble(m_uMaintenanceState, m_iRepairSource);
            if (rate == 0)
                return;
            // Health at 0 is not repaired, so a maintenance level cannot bring back a destroyed
            // body.
            if (getHealth() > 0 && rate > 0)
                repair(rate, core::kTickSeconds);
            CDecalsContainer* decals = decalContainer();
            if (getHealth() >= 1 && decals && decals->getBatch() && decals->getDecalCount() > 0)
                decals->clearDecals();
        }();
}

// Holds each decal for two ticks, so one from tick 100 is handed on at 102. Until then
// checkBeamStop can still find it by hit id and switch it to its second look. Without a decals
// container the due ones are simply dropped.
void CDamage::handDecals()
{
    if (m_Decals.empty())
        return;
    CDecalsContainer* decals = decalContainer();
    const int32_t now = tick();
    for (int i = 0; i < m_Decals.size();)
    {
        const SHitDecal& d = m_Decals[i];
        if (now - d.m_iTick < 2)
        {
            ++i;
            continue;
        }
        if (decals)
            decals->addDecal(d.m_Position, d.m_Normal, d.m_Stretch, nullptr,
                             static_cast<int16_t>(d.m_bUseB ? d.m_uCodeB : d.m_uCodeA), d.m_bUseB ? d.m_fSizeB : d.m_fSizeA,
                             d.m_uPartNumber);
        // No increment here: the erase changes what lies at i, so the same index is looked at
        // again.
        m_Decals.erase(i);
    }
}

// Walks the body tree depth first. A critical part at zero health makes the bodies above it
// destroyed too, as the true answer passes straight up. A child without a damage part is skipped
// along with whatever hangs below it. Both outputs are optional.
bool CDamage::isDestroyed(float* weightedHealth, float* weight)
{
    const float h = getHealth();
    if (weightedHealth)
        *weightedHealth = h * m_fLifeWeight;
    if (weight)
        *weight = m_fLifeWeight;
    if (h <= 0 && m_bCritical)
        return true;
    if (!m_pBody)
        return false;
    float sumHealth = 0, sumWeight = 0;
    for (const auto& [child, info] : m_pBody->getChildren())
    {
        CDamage* part = getDamagePart(child);
        if (!part)
            continue;
        float childHealth = 0, childWeight = 0;
        if (part->isDestroyed(&childHealth, &childWeight))
            return true;
        sumHealth += childHealth;
        sumWeight += childWeight;
    }
    // A body's own weighted health reaches the outputs only through the
    // early answers above; the group sums of the owner add these.
    if (weightedHealth)
        *weightedHealth = sumHealth;
    if (weight)
        *weight = sumWeight;
    return false;
}

// The flag is set even without a body. It then goes down the tree, but not past a child that has
// no damage part.
void CDamage::setVulnerable(bool vulnerable)
{
    m_bVulnerable = vulnerable ? 1 : 0;
    if (!m_pBody)
        return;
    for (const auto& [child, info] : m_pBody->getChildren())
        if (CDamage* part = getDamagePart(child))
            part->setVulnerable(vulnerable);
}

// Passes the kill down to the children's parts and leaves this part's own health as it is.
bool CDamage::kill()
{
    if (m_pBody)
        for (const auto& [child, info] : m_pBody->getChildren())
            if (CDamage* part = getDamagePart(child))
                part->kill();
    return true;
}

// --- detection ---

float CDamage::getDetectionLevel() const
{
    // The command word holds the bits of a float, so they are copied back rather than converted.
    // Before anything is published the answer is the minimum; after a restore it is the published
    // 0.
    int32_t word = 0;
    if (!m_pBody || !m_pBody->getCommand(CMD_DETECTION_LEVEL, &word))
        return m_fMinDetection;
    float level;
    std::memcpy(&level, &word, sizeof level);
    return level;
}

void CDamage::raiseDetectionLevel(bool useMaximum)
{
    const float b = useMaximum ? m_fMaxDetection : m_fMinDetection;
    const int32_t now = tick();
    m_iLastDetectionTick = now;
    if (b < m_fDetectionLevel - 0.0001f)
        return;
    if (b > m_fDetectionLevel && m_pBody)
        m_pBody->setCommand(CMD_DETECTION_LEVEL, b, CMD_STATE);
    m_fDetectionLevel = b;
    m_iDetectionRestoreTick = now + m_iDetectionRestoreDelay;
}

// --- maintenance and repair ---

uint32_t CDamage::getMaintenanceState() const
{
    // A replica prefers the published word, as its own member may lag behind. Until a word is
    // there it falls back to the member.
    int32_t word = 0;
    if (m_pBody && m_pBody->isNetReplica() && m_pBody->getCommand(CMD_MAINTENANCE, &word))
        return static_cast<uint32_t>(word);
    return m_uMaintenanceState;
}

uint32_t CDamage::getMaintenanceStateExt() const
{
    int32_t word = 0;
    if (m_pBody && m_pBody->isNetReplica() && m_pBody->getCommand(CMD_MAINTENANCE_EXT, &word))
        return static_cast<uint32_t>(word);
    return m_uMaintenanceStateExt;
}

// Attached parts copy the state of the root's damage part and publish nothing. The root computes
// it: zero when not ready for repair, else the stronger level per nibble of the services around
// and the body's own. Without SeekMaintenance the state already held is kept while ready. Relies
// on simulate having tested m_pBody.
void CDamage::maintenanceStep()
{
    if (m_pBody->getParent())
    {
        const CDamage* root = getDamagePart(m_pBody->getRootBody());
        if (root && root != this)
            m_uMaintenanceState = root->getMaintenanceState();
        return;
    }
    ISimulationHost* host = m_pBody->getOwner();
    uint32_t state = m_uMaintenanceState;
    if (!isReadyForRepair())
        state = 0;
    else if (m_bSeekMaintenance)
    {
        const uint32_t around = host ? host->queryServicesAround(m_pBody) : 0;
        state = maxMaintenanceLevels(around, m_uFieldMaintenance);
        // Repair source 0 falls back to level 1 in the lowest nibble when nothing else is found.
        if (m_iRepairSource == 0 && state == 0)
            state = 1;
    }
    state = filterMaintenanceState(state);
    m_uMaintenanceState = state;
    m_uMaintenanceStateExt = state;
    if (!m_bSeekMaintenance)
        return;
    const bool published = (m_pBody->getLocalFlags() & 0x2) != 0;
    // The extended word takes the levels around as they are, with neither the readiness test nor
    // the filter applied.
    if (published)
        m_uMaintenanceStateExt = maxMaintenanceLevels(host ? host->queryServicesAround(m_pBody) : 0, m_uFieldMaintenance);
    m_pBody->setCommandValue(CMD_MAINTENANCE, m_uMaintenanceState, CMD_STATE);
    if (published)
        m_pBody->setCommandValue(CMD_MAINTENANCE_EXT, m_uMaintenanceStateExt, CMD_STATE);
}

// The body must be nearly at rest, below 0.1, with its own canopy or that of a directly controlled
// child open. A body that is not a CControlled is never ready.
bool CDamage::isReadyForRepair()
{
    if (!m_pBody || length3(m_pBody->getVelocity()) >= 0.1f)
        return false;
    // Open: past the canopy's highest threshold.
    constexpr float kOpen = 0.99f;
    const auto* controlled = controlledOf(m_pBody);
    if (!controlled)
        return false;
    if (controlled->getCanopyOpen() > kOpen)
        return true;
    for (const CControlled* child : controlled->getControlledChildren())
        if (child && child->getCanopyOpen() > kOpen)
            return true;
    return false;
}

// A replica reads the status byte that simulate packed into the health word, because the repair
// tick is noted where the repair runs. Elsewhere a body counts as under repair for
// kRepairStatusTicks after the last one.
bool CDamage::isBeingRepaired()
{
    if (!m_pBody)
        return false;
    if (m_pBody->isNetReplica())
    {
        int32_t word = 0;
        return m_pBody->getCommand(CMD_HEALTH, &word) && (static_cast<uint32_t>(word) >> 24) != 0;
    }
    return tick() - m_iLastRepairTick < kRepairStatusTicks;
}

// A negative loss gives life back. With rate 1, RepairSpeed 0.1 and a time step of 0.02, one call
// restores 0.002. Full health returns early and leaves the repair tick alone, so the status then
// runs out.
void CDamage::repair(float rate, float timeStep)
{
    if (getHealth() >= 1)
        return;
    decreaseLife(-(timeStep * m_fRepairSpeed * rate));
    m_iLastRepairTick = tick();
}

// --- attackers, hits and explosions ---

void CDamage::setLastAttacker(int32_t id)
{
    // Setting the age to 0 as well restarts the count towards forgetting the attacker.
    m_iLastAttacker = id;
    m_fAttackerAge = 0;
}

void CDamage::onAttacker(int32_t attackerId)
{
    // The accumulated damage belongs to one attacker, so a new one starts from zero. This has to
    // be tested before the id is replaced.
    if (attackerId != m_iLastAttacker)
        m_fAccumulatedDamage = 0;
    setLastAttacker(attackerId);
}

// Notes the attacker and the tick, sends the player feedback and queues a decal. Life is not
// reduced here, and the result is reset to its default.
void CDamage::onHit(SHitResult* result, int32_t attackerId, const SShot* shot, const SHitRecord* hit,
                    const double* position, const float* normal, const float* velocity, int32_t hitId)
{
    onAttacker(attackerId);
    m_iLastHitTick = tick();
    const char* ammoPath = shot ? shot->m_pAmmoPath : nullptr;
    CControlled* controlled = feedbackTarget();
    if (controlled && position && normal && velocity)
    {
        const CFGREADER* ammo = ammoConfig(ammoPath);
        const float m = std::max(ammo ? ammo->GetVarFloat("mass", 1.0f) : 1.0f, 0.001f);
        const float bodyMass = m_pBody->getMass();
        // The impulse is the closing speed along the normal over the sum of the inverse masses. A
        // round of mass 1 against a body of 1000 at -500 gives about -499.5, times 50 in the
        // event. A body mass of 0 or below counts as immovable; the floor on the round's mass
        // keeps the division finite.
        const float inverse = (bodyMass > 0 ? 1 / bodyMass : 0) + 1 / m;
        const float j = Math::dot(velocity, normal) / inverse;
        float data[6];
        toBodyPoint(position, data);
        for (int i = 0; i < 3; ++i)
            data[3 + i] = 50 * j * normal[i];
        controlled->sendFeedbackEvent(FEEDBACK_HIT, data, sizeof data);
    }
    if (acceptsHitDecals())
        addHitDecal(ammoPath, hit, position, normal, velocity, hitId);
    if (result)
        *result = SHitResult{};
}

// Notes the attacker and sends a player the explosion's point in body axes, followed by its
// radius. The life lost is not taken here.
void CDamage::onExplosion(const CBatchExplosion* explosion, const double* position, int32_t attackerId,
                          const SHitPart* shape, const double* target, const float* normal)
{
    (void)shape;
    (void)target;
    (void)normal;
    onAttacker(attackerId);
    CControlled* controlled = feedbackTarget();
    if (controlled && position && explosion)
    {
        float data[4];
        toBodyPoint(position, data);
        data[3] = explosion->getRadius();
        controlled->sendFeedbackEvent(FEEDBACK_EXPLOSION, data, sizeof data);
    }
}

void CDamage::onContactFeedback(const SContactFeedback* contact)
{
    CControlled* controlled = feedbackTarget();
    if (!controlled || !contact)
        return;
    float data[6];
    toBodyPoint(contact->m_Point, data);
    toBodyVector(contact->m_Impulse, data + 3);
    controlled->sendFeedbackEvent(FEEDBACK_CONTACT, data, sizeof data);
}

// Repacks the contact point for the shared feedback path; a body without a player drops it there.
void CDamage::onCollision(const SContactPoint& contact)
{
    SContactFeedback feedback{};
    for (int k = 0; k < 3; ++k)
    {
        feedback.m_Point[k] = contact.m_Point[k];
        feedback.m_Impulse[k] = contact.m_Force[k];
    }
    onContactFeedback(&feedback);
}

int32_t CDamage::getMaterialType(const SHitPart* part, const double* position)
{
    (void)part;
    (void)position;
    return MT_MISC;
}

// Reads the digits after the caret: "wing^12" gives 12, "wing^" gives 0 and "wing" gives -1, which
// callers take as no decal. "wing^123" gives 31, and stopping there also keeps a long number from
// overflowing.
int32_t CDamage::parsePartNumber(const char* name)
{
    const char* caret = name ? std::strchr(name, '^') : nullptr;
    if (!caret)
        return -1;
    int32_t number = 0;
    for (const char* p = caret + 1; *p >= '0' && *p <= '9'; ++p)
    {
        number = number * 10 + (*p - '0');
        if (number > 31)
            return 31;
    }
    return number;
}

// High 2 and low 5 give 0x0205. A low above 255 would run into the high byte.
uint16_t CDamage::decalCode(int32_t high, int32_t low)
{
    return static_cast<uint16_t>((static_cast<uint32_t>(high) << 8 | static_cast<uint32_t>(low)) & 0xFFFF);
}

void CDamage::addHitDecal(const char* ammoPath, const SHitRecord* hit, const double* position, const float* normal,
                          const float* velocity, int32_t hitId)
{
    // A velocity along the normal leaves the surface and marks nothing.
    if (!hit || !position || !normal || !velocity || !ammoPath || !m_pBody || Math::dot(velocity, normal) >= 0 ||
        !decalContainer())
        return;
    const int32_t partNumber = parsePartNumber(hit->m_Part.m_pName);
    if (partNumber < 0)
        return;
    for (const SHitDecal& queued : m_Decals)
        if (queued.m_iHitId == hitId)
            return; // one decal per hit
    const int32_t material = getMaterialType(&hit->m_Part, position);
    const SMaterialType* info = getMaterialTypeInfo(material);
    if (!info)
        return;
    const CFGREADER* ammo = ammoConfig(ammoPath);
    if (!ammo)
        return;
    ISimulationHost* host = m_pBody->getOwner();
    // In a network game a round leaves decals only if its configuration asks for them.
    if (host && host->getNetworkMode() != 0 && !ammo->GetVarBoolean("networkdecals", false))
        return;
    const CFGVARIABLE* var = ammo->GetVar(info->decalVar, 4);
    if (!var || var->apVal[1]->I < 0)
        return;
    SHitDecal decal{};
    decal.m_iHitId = hitId;
    decal.m_iTick = tick();
    toBodyPoint(position, decal.m_Position);
    toBodyVector(normal, decal.m_Normal);
    decal.m_uCodeA = decalCode(var->apVal[1]->I, var->apVal[2]->I);
    decal.m_fSizeA = var->apVal[3]->F;
    // The second look starts as a copy of the first, so with fewer than seven values a beam stop
    // changes nothing visible.
    decal.m_uCodeB = decal.m_uCodeA;
    decal.m_fSizeB = decal.m_fSizeA;
    if (var->AllVals >= 7)
    {
        decal.m_uCodeB = decalCode(var->apVal[4]->I, var->apVal[5]->I);
        decal.m_fSizeB = var->apVal[6]->F;
    }
    decal.m_uPartNumber = static_cast<uint8_t>(partNumber);
    float direction[3] = {velocity[0], velocity[1], velocity[2]};
    normalize3f(direction);
    float unitNormal[3] = {normal[0], normal[1], normal[2]};
    normalize3f(unitNormal);
    const float c = std::fabs(Math::dot(direction, unitNormal));
    // The flatter the hit, the longer the mark: 60 degrees from the normal gives 2, a head-on hit
    // 1. The limit of 2.5 also covers a grazing hit with c at 0.
    const float k = std::clamp(c > 0 ? 1 / c : 2.5f, 1.0f, 2.5f);
    float local[3];
    toBodyVector(direction, local);
    for (int i = 0; i < 3; ++i)
        decal.m_Stretch[i] = local[i] * k;
    m_Decals.pushBack(decal);
}

// Works on decals still queued, so it has to come before handDecals passes them on after two
// ticks. The distance is taken along the decal's normal: a stop 0.03 below the surface is within
// the default 0.05, however far it slid sideways.
void CDamage::checkBeamStop(bool valid, const double* stopPoint, int32_t hitId)
{
    if (!valid || !stopPoint || !m_pBody)
        return;
    float point[3];
    toBodyPoint(stopPoint, point);
    for (SHitDecal& decal : m_Decals)
    {
        if (decal.m_iHitId != hitId)
            continue;
        const float d[3] = {decal.m_Position[0] - point[0], decal.m_Position[1] - point[1], decal.m_Position[2] - point[2]};
        if (std::fabs(Math::dot(d, decal.m_Normal)) < m_fBeamStopDistance)
            decal.m_bUseB = 1; // the projectile stopped in the surface
    }
}

// Creates the effect the ammo names for this material, places it by its batch class, then may add
// a decal. Unlike addHitDecal it adds the decal at once and in world coordinates, with no wait for
// a beam stop.
void CDamage::spawnHitEffect(const SHitRecord* hit, int32_t material, const char* ammoPath, const float* direction,
                             bool effectFlag, bool allowConditional, bool suppressDecal)
{
    const SMaterialType* info = getMaterialTypeInfo(material);
    if (!m_pBody || !info || !hit)
        return;
    const CFGREADER* ammo = ammoConfig(ammoPath);
    const CFGVARIABLE* effect = ammo ? ammo->GetVar(info->effectVar) : nullptr;
    if (!effect)
        return;
    ISimulationHost* host = m_pBody->getOwner();
    // The optional fifth value marks an effect that appears only when the caller allows
    // conditional ones.
    const bool conditional = effect->AllVals > 4 && effect->apVal[4]->B;
    if (host && (!conditional || allowConditional))
    {
        if (CBatchObject* item = host->createBatchObject(effect->apVal[0]->Text, 0))
        {
            const std::string kind = item->getBatchClassName();
            const float* velocity = m_pBody->getVelocity();
            if (kind == kBatchExplosionClass)
            {
                // Lifted 0.01 along the normal, so the effect does not start in the surface
                // itself.
                const double at[3] = {hit->m_Position[0] + 0.01 * hit->m_Normal[0], hit->m_Position[1] + 0.01 * hit->m_Normal[1],
                                      hit->m_Position[2] + 0.01 * hit->m_Normal[2]};
                item->placeExplosionItem(hit->m_Normal, at, 0, hit->m_Normal);
                if (!ammo->GetVar(info->decalVar))
                    item->attachBatchItemToBody(m_pBody, at);
            }
            else if (kind == kBatchTrashClass)
            {
                item->setTrashVelocity(velocity, 2.0f);
                item->setPosition(hit->m_Position);
            }
            else if (kind == kBatchTrashAnimatedClass)
            {
                item->setPosition(hit->m_Position);
                item->setTrashVelocity(velocity, 0.0f);
                item->setTrashOrientation(velocity, false);
            }
            item->setFlagBit(1, effectFlag);
        }
    }
    // Values 1 to 3 hold the decal's code pair and size, so four values are needed. A negative
    // code or a size of 0 or below means no decal. allowConditional is needed here even for an
    // effect that is not conditional.
    if (suppressDecal || !acceptsHitDecals() || !allowConditional || effect->AllVals <= 3 || effect->apVal[1]->I < 0 ||
        effect->apVal[2]->I < 0 || effect->apVal[3]->F <= 0 || !direction)
        return;
    CDecalsContainer* decals = decalContainer();
    const int32_t partNumber = parsePartNumber(hit->m_Part.m_pName);
    if (!decals || partNumber < 0)
        return;
    const float stretch[3] = {1, 0, 0};
    float second[3] = {direction[0], direction[1], direction[2]};
    normalize3f(second);
    decals->addWorldDecal(hit->m_Position, hit->m_Normal, stretch, second,
                          static_cast<int16_t>(decalCode(effect->apVal[1]->I, effect->apVal[2]->I)), effect->apVal[3]->F,
                          static_cast<uint8_t>(partNumber));
}

// Tries the slot by part index first, then the name, then the default, so the answer is never
// null. A null name is looked up as the empty one, which init keeps out of the map, and so gets
// the default too.
const SEnergyLoss* CDamage::getEnergyLoss(const SHitPart* part) const
{
    if (!part)
        return &m_DefaultEnergyLoss;
    if (part->m_iIndex >= 0 && part->m_iIndex < m_EnergyLossIndex.size() && m_EnergyLossIndex[part->m_iIndex])
        return m_EnergyLossIndex[part->m_iIndex];
    const auto found = m_EnergyLossMap.find(part->m_pName ? part->m_pName : "");
    return found != m_EnergyLossMap.end() ? &found->second : &m_DefaultEnergyLoss;
}

// A positive product means the explosion lies behind the face, which counts as contact, and no
// distance is computed. From the origin to (3, 4, 0) with normal (-1, 0, 0) the product is -3, so
// the distance of 5 is used. Missing input gives the default exposure.
SExplosionExposure CDamage::computeExplosionExposure(const double* explosion, const double* target, const float* normal)
{
    SExplosionExposure exposure;
    if (!explosion || !target || !normal)
        return exposure;
    const double d[3] = {target[0] - explosion[0], target[1] - explosion[1], target[2] - explosion[2]};
    if (d[0] * normal[0] + d[1] * normal[1] + d[2] * normal[2] > 0)
    {
        exposure.m_bContact = true;
        return exposure;
    }
    exposure.m_fDistance = static_cast<float>(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
    return exposure;
}

// Scales the fragment number by the share of a sphere at that distance which the facing area
// covers, at most half. An area of 2 at distance 10 covers about 0.0016: 1000 fragments give 1.59,
// rounded to 2 hits, while 100 give 0.16, so one hit if the random draw falls below that.
int32_t CDamage::countFragmentHits(const CBatchExplosion* explosion, const SExplosionExposure& exposure,
                                   const SHitPart* shape, const float* direction)
{
    if (!explosion)
        return 0;
    const int32_t n = core::limitedInt<int32_t>(explosion->getShrapnelQuantity() + 0.5f);
    // On contact all fragments hit. Leaving here at distance 0 also avoids the division by zero
    // below.
    if (exposure.m_bContact || exposure.m_fDistance == 0 || n <= 0)
        return std::max(n, 0);
    float area = 0;
    if (shape && shape->m_pFaces && direction)
        for (uint32_t i = 0; i < shape->m_uFaceCount; ++i)
        {
            const float facing = Math::dot(shape->m_pFaces[i].m_Normal, direction);
            // Faces turned the other way add nothing; the rest count by their projected area.
            if (facing > 0)
                area += facing * shape->m_pFaces[i].m_fArea;
        }
    const float d = exposure.m_fDistance;
    const float f = std::min(area / (4 * 3.14159265f * d * d), 0.5f);
    const float x = f * static_cast<float>(n);
    if (x >= 1)
        return static_cast<int32_t>(x + 0.5f);
    return Kestrin::CRandomizer::instance().getRandom() < x ? 1 : 0;
}

int32_t CDamage::getMaterialTypeByName(const char* name)
{
    // The leading :: picks the global function; without it the method would call itself without
    // end. The same holds for selectFlightMaterial.
    return ::getMaterialTypeByName(name);
}

int32_t CDamage::selectFlightMaterial(int32_t material, bool inFlight)
{
    return ::selectFlightMaterial(material, inFlight);
}

// --- events and reports ---

void CDamage::sendEventRecord(const uint8_t* record)
{
    // Without a body or a host the event is dropped silently.
    if (m_pBody && m_pBody->getOwner())
        m_pBody->getOwner()->sendGameMissionMessage(GMM_DAMAGE_EVENT, record, kEventRecordSize);
}

// Fields go to fixed byte offsets in a zeroed record of kEventRecordSize, so the reader depends on
// both offset and width. A null position leaves zeros from 56 on.
void CDamage::postDamageEvent(int32_t attackerId, int32_t victimId, float value, const double* position)
{
    uint8_t record[kEventRecordSize] = {};
    put<int32_t>(record, 0, kDamageEventKind);
    put<int32_t>(record, 32, attackerId);
    put<int32_t>(record, 36, victimId);
    put<int32_t>(record, 40, -1);
    put<int16_t>(record, 44, -1);
    put<float>(record, 48, value);
    for (int i = 0; position && i < 3; ++i)
        put<double>(record, 56 + 8 * i, position[i]);
    sendEventRecord(record);
}

void CDamage::postOwnDamageEvent()
{
    if (m_pBody)
        postDamageEvent(m_iLastAttacker, m_pBody->getGID(), m_fAccumulatedDamage, m_pBody->getPosition());
}

// Same scheme as the damage record, with names added. The name fields run from 36 to 163 and from
// 168 to 295, filling the room up to the victim id at 164 and the value at 296, so kNameField
// cannot grow without moving these.
void CDamage::postKillEvent(int32_t attackerId, int32_t victimId, const double* position)
{
    ISimulationHost* host = m_pBody ? m_pBody->getOwner() : nullptr;
    uint8_t record[kEventRecordSize] = {};
    put<int32_t>(record, 0, kKillEventKind);
    put<int32_t>(record, 32, attackerId);
    putName(record, 36, host ? host->getObjectByGID(attackerId) : nullptr);
    put<int32_t>(record, 164, victimId);
    // When the victim is this body it is used directly, so its name does not depend on the host
    // finding it.
    putName(record, 168, m_pBody && victimId == m_pBody->getGID() ? m_pBody : host ? host->getObjectByGID(victimId) : nullptr);
    put<int32_t>(record, 296, -1);
    put<int32_t>(record, 300, 65535);
    for (int i = 0; position && i < 3; ++i)
        put<double>(record, 304 + 8 * i, position[i]);
    sendEventRecord(record);
}

// Names the last attacker noted, which is -1 once that attacker has been forgotten.
void CDamage::postOwnKillEvent()
{
    if (m_pBody)
        postKillEvent(m_iLastAttacker, m_pBody->getGID(), m_pBody->getPosition());
}

void CDamage::reportToMission(int32_t mspmKind)
{
    if (!m_pBody)
        return;
    SDamageReport report;
    report.m_iHeader = 0;
    report.m_iMspmKind = mspmKind;
    m_pBody->reportToMission(-1, &report);
}

void CDamage::reportDamagedToMission()
{
    reportToMission(MSPM_EVENT_DAMAGED);
}

void CDamage::reportDestroyedToMission()
{
    reportToMission(MSPM_EVENT_KILLED);
}
} // namespace SimulationSystem
