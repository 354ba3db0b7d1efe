#include "objects/TypeCodes.h"

#include <cstring>
#include <unordered_map>

namespace
{
struct SNamedCode
{
    const char* name;
    int32_t code;
};

// In code order.
const SNamedCode g_gameObjectTypes[GOT_COUNT] = {
    {"GOT_PLANE", GOT_PLANE},
    {"GOT_AEROSTAT", GOT_AEROSTAT},
    {"GOT_AIRSHIP", GOT_AIRSHIP},
    {"GOT_VEHICLE", GOT_VEHICLE},
    {"GOT_SHIP", GOT_SHIP},
    {"GOT_TANK", GOT_TANK},
    {"GOT_STATIC_VEHICLE", GOT_STATIC_VEHICLE},
    {"GOT_VEHICLE_TURRET", GOT_VEHICLE_TURRET},
    {"GOT_BOT", GOT_BOT},
    {"GOT_BOTHEAD", GOT_BOTHEAD},
    {"GOT_STATIC", GOT_STATIC},
    {"GOT_CAMERAOPERATOR", GOT_CAMERAOPERATOR},
    {"GOT_ANIMATIONOPERATOR", GOT_ANIMATIONOPERATOR},
    {"GOT_TRASH", GOT_TRASH},
    {"GOT_DEBRIS", GOT_DEBRIS},
    {"GOT_AIRFIELD", GOT_AIRFIELD},
    {"GOT_FLAG", GOT_FLAG},
    {"GOT_WINDSOCK", GOT_WINDSOCK},
    {"GOT_COMPLEXTRIGGER", GOT_COMPLEXTRIGGER},
    {"GOT_AMMO", GOT_AMMO},
    {"GOT_EXPLOSION", GOT_EXPLOSION},
    {"GOT_ROCKET", GOT_ROCKET},
    {"GOT_MISSION", GOT_MISSION},
    {"GOT_GAMECHAT", GOT_GAMECHAT},
    {"GOT_GROUP", GOT_GROUP},
    {"GOT_STATICARRAY", GOT_STATICARRAY},
    {"GOT_BATCHFACTORY", GOT_BATCHFACTORY},
    {"GOT_TRACK", GOT_TRACK},
    {"GOT_CAMERATRACKER", GOT_CAMERATRACKER},
    {"GOT_CLOUDSKY", GOT_CLOUDSKY},
    {"GOT_BOMBAIM", GOT_BOMBAIM},
    {"GOT_TURRETCAMERA", GOT_TURRETCAMERA},
    {"GOT_FLAREGUN", GOT_FLAREGUN},
    {"GOT_SPOTLIGHT", GOT_SPOTLIGHT},
    {"GOT_BANNER", GOT_BANNER},
    {"GOT_SUBMARINE", GOT_SUBMARINE},
    {"GOT_PHYS_PLATFORM", GOT_PHYS_PLATFORM},
    {"GOT_ROBOTCAMERAOPERATOR", GOT_ROBOTCAMERAOPERATOR},
    {"GOT_ROCKET_FIREWORKS", GOT_ROCKET_FIREWORKS},
    {"GOT_PARACHUTE", GOT_PARACHUTE},
    {"GOT_FREEEFFECT", GOT_FREEEFFECT},
    {"GOT_SPOTTER", GOT_SPOTTER},
    {"GOT_MOUSECONTROLCAMERAOPERATOR", GOT_MOUSECONTROLCAMERAOPERATOR},
    {"GOT_GOPROCAMERA", GOT_GOPROCAMERA},
    {"GOT_CARGO_CONTAINER", GOT_CARGO_CONTAINER},
    {"GOT_EJECTION_PLACE", GOT_EJECTION_PLACE},
    {"GOT_COMMANDER_PLACE", GOT_COMMANDER_PLACE},
    {"GOT_SELECTOR", GOT_SELECTOR},
    {"GOT_TANKCOMMANDSPOOL", GOT_TANKCOMMANDSPOOL},
    {"GOT_DISTANT_LOD", GOT_DISTANT_LOD},
    {"GOT_VISORCAMERA", GOT_VISORCAMERA},
    {"GOT_DROP_FUEL_TANK", GOT_DROP_FUEL_TANK},
    {"GOT_ROPE", GOT_ROPE},
    {"GOT_WIRE", GOT_WIRE},
};

const SNamedCode g_detailTypes[] = {
    {"DET_AAA", SimulationSystem::DET_AAA},
    {"DET_ARTILLERY", SimulationSystem::DET_ARTILLERY},
    {"DET_FIRINGPOINT", SimulationSystem::DET_FIRINGPOINT},
    {"DET_TRANSPORT", SimulationSystem::DET_TRANSPORT},
    {"DET_TANK", SimulationSystem::DET_TANK},
    {"DET_SHIP", SimulationSystem::DET_SHIP},
    {"DET_LOCOMOTIVE", SimulationSystem::DET_LOCOMOTIVE},
    {"DET_WAGON", SimulationSystem::DET_WAGON},
    {"DET_PLANE", SimulationSystem::DET_PLANE},
    {"DET_AEROSTAT", SimulationSystem::DET_AEROSTAT},
    {"DET_INFANTRY", SimulationSystem::DET_INFANTRY},
    {"DET_BUILDING", SimulationSystem::DET_BUILDING},
};

const SMaterialType g_materials[MT_COUNT] = {
    {"MT_DUMMY", "HitDummyEffect", "HitDummy"},
    {"MT_WATER", "HitWaterEffect", "HitWater"},
    {"MT_GROUND", "HitGroundEffect", "HitGround"},
    {"MT_FOREST", "HitForestEffect", "HitForest"},
    {"MT_BUILDING", "HitBuildingEffect", "HitBuilding"},
    {"MT_ARMOR", "HitArmorEffect", "HitArmor"},
    {"MT_METAL", "HitMetalEffect", "HitMetal"},
    {"MT_MISC", "HitMiscEffect", "HitMisc"},
    {"MT_INFLIGHT_ARMOR", "HitArmorEffect", "HitArmor"},
    {"MT_INFLIGHT_METAL", "HitMetalEffect", "HitMetal"},
    {"MT_INFLIGHT_MISC", "HitMiscEffect", "HitMisc"},
};
} // namespace

bool isGroundOrNavalVehicleType(int32_t type)
{
    return type == GOT_VEHICLE || type == GOT_SHIP || type == GOT_TANK || type == GOT_STATIC_VEHICLE ||
           type == GOT_SUBMARINE || type == GOT_PHYS_PLATFORM;
}

int32_t getTargetCategory(int32_t type)
{
    switch (type)
    {
    case GOT_PLANE:
    case GOT_AEROSTAT:
    case GOT_AIRSHIP:
        return TARGET_CATEGORY_AIR;
    case GOT_VEHICLE:
    case GOT_TANK:
    case GOT_STATIC_VEHICLE:
    case GOT_BOT:
    case GOT_TRACK:
    case GOT_PHYS_PLATFORM:
        return TARGET_CATEGORY_GROUND;
    case GOT_SHIP:
    case GOT_SUBMARINE:
        return TARGET_CATEGORY_NAVAL;
    default:
        return TARGET_CATEGORY_NONE;
    }
}

int32_t getGameObjectTypeByName(const char* name)
{
    // Built once, thread-safely, on first use; read-only afterwards.
    static const std::unordered_map<std::string, int32_t> types = [] {
        std::unordered_map<std::string, int32_t> map(8);
        map.max_load_factor(1.0f);
        for (const SNamedCode& entry : g_gameObjectTypes)
            map.emplace(entry.name, entry.code);
        return map;
    }();
    if (!name)
        return 0;
    // A local copy: the look-up keeps no shared scratch text.
    std::string upper(name);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    auto it = types.find(upper);
    return it == types.end() ? 0 : it->second;
}

const std::map<std::string, SimulationSystem::DETAILED_TYPE>& getDetailTypeTable()
{
    static const std::map<std::string, SimulationSystem::DETAILED_TYPE> table = [] {
        std::map<std::string, SimulationSystem::DETAILED_TYPE> map;
        for (const SNamedCode& entry : g_detailTypes)
            map.emplace(entry.name, static_cast<SimulationSystem::DETAILED_TYPE>(entry.code));
        return map;
    }();
    return table;
}

int32_t getMaterialTypeByName(const char* name)
{
    if (!name)
        return MT_DUMMY;
    for (int32_t i = 0; i < MT_COUNT; ++i)
        if (std::strcmp(name, g_materials[i].name) == 0)
            return i;
    return MT_DUMMY;
}

const SMaterialType* getMaterialTypeInfo(int32_t material)
{
    return material >= 0 && material < MT_COUNT ? &g_materials[material] : nullptr;
}

int32_t selectFlightMaterial(int32_t material, bool inFlight)
{
    switch (material)
    {
    case MT_ARMOR:
    case MT_INFLIGHT_ARMOR:
        return inFlight ? MT_INFLIGHT_ARMOR : MT_ARMOR;
    case MT_METAL:
    case MT_INFLIGHT_METAL:
        return inFlight ? MT_INFLIGHT_METAL : MT_METAL;
    case MT_MISC:
    case MT_INFLIGHT_MISC:
        return inFlight ? MT_INFLIGHT_MISC : MT_MISC;
    default:
        return material;
    }
}
