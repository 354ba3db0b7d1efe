#pragma once
// The platform script's engine functions: "engIsWorking", "engIsStarting",
// "engIsStopping", "engGetGearRatio", "engGetFeedbackSpin", "engGetSpin" (no
// arguments) and "engGetIndicator" (int index). Each asks the platform's
// first engine with its systems; a call fails (false to the script engine)
// on a platform without one and on a wrong argument count.
namespace SimulationSystem
{
class CPhysPlatform;

// Registers the seven functions in the platform's function table.
void registerEngineFunctions(CPhysPlatform& platform);
} // namespace SimulationSystem
