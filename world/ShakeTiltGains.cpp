/*
 * Picks one of two sets of four configuration keys by whether the crew are bots and writes each
 * gain to the caller's variables, falling back to a default.
 */
#include "world/ShakeTiltGains.h"

#include "platform/common/CfgReader.h"

namespace SimulationSystem
{
void readShakeTiltGains(const CFGREADER& config, bool bots, float& dirK, float& dirSmooth, float& sideK,
                        float& sideSmooth)
{
    // Only the smoothing default differs for bots.
    const float smooth = bots ? 0.15f : 0.05f;
    dirK = config.GetVarFloat(bots ? "accelBotDirK" : "accelDirK", 0.3f);
    dirSmooth = config.GetVarFloat(bots ? "accelBotDirSmooth" : "accelDirSmooth", smooth);
    sideK = config.GetVarFloat(bots ? "accelBotSideK" : "accelSideK", 0.3f);
    sideSmooth = config.GetVarFloat(bots ? "accelBotSideSmooth" : "accelSideSmooth", smooth);
}
} // namespace SimulationSystem
