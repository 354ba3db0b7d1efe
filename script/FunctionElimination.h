#pragma once
// Removal of the functions a unit cannot reach. Scripts include shared
// sources and so carry many functions a given script never calls; after a
// compile without errors, and before calls are linked, every function that
// neither the unit's global code nor an exported function reaches is cut
// out together with its code, and external declarations nothing calls are
// dropped.
//
// The code of a function with a body is the JUMP just before its entry (by
// which the surrounding code passes over the body) and its body length
// instructions from the entry. Jumps are relative and a removed block takes
// its own JUMP with it, so no jump operand changes; entries and recorded call
// positions are renumbered.
#include "script/CodeUnit.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

using SExpFunctionMap = std::unordered_map<SHashedName, SExpFunction, SHashedNameHash>;

// Runs the pass over a unit's function table and instructions. Reachable
// functions are left with their m_uInMemory mark set. Answers the entries
// (before renumbering, ascending) of the bodies that were removed, so that
// the caller can drop their function contexts. A table whose bodies overlap
// or lie outside the instructions is left as it is.
std::vector<int32_t> removeUnreferencedFunctionBodies(SExpFunctionMap& functions, std::vector<SExpInstruction>& instructions);
