/*
 * Tracks the landscape's lifecycle in two flags: load needs init first, and uninit clears both, so
 * another init must precede the next load.
 */
#include "platform/landscape/ChunkSystem.h"

#include <algorithm>

ChunkSystem* g_pChunkSystem = nullptr;

bool ChunkSystem::init(const SChunkSystemInit& settings)
{
    m_Settings = settings;
    m_bInitialised = true;
    return true;
}

void ChunkSystem::setObjectsDistance(float factor) { m_fObjectsDistance = std::clamp(factor, 0.0f, 2.0f); }

bool ChunkSystem::load(const SLandscapeDesc& desc)
{
    // A refused load leaves the previous description and loaded flag untouched.
    if (!m_bInitialised || desc.texts[0].empty())
        return false;
    m_Desc = desc;
    m_bLoaded = true;
    return true;
}

void ChunkSystem::uninit()
{
    m_pMissionManager = nullptr;
    m_bLoaded = false;
    m_pFont = nullptr;
    m_bInitialised = false;
}
