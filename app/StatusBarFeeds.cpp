// The status bars of the player's aircraft ("setNavigationBar") and vehicle
// ("setTankNavigationBar"): the simulation thread's state record turned into
// one table row, at most once per 95 ms of frame time each. Nothing is sent
// while the no-UI switch is set or without a main UI host.
#include "app/GameThread.h"

#include "app/SimulationMessages.h"
#include "platform/core/LimitedInt.h"
#include "platform/math/Angles.h"
#include "platform/math/Geometry3D.h"
#include "platform/physics/Instruments.h"
#include "simulation/PayloadReader.h"
#include "ui/GameInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using SimulationSystem::CPayloadReader;

namespace
{
constexpr double RADIANS_TO_DEGREES = 57.29577791868204;
// Single precision, like the target bearing it scales.
constexpr float TARGET_DEGREES = 57.2957763671875f;
// The bytes the vehicle record must have before a field is read. The fields walked in
// sendTankNavigationBar end exactly here, so a change to the layout needs a change to this number.
constexpr size_t VEHICLE_STATE = 170;
// This and the next three constants are the array capacities inside the record. They fix the
// offsets of the fields that follow, while the counts sent in the record only say how many entries
// are used.
constexpr int VEHICLE_GUNS = 4;
constexpr int VEHICLE_BELTS = 8;
constexpr int VEHICLE_DAMAGES = 16;
constexpr int VEHICLE_CREW = 8;
constexpr int SHELL_TYPES = 9;
constexpr uint16_t VEHICLE_RELOADING = 1u << 0;
constexpr uint16_t VEHICLE_IGNITION = 1u << 1;
constexpr uint16_t VEHICLE_GUN_LIST = 1u << 3;

// The name must hold exactly one integer conversion: "gunBullets%d" with 3 gives "gunBullets3".
// Keys are cut at 63 characters.
std::string indexed(const char* name, int index)
{
    char key[64];
    std::snprintf(key, sizeof(key), name, index);
    return key;
}

// The frame-time rate limit of a feed: true (and the time noted) when the
// feed may send now.
bool mayFeed(uint32_t now, uint32_t& last)
{
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x50 is 96 ms.
    if (now - last < SMissionFeeds::STATUS_INTERVAL_MS)
        return false;
    last = now;
    return true;
}
} // namespace

void CGameThread::sendNavigationBar(const void* state, size_t size, bool showSpeed)
{
    if (!state || size < VIEW_INSTRUMENTS)
        return;
    // Done ahead of the UI checks and the rate limit, so the kept copy follows each valid record
    // even when no row is sent. The buffer must hold VIEW_INSTRUMENTS bytes.
    if (m_pInstruments)
        std::memcpy(m_pInstruments, state, VIEW_INSTRUMENTS);
    if (m_uiLink.getNoIngameData() || !m_pMainUI)
        return;
    // Tested after the other conditions, because a successful test notes the time; a call dropped
    // above does not use up the interval.
    if (!mayFeed(m_uFrameTime, m_feeds.lastNavigationSend))
        return;
    Kestrin::SInstruments in;
    // Copied out rather than cast, as the bytes behind the header need not be aligned for the
    // structure. VIEW_INSTRUMENTS has to cover the header and the whole structure.
    std::memcpy(&in, static_cast<const uint8_t*>(state) + INSTRUMENTS_HEADER, sizeof(in));

    SUVarValuesTable table;
    SUVarValues& row = table[-1];
    row["show_speed"] = showSpeed ? "1" : "0";
    row["direction"] = core::limitedInt<int32_t>(in.heading * RADIANS_TO_DEGREES);
    // Without showSpeed these keys, and the wind, bullets and target keys further down, are absent
    // from the row rather than sent as zero.
    if (showSpeed)
    {
        row["speed"] = core::limitedInt<int32_t>(in.speed);
        row["min_speed"] = core::limitedInt<int32_t>(in.minSpeed);
        row["max_speed"] = core::limitedInt<int32_t>(in.maxSpeed);
    }
    row["show_altitude"] = showSpeed ? 1 : 0;
    row["show_compass"] = showSpeed ? 1 : 0;
    if (showSpeed)
    {
        row["wind"] = core::limitedInt<int32_t>(in.windDirection * RADIANS_TO_DEGREES);
        row["wind_force"] = core::limitedInt<int32_t>(in.wind);
        row["bullets"] = in.totalRounds;
        // The target is held as raw bytes, so its fields are copied out by offset. A record whose
        // kind is 0 counts as no target.
        const bool hasTarget = m_pCurrentTarget && [this] {
            int32_t kind;
            std::memcpy(&kind, m_pCurrentTarget + TARGET_OFFSET_KIND, sizeof(kind));
            return kind != 0;
        }();
        row["show_target"] = hasTarget ? 1 : 0;
        // Without a target record the position stays at the origin and a bearing is still computed
        // and sent; show_target is 0 in that case.
        double target[3] = {0.0, 0.0, 0.0};
        if (m_pCurrentTarget)
            std::memcpy(target, m_pCurrentTarget + TARGET_OFFSET_POSITION, sizeof(target));
        // A bearing in the plane of components 0 and 2; component 1 plays no part. The subtraction
        // is done before the cast to float, so large world coordinates do not cost the difference
        // its precision.
        float angle = _3DMath::Get2DAngle(static_cast<float>(target[2] - in.position[2]),
                                          static_cast<float>(target[0] - in.position[0]));
        // Moves a negative angle up by a full turn: minus a quarter turn is sent as 270 degrees,
        // not -90.
        if (angle < 0.0f)
            angle += Math::kTwoPiF;
        row["target"] = core::limitedInt<int32_t>(angle * TARGET_DEGREES);
    }
    row["bombs"] = in.bombs;
    row["innerBombs"] = in.innerBombs;
    row["bombsThrowMode"] = in.bombsThrowMode;
    row["bombsThrowDelayMode"] = in.bombsThrowDelayMode;
    row["rockets"] = in.rockets;
    row["bombDoors"] = in.bombDoors;
    row["bombSightAccelerationX"] = in.bombSightAccelerationX;
    row["bombSightAccelerationY"] = in.bombSightAccelerationY;
    row["autopilot"] = in.autopilot != 0 ? 1 : 0;
    row["hautopilot"] = in.headingAutopilot != 0 ? 1 : 0;
    row["overload"] = in.overload;
    row["stamina"] = in.stamina;
    // A negative count becomes 0 and a large one is cut to MAX_GUNS, which keeps the loop inside
    // the gun arrays.
    const int guns = in.gunCount < 0 ? 0 : std::min(in.gunCount, Kestrin::SInstruments::MAX_GUNS);
    row["gunCount"] = guns;
    for (int i = 0; i < guns; ++i)
    {
        row[indexed("gunBullets%d", i)] = in.gunRounds[i];
        row[indexed("gunDamaged%d", i)] = in.gunDamaged[i] ? 1 : 0;
        row[indexed("gunStates%d", i)] = in.gunState[i];
        row[indexed("gunHeating%d", i)] = in.gunHeat[i];
    }
    row["altitude"] = core::limitedInt<int32_t>(in.altitude);
    row["pitch"] = in.pitch;
    row["horizont"] = in.bank;
    // A capacity of 1 or less leaves out both fuel keys and avoids dividing by zero. With 30 of
    // 120 the fraction sent is 0.25.
    if (in.fuelCapacity > 1.0f)
    {
        row["show_fuel"] = 1;
        row["fuel"] = in.fuel / in.fuelCapacity;
    }
    row["low_fuel"] = in.fuel < in.fuelReserve ? 1 : 0;
    row["enginesInfoInitialized"] = in.enginesInfoInitialized;
    row["adjustableStabilizer"] = in.stabilizer;
    row["maintenanceflags"] = in.maintenanceFlags;
    row["enginesCount"] = in.engineCount;
    // Runs over the full array, not over engineCount; the count is sent separately as
    // enginesCount. The three show keys have no index, so later passes just write the same value
    // again.
    for (int i = 0; i < Kestrin::SInstruments::MAX_ENGINES; ++i)
    {
        const Kestrin::SEngineInstruments& engine = in.engines[i];
        row["show_rpm"] = 1;
        row["show_temp"] = 1;
        row["show_engine"] = 1;
        row[indexed("max_rpm%d", i)] = core::limitedInt<int32_t>(engine.maxRpm);
        row[indexed("rpm%d", i)] = core::limitedInt<int32_t>(engine.rpm);
        row[indexed("ign_on%d", i)] = engine.ignition != 0 ? 1 : 0;
        row[indexed("temp%d", i)] = engine.temperature;
        row[indexed("throttle%d", i)] = engine.throttle;
        row[indexed("radiator%d", i)] = engine.radiator;
        row[indexed("mixture%d", i)] = engine.mixture;
        row[indexed("enginesControlMode%d", i)] = engine.controlMode;
    }
    m_pMainUI->sendTable("setNavigationBar", table);
}

// Adds the general vehicle keys to a row the caller owns and sends. A null or short record leaves
// the row as it was.
void CGameThread::addVehicleStateKeys(const void* state, size_t size, SUVarValues& row)
{
    if (!state || size < VEHICLE_STATE)
        return;
    const uint8_t* bytes = static_cast<const uint8_t*>(state);
    CPayloadReader in(state, size);
    const uint8_t fuel = in.u8();
    const uint8_t fireExtinguisher0 = in.u8();
    const uint8_t fireExtinguisher1 = in.u8();
    // The damage bytes at 3 to 18 come before their count at 19, so they are passed over here and
    // read through the raw pointer once the count is known. The crew values at 26 to 41 are
    // handled the same way.
    in.skip(VEHICLE_DAMAGES);
    // Cut to the array's capacity, since the count comes from the record and drives the loop over
    // raw bytes below.
    const int damages = std::min<int>(in.u8(), VEHICLE_DAMAGES);
    const int crew = std::min<int>(in.u8(), VEHICLE_CREW);
    in.skip(1);
    const uint16_t flags = in.u16();
    const uint16_t slaves = in.u16();
    in.skip(2 * VEHICLE_CREW);
    const uint16_t indicators = in.u16();
    const uint16_t repairFlags = in.u16();
    in.skip(2);
    const int32_t rpm = in.i32();
    const int32_t gear = in.i32();
    const int32_t highestGear = in.i32();
    const float speed = in.f32();
    const uint32_t maintenance = in.u32();

    row["flags"] = flags;
    row["rpm"] = rpm;
    row["gear"] = gear;
    row["maxgear"] = highestGear;
    // Maps a byte to the range 0 to 1: 255 gives 1 and 51 gives 0.2.
    row["fuel"] = static_cast<float>(fuel) * 0.003921569f;
    // The factor 3.6 is that from metres per second to kilometres per hour, and the half is added
    // ahead of the integer conversion: 10 becomes 36.5 before it.
    row["speed"] = core::limitedInt<int32_t>(static_cast<double>(speed * 3.6f + 0.5f));
    row["ign_on"] = (flags & VEHICLE_IGNITION) ? 1 : 0;
    row["reloading"] = (flags & VEHICLE_RELOADING) ? 1 : 0;
    row["indicators"] = indicators;
    row["fire_ex0"] = fireExtinguisher0;
    row["fire_ex1"] = fireExtinguisher1;
    row["repair_info_flags"] = repairFlags;
    row["maintenanceflags"] = maintenance;
    row["slavesCount"] = slaves;
    for (int i = 0; i < damages; ++i)
        row[indexed("dg%i", i)] = bytes[3 + i];
    row["bot_lifes"] = crew;
    // Puts the 16-bit value together low byte first: the bytes 0x2C and 0x01 give 300.
    for (int i = 0; i < crew; ++i)
        row[indexed("bl%i", i)] = static_cast<uint16_t>(bytes[26 + 2 * i] | bytes[27 + 2 * i] << 8);
}

void CGameThread::sendTankNavigationBar(const void* state, size_t size)
{
    if (!state || size < VEHICLE_STATE || m_uiLink.getNoIngameData() || !m_pMainUI)
        return;
    if (!mayFeed(m_uFrameTime, m_feeds.lastTankNavigationSend))
        return;
    CPayloadReader in(state, size);
    // Goes straight to the flags at byte 22. The second skip passes bytes 24 to 67, whose fields
    // addVehicleStateKeys decodes with its own reader.
    in.skip(22);
    const uint16_t flags = in.u16();
    in.skip(68 - 24);
    const int32_t camera = in.i32();
    int16_t directions[3];
    for (int16_t& direction : directions)
        direction = in.i16();
    in.skip(2);
    // All 4 × 8 entries are read whatever the counts say, because the fields behind them sit at
    // fixed offsets: these 64 bytes cover 80 to 143.
    int16_t rounds[VEHICLE_GUNS][VEHICLE_BELTS];
    for (auto& gun : rounds)
        for (int16_t& belt : gun)
            belt = in.i16();
    const int8_t gunCount = in.i8();
    const int8_t currentGun = in.i8();
    uint8_t belts[VEHICLE_GUNS];
    for (uint8_t& count : belts)
        count = in.u8();
    uint8_t currentBelts[VEHICLE_GUNS];
    for (uint8_t& belt : currentBelts)
        belt = in.u8();
    uint8_t damage[7];
    for (uint8_t& part : damage)
        part = in.u8();
    uint8_t shells[SHELL_TYPES];
    for (uint8_t& shell : shells)
        shell = in.u8();
    // Should the fields above outgrow VEHICLE_STATE, a record could pass the size test and still
    // run short; it is dropped here before a row is built.
    if (!in.ok())
        return;

    SUVarValuesTable table;
    SUVarValues& row = table[-1];
    for (int i = 0; i < 3; ++i)
        row[indexed("direction%d", i)] = directions[i];
    row["current_gun"] = currentGun;
    row["guns_count"] = gunCount;
    static const char* const damageKeys[7] = {"dg_ttm0", "dg_ttm1", "dg_vttm", "dg_gun0",
                                              "dg_gun1", "dg_gun2", "dg_gun3"};
    for (int i = 0; i < 7; ++i)
        row[damageKeys[i]] = damage[i];
    row["currentCamera"] = camera;
    SUVarValuesTable shellTypes;
    for (const uint8_t shell : shells)
    {
        // The first zero ends the list: 3, 5, 0, 7 gives two rows, for 3 and 5.
        if (shell == 0)
            break;
        shellTypes[-1]["type"] = shell;
    }
    // A nested list travels as text inside one value, so it is turned into a string only after its
    // rows are complete.
    row["shellTypes"] = shellTypes.getString(VARVAL_STRING);
    // Without this flag the row has neither the gun keys nor gunsList, though guns_count is still
    // sent as it came.
    if (flags & VEHICLE_GUN_LIST)
    {
        // The signed count is limited for indexing only: -1 gives no guns and 9 gives 4. The belt
        // count is capped at 8 in the same way.
        const int guns = std::clamp<int>(gunCount, 0, VEHICLE_GUNS);
        SUVarValuesTable gunsList;
        for (int g = 0; g < guns; ++g)
        {
            row[indexed("gun%i", g)] = rounds[g][0];
            SUVarValuesTable beltsList;
            for (int b = 0; b < std::min<int>(belts[g], VEHICLE_BELTS); ++b)
                beltsList[-1]["ammo"] = rounds[g][b];
            SUVarValues& gunRow = gunsList[-1];
            gunRow["beltsList"] = beltsList.getString(VARVAL_STRING);
            gunRow["currentBelt"] = currentBelts[g];
        }
        row["gunsList"] = gunsList.getString(VARVAL_STRING);
    }
    // Decodes the same record a second time and adds to the same row, so it has to come before the
    // send.
    addVehicleStateKeys(state, size, row);
    m_pMainUI->sendTable("setTankNavigationBar", table);
}
