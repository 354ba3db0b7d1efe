/*
 * Names the parties of a radio call with words from configured lists, spoken in the speaker's
 * voice even when they name the addressee. loadConfig must run first: it fills the lists through
 * virtual entry-name getters, so a derived chunk changes its vocabulary by overriding names alone,
 * and expand says nothing while a list it tests is empty. Callsign, call number or turret site
 * serves as the index, and wrappedWord folds it into the list.
 */
#include "simulation/PhraseChunkIdentity.h"

#include "simulation/SimulationThread.h"

#include "turrets/Turret.h"

#include "objects/PhysicsBody.h"

#include "platform/common/CfgReader.h"

namespace SimulationSystem
{
namespace
{
// Info flags of a flight leader: a player is aboard, or the monitor leads.
constexpr uint32_t kLeaderFlags = 0x6;
} // namespace

const std::string& wrappedWord(const TPhraseWordList& list, uint32_t index)
{
    // With four entries, index 3 stays 3 and index 5 becomes 1. The modulo needs a filled list,
    // which the expand methods test before they call.
    return list[index >= list.size() ? index % list.size() : index];
}

void CPhraseMyIdChunk::loadConfig(const CFGREADER& config)
{
    m_Numbers = readWordList(config, getNumberEntryName());
    m_Callsigns = readWordList(config, getCallsignEntryName());
    // Only the first leader entry counts; further ones are ignored. Without an entry the key stays
    // empty, and say then adds nothing after the callsign.
    const TPhraseWordList leader = readWordList(config, getLeaderEntryName());
    m_sLeader = leader.empty() ? std::string() : leader.front();
}

bool CPhraseMyIdChunk::isLeader(const SPhraseActor& speaker, const SPhraseActor&) const
{
    // Both bits must be set: flags 0x7 make a leader, flags 0x2 or 0x4 alone do not.
    return (speaker.infoFlags & kLeaderFlags) == kLeaderFlags;
}

void CPhraseMyIdChunk::expand(const char*, TPhraseSamples& samples, std::string& text,
                              const SoundEngine::SRadioTemplate& phraseTemplate, const SPhraseActor& speaker,
                              const SPhraseActor& addressee, TPhraseVector, bool textMode, const SUVarValues*)
{
    // The leader word is not part of this test, so a configuration without one still gets its
    // callsigns spoken.
    if (speaker.objectId == -1 || m_Numbers.empty() || m_Callsigns.empty())
        return;
    const int32_t voice = chooseVoice(phraseTemplate, speaker);
    say(wrappedWord(m_Callsigns, speaker.callSign), voice, speaker, textMode, samples, text);
    if (isLeader(speaker, addressee))
        say(m_sLeader, voice, speaker, textMode, samples, text);
    else
        say(wrappedWord(m_Numbers, speaker.callNumber), voice, speaker, textMode, samples, text);
}

void CPhraseRecipientIdChunk::expand(const char*, TPhraseSamples& samples, std::string& text,
                                     const SoundEngine::SRadioTemplate& phraseTemplate, const SPhraseActor& speaker,
                                     const SPhraseActor& addressee, TPhraseVector, bool textMode,
                                     const SUVarValues*)
{
    // Both actors must exist, the speaker for the voice and the addressee for the name. The number
    // list must be filled too, even though only the callsign is said.
    if (speaker.objectId == -1 || addressee.objectId == -1 || m_Numbers.empty() || m_Callsigns.empty())
        return;
    const int32_t voice = chooseVoice(phraseTemplate, speaker);
    say(wrappedWord(m_Callsigns, addressee.callSign), voice, speaker, textMode, samples, text);
}

void CPhraseRecipientNumIdChunk::expand(const char*, TPhraseSamples& samples, std::string& text,
                                        const SoundEngine::SRadioTemplate& phraseTemplate,
                                        const SPhraseActor& speaker, const SPhraseActor& addressee, TPhraseVector,
                                        bool textMode, const SUVarValues*)
{
    if (speaker.objectId == -1 || addressee.objectId == -1 || m_Numbers.empty() || m_Callsigns.empty())
        return;
    const int32_t voice = chooseVoice(phraseTemplate, speaker);
    say(wrappedWord(m_Callsigns, addressee.callSign), voice, speaker, textMode, samples, text);
    // isLeader is not asked here, so a leading addressee is called by number as well.
    say(wrappedWord(m_Numbers, addressee.callNumber), voice, speaker, textMode, samples, text);
}

void CPhraseMySubIdChunk::loadConfig(const CFGREADER& config) { m_Stations = readWordList(config, getEntryName()); }

uint8_t CPhraseMySubIdChunk::getStationIndex(int32_t objectId) const
{
    CSimulationThread* owner = thread();
    const auto* body = owner ? dynamic_cast<const CPhysicsBody*>(owner->getObjectByGID(objectId)) : nullptr;
    const CPhysicsBody* turret = body;
    // The walk starts at the object itself, so a turret's own id finds that turret. It ends at the
    // first turret or when there is no parent left.
    while (turret && !dynamic_cast<const CTurret*>(turret))
        turret = turret->getParent();
    if (!turret || !turret->getParent())
        return 0;
    // The site is stored by the carrier, so the turret's parent is asked. Only the low eight bits
    // of the site are kept. The fallback 0 is also a valid index, so a speaker without a turret
    // gets the first station word.
    const SAttachInfo* info = turret->getParent()->getAttachInfo(turret);
    return info ? static_cast<uint8_t>(info->m_iAttachSiteID) : 0;
}

void CPhraseMySubIdChunk::expand(const char*, TPhraseSamples& samples, std::string& text,
                                 const SoundEngine::SRadioTemplate& phraseTemplate, const SPhraseActor& speaker,
                                 const SPhraseActor&, TPhraseVector, bool textMode, const SUVarValues*)
{
    if (speaker.objectId == -1 || m_Stations.empty())
        return;
    const int32_t voice = chooseVoice(phraseTemplate, speaker);
    say(wrappedWord(m_Stations, getStationIndex(speaker.objectId)), voice, speaker, textMode, samples, text);
}
} // namespace SimulationSystem
