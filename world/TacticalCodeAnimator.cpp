/*
 * Packs up to four characters with their colours into codes, sends them out in two commands and
 * turns each code into an animation argument value. init comes first, since it sets the character
 * count that bounds the later loops; without a character configuration the count stays 0 and
 * nothing is shown. setCode fills the stored codes, which collectArgValues reads, while update
 * takes its codes from the root body's commands. Both get their values from argumentValue, which
 * checks the character list gathered at init.
 */
#include "world/TacticalCodeAnimator.h"

#include "objects/Controlled.h"

#include "platform/common/CfgPool.h"
#include "platform/common/CfgReader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace SimulationSystem
{
namespace
{
constexpr uint16_t kCommandFlags = CMD_STATE;
constexpr uint16_t kRemoteArgFlags = ANIMVAL_NO_SMOOTH;
constexpr float kShown = 0.50048828125f; // 0.5 + 1/2048
constexpr float kBlank = 0.00048828125f; // 1/2048

// Commands that carry count characters.
int commandCount(int32_t count)
{
    // Two characters share a command, so an odd count rounds up: 1 gives 1, 3 gives 2.
    return std::min((count + 1) / 2, 2);
}
} // namespace

bool CTacticalCodeAnimator::init(const CFGREADER* config, CControlled* owner)
{
    (void)config; // the model's own character configuration decides
    // Stored before the load, because loadCharacterConfig finds the model through the owner.
    m_pOwner = owner;
    m_pCharacterConfig = loadCharacterConfig();
    if (!m_pCharacterConfig)
        return true;
    const CFGREADER& chars = *m_pCharacterConfig;
    m_iCharCount = std::clamp(chars.GetVarInt("TacticalCharsNum", 0), 0, kMaxChars);
    for (int i = 0; i < m_iCharCount; ++i)
    {
        char key[32];
        std::snprintf(key, sizeof key, "TacticalCharArg%i", i);
        m_ArgIds[i] = chars.GetVarInt(key, 0);
    }
    readCharacterList(chars, owner ? owner->getAttr().m_CountryID : 0);
    return true;
}

// A negative id marks the list for countries without an entry of their own; the last one read
// stands until an exact match ends the search. With neither, the list stays empty and every
// character is blank.
void CTacticalCodeAnimator::readCharacterList(const CFGREADER& config, int16_t country)
{
    std::string list;
    bool inRun = false;
    for (int i = 0; i < config.GetAllVars(); ++i)
    {
        if (config.GetVarID(i, "TacticalCodeTexture") != 0)
        {
            if (inRun)
                break; // only the first run of entries counts
            continue;
        }
        inRun = true;
        const CFGVARIABLE* var = config.GetVar(i);
        const int32_t id = var->AllVals > 0 ? var->apVal[0]->I : 0;
        const char* text = var->AllVals >= 3 && var->apVal[2]->Text ? var->apVal[2]->Text : "";
        if (id < 0)
            list = text;
        else if (id == country)
        {
            list = text;
            break;
        }
    }
    for (unsigned char c : list)
    {
        // Six bits are kept, so characters 64 apart share an index: 'a' (97) and '!' (33) both
        // give 1. setCode must fold the same way for the lookup to match.
        const uint8_t index = static_cast<uint8_t>((c - 32) & 63);
        int at = 0;
        while (at < m_Available.size() && m_Available[at] < index)
            ++at;
        if (at < m_Available.size() && m_Available[at] == index)
            continue;
        m_Available.insert(at, index);
    }
}

bool CTacticalCodeAnimator::release()
{
    m_pOwner = nullptr;
    return true;
}

bool CTacticalCodeAnimator::isAvailable(int32_t characterIndex) const
{
    for (int i = 0; i < m_Available.size(); ++i)
        if (m_Available[i] == characterIndex)
            return true;
    return false;
}

// The largest code is 63 << 3 | 7 = 511, so blank values stay under 0.5 and shown ones start above
// it. 'A' in colour 2 is 33 << 3 | 2 = 266: about 0.760 shown, 0.260 blank.
float CTacticalCodeAnimator::argumentValue(uint16_t code) const
{
    return static_cast<float>(code) / 1024 + (isAvailable(code >> 3) ? kShown : kBlank);
}

void CTacticalCodeAnimator::setCode(const char* characters, const char* colours)
{
    const char* ch = characters ? characters : "";
    const char* col = colours ? colours : "";
    for (int i = 0; i < m_iCharCount; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(*ch);
        const unsigned char k = static_cast<unsigned char>(*col);
        if (*ch)
            ++ch;
        if (*col)
            ++col;
        // An ended string stays on its terminator: a missing character becomes index 0, like a
        // space, and a missing colour 0. The low three bits of a digit are its value: '5' is 53,
        // and 53 & 7 is 5.
        m_Codes[i] = static_cast<uint16_t>(c ? (((c - 32) & 63) << 3 | (k & 7)) : (k & 7));
    }
    if (!m_pOwner)
        return;
    if (!m_pOwner->getParent())
        publish();
    // ch and col now stand past the characters used here; each child animator gets this same
    // remainder.
    for (const auto& [child, info] : m_pOwner->getChildren())
        if (auto* animator = dynamic_cast<CTacticalCodeAnimator*>(child))
            animator->setCode(ch, col);
}

void CTacticalCodeAnimator::publish()
{
    const int commands = commandCount(m_iCharCount);
    if (commands > 0)
        m_pOwner->setCommandValue(CMD_TACTICAL_CODE_LOW, static_cast<uint32_t>(m_Codes[1]) << 16 | m_Codes[0],
                                  kCommandFlags);
    if (commands > 1)
        m_pOwner->setCommandValue(CMD_TACTICAL_CODE_HIGH, static_cast<uint32_t>(m_Codes[3]) << 16 | m_Codes[2],
                                  kCommandFlags);
}

void CTacticalCodeAnimator::update(CPhysicsBody::TArgTable& map)
{
    if (!m_pOwner)
        return;
    CPhysicsBody* root = m_pOwner->getRootBody();
    const int commands = commandCount(m_iCharCount);
    uint16_t codes[kMaxChars] = {0, 0, 0, 0};
    for (int c = 0; c < commands; ++c)
    {
        int32_t word = 0;
        // A command that cannot be read counts as 0, a space in colour 0.
        if (!root->getCommandValue(c == 0 ? CMD_TACTICAL_CODE_LOW : CMD_TACTICAL_CODE_HIGH, &word))
            word = 0;
        codes[2 * c] = static_cast<uint16_t>(static_cast<uint32_t>(word) & 0xFFFF);
        codes[2 * c + 1] = static_cast<uint16_t>(static_cast<uint32_t>(word) >> 16);
    }
    for (int i = 0; i < m_iCharCount; ++i)
        if (m_ArgIds[i] != 0)
        {
            SAnimationVal& entry = map.findOrInsert(m_ArgIds[i]);
            entry = SAnimationVal{m_ArgIds[i], argumentValue(codes[i]), 0.0f, kRemoteArgFlags, 0, 0};
        }
}

void CTacticalCodeAnimator::collectArgValues(TAnimationVals& list)
{
    for (int i = 0; i < m_iCharCount; ++i)
        if (m_ArgIds[i] != 0)
            addAnimationVal(list, m_ArgIds[i], argumentValue(m_Codes[i]), 0);
}

SSmartPtr<CFGREADER> CTacticalCodeAnimator::loadCharacterConfig()
{
    if (!m_pOwner || m_pOwner->getVisualImages().empty())
        return {};
    std::string name = m_pOwner->getVisualImages().begin()->second.m_FileName;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name.find(".mgm") == std::string::npos || name.size() < 3)
        return {};
    // The name is already in lower case, so "Tower.MGM" ends as "tower.txt".
    name.replace(name.size() - 3, 3, "txt");
    return CCFGPool::inst().getConfig(name.c_str());
}
} // namespace SimulationSystem
