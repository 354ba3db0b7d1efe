#pragma once
// The physics engine: what game objects use of its projectile model, its
// randomizer and its constants.
#include <cstdint>
#include <memory>
#include <vector>

class CFGREADER;

namespace Kestrin
{
class CBlastWave;
class CEarth_Terrain;
struct BulletParameters;
}

namespace Kestrin
{
// m/s² at sea level.
constexpr float g_SeaLevelGravitation = 9.81f;
constexpr float g_DegToRad = 3.14159265358979f / 180.0f;
// The standard atmosphere at sea level: K, Pa, m/s (the density is
// g_AirDensity of Aeroplane.h); the lowest height of any ground (m).
constexpr float g_AirTemperature = 288.15f;
constexpr float g_AirPressure = 101325.0f;
constexpr float g_AirSoundSpeed = 340.294f;
constexpr float g_DeadSeaLevel = -430.0f;
// Pressure units: lbf/in² in kgf/cm², kgf/cm² (at) in Pa, mm of mercury in Pa.
constexpr double g_LbfSqInToKgSqCm = 0.0703069579640175;
constexpr double g_AtToPascals = 98066.5;
constexpr double g_HgToPascals = 133.322387415;
// TNT equivalent (kg) of a kilogram of petrol.
constexpr double g_PetrolTNT = 0.5;

// One point of a damage curve. For a round (kind 0) the key is a
// speed (m/s) and a round reads kSpeedPoints of them, ascending; for a blast
// (1) or its fragments (2) the key is the reach (m) and one record is read.
// Penetration is the armour (mm) pierced there, damage what an unarmoured
// target takes there; both never fall as the key rises.
struct ArmorParameters
{
    float m_fKey = 0;
    float m_fPenetration = 0;
    float m_fDamage = 0;
};

// Armour kinds: what a curve is read for.
enum : int32_t
{
    ARMOR_KIND_ROUND = 0,    // "ArmorSpeed", "ArmorPenetration", "ArmorDamage"
    ARMOR_KIND_BLAST = 1,    // "BlastReach", "BlastPenetration", "BlastDamage"
    ARMOR_KIND_FRAGMENT = 2, // "FragmentReach", "FragmentPenetration", "FragmentDamage"
};

class CBullet
{
public:
    static constexpr int kSpeedPoints = 5;

    // --- The flight model of one projectile (Projectile.cpp) ---
    // Answers of simulation.
    enum EFlight : int32_t
    {
        FLIGHT_ON = 0,
        FLIGHT_OVER = 1,     // past its range: the projectile ends
        FLIGHT_DETONATE = 2, // it has lain below the ground for a whole step
    };

    CBullet();
    ~CBullet();
    CBullet(const CBullet&) = delete;
    CBullet& operator=(const CBullet&) = delete;

    // A fresh record and the projectile at rest at the origin, pointing
    // along x. terrain (not owned, may be null: no ground) ends a flight
    // that goes below it.
    void init(const CEarth_Terrain* terrain = nullptr);
    // The record the flight reads and changes; the model owns it.
    BulletParameters* getBulletParameters() { return m_pParameters.get(); }
    const BulletParameters* getBulletParameters() const { return m_pParameters.get(); }
    const double* getPosition() const { return m_Position; }
    // Velocity (m/s, world).
    const double* getSpeed() const { return m_Velocity; }
    // The unit direction the nose points along.
    const float* getDirection() const { return m_Direction; }
    // The roll about the nose (rad, 0 .. 2π), turning at "Spin" rad/s.
    float getAngle() const { return m_fRoll; }
    // Distance (m) and time (s) flown: only simulation steps count, so a
    // store placed again and again on its pylon has flown nothing.
    float getDistance() const { return m_fDistance; }
    float getFlightTime() const { return m_fFlightTime; }
    // The engine's output: 1 while it burns, else 0.
    float getEngineEffect() const { return m_fEngineEffect; }
    // Places the projectile: each argument may be null (kept); a direction
    // sets the nose (normalised; a zero one is ignored), without one the
    // nose follows a velocity given. The engine burns for "EngineDuration"
    // of flight time, however often it is placed.
    void setPositionAndVelocity(const double* position, const float* velocity, const float* direction, float roll);
    // One step of length dt of the point mass: gravity, drag by the Mach
    // number through the air (the wind taken off), and "EngineThrust" (N)
    // along the nose while the flight is younger than "EngineDuration".
    // The nose follows the velocity. An EFlight code.
    int32_t simulation(float dt);
    // Where the projectile, flying on from its present state, meets the
    // ground (false when it flies farther than limit metres first, or
    // stays up for 300 s). The model itself is not changed.
    bool AimSimulation(double outPoint[3], const CEarth_Terrain* terrain, float limit) const;
    // The same for a fresh projectile of these parameters leaving from at
    // velocity (its engine lit from flight time 0, the nose along the
    // velocity): the ground point and, when asked, the time of flight.
    static bool AimFromState(const BulletParameters& params, const double from[3], const double velocity[3],
                             const CEarth_Terrain* terrain, float limit, double outPoint[3], float* outTime);
    // The flattest launch direction from one point to another at speed
    // (m/s; 0 or less: "DefaultStartSpeed") and the time of flight; false
    // when the target is out of reach. terrain ends a trial flight that
    // meets the ground first (may be null).
    static bool Aim(float outDirection[3], const BulletParameters& params, const double from[3], const double to[3],
                    const CEarth_Terrain* terrain, float* outTime, float speed);
    // Moving targets. A bullet leaves from at the speed of startVelocity
    // (its length; the direction is the solver's) towards a target at
    // target with velocity targetVelocity (and acceleration, where given):
    // the point to aim at so that it meets the target, where the target
    // then is and the time of flight. AimToTarget gives up beyond
    // maxDistance metres or where the trial flight meets terrain (may be
    // null) first; AimSpherical beyond timeLimit seconds. False without
    // a solution (outputs untouched).
    static bool AimToTarget(const BulletParameters& params, const CEarth_Terrain* terrain, const double from[3],
                            const float startVelocity[3], const double target[3], const float targetVelocity[3],
                            double outAimPoint[3], double outTargetPoint[3], float* outTime, float maxDistance);
    static bool AimSpherical(const BulletParameters& params, const double from[3], const float startVelocity[3],
                             const double target[3], const float targetVelocity[3],
                             const float targetAcceleration[3], float timeLimit, double outAimPoint[3],
                             float* outTime);
    // The speed and the time of flight of a bullet fired level at
    // startSpeed (m/s) when it has flown distance metres; false when it
    // does not get there.
    static bool BulletSpeedAndTime(const BulletParameters& params, float startSpeed, float distance, float* outSpeed,
                                   float* outTime);
    // The drag coefficient at a Mach number: "Cx_0" below "Mkr", rising to
    // "Cx_max" at Mach 1, falling to "Cx_1" at "Mmax", held above.
    static float getDragCoefficient(const BulletParameters& params, float mach);

    // Reads the curve of the kind from config into params (five
    // records for a round, one for a blast or fragments). A round's three
    // variables carry one value per point (at most five, the shortest decides;
    // missing points repeat the last one); the points are sorted by speed and
    // penetration and damage made non-falling. clear zeroes the records
    // first. 0 on success; 1 when config is null, the kind unknown
    // or its variables missing (the records then stay as they were or
    // zeroed), whether or not required. Negative values read as 0.
    static int32_t readArmorParameters(const CFGREADER* config, bool required, int32_t kind,
                                       ArmorParameters* params, bool clear);

    // Damage of a round at speed (m/s) against armour (mm): the penetration
    // P and damage D at that speed are interpolated over the five points
    // (from zero at speed 0 up to the first point, held beyond the last);
    // D × (1 − armour / P) while armour < P, else 0. Non-falling in speed,
    // non-rising in armour. A null params gives 0.
    static float getDamageBySpeed(const ArmorParameters* params, float speed, float armour);
    // The armour (mm) a round at speed (m/s) pierces: the penetration of the
    // five points interpolated as for the damage. 0 for a null params.
    static float getPenetrationBySpeed(const ArmorParameters* params, float speed);

    // Damage of a blast or its fragments at distance (m) against armour:
    // with s = 1 − distance / reach (at least 0), P = s × penetration and
    // D = s × damage, D × (1 − armour / P) while armour < P, else 0.
    // Non-rising in distance and in armour. A null params gives 0.
    static float getDamageByDistance(const ArmorParameters* params, float distance, float armour);

    // Kinetic energy (J) a round of mass (kg) at speed (m/s) spends piercing
    // thickness (mm) of armour: with P the penetration of the five points
    // at that speed (interpolated as for the damage), ½ m v² × thickness / P,
    // never more than the whole energy (all of it when P is 0). 0 for no
    // armour, a null params or a round without mass or speed.
    static float getEnergyLoss(float mass, float speed, const ArmorParameters* params, float thickness);

    // --- Firing solutions and armour by distance (BulletFiring.cpp) ---
    // The flattest ballistic solution in vacuum from one point to another
    // at the muzzle speed (m/s): the sine of the launch elevation and the
    // time of flight (s); false (outputs untouched) when the point is out of
    // reach or the input is not finite. drag asks for the air's drag too,
    // which this engine does not model here.
    static bool calcParamsToFire(const double from[3], const double to[3], float muzzleSpeed, double& sinElevation,
                                 float& flightTime, bool drag);
    // The armour (mm) a round of these five points pierces at a distance
    // (m): it leaves at the curve's highest speed and slows as
    // exp(-distance / kSpeedDecayLength); non-rising in distance. 0 for a
    // null params.
    static constexpr float kSpeedDecayLength = 5000.0f;
    static float getMaxArmorByDistance(const ArmorParameters* params, float distance);

private:
    std::unique_ptr<BulletParameters> m_pParameters;
    const CEarth_Terrain* m_pTerrain = nullptr;
    double m_Position[3] = {0, 0, 0};
    double m_Velocity[3] = {0, 0, 0};
    float m_Direction[3] = {1, 0, 0};
    float m_fRoll = 0;
    float m_fDistance = 0;
    float m_fFlightTime = 0;
    float m_fEngineEffect = 0;
};

// A curve as a blast or its fragments carry it: whether it was read, and the
// records (the five of a round; a blast or fragment curve uses the first).
struct ArmorDescription
{
    bool m_bEnabled = false;
    ArmorParameters m_Parameters[CBullet::kSpeedPoints];
};

// The mission's wind as a value: one vector everywhere, or layers by height
// (each layer's wind from its height up to the next layer, the lowest
// layer's below it too). The atmosphere holds one; a copy answers the same
// wherever it is read.
class CWindField
{
public:
    // One wind vector (m/s) at every height; it replaces any layers.
    void setWind(const float wind[3]);
    // A layer from height (m) up, speed (m/s) blowing towards direction
    // (radians from the x axis towards z); a layer at a height already set
    // replaces it. Returns the number of layers, or -1 (nothing set) for a
    // height, speed or direction that is not a finite number or a negative
    // speed.
    int32_t setLayer(double height, float speed, float direction);
    int32_t getLayerCount() const { return static_cast<int32_t>(m_Layers.size()); }
    // The wind (m/s, world axes) at a position (still air for none).
    void getWind(const double position[3], float out[3]) const;

private:
    struct SLayer
    {
        double height;
        float wind[3];
    };
    float m_Wind[3] = {0, 0, 0};
    std::vector<SLayer> m_Layers; // by height, lowest first
};

// The atmosphere of the running mission as projectiles ask it: air density
// by height and the wind. One per process; the wind is what the mission set
// (none until then): by layers, each layer's wind from its height up to the
// next layer, the lowest layer's below it too.
class IAtmosphere
{
public:
    virtual ~IAtmosphere() = default;
    // The wind (m/s, world axes) at a position. radius: the size of the
    // sample (m) that a gust model would average over; this atmosphere's
    // wind has no gusts, so it is the wind at that height.
    virtual void getWind(const double position[3], float radius, float out[3]) const = 0;
    // The detailed query: the wind at the position with the engine's
    // options for gusts, their seed, turbulence, the height profile, a scale
    // and a layer. Without gusts or turbulence here, it is getWind scaled.
    virtual void getWindDetailed(const double position[3], bool gusts, int32_t seed, bool turbulence,
                                 bool heightProfile, float scale, int32_t layer, float out[3]) const = 0;
    // A blast wave at the position for the caller to start; null when the
    // atmosphere keeps none.
    virtual CBlastWave* createBlastWave(const double position[3])
    {
        (void)position;
        return nullptr;
    }
};

class CAtmosphere : public IAtmosphere
{
public:
    CAtmosphere();
    ~CAtmosphere() override;
    // The process's atmosphere; null until create, again after closeInstance.
    static CAtmosphere* instance();
    static CAtmosphere* create();
    static void closeInstance();

    // Air density (kg/m³) at a height (m) of the standard atmosphere:
    // 1.225 at sea level, the troposphere's power law up to 11000 m, an
    // exponential fall above; heights below −500 m read as −500.
    static float calcSimpleAirDensity(double height);
    // The air at a height (m) of the standard atmosphere: temperature (K),
    // pressure (Pa), density (kg/m³, calcSimpleAirDensity) and the speed of
    // sound (m/s); the temperature stays at the tropopause's above 11000 m.
    void getAirState(double height, float& temperature, float& pressure, float& density, float& soundSpeed) const;

    // One wind vector (m/s) at every height; it replaces any layers.
    void setWind(const float wind[3]) { m_WindField.setWind(wind); }
    // A wind layer the mission sets (CWindField::setLayer).
    int32_t setWindLayer(double height, float speed, float direction)
    {
        return m_WindField.setLayer(height, speed, direction);
    }
    // The ground height (m) the lowest wind layer starts at: this
    // atmosphere knows no terrain, so sea level.
    double getGroundHeight() const { return 0.0; }
    int32_t getWindLayerCount() const { return m_WindField.getLayerCount(); }
    // The wind as it stands, for a copy that another thread reads.
    const CWindField& getWindField() const { return m_WindField; }
    void getWind(const double position[3], float radius, float out[3]) const override;
    void getWindDetailed(const double position[3], bool gusts, int32_t seed, bool turbulence, bool heightProfile,
                         float scale, int32_t layer, float out[3]) const override;

    // A model's step may prepare the air around it (position, radius, two
    // options of the engine, the ground below) under its object id, and
    // release it after. The wind here is one vector everywhere, so the
    // preparation only records the area that is being stepped.
    void prepareLocalArea(const double position[3], float radius, bool optionA, bool optionB,
                          const CEarth_Terrain* terrain);
    void releaseLocalArea() { m_bLocalArea = false; }
    bool hasLocalArea() const { return m_bLocalArea; }
    const double* getLocalAreaCentre() const { return m_LocalCentre; }
    float getLocalAreaRadius() const { return m_fLocalRadius; }
    void setObjectId(int32_t id) { m_iObjectId = id; }
    int32_t getObjectId() const { return m_iObjectId; }
    // The atmosphere keeps the newest kMaxBlastWaves waves (Explosion.cpp).
    static constexpr int kMaxBlastWaves = 64;
    CBlastWave* createBlastWave(const double position[3]) override;
    int32_t getBlastWaveCount() const;
    const CBlastWave* getBlastWave(int32_t index) const;

private:
    std::vector<std::unique_ptr<CBlastWave>> m_BlastWaves;
    CWindField m_WindField;
    bool m_bLocalArea = false;
    double m_LocalCentre[3] = {0, 0, 0};
    float m_fLocalRadius = 0;
    int32_t m_iObjectId = 0;
};

// The record that describes a munition to the projectile model: what its
// configuration gives (see the projectile configuration reader) and the
// few fields the flight changes. Names are at most 127 characters.
struct BulletParameters
{
    static constexpr int kNameSize = 128;

    float m_fSpin = 0;
    float m_fDeviation = 0;
    float m_fEngineThrust = 0;
    float m_fEngineDuration = 0;
    float m_fEngineEffectStopTime = 0;
    float m_fReferenceDeviation = 0;
    float m_fReferenceSpin = 0;
    float m_fReferenceEngineThrust = 0;
    float m_fReferenceEngineDuration = 0;
    float m_fReferenceDistance = 0;
    bool m_bNoDirection = true;
    bool m_bSecondFlag = false;
    bool m_bCalcWind = false;
    ArmorParameters m_aArmor[CBullet::kSpeedPoints];
    float m_fDefaultStartSpeed = 0;
    float m_fMaxDistance = 0;
    int32_t m_iReserved = 0;
    float m_fMass = 0;
    float m_fInitialMass = 0;
    float m_fMassDegradation = 0;
    int32_t m_iMassAnimation = 0;
    int32_t m_iVisualArg = 0;
    int32_t m_iSizeArg = 0;
    float m_fSizeArgValue = 0;
    float m_fMkr = 0;
    float m_fMmax = 0;
    float m_fCx0 = 0;
    float m_fCxMax = 0;
    float m_fCx1 = 0;
    float m_fDragArea = 0; // m²
    float m_fTracerTime = 0;
    float m_fTimeToDestroy = 0;
    bool m_bFuseActive = true;
    float m_fFiring0 = 0;
    float m_fFiring1 = 0;
    bool m_bArmDelay = false;
    float m_fFuseArmDelay = 0;
    float m_fHitDefaultDelay = 0;
    char m_sHitDummy[kNameSize] = {};
    char m_sHitWater[kNameSize] = {};
    char m_sHitGround[kNameSize] = {};
    char m_sHitForest[kNameSize] = {};
    char m_sHitBuilding[kNameSize] = {};
    char m_sHitArmor[kNameSize] = {};
    char m_sHitMetal[kNameSize] = {};
    char m_sHitMisc[kNameSize] = {};
    char m_sTargeting[kNameSize] = {};
    float m_fKPhi = 0;
    float m_fKPhiAcc = 0;
    float m_fInvKJ = 1;
    float m_fChDirMinPeriod = 0;
    float m_fChFreq = 0;
    float m_fChAmplitude = 0;
    float m_fVelDecK = 0;
    float m_fVelDecKRnd = 0;
    float m_fVelDirKRnd = 0;   // rad
    float m_fVelPitchKRnd = 0;
    float m_fVelAngMax = 0;    // rad
    float m_fVelAngMaxRnd = 0; // rad
    float m_fVelXMin = 0;
    float m_fVelXMinRnd = 0;
    float m_fOrientDev = 0; // rad
    int32_t m_iEngineTrigger = 0;
    float m_fEngineTriggerCountdown = 0;
    float m_fRndWindFactor = 0;
    float m_fRndWindChangeTimer = 0;
    // Set by the flying body once its fuse has armed.
    bool m_bArmed = false;
    // Kept by the flying body: its arming vane's turn (degrees) and the
    // turn that arms the fuse, the carrier's engine switch (1 or 0), and two
    // values the body's carrier hands over at release for the flight model
    // (cleared by the reader; the flight does not read them).
    float m_fVaneAngle = 0;
    float m_fArmingThreshold = 0;
    float m_fEngineOn = 0;
    bool m_bReleaseFlag = false;
    float m_fReleaseValue = 0;
};

// The engine's random source, one per process. getRandom gives [0, 1).
class CRandomizer
{
public:
    static CRandomizer& instance();
    // Drops the instance; the next instance() starts a fresh one.
    static void closeInstance();

    float getRandom();
    // One draw: true with probability p (never at or below 0, always at or above 1).
    bool isEvent(double p)
    {
        if (!(p > 0))
            return false;
        if (p >= 1)
            return true;
        return getRandom() < p;
    }
    // Restarts the sequence (tests and replays).
    void setSeed(uint32_t seed) { m_uState = seed ? seed : 1; }

private:
    uint32_t m_uState = 0x12345678u;
};
} // namespace Kestrin
