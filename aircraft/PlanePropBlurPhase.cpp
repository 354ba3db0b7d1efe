// The propeller's look each step: the blur level of its disc, dithered
// between the bands of its blur table, and the blade phase shown, which in
// the VR view turns slowly instead of strobing.
#include "aircraft/Plane.h"

#include "aircraft/PlaneMessages.h"

#include "platform/math/Angles.h"
#include "platform/physics/AeroplaneType.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Filters.h"
#include "platform/physics/Kestrin.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// The three blur levels: a still disc, a half blur and a full blur.
constexpr float kBlurNone = 0.001f;
constexpr float kBlurHalf = 0.5f;
constexpr float kBlurFull = 1.0f;
// The VR view shows its own phase only for a disc blurred above this.
constexpr float kVRBlurThreshold = 0.25f;
// The shown phase advances by one step of this length per call.
constexpr double kPhaseStep = 0.02;
} // namespace

int32_t CPlane::CPropBlurCalculator_forVR::calcPropBlurPhase(bool vr, double rpm, double bladeAngle,
                                                             const Kestrin::SAirscrewBlurData& table,
                                                             double* ditherTime, float* phase, float* level) const
{
    if (!ditherTime || !phase || !level)
        return CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, PlaneFunction::kPropBlurPhase,
                                        "%s", PlaneText::kAssert);
    const double h = table.period;
    if (*ditherTime == -1)
        *ditherTime = Kestrin::CRandomizer::instance().getRandom() * h;
    else
        Kestrin::CMathematics::reduceToRange(*ditherTime, h, true);

    // Across each transition band the higher level's share of the dither
    // period grows from none to all of it.
    const double l = std::fabs(rpm);
    const double t1 = table.speeds[0], t2 = table.speeds[1], t3 = table.speeds[2], t4 = table.speeds[3];
    const double tau = *ditherTime;
    if (l < t1)
        *level = kBlurNone;
    else if (l <= t2)
        *level = tau < (l - t1) * h / (t2 - t1) ? kBlurHalf : kBlurNone;
    else if (l < t3)
        *level = kBlurHalf;
    else if (l <= t4)
        *level = tau < (l - t3) * h / (t4 - t3) ? kBlurFull : kBlurHalf;
    else
        *level = kBlurFull;

    if (!(vr && *level > kVRBlurThreshold && isInitialized() && isValid()))
    {
        *phase = static_cast<float>(std::min(bladeAngle / Math::kTwoPi, 1.0));
        return 0;
    }
    double speed = 0;
    if (calcPropBlurRelativeRotationSpeed_default(rpm, speed) != 0)
        return CDebugInfo::errorMessage(PlaneResult::kCalculationFailed, true, true, __LINE__, PlaneFunction::kPropBlurPhase,
                                        "%s", PlaneText::kInvalidCalculations);
    double shown = *phase + getScale() * speed * kPhaseStep;
    Kestrin::CMathematics::reduceToRange(shown, 1.0, true);
    *phase = static_cast<float>(shown);
    return 0;
}
} // namespace SimulationSystem
