#pragma once
// The vocabularies that classify game objects: game-object type codes,
// detail types and hit materials, with their look-ups by name.
#include <cstdint>
#include <map>
#include <string>

// Game-object type codes (signed 32-bit; 0 means no type). Every class fixes
// its code in its constructor; configuration texts name them in words.
enum : int32_t
{
    GOT_PLANE = 1,
    GOT_AEROSTAT = 2,
    GOT_AIRSHIP = 3,
    GOT_VEHICLE = 4,
    GOT_SHIP = 5,
    GOT_TANK = 6,
    GOT_STATIC_VEHICLE = 7,
    GOT_VEHICLE_TURRET = 8,
    GOT_BOT = 9,
    GOT_BOTHEAD = 10,
    GOT_STATIC = 11,
    GOT_CAMERAOPERATOR = 12,
    GOT_ANIMATIONOPERATOR = 13,
    GOT_TRASH = 14,
    GOT_DEBRIS = 15,
    GOT_AIRFIELD = 16,
    GOT_FLAG = 17,
    GOT_WINDSOCK = 18,
    GOT_COMPLEXTRIGGER = 19,
    GOT_AMMO = 20,
    GOT_EXPLOSION = 21,
    GOT_ROCKET = 22,
    GOT_MISSION = 23,
    GOT_GAMECHAT = 24,
    GOT_GROUP = 25,
    GOT_STATICARRAY = 26,
    GOT_BATCHFACTORY = 27,
    GOT_TRACK = 28,
    GOT_CAMERATRACKER = 29,
    GOT_CLOUDSKY = 30,
    GOT_BOMBAIM = 31,
    GOT_TURRETCAMERA = 32,
    GOT_FLAREGUN = 33,
    GOT_SPOTLIGHT = 34,
    GOT_BANNER = 35,
    GOT_SUBMARINE = 36,
    GOT_PHYS_PLATFORM = 37,
    GOT_ROBOTCAMERAOPERATOR = 38,
    GOT_ROCKET_FIREWORKS = 39,
    GOT_PARACHUTE = 40,
    GOT_FREEEFFECT = 41,
    GOT_SPOTTER = 42,
    GOT_MOUSECONTROLCAMERAOPERATOR = 43,
    GOT_GOPROCAMERA = 44,
    GOT_CARGO_CONTAINER = 45,
    GOT_EJECTION_PLACE = 46,
    GOT_COMMANDER_PLACE = 47,
    GOT_SELECTOR = 48,
    GOT_TANKCOMMANDSPOOL = 49,
    GOT_DISTANT_LOD = 50,
    GOT_VISORCAMERA = 51,
    GOT_DROP_FUEL_TANK = 52,
    GOT_ROPE = 53,
    GOT_WIRE = 54,
};
constexpr int32_t GOT_COUNT = 54;

// The code named by a text, letter case ignored (ASCII); 0 for any other
// text, including names with surrounding blanks. Safe on any thread.
int32_t getGameObjectTypeByName(const char* name);
// Ground and sea craft: vehicles, ships, tanks, static vehicles,
// submarines and physics platforms.
bool isGroundOrNavalVehicleType(int32_t type);
// Target categories by which turrets and the AI choose per-kind values.
enum ETargetCategory : int32_t
{
    TARGET_CATEGORY_NONE = 0,
    TARGET_CATEGORY_GROUND = 1,
    TARGET_CATEGORY_AIR = 2,
    TARGET_CATEGORY_NAVAL = 3,
};
// Air for aircraft, balloons and airships; ground for vehicles, tanks,
// static vehicles, people, recorded tracks and physics platforms; naval
// for ships and submarines; none for every other code.
int32_t getTargetCategory(int32_t type);

namespace SimulationSystem
{
// What an object is for the mission and the AI (signed 32-bit; 0 means none).
enum DETAILED_TYPE : int32_t
{
    DET_AAA = 1,
    DET_ARTILLERY = 2,
    DET_FIRINGPOINT = 3,
    DET_TRANSPORT = 4,
    DET_TANK = 5,
    DET_SHIP = 6,
    DET_LOCOMOTIVE = 7,
    DET_WAGON = 8,
    DET_PLANE = 9,
    DET_AEROSTAT = 10,
    DET_INFANTRY = 11,
    DET_BUILDING = 12,
};
} // namespace SimulationSystem

// Name to detail type, ordered and looked up bytewise and case-sensitively:
// "DET_BUILDING" is found, "det_building" is not. Built once, never changed.
const std::map<std::string, SimulationSystem::DETAILED_TYPE>& getDetailTypeTable();

// Hit materials, in this order: indexes above MT_INFLIGHT_MISC spawn nothing.
enum : int32_t
{
    MT_DUMMY = 0,
    MT_WATER = 1,
    MT_GROUND = 2,
    MT_FOREST = 3,
    MT_BUILDING = 4,
    MT_ARMOR = 5,
    MT_METAL = 6,
    MT_MISC = 7,
    MT_INFLIGHT_ARMOR = 8,
    MT_INFLIGHT_METAL = 9,
    MT_INFLIGHT_MISC = 10,
};
constexpr int32_t MT_COUNT = 11;

// A material's name and the ammunition configuration's variables that name
// its hit effect and its hit decal.
struct SMaterialType
{
    const char* name;
    const char* effectVar;
    const char* decalVar;
};

// The index named by the text, compared exactly; 0 (MT_DUMMY) for any other
// text or a null one.
int32_t getMaterialTypeByName(const char* name);
// The entry of an index 0..10, or null.
const SMaterialType* getMaterialTypeInfo(int32_t material);
// Armour, metal and miscellaneous surfaces have an in-flight twin: the twin
// in flight, the ground form otherwise. Every other index stays.
int32_t selectFlightMaterial(int32_t material, bool inFlight);
