// The platform vehicle's status record, from which the game thread builds
// the instrument panel: 72 bytes, little-endian, every 5th tick while a
// human is aboard.
#include "vehicles/platform/PlatformVehicle.h"
#include "vehicles/platform/StatusFields.h"

#include "drivetrain/EngineCommonSystems.h"
#include "drivetrain/HubAuto.h"

#include "objects/Bot.h"
#include "objects/Damage.h"
#include "objects/ObjectGroup.h"
#include "objects/SimulationHost.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
using statusfields::put16;
using statusfields::put32;
using statusfields::put8;

// isStatusMessageDue tests the body's tick count modulo this value, so ticks 0, 5 and 10 qualify
// and the ones between do not.
constexpr int32_t kStatusTicks = 5;
// The comparison in hitRecently is strict: a hit 9 ticks old still counts, one 10 ticks old does
// not.
constexpr int32_t kRecentHitTicks = 10;
constexpr float kLiveMember = 0.001f;

// A body without a damage part counts as not hit.
bool hitRecently(const CPhysicsBody* body)
{
    const CDamage* damage = getDamagePart(body);
    return damage && body->getBodyTicks() - damage->getLastHitTick() < kRecentHitTicks;
}

// (site << 8) | round(health x 127), bit 7 for a crew member hit lately.
uint16_t crewEntry(const CBot* crew, int32_t site)
{
    // An empty place gives 0, which reads back as site 0 with no health, so fillMaintenanceFlags
    // treats it like a crew member below full health.
    if (!crew)
        return 0;
    // The clamp keeps the rounded health within 0 to 127; a health above 1 would otherwise spill
    // into bit 7, the hit mark.
    const float health = std::clamp(crew->getHealth(), 0.0f, 1.0f);
    // Site 2 at health 0.5 gives 0x0200 | 64 = 0x0240, since lround takes 63.5 up to 64.
    uint32_t entry = (static_cast<uint32_t>(site & 0xFF) << 8) | static_cast<uint32_t>(std::lround(health * 127.0f));
    if (hitRecently(crew))
        entry |= 0x80;
    return static_cast<uint16_t>(entry);
}

// Guid group nibble 15 shows as 128, the others scaled to 0..127.
uint8_t groupState(uint32_t nibble)
{
    if (nibble == 15)
        return 128;
    // The factor is about 127/14, so nibble 14 gives 127 and nibble 1 gives 9 (9.57 truncated).
    return static_cast<uint8_t>(static_cast<int32_t>(static_cast<float>(nibble) * 9.071428f + 0.5f));
}
} // namespace

// The tick test comes first, so the crew is looked up only on ticks that qualify.
bool CPlatformVehicle::isStatusMessageDue() { return getBodyTicks() % kStatusTicks == 0 && hasHumanCrew(this); }

// Counts the other members of the led group that are platform vehicles with body health above
// kLiveMember; this vehicle's own id is skipped.
int32_t CPlatformVehicle::countLedMembers() const
{
    const IObjectGroup* group = ledGroup();
    if (!group || !getOwner())
        return 0;
    int32_t count = 0;
    for (int32_t i = 0; i < group->getGroupSize(); ++i)
    {
        const int32_t id = group->getGroupMember(i);
        if (id == getGID())
            continue;
        // The cast yields null for an id that resolves to no object or to another kind of object,
        // and such a member is not counted.
        const auto* member = dynamic_cast<const CPlatformVehicle*>(getOwner()->getObjectByGID(id));
        if (member && CDamage::getBodyHealth(member) > kLiveMember)
            ++count;
    }
    return count;
}

// The order matters: fillMaintenanceFlags reads back the group states, the crew entries and both
// counts that fillCommonStatus has just written.
void CPlatformVehicle::fillStatusMessage(uint8_t* record)
{
    fillCommonStatus(record);
    fillMaintenanceFlags(record);
}

// Group and crew slots beyond the counts are left untouched, so a reader must go by the counts at
// bytes 19 and 20.
void CPlatformVehicle::fillCommonStatus(uint8_t* record)
{
    int32_t fuel = 255;
    getCommand(CMD_FUEL_LEVEL, &fuel);
    put8(record, 0, static_cast<uint32_t>(fuel));
    put8(record, 1, static_cast<uint32_t>(m_FireExCount[0]));
    put8(record, 2, static_cast<uint32_t>(m_FireExCount[1]));

    int32_t groups = 0;
    getCommand(CMD_GUID_GROUP_COUNT, &groups);
    // The clamp turns a negative count into 0 and stops the states at the slots reserved for them;
    // the clamped value is also what byte 19 reports.
    const int32_t shown = std::clamp(groups, 0, kMaxGroupStates);
    for (int32_t i = 0; i < shown; ++i)
    {
        int32_t word = 0;
        getCommand(CMD_GUID_GROUP_STATES + i / 8, &word);
        // Each command word holds eight groups, lowest nibble first: group 10 comes from the
        // second word, shifted by 8 bits, and goes to byte 13.
        put8(record, 3 + static_cast<size_t>(i), groupState((static_cast<uint32_t>(word) >> (4 * (i % 8))) & 0xF));
    }
    put8(record, 19, static_cast<uint32_t>(shown));

    // The crew: the driver, then the controlled children in attach order.
    int32_t entries = 0;
    const CBot* driver = getDriver();
    // The driver's slot is written and counted even without a driver, so the first controlled
    // child always lands at offset 28.
    put16(record, 26, driver ? crewEntry(driver, 0) & 0xFF : 0);
    ++entries;
    for (const CControlled* child : getControlledChildren())
    {
        if (entries >= kMaxCrewEntries)
            break;
        // The const_cast only serves the lookup; a child that is not in the map is entered with
        // site 0.
        const auto found = getChildren().find(const_cast<CControlled*>(child));
        const int32_t site = found != getChildren().end() ? found->second.m_iAttachSiteID : 0;
        // A child without a crew member still takes a slot, with entry 0, so the entries keep step
        // with the order of the children.
        put16(record, 26 + 2 * static_cast<size_t>(entries), crewEntry(child->getCrewMember(), site));
        ++entries;
    }
    put8(record, 20, static_cast<uint32_t>(entries));

    int32_t engineBits = 0;
    getCommand(CMD_ENGINE_STATE, &engineBits);
    put16(record, 22, static_cast<uint32_t>(engineBits) & 0xFFFF);
    put16(record, 24, static_cast<uint32_t>(countLedMembers()));

    uint32_t indicators = m_fHeadLightLevel > 0.5f ? 0x1 : 0;
    if (m_pEngine)
    {
        if (!m_pEngine->isWorking())
            indicators |= 0x10;
        // The remaining lamps need an engine with common systems; any other engine can show only
        // the headlight bit and 0x10.
        if (const auto* systems = dynamic_cast<const CEngineCommonSystems*>(m_pEngine))
        {
            if (systems->getCoolantHeatRatio() > 0.97f)
                indicators |= 0x2;
            const SDamageGroup* oil = systems->getSystemGroup(CEngineCommonSystems::SYSTEM_OIL_TANK);
            // The lamp lights at half the oil or less, or as soon as the oil tank has lost any
            // life. A missing tank group counts as undamaged.
            if (systems->getOilFraction() <= 0.5f || (oil && oil->getLife() < 1.0f))
                indicators |= 0x4;
            if (m_pWiringGroup && m_pWiringGroup->getLife() < 0.75f)
                indicators |= 0x8;
            if (systems->isRefuelling())
                indicators |= 0x20;
            if (systems->isRefillingWater())
                indicators |= 0x80;
            if (systems->isRefillingOil())
                indicators |= 0x100;
        }
    }
    put16(record, 42, indicators);
    const uint32_t maintenance = getMaintenanceStateExt();
    uint32_t repair = 0;
    // Folds each 4-bit field into one bit: 0x305 has nibbles 0 and 2 set and gives 0b101.
    for (int32_t nibble = 0; nibble < 5; ++nibble)
        if ((maintenance >> (4 * nibble)) & 0xF)
            repair |= 1u << nibble;
    put16(record, 44, repair);

    put32(record, 48, static_cast<uint32_t>(static_cast<int32_t>(getEngineRPM())));
    // The signed step keeps the sign: a gear of -1 is stored as 0xFFFFFFFF.
    put32(record, 52, static_cast<uint32_t>(static_cast<int32_t>(m_iShownGear)));
    int32_t gears = 0;
    for (const CPhysHub* hub : getHubs())
        if (hub->isEnabled())
        {
            // Only the first enabled hub is asked. If it is not automatic or has no main engine,
            // the gear count stays 0 and later hubs are not tried.
            const auto* automatic = dynamic_cast<const CHubAuto*>(hub);
            const CEngineCommon* engine = automatic ? automatic->getMainEngine() : nullptr;
            gears = engine ? engine->getForwardGearCount() : 0;
            break;
        }
    put32(record, 56, static_cast<uint32_t>(gears));
    // Offset 60 (the forward speed) is the tank's to fill.
    put32(record, 68, 0); // the current camera: no visor camera view here
}

// Combines live engine readings with bytes already in the record, so the group states, the crew
// entries and their counts must be filled in beforehand.
void CPlatformVehicle::fillMaintenanceFlags(uint8_t* record)
{
    uint32_t flags = 0;
    // The cast also gives null when there is no engine, so the refill and level flags then stay
    // clear.
    if (const auto* systems = dynamic_cast<const CEngineCommonSystems*>(m_pEngine))
    {
        if (systems->isRefuelling())
            flags |= 0x008;
        if (systems->isRefillingWater())
            flags |= 0x020;
        if (systems->isRefillingOil())
            flags |= 0x010;
        if (systems->getFuelFraction() > 0.8f)
            flags |= 0x200;
        if (systems->getOilFraction() > 0.8f)
            flags |= 0x400;
        if (systems->getWaterFraction() > 0.8f)
            flags |= 0x800;
    }
    const uint32_t maintenance = getMaintenanceStateExt();
    // Nibble 0 has no flag here, hence the loop from 1; nibble 2, for example, sets 0x1000.
    const uint32_t nibbleBits[5] = {0, 0x4000, 0x1000, 0x8000, 0x2000};
    for (int32_t nibble = 1; nibble < 5; ++nibble)
        if ((maintenance >> (4 * nibble)) & 0xF)
            flags |= nibbleBits[nibble];
    // 0x100 set, then cleared by the first crew member below full health;
    // one hit lately clears it, sets 0x004 and ends the scan.
    flags |= 0x100;
    // The count comes from the record, so it is bounded again before it is used to index the
    // entries.
    const int32_t entries = std::min<int32_t>(record[20], kMaxCrewEntries);
    for (int32_t i = 0; i < entries; ++i)
    {
        const uint32_t entry = record[26 + 2 * i] | (static_cast<uint32_t>(record[27 + 2 * i]) << 8);
        if (entry & 0x80)
        {
            flags &= ~0x100u;
            flags |= 0x004;
            break;
        }
        // There is no break here, because a later crew member may have been hit lately and must
        // still set 0x004.
        if ((entry & 0x7F) < 127)
            flags &= ~0x100u;
    }
    if (wasHitRecently())
        flags |= 0x002;
    // 0x080 set, then cleared by the first guid group below full.
    flags |= 0x080;
    // Only 127, the state of nibble 14, passes as full. With no groups the loop does not run and
    // 0x080 stays set.
    for (int32_t i = 0; i < std::min<int32_t>(record[19], kMaxGroupStates); ++i)
        if (static_cast<int8_t>(record[3 + i]) < 127) // 128 (hit lately) reads as below
        {
            flags &= ~0x080u;
            break;
        }
    put32(record, 64, flags);
}
} // namespace SimulationSystem
