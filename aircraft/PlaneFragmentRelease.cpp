// The aircraft's side of its broken-off parts: the fragment record it keeps,
// brought up to date just before parts come off, and the release of every
// part the physics aeroplane lets go as a fragment object of the record's
// configuration (or, without a record or on a dedicated server, hidden and
// deleted where it hung).
#include "aircraft/Plane.h"

#include "aircraft/PlaneFragment.h"
#include "aircraft/PlaneFragmentMessages.h"
#include "aircraft/PlaneMessages.h"

#include "objects/SimulationHost.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"

#include <algorithm>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// The low byte of a fragment's flags: no command monitor, no sound object,
// and bit 2.
constexpr uint8_t kFragmentFlags = 7;
} // namespace

SAeroplaneFragment* CPlane::createAeroplaneFragmentsInitData()
{
    if (m_pFragmentRecord)
        return m_pFragmentRecord.get();
    m_pFragmentRecord = std::make_unique<SAeroplaneFragment>();
    SAeroplaneFragment& record = *m_pFragmentRecord;
    record.host = getOwner();
    record.configPath = m_Config.fragmentPath;
    record.skinName = getSkinName().c_str();
    record.namedParts = m_collisionMap;
    record.effects.aircraftType = m_planeType;
    record.effects.engineCount = m_nEngines;
    return m_pFragmentRecord.get();
}

void CPlane::fillFragmentInitData()
{
    SAeroplaneFragment* record = createAeroplaneFragmentsInitData();
    record->attributes.m_CountryID = getAttr().m_CountryID;
    record->attributes.m_BelongsToID = getAttr().m_BelongsToID;
    record->attributes.m_Flags0 = getAttr().m_Flags0;
    record->bodyOwnerId = getOwnerId();
    SFragmentEffects& effects = record->effects;
    effects.aircraftType = m_planeType;
    effects.engineCount = m_nEngines;
    effects.contentType = m_iContentType;
    for (int32_t e = 0; e < kMaxPlaneEngines; ++e)
    {
        const SExteriorEngineAnimation& shown = m_ExteriorAnimation.engines[static_cast<size_t>(e)];
        SFragmentEngineEffects& engine = effects.engines[static_cast<size_t>(e)];
        engine = SFragmentEngineEffects();
        // A light smoke's level may stand a little above 1: the fragment takes 1.
        engine.smokeIntensity = std::min(shown.filteredSmoke, 1.0);
        engine.smokeValue = shown.smoke;
        engine.fireIntensity = shown.filteredFire;
        engine.fireValue = shown.fire;
    }
    for (int32_t t = 0; t < kClassicFuelTanks; ++t)
    {
        // The fragment's tanks burn out on their own: the aircraft's items are not theirs.
        effects.fuelTanks[static_cast<size_t>(t)] = m_aFuelTanks[t];
        effects.fuelTanks[static_cast<size_t>(t)].forgetItem();
    }
    effects.fuelEffects = m_fuelEffects;
    record->exterior = m_ExteriorAnimation;
}

bool CPlane::createAeroplaneFragments(Kestrin::CAeroplane* aeroplane, SAeroplaneFragment* record)
{
    const char* const function = FragmentFunction::kCreateAeroplaneFragments;
    if (!aeroplane)
    {
        CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, function, "%s", FragmentText::kAssert);
        return false;
    }
    int32_t part = aeroplane->getPartNumberForDisconnect();
    Kestrin::SDebris debris;
    if (!aeroplane->disconnectPart(part, debris))
        return false;
    do
    {
        ISimulationHost* host = record ? record->host : nullptr;
        if (host && !host->isDedicatedServer())
        {
            record->debris = &debris;
            record->aeroplane.reset(Kestrin::CAeroplane::createAeroplane(record->effects.aircraftType));
            SObjectAttr attributes = record->attributes;
            attributes.m_Flags0 = kFragmentFlags;
            CGameObject* made = host->createObject(record->configPath.c_str(), 0, attributes);
            if (auto* fragment = dynamic_cast<CAeroplaneFragment*>(made))
            {
                fragment->initFromData(*record);
                fragment->setBodyOwnerId(record->bodyOwnerId);
                fragment->setSkinName(record->skinName.c_str());
            }
            // An aeroplane no fragment took goes with the record's clearing.
            record->debris = nullptr;
            record->aeroplane.reset();
        }
        else if (debris.m_pItem && debris.m_iCurrentItem > 0 && debris.m_iCurrentItem < debris.m_nItems)
        {
            debris.m_pItem->hideSystem();
            debris.m_pItem->deleteSystem(true);
        }
        else
            CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, function, "%s", FragmentText::kAssert);
        part = aeroplane->getPartNumberForDisconnect();
    } while (part != 0 && aeroplane->disconnectPart(part, debris));
    return true;
}

void CPlane::releaseBrokenOffParts()
{
    if (!m_pAeroplane || m_pAeroplane->getPartNumberForDisconnect() == 0)
        return;
    fillFragmentInitData();
    if (!createAeroplaneFragments(m_pAeroplane.get(), m_pFragmentRecord.get()))
        return;
    m_abItemExists = m_pAeroplane->getExistsItems();
    checkEnginesExist();
}
} // namespace SimulationSystem
