// The tank's crew events: the driver's start, fire and wiring events after
// the platform vehicle's, and the events of the gunner (gun, machine gun
// and traverse damage) and of the loader (a reload ended: the belt loaded,
// the rounds left, the last round, an empty belt) of the main gun.
#include "vehicles/platform/PlatformTank.h"

#include "turrets/Turret.h"
#include "turrets/TurretPosition.h"

#include "collision/bodies/DamageGroups.h"
#include "objects/Bot.h"
#include "objects/SimulationHost.h"

#include "drivetrain/PlatformIds.h"

#include <algorithm>
#include <string>

namespace SimulationSystem
{
namespace
{
constexpr float kCrewSpeaks = 0.001f;
constexpr float kLoaderSpeaks = 1e-5f;
constexpr float kDriveWorks = 0.001f;
// Damage is reported at state 0 and the bit clears only above 126, that is at 127, so a
// half-repaired gun that fails again is not reported twice.
constexpr int32_t kGunIntact = 126;
constexpr int32_t kAmmoTypeShownAs3 = 7;
constexpr int32_t GUI_GUN_TILT_LIMIT = 701;

// A drive works without a damage group or while the group holds.
bool driveWorks(const SDamageGroup* group) { return !group || group->getLife() > kDriveWorks; }

// A missing crew member counts as dead.
float healthOf(const CBot* bot) { return bot ? bot->getHealth() : 0.0f; }

int32_t loadedMessage(int32_t type)
{
    switch (type)
    {
    case 1: return 704;
    case 4: return 705;
    case 6: return 703;
    case 7: return 707;
    default: return 702;
    }
}

// Each number is the loaded message's plus 6: type 4 gives 705 when loaded and 711 when empty.
int32_t emptyMessage(int32_t type)
{
    switch (type)
    {
    case 1: return 710;
    case 4: return 711;
    case 6: return 709;
    case 7: return 713;
    default: return 708;
    }
}
} // namespace

// The gunner's and loader's events need a human crew; the driver's run for every crew, because
// some of them are also told to other players.
void CPlatformTank::raiseCrewEvents()
{
    if (hasHumanCrew(this))
        raiseGunnerEvents();
    raiseDriverEvents();
}

void CPlatformTank::raiseDriverEvents()
{
    CPlatformTracks::raiseDriverEvents();
    const CBot* driver = getDriver();
    // Returning here leaves this class's latches as they are, so a change that happens meanwhile
    // can still be reported once the checks pass.
    if (getBodyTicks() < kFirstEventTick || isNetReplica() || !driver || driver->getHealth() <= kCrewSpeaks)
        return;
    const bool human = hasHumanCrew(this);
    const int32_t driverId = driver->getGID();
    int32_t word = 0, fire = 0;
    getCommand(CMD_PLATFORM_STATE, &word);
    getCommand(CMD_FIRE_FLAG, &fire);
    const uint32_t state = static_cast<uint32_t>(word);

    uint8_t& start = eventLatch(LATCH_START);
    if (!start)
    {
        if ((state & PLATFORM_ENGINE_RUNNING) && human)
            postCrewEvent("drv_start", driverId, NOBODY, false);
        // Set even when nothing was posted, so the start is judged on the first pass that gets
        // here and skipped while the latch stays set.
        start = 1;
    }

    // The fire is told to every crew; its end only to a human one, and
    // without one the latch stays set.
    const SCrewVoices voices{driverId, getGID(), human};
    stepEventLatch(voices, LATCH_FIRE, fire != 0, fire == 0 && human, human ? "drv_fire" : "ext_fire", true, getGID(),
                   ALL_PLAYERS, true, "drv_firestop");

    uint8_t& wiring = eventLatch(LATCH_WIRING);
    const bool wired = (state & PLATFORM_WIRING_INTACT) != 0;
    // Damage is posted for any crew, the repair only for a human one. Without a human the latch
    // stays clear after a repair, so a second failure is not posted either.
    if (wiring && !wired)
    {
        wiring = 0;
        postCrewEvent("drv_electro_dmg", driverId, ALL_PLAYERS, true);
    }
    else if (!wiring && wired && human)
    {
        wiring = 1;
        postCrewEvent("drv_electro_fix", driverId, NOBODY, false);
    }
}

void CPlatformTank::raiseGunnerEvents()
{
    CTurret* main = nullptr;
    CTurret* second = nullptr;
    // This call also refreshes the cached roles, which raiseLoaderEvents relies on when it reads
    // m_pMainTurret directly.
    getTurretsByRole(&main, &second, nullptr);
    if (getBodyTicks() < kFirstEventTick || !main)
        return;
    CBot* gunCrew = main->getCrewMember();
    const CBot* secondCrew = second ? second->getCrewMember() : nullptr;
    // One living member among the driver and the two turret crews is enough to go on.
    if (healthOf(getDriver()) <= kCrewSpeaks && healthOf(gunCrew) <= kCrewSpeaks && healthOf(secondCrew) <= kCrewSpeaks)
        return;
    // A main turret with any other number of positions raises neither gunner nor loader events.
    if (main->getPositionCount() != 1)
        return;

    // The turret's own age is tested as well as the tank's. This gate covers only the damage
    // events; the tilt message and the loader run regardless.
    if (getBodyTicks() > 20 && main->getBodyTicks() > 100)
    {
        int32_t u = 0;
        main->getCommand(2, &u);
        // The low 7 bits are the gun and bits 8 to 14 the machine gun: 0x7F00 means a gun at 0 and
        // a machine gun at 127.
        const int32_t gunState = u & 0x7F;
        // The bit is set only when a gun crew is there to report, so damage with nobody at the gun
        // is announced once someone takes the place.
        if (gunState == 0 && !(m_uCrewEventBits & TANK_EVENT_GUN_DAMAGED) && gunCrew)
        {
            m_uCrewEventBits |= TANK_EVENT_GUN_DAMAGED;
            postCrewEvent("gun_damgun", gunCrew->getGID(), ALL_PLAYERS, true);
        }
        else if ((m_uCrewEventBits & TANK_EVENT_GUN_DAMAGED) && gunState > kGunIntact)
            m_uCrewEventBits &= ~TANK_EVENT_GUN_DAMAGED;

        if (main->getGroupGunCount() > 1)
        {
            const int32_t mgState = (u >> 8) & 0x7F;
            if (mgState == 0 && !(m_uCrewEventBits & TANK_EVENT_MG_DAMAGED) && gunCrew)
            {
                m_uCrewEventBits |= TANK_EVENT_MG_DAMAGED;
                postCrewEvent("gun_dammg", gunCrew->getGID(), NOBODY, true);
            }
            else if ((m_uCrewEventBits & TANK_EVENT_MG_DAMAGED) && mgState > kGunIntact)
                m_uCrewEventBits &= ~TANK_EVENT_MG_DAMAGED;
        }

        const bool mainDrive = driveWorks(main->getTurnMainGroup());
        const bool reserveDrive = driveWorks(main->getTurnGroup());
        // If the main drive fails first, gun_reserve is posted; if the reserve then fails too,
        // gun_damturret follows. When only the reserve comes back, the traverse bit clears but
        // this one stays, so gun_reserve is not repeated until the main drive has worked again.
        if (!mainDrive && !(m_uCrewEventBits & TANK_EVENT_RESERVE_TRAVERSE) && reserveDrive && gunCrew)
        {
            m_uCrewEventBits |= TANK_EVENT_RESERVE_TRAVERSE;
            postCrewEvent("gun_reserve", gunCrew->getGID(), NOBODY, false);
        }
        else if ((m_uCrewEventBits & TANK_EVENT_RESERVE_TRAVERSE) && mainDrive)
            m_uCrewEventBits &= ~TANK_EVENT_RESERVE_TRAVERSE;
        if (!mainDrive && !reserveDrive && !(m_uCrewEventBits & TANK_EVENT_TRAVERSE_DAMAGED) && gunCrew)
        {
            m_uCrewEventBits |= TANK_EVENT_TRAVERSE_DAMAGED;
            postCrewEvent("gun_damturret", gunCrew->getGID(), NOBODY, true);
        }
        else if ((m_uCrewEventBits & TANK_EVENT_TRAVERSE_DAMAGED) && (mainDrive || reserveDrive))
            m_uCrewEventBits &= ~TANK_EVENT_TRAVERSE_DAMAGED;
    }
    // The gun cannot be laid while the turret leans beyond its limit.
    if (const STurretPosition* position = main->getCurrentPosition();
        position && !position->m_Joints.empty() && position->m_Joints.front().isTiltedTooFar())
        if (ISimulationHost* host = getOwner())
            host->holdGuiMessage(GUI_GUN_TILT_LIMIT, 1.0f);
    raiseLoaderEvents(gunCrew);
}

// Acts on the end of a reload, found by comparing the turret's reload byte with the bit kept from
// the last pass. Relies on roles already refreshed by raiseGunnerEvents.
void CPlatformTank::raiseLoaderEvents(CBot* gunCrew)
{
    CTurret* main = m_pMainTurret;
    if (!main)
        return;
    int32_t gunWord = 0;
    main->getCommand(0, &gunWord);
    const int32_t reloading = (gunWord >> 8) & 0xFF;
    // Must be read before the bit is updated below, or the end of a reload could not be seen.
    const bool wasReloading = (m_uCrewEventBits & TANK_EVENT_RELOADING) != 0;
    if (reloading)
        m_uCrewEventBits |= TANK_EVENT_RELOADING;
    else
        m_uCrewEventBits &= ~TANK_EVENT_RELOADING;
    // Goes on when a reload has just ended, or while no ammunition type has been recorded yet.
    if (!((wasReloading && reloading == 0) || m_iLastAmmoType == -1))
        return;

    const int32_t guns = std::max(main->getGroupGunCount(), 1);
    int32_t beltWord = 0;
    main->getCommand(4, &beltWord);
    const int32_t belt = tankGunByte(static_cast<uint32_t>(beltWord), 0, guns);
    // The limit keeps the belt index at 7 or below, so a belt byte of 255 reads belt 7.
    const int32_t rounds = tankBeltRounds(*main, 0, std::min(belt, kMaxBelts - 1));
    // A negative count leaves m_iLastAmmoType alone; if it is still -1, the next pass tries again.
    if (rounds < 0)
        return;
    const int32_t type = tankAmmoType(*main, 0, std::min(belt, kMaxBelts - 1));
    // The first reading only records the type, so the ammunition already in the gun is not
    // announced as a fresh load.
    if (m_iLastAmmoType == -1)
    {
        m_iLastAmmoType = type;
        return;
    }
    ISimulationHost* host = getOwner();
    // Comes before the crew check, so the loaded message appears even with a dead or missing gun
    // crew; the empty message further down needs a living one.
    if (rounds > 0 && host)
        host->postGuiMessage(loadedMessage(type), 1.0f, 0.0f);
    if (!gunCrew || gunCrew->getHealth() < kLoaderSpeaks)
        return;
    // Only the text sent out shows type 7 as 3; the comparison below uses the real type.
    std::string arguments = "ammotype=" + std::to_string(type == kAmmoTypeShownAs3 ? 3 : type);
    const char* key = nullptr;
    // A new type wins over the round count: going from type 1 to 4 with 5 rounds sends
    // load_loaded. The next reload with type 4 and 5 rounds sends load_left with
    // ammotype=4&ammoleft=5, and with 8 or more rounds no crew event is sent.
    if (type != m_iLastAmmoType && rounds >= 2)
    {
        m_iLastAmmoType = type;
        key = "load_loaded";
    }
    else if (rounds >= 2 && rounds <= 7)
    {
        arguments += "&ammoleft=" + std::to_string(rounds);
        key = "load_left";
    }
    else if (rounds == 1)
        key = "load_last";
    else if (rounds == 0)
    {
        key = "load_empty";
        if (host)
            host->postGuiMessage(emptyMessage(type), 1.0f, 0.0f);
    }
    if (key && host)
        host->sendCrewEventWith(key, gunCrew->getGID(), NOBODY, false, arguments.c_str());
}
} // namespace SimulationSystem
