#pragma once
// A static emitter: a replicated static object that shows one effect
// (smoke, fire, dust, spray) and drives it through a play phase from a
// start to an end value over a duration; it loops or stops, and one that
// has finished may remove itself after a pause. The phase is the effect's
// animation argument 0; body commands 5397 (the start pulse) and 5398 (the
// fading sound strength) drive its sound.
#include "objects/CommandMonitor.h"

#include "world/StaticBody.h"

#include <cstddef>
#include <cstdint>

namespace SimulationSystem
{
// The mission's effect command and its record: the action (0 start, 1
// stop) is the 32-bit word at byte 16.
constexpr int32_t MSPM_CMD_EFFECT = 48;
struct SEffectCommand
{
    SScenarioMessage m_Head{0, MSPM_CMD_EFFECT};
    int32_t m_Reserved[2] = {0, 0};
    int32_t m_iAction = 0;
};
static_assert(offsetof(SEffectCommand, m_iAction) == 16, "the action lies at byte 16");
constexpr int32_t EFFECT_ACTION_START = 0;
constexpr int32_t EFFECT_ACTION_STOP = 1;

// Sound variables of an emitter (body commands).
constexpr int32_t CMD_EMITTER_START_PULSE = 5397;
constexpr int32_t CMD_EMITTER_SOUND_STRENGTH = 5398;
// Bytes of the emitter's static state: the body's transform and enabled
// byte, five floats and three bytes.
constexpr size_t kEmitterStateSize = kStaticTransformSize + 1 + 5 * 4 + 3;

class CStaticEmitter : public CStaticBody
{
public:
    CStaticEmitter(int32_t gid, uint32_t networkType, ISimulationHost* owner);

    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    void update(float dt) override;
    void networkUpdate(float dt, float delay) override;
    void updateReplicaImage(float dt) override;
    void simulateLocal(float dt) override { updateSound(dt); }
    void initSound() override;
    void collectArgValues(TAnimationVals& list) override;
    void collectAnimArgs(TArgTable& table) override;
    float getRadius(bool hitImage) const override;
    // Stands exactly at the point, height included.
    void setPosition(const double position[3]) override;
    void onMissionCommand(int32_t sourceKey, const SScenarioMessage* message) override;
    void writeStaticState(CNetPacket* packet) override;
    void readStaticState(CNetPacket* packet) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CStaticEmitter"; }

    void setPlaying(bool playing);
    void setDestroyAtEnd(bool destroy);
    void setDuration(float seconds);
    // One step of the phase: plays, loops, stops, and counts down the
    // removal of a finished emitter.
    void stepPhase(float dt);
    void updateSound(float dt);

    float getPhase() const { return m_fPhase; }
    float getDuration() const { return m_fDuration; }
    float getStartPulse() const { return m_fStartPulse; }
    float getRangeStart() const { return m_fRangeStart; }
    float getRangeEnd() const { return m_fRangeEnd; }
    float getStoppedPhase() const { return m_fStoppedPhase; }
    float getDestroyPause() const { return m_fDestroyPause; }
    bool isPlaying() const { return m_bPlaying != 0; }
    bool isLooping() const { return m_bLoop != 0; }
    bool isDestroying() const { return m_bDestroying != 0; }
    bool getDestroyAtEnd() const { return m_bDestroyAtEnd != 0; }

private:
    // Starts or stops as the mission's command does.
    void start();
    void stop();
    float restartPulse();
    // The state's fields after the body's, in their order on the wire; the
    // playing byte follows them (taken through setPlaying).
    template <class Self, class Field> static void ownStateFields(Self& self, Field&& field);

    float m_fDuration = 1.0f;
    float m_fPhase = 0.0f;
    float m_fDestroyPause = 0.5f;
    float m_fSoundStrength = 0.0f;
    float m_fSoundTimer = 0.0f;
    float m_fSoundTime = 1.0f;
    float m_fRangeStart = 0.0f;
    float m_fRangeEnd = 1.0f;
    uint8_t m_bLoop = 0;
    uint8_t m_bDestroying = 0;
    float m_fVisualRadius = 0.5f;
    float m_fStoppedPhase = -1.0f;
    uint8_t m_bDestroyAtEnd = 1;
    uint8_t m_bPlaying = 1;
    float m_fStartPulse = 0.75f;
    uint8_t m_bPulseToggle = 0;
};
} // namespace SimulationSystem
