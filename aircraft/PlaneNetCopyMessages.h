#pragma once
// The texts, functions and result codes of an aircraft's network copy.
#include "aircraft/PlaneTextParts.h"

#include <cstdint>

namespace SimulationSystem
{
namespace PlaneNetCopyFunction
{
constexpr const char kPreProcessNetworkData[] = PLANE_METHOD("preProcessNetworkData");
constexpr const char kReceiveNetArguments[] = PLANE_METHOD("receiveNetArguments");
constexpr const char kSetNetPosition[] = PLANE_METHOD("setNetAeroplanePositionAndOrientation");
constexpr const char kSmoothNetEngineParameter[] = PLANE_METHOD("smoothNetEngineParameter");
constexpr const char kSetNetSound[] = PLANE_METHOD("setNetSound");
constexpr const char kTemporaryHide[] = PLANE_METHOD("temporaryHideNetworkPlane");
constexpr const char kInitNetGuns[] = PLANE_METHOD("initNetGuns");
constexpr const char kSetGearAnimation[] = PLANE_METHOD("setGearAnimation");
} // namespace PlaneNetCopyFunction

namespace PlaneNetCopyText
{
constexpr const char kAirplaneNotCreated[] = "The Airplane has not been created!" PLANE_CLASS_NOTE;
constexpr const char kBaseItemNull[] = "The pointer to the BaseItem is NULL!" PLANE_MODEL_NOTE;
constexpr const char kOnlyThreeEngines[] = "Only max 3 engines are supported here!";
constexpr const char kEngineOutOfRange[] = "numEngine is out of range: [1...%i]! numEngine = %i";
constexpr const char kSlotOutOfRange[] = "idx is out of range: [0...%i]!\nnumEngine = %i, idx = %i";
constexpr const char kFilterNotProper[] = "The filter is not created properly!\nnumEngine = %i, idx = %i";
constexpr const char kFilterNotCreated[] = "The filter is not created!\nnumEngine = %i, idx = %i";
constexpr const char kFilterNotInitialized[] = "The filter is not initialized!\nnumEngine = %i, idx = %i";
constexpr const char kStallTimerNotCreated[] = "Can not create a TurboJetEnginesStallTimer for Engine #%i!";
constexpr const char kContentTypeNotInitialized[] = "The content type is not initialized!";
constexpr const char kRotorNotFound[] = "Rotor #%1 of Engine %i not found!";
} // namespace PlaneNetCopyText

// Every smoothing slot lags 0.2 s twice over; the copy's steps run at 0.02 s.
constexpr double kNetSmoothingTime = 0.2;
constexpr double kNetStep = 0.02;
// A running engine shows at least this speed.
constexpr double kNetRunningEngineSpeed = 300;
// Engine parameter 1 of a running engine is at least this.
constexpr double kNetRunningParameter1 = 0.1;
// Linear rates (per second) of the copy's values.
constexpr double kNetInFlightRate = 1.0;
constexpr double kNetEngineValueRate = 0.2;
// The start sequence is over after this (s).
constexpr double kNetStartTime = 3.0;
// A turbojet stall repeats at random, at least this far apart (s); 2 s
// when the owner sends no period.
constexpr double kNetLeastStallPeriod = 0.2;
constexpr double kNetDefaultStallPeriod = 2.0;
// Byte-fed arguments move only by more than this.
constexpr double kNetArgumentChange = 0.001;
// The copies support three engines.
constexpr int32_t kNetEngines = 3;
constexpr int32_t kNetSmoothingSlots = 5;
} // namespace SimulationSystem
