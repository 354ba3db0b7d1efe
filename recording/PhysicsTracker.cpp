/*
 * Records a physics body as state blocks and channels, and turns them back into values for a
 * playback body. While recording, writeState compares the body with the values the tracker last
 * wrote, sets one flag per changed group and writes just those groups; readState reads them in the
 * same order into the same members. Animation arguments and sounds travel separately through the
 * channels. The creation record fills in what the body starts with and also serves as the
 * comparison copy for its appearance. The recorder chooses which bodies are tracked, and in
 * playback it delays parent changes until the trackers of a frame have been read.
 */
#include "recording/PhysicsTracker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"
#include "platform/common/CfgReader.h"
#include "base/TrackFormat.h"
#include "platform/core/LimitedInt.h"
#include "recording/LittleEndian.h"
#include "recording/PlaybackObjects.h"
#include "recording/RecorderFactorySim.h"
#include "recording/TrackBody.h"
#include "simulation/SimulationThread.h"

namespace SimulationSystem
{
namespace
{
// Text fields are written at most one byte shorter than their field.
constexpr size_t NAME_TEXT = 31;
constexpr size_t SKIN_TEXT = 63;
constexpr size_t SOUND_TEXT = 63;
constexpr size_t MODEL_TEXT = 79;
constexpr size_t UNBOUNDED_TEXT = 255;
// SOUND_SCALE and SOUND_STEP are reciprocals (20 x 0.05 = 1) and have to change together, or
// recorded levels play back scaled.
constexpr float SOUND_SCALE = 20.0f;
constexpr float SOUND_STEP = 0.05f;

// The range is symmetric, so -32768 is not produced and a code can be negated without overflow.
int16_t clampCode(double value)
{
    return core::limitedInt<int16_t>(std::clamp(value, -32767.0, 32767.0));
}

// The 56 bytes of a decal slot: int16 id, uint8 kind, uint8 0, float32
// size, then the four triples.
void slotBytes(const SDecalSlot& slot, uint8_t out[PHYS_DECAL_SLOT_BYTES])
{
    CMemStream stream;
    streamPut(stream, slot.id);
    streamPut(stream, slot.kind);
    streamPut<uint8_t>(stream, 0);
    streamPut(stream, slot.size);
    for (const float* triple : {slot.position, slot.inwardNormal, slot.secondDirection, slot.stretch})
        for (int i = 0; i < 3; ++i)
            streamPut(stream, triple[i]);
    // The fields above have to add up to PHYS_DECAL_SLOT_BYTES (2 + 1 + 1 + 4 + 4 x 12 = 56),
    // because the copy takes that many bytes from the stream.
    std::memcpy(out, stream.GetDataPointer(), PHYS_DECAL_SLOT_BYTES);
}

// Reads the fields in the order slotBytes writes them. After a short read the slot is partly
// filled, so the caller must drop it when the result is false.
bool readSlot(CMemStream& stream, SDecalSlot& slot)
{
    uint8_t pad = 0;
    bool ok = streamGet(stream, slot.id) && streamGet(stream, slot.kind) && streamGet(stream, pad) &&
              streamGet(stream, slot.size);
    for (float* triple : {slot.position, slot.inwardNormal, slot.secondDirection, slot.stretch})
        for (int i = 0; ok && i < 3; ++i)
            ok = streamGet(stream, triple[i]);
    return ok;
}

bool tripleMoved(const float* a, const float* b)
{
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz > 0.0f;
}

bool slotChanged(const SDecalSlot& now, const SDecalSlot& copy)
{
    return now.id != copy.id || tripleMoved(now.position, copy.position) ||
           tripleMoved(now.inwardNormal, copy.inwardNormal) || tripleMoved(now.secondDirection, copy.secondDirection) ||
           tripleMoved(now.stretch, copy.stretch);
}

// The starting point for slot comparison on both sides: the writer compares its first batch with
// it and the reader applies the first changes to it, so a slot still in its initial state need not
// be written.
std::shared_ptr<SDecalBatch> emptyBatch()
{
    auto batch = std::make_shared<SDecalBatch>();
    CDecalsContainer::initDecalBatch(*batch);
    return batch;
}

// The sound list of a channel: n, n pairs (key, flags), n values x 20.
void encodeSoundTable(const CPhysicsBody::TCommandTable& table, bool flagged, std::vector<int32_t>& list)
{
    TTrackArguments picked;
    for (int i = 0; i < table.size(); ++i)
    {
        const int32_t key = table.key(i);
        const SAnimationVal& value = table.value(i);
        if (key < CMD_SOUND_BASE || key > CMD_SOUND_LAST)
            continue;
        // Splits the sound entries between the two sound channels: those with CMD_DISPATCHED go to
        // the flagged one, the rest to the plain one, so no entry is in both.
        if (((value.m_uFlags & CMD_DISPATCHED) != 0) == flagged)
            picked.push_back({value.m_iId, value.m_fValue, 0.0f, value.m_uFlags});
    }
    encodeSoundList(picked, list);
}
} // namespace

// Two arguments (id 5001, flags 1, value 0.5) and (id 5002, flags 0, value 1.0) become {2, 5001,
// 1, 5002, 0, 10, 20}. No arguments leave the list empty, without even a count, so writeFrame
// stores no record for the channel.
void encodeSoundList(const TTrackArguments& arguments, std::vector<int32_t>& list)
{
    if (arguments.empty())
        return;
    list.push_back(static_cast<int32_t>(arguments.size()));
    for (const STrackArgument& argument : arguments)
    {
        list.push_back(argument.argId);
        list.push_back(argument.flags);
    }
    // Negative values become 0 and values above 3276.75 stay at 65535, the most the two-byte sound
    // channel can carry.
    for (const STrackArgument& argument : arguments)
        list.push_back(core::limitedInt<int32_t>(std::clamp(argument.value * SOUND_SCALE, 0.0f, 65535.0f)));
}

void decodeSoundList(const std::vector<int32_t>& list, TTrackArguments& out)
{
    // Cleared before any check, so an empty or inconsistent list leaves no sounds rather than the
    // previous ones.
    out.clear();
    if (list.empty())
        return;
    const size_t n = static_cast<uint32_t>(list[0]) & 0xFFFF;
    // A list of n arguments needs 1 + 3n entries; for n = 2 that is 7, with the pairs at indices 1
    // to 4 and the values at 5 and 6.
    if (list.size() < 1 + 3 * n)
        return;
    for (size_t i = 0; i < n; ++i)
    {
        STrackArgument argument;
        argument.argId = list[1 + 2 * i];
        argument.flags = static_cast<uint16_t>(list[2 + 2 * i]);
        argument.value = static_cast<float>(list[1 + 2 * n + i]) * SOUND_STEP;
        out.push_back(argument);
    }
}

// Maps -1 to 1 onto -32767 to 32767. The clamp holds a component slightly above 1, as rounding can
// leave in a unit quaternion, at 32767 instead of letting it wrap.
int16_t physOrientationCode(float component)
{
    return clampCode(static_cast<double>(component) * 32767.0);
}

void physPackOrientation(const float q[4], uint32_t words[2])
{
    const int16_t codes[4] = {physOrientationCode(q[0]), physOrientationCode(q[1]), physOrientationCode(q[2]),
                              physOrientationCode(q[3])};
    packCodePairs(codes, words);
}

// Divides by the same 32767 the packing multiplied by, so a component of exactly 1 or 0 comes back
// unchanged.
void physUnpackOrientation(const uint32_t words[2], float q[4])
{
    for (int k = 0; k < 4; ++k)
        q[k] = static_cast<float>(codeOfPair(words, k)) / 32767.0f;
}

// The field order and text limits are the format, and read has to follow them exactly; a field
// added here needs its counterpart there at the same place.
void SPhysicsInit::write(CMemStream& stream) const
{
    streamPut(stream, configHash);
    streamPut(stream, closeSphere);
    streamPut(stream, keyframeGroup);
    streamPut(stream, animation);
    streamPut(stream, imageAttr);
    streamPut(stream, country);
    streamPut(stream, cockpitArg);
    streamPut(stream, isStatic);
    streamPutText(stream, objectName, NAME_TEXT, true);
    streamPutText(stream, title, NAME_TEXT, true);
    streamPutText(stream, skinName, SKIN_TEXT, true);
    streamPutText(stream, soundFile, SOUND_TEXT, true);
    streamPutText(stream, typeCodeText, NAME_TEXT, true);
    streamPutText(stream, configFile, UNBOUNDED_TEXT, true);
    // The count is a single byte, so at most 255 images are stored, and the loop stops at the same
    // number to keep the count true.
    const uint8_t count = static_cast<uint8_t>(std::min<size_t>(visualImages.size(), 255));
    streamPut(stream, count);
    size_t written = 0;
    for (const auto& [index, image] : visualImages)
    {
        if (written++ == count)
            break;
        streamPut(stream, image.index);
        streamPut(stream, image.visible);
        streamPut(stream, image.imageValue);
        streamPut(stream, image.imageState);
        streamPut(stream, image.isEffect);
        streamPutText(stream, image.file, MODEL_TEXT, true);
    }
}

// The chain stops at the first field that cannot be read: the fields before it have their new
// values, and the later ones and the images stay as they were.
void SPhysicsInit::read(CMemStream& stream)
{
    if (!(streamGet(stream, configHash) && streamGet(stream, closeSphere) && streamGet(stream, keyframeGroup) &&
          streamGet(stream, animation) && streamGet(stream, imageAttr) && streamGet(stream, country) &&
          streamGet(stream, cockpitArg) && streamGet(stream, isStatic) &&
          streamGetText(stream, objectName, NAME_TEXT, true) && streamGetText(stream, title, NAME_TEXT, true) &&
          streamGetText(stream, skinName, SKIN_TEXT, true) && streamGetText(stream, soundFile, SOUND_TEXT, true) &&
          streamGetText(stream, typeCodeText, NAME_TEXT, true) &&
          streamGetText(stream, configFile, UNBOUNDED_TEXT, true)))
        return;
    uint8_t count = 0;
    if (!streamGet(stream, count))
        return;
    visualImages.clear();
    for (uint8_t i = 0; i < count; ++i)
    {
        SPhysicsImage image;
        if (!(streamGet(stream, image.index) && streamGet(stream, image.visible) &&
              streamGet(stream, image.imageValue) && streamGet(stream, image.imageState) &&
              streamGet(stream, image.isEffect) && streamGetText(stream, image.file, MODEL_TEXT, true)))
            return;
        // Keyed by the index stored in the record, so a second image with the same index replaces
        // the first.
        visualImages[image.index] = image;
    }
}

// Returns 0 when the factory is not a CRecorderFactorySim, which makes setupChannels leave out
// both sound channels.
uint8_t CPhysicsTracker::soundSetting() const
{
    const auto* sim = dynamic_cast<const CRecorderFactorySim*>(getRecorder() ? getRecorder()->getFactory() : nullptr);
    return sim ? sim->getSoundFX() : 0;
}

// Argument ids and values share period 2 so that they are sampled on the same ticks; values are
// matched to ids by position and would otherwise belong to different lists. Plain sounds are taken
// every 5 ticks. Flagged sounds are taken every tick from setting 2 up and every second tick at
// setting 1.
void CPhysicsTracker::setupChannels()
{
    addChannel(PHYS_CHANNEL_ARG_IDS, 4, 2);
    addChannel(PHYS_CHANNEL_ARG_VALUES, 2, 2);
    const uint8_t sound = soundSetting();
    if (sound != 0)
    {
        addChannel(PHYS_CHANNEL_SOUND, 2, 5);
        addChannel(PHYS_CHANNEL_FLAGGED_SOUND, 2, sound >= 2 ? 1 : 2);
    }
}

// The base call binds the object, so m_pBody can only be set after it. The base also calls
// onObjectBound while recording, before m_pBody exists, which is why that method casts the object
// itself.
bool CPhysicsTracker::attach(CMemStream* initRecord)
{
    CObjectTracker::attach(initRecord);
    m_pBody = dynamic_cast<CPhysicsBody*>(getObject());
    // Only after the base call does m_init hold the record, so the playback body is told to apply
    // it here and not earlier.
    if (initRecord)
        if (auto* playback = dynamic_cast<CTrackBody*>(getObject()))
            playback->applyInitRecord();
    return true;
}

// Clearing m_pBody along with the object makes writeState, readState and encodeChannels return
// early instead of using a body that may be gone.
void CPhysicsTracker::detach()
{
    CObjectTracker::detach();
    m_pBody = nullptr;
}

// Fills the creation record from the live body. Skin, title, animation and image attributes in it
// are also what writeState compares against, so the first state blocks carry appearance only if it
// changed since binding.
void CPhysicsTracker::onObjectBound()
{
    CPhysicsBody* body = dynamic_cast<CPhysicsBody*>(getObject());
    if (!body)
        return;
    m_init.configHash = getConfigHash();
    m_init.animation = body->getAnimation();
    m_init.keyframeGroup = body->getKeyframeGroup();
    m_init.closeSphere = body->getCloseSphere();
    m_init.objectName = body->getName().c_str();
    m_init.title = body->getTitle().c_str();
    m_init.skinName = body->getSkinName().c_str();
    m_init.typeCodeText = std::to_string(body->getType());
    m_init.soundFile = body->getSoundObject() ? body->getSoundScript() : std::string();
    m_init.configFile = body->getConfigFileName();
    m_init.imageAttr = body->getImageAttributes();
    m_init.country = static_cast<int16_t>(body->getAttr().m_CountryID);
    // Stays -1 when the body has no configuration or the configuration lacks the entry.
    m_init.cockpitArg = static_cast<int16_t>(body->getConfig() ? body->getConfig()->GetVarInt("rec_cockpit_arg", -1) : -1);
    m_init.isStatic = body->isStatic() ? 1 : 0;
    m_init.visualImages.clear();
    for (const auto& [index, image] : body->getVisualImages())
    {
        SPhysicsImage copy;
        copy.index = image.m_iId;
        copy.visible = image.m_bShown;
        copy.imageValue = image.m_uThird;
        copy.imageState = image.m_uMarker;
        copy.isEffect = image.m_bEpl;
        // The length is bounded by the array size, so a name that fills the array without a
        // terminator is still copied correctly.
        copy.file.assign(image.m_FileName, ::strnlen(image.m_FileName, sizeof image.m_FileName));
        m_init.visualImages[index] = copy;
    }
}

// First decides the flags by comparing the body with the tracker's copies, then writes the flagged
// groups in a fixed order, updating each copy to what the playback will hold. A copy updated
// without its group being written would hide that change from the playback.
int32_t CPhysicsTracker::writeState(CMemStream& stream)
{
    if (!m_pBody)
        return 0;
    const SBodyRenderRecord& record = m_pBody->getRenderRecord(false);
    const SBodyState& state = record.m_State;

    // Every PHYS_ABSOLUTE_PERIOD body ticks a move is written as a whole position rather than as
    // steps, which gives the playback an exact position again. It does not force a write for a
    // body that has not moved.
    bool force = m_pBody->getBodyTicks() % PHYS_ABSOLUTE_PERIOD == 0;
    if (!force && !m_pBody->getParent() && m_pBody->hasPlayerFocus())
    {
        const auto* sim = dynamic_cast<const CRecorderFactorySim*>(getRecorder()->getFactory());
        const ICameraManager* cameras = sim && sim->getThread() ? sim->getThread()->getCameraManager() : nullptr;
        // The body with the player's focus, if it has no parent, also gets whole positions while
        // the main camera is of this kind, so its motion is not rounded to steps.
        force = cameras && cameras->getMainCameraKind() == PHYS_FORCED_CAMERA_KIND;
    }
    uint16_t flags = 0;
    const SPositionChange change = positionChange(state.m_Position, m_position, PHYS_POSITION_UNITS);
    // The test reads as (force || change.far) ? whole : steps, so a block carries one of the two
    // position groups at most.
    if (change.moved)
        flags |= force || change.far ? PHYS_POSITION : PHYS_POSITION_CHANGE;
    uint32_t words[2];
    physPackOrientation(state.m_Orientation, words);
    // Compares the packed words, not the floats, so a rotation too small to change a code is not
    // written. The copy is then the same as what the playback holds.
    if (words[0] != m_packedOrientation[0] || words[1] != m_packedOrientation[1])
        flags |= PHYS_ORIENTATION;
    if (record.m_iParentId != m_iParentId)
        flags |= PHYS_PARENT;
    if (std::memcmp(state.m_CenterOfMass, m_centerOfMass, sizeof m_centerOfMass) != 0)
        flags |= PHYS_CENTER_OF_MASS;
    const uint32_t infoFlags = m_pBody->getInfoFlags();
    const uint32_t localFlags = m_pBody->getLocalFlags();
    if (infoFlags != m_uInfoFlags || localFlags != m_uLocalFlags)
        flags |= PHYS_FLAGS;
    const uint8_t inactive = !m_pBody->isEnabled() || !m_pBody->isPositionValid() ? 1 : 0;
    const float radius = m_pBody->getRadius(false);
    // Activity and radius share one flag, so a change in either writes both.
    if (inactive != m_uInactive || radius != m_fRadius)
        flags |= PHYS_INACTIVE;
    const std::string skin = m_pBody->getSkinName().c_str();
    const std::string title = m_pBody->getTitle().c_str();
    if (skin != m_init.skinName || title != m_init.title || m_pBody->getAnimation() != m_init.animation ||
        m_pBody->getImageAttributes() != m_init.imageAttr)
        flags |= PHYS_APPEARANCE;
    TDecalBatchRef batch;
    if (auto* decals = dynamic_cast<CDecalsContainer*>(m_pBody))
        batch = decals->getBatch();
    // The two counters stand in for comparing all slots; the slots themselves are looked at only
    // in writeDecals. A body without a batch never gets the flag, so the batch is not null where
    // it is written.
    if (batch && (!m_pDecalCopy || m_pDecalCopy->addCounter != batch->addCounter ||
                  m_pDecalCopy->clearCounter != batch->clearCounter))
        flags |= PHYS_DECALS;

    // Written even when 0. The return value of 0 then reports nothing to store, but if a channel
    // makes the frame worth keeping, readState finds its flags word.
    streamPut(stream, flags);
    if (flags & PHYS_PARENT)
    {
        streamPut(stream, record.m_iParentId);
        streamPut(stream, record.m_uAttachSite);
        m_uAttachSite = record.m_uAttachSite;
    }
    if (flags & PHYS_POSITION)
        streamPutEach(stream, state.m_Position);
    if (flags & PHYS_ORIENTATION)
    {
        streamPut(stream, words[0]);
        streamPut(stream, words[1]);
    }
    if (flags & PHYS_CENTER_OF_MASS)
        streamPutEach(stream, state.m_CenterOfMass);
    if (flags & PHYS_POSITION_CHANGE)
        streamPutChange(stream, change);
    if (flags & PHYS_FLAGS)
    {
        streamPut(stream, infoFlags);
        streamPut(stream, localFlags);
        m_uInfoFlags = infoFlags;
        m_uLocalFlags = localFlags;
    }
    if (flags & PHYS_INACTIVE)
    {
        streamPut(stream, inactive);
        // The radius is stored in hundredths: 1.25 becomes 125 and is read back as 1.25. Values
        // above 327.67 stay at that limit.
        streamPut(stream, clampCode(static_cast<double>(radius) * 100.0));
        m_uInactive = inactive;
        m_fRadius = radius;
    }
    if (flags & PHYS_APPEARANCE)
    {
        const uint8_t skinLength = static_cast<uint8_t>(skin.size());
        const uint8_t titleLength = static_cast<uint8_t>(title.size());
        streamPut(stream, skinLength);
        stream.Write(skin.data(), 1, skinLength);
        streamPut(stream, titleLength);
        stream.Write(title.data(), 1, titleLength);
        streamPut(stream, m_pBody->getAnimation());
        streamPut(stream, m_pBody->getImageAttributes());
        m_init.skinName = skin.substr(0, SKIN_TEXT);
        m_init.title = title.substr(0, NAME_TEXT);
        m_init.animation = m_pBody->getAnimation();
        m_init.imageAttr = m_pBody->getImageAttributes();
    }
    if (flags & PHYS_DECALS)
        writeDecals(stream, *batch);

    std::memcpy(m_centerOfMass, state.m_CenterOfMass, sizeof m_centerOfMass);
    // The next change is taken from where the playback will have the body,
    // so a creep below half a unit a tick adds up until it is written and
    // the playback never strays more than half a unit from the body.
    if (flags & PHYS_POSITION)
        std::memcpy(m_position, state.m_Position, sizeof m_position);
    else if (flags & PHYS_POSITION_CHANGE)
        for (int i = 0; i < 3; ++i)
            m_position[i] += change.steps[i] / PHYS_POSITION_UNITS;
    m_iParentId = record.m_iParentId;
    m_packedOrientation[0] = words[0];
    m_packedOrientation[1] = words[1];
    return flags ? static_cast<int32_t>(stream.GetSize()) : 0;
}

// Writes the slots that differ from m_pDecalCopy and brings the copy up to date, so the copy
// matches what the reader has after this block. Each changed slot takes 57 bytes, its index and 56
// bytes of content.
void CPhysicsTracker::writeDecals(CMemStream& stream, const SDecalBatch& batch)
{
    if (!m_pDecalCopy)
        m_pDecalCopy = emptyBatch();
    streamPut(stream, PHYS_DECAL_TAG);
    const size_t lengthAt = stream.GetPointer();
    streamPut<uint16_t>(stream, 0);
    streamPut(stream, batch.addCounter);
    streamPut(stream, batch.clearCounter);
    for (uint8_t slot = 0; slot < SDecalBatch::SLOTS; ++slot)
    {
        if (!slotChanged(batch.slots[slot], m_pDecalCopy->slots[slot]))
            continue;
        uint8_t bytes[PHYS_DECAL_SLOT_BYTES];
        slotBytes(batch.slots[slot], bytes);
        streamPut(stream, slot);
        stream.Write(bytes, 1, sizeof bytes);
        m_pDecalCopy->slots[slot] = batch.slots[slot];
    }
    const size_t end = stream.GetPointer();
    stream.Seek(lengthAt);
    // The length counts the bytes after the length field itself, hence the 2 subtracted.
    // readDecals uses it to find the end of the group.
    streamPut(stream, static_cast<uint16_t>(end - lengthAt - 2));
    stream.Seek(end);
    m_pDecalCopy->addCounter = batch.addCounter;
    m_pDecalCopy->clearCounter = batch.clearCounter;
}

// Reads the groups in the order writeState writes them. There are no separators, so after the
// first short read ok stays false and the later groups are left alone, since their place in the
// stream is unknown.
void CPhysicsTracker::readState(CMemStream& stream)
{
    if (!m_pBody)
        return;
    uint16_t flags = 0;
    if (!streamGet(stream, flags))
        return;
    // The parent goes into locals first, so a cut record does not change the stored parent without
    // an attachment being queued.
    int32_t parentId = m_iParentId;
    uint8_t site = m_uAttachSite;
    bool ok = true;
    if (flags & PHYS_PARENT)
        ok = streamGet(stream, parentId) && streamGet(stream, site);
    if (ok && (flags & PHYS_POSITION))
        for (int i = 0; ok && i < 3; ++i)
            ok = streamGet(stream, m_position[i]);
    if (ok && (flags & PHYS_ORIENTATION))
    {
        uint32_t words[2] = {};
        ok = streamGet(stream, words[0]) && streamGet(stream, words[1]);
        if (ok)
            physUnpackOrientation(words, m_orientation);
    }
    if (ok && (flags & PHYS_CENTER_OF_MASS))
        for (int i = 0; ok && i < 3; ++i)
            ok = streamGet(stream, m_centerOfMass[i]);
    if (ok && (flags & PHYS_PARENT) && parentId != m_iParentId)
    {
        // The new parent's tracker may not have been read or created yet in this frame, so the
        // attachment is only queued here and carried out by applyAttachments.
        if (auto* recorder = dynamic_cast<CPhysicsRecorder*>(getRecorder()))
            recorder->queueAttachment(m_pBody, parentId, static_cast<int8_t>(site));
        m_iParentId = parentId;
        m_uAttachSite = site;
    }
    if (ok && (flags & PHYS_POSITION_CHANGE))
        for (int i = 0; ok && i < 3; ++i)
        {
            int16_t d = 0;
            ok = streamGet(stream, d);
            // The same sum as in writeState, so both sides hold the same position and the next
            // steps start from the same place.
            if (ok)
                m_position[i] += d / PHYS_POSITION_UNITS;
        }
    if (ok && (flags & PHYS_FLAGS))
        ok = streamGet(stream, m_uInfoFlags) && streamGet(stream, m_uLocalFlags);
    if (ok && (flags & PHYS_INACTIVE))
    {
        int16_t radius = 0;
        ok = streamGet(stream, m_uInactive) && streamGet(stream, radius);
        if (ok)
            m_fRadius = radius * 0.01f;
    }
    if (ok && (flags & PHYS_APPEARANCE))
        ok = streamGetText(stream, m_init.skinName, SKIN_TEXT, false) &&
             streamGetText(stream, m_init.title, NAME_TEXT, false) && streamGet(stream, m_init.animation) &&
             streamGet(stream, m_init.imageAttr);
    if (ok && (flags & PHYS_DECALS))
        readDecals(stream);
}

void CPhysicsTracker::readDecals(CMemStream& stream)
{
    uint8_t tag = 0;
    uint16_t length = 0;
    if (!streamGet(stream, tag) || !streamGet(stream, length))
        return;
    // Limited to the stream's size, so a length larger than the bytes present cannot send the
    // final seek past the end.
    const size_t end = std::min(stream.GetPointer() + length, stream.GetSize());
    // A group with another tag is skipped by its length, leaving the decal copy as it was.
    if (tag != PHYS_DECAL_TAG)
    {
        stream.Seek(end);
        return;
    }
    // A fresh copy each time: the playback body compares records, and one
    // it took keeps its bytes.
    auto copy = m_pDecalCopy ? std::make_shared<SDecalBatch>(*m_pDecalCopy) : emptyBatch();
    if (!streamGet(stream, copy->addCounter) || !streamGet(stream, copy->clearCounter))
        return;
    // A record is read only when its index and all 56 bytes lie before the end of the group, so a
    // partial record at the end is not applied.
    for (int records = 0; records < SDecalBatch::SLOTS && stream.GetPointer() + 1 + PHYS_DECAL_SLOT_BYTES <= end;
         ++records)
    {
        uint8_t slot = 0;
        SDecalSlot value;
        if (!streamGet(stream, slot) || !readSlot(stream, value))
            break;
        // A slot index the writer never produces is read and dropped.
        if (slot < SDecalBatch::SLOTS)
            copy->slots[slot] = value;
    }
    stream.Seek(end);
    // Replaced only once the counters and records are read; a group that ends within the counters
    // leaves the earlier batch in place.
    m_pDecalCopy = copy;
}

void CPhysicsTracker::encodeChannels(uint8_t kind, std::vector<int32_t>& list)
{
    if (!m_pBody)
        return;
    const TAnimationVals& args = m_pBody->getRenderRecord(false).m_Args;
    switch (kind)
    {
    case PHYS_CHANNEL_ARG_IDS:
        for (const SAnimationVal& arg : args)
        {
            // The low two bits hold the kind and the id sits above them: id 7 with the linear flag
            // becomes 7 x 4 + 1 = 29. Linear wins when both flags are set.
            const int32_t code = (arg.m_uFlags & ANIMVAL_LINEAR) ? 1 : (arg.m_uFlags & ANIMVAL_CYCLIC) ? 2 : 0;
            list.push_back(static_cast<int32_t>(static_cast<uint32_t>(arg.m_iId) << 2 | static_cast<uint32_t>(code)));
        }
        break;
    case PHYS_CHANNEL_ARG_VALUES:
        // Values follow the order of the id list, which is all that ties them to their ids. The
        // clamp keeps a code within the channel's two bytes; 0.25 becomes 16384.
        for (const SAnimationVal& arg : args)
            list.push_back(core::limitedInt<int32_t>(std::clamp(arg.m_fValue, 0.0f, 1.0f) * 65535.0f + 0.5f));
        break;
    case PHYS_CHANNEL_SOUND:
    case PHYS_CHANNEL_FLAGGED_SOUND:
        encodeSoundTable(m_pBody->getCommandTable(), kind == PHYS_CHANNEL_FLAGGED_SOUND, list);
        break;
    default:
        break;
    }
}

void CPhysicsTracker::decodeChannels(uint8_t kind, const std::vector<int32_t>& list)
{
    switch (kind)
    {
    case PHYS_CHANNEL_ARG_IDS:
        // Rebuilds the argument list, so the values that belong to it have to be applied
        // afterwards.
        m_arguments.clear();
        for (int32_t value : list)
        {
            STrackArgument argument;
            // Undoes the packing: 29 gives id 7 and kind 1, linear. The shift is unsigned so that
            // a set top bit is not spread into the id.
            argument.argId = static_cast<int32_t>(static_cast<uint32_t>(value) >> 2);
            const uint32_t code = static_cast<uint32_t>(value) & 3;
            argument.flags = code == 1 ? ANIMVAL_LINEAR : code == 2 ? ANIMVAL_CYCLIC : 0;
            m_arguments.push_back(argument);
        }
        break;
    case PHYS_CHANNEL_ARG_VALUES:
        // Ids and values arrive as separate records and may differ in length, so both bounds are
        // checked; arguments without a value keep the one they have.
        for (size_t i = 0; i < m_arguments.size() && i < list.size(); ++i)
        {
            m_arguments[i].previousValue = m_arguments[i].value;
            m_arguments[i].value = static_cast<float>(list[i]) / 65535.0f;
        }
        break;
    case PHYS_CHANNEL_SOUND:
        // On a sampled tick without a record readFrame passes an empty list, which clears the
        // sounds here.
        decodeSoundList(list, m_soundArguments);
        break;
    case PHYS_CHANNEL_FLAGGED_SOUND:
        decodeSoundList(list, m_flaggedSoundArguments);
        break;
    default:
        break;
    }
}

CPhysicsRecorder::CPhysicsRecorder(CRecorderFactorySim* factory) : CRecorder(factory), m_pSim(factory) {}

bool CPhysicsRecorder::isGroundOrNavalVehicleType(int32_t type)
{
    return ::isGroundOrNavalVehicleType(type);
}

// Ground and naval bodies are left out unless the track info asks for ground units. It uses the
// thread and the index unchecked, so callers make sure of both first.
bool CPhysicsRecorder::skipped(int32_t index) const
{
    const CQuickVector<CPhysicsBody*>& list = m_pSim->getThread()->getObjectList();
    return !m_pSim->getTrackInfo().groundUnits && isGroundOrNavalVehicleType(list[index]->getType());
}

// Uses the same skipped test as nextObject, so the count equals the number of bodies the cursor
// stops at.
int32_t CPhysicsRecorder::getObjectCount()
{
    if (!m_pSim->getThread())
        return 0;
    const int32_t size = m_pSim->getThread()->getObjectList().size();
    int32_t count = 0;
    for (int32_t i = 0; i < size; ++i)
        count += skipped(i) ? 0 : 1;
    return count;
}

// Starting at -1 lets nextObject do the first step, so leading skipped bodies are passed over by
// the same code as later ones.
void CPhysicsRecorder::beginEnumeration()
{
    m_iCursor = -1;
    nextObject();
}

void CPhysicsRecorder::nextObject()
{
    if (!m_pSim->getThread())
        return;
    const int32_t size = m_pSim->getThread()->getObjectList().size();
    ++m_iCursor;
    while (m_iCursor < size && skipped(m_iCursor))
        ++m_iCursor;
    // After the last body the cursor stays on the final entry rather than going past it, so the
    // end of the enumeration has to be taken from getObjectCount. For an empty list it becomes -1,
    // and getCurrentObjectId returns -1.
    m_iCursor = std::min(m_iCursor, size - 1);
}

int32_t CPhysicsRecorder::getCurrentObjectId()
{
    const CSimulationThread* thread = m_pSim->getThread();
    if (!thread || m_iCursor < 0 || m_iCursor >= thread->getObjectList().size())
        return -1;
    return thread->getObjectList()[m_iCursor]->getGID();
}

std::unique_ptr<CObjectTracker> CPhysicsRecorder::createTracker(int32_t id)
{
    return std::make_unique<CPhysicsTracker>(this, id);
}

// The body comes first because the tracker needs its id. Without a body a tracker with id -1 is
// still returned; it finds no object, yet its readFrame keeps consuming frames. The body gets a
// plain pointer, and the caller owns the tracker.
std::unique_ptr<CObjectTracker> CPhysicsRecorder::createPlaybackObject()
{
    CTrackBody* body = createPlaybackAs<CTrackBody>(m_pSim->getThread(), TRACK_BODY_CONFIG);
    auto tracker = std::make_unique<CPhysicsTracker>(this, body ? body->getGID() : -1);
    if (body)
        body->setTracker(tracker.get());
    return tracker;
}

void CPhysicsRecorder::removePlaybackObject(std::unique_ptr<CObjectTracker> tracker)
{
    // The body has to let go of the tracker before the tracker is destroyed below. Its queued
    // attachment goes too, because the queue is keyed by the body's address and applyAttachments
    // would use it.
    removePlaybackOf<CTrackBody>(m_pSim->getThread(), tracker.get(), [this](CTrackBody& body) {
        body.setTracker(nullptr);
        m_pendingAttachments.erase(&body);
    });
    tracker.reset();
}

// Attachments are applied after the base class has read the frame, when parents that first appear
// in it can be found by id.
bool CPhysicsRecorder::readFrame()
{
    const bool result = CRecorder::readFrame();
    applyAttachments();
    return result;
}

// One entry per body: a newer request replaces one still waiting, so only the latest parent
// counts.
void CPhysicsRecorder::queueAttachment(CPhysicsBody* body, int32_t parentId, int8_t site)
{
    if (body)
        m_pendingAttachments[body] = SPendingAttachment{parentId, site};
}

// An entry stays queued until its parent's tracker exists, has a body and accepts the child, and
// is tried again after each frame. A parent id of -1 means detach and is finished at once, even
// when the body has no parent.
void CPhysicsRecorder::applyAttachments()
{
    for (auto it = m_pendingAttachments.begin(); it != m_pendingAttachments.end();)
    {
        CPhysicsBody* body = it->first;
        const SPendingAttachment pending = it->second;
        bool done = false;
        if (pending.parentId == -1)
        {
            if (CPhysicsBody* parent = body->getParent())
                parent->detachChild(body);
            done = true;
        }
        else if (auto* tracker = dynamic_cast<CPhysicsTracker*>(getPlayTracker(pending.parentId)))
        {
            if (CPhysicsBody* parent = tracker->getBody())
                done = parent->attachChild(body, pending.site);
        }
        // erase returns the following entry, so the loop goes on correctly after removing the
        // current one.
        it = done ? m_pendingAttachments.erase(it) : std::next(it);
    }
}
} // namespace SimulationSystem
