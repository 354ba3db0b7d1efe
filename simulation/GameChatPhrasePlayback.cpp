// The chat object's radio phrase playback: who of the phrases the local
// player hears, how (own voice, intercom, radio), and the per-tick step of
// the phrase queue.
#include "simulation/GameChat.h"

#include "simulation/GameMission.h"
#include "simulation/SimulationThread.h"

#include "objects/PhysicsBody.h"

#include "platform/sound/Sound.h"

#include <cstring>
#include <vector>

namespace SimulationSystem
{
namespace
{
// Local flag of the body the local player sits in.
constexpr uint32_t kLocalPlayerBody = 0x1;
// A phrase's speech is generated into this many bytes (64 samples).
constexpr size_t kPhraseSampleBytes = 128;
// View kinds in which the radio is heard; kind 2 only while the current
// view says so.
constexpr uint8_t kRadioViews[] = {1, 12, 14, 16};
constexpr uint8_t kRadioViewOnRequest = 2;

// Returns the first body in the object list that carries the local player flag, or null when there
// is none. Null list entries are skipped.
CPhysicsBody* findLocalPlayerBody(CSimulationThread& thread)
{
    for (CPhysicsBody* body : thread.getObjectList())
        if (body && (body->getLocalFlags() & kLocalPlayerBody))
            return body;
    return nullptr;
}

bool isRadioAudible(const CSimulationThread& thread)
{
    const uint8_t kind = thread.getViewState().cameraKind;
    for (const uint8_t view : kRadioViews)
        if (kind == view)
            return true;
    // Kind 2 also needs a camera manager whose current view value is not 0; with no manager the
    // radio stays silent in that view.
    const ICameraManager* cameras = thread.getCameraManager();
    return kind == kRadioViewOnRequest && cameras && cameras->getCurrentViewValue() != 0;
}
} // namespace

// Sorts the phrase into own voice, intercom or radio by comparing bodies, then decides whether
// that kind gets through.
int32_t CGameChat::hearPhrase(const SRadioActor& speaker) const
{
    CSimulationThread* owner = thread();
    // An id below 0 marks a speaker that names no actor, as buildPhraseActor returns for an
    // unknown object.
    if (!owner || !owner->getMission() || speaker.objectId < 0)
        return 0;
    CPhysicsBody* listener = findLocalPlayerBody(*owner);
    auto* body = dynamic_cast<CPhysicsBody*>(owner->getObjectByGID(speaker.objectId));
    int32_t kind = PHRASE_RADIO;
    if (listener && body == listener)
        kind = PHRASE_OWN_VOICE;
    else if (listener && body && body->getRootBody() == listener)
        kind = PHRASE_INTERCOM;
    // Intercom passes without a look at coalition or view. Own voice and radio need the same
    // coalition, a listener and a view with radio, so the listener is not null when the range is
    // measured below.
    const bool heard = kind == PHRASE_INTERCOM ||
                       (speaker.coalition == m_iCoalition && listener && isRadioAudible(*owner));
    if (!heard)
        return 0;
    // Only radio depends on distance. With a range of 150 km, a speaker 75 km away gives 0.5 and
    // is heard, while one at exactly 150 km gives 1.0 and is not.
    if (kind == PHRASE_RADIO && radioRange(listener->getPosition(), speaker.position) >= 1.0)
        return 0;
    return kind;
}

void CGameChat::playRadioPhrase(const SRadioActor& speaker, const uint16_t* samples, int32_t byteCount,
                                const char* text, int32_t priority, const char* templateName, bool aboardOnly)
{
    bindPhraseQueue();
    const int32_t kind = hearPhrase(speaker);
    // A phrase for those aboard is dropped when it would arrive by radio; own voice and intercom
    // still pass.
    if (kind != 0 && !(aboardOnly && kind == PHRASE_RADIO))
        m_PhraseQueue.enqueue(kind, samples, byteCount, text, speaker, priority, templateName);
}

void CGameChat::queuePhrase(const uint8_t* samples, int32_t byteCount, const std::string& text, int32_t speakerId,
                            int32_t priority, const char* templateName, bool aboardOnly)
{
    // Sample ids take two bytes each, so 6 bytes make 3 ids and an odd count such as 7 is refused.
    if (!samples || byteCount <= 0 || byteCount % 2 != 0)
        return;
    std::vector<uint16_t> ids(static_cast<size_t>(byteCount / 2));
    // The bytes are copied into 16-bit storage because the source buffer need not be aligned for
    // uint16_t.
    std::memcpy(ids.data(), samples, static_cast<size_t>(byteCount));
    playRadioPhrase(buildPhraseActor(speakerId), ids.data(), byteCount, text.c_str(), priority, templateName,
                    aboardOnly);
}

void CGameChat::speakPhrase(const char* templateName, int32_t speakerId, int32_t addresseeId, const double* vector,
                            const SUVarValues* arguments, bool needsText, bool aboardOnly)
{
    if (!templateName || !*templateName)
        return;
    uint8_t samples[kPhraseSampleBytes];
    int32_t byteCount = 0;
    int32_t priority = 0;
    std::string text;
    generatePhrase(samples, static_cast<int32_t>(sizeof samples), byteCount, priority, text, templateName, speakerId,
                   addresseeId, vector, arguments);
    // A byte count of 0 means that the generator made no speech.
    if (byteCount == 0 || (needsText && text.empty()))
        return;
    queuePhrase(samples, byteCount, text, speakerId, priority, templateName, aboardOnly);
}

void CGameChat::bindPhraseQueue()
{
    // Once a player is set, nothing is done. Until then each call tries again, since the chat can
    // exist before the mission does.
    if (m_PhraseQueue.getPlayer())
        return;
    CSimulationThread* owner = thread();
    if (auto* player = owner ? dynamic_cast<CPhrasePlayer*>(owner->getMission()) : nullptr)
    {
        m_PhraseQueue.setPlayer(player);
        if (const SoundEngine::ISoundManager* sounds = owner->getSoundManager())
            m_PhraseQueue.setLimit(sounds->getPhraseQueueLimit());
    }
}

void CGameChat::stepPhraseQueue(float dt)
{
    bindPhraseQueue();
    // The purge comes before the step, so radio phrases are dropped before the queue advances.
    if (!m_bRadioOn)
        m_PhraseQueue.purgeRadio();
    m_PhraseQueue.step(dt);
}
} // namespace SimulationSystem
