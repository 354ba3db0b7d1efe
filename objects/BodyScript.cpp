// The script face of a body: its per-object variables and functions.
#include "objects/PhysicsBody.h"

namespace SimulationSystem
{
void CPhysicsBody::registerScriptFace()
{
}

float CPhysicsBody::findArgument(int32_t id, float def)
{
    const TAnimationVals& args = m_pCurrent->m_Args;
    int found = -1;
    if (m_iArgHint >= 0 && m_iArgHint < args.size() && args[m_iArgHint].m_iId == id)
        found = m_iArgHint;
    if (found < 0)
    {
        const int cached = m_ArgIndexCache.findIndex(id);
        if (cached >= 0)
        {
            const int index = m_ArgIndexCache.value(cached);
            if (index >= 0 && index < args.size() && args[index].m_iId == id)
                found = index;
        }
    }
    if (found < 0)
        for (int i = 0; i < args.size(); ++i)
            if (args[i].m_iId == id)
            {
                found = i;
                break;
            }
    m_ArgIndexCache.findOrInsert(id) = static_cast<int16_t>(found);
    m_iArgHint = found;
    return found >= 0 ? args[found].m_fValue : def;
}
} // namespace SimulationSystem
