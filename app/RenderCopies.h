#pragma once
// What the root object's draw pass reads of the simulation thread's render
// side, once a frame: the list of object render copies (the icon and
// targeting feeds), the list of body render records (the bomb sight and the
// selector) and the aim record of the view data (856 bytes, our layout).
// The lists are published by the simulation side through SRenderCopies, a
// link the root object holds; without it the feeds see empty lists.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One object of the render copies. The orientation's rows are the object's
// axes (forward, up, right) in world space; a local vector v is placed at
// v x orientation + position.
struct SObjectRenderCopy
{
    enum EStateFlag : uint32_t
    {
        STATE_PLAYER = 1u << 0, // controlled by a player
        STATE_SHOWN = 1u << 3,
    };
    static constexpr uint32_t SECOND_CURRENT_TARGET = 1u << 1; // the player's current target

    int32_t id = 0;
    int32_t secondId = 0; // the object's group or creator id
    int32_t parentId = -1;
    uint8_t typeCode = 0; // GOT_ code
    uint32_t stateFlags = 0;
    uint32_t secondFlags = 0;
    // The object name, then after a ";" a second part up to a ",".
    std::string name;
    int16_t country = 0;
    double orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double position[3] = {0, 0, 0};
};

// One body render record: a selector's value record holds its level as the
// second float.
struct SBodyRenderEntry
{
    static constexpr uint32_t BOMBAIM_PRESENTED = 0x40; // second flag word
    static constexpr uint32_t BOMBAIM_ACCURATE = 0x80;

    uint8_t typeCode = 0;
    uint32_t flags[2] = {0, 0};
    double position[3] = {0, 0, 0};
    int32_t objectId = -1;
    float direction[2] = {0, 0};
    const float* valueRecord = nullptr; // null: none
};

struct SRenderCopies
{
    std::vector<SObjectRenderCopy> objects;
    std::vector<SBodyRenderEntry> bodies;

    // The copy of that object id, or null.
    const SObjectRenderCopy* find(int32_t id) const;
};

// The aim record of the view data (little-endian, 856 bytes): the switches,
// the targets the sights compute, the aim angles, the foes of the course
// weapons and the guns of the own object.
struct SAimRecord
{
    static constexpr int FOE_IDS = 16;
    static constexpr int GUNS = 8;
    struct SGun
    {
        int32_t id;
        int32_t reserved;
        double vector[3]; // the gun's aim vector in the own object's frame
    };

    uint8_t bombTarget;   // the bomb and rocket targets are valid
    uint8_t aimTarget;    // the sight has an aim target
    uint8_t aimPointSet;  // aimPoint holds a world position
    uint8_t reserved0;
    int32_t ownObjectId;  // the player's own object
    double bombPoint[3];
    double rocketPoint[3];
    float aimAnglePitch;
    float aimAngleYaw;
    float aimTAnglePitch;
    float aimTAngleYaw;
    float bombAimTrueAirSpeed;
    int32_t foeCount;
    int32_t foeIds[FOE_IDS];
    float foeOffset[3];  // in the foe's frame
    float foeFactors[3]; // scale each offset component
    double aimPoint[3];
    int32_t gunCount;
    int32_t reserved1;
    SGun guns[GUNS];
    // The two marker points of the navigation icons: a point of its own
    // (objectId -1) or the position of an object.
    struct SMarkerPoint
    {
        uint8_t enabled;
        uint8_t reserved[3];
        int32_t objectId;
        float position[3];
    };
    SMarkerPoint markers[2];
    uint8_t reserved2[360];
};
static_assert(sizeof(SAimRecord) == 856, "the aim record is 856 bytes");
