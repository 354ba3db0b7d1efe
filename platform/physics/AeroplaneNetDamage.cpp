// The network damage model of an aeroplane: the owner shows its parts'
// damage as drawing arguments, a copy's aeroplane takes the levels it
// receives and lets a destroyed part go as the owner's did.
#include "platform/physics/Aeroplane.h"

#include <algorithm>
#include <cmath>

namespace Kestrin
{
const std::vector<std::pair<int32_t, double>>& CAeroplane::getNetDamages()
{
    if (!m_bTyped || m_iPartItem > 0)
    {
        m_NetDamages.clear();
        m_NetDamagesSeen.read = false;
        return m_NetDamages;
    }
    // The levels follow the lives and the parts present alone (the parts
    // themselves are made once): while neither changed, those of the last
    // call stand.
    if (!partsChangedSince(m_NetDamagesSeen))
        return m_NetDamages;
    m_NetDamages.clear();
    m_NetDamageShown.resize(m_OwnedItems.size(), false);
    for (int32_t i = 1; i < getNumberOfItems(); ++i)
    {
        const double level = m_ItemExists[i] ? 1 - m_OwnedItems[static_cast<size_t>(i)]->getLife() : 1.0;
        // Shown from its first damage on, so that a repair reaches the copies too.
        if (level > 0)
            m_NetDamageShown[static_cast<size_t>(i)] = true;
        if (m_NetDamageShown[static_cast<size_t>(i)])
            m_NetDamages.emplace_back(kNetDamageArgument + i, level);
    }
    return m_NetDamages;
}

void CAeroplane::checkNetItemsConfiguration()
{
    m_NetDamage.resize(m_OwnedItems.size(), 0.0);
    m_NetDamageNoted = m_NetDamage;
}

int32_t CAeroplane::checkNetAnimation(int32_t argument, double level)
{
    const int32_t item = argument - kNetDamageArgument;
    if (!m_bTyped || m_iPartItem > 0 || item < 1 || item >= getNumberOfItems() || !std::isfinite(level))
        return -1;
    if (m_NetDamageNoted.size() != m_OwnedItems.size())
        checkNetItemsConfiguration();
    level = level < 0 ? 0 : (level > 1 ? 1 : level);
    m_NetDamageNoted[static_cast<size_t>(item)] = level;
    return level != m_NetDamage[static_cast<size_t>(item)] ? 1 : 0;
}

void CAeroplane::rememberNetDamages()
{
    if (m_NetDamageNoted.size() == m_OwnedItems.size())
        m_NetDamage = m_NetDamageNoted;
}

void CAeroplane::checkNetDamages()
{
    for (size_t i = 1; i < m_NetDamage.size() && i < m_OwnedItems.size(); ++i)
    {
        if (!m_ItemExists[i])
            continue;
        const double level = m_NetDamage[i];
        m_OwnedItems[i]->setLife(level >= kNetDestroyedLevel ? 0 : 1 - level);
    }
}

void CAeroplane::setNetAnimation()
{
    for (size_t i = 1; i < m_NetDamage.size(); ++i)
        setDrawArgument(kNetDamageArgument + static_cast<int32_t>(i), m_NetDamage[i]);
}

double CAeroplane::getNetDamage(int32_t item) const
{
    return item >= 0 && static_cast<size_t>(item) < m_NetDamage.size() ? m_NetDamage[static_cast<size_t>(item)] : 0;
}
} // namespace Kestrin
