#pragma once
// The control system of an aeroplane: the pilot's signals (−1..1) and the
// surfaces, trimmers, flaps, air brakes, wheel brakes and canopy they move,
// each at its own speed. Signs: roll +1 rolls right (right wing down),
// pitch +1 pulls the nose up (stick back), yaw +1 turns the nose right
// (right pedal).
#include <cstdint>
#include <vector>

namespace Kestrin
{
struct SAeroplaneType;

class CControlSystem
{
public:
    enum CONTROL_CHANEL : int32_t
    {
        CHANNEL_ROLL = 0,
        CHANNEL_PITCH = 1,
        CHANNEL_YAW = 2,
        CHANNEL_COUNT = 3,
    };

    void init(const SAeroplaneType& type);
    void simulation(double dt);
    // Every moving part at its command at once (an aeroplane placed in flight).
    void settle();

    // Commands (the pilot's signals, limited to their ranges).
    void setStickSignal(CONTROL_CHANEL channel, double signal);
    void setTrimmerSignal(CONTROL_CHANEL channel, double rate); // −1..1: the trimmer runs that way
    void setTrimmer(CONTROL_CHANEL channel, double position);   // at once (spawn, reset)
    void setFlapsCommand(int32_t notch);
    void setAirBrakesCommand(bool out) { m_bAirBrakesCommand = out; }
    void setBrakesCommand(double left, double right);
    void setCanopyCommand(bool open) { m_bCanopyCommand = open; }
    void setLightsCommand(uint8_t lights) { m_uLights = lights; }

    // Read-back.
    double getStickSignal(CONTROL_CHANEL channel) const { return m_Stick[channel]; }
    // Surface deflection −1..1 (stick and trimmer together, limited).
    double getSurface(CONTROL_CHANEL channel) const { return m_Surface[channel]; }
    double getTrimmer(CONTROL_CHANEL channel) const { return m_Trimmer[channel]; }
    int32_t getFlapsCommand() const { return m_iFlapsNotch; }
    double getFlapsPositionCommand() const;
    double getFlapsPosition() const { return m_dFlaps; }
    bool getAirBrakesCommand() const { return m_bAirBrakesCommand; }
    double getAirBrakesPosition() const { return m_dAirBrakes; }
    double getBrake(int side) const { return m_Brake[side ? 1 : 0]; } // 0 left, 1 right
    double getPedalsPosition() const { return m_Surface[CHANNEL_YAW]; }
    bool getOpenCanopyCommand() const { return m_bCanopyCommand; }
    double getCanopyPosition() const { return m_dCanopy; }
    uint8_t getLights() const { return m_uLights; }
    int32_t getFlapsNotches() const { return static_cast<int32_t>(m_Notches.size()); }

private:
    double m_Stick[CHANNEL_COUNT] = {0, 0, 0};
    double m_TrimmerRate[CHANNEL_COUNT] = {0, 0, 0};
    double m_Trimmer[CHANNEL_COUNT] = {0, 0, 0};
    double m_Surface[CHANNEL_COUNT] = {0, 0, 0};
    double m_BrakeCommand[2] = {0, 0};
    double m_Brake[2] = {0, 0};
    std::vector<float> m_Notches = {0, 1};
    int32_t m_iFlapsNotch = 0;
    double m_dFlaps = 0;
    bool m_bAirBrakesCommand = false;
    double m_dAirBrakes = 0;
    bool m_bCanopyCommand = false;
    double m_dCanopy = 0;
    uint8_t m_uLights = 0;
    double m_dSurfaceTime = 0.3, m_dTrimmerTime = 8, m_dFlapsTime = 6, m_dAirBrakesTime = 2, m_dCanopyTime = 3,
           m_dBrakeTime = 0.5;
};
} // namespace Kestrin
