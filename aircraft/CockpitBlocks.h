#pragma once
// The readers of an aircraft's cockpit blocks: "COCKPIT" with its toggles,
// levers and return levers and its "INSTRUMENT" blocks, each with lamps and
// "INDICATOR" blocks, whose "FILTER" blocks give the signal filters of the
// reading. They hand what they read to the physics engine's cockpit
// instruments; every fault is reported with its block path.
#include "aircraft/DataFileBlocks.h"

#include <cstdint>

class CFGREADER;

namespace Kestrin
{
class CCockpitInstruments;
class CCockpitInstrument;
class CProtectedFilterDescription;
} // namespace Kestrin

namespace SimulationSystem
{
// Reads the "COCKPIT" block of config into instruments (null: reported);
// no block: nothing. False when the block's check failed or any element,
// instrument or internal block failed (reported; what was made stays).
bool readCockpit(CFGREADER* config, Kestrin::CCockpitInstruments* instruments, const char* modelName);

// An "INSTRUMENT" block under COCKPIT (the root level): its element, its
// lamps and its indicators. 0, or the result code of the first failure.
int32_t createInstrument(Kestrin::CCockpitInstruments& instruments, const CFGREADER* block);
// An "INDICATOR" block under the instrument's level (parent): 0, or the
// code of the failure; a failed indicator is not created.
int32_t createIndicator(Kestrin::CCockpitInstrument& instrument, const CFGREADER* block, SCFGBlockInfo& parent);
// A "FILTER" block under parent into holder: 0, or the code of the failure.
int32_t initFilterDescription(Kestrin::CProtectedFilterDescription& holder, const CFGREADER* block,
                                SCFGBlockInfo& parent);
} // namespace SimulationSystem
