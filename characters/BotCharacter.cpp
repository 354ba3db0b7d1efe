/*
 * Gives a simulated person his visible figure and personal equipment: body animations, hand guns,
 * clothes, face gear and the values that drive them. On the peer that simulates the person, update
 * lets the body step change the action state, then turns the result into an animation and two
 * command words; a replica runs networkUpdate instead and rebuilds the same state from those
 * words. One-off gestures travel separately in a packet sent near the end of the tick. Most of the
 * work goes through the current animator, a plain pointer into the list of animators, so the two
 * must change together. Everything shown is finally collected as numbered animation arguments.
 */
#include "characters/BotCharacter.h"

#include "characters/BotHead.h"
#include "characters/CharacterAnimator.h"

#include "objects/AnimationValRun.h"
#include "objects/Controlled.h"
#include "objects/Controller.h"
#include "objects/MathHelpers.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Angles.h"
#include "platform/math/Geometry3D.h"
#include "platform/net/NetPacket.h"
#include "platform/physics/CacheLines.h"
#include "platform/physics/Kestrin.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
constexpr uint16_t CMD_FLAGS_STATE = 2;
constexpr uint16_t SOUND_EVENT_FLAGS = 256;
constexpr int32_t LAST_TYPE_CODE = 55; // animator entries of this type and above are skipped

// The animation of each action state; an empty name plays nothing.
const char* const ACTION_ANIMATIONS[] = {
    "stand",                 // 0
    "stand_in",              // 1
    "idle",                  // 2
    "sit_knockout",          // 3
    "idle_lookout",          // 4
    "lie",                   // 5 (tumbling: "lie_free_basis")
    "lie",                   // 6
    "fall",                  // 7
    "leave",                 // 8
    "idle",                  // 9
    "parachutefall",         // 10
    "walk_forward_lie",      // 11
    "walk_backward_lie",     // 12
    "walk_left_strafe_lie",  // 13
    "walk_right_strafe_lie", // 14
    "turn_left_lie",         // 15
    "turn_right_lie",        // 16
    "walk_forward_lie",      // 17
    "walk_backward_lie",     // 18
    "walk_left_strafe_lie",  // 19
    "walk_right_strafe_lie", // 20
    "",                      // 21
    "",                      // 22
    "run_forward",           // 23
    "run_backward",          // 24
    "run_left_strafe",       // 25
    "run_right_strafe",      // 26
    "walk_forward",          // 27
    "walk_backward",         // 28
    "walk_left_strafe",      // 29
    "walk_right_strafe",     // 30
    "turn_left",             // 31
    "turn_right",            // 32
    "aiming1",               // 33
    "aiming2",               // 34
    "aiming3",               // 35
};

// Indexed by the signal number that the animation packet carries, so the order is shared between
// sending and receiving peers.
const char* const SIGNAL_ANIMATIONS[] = {"sign_0", "sign_1", "sign_2"};

// Tested both before a command is queued and when one arrives, so a person who is falling, leaving
// or lying takes no gestures on either side.
bool acceptsAnimationCommands(int32_t state)
{
    return state == BOT_STAND || state == BOT_SEATED || state == BOT_SEATED_LOOKOUT;
}
} // namespace

CBotCharacter::CBotCharacter(int32_t gid, uint32_t configHash, ISimulationHost* owner)
    : CBotBody(gid, configHash, owner, GOT_BOT)
{
    setWindOwner(this);
}

CBotCharacter::~CBotCharacter() = default;

bool CBotCharacter::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    // The body's init comes first, and when it fails none of the figure's own configuration is
    // read.
    if (!CBotBody::init(reader, attributes))
        return false;
    // Both loaders run even without a reader; the test for one comes after them.
    loadWindConfig(reader);
    loadHookConfig(reader);
    if (reader)
    {
        // These reads pass the member's present value as the default, so a missing entry leaves it
        // unchanged.
        m_iDirtArg = reader->GetVarInt("DirtArg", m_iDirtArg);
        m_iFaceArg = reader->GetVarInt("FaceArg", m_iFaceArg);
        m_fFacePhase = reader->GetVarFloat("FacePhase", m_fFacePhase);
        m_iGuiHealthMessage = reader->GetVarInt("GUIHealthMessage", m_iGuiHealthMessage);
        m_bEjectWithoutCanopy = reader->GetVarBoolean("EjectWithoutCanopy", m_bEjectWithoutCanopy);
        m_iGlassesArg = reader->GetVarInt("ProtectiveGlassesOnEyesArg", m_iGlassesArg);
        m_iMaskArg = reader->GetVarInt("OxygenMaskOnFaceArg", m_iMaskArg);
        m_iArmorArg = reader->GetVarInt("ArmorArg", m_iArmorArg);
        m_bGunInClosedCockpit = reader->GetVarBoolean("GunInClosedCockpit", m_bGunInClosedCockpit);
        m_bGunAlwaysDelegated = reader->GetVarBoolean("GunAlwaysDelegated", m_bGunAlwaysDelegated);
        // Seconds to ticks; a time that is no number or out of reach counts as 0.
        auto ticks = [](float seconds) {
            const float t = seconds * BOT_TICKS_PER_SECOND;
            // NaN fails the comparisons as well, and the upper bound keeps the cast within
            // int32_t. Fractions of a tick are cut off.
            return std::isfinite(t) && t > 0.0f && t < 1e9f ? static_cast<int32_t>(t) : 0;
        };
        m_iParachuteDelayTicks = ticks(reader->GetVarFloat("ParachuteDelay", 3.0f));
        m_fMaxParachuteSpeed = reader->GetVarFloat("MaxParachuteSpeed", m_fMaxParachuteSpeed);
        m_fMinEjectAlt = reader->GetVarFloat("MinEjectAlt", m_fMinEjectAlt);
        m_iEjectTryTimeoutTicks = ticks(reader->GetVarFloat("EjectTryTimeout", 8.0f));
        m_iScarfAxisYArg = reader->GetVarInt("ScarfAxisYArg", m_iScarfAxisYArg);
        m_iScarfAxisZArg = reader->GetVarInt("ScarfAxisZArg", m_iScarfAxisZArg);
        m_iScarfPhaseArg = reader->GetVarInt("ScarfPhaseArg", m_iScarfPhaseArg);
        m_iGunVisArg = reader->GetVarInt("GunVisArg", m_iGunVisArg);
        m_sFlarePath = reader->GetVarString("FlarePath", "LuaScripts/WorldObjects/Ballistics/Flare.txt");
        readEntries(reader);
        m_bHeavyGunner = reader->GetVarBoolean("HeavyGunner", m_bHeavyGunner);
        m_fJumpRandomK = reader->GetVarFloat("JupmRandomK", m_fJumpRandomK);
        // Stored as a rate per second: 60 s gives about 0.0167. A time of zero or less keeps the
        // rate the member already has, which also avoids the division by zero.
        const float reArm = reader->GetVarFloat("ReArmTime", 60.0f);
        if (reArm > 0.0f)
            m_fReArmRate = 1.0f / reArm;
    }
    m_fCanopyMass = 5.0f;
    addImageAttributes(IA_BLENDINGANIM);
    return true;
}

// Reads the repeatable entries in the order they stand in the configuration. That order matters:
// it numbers the guns and the animators of one type, and makes the first animator the starting
// one.
void CBotCharacter::readEntries(CFGREADER* reader)
{
    // The case numbers below are the positions of the names in this string, so a new name belongs
    // at its end. The cloth, replicatedarg and ejectdelay cases index their required values
    // without testing n and rely on the counts given here.
    const SCFGList schema("cloth:4;animator;gun;replicatedarg:2;ejectdelay:2");
    for (int i = 0; i < reader->GetAllVars(); ++i)
    {
        const CFGVARIABLE* var = reader->GetVar(i);
        const int n = var->AllVals;
        auto text = [var](int k) { return var->apVal[k]->Text; };
        switch (reader->GetVarID(i, schema))
        {
        case 0: // cloth: group, name, argument, value
        {
            // The first entry of a group creates it and later ones add variants to it; the
            // argument id of the last entry holds for the whole group.
            SClothGroup& group = m_ClothGroups[static_cast<int16_t>(var->apVal[0]->I)];
            group.argumentId = var->apVal[2]->I;
            group.variants.emplace_back(text(1), var->apVal[3]->F);
            break;
        }
        case 1: // animator: file [, type [, delay]]
        {
            if (n < 1)
                break;
            SAnimatorEntry entry;
            entry.objectType = n > 1 ? getGameObjectTypeByName(text(1)) : 0;
            if (entry.objectType >= LAST_TYPE_CODE)
                break;
            if (n > 2)
            {
                // Rounds to the nearest tick: a delay worth 2.6 ticks becomes trunc(3.1) = 3. The
                // clamp comes before the cast because converting a double that does not fit an
                // int32_t is undefined.
                const double delay = std::trunc(var->apVal[2]->F * (1.0 / BOT_TICK) + 0.5);
                entry.delayTicks = std::isfinite(delay) ? static_cast<int32_t>(std::clamp(delay, 0.0, 1e9)) : 0;
            }
            entry.animator = std::make_unique<CCharacterAnimator>(text(0));
            m_Animators.push_back(std::move(entry));
            break;
        }
        case 2: // gun: configuration [, slot]
        {
            if (n < 1)
                break;
            auto gun = std::make_unique<CHandGun>(this);
            gun->loadConfig(text(0));
            // Without a slot the gun gets its own index, which is the list's size only as long as
            // the gun is not yet in it. The three hand-gun lists run in parallel, so each gun
            // needs one push into each of them.
            m_HandGunSlots.push_back(static_cast<int16_t>(n > 1 ? var->apVal[1]->I : static_cast<int>(m_HandGuns.size())));
            m_HandGunNames.emplace_back(text(0));
            m_HandGuns.push_back(std::move(gun));
            break;
        }
        case 3: // replicatedarg: id, default [, in look-out [, when out]]
        {
            const int32_t id = var->apVal[0]->I;
            // The first entry for an id wins; repeats are dropped.
            if (m_ReplicatedArgs.findIndex(id) >= 0)
                break;
            SReplicatedArg arg;
            arg.id = id;
            arg.defaultValue = var->apVal[1]->F;
            arg.useInLookout = n > 2 ? var->apVal[2]->B : true;
            arg.useWhenOut = n > 3 ? var->apVal[3]->B : false;
            m_ReplicatedArgs.insert(id, arg);
            break;
        }
        case 4: // ejectdelay: climb-out time, exponent
            m_EjectDelays.push_back({std::max(var->apVal[0]->F, 0.0f), var->apVal[1]->F});
            break;
        default:
            break;
        }
    }
    if (!m_Animators.empty())
    {
        // The first entry starts as the current animator whatever its object type; chooseAnimator
        // picks by type once the person gets or leaves a parent.
        m_pCurrentAnimator = m_Animators.front().animator.get();
        setAnimation(m_pCurrentAnimator->getKeyframesHash());
    }
    // An index into the eject delays, with -1 for none configured.
    m_iCurrentEjectDelay = m_EjectDelays.empty() ? -1 : 0;
}

bool CBotCharacter::uninit()
{
    m_Animators.clear();
    // The pointer led into the list just cleared, and other methods take null to mean that there
    // is no animator.
    m_pCurrentAnimator = nullptr;
    m_iPendingAnimator = -1;
    m_HandGuns.clear();
    m_HandGunNames.clear();
    m_HandGunSlots.clear();
    m_iSelectedHandGun = -1;
    return CBotBody::uninit();
}

void CBotCharacter::markForRemoval(bool remove)
{
    // The player's state goes out before the body is marked, and only for the local player's own
    // living person who stands or lies on foot; a replica sends nothing.
    const int32_t state = getMotion().getActionState();
    if (remove && !getMotion().isDead() && (state == BOT_STAND || state == BOT_LYING) && !isNetReplica() &&
        (getLocalFlags() & BOT_LOCAL_PLAYER) && getOwner())
        getOwner()->sendPlayerState();
    CBotBody::markForRemoval(remove);
}

void CBotCharacter::registerPackets()
{
    CBotBody::registerPackets();
    if (getBotConfig().networkEnabled)
        registerPacketSlot(CHARACTER_SLOT_ANIMATION, this, &CBotCharacter::onAnimationCommands,
                           CHARACTER_ANIMATION_PACKET_TYPE, false);
}

void CBotCharacter::setPlayerControlled(bool controlled)
{
    CBotBody::setPlayerControlled(controlled);
}

// --- action states and animations ---

std::string CBotCharacter::getActionAnimationName(int32_t state, int32_t argument)
{
    // An empty result is harmless to the callers, since playCharacterAnimation ignores empty
    // names.
    if (state < 0 || state >= static_cast<int32_t>(std::size(ACTION_ANIMATIONS)) || !*ACTION_ANIMATIONS[state])
        return {};
    std::string name = ACTION_ANIMATIONS[state];
    // State 2 with argument 3 gives "idle3", with argument 0 plain "idle".
    if (argument != 0)
        name += std::to_string(argument);
    return name;
}

// A channel of 0 or more plays on that channel alone; a negative one plays on the channels that
// are active at the moment. Without a name or an animator nothing happens.
void CBotCharacter::playCharacterAnimation(const char* name, int32_t channel, float factor)
{
    if (!name || !*name || !m_pCurrentAnimator)
        return;
    if (channel >= 0)
    {
        m_pCurrentAnimator->play(channel, name, factor);
        return;
    }
    m_pCurrentAnimator->playOnActiveChannels(name, factor);
}

void CBotCharacter::playOnActiveChannels(const char* name)
{
    playCharacterAnimation(name, -1, 1.0f);
}

// Announces a state and starts its animation. The simulating peer writes the command words first;
// a replica skips them and only plays, as it got the state from those very words.
void CBotCharacter::publishActionState(int32_t state, int32_t argument)
{
    if (!isNetReplica())
    {
        // Every field keeps to its own bits: an argument above 255 would
        // run into the tick's.
        const uint32_t word = (static_cast<uint32_t>(m_iStep) << 24) | ((static_cast<uint32_t>(argument) & 0xFF) << 16) |
                              (getMotion().isTumbling() ? 0x100u : 0u) | (static_cast<uint32_t>(state) & 0xFF);
        // From the top byte down the word holds the low 8 bits of the tick, the argument, the
        // tumbling bit and the state. Tick 5, argument 2, tumbling, state 6 gives 0x05020106.
        // readActionCommands takes it apart again, so both must change together.
        setCommandValue(CHARACTER_CMD_ACTION, word, CMD_FLAGS_STATE);
        setCommandValue(CHARACTER_CMD_ANIMATION, getAnimation(), CMD_FLAGS_STATE);
    }
    std::string name = getActionAnimationName(state, argument);
    // A tumbling body replaces the whole name, including any argument number added to it.
    if ((state == BOT_CROUCHED || state == BOT_LYING) && getMotion().isTumbling())
        name = "lie_free_basis";
    playOnActiveChannels(name.c_str());
}

bool CBotCharacter::setCharacterActionState(int32_t state, int32_t argument)
{
    const bool changed = getMotion().setActionState(state, argument);
    // Copies the state the motion now holds, not the one asked for, so the object and the motion
    // agree even when the motion keeps its old state.
    setActionState(getMotion().getActionState());
    syncActionState();
    return changed;
}

// The motion can change its state during the body step, outside setCharacterActionState. This
// compares it with the last pair handled and publishes only a difference, so repeated calls within
// a tick do not restart the animation.
void CBotCharacter::syncActionState()
{
    const int32_t state = getMotion().getActionState();
    const int32_t argument = getMotion().getActionArgument();
    if (state == m_iSeenState && argument == m_iSeenArgument)
        return;
    m_iSeenState = state;
    m_iSeenArgument = argument;
    publishActionState(state, argument);
}

// Plays the gesture here at once and keeps it for the packet. There is one entry per channel, so a
// second command for a channel in the same tick replaces the first for the other peers.
void CBotCharacter::queueAnimationCommand(int32_t channel, const char* name)
{
    if (isNetReplica() || !name || !*name || !acceptsAnimationCommands(getMotion().getActionState()))
        return;
    playCharacterAnimation(name, channel, 1.0f);
    m_PendingCommands[channel] = name;
}

float CBotCharacter::getAnimatorValue(const char* name) const
{
    return m_pCurrentAnimator ? m_pCurrentAnimator->getAnimationDuration(name) : 0.0f;
}

int32_t CBotCharacter::getCurrentAnimatorIndex() const
{
    for (size_t i = 0; i < m_Animators.size(); ++i)
        if (m_Animators[i].animator.get() == m_pCurrentAnimator)
            return static_cast<int32_t>(i);
    return -1;
}

// Peers name an animator by the hash of its keyframes, not by its index; -1 means that none of
// this person's animators has that hash.
int32_t CBotCharacter::animatorIndexOf(uint32_t animationId) const
{
    for (size_t i = 0; i < m_Animators.size(); ++i)
        if (m_Animators[i].animator->getKeyframesHash() == animationId)
            return static_cast<int32_t>(i);
    return -1;
}

// Picks the n-th animator of the object type, counted from 0, where n comes from the seat. With
// entries of types 0, 7, 7 and type 7, n = 1 gives entry 2.
void CBotCharacter::chooseAnimator(int32_t objectType, bool immediate)
{
    if (m_Animators.empty())
        return;
    const int32_t n = getSeat() ? getSeat()->getBotAnimatorIndex() : 0;
    int32_t first = -1, last = -1, chosen = -1, count = 0;
    for (size_t i = 0; i < m_Animators.size() && chosen < 0; ++i)
    {
        if (m_Animators[i].objectType != objectType)
            continue;
        if (first < 0)
            first = static_cast<int32_t>(i);
        last = static_cast<int32_t>(i);
        if (count++ == n)
            chosen = static_cast<int32_t>(i);
    }
    // With too few entries of the type, n just one past the end takes the last and any other n the
    // first: for types 0, 7, 7 and type 7, n = 2 gives entry 2 and n = 5 gives entry 1. A type
    // without entries falls back to entry 0.
    if (chosen < 0)
        chosen = first < 0 ? 0 : (count == n ? last : first);
    switchAnimator(chosen, immediate);
}

void CBotCharacter::switchAnimator(int32_t entry, bool immediate)
{
    if (entry < 0 || entry >= static_cast<int32_t>(m_Animators.size()))
        return;
    SAnimatorEntry& e = m_Animators[entry];
    if (e.animator.get() == m_pCurrentAnimator)
    {
        // Asking for the animator already in use also cancels a delayed switch to another.
        m_iPendingAnimator = -1;
        return;
    }
    if (!immediate && e.delayTicks > 0)
    {
        m_iPendingAnimator = entry;
        // stepAnimator completes the switch at this tick; until then the old animator goes on
        // playing.
        m_iPendingAnimatorTick = m_iStep + e.delayTicks;
        return;
    }
    m_pCurrentAnimator = e.animator.get();
    m_pCurrentAnimator->resetChannels(true);
    // The hash must be set before publishing, because publishActionState sends getAnimation()
    // beside the state.
    setAnimation(m_pCurrentAnimator->getKeyframesHash());
    publishActionState(getMotion().getActionState(), getMotion().getActionArgument());
    // Publishing has just started the state's animation on the new animator, so a dead person
    // needs the death animation started again after it.
    if (getMotion().isDead())
        playOnActiveChannels("death");
    m_iPendingAnimator = -1;
}

void CBotCharacter::setParent(CPhysicsBody* parent)
{
    // The body goes first: the seat asked for below is the new one only after this call.
    CBotBody::setParent(parent);
    m_iVehicleAnimatorIndex = getSeat() ? getSeat()->getBotAnimatorIndex() : 0;
    // A replica does not choose for itself; its animator follows the hash in the command words.
    if (!isNetReplica())
        chooseAnimator(parent ? parent->getType() : 0, true);
    syncActionState();
}

void CBotCharacter::clearParent()
{
    CBotBody::clearParent();
    m_iVehicleAnimatorIndex = 0;
    // Unlike taking a seat, leaving one respects the entry's delay, so the seated animator may
    // play on for a while.
    if (!isNetReplica())
        chooseAnimator(0, false);
    syncActionState();
}

void CBotCharacter::selectVariant(int16_t group, int32_t index)
{
    auto found = m_ClothGroups.find(group);
    if (found == m_ClothGroups.end())
        return;
    const auto variant = static_cast<int16_t>(index);
    // An index past the end leaves the selection as it is, while a negative one clears it to -1,
    // meaning no variant.
    if (variant < static_cast<int32_t>(found->second.variants.size()))
        found->second.selected = std::max<int16_t>(variant, -1);
}

// Slots come in threes, each third with its own base and stride: slots 0, 1, 2 give 5211, 5238,
// 5187 and slots 3, 4, 5 give 5213, 5241, 5188.
int32_t CBotCharacter::soundEventCommand(int32_t slot)
{
    const int32_t k = slot / 3;
    switch (slot % 3)
    {
    case 0:
        return 5211 + 2 * k;
    case 1:
        return 5238 + 3 * k;
    default:
        return 5187 + k;
    }
}

void CBotCharacter::triggerSoundEvent(uint8_t slot)
{
    if (slot >= HAND_GUN_SOUND_SLOTS)
        return;
    // The value alternates between 0.8 and 0.85, so two triggers of a slot in a row write
    // different values and the second still shows as a change.
    setCommand(soundEventCommand(slot), m_abSoundToggles[slot] ? 0.8f : 0.85f, SOUND_EVENT_FLAGS);
    m_abSoundToggles[slot] = !m_abSoundToggles[slot];
}

int32_t CBotCharacter::getShooterId() const
{
    return getSeat() ? getSeat()->getGID() : -1;
}

// --- animation commands (packet slot 6) ---

void CBotCharacter::sendAnimationCommands()
{
    if (m_PendingCommands.empty() && m_iPendingSignal == CHARACTER_SIGNAL_NONE)
        return;
    // The layout is a count byte, then for each command the channel, a length byte and the
    // characters without a terminator, and last the signal byte, which is present even when there
    // is no signal. onAnimationCommands reads in exactly this order.
    sendSlotPacket(CHARACTER_SLOT_ANIMATION, [this](CNetPacket& packet) {
        packet.add(static_cast<uint8_t>(m_PendingCommands.size() & 0xFF));
        for (const auto& [channel, name] : m_PendingCommands)
        {
            packet.add(static_cast<int32_t>(channel));
            const auto length = static_cast<uint8_t>(name.size() & 0xFF);
            packet.add(length);
            packet.add(length, name.data());
        }
        packet.add(static_cast<uint8_t>(m_iPendingSignal));
    });
    // Cleared after the send, so each gesture goes out once.
    m_PendingCommands.clear();
    m_iPendingSignal = CHARACTER_SIGNAL_NONE;
}

// Plays the gestures another peer queued. A packet that ends early stops the reading, but commands
// already read from it have been played; every path returns true.
bool CBotCharacter::onAnimationCommands(CNetPacket* packet)
{
    if (!packet || !acceptsAnimationCommands(getMotion().getActionState()))
        return true;
    uint8_t count = 0;
    if (!packet->take(count))
        return true;
    for (int i = 0; i < count; ++i)
    {
        int32_t channel = 0;
        uint8_t length = 0;
        // The length byte reaches 255 at most, which leaves room for the terminator added below.
        char name[256];
        if (!packet->take(channel) || !packet->take(length) || !packet->take(length, name))
            return true;
        name[length] = '\0';
        // A name with a zero byte inside is shorter for strlen than its stated length and is
        // skipped; reading goes on with the next command.
        if (length > 0 && std::strlen(name) == length)
            playCharacterAnimation(name, channel < 0 ? -1 : channel, 1.0f);
    }
    uint8_t signal = CHARACTER_SIGNAL_NONE;
    // The comparison keeps the received byte within the table of signal animations and also
    // filters out "no signal".
    if (packet->take(signal) && signal < CHARACTER_SIGNAL_NONE)
        playOnActiveChannels(SIGNAL_ANIMATIONS[signal]);
    return true;
}

// --- the per-tick order ---

// The body's lines and the figure's own fields: the animator, hand-gun and
// cloth state are read every tick (the parachute's hook is not).
void CBotCharacter::prefetchObjectLines(Kestrin::CLineAsks& asks) const
{
    CBotBody::prefetchObjectLines(asks);
    // Covers the members from m_ReplicatedArgs to the end of the object, so it depends on their
    // declaration order: a field read every tick belongs after that member.
    asks.addBetween(&m_ReplicatedArgs, this + 1);
}

void CBotCharacter::update(float timeStep)
{
    ++m_iStep;
    m_fLastDt = timeStep;
    CBotBody::update(timeStep);
    // Must precede the death test: publishing a new state starts that state's animation, which
    // would otherwise replace the death animation.
    syncActionState();
    if (getMotion().isDead() != m_bSeenDead)
    {
        m_bSeenDead = getMotion().isDead();
        if (m_bSeenDead)
            playOnActiveChannels("death");
    }
    stepScarf(timeStep);
    if (getHead() && getMotion().getActionState() == BOT_LEAVING && m_iExitEndTick != 0 && getParent())
        stepExitPath();
    if (getActiveController() && getHead() && getHealth() > 0.0f)
    {
        if (getParent())
        {
            const int32_t state = getMotion().getActionState();
            if (state == BOT_SEATED || state == BOT_SEATED_LOOKOUT)
            {
                // Hand signals are for empty hands; a selected gun suppresses them.
                if (m_iSelectedHandGun < 0)
                    stepHandSignals();
                stepBailOutRequest();
            }
            stepAimingPose();
        }
        else if (isControlDown(getActiveController()->getCurrentType(), BC_LEAVE))
            boardNearbyVehicle();
    }
    stepPlayerBailOutView();
    stepAnimator(timeStep);
    handleHandGunControls(timeStep);
    if (!handGunsIdle())
        updateHandGuns(timeStep);
    stepParachute(timeStep);
    // Comes after the input steps so that a signal given in this tick leaves in the same tick.
    sendAnimationCommands();
    if (getMotion().getActionState() == BOT_FALLING)
        stepCanopyOpening();
    stepGear();
    stepHealthCheck();
    stepDirt(timeStep);
    // The steps since the first call, such as boarding a vehicle, may have changed the state
    // again; this publishes it without waiting for the next tick.
    syncActionState();
}

// The replica's counterpart of update: it reads no controls, chooses no animator and sends
// nothing.
void CBotCharacter::networkUpdate(float timeStep, float delay)
{
    ++m_iStep;
    // Read before the body's update so that it already runs in the received state.
    readActionCommands();
    CBotBody::networkUpdate(timeStep, delay);
    m_fLastDt = timeStep;
    if (m_pCurrentAnimator)
        m_pCurrentAnimator->advance(timeStep);
    stepScarf(timeStep);
    updateHandGuns(timeStep);
    stepGear();
    stepHealthCheck();
}

void CBotCharacter::readActionCommands()
{
    int32_t word = 0;
    if (!getCommandI(CHARACTER_CMD_ACTION, &word))
        return;
    int32_t animation = static_cast<int32_t>(getAnimation());
    getCommandI(CHARACTER_CMD_ANIMATION, &animation);
    const auto bits = static_cast<uint32_t>(word);
    // Set before the early return below, so that tumbling follows the word even while the state
    // stays the same.
    getMotion().setTumbling(((bits >> 8) & 0xFF) != 0);
    const int32_t state = static_cast<int32_t>(bits & 0xFF);
    const int32_t argument = static_cast<int32_t>((bits >> 16) & 0xFF);
    const bool animationChanged = static_cast<uint32_t>(animation) != getAnimation();
    if (state == getMotion().getActionState() && !animationChanged)
        return;
    getMotion().setActionState(state, argument);
    setActionState(state);
    // Marks the state as handled; otherwise the next syncActionState would take it for a new one
    // and start its animation again.
    m_iSeenState = state;
    m_iSeenArgument = argument;
    if (animationChanged && !m_Animators.empty())
    {
        const int32_t entry = animatorIndexOf(static_cast<uint32_t>(animation));
        if (entry >= 0 && m_Animators[entry].animator.get() != m_pCurrentAnimator)
        {
            // The switch publishes the state itself, hence the return; going on would start the
            // animation twice.
            switchAnimator(entry, true);
            return;
        }
        // When the named animator is already the current one, only the stored hash is brought into
        // line, and the next tick finds no difference.
        if (m_pCurrentAnimator)
            setAnimation(m_pCurrentAnimator->getKeyframesHash());
    }
    publishActionState(state, argument);
}

void CBotCharacter::stepAnimator(float dt)
{
    // The switch has to be immediate here: without it the entry's delay would put it off again
    // each time.
    if (m_iPendingAnimator >= 0 && m_iStep >= m_iPendingAnimatorTick)
        switchAnimator(m_iPendingAnimator, true);
    else if (getSeat() && getSeat()->getBotAnimatorIndex() != m_iVehicleAnimatorIndex)
    {
        // The gunner moved to another position of the turret.
        m_iVehicleAnimatorIndex = getSeat()->getBotAnimatorIndex();
        chooseAnimator(getSeat()->getType(), true);
    }
    if (m_pCurrentAnimator)
        m_pCurrentAnimator->advance(dt);
}

void CBotCharacter::stepHandSignals()
{
    struct SSignal
    {
        int32_t control;
        int32_t signal;
    };
    // The second number is the index into SIGNAL_ANIMATIONS. With several controls down each
    // signal is played, but the packet carries only the last in this order.
    static constexpr SSignal signals[] = {{BC_SIGNAL_DENOTE_ENEMY, 1}, {BC_SIGNAL_ATTACK, 0}, {BC_SIGNAL_FLAP_TO_HEAD, 2}};
    const int32_t type = getActiveController()->getCurrentType();
    for (const SSignal& s : signals)
        if (isControlDown(type, s.control))
        {
            playOnActiveChannels(SIGNAL_ANIMATIONS[s.signal]);
            m_iPendingSignal = s.signal;
        }
}

// Switches the view of the player's person once he is bailing out or has no parent. While he is
// still seated it waits until the canopy is more than 99 percent open.
void CBotCharacter::stepPlayerBailOutView()
{
    if (!isPlayerControlled() && !(getLocalFlags() & BOT_LOCAL_PLAYER_INPUT))
        return;
    if (!isBailingOut() && getParent())
        return;
    if (getParent() && getSeat() && !(getSeat()->getCanopyOpen() > 0.99f))
        return;
    if (getOwner())
        getOwner()->setCameraViewState(CAMERA_PLAYER_BAILING_OUT);
    setLocalFlags(getLocalFlags() | CHARACTER_LOCAL_BAILING_OUT);
}

// --- the figure's details ---

const float* CBotCharacter::freeWind()
{
    // The result points to a buffer in the object, which the next call overwrites.
    for (int i = 0; i < 3; ++i)
        m_fWindFloat[i] = static_cast<float>(getWind()[i]);
    return m_fWindFloat;
}

void CBotCharacter::characterFrame(double rows[9], double position[3]) const
{
    float r[9];
    frameRows(r);
    for (int i = 0; i < 9; ++i)
        rows[i] = r[i];
    // A seated person is where the body is; on foot the motion holds the place. personVelocity
    // makes the same choice, so position and velocity come from one source.
    const double* p = getParent() ? getPosition() : getMotion().getPosition();
    std::copy(p, p + 3, position);
}

TVec3f CBotCharacter::personVelocity() const
{
    if (getParent())
        return getAbsVelocity();
    const float* v = getMotion().getVelocity();
    return {v[0], v[1], v[2]};
}

void CBotCharacter::stepScarf(float dt)
{
    // Cloth group 0 is the scarf; without it, or with a variant whose value is below the
    // threshold, direction and phase stay as they are.
    auto group = m_ClothGroups.find(0);
    if (group == m_ClothGroups.end())
        return;
    const SClothGroup& g = group->second;
    if (g.selected < 0 || g.selected >= static_cast<int16_t>(g.variants.size()) ||
        !(g.variants[g.selected].second >= 0.083333336f))
        return;
    double rows[9], position[3];
    characterFrame(rows, position);
    const TVec3f v = personVelocity();
    float wind[3] = {0.0f, 0.0f, 0.0f};
    if (Kestrin::CAtmosphere* atmosphere = Kestrin::CAtmosphere::instance())
        atmosphere->getWind(position, 0.0f, wind);
    float r[3], F[3];
    for (int i = 0; i < 3; ++i)
        r[i] = wind[i] - v[i];
    // The air pulls with 0.1 times the square of its speed relative to the person, against a
    // weight of 9.8 downwards. At 10 m/s of level wind the pull is 10, so the scarf hangs at about
    // 45 degrees.
    const float q = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
    const float length = std::sqrt(q);
    // Near standstill the division by the length is avoided and the weight alone acts.
    if (length > 0.01f)
        for (int i = 0; i < 3; ++i)
            F[i] = 0.1f * q * r[i] / length - (i == 1 ? 9.8f : 0.0f);
    else
        F[0] = 0.0f, F[1] = -9.8f, F[2] = 0.0f;
    normalize3f(F);
    // Into the person's frame: the transpose of its world rotation.
    for (int i = 0; i < 3; ++i)
    {
        const float local = static_cast<float>(F[0] * rows[3 * i] + F[1] * rows[3 * i + 1] + F[2] * rows[3 * i + 2]);
        // A value that is not finite must not enter the running average, because it would stay
        // there for good. Each tick closes 1 percent of the gap.
        if (std::isfinite(local))
            m_afScarfDirection[i] += (local - m_afScarfDirection[i]) * 0.01f;
    }
    // The phase runs at 3 cycles per second from 20 m/s upwards, at 1.5 for 10 m/s and at no less
    // than 0.09 in still air.
    if (std::isfinite(length))
        m_fScarfPhase += std::max(std::min(length * 0.05f, 1.0f), 0.03f) * 3.0f * dt;
    if (m_fScarfPhase > 1.0f)
        m_fScarfPhase -= std::floor(m_fScarfPhase);
}

void CBotCharacter::stepGear()
{
    int32_t gear = 0;
    const bool geared = getSeat() && m_CrewGear.read(*getSeat(), &gear);
    // A null pointer means that no seat supplied the gear flags, which the two steps tell apart
    // from flags that are all zero. Bit 0 asks for the glasses, bit 1 for the armour.
    stepFaceGear(geared ? &gear : nullptr);
    stepArmor(geared ? &gear : nullptr);
}

void CBotCharacter::stepFaceGear(const int32_t* gear)
{
    // A dead person keeps what he wore: the wishes freeze, while the shown values below still run
    // on towards them.
    if (!getMotion().isDead())
    {
        const int32_t state = getMotion().getActionState();
        bool goggles = state == BOT_FALLING || state == BOT_PARACHUTE;
        if (gear)
            goggles = goggles || (*gear & 1) != 0;
        m_bGlassesWanted = goggles;
        m_bMaskWanted = getSeat() && getSeat()->getSupply() > 0.5f;
    }
    // Each tick closes 5 percent of the remaining gap, so the glasses are about half on after 14
    // ticks and approach the end gradually.
    m_fGlassesValue += ((m_bGlassesWanted ? 1.0f : 0.0f) - m_fGlassesValue) * 0.05f;
    m_fMaskValue += ((m_bMaskWanted ? 1.0f : 0.0f) - m_fMaskValue) * 0.05f;
}

void CBotCharacter::stepArmor(const int32_t* gear)
{
    if (!getMotion().isDead())
    {
        const int32_t state = getMotion().getActionState();
        // Cleared first, so a living person without gear flags, or one ejecting, falling or
        // leaving, loses the armour.
        m_bArmorWanted = false;
        if (m_iEjectCountdown == 0 && state != BOT_FALLING && state != BOT_LEAVING && gear)
            m_bArmorWanted = (*gear & 2) != 0;
    }
    // Linear, unlike the face gear: about 20 ticks from one end to the other.
    m_fArmorValue = std::clamp(m_fArmorValue + (m_bArmorWanted ? 0.05f : -0.05f), 0.0f, 1.0f);
}

// Compares the health with that of the previous check and posts at most one message. Ticks without
// a check keep the old value, so a change suffered outside such a seat is noticed at the next
// check in one.
void CBotCharacter::stepHealthCheck()
{
    if (m_iStep % 16 != 0 || m_iGuiHealthMessage < 1 || !getSeat() || !getSeat()->hasHumanCrew(nullptr))
        return;
    const float h = getHealth();
    const float p = m_fLastReportedHealth;
    int32_t code = -1;
    // Killed has to be tested first: a drop from 0.8 to 0 also meets the condition for badly
    // wounded.
    if (p != 0.0f && h == 0.0f)
        code = m_iGuiHealthMessage + 1; // killed
    else if (p > 0.5f && h <= 0.5f)
        code = m_iGuiHealthMessage; // badly wounded
    else if (p < 1.0f && h == 1.0f)
        code = m_iGuiHealthMessage + 2; // healed
    if (code >= 0 && getOwner())
        getOwner()->postGuiMessage(GUI_MESSAGE_CREW_HEALTH, static_cast<float>(code), 0.0f);
    m_fLastReportedHealth = h;
}

void CBotCharacter::stepDirt(float dt)
{
    // Every tick of every person: the seat tells its kind without a cast.
    CControlled* parent = getParent() ? getParent()->asControlled() : nullptr;
    if (!parent)
        return;
    // The carrier gives the rate per second, and a negative one takes dirt away. On foot the dirt
    // stays as it is.
    const float rate = m_CarrierRate.readFloat(*parent, 0.0f);
    if (std::isfinite(rate))
        m_fDirt = std::clamp(m_fDirt + dt * rate, 0.0f, 1.0f);
}

void CBotCharacter::replicatedArgValue(SReplicatedArg& arg, float& value, uint16_t& flags)
{
    value = arg.defaultValue;
    flags = 1;
    CControlled* seat = getSeat();
    if (!seat)
        return;
    const int32_t state = getMotion().getActionState();
    const bool conscious = !getMotion().isDead() && state != BOT_SEATED_KNOCKED_OUT;
    // The cockpit's value is used when the person is conscious or the argument allows otherwise,
    // and, in the look-out, only when the argument applies there. In the other cases the default
    // stands.
    if (!(conscious || arg.useWhenOut) || !(state != BOT_SEATED_LOOKOUT || arg.useInLookout))
        return;
    // The cockpit's own value of the argument, when it has one.
    const CControlled::TCockpitArgs& args = seat->getCockpitArgs();
    // The cached index is checked against the key before use, since another seat may hold its
    // arguments in another order; the search runs only when the check fails.
    if (arg.cachedIndex < 0 || arg.cachedIndex >= args.size() || args.key(arg.cachedIndex) != arg.id)
        arg.cachedIndex = args.findIndex(arg.id);
    if (arg.cachedIndex < 0)
        return;
    value = args.value(arg.cachedIndex).m_fValue;
    flags = args.value(arg.cachedIndex).m_uMode;
}

void CBotCharacter::collectArgValues(TAnimationVals& list)
{
    CBotBody::collectArgValues(list);
    // The person's own values, gathered and written in one go: at most
    // nine before a flush (mask, glasses, armour, dirt, three of the scarf,
    // hand gun, face).
    TArgRun<9> run;
    // In this method an argument id of 0 means that the model has no such argument, and nothing is
    // written.
    if (m_iMaskArg != 0)
        run.put(m_iMaskArg, m_fMaskValue, 0);
    if (m_iGlassesArg != 0)
        run.put(m_iGlassesArg, m_fGlassesValue, 0);
    if (m_iArmorArg != 0)
        run.put(m_iArmorArg, m_fArmorValue, 0);
    if (m_iDirtArg != 0)
        run.put(m_iDirtArg, m_fDirt, 6);
    if (m_pCurrentAnimator)
    {
        // Writes the values gathered so far, so that they stand in the list ahead of the
        // animator's output.
        run.flush(list);
        const auto& output = m_pCurrentAnimator->getOutput();
        for (int i = 0; i < output.size(); ++i)
            addAnimationVal(list, output[i].argumentId, output[i].value, static_cast<uint16_t>(output[i].flags));
        if (CController* controller = getActiveController())
            for (int i = 0; i < m_pCurrentAnimator->getAnimationCount(); ++i)
            {
                int32_t id = 0;
                bool active = false;
                m_pCurrentAnimator->getAnimationAt(i, id, active);
                // Arguments of animations that are not playing take the controller's default. Ids
                // below 3 are left out, and the upper bound is the largest 16-bit value.
                if (!active && id >= 3 && id <= 65535)
                    addAnimationVal(list, id, controller->getDefaultArg(id), controller->getArgFlags(id));
            }
    }
    if (m_iScarfPhaseArg != 0)
    {
        // The phase argument's id switches all three scarf values. The direction is negated, and
        // an angle of 0 gives 0.5 while pi / 2 gives 0.25.
        const float a = _3DMath::Get2DAngle(-m_afScarfDirection[2], -m_afScarfDirection[0]);
        run.put(m_iScarfAxisYArg, 0.5f - 0.5f * a / Math::kPiF, ANIMVAL_CYCLIC);
        // Straight down gives 0, level 0.5 and straight up 1. The clamp keeps rounding from
        // pushing the value outside the domain of asin.
        run.put(m_iScarfAxisZArg, std::asin(std::clamp(m_afScarfDirection[1], -1.0f, 1.0f)) / Math::kPiF + 0.5f,
                ANIMVAL_CYCLIC);
        run.put(m_iScarfPhaseArg, m_fScarfPhase, ANIMVAL_CYCLIC);
    }
    // Steps of 1/32, each set to its middle: no gun (-1) gives 0.015625, gun 0 gives 0.046875 and
    // gun 1 gives 0.078125. A delegated gun gives 0.
    if (m_iGunVisArg != 0)
        run.put(m_iGunVisArg, m_bHandGunDelegated ? 0.0f : (m_iSelectedHandGun + 1) * 0.03125f + 0.015625f, 2);
    if (m_iFaceArg != 0)
        run.put(m_iFaceArg, m_fFacePhase, 0);
    run.flush(list);
    for (const auto& [group, cloth] : m_ClothGroups)
    {
        (void)group;
        // A group without a valid selection still writes its argument, as 0, so an earlier variant
        // does not remain visible.
        const bool selected = cloth.selected >= 0 && cloth.selected < static_cast<int16_t>(cloth.variants.size());
        addAnimationVal(list, cloth.argumentId, selected ? cloth.variants[cloth.selected].second : 0.0f, 2);
    }
    for (int i = 0; i < m_ReplicatedArgs.size(); ++i)
    {
        SReplicatedArg& arg = m_ReplicatedArgs.value(i);
        float value = 0.0f;
        uint16_t flags = 0;
        replicatedArgValue(arg, value, flags);
        // Only bits 0 and 7 of the flags are passed on; the default's flag value of 1 comes
        // through unchanged.
        addAnimationVal(list, arg.id, value, static_cast<uint16_t>(flags & 0x81));
    }
}
} // namespace SimulationSystem
