#pragma once
// The AI pilot: the controller that flies an aircraft in place of a human.
// It sits in the aircraft's pilot and acts on the aircraft only through the
// value objects of its control table, which the aircraft reads as it reads
// a player's controls, and through the physics aeroplane's commands. Every
// tick its control step watches for a wrecked aircraft, overstress and
// spins, bails out of a lost one, steps its emergency maneuver or its
// schedule (whose maneuvers feed its seven regulators), presses the weapon
// controls its fire requests ask for, and turns the regulator outputs into
// stick, pedal, throttle and brake positions.
#include "ai/plane/pilot/FireRequest.h"
#include "ai/plane/pilot/PlaneAIControls.h"
#include "ai/plane/pilot/PlaneAIOrders.h"
#include "ai/plane/pilot/PlaneAIProfile.h"
#include "ai/plane/pilot/PlaneAISettings.h"
#include "ai/plane/pilot/PlaneSchedule.h"

#include "ai/plane/controller/PlaneController.h"
#include "ai/regulator/PidRegulator.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace SimulationSystem
{
class CPlane;
}

namespace AI
{
class IFlightTacticalPicture;
class IFlightPictureSource;

class CPlaneAI : public SimulationSystem::CPlaneController
{
public:
    class CVision;

    // The seven regulators.
    enum ERegulator : int32_t
    {
        REG_YAW,
        REG_PITCH,
        REG_ROLL,
        REG_SPEED,
        REG_WHEEL_BRAKES,
        REG_WHEEL_BRAKE_LEFT,
        REG_WHEEL_BRAKE_RIGHT,
        REGULATORS
    };
    // Steps in which the throttle is a random position, to spread the
    // aircraft of a mission over their first ticks.
    static constexpr uint32_t kRandomThrottleTicks = 10;
    // The bail-out timer's idle value, and the one it takes after a bail-out.
    static constexpr float kBailOutIdle = -20;
    static constexpr float kBailOutDone = -10;
    // Seconds between two gun reload requests.
    static constexpr double kGunReloadPeriod = 20;

    CPlaneAI(int32_t gid, SimulationSystem::ISimulationHost* owner);
    ~CPlaneAI() override;

    const char* getRuntimeClassName() const override { return "class AI::CPlaneAI"; }
    // Gives the head-view controls back, then the controller's uninit.
    bool uninit() override;
    // Binds the AI's control values into the control table.
    void createInputs() override;
    void control(float timeStep) override;
    // The controller's step, then, once, the end of the flight of a pilot
    // killed at his controls: a dead pilot's controllers take no input, so
    // his control step no longer runs to tell it.
    void simulate(float timeStep) override;
    // The step keeps to the pilot, its aircraft and its own records this
    // tick, so it may run on a worker (see CSimulated and PlaneAIStep.cpp).
    bool canSimulateApart() const override;
    // On: the aircraft is the AI's (trims reset, the pilot's automation
    // captured, the guns released); off: it goes back with the pilot's own
    // automation and damageability.
    void setActive(bool active) override;
    // A human riding in an AI-flown aircraft keeps the head-view controls:
    // they are registered on the first request. Final: any other pilot's
    // is the table's (the person reads it in line, see answersFromTable).
    inputinterface::IControlValue* getInputItem(int32_t typeCode, int32_t controlId) final;
    CPlaneAI* asPlaneAI() override { return this; }

    // The aircraft the pilot sits in, or null.
    SimulationSystem::CPlane* getAircraft() const;
    // The profile, loaded on the first call ("plane_class" of the aircraft,
    // the skill level), which also gives the regulators the profile's gains;
    // null while there is neither profile nor aircraft.
    const SPlaneAIProfile* getProfile();
    // Takes a ready profile in place of the one the aircraft's files would
    // give, its gains set as on a load.
    void setProfile(std::unique_ptr<SPlaneAIProfile> profile);
    const SPlaneAISettings& getSettings() const { return m_Settings; }

    // --- Regulators and gains (PlaneAIGains.cpp) ---
    CPidRegulator& getRegulator(ERegulator which) { return m_aRegulators[which]; }
    const CPidRegulator& getRegulator(ERegulator which) const { return m_aRegulators[which]; }
    CPidRegulator& getRollRegulator() { return m_aRegulators[REG_ROLL]; }
    CPidRegulator& getPitchRegulator() { return m_aRegulators[REG_PITCH]; }
    CPidRegulator& getYawRegulator() { return m_aRegulators[REG_YAW]; }
    CPidRegulator& getSpeedRegulator() { return m_aRegulators[REG_SPEED]; }
    // One step of the roll, pitch, yaw and speed regulators with the step's
    // errors.
    void updateFlightRegulators(float roll, float pitch, float yaw, float speed, float dt)
    {
        getRollRegulator().update(roll, dt);
        getPitchRegulator().update(pitch, dt);
        getYawRegulator().update(yaw, dt);
        getSpeedRegulator().update(speed, dt);
    }
    // After the control outputs: taxiing gains on the ground, speed-scheduled
    // flight gains in the air (the "PitchVy" table while the pitch error of
    // the step was a vertical-speed error).
    void updateRegulatorGains();
    bool hasGroundGains() const { return m_bGroundGains; }
    // Set by a maneuver whose pitch error this step is a vertical speed
    // (m/s); cleared at the start of every control step.
    void setVerticalSpeedMode(bool on) { m_bVerticalSpeedMode = on; }
    bool isVerticalSpeedMode() const { return m_bVerticalSpeedMode; }
    // Set by the taxiing maneuver during its update; cleared every step.
    void setTaxiing(bool on) { m_bTaxiing = on; }
    bool isTaxiing() const { return m_bTaxiing; }

    // --- Maneuvers ---
    CPlaneSchedule& getMainSchedule() { return *m_pMainSchedule; }
    // The schedule of a flight task or a wingman search, or null while
    // neither runs; it suspends the main schedule while it exists.
    CPlaneSchedule* getTaskSchedule() const { return m_pTaskSchedule.get(); }
    // A new, empty task schedule in place of the old one.
    CPlaneSchedule& createTaskSchedule();
    void destroyTaskSchedule() { m_pTaskSchedule.reset(); }
    // The schedule new maneuvers answering an order go to: the task
    // schedule while it exists, else the main schedule.
    CPlaneSchedule& getActiveSchedule() { return m_pTaskSchedule ? *m_pTaskSchedule : *m_pMainSchedule; }
    // The active schedule's current maneuver, or null.
    CManeuver* getCurrentManeuver() const
    {
        return (m_pTaskSchedule ? m_pTaskSchedule : m_pMainSchedule)->getCurrent();
    }
    // The running flight task (0xFAAC0007 to 0xFAAC0011), 0 for none.
    uint32_t getFlightTask() const { return m_uFlightTask; }
    void setFlightTask(uint32_t code) { m_uFlightTask = code; }
    // The speed mode of the return to base: 0 full, 1 cruise, else between.
    int32_t getReturnSpeedMode() const { return m_iReturnSpeedMode; }
    void setReturnSpeedMode(int32_t mode) { m_iReturnSpeedMode = mode; }
    // The altitude a cover order holds, or -1 for none.
    int32_t getCoverAltitude() const { return m_iCoverAltitude; }
    void setCoverAltitude(int32_t altitude) { m_iCoverAltitude = altitude; }
    // The type of the last mission command and the payload bytes kept of it.
    int32_t getLastCommandType() const { return m_iLastCommand; }
    const std::vector<uint8_t>& getCommandPayload() const { return m_CommandPayload; }
    void setLastCommand(int32_t type, const uint8_t* payload, size_t length);
    // Whether the present order lets a route leg release stores on a flight
    // task: after a formation command, an area attack that bombs its area,
    // or under the follow-me task.
    bool isStoreReleaseAllowed() const;
    // The orders of this pilot (null without a maker installed), made on
    // the first call.
    IPlaneAIOrders* getOrders();
    // A mission command: the airfield dialogue, then the orders.
    void handleCommand(const SimulationSystem::SScenarioMessage* command) override;
    // Drops the profile; the next request loads it for the present skill.
    void reloadProfile();
    // A collision evasion, braking or spin recovery that runs instead of the
    // schedules until it reports finished; null when none runs.
    CManeuver* getEmergencyManeuver() const { return m_pEmergency.get(); }
    // The collision watch: while set, an air collision forecast nearer than
    // the profile's "CollisionTimeTreshold" (asked every 0.25 s) starts a
    // collision evasion, unless the nose is down below the safe height for
    // the bank and dive. Set by the attacks and approaches that fly close.
    void setCollisionWatch(bool on) { m_bCollisionWatch = on; }
    bool isCollisionWatchOn() const { return m_bCollisionWatch; }
    // The height above the terrain (m) below which a nose-down aircraft may
    // not start an evasion: from "MaxSafeAltitude0" level to
    // "MaxSafeAltitude45" at 45 degrees of bank, toward "MaxSafeAltitudeVP"
    // from 15 to 45 degrees of dive.
    static float safeHeight(const SPlaneAIProfile& profile, float roll, float pitch);
    void setEmergencyManeuver(std::unique_ptr<CManeuver> maneuver) { m_pEmergency = std::move(maneuver); }
    // The active schedule's current maneuver is a landing.
    bool isLanding() const;
    // Object messages to the pilot (PlaneAIMessages.cpp): every message
    // goes to the airfield dialogue and to the orders; a break-off (flight
    // task 0xFAAC0002, from the attack's own search or the flight monitor's
    // call-off) ends the air, static-target or ground attack the active
    // schedule flies once that schedule's next step is over, unless an
    // order to attack the same target keeps it first. A message that
    // arrives while the maneuvers step (a maneuver sent it) is kept and
    // handled once the step is over, so that no order replaces a maneuver
    // inside its own update. The crew's load (`OBJ_MSG_OVERLOAD`, sent to
    // the pilot's figure every tick and handed on to its controllers) is
    // acted on by nothing of the pilot but what acts on any message: it
    // passes at once unless it would do that (`hearsCrewLoad`).
    void handleMessage(int32_t senderId, const SimulationSystem::SObjectMessage* message) override;
    // Whether the crew's load would change anything if it went the way of
    // every message: while the maneuvers step (it would be kept), before
    // the orders and the profile are made (the first message makes them:
    // the orders read the profile for every message), while the
    // airfield dialogue has a pilot but no aircraft yet (any message
    // resolves it) and while a cruise waits for its course (any event
    // makes it).
    // Kept as the controller's answer (noteCrewLoadHearing) wherever one
    // of them moves, so that the pilot's figure need not hand the load on.
    bool hearsCrewLoad() const override;
    // A cruise of this pilot starts or stops waiting for its course.
    void noteCruiseWaiting(bool waits)
    {
        m_iWaitingCruises += waits ? 1 : -1;
        noteCrewLoadHearing();
    }
    int32_t getWaitingCruises() const { return m_iWaitingCruises; }
    bool isBreakOffPending() const { return m_bBreakOffPending; }
    // The break-off of the orders: the attack ends after the step.
    void requestBreakOff() { m_bBreakOffPending = true; }
    // The attack in flight was ordered again: a break-off asked before
    // that is void.
    void keepAttackInFlight() { m_bBreakOffPending = false; }

    // --- Fire requests ---
    std::deque<SFireRequest>& getFireRequests() { return m_FireRequests; }
    // Appends a request; a cease fire (kind 1) goes first instead, and the
    // request it interrupts starts again with a fresh press.
    void addFireRequest(uint32_t kind, float seconds);
    // The first request's time runs out now: it goes on to its releases.
    void cancelGunBurst();
    // A reload of every gun for 0.1 s, at most once every 20 s of simulation.
    void requestGunReload();
    const CPlaneAIControls& getControls() const { return m_Controls; }

    // --- Control outputs (PlaneAIOutputs.cpp) ---
    // The limits of the throttle in the present situation.
    struct SThrottleLimits
    {
        float lower = 0;
        float upper = 1;
        bool boostAllowed = false;
        bool rateLimited = false;
    };
    SThrottleLimits getThrottleLimits() const;
    // The regulator outputs into the control values (once per step).
    void applyControlOutputs(float dt);
    float getLastRoll() const { return m_fLastRoll; }
    float getLastPitch() const { return m_fLastPitch; }
    float getLastYaw() const { return m_fLastYaw; }
    float getLastThrottle() const { return m_fLastThrottle; }

    // --- Flight state (PlaneAIFlightState.cpp): 0 without aircraft ---
    // Calibrated airspeed of the instruments, km/h.
    float getCAS() const;
    // The instruments' angle of attack (degrees) and its look-ahead by the
    // mean angle-of-attack rate of the last three steps.
    float getAttackAngle() const;
    float predictAttackAngle(float seconds) const;
    float getMeanAttackAngleRate() const { return m_fMeanAoARate; }
    // The attitude angles and the sideslip ahead by the leads of the gains.
    float predictPitch() const;
    float predictRoll() const;
    float predictYaw() const;
    float predictSlipAngle() const;
    // The aeroplane's normal load factor.
    double getLoadFactor() const;
    // Fade a pitch (yaw) demand to 0 as the angle of attack (sideslip) ahead
    // passes the profile's band on the demand's side.
    float limitByAttackAngle(float demand) const;
    float limitBySlipAngle(float demand) const;
    // The same with the sideslip ahead already read (predictSlipAngle).
    float limitBySlipAngle(float demand, float slipAhead) const;
    // The aircraft's height above the terrain, its body rates (degrees a
    // second) and its health, read once a control step: the watches, the
    // maneuver, the gains and the outputs each ask for them, and nothing in
    // the step moves or damages the aircraft but the spin recovery's
    // attitude correction, which forgets the rates. Outside a step every
    // call reads the aircraft anew.
    double getOwnHeight() const;
    float getOwnHealth() const;
    float getOwnRollRate() const;
    float getOwnPitchRate() const;
    float getOwnYawRate() const;
    // The load factor at which the aircraft counts as overstressed: the
    // profile's "StructureAlertNy", moving to 2 as the pilot's vision loss
    // grows from 0.5 to 0.9 (a pilot greying out pulls no more).
    float getAlertLoadFactor() const;
    static float alertLoadFactor(float structureAlertNy, double visionLoss);
    // Metres above the terrain below which the AI counts as low.
    static constexpr float kSafeHeight = 100;
    float getSafeHeight() const { return kSafeHeight; }
    // The switch of engine 1 to 4, for any other number the all-engines switch.
    const inputinterface::ButtonValue* getEngineSwitchControl(int32_t engine) const;
    // Once a step: the flaps to the pilot's demand or, without one, by
    // calibrated airspeed (all up while blocked or in an emergency).
    void controlFlaps();
    bool isFlapsBlocked() const { return m_bFlapsBlocked; }
    // Once before a landing: every rocket and bomb away (the bombs fused to
    // explode or not), the bomb doors opened for it and closed after.
    void dropPayloadBeforeLanding(bool bombsExplode, bool withRockets);
    bool isPayloadDropped() const { return m_bPayloadDropped; }
    // Turns the aircraft's nose toward the direction by at most the angle
    // (degrees), never past it: the spin recovery's correction.
    void turnAircraftTowards(const float direction[3], float largestAngle);
    CVision* getVision() const { return m_pVision.get(); }
    // The tactical picture of the aircraft's flight, through its command
    // monitor (built first when there is none and build is set); null
    // without an aircraft, a monitor that keeps one, or a picture.
    IFlightTacticalPicture* getFlightTacticalPicture(bool build = false) const;

    // --- The flight and its formation (PlaneAIFormation.cpp) ---
    // A formation: its type (0 column, 1 vee, 2 left echelon, 3 right
    // echelon, 4 trail), its variant (spacing) and how far it has faded in.
    struct SFormation
    {
        int32_t type = 3;
        int32_t variant = 2;
        float weight = 1;
    };
    // The aircraft's group: its member count (0 without), the aircraft in a
    // slot, the own slot + 1 (0 without group or when not listed).
    int32_t getGroupSize() const;
    SimulationSystem::CPlane* getGroupPlane(int32_t slot) const;
    int32_t getPositionInGroup() const;
    // The same place number for another aircraft of the own group.
    int32_t getPositionInGroupOf(const SimulationSystem::CPlane* aircraft) const;
    // The aircraft this pilot follows: while a bomber (no fighter) covers
    // aircraft, the first of them (unless that is itself); else its group's
    // leader, unless that is itself; null without group, leader or when the
    // leader is no aircraft.
    SimulationSystem::CPlane* pickLeaderOrTarget() const;
    // The active schedule's current maneuver when it is a cover flown by an
    // aircraft that is no fighter, else null.
    CManeuver* getEscortManeuver() const;
    // The aircraft of the nearest slot ahead of the own one that holds an
    // id (slot 0 only for the second); null without group or none.
    SimulationSystem::CPlane* getPrecedingGroupPlane() const;
    // The wingman's slot (1 on) farthest from the own aircraft beyond the
    // settings' "WingmanSearchDMin"; 0 when none is.
    int32_t findFarthestWingman() const;
    // The place of slot k (from 1) of a formation relative to the followed
    // aircraft (x forward, y up, z to the side), spaced by its radius and
    // opened up near the ground.
    void getFormationOffset(int32_t type, int32_t variant, int32_t k, float out[3]) const;
    // Slot k's offset in the current formation, blended with the formations
    // still fading out by their weights.
    void getBlendedFormationOffset(int32_t k, float out[3]) const;
    // How far below slot k (current formation) the lowest slot of the flight lies.
    float getLowestSlotDrop(int32_t k) const;
    // The own side of the formation: negative left, positive right (the
    // column counts places behind).
    int32_t getFormationSideIndex() const;
    // The world point of slot k of the blended formation along the followed
    // aircraft's track.
    void getFormationSlotPoint(int32_t k, double out[3]) const;
    // The own place in the flight's formation: a covering bomber's station
    // beside the aircraft it covers; else its slot's point, the zero point
    // without group or when not listed.
    void getFormationPoint(double out[3]) const;
    const SFormation& getFormation() const { return m_Formation; }
    // A new formation fades in over "FormationBlendingTime"; the one it
    // replaces fades out.
    void setFormation(int32_t type, int32_t variant);
    const std::vector<SFormation>& getFadingFormations() const { return m_FadingFormations; }

    // --- State the step keeps (PlaneAIStep.cpp) ---
    struct SStartRecord
    {
        bool recorded = false;
        float position[3] = {0, 0, 0};
        float heading = 0; // degrees
        int32_t groupPlace = 0;
        int32_t memberAhead = -1;
    };
    const SStartRecord& getStartRecord() const { return m_Start; }
    float getBailOutTimer() const { return m_fBailOutTimer; }
    uint32_t getTickCount() const { return m_uTickCount; }
    float getFlapsDemand() const { return m_fFlapsDemand; }
    void setFlapsDemand(float demand) { m_fFlapsDemand = demand; }
    // The slope (degrees) of the runway of the airfield it lands on, which
    // the landing fixes (`runwaySlopeOf`) and the touch-down reads.
    float getRunwaySlope() const { return m_fRunwaySlope; }
    void setRunwaySlope(float degrees) { m_fRunwaySlope = degrees; }
    bool isGunAttack() const { return m_bGunAttack; }
    void setGunAttack(bool on) { m_bGunAttack = on; }
    // The pilot's g-fatigue, 0 to 100: the gun attack adds to it under load
    // and lets it fade in level flight; the weave of the less skilled eases
    // off as it grows.
    float getGFatigue() const { return m_fGFatigue; }
    void setGFatigue(float fatigue) { m_fGFatigue = fatigue; }
    // The engage flag: set by every mission command, cleared by the cover
    // command; the interception climbs above its target while it is set.
    bool isOrderReceived() const { return m_bOrderReceived; }
    void setOrderReceived(bool on) { m_bOrderReceived = on; }
    bool hasHeadControls() const { return m_bHeadControls; }

private:
    // The control step's parts (PlaneAIStep.cpp), in their order.
    void capturePilotSettings(SimulationSystem::CPlane& aircraft);
    void restorePilotSettings(SimulationSystem::CPlane& aircraft);
    void guardDamageability(SimulationSystem::CPlane& aircraft, const SPlaneAIProfile& profile);
    bool stopWreck(SimulationSystem::CPlane& aircraft);
    void watchCollision(SimulationSystem::CPlane& aircraft, const SPlaneAIProfile& profile);
    void watchStructure(SimulationSystem::CPlane& aircraft, const SPlaneAIProfile& profile);
    void watchSpin(SimulationSystem::CPlane& aircraft, const SPlaneAIProfile& profile);
    void trackAttackAngle(float dt);
    void recordStart(SimulationSystem::CPlane& aircraft);
    void blendFormations(float dt);
    void bailOutStep(SimulationSystem::CPlane& aircraft, float dt);
    // The pilot's figure lives (a pilot without one counts as alive).
    bool isPilotAlive() const;
    void maneuverStep(SimulationSystem::CPlane& aircraft, float dt);
    void setSteppingManeuvers(bool stepping)
    {
        m_bSteppingManeuvers = stepping;
        noteCrewLoadHearing();
    }
    void pushStandby(SimulationSystem::CPlane& aircraft);
    // A line for the print channel: now, or after the pass when the step
    // runs on a worker (objects/ApartPosts.h).
    static void report(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // Names the flight's phase in the trace log when it changes.
    void logFlightPhase(SimulationSystem::CPlane& aircraft);
    void breakOffIfAsked();
    // An air attack whose own aircraft is down (neither moving nor in the
    // air: it flies nothing then) gives way to a take-off.
    void endAirAttackOnGround(SimulationSystem::CPlane& aircraft);
    // The messages kept while the maneuvers stepped, handled in order.
    void handleDeferredMessages();
    void dispatchMessage(int32_t senderId, const SimulationSystem::SObjectMessage& message);
    void fireRequestStep(float dt);
    // Kp, Ki, Kd of the records (flight or taxiing) into the axis regulators.
    void applyGainRecords(const SPlaneAIProfile::SGains* records);
    // Out of line: the request's answer keeps no frame of its own.
    [[gnu::noinline, gnu::cold]] void registerHeadControls();
    void unregisterHeadControls();
    // The followed aircraft, else the own one (null without aircraft).
    SimulationSystem::CPlane* formationReference() const;

    SPlaneAISettings m_Settings;
    // The profile and the three fields after it lie side by side:
    // hearsCrewLoad reads them, asked again whenever one of them moves.
    std::unique_ptr<SPlaneAIProfile> m_pProfile;
    bool m_bOrdersMade = false;
    // Set while the maneuvers step: the messages that come meanwhile wait.
    bool m_bSteppingManeuvers = false;
    // The cruises without a course.
    int32_t m_iWaitingCruises = 0;
    CPlaneAIControls m_Controls;
    CPidRegulator m_aRegulators[REGULATORS];
    bool m_bGroundGains = false;
    bool m_bVerticalSpeedMode = false;
    bool m_bTaxiing = false;
    uint32_t m_uTickCount = 0;
    // The positions written in the previous step (the rate limits).
    float m_fLastYaw = 0, m_fLastPitch = 0, m_fLastRoll = 0, m_fLastThrottle = 0;
    float m_fFlapsDemand = 0;
    float m_fRunwaySlope = 0;
    std::unique_ptr<CManeuver> m_pEmergency;
    bool m_bCollisionWatch = false;
    static constexpr float kCollisionWatchRefresh = 0.25f;
    std::unique_ptr<CPlaneSchedule> m_pMainSchedule;
    std::unique_ptr<CPlaneSchedule> m_pTaskSchedule;
    uint32_t m_uFlightTask = 0;
    int32_t m_iReturnSpeedMode = 0;
    int32_t m_iCoverAltitude = -1;
    int32_t m_iLastCommand = -1;
    std::vector<uint8_t> m_CommandPayload;
    std::unique_ptr<IPlaneAIOrders> m_pOrders;
    // Messages that came while the maneuvers stepped: sender, the record
    // and its payload's copy.
    struct SDeferredMessage
    {
        int32_t sender;
        SimulationSystem::SObjectMessage message;
        std::vector<uint8_t> payload;
    };
    std::vector<SDeferredMessage> m_DeferredMessages;
    SFormation m_Formation;
    std::vector<SFormation> m_FadingFormations;
    std::unique_ptr<CVision> m_pVision;
    // What the step has read of its aircraft (getOwnHeight, the rates, the health):
    // open only while control() runs, for the aircraft it read them from.
    struct SStepReadings
    {
        bool open = false;
        const SimulationSystem::CPlane* aircraft = nullptr;
        bool heightKnown = false;
        double height = 0;
        // The body rates, degrees a second.
        bool rollRateKnown = false;
        float rollRate = 0;
        bool pitchRateKnown = false;
        float pitchRate = 0;
        bool yawRateKnown = false;
        float yawRate = 0;
        bool healthKnown = false;
        float health = 0;
    };
    // The readings, opened for this aircraft when a step is open (null outside one).
    SStepReadings* stepReadingsOf(const SimulationSystem::CPlane* aircraft) const;
    // A reading of the aircraft (0 without one), kept once read while a step is open.
    template <class T>
    T readOnce(bool SStepReadings::*known, T SStepReadings::*value, T (*read)(const SimulationSystem::CPlane&)) const;
    mutable SStepReadings m_StepReadings;
    // The aircraft's monitor seen last as the flight's picture source, with
    // its class: the cross cast is made again only for another monitor.
    struct SPictureSourceSeen
    {
        const void* monitor = nullptr;
        const std::type_info* type = nullptr;
        IFlightPictureSource* source = nullptr;
    };
    mutable SPictureSourceSeen m_PictureSourceSeen;
    bool m_bGunAttack = false;
    bool m_bBreakOffPending = false;
    float m_fGFatigue = 0;
    bool m_bOrderReceived = true;
    bool m_bFlapsBlocked = false;
    bool m_bPayloadDropped = false;
    SStartRecord m_Start;
    std::deque<SFireRequest> m_FireRequests;
    // The pilot's automation before the AI took over: bytes 0 to 11 and 15
    // to 17 of the pilot record, and the aircraft's damageability.
    bool m_bRecapture = true;
    uint8_t m_aSavedPilotBytes[15] = {};
    double m_dSavedDamageable = 0;
    // The angle of attack of the last step and the rates of the last three.
    float m_fLastAoA = 0;
    float m_afAoARates[3] = {0, 0, 0};
    float m_fMeanAoARate = 0;
    float m_fBailOutTimer = kBailOutIdle;
    bool m_bWreckReported = false;
    bool m_bLossReported = false;        // "aircraft lost" said
    bool m_bPilotDeathReported = false;
    int32_t m_iLoggedPhase = -1; // EFlightPhase
    int32_t m_iLoggedLeader = -1;
    double m_dNextGunReload = 0;
    bool m_bHeadControls = false;
    std::vector<std::string> m_HeadControlNames; // registered with the input buffer
};

// The first AI pilot among the controllers of the aircraft's pilot, or null.
CPlaneAI* findPlaneAI(const SimulationSystem::CPlane* aircraft);
} // namespace AI
