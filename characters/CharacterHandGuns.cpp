// The hand guns of a person with a figure: which control draws which gun,
// when a gun may be used at all (the canopy rules), how a shot is aimed and
// reaches the other peers, the aiming poses of the figure, re-arming at an
// airfield and the gun display's report to the mission.
#include "characters/BotCharacter.h"

#include "characters/BotHead.h"

#include "collision/bodies/DamageGroups.h"

#include "objects/Controlled.h"
#include "objects/Controller.h"
#include "objects/Damage.h"
#include "objects/ExactCast.h"
#include "objects/SimulationHost.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
constexpr float CANOPY_OPEN = 0.95f;
constexpr uint16_t CMD_FLAGS_STATE = 2;
constexpr int32_t AIMING_POSE_TICKS = 25;
// Bits 8 to 11, the four-bit field that decodeLogNibble reads below under index 2.
constexpr uint32_t MAINTENANCE_REARM_BITS = 0x00000F00; // field 2
} // namespace

CHandGun* CBotCharacter::getHandGun(int32_t index) const
{
    return index >= 0 && index < static_cast<int32_t>(m_HandGuns.size()) ? m_HandGuns[index].get() : nullptr;
}

// A selection of -1 fails the range check in getHandGun, so null means that no gun is drawn.
CHandGun* CBotCharacter::getCurrentHandGun() const
{
    return getHandGun(m_iSelectedHandGun);
}

// --- the canopy rules ---

namespace
{
// No vehicle counts as not open, so callers that treat a person on foot differently test the
// vehicle themselves.
bool isOpen(const CControlled* vehicle)
{
    return vehicle && vehicle->getCanopyOpen() >= CANOPY_OPEN;
}
} // namespace

// Needs a vehicle, so on foot the answer is false. m_bGunInClosedCockpit lifts the canopy rule for
// the person, but a gun with needsOpenCockpit() still wants it open.
bool CBotCharacter::isHandGunUsable(int32_t index) const
{
    const auto* vehicle = dynamic_cast<const CControlled*>(getParent());
    const CHandGun* gun = getHandGun(index);
    const bool open = isOpen(vehicle);
    return vehicle && gun && (m_bGunInClosedCockpit || open) && (!gun->needsOpenCockpit() || open);
}

// Outside a vehicle a shot is always direct. Inside, it is not direct when m_bGunAlwaysDelegated
// is set, or when m_bGunInClosedCockpit is set and the canopy is not open. The answer goes to the
// gun and into the shot command.
bool CBotCharacter::isHandGunShotDirect() const
{
    const auto* vehicle = dynamic_cast<const CControlled*>(getParent());
    return !vehicle || ((!m_bGunInClosedCockpit || isOpen(vehicle)) && !m_bGunAlwaysDelegated);
}

// An index of -1 puts the gun away. False means that the selection stays as it was, also when that
// gun is already selected.
bool CBotCharacter::selectHandGun(int32_t index)
{
    if (index == m_iSelectedHandGun || index < -1 || index >= getHandGunCount())
        return false;
    const auto* vehicle = dynamic_cast<const CControlled*>(getParent());
    const bool open = isOpen(vehicle);
    if (index >= 0 && (!vehicle || (!m_bGunInClosedCockpit && !open) || (m_HandGuns[index]->needsOpenCockpit() && !open)))
        return false;
    // Raised before the permission and busy tests, so a selection refused by them still leads to a
    // new report.
    m_bHandGunStateChanged = true;
    if (index >= 0 && !(m_uAllowedHandGuns & (1u << index)))
        return false;
    int32_t previousAiming = -1;
    if (CHandGun* drawn = getCurrentHandGun())
    {
        previousAiming = drawn->getBotAimingState();
        // A busy gun cannot be put away, which also blocks the change to another one.
        if (drawn->isBusy())
            return false;
        drawn->setDrawn(false);
    }
    m_iSelectedHandGun = static_cast<int16_t>(index);
    if (index >= 0)
    {
        m_HandGuns[index]->setDrawn(true);
        // stepAimingPose publishes only when the pose differs from the stored one. Clearing it
        // makes the new gun's aiming state go out even if the head has not turned.
        if (m_HandGuns[index]->getBotAimingState() != previousAiming)
            m_iAimingPose = -1;
    }
    return true;
}

void CBotCharacter::handleHandGunControls(float dt)
{
    CController* controller = getActiveController();
    if (!controller)
        return;
    // Without the local player's input the gun is put away and the gun controls are not read.
    if (!(getLocalFlags() & BOT_LOCAL_PLAYER_INPUT))
    {
        if (m_iSelectedHandGun >= 0)
            selectHandGun(-1);
        return;
    }
    ISimulationHost* host = getOwner();
    const int32_t type = controller->getCurrentType();
    if (isAiming())
    {
        selectHandGun(-1);
        if (host)
            host->setHandGunView(false);
    }
    else
        for (int32_t k = 0; k <= 5; ++k)
        {
            // The lowest control held wins, since the loop ends after the first one found.
            if (!isControlDown(type, BC_GUN0 + k))
                continue;
            // Control 0 puts the gun away; a busy gun stays drawn, but the report is still sent.
            if (k == 0)
            {
                if (CHandGun* drawn = getCurrentHandGun())
                {
                    m_bHandGunStateChanged = true;
                    if (!drawn->isBusy())
                    {
                        drawn->setDrawn(false);
                        m_iSelectedHandGun = -1;
                    }
                }
                if (host)
                    host->setHandGunView(false);
            }
            else
            {
                // Control k stands for slot k - 1: control 2 takes the first permitted gun whose
                // slot is 1. While it stays held, selectHandGun turns the repeated index down.
                for (int32_t i = 0; i < getHandGunCount(); ++i)
                    if (m_HandGunSlots[i] == k - 1 && (m_uAllowedHandGuns & (1u << i)))
                    {
                        selectHandGun(i);
                        break;
                    }
                if (host)
                    host->setHandGunView(true);
            }
            break;
        }
    // With nothing selected the index is -1, and fireHandGun returns because it finds no gun.
    if (isControlDown(type, BC_GUNFIRE))
        fireHandGun(dt, m_iSelectedHandGun);
}

// Checks whether a shot may be fired on the peer that owns the person. Replicas return here; their
// shots come from the shot command in updateHandGuns.
void CBotCharacter::fireHandGun(float dt, int32_t index)
{
    CHandGun* gun = getHandGun(index);
    if (isNetReplica() || !gun)
        return;
    auto* vehicle = dynamic_cast<CControlled*>(getParent());
    const bool open = isOpen(vehicle);
    // The same canopy rules as isHandGunUsable, except that a person without a vehicle may fire.
    if (vehicle && ((!m_bGunInClosedCockpit && !open) || (gun->needsOpenCockpit() && !open)))
        return;
    const bool hasRounds = gun->getAmmoTotal(0) > 0;
    if (CPhysicsBody* head = getHead())
    {
        // A shot that would pass through the own vehicle is not fired.
        const double* h = head->getWorldTransform();
        const TVec3f v = personVelocity();
        double from[3], to[3];
        for (int i = 0; i < 3; ++i)
        {
            // The test line starts 0.5 ahead of the head along its forward axis, is moved on by
            // one step of the person's velocity, and is 10 long.
            from[i] = h[12 + i] + 0.5 * h[i] + v[i] * m_fLastDt;
            to[i] = from[i] + 10.0 * h[i];
        }
        SContactPoint hit{};
        if (!gun->isSelfShoot() && getSeat() && getSeat()->intersectSegment(from, to, &hit, 1, 10.0f, 0) > 0)
            return;
    }
    if (!hasRounds)
        return;
    // The counter runs 0 to 9 because it fills one decimal digit of the shot command. It moves
    // before the shot, so the command carries the new value.
    if (++m_iShotCounter > 9)
        m_iShotCounter = 0;
    shootHandGun(dt, index, true, false, isHandGunShotDirect());
}

// Works out where the shot starts and points, then fires the gun. The owner's shot follows the
// head, and a shot from the network follows the replicated head angles. Otherwise it starts 2
// above the person and goes straight up.
void CBotCharacter::shootHandGun(float dt, int32_t index, bool ownerShot, bool fromNetwork, bool direct)
{
    const TVec3f velocity = personVelocity();
    double rows[9], P[3];
    characterFrame(rows, P);
    const double* Y = rows + 3;
    double origin[3], direction[3];
    for (int i = 0; i < 3; ++i)
    {
        origin[i] = P[i] + 2.0 * Y[i] + velocity[i] * dt;
        direction[i] = Y[i];
    }
    CPhysicsBody* head = getHead();
    if (ownerShot && (head || fromNetwork))
    {
        if (fromNetwork)
        {
            // The body's forward axis turned by its head angles: pitch in
            // the forward-up plane, yaw in the forward-right plane.
            const double a1 = getHeadAngles().pitch, a2 = getHeadAngles().yaw;
            // At pitch 0 and yaw 0 this is (1, 0, 0), straight ahead. A yaw of a quarter turn
            // gives (0, 0, -1), so positive yaw turns away from the right axis.
            const double d[3] = {std::cos(a1) * std::cos(-a2), std::sin(a1), std::cos(a1) * std::sin(-a2)};
            for (int i = 0; i < 3; ++i)
            {
                origin[i] = P[i] + 3.0 * Y[i] + velocity[i] * dt;
                direction[i] = d[0] * rows[i] + d[1] * rows[3 + i] + d[2] * rows[6 + i];
            }
        }
        else
        {
            const double* h = head->getWorldTransform();
            for (int i = 0; i < 3; ++i)
            {
                origin[i] = h[12 + i] + 0.5 * h[i] + velocity[i] * dt;
                direction[i] = h[i];
            }
        }
    }
    CHandGun* gun = getHandGun(index);
    if (!gun)
        return;
    const float base[3] = {velocity[0], velocity[1], velocity[2]};
    // A gun that does not fire leaves the commands and the detection level untouched.
    if (!gun->fire(0, origin, direction, base, fromNetwork ? 1 : 0, false, direct))
        return;
    if (!isNetReplica())
    {
        // Packs the shot into one number: gun 2, counter 7, owner and direct give 20 + 7 + 100 +
        // 1000 = 1127. The gun has one digit, so an index above 9 would run into the owner digit.
        setCommand(CHARACTER_CMD_SHOT,
                   static_cast<float>(10 * index + m_iShotCounter + 100 * (ownerShot ? 1 : 0) + 1000 * (direct ? 1 : 0)),
                   CMD_FLAGS_STATE);
        int32_t count = 0;
        getCommandI(CHARACTER_CMD_SHOT_COUNT, &count);
        setCommandValue(CHARACTER_CMD_SHOT_COUNT, static_cast<uint32_t>(count) + 1, CMD_FLAGS_STATE);
    }
    // The detection level is raised only where the root body is not a replica.
    CPhysicsBody* root = getRootBody();
    if (root && !root->isNetReplica())
        if (CDamage* damage = getDamagePart(root))
            damage->raiseDetectionLevel(true);
}

void CBotCharacter::updateHandGuns(float dt)
{
    if (isNetReplica())
    {
        // The shot command: gun, owner and direct digits, and a counter
        // digit that makes every shot a new value.
        int32_t bits = 0;
        float f = -1.0f;
        if (getCommandI(CHARACTER_CMD_SHOT, &bits))
            std::memcpy(&f, &bits, sizeof f);
        // Written with negations so that NaN is refused too; the -1 set above stands for no
        // command and ends here as well.
        if (!(f >= -0.001f) || !(f < 1e6f))
            return;
        // Adding a little over a half before cutting rounds to the nearest whole number. 1127
        // splits into t = 27, so counter 7 and gun 2, with owner 1 and direct 1.
        const int32_t n = static_cast<int32_t>(std::trunc(f + 0.5555f));
        const int32_t t = (n % 1000) % 100;
        if (t % 10 != m_iLastReceivedShot)
        {
            shootHandGun(dt, t / 10, (n % 1000) / 100 != 0, true, n / 1000 != 0);
            // Stored whether or not the gun fired, so one command is tried once only.
            m_iLastReceivedShot = static_cast<int16_t>(t % 10);
        }
        // What follows, from putting guns away to re-arming and reports, runs only on the owning
        // peer.
        return;
    }
    // A gun loses its right to be drawn when, for example, the canopy closes. A busy one stays and
    // is tried again at the next update.
    if (CHandGun* drawn = getCurrentHandGun(); drawn && !isHandGunUsable(m_iSelectedHandGun))
    {
        m_bHandGunStateChanged = true;
        if (!drawn->isBusy())
        {
            drawn->setDrawn(false);
            m_iSelectedHandGun = -1;
        }
    }
    bool delegated = false;
    if (getCurrentHandGun())
    {
        const CControlled* vehicle = controlledOf(getParent());
        const bool open = isOpen(vehicle);
        // True for a drawn gun used through m_bGunInClosedCockpit while the canopy is not open, or
        // at any time with m_bGunAlwaysDelegated. stepAimingPose shows no aiming pose during it.
        delegated = vehicle && m_bGunInClosedCockpit && (!open || m_bGunAlwaysDelegated) &&
                    (!getCurrentHandGun()->needsOpenCockpit() || open);
    }
    if (delegated != m_bHandGunDelegated)
    {
        m_bHandGunDelegated = delegated;
        m_bHandGunStateChanged = true;
    }
    if (getParent() && !getMotion().isDead() && !m_HandGuns.empty() && !isAiming())
    {
        // Re-arming goes on only while no gun is drawn; drawing one loses the progress.
        if (getCurrentHandGun())
            m_fReArmProgress = 0.0f;
        else if (CDamage* damage = getDamagePart(getRootBody()); damage && damage->getHealth() > 0.0f)
        {
            const uint32_t m = damage->getMaintenanceState();
            if (m & MAINTENANCE_REARM_BITS)
            {
                // The decoded field scales the person's own rate. A product of 0.1 fills the guns
                // in 10 s.
                const float rate = decodeLogNibble(m, 2) * m_fReArmRate;
                if (rate > 0.0f && m_fReArmProgress < 1.0f)
                {
                    m_fReArmProgress += dt * rate;
                    if (m_fReArmProgress >= 1.0f)
                    {
                        // Staying at 1 keeps the guns from being refilled at every step. A new
                        // round begins after a gun is drawn or the maintenance bits go to zero.
                        m_fReArmProgress = 1.0f;
                        for (auto& gun : m_HandGuns)
                            gun->refill();
                        m_bHandGunStateChanged = true;
                    }
                }
            }
            else
                m_fReArmProgress = 0.0f;
        }
    }
    if (CHandGun* drawn = getCurrentHandGun())
    {
        drawn->update(dt);
        // A new event of the gun, or rounds gone or come, is news for the
        // gun display (the event itself is left for the head's gun).
        const int32_t event = drawn->takeEvent(false);
        const int32_t rounds = drawn->getAmmoTotal(0);
        if (event != m_iLastGunEvent || rounds != m_iLastGunRounds)
            m_bHandGunStateChanged = true;
        m_iLastGunEvent = event;
        m_iLastGunRounds = rounds;
    }
    // Comes after the steps above that can set the flag, so several changes in one update make a
    // single report.
    if (m_bHandGunStateChanged)
    {
        postHandGunReport();
        m_bHandGunStateChanged = false;
    }
    if (auto* head = castExpecting<CBotHead, CBotHead>(getHead()))
    {
        const CHandGun* drawn = getCurrentHandGun();
        head->setSightMode(drawn && drawn->isNarrowFov() ? "zoom" : "");
    }
}

SHandGunReport CBotCharacter::makeHandGunReport() const
{
    SHandGunReport report;
    // The report is posted as raw bytes, so padding and the end of the name are zeroed too.
    std::memset(&report, 0, sizeof report);
    report.selected = m_iSelectedHandGun;
    if (const CHandGun* drawn = getCurrentHandGun())
    {
        const std::string& name = m_HandGunNames[m_iSelectedHandGun];
        // A name too long for the field is left out, not cut, and the field keeps its closing
        // zero.
        if (name.size() < sizeof report.name)
            std::memcpy(report.name, name.c_str(), name.size());
        report.contentName = drawn->getContentId() < 0 ? 0 : drawn->getContentId();
        report.capacity = drawn->getCapacity(0);
        report.rounds = drawn->getAmmoTotal(0);
        report.delegated = m_bHandGunDelegated ? 1 : 0;
    }
    return report;
}

void CBotCharacter::postHandGunReport()
{
    if (!getOwner())
        return;
    const SHandGunReport report = makeHandGunReport();
    getOwner()->postMissionMessage(MISSION_MESSAGE_HAND_GUN, &report, sizeof report);
}

// Picks one of three aiming poses from the head's yaw while the person is seated. In any other
// state the pose is forgotten, so it is published anew after sitting down.
void CBotCharacter::stepAimingPose()
{
    const int32_t state = getMotion().getActionState();
    if (state != BOT_SEATED && state != BOT_SEATED_LOOKOUT)
    {
        m_iAimingPose = -1;
        return;
    }
    const CHandGun* drawn = getCurrentHandGun();
    if (drawn && !m_bHandGunDelegated)
    {
        // More than 25 steps must pass between two pose changes, which keeps a head near a limit
        // from flicking between poses.
        if (m_iStep - m_iLastAimingChangeTick <= AIMING_POSE_TICKS)
            return;
        const float yaw = getHeadAngles().yaw;
        // Yaw 0 gives 1.83 and pose 1, yaw 1 gives 2.26 and pose 2, yaw -2.5 gives 0.77 and pose
        // 0. Pose 1 covers about -1.96 to 0.39; NaN also ends as pose 1.
        const float k = std::clamp(std::trunc(yaw * 0.42441317f + 1.8333334f), 0.0f, 2.0f);
        const int32_t pose = std::isfinite(k) ? static_cast<int32_t>(k) : 1;
        if (pose == m_iAimingPose)
            return;
        m_iLastAimingChangeTick = m_iStep;
        m_iAimingPose = static_cast<int16_t>(pose);
        publishActionState(BOT_AIMING1 + pose, drawn->getBotAimingState());
    }
    else if (m_iAimingPose >= 0)
    {
        // The gun was put away or became delegated: the plain seated state is published once, as
        // the stored pose is then -1.
        m_iAimingPose = -1;
        publishActionState(state, 0);
    }
}

// A description that is not an SCharacterDesc changes nothing. In both masks bit i belongs to gun
// i.
void CBotCharacter::applyDescription(const SBotDesc* description)
{
    const auto* desc = dynamic_cast<const SCharacterDesc*>(description);
    if (!desc)
        return;
    m_uAllowedHandGuns = desc->allowedHandGuns;
    for (int32_t i = 0; i < getHandGunCount() && i < 16; ++i)
        if (desc->unlimitedHandGuns & (1u << i))
            m_HandGuns[i]->setUnlimited(true);
}

int32_t CBotCharacter::getHandGunRounds(int16_t index) const
{
    const CHandGun* gun = getHandGun(index);
    return gun ? gun->getAmmoTotal(0) : 0;
}

int32_t CBotCharacter::getHandGunStock(int16_t index) const
{
    const CHandGun* gun = getHandGun(index);
    return gun ? gun->getStock(0) : 0;
}

void CBotCharacter::setHandGunRounds(int16_t index, int32_t rounds)
{
    if (CHandGun* gun = getHandGun(index))
        gun->setRounds(rounds);
}

// Any difference between rounds and stock counts, in either direction and for one gun alone; a
// dead person needs nothing.
bool CBotCharacter::needsHandGunReArm() const
{
    if (getMotion().isDead())
        return false;
    for (const auto& gun : m_HandGuns)
        if (gun->getAmmoTotal(0) != gun->getStock(0))
            return true;
    return false;
}
} // namespace SimulationSystem
