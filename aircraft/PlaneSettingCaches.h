#pragma once
// Values the aircraft reads from the settings once per process: the VR
// view's propeller blur law and the force-feedback update period. The
// aircraft names them as its own (CPlane::CPropBlurCalculator_forVR,
// CPlane::CFFBUpdatePeriod).
#include <cstdint>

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
    // 12 (reported, out 0) when the base is not above 0.
    int32_t calcPropBlurRelativeRotationSpeed_default(double rpm, double& out) const;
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
