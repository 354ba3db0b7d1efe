#pragma once
// An animation operator (type 13): the mission's scripted actor. A
// character model the mission names by its animation file plays named
// animations and sounds, stands where it is put and walks or drives to
// waypoints at a given speed while turning toward given angles. The two
// file names reach the other peers in packet slot 2; each play request is a
// change of two body commands that every peer turns into the same
// animation or sound.
#include "objects/CommandMonitor.h"
#include "objects/PhysicsBody.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace SoundEngine
{
class ISoundObject;
}

namespace SimulationSystem
{
class CCharacterAnimator;

constexpr int ANIMATION_OPERATOR_SLOT_FILES = 2;
constexpr uint8_t ANIMATION_OPERATOR_FILES_PACKET_TYPE = 3;
// The file record of packet slot 2: i32 -1, the character file (256 bytes,
// zero-terminated), the default-sound byte, the sound file (255 bytes,
// zero-terminated); little-endian.
constexpr size_t ANIMATION_OPERATOR_FILE_RECORD_SIZE = 4 + 256 + 1 + 255;
// The sound script of the default sound set.
constexpr const char* ANIMATION_OPERATOR_DEFAULT_SOUNDS = "LuaScripts/Default.cfg";

// The mission commands the operator acts on.
constexpr int32_t MSPM_CMD_SET_ANIMATION_DATA = 17;
constexpr int32_t MSPM_CMD_SET_ANIMATION_CHARFILE = 18;
constexpr int32_t MSPM_CMD_PLAY_ANIMATION = 19;
constexpr int32_t MSPM_CMD_SET_ANIMATION_SOUNDFILE = 25;
constexpr int32_t MSPM_CMD_PLAY_SOUND = 26;
constexpr int32_t MSPM_EVENT_ANIMATION_STOP = 27;

// An animation operator's mission command, read from the scenario message
// record it arrives in (152 bytes): the kind at 4, the flag byte at 8, the
// text from 21 (a file, animation or sound name), or the point as f64 at
// 21, 29 and 37 (the height second), the angles as f32 at 45, 49 and 53, a
// 16-bit integer at 57 and the speed as f32 at 59.
struct SAnimationCommand
{
    int32_t kind = 0;
    uint8_t flag = 0;
    std::string text;
    double point[3] = {0, 0, 0};
    float angles[3] = {0, 0, 0};
    int16_t value = 0;
    float speed = 0;

    static SAnimationCommand read(const SScenarioMessage& record);
    // The record of the command, for the mission and for tests.
    void write(uint8_t out[152]) const;
};

// The 15-bit name hash of animations and sounds: FNV-1 over the lower-cased
// name (at most 511 characters), low 15 bits.
uint16_t animationOperatorHash(const std::string& name);

class CAnimationOperator : public CPhysicsBody
{
public:
    CAnimationOperator(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CAnimationOperator() override;

    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    bool uninit() override;
    void setEnabled(bool enabled) override;
    void registerPackets() override;
    void setPosition(const double position[3]) override;
    void setOrientation(const float angles[4]) override;
    void onCommandChanged(int32_t base, int32_t id, float value, float delta) override;
    void update(float timeStep) override;
    void collectArgValues(TAnimationVals& list) override;
    void fillRootRenderState(SBodyRenderRecord& record) override;
    void updateSoundPosition(float timeStep) override;
    void updateSoundVariables(float timeStep) override;
    void networkUpdate(float timeStep, float delay) override;
    void collectAnimArgs(TArgTable& table) override;
    void propagateCommand(const SScenarioMessage* command) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CAnimationOperator"; }

    // Only the first of each takes effect.
    void setCharacterFile(const std::string& fileName);
    void setSoundFile(const std::string& fileName, bool useDefault);
    void startMove(const double target[3], const float angles[3], double speed);
    void playSound(const std::string& name);
    // The slot 2 record, received by the other peers.
    bool readFiles(CNetPacket* packet);

    bool isMoving() const { return m_bMoving; }
    const double* getOperatorPosition() const { return m_Position; }
    const double* getAngles() const { return m_Angles; }
    double getSpeed() const { return m_dSpeed; }
    double getAcceleration() const { return m_dAcceleration; }
    const double* getTurnRates() const { return m_TurnRates; }
    CCharacterAnimator* getAnimator() const { return m_pAnimator.get(); }
    SoundEngine::ISoundObject* getOperatorSound() const { return m_pSound; }
    bool usesDefaultSounds() const { return m_bDefaultSounds; }
    const std::vector<std::string>& getFinishedAnimations() const { return m_vFinished; }
    const std::vector<std::string>& getPendingAnimations() const { return m_vPendingAnimations; }
    const std::vector<std::string>& getPendingSounds() const { return m_vPendingSounds; }
    const uint8_t* getFileRecord() const { return m_FileRecord; }
    // The model a character file gives: up to its last '.', then ".mgm".
    static std::string modelPathOf(const std::string& characterFile);

private:
    void loadCharacter();
    void createSoundObject(const char* name);
    void sendFiles();
    void requestPlay(int32_t hashCommand, int32_t randomCommand, uint16_t hash);
    void playNamedSound(const std::string& name);

    bool m_bMoving = false;
    double m_TargetPosition[3] = {0, 0, 0};
    double m_TargetAngles[3] = {0, 0, 0};
    bool m_bDataSet = false;
    bool m_bCharacterSet = false;
    bool m_bSoundSet = false;
    double m_dTargetSpeed = 0;
    uint8_t m_FileRecord[ANIMATION_OPERATOR_FILE_RECORD_SIZE] = {};
    double m_Position[3] = {0, 0, 0};
    double m_Angles[3] = {0, 0, 0};
    double m_TurnRates[3] = {0, 0, 0};
    double m_dSpeed = 0;
    double m_dAcceleration = 0;
    std::map<uint16_t, std::string> m_AnimationNames;
    std::map<std::string, uint16_t> m_AnimationHashes;
    std::map<uint16_t, std::string> m_SoundNames;
    std::map<std::string, uint16_t> m_SoundHashes;
    std::unique_ptr<CCharacterAnimator> m_pAnimator;
    std::vector<std::string> m_vPendingAnimations;
    std::string m_sCharacterFile;
    SoundEngine::ISoundObject* m_pSound = nullptr; // the sound manager's
    std::string m_sSoundFile;
    bool m_bDefaultSounds = true;
    std::vector<std::string> m_vPendingSounds;
    std::vector<std::string> m_vFinished;
};

// The operator's command monitor: hands it the mission's animation
// commands and reports the end of a requested animation to the mission.
class CAnimationOperatorMonitor : public CCommandMonitor
{
public:
    CAnimationOperatorMonitor(int32_t gid, ISimulationHost* owner) : CCommandMonitor(gid, owner, 0) {}
    ~CAnimationOperatorMonitor() override;
    void onMissionCommand(int32_t sourceKey, const SScenarioMessage* message) override;
    // Completes the waiting play-animation task once its animation has
    // finished; true while a task waits.
    bool stepChannel();
    bool isChannelBusy() const { return m_bBusy; }
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CAnimationOperatorMonitor"; }

private:
    bool m_bBusy = false;
    alignas(8) uint8_t m_Task[152] = {}; // the play-animation command waiting for its end
    std::string m_sTaskAnimation;
};
} // namespace SimulationSystem
