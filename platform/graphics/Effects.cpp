#include "platform/graphics/Effects.h"

#include "platform/core/Pather.h"

namespace effect
{
CFileResourceManager* pResourceManager = nullptr;
EPlayerMan* pPlayerMan = nullptr;
} // namespace effect

namespace effector
{
bool SkinEffector::loadHitTextures(const char* listPath)
{
    m_sListPath = listPath ? listPath : "";
    m_bLoaded = false;
    if (m_sListPath.empty() || !CPather::exists(m_sListPath))
        return false;
    m_bLoaded = true;
    return true;
}

void SkinEffector::unloadHitTextures() { m_bLoaded = false; }

SkinEffector* EffectorMan::getEffectorInstance(int32_t type)
{
    static SkinEffector skin;
    return type == EFFECTOR_SKIN ? &skin : nullptr;
}
} // namespace effector
