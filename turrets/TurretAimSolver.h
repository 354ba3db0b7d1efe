#pragma once
// The aiming of one turret for its controller: a target (or a direction)
// becomes, once per target, a solution with a slowly wandering aim error,
// the lead and superelevation of the gun's firing table and the drag of the
// shooter's own speed, held inside the turret's sector limits; each step
// then lays the current crew position's joints by signed rate commands and
// reports whether the gun is laid.
#include <cstdint>
#include <memory>

namespace SimulationSystem
{
class CBallisticTable;
class CTurret;
struct STurretJoint;
struct STurretPosition;

class CTurretAimSolver
{
public:
    explicit CTurretAimSolver(CTurret* turret);
    ~CTurretAimSolver();

    // The firing table and drag of that gun's ammunition set.
    void setAmmunition(int32_t gunIndex, int32_t set);
    void setTarget(const double position[3], const float velocity[3], int32_t kind);
    // A world direction of unit length; the sector limits follow at the
    // next update.
    void setAimDirection(const double direction[3]);
    // Aims the current position's reference direction; true when that was
    // the kept user direction.
    bool targetGunSightPoint();
    // A new error point of that amplitude (degrees).
    void updateAimError(float amplitude);
    void update(float dt);
    // The yaw and pitch (rad) from the gun line to the commanded direction;
    // false without a current position.
    bool getCurrentAim(double* pitchError, double* yawError) const;

    STurretPosition* selectGunForTarget(const double point[3]) const;
    int32_t selectGunIndexForTarget(const double point[3]) const;
    bool aimAnyGun(const double point[3]) const;

    void setLayingEnabled(bool on) { m_bLayingEnabled = on; }
    void setErrorCircleTime(float t) { m_fErrorCircleTime = t; }
    void setErrorChangeTime(float t) { m_fErrorChangeTime = t; }
    void setProjSpeedCoef(float k) { m_fProjSpeedCoef = k; }
    void setAddCoef(float k) { m_fAddCoef = k; }
    void setTargetErrorCoeffs(float ground, float balloon)
    {
        m_fGroundTargetErrorCoeff = ground;
        m_fBalloonTargetErrorCoeff = balloon;
    }

    bool isLaid() const { return m_bLaid != 0; }
    bool isSolved() const { return m_bSolved != 0; }
    const double* getTargetPosition() const { return m_TargetPosition; }
    const double* getAimDirection() const { return m_AimDirection; }
    const double* getCommandedDirection() const { return m_CommandedDirection; }
    const CBallisticTable* getFiringTable() const { return m_pTable.get(); }
    float getDragCoefficient() const { return m_fDrag; }
    // The error offset (world) the next solution adds to the target.
    void computeErrorOffset(float dt, double out[3]);

private:
    // The frame of yaw and pitch: the attachment on the parent with
    // "LocalPosRot", else the turret's own.
    void referenceFrame(double out[16]) const;
    bool canPositionAim(const STurretPosition* position, const double point[3]) const;
    // Applies the sector limits to the aim direction; true when it changed.
    bool applySectorLimits();
    void buildSolution(float dt);
    void aimReferenceDirection(const STurretPosition& position);
    // The joint's solved position for the aim direction (before clamping).
    double solvedPosition(const STurretPosition& position, const STurretJoint& joint) const;
    double jointCommand(STurretPosition& position, int32_t index, bool within, bool changing, float dt);

    double m_TargetPosition[3] = {0, 0, 0};
    double m_TargetVelocity[3] = {0, 0, 0};
    double m_AimDirection[3] = {-1, 0, 0};
    double m_CommandedDirection[3] = {-1, 0, 0};
    CTurret* m_pTurret = nullptr; // not owned
    std::unique_ptr<CBallisticTable> m_pTable;
    // The gun and set the table or drag were last found for.
    int32_t m_iAmmunitionGun = -1;
    int32_t m_iAmmunitionSet = -1;
    float m_fDrag = 0;
    int32_t m_iTargetKind = 0;
    double m_NextError[2] = {0, 0};
    double m_PreviousError[2] = {0, 0};
    float m_fErrorElapsed = 0;
    float m_fErrorAmplitude = 0;
    float m_fErrorCircleTime = 7;
    float m_fErrorChangeTime = 3;
    float m_fProjSpeedCoef = 0.07f;
    float m_fAddCoef = 0.25f;
    float m_fGroundTargetErrorCoeff = 0.1f;
    float m_fBalloonTargetErrorCoeff = 0.1f;
    uint8_t m_bSolved = 1;
    uint8_t m_bLimitsApplied = 0;
    uint8_t m_bLayingEnabled = 1;
    uint8_t m_bLaid = 0;
    // The errors getCurrentAim last gave and what they came from: the
    // position, its aim frame's forward row and the commanded direction,
    // bit for bit. The gunner asks several times a step, mostly of the same
    // frame and direction; only the gunner's controller asks, one at a time.
    struct SAimErrors
    {
        const STurretPosition* position = nullptr;
        double forward[3] = {0, 0, 0};
        double commanded[3] = {0, 0, 0};
        double pitch = 0;
        double yaw = 0;
    };
    mutable SAimErrors m_LastAim;
};
} // namespace SimulationSystem
