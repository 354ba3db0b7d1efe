// The platform vehicle's driver events (fuel, temperature, oil, coolant,
// fuel system, gearbox, engine, steering, tracks, wounds), each posted once
// per damage through its latch, and the guid groups published in body
// commands 5 and 6 onward.
#include "vehicles/platform/PlatformVehicle.h"

#include "drivetrain/EngineCommonSystems.h"
#include "drivetrain/PhysHub.h"
#include "drivetrain/WheelTrack.h"

#include "objects/Bot.h"
#include "objects/SimulationHost.h"

#include <cmath>
#include <cstring>
#include <string>

namespace SimulationSystem
{
namespace
{
constexpr float kDriverSpeaks = 0.001f;
constexpr float kWounded = 0.8f;
constexpr float kHealed = 0.999f;
constexpr int32_t kRecentGroupHitTicks = 9;

// A missing group reads as full life, which raises no damage event and counts as repaired.
float lifeOf(const SDamageGroup* group) { return group ? group->getLife() : 1.0f; }

// "drv_" with a human crew, "ext_" otherwise.
std::string crewKey(const char* name, bool human) { return std::string(human ? "drv_" : "ext_") + name; }
} // namespace

void CPlatformVehicle::postCrewEvent(const char* key, int32_t speakerId, int32_t recipients, bool localOnly)
{
    if (ISimulationHost* host = getOwner())
        host->sendCrewEvent(key, speakerId, recipients, localOnly);
}

void CPlatformVehicle::raiseCrewEvents() { raiseDriverEvents(); }

void CPlatformVehicle::raiseDriverEvents()
{
    const CBot* driver = getDriver();
    // While the driver is absent, dead or too new the latches are not touched, so damage that is
    // still present is reported on the first step that passes.
    if (getBodyTicks() < kFirstEventTick || isNetReplica() || !driver || driver->getHealth() <= kDriverSpeaks)
        return;
    const SCrewVoices voices{driver->getGID(), getGID(), hasHumanCrew(this)};
    const float health = driver->getHealth();
    // Two thresholds keep the event from repeating: it is raised below 0.8 and can return only
    // after health has been above 0.999, so at 0.9 the latch stays as it was.
    stepEventLatch(voices, LATCH_WOUNDED, health < kWounded, health > kHealed, "drv_wounded", false, voices.driver,
                   ALL_PLAYERS, true, nullptr);
    raiseEngineEvents(voices);
    raiseTrackEvents(voices);
}

void CPlatformVehicle::stepEventLatch(const SCrewVoices& voices, int32_t index, bool raise, bool repaired,
                                      const char* key, bool everyCrew, int32_t speaker, int32_t recipients,
                                      bool local, const char* fix)
{
    // The latch is set even when nobody is told, which keeps an event from being posted late if a
    // human takes over. Raising and clearing exclude each other within one call. A repair is
    // spoken only to a human crew and only when a repair key is given.
    uint8_t& set = eventLatch(index);
    if (!set && raise)
    {
        set = 1;
        if (everyCrew || voices.human)
            postCrewEvent(key, speaker, recipients, local);
    }
    else if (set && repaired)
    {
        set = 0;
        if (fix && voices.human)
            postCrewEvent(fix, voices.driver, NOBODY, false);
    }
}

void CPlatformVehicle::raiseEngineEvents(const SCrewVoices& voices)
{
    const int32_t driver = voices.driver, vehicle = voices.vehicle;
    const bool human = voices.human;
    for (CPhysEngine* device : getEngines())
    {
        // Engines of another class have none of these systems and are passed over.
        auto* engine = dynamic_cast<CEngineCommonSystems*>(device);
        if (!engine)
            continue;
        const float fuel = engine->getFuelFraction();
        const float temperature = engine->getCoolantHeatRatio();
        const float oil = engine->getOilFraction();
        const float g0 = lifeOf(engine->getSystemGroup(CEngineCommonSystems::SYSTEM_FUEL_TANK));
        const float g1 = lifeOf(engine->getSystemGroup(CEngineCommonSystems::SYSTEM_OIL_TANK));
        const float g2 = lifeOf(engine->getSystemGroup(CEngineCommonSystems::SYSTEM_WATER_TANK));
        const float g3 = lifeOf(engine->getSystemGroup(CEngineCommonSystems::SYSTEM_GEARBOX));

        // Raising and clearing are both strict, so a value exactly on the threshold leaves the
        // latch alone.
        stepEventLatch(voices, LATCH_FUEL_EMPTY, fuel < 0.0001f, fuel > 0.0001f, "drv_fuelempty", false, driver,
                       NOBODY, false, nullptr);
        stepEventLatch(voices, LATCH_FUEL_FILLED, fuel > 0.9999f, fuel < 0.9999f, "drv_fuelfilled", false, driver,
                       NOBODY, false, nullptr);
        // Running dry does not clear this latch; only fuel above a tenth does. A tank refilled
        // from 0 to 0.05 therefore gives no second low-fuel event.
        stepEventLatch(voices, LATCH_FUEL_LOW, fuel > 0.0001f && fuel < 0.1f, fuel > 0.1f, "drv_fuellow", false,
                       driver, NOBODY, false, nullptr);
        stepEventLatch(voices, LATCH_ENGINE_TEMPERATURE, temperature > 0.97f, temperature < 0.97f,
                       "drv_damenginetemp", false, driver, NOBODY, false, nullptr);
        // The oil's repair also forgets that the oil ran out.
        const bool oilDamaged = eventLatch(LATCH_OIL) != 0;
        stepEventLatch(voices, LATCH_OIL, g1 < 1.0f, g1 >= 1.0f, "drv_damoil", false, driver, ALL_PLAYERS, true,
                       "drv_fixoil");
        // Needs the latch as it was before the call above, since only the change from set to clear
        // counts as the repair. If the level is still at half or less, the next call raises the
        // empty-oil event anew.
        if (oilDamaged && !eventLatch(LATCH_OIL))
            eventLatch(LATCH_OIL_EMPTY) = 0;
        stepEventLatch(voices, LATCH_OIL_EMPTY, oil <= 0.5f, oil > 0.5f, "drv_damoilempty", false, driver,
                       ALL_PLAYERS, false, nullptr);
        stepEventLatch(voices, LATCH_COOLANT, g2 < 1.0f, g2 >= 1.0f, "drv_damcool", false, driver, ALL_PLAYERS,
                       true, "drv_fixcool");

        // The fuel system: a fire risk at 0.8 or less (told to every crew),
        // a leak above (to a human crew).
        if (g0 <= 0.8f)
            stepEventLatch(voices, LATCH_FUEL_SYSTEM, true, false, crewKey("damfuelfire", human).c_str(), true,
                           vehicle, ALL_PLAYERS, human, nullptr);
        else
            stepEventLatch(voices, LATCH_FUEL_SYSTEM, g0 < 1.0f, g0 >= 1.0f, "drv_damfuel", false, vehicle, NOBODY,
                           true, "drv_fixfuel");

        // The gearbox: damaged below a quarter, the transmission at none
        // (which counts as the gear's damage too); one repair clears both.
        stepEventLatch(voices, LATCH_GEAR, g3 > 0.0f && g3 < 0.25f, false, "drv_damgear", false, driver,
                       ALL_PLAYERS, true, nullptr);
        // The latch is tested here as well because the gear latch must be set together with it,
        // not on every step at zero life.
        if (!eventLatch(LATCH_TRANSMISSION) && g3 <= 0.0f)
        {
            stepEventLatch(voices, LATCH_TRANSMISSION, true, false, crewKey("damtransmis", human).c_str(), true,
                           vehicle, ALL_PLAYERS, true, nullptr);
            // Set without an event: the crew hears of the transmission only, and a partial repair
            // to 0.1 does not bring up the gear event afterwards.
            eventLatch(LATCH_GEAR) = 1;
        }
        // This is the only place that clears the two latches, which is why the calls above pass
        // false for repaired. At half life both stay set; at full life one message covers both.
        if ((eventLatch(LATCH_GEAR) || eventLatch(LATCH_TRANSMISSION)) && g3 >= 1.0f)
        {
            eventLatch(LATCH_GEAR) = eventLatch(LATCH_TRANSMISSION) = 0;
            if (human)
                postCrewEvent("drv_fixtransmis", driver, NOBODY, false);
        }

        // Raised below 0.9 and cleared only at full life, so an engine repaired to 0.95 stays
        // reported.
        if (const SDamageGroup* own = engine->getDamageGroup())
            stepEventLatch(voices, LATCH_ENGINE, own->getLife() < 0.9f, own->getLife() >= 1.0f,
                           crewKey("damengine", human).c_str(), true, vehicle, ALL_PLAYERS, true, "drv_fixengine");
        const CPhysHub* hub = engine->getControlHub();
        // Without a hub, or with a hub that has no damage group, the steering latch is left alone.
        if (const SDamageGroup* steering = hub ? hub->getDamageGroup() : nullptr)
            stepEventLatch(voices, LATCH_STEERING, steering->getLife() < 0.8f, steering->getLife() >= 1.0f,
                           crewKey("damsteer", human).c_str(), true, vehicle, ALL_PLAYERS, true, "drv_fixsteer");
    }
}

void CPlatformVehicle::raiseTrackEvents(const SCrewVoices& voices)
{
    for (const auto& device : getDevices())
    {
        const CPhysDevice* track = device.get();
        // A track is accepted by its class or by its class name, so a device that only carries the
        // name is included too.
        const bool isTrack =
            dynamic_cast<const CWheelTrack*>(track) || std::strcmp(track->getClassName(), "CWheelTrack") == 0;
        // A disabled track is skipped entirely, which freezes its latch: it is neither reported
        // broken nor repaired.
        const SDamageGroup* group = isTrack && track->isEnabled() ? track->getDamageGroup() : nullptr;
        if (!group)
            continue;
        // Only the names "left" and "right" have latches; a track with another name is ignored.
        const bool right = track->getName() == "right";
        if (!right && track->getName() != "left")
            continue;
        // The event needs a track with no life left, and the latch clears only at full life, so
        // damage or repair in between says nothing.
        stepEventLatch(voices, right ? LATCH_RIGHT_TRACK : LATCH_LEFT_TRACK, group->getLife() <= 0.0f,
                       group->getLife() >= 1.0f, crewKey(right ? "damtrackrgt" : "damtracklft", voices.human).c_str(),
                       true, voices.vehicle, ALL_PLAYERS, true, right ? "drv_fixtrackrgt" : "drv_fixtracklft");
    }
}

// ---- guid groups ------------------------------------------------------------------

int32_t CPlatformVehicle::guidGroupNibble(const SDamageGroup* group) const
{
    if (!group)
        return 0;
    // A recent hit outranks the condition, so even a destroyed group shows 15 until more than 9
    // ticks have passed since its stamp.
    if (getBodyTicks() - group->m_iStampTick <= kRecentGroupHitTicks)
        return 15;
    const float condition = group->getLife();
    if (condition >= 1.0f)
        return 14;
    if (condition <= 0.0f)
        return 0;
    // Spreads the values between destroyed (0) and full (14) over 1 .. 13: 0.01 gives 1, 0.5 gives
    // floor(6.5) + 1 = 7, and 0.99 gives 13. The added 1 keeps a barely living group apart from a
    // destroyed one.
    return static_cast<int32_t>(std::floor(condition * 13.0f)) + 1;
}

void CPlatformVehicle::publishGuidGroups()
{
    const int32_t count = static_cast<int32_t>(m_GuidGroups.size());
    setCommandValue(CMD_GUID_GROUP_COUNT, static_cast<uint32_t>(count), 2);
    uint32_t word = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        // Eight groups share a word, the lowest bits first. Group 10 goes to bits 8 .. 11 of the
        // second word.
        word |= static_cast<uint32_t>(guidGroupNibble(m_GuidGroups[static_cast<size_t>(i)])) << (4 * (i % 8));
        if (i % 8 == 7)
        {
            setCommandValue(CMD_GUID_GROUP_STATES + i / 8, word, 2);
            // Cleared for the next eight groups; otherwise their states would be mixed with the
            // old bits.
            word = 0;
        }
    }
    // Writes the last, partly filled word, with its unused bits at 0. Ten groups send one word
    // from the loop and one from here; with 8 or none there is nothing left over.
    if (count % 8 != 0)
        setCommandValue(CMD_GUID_GROUP_STATES + count / 8, word, 2);
}
} // namespace SimulationSystem
