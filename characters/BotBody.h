#pragma once
// A person as the simulation runs it: the object core's person with its
// configuration, its own motion, its physiology and its health report, and
// the per-tick update that joins them: physiology, walking by the active
// controller's controls, the body step (free motion, head depth), the life
// test, the removal countdown, the seat transitions and the report.
#include "characters/BotConfig.h"
#include "characters/BotDamage.h"
#include "characters/BotHeadStep.h"
#include "characters/BotHealthReport.h"
#include "characters/BotLoad.h"
#include "characters/BotMotion.h"
#include "characters/BotPhysiology.h"
#include "characters/BotTypes.h"
#include "characters/KeptCommand.h"

#include "objects/Bot.h"
#include "objects/Controlled.h"

namespace SimulationSystem
{
constexpr int32_t CMD_FIRE = 25001;      // a controlled body's fire flag
constexpr int32_t CMD_CREW_FLAGS = 2000; // byte 0: the crew can be hurt; byte 1: vulnerable

class CBotBody : public CBot, public CBotPhysiology, public IDamageHolder
{
public:
    CBotBody(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode);
    // As the object factory builds it: a person (GOT_BOT) of that configuration.
    CBotBody(int32_t gid, uint32_t configHash, ISimulationHost* owner);
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CBot"; }
    CBotBody* asBotBody() override { return this; }
    const CBotBody* asBotBody() const override { return this; }

    // The body's init, the configuration, the physiology and, for a local
    // person, the controllers its "controller" entries create (the first
    // becomes active).
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    // A person that has been the player's tells the mission it is gone
    // (event 16) and, when seated, posts message 54 with the vehicle's id;
    // then the damage part's and the body's uninit.
    bool uninit() override;
    // The flags, then for a seated player message 54 with the vehicle's id.
    void setPlayerControlled(bool controlled) override;
    // Seating: a controlled parent is the seat, the controller is reselected
    // for its type and the person sits (or looks out of a fully open canopy).
    void setParent(CPhysicsBody* parent) override;
    // Leaving the seat: the controller for on foot, then tumbling out (8).
    void clearParent() override;
    void update(float timeStep) override;
    // The person's tick reads all over the object (motion, load, physiology,
    // the body's links): all of it is asked for with the seat's lines.
    void prefetchObjectLines(Kestrin::CLineAsks& asks) const override;
    // The damage part: hits and explosions, bound to the person at init.
    CDamage* getDamage() override { return &m_Damage; }
    CBotDamage& getBotDamage() { return m_Damage; }
    // The life test: on a change between alive and dead the alive flag
    // follows, the controllers' inputs are blocked or freed and a dead
    // person on foot lies down.
    void updateLifeState();
    void setPosition(const double position[3]) override { m_Motion.setPosition(position); }
    // Where the person is: its own on foot, the body's place when seated.
    const double* getBotPosition() const { return getParent() ? getPosition() : m_Motion.getPosition(); }
    void setVelocity(const float velocity[4]) override { m_Motion.setVelocity(velocity); }
    // The second angle (about y) becomes the person's heading.
    void setOrientation(const float angles[4]) override { m_Motion.setHeading(angles[1]); }
    // The body's handling and the controllers'; message 4000 carries in its
    // first integer an acceleration (float bits, m/s^2) that may injure the
    // person.
    void receiveCustomMessage(int32_t senderId, const SObjectMessage* message) override;
    // Impact damage of a person on foot from a contact with a movable body;
    // the contact is never consumed.
    bool onContact(SContactPoint& contact) override;
    // Free position, orientation (yaw x tilt), velocity, tumble rate and mass.
    void fillRootRenderState(SBodyRenderRecord& record) override;
    void fillChildRenderState(SBodyRenderRecord& record) override;
    // A head body attached to the person becomes his head until it leaves.
    bool attachChild(CPhysicsBody* child, int32_t siteId) override;
    void detachChild(CPhysicsBody* child) override;
    void forgetDeletedChild(CPhysicsBody* child) override;
    // The head's yaw and pitch as its two animation arguments:
    // 0.5 - angle / 2 pi each.
    void collectArgValues(TAnimationVals& list) override;

    // The head and view step of the local player's person, after walking:
    // the zoom, the smoothing rate, the head box of the cockpit by speed,
    // height and canopy, the head translation and rotation inputs, the head
    // angles within the neck limits and the head offset in the box.
    virtual void stepHead(int32_t controllerType, float dt);
    // The look cone of the gun sight the person aims through: the angle,
    // and the axis (a world direction, turned into the person's frame) only
    // while aiming; a zero direction removes the axis.
    void setLookLimit(const float direction[3], float angle);
    float getLookLimitAngle() const { return m_fLookLimitAngle; }
    const float* getLookAxis() const { return m_afLookAxis; }
    bool isAiming() const { return m_bAiming; }
    void setAiming(bool on) { m_bAiming = on; }
    // The name shown for the person: at most 127 characters of the text
    // (longer texts are cut); null or empty clears it.
    void setDisplayName(const char* text);
    const char* getDisplayName() const { return m_acDisplayName; }
    // The level (0..1) the aircraft sets each frame for its pilot's head;
    // cleared every tick on foot.
    void setVehicleCue(float level);
    float getVehicleCue() const { return m_fVehicleCue; }
    // The seat's canopy opening; 1 on foot.
    float getVehicleCanopyOpen() const { return getSeat() ? getSeat()->getCanopyOpen() : 1.0f; }
    bool isLeaving() const { return m_Motion.getActionState() == BOT_LEAVING; }
    // The look direction in the world with its yaw atan2(z, x)/pi and its
    // pitch asin(y)/pi.
    void setHeadLookDirection(const float direction[3]);
    const float* getLookDirection() const { return m_afLookDirection; }
    float getHeadYawOverPi() const { return m_fHeadYawOverPi; }
    float getHeadPitchOverPi() const { return m_fHeadPitchOverPi; }
    // The view snaps of the current vehicle (or of a person on foot) into
    // the input buffer, for the person the local player's input drives.
    void loadViewSnaps();
    // On foot: boards the first plane, airship or vehicle of this peer
    // whose position lies within 1.5 m horizontally. True when one was in
    // reach but refused the person (who then stands); false otherwise.
    bool boardNearbyVehicle();
    // Life from burning: BurnLifeReduce per second, not below 0.
    void burn(float dt);
    // Life from an acceleration (m/s^2) the body takes.
    void applyLoadInjury(float acceleration);
    const CBotLoad& getLoad() const { return m_Load; }
    // Raw head inputs (-1..1) and the smoothed head translation.
    const float* getHeadInputs() const { return m_afHeadInputs; } // roll, pitch, yaw
    const float* getHeadTranslation() const { return m_afHeadTranslation; }
    // The smoothed head angles (rad).
    const SHeadAngles& getHeadAngles() const { return m_HeadAngles; }
    void setHeadAngles(float roll, float pitch, float yaw) { m_HeadAngles = {roll, pitch, yaw}; }
    float getHeadZoom() const { return m_fHeadZoom; }
    const float* getHeadBoxMin() const { return m_afHeadBoxMin; }
    const float* getHeadBoxMax() const { return m_afHeadBoxMax; }
    const float* getHeadOffset() const { return m_afHeadOffset; }
    // "camera\head_smooth" (0.5 unless set).
    void setHeadSmoothSetting(float smooth) { m_fHeadSmooth = smooth; }
    float getHeadSmoothSetting() const { return m_fHeadSmooth; }

    void setKnockedOut(bool knockedOut);
    CBotMotion& getMotion() { return m_Motion; }
    const CBotMotion& getMotion() const { return m_Motion; }
    const SBotConfig& getBotConfig() const { return m_Config; }
    int32_t getBotSubType() const override { return m_Config.subType; }
    int32_t getTickCount() const { return m_iTicks; }

protected:
    // The wind a free person falls through (m/s, world); null: still air.
    virtual const float* freeWind() { return nullptr; }
    // The person's axes in the world (forward, up, right): the seat's
    // when seated, its own rotation on foot.
    void frameRows(float rows[9]) const;

private:
    void readControls(SBotWalkControls& controls, int32_t type);
    // Message 54 with the seat's id, when seated.
    void postSeatToMission();
    void stepBody(float dt);
    SNeckLimits neckLimits() const;
    void smoothHeadAngles(float rate);
    // The look cone of a sight in the turret view: the look is held inside
    // it, drawn back gently beyond half its angle and put on its edge
    // beyond it; the head controls take the new inputs.
    void stepLookCone(int32_t type, float rate);
    // Over water, the splash object where this fall first went under.
    void stepSplash();
    void postHealthReport(float dt);
    float seatCanopy() const;
    bool isBurning() const;
    void readCrewFlags();
    // True when giving the damage part the vulnerability would change
    // nothing: it holds it already and no part hangs below it (no child, or
    // only the childless one without a damage part).
    bool holdsVulnerability(bool vulnerable) const;
    void stepHeadInputs(int32_t type, float rate);
    void updateHeadBox(const CControlled& seat);
    void fillState(SBodyState& state) const;

    SBotConfig m_Config;
    CBotDamage m_Damage;
    CBotMotion m_Motion;
    CBotHealthReport m_HealthReport;
    CBotLoad m_Load;
    bool m_bHurtable = true; // false while the vehicle's crew flags hold the life at 1
    // What the body step reads of the seat and the carrier every tick, in
    // the hole before the pointer.
    mutable CKeptCommand<CMD_FIRE> m_RootFire;
    mutable CKeptCommand<CMD_FIRE> m_SeatFire;
    CKeptCommand<CMD_CREW_FLAGS> m_CrewFlags;
    // The child found without a damage part when it was attached (the
    // head), while it stays attached; null for none.
    const CPhysicsBody* m_pPartlessChild = nullptr;
    float m_afHeadInputs[3] = {0.0f, 0.0f, 0.0f};
    float m_afHeadTranslation[3] = {0.0f, 0.0f, 0.0f};
    SHeadAngles m_HeadAngles;
    // The configuration's head pitch and yaw arguments, beside the angles
    // the argument output writes through them every tick.
    int32_t m_iHeadPitchArg = 1;
    int32_t m_iHeadYawArg = 2;
    float m_fHeadZoom = 0.0f;
    float m_fHeadSmooth = 0.5f;
    float m_afHeadLimitCache[2] = {-1.0f, -1.0f}; // canopy opening and open factor of the box
    float m_afHeadBoxMin[3] = {0.0f, 0.0f, 0.0f};
    float m_afHeadBoxMax[3] = {0.0f, 0.0f, 0.0f};
    float m_afHeadOffset[3] = {0.0f, 0.0f, 0.0f};
    bool m_bLastLocalInput = false;
    bool m_bAiming = false;
    // Every update counts the tick and reads the cue: beside the flags above
    // on one line, not past the name.
    int32_t m_iTicks = 0;
    float m_fVehicleCue = 0.0f;
    float m_afLookDirection[3] = {1.0f, 0.0f, 0.0f};
    float m_fHeadYawOverPi = 0.0f;
    float m_fHeadPitchOverPi = 0.0f;
    float m_fLookLimitAngle = 3.14159265f;
    float m_afLookAxis[3] = {0.0f, 0.0f, 0.0f};
    char m_acDisplayName[128] = {};
};
} // namespace SimulationSystem
