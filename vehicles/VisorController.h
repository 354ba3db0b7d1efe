#pragma once
// The visor of a gun position: a sighting head (a periscope or a viewing
// slit) that turns in yaw and pitch apart from the gun, at limited rates,
// toward the angles its crew member asks for. Turrets and platform vehicles
// carry it as a part: they configure it from their own configuration, step
// it every tick and publish its angles as animation arguments. Angles are
// radians after configuration (the keys are degrees); rates are turns per
// second.
#include "objects/AnimationVal.h"

#include <cstdint>

class CFGREADER;

namespace SimulationSystem
{
class CControlled;

// Sound commands of the visor drives (0.75 moving, 0.5 still).
constexpr int32_t CMD_VISOR_PITCH_SOUND = 5169;
constexpr int32_t CMD_VISOR_YAW_SOUND = 5170;
constexpr uint16_t VISOR_SOUND_FLAGS = 256;

class CVisorController
{
public:
    CVisorController() = default;
    virtual ~CVisorController() = default;

    // Binds the owner and reads the "Visor*" keys; the yaw limits decide
    // whether the visor turns all the way round.
    virtual bool init(const CFGREADER* config, CControlled* owner);
    virtual void clearOwner() { m_pOwner = nullptr; }
    // Moves the visor toward its targets; the first step after construction
    // puts it at its defaults.
    virtual void step(float dt);
    // Whether the visor follows its targets; a carrier may forbid it (then
    // the targets return to the defaults).
    virtual bool isVisorControlEnabled() { return true; }

    // Targets := the defaults; their axis values go where asked.
    void resetToDefaults(float* pitchAxis, float* yawAxis);
    // Targets from the crew's axes (-1..1 over each range).
    void setTargetsFromAxes(float pitchAxis, float yawAxis);
    void initSound();
    void updateSound();
    void stopSound();
    // The two angles as animation arguments (nothing for an id of -1).
    void collectArgValues(TAnimationVals& list) const;

    float yawAxisOf(float angle) const { return (angle - m_fYawMin) * 2 / (m_fYawMax - m_fYawMin) - 1; }
    float pitchAxisOf(float angle) const { return (angle - m_fPitchMin) * 2 / (m_fPitchMax - m_fPitchMin) - 1; }

    CControlled* getVisorOwner() const { return m_pOwner; }
    float getYaw() const { return m_fYaw; }
    float getPitch() const { return m_fPitch; }
    float getTargetYaw() const { return m_fTargetYaw; }
    float getTargetPitch() const { return m_fTargetPitch; }
    bool isFullCircle() const { return m_bFullCircle != 0; }
    // The carrier's rules: the visor stays still while the crew aims
    // ("VisorDisableWhileAim"), and while the canopy is open
    // ("VisorResetIfOpened").
    bool isDisabledWhileAiming() const { return m_bDisableWhileAim != 0; }
    bool isResetIfOpened() const { return m_bResetIfOpened != 0; }
    bool isYawMoving() const { return m_bYawMoving != 0; }
    bool isPitchMoving() const { return m_bPitchMoving != 0; }
    int32_t getYawArg() const { return m_iYawArg; }
    int32_t getPitchArg() const { return m_iPitchArg; }

private:
    // One drive toward its target; pitch differences are only brought into
    // one turn either way.
    static float drive(float angle, float target, float speed, float precision, float dt, bool halfTurn, bool& moving);

    CControlled* m_pOwner = nullptr; // not owned
    // What the step of a visor at rest reads lies here, behind the table
    // pointer: the flags, the angles and the targets.
    uint8_t m_bResetPending = 1;
    uint8_t m_bAimLatch = 0;
    // The last step's drives changed nothing, the angles on their targets:
    // with the targets still where the angles are, a step would give the
    // same angles again, so it leaves them without reading the limits,
    // rates and precision (which only init changes; it clears this).
    uint8_t m_bAtRest = 0;
    uint8_t m_bDisableWhileAim = 0;
    uint8_t m_bResetIfOpened = 0;
    uint8_t m_bPitchMoving = 0;
    uint8_t m_bYawMoving = 0;
    uint8_t m_bFullCircle = 0;
    float m_fYaw = 0;
    float m_fPitch = 0;
    float m_fTargetYaw = 0;
    float m_fTargetPitch = 0;
    float m_fYawMin = -90, m_fYawArgMin = 0, m_fYawMax = 90, m_fYawArgMax = 1, m_fYawDefault = 0;
    int32_t m_iYawArg = -1;
    float m_fPitchMin = -40, m_fPitchArgMin = 0, m_fPitchMax = 40, m_fPitchArgMax = 1, m_fPitchDefault = 0;
    int32_t m_iPitchArg = -1;
    float m_fYawSpeed = 0.25f;
    float m_fPitchSpeed = 0.25f;
    float m_fPrecisionAngle = 0;
};
} // namespace SimulationSystem
