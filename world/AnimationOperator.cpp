// The animation operator: its character and sounds, the play requests
// through body commands, the file record of slot 2, moves to waypoints and
// the render state; and its command monitor.
#include "world/AnimationOperator.h"

#include "world/DataPath.h"
#include "world/MissionCommand.h"

#include "characters/CharacterAnimator.h"

#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/core/GlobalError.h"
#include "platform/math/Angles.h"
#include "platform/math/Transform.h"
#include "platform/net/NetPacket.h"
#include "platform/sound/Sound.h"
#include "platform/win/Rand.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// Each play request uses a pair of commands: the hash command says what to play, and the random
// command changes with each request and so triggers it. onCommandChanged reacts to the random one
// alone.
constexpr int32_t kCmdAnimationRandom = 1;
constexpr int32_t kCmdAnimationHash = 2;
constexpr int32_t kCmdSoundRandom = 5003;
constexpr int32_t kCmdSoundHash = 5004;
// The play commands: dispatched to onCommandChanged, send-period class 8.
constexpr uint16_t kPlayCommandFlags = CMD_DISPATCHED | (8 << 2);
constexpr double kTwoPi = 6.2831854820251465; // 2 pi as a float, the angles' wrap
constexpr double kArrived = 0.00001;       // m
// The offsets chain up to the whole record: the character file fills bytes 4 to 259, the
// default-sound byte is 260 and the sound file runs from 261 to 515, 516 bytes in all. Moving one
// of them changes what the other peers read.
constexpr size_t kCharacterFileOffset = 4; // in the file record
constexpr size_t kCharacterFileSize = 256;
constexpr size_t kDefaultSoundOffset = kCharacterFileOffset + kCharacterFileSize;
constexpr size_t kSoundFileOffset = kDefaultSoundOffset + 1;
constexpr size_t kSoundFileSize = 255;
constexpr size_t kModelPathSize = 80;
constexpr size_t kMaxHashedName = 511;
constexpr const char* kSoundError = "SimulationSystem::CAnimationOperator::createSoundObject";
constexpr const char* kFileError = "SimulationSystem::CAnimationOperator::setFiles";

// Offsets of the command record.
constexpr size_t kCommandKind = 4, kCommandFlag = 8, kCommandText = 21, kCommandTextEnd = 148;
constexpr size_t kCommandPoint = 21, kCommandAngles = 45, kCommandValue = 57, kCommandSpeed = 59;
constexpr size_t kCommandSize = 152;

// Gives 0.1 for a draw of 0 and 0.6 for 32767. The value is never 0, which init gives the random
// commands, so the first request differs from the starting state.
float freshRandom()
{
    return 0.1f + static_cast<float>(win::rand()) / 65534.0f;
}

// Stops at the first zero byte or at the field's end, so a field filled to its last byte is read
// without running on.
std::string recordText(const uint8_t* bytes, size_t size)
{
    size_t length = 0;
    while (length < size && bytes[length])
        ++length;
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

// Clears the whole field first so that no bytes of a longer earlier text remain, then copies at
// most size - 1 bytes, which keeps the last one as terminator. The size must be at least 1, as
// size - 1 would wrap round for 0.
void putRecordText(uint8_t* bytes, size_t size, const std::string& text)
{
    std::memset(bytes, 0, size);
    std::memcpy(bytes, text.data(), std::min(text.size(), size - 1));
}

// Gate for file names from the mission and from other peers alike, since both reach the same two
// setters. A refused name is reported and leaves the caller's state unchanged.
bool acceptPath(const std::string& path)
{
    if (isDataPath(path))
        return true;
    CGlobalError::ms_pErr->message(kFileError, "\"%s\" is no file of the game's data; it is not loaded", path.c_str());
    return false;
}

double wrapAngle(double angle)
{
    angle = std::fmod(angle, kTwoPi);
    if (angle < 0)
        angle += kTwoPi;
    // A tiny negative angle plus a full turn can round to exactly kTwoPi; it counts as 0 to keep
    // the upper bound open.
    return angle >= kTwoPi ? 0.0 : angle;
}

// The turn from c to t the short way round.
double shortTurn(double c, double t)
{
    // From 6.0 to 0.2 the plain difference is -5.8; adding a full turn gives about 0.483, a small
    // turn forward through zero. At most one turn is added or taken away, which is enough while
    // both angles lie within a single turn.
    double delta = t - c;
    if (t > c && delta > Math::kPi)
        delta -= 2 * Math::kPi;
    else if (t < c && c - t >= Math::kPi)
        delta += 2 * Math::kPi;
    return delta;
}
} // namespace

// Fills the text and the numbers from the same bytes whatever the kind is, so the caller must use
// just the fields that belong to its kind. The copies go through memcpy because offsets such as 21
// and 45 are not aligned for their types.
SAnimationCommand SAnimationCommand::read(const SScenarioMessage& record)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    SAnimationCommand command;
    std::memcpy(&command.kind, bytes + kCommandKind, sizeof command.kind);
    command.flag = bytes[kCommandFlag];
    command.text = recordText(bytes + kCommandText, kCommandTextEnd - kCommandText);
    std::memcpy(command.point, bytes + kCommandPoint, sizeof command.point);
    std::memcpy(command.angles, bytes + kCommandAngles, sizeof command.angles);
    std::memcpy(&command.value, bytes + kCommandValue, sizeof command.value);
    std::memcpy(&command.speed, bytes + kCommandSpeed, sizeof command.speed);
    return command;
}

void SAnimationCommand::write(uint8_t out[152]) const
{
    std::memset(out, 0, kCommandSize);
    std::memcpy(out + kCommandKind, &kind, sizeof kind);
    out[kCommandFlag] = flag;
    // A text takes precedence: writing the numbers as well would overwrite its first 42 bytes. A
    // command with a text thus loses its point, angles, value and speed here.
    if (!text.empty())
        putRecordText(out + kCommandText, kCommandTextEnd - kCommandText, text);
    else
    {
        std::memcpy(out + kCommandPoint, point, sizeof point);
        std::memcpy(out + kCommandAngles, angles, sizeof angles);
        std::memcpy(out + kCommandValue, &value, sizeof value);
        std::memcpy(out + kCommandSpeed, &speed, sizeof speed);
    }
}

// Case does not matter: "A" and "a" both give 0x050C5D7E before the mask and 0x5D7E after it.
// Peers exchange this number instead of the name, so a change here must reach all of them at once.
uint16_t animationOperatorHash(const std::string& name)
{
    uint32_t hash = 2166136261u;
    const size_t length = std::min(name.size(), kMaxHashedName);
    // The multiplication comes before the exclusive or; swapping them gives other hashes. The cast
    // to unsigned char keeps tolower defined for characters above 127.
    for (size_t i = 0; i < length; ++i)
        hash = (hash * 16777619u) ^ static_cast<uint8_t>(std::tolower(static_cast<unsigned char>(name[i])));
    return static_cast<uint16_t>(hash & 0x7FFF);
}

CAnimationOperator::CAnimationOperator(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CPhysicsBody(gid, networkType, owner, GOT_ANIMATIONOPERATOR)
{
    // The -1 below fills the head of the file record. The setters write from byte 4 onward and
    // leave it alone.
    addImageAttributes(parseImageAttribute("IA_NOCLIP") | parseImageAttribute("IA_NOMINZ"));
    const int32_t none = -1;
    std::memcpy(m_FileRecord, &none, sizeof none);
}

// Defined here and not in the header, where CCharacterAnimator is merely declared: the unique_ptr
// needs the complete type to delete it. The sound object is given back in uninit.
CAnimationOperator::~CAnimationOperator() = default;

bool CAnimationOperator::init(CFGREADER* config, const SObjectAttr& attributes)
{
    if (!CPhysicsBody::init(config, attributes))
        return false;
    m_bMoving = false;
    m_dTargetSpeed = m_dSpeed = m_dAcceleration = 0;
    for (int i = 0; i < 3; ++i)
        m_Position[i] = m_TargetPosition[i] = m_Angles[i] = m_TargetAngles[i] = m_TurnRates[i] = 0;
    // The four commands exist with value 0 and the play flags before the first request arrives.
    for (int32_t id : {kCmdAnimationRandom, kCmdAnimationHash, kCmdSoundRandom, kCmdSoundHash})
        setCommand(id, 0.0f, kPlayCommandFlags);
    // Without a character there is nothing to hit, so queries pass over the operator until
    // loadCharacter lifts this.
    setSkipInQueries(true);
    addImageAttributes(parseImageAttribute("IA_BLENDINGANIM"));
    return true;
}

// The sound object belongs to the sound manager, so it is released there and not deleted. The
// pointer is cleared even when no manager can be reached, and the base is taken down last because
// the owner is still needed before.
bool CAnimationOperator::uninit()
{
    m_pAnimator.reset();
    if (m_pSound)
    {
        if (SoundEngine::ISoundManager* sound = getOwner() ? getOwner()->getSoundManager() : nullptr)
            sound->releaseSoundObject(m_pSound);
        m_pSound = nullptr;
    }
    return CPhysicsBody::uninit();
}

void CAnimationOperator::setEnabled(bool enabled)
{
    CPhysicsBody::setEnabled(enabled);
    setSkipInQueries(!enabled);
    // With the default sound set m_sSoundFile holds the name of one sound in that set and not a
    // file, so it can be switched on and off together with the operator.
    if (m_pSound && m_bDefaultSounds)
        m_pSound->switchSound(m_sSoundFile.c_str(), enabled);
}

void CAnimationOperator::registerPackets()
{
    CPhysicsBody::registerPackets();
    registerPacketSlot(ANIMATION_OPERATOR_SLOT_FILES, this, &CAnimationOperator::readFiles,
                       ANIMATION_OPERATOR_FILES_PACKET_TYPE, false);
}

// Sets the operator's own position and leaves a running move active: update measures the way to
// the target anew in each step, so the move goes on from the new place.
void CAnimationOperator::setPosition(const double position[3])
{
    for (int i = 0; i < 3; ++i)
        m_Position[i] = position[i];
}

// Uses the first three values as angles and ignores the fourth. They are stored as given; wrapping
// follows when a move updates them.
void CAnimationOperator::setOrientation(const float angles[4])
{
    for (int i = 0; i < 3; ++i)
        m_Angles[i] = angles[i];
}

std::string CAnimationOperator::modelPathOf(const std::string& characterFile)
{
    // A name such as "actors/man.chr" gives "actors/man.mgm", and a name without a dot simply gets
    // the ending. The cut below shortens an overlong path from its end, so the ending goes first.
    const size_t dot = characterFile.rfind('.');
    std::string path = (dot == std::string::npos ? characterFile : characterFile.substr(0, dot)) + ".mgm";
    // The image's name field holds 79 characters.
    if (path.size() > kModelPathSize - 1)
        path.resize(kModelPathSize - 1);
    return path;
}

void CAnimationOperator::setCharacterFile(const std::string& fileName)
{
    // A refused path returns before m_bCharacterSet is set, so a later valid name can still take
    // effect.
    if (m_bCharacterSet || !acceptPath(fileName))
        return;
    m_sCharacterFile = fileName;
    loadCharacter();
    m_bCharacterSet = true;
    // The record must hold the name before sendFiles, which sends the record and not the member
    // strings.
    putRecordText(m_FileRecord + kCharacterFileOffset, kCharacterFileSize, m_sCharacterFile);
    sendFiles();
}

// Swaps in the model derived from the file name, builds the animator and fills the two name tables
// that play requests need. An empty name leaves the operator without an animator.
void CAnimationOperator::loadCharacter()
{
    if (m_sCharacterFile.empty())
        return;
    replaceVisualImages(modelPathOf(m_sCharacterFile).c_str());
    m_pAnimator = std::make_unique<CCharacterAnimator>(m_sCharacterFile.c_str());
    // There is a model now, so queries may find the operator.
    setSkipInQueries(false);
    for (const std::string& name : m_pAnimator->getAnimationNames())
    {
        const uint16_t hash = animationOperatorHash(name);
        // When two names share a hash, emplace keeps the first under that hash, while both names
        // still map to it. A request for the second then plays the first.
        m_AnimationNames.emplace(hash, name);
        m_AnimationHashes.emplace(name, hash);
    }
}

void CAnimationOperator::setSoundFile(const std::string& fileName, bool useDefault)
{
    // The path check is skipped for the default set, because the text is then a sound's name and
    // the script to load is the fixed default one.
    if (m_bSoundSet || (!useDefault && !acceptPath(fileName)))
        return;
    m_sSoundFile = fileName;
    m_bDefaultSounds = useDefault;
    createSoundObject(useDefault ? ANIMATION_OPERATOR_DEFAULT_SOUNDS : m_sSoundFile.c_str());
    // The choice is final even if no sound object came of it, for example without a sound manager.
    m_bSoundSet = true;
    m_FileRecord[kDefaultSoundOffset] = useDefault ? 1 : 0;
    putRecordText(m_FileRecord + kSoundFileOffset, kSoundFileSize, m_sSoundFile);
    sendFiles();
}

// Gets the sound object from the owner's sound manager and tabulates its sounds by hash and by
// name, as loadCharacter does for animations. An empty name, no owner or no manager leaves the
// operator silent.
void CAnimationOperator::createSoundObject(const char* name)
{
    if (!name || !*name)
        return;
    if (m_pSound)
    {
        // A second sound object would leak the first: reported, nothing changes.
        CGlobalError::ms_pErr->message(kSoundError, "the operator already has its sound object; \"%s\" is not made",
                                       name);
        return;
    }
    SoundEngine::ISoundManager* sound = getOwner() ? getOwner()->getSoundManager() : nullptr;
    m_pSound = sound ? sound->getSoundObject(name) : nullptr;
    if (!m_pSound)
        return;
    const SoundEngine::CSoundObjectDesc& desc = m_pSound->getDesc();
    for (int32_t i = 0; i < desc.getAllSounds(); ++i)
    {
        const std::string soundName = desc.getSound(i)->getName();
        const uint16_t hash = animationOperatorHash(soundName);
        m_SoundNames.emplace(hash, soundName);
        m_SoundHashes.emplace(soundName, hash);
    }
}

// Sends the whole record each time, whichever name has just changed. A name not yet set travels as
// an empty text, which readFiles passes over.
void CAnimationOperator::sendFiles()
{
    sendSlotPacket(ANIMATION_OPERATOR_SLOT_FILES,
                   [this](CNetPacket& packet) { packet.add(sizeof m_FileRecord, m_FileRecord); });
}

bool CAnimationOperator::readFiles(CNetPacket* packet)
{
    // The bytes go into a local copy first, so a packet too short for the record leaves
    // m_FileRecord as it was.
    uint8_t record[ANIMATION_OPERATOR_FILE_RECORD_SIZE];
    if (!packet || !packet->take(sizeof record, record))
        return true;
    // The texts are kept terminated whatever the peer sent.
    record[kCharacterFileOffset + kCharacterFileSize - 1] = 0;
    record[kSoundFileOffset + kSoundFileSize - 1] = 0;
    std::memcpy(m_FileRecord, record, sizeof record);
    const std::string character = recordText(record + kCharacterFileOffset, kCharacterFileSize);
    const std::string sounds = recordText(record + kSoundFileOffset, kSoundFileSize);
    // Goes through the same setters as the mission's commands, so the path check and the rule that
    // the first name wins hold for received names too. A repeated record therefore loads nothing
    // twice.
    if (!character.empty())
        setCharacterFile(character);
    if (!sounds.empty())
        setSoundFile(sounds, record[kDefaultSoundOffset] != 0);
    if (m_pAnimator)
    {
        for (const std::string& name : m_vPendingAnimations)
            m_pAnimator->play(0, name.c_str(), 1.0f);
        m_vPendingAnimations.clear();
    }
    if (m_pSound)
    {
        for (const std::string& name : m_vPendingSounds)
            m_pSound->playSound(name.c_str());
        m_vPendingSounds.clear();
    }
    return true;
}

// The hash has to be set before the random number: the change of the latter makes onCommandChanged
// look up the hash, and the reverse order could play the previous name. Asking for the same name
// twice leaves the hash equal, so the new random number is what marks the second request.
void CAnimationOperator::requestPlay(int32_t hashCommand, int32_t randomCommand, uint16_t hash)
{
    setCommandValue(hashCommand, hash, kPlayCommandFlags);
    setCommand(randomCommand, freshRandom(), kPlayCommandFlags);
}

// Plays through the commands, so that other peers can follow, whereas playNamedSound acts on this
// peer's sound object alone. Unknown names and a hash of 0 are ignored.
void CAnimationOperator::playSound(const std::string& name)
{
    const auto found = m_SoundHashes.find(name);
    if (found != m_SoundHashes.end() && found->second != 0)
        requestPlay(kCmdSoundHash, kCmdSoundRandom, found->second);
}

void CAnimationOperator::playNamedSound(const std::string& name)
{
    if (m_pSound)
        m_pSound->playSound(name.c_str());
}

void CAnimationOperator::onCommandChanged(int32_t base, int32_t id, float value, float delta)
{
    CPhysicsBody::onCommandChanged(base, id, value, delta);
    if (base == 0 && id == kCmdAnimationRandom)
    {
        // The mask matches the 15 bits of animationOperatorHash. A hash that is not in the table,
        // such as one for another character's animation, plays nothing.
        const auto found = m_AnimationNames.find(static_cast<uint16_t>(getCommandOrDefault(kCmdAnimationHash, 0) & 0x7FFF));
        if (found == m_AnimationNames.end())
            return;
        if (m_pAnimator)
            m_pAnimator->play(0, found->second.c_str(), 1.0f);
        else if (isNetReplica())
            m_vPendingAnimations.push_back(found->second);
    }
    else if (base == CMD_SOUND_BASE && id == kCmdSoundRandom)
    {
        const auto found = m_SoundNames.find(static_cast<uint16_t>(getCommandOrDefault(kCmdSoundHash, 0) & 0x7FFF));
        if (found == m_SoundNames.end())
            return;
        if (m_pSound)
            playNamedSound(found->second);
        else if (isNetReplica())
            m_vPendingSounds.push_back(found->second);
    }
}

void CAnimationOperator::updateSoundVariables(float timeStep)
{
    (void)timeStep;
    // Delivers the changed sound commands to onCommandChanged; without a sound object they are not
    // dispatched from here.
    if (m_pSound)
        dispatchChangedCommands(CMD_SOUND_BASE);
}

void CAnimationOperator::updateSoundPosition(float timeStep)
{
    (void)timeStep;
    if (m_pSound)
        m_pSound->updatePosition(getWorldTransform());
}

// Plans a move with constant acceleration, so that speed and angles reach their targets together
// with the position. From speed 2 to 4 over 30 m the mean is 3, the time 10 s and the acceleration
// 0.2; a turn of 1 radian then runs at 0.1 per second.
void CAnimationOperator::startMove(const double target[3], const float angles[3], double speed)
{
    m_bMoving = true;
    for (int i = 0; i < 3; ++i)
    {
        m_TargetPosition[i] = target[i];
        m_TargetAngles[i] = angles[i];
    }
    m_dTargetSpeed = speed;
    const double dx = target[0] - m_Position[0], dy = target[1] - m_Position[1], dz = target[2] - m_Position[2];
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double mean = (m_dSpeed + speed) / 2;
    if (distance < kArrived)
    {
        // Already there: the operator arrives at once, angles included.
        for (int i = 0; i < 3; ++i)
        {
            m_Position[i] = target[i];
            m_Angles[i] = wrapAngle(m_TargetAngles[i]);
            m_TurnRates[i] = 0;
        }
        // The current speed stays as it is, so the next move starts from it.
        m_dAcceleration = 0;
        m_bMoving = false;
        return;
    }
    if (mean <= 0)
    {
        // Neither speed moves it: it stands until a new move starts.
        m_dAcceleration = 0;
        for (double& rate : m_TurnRates)
            rate = 0;
        return;
    }
    // Both divisors are positive here: the tests above have ruled out a distance near zero and a
    // mean of zero or less.
    const double time = distance / mean;
    m_dAcceleration = (speed - m_dSpeed) / time;
    for (int i = 0; i < 3; ++i)
        m_TurnRates[i] = shortTurn(m_Angles[i], m_TargetAngles[i]) / time;
}

// Moves and turns the operator, delivers sound commands, advances the animation and lets the
// monitor complete its task. The order matters at the end: the monitor must see the animations
// that finished in this very step.
void CAnimationOperator::update(float timeStep)
{
    CPhysicsBody::update(timeStep);
    if (m_bMoving)
    {
        double d[3];
        for (int i = 0; i < 3; ++i)
            d[i] = m_TargetPosition[i] - m_Position[i];
        const double distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // Catches a distance near zero before it is used as divisor below.
        bool arrived = distance < kArrived;
        if (!arrived)
        {
            m_dSpeed += timeStep * m_dAcceleration;
            const double step = m_dSpeed * timeStep;
            // A step that would reach or pass the target ends the move instead of overshooting: at
            // speed 5 and 0.02 s the step is 0.1 m, so a remaining 0.08 m counts as arrived.
            if (distance <= std::fabs(step))
                arrived = true;
            else
                for (int i = 0; i < 3; ++i)
                    m_Position[i] += d[i] / distance * step;
        }
        if (arrived)
        {
            // Landing exactly on the target keeps rounding errors from adding up over a chain of
            // waypoints. The speed is kept for the next one.
            for (int i = 0; i < 3; ++i)
                m_Position[i] = m_TargetPosition[i];
            m_bMoving = false;
        }
        // The turn belongs to the move: it also runs in the step of arrival and stops with it.
        for (int i = 0; i < 3; ++i)
            m_Angles[i] = wrapAngle(m_Angles[i] + m_TurnRates[i] * timeStep);
    }
    // The owner's body has no sound object of its own: the sound commands
    // come to the operator here.
    if (!getSoundObject())
        updateSoundVariables(timeStep);
    if (!m_pAnimator)
        return;
    m_pAnimator->advance(timeStep);
    // The list holds the ends of one step only, so a reader has to look before the next update.
    m_vFinished.clear();
    for (const SAnimationEvent& event : m_pAnimator->getEvents())
        if (event.kind == SAnimationEvent::KIND_END)
            m_vFinished.push_back(event.name);
    // Emptied after reading, or the same end would be reported again in the next step.
    m_pAnimator->getEvents().clear();
    if (auto* monitor = dynamic_cast<CAnimationOperatorMonitor*>(getCommandMonitor()))
        monitor->stepChannel();
}

// Advances the animation without gathering its ends; that and the monitor's step belong to update.
void CAnimationOperator::networkUpdate(float timeStep, float delay)
{
    CPhysicsBody::networkUpdate(timeStep, delay);
    if (m_pAnimator)
        m_pAnimator->advance(timeStep);
}

void CAnimationOperator::collectArgValues(TAnimationVals& list)
{
    CPhysicsBody::collectArgValues(list);
    if (!m_pAnimator)
        return;
    for (const SAnimatorRecord& record : m_pAnimator->getOutput())
        addAnimationVal(list, record.argumentId, record.value, static_cast<uint16_t>(record.flags));
}

void CAnimationOperator::collectAnimArgs(TArgTable& table)
{
    CPhysicsBody::collectAnimArgs(table);
    if (!m_pAnimator)
        return;
    for (const SAnimatorRecord& record : m_pAnimator->getOutput())
    {
        // An entry the base has already made for the same argument is overwritten, so the
        // animator's value wins.
        SAnimationVal& entry = table.findOrInsert(record.argumentId);
        entry.m_iId = record.argumentId;
        entry.m_fValue = record.value;
        entry.m_uFlags = static_cast<uint16_t>(record.flags);
    }
}

void CAnimationOperator::fillRootRenderState(SBodyRenderRecord& record)
{
    SBodyState& state = record.m_State;
    // The angles are passed in the order 0, 2, 1, with the first two negated; the members
    // themselves keep the mission's order and signs.
    const Math::Rotation3<float> turn = Math::Rotation3<float>::setEulerAngles(
        3, static_cast<float>(-m_Angles[0]), static_cast<float>(-m_Angles[2]), static_cast<float>(m_Angles[1]));
    for (int i = 0; i < 3; ++i)
    {
        state.m_Position[i] = m_Position[i];
        // Velocities are given as zero even during a move, which shows through the position alone.
        state.m_Velocity[i] = 0;
        state.m_AngularVelocity[i] = 0;
    }
    for (int i = 0; i < 4; ++i)
        state.m_Orientation[i] = turn.q[i];
}

void CAnimationOperator::propagateCommand(const SScenarioMessage* command)
{
    CPhysicsBody::propagateCommand(command);
    if (!command)
        return;
    const SAnimationCommand c = SAnimationCommand::read(*command);
    switch (c.kind)
    {
    case MSPM_CMD_WAYTO:
        startMove(c.point, c.angles, c.speed);
        break;
    // Places the operator once; later commands of this kind are ignored. The starting speed comes
    // from the 16-bit value and not from the speed field.
    case MSPM_CMD_SET_ANIMATION_DATA:
        if (m_bDataSet)
            break;
        for (int i = 0; i < 3; ++i)
        {
            m_Position[i] = c.point[i];
            m_Angles[i] = c.angles[i];
        }
        m_dSpeed = c.value;
        m_bDataSet = true;
        break;
    case MSPM_CMD_SET_ANIMATION_CHARFILE:
        setCharacterFile(c.text);
        break;
    case MSPM_CMD_PLAY_ANIMATION:
        if (m_pAnimator)
        {
            // Exact name lookup, with a hash of 0 treated as no animation. The request goes
            // through the commands and not straight to the animator, so that replicas get it too.
            const auto found = m_AnimationHashes.find(c.text);
            if (found != m_AnimationHashes.end() && found->second != 0)
                requestPlay(kCmdAnimationHash, kCmdAnimationRandom, found->second);
        }
        break;
    case MSPM_CMD_SET_ANIMATION_SOUNDFILE:
        setSoundFile(c.text, c.flag != 0);
        break;
    case MSPM_CMD_PLAY_SOUND:
        // With the default set the command's text is not used: the one sound named by the
        // sound-file command plays, directly on this peer's sound object.
        if (!m_bDefaultSounds)
            playSound(c.text);
        else if (m_pSound)
            m_pSound->playSound(m_sSoundFile.c_str());
        break;
    default:
        break;
    }
}

CAnimationOperatorMonitor::~CAnimationOperatorMonitor() = default;

void CAnimationOperatorMonitor::onMissionCommand(int32_t sourceKey, const SScenarioMessage* message)
{
    CCommandMonitor::onMissionCommand(sourceKey, message);
    auto* owner = dynamic_cast<CAnimationOperator*>(getOwnerBody());
    if (!owner || !message)
        return;
    switch (message->m_iMspmKind)
    {
    // The whole command is kept because the report of its end is built from it. A second play
    // command replaces a waiting one, which then gets no report of its own.
    case MSPM_CMD_PLAY_ANIMATION:
        // The task waits on its channel for the end of its animation.
        std::memcpy(m_Task, message, sizeof m_Task);
        m_sTaskAnimation = SAnimationCommand::read(*message).text;
        m_bBusy = true;
        [[fallthrough]];
    case MSPM_CMD_WAYTO:
    case MSPM_CMD_SET_ANIMATION_DATA:
    case MSPM_CMD_SET_ANIMATION_CHARFILE:
    case MSPM_CMD_SET_ANIMATION_SOUNDFILE:
    case MSPM_CMD_PLAY_SOUND:
    case MSPM_CMD_ENABLE:
    case MSPM_CMD_DISABLE:
        // The play command arrives here as well, after its task has been noted. Kinds not listed
        // stay with the base's handling.
        owner->propagateCommand(message);
        break;
    default:
        break;
    }
}

bool CAnimationOperatorMonitor::stepChannel()
{
    auto* owner = dynamic_cast<CAnimationOperator*>(getOwnerBody());
    if (!owner || !m_bBusy)
        return m_bBusy;
    for (const std::string& name : owner->getFinishedAnimations())
        if (name == m_sTaskAnimation)
        {
            // Works on a copy aligned for the message type. Only the kind and the flag byte
            // change, so the mission gets its own command back, name included, marked as an
            // animation stop.
            alignas(8) uint8_t done[sizeof m_Task];
            std::memcpy(done, m_Task, sizeof done);
            const int32_t kind = MSPM_EVENT_ANIMATION_STOP;
            std::memcpy(done + kCommandKind, &kind, sizeof kind);
            done[kCommandFlag] = 1;
            owner->reportToMission(-1, reinterpret_cast<const SScenarioMessage*>(done));
            m_bBusy = false;
            break;
        }
    return m_bBusy;
}
} // namespace SimulationSystem
