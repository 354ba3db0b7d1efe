#pragma once
// Values the aircraft reads from the settings once per process: the VR
// view's propeller blur law and the force-feedback update period. The
// aircraft names them as its own (CPlane::CPropBlurCalculator_forVR,
// CPlane::CFFBUpdatePeriod).
#include <cstdint>

namespace Kestrin
{
struct SAirscrewBlurData;
}

namespace SimulationSystem
{
// The propeller blur of the VR view: the relative rotation speed of the
// blur by propeller RPM and the scale that brings the settings' RPM to it.
class CPropBlurCalculator_forVR
{
public:
    static constexpr double kDefaultA = 0.0027122150128157316;
    static constexpr double kDefaultB = -0.07965023803668525;
    static constexpr double kDefaultP = 2.0;
    // Reads "graphics\prop_blur_max_rpm_for_vr" once: 0; 5 when already
    // initialised, 12 when the scale cannot be made (both reported).
    int32_t init();
    // (|rpm| a - b) to the power -p, with the sign of rpm, into out: 0;
    // 2 (reported, out 0) when the base or the exponent is not above 0.
    int32_t calcPropBlurRelativeRotationSpeed_default(double rpm, double& out) const;
    // One 0.02 s step of a propeller's look: the blur level (0.001, 0.5 or
    // 1, dithered across the table's bands over its period by the dither
    // time, which starts at -1 and is drawn on first use) and the shown
    // blade phase (0..1 of a turn): the true one, or in the VR view with a
    // blurred disc one that turns at the set RPM. 0; 2 for a missing
    // in-out value, 15 when the relative speed fails (phase kept).
    int32_t calcPropBlurPhase(bool vr, double rpm, double bladeAngle, const Kestrin::SAirscrewBlurData& table,
                              double* ditherTime, float* phase, float* level) const;
    bool isInitialized() const { return m_bInitialized != 0; }
    bool isValid() const { return m_bValid != 0; }
    double getA() const { return m_dA; }
    double getB() const { return m_dB; }
    double getP() const { return m_dP; }
    double getScale() const { return m_dScale; }

private:
    double m_dA = -1, m_dB = -1, m_dP = -1;
    double m_dScale = -1;
    uint8_t m_bInitialized = 0;
    uint8_t m_bValid = 0;
};

// The force-feedback update period: -1 until read.
class CFFBUpdatePeriod
{
public:
    static constexpr double kMinFrequency = 0.5;
    static constexpr double kMaxFrequency = 10.0;
    // Reads the setting "force_feedback\update_freq" (Hz, default 10)
    // once, limited to 0.5..10 (reported); true.
    bool init();
    // A period above 0 is taken; another is reported and refused.
    bool setPeriod(double period);
    double getPeriod() const { return m_dPeriod; }

private:
    double m_dPeriod = -1;
};
} // namespace SimulationSystem
