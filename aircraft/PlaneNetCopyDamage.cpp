// A network copy's damage: the owner's access doors and panels broken off,
// the owner's part damage handed to the copy's physics aeroplane, and the
// parts the owner lost falling from the copy as fragments of their own.
#include "aircraft/Plane.h"

#include "aircraft/PlaneNetCopyMessages.h"

#include "objects/SimulationHost.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/Engine.h"

#include <algorithm>

namespace SimulationSystem
{
namespace
{
// A door or panel argument at this breaks the part off.
constexpr float kDoorBroken = 0.999f;

bool isAccessDoorArgument(int32_t id)
{
    return (id >= 13200 && id <= 13294 && id % 10 <= 4) || (id >= 22005 && id <= 22995 && id % 10 == 5);
}
} // namespace

void CPlane::collectNetDamageArgs(TAnimationVals& list)
{
    if (!m_pAeroplane || isNetReplica())
        return;
    // Part of the state, so that a peer that joins later sees the damage too.
    for (const auto& [argument, level] : m_pAeroplane->getNetDamages())
        addAnimationVal(list, argument, static_cast<float>(level), CMD_STATE);
}

void CPlane::netCopyDamage(TArgTable& args)
{
    int32_t largest = 0;
    for (int i = 0; i < args.size(); ++i)
    {
        const int32_t id = args.key(i);
        const float value = args.value(i).m_fValue;
        if (value >= kDoorBroken && isAccessDoorArgument(id))
        {
            setNetAeroplanePositionAndOrientation();
            accessDoorDamage(id, 1.0);
            continue;
        }
        largest = std::max(largest, m_pAeroplane->checkNetAnimation(id, value));
    }
    m_pAeroplane->rememberNetDamages();
    if (largest <= 0)
        return;
    m_pAeroplane->checkNetDamages();
    // A dedicated server lets the parts go without fragments.
    const bool fragments = largest == 1 && getOwner() && !getOwner()->isDedicatedServer();
    if (fragments)
    {
        setNetAeroplanePositionAndOrientation();
        m_pAeroplane->setNetAnimation();
        fillFragmentInitData();
        for (int32_t l = 0; l < std::min(m_nEngines, kNetEngines); ++l)
            if (Kestrin::CEngine* engine = m_pAeroplane->getPointerToEngine(l))
                if (Kestrin::CAirscrew* airscrew = engine->getPointerToAirscrew())
                    airscrew->setPhaseAngle(m_aNetEngines[static_cast<size_t>(l)].phase);
    }
    if (m_pAeroplane->getPartNumberForDisconnect() != 0)
        createAeroplaneFragments(m_pAeroplane.get(), fragments ? m_pFragmentRecord.get() : nullptr);
    m_abItemExists = m_pAeroplane->getExistsItems();
    checkEnginesExist();
    checkGunsExist();
}
} // namespace SimulationSystem
