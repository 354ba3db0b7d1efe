#pragma once
// Kestrin::SInstruments: the instrument record of an aeroplane, as the
// physics engine keeps it and as the view data carries it to the game thread
// (after an 8-byte header). The record is 944 bytes, little-endian, and
// binds every reader and writer: the airspeeds and angles sit at the offsets
// the AI reads, the weapon block as the aircraft writes it. Angles are
// radians unless said, speeds km/h, positions metres.
#include <cstddef>
#include <cstdint>

namespace Kestrin
{
struct SEngineInstruments
{
    float maxRpm;
    float rpm;
    int32_t ignition; // 0/1
    float temperature;
    float throttle;
    float radiator;
    float mixture;
    int32_t controlMode;
};
static_assert(sizeof(SEngineInstruments) == 32, "an engine's instruments are 32 bytes");

struct SInstruments
{
    static constexpr int MAX_ENGINES = 4;
    static constexpr int MAX_GUNS = 12;

    double position[3];   // 0: x, height, z
    double heading;       // 24
    double altitude;      // 32
    float pitch;          // 40
    float bank;           // 44
    float speed;          // 48: the speed group's reading
    float minSpeed;       // 52
    float maxSpeed;       // 56
    int32_t markerId;     // 60: -1 no navigation marker
    double windDirection; // 64
    double markerPosition[3]; // 72
    double tas;           // 96: true airspeed
    double eas;           // 104: equivalent airspeed
    double cas;           // 112: calibrated airspeed
    double mach;          // 120
    double vario;         // 128: m/s
    double angleOfAttack; // 136: degrees
    double sideslip;      // 144: degrees
    int32_t engineCount;  // 152
    int32_t enginesInfoInitialized; // 156
    SEngineInstruments engines[MAX_ENGINES]; // 160
    float fuel;           // 288: left, kg
    float fuelCapacity;   // 292
    float fuelReserve;    // 296: below it the low-fuel light is on
    float stabilizer;     // 300
    uint32_t maintenanceFlags; // 304
    int32_t autopilot;    // 308: 0/1
    int32_t headingAutopilot; // 312: 0/1
    int32_t bombs;        // 316
    int32_t innerBombs;   // 320
    int32_t bombsThrowMode; // 324
    int32_t bombsThrowDelayMode; // 328
    int32_t rockets;      // 332
    float bombDoors;      // 336
    float bombSightAccelerationX; // 340
    float bombSightAccelerationY; // 344
    float overload;       // 348
    float stamina;        // 352
    uint8_t reserved0[28]; // 356
    // The weapon block: guns are packed, the n-th gun present at index n.
    int32_t totalRounds;  // 384
    float gunHeat[MAX_GUNS]; // 388
    int32_t gunCount;     // 436
    int32_t gunRounds[MAX_GUNS]; // 440
    int32_t gunState[MAX_GUNS];  // 488: 0 idle, 1 ready, 2 reloading
    uint8_t gunDamaged[MAX_GUNS]; // 536
    uint8_t reserved1[84]; // 548
    double wind;          // 632: wind force, m/s
    // 640: the flight model's own readings, floats in the units named.
    float m_fIAS, m_fTAS, m_fEAS; // km/h
    float m_fMach;
    float m_fAltitude;      // m above sea level
    float m_fRadarAltitude; // m above the ground below
    float m_fVerticalSpeed; // m/s
    float m_fHeading, m_fPitch, m_fRoll; // degrees; heading 0..360 clockwise from +x towards +z
    float m_fSlip;          // ball -1..1
    float m_fAngleOfAttack, m_fSideSlip; // degrees
    float m_fLoadFactor;    // g along the aircraft's y axis
    float m_fTurnRate;      // degrees per second, right positive
    float m_fAirDensity;    // kg/m³
    float m_fFuel;          // kg
    float m_fFuelFlow;      // kg/h, all engines
    float m_afRPM[MAX_ENGINES], m_afManifold[MAX_ENGINES], m_afOilTempIn[MAX_ENGINES], m_afOilTempOut[MAX_ENGINES],
        m_afWaterTemp[MAX_ENGINES], m_afThrust[MAX_ENGINES];
    int32_t m_aiEngineState[MAX_ENGINES];
    float m_afGear[8], m_afGearCompression[8];
    float m_fFlaps, m_fAirBrakes, m_fCanopy;
    float m_afTrimmer[3], m_afSurfaces[3]; // roll, pitch, yaw
    float m_fBrakeLeft, m_fBrakeRight;
    uint8_t m_bOnGround, m_bInFlight, m_bStall, m_bLights;
    double m_dTime; // 936: simulated seconds since creation
};
static_assert(sizeof(SInstruments) == 944, "the instrument record is 944 bytes");
static_assert(offsetof(SInstruments, tas) == 96 && offsetof(SInstruments, cas) == 112, "airspeeds");
static_assert(offsetof(SInstruments, angleOfAttack) == 136 && offsetof(SInstruments, sideslip) == 144, "angles");
static_assert(offsetof(SInstruments, totalRounds) == 384 && offsetof(SInstruments, gunDamaged) == 536, "weapons");
static_assert(offsetof(SInstruments, wind) == 632, "wind");
static_assert(offsetof(SInstruments, m_fIAS) == 640 && offsetof(SInstruments, m_dTime) == 936, "flight model");
} // namespace Kestrin
