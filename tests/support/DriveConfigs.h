#pragma once
// The devices of the two headless drives, after the hull's collision body
// line: a truck on four wheels and a tank on two tracks, each driven
// through an automatic hub by one systems engine with an axle per wheel or
// side. Shared by the drive tests and the platforms' benchmark.
#include <string>

namespace drive_configs
{
// Four wheels at the hull's corners, each driven by an axle of the one
// common engine behind the automatic hub.
inline std::string truckDevices()
{
    std::string text = "mass = 4000\nattach 0 { }\n"
                       "device CHubAuto { name = hub; ThrottleMapRow0 = 1, 1, 1; ThrottleMapRow2 = -1, -1, -1; "
                       "ParkOffRPM = 600; GearsSwitchDuration = 0.3 }\n"
                       "device CEngineCommonSystems { name = e; ControlHub = hub; MaxRPM = 2400; MaxHPRPM = 2000; "
                       "MaxHP = 150; MaxTorque = 600; GearsForward = 6, 3.5, 2; GearsRear = 6; gearsratio = 5 }\n";
    const char* corners[4] = {"1.5, -1.2, -0.9", "1.5, -1.2, 0.9", "-1.5, -1.2, -0.9", "-1.5, -1.2, 0.9"};
    for (const char* corner : corners)
        text += std::string("device CWheelCar { localorigin = ") + corner +
                "; localdir = 0.3, 0, 0; wheelrad = 0.45; SpringsK = 30; SpringsD = 3; MaxSpringDeep = 0.3; "
                "device CEngineCommonAxle { CommonEngine = e; ControlHub = hub } }\n";
    return text;
}

// Two tracks, each driven by an axle side of the one engine; the balance
// map steers by braking the inner side.
inline std::string tankDevices()
{
    std::string text =
        "mass = 8000\nattach 0 { }\n"
        "device CHubAuto { name = hub; ThrottleMapRow0 = 1, 1, 1; ThrottleMapRow2 = -1, -1, -1; ParkOffRPM = 600; "
        "GearsSwitchDuration = 0.3; AutoBalance = 0; BalanceMapRow0 = -1, 0, 1; BalanceMapRow1 = -1, 0, 1; "
        "BalanceMapRow2 = -1, 0, 1 }\n"
        "device CEngineCommonSystems { name = e; ControlHub = hub; MaxRPM = 2400; MaxHPRPM = 2000; MaxHP = 300; "
        "MaxTorque = 1200; GearsForward = 6, 3.5; GearsRear = 6; gearsratio = 5 }\n";
    const char* sides[2][2] = {{"left", "-1.5, -1.2, -0.9"}, {"right", "-1.5, -1.2, 0.9"}};
    for (const auto& side : sides)
        text += std::string("device CWheelTrack { name = ") + side[0] + "; localorigin = " + side[1] +
                "; localdir = 3, 0, 0; subdiv = 6; wheelrad = 0.4; SpringsK = 30; SpringsD = 3; MaxSpringDeep = 0.3; "
                "device CEngineCommonAxle { name = " + side[0] + "; CommonEngine = e; ControlHub = hub } }\n";
    return text;
}
} // namespace drive_configs
