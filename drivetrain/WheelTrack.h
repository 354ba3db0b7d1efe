#pragma once
// The caterpillar track: a wide ground wheel whose segments are probe points
// along the track. It keeps its contacts and drags when broken, loses
// segments one by one under damage, and animates its tiles, its drive
// sprocket, a free wheel and the sag of its upper run (a chain of flex
// points pulled by a tension that follows the drive). The animation only
// feeds animation arguments.
#include "drivetrain/WheelCar.h"

#include <vector>

namespace SimulationSystem
{
// One point of the upper run's chain, in the track's frame.
struct SFlexPoint
{
    float position[3] = {0, 0, 0};
    int32_t argument = 0;  // animation argument, 0 none
    int32_t roadWheel = -1; // the spring animation it follows, -1 none
    float travel = 0;       // 0..1
    float speed = 0;
    float force = 0;
    float lastRoadTravel = -1; // -1: not read yet
    float roadTravelSpeed = 0;
    float floor = 0;  // the lowest travel
    float weight = 1;
};

class CWheelTrack : public TClonedDevice<CWheelTrack, CWheelCar>
{
public:
    explicit CWheelTrack(CPhysPlatform* platform);
    const char* getClassName() const override { return "CWheelTrack"; }

    void init(CFGREADER* block) override;
    // With a damage group whose life is 0 or less: no spin, no drive, it drags.
    bool isBroken() const override;
    // The wheel's rotation, then the track's animation.
    void advanceRotation(float dt) override;
    // The damage test of every wheel.
    void setControl(int32_t index, float value) override;
    void collectArgs(TAnimationVals& list) override;
    // Segments lost one at a time as the life falls by segment shares.
    void updateDamage() override;
    bool isTrack() const override { return true; }

    float getTrackPosition() const { return m_fTrackPosition; }
    float getTrackSpeed() const { return m_fTrackSpeed; }
    float getPullGearAngle() const { return m_fPullGearAngle; }
    float getPullGearRatio() const { return m_fPullGearRatio; }
    bool isWholePullRatio() const { return m_bWholePullRatio; }
    float getTension() const { return m_fTension; }
    float getTensionSign() const { return m_fTensionSign; }
    float getTensionBase() const { return m_fTensionBase; }
    float getTensionRange() const { return m_fTensionRange; }
    float getFreeWheelAngle() const { return m_fFreeWheelAngle; }
    const std::vector<SFlexPoint>& getFlexPoints() const { return m_FlexPoints; }

protected:
    // The life in segment shares (its segments' count, rounded).
    int32_t partialDamageState(float life) const override;

private:
    void animateFlexPoints(float dt);

    std::vector<SFlexPoint> m_FlexPoints;
    int32_t m_iTrackArg = 0;
    int32_t m_iTrackSpeedArg = 0;
    int32_t m_iFlexTensionArg = 0;
    int32_t m_iPullGearArg = 0;
    int32_t m_iFreeWheelArg = 0;
    float m_fPullGearRatio = 1.0f;
    float m_LastAngularVelocity[3] = {0, 0, 0};
    float m_FlexTravelRange[2] = {0.25f, 0.75f};
    float m_fTensionBase = 100.0f;
    float m_fTensionRange = 100.0f;
    float m_fTrackPosition = 0;
    float m_fTrackSpeed = 0;
    float m_fTileSize = 1.0f;
    float m_fPullGearAngle = 0;
    float m_fLastSmoothedSpin = 0;
    float m_fTension = 0;
    float m_fTensionSign = 1.0f;
    float m_fFreeWheelAngle = 0;
    float m_fFreeWheelSpan = 6.2831853f;
    float m_fFreeWheelRatio = 1.0f;
    bool m_bWholePullRatio = true;
};
} // namespace SimulationSystem
