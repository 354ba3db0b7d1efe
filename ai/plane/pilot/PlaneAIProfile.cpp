#include "ai/plane/pilot/PlaneAIProfile.h"

#include "platform/common/CfgPool.h"
#include "platform/common/CfgReader.h"
#include "platform/win/MessageBox.h"

#include <cstdio>

namespace AI
{
namespace
{
constexpr const char* kAIFolder = "LuaScripts\\AI\\";
constexpr const char* kCommonFile = "CAeroplane";
constexpr const char* kErrorCaption = "Error";

void showError(const char* text) { MessageBoxA(nullptr, text, kErrorCaption, MB_OK); }

void readSkillValues(const CFGREADER& block, SPlaneAIProfile& p)
{
    p.forestallingAngle = block.GetVarFloat("ForestallingAngle", 0);
    p.forestallingAltitude = block.GetVarFloat("ForestallingAltitude", 0);
    p.targetCoordinationDistance = block.GetVarFloat("TargetCoordinationDistance", 0);
    p.wingmanCoordinationDistance = block.GetVarFloat("WingmanCoordinationDistance", 0);
    p.situationTimeout = block.GetVarFloat("SituationTimeout", 0);
    p.threatTreshold = block.GetVarFloat("ThreatTreshold", 0);
    p.coveredThreatTreshold = block.GetVarFloat("CoveredThreatTreshold", p.threatTreshold);
    p.dVisNight = block.GetVarFloat("DVisNight", 0);
    p.criticalTargetCaptureTime = block.GetVarFloat("CriticalTargetCaptureTime", p.criticalTargetCaptureTime);
    p.criticalTargetReleaseTime = block.GetVarFloat("CriticalTargetReleaseTime", p.criticalTargetReleaseTime);
    p.ignorTcritical = block.GetVarFloat("IgnorTcritical", p.ignorTcritical);
    p.ignorT = block.GetVarFloat("IgnorT", p.ignorT);
    p.ignorJcritical = block.GetVarInt("IgnorJcritical", p.ignorJcritical);
    p.ignorDcritical = block.GetVarFloat("IgnorDcritical", p.ignorDcritical);
    p.ignorDmax = block.GetVarFloat("IgnorDmax", p.ignorDmax);
    p.pursuitReturnTime = block.GetVarFloat("PursuitReturnTime", 0.1f);
    p.timerOnMin8OZ = block.GetVarFloat("8OZ_Timer_ON_Min", 30);
    p.timerOnAdd8OZ = block.GetVarFloat("8OZ_Timer_ON_Add", 90);
    p.timerOffMin8OZ = block.GetVarFloat("8OZ_Timer_OFF_Min", 20);
    p.timerOffAdd8OZ = block.GetVarFloat("8OZ_Timer_OFF_Add", 70);
    p.distanceTreshold8OZ = block.GetVarFloat("8OZ_DistanceTreshold", 1000);
    const int32_t dodge = p.skillLevel >= 4 ? 3 : p.skillLevel == 3 ? 2 : 1;
    p.hitRateToDodge = static_cast<uint8_t>(block.GetVarInt("HitRateToDodge", dodge));
    p.gndAttackGunFireDistanceK = block.GetVarFloat("GndAttackGunFireDistanceK", 0.8f);
}
} // namespace

const CFGREADER* getAIConfig(const std::string& name)
{
    const SSmartPtr<CFGREADER> reader = CCFGPool::inst().getConfig((kAIFolder + name + ".txt").c_str());
    // The pool keeps the reader alive; a missing file reads as an empty one.
    const CFGREADER* config = reader.get();
    if (!config || (config->GetAllVars() == 0 && config->GetAllBlocks() == 0))
        return nullptr;
    return config;
}

uint8_t profileSkillLevel(int32_t level)
{
    if (level < 0)
        return 1;
    if (level == 0 || level > 4)
        return 4;
    return static_cast<uint8_t>(level);
}

const char* skillBlockName(uint8_t level)
{
    static const char* const kNames[] = {"novice", "normal", "high", "ace"};
    return kNames[profileSkillLevel(level) - 1];
}

SPlaneAIProfile SPlaneAIProfile::load(const std::string& fileName, int32_t level)
{
    SPlaneAIProfile profile;
    profile.skillLevel = profileSkillLevel(level);
    if (const CFGREADER* own = fileName.empty() ? nullptr : getAIConfig(fileName))
        if (const CFGREADER* performance = own->GetBlock("performance"))
        {
            profile.minStructureHealth = performance->GetVarFloat("MinStructureHealth", 0);
            profile.minEngineHealth = performance->GetVarFloat("MinEngineHealth", 0);
            profile.engineWarming = performance->GetVarBoolean("EngineWarming", false);
        }
    if (const CFGREADER* own = fileName.empty() ? nullptr : getAIConfig(fileName))
        if (const CFGREADER* dogfight = own->GetBlock("dogfight"))
        {
            profile.cruiseCAS = dogfight->GetVarFloat("CruiseCAS", 0);
            if (const CFGREADER* skill = dogfight->GetBlock(skillBlockName(profile.skillLevel)))
                profile.attackDistance = skill->GetVarFloat("AttackDistance", profile.attackDistance);
        }
    const CFGREADER* common = getAIConfig(kCommonFile);
    if (!common)
    {
        showError("Missing configuration file: CAeroplane.txt");
        return profile;
    }
    const char* blockName = skillBlockName(profile.skillLevel);
    if (const CFGREADER* block = common->GetBlock(blockName))
        readSkillValues(*block, profile);
    else
    {
        char text[128];
        std::snprintf(text, sizeof text, "Block \"%s\" is missing in CAeroplane.txt", blockName);
        showError(text);
    }
    return profile;
}
} // namespace AI
