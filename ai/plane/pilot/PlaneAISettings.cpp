/*
 * Builds the pilots' settings record by laying the values of a shared configuration reader over
 * the record's own defaults. load() hands the record back by value, so a caller's later changes
 * stay in its copy, while the two debug switches are static and shared by the whole process.
 * Values are stored as read, without range checks, so code using them must cope with zero or
 * negative numbers.
 */
#include "ai/plane/pilot/PlaneAISettings.h"

#include "ai/plane/pilot/PlaneAIProfile.h"

#include "platform/common/CfgReader.h"
#include "platform/core/GlobalError.h"

namespace AI
{
bool SPlaneAISettings::s_bShowAIDebugInfo = false;
bool SPlaneAISettings::s_bShowVisibilitySectors = false;

SPlaneAISettings SPlaneAISettings::load()
{
    SPlaneAISettings s;
    const CFGREADER* config = getAIConfig("CPlaneAI");
    // Returning here leaves both static switches as they were, since they are assigned only
    // further down.
    if (!config)
    {
        CGlobalError::ms_pErr->message("AI::SPlaneAISettings::load", "%s", kMissingAISettingsText);
        return s;
    }
    const CFGREADER& c = *config;
    s.simpleGearModelTS = c.GetVarFloat("SimpleGearModelTS", s.simpleGearModelTS);
    s.complexGearModelTS = c.GetVarFloat("ComplexGearModelTS", s.complexGearModelTS);
    // Zero or less makes blendFormations finish in one step; at 20, a 0.02 s step adds 0.001 to
    // the weight.
    s.formationBlendingTime = c.GetVarFloat("FormationBlendingTime", s.formationBlendingTime);
    s.standByRadius = c.GetVarFloat("StandByRadius", s.standByRadius);
    s.rollRange = c.GetVarFloat("RollRange", s.rollRange);
    s.yawRange = c.GetVarFloat("YawRange", s.yawRange);
    s.pitchRange = c.GetVarFloat("PitchRange", s.pitchRange);
    s.speedRange = c.GetVarFloat("SpeedRange", s.speedRange);
    s.wingmanSearchT = c.GetVarFloat("WingmanSearchT", s.wingmanSearchT);
    s.wingmanSearchDMax = c.GetVarFloat("WingmanSearchDMax", s.wingmanSearchDMax);
    s.wingmanSearchDMin = c.GetVarFloat("WingmanSearchDMin", s.wingmanSearchDMin);
    s.wingmanSearchTimesToSearch = c.GetVarInt("WingmanSearchTimesToSearch", s.wingmanSearchTimesToSearch);
    s.wingmanSearchWait = c.GetVarInt("WingmanSearchWait", s.wingmanSearchWait);
    s.wingmanSearchLength = c.GetVarInt("WingmanSearchLength", s.wingmanSearchLength);
    // The fallback passes through an integer, so a default of 10.5 would come back as 10.
    s.seniourWingmanTOSpeedTreshold = static_cast<float>(
        c.GetVarInt("SeniourWingmanTOSpeedTreshold", static_cast<int32_t>(s.seniourWingmanTOSpeedTreshold)));
    s.wingmanRadioTimeoutMin = c.GetVarFloat("WingmanRadioTimeoutMin", s.wingmanRadioTimeoutMin);
    s.wingmanRadioTimeoutMax = c.GetVarFloat("WingmanRadioTimeoutMax", s.wingmanRadioTimeoutMax);
    s.deepDiveDecisionTimeLimit = c.GetVarFloat("DeepDiveDecision_TimeLimit", s.deepDiveDecisionTimeLimit);
    // The fallback is false, not the current value: a file without the key turns the switch off
    // for all pilots.
    s_bShowAIDebugInfo = c.GetVarBoolean("ShowAIDebugInfo", false);
    s_bShowVisibilitySectors = c.GetVarBoolean("ShowVisibilitySectors", false);
    s.balloonAttackPrecisionFactor = c.GetVarFloat("BalloonAttackPrecisionFactor", s.balloonAttackPrecisionFactor);
    s.groundAttackPrecisionFactor = c.GetVarFloat("GroundAttackPrecisionFactor", s.groundAttackPrecisionFactor);
    s.planeFrontalAttackPrecisionFactor =
        c.GetVarFloat("PlaneFrontalAttackPrecisionFactor", s.planeFrontalAttackPrecisionFactor);
    return s;
}
} // namespace AI
