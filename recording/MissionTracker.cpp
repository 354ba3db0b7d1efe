#include "recording/MissionTracker.h"

#include <algorithm>
#include <cmath>

#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"
#include "platform/common/CfgReader.h"
#include "base/TrackFormat.h"
#include "platform/core/LimitedInt.h"
#include "platform/mission/DamageableStatic.h"
#include "platform/mission/Mission.h"
#include "platform/sound/Sound.h"
#include "recording/LittleEndian.h"
#include "recording/PlaybackObjects.h"
#include "recording/RecorderFactorySim.h"
#include "simulation/GameMission.h"
#include "simulation/SimulationThread.h"
#include "world/TerrainArray.h"

namespace SimulationSystem
{
namespace
{
// The mission object types whose damage a track keeps, in file order.
constexpr int32_t DAMAGE_TYPES[] = {MissionManagerSpace::OT_BLOCK, MissionManagerSpace::OT_BRIDGE,
                                    MissionManagerSpace::OT_AIRFIELD};
constexpr int32_t OUT_MSG_VIEW_COALITION = 44;
constexpr float STATIC_DAMAGE_SCALE = 32767.0f;
constexpr size_t MAX_GROUP_COUNT = 65535;

size_t bytesLeft(const CMemStream& stream) { return stream.GetSize() - stream.GetPointer(); }

uint8_t levelByte(float level)
{
    return core::limitedInt<uint8_t>(std::clamp(level, 0.0f, 1.0f) * 255.0f);
}

// Walks the statics of one type in the library's order.
template <class F>
void forEachStatic(MissionManagerSpace::MissionManager& manager, int32_t type, F f)
{
    for (int32_t i = 0; i < manager.getObjectCount(); ++i)
    {
        MissionManagerSpace::MissionObject* object = manager.getObjectByIndex(i);
        if (!object || object->getType() != type)
            continue;
        if (MissionManagerSpace::MDamageableStatic* placed = MissionManagerSpace::asDamageableStatic(object))
            f(*placed);
    }
}
} // namespace

void SMissionInit::write(CMemStream& stream) const
{
    streamPut(stream, playerCountry);
}

void SMissionInit::read(CMemStream& stream)
{
    if (stream.GetSize() - stream.GetPointer() >= sizeof(playerCountry))
        streamGet(stream, playerCountry);
}

CMissionTracker::TDamageDump CMissionTracker::collectDamage(MissionManagerSpace::MissionManager& manager)
{
    TDamageDump dump(std::size(DAMAGE_TYPES));
    manager.lockObjects();
    for (size_t t = 0; t < std::size(DAMAGE_TYPES); ++t)
        forEachStatic(manager, DAMAGE_TYPES[t], [&](MissionManagerSpace::MDamageableStatic& placed) {
            if (!placed.hasDamagedObjects())
                return;
            TDamageItems& items = dump[t][placed.getId()];
            for (int32_t part = 0; part < MissionManagerSpace::MDamageableStatic::kPartCount; ++part)
                if (placed.getDamageLevel(part) > 0)
                    items.emplace_back(static_cast<uint16_t>(part), levelByte(placed.getDamageLevel(part)));
        });
    manager.unlockObjects();
    return dump;
}

void CMissionTracker::applyDamage(MissionManagerSpace::MissionManager& manager, const TDamageDump& dump)
{
    manager.lockObjects();
    for (size_t t = 0; t < std::size(DAMAGE_TYPES) && t < dump.size(); ++t)
        forEachStatic(manager, DAMAGE_TYPES[t], [&](MissionManagerSpace::MDamageableStatic& placed) {
            auto listed = dump[t].find(placed.getId());
            if (placed.hasDamagedObjects())
                for (int32_t part = 0; part < MissionManagerSpace::MDamageableStatic::kPartCount; ++part)
                    placed.setDamageLevel(part, 0.0f);
            if (listed != dump[t].end())
                for (const auto& [part, level] : listed->second)
                    placed.setDamageLevel(part, level / 255.0f);
        });
    manager.unlockObjects();
}

std::vector<CMissionTracker::SRotationChange> CMissionTracker::collectRotationChanges(
    MissionManagerSpace::MissionManager& manager)
{
    std::vector<SRotationChange> changes;
    const MissionManagerSpace::CDBForest* forest = manager.getDBForest();
    if (!forest)
        return changes;
    const auto& blocks = forest->getTreeRotations();
    for (auto it = m_rotationCopy.begin(); it != m_rotationCopy.end();)
        it = blocks.count(it->first) ? std::next(it) : m_rotationCopy.erase(it);
    for (const auto& [key, rotations] : blocks)
    {
        std::vector<uint32_t>& copy = m_rotationCopy[key];
        copy.resize(rotations.angles.size(), 0);
        const uint32_t column = static_cast<uint32_t>(key) & 0xFFFF;
        const uint32_t row = static_cast<uint32_t>(key >> 32) & 0xFFFF;
        const size_t trees = std::min<size_t>(rotations.angles.size(), 65536);
        for (size_t i = 0; i < trees; ++i)
            if (rotations.angles[i] != copy[i])
            {
                changes.push_back({column | row << 16, rotations.angles[i], static_cast<uint16_t>(i)});
                copy[i] = rotations.angles[i];
            }
    }
    return changes;
}

void CMissionTracker::applyRotationChanges(MissionManagerSpace::MissionManager& manager, CMemStream& stream,
                                           uint16_t count)
{
    MissionManagerSpace::CDBForest* forest = manager.getDBForest();
    MissionManagerSpace::SDBTreeRotations* rotations = nullptr;
    uint32_t lastBlock = 0;
    for (uint16_t i = 0; i < count; ++i)
    {
        uint32_t block = 0, angle = 0;
        uint8_t low = 0, high = 0, padding[2];
        if (!streamGet(stream, block) || !streamGet(stream, angle) || !streamGet(stream, low) ||
            !streamGet(stream, high) || stream.Read(padding, 1, 2) != 2)
            return;
        if (!forest)
            continue;
        if (i == 0 || block != lastBlock)
        {
            const int32_t column = static_cast<int32_t>(block & 0xFFFF);
            const int32_t row = static_cast<int32_t>(block >> 16);
            forest->getCachedBlock(column, row, true);
            rotations = forest->getBlockTreeRot(column, row, true);
        }
        lastBlock = block;
        if (rotations)
            rotations->setAngle(low | high << 8, angle);
    }
}

MissionManagerSpace::MissionManager* CMissionTracker::missionManager() const
{
    ISimulationHost* host = getRecorder()->getFactory()->getHost();
    return host ? host->getMissionManager() : nullptr;
}

CSimulationThread* CMissionTracker::thread() const
{
    const auto* sim = dynamic_cast<const CRecorderFactorySim*>(getRecorder()->getFactory());
    return sim ? sim->getThread() : nullptr;
}

CMissionTracker::~CMissionTracker()
{
    freeMessages(m_messages);
}

void CMissionTracker::collectGroundImages(std::vector<int32_t>& made, std::vector<int32_t>& gone)
{
    CSimulationThread* owner = thread();
    const auto* terrain = owner ? dynamic_cast<const CTerrainArray*>(owner->getTerrainArray()) : nullptr;
    const std::vector<int32_t> none;
    const std::vector<int32_t>& now = terrain ? terrain->getGroundMarks() : none;
    for (auto it = m_groundImageIds.begin(); it != m_groundImageIds.end();)
        if (std::find(now.begin(), now.end(), *it) == now.end())
        {
            gone.push_back(*it);
            it = m_groundImageIds.erase(it);
        }
        else
            ++it;
    for (int32_t id : now)
        if (m_groundImageIds.insert(id).second)
            made.push_back(id);
}

void CMissionTracker::writeMessages(CMemStream& stream)
{
    const size_t count = std::min(m_messages.size(), MAX_GROUP_COUNT);
    streamPut(stream, static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i)
    {
        const SStructMessage& message = m_messages[i];
        const uint32_t length = message.data && message.size > 0 ? static_cast<uint32_t>(message.size) : 0;
        streamPut(stream, static_cast<uint32_t>(message.kind));
        streamPut(stream, static_cast<uint32_t>(message.param1));
        streamPut(stream, static_cast<uint32_t>(message.param2));
        streamPut(stream, length);
        if (length)
            stream.Write(message.data, 1, length);
    }
    freeMessages(m_messages);
}

void CMissionTracker::writeStaticDamage(CMemStream& stream)
{
    m_staticDamageCopy = m_pMission->getStaticDamageMap();
    const size_t count = std::min(m_staticDamageCopy.size(), MAX_GROUP_COUNT);
    streamPut(stream, static_cast<uint16_t>(count));
    size_t written = 0;
    for (const auto& [key, level] : m_staticDamageCopy)
    {
        if (written++ == count)
            break;
        streamPut(stream, key.first);
        streamPut(stream, key.second);
        streamPut<uint16_t>(stream, 0);
        streamPut(stream, static_cast<int16_t>(std::trunc(
                              std::clamp(level * STATIC_DAMAGE_SCALE, -STATIC_DAMAGE_SCALE, STATIC_DAMAGE_SCALE))));
    }
}

void CMissionTracker::writeGroundImages(CMemStream& stream, const std::vector<int32_t>& made)
{
    MissionManagerSpace::MissionManager* manager = missionManager();
    const size_t count = std::min(made.size(), MAX_GROUP_COUNT);
    streamPut(stream, static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i)
    {
        const MissionManagerSpace::MissionObject* object = manager ? manager->getObjectByID(made[i]) : nullptr;
        const auto* placed = dynamic_cast<const MissionManagerSpace::CommonMissionObject*>(object);
        // A ground image made by name keeps its model in its name.
        const std::string model = placed && !placed->getModelFilename().empty() ? placed->getModelFilename()
                                  : object                                      ? object->getName()
                                                                                : std::string();
        streamPut(stream, made[i]);
        streamPutText(stream, model, 255, false);
        for (int k = 0; k < 3; ++k)
            streamPut(stream, object ? object->getPosition()[k] : 0.0);
        for (int k = 0; k < 3; ++k)
            streamPut(stream, static_cast<float>(object ? object->getOrientation()[k] : 0.0));
    }
}

bool CMissionTracker::readMessages(CMemStream& stream)
{
    uint16_t count = 0;
    if (!streamGet(stream, count))
        return false;
    for (uint16_t i = 0; i < count; ++i)
    {
        uint32_t kind = 0, first = 0, second = 0, length = 0;
        if (!streamGet(stream, kind) || !streamGet(stream, first) || !streamGet(stream, second) ||
            !streamGet(stream, length) || length > bytesLeft(stream))
            return false;
        std::vector<uint8_t> payload(length);
        if (length && stream.Read(payload.data(), 1, length) != length)
            return false;
        SStructMessage message;
        message.kind = static_cast<int32_t>(kind);
        message.param1 = static_cast<int32_t>(first);
        message.param2 = static_cast<int32_t>(second);
        message.size = static_cast<int32_t>(length);
        message.data = length ? payload.data() : nullptr; // the queue copies the block
        PostOutMessage(message);
    }
    return true;
}

bool CMissionTracker::readStaticDamage(CMemStream& stream)
{
    uint16_t count = 0;
    if (!streamGet(stream, count))
        return false;
    MissionManagerSpace::MissionManager* manager = missionManager();
    if (manager)
        manager->lockObjects();
    bool whole = true;
    for (uint16_t i = 0; i < count && whole; ++i)
    {
        int32_t id = 0;
        int16_t part = 0, level = 0;
        uint16_t padding = 0;
        whole = streamGet(stream, id) && streamGet(stream, part) && streamGet(stream, padding) &&
                streamGet(stream, level);
        if (whole && manager)
            if (auto* placed = MissionManagerSpace::asDamageableStatic(manager->getObjectByID(id)))
                placed->setDamageLevel(part, level / STATIC_DAMAGE_SCALE);
    }
    if (manager)
        manager->unlockObjects();
    return whole;
}

bool CMissionTracker::readGroundImages(CMemStream& stream)
{
    uint16_t count = 0;
    if (!streamGet(stream, count))
        return false;
    MissionManagerSpace::MissionManager* manager = missionManager();
    for (uint16_t i = 0; i < count; ++i)
    {
        int32_t id = 0;
        std::string model;
        double position[3];
        float orientation[3];
        if (!streamGet(stream, id) || !streamGetText(stream, model, 255, false))
            return false;
        for (double& value : position)
            if (!streamGet(stream, value))
                return false;
        for (float& value : orientation)
            if (!streamGet(stream, value))
                return false;
        const double angles[3] = {orientation[0], orientation[1], orientation[2]};
        const MissionManagerSpace::MissionObject* made =
            manager ? CGameMission::createMissionStatic(*manager, MISSION_GROUND_IMAGE_TYPE, model, position, angles)
                    : nullptr;
        m_createdStatics[id] = made ? made->getId() : -1;
    }
    return true;
}

bool CMissionTracker::readGroundImagesGone(CMemStream& stream)
{
    uint16_t count = 0;
    if (!streamGet(stream, count))
        return false;
    CSimulationThread* owner = thread();
    for (uint16_t i = 0; i < count; ++i)
    {
        int32_t id = 0;
        if (!streamGet(stream, id))
            return false;
        const auto found = m_createdStatics.find(id);
        if (found == m_createdStatics.end())
            continue;
        if (owner && found->second != -1)
            owner->removeMissionStatic(found->second);
        m_createdStatics.erase(found);
    }
    return true;
}

void CMissionTracker::removeCreatedStatics()
{
    if (CSimulationThread* owner = thread())
        for (const auto& [recorded, made] : m_createdStatics)
            if (made != -1)
                owner->removeMissionStatic(made);
    m_createdStatics.clear();
}

void CMissionTracker::setupChannels()
{
    addChannel(MISSION_CHANNEL_SOUND, 2, MISSION_SOUND_PERIOD);
}

bool CMissionTracker::attach(CMemStream* initRecord)
{
    CObjectTracker::attach(initRecord);
    m_pMission = dynamic_cast<CGameMission*>(getObject());
    if (initRecord)
        if (auto* playback = dynamic_cast<CTrackMission*>(getObject()))
            playback->setTracker(this);
    return true;
}

void CMissionTracker::onObjectBound()
{
    m_pMission = dynamic_cast<CGameMission*>(getObject());
    if (!m_pMission)
        return;
    // The local player's country: that of the body the player sits in.
    m_init.playerCountry = -1;
    if (const CQuickVector<CPhysicsBody*>* bodies = m_pMission->getOwner()->getBodyList())
        for (CPhysicsBody* body : *bodies)
            if (body->hasPlayerFocus())
            {
                m_init.playerCountry = static_cast<int16_t>(body->getRootBody()->getAttr().m_CountryID);
                break;
            }
}

int32_t CMissionTracker::writeState(CMemStream& stream)
{
    if (!m_pMission)
        return 0;
    uint8_t flags = 0;
    freeMessages(m_messages);
    m_pMission->getTrackMessages().PeekOutMessages(m_messages);
    if (!m_messages.empty())
        flags |= MISSION_MESSAGES;
    if (m_pMission->getStaticDamageMap() != m_staticDamageCopy)
        flags |= MISSION_STATIC_DAMAGE;
    TDamageDump dump;
    if (MissionManagerSpace::MissionManager* manager = missionManager())
    {
        dump = collectDamage(*manager);
        if (m_iFramesWritten == 0 || dump != m_damageCopy)
            flags |= MISSION_DAMAGED_STATICS;
    }
    else if (m_iFramesWritten == 0)
    {
        dump.resize(std::size(DAMAGE_TYPES));
        flags |= MISSION_DAMAGED_STATICS;
    }
    std::vector<int32_t> imagesMade, imagesGone;
    collectGroundImages(imagesMade, imagesGone);
    if (!imagesMade.empty())
        flags |= MISSION_GROUND_IMAGES_MADE;
    if (!imagesGone.empty())
        flags |= MISSION_GROUND_IMAGES_GONE;
    std::vector<SRotationChange> rotations;
    if (MissionManagerSpace::MissionManager* manager = missionManager())
        rotations = collectRotationChanges(*manager);
    if (!rotations.empty())
        flags |= MISSION_TREE_ROTATIONS;
    streamPut(stream, flags);
    if (flags & MISSION_MESSAGES)
        writeMessages(stream);
    if (flags & MISSION_STATIC_DAMAGE)
        writeStaticDamage(stream);
    if (flags & MISSION_DAMAGED_STATICS)
    {
        for (const auto& statics : dump)
        {
            streamPut(stream, static_cast<uint16_t>(statics.size()));
            for (const auto& [id, items] : statics)
            {
                streamPut(stream, id);
                streamPut(stream, static_cast<uint16_t>(items.size()));
                for (const auto& [part, level] : items)
                {
                    streamPut(stream, part);
                    streamPut(stream, level);
                }
            }
        }
        m_damageCopy = dump;
    }
    if (flags & MISSION_GROUND_IMAGES_MADE)
        writeGroundImages(stream, imagesMade);
    if (flags & MISSION_GROUND_IMAGES_GONE)
    {
        const size_t count = std::min(imagesGone.size(), MAX_GROUP_COUNT);
        streamPut(stream, static_cast<uint16_t>(count));
        for (size_t i = 0; i < count; ++i)
            streamPut(stream, imagesGone[i]);
    }
    if (flags & MISSION_TREE_ROTATIONS)
    {
        const size_t count = std::min(rotations.size(), MAX_GROUP_COUNT);
        streamPut(stream, static_cast<uint16_t>(count));
        for (size_t i = 0; i < count; ++i)
        {
            streamPut(stream, rotations[i].block);
            streamPut(stream, rotations[i].angle);
            // The index's high byte rides in the first padding byte, so
            // that trees 256 and above keep their own index.
            streamPut(stream, static_cast<uint8_t>(rotations[i].tree & 0xFF));
            streamPut(stream, static_cast<uint8_t>(rotations[i].tree >> 8));
            streamPut<uint16_t>(stream, 0);
        }
    }
    SMissionClock clock;
    float hours = 0;
    if (ISimulationHost* host = getRecorder()->getFactory()->getHost(); host && host->getMissionClock(clock))
        hours = static_cast<float>(clock.hour) + clock.minute / 60.0f + clock.seconds / 3600.0f;
    streamPut(stream, hours);
    ++m_iFramesWritten;
    return flags ? static_cast<int32_t>(stream.GetSize()) : 0;
}

void CMissionTracker::readState(CMemStream& stream)
{
    if (!getObject() || stream.GetSize() == 0)
        return;
    uint8_t flags = 0;
    if (!streamGet(stream, flags))
        return;
    if ((flags & MISSION_MESSAGES) && !readMessages(stream))
        return;
    if ((flags & MISSION_STATIC_DAMAGE) && !readStaticDamage(stream))
        return;
    if (flags & MISSION_DAMAGED_STATICS)
    {
        TDamageDump dump(std::size(DAMAGE_TYPES));
        for (auto& statics : dump)
        {
            uint16_t count = 0;
            if (!streamGet(stream, count))
                return;
            for (uint16_t i = 0; i < count; ++i)
            {
                int32_t id = 0;
                uint16_t items = 0;
                if (!streamGet(stream, id) || !streamGet(stream, items))
                    return;
                TDamageItems& list = statics[id];
                for (uint16_t k = 0; k < items; ++k)
                {
                    uint16_t part = 0;
                    uint8_t level = 0;
                    if (!streamGet(stream, part) || !streamGet(stream, level))
                        return;
                    list.emplace_back(part, level);
                }
            }
        }
        if (MissionManagerSpace::MissionManager* manager = missionManager())
            applyDamage(*manager, dump);
    }
    if ((flags & MISSION_GROUND_IMAGES_MADE) && !readGroundImages(stream))
        return;
    if ((flags & MISSION_GROUND_IMAGES_GONE) && !readGroundImagesGone(stream))
        return;
    if (flags & MISSION_TREE_ROTATIONS)
    {
        uint16_t count = 0;
        if (!streamGet(stream, count))
            return;
        MissionManagerSpace::MissionManager* manager = missionManager();
        if (manager)
            applyRotationChanges(*manager, stream, count);
        else
            stream.Seek(stream.GetPointer() + 12u * count);
    }
    float hours = 0;
    if (streamGet(stream, hours))
        m_fLandscapeTime = hours;
}

float CMissionTracker::takeLandscapeTime()
{
    const float time = m_fLandscapeTime;
    m_fLandscapeTime = -1;
    return time;
}

void CMissionTracker::encodeChannels(uint8_t kind, std::vector<int32_t>& list)
{
    if (kind != MISSION_CHANNEL_SOUND || !m_pMission)
        return;
    TTrackArguments picked;
    for (const SIndicatorEntry& entry : m_pMission->getIndicatorMap().entries())
        if (entry.id >= CMD_SOUND_BASE && entry.id <= CMD_SOUND_LAST)
            picked.push_back({entry.id, entry.value, 0.0f, entry.flags});
    encodeSoundList(picked, list);
}

void CMissionTracker::decodeChannels(uint8_t kind, const std::vector<int32_t>& list)
{
    if (kind == MISSION_CHANNEL_SOUND)
        decodeSoundList(list, m_soundArguments);
}

CMissionRecorder::CMissionRecorder(CRecorderFactorySim* factory) : CRecorder(factory), m_pSim(factory) {}

int32_t CMissionRecorder::getObjectCount()
{
    const CSimulationThread* thread = m_pSim->getThread();
    return thread && thread->getMissionObject() ? 1 : 0;
}

int32_t CMissionRecorder::getCurrentObjectId()
{
    const CSimulationThread* thread = m_pSim->getThread();
    return thread && thread->getMissionObject() ? thread->getMissionObject()->getGID() : -1;
}

std::unique_ptr<CObjectTracker> CMissionRecorder::createTracker(int32_t id)
{
    return std::make_unique<CMissionTracker>(this, id);
}

std::unique_ptr<CObjectTracker> CMissionRecorder::createPlaybackObject()
{
    const CTrackMission* mission = createPlaybackAs<CTrackMission>(m_pSim->getThread(), TRACK_MISSION_CONFIG);
    return std::make_unique<CMissionTracker>(this, mission ? mission->getGID() : -1);
}

void CMissionRecorder::removePlaybackObject(std::unique_ptr<CObjectTracker> tracker)
{
    removePlaybackOf<CTrackMission>(m_pSim->getThread(), tracker.get(),
                                    [](CTrackMission& mission) { mission.setTracker(nullptr); });
    tracker.reset();
}

CTrackMission::CTrackMission(int32_t gid, ISimulationHost* owner) : CSimulated(gid, owner, GOT_TRACK) {}

CTrackMission::~CTrackMission() = default;

bool CTrackMission::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (!CSimulated::init(reader, attributes))
        return false;
    const char* script = reader ? reader->GetVarString("sound_script", "") : "";
    if (script && *script)
        if (SoundEngine::ISoundManager* sounds = getOwner()->getSoundManager())
            m_pSound = sounds->getSoundObject(script);
    return true;
}

bool CTrackMission::uninit()
{
    if (m_pSound)
        if (SoundEngine::ISoundManager* sounds = getOwner()->getSoundManager())
            sounds->releaseSoundObject(m_pSound);
    m_pSound = nullptr;
    if (m_pTracker)
        m_pTracker->removeCreatedStatics();
    return CSimulated::uninit();
}

void CTrackMission::simulate(float timeStep)
{
    CSimulated::simulate(timeStep);
    ISimulationHost* host = getOwner();
    if (m_iTicks == 0 && m_pTracker)
    {
        // The playback shows the recorded player's side.
        int16_t coalition = 0;
        if (MissionManagerSpace::MissionManager* manager = host->getMissionManager())
            if (const MissionManagerSpace::Mission* mission = manager->getMission())
                coalition = mission->getMissionCountryCoalition(m_pTracker->getInit().playerCountry);
        SStructMessage message;
        message.kind = OUT_MSG_VIEW_COALITION;
        message.param1 = coalition;
        host->postOutMessage(message);
    }
    if (m_pTracker)
    {
        // The recorded mission messages reach the game in their order.
        std::vector<SStructMessage> messages;
        m_pTracker->PeekOutMessages(messages);
        for (const SStructMessage& message : messages)
            host->postOutMessage(message);
        freeMessages(messages);
        for (const STrackArgument& argument : m_pTracker->getSoundArguments())
            m_soundVars.set(argument.argId, argument.value, argument.flags);
        SoundEngine::ISoundManager* sounds = host->getSoundManager();
        m_soundVars.applySoundVariables(m_pSound, sounds);
        const float time = m_pTracker->takeLandscapeTime();
        if (time > -0.001f)
            m_fTimeOfDay = time;
    }
    ++m_iTicks;
}
} // namespace SimulationSystem
