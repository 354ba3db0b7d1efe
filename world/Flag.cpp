// The capture flag: its mission settings, the capture rate of the objects
// in its zone, rising, sinking and changing hands with the mission's
// events, its cloth and arguments, commands and replicated state.
#include "world/Flag.h"
#include "world/GroundHeight.h"
#include "world/OwnArgs.h"
#include "world/MissionCommand.h"
#include "world/Windsock.h"
#include "world/WorldHost.h"

#include "objects/MissionLookup.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/mission/Mission.h"
#include "platform/mission/MissionObject.h"
#include "platform/net/NetPacket.h"
#include "platform/net/RecordFields.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace SimulationSystem
{
namespace
{
constexpr int kCoalitions = 5;
constexpr uint32_t kInfoActive = 8;
constexpr uint32_t kInfoFlying = 1;
constexpr float kCaptureSeconds = 120;
constexpr float kAtRest = 0.1f;
constexpr float kGroundedHeight = 10; // m: a plane below this at under 10 m/s is on the ground
constexpr float kGroundedSpeed = 10;
constexpr float kMinHeight = 0.00001f, kMaxHeight = 0.99999f;
constexpr float kReplicatedStep = 0.01f;

// Every type code from GOT_VEHICLE up to 7 counts, so a type placed in that range joins the
// capture count.
bool isVehicleType(int32_t type)
{
    return (type >= GOT_VEHICLE && type <= 7) || type == GOT_SUBMARINE || type == GOT_PHYS_PLATFORM;
}

float speedOf(const CPhysicsBody& body)
{
    const TVec3f v = body.getAbsVelocity();
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}
} // namespace

CFlag::CFlag(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : TOwnArgsBody(gid, networkType, owner, GOT_FLAG)
{
    addImageAttributes(CLOTH_IMAGE_ATTRIBUTES);
    setStatic(false);
}

bool CFlag::init(CFGREADER* config, const SObjectAttr& attributes)
{
    if (!CStaticBody::init(config, attributes))
        return false;
    if (config)
    {
        m_Cloth.read(*config);
        m_fStaffHeight = config->GetVarFloat("flagStaffHeight", 100.0f);
    }
    setEnabled(true);
    return true;
}

int32_t CFlag::coalitionOf(int16_t country) const
{
    return missionCoalitionOf(getOwner(), country);
}

void CFlag::report(int32_t kind, int32_t coalition)
{
    SMissionEvent event;
    event.m_iHeader = 0;
    event.m_iMspmKind = kind;
    event.m_iCoalition = coalition;
    CPhysicsBody::reportToMission(-1, &event);
}

void CFlag::loadFromMission(int32_t missionId)
{
    const auto* flag = missionObjectOf<MissionManagerSpace::MFlag>(getOwner(), missionId);
    if (!flag)
        return;
    m_fRate = 0;
    m_fHeight = m_fReplicatedHeight = flag->getStartHeight();
    m_fSpeedFactor = flag->getSpeedFactor();
    m_fBlockThreshold = flag->getBlockThreshold();
    // The threshold must lie strictly between 0 and 1: update clamps the height to 0..1, so it
    // could never rise above 1 or sink below 0, and one of the two events would never come. The
    // negated test also catches NaN.
    if (m_fBlockThreshold >= 1)
        m_fBlockThreshold = 0.999f;
    else if (!(m_fBlockThreshold > 0))
        m_fBlockThreshold = 0.001f;
    m_dRadius = flag->getRadius();
    m_iFlagType = flag->getFlagType();
    m_bCountPlanes = flag->getCountPlanes();
    m_bCountVehicles = flag->getCountVehicles();
}

// Type 0 is a sphere, type 1 a vertical cylinder without height limits, and type 2 the same
// cylinder for objects at rest or planes on the ground. Any other type contains nothing, so its
// capture rate stays 0.
bool CFlag::isInCaptureZone(const CPhysicsBody& body) const
{
    const double* p = body.getPosition();
    const double* f = getStaticTransform().matrix + 12;
    const double dx = p[0] - f[0], dy = p[1] - f[1], dz = p[2] - f[2];
    const double horizontal = std::sqrt(dx * dx + dz * dz);
    switch (m_iFlagType)
    {
    case 0:
        return std::sqrt(dx * dx + dy * dy + dz * dz) <= m_dRadius;
    case 1:
        return horizontal <= m_dRadius;
    case 2:
    {
        // A plane (or a turret on one) counts only on the ground: low and slow.
        const CPhysicsBody* plane = body.getType() == GOT_VEHICLE_TURRET ? body.getParent() : &body;
        if (body.getType() == GOT_PLANE || body.getType() == GOT_VEHICLE_TURRET)
        {
            if (!plane)
                return false;
            const double* at = plane->getPosition();
            const double ground = groundHeightOf(getOwner(), at[0], at[2]);
            // At 4 m above ground a plane at 8 m/s counts, one at 12 m/s does not. The negated
            // form also turns away NaN.
            if (!(at[1] - ground < kGroundedHeight && speedOf(*plane) < kGroundedSpeed))
                return false;
        }
        else if (!(speedOf(body) < kAtRest))
            return false;
        return horizontal <= m_dRadius;
    }
    default:
        return false;
    }
}

// Returns the change of height per second: positive while the owner's coalition outnumbers its
// strongest rival in the zone, negative while a single rival outnumbers it, otherwise 0. It also
// gives the strongest coalition there and that coalition's most numerous country, and leaves
// storing the results to update.
float CFlag::computeCaptureRate(int32_t& winnerCountry, int32_t& leadingCoalition) const
{
    int32_t airfields[kCoalitions] = {}, active[kCoalitions] = {}, counted[kCoalitions] = {};
    std::map<int16_t, int32_t> countries;
    const CQuickVector<CPhysicsBody*>* bodies = getOwner() ? getOwner()->getBodyList() : nullptr;
    for (int i = 0; bodies && i < bodies->size(); ++i)
    {
        const CPhysicsBody* body = (*bodies)[i];
        if (!body || !body->isEnabled())
            continue;
        const int16_t country = body->getAttr().m_CountryID;
        const int32_t c = coalitionOf(country);
        if (c < 0 || c >= kCoalitions)
            continue;
        const int32_t type = body->getType();
        const uint32_t info = body->getInfoFlags();
        // Airfields are counted before the active test, so they make their coalition a participant
        // without that flag.
        if (type == GOT_AIRFIELD)
            ++airfields[c];
        if (!(info & kInfoActive))
            continue;
        // Counted over the whole world, not just the zone, to weigh the sides against each other
        // below.
        if ((info & kInfoFlying) && (type == GOT_PLANE || type == GOT_VEHICLE_TURRET))
            ++active[c];
        const CPhysicsBody* parent = body->getParent();
        const bool plane = type == GOT_PLANE || (type == GOT_VEHICLE_TURRET && parent &&
                                                 parent->getType() == GOT_PLANE && (parent->getInfoFlags() & kInfoActive));
        if (((m_bCountPlanes && plane) || (m_bCountVehicles && isVehicleType(type))) && isInCaptureZone(*body))
        {
            ++counted[c];
            ++countries[country];
        }
    }
    const int32_t own = coalitionOf(getAttr().m_CountryID);
    int32_t participants = 0, total = 0, leading = -1, best = 0;
    int32_t l = 0, h = 0;
    // l becomes the largest rival count and h the second largest: rivals of 3 and then 5 give h =
    // 3 and l = 5, two rivals of 4 give h = l. Coalition 0 can neither lead nor be a rival, and on
    // a tie the lower index leads.
    for (int32_t c = 1; c < kCoalitions; ++c)
    {
        if (airfields[c] || active[c])
        {
            ++participants;
            total += active[c];
        }
        if (counted[c] > best)
        {
            best = counted[c];
            leading = c;
        }
        if (c == own)
            continue;
        if (counted[c] > l)
        {
            h = l;
            l = counted[c];
        }
        else if (counted[c] > h)
            h = counted[c];
    }
    leadingCoalition = leading;
    winnerCountry = 0;
    int32_t winnerCount = 0;
    // The map is ordered and the comparison strict, so on equal counts the lowest country id wins.
    for (const auto& [country, count] : countries)
        if (coalitionOf(country) == leading && count > winnerCount)
        {
            winnerCount = count;
            winnerCountry = country;
        }
    const int32_t g = leading >= 0 ? active[leading] : 0;
    const int32_t n = own >= 0 && own < kCoalitions ? counted[own] : 0;
    const float m = m_fSpeedFactor / kCaptureSeconds;
    // The average active count per participating coalition, divided by the leader's own: 2
    // coalitions with 12 in total, 3 of them the leader's, give 12 / (2 * 3) = 2, so a smaller
    // side is faster. If the leader has none the factor is 1, which avoids a division by zero.
    const float o = participants && g ? static_cast<float>(total) / static_cast<float>(participants * g) : 1.0f;
    const IWorldHost* world = worldHostOf(getOwner());
    // Nothing moves when the owner ties with its strongest rival, or when two equal rivals are
    // ahead of it.
    if ((world && !world->isCaptureAllowed()) || n == l || (n < l && h == l))
        return 0;
    // With a speed factor of 1, m is 1/120 per second. A lead of 3 at o = 1 gives 1.4 m, a full
    // rise in about 86 s; the cap of 3 m means at least 40 s.
    if (n > l)
        return std::min((m + 0.2f * m * static_cast<float>(n - l - 1)) * o, 3 * m);
    return std::max((-m - 0.2f * m * static_cast<float>(l - n - 1)) * o, -3 * m);
}

void CFlag::setCountry(int16_t country)
{
    getAttr().m_CountryID = country;
    markStateChanged();
    report(MSPM_FLAG_CAPTURED_BY, coalitionOf(country));
}

// Keeps the height just inside 0 and 1 and takes NaN as the bottom. Unlike update, it reports no
// event when the threshold is crossed.
void CFlag::setHeight(float height)
{
    m_fHeight = std::isnan(height) || height < kMinHeight ? kMinHeight : std::min(height, kMaxHeight);
    if (m_fHeight == 1 || std::fabs(m_fHeight - m_fReplicatedHeight) >= kReplicatedStep)
    {
        m_fReplicatedHeight = m_fHeight;
        markStateChanged();
    }
}

void CFlag::stepCloth(float dt)
{
    const double* p = getStaticTransform().matrix + 12;
    const float shown = std::max(m_fDisplayedHeight, 0.0f);
    const double point[3] = {p[0], p[1] + m_Cloth.podHeight + m_fStaffHeight * shown, p[2]};
    m_Cloth.step(dt, point, getOrientationAngles()[1]);
}

void CFlag::update(float dt)
{
    CStaticBody::update(dt);
    stepCloth(dt);
    int32_t winner = 0, leading = -1;
    const float rate = computeCaptureRate(winner, leading);
    // Replicates when the leader changes or the rate starts, stops or turns round. A mere change
    // of strength leaves m_fRate at its old value, while the height below moves with the fresh
    // rate.
    if (leading != m_iLeading || ((rate == 0) != (m_fRate == 0)) || rate * m_fRate < 0)
    {
        m_iLeading = leading;
        m_fRate = rate;
        markStateChanged();
    }
    if (rate == 0)
        return;
    const float g = std::clamp(m_fHeight + rate * dt, 0.0f, 1.0f);
    const float t = m_fBlockThreshold, f = m_fHeight;
    // A height exactly at the threshold counts for either direction. With t = 0.3, a step from
    // 0.301 to 0.299 reports blocked, and the way back unblocked.
    if (f >= t && g < t)
        report(MSPM_EVENT_FLAG_BLOCKED);
    else if (f <= t && g > t)
        report(MSPM_EVENT_FLAG_UNBLOCKED);
    // The sunk flag goes to the leader's country, whose coalition is the owner from the next tick,
    // so the same objects then raise it.
    if (g == 0)
        setCountry(static_cast<int16_t>(winner));
    m_fHeight = g;
    // Steps under 0.01 add up until they are worth sending. The full height goes out even after a
    // smaller step, so that peers do not stay just below it.
    if (g == 1 || std::fabs(g - m_fReplicatedHeight) >= kReplicatedStep)
    {
        m_fReplicatedHeight = g;
        markStateChanged();
    }
}

// Computes no capture: the height and rate come through readStaticState, and only the cloth moves
// locally.
void CFlag::networkUpdate(float timeStep, float delay)
{
    CPhysicsBody::networkUpdate(timeStep, delay);
    stepCloth(timeStep);
}

void CFlag::onMissionCommand(int32_t sourceKey, const SScenarioMessage* message)
{
    CPhysicsBody::onMissionCommand(sourceKey, message);
    if (!message || !isEnabled())
        return;
    const auto* command = static_cast<const SMissionCommand*>(message);
    if (message->m_iMspmKind == MSPM_CMD_BEHAVIOUR_COUNTRY)
        setCountry(static_cast<int16_t>(command->m_iArgument));
    else if (message->m_iMspmKind == MSPM_CMD_BEHAVIOUR_PARAMETER)
        setHeight(command->m_fParameter);
}

std::array<SAnimationVal, 6> CFlag::ownArgs()
{
    std::array<SAnimationVal, 6> out;
    // A negative value means not yet shown: the first call jumps to the real height, and later
    // calls close a share of the gap each, whatever time has passed.
    if (m_fDisplayedHeight < 0)
        m_fDisplayedHeight = m_fHeight;
    m_fDisplayedHeight += (m_fHeight - m_fDisplayedHeight) * m_fSmoothing;
    // The added half step puts the value midway between two hundredths: coalition 2 gives 0.025.
    const float texture = static_cast<float>(coalitionOf(getAttr().m_CountryID)) * 0.01f + 0.005f;
    out[0] = SAnimationVal{m_Cloth.argNaturalOsc, m_Cloth.phase, 0.0f, 0, 0, 0};
    out[1] = SAnimationVal{m_Cloth.argTexture, texture, 0.0f, 0, 0, 0};
    out[2] = SAnimationVal{m_Cloth.argRotation, m_Cloth.rotation, 0.0f, 0, 0, 0};
    out[3] = SAnimationVal{m_Cloth.argHeight, m_fDisplayedHeight, 0.0f, 0, 0, 0};
    out[4] = SAnimationVal{m_Cloth.argElevation, m_Cloth.elevation, 0.0f, 0, 0, 0};
    out[5] = SAnimationVal{m_Cloth.argRoll, m_Cloth.roll, 0.0f, 0, 0, 0};
    return out;
}

// One list serves writing and reading, so both keep the same order and widths. A field added here
// also changes the byte sum in readStaticState.
template <class Self, class Angles, class Field>
void CFlag::ownStateFields(Self& self, Angles& angles, Field&& field)
{
    for (size_t i = 0; i < 3; ++i)
        field(angles[i]);
    field(RecordFields::as<float>(self.m_dRadius));
    field(self.m_fHeight);
    field(RecordFields::as<uint16_t>(self.getAttr().m_CountryID));
    field(self.m_fRate);
    field(self.m_iLeading);
    field(self.m_fSmoothing);
}

void CFlag::writeStaticState(CNetPacket* packet)
{
    CStaticBody::writeStaticState(packet);
    ownStateFields(*this, getOrientationAngles(), RecordFields::SPacketWriter{*packet});
}

void CFlag::readStaticState(CNetPacket* packet)
{
    // The sum, 34 bytes, covers the fields of ownStateFields in their order. It is tested before
    // the first read, so a packet that fails leaves the flag unchanged.
    if (!holdsStaticState(packet, 12 + 4 + 4 + 2 + 4 + 4 + 4))
        return;
    CStaticBody::readStaticState(packet);
    float angles[4] = {0, 0, 0, 0};
    ownStateFields(*this, angles, RecordFields::SPacketReader{*packet});
    // Outside bytes: the height and the smoothing stay within 0..1.
    m_fHeight = std::isnan(m_fHeight) ? 0.0f : std::clamp(m_fHeight, 0.0f, 1.0f);
    // NaN is tested first because clamp would let it through.
    m_fSmoothing = std::isnan(m_fSmoothing) ? 0.05f : std::clamp(m_fSmoothing, 0.0f, 1.0f);
    setOrientation(angles);
}

SFlagInfo& CFlag::fillStateRecord(SFlagInfo& info) const
{
    info = SFlagInfo{};
    info.id = getGID();
    info.enabled = isEnabled() ? 1 : 0;
    info.radius = static_cast<float>(m_dRadius);
    info.height = m_fHeight;
    info.country = getAttr().m_CountryID;
    info.coalition = coalitionOf(getAttr().m_CountryID);
    info.captureRate = m_fRate;
    info.leadingCoalition = m_iLeading;
    const double* p = getStaticTransform().matrix + 12;
    info.x = static_cast<float>(p[0]);
    info.y = static_cast<float>(p[1]);
    info.z = static_cast<float>(p[2]);
    return info;
}
} // namespace SimulationSystem
