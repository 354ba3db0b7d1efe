#pragma once
// The head of a person: a body of its own, a child of the person, through
// which the first-person view looks. The person's head step feeds it every
// tick with the eye position in the person's frame, the look angles and
// the zoom input; the head adds its shake and inertia (CBotHeadMotion) and
// makes its pose relative to the person, the gun's tilt arguments and the
// 19 screen-effect values (arguments 5 to 23), of which the physiology
// writes the first ten and the head the water drops (10), the blinking cue
// (11) and the canopy opening (12).
#include "characters/BotHeadMotion.h"

#include "objects/PhysicsBody.h"

#include "platform/physics/Filters.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>

namespace SimulationSystem
{
class CBot;
class CCharacterAnimator;
class CHandGun;

constexpr uint16_t IA_BLENDINGANIM = 0x200;
constexpr int32_t HEAD_EFFECT_COUNT = 19;
constexpr int32_t HEAD_EFFECT_FIRST_ARG = 5;
constexpr int32_t HEAD_EFFECT_DROPS = 10;
constexpr int32_t HEAD_EFFECT_CUE = 11;
constexpr int32_t HEAD_EFFECT_CANOPY = 12;
// The cockpit focus distance the cockpit camera reads, and 0.9 of it.
constexpr int32_t HEAD_CMD_FOCUS = 20000;
constexpr int32_t HEAD_CMD_FOCUS_NEAR = 20002;

class CBotHead : public CPhysicsBody
{
public:
    CBotHead(int32_t gid, uint32_t configHash, ISimulationHost* owner);
    ~CBotHead() override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CBotHead"; }

    // The body's init, then the first-person animator of the hand guns
    // ("animator"; its first channel is the one the head plays on),
    // "GunVisArg", "GunScaleArg", "GunZAxisArg", "GunYAxisArg" (default 0)
    // and "DropsEnabled" (default true); adds IA_BLENDINGANIM.
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    bool uninit() override;
    // The eye position in the person's frame; the body's position is not
    // moved, and getPosition answers this position.
    void setPosition(const double position[3]) override;
    const double* getPosition() const override { return m_Motion.getLocalPosition(); }
    void setParent(CPhysicsBody* parent) override;
    void clearParent() override;
    // The body's update, the dizziness, then, for a person that is
    // player-controlled or driven by the local player's input, the shake and
    // the inertial model.
    void update(float timeStep) override;
    // The head's tick reads its shake, view and kept pose all over the
    // object: all of it is asked for with the person's lines.
    void prefetchObjectLines(Kestrin::CLineAsks& asks) const override;
    // Three filtered random swings (yaw, pitch, roll in degrees, up to 40,
    // 30 and 50 at full level) driven by the person's dizziness level: they
    // start with a player-controlled person's first dizziness above 0 and
    // run until every swing has died away below 0.001.
    void dizzinessSimulate(float dt);
    bool isDizzy() const { return m_bDizzyActive; }
    // The first-person gun of a character: idle on a change of gun, the
    // aiming animation once the figure is idle, the fire, last-round and
    // reload animations by the gun's events; then the sight zoom by the
    // name on the first track.
    void updateGunAnimation(float dt);
    CCharacterAnimator* getAnimator() const { return m_pAnimator.get(); }
    int32_t getAnimChannel() const { return m_iAnimChannel; }
    float getGunVisValue() const { return m_fGunVisValue; }
    bool isZoomActive() const { return m_bZoomActive; }
    float getDizzinessOutput(int axis) const { return static_cast<float>(m_DizzinessFilters[axis].getOutput()); }
    void collectArgValues(TAnimationVals& list) override;
    void fillRootRenderState(SBodyRenderRecord& record) override { (void)record; }
    // The pose relative to the person: shake plus view offset, and the
    // rotation of the view angles with the rotation shake (or the look
    // override's rotation), both corrected by the anti-shake; then the
    // cockpit focus commands.
    void fillChildRenderState(SBodyRenderRecord& record) override;

    virtual void stepShake(float dt) { m_Motion.stepShake(dt); }
    virtual void setLookAngles(float roll, float yaw, float pitch) { m_Motion.setLookAngles(roll, yaw, pitch); }
    virtual void setPositionShake(const float amplitude[3], const float frequency[3])
    {
        m_Motion.setPositionShake(amplitude, frequency);
    }
    virtual void setRotationShake(const float amplitude[3], const float frequency[3])
    {
        m_Motion.setRotationShake(amplitude, frequency);
    }

    void setZoomInput(float zoom) { m_fZoomInput = zoom; }
    float getZoomInput() const { return m_fZoomInput; }
    // "zoom" or empty (null for empty).
    void setSightMode(const char* mode) { m_sSightMode = mode ? mode : ""; }
    float getSightZoom() const { return m_fSightZoom; }
    // True while the sight zoom is on and max(sightZoom, zoomInput) >= 1.
    // fov (may be null) takes the drawn gun's sight field of view (radians,
    // negative without one) and is written only while the head knows a
    // drawn gun.
    bool getViewAngles(float* fov) const;
    // The mouse-look view replaces the angles by a rotation (x, y, z, w).
    void setLookOverride(bool on, const float rotation[4] = nullptr);
    bool isLookOverride() const { return m_bLookOverride; }
    float* getEffectValues() { return m_afEffects; }
    // Copies the first bytes of the effect block (at most all 76).
    void copyEffectValues(void* destination, size_t bytes) const;
    // Set by the simulation each frame: whether the anti-shake correction
    // applies.
    void setCorrectionEnabled(bool enabled) { m_bCorrectionEnabled = enabled; }

    const CBotHeadMotion& getMotion() const { return m_Motion; }
    CBot* getOwnerBot() const { return m_pOwnerBot; }

private:
    void collectDropsAndCue();
    // The anti-shake: the position correction subtracted from the pose and
    // the correction rotation (identity while off).
    void stepAntiShake(double position[3], float correction[4]);
    // The view rotation m (3x3, rows) of the pose's angles (roll, pitch,
    // yaw) and the pose's quaternion: the view (or the look override) turned
    // by the anti-shake correction.
    void viewRotation(const double angles[3], const float correction[4], double m[9], float orientation[4]) const;
    // Commands 20000 and 20002 by how far the view (3x3, rows) looks from
    // the vehicle's cockpit focus; 20000 = 0 without a focus.
    void setCockpitFocus(const double view[9]);

    // What every tick of the head reads, together from here: the owner's
    // link, the dizziness flags, the animator and the gun's arguments, the
    // sight, the anti-shake gains, the effects, the view rotation and the
    // motion.
    CBot* m_pOwnerBot = nullptr; // the parent as a person, not owned
    bool m_bDizzinessReady = false;
    bool m_bDizzyActive = false;
    bool m_bLastDelegated = false;
    bool m_bAimPending = false;
    bool m_bDropsEnabled = true;
    bool m_bCorrectionEnabled = true;
    bool m_bZoomActive = false;
    bool m_bLookOverride = false;
    std::unique_ptr<CCharacterAnimator> m_pAnimator;
    int32_t m_iAnimChannel = 0;
    float m_fGunVisValue = 0.0f;
    // The character's drawn gun as seen last tick: only compared, never
    // reached through.
    const CHandGun* m_pLastHandGun = nullptr;
    int32_t m_iGunVisArg = 0, m_iGunScaleArg = 0, m_iGunZAxisArg = 0, m_iGunYAxisArg = 0;
    float m_fSightZoom = -1.0f;
    float m_fZoomInput = 0.0f;
    std::string m_sSightMode;
    // Anti-shake from the person's configuration: "antiShakePosK",
    // "antiShakeRotK" and "antiShakePosLimit" (min, max of x, y and z).
    float m_fAntiShakePosK = 0.0f, m_fAntiShakeRotK = 0.0f;
    float m_afEffects[HEAD_EFFECT_COUNT] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    // The view rotation of the last pose and what it was made of: a seated
    // head mostly holds its angles from tick to tick, and the same inputs
    // to the bit give the same rotation. What every pose compares and takes
    // (the flags, the correction, the quaternion and the angles) comes
    // first, on as few lines as it fills; the look and the rows are read
    // when the override is on or the vehicle has a cockpit focus.
    struct SViewRotation
    {
        bool valid = false;
        bool lookOverride = false;
        float turn[4] = {};        // the anti-shake correction
        float orientation[4] = {}; // the pose's quaternion
        double angles[3] = {};     // roll, pitch and yaw as the pose turns them
        float look[4] = {};
        double rows[9] = {}; // the view rotation, rows first
    };
    SViewRotation m_ViewRotation;
    CBotHeadMotion m_Motion;
    // What a tick of a head its person does not drive, nor dizzy, leaves.
    float m_afLookOverride[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    double m_adAntiShakeLimits[6] = {};
    double m_adShakeAnchor[3] = {};  // slow follower of the person's position
    double m_adShakeFollow[3] = {};  // slower follower of its displacement, person's frame
    float m_afRotationAnchor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::array<Kestrin::CSimulatedRandomizer, 3> m_DizzinessRandomizers;
    std::array<Kestrin::CSecondOrderFilter, 3> m_DizzinessFilters;
};
// A head that turns toward what the robot camera operator looks at: the
// pose of CBotHead, whose rotation, for a person the local player's input
// drives while such an operator lives, is replaced by the aim at the first
// thing on the operator's line of sight (1000 m).
class CBotAimingHead : public CBotHead
{
public:
    using CBotHead::CBotHead;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CBotAimingHead"; }
    void fillChildRenderState(SBodyRenderRecord& record) override;
};

} // namespace SimulationSystem
