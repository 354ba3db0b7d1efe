#pragma once
// The descriptions of airfields (with their aircraft), influence areas and
// capture flags that the simulation thread sends for the spawn and map
// screens: the records of world/AirfieldInfo.h, packed back to back. Each
// reader takes one through the unpacker of that one field list, the one
// the packing side writes by, and fails, leaving the reader failed and the
// record empty, when the record does not fit what is left.
#include "simulation/PayloadReader.h"
#include "world/AirfieldInfo.h"

bool readAirfieldInfo(SimulationSystem::CPayloadReader& in, SimulationSystem::SAirfieldInfo& out);
bool readInfluenceAreaInfo(SimulationSystem::CPayloadReader& in, SimulationSystem::SInfluenceAreaInfo& out);
bool readFlagInfo(SimulationSystem::CPayloadReader& in, SimulationSystem::SFlagInfo& out);
