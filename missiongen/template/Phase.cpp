/*
 * Holds what a run gathers for one phase, chooses its block, and ties phases together through
 * links. The location has to be set before the block is chosen, since it decides between the
 * nearest and a random block. Localization files and the group tree are owned here, while block
 * sets and locations are merely pointed at.
 */
#include "missiongen/template/Phase.h"

namespace MissionGeneratorSpace
{
// The base name is cut before name is moved away, which holds because m_sBaseName is declared
// before m_sName. "A|B" gives "A"; a name without '|' is taken whole.
Phase::Phase(std::string name, std::unique_ptr<Generation> generation, BlockSet* blockSet)
    : m_sBaseName(name.substr(0, name.find('|'))), m_sName(std::move(name)), m_generation(std::move(generation)),
      m_pBlockSet(blockSet)
{
}

void Phase::addCondition(Condition* condition)
{
    if (m_generation && condition)
        m_generation->addCondition(condition);
}

void Phase::setGenerationArguments(std::string first, std::string second)
{
    m_sFirstArgument = std::move(first);
    m_sSecondArgument = std::move(second);
}

void Phase::setLocalization(const std::string& language, std::unique_ptr<LocalizationFile> file)
{
    // An earlier file for the language is destroyed, so pointers to it must not be kept.
    m_localizations[language] = std::move(file);
}

LocalizationFile* Phase::findLocalization(const std::string& language) const
{
    const auto found = m_localizations.find(language);
    return found == m_localizations.end() ? nullptr : found->second.get();
}

LocalizationFile* Phase::getLocalization(const std::string& language) const
{
    if (LocalizationFile* file = findLocalization(language))
        return file;
    if (LocalizationFile* file = findLocalization("eng"))
        return file;
    // The map's byte order decides: with "rus" and "chs" present and "pol" asked for, "chs" is
    // returned.
    return m_localizations.empty() ? nullptr : m_localizations.begin()->second.get();
}

bool Phase::setGroup(std::unique_ptr<PropertyNode> group)
{
    m_group = std::move(group);
    return m_group != nullptr;
}

void Phase::setLocation(const LocationRecord* location, float x, float y, float z)
{
    m_pLocation = location;
    m_afLocation[0] = x;
    m_afLocation[1] = y;
    m_afLocation[2] = z;
}

void Phase::getLocationPosition(float& x, float& y, float& z) const
{
    x = m_afLocation[0];
    y = m_afLocation[1];
    z = m_afLocation[2];
}

bool Phase::chooseBlock()
{
    if (!m_pBlockSet)
        m_pChosenBlock = nullptr;
    else if (m_pLocation)
        m_pChosenBlock = m_pBlockSet->nearestBlock(m_afLocation[0], m_afLocation[2]);
    else
        m_pChosenBlock = m_pBlockSet->randomBlock();
    return m_pChosenBlock != nullptr;
}

PhaseLink::PhaseLink(Phase* inPhase, Phase* outPhase, const Words& inGates, const Words& outGates, int32_t kind)
    : m_pInPhase(inPhase), m_pOutPhase(outPhase), m_inGates(inGates.begin(), inGates.end()),
      m_outGates(outGates.begin(), outGates.end()), m_iKind(kind)
{
    // The phase stores this address, so the link must stay in place afterwards; the in phase is
    // not told.
    if (m_pOutPhase)
        m_pOutPhase->addOutLink(this);
}
} // namespace MissionGeneratorSpace
