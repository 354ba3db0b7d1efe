#pragma once
// The pipeline fuel system of an aeroplane: elements (tanks and their
// ports, valves, taps, selectors, pumps, engine fuel ports, air ports,
// sensors, fittings) numbered by the aircraft's data file, joined by pipes,
// assembled once and then drawn on by the engines. An engine takes fuel
// from the tanks its fuel port reaches through the pipes: past open taps,
// through the joins of each selector's present state, and into a tank
// through its ports. Quantities are kilograms (litres x the density).
#include "platform/physics/PipelineDescriptions.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestrin
{
class CName
{
public:
    CName() = default;
    explicit CName(std::string text) : m_sText(std::move(text)) {}
    const std::string& getText() const { return m_sText; }
    bool empty() const { return m_sText.empty(); }
    // At most kNameSize - 1 characters are kept; copyOnly: taken as it is
    // (this engine keeps no name tables, so always).
    static constexpr size_t kNameSize = 128;
    void setName(const char* name, bool copyOnly)
    {
        (void)copyOnly;
        m_sText = name ? std::string(name).substr(0, kNameSize - 1) : std::string();
    }
    const char* getName() const { return m_sText.c_str(); }

private:
    std::string m_sText;
};

// Where an element sits and what it is bound to: the aeroplane's item (-1
// unset), the position in that item's axes, the tank it belongs to (-1
// none), the engine it feeds or is driven by (-1 none), whether it is an
// engine's port, and where a sensor reads on the pipes (element, connector).
struct SConnection
{
    int32_t m_iItem = -1;
    double m_Position[3] = {0, 0, 0};
    int32_t m_iTank = -1;
    int32_t m_iEngine = -1;
    int32_t m_iEnginePort = 0;
    int32_t m_aiPipeConnector[2] = {-1, -1};
};

struct SPipelineSystemElement
{
    int32_t m_iKind = 0;
    int32_t m_iNumber = -1;
    CName m_Name;
    const CPipelineElementDescription* m_pDescription = nullptr; // none for fittings and docking stations
    const SConnection* m_pConnection = nullptr;
};

struct SPipeConnect
{
    int32_t m_iElement = -1;
    int32_t m_iConnector = 0;
};

struct SPipeInstalation
{
    SPipeConnect m_Ends[2];
};

// The states the automatic controller knows.
enum AEROPLANE_STATE : int32_t
{
    AEROPLANE_STATE_PARKING = 0,
    AEROPLANE_STATE_TAXI = 1,
    AEROPLANE_STATE_TAKE_OFF = 2,
    AEROPLANE_STATE_FLIGHT = 3,
    AEROPLANE_STATE_LANDING = 4,
};

class CPipelineAutoController
{
public:
    // 0; 26 (reported) for a state given twice.
    int32_t addState(AEROPLANE_STATE state, const CPipelineSystemControlsConfiguration& configuration);
    void addProcedure(const CPipelineSystemControlsProcedure& procedure) { m_Procedures.push_back(procedure); }
    const std::map<int32_t, CPipelineSystemControlsConfiguration>& getStates() const { return m_States; }
    const std::vector<CPipelineSystemControlsProcedure>& getProcedures() const { return m_Procedures; }

private:
    std::map<int32_t, CPipelineSystemControlsConfiguration> m_States;
    std::vector<CPipelineSystemControlsProcedure> m_Procedures;
};

// One visible leak or fire of a tank: kind (1 leak, 2 fire), its ordinal
// among the records of its kind (0..), the item and the intensity (0..1).
struct SPipelineVFX
{
    int32_t m_iKind = 0;
    int32_t m_iOrdinal = 0;
    int32_t m_iItem = -1;
    double m_dIntensity = 0;
};

// A round's hit on an armoured part of the fuel system (a tank).
struct SDirectHitToArmored
{
    int32_t m_iHitId = 0;
    int32_t m_iAttackerId = -1;
    int32_t m_iShell = 0;     // 1 for an explosive shell
    float m_fCalibre = 0;     // mm
    double m_Velocity[3] = {0, 0, 0}; // relative to the part, m/s
    float m_fDamage = 0;
    float m_fDamage2 = 0;
};

// A blast and its fragments on a part of the fuel system.
struct SExplosionHitToArmored
{
    int32_t m_iExplosion = 0; // the aeroplane's explosion counter
    int32_t m_iAttackerId = -1;
    float m_fBlastDamage = 0;
    float m_fFragmentMass = 0;
    float m_fFragmentDamage = 0;
    int32_t m_iFragments = 0;
    float m_fBlastDamage2 = 0;
    float m_fFragmentDamage2 = 0;
};

class CPipelineSystem
{
public:
    struct SElement
    {
        int32_t m_iKind = 0;
        int32_t m_iNumber = -1;
        CName m_Name;
        std::unique_ptr<CPipelineElementDescription> m_pDescription;
        SConnection m_Connection;
        bool m_bOpen = true;   // taps
        int32_t m_iState = -1; // selectors: the present state (the first one)
        double m_dQuantity = 0; // tanks, kg
        double m_dLeak = 0;     // tanks, kg/s
        double m_dFire = 0;     // tanks, 0..1
    };
    struct SPipe
    {
        CPipelineSystemBranchDescription m_Branch;
        SPipeInstalation m_Instalation;
    };

    virtual ~CPipelineSystem() = default;

    // Building. Each: 0; 20 for an element or pipe that breaks a rule (a
    // kind outside 1..15, a description of another kind, missing, or given
    // to a fitting or docking station, a pipe without geometry), 26 for an
    // element number given twice (reported).
    int32_t createElement(const SPipelineSystemElement& element);
    int32_t createPipe(const CPipelineSystemBranchDescription& branch, const SPipeInstalation& instalation);
    // 0; 20 (reported) for a density that is not a number above 0.
    int32_t initDensity(double density);
    // Checks the network: every pipe end names an element, every tank port
    // a tank, every engine fuel port an engine. 0; 20 (reported) otherwise.
    int32_t assembleSystem();
    // After assembly: takes the system's data and fills every tank the
    // aeroplane carries (reset: also the drop tanks). 0; 12 (reported)
    // before assembly.
    virtual int32_t init(const CPipelineSystemDescription& description, bool reset);
    // The flow model's time unit in hours per simulation unit.
    virtual void setTimeScale(double scale) { m_dTimeScale = scale; }
    // The controller, made on first use: 0; 5 when it exists already.
    int32_t createAutoController();
    CPipelineAutoController* getAutoController() { return m_pAutoController.get(); }
    void setDropTankByBombsControl(bool on) { m_bDropTankByBombsControl = on; }
    bool getDropTankByBombsControl() const { return m_bDropTankByBombsControl; }

    // Run time.
    bool isAssembled() const { return m_bAssembled; }
    bool isInitialized() const { return m_bInitialized; }
    double getQuantity() const;         // kg in every tank
    double getCapacity() const;         // kg the tanks hold
    double getInternalCapacity() const; // kg the tanks that cannot be dropped hold
    double getLeak() const;             // kg/s
    const double& getDensity() const { return m_dDensity; }
    // Spreads amount (kg, limited to the internal capacity) over the tanks
    // that cannot be dropped, in proportion to their capacities; density
    // (null: kept) becomes the fuel's.
    void setQuantity(double amount, const double* density);
    void setOmnidirectionalUse(bool on) { m_bOmnidirectional = on; }
    bool getOmnidirectionalUse() const { return m_bOmnidirectional; }
    void setUnlimitedQuantity(bool on) { m_bUnlimited = on; }
    bool getUnlimitedQuantity() const { return m_bUnlimited; }
    // The number of tanks among the elements.
    uint32_t getNumTanks() const;
    // The aeroplane's item of a tank (-1 for no such tank).
    int32_t getTankItemID(int32_t tank) const;
    // A tank's leak (kg/s) and fire (0..1), as hits leave them.
    void setTankLeak(int32_t tank, double rate);
    void setTankFire(int32_t tank, double level);
    // A tap opens or closes; a selector takes one of its states. 0; 20 for
    // an element of another kind or a state the selector does not have.
    int32_t setTapOpen(int32_t tap, bool open);
    int32_t setSelectorState(int32_t selector, int32_t state);
    // The leak and fire of every tank with an effect argument, by argument.
    const std::map<int32_t, SPipelineVFX>& getVFX();

    // What an engine (1..) can take now, and takes (kg): from the tanks its
    // fuel port reaches, the fullest first; 0 with no port or no way to a
    // tank, or under negative g without omnidirectional use.
    double getAvailableFuel(int32_t engine, double loadFactor) const;
    double drawFuel(int32_t engine, double kg, double loadFactor);
    // One step of dt s: the leaks run out.
    void simulation(double dt);
    // A hit on the element named part (a tank's convex name): kept for the
    // aeroplane's damage model, newest last. 0; 20 when no element has
    // that name.
    int32_t directHit(const char* part, const SDirectHitToArmored& hit);
    int32_t explosionHit(const char* part, const SExplosionHitToArmored& hit);
    // Every tank bursts (the system keeps the request; its effects are the
    // aircraft's); a second call does nothing. 0, 5 when already burst.
    int32_t explodeTanks(int32_t reason);
    bool isTanksExploded() const { return m_bTanksExploded; }
    // Whether a burning tank lies in the base item (the cockpit's).
    bool isFireInCockpit() const;
    // Field maintenance (Repair.cpp): the room left in the tanks that cannot
    // be dropped (kg), fuel added there (kg), every tank fire lowered to at
    // most level, and the system's damage model: leaking tanks need repair,
    // value 0..1 closes that share of every leak.
    double getFillingCapacity() const;
    void filling(double amount);
    void fireExtinguish(double level);
    bool isNeedToRepair() const;
    void repair(double value);
    const std::vector<std::pair<std::string, SDirectHitToArmored>>& getDirectHits() const { return m_DirectHits; }
    const std::vector<std::pair<std::string, SExplosionHitToArmored>>& getExplosionHits() const
    {
        return m_ExplosionHits;
    }

    const std::map<int32_t, SElement>& getElements() const { return m_Elements; }
    const std::vector<SPipe>& getPipes() const { return m_Pipes; }
    const CPipelineSystemDescription& getDescription() const { return m_Description; }
    double getTimeScale() const { return m_dTimeScale; }

private:
    // The tanks an engine's fuel port reaches.
    std::vector<int32_t> reachableTanks(int32_t engine) const;
    SElement* findTank(int32_t tank);
    const SElement* findTank(int32_t tank) const;

    std::map<int32_t, SElement> m_Elements;
    std::vector<SPipe> m_Pipes;
    std::unique_ptr<CPipelineAutoController> m_pAutoController;
    CPipelineSystemDescription m_Description;
    std::map<int32_t, SPipelineVFX> m_VFX;
    std::vector<std::pair<std::string, SDirectHitToArmored>> m_DirectHits;
    std::vector<std::pair<std::string, SExplosionHitToArmored>> m_ExplosionHits;
    bool m_bTanksExploded = false;
    double m_dDensity = 0.72;
    double m_dTimeScale = 0;
    bool m_bAssembled = false;
    bool m_bInitialized = false;
    bool m_bOmnidirectional = false;
    bool m_bUnlimited = false;
    bool m_bDropTankByBombsControl = false;
};
} // namespace Kestrin
