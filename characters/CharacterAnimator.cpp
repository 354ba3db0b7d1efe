/*
 * Plays named stretches of a keyframe timeline on argument channels and turns them into argument
 * records. Loading fills a table of animations and a map of channels. play puts an animation on a
 * channel's current track, or on its incoming track for a cross-fade; advance moves the clock,
 * ends fades, starts follow-ups and writes the records. Tracks point into the table, so its
 * entries must stay in place once a channel plays. Records and events last for one step and must
 * be read before the next advance.
 */
#include "characters/CharacterAnimator.h"

#include "objects/StepRandom.h"

#include "platform/common/CfgPool.h"
#include "platform/common/CfgReader.h"
#include "platform/core/LowerCase.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace SimulationSystem
{
namespace
{
using core::lowerCase;

// The values follow the order of the names in animationVariables(), because readAnimation switches
// on the index found in that list; change both together.
enum EAnimationVar : char
{
    VAR_RANGE = 0,
    VAR_RENAME,
    VAR_TRANSITION,
    VAR_NEXT,
    VAR_USERPROP,
};

const SCFGList& animationVariables()
{
    // "transistion" is the key as the files spell it.
    static const SCFGList list("range:2;rename:2;transistion;nextanimation;userprop");
    return list;
}

// Copies at most 31 characters and ends the text.
void copyName(char (&to)[32], const std::string& from)
{
    const size_t n = std::min<size_t>(from.size(), sizeof to - 1);
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}

// Renames are matched by this hash alone, so two requests whose low 32 bits agree count as the
// same name.
uint32_t requestHash(const std::string& lowerName)
{
    return static_cast<uint32_t>(animationNameHash(lowerName));
}

// The default track has time -1, which play and advance read as idle.
void clearTrack(SAnimationTrack& track)
{
    track = SAnimationTrack{};
}

// Needs a track with a range. A range from 0.2 to 0.6 at time 0.5 gives 0.4.
float valueOf(const SAnimationTrack& track)
{
    return track.range->start + (track.range->end - track.range->start) * track.time;
}

bool hasFollowUps(const SAnimationTrack& track)
{
    return track.animation && track.animation->nextCount > 0;
}
} // namespace

uint64_t animationNameHash(const std::string& text)
{
    uint64_t hash = 0xCBF29CE484222325ull;
    for (unsigned char c : text)
        hash = (hash ^ c) * 0x100000001B3ull;
    return hash;
}

CCharacterAnimator::CCharacterAnimator(const char* fileName)
{
    // The pool's reader is held only while the animator is built.
    SSmartPtr<CFGREADER> config = CCFGPool::inst().getConfig(fileName ? fileName : "");
    if (config)
        load(*config);
}

CCharacterAnimator::CCharacterAnimator(const CFGREADER& config)
{
    load(config);
}

// The order matters: readAnimation divides by the frame count and the rate, and an active channel
// starts "idle" at once, which needs the finished table.
void CCharacterAnimator::load(const CFGREADER& r)
{
    m_Animations.max_load_factor(1.0f);
    m_Animations.rehash(8);
    const std::string keyframes = r.GetVarString("keyframes", "");
    if (!keyframes.empty())
        m_uKeyframesHash = static_cast<uint32_t>(animationNameHash(CCFGPool::key(keyframes.c_str())));
    m_fFramesCount = r.GetVarFloat("framescount", 1.0f);
    // The negated test also replaces NaN, which a test for <= 0 would let through.
    if (!(m_fFramesCount > 0.0f))
        m_fFramesCount = 1.0f;
    m_fFps = r.GetVarFloat("fps", 1.0f);
    if (!(m_fFps > 0.0f))
        m_fFps = 1.0f;
    for (int i = 0; i < r.GetAllBlocks(); ++i)
        if (const CFGREADER* block = r.GetBlock(i); std::strcmp(block->GetName(), "animation") == 0)
            readAnimation(*block);
    static const SCFGList aliasList("argalias:2");
    for (int i = 0; i < r.GetAllVars(); ++i)
    {
        if (r.GetVarID(i, aliasList) != 0)
            continue;
        const CFGVARIABLE* var = r.GetVar(i);
        SAnimationChannel channel;
        channel.argumentId = var->apVal[0]->I;
        channel.active = var->apVal[1]->I != 0;
        // emplace keeps the first entry of an argument id, so a repeated argalias neither changes
        // the active flag nor restarts "idle".
        auto [entry, added] = m_Channels.emplace(channel.argumentId, channel);
        if (added && entry->second.active)
            play(channel.argumentId, "idle", 0.0f);
    }
}

void CCharacterAnimator::readAnimation(const CFGREADER& block)
{
    // The table key is the name as given here, while play and the follow-ups search in lower case.
    const std::string name = block.GetParam();
    if (m_Animations.count(name))
        return; // the first block of a name wins
    SAnimationDesc desc;
    desc.name = name;
    for (int i = 0; i < block.GetAllVars(); ++i)
    {
        const CFGVARIABLE* var = block.GetVar(i);
        switch (block.GetVarID(i, animationVariables()))
        {
        case VAR_RANGE:
        {
            // With fps 10 and framescount 100, the range 20 to 50 becomes 3 s from 0.2 to 0.5. A
            // range of a single frame gets 1 s, since advance divides by the duration.
            const double start = var->apVal[0]->I, end = var->apVal[1]->I;
            float duration = static_cast<float>((end - start) / m_fFps);
            if (duration == 0.0f)
                duration = 1.0f;
            desc.ranges.push_back({duration, static_cast<float>(start / m_fFramesCount), static_cast<float>(end / m_fFramesCount)});
            break;
        }
        case VAR_RENAME:
        {
            const std::string requested = lowerCase(var->apVal[0]->Text);
            const std::string replacement = lowerCase(var->apVal[1]->Text);
            if (requested.empty())
            {
                // An empty requested name sets the replacement for all requests without a rename
                // of their own; the last such line wins.
                desc.hasDefaultRename = true;
                desc.defaultRename = replacement;
                desc.defaultRenameHash = animationNameHash(replacement);
            }
            else if (desc.renameCount < 16)
            {
                // Renames after the sixteenth are dropped, as are follow-ups after the eighth.
                SAnimationDesc::SRename& rename = desc.renames[desc.renameCount++];
                rename.requestHash = requestHash(requested);
                copyName(rename.name, replacement);
            }
            break;
        }
        case VAR_TRANSITION:
            if (var->AllVals > 0)
                desc.transition = var->apVal[0]->F;
            break;
        case VAR_NEXT:
            if (var->AllVals > 0 && desc.nextCount < 8)
            {
                SAnimationDesc::SNext& next = desc.next[desc.nextCount++];
                copyName(next.name, lowerCase(var->apVal[0]->Text));
                // The weight is kept in a signed byte, so 0 to 127 keep their value. Without a
                // second value it is 0.
                next.weight = var->AllVals > 1 ? static_cast<int8_t>(var->apVal[1]->I & 0xFF) : 0;
                if (name == next.name)
                    desc.loopsToSelf = true;
            }
            break;
        case VAR_USERPROP:
            if (var->AllVals > 0)
                desc.userprop = var->apVal[0]->Text;
            break;
        default:
            break;
        }
    }
    // The ranges are complete before the entry enters the table. Map entries keep their address
    // when others are added, so tracks may hold pointers to them.
    m_Animations.emplace(name, std::move(desc));
}

const SAnimationDesc* CCharacterAnimator::find(const std::string& name) const
{
    auto found = m_Animations.find(name);
    return found == m_Animations.end() ? nullptr : &found->second;
}

// Renames belong to the animation now playing, so one request can start different animations
// depending on what runs. Its own renames are tried first, then its default, then the name itself.
std::string CCharacterAnimator::resolve(const SAnimationChannel& channel, const char* name) const
{
    std::string lower = lowerCase(name);
    // During a fade the incoming animation counts as the one playing.
    const SAnimationTrack& playing = channel.incoming.time >= 0.0f ? channel.incoming : channel.current;
    const SAnimationDesc* desc = playing.animation;
    if (!desc)
        return lower;
    const uint32_t hash = requestHash(lower);
    for (int i = 0; i < desc->renameCount; ++i)
        if (desc->renames[i].requestHash == hash)
            return desc->renames[i].name;
    if (desc->hasDefaultRename)
        return desc->defaultRename;
    return lower;
}

void CCharacterAnimator::play(int32_t channelId, const char* name, float factor)
{
    if (m_Animations.empty())
        return;
    auto entry = m_Channels.find(channelId);
    if (entry == m_Channels.end())
        return;
    SAnimationChannel& channel = entry->second;
    const std::string resolved = resolve(channel, name);
    // A rename to an empty text makes the channel ignore the request.
    const SAnimationDesc* a = resolved.empty() ? nullptr : find(resolved);
    if (!a)
        return;
    SAnimationTrack& playing = channel.incoming.time >= 0.0f ? channel.incoming : channel.current;
    // Asking again for what already plays changes nothing, so a caller may repeat its request
    // without restarting the animation.
    if (playing.animation == a && playing.time >= 0.0f)
        return;
    // The new animation's own transition sets the fade: 0.4 s at factor 0.5 gives 0.2 s.
    const float f = factor * a->transition;
    SAnimationTrack* target;
    // With no fade time, or nothing to fade from, the animation goes straight to the current
    // track.
    if (f == 0.0f || channel.current.time < 0.0f)
    {
        clearTrack(channel.incoming);
        target = &channel.current;
    }
    else if (channel.current.animation != a)
    {
        // A third animation arrives during a fade. Past the halfway point the incoming one becomes
        // the base of the new fade, before it the incoming one is dropped. For a 0.4 s fade begun
        // at clock 10, a request at 10.3 promotes it and one at 10.1 drops it.
        if (channel.incoming.time >= 0.0f && m_fClock > channel.blendStart + channel.blendDuration * 0.5f)
        {
            channel.current = channel.incoming;
            clearTrack(channel.incoming);
        }
        channel.blendDuration = f;
        channel.blendStart = m_fClock;
        target = &channel.incoming;
    }
    else
    {
        // Fading from A: the fade runs back from where it was.
        std::swap(channel.current, channel.incoming);
        // A 0.4 s fade begun at 10 and reversed at 10.1 stood at weight 0.25. The new start is
        // 10.1 - 0.3 = 9.8, so the returning animation begins at weight 0.75, just where it was.
        channel.blendStart = m_fClock - (channel.blendDuration - (m_fClock - channel.blendStart));
        return;
    }
    const SAnimationTrack& current = channel.current;
    // Between two looping animations the phase carries over, so their cycles stay aligned. This is
    // read before the target is written, because the target may be the current track itself.
    const bool keepPhase = current.animation && a->loopsToSelf && current.animation->loopsToSelf && current.time >= 0.0f;
    target->time = keepPhase ? current.time : 0.0f;
    target->animation = a;
    target->range = a->ranges.empty() ? nullptr : &a->ranges.front();
}

// Acts once a track has run past its end; a time of exactly 1 still waits for the next step.
void CCharacterAnimator::followUp(SAnimationChannel& channel, SAnimationTrack& track)
{
    if (!(track.time > 1.0f) || !track.animation)
        return;
    const SAnimationDesc& desc = *track.animation;
    // A loop keeps the overshoot, 1.25 becoming 0.25, so its pace stays even. An animation without
    // follow-ups also returns to 0 and repeats, but raises no event.
    track.time = desc.loopsToSelf ? track.time - std::floor(track.time) : 0.0f;
    if (desc.nextCount == 0)
        return;
    // Recorded before the track changes, so the event names the animation that ended.
    m_Events.push_back({SAnimationEvent::KIND_END, desc.name, channel.argumentId, 0});
    int chosen = 0;
    if (desc.nextCount > 1)
    {
        // A draw of 0..100; the entries from the last to the second each
        // take their weight's share, the first the rest.
        const int draw = stepRand() * 100 / 32767;
        int sum = 0;
        for (int n = desc.nextCount - 1; n >= 1; --n)
        {
            // With weights 30 for entry 1 and 20 for entry 2, draws 1..20 take entry 2, 21..50
            // entry 1, and 0 or anything above 50 entry 0. The first entry's own weight is not
            // read.
            if (sum < draw && draw <= sum + desc.next[n].weight)
            {
                chosen = n;
                break;
            }
            sum += desc.next[n].weight;
        }
    }
    // If the follow-up is not in the table, the track stays on the same animation from its new
    // time.
    if (const SAnimationDesc* next = find(desc.next[chosen].name))
    {
        track.animation = next;
        track.range = next->ranges.empty() ? nullptr : &next->ranges.front();
    }
}

void CCharacterAnimator::appendRecord(int32_t id, float value)
{
    m_Output.pushBack(SAnimatorRecord{id, value, 0u, 0u, 0.0f});
}

std::vector<std::string> CCharacterAnimator::getAnimationNames() const
{
    std::vector<std::string> names;
    names.reserve(m_Animations.size());
    for (const auto& [key, animation] : m_Animations)
        names.push_back(animation.name);
    std::sort(names.begin(), names.end());
    return names;
}

void CCharacterAnimator::advance(float dt)
{
    if (m_Animations.empty())
        return;
    m_fClock += dt;
    m_Output.clear();
    m_Events.clear();
    for (auto& [id, channel] : m_Channels)
    {
        SAnimationTrack& current = channel.current;
        SAnimationTrack& incoming = channel.incoming;
        if (!channel.active || current.time < 0.0f || !current.range)
            continue;
        float w = 0.0f;
        // The weight comes from the clock, not from the tracks' times; a fade of zero length
        // counts as finished.
        if (incoming.isPlaying())
            w = channel.blendDuration == 0.0f ? 1.0f : (m_fClock - channel.blendStart) / channel.blendDuration;
        if (incoming.isPlaying() && w < 1.0f)
        {
            // With follow-ups on either side, each track runs at its own speed to reach its own
            // end.
            if (hasFollowUps(current) || hasFollowUps(incoming))
            {
                current.time += dt / current.range->duration;
                incoming.time += dt / incoming.range->duration;
            }
            else
            {
                // Otherwise both share one phase, and the duration slides from one to the other: 2
                // s and 1 s at weight 0.5 give 1.5 s, so a step of 0.03 s adds 0.02.
                const float dCur = current.range->duration, dIn = incoming.range->duration;
                current.time += dt / (dCur + (dIn - dCur) * w);
                incoming.time = current.time;
            }
        }
        else
        {
            // When the fade is over, the incoming track moves to the current place with its time,
            // so playback goes on without a restart.
            if (incoming.time >= 0.0f)
            {
                current = incoming;
                clearTrack(incoming);
            }
            current.time += dt / current.range->duration;
        }
        followUp(channel, current);
        followUp(channel, incoming);
        // Tested again because a follow-up may have switched to an animation without a range.
        if (current.range)
            appendRecord(id, valueOf(current));
        if (incoming.isPlaying())
        {
            // For argument 5 the fade adds records 65541 (incoming value) and 131077 (weight).
            // Outside a fade only record 5 is written.
            appendRecord(id + INCOMING_OFFSET, valueOf(incoming));
            appendRecord(id + WEIGHT_OFFSET, w);
        }
    }
}

float CCharacterAnimator::getAnimationDuration(const char* name) const
{
    const SAnimationDesc* desc = find(name ? name : "");
    return desc && !desc->ranges.empty() ? desc->ranges.front().duration : -1.0f;
}

std::string CCharacterAnimator::getUserProp(const char* name) const
{
    const SAnimationDesc* desc = find(name ? name : "");
    return desc ? desc->userprop : std::string();
}

void CCharacterAnimator::playOnActiveChannels(const char* name, float factor)
{
    // The count is of channels, not animations. play adds and removes no channel, so the indexes
    // hold during the loop.
    for (int i = 0; i < getAnimationCount(); ++i)
    {
        int32_t id = 0;
        bool active = false;
        getAnimationAt(i, id, active);
        if (active)
            play(id, name, factor);
    }
}

void CCharacterAnimator::getAnimationAt(int index, int32_t& id, bool& active) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Channels.size())
        return;
    // Channels are ordered by argument id, and each lookup walks the map from its start.
    auto entry = std::next(m_Channels.begin(), index);
    id = entry->first;
    active = entry->second.active;
}

std::string CCharacterAnimator::getTrackAnimationName(int32_t channelId, int track) const
{
    const SAnimationChannel* channel = getChannel(channelId);
    if (!channel)
        return {};
    const SAnimationTrack& t = track == 0 ? channel->current : channel->incoming;
    return t.time >= 0.0f && t.animation ? t.animation->name : std::string();
}

// Leaves the cleared channels silent until play is called for them; "idle" is not started again
// here.
void CCharacterAnimator::resetChannels(bool onlyActive)
{
    m_fClock = 0.0f;
    for (auto& [id, channel] : m_Channels)
    {
        if (onlyActive && !channel.active)
            continue;
        clearTrack(channel.current);
        clearTrack(channel.incoming);
        channel.blendDuration = 0.0f;
        channel.blendStart = 0.0f;
    }
}

const SAnimationChannel* CCharacterAnimator::getChannel(int32_t id) const
{
    auto found = m_Channels.find(id);
    return found == m_Channels.end() ? nullptr : &found->second;
}
} // namespace SimulationSystem
