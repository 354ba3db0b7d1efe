#pragma once
// The pilot bound to an aeroplane: every command goes straight into the
// aeroplane's controls, engines and gear, where the read-back getters see
// it. Engines are numbered from 1. A pilot without an aeroplane, or with
// life 0, changes nothing.
#include <cstdint>

namespace Kestrin
{
class CAeroplane;

class CPilot
{
public:
    void setAeroplane(CAeroplane* aeroplane) { m_pAeroplane = aeroplane; }
    CAeroplane* getAeroplane() const { return m_pAeroplane; }
    void setLife(double life) { m_dLife = life < 0 ? 0 : (life > 1 ? 1 : life); }
    double getLife() const { return m_dLife; }
    // The pilot's own step: a pilot who has lost his life lets go of the stick.
    void simulation(double dt);

    // Flight controls, −1..1 (see the control system for the signs).
    void setRollSignal(double signal);
    void setPitchSignal(double signal);
    void setYawSignal(double signal);
    void setRollTrimmerSignal(double rate);
    void setAdjustableStabilizerSignal(double rate); // the pitch trimmer
    void setYawTrimmerSignal(double rate);
    void trimmersResetCommand();
    void setFlapsCommand(int32_t notch);
    void switchAirBrakesCommand();
    void setBrakesSignal(double left, double right);
    void switchCanopyCommand();
    void setLightsCommand(uint8_t lights);

    // Gear.
    void switchGearCommand();
    void setGearCommand(bool down);
    void switchTailWheelLockCommand();

    // Engines.
    void startEngine(int32_t engine);
    void stopEngine(int32_t engine);
    void switchEngineIgnition(int32_t engine);
    // Axis 0..8 of engine n (throttle, propeller pitch, mixture, radiators, ...), 0..1.
    void setEngineAxisSignal(int32_t engine, int32_t axis, double value, bool locked = false);

private:
    bool canAct() const { return m_pAeroplane && m_dLife > 0; }

    CAeroplane* m_pAeroplane = nullptr;
    double m_dLife = 1;
};
} // namespace Kestrin
