#pragma once
// The tank gunner's first rounds at a vehicle fall short or long and, at a
// moving one, to the side; every further round at the same target halves
// the error. A target that moved far, or a long pause, starts afresh.
#include <cstdint>
#include <functional>

namespace AI
{
class CTargetBracketing
{
public:
    // The start error without a gunner's own (0.48 degrees), radians.
    static constexpr float kDefaultStartError = 0.008377581f;
    // A target moved this far, or this many platform ticks passed, and
    // the error is drawn again.
    static constexpr double kMovedFar = 100.0;
    static constexpr int32_t kResetTicks = 500;
    // Side errors scale with the target's crossing speed times this.
    static constexpr float kDefaultKvSide = 0.2f;

    // randSource answers 0..32767 (the C library's rand by default).
    explicit CTargetBracketing(std::function<int32_t()> randSource = {});

    // A new target (position null when it is gone); startError radians.
    void resetTargetError(int32_t targetId, const double* targetPosition, int32_t now, float startError);
    // After a shot at target (or when the engagement ends).
    void updateTargetError(int32_t targetId, const double* targetPosition, int32_t now, float startError);
    // Moves aimPoint as the error wants for a vehicle target seen from
    // the turret at turretPosition moving with targetVelocity.
    void applyError(const double turretPosition[3], double aimPoint[3], const double targetVelocity[3],
                    float kvSide) const;

    float getSideError() const { return m_fSideError; }
    float getRangeError() const { return m_fRangeError; }
    int32_t getSideSign() const { return m_iSideSign; }
    int32_t getRangeSign() const { return m_iRangeSign; }
    int32_t getErrorTargetId() const { return m_iErrorTargetId; }
    void setErrorTargetId(int32_t id) { m_iErrorTargetId = id; }

private:
    int32_t drawSign();
    bool movedFar(const double* targetPosition) const;
    void keepPosition(const double* targetPosition);

    std::function<int32_t()> m_Rand;
    int32_t m_iErrorTargetId = -1;
    float m_fSideError = kDefaultStartError;
    float m_fRangeError = kDefaultStartError;
    int32_t m_iErrorResetTick = -1000;
    int32_t m_iSideSign = 1;
    int32_t m_iRangeSign = 1;
    double m_ErrorTargetPosition[3] = {0, 0, 0};
    int32_t m_iLastShotTargetId = -1;
};
} // namespace AI
