// The turret as a replicated body: enabling, parent changes, the fire
// commands a copy replays, the copy's own step from the published commands,
// the sounds, the destroy message and the saved state.
#include "turrets/Turret.h"

#include "turrets/TurretMath.h"
#include "turrets/TurretRiffle.h"

#include "characters/BotCharacter.h"

#include "objects/Bot.h"
#include "objects/CommandFloat.h"
#include "objects/DamageVariants.h"
#include "objects/MathHelpers.h"
#include "objects/SimulationHost.h"

#include "platform/common/MemStream.h"
#include "platform/core/LimitedInt.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

namespace SimulationSystem
{
namespace
{
// Four is also the most the 32-bit word under CMD_TURRET_SET_INDICES can hold at one byte a gun;
// updateReplicaImage unpacks it with this limit.
constexpr int32_t kSavedGuns = 4;
// Each hand gun takes one byte of a single 32-bit word in the saved state, so a fifth would need a
// wider field on both the writing and the reading side.
constexpr int32_t kHandGuns = 4;
// A whole share is stored as 254. saveState, loadState and readAmmoState must agree on it, or
// stored damage and belts come back scaled.
constexpr float kByteScale = 254.0f;
// A copy fires once for a fire command that rises into the single-round
// band by less than a band.
constexpr float kCopySingleTop = 0.3f;

// The clamp comes before the scaling, so with kByteScale the number converted lies between 0.5 and
// 254.5 even for a value out of range.
uint8_t scaledByte(float value, float scale)
{
    return core::limitedInt<uint8_t>(std::clamp(value, 0.0f, 1.0f) * scale + 0.5f);
}
} // namespace

void CTurret::setSound(int32_t n, float value, uint16_t flags)
{
    // A number of 0 or less means no sound and is dropped, so callers may pass an empty entry of
    // the joint sound table without testing it.
    if (n > 0)
        setSoundCommand(CMD_SOUND_BASE + n, value, flags);
}

// One copy of the slot write serves the score of sounds a step sets: out
// of line, it is fetched once a step instead of once a sound.
[[gnu::noinline]] void CTurret::setSoundCommand(int32_t id, float value, uint16_t flags)
{
    // The slot takes the float's bit pattern, not a rounded integer: 1.0f goes in as 0x3f800000.
    setCommandInSlots(m_SoundSlots, id, std::bit_cast<uint32_t>(value), flags);
}

void CTurret::soundEvent(int32_t n)
{
    setSound(n, kSoundOn + static_cast<float>(std::rand()) * 3.0518509e-6f, 0);
}

// Disabling first writes the off value to the sounds and only then lets the base class change the
// state; enabling goes straight to the base class.
void CTurret::setEnabled(bool enabled)
{
    // Taken before the base call, so that the crew message at the end goes out only when the state
    // really changed.
    const bool was = isEnabled();
    if (!enabled)
    {
        CVisorController::resetToDefaults(nullptr, nullptr);
        for (const auto& gun : m_Guns)
        {
            const int32_t s = gun->getSoundNumber();
            for (const int32_t n : {gunCockSound(s), gunLoadSound(s), gunUnloadSound(s), gunSnapSound(s)})
                setSound(n, kSoundOff, 0);
        }
        for (const auto& gun : m_Guns)
        {
            const int32_t s = gun->getSoundNumber();
            // The loops go off with the same 0x100 flag that updateGunLoopSounds writes them with.
            setSound(gunFireLoopSound(s), kSoundOff, 0x100);
            setSound(gunSecondLoopSound(s), kSoundOff, 0x100);
            setSound(gunSoundParameter(s), gun->getSoundParameter(), 0);
        }
        setSound(SOUND_TURRET_MOVING, kSoundOff, 0);
        for (int32_t i = 0; i < getPositionCount(); ++i)
        {
            setSound(SOUND_SEAT_UP_FIRST + i, kSoundOff, 0);
            setSound(SOUND_SEAT_DOWN_FIRST + i, kSoundOff, 0);
        }
        // A canopy or window without an owner is one this turret doesn't have, so its commands are
        // not written.
        if (m_Canopy.m_pOwner)
            for (const int32_t id : {CMD_CANOPY_LOCK_SOUND, CMD_CANOPY_OPEN_SOUND, CMD_CANOPY_CLOSE_SOUND,
                                     CMD_CANOPY_MOVE_SOUND})
                setCommand(id, kSoundOff, 0);
        if (m_Window.m_pOwner)
            for (const int32_t id : {CMD_WINDOW_OPEN_SOUND, CMD_WINDOW_CLOSE_SOUND})
                setCommand(id, kSoundOff, 0);
        setSound(SOUND_STEP_FIRST, kSoundOff, 0);
        setSound(SOUND_STEP_FIRST + 1, kSoundOff, 0);
        // The off values are in place by now, so the sound variables are updated from them, with a
        // fixed step of 0.02 s, before the base class disables the turret.
        if (getSoundObject())
            updateSoundVariables(0.02f);
    }
    CControlled::setEnabled(enabled);
    // The base class may leave the state as it was, so the result is asked for again instead of
    // trusting the argument. Network copies stay silent here.
    if (was != isEnabled() && !isNetReplica())
        postCrewInterfaceMessage();
}

// Takes over from a new parent its partner id, for the turret and its crew, and its ammunition
// set. A null parent gets only the base class's handling.
void CTurret::setParent(CPhysicsBody* parent)
{
    CControlled::setParent(parent);
    if (!parent)
        return;
    setPartnerId(parent->getPartnerId());
    int32_t set = 0;
    // The set is switched only when the parent carries the command; without it the guns keep the
    // set they have.
    if (parent->getCommandI(CMD_PARENT_AMMO_SET, &set))
        selectAmmunitionSet(set);
    if (CBot* crew = getCrewMember())
        crew->setPartnerId(parent->getPartnerId());
}

// A turret that is no network copy doesn't outlive its attachment: it is disabled and marked for
// removal. A copy is only detached.
void CTurret::clearParent()
{
    if (!isNetReplica())
    {
        // The player's state goes out while he still sits in the turret.
        if (const CBot* crew = getCrewMember(); crew && crew->isPlayerControlled() && getOwner())
            getOwner()->sendPlayerState();
        // Disabling comes before the base class clears the parent, so the sounds are switched off
        // while the turret is still attached.
        setEnabled(false);
        markForRemoval(true);
    }
    CControlled::clearParent();
}

// Lets a copy fire single rounds from the gun commands alone. Changes with a base other than 0,
// and those on the original, end after the base class has seen them.
void CTurret::onCommandChanged(int32_t base, int32_t id, float value, float previous)
{
    CControlled::onCommandChanged(base, id, value, previous);
    if (!isNetReplica() || base != 0)
        return;
    // The gun fire commands lie in a row, one for each gun, so the offset is the gun's index. A
    // negative offset or one past the last gun belongs to some other command.
    const int32_t g = id - CMD_TURRET_GUN_FIRE;
    if (g < 0 || g >= getGunCount())
        return;
    // A change from 0 to 0.2 fires one round: 0.2 is inside the band and the step of 0.2 is below
    // 0.3. A change from 0 to 0.5 fires none here, as 0.5 lies above the band.
    if (value > 0 && value < kCopySingleTop && value - previous < kCopySingleTop)
        getGun(g)->fireOnce();
}

// Gives the sound commands their starting values, 0 for sounds and 3 for the guns' sound
// parameters, so later steps have only changes to write.
void CTurret::initSound()
{
    CControlled::initSound();
    for (int32_t n = 211; n <= 229; n += 2)
        setSound(n, 0, 0x100);
    for (const int32_t n : {171, 179, 187})
        setSound(n, 0, 0x104);
    for (int32_t s = 2; s <= 8; ++s)
        for (const int32_t n : {gunUnloadSound(s), gunLoadSound(s), gunCockSound(s)})
            setSound(n, 0, 0x100);
    for (int32_t s = 1; s <= 8; ++s)
        setSound(gunSnapSound(s), 0, 0x100);
    for (int32_t s = 0; s <= 8; ++s)
    {
        setSound(gunSecondLoopSound(s), 0, 0x100);
        // This 3 stands until updateGunLoopSounds or setEnabled writes the gun's own parameter.
        setSound(gunSoundParameter(s), 3.0f, 0);
    }
    // The running and speed commands of the traverse.
    for (int i = 0; i < 2; ++i)
        for (const SJointSoundCommands& row : m_JointSoundCommands)
            if (row.number != 0)
                setSound(row.commands[i], 0, i == 0 ? 0x100 : 0);
    for (const int32_t n : {SOUND_TURRET_MOVING, 323, 325, 326, 327, 329, 330, 331, 332})
        setSound(n, 0, 0x100);
    // Runs over the fixed number of seat sounds and not over getPositionCount, so they get a start
    // value however many positions the turret has.
    for (int32_t i = 0; i < kSeatSoundPositions; ++i)
    {
        setSound(SOUND_SEAT_UP_FIRST + i, 0, 0x100);
        setSound(SOUND_SEAT_DOWN_FIRST + i, 0, 0x100);
    }
    CVisorController::initSound();
}

// Shared by the local step and the copy's step. Both loops of a gun follow the same firing state,
// and differ only in the value written for on.
void CTurret::updateGunLoopSounds()
{
    for (const auto& gun : m_Guns)
    {
        // takeFiredEvent is called only when no fire cycle is active. It covers a round fired
        // outside a running cycle, which then sounds for this step.
        const bool firing = gun->isFireCycleActive() || gun->takeFiredEvent();
        const int32_t s = gun->getSoundNumber();
        setSound(gunFireLoopSound(s), firing ? kSoundOn : kSoundOff, 0x100);
        setSound(gunSecondLoopSound(s), firing ? kSoundCompanionOn : kSoundOff, 0x100);
        setSound(gunSoundParameter(s), gun->getSoundParameter(), 0);
    }
}

void CTurret::updateWindowSounds()
{
    const float open = m_Window.m_fOpen;
    setSoundCommand(CMD_WINDOW_OPEN_SOUND, open > m_fWindowSoundValue ? kSoundOn : kSoundOff, 0);
    setSoundCommand(CMD_WINDOW_CLOSE_SOUND, open < m_fWindowSoundValue ? kSoundOn : kSoundOff, 0);
    // Must come after both comparisons, or they would compare the opening with itself.
    m_fWindowSoundValue = open;
}

// Gathers the joints of the current position by sound number first and writes the commands
// afterwards, so joints that share a number don't overwrite each other's speed. Locally the speed
// is the joint's own; on a copy it comes from the two measured rates and the flags.
void CTurret::updateJointSounds(bool local, uint32_t flags, double yawRate, double pitchRate)
{
    const STurretPosition* position = getCurrentPosition();
    if (getPositionCount() == 0 || !position)
        return;
    // The fastest joint and the manual state of each sound number that has
    // commands (the rows, in the numbers' order): a joint of any other
    // number drives nothing.
    SJointSoundValues bySound[kJointSoundNumbers] = {};
    for (const STurretJoint& joint : position->m_Joints)
    {
        // Number 0 matches no row: the search then runs to the end and the joint is skipped.
        // Without that test it would match an unused row, whose number is 0 too.
        const int32_t number = joint.m_iSoundNumber;
        int32_t row = 0;
        while (row < kJointSoundNumbers && (number == 0 || m_JointSoundCommands[row].number != number))
            ++row;
        if (row == kJointSoundNumbers)
            continue;
        // m_bGunMovement counts here and in manualCapable below, so such a joint can be either
        // powered or hand driven at any moment.
        const bool powered = joint.m_bHaveHydraulicControl || joint.m_bHaveElectroControl || joint.m_bHaveSelfPowered ||
                             joint.m_bGunMovement;
        const bool manualCapable = joint.m_bHaveManualControl || joint.m_bGunMovement;
        double k = 0;
        bool manual = true;
        if (local)
        {
            // Direction makes no difference to the sound, so the sign is dropped; a negative
            // velocity would also fail the speed test below.
            k = std::fabs(joint.m_dAngularVelocity);
            if (manualCapable && powered)
                manual = joint.isHandDriven();
        }
        else
        {
            // A joint whose axis has a positive second component turns in yaw, the others in
            // pitch. Bit 1 of the flags marks yaw as not driven by hand, bit 2 does so for pitch.
            const bool vertical = joint.m_Axis[1] > 0;
            k = vertical ? yawRate : pitchRate;
            if ((vertical && (flags & 1)) || (!vertical && (flags & 2)))
                manual = false;
        }
        SJointSoundValues& values = bySound[row];
        values.driven = true;
        // Rates up to 0.001 count as standing still. Of two joints with 0.4 and 0.7 under one
        // number, 0.7 remains.
        if (k > 0.001 && k > values.speed)
            values.speed = k;
        // Only a joint that has both kinds of drive can report 0. One with a single kind reports
        // manual, and of several joints with one number the last decides.
        values.manual = manualCapable && powered ? (manual ? 1.0f : 0.0f) : 1.0f;
    }
    for (int32_t row = 0; row < kJointSoundNumbers; ++row)
    {
        const SJointSoundValues& values = bySound[row];
        const int32_t* commands = m_JointSoundCommands[row].commands;
        // A number without a joint in this position is left alone, so its commands keep the values
        // they had.
        if (!values.driven || commands[0] == 0)
            continue;
        setSound(commands[0], values.speed != 0 ? kSoundOn : kSoundOff, 0);
        setSound(commands[2], values.manual, 0);
        // The speed command is capped at 1: a joint at 1.5 sends 1, while one at 0.4 sends 0.4.
        setSound(commands[1], static_cast<float>(std::min(values.speed, 1.0)), 0);
    }
}

// Looks up a command of the table: index 0 is the running sound, 1 its speed, 2 the manual state.
// The 0 returned for a bad index or an unknown number is one setSound ignores.
int32_t CTurret::getJointSoundCommand(int i, int32_t number) const
{
    if (i < 0 || i >= 3 || number == 0)
        return 0;
    for (const SJointSoundCommands& row : m_JointSoundCommands)
        if (row.number == number)
            return row.commands[i];
    return 0;
}

// Turns the state the turret step left behind into sound commands; it moves nothing itself.
void CTurret::simulateLocal(float dt)
{
    (void)dt;
    // The visor moves in the turret step; here it sounds.
    CVisorController::updateSound();
    for (const auto& gun : m_Guns)
    {
        // These four are single events, unlike the loops below.
        const int32_t s = gun->getSoundNumber();
        if (gun->isMainCockingSound())
            soundEvent(gunCockSound(s));
        if (gun->isLoadingAmmunitionSound())
            soundEvent(gunLoadSound(s));
        if (gun->isUnloadingAmmunitionSound())
            soundEvent(gunUnloadSound(s));
        if (gun->isSnappingSound())
            soundEvent(gunSnapSound(s));
    }
    updateGunLoopSounds();
    updateJointSounds(true);
    // The turret's motion sounds for the local player alone: the velocity
    // is worked out only for him.
    const CBot* bot = getCrewMember();
    // Stays 0 for anyone but the local player, which leads to the off branch below.
    float speed = 0.0f;
    if (bot && (bot->getLocalFlags() & BOT_LOCAL_PLAYER_INPUT))
    {
        const double centre[3] = {0, 0, 0};
        const TVec3f v = getPointVelocity(centre);
        speed = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    }
    if (speed >= 0.5f)
    {
        setSound(SOUND_TURRET_MOVING, kSoundOn, 0);
        // The speed is written only while the sound runs; below 0.5 the command keeps its last
        // value.
        setSound(SOUND_TURRET_SPEED, speed, 0);
    }
    else
        setSound(SOUND_TURRET_MOVING, kSoundOff, 0);
    for (int32_t i = 0; i < getPositionCount(); ++i)
    {
        const STurretPosition& p = *getPosition(i);
        // A seat strictly between 0.001 and 0.999 is under way, and the sign of its rate tells
        // which way: negative is up. At either end both sounds go off.
        if (p.m_fSeatValue > 0.001f && p.m_fSeatValue < 0.999f)
        {
            if (p.m_fSeatRate < 0)
                setSound(SOUND_SEAT_UP_FIRST + i, kSoundOn, 0);
            else
                setSound(SOUND_SEAT_DOWN_FIRST + i, kSoundOn, 0);
        }
        else
        {
            setSound(SOUND_SEAT_UP_FIRST + i, kSoundOff, 0);
            setSound(SOUND_SEAT_DOWN_FIRST + i, kSoundOff, 0);
        }
    }
    updateCanopySounds();
    updateWindowSounds();
    // Both step sounds follow the one self-powered state, so they go on and off together.
    const float drive = m_bSelfPoweredActive ? kSoundOn : kSoundOff;
    setSound(SOUND_STEP_FIRST, drive, 0);
    setSound(SOUND_STEP_FIRST + 1, drive, 0);
}

void CTurret::networkUpdate(float dt, float delay)
{
    CControlled::networkUpdate(dt, delay);
    updateMovementDeviation(dt);
    // Without a flares object nothing is relayed either, since launchFlare could not fire one.
    if (m_pSignalFlares)
    {
        m_pSignalFlares->tick();
        if (isNetReplica())
        {
            m_pSignalFlares->tick();
            relayFlare(dt);
        }
    }
}

// Rebuilds a copy's turret from the published commands: position and seats first, then guns along
// the barrel body, the sounds, and last the ammunition sets.
void CTurret::updateReplicaImage(float dt)
{
    CControlled::updateReplicaImage(dt);
    m_iCurrentPosition = getCommandOrDefault(CMD_TURRET_POSITION, 0);
    m_fSeatedProgress = commandFloatOr(this, CMD_TURRET_SEATED, 0);
    // Adding a half and rounding down gives the nearest whole number, for negative ones too: 1.6
    // becomes 2 and -1 stays -1.
    m_iPendingPosition = core::limitedInt<int32_t>(std::floor(commandFloatOr(this, CMD_TURRET_PENDING, 0) + 0.5f));
    for (const auto& position : m_Positions)
        position->updateSeat(dt);
    updateCanopy(dt);
    updateWindow(dt);
    CPhysicsBody* parent = getParent();
    // The barrel body supplies the aim on a copy. Without it the guns are not stepped and the gun,
    // canopy and window sounds are not updated.
    if (auto* riffle = dynamic_cast<CTurretRiffle*>(m_pRiffle))
    {
        for (const int32_t index : getCurrentGroup())
            if (CTurretsGun* gun = getGun(index))
            {
                // Mount and carrier are set before simulateCopy so the gun steps with this call's
                // frame and parent.
                gun->setMountMatrix(riffle->getBarrelFrame());
                gun->setCarrier(parent);
                gun->simulateCopy(dt);
            }
        // The rates need a position equal to that of the last call, a parent to measure against
        // and a step above 0.001 s, as they are divided by dt.
        if (m_iCurrentPosition == m_iMeasuredPosition && dt > 0.001f && parent)
        {
            const double* p = parent->getWorldTransform();
            const double* b = riffle->getBarrelFrame();
            // The rows of a frame are its axes. They are brought to unit length because the arc
            // cosine below takes the dot product for a cosine.
            double px[3] = {p[0], p[1], p[2]}, py[3] = {p[4], p[5], p[6]}, bx[3] = {b[0], b[1], b[2]};
            normalize3d(px);
            normalize3d(py);
            normalize3d(bx);
            const double yaw = signedAngleAroundAxisd(px, bx, py);
            // Rounding can push the dot product just past 1, where acos gives no number, hence the
            // clamp. The angle is counted from the parent's second axis, so a barrel at right
            // angles to it reads about 1.57.
            const double pitch = std::acos(std::clamp(Math::dot(py, bx), -1.0, 1.0));
            // The joint flags sit in the top byte: 0x03000000 gives 3, both bits set. The cast to
            // unsigned keeps a set top bit from filling the result with ones.
            const uint32_t flags = static_cast<uint32_t>(getCommandOrDefault(CMD_TURRET_MOVE_STATE, 0)) >> 24;
            // A change of 0.02 rad in a step of 0.1 s gives a rate of 0.2 rad/s.
            updateJointSounds(false, flags, std::fabs(yaw - m_dMeasuredYaw) / dt,
                              std::fabs(pitch - m_dMeasuredPitch) / dt);
            m_dMeasuredYaw = yaw;
            m_dMeasuredPitch = pitch;
        }
        // Noted even when nothing was measured, so that the next call can measure again after a
        // change of position.
        m_iMeasuredPosition = m_iCurrentPosition;
        updateGunLoopSounds();
        updateCanopySounds();
        updateWindowSounds();
    }
    // Passes the parent's state on under the same command id, with 0 when the parent has none.
    if (parent)
        setCommandValue(CMD_TURRET_PARENT_STATE, static_cast<uint32_t>(parent->getCommandOrDefault(CMD_TURRET_PARENT_STATE, 0)),
                        0);
    const CBot* bot = getCrewMember();
    // A wrecked turret, an empty seat and a dead gunner are treated alike. This follows the guns'
    // step, so a cycle begun there is stopped in the same call.
    if (getHealth() <= 0 || !bot || bot->getHealth() <= 0)
        stopGunsForDeadGunner();
    // The group of guns is asked for only while a position is occupied.
    if (m_iCurrentPosition != -1)
    {
        const std::vector<int32_t>& group = getCurrentGroup();
        const int32_t k = std::min(static_cast<int32_t>(group.size()), kSavedGuns);
        const uint32_t sets = static_cast<uint32_t>(getCommandOrDefault(CMD_TURRET_SET_INDICES, 0));
        for (int32_t j = 0; j < k; ++j)
            if (CTurretsGun* gun = getGun(group[static_cast<size_t>(j)]))
                gun->setAmmunitionSet(static_cast<int32_t>((sets >> (8 * (k - 1 - j))) & 0xff));
    }
}

// The base class sees each message; the rest runs only for the destroy message, which stops the
// guns, damages the turret by a full 1 and kills its damageable children.
void CTurret::receiveCustomMessage(int32_t senderId, const SObjectMessage* message)
{
    CControlled::receiveCustomMessage(senderId, message);
    if (!message || message->m_uKind != OBJ_MSG_DESTROY_TURRET)
        return;
    stopGunsForDeadGunner();
    applyBodyDamage(1.0f);
    for (const auto& [child, info] : getChildren())
    {
        // Children that are network copies are left alone here.
        if (child->isNetReplica())
            continue;
        // The order matters for a child that is of both kinds: it is killed once, by the first
        // match.
        if (auto* comm = dynamic_cast<CDamageCommObj*>(child))
            comm->kill();
        else if (auto* groups = dynamic_cast<CDamageGroups*>(child))
            groups->kill();
    }
}

// Writes the base state, then for up to four guns a damage byte, a set count and one byte a set,
// then the health byte and the hand guns' word. loadState must read exactly this order.
uint16_t CTurret::saveState(CMemStream& stream)
{
    uint32_t length = CControlled::saveState(stream);
    for (int32_t g = 0; g < std::min(getGunCount(), kSavedGuns); ++g)
    {
        const CTurretsGun& gun = *getGun(g);
        const uint8_t damage = scaledByte(gun.getDamage(), kByteScale);
        const int32_t sets = gun.getAmmunitionSetCount();
        // The count has to fit its byte, and the loop below runs to this count, so the number
        // written and the bytes that follow agree.
        const uint8_t count = static_cast<uint8_t>(std::clamp(sets, 0, 255));
        stream.Write(&damage, 1, 1);
        stream.Write(&count, 1, 1);
        length += 2;
        const int32_t belt = gun.getBeltLength();
        for (int32_t j = 0; j < count; ++j)
        {
            int32_t fired = gun.getRoundsFired(j);
            // Stays 0 when the rounds fired are negative or the belt has no length, which also
            // avoids dividing by 0.
            uint8_t byte = 0;
            if (fired >= 0 && belt > 0)
            {
                if (fired < belt)
                    fired = std::max(fired, 0);
                // Stores the share left: a belt of 100 with 25 fired gives 0.75 * 254 + 0.5 = 191.
                // More fired than the belt holds turns negative and is clamped to 0.
                const double left = std::trunc((1.0 - static_cast<double>(fired) / belt) * kByteScale + 0.5);
                byte = static_cast<uint8_t>(std::clamp(left, 0.0, 254.0));
            }
            stream.Write(&byte, 1, 1);
            ++length;
        }
    }
    // Health has a scale of its own, 250, which loadState undoes with the factor 0.004.
    const uint8_t health = core::limitedInt<uint8_t>(std::clamp(getHealth(), 0.0f, 1.0f) * 250.0f + 0.5f);
    stream.Write(&health, 1, 1);
    // Written as 0 when the crew member is no character, so the length of the state doesn't depend
    // on who sits in the turret.
    uint32_t word = 0;
    if (const auto* character = characterOf(getCrewMember()))
        for (int16_t i = 0; i < kHandGuns; ++i)
        {
            const int32_t stock = character->getHandGunStock(i);
            const int32_t rounds = character->getHandGunRounds(i);
            // The byte falls as the rounds grow: 5 rounds of a stock of 10 give 254 - 127 = 127,
            // and 10 give 0. A stock of 0 stores 0 and skips the division.
            const int32_t byte = stock > 0 ? std::clamp(254 - rounds * 254 / stock, 0, 254) : 0;
            word |= static_cast<uint32_t>(byte) << (8 * (kHandGuns - 1 - i));
        }
    stream.Write(&word, sizeof word, 1);
    return static_cast<uint16_t>(length + 1 + sizeof word);
}

// Reads what saveState wrote. A stream that ends early stops the loading at that point, and what
// was applied before it stays.
void CTurret::loadState(CMemStream& stream)
{
    CControlled::loadState(stream);
    auto* root = controlledOf(getRootBody());
    // On a carrier whose own crew is missing or not alive, the turret's crew member is marked for
    // removal.
    if (root && root != this)
    {
        const CBot* rootCrew = root->getCrewMember();
        if (!rootCrew || !(rootCrew->getInfoFlags() & BOT_INFO_ALIVE))
            if (CBot* crew = getCrewMember())
                crew->markForRemoval(true);
    }
    // The number of guns is not in the stream, so the reader must have as many as the writer, up
    // to four, for the later fields to line up.
    for (int32_t g = 0; g < std::min(getGunCount(), kSavedGuns); ++g)
    {
        uint8_t damage = 0, count = 0;
        if (stream.Read(&damage, 1, 1) != 1 || stream.Read(&count, 1, 1) != 1)
            return;
        CTurretsGun& gun = *getGun(g);
        for (int32_t j = 0; j < count; ++j)
        {
            uint8_t byte = 0;
            if (stream.Read(&byte, 1, 1) != 1)
                return;
            // The byte is capped first, so 255 counts as a full belt and the fill never exceeds 1;
            // 127 gives 0.5.
            gun.setBeltFill(std::min(static_cast<float>(byte), kByteScale) / kByteScale, j);
        }
        gun.setDamage(static_cast<float>(damage) / kByteScale);
    }
    uint8_t health = 0;
    if (stream.Read(&health, 1, 1) != 1)
        return;
    // Health is set through the damage still needed: at 1.0 now and 125 stored, 1.0 - 0.5 = 0.5 is
    // applied. A stored health above the present one gives a negative amount.
    applyBodyDamage(std::clamp(getHealth() - static_cast<float>(health) * 0.004f, -1.0f, 1.0f));
    uint32_t word = 0;
    if (stream.Read(&word, sizeof word, 1) != 1)
        return;
    if (auto* character = dynamic_cast<CBotCharacter*>(getCrewMember()))
        for (int16_t i = 0; i < kHandGuns; ++i)
        {
            const int32_t byte = static_cast<int32_t>((word >> (8 * (kHandGuns - 1 - i))) & 0xff);
            const int32_t stock = character->getHandGunStock(i);
            // Reverses the byte: 127 with a stock of 10 gives 127 * 10 / 254 = 5. The limits keep
            // the result between 0 and the stock, also for a byte of 255.
            const int32_t rounds = std::min(std::max((254 - byte) * stock / 254, 0), std::max(stock, 0));
            character->setHandGunRounds(i, rounds);
        }
    // Reached only after the whole state was read, so a short stream is not reported.
    if (getOwner())
        getOwner()->reportTurretInfo(getGID());
}

// Counts the rounds of the current group, from the saved state when there is one and otherwise
// from full belts.
int32_t CTurret::readAmmoState()
{
    const std::vector<int32_t>& group = getCurrentGroup();
    std::vector<int32_t> counts;
    std::vector<const CTurretsGun*> guns;
    for (const int32_t index : group)
        if (const CTurretsGun* gun = getGun(index))
        {
            // The starting figure is a full gun: 3 sets with a belt of 200 make 600. It stands for
            // guns the saved state doesn't reach.
            int32_t total = 0;
            for (int32_t j = 0; j < gun->getAmmunitionSetCount(); ++j)
                total += gun->getBeltLength();
            counts.push_back(total);
            guns.push_back(gun);
        }
    CMemStream& state = getSavedState();
    if (state.GetSize() > 1)
    {
        // The position is put back at the end, so counting doesn't disturb whoever reads the state
        // next.
        const size_t at = state.GetPointer();
        state.Seek(1);
        const size_t places = std::min<size_t>(guns.size(), kSavedGuns);
        for (size_t i = 0; i < places; ++i)
        {
            uint8_t damage = 0, count = 0;
            if (state.Read(&damage, 1, 1) != 1 || state.Read(&count, 1, 1) != 1)
                break;
            const int32_t L = guns[i]->getBeltLength();
            int32_t left = 0;
            // A state from elsewhere counts no more than the gun's own
            // sets, each at most whole.
            for (int32_t j = 0; j < count; ++j)
            {
                uint8_t byte = 0;
                if (state.Read(&byte, 1, 1) != 1)
                    break;
                // Bytes beyond the gun's own sets are still read, only not counted, so the next
                // gun's fields stay in line. A byte of 127 with a belt of 200 adds 100 rounds.
                if (j < guns[i]->getAmmunitionSetCount())
                    left += static_cast<int32_t>(std::min(static_cast<float>(byte), kByteScale) * static_cast<float>(L) /
                                                     kByteScale +
                                                 0.5f);
            }
            counts[i] = left;
        }
        state.Seek(at);
    }
    int32_t sum = 0;
    for (const int32_t c : counts)
        sum += c;
    return sum;
}
} // namespace SimulationSystem
