/*
 * Turns the numbered blocks of a craft's configuration into a bit mask and answers questions
 * against it. The constructor gathers the mask once; the payload check is static and reads the
 * configuration afresh, taking the chosen modifications as text in the form getMaskByInt produces.
 */
#include "platform/mission/WeaponMod.h"

#include "platform/common/CfgReader.h"

#include <cstdlib>
#include <set>
#include <strings.h>

namespace MissionManagerSpace
{
namespace
{
constexpr int32_t kMaskBits = 32;

bool isNamed(const CFGREADER& block, const char* name) { return strcasecmp(block.GetName(), name) == 0; }

// The number of a block's title; false for a title that is no number.
bool titleNumber(const CFGREADER& block, long& number)
{
    const char* title = block.GetParam();
    char* end = nullptr;
    number = std::strtol(title, &end, 10);
    return end != title;
}
} // namespace

MPlaneWeaponMod::MPlaneWeaponMod(const CFGREADER* config)
{
    if (!config)
        return;
    for (int i = 0; i < config->GetAllBlocks(); ++i)
    {
        const CFGREADER* block = config->GetBlock(i);
        long number = 0;
        // The range test keeps the shift below 32, beyond which it is undefined. A block numbered
        // 2 adds 4 to the initial 1, giving 5.
        if (block && isNamed(*block, "weaponmode") && titleNumber(*block, number) && number >= 0 && number < kMaskBits)
            m_uAvailable |= 1u << number;
    }
}

bool MPlaneWeaponMod::checkWMMask(uint32_t mask) const
{
    // With 5 available, mask 4 leaves nothing over and passes, while mask 2 keeps its bit and
    // fails. Mask 0 passes.
    return (mask & ~m_uAvailable) == 0;
}

std::string MPlaneWeaponMod::getMaskByInt(uint32_t mask)
{
    std::string text;
    for (int32_t bit = 0; bit < kMaskBits; ++bit)
        if (mask & (1u << bit))
        {
            if (!text.empty())
                text += ',';
            text += std::to_string(bit);
        }
    return text;
}

bool MPlaneWeaponMod::isValidAmmunition(const CFGREADER* config, int32_t payload, const std::string& maskText)
{
    std::set<long> chosen;
    for (const char* at = maskText.c_str(); *at;)
    {
        char* end = nullptr;
        const long number = std::strtol(at, &end, 10);
        // No digits were read here, so the list ends; numbers already collected still count.
        if (end == at)
            break;
        chosen.insert(number);
        at = *end == ',' ? end + 1 : end;
    }
    bool anyVariant = false;
    for (int i = 0; config && i < config->GetAllBlocks(); ++i)
    {
        const CFGREADER* block = config->GetBlock(i);
        long number = 0;
        if (!block || !isNamed(*block, "Ammunition") || !titleNumber(*block, number))
            continue;
        anyVariant = true;
        // The first block with the payload's number decides; one without "WeaponMods" needs
        // nothing and is accepted.
        if (number != payload)
            continue;
        const CFGVARIABLE* needs = block->GetVar("WeaponMods");
        for (int k = 0; needs && k < needs->AllVals; ++k)
            if (!chosen.count(needs->apVal[k]->I))
                return false;
        return true;
    }
    // Reached when no block matched, also for a null configuration: only payload 0 passes, and
    // only if no numbered variant exists.
    return payload == 0 && !anyVariant;
}
} // namespace MissionManagerSpace
