#pragma once
// The gains of a tilt that rides on a shake, read from a crew's
// configuration: the vehicles, the platform vehicle and its seats, and the
// turrets all take them this one way, so a crew view tilts alike wherever
// it sits.
class CFGREADER;

namespace SimulationSystem
{
// "accelDirK", "accelDirSmooth", "accelSideK" and "accelSideSmooth"
// (defaults 0.3, 0.05, 0.3, 0.05), or for the seated bots "accelBotDirK",
// "accelBotDirSmooth", "accelBotSideK" and "accelBotSideSmooth" (0.3, 0.15,
// 0.3, 0.15).
void readShakeTiltGains(const CFGREADER& config, bool bots, float& dirK, float& dirSmooth, float& sideK,
                        float& sideSmooth);
} // namespace SimulationSystem
