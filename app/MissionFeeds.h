#pragma once
// What the root object keeps of the simulation thread's mission lists for
// the in-mission UI: the object table of the icon feed and its icons, the
// client names, the tank command slots, the weapon rows of "setWeapon", and
// the last sends of the two status bars. The operations are CGameThread's
// (MissionFeeds.cpp, StatusBarFeeds.cpp).
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace SimulationSystem
{
class CPayloadReader;
}

// One 80-byte object record of the icon feed (little-endian): id (its low
// 10 bits the owning client's index), parent id (-1 none), group id,
// configuration hash, position (3 floats), heading, name (20 characters),
// category, a byte kept as "nFlags", sub-category, a byte kept as
// "stationsAvailable", country (16-bit), 2 bytes, state flags (bit 0
// player-controlled, 1 leader, 2 kept, 3 shown, 6 in the air), 4 bytes,
// radius (links), linked object id (links), 4 bytes.
struct SMissionObjectRecord
{
    static constexpr size_t SIZE = 80;
    static constexpr uint8_t CATEGORY_LINK = 42;
    enum EState : uint32_t
    {
        STATE_PLAYER = 1u << 0,
        STATE_LEADER = 1u << 1,
        STATE_KEPT = 1u << 2,
        STATE_SHOWN = 1u << 3,
        STATE_IN_AIR = 1u << 6,
    };

    int32_t id = 0;
    int32_t parentId = -1;
    int32_t groupId = 0;
    uint32_t configHash = 0;
    float position[3] = {0.0f, 0.0f, 0.0f};
    float heading = 0.0f;
    std::string name;
    uint8_t category = 0;
    uint8_t flagsByte = 0;
    uint8_t subCategory = 0;
    uint8_t stationsAvailable = 0;
    int16_t country = 0;
    uint32_t state = 0;
    float radius = 0.0f;
    int32_t linkedId = -1;

    // One record; false (reader failed) when it does not fit.
    bool read(SimulationSystem::CPayloadReader& in);
};

// The icon id of the current target.
constexpr int32_t ICON_CURRENT_TARGET = -2;

// Icon kinds (the icon's type) of the object icons and screen markers.
enum EIconKind : int16_t
{
    KIND_PLANE = 1,
    KIND_AEROSTAT = 2,
    KIND_GROUND = 3,
    KIND_FLAG = 4,
    KIND_INSTRUMENTS_MARKER = 16,
    KIND_MARKER_POINT_0 = 17,
    KIND_MARKER_POINT_1 = 18,
    KIND_BOMB_TARGET = 20,
    KIND_ROCKET_TARGET = 21,
    KIND_FOE_TARGET = 22,
    KIND_TURRET_TARGET = 23,
    KIND_TURRET_SIGHT = 24,
    KIND_TURRET_TARGET_VEHICLE = 25,
    KIND_TURRET_SIGHT_VEHICLE = 26,
    KIND_AIM_POINT = 27,
    KIND_GUN_TARGET = 28, // carries the gun's orientation on the screen as its angle
};

// An icon of the object icons and screen markers (the icon overlay's list).
struct SScreenIcon
{
    int32_t id = 0;
    int32_t parentId = 0;
    int32_t groupId = -1;
    double position[3] = {0.0, 0.0, 0.0};
    int32_t rounded[3] = {0, 0, 0}; // the position + 0.5, truncated
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float heading = 0.0f;
    int16_t kind = 0;
    int16_t subKind = 0;
    int16_t coalition = 0;
    uint8_t currentTarget = 0;
    uint8_t playerObject = 0;
    uint8_t leader = 0;
    uint8_t kept = 0;
    uint8_t shown = 0;
    uint8_t inAir = 0;
    uint8_t flagsByte = 0;
    uint8_t stationsAvailable = 0;
    float distance = 0.0f; // km
    float radius = -1.0f;
    int32_t number = -1;
    float orientation = 0.0f; // the gun orientation of a gun target (radians on screen)
    std::string playerName;
    std::string secondName;   // the name text's part after its ";"
    std::string objectName;   // the record's name text
    std::string configName;   // "object_name" of the configuration
    std::string configFile;   // its file name, lower case, "/" separators
};

// The icon overlay's record of an icon or marker: its id as the record's
// kind (map points are the current target, -2, and the instruments marker,
// -3), the slot when it is shown (else -1), the heading (a gun target's
// orientation) as its angle, its kind as the type, the current-target mark
// as the marker after the name, the radius as the size, and the player's
// name, the second name part and the object name as the three texts.
struct SIconRecord;
SIconRecord iconRecordOf(const SScreenIcon& icon, int32_t slot);

// The icon kind of a current target of targeting kind 1 to 5; 0 for others.
int16_t currentTargetIconKind(int32_t targetKind);
// The navigation marker of the instruments block (1080 bytes; null: none)
// as an icon: id -3, kind 16, the marker id as its extra value, the marker's
// position. False when the block holds no marker (id -1).
bool instrumentsMarkerIcon(const uint8_t* instruments, SScreenIcon& icon);

// One row of "setWeapon": 13 integer columns, then overload and stamina.
struct SWeaponRow
{
    static constexpr int INT_COLUMNS = 13;
    int32_t values[INT_COLUMNS] = {};
    float overload = 0.0f;
    float stamina = 0.0f;
    bool valid = false;
};

struct SMissionFeeds
{
    static constexpr size_t TANK_SLOTS = 8;
    static constexpr size_t TANK_SLOT_SIZE = 32;
    static constexpr size_t WEAPON_ROWS = 32;
    static constexpr uint32_t WEAPON_INTERVAL_MS = 200;
    static constexpr uint32_t STATUS_INTERVAL_MS = 95;

    // The latest object records and their ids (id -> record index).
    std::vector<SMissionObjectRecord> objects;
    std::map<int32_t, size_t> objectIndex;
    // The latest record of an object id; null when the table lacks it.
    const SMissionObjectRecord* objectOf(int32_t id) const
    {
        const auto listed = objectIndex.find(id);
        return listed == objectIndex.end() ? nullptr : &objects[listed->second];
    }
    std::vector<SScreenIcon> icons;
    // Client index -> player name.
    std::map<int32_t, std::string> clientNames;
    uint8_t tankSlots[TANK_SLOTS][TANK_SLOT_SIZE] = {};
    SWeaponRow weaponRows[WEAPON_ROWS];
    size_t weaponRowCount = 0;
    uint32_t lastWeaponSend = 0; // tick count
    // Frame times of the last status-bar sends.
    uint32_t lastNavigationSend = 0;
    uint32_t lastTankNavigationSend = 0;
};
