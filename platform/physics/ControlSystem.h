#pragma once
// The control system of an aeroplane: the pilot's signals (−1..1) and the
// surfaces, trimmers, flaps, air brakes, wheel brakes and canopy they move,
// each at its own speed. Signs: roll +1 rolls right (right wing down),
// pitch +1 pulls the nose up (stick back), yaw +1 turns the nose right
// (right pedal).
#include "platform/physics/Shake.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kestrin
{
struct SAeroplaneType;
struct SUnitPart;
struct SDirectHitToArmored;
struct SExplosionHitToArmored;

class CControlSystem
{
public:
    enum CONTROL_CHANEL : int32_t
    {
        CHANNEL_ROLL = 0,
        CHANNEL_PITCH = 1,
        CHANNEL_YAW = 2,
        CHANNEL_COUNT = 3,
    };

    // Kinds of the surfaces a damageable link moves, in the order of
    // sControlSurfaceNames.
    enum EControlSurface : int32_t
    {
        SURFACE_AILERON = 0,
        SURFACE_ELEVATOR = 1,
        SURFACE_RUDDER = 2,
        SURFACE_AILERON_TRIMMER = 3,
        SURFACE_ELEVATOR_TRIMMER = 4,
        SURFACE_RUDDER_TRIMMER = 5,
        SURFACE_FLAPS = 6,
        SURFACE_AIR_BRAKES = 7,
        SURFACE_STABILIZER = 8,
        CONTROL_SURFACES = 9,
    };
    static const char* const sControlSurfaceNames[CONTROL_SURFACES];

    // One link of the control lines that hits can cut: the surface it
    // moves (kind and the surface block's id), its group and line, the hit
    // convex it runs through (with the part and zone of that convex), the
    // cable's diameter (m), the share of the surface's travel it carries
    // and the share of its strength a hit leaves (both 0..1).
    struct SControlLinkDescription
    {
        std::string m_sConvexName;
        int32_t m_iPartIndex = -1;
        int32_t m_iPartZone = -1;
        int32_t m_iSurfaceKind = 0;
        int32_t m_iSurfaceId = 0;
        int32_t m_iGroupId = 0;
        int32_t m_iLineId = 0;
        double m_dDiameter = 0;
        double m_dAuthority = 0;
        double m_dResidualStrength = 0;
    };

    // The links survive init: they are part of the aeroplane's build.
    void init(const SAeroplaneType& type);
    void simulation(double dt);
    // Every moving part at its command at once (an aeroplane placed in flight).
    void settle();

    // Commands (the pilot's signals, limited to their ranges).
    void setStickSignal(CONTROL_CHANEL channel, double signal);
    void setTrimmerSignal(CONTROL_CHANEL channel, double rate); // −1..1: the trimmer runs that way
    void setTrimmer(CONTROL_CHANEL channel, double position);   // at once (spawn, reset)
    void setFlapsCommand(int32_t notch);
    void setAirBrakesCommand(bool out) { m_bAirBrakesCommand = out; }
    void setBrakesCommand(double left, double right);
    void setCanopyCommand(bool open) { m_bCanopyCommand = open; }
    void setLightsCommand(uint8_t lights) { m_uLights = lights; }

    // Read-back.
    double getStickSignal(CONTROL_CHANEL channel) const { return m_Stick[channel]; }
    double getStickPitchPosition() const { return m_Stick[CHANNEL_PITCH]; }
    // How fast the pilot moves the stick and the pedals (signal units a
    // second): a signal's change at its latest set over the simulated time
    // since the set of an earlier step; 0 until a channel has been set twice.
    double getStickRollSpeed() const { return m_SignalSpeed[CHANNEL_ROLL]; }
    double getStickPitchSpeed() const { return m_SignalSpeed[CHANNEL_PITCH]; }
    double getPedalsSpeed() const { return m_SignalSpeed[CHANNEL_YAW]; }
    // Surface deflection −1..1 (stick and trimmer together, limited).
    double getSurface(CONTROL_CHANEL channel) const { return m_Surface[channel]; }
    double getTrimmer(CONTROL_CHANEL channel) const { return m_Trimmer[channel]; }
    int32_t getFlapsCommand() const { return m_iFlapsNotch; }
    double getFlapsPositionCommand() const;
    double getFlapsPosition() const { return m_dFlaps; }
    // How much of a wanted flaps position (0..1) the flaps hold: 1 within
    // the tolerance of it, else their position over the wanted one
    // (limited to 0..1; 0 while they are out and the wanted position is
    // within the tolerance of 0).
    double queryFlapsControl(double position, double tolerance) const;
    bool getAirBrakesCommand() const { return m_bAirBrakesCommand; }
    double getAirBrakesPosition() const { return m_dAirBrakes; }
    double getBrake(int side) const { return m_Brake[side ? 1 : 0]; } // 0 left, 1 right
    double getPedalsPosition() const { return m_Surface[CHANNEL_YAW]; }
    bool getOpenCanopyCommand() const { return m_bCanopyCommand; }
    double getCanopyPosition() const { return m_dCanopy; }
    uint8_t getLights() const { return m_uLights; }
    int32_t getFlapsNotches() const { return static_cast<int32_t>(m_Notches.size()); }
    // Trimmers run by rate unless a channel is made to follow an axis (the
    // pilot's trimmer signal then is its place); a reset command of such a
    // trimmer waits for the aircraft to take it.
    bool isTrimmerAsAxis(CONTROL_CHANEL channel) const { return m_TrimmerAsAxis[channel]; }
    // Every channel of this model has its trimmer.
    bool isTrimmer(CONTROL_CHANEL channel) const { return channel >= 0 && channel < CHANNEL_COUNT; }
    void setTrimmerAsAxis(CONTROL_CHANEL channel, bool asAxis) { m_TrimmerAsAxis[channel] = asAxis; }
    bool isTrimmerResetCommand(CONTROL_CHANEL) const { return false; }
    double getTrimmerNormalizedPosition(CONTROL_CHANEL channel) const { return m_Trimmer[channel]; }
    double getTrimmerMovementTime(CONTROL_CHANEL) const { return m_dTrimmerTime; }
    // The adjustable stabilizer of the types that have one: this model has
    // none, so it rests at 0.
    double getAdjustableStabilizerDefaultPosition() const { return 0.0; }
    double getAdjustableStabilizer() const { return 0.0; }
    double getAdjustableStabilizerControlMovementTime() const { return m_dTrimmerTime; }
    // This model has no adjustable stabilizer of its own.
    bool isStabilizerAdjustable() const { return false; }
    double getAdjustableStabilizerControl() const { return 0.0; }

    // Adds a link: 0; 20 for a surface kind outside the list, a negative id,
    // a number that is not one or a share outside 0..1; 26 for a link
    // already there (same surface, id, group and line). Reported.
    int32_t addDamageableLink(const SControlLinkDescription& link);
    const std::vector<SControlLinkDescription>& getDamageableLinks() const { return m_DamageableLinks; }
    // A hit on a part cuts every link that runs through its convex: the link
    // keeps its residual share of strength (ControlLinks.cpp). 0; 5 when no
    // link runs there.
    int32_t directHit(const SUnitPart& part, const SDirectHitToArmored& hit);
    int32_t explosionHit(const SUnitPart& part, const SExplosionHitToArmored& hit);
    // What is left of link i (1 whole; 0 for an index that is no link).
    double getLinkStrength(int32_t link) const;
    // Force feedback of the stick: whether the device takes the pitch and
    // roll axes, and per axis the centring force (-1..1 against the stick),
    // its strength (0..1, the surfaces' loading) and the stick's shake.
    void setPitchFFB(bool on) { m_bFFB[CHANNEL_PITCH] = on; }
    void setRollFFB(bool on) { m_bFFB[CHANNEL_ROLL] = on; }
    bool isPitchFFB() const { return m_bFFB[CHANNEL_PITCH]; }
    bool isRollFFB() const { return m_bFFB[CHANNEL_ROLL]; }
    void getStickPitchFFB(double& force, double& strength, CShake& shake) const;
    void getStickRollFFB(double& force, double& strength, CShake& shake) const;
    CShake getStickPitchShake() const { return m_StickShake; }
    CShake getStickRollShake() const { return m_StickShake; }
    // The aeroplane hands over its dynamic pressure (Pa) and stall buffet each step.
    void setAirLoad(double dynamicPressure, const CShake& buffet)
    {
        m_dDynamicPressure = dynamicPressure;
        m_StickShake = buffet;
    }
    // Whether a cut link moves a control channel (0 aileron, 1 elevator,
    // 2 rudder, 3..5 their trimmers, 6 flaps, 7 stabilizer, 8 air brakes),
    // or a surface of a kind with its surface id.
    bool getControlLinkageChannelDamageStatus(int32_t channel) const;
    // The share of a main channel's travel its links still carry to the
    // surfaces: each link weighs by the share it carries and passes its
    // strength; 1 for a channel without links. A surface whose cable is cut
    // trails, so a stick or pedal moves it only by this share.
    double getChannelAuthority(CONTROL_CHANEL channel) const;
    bool getControlSurfaceDamageStatus(int32_t kind, int32_t surface) const;
    // Formation light n: one switch works all of this model's lights.
    double getFormationLights(int32_t) const { return (m_uLights & kFormationLights) ? 1.0 : 0.0; }
    static constexpr uint8_t kFormationLights = 8;
    // A type whose air brakes add drag has them; they always move as commanded.
    bool isAirBrakes() const { return m_bHasAirBrakes; }
    bool isAirBrakesCorrectMovement() const { return true; }
    // A type with more than one flaps notch has flaps.
    bool isFlaps() const { return m_Notches.size() > 1; }
    // Field repair: cut links need it; value 0..1 raises each link's
    // strength to it (Repair.cpp).
    bool isNeedToRepair() const;
    void repair(double value);

    // Sounds (Sounds.cpp): the flaps running up or down and the air brakes
    // running towards their command (1 while they run, else 0), the air
    // brakes' rumble (their extension x the dynamic pressure's share of
    // 20000 Pa, at most 1), and a trimmer running (by its signal, short of
    // its stop, or as an axis towards its place). This model has no
    // adjustable stabilizer, so it makes no sound.
    double getFlapsUpSoundVolume() const;
    double getFlapsDnSoundVolume() const;
    double getAirBrakesUpDnSoundVolume() const;
    double getAirBrakesSoundVolume() const;
    bool isTrimmersSound() const;
    bool isAdjustableStabilizerControlSound() const { return false; }

private:
    // What every step reads and writes comes first, together: the channels,
    // the flaps' command and the positions, the links' authority as last
    // worked out, the clock, the travel times; the signals' speeds, the
    // notches and the links' records, read when a channel, a command or a
    // link changes, follow.
    double m_Stick[CHANNEL_COUNT] = {0, 0, 0};
    double m_TrimmerRate[CHANNEL_COUNT] = {0, 0, 0};
    double m_Trimmer[CHANNEL_COUNT] = {0, 0, 0};
    bool m_TrimmerAsAxis[CHANNEL_COUNT] = {false, false, false};
    bool m_bAirBrakesCommand = false;
    bool m_bCanopyCommand = false;
    uint8_t m_uLights = 0;
    bool m_bHasAirBrakes = false;
    mutable bool m_bChannelAuthorityKnown = false;
    double m_Surface[CHANNEL_COUNT] = {0, 0, 0};
    double m_BrakeCommand[2] = {0, 0};
    double m_Brake[2] = {0, 0};
    int32_t m_iFlapsNotch = 0;
    bool m_bFFB[CHANNEL_COUNT] = {false, false, false};
    double m_dFlapsPositionCommand = 0; // the notch's position, kept as the notch or the notches change
    double m_dFlaps = 0;
    double m_dAirBrakes = 0;
    double m_dCanopy = 0;
    // getChannelAuthority of each main channel as the links gave it when it
    // was last asked, worked out again after a link was added, cut or
    // repaired (the links' records are not read while they stand).
    mutable double m_ChannelAuthority[CHANNEL_COUNT] = {1, 1, 1};
    double m_dDynamicPressure = 0;
    CShake m_StickShake;
    // The simulated time, which the signals' speeds are of.
    double m_dClock = 0;
    double m_dSurfaceTime = 0.3, m_dTrimmerTime = 8, m_dFlapsTime = 6, m_dAirBrakesTime = 2, m_dCanopyTime = 3,
           m_dBrakeTime = 0.5;
    // The signals' speeds, touched as a channel is set: per channel the
    // value and time of its set in an earlier step (-1: none yet) and of
    // its latest.
    double m_SignalBase[CHANNEL_COUNT] = {0, 0, 0};
    double m_SignalBaseTime[CHANNEL_COUNT] = {-1, -1, -1};
    double m_SignalSetTime[CHANNEL_COUNT] = {-1, -1, -1};
    double m_SignalSpeed[CHANNEL_COUNT] = {0, 0, 0};
    std::vector<float> m_Notches = {0, 1};
    std::vector<SControlLinkDescription> m_DamageableLinks;
    std::vector<double> m_LinkStrength;
    int32_t cutLinks(const char* convex);
    double linksAuthority(CONTROL_CHANEL channel) const;
    void forgetChannelAuthority() { m_bChannelAuthorityKnown = false; }
    void keepFlapsPositionCommand();
};
} // namespace Kestrin
