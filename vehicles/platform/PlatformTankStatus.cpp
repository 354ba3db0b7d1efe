// The tank's status record (kind 61, 172 bytes): the platform vehicle's
// common part, the forward speed, the headings of the hull, the main turret
// and its gunner's head, and the guns part of the main turret (rounds per
// belt, guns, belts, damage bytes, shell types); and its maintenance flags.
#include "vehicles/platform/PlatformTank.h"
#include "vehicles/platform/StatusFields.h"

#include "turrets/Turret.h"

#include "objects/Bot.h"

#include "platform/math/Angles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// Packs the tank's state into a flat byte record at fixed offsets, reading gun data from turret
// commands that hold several values in one 32-bit word. fillStatusMessage lets the common part
// write first, adds speed and headings, then the gun part when the main turret has exactly one
// position, and ends with the maintenance flags. Later steps OR bits into fields already in the
// record, so the order of the calls matters. The small decoders at the top turn a gun and belt
// index into a command number and a shift.
constexpr uint32_t kLocalPlayerFlag = 0x4;
// Turret commands the record reads.
constexpr int32_t TCMD_GUN = 0;        // low byte current gun, bits 8..15 reloading
constexpr int32_t TCMD_DAMAGE = 1;     // three damage bytes
constexpr int32_t TCMD_GUN_STATES = 2; // bits 0..6 main gun, 8..14 machine gun
constexpr int32_t TCMD_BELTS = 3;      // belts per gun, gun 0 most significant
constexpr int32_t TCMD_CURRENT_BELT = 4;
constexpr int32_t TCMD_ROUNDS = 5;     // and onward: 16-bit halves, four commands a gun
constexpr int32_t TCMD_AMMO_TYPES = 21; // two commands a gun, belts 0..3 in the first

using statusfields::get16;
using statusfields::get32;
using statusfields::put16;
using statusfields::put32;
using statusfields::put8;

// The value starts at 0, so a command the body does not fill in reads as 0. The unsigned result
// lets callers shift right without dragging a sign bit along.
uint32_t command(const CPhysicsBody& body, int32_t id)
{
    int32_t value = 0;
    body.getCommand(id, &value);
    return static_cast<uint32_t>(value);
}

// An angle in [0, 2 pi) as whole degrees, rounded.
int16_t degrees(float angle)
{
    // Only NaN differs from itself. It would pass both loops below untouched, and converting it to
    // an integer is undefined.
    if (!(angle == angle))
        return 0;
    while (angle < 0.0f)
        angle += Math::kTwoPiF;
    while (angle >= Math::kTwoPiF)
        angle -= Math::kTwoPiF;
    // Adding 0.5 before the cut rounds to the nearest degree, so the result can reach 360: 359.7
    // becomes 360, not 0.
    return static_cast<int16_t>(static_cast<int32_t>(angle * Math::kDegreesPerRadianF + 0.5f));
}

// The heading of a body's forward row: atan2(-z, -x).
int16_t bodyHeading(const CPhysicsBody& body)
{
    const double* m = body.getWorldTransform();
    // Negating both arguments turns the result half a circle from the hull formula in
    // fillStatusMessage: a row with m[0] = 1 and m[2] = 0 gives 180 here and 0 there.
    return degrees(std::atan2(static_cast<float>(-m[2]), static_cast<float>(-m[0])));
}

// Joins a shell type to the nine-entry list (0 marks an empty entry).
void joinShellType(int8_t* list, int32_t count, int32_t type)
{
    if (type == 0)
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t entry = list[i];
        if (entry == 0)
            continue;
        // A negative type stands for an empty belt. It adds nothing when the type is already
        // listed with either sign, so it cannot hide a loaded belt.
        if (type < 0 && (entry == type || entry == -type))
            return;
        if (type > 0 && entry == type)
            return;
        if (type > 0 && entry == -type)
        {
            // A loaded belt overrides an earlier empty one in place: -3 in the list becomes 3 when
            // type 3 joins, and the entry keeps its position.
            list[i] = static_cast<int8_t>(type);
            return;
        }
    }
    // Reached when the type is not listed yet. It takes the first free entry; with none free, the
    // type is dropped and the list stays as it is.
    for (int32_t i = 0; i < count; ++i)
        if (list[i] == 0)
        {
            list[i] = static_cast<int8_t>(std::clamp(type, -128, 127));
            return;
        }
}
} // namespace

int32_t tankGunByte(uint32_t word, int32_t gun, int32_t guns)
{
    // The last gun sits in the lowest byte, so the gun count moves the others: with two guns,
    // 0x0503 gives 5 for gun 0 and 3 for gun 1. A gun index past the count makes the shift
    // negative, more than four guns can push it past 24, and both read as 0.
    const int32_t shift = 8 * (guns - 1 - gun);
    return shift < 0 || shift > 24 ? 0 : static_cast<int32_t>((word >> shift) & 0xFF);
}

int32_t tankBeltRounds(const CPhysicsBody& turret, int32_t gun, int32_t belt)
{
    // Two belts share a word, the even one in the upper half: gun 1, belt 3 reads the low half of
    // command 5 + 4 + 1 = 10. The half is signed, so 0xFFFF comes back as -1.
    const uint32_t word = command(turret, TCMD_ROUNDS + 4 * gun + belt / 2);
    return static_cast<int16_t>(belt % 2 == 0 ? word >> 16 : word & 0xFFFF);
}

int32_t tankAmmoType(const CPhysicsBody& turret, int32_t gun, int32_t belt)
{
    // Four belts share a word, the first in the top byte: gun 1, belt 5 reads command 21 + 2 + 1 =
    // 24, shifted by 16.
    const uint32_t word = command(turret, TCMD_AMMO_TYPES + 2 * gun + belt / 4);
    return static_cast<int32_t>((word >> (8 * (3 - belt % 4))) & 0xFF);
}

bool CPlatformTank::isStatusMessageDue()
{
    if (CPlatformTracks::isStatusMessageDue())
        return true;
    const CTurret* main = getMainTurret();
    // With no main turret or nobody in its seat, the answer is that of the tracked base alone.
    const CBot* crew = main ? main->getCrewMember() : nullptr;
    return crew && ((crew->getLocalFlags() & kLocalPlayerFlag) || crew->isPlayerControlled());
}

void CPlatformTank::fillStatusMessage(uint8_t* record)
{
    fillCommonStatus(record);

    const float* v = getVelocity();
    const double* hull = getWorldTransform();
    // The velocity projected on the hull's first row, so it turns negative when driving backwards:
    // (3, 0, 4) on (0.6, 0, 0.8) gives 5.
    const float forward = v ? static_cast<float>(v[0] * hull[0] + v[1] * hull[1] + v[2] * hull[2]) : 0.0f;
    uint32_t bits;
    std::memcpy(&bits, &forward, sizeof bits);
    put32(record, 60, bits);
    put16(record, 72,
          static_cast<uint16_t>(degrees(std::atan2(static_cast<float>(hull[2]), static_cast<float>(hull[0])))));
    // 0xFFFF stands for no heading and cannot clash with a real one, which ends at 360. Both
    // fields keep it unless fillGunStatus runs.
    put16(record, 74, 0xFFFF);
    put16(record, 76, 0xFFFF);

    CTurret* main = nullptr;
    CTurret* second = nullptr;
    CTurret* third = nullptr;
    getTurretsByRole(&main, &second, &third);
    if (main && main->getPositionCount() == 1)
        fillGunStatus(record, *main);
    if (main && main->isNetReplica())
        put16(record, 22, get16(record, 22) | 0x8);
    // One rearming turret is enough to set the bit, whichever role it has.
    for (const CTurret* turret : {main, second, third})
        if (turret && turret->isRearming())
        {
            put16(record, 42, get16(record, 42) | 0x40);
            break;
        }
    fillMaintenanceFlags(record);
}

void CPlatformTank::fillGunStatus(uint8_t* record, CTurret& turret)
{
    put16(record, 74, static_cast<uint16_t>(bodyHeading(turret)));
    const CBot* crew = turret.getCrewMember();
    const CPhysicsBody* head = crew ? crew->getHead() : nullptr;
    // An empty seat gives 0, not the 0xFFFF left when the gun part is skipped.
    put16(record, 76, head ? static_cast<uint16_t>(bodyHeading(*head)) : 0);

    const int32_t guns = std::min(turret.getGroupGunCount(), kMaxGuns);
    const uint32_t gun = command(turret, TCMD_GUN);
    const uint32_t beltWord = command(turret, TCMD_BELTS);
    const uint32_t currentWord = command(turret, TCMD_CURRENT_BELT);
    int8_t shells[kShellTypes] = {};
    for (int32_t g = 0; g < guns; ++g)
    {
        const int32_t belts = std::min(tankGunByte(beltWord, g, guns), kMaxBelts);
        put8(record, 146 + static_cast<size_t>(g), static_cast<uint32_t>(belts));
        put8(record, 150 + static_cast<size_t>(g), static_cast<uint32_t>(tankGunByte(currentWord, g, guns)));
        // Runs over kMaxBelts, not the gun's own belts, so gun 1 starts kMaxBelts halves after gun
        // 0 whatever gun 0 carries.
        for (int32_t j = 0; j < kMaxBelts; ++j)
            put16(record, 80 + 2 * static_cast<size_t>(g * kMaxBelts + j),
                  static_cast<uint16_t>(tankBeltRounds(turret, g, j)));
        for (int32_t j = 0; j < belts; ++j)
        {
            const int32_t type = tankAmmoType(turret, g, j);
            // The sign carries whether rounds are left. A type with rounds in at least one belt
            // ends up positive in whatever order the belts come.
            joinShellType(shells, kShellTypes, tankBeltRounds(turret, g, j) > 0 ? type : -type);
        }
    }
    put8(record, 144, static_cast<uint32_t>(guns));
    put8(record, 145, gun & 0xFF);
    if ((gun >> 8) & 0xFF)
        put16(record, 22, get16(record, 22) | 0x1);
    const uint32_t damage = command(turret, TCMD_DAMAGE);
    const uint32_t states = command(turret, TCMD_GUN_STATES);
    put8(record, 154, damage >> 16);
    put8(record, 155, damage >> 8);
    put8(record, 156, damage);
    put8(record, 157, states);
    put8(record, 158, states >> 8);
    put8(record, 159, m_pSecondTurret ? command(*m_pSecondTurret, TCMD_GUN_STATES) : 0);
    put8(record, 160, m_pThirdTurret ? command(*m_pThirdTurret, TCMD_GUN_STATES) : 0);
    for (int32_t i = 0; i < kShellTypes; ++i)
        put8(record, 161 + static_cast<size_t>(i), static_cast<uint8_t>(shells[i]));
}

void CPlatformTank::fillMaintenanceFlags(uint8_t* record)
{
    CPlatformTracks::fillMaintenanceFlags(record);
    // Starts from the word the base has just written and assumes no turret needs rearming. A
    // single turret that does clears 0x040 again, while a tank without turrets keeps it.
    uint32_t flags = get32(record, 64) | 0x040;
    CTurret* turrets[3] = {};
    getTurretsByRole(&turrets[0], &turrets[1], &turrets[2]);
    for (const CTurret* turret : turrets)
        if (turret && turret->needsRearm())
            flags &= ~0x040u;
    for (const CTurret* turret : turrets)
        if (turret && turret->isRearming())
            flags |= 0x001;
    put32(record, 64, flags);
}
} // namespace SimulationSystem
