#pragma once
// The descriptions of the elements of a pipeline fuel system: branches
// (a stretch of pipe of some length and diameter), valves and what derives
// from them (taps, pumps, tank ports, engine fuel ports), selectors, air
// ports, tanks, sensors, the system's own data (bingo fuel, filling points)
// and the automatic controller's states and procedures. Units: metres,
// pascals, litres, seconds; densities in kg/l.
#include "platform/physics/FilterDescription.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kestrin
{
// Kind codes of the elements of a pipeline system.
enum EPipelineElementKind : int32_t
{
    PIPELINE_FITTING = 1,
    PIPELINE_DOCKING_STATION = 2,
    PIPELINE_SELECTOR = 3,
    PIPELINE_TAP = 4,
    PIPELINE_VALVE = 5,
    PIPELINE_AIR_PORT = 6,
    PIPELINE_HAND_PUMP = 7,
    PIPELINE_ELECTRIC_PUMP = 8,
    PIPELINE_MOTOR_PUMP = 9,
    PIPELINE_TANK = 10,
    PIPELINE_TANK_PORT = 11,
    PIPELINE_PRESSURE_SENSOR = 12,
    PIPELINE_FLOW_SENSOR = 13,
    PIPELINE_QUANTITY_SENSOR = 14,
    PIPELINE_ENGINE_FUEL_PORT = 15,
};

// What every element's description is: copied by the system it is given to.
class CPipelineElementDescription
{
public:
    virtual ~CPipelineElementDescription() = default;
    virtual std::unique_ptr<CPipelineElementDescription> clone() const = 0;
    // Whether the description is one an element of that kind takes.
    virtual bool fitsKind(int32_t kind) const = 0;
};

template <typename T, typename Base> class CClonedDescription : public Base
{
public:
    std::unique_ptr<CPipelineElementDescription> clone() const override { return std::make_unique<T>(static_cast<const T&>(*this)); }
};

// A stretch of pipe: length and diameter (m), both above 0.
class CPipelineSystemBranchDescription
{
public:
    virtual ~CPipelineSystemBranchDescription() = default;
    // 0; 20 (reported) for a value that is not a number above 0.
    int32_t initGeometry(double length, double diameter);
    double getLength() const { return m_dLength; }
    double getDiameter() const { return m_dDiameter; }
    bool hasGeometry() const { return m_dLength > 0; }

private:
    double m_dLength = 0;
    double m_dDiameter = 0;
};

// A position of a cockpit control that moves an element: the control's
// value and the element's setting there.
class CControlPosition
{
public:
    // 0; 20 (reported) for a value that is not a number.
    int32_t init(double control, double setting);
    double getControl() const { return m_dControl; }
    double getSetting() const { return m_dSetting; }

private:
    double m_dControl = 0;
    double m_dSetting = 0;
};

// An element a cockpit control or command moves: its command and control
// numbers and the control positions, in the order added.
struct SControlledElement
{
    int32_t m_iCommandId = -1;
    int32_t m_iControlId = -1;
    std::vector<CControlPosition> m_ControlPositions;
    void addControlPosition(const CControlPosition& position) { m_ControlPositions.push_back(position); }
};

// The flow a valve lets through: free both ways, one way only, or one way
// above its opening pressure.
enum EFlowLimitation : int32_t
{
    FLOW_FREE = 0,
    FLOW_ONE_WAY = 1,
    FLOW_PRESSURE = 2,
};

class CValveDescription : public CClonedDescription<CValveDescription, CPipelineElementDescription>,
                            public CPipelineSystemBranchDescription
{
public:
    bool fitsKind(int32_t kind) const override { return kind == PIPELINE_VALVE || kind == PIPELINE_ENGINE_FUEL_PORT; }
    // "Free", "OneWay", "Pressure" (any case); false for another text.
    static bool parseLimit(const char* text, int32_t& limit);

    int32_t m_iLimit = FLOW_FREE;
    double m_dPressure = 0; // Pa, the opening pressure of a pressure valve
};

class CTapDescription : public CClonedDescription<CTapDescription, CPipelineElementDescription>,
                          public CPipelineSystemBranchDescription,
                          public SControlledElement
{
public:
    bool fitsKind(int32_t kind) const override { return kind == PIPELINE_TAP; }

    double m_dTimeOpen = 1;
    double m_dTimeClose = 1;
};

// A selector: per state, the lists of elements it joins, and the control
// positions of the state.
class CSelectorDescription : public CClonedDescription<CSelectorDescription, CPipelineElementDescription>,
                               public SControlledElement
{
public:
    struct SState
    {
        std::vector<std::vector<int32_t>> m_Connections;
        std::vector<CControlPosition> m_ControlPositions;
    };
    bool fitsKind(int32_t kind) const override { return kind == PIPELINE_SELECTOR; }
    // 0; 20 (reported) for a negative state or element number.
    int32_t addConnetion(int32_t state, const std::vector<int32_t>& elements);
    int32_t addControlPosition(int32_t state, const CControlPosition& position);
    const std::map<int32_t, SState>& getStates() const { return m_States; }

private:
    std::map<int32_t, SState> m_States;
};

// A curve of straight pieces through points of rising x.
class CLinearInterpolatedCurve
{
public:
    // 0; 20 (reported) for a point that is not a number.
    int32_t addPoint(double x, double y);
    // Sorts the points by x: 0; 20 (reported) without a point or with two of one x.
    int32_t init();
    bool isInitialized() const { return m_bInitialized; }
    // The first y below the first x, the last y above the last x.
    double getValue(double x) const;
    const std::vector<std::pair<double, double>>& getPoints() const { return m_Points; }

private:
    std::vector<std::pair<double, double>> m_Points;
    bool m_bInitialized = false;
};

// A pump: its valve, the nominal speed and the flow-head curve (m³/s, m).
class CPumpDescription : public CValveDescription
{
public:
    double m_dNominalRPM = 0;
    CLinearInterpolatedCurve m_QH;
};

class CElectricPumpDescription : public CPumpDescription, public SControlledElement
{
public:
    std::unique_ptr<CPipelineElementDescription> clone() const override
    {
        return std::make_unique<CElectricPumpDescription>(*this);
    }
    bool fitsKind(int32_t kind) const override { return kind == PIPELINE_ELECTRIC_PUMP; }

    double m_dTimeOn = 1;
    double m_dTimeOff = 1;
};

// A pump worked by hand: a pump's controls without a pipe stretch of its own.
class CHandPumpDescription : public CElectricPumpDescription
{
public:
    std::unique_ptr<CPipelineElementDescription> clone() const override
    {
        return std::make_unique<CHandPumpDescription>(*this);
    }
    bool fitsKind(int32_t kind) const override { return kind == PIPELINE_HAND_PUMP; }
};

class CMotorPumpDescription : public CPumpDescription
{
public:
    std::unique_ptr<CPipelineElementDescription> clone() const override
    {
        return std::make_unique<CMotorPumpDescription>(*this);
    }
    bool fitsKind(int32_t kind) const override { return kind == PIPELINE_MOTOR_PUMP; }

    double m_dGearRate = 1;
};

// An outlet to the open air: a vent, a pitot inlet facing its direction, or a drain.
enum EOutPortType : int32_t
{
    OUT_PORT_VENT = 0,
    OUT_PORT_PITOT = 1,
    OUT_PORT_DRAIN = 2,
};

class COutPortDescription : public CClonedDescription<COutPortDescription, CPipelineElementDescription>,
                              public CPipelineSystemBranchDescription
{
public:
    bool fitsKind(int32_t kind) const override { return kind == PIPELINE_AIR_PORT; }
    // "Vent", "Pitot", "Drain" (any case).
    static bool parseType(const char* text, int32_t& type);

    int32_t m_iType = OUT_PORT_VENT;
    double m_PitotDirection[3] = {0, 0, 0}; // in the part's axes
    int32_t m_iEngine = -1;
};

// One sample of a tank's shape: a volume (l) and the centre of gravity of
// that much fuel, in the part's axes.
struct STankVolumeData
{
    double m_dVolume = 0;
    double m_CoG[3] = {0, 0, 0};
};

class CTankDescription : public CClonedDescription<CTankDescription, CPipelineElementDescription>
{
public:
    bool fitsKind(int32_t kind) const override { return kind == PIPELINE_TANK; }
    // A tank the pilot can drop.
    bool isDroppable() const { return m_iDropCommandId >= 0; }
    void addConvexName(const std::string& name) { m_ConvexNames.push_back(name); }
    // 0; 20 (reported) for a negative volume or a centre that is not a number.
    int32_t addVolumeData(const STankVolumeData& data);
    // The largest volume of the samples (l).
    double getVolume() const;

    bool m_bVirtual = false;
    std::vector<std::string> m_ConvexNames;
    std::vector<STankVolumeData> m_VolumeData;
    bool m_bInletPoint = false;
    int32_t m_aiDockingStations[2] = {0, 0};
    int32_t m_iDropCommandId = -1;
    int32_t m_iControlId = -1;
    CControlPosition m_ControlPosition;
    double m_dProtector = 0;
    double m_dFireRate = 0;
    double m_dFireImpactGLoad = 0;
    double m_dFireImpactProbability = 0;
    bool m_bFireInCockpit = false;
    int32_t m_iLeakArgIdx = -1;
    int32_t m_iFireArgIdx = -1;
};

class CTankPortDescription : public CValveDescription
{
public:
    std::unique_ptr<CPipelineElementDescription> clone() const override
    {
        return std::make_unique<CTankPortDescription>(*this);
    }
    bool fitsKind(int32_t kind) const override { return kind == PIPELINE_TANK_PORT; }

    double m_dUnusableQuantity = 0;
    double m_dFullFlowQuantity = 0;
    double m_OutDirection[3] = {0, -1, 0}; // in the tank part's axes
};

// What every sensor keeps: its range in its own units, the factor from the
// base unit to them, its filters and the cockpit indicators it drives
// (instrument number, indicator number).
class CSensorDescription : public CPipelineElementDescription, public CProtectedFilterDescription
{
public:
    double m_dLowerLimit = 0;
    double m_dUpperLimit = 1;
    double m_dUnitsFactor = 1; // units per base unit
    std::vector<std::pair<int32_t, int32_t>> m_Indicators;
};

enum EPressureSensorType : int32_t
{
    PRESSURE_ABSOLUTE = 0,
    PRESSURE_GAUGE = 1,
};

class CPressureSensorDescription : public CSensorDescription
{
public:
    std::unique_ptr<CPipelineElementDescription> clone() const override
    {
        return std::make_unique<CPressureSensorDescription>(*this);
    }
    bool fitsKind(int32_t kind) const override { return kind == PIPELINE_PRESSURE_SENSOR; }
    // "Absolute", "Gauge" (any case).
    static bool parseType(const char* text, int32_t& type);
    // Pascals per unit: "Pa", "kPa", "bar", "atm", "kgf/cm2", "psi", "mmHg".
    static bool getUnitsToPascalsRate(const char* units, double& rate);

    int32_t m_iType = PRESSURE_GAUGE;
};

class CFlowSensorDescription : public CSensorDescription
{
public:
    std::unique_ptr<CPipelineElementDescription> clone() const override
    {
        return std::make_unique<CFlowSensorDescription>(*this);
    }
    bool fitsKind(int32_t kind) const override { return kind == PIPELINE_FLOW_SENSOR; }
    // Cubic metres per second per unit: "m3/s", "l/s", "l/min", "l/h", "gal/h".
    static bool getUnitsToCubMetersPerSecondRate(const char* units, double& rate);
};

class CQuantitySensorDescription : public CSensorDescription
{
public:
    std::unique_ptr<CPipelineElementDescription> clone() const override
    {
        return std::make_unique<CQuantitySensorDescription>(*this);
    }
    bool fitsKind(int32_t kind) const override { return kind == PIPELINE_QUANTITY_SENSOR; }
    // Litres per unit: "l", "m3", "gal", "kg" (fuel of 0.72 kg/l).
    static bool getUnitsToLitersRate(const char* units, double& rate);
    // 0; 20 (reported) for a direction of zero length.
    int32_t setMeasuringDirection(const double direction[3]);
    const double* getMeasuringDirection() const { return m_Direction; }

private:
    double m_Direction[3] = {0, -1, 0};
};

// One tank's share of a filling point: the tank number and the fraction of
// it filled (0..1).
struct STankFillingPoint
{
    int32_t m_iTank = 0;
    double m_dValue = 0;
};

// A way the aircraft is refuelled: the tanks and how full each is made.
class CSystemFillingPoint
{
public:
    // 0; 20 (reported) for a negative tank number or a fraction outside 0..1.
    int32_t addTankFillingPoint(const STankFillingPoint& point);
    const std::vector<STankFillingPoint>& getTanks() const { return m_Tanks; }

private:
    std::vector<STankFillingPoint> m_Tanks;
};

class CPipelineSystemDescription
{
public:
    void addFillingPoint(const CSystemFillingPoint& point) { m_FillingPoints.push_back(point); }
    const std::vector<CSystemFillingPoint>& getFillingPoints() const { return m_FillingPoints; }

    double m_dBingoFuel = 0;

private:
    std::vector<CSystemFillingPoint> m_FillingPoints;
};

// The settings of elements the automatic controller applies: element
// number and setting, in order.
class CPipelineSystemControlsConfiguration
{
public:
    void addElement(int32_t element, int32_t setting) { m_Elements.emplace_back(element, setting); }
    const std::vector<std::pair<int32_t, int32_t>>& getElements() const { return m_Elements; }

private:
    std::vector<std::pair<int32_t, int32_t>> m_Elements;
};

// An engine procedure: the engine and the step of its start or stop.
struct SEngineProcedure
{
    int32_t m_iEngine = 0;
    int32_t m_iStep = 0;
};

class CPipelineSystemControlsProcedure : public CPipelineSystemControlsConfiguration
{
public:
    void initEngineProcedure(const SEngineProcedure& procedure) { m_Engine = procedure; m_bEngine = true; }
    void initLandingGearState(bool down) { m_bGearDown = down; m_bGear = true; }
    bool hasEngineProcedure() const { return m_bEngine; }
    const SEngineProcedure& getEngineProcedure() const { return m_Engine; }
    bool hasLandingGearState() const { return m_bGear; }
    bool getLandingGearState() const { return m_bGearDown; }

private:
    SEngineProcedure m_Engine;
    bool m_bEngine = false;
    bool m_bGear = false;
    bool m_bGearDown = false;
};
} // namespace Kestrin
