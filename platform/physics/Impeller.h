#pragma once
// An air-driven impeller: a siren that the airflow spins while it is
// engaged (the pilot's attack-siren switch); disengaged, it runs down.
#include <cstdint>
#include <string>

namespace Kestrin
{
struct SImpellerSpec
{
    std::string name;
    float blades = 6;           // the count byte: rotor openings a turn
    float rpmPerSpeed = 40;     // RPM at full spin per m/s of airspeed
    float lag = 1.5f;           // time constant of the RPM (s)
    float blurLow = 600;        // RPM from which the rotor starts to blur
    float blurHigh = 3000;      // RPM from which it always blurs
};

class CImpeller
{
public:
    explicit CImpeller(const SImpellerSpec& spec) : m_Spec(spec) {}
    // The RPM lags towards rpmPerSpeed x airspeed (m/s) while engaged, 0
    // otherwise.
    void simulation(double dt, double airspeed);
    void setEngaged(bool engaged) { m_bEngaged = engaged; }
    bool isEngaged() const { return m_bEngaged; }
    double getRPM() const { return m_dRPM; }
    void setRPM(double rpm) { m_dRPM = rpm > 0 ? rpm : 0; }
    uint8_t getCount() const { return static_cast<uint8_t>(m_Spec.blades); }
    double getLowerBlurSpeed() const { return m_Spec.blurLow; }
    double getUpperBlurSpeed() const { return m_Spec.blurHigh; }
    const SImpellerSpec& getSpec() const { return m_Spec; }

private:
    SImpellerSpec m_Spec;
    bool m_bEngaged = false;
    double m_dRPM = 0;
};
} // namespace Kestrin
