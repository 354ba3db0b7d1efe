#pragma once
// Named keyframe animations on the animation arguments of a body's visual
// model: a table of animations (a stretch of the keyframe timeline each,
// with its cross-fade time, follow-ups and renames) and one channel per
// animated argument that plays one animation or cross-fades between two.
// The owner plays animations by name, advances the animator by the step
// and reads the argument records and the events of that step.
#include "objects/QuickVector.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class CFGREADER;

namespace SimulationSystem
{
// 64-bit FNV-1a of a text's bytes.
uint64_t animationNameHash(const std::string& text);

struct SAnimationRange
{
    float duration; // s
    float start;    // 0..1 of the timeline
    float end;
};

struct SAnimationDesc
{
    struct SNext
    {
        char name[32]; // lower case
        int8_t weight;
    };
    struct SRename
    {
        uint32_t requestHash; // low 32 bits of the hash of the requested name, lower case
        char name[32];        // replacement, lower case
    };
    std::vector<SAnimationRange> ranges; // playback uses the first
    float transition = 1.0f;             // s, the cross-fade at factor 1
    bool loopsToSelf = false;            // a follow-up is itself: it wraps
    std::string name;
    std::string userprop;
    SNext next[8] = {};
    SRename renames[16] = {};
    uint8_t nextCount = 0;
    uint8_t renameCount = 0;
    bool hasDefaultRename = false;
    std::string defaultRename;
    uint64_t defaultRenameHash = 0;
};

struct SAnimationTrack
{
    float time = -1.0f; // 0..1 through the range; -1: nothing plays
    const SAnimationRange* range = nullptr;
    const SAnimationDesc* animation = nullptr;
    bool isPlaying() const { return time >= 0.0f && range; }
};

struct SAnimationChannel
{
    int32_t argumentId = 0;
    bool active = false;
    SAnimationTrack current;
    SAnimationTrack incoming;
    float blendDuration = 0.0f; // s
    float blendStart = 0.0f;    // clock value
};

// One produced argument value. The owner may set the flags and the blend
// rate before handing it to its body.
struct SAnimatorRecord
{
    int32_t argumentId;
    float value;
    uint32_t unused;
    uint32_t flags;  // low 16 bits 0 from the animator
    float blendRate; // 0 from the animator
};

struct SAnimationEvent
{
    static constexpr int32_t KIND_END = 1; // an animation with follow-ups reached its end
    int32_t kind;
    std::string name;
    int32_t channel; // argument id
    int32_t word;    // 0
};

class CCharacterAnimator
{
public:
    // Channel ids of the incoming track's value and of the blend weight:
    // the argument id plus these.
    static constexpr int32_t INCOMING_OFFSET = 65536;
    static constexpr int32_t WEIGHT_OFFSET = 131072;

    // From the configuration file of that name (the common pool's copy).
    explicit CCharacterAnimator(const char* fileName);
    // From a configuration already read.
    explicit CCharacterAnimator(const CFGREADER& config);
    virtual ~CCharacterAnimator() = default;

    // Starts an animation (name looked up in lower case, through the
    // playing animation's renames) on the channel; factor scales its
    // cross-fade time (0 switches at once).
    virtual void play(int32_t channelId, const char* name, float factor);
    // Plays the animation on every channel that is active.
    void playOnActiveChannels(const char* name, float factor);
    virtual void advance(float dt);
    // The first range's duration (s) of the animation of that exact name; -1 none.
    virtual float getAnimationDuration(const char* name) const;
    virtual std::string getUserProp(const char* name) const;
    // The names of its animations as the file gives them, sorted.
    std::vector<std::string> getAnimationNames() const;

    uint16_t getAnimationCount() const { return static_cast<uint16_t>(m_Channels.size()); }
    // Past the end the outputs are left as they are.
    void getAnimationAt(int index, int32_t& id, bool& active) const;
    // The animation on the current (0) or incoming (1) track; "" when idle.
    std::string getTrackAnimationName(int32_t channelId, int track) const;
    void resetChannels(bool onlyActive);

    const CQuickVector<SAnimatorRecord, 16>& getOutput() const { return m_Output; }
    std::deque<SAnimationEvent>& getEvents() { return m_Events; }
    uint32_t getKeyframesHash() const { return m_uKeyframesHash; }
    float getFramesCount() const { return m_fFramesCount; }
    float getFps() const { return m_fFps; }
    float getClock() const { return m_fClock; }
    const SAnimationChannel* getChannel(int32_t id) const;

private:
    struct SNameHash
    {
        size_t operator()(const std::string& text) const { return static_cast<size_t>(animationNameHash(text)); }
    };

    void load(const CFGREADER& config);
    void readAnimation(const CFGREADER& block);
    const SAnimationDesc* find(const std::string& name) const;
    std::string resolve(const SAnimationChannel& channel, const char* name) const;
    void followUp(SAnimationChannel& channel, SAnimationTrack& track);
    void appendRecord(int32_t id, float value);

    float m_fClock = 0.0f;
    float m_fFramesCount = 1.0f;
    float m_fFps = 1.0f;
    uint32_t m_uKeyframesHash = 0;
    std::unordered_map<std::string, SAnimationDesc, SNameHash> m_Animations;
    std::map<int32_t, SAnimationChannel> m_Channels;
    CQuickVector<SAnimatorRecord, 16> m_Output;
    std::deque<SAnimationEvent> m_Events;
};
} // namespace SimulationSystem
