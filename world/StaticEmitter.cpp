// The static emitter: its configuration, play phase, sound variables,
// mission command and replicated state.
#include "world/StaticEmitter.h"

#include "collision/RigidBody.h"

#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/net/NetPacket.h"
#include "platform/net/RecordFields.h"
#include "platform/win/Rand.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace SimulationSystem
{
namespace
{
// Moves an effect's play phase between two range values and feeds it to the animation, the sound
// and the replicated state. Both update and networkUpdate go through stepPhase, so a replica
// advances its phase by itself between states, while only a non-replica marks itself for removal.
// Starting or stopping rewrites phase, playing flag and start pulse together; updateSound later
// passes the pulse and the fading strength on as body commands. Writing and reading share one
// field list, which keeps both ends in the same order.
constexpr float kMinDuration = 0.0001f;
constexpr float kPulseFirst = 1.0f;
constexpr float kPulseSecond = 0.75f;
constexpr uint16_t kPulseCommandFlags = 256;
} // namespace

CStaticEmitter::CStaticEmitter(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CStaticBody(gid, networkType, owner, GOT_STATIC)
{
    // Unlike other statics an emitter refreshes its bounds and registers contacts.
    setStatic(false);
}

bool CStaticEmitter::init(CFGREADER* config, const SObjectAttr& attributes)
{
    if (!CStaticBody::init(config, attributes))
        return false;
    if (config)
    {
        m_bLoop = config->GetVarBoolean("loop", false) ? 1 : 0;
        setDuration(config->GetVarFloat("duration", 1.0f));
        m_fDestroyPause = config->GetVarFloat("destroy_pause", 0.5f);
        m_fSoundStrength = config->GetVarFloat("SoundStrength", 0.0f);
        // The timer starts at the full fade time; updateSound counts it down only while the
        // emitter plays and has a sound object.
        m_fSoundTime = m_fSoundTimer = config->GetVarFloat("SoundTime", 1.0f);
        m_fVisualRadius = config->GetVarFloat("VisualRadius", 0.5f);

        std::vector<std::pair<float, float>> ranges;
        for (int i = 0; i < config->GetAllVars(); ++i)
        {
            if (config->GetVarID(i, "range:2") != 0)
                continue;
            const CFGVARIABLE* var = config->GetVar(i);
            ranges.emplace_back(var->apVal[0]->F, var->apVal[1]->F);
        }
        if (!ranges.empty())
        {
            // win::rand gives 0 to 32767, so dividing by 32768 keeps the index below the count:
            // with 3 ranges a draw of 20000 gives 60000 / 32768 = 1. The product is taken in 64
            // bits so that it can't overflow.
            const auto pick = static_cast<size_t>(static_cast<int64_t>(win::rand()) *
                                                  static_cast<int64_t>(ranges.size()) / 32768);
            const auto& range = ranges[std::min(pick, ranges.size() - 1)];
            // The two ends are clamped but not ordered: a start above the end is valid and plays
            // the phase downwards.
            m_fRangeStart = std::clamp(range.first, 0.0f, 1.0f);
            m_fRangeEnd = std::clamp(range.second, 0.0f, 1.0f);
        }
        m_fStoppedPhase = config->GetVarFloat("StoppedPhase", -1.0f);
    }
    // A negative stopped phase means that none is set, and the emitter then rests at the start of
    // its range.
    m_fPhase = m_fStoppedPhase >= 0 ? m_fStoppedPhase : m_fRangeStart;
    return true;
}

void CStaticEmitter::update(float dt)
{
    CStaticBody::update(dt);
    stepPhase(dt);
}

void CStaticEmitter::networkUpdate(float dt, float delay)
{
    // Names CPhysicsBody directly, so an override in CStaticBody is bypassed here, unlike in
    // update.
    CPhysicsBody::networkUpdate(dt, delay);
    stepPhase(dt);
}

void CStaticEmitter::updateReplicaImage(float dt)
{
    CPhysicsBody::updateReplicaImage(dt);
    updateSound(dt);
}

void CStaticEmitter::initSound()
{
    CPhysicsBody::initSound();
    setCommand(CMD_EMITTER_START_PULSE, 0.0f, kPulseCommandFlags);
    setCommand(CMD_EMITTER_SOUND_STRENGTH, 0.0f, 0);
}

void CStaticEmitter::collectArgValues(TAnimationVals& list) { addAnimationVal(list, 0, m_fPhase, 0); }

void CStaticEmitter::collectAnimArgs(TArgTable& table)
{
    SAnimationVal& value = table.findOrInsert(0);
    // The new record is built in full before it is assigned, so the previous value read from the
    // same slot survives the overwrite.
    value = SAnimationVal{0, m_fPhase, value.m_fPrevValue, 0, 0, 0};
}

float CStaticEmitter::getRadius(bool) const { return m_fVisualRadius; }

void CStaticEmitter::setPosition(const double position[3])
{
    CStaticBody::setPosition(position);
    // The rotation is the static body's; the height is the point's own.
    SStaticTransform transform = getStaticTransform();
    // Has to follow the base call, which sets the transform being changed: only the height element
    // is replaced.
    transform.matrix[13] = position[1];
    setStaticTransform(transform);
}

void CStaticEmitter::stepPhase(float dt)
{
    // A finished emitter only counts down its pause. With 0.5 s left and steps of 0.2 s the pause
    // goes 0.3, 0.1, -0.1, and the third step marks the removal. A replica counts too but leaves
    // the removal to the other side.
    if (m_bDestroying)
    {
        if (m_fDestroyPause > 0)
            m_fDestroyPause -= dt;
        if (!(m_fDestroyPause > 0) && !isNetReplica())
            markForRemoval(true);
        return;
    }
    // A duration of 0 holds the phase where it is and keeps the division below from dividing by
    // zero.
    if (!m_bPlaying || !(m_fDuration > kMinDuration))
        return;
    // The sign lets one comparison serve both directions. For a range from 0.8 to 0.2 it is -1,
    // and the end is passed once -phase exceeds -0.2, that is, once the phase drops below 0.2.
    const float dir = m_fRangeEnd >= m_fRangeStart ? 1.0f : -1.0f;
    m_fPhase += (m_fRangeEnd - m_fRangeStart) * dt / m_fDuration;
    if (m_fPhase * dir > m_fRangeEnd * dir)
    {
        // Going back by one span keeps the overshoot, so the loop doesn't lose time: on a range of
        // 0 to 1 a phase of 1.03 becomes 0.03.
        if (m_bLoop)
            m_fPhase += m_fRangeStart - m_fRangeEnd;
        else
        {
            // The pause starts counting on the next step, which takes the branch at the top.
            if (m_bDestroyAtEnd)
                m_bDestroying = 1;
            m_fPhase = m_fStoppedPhase >= 0 ? m_fStoppedPhase : m_fRangeEnd;
            m_fStartPulse = 0;
            m_bPlaying = 0;
        }
    }
}

void CStaticEmitter::updateSound(float dt)
{
    if (!getSoundObject())
        return;
    if (m_bPlaying)
    {
        if (m_fSoundTimer > 0)
        {
            // Fades linearly to silence: with a SoundTime of 2, a strength of 0.8 and 0.5 s left,
            // the command gets 0.25 * 0.8 = 0.2.
            const float fade = m_fSoundTime > 0 ? std::min(1.0f, m_fSoundTimer / m_fSoundTime) : 1.0f;
            setCommand(CMD_EMITTER_SOUND_STRENGTH, fade * m_fSoundStrength, 0);
            m_fSoundTimer -= dt;
        }
        else
            setCommand(CMD_EMITTER_SOUND_STRENGTH, 0.0f, 0);
    }
    // Sent whether playing or not, so that a stop reaches the sound as a pulse of 0.
    setCommand(CMD_EMITTER_START_PULSE, m_fStartPulse, kPulseCommandFlags);
}

float CStaticEmitter::restartPulse()
{
    // The pulse alternates between 1 and 0.75, so a restart without a stop in between still
    // changes the value. The first restart gives 1, which differs from the member's initial 0.75.
    const float pulse = m_bPulseToggle ? kPulseSecond : kPulseFirst;
    m_bPulseToggle ^= 1;
    return pulse;
}

void CStaticEmitter::setPlaying(bool playing)
{
    // Only a looping emitter ignores a repeated request; a one-shot emitter begins again at each
    // call with true.
    if ((m_bPlaying != 0) == playing && m_bLoop)
        return;
    m_fPhase = (playing || m_fStoppedPhase < 0) ? m_fRangeStart : m_fStoppedPhase;
    m_bPlaying = playing ? 1 : 0;
    m_bDestroying = 0;
    m_fStartPulse = playing ? restartPulse() : 0.0f;
    if (!isNetReplica())
        markStateChanged();
}

void CStaticEmitter::setDestroyAtEnd(bool destroy)
{
    m_bDestroyAtEnd = destroy ? 1 : 0;
    markStateChanged();
}

// Zero and negative values both become 0, which stepPhase treats as a phase that stands still.
void CStaticEmitter::setDuration(float seconds) { m_fDuration = seconds > 0 ? seconds : 0.0f; }

void CStaticEmitter::start()
{
    if (m_bPlaying && m_bLoop)
        return;
    // These are the steps of setPlaying(true); a change to one belongs in the other as well. The
    // same holds for stop and setPlaying(false).
    m_fPhase = m_fRangeStart;
    m_bPlaying = 1;
    m_bDestroying = 0;
    m_fStartPulse = restartPulse();
    if (!isNetReplica())
        markStateChanged();
}

void CStaticEmitter::stop()
{
    if (!m_bPlaying && m_bLoop)
        return;
    m_fPhase = m_fStoppedPhase >= 0 ? m_fStoppedPhase : m_fRangeStart;
    m_bPlaying = 0;
    m_bDestroying = 0;
    m_fStartPulse = 0;
    if (!isNetReplica())
        markStateChanged();
}

void CStaticEmitter::onMissionCommand(int32_t sourceKey, const SScenarioMessage* message)
{
    if (!message || message->m_iMspmKind != MSPM_CMD_EFFECT)
    {
        CStaticBody::onMissionCommand(sourceKey, message);
        return;
    }
    // The mission hands this kind as a whole SEffectCommand.
    const auto* command = reinterpret_cast<const SEffectCommand*>(message);
    if (command->m_iAction == EFFECT_ACTION_START)
        start();
    else if (command->m_iAction == EFFECT_ACTION_STOP)
        stop();
}

// Serves writer and reader alike, so the order can't differ between them. A field added here also
// changes kEmitterStateSize, which counts these five floats and two bytes plus the playing byte.
template <class Self, class Field> void CStaticEmitter::ownStateFields(Self& self, Field&& field)
{
    field(self.m_fPhase);
    field(self.m_fDuration);
    field(self.m_fDestroyPause);
    field(self.m_fRangeStart);
    field(self.m_fRangeEnd);
    field(self.m_bLoop);
    field(self.m_bDestroyAtEnd);
}

void CStaticEmitter::writeStaticState(CNetPacket* packet)
{
    CStaticBody::writeStaticState(packet);
    ownStateFields(*this, RecordFields::SPacketWriter{*packet});
    packet->add(m_bPlaying);
}

void CStaticEmitter::readStaticState(CNetPacket* packet)
{
    // Nothing of a state that is not whole.
    if (!packet || packet->remaining() < kEmitterStateSize)
        return;
    CStaticBody::readStaticState(packet);
    ownStateFields(*this, RecordFields::SPacketReader{*packet});
    uint8_t playing = 0;
    packet->take(playing);
    // Comes after the fields because setPlaying works with the new range and loop flag. An
    // unchanged byte leaves the phase just read in place; a changed one resets it to the start or
    // stopped value.
    if ((playing != 0) != (m_bPlaying != 0))
        setPlaying(playing != 0);
}
} // namespace SimulationSystem
