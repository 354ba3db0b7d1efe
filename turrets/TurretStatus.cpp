// What the turret tells the people around it: the gun status entries and
// the crew interface record for the station display, the station events
// of the player's crew position, the crew's radio phrases, the state of
// the guns and drives published for a physical platform, and the reload
// requests of the reloader's step.
#include "turrets/Turret.h"

#include "turrets/TurretIds.h"
#include "turrets/TurretsMachineGun.h"

#include "characters/BotBody.h"

#include "objects/SimulationHost.h"

#include "platform/core/LimitedInt.h"

#include <algorithm>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// A null bot is passed straight on: callers below hand over the crew member without testing it
// first and test the returned figure instead.
const CBotBody* figureOf(const CBot* bot)
{
    return botBodyOf(bot);
}

// A crew that can speak: alive, and not a figure that lost consciousness.
bool canSpeak(const CBot* bot)
{
    // Health at or under 0.00001 counts as dead, so a tiny remainder left by float arithmetic
    // doesn't let a dead crew speak.
    if (!bot || bot->getHealth() <= 0.00001f)
        return false;
    const CBotBody* figure = figureOf(bot);
    // A bot without a figure has no consciousness to lose, so being alive is enough for it to
    // speak.
    return !figure || figure->getConsciousnessLoss() < 1.0;
}

// Packs a gun's remaining health into the low seven bits and a recent hit into bit 7. An undamaged
// gun gives 127, or 255 when just hit; a destroyed one gives 0, or 128 when just hit.
uint8_t healthByte(const CTurretsGun& gun)
{
    // The damage is clamped first, so values outside 0 to 1 can't spill into the hit bit.
    const int32_t health = core::limitedInt<int32_t>(127.0f * std::clamp(1.0f - gun.getDamage(), 0.0f, 1.0f));
    return static_cast<uint8_t>(std::min(health, 127) | (gun.wasHitRecently() ? 0x80 : 0));
}
} // namespace

// Fills one entry per gun, in gun index order, and returns how many were written: the smaller of
// the gun count and max. Entries past that count are left untouched, so the caller must clear them
// or stay within the returned count.
int32_t CTurret::buildGunStatus(STurretGunStatus* table, int32_t max)
{
    const std::vector<int32_t>& group = getCurrentGroup();
    // With no gun selected (index below 0) this stays null, and no entry is marked as current.
    const CTurretsGun* current = m_iCurrentGun >= 0 ? getGunByIndex(m_iCurrentGun) : nullptr;
    const int32_t count = std::min(getGunCount(), max);
    for (int32_t i = 0; i < count; ++i)
    {
        const CTurretsGun& gun = *m_Guns[static_cast<size_t>(i)];
        STurretGunStatus& entry = table[i];
        // Clearing the whole entry also zeroes its padding and the rounds of sets the gun doesn't
        // have. The entries are later posted and copied as raw bytes, so nothing left over from
        // the stack may remain in them.
        std::memset(&entry, 0, sizeof entry);
        entry.m_uState = gun.isReadyForFire() ? GUN_STATE_READY : (gun.isReloading() ? GUN_STATE_RELOADING : GUN_STATE_NONE);
        const int32_t sets = std::min(gun.getAmmunitionSetCount(), kMaxStatusSets);
        entry.m_iSetCount = static_cast<int8_t>(sets);
        entry.m_uCurrentSet = static_cast<uint8_t>(gun.getCurrentAmmunitionSet());
        // The crew position's group holds gun indices, so a gun belongs to the position when its
        // own index is found there.
        entry.m_bInPosition = std::find(group.begin(), group.end(), i) != group.end();
        entry.m_bCurrent = current == &gun;
        // A reload is reported just when there is something to load: the gun must have at least
        // one ammunition set and rounds left in the current one. The set count is tested first so
        // that a gun without sets isn't asked for its rounds.
        entry.m_bNeedsReload = gun.needsReloadNow() && gun.getAmmunitionSetCount() > 0 &&
                               gun.getRounds(true, gun.getCurrentAmmunitionSet()) > 0;
        entry.m_bWantsMessages = gun.needsChatMessages();
        for (int32_t s = 0; s < sets; ++s)
        {
            entry.m_Rounds[s] = static_cast<int16_t>(gun.getRounds(true, s));
            entry.m_RoundsPerMagazine[s] = static_cast<int16_t>(gun.getRoundsInMagazine(s));
        }
        entry.m_fRepeat = 0;
        entry.m_fDamage = gun.getDamage();
    }
    return count;
}

// Finds where this turret's entries start in a list shared by the turrets attached to the root
// body. It adds up the slots of siblings that come before it in the root's child order, one slot
// per ammunition set. Siblings with 2 guns of 2 and 3 sets, then one without guns, give an offset
// of 5 + 1 = 6.
int32_t CTurret::countPrecedingStatusSlots()
{
    // The offset is reset first, so it reads 0 when the root doesn't qualify or when this turret
    // isn't among the root's direct children.
    m_iStatusSlotOffset = 0;
    CPhysicsBody* root = getRootBody();
    if (!controlledOf(root) || !(root->getInfoFlags() & 1))
        return 0;
    int32_t sum = 0;
    for (const auto& [child, info] : root->getChildren())
    {
        if (child == this)
        {
            m_iStatusSlotOffset = sum;
            break;
        }
        auto* turret = dynamic_cast<CTurret*>(child);
        if (!turret || turret->isNetReplica())
            continue;
        STurretGunStatus table[kMaxStatusGuns];
        const int32_t n = turret->buildGunStatus(table, kMaxStatusGuns);
        // A turret without guns still takes one slot, so the turrets after it move along by one.
        if (n == 0)
            ++sum;
        for (int32_t k = 0; k < n; ++k)
            sum += table[k].m_iSetCount;
    }
    return m_iStatusSlotOffset;
}

// Rewrites the whole record from the turret's present state. Besides the record it updates
// m_iStatusSlotOffset, through countPrecedingStatusSlots.
void CTurret::fillCrewInterface(STurretCrewInterface& record)
{
    std::memset(&record, 0, sizeof record);
    const CBot* bot = getCrewMember();
    // Bit 4 of the bot's local flags is the test for the player used throughout the turret's
    // status and step code; the turret must also be enabled.
    record.m_bPlayer = bot && (bot->getLocalFlags() & 4) && isEnabled();
    record.m_bCanopyOpen = getCanopyOpen() > 0.5f;
    record.m_iConfigHash = static_cast<int32_t>(getConfigHash());
    const CPhysicsBody* parent = getParent();
    const SAttachInfo* info = parent ? parent->getAttachInfo(this) : nullptr;
    record.m_iAttachSite = info ? info->m_iAttachSiteID : -1;
    record.m_iPosition = m_iCurrentPosition;
    record.m_iGunCount = buildGunStatus(record.m_Guns, kMaxStatusGuns);
    record.m_iStatusSlots = countPrecedingStatusSlots();
    // These values of 1 stand when the crew member is missing or has no figure; a figure replaces
    // both.
    record.m_fLoad = 1;
    record.m_fLoadFilter = 1;
    if (const CBotBody* figure = figureOf(bot))
    {
        record.m_fLoad = static_cast<float>(figure->getLoad().getLoadVector()[1]);
        record.m_fLoadFilter = static_cast<float>(figure->getFilterOutput());
    }
}

[[gnu::noinline]] void CTurret::postCrewInterfaceMessage()
{
    // The message needs both a controlled parent and a host to post it to; without either, the
    // record isn't built at all.
    if (!controlledOf(getParent()) || !getOwner())
        return;
    STurretCrewInterface record;
    fillCrewInterface(record);
    SStructMessage message;
    message.kind = OUT_MSG_CREW_INTERFACE;
    message.size = static_cast<int32_t>(sizeof record);
    // The message points at a record on this function's stack, so the pointer is valid just until
    // the function returns.
    message.data = &record;
    message.param1 = 1;
    getOwner()->postOutMessage(message);
}

// Compares a fresh status table with the one kept from the previous call and reports the changes
// to the player. It works on transitions, so a gun that stays empty or destroyed isn't announced
// again on each step.
[[gnu::noinline]] void CTurret::announceGunStatusChanges(float dt)
{
    (void)dt;
    const CBot* bot = getCrewMember();
    if (!bot || !(bot->getLocalFlags() & 4))
        return;
    // Zeroing the array matters for entries past the gun count: they are copied into the kept
    // table too and must read there as not in position.
    STurretGunStatus fresh[kMaxStatusGuns] = {};
    const int32_t count = buildGunStatus(fresh, kMaxStatusGuns);
    ISimulationHost* host = getOwner();
    for (int32_t k = 0; k < count && host; ++k)
    {
        const STurretGunStatus& now = fresh[k];
        const STurretGunStatus& before = m_PrevStatus[k];
        // A gun must belong to the crew position in both tables. Otherwise a change of position
        // would report the state of the newly reached guns as if it had just happened.
        if (!now.m_bInPosition || !before.m_bInPosition)
            continue;
        if (now.m_bNeedsReload && !before.m_bNeedsReload)
            host->postGuiMessage(GUI_MSG_GUN_NEEDS_RELOAD, 1.0f, 0.0f);
        // A set is reported when it falls from at least 1 round to 0. The loop stops at the first
        // such set, so a gun gives at most one such message per call even if two sets run out
        // together.
        for (int32_t s = 0; s < now.m_iSetCount; ++s)
            if (before.m_Rounds[s] >= 1 && now.m_Rounds[s] <= 0)
            {
                host->postGuiMessage(GUI_MSG_GUN_SET_EMPTY, 1.0f, 0.0f);
                if ((m_uTurretType == 12 || m_uTurretType == 13) && canSpeak(bot))
                    host->sendRadioText(kRadioEmptyText, bot->getGID());
                break;
            }
        if (now.m_bWantsMessages && now.m_fDamage == 1.0f && before.m_fDamage != 1.0f)
            host->postGuiMessage(GUI_MSG_GUN_DESTROYED, 1.0f, 0.0f);
        m_fRepeatTimer = 0;
    }
    // The table is replaced after the comparison is done; copying it earlier would hide the
    // changes.
    std::memcpy(m_PrevStatus, fresh, sizeof m_PrevStatus);
}

// Packs the guns of the current position into command values. A gun's place p in the group, not
// its gun index, picks its commands: 4 for rounds, two sets to each, and 2 for shell types, four
// sets to each. At place 1, sets of 100, 50 and 20 rounds go out as 100 << 16 | 50 in rounds
// command 4 and 20 << 16 in rounds command 5.
[[gnu::noinline]] void CTurret::publishGunState()
{
    if (m_iCurrentPosition < 0)
        return;
    const std::vector<int32_t>& group = getCurrentGroup();
    uint32_t health = 0, counts = 0, indices = 0;
    bool reloading = false;
    for (int32_t p = 0; p < static_cast<int32_t>(group.size()) && p < kMaxPublishedPlaces; ++p)
    {
        const CTurretsGun* gun = getGun(group[static_cast<size_t>(p)]);
        if (!gun)
            continue;
        // Health is published for machine guns; the byte of another kind of gun stays 0.
        if (gun->asMachineGun())
            health |= static_cast<uint32_t>(healthByte(*gun)) << (8 * p);
        const int32_t n = std::min(gun->getAmmunitionSetCount(), kMaxStatusSets);
        uint32_t pair = 0, quad = 0;
        for (int32_t s = 0; s < n; ++s)
        {
            const uint32_t rounds = static_cast<uint32_t>(gun->getRounds(true, s)) & 0xFFFF;
            // Even sets go to the upper half and wait; the next odd set fills the lower half and
            // sends the pair.
            if (s % 2 == 0)
                pair = rounds << 16;
            else
            {
                pair |= rounds;
                setCommandValue(CMD_TURRET_ROUNDS_FIRST + 4 * p + (s >> 1), pair, 2);
                pair = 0;
            }
            // The first of four shell types lands in the top byte and the fourth in the lowest.
            quad |= (static_cast<uint32_t>(gun->getShellType(s)) & 0xFF) << (24 - 8 * (s % 4));
            if (s % 4 == 3)
            {
                setCommandValue(CMD_TURRET_SHELLS_FIRST + 2 * p + (s >> 2), quad, 2);
                quad = 0;
            }
        }
        // An odd number of sets leaves one half-filled pair and a number not divisible by 4 leaves
        // a part-filled group of shell types. Both are sent here with their unused low bits at
        // zero.
        if (n % 2 == 1)
            setCommandValue(CMD_TURRET_ROUNDS_FIRST + 4 * p + ((n - 1) >> 1), pair, 2);
        if (n % 4 != 0)
            setCommandValue(CMD_TURRET_SHELLS_FIRST + 2 * p + ((n - 1) >> 2), quad, 2);
        // Each gun pushes the earlier ones up a byte, so the last gun sits lowest: guns with 3 and
        // 1 sets give 0x0301.
        counts = counts << 8 | static_cast<uint32_t>(n);
        indices = indices << 8 | (static_cast<uint32_t>(gun->getCurrentAmmunitionSet()) & 0xFF);
        if (gun->answersCannonTrigger() && gun->isReloading())
            reloading = true;
    }
    setCommandValue(CMD_TURRET_SET_COUNTS, counts, 2);
    setCommandValue(CMD_TURRET_SET_INDICES, indices, 2);
    // The low byte holds the gun index, with 0xFF for the -1 of no selection; bit 8 says that a
    // cannon of the group is reloading.
    setCommandValue(CMD_TURRET_GUN_STATE,
                    (static_cast<uint32_t>(m_iCurrentGun) & 0xFF) | (reloading ? 0x100u : 0u), 2);
    setCommandValue(CMD_TURRET_GUN_HEALTH, health, 2);
}

// Reports the life of the drives as bytes, with a recent hit in bit 7, and the hand-driven axes as
// bits. On false nothing has been written, so the caller's defaults stand. The hand byte is added
// to with OR, so the caller must set it to 0 beforehand.
bool CTurretMovementData::getPlatformStateBytes(uint8_t* main, uint8_t* traverse, uint8_t* elevation,
                                                uint8_t* hand) const
{
    const CTurret* turret = m_pMovementOwner;
    if (!turret || turret->getPositionCount() == 0 || turret->getCurrentPositionIndex() < 0 ||
        turret->getCurrentPositionIndex() >= turret->getPositionCount())
        return false;
    const STurretPosition* position = turret->getCurrentPosition();
    if (!position)
        return false;
    auto hitNow = [](const SDamageGroup* group) {
        return group && group->m_pOwner && group->m_pOwner->getBodyTicks() - group->m_iStampTick < kRecentHitTicks;
    };
    // Gives 1 for a joint about positive Y, 2 about positive Z and 0 otherwise, so the two joints
    // can share one byte.
    auto axisCode = [](const STurretJoint& joint) -> uint8_t {
        if (joint.m_Axis[1] > 0)
            return 1;
        return joint.m_Axis[2] > 0 ? 2 : 0;
    };
    // Full life and no hit are the values for a drive that is missing or that the joint doesn't
    // use.
    float a = 1, b = 1, d = 1;
    bool hitA = false, hitB = false, hitD = false;
    if (const STurretJoint* joint = position->getJoint(0))
    {
        // One traverse joint can have both drives: the powered kinds read the main turning group,
        // manual control reads the other, and a joint moved with the gun reads both.
        const bool powered = joint->m_bHaveHydraulicControl || joint->m_bHaveElectroControl ||
                             joint->m_bHaveSelfPowered || joint->m_bGunMovement;
        if (powered && m_pTurnMain)
        {
            a = m_pTurnMain->getLife();
            hitA = hitNow(m_pTurnMain);
        }
        if ((joint->m_bHaveManualControl || joint->m_bGunMovement) && m_pTurn)
        {
            b = m_pTurn->getLife();
            hitB = hitNow(m_pTurn);
        }
        if (joint->isHandDriven())
            *hand |= axisCode(*joint);
    }
    if (const STurretJoint* joint = position->getJoint(1))
    {
        const bool any = joint->m_bHaveHydraulicControl || joint->m_bHaveElectroControl ||
                         joint->m_bHaveSelfPowered || joint->m_bHaveManualControl || joint->m_bGunMovement;
        if (m_pGunTurn && any)
        {
            d = m_pGunTurn->getLife();
            hitD = hitNow(m_pGunTurn);
        }
        if (joint->isHandDriven())
            *hand |= axisCode(*joint);
    }
    // The value is held to 0..127 before the hit bit is added, so it can't reach bit 7.
    auto toByte = [](float value, float scale, bool hit) {
        const int32_t v = std::min(core::limitedInt<int32_t>(value * scale), 127);
        return static_cast<uint8_t>(std::max(v, 0) | (hit ? 0x80 : 0));
    };
    *main = toByte(a, 127, hitA);
    *traverse = toByte(b, 127, hitB);
    *elevation = toByte(d, 255, hitD);
    return true;
}

// Sends crew phrases by turret type, each kind once: the bits in m_uSaidPhrases are set here and
// not cleared here.
void CTurretRadioSpeaker::update()
{
    CTurret* turret = m_pOwner;
    const CBot* bot = turret ? turret->getCrewMember() : nullptr;
    if (!bot || bot->getHealth() < 0.00001f)
        return;
    if (const CBotBody* figure = figureOf(bot); figure && figure->getConsciousnessLoss() == 1.0)
        return;
    // Looks at the crew once in 100 ticks, with the GID shifting the moment so that turrets don't
    // all speak on the same tick. A turret with GID 7 gets its turn at ticks 93, 193 and so on.
    // The 64-bit sum can't overflow.
    if ((static_cast<int64_t>(turret->getBodyTicks()) + turret->getGID()) % 100 != 0)
        return;
    ISimulationHost* host = turret->getOwner();
    if (!host)
        return;
    const uint8_t type = turret->getTurretType();
    if (bot->getHealth() < 1.0f && !(m_uSaidPhrases & RADIO_SAID_WOUNDS))
    {
        const char* phrases[3] = {};
        if (type == 13)
        {
            phrases[0] = kRadioOperatorWoundedText;
            phrases[1] = kGunnerWoundedText;
            phrases[2] = kLoaderWoundedText;
        }
        else if (type == 11)
        {
            phrases[0] = kGunnerWoundedText;
            phrases[1] = kLoaderWoundedText;
        }
        else if (type == 14)
            phrases[0] = kLoaderWoundedText;
        // The bit is set just for types that have a phrase, after the phrases are sent.
        if (phrases[0])
        {
            for (const char* phrase : phrases)
                if (phrase)
                    host->sendRadioText(phrase, bot->getGID());
            m_uSaidPhrases |= RADIO_SAID_WOUNDS;
        }
    }
    if (turret->getHealth() < 1.0f && !(m_uSaidPhrases & RADIO_SAID_GUN_DAMAGE) && type == 11)
    {
        host->sendRadioText(kGunDamagedText, bot->getGID());
        m_uSaidPhrases |= RADIO_SAID_GUN_DAMAGE;
    }
}

// Requests reloads for guns of the current position; it doesn't reload them itself.
// CTurret::update runs this after stepGuns, so a request made here is taken up by stepGuns in a
// following step.
void STurretReloader::update()
{
    CTurret& turret = *m_pOwner;
    // A reload request leaves the group as it is.
    const std::vector<int32_t>& group = turret.getCurrentGroup();
    for (int32_t place = 0; place < static_cast<int32_t>(group.size()); ++place)
    {
        // The filter is a place in the group, not a gun index; a negative filter lets all places
        // through.
        if (m_iGunFilter >= 0 && place != m_iGunFilter)
            continue;
        CTurretsGun* gun = turret.getGun(group[static_cast<size_t>(place)]);
        if (!gun || gun->getDamage() > 0.99f)
            continue;
        const ITurretGunModel* model = gun->getGunModel();
        if (!model)
            continue;
        // Automatic recharging of a gun that still has a belt: the model must ask for it, be in
        // mode 0, and have rounds left in the current set.
        if (m_bAutoRecharge && model->needReload() && model->getMode() == 0 &&
            gun->getRounds(true, gun->getCurrentAmmunitionSet()) > 0 && model->getLoadedBelt())
            gun->requestReload();
        // A gun with unlimited ammunition gets a new belt when it has none or the belt is empty,
        // whether or not automatic recharging is on. It needs no count of spare rounds.
        if (!gun->isLimitAmmo() && model->getMode() == 0 &&
            (!model->getLoadedBelt() || model->getLoadedBelt()->getRoundsLeft() < 1))
            gun->requestReload();
    }
}
} // namespace SimulationSystem
