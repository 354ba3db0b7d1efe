// Indicator values, their smoothing and their animation arguments.
#include "drivetrain/PhysIndicators.h"

#include "platform/common/CfgReader.h"

#include <algorithm>
#include <cctype>

namespace SimulationSystem
{
// "A,,B" gives A 1 and B 2, as an empty name takes no id. A repeated name keeps its first id but
// still uses up a number: "A, B, A, C" gives C 4. Blanks inside a name are dropped too, so "Oil T"
// is stored as "OilT".
TIndicatorNames makeIndicatorNames(const char* text)
{
    TIndicatorNames names;
    int32_t id = 0;
    std::string name;
    auto finish = [&] {
        if (!name.empty())
            names.emplace(name, ++id);
        name.clear();
    };
    for (const char* c = text ? text : ""; *c; ++c)
    {
        // The cast below matters because isspace is undefined for negative character values.
        if (*c == ',')
            finish();
        else if (!std::isspace(static_cast<unsigned char>(*c)))
            name += *c;
    }
    // The last name has no comma after it and is taken here.
    finish();
    return names;
}

int32_t CPhysIndicators::init(const CFGREADER* config, const TIndicatorNames& names)
{
    int32_t largest = 0;
    for (const auto& [name, id] : names)
        largest = std::max(largest, id);
    // Ids start at 1, so slot 0 stays unnamed and a largest id of 3 needs 4 slots.
    const size_t size = names.empty() ? 0 : static_cast<size_t>(largest) + 1;
    m_Raw.assign(size, 0.0f);
    m_Smoothed.assign(size, kIndicatorNotSmoothed);
    m_Entries.clear();
    // The arrays are sized by now, so an owner without a block can still store and read its
    // values.
    if (!config)
        return 0;
    for (int i = 0; i < config->GetAllVars(); ++i)
    {
        const CFGVARIABLE* var = config->GetVar(i);
        if (!var || config->GetVarID(i, "indicator") != 0 || var->AllVals < 4)
            continue;
        const auto found = names.find(var->apVal[0]->Text);
        if (found == names.end())
            continue;
        SDeviceIndicatorEntry entry{};
        entry.m_iId = found->second;
        entry.m_iArgument = var->apVal[1]->I;
        entry.m_fMinimum = var->apVal[2]->F;
        entry.m_fMaximum = var->apVal[3]->F;
        // A minimum above the maximum gives a negative factor and so a reversed scale: from 100
        // down to 0, a value of 75 maps to (75 - 100) x -0.01 = 0.25. Equal limits map finite
        // values to 0 instead of dividing by zero.
        entry.m_fInverseRange = entry.m_fMaximum != entry.m_fMinimum ? 1.0f / (entry.m_fMaximum - entry.m_fMinimum) : 0.0f;
        entry.m_fSmoothing = var->AllVals > 4 ? var->apVal[4]->F : 1.0f;
        entry.m_iFlags = var->AllVals > 5 ? var->apVal[5]->I : 1;
        m_Entries.pushBack(entry);
    }
    return config->GetAllVars();
}

float CPhysIndicators::getIndicator(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_Raw.size() ? m_Raw[index] : 0.0f;
}

void CPhysIndicators::setIndicator(int32_t index, float value)
{
    if (index >= 0 && static_cast<size_t>(index) < m_Raw.size())
        m_Raw[index] = value;
}

float CPhysIndicators::getSmoothed(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_Smoothed.size() ? m_Smoothed[index] : kIndicatorNotSmoothed;
}

void CPhysIndicators::update(float)
{
    for (const SDeviceIndicatorEntry& entry : m_Entries)
    {
        // An entry at 1, the default, is left out here, and collectArgs uses the same threshold to
        // read its raw value. The two tests must stay alike.
        if (!(entry.m_fSmoothing < 0.999f))
            continue;
        // No range check is needed: the id came from the same names that sized the arrays in init.
        const size_t id = static_cast<size_t>(entry.m_iId);
        const float s = m_Smoothed[id];
        // The first step takes the raw value whole, so a needle does not creep up from the mark.
        // After that, with a share of 0.2, a smoothed 10 moves towards a raw 20 as 12, then 13.6.
        // Entries sharing an id share this slot, and each of them takes its own step.
        m_Smoothed[id] = s >= 1e19f ? m_Raw[id] : s + (m_Raw[id] - s) * entry.m_fSmoothing;
    }
}

void CPhysIndicators::collectArgs(TAnimationVals& list) const
{
    for (const SDeviceIndicatorEntry& entry : m_Entries)
    {
        if (entry.m_iArgument == 0)
            continue;
        const size_t id = static_cast<size_t>(entry.m_iId);
        const float v = entry.m_fSmoothing < 0.999f ? m_Smoothed[id] : m_Raw[id];
        // A value that is not a number shows as 0.
        const float x = (v - entry.m_fMinimum) * entry.m_fInverseRange;
        const float value = x >= 0.0f ? std::min(x, 1.0f) : 0.0f;
        addAnimationVal(list, entry.m_iArgument, value, static_cast<uint16_t>(entry.m_iFlags & 0xFFFF));
    }
}
} // namespace SimulationSystem
