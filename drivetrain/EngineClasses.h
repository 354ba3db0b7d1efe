#pragma once
// The engine device classes as the platforms make them from "device" blocks.
namespace SimulationSystem
{
// Registers the makers of "CEngineDraft", "CEngineCommonSystems",
// "CEngineCommon", "CEngineCommonAxle", "CEngineCommonElectro" and
// "CEngineCommonGen"; call it before platforms are made. True when all six
// were registered.
bool registerEngineClasses();
} // namespace SimulationSystem
