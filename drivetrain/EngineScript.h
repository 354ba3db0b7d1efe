#pragma once
// The engines as scripts see them. An engine's own device script runs with
// "thisptr" of the script type "CPhysEngine": "getData" opens the engine's
// SPhysEngineData record in place as the struct "SPhysEngineData", and
// "getFeedbackSpin" .. "getFeedbackSpindleTorque" ask the engine.
//
// The platform script's engine functions: "engIsWorking", "engIsStarting",
// "engIsStopping", "engGetGearRatio", "engGetFeedbackSpin", "engGetSpin" (no
// arguments) and "engGetIndicator" (int index). Each asks the platform's
// first engine with its systems; a call fails (false to the script engine)
// on a platform without one and on a wrong argument count.
#include <memory>

class CCStruct;
class CCTypedef;

namespace SimulationSystem
{
class CPhysEngine;
class CPhysPlatform;

// The script type "CPhysEngine" and a pointer to it, made once for the process.
const std::shared_ptr<CCStruct>& getPhysEngineScriptType();
const std::shared_ptr<CCTypedef>& getPhysEnginePointerType();
// The struct "SPhysEngineData" laid over the native record, and a pointer to it.
const std::shared_ptr<CCStruct>& getPhysEngineDataType();
const std::shared_ptr<CCTypedef>& getPhysEngineDataPointerType();

// Registers the seven functions in the platform's function table.
void registerEngineFunctions(CPhysPlatform& platform);
} // namespace SimulationSystem
