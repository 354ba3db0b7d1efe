/*
 * Turns mission commands, flight messages and gunner reports into radio phrases, spoken by the
 * plane or by a gunner aboard. Commands and messages arrive through their own handlers, which
 * speak at once or arm a timer; update counts the timers down and speaks what has come due, along
 * with the plane's own state. The handlers and update share the timer array, the flags of what was
 * said and the table of gunner reports. Every phrase ends in say, which passes it to the world
 * host.
 */
#include "ai/plane/monitor/RadioMonitor.h"

#include "ai/plane/controller/DialoguePhrases.h"
#include "ai/plane/controller/FlightMessages.h"
#include "ai/plane/monitor/FokkerDr1Monitor.h"
#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "world/MissionCommand.h"
#include "world/Spotter.h"
#include "world/WorldHost.h"

#include "objects/Bot.h"
#include "objects/ObjectGroup.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include <cstdlib>

namespace SimulationSystem
{
namespace
{
namespace Phrase
{
constexpr const char kMateRtb[] = "tp_mate_rtb";
constexpr const char kMateBingoFuel[] = "tp_mate_bingofuel";
constexpr const char kMateOutOfAmmo[] = "tp_mate_outammo";
constexpr const char kMateTargetFarAway[] = "tp_mate_trgfaraway";
constexpr const char kMateWounded[] = "tp_mate_wounded";
constexpr const char kMateOutOfFuel[] = "tp_mate_outfuel";
constexpr const char kMateFalling[] = "tp_mate_falling";
constexpr const char kMateOnFire[] = "tp_mate_infire";
constexpr const char kDead[] = "tp_dead";
constexpr const char kDropNow[] = "tp_ord_dropnow";
constexpr const char kRejoin[] = "tp_ord_rejoin";
constexpr const char kPatrolAirGround[] = "tp_ord_patrolairgnd";
constexpr const char kPatrolAir[] = "tp_ord_patrolair";
constexpr const char kPatrolGround[] = "tp_ord_patrolgnd";
constexpr const char kDropOnMe[] = "tp_ord_droponme";
constexpr const char kArrive[] = "rep_arrive"; // sized: "tp_sing_rep_arrive" ...
constexpr const char kGunnerDestroyed[] = "tg_trgdestr";
constexpr const char kGunnerFiring[] = "tg_firing";
constexpr const char kGunnerFarAway[] = "tg_trgfaraway";
constexpr const char kGunnerWounded[] = "tg_wounded";
constexpr const char kGunnerDamage[] = "tg_damage";
constexpr const char kGunnerOnFire[] = "tg_infire";
constexpr const char kGunnerEngineFire[] = "tg_enginfire";
constexpr const char kGunnerUnderAttack[] = "tg_underattack";
constexpr const char kGunnerOutOfAmmo[] = "tg_outammo";
} // namespace Phrase

// The order phrases by target kind; the plural adds "s" where allowed.
struct SOrderPhrase
{
    const char* phrase;
    bool plural;
};
constexpr SOrderPhrase kTriplea{"tp_ord_triplea", false};
constexpr SOrderPhrase kArtillery{"tp_ord_artillery", false};
constexpr SOrderPhrase kFiringPoint{"tp_ord_firingpnt", true};
constexpr SOrderPhrase kTransport{"tp_ord_transport", false};

// A ground target's phrase by its detail type; other details take the
// kind's own phrase.
SOrderPhrase groundPhraseOf(int32_t detail, SOrderPhrase other)
{
    switch (detail)
    {
    case DET_AAA:
        return kTriplea;
    case DET_ARTILLERY:
        return kArtillery;
    case DET_FIRINGPOINT:
        return kFiringPoint;
    case DET_TRANSPORT:
        return kTransport;
    default:
        return other;
    }
}

// Picks the phrase by object type first, then by priority type for planes or detail type for
// ground targets. The flag tells getOrderPhrase whether an "s" may follow.
SOrderPhrase orderPhraseOf(const CGameObject& target)
{
    const int32_t detail = target.getDetailType();
    switch (target.getType())
    {
    case GOT_PLANE:
    {
        const auto* plane = dynamic_cast<const CPlane*>(&target);
        // An object typed as a plane that is no CPlane counts as priority type 0 and gets the
        // general "tp_ord_pln".
        switch (plane ? plane->getPriorityType() : 0)
        {
        case 1:
        case 2:
            return {"tp_ord_fighter", true};
        case 3:
        case 4:
            return {"tp_ord_bomber", true};
        case 5:
        case 6:
            return {"tp_ord_recon", true};
        case 7:
            return {"tp_ord_atkpl", true};
        case 8:
            return {"tp_ord_trpln", true};
        default:
            return {"tp_ord_pln", true};
        }
    }
    case GOT_SHIP:
        return {"tp_ord_ship", true};
    case GOT_TANK:
        // A tank's phrases all take the plural.
        return {groundPhraseOf(detail, {"tp_ord_tank", true}).phrase, true};
    // Only the fallback differs from the default case: a detail type without its own phrase gives
    // transport here and vehicles there.
    case GOT_TRACK:
        return groundPhraseOf(detail, kTransport);
    default:
        return groundPhraseOf(detail, {"tp_ord_vehicles", false});
    }
}

// The wingman's radio silence without an AI pilot to ask (s).
constexpr float kSilenceMin = 30;
constexpr float kSilenceMax = 70;
constexpr float kRtbDelay = 20;
constexpr float kFiringHold = 15;
constexpr float kDestroyedHold = 5;
constexpr float kFarAwayHold = 30;
constexpr float kFireReportDelay = 3;
constexpr float kFireHold = 30;
constexpr float kUnderAttackHold = 30;
// The state reports are looked at once every this many steps.
constexpr uint32_t kStateReportPeriod = 100;
// Below this the fuel counts as gone; a float is not expected to end at exactly zero.
constexpr float kNoFuel = 0.001f;

// A draw from 0 to 1 of the low 15 bits of the C library's generator.
float unitDraw()
{
    // Both ends can occur: 0 gives 0 and 32767 gives exactly 1. The mask keeps the range the same
    // where RAND_MAX is larger.
    return static_cast<float>(std::rand() & 0x7FFF) / 32767.0f;
}
} // namespace

// A null target gives an empty phrase, which say drops. A priority type 3 plane gives
// "tp_ord_bomber", or "tp_ord_bombers" when plural is asked for.
std::string CRadioMonitor::getOrderPhrase(const CGameObject* target, bool plural)
{
    if (!target)
        return {};
    const SOrderPhrase order = orderPhraseOf(*target);
    std::string phrase = order.phrase;
    if (plural && order.plural)
        phrase += 's';
    return phrase;
}

// Swaps the "ord" at positions 3 to 5 for "mate": "tp_ord_fighter" becomes "tp_mate_fighter".
// Shorter strings are returned as they are, since substr(6) would throw on them.
std::string CRadioMonitor::wingmanForm(const std::string& orderPhrase)
{
    if (orderPhrase.size() < 6)
        return orderPhrase;
    return orderPhrase.substr(0, 3) + "mate" + orderPhrase.substr(6);
}

// Asked anew at each call, so a change of leader takes effect with the next message.
bool CRadioMonitor::leads() const
{
    return m_pMonitor->getFlightLeader(m_pPlane) == m_pPlane;
}

// An id of -1 stands for no object. Callers must expect null, both for that and for a plane
// without a host.
CGameObject* CRadioMonitor::findObject(int32_t id) const
{
    ISimulationHost* host = m_pPlane->getOwner();
    return host && id != -1 ? host->getObjectByGID(id) : nullptr;
}

// The one way out to the radio. An empty phrase or a missing world host makes it do nothing, so
// callers need not check either. The relative position may be null.
void CRadioMonitor::say(const std::string& phrase, int32_t speakerId, int32_t addresseeId, const double* relative,
                        int32_t addressing) const
{
    if (phrase.empty())
        return;
    if (IWorldHost* world = worldHostOf(m_pPlane->getOwner()))
        world->sendChatPhrase(phrase.c_str(), speakerId, addresseeId, relative, addressing);
}

// Sends the object's position as an offset from the own plane. An object without a physics body
// leaves the offset at zero, and the phrase is still spoken.
void CRadioMonitor::sayAboutObject(const std::string& phrase, const CGameObject* object, int32_t addresseeId) const
{
    const auto* body = dynamic_cast<const CPhysicsBody*>(object);
    double relative[3] = {0, 0, 0};
    if (body)
    {
        const double* at = body->getPosition();
        const double* own = m_pPlane->getPosition();
        for (int k = 0; k < 3; ++k)
            relative[k] = at[k] - own[k];
    }
    say(phrase, m_pPlane->getGID(), addresseeId, relative, IWorldHost::RADIO_TO_ALL);
}

void CRadioMonitor::sayByPlane(const char* phrase, int32_t addresseeId) const
{
    say(phrase, m_pPlane->getGID(), addresseeId, nullptr, IWorldHost::RADIO_TO_ALL);
}

// The gunner is the speaker, no addressee is named (-1), and the phrase goes out on the aboard
// channel instead of to all.
void CRadioMonitor::sayByGunner(const char* phrase, int32_t gunnerId) const
{
    say(phrase, gunnerId, -1, nullptr, IWorldHost::RADIO_ABOARD);
}

// Speaks only while the timer is below zero, then starts the hold. With a hold of 15 s, a second
// report after 10 s finds 5 s left and is dropped, not queued. The timer belongs to the plane, so
// one gunner's report also holds back the others'.
void CRadioMonitor::sayHeld(const char* phrase, int32_t gunnerId, int32_t timer, float hold)
{
    if (m_afTimers[timer] >= 0)
        return;
    sayByGunner(phrase, gunnerId);
    m_afTimers[timer] = hold;
}

// ---- mission commands ------------------------------------------------------

void CRadioMonitor::onMissionCommand(int32_t key, const MissionManagerSpace::SWorldMessage& command)
{
    (void)key;
    // Mission commands are voiced by the leader alone, so that a flight does not repeat the same
    // order once per plane.
    if (isSilent() || !leads())
        return;
    using namespace FlightCommand;
    const double zero[3] = {0, 0, 0};
    switch (command.getKind())
    {
    case MSPM_CMD_ATTACK:
    {
        CGameObject* object = findObject(command.getI32(kObjectId));
        if (object)
            sayAboutObject(getOrderPhrase(object, command.get<uint8_t>(kWholeGroup) != 0), object, object->getGID());
        break;
    }
    case MSPM_CMD_ATTACK_AREA:
    {
        const bool air = command.get<uint8_t>(kAreaAir) != 0;
        const bool ground = command.get<uint8_t>(kAreaGround) != 0;
        const char* phrase = nullptr;
        // Air and ground flags come before the bomb flag, which counts only with neither of them
        // set and bombs still aboard. If nothing fits, phrase stays null and the command passes
        // without a word.
        if (air)
            phrase = ground ? Phrase::kPatrolAirGround : Phrase::kPatrolAir;
        else if (ground)
            phrase = Phrase::kPatrolGround;
        else if (command.get<uint8_t>(kAreaBomb) != 0 && m_pPlane->getBombsCount() > 0)
            phrase = Phrase::kDropOnMe;
        if (!phrase)
            break;
        double centre[3];
        readPoint(command, centre);
        const double* own = m_pPlane->getPosition();
        const double relative[3] = {centre[0] - own[0], centre[1] - own[1], centre[2] - own[2]};
        say(phrase, m_pPlane->getGID(), -1, relative, IWorldHost::RADIO_TO_ALL);
        break;
    }
    case MSPM_CMD_FORCECOMPLETE:
        say(Phrase::kRejoin, m_pPlane->getGID(), -1, zero, IWorldHost::RADIO_TO_ALL);
        break;
    case MSPM_CMD_COVER:
    {
        // Ids below 1 are not looked up, and an object that is no physics body ends the case, as
        // its children are needed next.
        const int32_t id = command.getI32(kObjectId);
        auto* covered = id >= 1 ? dynamic_cast<CPhysicsBody*>(findObject(id)) : nullptr;
        if (!covered)
            break;
        const CSpotter* spotter = nullptr;
        // The answer is addressed to a spotter attached to the covered object; the first one found
        // is used. Each pass overwrites the pointer, so it is null after the loop if no child
        // matched.
        for (const auto& [child, info] : covered->getChildren())
            if ((spotter = dynamic_cast<const CSpotter*>(child)) != nullptr)
                break;
        const IObjectGroup* group = AI::getSharedGroupOf(m_pPlane);
        if (!spotter || !group)
            break;
        // The size word counts the other members.
        const int32_t members = group->getGroupSize();
        // A group of four gives 3, a lone plane 0. The guard keeps a size of 0 from turning into a
        // huge unsigned number.
        const std::string phrase = sizedPhrase(Phrase::kArrive, static_cast<size_t>(members > 0 ? members - 1 : 0));
        say(phrase, m_pPlane->getGID(), spotter->getGID(), zero, IWorldHost::RADIO_TO_ALL);
        break;
    }
    default:
        break;
    }
}

// ---- object messages -------------------------------------------------------

bool CRadioMonitor::passWingmanSilence()
{
    // The leader is never held back. For a wingman this call both tests the silence and starts the
    // next one, so it must be called just once per message.
    if (leads())
        return true;
    float& silence = m_afTimers[TIMER_WINGMAN_SILENCE];
    if (silence > 0)
        return false;
    float low = kSilenceMin;
    float high = kSilenceMax;
    // The pilot's own settings replace the default limits when an AI flies the plane.
    if (const AI::CPlaneAI* ai = AI::findPlaneAI(m_pPlane))
    {
        low = ai->getSettings().wingmanRadioTimeoutMin;
        high = ai->getSettings().wingmanRadioTimeoutMax;
    }
    // With the default limits of 30 and 70, a draw of 0.5 gives 50 s.
    silence = low + unitDraw() * (high - low);
    return true;
}

// The gate comes before the kind is looked at, so any message that gets through starts a wingman's
// silence, even one that leads to no phrase. What the two parameters mean depends on the kind.
void CRadioMonitor::onObjectMessage(int32_t senderId, const SObjectMessage& message)
{
    (void)senderId;
    if (isSilent() || !passWingmanSilence())
        return;
    const int32_t a = message.m_iParam1;
    const int32_t b = message.m_iParam2;
    const uint32_t kind = message.m_uKind;
    switch (kind)
    {
    case FLIGHT_ORDER_SPOTTER_TARGET:
        // Here a is the object spoken of and b the one addressed.
        if (leads())
            if (CGameObject* object = findObject(a))
                sayAboutObject(getOrderPhrase(object, false), object, b);
        return;
    case FLIGHT_EVENT_WINGMAN_GOES_HOME:
        // A nonzero b means the wingman leaves for fuel, zero that it leaves for want of
        // ammunition.
        sayByPlane(b != 0 ? Phrase::kMateBingoFuel : Phrase::kMateOutOfAmmo);
        // The return itself is announced later: update speaks the phrase when this 20 s delay is
        // due.
        m_afTimers[TIMER_RTB_DELAY] = kRtbDelay;
        return;
    case FLIGHT_EVENT_SPOTTER_TAKES:
        if (leads() && b == 1)
            sayByPlane(DialoguePhrase::kCopy, a);
        return;
    case FLIGHT_EVENT_SPOTTER_RELEASES:
        if (leads() && b == 1)
            sayByPlane(DialoguePhrase::kRoger, a);
        return;
    case FLIGHT_TASK_ATTACK:
        // The wingman's side of an attack order: the same target phrase in its "mate" form. A
        // target that can no longer be found is passed over silently.
        if (!leads())
            if (CGameObject* object = findObject(a))
                sayAboutObject(wingmanForm(getOrderPhrase(object, false)), object, object->getGID());
        return;
    case FLIGHT_TASK_CANCEL_ATTACK:
        sayByPlane(Phrase::kMateTargetFarAway, a);
        return;
    case FLIGHT_TASK_RELEASE_BOMBS:
    case FLIGHT_TASK_RELEASE_ALL_STORES:
        if (leads())
            sayByPlane(Phrase::kDropNow);
        return;
    default:
        break;
    }
    // Kinds not handled above may still be a gunner's, with a as the gunner's id.
    if (isGunnerReport(kind))
        handleGunnerReport(kind, a);
}

// Delays a fire report instead of speaking it; update does the speaking. A new 3 s delay starts
// only from a timer resting below -10, so repeated reports do not push back one that is still
// counting down.
void CRadioMonitor::armFireReport(int32_t timer, int32_t& source, int32_t gunnerId)
{
    float& delay = m_afTimers[timer];
    if (isDue(delay))
        delay = kIdle;
    else if (delay < -10)
        delay = kFireReportDelay;
    // Replaced on every report, so the gunner who reported last is the one who speaks.
    source = gunnerId;
}

// Limits repeats in two ways: by timers shared by all gunners for passing events, and by one table
// entry per gunner for lasting conditions.
void CRadioMonitor::handleGunnerReport(uint32_t kind, int32_t gunnerId)
{
    const auto entry = m_GunnerReports.find(gunnerId);
    const bool hasEntry = entry != m_GunnerReports.end();
    switch (kind)
    {
    case GUNNER_TARGET_DESTROYED:
        sayHeld(Phrase::kGunnerDestroyed, gunnerId, TIMER_DESTROYED_HOLD, kDestroyedHold);
        return;
    case GUNNER_FIRING:
        sayHeld(Phrase::kGunnerFiring, gunnerId, TIMER_FIRING_HOLD, kFiringHold);
        return;
    case GUNNER_TARGET_FAR_AWAY:
        sayHeld(Phrase::kGunnerFarAway, gunnerId, TIMER_FAR_AWAY_HOLD, kFarAwayHold);
        return;
    case GUNNER_WOUNDED:
    case GUNNER_DAMAGE:
        // Wounded and damage share the gunner's one entry, so whichever comes first is spoken and
        // keeps the other quiet.
        if (!hasEntry)
        {
            sayByGunner(kind == GUNNER_WOUNDED ? Phrase::kGunnerWounded : Phrase::kGunnerDamage, gunnerId);
            m_GunnerReports[gunnerId] = static_cast<int32_t>(kind);
        }
        return;
    case GUNNER_FIRE_ON_BOARD:
        armFireReport(TIMER_FIRE_DELAY, m_iFireSource, gunnerId);
        return;
    case GUNNER_ENGINE_FIRE:
        armFireReport(TIMER_ENGINE_FIRE_DELAY, m_iEngineFireSource, gunnerId);
        return;
    case GUNNER_UNDER_ATTACK:
        sayHeld(Phrase::kGunnerUnderAttack, gunnerId, TIMER_UNDER_ATTACK_HOLD, kUnderAttackHold);
        return;
    default:
        break;
    }
    const auto code = static_cast<int32_t>(kind);
    if (kind >= GUNNER_OUT_OF_AMMO_FIRST && kind <= GUNNER_OUT_OF_AMMO_LAST)
    {
        // The same out-of-ammunition code is not spoken again while it is stored. An ammo-back
        // report erases it, so the next shortage is heard; an entry for wounds or damage is left
        // in place by that report.
        if (hasEntry && entry->second == code)
            return;
        sayByGunner(Phrase::kGunnerOutOfAmmo, gunnerId);
        if (!hasEntry)
            m_GunnerReports[gunnerId] = code;
    }
    else if (kind >= GUNNER_AMMO_BACK_FIRST && kind <= GUNNER_AMMO_BACK_LAST && hasEntry &&
             static_cast<uint32_t>(entry->second) >= GUNNER_OUT_OF_AMMO_FIRST &&
             static_cast<uint32_t>(entry->second) <= GUNNER_OUT_OF_AMMO_LAST)
        m_GunnerReports.erase(entry);
}

// ---- the step --------------------------------------------------------------

void CRadioMonitor::reportState()
{
    // Without a living pilot nothing is reported here; update handles the death itself.
    const CBot* pilot = m_pMonitor->getOwnerPilot();
    // Adding the id spreads the planes over different steps: with id 7 the check falls on ticks
    // 93, 193 and so on. The unsigned sum may wrap without harm.
    const uint32_t phase = static_cast<uint32_t>(m_pPlane->getBodyTicks()) + static_cast<uint32_t>(m_pPlane->getGID());
    if (!pilot || pilot->getHealth() <= 0 || phase % kStateReportPeriod != 0)
        return;
    const float fuel = m_pPlane->getFuelCapacity();
    // Falling needs fuel left, so a wrecked plane with dry tanks reports only the lack of fuel.
    // Conditions that hold together are all spoken in the same step, in this order.
    const struct
    {
        bool now;
        uint8_t flag;
        const char* phrase;
    } reports[] = {
        {pilot->getHealth() < 1, SAID_WOUNDED, Phrase::kMateWounded},
        {fuel < kNoFuel, SAID_OUT_OF_FUEL, Phrase::kMateOutOfFuel},
        {m_pPlane->getStructureLife() == 0 && fuel > kNoFuel, SAID_FALLING, Phrase::kMateFalling},
        {m_pPlane->isFireOnBoard() != 0, SAID_ON_FIRE, Phrase::kMateOnFire},
    };
    for (const auto& report : reports)
        if (report.now && !(m_uSaid & report.flag))
        {
            // The flag makes each state a single report, even if the condition ends and comes
            // back.
            m_uSaid |= report.flag;
            sayByPlane(report.phrase);
        }
}

// Runs once per step with dt in seconds. Timers go first, so that a delay running out in this step
// is also acted on in it.
void CRadioMonitor::update(float dt)
{
    if (isSilent())
        return;
    // Only positive timers move, so one that runs out stops just below zero: 0.01 less a step of
    // 0.02 rests at -0.01. Idle timers keep their value.
    for (int32_t i = 0; i < m_iTimerCount && i < TIMER_COUNT; ++i)
        if (m_afTimers[i] > 0)
            m_afTimers[i] -= dt;
    if (isDue(m_afTimers[TIMER_RTB_DELAY]))
    {
        // Set to idle before speaking, or the phrase would come due again in the next step.
        m_afTimers[TIMER_RTB_DELAY] = kIdle;
        sayByPlane(Phrase::kMateRtb);
    }
    reportState();
    // Both kinds of fire follow the same rule, each with its own delay, hold and reporting gunner.
    const struct
    {
        int32_t delay;
        int32_t hold;
        int32_t source;
        const char* phrase;
    } fires[] = {
        {TIMER_FIRE_DELAY, TIMER_FIRE_HOLD, m_iFireSource, Phrase::kGunnerOnFire},
        {TIMER_ENGINE_FIRE_DELAY, TIMER_ENGINE_FIRE_HOLD, m_iEngineFireSource, Phrase::kGunnerEngineFire},
    };
    for (const auto& fire : fires)
    {
        if (!isDue(m_afTimers[fire.delay]))
            continue;
        // The delay is cleared even when the hold below keeps the phrase back, so that report is
        // lost rather than postponed.
        m_afTimers[fire.delay] = kIdle;
        // A negative source means that no gunner has reported, so there is nobody to speak.
        if (m_afTimers[fire.hold] < 0 && fire.source >= 0)
        {
            sayByGunner(fire.phrase, fire.source);
            m_afTimers[fire.hold] = kFireHold;
        }
    }
    const CBot* pilot = m_pMonitor->getOwnerPilot();
    // Checked last and on every step, not once in a hundred like the other states, so the death is
    // spoken in the step that finds it.
    if (pilot && pilot->getHealth() <= 0)
    {
        sayByPlane(Phrase::kDead);
        m_uSaid |= SAID_DEAD;
    }
}
} // namespace SimulationSystem
