#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "objects/Bot.h"

#include "platform/common/CfgReader.h"

namespace AI
{
using namespace SimulationSystem;

SPlaneAISettings SPlaneAISettings::load()
{
    SPlaneAISettings settings;
    if (const CFGREADER* config = getAIConfig("CPlaneAI"))
    {
        settings.wingmanRadioTimeoutMin = config->GetVarFloat("WingmanRadioTimeoutMin", settings.wingmanRadioTimeoutMin);
        settings.wingmanRadioTimeoutMax = config->GetVarFloat("WingmanRadioTimeoutMax", settings.wingmanRadioTimeoutMax);
    }
    return settings;
}

CPlaneAI::CPlaneAI(int32_t gid, ISimulationHost* owner)
    : CPlaneController(gid, owner), m_Settings(SPlaneAISettings::load())
{
    setArtificial(true);
}

CPlaneAI::~CPlaneAI() = default;

CPlane* CPlaneAI::getAircraft() const
{
    const CBot* pilot = getControlledBody();
    return pilot ? dynamic_cast<CPlane*>(pilot->getSeat()) : nullptr;
}

const SPlaneAIProfile* CPlaneAI::getProfile()
{
    if (m_pProfile)
        return m_pProfile.get();
    const CPlane* aircraft = getAircraft();
    if (!aircraft)
        return nullptr;
    m_pProfile = std::make_unique<SPlaneAIProfile>(
        SPlaneAIProfile::load(aircraft->getPlaneConfig().planeClass, getSkillLevel()));
    return m_pProfile.get();
}

CPlaneAI* findPlaneAI(const CPlane* aircraft)
{
    const CBot* pilot = aircraft ? aircraft->getCrewMember() : nullptr;
    if (!pilot)
        return nullptr;
    for (CController* controller : pilot->getControllers())
        if (auto* ai = dynamic_cast<CPlaneAI*>(controller))
            return ai;
    return nullptr;
}
} // namespace AI
