#pragma once
// The data of one aeroplane type as its type file gives it (format in this
// folder's README), and the registry of the types by class name. Type
// numbers run from 1 in the order the list file names the types.
#include "platform/physics/Impeller.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestrin
{
// A point that touches the ground hard: a tail skid, a wing tip, the nose.
struct SContactPointSpec
{
    std::string name;
    double position[3] = {0, 0, 0}; // aircraft axes: x forward, y up, z right (m)
    float stiffness = 200000;       // N/m
    float damping = 8000;           // N s/m
    float friction = 0.6f;          // sliding
    // The named part (an item of the type) the point belongs to; empty: the
    // base item. Meeting the ground faster than strikeLimit (m/s along the
    // ground's normal) damages that part, and at twice it breaks it; 0: the
    // point never strikes.
    std::string part;
    float strikeLimit = 6;
};

struct SWheelSpec
{
    std::string name;
    double position[3] = {0, 0, 0}; // wheel centre with the leg fully extended
    float radius = 0.3f;
    float travel = 0.2f;       // the leg's stroke (m)
    float stiffness = 60000;   // N/m
    float damping = 5000;      // N s/m
    float rolling = 0.03f;     // rolling friction coefficient
    float grip = 0.8f;         // side and brake friction coefficient
    float brake = 0;           // share of grip the full brake uses; 0: no brake
    float steering = 0;        // largest steering angle (rad); 0: castor
    // The leg breaks when it meets the ground faster than this (m/s along
    // the ground's normal) or when the ground pushes the wheel sideways
    // harder than sideLimit (N) as it skids across; 0: it never does.
    float sinkLimit = 0;
    float sideLimit = 0;
    bool castor = false;       // swivels freely unless locked
    bool retractable = true;
};

// The blur table of a propeller: the dither period h (s) and the speed
// thresholds t1 < t2 < t3 < t4 (RPM) of the blur bands the view shows.
struct SAirscrewBlurData
{
    double period = 0;
    double speeds[4] = {0, 0, 0, 0};
};

enum EEngineKind : int32_t
{
    ENGINE_PISTON = 0,
    ENGINE_JET = 1,
};

struct SEngineSpec
{
    std::string name;
    EEngineKind kind = ENGINE_PISTON;
    double position[3] = {0, 0, 0};
    float power = 200000;        // piston: shaft power at sea level (W)
    float thrust = 20000;        // jet: static thrust at sea level (N)
    float rpmIdle = 600;
    float rpmMax = 2600;
    float rpmLag = 1.2f;         // time constant of the RPM (s)
    float startTime = 3;         // cranking before it fires (s)
    float crankRpm = 150;
    float propDiameter = 2;      // m
    float propEfficiency = 0.8f;
    float staticThrust = 4500;   // piston: thrust at full power standing (N)
    float fuelFlow = 0.018f;     // kg/s at full power
    float manifoldMax = 120000;  // Pa at full throttle, sea level
    float oilTempMax = 360;      // K running at full power
    float waterTempMax = 370;
    // A fixed-pitch propeller: the advance per turn (m) at which its blades
    // stop pulling; 0: the governor holds the RPM the throttle asks.
    float propPitch = 0;
    // The turning parts: the propeller's moment of inertia (kg m²; below 0:
    // 0.5 D³) and, on a rotary engine, the cylinders turning with it.
    float propInertia = -1;
    float engineInertia = 0;
    // What the engine's friction and pumping take at its rated RPM, as a
    // share of its power.
    float friction = 0.08f;
    // The share of the tail in the propeller's wash; below 0: 0.6 for an
    // engine on the centre line, none off it.
    float slipstream = -1;
    // +1 the propeller turns clockwise seen from behind, -1 anticlockwise.
    int32_t rotation = 1;
    bool rotary = false;         // the cylinders turn with the propeller
    bool blipSwitch = false;     // a button cuts the ignition while held
    bool propPitchSwitchable = false;  // the pilot can set the pitch directly
    bool radiatorsAutoAndHand = false; // automatic radiator shutters with a hand override
    bool intakeManifoldInjector = false; // fuel injected into the intake manifold
    bool hasPropBlur = false;    // the type gives the propeller's blur table
    SAirscrewBlurData propBlur;
};

struct SAeroplaneType
{
    std::string className;
    // The content package the type belongs to (0 the base game), a whole number.
    float contentType = 0;
    float emptyMass = 1000;     // kg
    float fuelCapacity = 200;   // kg
    float fuel = 150;           // kg at creation
    float injectionFluid = 0;   // kg of boost fluid; 0: no injection system
    float oxygenSystem = 0;     // 1: the crew breathes from an oxygen system
    float inertia[3] = {1000, 2000, 1500};  // about x, y, z (kg m²)
    float products[3] = {0, 0, 0};          // xy, yz, zx
    double centreOfGravity[3] = {0, 0, 0};
    float wingArea = 16, wingSpan = 10, chord = 1.6f;

    // Lift
    float cl0 = 0.2f, clAlpha = 5.0f, clMax = 1.5f, stallFall = 12;
    float clFlaps = 0.6f, stallFlaps = -0.03f;
    // Drag: cd0 + k cl² + flaps, gear and air brakes at their travel
    float cd0 = 0.028f, k = 0.055f, cdFlaps = 0.06f, cdGear = 0.015f, cdAirBrakes = 0.0f;
    // Side force
    float cyBeta = -0.6f, cyRudder = 0.15f;
    // Pitch: cm0 + cmα α + cmq q c / 2V + elevator
    float cm0 = 0.04f, cmAlpha = -0.8f, cmQ = -12, cmElevator = 1.2f, cmFlaps = -0.05f;
    // Roll and yaw
    float clBeta = -0.08f, clP = -0.45f, clR = 0.1f, clAileron = 0.18f;
    float cnBeta = 0.08f, cnR = -0.12f, cnRudder = 0.09f, cnAileron = -0.01f;
    float elevatorMax = 0.5f;  // rad of full stick; the trimmer adds at most a third
    // Past the stall: the nose-down pitching moment coefficient of a fully
    // separated wing, and the shares of the elevator's power and of the
    // fin's (rudder, weathercock and yaw damping) the separated flow takes.
    float stallPitch = 0.1f, elevatorStall = 0.6f, finStall = 0.5f;
    // Movement times (s) over the full travel
    float surfaceTime = 0.3f, trimmerTime = 8, flapsTime = 6, gearTime = 7, airBrakesTime = 2, canopyTime = 3;
    std::vector<float> flapsNotches = {0, 1};
    float brakeTime = 0.5f;

    std::vector<SEngineSpec> engines;
    std::vector<SWheelSpec> wheels;
    std::vector<SContactPointSpec> contacts;
    std::vector<SImpellerSpec> sirens; // at most 2
    std::vector<std::string> items;
};

// Reads one type from the text of its file. False with error set to
// "<name>: <what>" (or the reader's "<name>:<line>: <what>") and out
// unchanged when the text is not a valid type.
bool parseAeroplaneType(const char* text, size_t length, const char* name, SAeroplaneType& out, std::string& error);

// The types of the process. loadTypes reads <folder>/Planes.cfg, whose
// "plane" variables name the type files in type-number order. A type once
// added is never changed: the aeroplanes made of it share its record, which
// outlives a clear or a new read while one of them does.
class CAeroplaneTypes
{
public:
    static CAeroplaneTypes& instance();
    // The folder of the engine's type files in the working directory.
    static constexpr const char* kDefaultFolder = "Physics";
    // The process's types; while it has none, the engine reads them from
    // kDefaultFolder (the aeroplane's static queries ask through this). A
    // read that fails is printed once ("Aircraft types not loaded: <file>:
    // <line>: <what>"), and again only when it fails otherwise.
    static CAeroplaneTypes& loaded();

    // False with error "<file>:<line>: <what>" (file as the list names it,
    // under folder) when the list or one of its types cannot be read; the
    // error is also kept (getLoadError) until a read succeeds.
    bool loadTypes(const char* folder, std::string& error);
    const std::string& getLoadError() const { return m_sLoadError; }
    // Adds a parsed type; its number, or 0 when its class name is taken.
    int32_t addType(const SAeroplaneType& type);
    void clear() { m_Types.clear(); }

    // 1 .. getTypesTotal(), or 0 for an unknown class name.
    int32_t getTypeNumber(const char* className) const;
    int32_t getTypesTotal() const { return static_cast<int32_t>(m_Types.size()); }
    // Null for a number out of range.
    const SAeroplaneType* getType(int32_t number) const;
    std::shared_ptr<const SAeroplaneType> getSharedType(int32_t number) const;

private:
    bool readTypes(const char* folder, std::string& error);
    const std::shared_ptr<const SAeroplaneType>* find(int32_t number) const;

    std::vector<std::shared_ptr<const SAeroplaneType>> m_Types;
    std::string m_sLoadError;
};
} // namespace Kestrin
