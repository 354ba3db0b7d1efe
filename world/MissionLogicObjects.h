#pragma once
// The logic objects of a mission that stand in the world as game objects
// of their own (complex triggers, AI points of interest): the configuration
// each is made from and its binding to its mission object.
#include <cstdint>

namespace MissionManagerSpace
{
class MissionObject;
}

namespace SimulationSystem
{
class CGameObject;

constexpr const char* COMPLEX_TRIGGER_CONFIG = "LuaScripts/WorldObjects/ComplexTrigger.txt";
constexpr const char* AI_POI_CONFIG = "LuaScripts/WorldObjects/AIPoi.txt";

// The configuration of the world object made for a mission object of that
// class; null for a class that makes none here.
const char* logicWorldObjectConfig(int32_t missionObjectType);
// Binds a world object made for a mission object to it (its settings,
// country and mission id); false when the object is none of these classes.
bool bindLogicWorldObject(CGameObject* object, const MissionManagerSpace::MissionObject& missionObject);
} // namespace SimulationSystem
