#pragma once
// The instrument record of an aeroplane (944 bytes, copied whole into
// track and navigation records), refreshed at every simulation step.
#include <cstdint>

namespace Kestrin
{
struct SInstrumentsData
{
    float m_fIAS = 0, m_fTAS = 0, m_fEAS = 0; // km/h
    float m_fMach = 0;
    float m_fAltitude = 0;      // m above sea level
    float m_fRadarAltitude = 0; // m above the ground below
    float m_fVerticalSpeed = 0; // m/s
    float m_fHeading = 0, m_fPitch = 0, m_fRoll = 0; // degrees; heading 0..360 clockwise from +x towards +z
    float m_fSlip = 0;          // ball −1..1
    float m_fAngleOfAttack = 0, m_fSideSlip = 0; // degrees
    float m_fLoadFactor = 1;    // g along the aircraft's y axis
    float m_fTurnRate = 0;      // degrees per second, right positive
    float m_fAirDensity = 0;    // kg/m³
    float m_fFuel = 0;          // kg
    float m_fFuelFlow = 0;      // kg/h, all engines
    float m_afRPM[4] = {}, m_afManifold[4] = {}, m_afOilTempIn[4] = {}, m_afOilTempOut[4] = {},
          m_afWaterTemp[4] = {}, m_afThrust[4] = {};
    int32_t m_aiEngineState[4] = {};
    float m_afGear[8] = {}, m_afGearCompression[8] = {};
    float m_fFlaps = 0, m_fAirBrakes = 0, m_fCanopy = 0;
    float m_afTrimmer[3] = {}, m_afSurfaces[3] = {}; // roll, pitch, yaw
    float m_fBrakeLeft = 0, m_fBrakeRight = 0;
    uint8_t m_bOnGround = 0, m_bInFlight = 0, m_bStall = 0, m_bLights = 0;
    double m_dTime = 0; // simulated seconds since creation
    // The weapon block: written by the aircraft's guns.
    int32_t m_iTotalRounds = 0;
    float m_afBarrelOverheat[12] = {};
    int32_t m_iGunCount = 0;
    int32_t m_aiRounds[12] = {};
    int32_t m_aiGunState[12] = {}; // 0 idle, 1 ready to fire, 2 reloading
    uint8_t m_abGunDamaged[12] = {};
};

struct SInstruments : SInstrumentsData
{
    static constexpr size_t kSize = 944;
    uint8_t m_aReserved[kSize - sizeof(SInstrumentsData)] = {};
};
static_assert(sizeof(SInstruments) == SInstruments::kSize, "the instrument record is 944 bytes");
} // namespace Kestrin
