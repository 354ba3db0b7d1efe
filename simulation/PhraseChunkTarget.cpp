/*
 * Turns a target object, or a numeric argument of the request, into words from configured lists.
 * Loading fills the lists and, for targets, a map from detail type to a packed list row. Expansion
 * then looks the object up through the simulation thread, says its type word and, for the kinds
 * flagged for it, a state word judged from its height above ground and its speed. A failed lookup
 * ends the expansion quietly and keeps what was already said.
 */
#include "simulation/PhraseChunkTarget.h"

#include "simulation/PhraseChunkMap.h"
#include "simulation/SimulationThread.h"

#include "objects/PhysicsBody.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/common/VarValues.h"
#include "platform/mission/Mission.h"

#include <utility>

namespace SimulationSystem
{
namespace
{
// A target higher than this above the ground is airborne.
constexpr double kAirborneHeight = 10.0;
// The height query's selector the target state uses.
constexpr int32_t kTargetGroundQuery = 6;
// A target whose squared speed is above this moves.
constexpr float kMovingSpeedSquared = 1.0f;

// The values index the "targetstate" list, so its words must be configured in this order.
enum ETargetState : size_t
{
    TARGET_AIRBORNE = 0,
    TARGET_MOVING = 1,
    TARGET_STANDING = 2,
};

struct STypeRow
{
    int32_t detailType;
    // Index into the "targettype" list; it must stay within 0 to 127, or it would run into the
    // kSayState bit.
    int32_t row;
    bool sayState;
};
// Rows 4 and 11 of the type list belong to no detail type.
constexpr STypeRow kTypeRows[] = {
    {DET_AAA, 12, false},       {DET_ARTILLERY, 1, false}, {DET_FIRINGPOINT, 5, false}, {DET_TRANSPORT, 3, true},
    {DET_TANK, 10, true},       {DET_SHIP, 9, true},       {DET_LOCOMOTIVE, 8, true},   {DET_WAGON, 13, true},
    {DET_PLANE, 7, true},       {DET_AEROSTAT, 0, false},  {DET_INFANTRY, 6, false},    {DET_BUILDING, 2, false},
};
} // namespace

void CPhraseTGTChunk::loadConfig(const CFGREADER& config)
{
    m_DetailTypes.clear();
    // A tank packs to 10 | 0x80 = 0x8A, artillery to plain 1.
    for (const STypeRow& row : kTypeRows)
        m_DetailTypes.insert(row.detailType, row.row | (row.sayState ? kSayState : 0));
    m_Types = readWordList(config, "targettype");
    m_States = readWordList(config, "targetstate");
}

int32_t CPhraseTGTChunk::getTypeEntry(int32_t detailType) const
{
    const int index = m_DetailTypes.findIndex(detailType);
    return index < 0 ? -1 : m_DetailTypes.value(index);
}

void CPhraseTGTChunk::expand(const char*, TPhraseSamples& samples, std::string& text,
                             const SoundEngine::SRadioTemplate& phraseTemplate, const SPhraseActor& speaker,
                             const SPhraseActor& addressee, TPhraseVector, bool textMode,
                             const SUVarValues* arguments)
{
    // Both lists are required, even for a kind that never says its state.
    if (m_Types.empty() || m_States.empty())
        return;
    int32_t targetId = addressee.objectId;
    // An explicit "targetGID" argument takes precedence over the addressee as the target.
    if (const SUVarVal* given = arguments ? arguments->find("targetGID") : nullptr)
        targetId = given->getInt();
    CSimulationThread* owner = thread();
    CGameObject* target = owner ? owner->getObjectByGID(targetId) : nullptr;
    if (!target)
        return;
    const int32_t entry = getTypeEntry(target->getDetailType());
    if (entry < 0)
        return;
    // 0x8A masks back to row 10; a configured list with fewer than 11 words then says nothing for
    // a tank.
    const size_t row = static_cast<size_t>(entry & kRowMask);
    if (row >= m_Types.size())
        return;
    // Chosen once and used for both words, so type and state come in the same voice.
    const int32_t voice = chooseVoice(phraseTemplate, speaker);
    say(m_Types[row], voice, speaker, textMode, samples, text);
    const auto* body = dynamic_cast<const CPhysicsBody*>(target);
    const MissionManagerSpace::DBLandscape* landscape = findPhraseLandscape(m_pChat);
    // The type word is already out here, so a target that is no physics body, or a missing
    // landscape, costs only the state word.
    if (!(entry & kSayState) || !body || !landscape)
        return;
    const double* position = body->getPosition();
    // Height is taken over the ground below the target: y 510 above ground at 495 gives 15,
    // airborne, while exactly 10 is not. It is tested before speed, so a flying target is never
    // called moving.
    const double above = position[1] - landscape->getHeight(position[0], position[2], nullptr, kTargetGroundQuery);
    size_t state = TARGET_STANDING;
    if (above > kAirborneHeight)
        state = TARGET_AIRBORNE;
    else
    {
        const TVec3f velocity = body->getAbsVelocity();
        // Comparing squares spares the root: velocity (1, 0, 1) gives 2 and moves, (0.5, 0, 0.5)
        // gives 0.5 and stands.
        const float squared = velocity[0] * velocity[0] + velocity[1] * velocity[1] + velocity[2] * velocity[2];
        if (squared > kMovingSpeedSquared)
            state = TARGET_MOVING;
    }
    if (state < m_States.size())
        say(m_States[state], voice, speaker, textMode, samples, text);
}

CPhraseArgChunk::CPhraseArgChunk(SoundEngine::ISoundManager* soundManager, IGameMission* mission, CGameChat* chat,
                                 std::string argumentName)
    : CPhraseBaseChunk(soundManager, mission, chat), m_sArgument(std::move(argumentName))
{
}

void CPhraseArgChunk::loadConfig(const CFGREADER& config)
{
    m_Words = readWordList(config, ("arg_" + m_sArgument).c_str());
}

void CPhraseArgChunk::expand(const char*, TPhraseSamples& samples, std::string& text,
                             const SoundEngine::SRadioTemplate& phraseTemplate, const SPhraseActor& speaker,
                             const SPhraseActor&, TPhraseVector, bool textMode, const SUVarValues* arguments)
{
    const SUVarVal* value = arguments ? arguments->find(m_sArgument) : nullptr;
    if (!value)
        return;
    const int32_t i = value->getInt();
    // With three words, 0 to 2 select one; -1 or 3 says nothing.
    if (i < 0 || static_cast<size_t>(i) >= m_Words.size())
        return;
    say(m_Words[static_cast<size_t>(i)], chooseVoice(phraseTemplate, speaker), speaker, textMode, samples, text);
}
} // namespace SimulationSystem
