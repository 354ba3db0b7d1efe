#pragma once
// The aeroplane of the physics engine: one object per aircraft, created by
// type number and owned by the aircraft, holding its rigid body, control
// system, engines, landing gear, fuel, items and instrument record, and
// stepping them all in simulation(dt). Deterministic: the same start and
// the same commands give the same state, at any step length. Other flying
// models (the balloons) derive from it and step their body themselves.
#include "platform/core/ChangedStore.h"
#include "platform/physics/AeroplaneType.h"
#include "platform/physics/CockpitInstruments.h"
#include "platform/physics/ControlSystem.h"
#include "platform/physics/Damage.h"
#include "platform/physics/DrawArguments.h"
#include "platform/physics/DynamicBody.h"
#include "platform/physics/Engine.h"
#include "platform/physics/Guns.h"
#include "platform/physics/Impeller.h"
#include "platform/physics/InjectionSystem.h"
#include "platform/physics/Instruments.h"
#include "platform/physics/LandingGear.h"
#include "platform/physics/PipelineSystem.h"
#include "platform/physics/StoresRelease.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TestMods.h"

#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestrin
{
class CAtmosphere;
class CLineAsks;
struct SAdditionalElement;

// Number of aeroplanes alive in the process.
extern int32_t g_nNumPlanes;
// Test flags of the engine: the aeroplane being stepped has the player
// aboard; contact points are drawn (one of each per thread: aeroplanes may
// be stepped on several threads at once); the simple flight model was
// switched (the game sends the player's presence again).
extern thread_local bool g_FOR_TEST_bPlayerIsAboard;
extern thread_local bool g_FOR_TEST_bDrawContactPoints;
extern bool g_bSimpleFM_changed;
constexpr float g_Pi2 = 6.28318530717958f;
// Rad/s to revolutions per minute.
constexpr float g_RotationSpeedToRPM = 60.0f / 6.28318530717958f;
// Kg/m³ at sea level.
constexpr float g_AirDensity = 1.225f;

class CItem;

// What a model starts from: where and how it lies. Default: at the origin,
// level, at rest. A whole aeroplane starts on the ground at the origin.
// A part broken off an aeroplane (disconnectPart) also carries its spin
// (aircraft axes), the index of the released item among the item count of
// the aeroplane it left, that item (of the aeroplane it left, borrowed while
// the record is handed on), the item's world position and velocity, the
// part's mass and size, and the mark its repair sets when it is connected
// to the aeroplane again.
struct SDebris
{
    double m_Position[3] = {0, 0, 0};
    double m_Orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double m_Velocity[3] = {0, 0, 0};
    double m_AngularVelocity[3] = {0, 0, 0};
    int32_t m_iCurrentItem = -1;
    int32_t m_nItems = 0;
    CItem* m_pItem = nullptr;
    double m_ItemPosition[3] = {0, 0, 0};
    double m_ItemVelocity[3] = {0, 0, 0};
    double m_dMass = 0;
    double m_dContactDistance = 0;
    std::shared_ptr<bool> m_pReConnected;
};

// The damage state every aeroplane carries: life 1 whole .. 0 destroyed.
class CDamageModel
{
public:
    virtual ~CDamageModel() = default;
    double getLife() const { return m_dLife; }
    void setLife(double life) { putLife(life < 0 ? 0 : (life > 1 ? 1 : life)); }
    // Counts the changes of any model's life (by all threads; a write of
    // the same bits is not counted): a reader that read the lives knows
    // them all as it read them while the count stands.
    static uint32_t livesChanged();
    double getFire() const { return m_dFire; }
    // A fire of this part (0 none .. 1), as burning fuel keeps it.
    void setFire(double fire) { m_dFire = fire == fire ? (fire < 0 ? 0 : (fire > 1 ? 1 : fire)) : 0; }
    void repair() { putLife(1); m_dFire = 0; }
    // Field repair: value 0..1 is how far the work on the part has come;
    // the life rises to it, and a finished repair puts the fire out.
    bool isNeedToRepair() const { return m_dLife < 1 || m_dFire > 0; }
    void repair(double value);
    // How much hits hurt (0 none .. 1 fully) and whether parts can be lost
    // (0 .. 1): the aircraft hands its options and the mission's here.
    void setVulnerability(double value) { m_dVulnerability = value < 0 ? 0 : (value > 1 ? 1 : value); }
    double getVulnerability() const { return m_dVulnerability; }
    void setDamageability(double value) { m_dDamageability = value < 0 ? 0 : (value > 1 ? 1 : value); }
    double getDamageability() const { return m_dDamageability; }
    // The area (m²) a steel fragment of that mass (kg) shows: a sphere's.
    static double getSteelFragmentProjectionArea(double mass);

protected:
    // The life as given, unbounded; a change of its bits is counted.
    void putLife(double life)
    {
        if (std::bit_cast<uint64_t>(life) != std::bit_cast<uint64_t>(m_dLife))
        {
            m_dLife = life;
            countLifeChange();
        }
    }
    double m_dFire = 0;
    double m_dVulnerability = 1;
    double m_dDamageability = 1;

private:
    static void countLifeChange();
    double m_dLife = 1;
};

// A named part of the airframe; the aircraft pushes it with forces of its own
// (hits, collisions, towing) for the next step, which uses them up.
class CItem : public CSimpleObject, public CDamageModel
{
public:
    explicit CItem(std::string name) : m_sName(std::move(name)) {}
    CItem* asItem() override { return this; }
    const std::string& getName() const { return m_sName; }
    // Hits on the part (AeroplaneDamage.cpp): a round takes life by its
    // damage (behind protection when it pierces), a blast by its fragments;
    // zone is the struck convex's zone of the part. 0.
    virtual int32_t directHit(int32_t zone, const SDirectHitToArmored& hit);
    virtual int32_t explosionHit(int32_t zone, const SExplosionHitToArmored& hit);
    int32_t getHits() const { return m_nHits; }
    // A propeller strikes the part (PropStrike.cpp): life taken by
    // strength / 100, twice that for a piercing part. 0.
    int32_t airRamming(int32_t partCode, bool piercing, double strength);
    int32_t getRamHits() const { return m_nRamHits; }
    // The structural frame (1 whole): field repair raises it to the work's
    // value 0..1; a part that came off needs it until it is connected again
    // (the aeroplane keeps that in its present-items list). Gear items (the
    // names "Gear..." and "...Wheel") belong to the landing gear's repair.
    double getStructuralFrame() const { return m_dStructure; }
    void setStructuralFrame(double value) { m_dStructure = value < 0 ? 0 : (value > 1 ? 1 : value); }
    bool isNeedToRepairStructuralFrame() const;
    void repairStructuralFrame(double value);
    void reConnectToBaseItem();
    bool isGear() const;
    // The parts the aeroplane cannot fly without, a wing panel (the names
    // "Wing...") and the tail ("Tail"): the aeroplane is no sounder than the
    // weakest of them and its base item.
    bool isVital() const;
    // A part that came off: the item of the part's own model answers whether
    // the repair has connected the part to its aeroplane again. Without a
    // model for the part it is hidden and deleted where it hangs.
    bool isReConnected() const { return m_pReConnected && *m_pReConnected; }
    void hideSystem() { m_bHiddenSystem = true; }
    void deleteSystem(bool withChildren)
    {
        (void)withChildren; // this model's parts carry no parts of their own
        m_bDeletedSystem = true;
    }
    bool isSystemHidden() const { return m_bHiddenSystem; }
    bool isSystemDeleted() const { return m_bDeletedSystem; }
    // A point of the part's axes in world axes, through the aeroplane's body.
    void calcPosition_wcsByPosition_ics(const CDynamicBody& body, const double ics[3], double wcs[3]) const;

private:
    std::string m_sName;
    int32_t m_nHits = 0;
    int32_t m_nRamHits = 0;
    double m_dStructure = 1;
    bool* m_pPresent = nullptr; // the aeroplane's present-items entry
    std::shared_ptr<bool> m_pReConnected; // shared with the part's own model while it is off
    bool m_bHiddenSystem = false;
    bool m_bDeletedSystem = false;
    friend class CAeroplane;
};

// The classic fuel system: one pool of fuel (kg) the engines draw on.
class CFuelSystem
{
public:
    double getFuel() const { return m_dFuel; }
    // The fuel (kg, limited to 0..capacity). lost: the fuel went out of the
    // tanks (burnt by a fire, leaked): unlimited fuel keeps its quantity.
    void setFuel(double kg, bool lost = false);
    double getFuelSystemCapacity() const { return m_dCapacity; }
    // A hole adds its leak (kg/s); the fuel system's leak is answered in
    // kg a minute; a step takes the leak's fuel (AeroplaneDamage.cpp); a tank
    // explosion empties the system.
    double getFuelLeak() const { return m_dLeak * 60; }
    void hitHole(double leak);
    int32_t getHoles() const { return m_nHoles; }
    void leakStep(double dt);
    void explosion();
    bool isExploded() const { return m_bExploded; }
    void repairHoles()
    {
        m_dLeak = 0;
        m_nHoles = 0;
    }
    double getFuelDensity() const { return 0.72; } // kg/l
    void setUnlimFuel(bool on) { m_bUnlimited = on; }
    // Whether the engines are fed under negative g (on at creation).
    void setNegativeUse(bool on) { m_bNegativeUse = on; }
    bool getNegativeUse() const { return m_bNegativeUse; }
    // Takes up to kg; returns what it gave.
    double draw(double kg);
    // The fuel system's damage model: holes make it need repair; field
    // repair with value 0..1 closes that share of the leak, all at 1.
    bool isNeedToRepair() const { return m_nHoles > 0 || m_dLeak > 0; }
    void repair(double value);

private:
    friend class CAeroplane;
    double m_dFuel = 0;
    double m_dCapacity = 0;
    double m_dLeak = 0;
    int32_t m_nHoles = 0;
    bool m_bExploded = false;
    bool m_bUnlimited = false;
    bool m_bNegativeUse = true;
};

// Aligned to a cache line, so that the fields that share a line are the same
// for every aeroplane (and every aeroplane steps on as many lines).
class alignas(64) CAeroplane : public CDamageModel
{
public:
    // The registry (CAeroplaneTypes::instance) by class name: 1.. or 0.
    static int32_t getPlaneType(const char* className);
    static int32_t getPlaneTypesTotal();
    // Null for an unknown type number.
    static CAeroplane* createAeroplane(int32_t typeNumber);

    // Of a copy of the type, or of the one record the registry shares
    // among every aeroplane of the type.
    explicit CAeroplane(const SAeroplaneType& type);
    explicit CAeroplane(std::shared_ptr<const SAeroplaneType> type);
    ~CAeroplane() override;
    CAeroplane(const CAeroplane&) = delete;
    CAeroplane& operator=(const CAeroplane&) = delete;

    // Back to the state of creation: on the ground at the origin, fuel of
    // the type, everything stopped. 0 on success. A model without a type
    // (a balloon) lies as the debris says, at rest, without forces.
    virtual int32_t init(const SDebris& debris = SDebris());
    // One step of dt seconds (0.02, or 0.004 substeps in contact).
    virtual void simulation(double dt);
    // Asks the second-level cache for the blocks apart from this object
    // that the next step reads (the engines, the carriages' and guns' tails,
    // the gear's posts and contacts, the parts' list): with hundreds of
    // aeroplanes stepped in turn, one's blocks are gone from the nearer
    // caches by its next step. Called while the aeroplane before steps;
    // the stretches go to asks, which asks for them or only counts them.
    void prefetchForNextStep(CLineAsks& asks) const;
    // Asks for what a step reads of the object itself: all before the draw
    // arguments, what a reading of them touches (of their page table only
    // the lines that point at pages), and of the cockpit's instruments all
    // before the payload lists' slots and the release requests' heads.
    void prefetchObjectLines(CLineAsks& asks) const;

    // Placement. On the ground: standing on its wheels at (x, z) with the
    // heading (rad, about world y), engines stopped, gear down. In flight:
    // at the position with the heading and a level speed (m/s), trimmed for
    // level flight there: attitude, elevator trimmer, throttle, engines
    // running, gear up. Both reset the timers.
    void setOnTheGround(double x, double z, double heading);
    // The start on the ground of the aircraft: a type with wheels stands on
    // them at (x, z) as above; one without wheels lies at the pitch (rad)
    // with its origin position[1] above the ground. The mode (0 cold, 1
    // ready, 2 engines running) is kept.
    void setOnTheGround(const double position[3], double heading, double pitch, int32_t mode);
    int32_t getGroundStartMode() const { return m_iGroundStartMode; }
    // 0; -1 (nothing placed) for a speed that is not a positive number.
    int32_t setInTheFlight(const double position[3], double heading, double speed);

    // Not owned; null: flat land at height 0.
    void setTerrain(CEarth_Terrain* terrain) { m_pTerrain = terrain; }
    // Not owned; null: the process's atmosphere (or still air at the
    // standard density).
    void setAtmosphere(CAtmosphere* atmosphere) { m_pAtmosphere = atmosphere; }
    CEarth_Terrain* getTerrain() const { return m_pTerrain; }
    CAtmosphere* getAtmosphere() const { return m_pAtmosphere; }
    // The least height of the body above the general surface, now and
    // where its velocity takes it within time seconds (negative below it).
    double getClosestDistanceToTerrainGeneralSurfaceWithMaxRoughnessDuringTheTime(double time) const;
    void setAtmosphereZone(int32_t zone) { m_iAtmosphereZone = zone; }
    void setPlayerPresence(bool present) { m_bPlayerPresence = present; }
    bool getPlayerPresence() const { return m_bPlayerPresence; }
    void setControlledByAI(bool ai) { m_bControlledByAI = ai; }
    bool isControlledByAI() const { return m_bControlledByAI; }
    // 1 the full flight model (at creation), 0 the simple one.
    void setPhysicsRealism(int32_t realism) { m_iPhysicsRealism = realism; }
    int32_t getPhysicsRealism() const { return m_iPhysicsRealism; }
    // The damage a mission command gives: 1 minor, 2 major, 3 destroyed.
    void setDamageLevel(int32_t level) { m_iDamageLevel = level; }
    int32_t getDamageLevel() const { return m_iDamageLevel; }
    // The aeroplane is no longer shown (after its explosion).
    void hide() { m_bHidden = true; }
    bool isHidden() const { return m_bHidden; }

    // Parts.
    const std::string& getModelName() const { return m_pType->className; }
    const SAeroplaneType& getType() const { return *m_pType; }
    CDynamicBody* getPointerToDynamicBody() { return &m_Body; }
    const CDynamicBody* getPointerToDynamicBody() const { return &m_Body; }
    CControlSystem* getPointerToControlSystem() { return &m_Controls; }
    CLandingGear* getPointerToLandingGear() { return &m_Gear; }
    const CLandingGear* getPointerToLandingGear() const { return &m_Gear; }
    // The classic fuel system until a pipeline system is made; then null.
    CFuelSystem* getPointerToFuelSystem() { return m_bClassicFuel ? &m_Fuel : nullptr; }
    CPipelineSystem* getPointerToPipelineFuelSystem() { return m_pPipeline.get(); }
    // A new, empty pipeline system in place of the classic one: null when
    // one exists. Closing discards it: the aeroplane then has no fuel system.
    CPipelineSystem* createFuelSystem();
    void closeFuelSystem() { m_pPipeline.reset(); }
    // A point or direction of the aeroplane's axes in those of item i:
    // 0; 20 for an item that does not exist.
    int32_t calcPosition_icsByPosition_acs(int32_t item, const double acs[3], double ics[3]) const;
    int32_t calcVector3D_icsByVector3D_acs(int32_t item, const double acs[3], double ics[3]) const;
    // The item that carries engine i (0-based): the item named "Engine"
    // and the engine's number from 1 ("Engine1"); -1 when there is none.
    int32_t getEngineItemIndex(int32_t engine) const;
    // "Parking", "Taxi", "TakeOff", "Flight", "Landing" (any case).
    static bool parseState(const char* text, AEROPLANE_STATE& state);
    CCockpitInstruments* getPointerToCockpitInstruments() { return &m_Cockpit; }
    // The boost fluid of a type that gives "injection_fluid"; null otherwise.
    CInjectionSystem* getPointerToInjectionSystem() { return m_pInjection.get(); }
    // The oxygen system of a type that has one; null otherwise.
    COxygenSystem* getPointerToOxygenSystem() { return m_pOxygen.get(); }
    const COxygenSystem* getPointerToOxygenSystem() const { return m_pOxygen.get(); }
    // Siren 1 or 2 of the type, null for another number or a type without it.
    CImpeller* getPointerToSiren(int32_t n);
    // The pilot's attack-siren switch engages every siren.
    void setSirensEngaged(bool engaged);

    // The commands an AI pilot gives the aeroplane directly
    // (AeroplaneCommands.cpp), each one from the state it reads first: the
    // toggles of the gear (0), the landing and navigation lights, the
    // canopy, the tail-wheel lock, the air brakes and the attack siren; the
    // flaps switches (a press starts the flaps one notch that way, the
    // release leaves them); whether released bombs explode (the fuse
    // armed, or safe). The siren state is 1 while the sirens are engaged,
    // the landing-lights state 1 while they are on.
    int32_t switchGearCommand();
    // The lights of those bits (the pilot's LIGHT_* bits) toggled.
    void switchLightsCommand(uint8_t lights);
    void switchLandingLightsCommand();
    void switchNavigationLightsCommand();
    void switchCanopyCommand();
    void switchTailWheelLockCommand();
    void switchAirBrakesCommand();
    void switchAttackSirenCommand();
    void flapsUpCommand(bool pressed);
    void flapsDnCommand(bool pressed);
    void setBombExplosionCommand(bool explode);
    uint8_t getAttackSirenState() const { return m_bSirensEngaged ? 1 : 0; }
    uint8_t getLandingLightsState() const;
    // The load factor the pilot feels: the normal load factor, the pilot
    // sitting at the centre of gravity in this model.
    double getPilotNy() const { return m_dLoadFactor; }
    const SInstruments* getPointerToInstruments() const { return &m_Instruments; }
    SInstruments* getPointerToInstruments() { return &m_Instruments; }
    int32_t getNumberOfEngines() const { return static_cast<int32_t>(m_Engines.size()); }
    // Engine i, 0-based; null out of range.
    CEngine* getPointerToEngine(int32_t i);
    double getEngineThrottle(int32_t i) const;
    int32_t getNumberOfItems() const { return static_cast<int32_t>(m_Items.size()); }
    // The objects forces are set on: the type's named parts (CItem), the
    // first the base item; a model without a type has its dynamic body.
    const std::vector<CSimpleObject*>& getPointersToItems() { return m_Items; }
    const bool* getExistsItems() const { return m_ItemExists.get(); }
    // The base item: the first; of a broken-off part's model, the part.
    CItem* getPointerToBaseItem()
    {
        if (m_iPartItem > 0)
            return m_OwnedItems[static_cast<size_t>(m_iPartItem)].get();
        return m_OwnedItems.empty() ? nullptr : m_OwnedItems.front().get();
    }
    bool isItemPresent(int32_t i) const { return i >= 0 && i < getNumberOfItems() && m_ItemExists[i]; }
    // Part i comes off (false) or is back (true, repair); the base item stays.
    void setItemExists(int32_t i, bool exists)
    {
        if (i > 0 && i < getNumberOfItems())
            m_ItemExists[i] = exists;
    }

    // Guns, stores and loads. A carriage (not owned) on item part: 0, 20
    // for an item that does not exist or no carriage.
    int32_t attachCarriage(int32_t part, CCarriage* carriage);
    int32_t getNumberOfCarriages() const { return static_cast<int32_t>(m_Carriages.size()); }
    // Steps every carriage and its gun: the aircraft runs it in its
    // physics steps.
    void simulateGuns(double dt);
    // Mass (kg, negative takes it off) at a point of item i: 0; 20 for an
    // item that does not exist, 15 when the item's added mass would fall
    // below zero (nothing changes).
    int32_t addItemMass(int32_t item, double kg, const double position_ics[3]);
    double getItemAddedMass(int32_t item) const;
    // A store on its part (its mass added there): its number, -1 when the
    // part does not exist.
    int32_t attachAdditionalElement(const SAdditionalElement& element);
    // A load in the fuselage: 0; 20 for a part that does not exist.
    int32_t loadCargo(const SAdditionalElement& element);
    // The stores release mechanism and the pilot's weapon commands.
    CStoresRelease* getPointerToStoresRelease() { return &m_Stores; }
    const CStoresRelease* getPointerToStoresRelease() const { return &m_Stores; }
    // The installed modifications the aircraft hands over; 0.
    virtual int32_t setWeaponMode(uint32_t mode)
    {
        m_uWeaponMode = mode;
        return 0;
    }
    uint32_t getWeaponMode() const { return m_uWeaponMode; }
    // The automatic propeller pitch of the flight model's assists, kept as set
    // (on at creation).
    void setAutoPropPitch(bool on) { m_bAutoPropPitch = on; }
    bool isAutoPropPitch() const { return m_bAutoPropPitch; }

    // Damage beyond the parts (AeroplaneDamage.cpp): the
    // cockpit's damage zones (0..3, damage summed), the model's damage draw
    // arguments (0 until set), the doors' position (cargo doors, 0 shut .. 1
    // open), and where a panel that breaks away leaves (the base item's
    // centre and the aeroplane's velocity there): 0.
    void addCockpitDamage(int32_t zone, double damage);
    double getCockpitDamage(int32_t zone) const;
    double getDrawArgument(int32_t argument) const { return m_DrawArguments.get(argument); }
    void setDrawArgument(int32_t argument, double value) { m_DrawArguments.set(argument, value); }
    // Changes whenever a draw argument does (unique across aeroplanes).
    uint64_t getDrawArgumentsRevision() const { return m_DrawArguments.revision(); }
    double getDoorsPosition() const { return m_dDoorsPosition; }
    void setDoorsPosition(double position) { m_dDoorsPosition = position; }
    int32_t getLeafTrashPositionAndVelocity(int32_t door, double position[3], double velocity[3]) const;
    // Field repair (Repair.cpp): the cockpit's damage zones 0..3 and, as the
    // last zone, the windscreen the aircraft cleans; a zone's repair with
    // value 0..1 leaves that share of its damage. The repair status is the
    // stage and index the aircraft hands over after every repair call.
    int32_t getNumCockpitDamageZones() const { return 5; }
    bool isCockpitNeedToRepair(int32_t zone) const;
    bool isCockpitNeedToRepair() const;
    void repairCockpit(int32_t zone, double value);
    void setRepairStatus(int32_t stage, uint32_t index)
    {
        // Every tick away from a field sets 0, 0: written only on a change.
        core::storeChanged(m_iRepairStage, stage);
        core::storeChanged(m_uRepairIndex, index);
    }
    int32_t getRepairStage() const { return m_iRepairStage; }
    uint32_t getRepairIndex() const { return m_uRepairIndex; }
    // The step's leaks and wear of engines, fuel and oxygen; the
    // aeroplane's life follows its base item's.
    void simulateDamage(double dt);
    // The life the hard contact points' ground strikes took, handed to their
    // parts (by the vulnerability) as a hit's damage is: a part whose life
    // is gone comes off, a broken propeller turns no more.
    void takeGroundStrikes();

    // State.
    double getInFlightTimer() const { return m_dInFlightTimer; }
    bool isInFlight() const { return m_bInFlight; }
    double getInContactTimer() const { return m_dInContactTimer; }
    double getMass() const { return m_Body.getMass(); }
    double calcDynamicPressureInCoG() const { return m_dDynamicPressure; }
    // The dynamic pressures (Pa) of the last step: q0 at the centre of
    // gravity, q1 and q2 at the left and right wing tips (the body's
    // rotation adds its own speed there).
    const double* getDynamicPressures() const { return m_aDynamicPressures; }
    // Angle of attack and sideslip (rad) of the air at the centre of gravity.
    void calcAnglesOfAttackAndSlipInCoG(double& alpha, double& beta) const;
    Vec3 getVectorTAS_ocs() const { return m_AirVelocity_ocs; }
    Vec3 getVectorTAS_wcs() const { return m_Body.toWorld(m_AirVelocity_ocs); }
    Vec3 getWindSpeed_wcs() const { return m_Wind; }
    Vec3 getWindSpeed_ocs() const { return m_Body.toBody(m_Wind); }
    double getLoadFactor() const { return m_dLoadFactor; }
    bool isStalled() const { return m_bStalled; }
    // The buffet of the airframe: it shakes once the wing stalls, the
    // harder the faster (none in still air).
    CShake getAerodynamicShake() const
    {
        return m_bStalled ? CShake(std::fmin(m_dDynamicPressure / 20000.0, 1.0) * 0.5, 8.0) : CShake();
    }
    // The cowl flaps shake the airframe when an engine's inlet cowl
    // shutters stand more than half open in a dynamic pressure above
    // 2500 Pa: the wider and the faster, the harder (none otherwise).
    CShake getCowlFlapsShake() const;
    bool isPartTouchesWater() const { return m_Gear.isTouchingWater(); }
    // Part i in the water: this model knows the contacts of the whole aeroplane only.
    bool isPartTouchesWater(int32_t item) const { return isItemPresent(item) && m_Gear.isTouchingWater(); }
    // The aeroplane blows up (its fuel, a hit): from then on it reports
    // the explosion.
    void explode() { m_bExplosion = true; }
    bool isExplosion() const { return m_bExplosion; }
    bool isFuelTanksFire() const { return false; }
    // Parts that come off: the first item after the base item that is
    // still present and has lost its whole life (0: none; a broken-off
    // part's model offers none). disconnectPart lets that item go: it is no
    // longer present, and the record says where and how the part leaves;
    // false for a number that offers no part.
    int32_t getPartNumberForDisconnect() const;
    bool disconnectPart(int32_t part, SDebris& debris);
    // The model of a broken-off part: initialised from its record it holds
    // the released item alone (its base item), its engines that sat on it
    // (cut from the fuel), the part's mass and size; it falls under gravity
    // and drag, tumbles, and slides on the ground with friction.
    bool isBrokenOffPart() const { return m_iPartItem > 0; }
    // The size the contacts reckon with (m): half the span of a whole
    // aeroplane, the part's own of a broken-off part.
    double getContactDistance() const;
    // The simple air forces (drag only); kept as set.
    void setSimpleAerodynamicsModel(bool on) { m_bSimpleAerodynamics = on; }
    bool isSimpleAerodynamicsModel() const { return m_bSimpleAerodynamics; }
    bool isReConnectedParts() const { return false; }
    // The dust the body raises: its speed (m/s) while it touches the ground
    // or the water, 0 otherwise; with the surface point below its centre.
    double getDust() const { return m_dDust; }
    double getDust(double point[3]) const;
    // What the airframe itself (not its wheels) bears on the ground: the
    // normal forces of its hard contact points over its weight (1 when
    // they carry it all), from the last step; a value set holds until the
    // next step.
    double getBodyGroundReactionNormailzed() const { return m_dBodyGroundReaction; }
    void setBodyGroundReaction(double normalised) { m_dBodyGroundReaction = normalised; }
    double getSimulatedTime() const { return m_dTime; }
    // The canopy thrown off the airframe; it stays off.
    void removeCanopyCommand() { m_bCanopyRemoved = true; }
    bool isCanopyRemoved() const { return m_bCanopyRemoved; }

    // The network damage model (AeroplaneNetDamage.cpp). The owner shows
    // the damage of every part but the base item as drawing argument
    // kNetDamageArgument + item: 1 - its life, 1 once it came off; a part
    // is shown from its first damage on (getNetDamages). A copy's aeroplane
    // takes those levels: checkNetItemsConfiguration starts a tick's
    // checks from the levels remembered; checkNetAnimation(argument, level)
    // notes a part's level: 1 when it differs from the remembered one, 0
    // when not, -1 for an argument that names no part (or a level that is
    // no number); rememberNetDamages keeps the noted levels;
    // checkNetDamages gives the parts still present their life (1 - level,
    // 0 from a level of 0.999, so that disconnect then offers the part);
    // setNetAnimation shows the levels as the model's damage draw arguments.
    // A copy's items are out of the system (setAllItemsInSystem(false)):
    // kept as set, in it at creation.
    static constexpr int32_t kNetDamageArgument = 11000;
    static constexpr double kNetDestroyedLevel = 0.999;
    // The shown parts' arguments and levels, in the parts' order; worked
    // out again only after a life or a part's presence changed.
    const std::vector<std::pair<int32_t, double>>& getNetDamages();
    void checkNetItemsConfiguration();
    int32_t checkNetAnimation(int32_t argument, double level);
    void rememberNetDamages();
    void checkNetDamages();
    void setNetAnimation();
    void setAllItemsInSystem(bool inSystem) { m_bItemsInSystem = inSystem; }
    bool isAllItemsInSystem() const { return m_bItemsInSystem; }
    double getNetDamage(int32_t item) const;
    // What the model and the cockpit show beyond the draw arguments: the
    // two light levels (0 the navigation lights, 1 the landing light, as
    // the pilot's switches hold them; 0 for another index), the twelve
    // indicator values 1..12 (0..1, 0 until set; 0 for another number),
    // and whether weapon mode n (bit n of the installed modifications)
    // is installed.
    double getLightLevel(int32_t i) const;
    double getIndicatorValue(int32_t n) const;
    void setIndicatorValue(int32_t n, double value);
    bool isWeaponModeInstalled(int32_t mode) const { return mode >= 0 && mode < 32 && ((m_uWeaponMode >> mode) & 1u); }

    // Test modes. The animation test systems: this model makes neither on
    // its own; installTestSystem gives the aeroplane one (ww1: the
    // first-world-war kind). The test event and its toggle, kept as set,
    // with the number of event calls.
    CASS* getPointerToASS() const { return m_pASS.get(); }
    CWW1ASS* getPointerToWW1ASS() const { return m_pWW1ASS.get(); }
    void installTestSystem(bool ww1);
    void FOR_TEST_setEvent(bool on)
    {
        m_bTestEvent = on;
        ++m_nTestEventCalls;
    }
    void FOR_TEST_setEvent_toggled(bool on) { m_bTestEventToggled = on; }
    bool getTestEvent() const { return m_bTestEvent; }
    bool getTestEventToggled() const { return m_bTestEventToggled; }
    int32_t getTestEventCalls() const { return m_nTestEventCalls; }

    // Sounds (Sounds.cpp), as the last step left them. The break-up sound:
    // 1 in the step a part is destroyed or comes off, falling to 0 within
    // kBreakUpFade. The angle-of-attack sound: 0 up to kAoAWarning below the
    // stall angle, rising to 1 at it, while the air flows (the stall's own
    // threshold speed). The stall sound: the stalled wing's buffet, the
    // dynamic pressure's share of 20000 Pa (at most 1). The G-load sound:
    // 0 up to 3 g, 1 from 8 g (either sign). The gear doors (10 gears x 5
    // doors) and bulging parts (10) are damaged as the damage model sets
    // them (plain data: nothing in this model damages them, out of range
    // reads none). The canopy: moving while it runs towards its command
    // (volume 1, 0 otherwise), opened and closed when it comes to rest at
    // either end; thrown off, it makes none; no canopy door.
    static constexpr double kBreakUpFade = 0.1;        // s
    static constexpr double kAoAWarning = 0.07;        // rad, about 4 degrees
    static constexpr int32_t kSoundGearDoors = 5;
    static constexpr int32_t kSoundGears = 10;
    static constexpr int32_t kSoundBulgingParts = 10;
    double getBreakUpSoundValue() const { return m_Sounds.breakUp; }
    // A break-up value set holds until the next step.
    void setBreakUpSoundValue(double value) { m_Sounds.breakUp = value; }
    double getAoASoundValue() const { return m_Sounds.angleOfAttack; }
    double getStallSoundValue() const;
    double getGLoadSoundValue() const;
    bool getGearDoorDamage(int32_t gear, int32_t door) const;
    void setGearDoorDamage(int32_t gear, int32_t door, bool damaged);
    bool getBulgingPartsDamage(int32_t part) const;
    void setBulgingPartsDamage(int32_t part, bool damaged);
    // Whether any gear door or bulging part is damaged now: a reader of
    // them all may skip them while none is.
    bool hasDamagedDoorsOrBulges() const { return m_Sounds.damagedDoorsAndBulges > 0; }
    bool isCanopyMovingSound() const;
    bool isCanopyOpenedSound() const { return m_Sounds.canopyOpened.isOn(); }
    bool isCanopyClosedSound() const { return m_Sounds.canopyClosed.isOn(); }
    bool isCanopyDoorOpenedSound() const { return false; }
    bool isCanopyDoorClosedSound() const { return false; }
    double getCanopyMovingVolume() const { return isCanopyMovingSound() ? 1.0 : 0.0; }

protected:
    // A model without a type: its items are its dynamic body alone.
    CAeroplane();

    CDynamicBody m_Body;
    std::vector<CSimpleObject*> m_Items;
    CEarth_Terrain* m_pTerrain = nullptr;
    CAtmosphere* m_pAtmosphere = nullptr;

private:
    // The aeroplane is no sounder than its base item and its vital parts.
    void limitLifeByParts();
    struct SAeroForces
    {
        Vec3 force{0, 0, 0};
        Vec3 moment{0, 0, 0};
    };
    // Air forces and moments (ocs, about the centre of gravity) in the body's
    // present state with air velocity vAir_ocs and density rho; the
    // propellers' wash adds washPressure (Pa) at the tail (FlightModel.cpp).
    SAeroForces calcAerodynamics(const Vec3& vAir_ocs, double rho, double washPressure) const;
    // What the engines' last outputs do: thrust, torque and the blades'
    // asymmetric pull, added to force and moment (ocs, about the centre of
    // gravity), and their wash at the tail.
    void addEngineForces(const Vec3& vAir_ocs, Vec3& force, Vec3& moment, double& washPressure) const;
    // The angular momentum of the engines' turning parts (ocs, along x by
    // their rotation sense): the body's step takes their gyroscopic moment
    // with its own.
    Vec3 calcRotorAngularMomentum() const;
    // The sum of both at the present controls with the body not turning:
    // what the trim of a placement in flight zeroes.
    Vec3 calcTrimMoment(const Vec3& vAir_ocs, double rho) const;
    // The trimmers that zero that moment.
    void trimMoments(const Vec3& vAir_ocs, double rho);
    double airDensity() const;
    // calcAnglesOfAttackAndSlipInCoG of the step's air, kept for the askers after it.
    void noteAnglesOfAttackAndSlip(double& alpha, double& beta);
    // Angle of attack and sideslip (rad) of the air vAir_ocs: the kept ones
    // when it is bit for bit the air they were noted for, 0 below the least
    // airspeed the air acts at.
    void calcAirAngles(const Vec3& vAir_ocs, double& alpha, double& beta) const;
    Vec3 windAt(const Vec3& position) const;
    void updateMass();
    // The fuel on board (kg) and what engine i (0-based) can take now.
    double fuelOnBoard() const;
    double engineFuelAvailable(int32_t engine) const;
    double drawEngineFuel(int32_t engine, double kg);
    void resetEngines();
    void updateInstruments(double dt);
    void updateDust(bool contact);
    void updateBodyGroundReaction();
    int32_t initBrokenOffPart(const SDebris& debris);
    void brokenOffPartSimulation(double dt);
    void resetTimers(bool inFlight);
    // The sounds after a step, and the stall angle of attack (rad) at the
    // flaps' present position.
    void simulateSounds(double dt);
    double calcStallAngle() const;
    // The parts' lives and presence as a reader of them last read them:
    // the count of life changes and a copy of the presence flags.
    struct SPartsSeen
    {
        std::vector<uint8_t> exists;
        uint32_t lives = 0;
        bool read = false;
    };
    // False while no life (the count stands) and no part's presence
    // changed since seen was taken; else true, and seen takes them as
    // they are now: what the reader works out from the parts stands while
    // this gives false.
    bool partsChangedSince(SPartsSeen& seen) const;
    // What the tick's readers ask of the parts' lives (the sounds, the
    // part to come off), counted again only after a life or a part's
    // presence changed: the parts destroyed or off and the first part
    // present that is destroyed (0 none), of the items after the base.
    struct SPartsSummary
    {
        SPartsSeen seen;
        int32_t broken = 0;
        int32_t firstDestroyed = 0;
    };
    const SPartsSummary& partsSummary() const;
    mutable SPartsSummary m_PartsSummary;
    struct SSounds
    {
        double breakUp = 0;
        int32_t brokenParts = 0; // destroyed or off after the last step
        double angleOfAttack = 0;
        bool canopyMoving = false; // at the end of the last step
        CSoundEvent canopyOpened, canopyClosed;
        int32_t damagedDoorsAndBulges = 0; // of the flags of SSoundDamage, those set
    } m_Sounds;
    // Which gear doors and bulging parts are damaged: read only while one
    // is, and kept with what the steps touch rarely (below).
    struct SSoundDamage
    {
        bool gearDoors[kSoundGears][kSoundGearDoors] = {};
        bool bulgingParts[kSoundBulgingParts] = {};
    };

    // The members are laid by how often a step touches them: what every
    // step reads and writes first and together, up to the cockpit's
    // instruments and their release requests' heads (prefetchObjectLines
    // asks that stretch); what only placements, repairs, breaking off, the
    // network damage and tests touch after them.

    // One record for every aeroplane of the type (the registry's, or a copy of
    // the one given), never changed: the engines and the gear point into it.
    std::shared_ptr<const SAeroplaneType> m_pType;
    bool m_bTyped = false;
    CControlSystem m_Controls;
    CLandingGear m_Gear;
    CFuelSystem m_Fuel;
    bool m_bClassicFuel = true;
    std::unique_ptr<CPipelineSystem> m_pPipeline;
    std::unique_ptr<CInjectionSystem> m_pInjection;
    std::unique_ptr<COxygenSystem> m_pOxygen;
    int32_t m_iRepairStage = 0;
    uint32_t m_uRepairIndex = 0;
    uint32_t m_uWeaponMode = 0;
    int32_t m_iAtmosphereZone = 0;
    int32_t m_iPhysicsRealism = 1;
    int32_t m_iPartItem = 0; // the released item of a broken-off part's model
    bool m_bExplosion = false;
    bool m_bInFlight = false;
    bool m_bStalled = false;
    bool m_bCanopyRemoved = false;
    std::vector<std::unique_ptr<CEngine>> m_Engines;
    std::vector<std::unique_ptr<CImpeller>> m_Sirens;
    std::vector<size_t> m_VitalItems; // the owned items isVital answers, found once
    // What limitLifeByParts last worked from: the count of life changes read
    // before it read the lives, the vital items' presence (bit k for
    // m_VitalItems[k]) and the released part. While all three stand, the
    // lives fold to the life it left, and it reads no part.
    struct SVitalLivesSeen
    {
        uint32_t lives = 0;
        uint64_t present = 0;
        int32_t partItem = 0;
        bool read = false;
    } m_VitalLivesSeen;
    std::vector<CCarriage*> m_Carriages;
    double m_dItemAddedMass = 0; // the items' added masses' sum, kept as they change (every step reads it)
    std::unique_ptr<bool[]> m_ItemExists;
    // The step cleared every item's force and moment when the count of
    // forces given stood at m_uItemForcesGiven.
    bool m_bItemForcesClear = false;
    uint32_t m_uItemForcesGiven = 0;
    double m_dInFlightTimer = 0;
    double m_dInContactTimer = 0;
    double m_dDynamicPressure = 0;
    double m_dHeightAboveGround = 1e9; // of the centre of gravity, for the ground effect
    double m_aDynamicPressures[3] = {0, 0, 0};
    double m_dLoadFactor = 1;
    double m_dDust = 0;
    double m_dBodyGroundReaction = 0;
    double m_DustPoint[3] = {0, 0, 0};
    double m_dTime = 0;
    Vec3 m_AirVelocity_ocs{0, 0, 0};
    // The angles of attack and slip the step worked out, and the air
    // velocity (ocs) they are of: asked again of the same air (the
    // instruments, the sounds, the aircraft's systems after the step), the
    // angles are not worked out again.
    struct SAirAngles
    {
        Vec3 air{0, 0, 0};
        double alpha = 0;
        double beta = 0;
        bool known = false;
    } m_AirAngles;
    Vec3 m_Wind{0, 0, 0};
    // What getNetDamages gave last, and the parts as it read them.
    std::vector<std::pair<int32_t, double>> m_NetDamages;
    SPartsSeen m_NetDamagesSeen;
    double m_aIndicators[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    SInstruments m_Instruments{};
    CStoresRelease m_Stores;
    CDrawArguments m_DrawArguments;
    CCockpitInstruments m_Cockpit;

    // Touched by placements, repairs, breaking off and commands only.
    SSoundDamage m_SoundDamage;
    double m_aCockpitDamage[4] = {0, 0, 0, 0};
    double m_aCockpitRepairBase[4] = {0, 0, 0, 0};
    double m_dDoorsPosition = 0;
    int32_t m_iGroundStartMode = 0;
    int32_t m_nAdditionalElements = 0;
    std::vector<std::unique_ptr<CItem>> m_OwnedItems;
    std::vector<double> m_ItemMass; // added to each item
    CEarth_Terrain m_FlatGround;
    bool m_bPlayerPresence = false;
    bool m_bControlledByAI = false;
    bool m_bHidden = false;
    bool m_bAutoPropPitch = true;
    bool m_bSirensEngaged = false;
    bool m_bSimpleAerodynamics = false;
    int32_t m_iDamageLevel = 0;
    double m_dPartSize = 0;
    std::unique_ptr<CASS> m_pASS;
    std::unique_ptr<CWW1ASS> m_pWW1ASS;
    bool m_bTestEvent = false;
    bool m_bTestEventToggled = false;
    int32_t m_nTestEventCalls = 0;
    // The network damage model: levels by item, remembered and noted this
    // tick, and the parts an owner has shown.
    std::vector<double> m_NetDamage;
    std::vector<double> m_NetDamageNoted;
    std::vector<bool> m_NetDamageShown;
    bool m_bItemsInSystem = true;
};
} // namespace Kestrin
