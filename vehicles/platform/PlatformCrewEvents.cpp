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
constexpr int32_t kFirstEventTick = 100;
constexpr float kDriverSpeaks = 0.001f;
constexpr float kWounded = 0.8f;
constexpr float kHealed = 0.999f;
constexpr int32_t kRecentGroupHitTicks = 9;
constexpr int32_t ALL_PLAYERS = 0;
constexpr int32_t NOBODY = -1;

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
    if (getBodyTicks() < kFirstEventTick || isNetReplica() || !driver || driver->getHealth() <= kDriverSpeaks)
        return;
    const bool human = hasHumanCrew(this);
    const int32_t driverId = driver->getGID();
    const int32_t vehicleId = getGID();

    uint8_t& wounded = eventLatch(LATCH_WOUNDED);
    if (!wounded && driver->getHealth() < kWounded)
    {
        wounded = 1;
        if (human)
            postCrewEvent("drv_wounded", driverId, ALL_PLAYERS, true);
    }
    else if (wounded && driver->getHealth() > kHealed)
        wounded = 0;

    raiseEngineEvents(driverId, vehicleId, human);
    raiseTrackEvents(driverId, vehicleId, human);
}

void CPlatformVehicle::raiseEngineEvents(int32_t driverId, int32_t vehicleId, bool human)
{
    // A latch set by its condition (the event posted when it is the crew's
    // to hear), cleared by its own condition.
    const auto latch = [this, human](int32_t index, bool raise, bool clear, const char* key, int32_t speaker,
                                     int32_t recipients, bool local) {
        uint8_t& set = eventLatch(index);
        if (!set && raise)
        {
            set = 1;
            if (human)
                postCrewEvent(key, speaker, recipients, local);
        }
        else if (set && clear)
            set = 0;
    };
    // A damage latch: posted for every crew in its "drv_" or "ext_" form; its
    // repair event only for a human crew.
    const auto damage = [this, human](int32_t index, bool raise, bool repaired, const char* name, const char* fix,
                                      int32_t speaker, int32_t fixSpeaker, bool local) {
        uint8_t& set = eventLatch(index);
        if (!set && raise)
        {
            set = 1;
            postCrewEvent(crewKey(name, human).c_str(), speaker, ALL_PLAYERS, local);
        }
        else if (set && repaired)
        {
            set = 0;
            if (human)
                postCrewEvent(fix, fixSpeaker, NOBODY, false);
        }
    };

    for (CPhysEngine* device : getEngines())
    {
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

        latch(LATCH_FUEL_EMPTY, fuel < 0.0001f, fuel > 0.0001f, "drv_fuelempty", driverId, NOBODY, false);
        latch(LATCH_FUEL_FILLED, fuel > 0.9999f, fuel < 0.9999f, "drv_fuelfilled", driverId, NOBODY, false);
        latch(LATCH_FUEL_LOW, fuel > 0.0001f && fuel < 0.1f, fuel > 0.1f, "drv_fuellow", driverId, NOBODY, false);
        latch(LATCH_ENGINE_TEMPERATURE, temperature > 0.97f, temperature < 0.97f, "drv_damenginetemp", driverId,
              NOBODY, false);

        uint8_t& oilLatch = eventLatch(LATCH_OIL);
        if (!oilLatch && g1 < 1.0f)
        {
            oilLatch = 1;
            if (human)
                postCrewEvent("drv_damoil", driverId, ALL_PLAYERS, true);
        }
        else if (oilLatch && g1 >= 1.0f)
        {
            oilLatch = 0;
            eventLatch(LATCH_OIL_EMPTY) = 0;
            if (human)
                postCrewEvent("drv_fixoil", driverId, NOBODY, false);
        }
        latch(LATCH_OIL_EMPTY, oil <= 0.5f, oil > 0.5f, "drv_damoilempty", driverId, ALL_PLAYERS, false);

        uint8_t& coolant = eventLatch(LATCH_COOLANT);
        if (!coolant && g2 < 1.0f)
        {
            coolant = 1;
            if (human)
                postCrewEvent("drv_damcool", driverId, ALL_PLAYERS, true);
        }
        else if (coolant && g2 >= 1.0f)
        {
            coolant = 0;
            if (human)
                postCrewEvent("drv_fixcool", driverId, NOBODY, false);
        }

        // The fuel system: a fire risk at 0.8 or less, a leak above.
        uint8_t& fuelSystem = eventLatch(LATCH_FUEL_SYSTEM);
        if (!fuelSystem && g0 <= 0.8f)
        {
            fuelSystem = 1;
            postCrewEvent(crewKey("damfuelfire", human).c_str(), vehicleId, ALL_PLAYERS, human);
        }
        else if (!fuelSystem && g0 > 0.8f && g0 < 1.0f)
        {
            fuelSystem = 1;
            if (human)
                postCrewEvent("drv_damfuel", vehicleId, NOBODY, true);
        }
        else if (fuelSystem && g0 >= 1.0f)
        {
            fuelSystem = 0;
            if (human)
                postCrewEvent("drv_fixfuel", driverId, NOBODY, false);
        }

        // The gearbox: damaged below a quarter, the transmission at none.
        uint8_t& gear = eventLatch(LATCH_GEAR);
        uint8_t& transmission = eventLatch(LATCH_TRANSMISSION);
        if (!gear && g3 > 0.0f && g3 < 0.25f)
        {
            gear = 1;
            if (human)
                postCrewEvent("drv_damgear", driverId, ALL_PLAYERS, true);
        }
        if (!transmission && g3 <= 0.0f)
        {
            transmission = 1;
            gear = 1;
            postCrewEvent(crewKey("damtransmis", human).c_str(), vehicleId, ALL_PLAYERS, true);
        }
        if ((gear || transmission) && g3 >= 1.0f)
        {
            gear = transmission = 0;
            if (human)
                postCrewEvent("drv_fixtransmis", driverId, NOBODY, false);
        }

        if (const SDamageGroup* own = engine->getDamageGroup())
            damage(LATCH_ENGINE, own->getLife() < 0.9f, own->getLife() >= 1.0f, "damengine", "drv_fixengine",
                   vehicleId, driverId, true);
        const CPhysHub* hub = engine->getControlHub();
        if (const SDamageGroup* steering = hub ? hub->getDamageGroup() : nullptr)
            damage(LATCH_STEERING, steering->getLife() < 0.8f, steering->getLife() >= 1.0f, "damsteer",
                   "drv_fixsteer", vehicleId, driverId, true);
    }
}

void CPlatformVehicle::raiseTrackEvents(int32_t driverId, int32_t vehicleId, bool human)
{
    for (const auto& device : getDevices())
    {
        const CPhysDevice* track = device.get();
        const bool isTrack = dynamic_cast<const CWheelTrack*>(track) || std::strcmp(track->getClassName(), "CWheelTrack") == 0;
        const SDamageGroup* group = isTrack && track->isEnabled() ? track->getDamageGroup() : nullptr;
        if (!group)
            continue;
        const bool right = track->getName() == "right";
        if (!right && track->getName() != "left")
            continue;
        uint8_t& latch = eventLatch(right ? LATCH_RIGHT_TRACK : LATCH_LEFT_TRACK);
        if (!latch && group->getLife() <= 0.0f)
        {
            latch = 1;
            postCrewEvent(crewKey(right ? "damtrackrgt" : "damtracklft", human).c_str(), vehicleId, ALL_PLAYERS,
                          true);
        }
        else if (latch && group->getLife() >= 1.0f)
        {
            latch = 0;
            if (human)
                postCrewEvent(right ? "drv_fixtrackrgt" : "drv_fixtracklft", driverId, NOBODY, false);
        }
    }
}

// ---- guid groups ------------------------------------------------------------------

int32_t CPlatformVehicle::guidGroupNibble(const SDamageGroup* group) const
{
    if (!group)
        return 0;
    if (getBodyTicks() - group->m_iStampTick <= kRecentGroupHitTicks)
        return 15;
    const float condition = group->getLife();
    if (condition >= 1.0f)
        return 14;
    if (condition <= 0.0f)
        return 0;
    return static_cast<int32_t>(std::floor(condition * 13.0f)) + 1;
}

void CPlatformVehicle::publishGuidGroups()
{
    const int32_t count = static_cast<int32_t>(m_GuidGroups.size());
    setCommandValue(CMD_GUID_GROUP_COUNT, static_cast<uint32_t>(count), 2);
    uint32_t word = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        word |= static_cast<uint32_t>(guidGroupNibble(m_GuidGroups[static_cast<size_t>(i)])) << (4 * (i % 8));
        if (i % 8 == 7)
        {
            setCommandValue(CMD_GUID_GROUP_STATES + i / 8, word, 2);
            word = 0;
        }
    }
    if (count % 8 != 0)
        setCommandValue(CMD_GUID_GROUP_STATES + count / 8, word, 2);
}
} // namespace SimulationSystem
