/*
 * Steps one aircraft through time and places it at the start. Each simulation() call moves the
 * controls and gear, samples wind and air, runs the engines on the fuel they can get, sums engine,
 * aerodynamic, ground and item forces in body axes (x forward, y up, z to the right), and lets the
 * body integrate them. Load factor, wind, timers and the like stay in members, which the
 * instruments and the next step read. init() rebuilds everything from the shared type record and
 * ends on the ground; setInTheFlight() then overwrites the body's state with a trimmed level
 * flight.
 */
#include "platform/physics/Aeroplane.h"

#include "platform/physics/CacheLines.h"
#include "platform/physics/ContentType.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Filters.h"
#include "platform/physics/Kestrin.h"
#include "platform/physics/PhysicsConstants.h"
#include "platform/physics/Pilot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <strings.h>

namespace Kestrin
{
// Counts the live aeroplanes: the constructors raise it and the destructor lowers it.
int32_t g_nNumPlanes = 0;
thread_local bool g_FOR_TEST_bPlayerIsAboard = false;
thread_local bool g_FOR_TEST_bDrawContactPoints = false;
bool g_bSimpleFM_changed = false;

namespace
{
constexpr double kMinAirspeed = 1.0; // below it the air exerts nothing
constexpr double kSoundSpeed = 340.3;
constexpr double kRadToDeg = 57.29577951308232;

// Turns any three doubles into a Vec3; the step uses it for forces and moments too.
Vec3 position(const double p[3])
{
    return Vec3(p[0], p[1], p[2]);
}

// a x = b by Cramer's rule; false when a is singular.
bool solve3(const double a[3][3], double b0, double b1, double b2, double x[3])
{
    auto det = [](double m00, double m01, double m02, double m10, double m11, double m12, double m20, double m21,
                  double m22) {
        return m00 * (m11 * m22 - m12 * m21) - m01 * (m10 * m22 - m12 * m20) + m02 * (m10 * m21 - m11 * m20);
    };
    const double d = det(a[0][0], a[0][1], a[0][2], a[1][0], a[1][1], a[1][2], a[2][0], a[2][1], a[2][2]);
    // Written as a negated comparison so that a NaN determinant is refused as well as a tiny one.
    if (!(std::fabs(d) > 1e-12))
        return false;
    x[0] = det(b0, a[0][1], a[0][2], b1, a[1][1], a[1][2], b2, a[2][1], a[2][2]) / d;
    x[1] = det(a[0][0], b0, a[0][2], a[1][0], b1, a[1][2], a[2][0], b2, a[2][2]) / d;
    x[2] = det(a[0][0], a[0][1], b0, a[1][0], a[1][1], b1, a[2][0], a[2][1], b2) / d;
    // Catches a NaN or infinite right-hand side and an overflowing quotient. x has been written by
    // then, so a caller may use it only after true.
    return std::isfinite(x[0]) && std::isfinite(x[1]) && std::isfinite(x[2]);
}
} // namespace

// A loss (lost set) leaves an unlimited tank alone, while any other call still sets it. The amount
// is held between 0 and the capacity, and NaN counts as 0.
void CFuelSystem::setFuel(double kg, bool lost)
{
    if (lost && m_bUnlimited)
        return;
    m_dFuel = CMathematics::limitValue(kg == kg ? kg : 0, 0, m_dCapacity);
}

// Returns what was really given: asked for 5 kg with 3 kg left, it gives 3 and leaves 0. An
// unlimited tank gives the full 5 and keeps its content. Zero, negative and NaN requests take
// nothing.
double CFuelSystem::draw(double kg)
{
    if (!(kg > 0))
        return 0;
    if (m_bUnlimited)
        return kg;
    const double given = kg < m_dFuel ? kg : m_dFuel;
    m_dFuel -= given;
    return given;
}

int32_t CAeroplane::getPlaneType(const char* className)
{
    return CAeroplaneTypes::loaded().getTypeNumber(className);
}

int32_t CAeroplane::getPlaneTypesTotal()
{
    return CAeroplaneTypes::loaded().getTypesTotal();
}

// The caller owns the new aeroplane. A type number without a record gives null.
CAeroplane* CAeroplane::createAeroplane(int32_t typeNumber)
{
    std::shared_ptr<const SAeroplaneType> type = CAeroplaneTypes::loaded().getSharedType(typeNumber);
    return type ? new CAeroplane(std::move(type)) : nullptr;
}

namespace
{
// What a model without a type reads as its type: the defaults, no parts.
const std::shared_ptr<const SAeroplaneType>& untypedRecord()
{
    // Made once at first use and shared, so that an untyped model's m_pType is not null and its
    // readers need no check.
    static const std::shared_ptr<const SAeroplaneType> record = std::make_shared<const SAeroplaneType>();
    return record;
}
} // namespace

// An untyped model has one item, the body itself, and runs no init() here; init() later only
// copies the debris's motion into that body.
CAeroplane::CAeroplane() : m_pType(untypedRecord())
{
    m_Items.push_back(&m_Body);
    m_ItemExists = std::make_unique<bool[]>(m_Items.size());
    m_ItemExists[0] = true;
    ++g_nNumPlanes;
}

// Copies the record, so the caller's may go away afterwards. The constructor it delegates to does
// the counting, so the aeroplane is counted once.
CAeroplane::CAeroplane(const SAeroplaneType& type) : CAeroplane(std::make_shared<const SAeroplaneType>(type)) {}

CAeroplane::CAeroplane(std::shared_ptr<const SAeroplaneType> type) : m_pType(std::move(type)), m_bTyped(true)
{
    // Null slots for now; for a whole aeroplane init() fills them through setOnTheGround() and
    // resetEngines().
    m_Engines.resize(m_pType->engines.size());
    for (const SImpellerSpec& siren : m_pType->sirens)
        m_Sirens.push_back(std::make_unique<CImpeller>(siren));
    for (const std::string& name : m_pType->items)
        m_OwnedItems.push_back(std::make_unique<CItem>(name));
    for (auto& item : m_OwnedItems)
        m_Items.push_back(item.get());
    // One flag more than there are items, so the array has an element even for a type without
    // items. All start false until init() sets them.
    m_ItemExists = std::make_unique<bool[]>(m_Items.size() + 1);
    // Each item keeps a pointer to its own flag, so this array must not be replaced while the
    // items live.
    for (size_t i = 0; i < m_OwnedItems.size(); ++i)
        m_OwnedItems[i]->m_pPresent = &m_ItemExists[i];
    // Item 0 is never listed as vital, whatever its isVital() says, because the count starts at 1.
    for (size_t i = 1; i < m_OwnedItems.size(); ++i)
        if (m_OwnedItems[i]->isVital())
            m_VitalItems.push_back(i);
    ++g_nNumPlanes;
    // Last, because it walks the engine slots, items and sirens made above.
    init();
}

CAeroplane::~CAeroplane()
{
    --g_nNumPlanes;
}

// Three cases: an untyped model only takes over position, attitude and velocity; debris with an
// item number above 0 becomes that broken-off part; anything else is rebuilt as a whole aeroplane,
// so a second call also brings back lost items and stopped engines.
int32_t CAeroplane::init(const SDebris& debris)
{
    const double still[3] = {0, 0, 0};
    if (!m_bTyped)
    {
        m_Body.setPosition(debris.m_Position);
        m_Body.setOrientation(debris.m_Orientation);
        m_Body.setVelocity(debris.m_Velocity);
        m_Body.setAngularVelocity(still);
        m_Body.setExternalForce_ocs(still);
        m_Body.setExternalMoment_ocs(still);
        return 0;
    }
    if (debris.m_iCurrentItem > 0)
        return initBrokenOffPart(debris);
    // A whole aeroplane, on the ground at the origin.
    m_iPartItem = 0;
    m_Controls.init(*m_pType);
    m_Gear.init(*m_pType, m_ItemExists.get());
    // The capacity goes in first, since setFuel() limits the amount to it.
    m_Fuel.m_dCapacity = m_pType->fuelCapacity;
    m_Fuel.setFuel(m_pType->fuel);
    // A new system at each init(), or none, so nothing used up before carries over.
    if (m_pType->injectionFluid > 0)
        m_pInjection = std::make_unique<CInjectionSystem>(m_pType->injectionFluid);
    else
        m_pInjection.reset();
    if (m_pType->oxygenSystem > 0)
        m_pOxygen = std::make_unique<COxygenSystem>();
    else
        m_pOxygen.reset();
    const double moments[3] = {m_pType->inertia[0], m_pType->inertia[1], m_pType->inertia[2]};
    const double products[3] = {m_pType->products[0], m_pType->products[1], m_pType->products[2]};
    // A fresh body drops all former motion, and its inertia with it, which is why the inertia is
    // set only after this line.
    m_Body = CDynamicBody();
    m_Body.setInertia(moments, products);
    for (size_t i = 0; i < m_Items.size(); ++i)
    {
        m_ItemExists[i] = true;
        m_Items[i]->setExternalForce_ocs(still);
        m_Items[i]->setExternalMoment_ocs(still);
    }
    for (auto& siren : m_Sirens)
    {
        siren->setEngaged(false);
        siren->setRPM(0);
    }
    m_Instruments = SInstruments();
    m_Instruments.markerId = -1; // no navigation marker
    putLife(1);
    m_dFire = 0;
    m_dTime = 0;
    m_Sounds = SSounds();
    m_SoundDamage = SSoundDamage();
    // Needs the fuel set above, whose weight is part of the mass.
    updateMass();
    setOnTheGround(0, 0, 0);
    return 0;
}

void CAeroplane::resetEngines()
{
    // Stopped and cold: a fresh engine of its kind.
    for (size_t i = 0; i < m_Engines.size(); ++i)
    {
        // The engine's record is the type's own, kept alive with it.
        std::shared_ptr<const SEngineSpec> spec(m_pType, &m_pType->engines[i]);
        // Any kind other than ENGINE_JET gets the piston model.
        if (spec->kind == ENGINE_JET)
            m_Engines[i] = std::make_unique<CTurboJetEngine>(std::move(spec));
        else
            m_Engines[i] = std::make_unique<CPistonEngine>(std::move(spec));
    }
}

// Must follow every change of fuel or item mass that the body should feel; simulation() calls it
// once the engines have drawn their fuel and before the body is integrated.
void CAeroplane::updateMass()
{
    m_Body.setMass(m_pType->emptyMass + fuelOnBoard() + m_dItemAddedMass);
}

// Keeps the bare pointer without owning it, so the carriage must outlive its use here. The part
// number is checked but not stored, and a carriage attached twice is stepped twice by
// simulateGuns().
int32_t CAeroplane::attachCarriage(int32_t part, CCarriage* carriage)
{
    if (!carriage || part < 0 || part >= getNumberOfItems())
        return 20;
    m_Carriages.push_back(carriage);
    return 0;
}

// The whole aeroplane's step in simulation() does not call this, so the guns need their own call
// for the same dt.
void CAeroplane::simulateGuns(double dt)
{
    for (CCarriage* carriage : m_Carriages)
        carriage->simulation(dt);
}

// Adds kg to what hangs on one item, or takes it off when kg is negative. Returns 0, or 20 for an
// unknown item or a NaN mass, or 15 when more would be taken than is there; a refused call changes
// no mass.
int32_t CAeroplane::addItemMass(int32_t item, double kg, const double position_ics[3])
{
    (void)position_ics; // the body's centre of gravity stays where the type puts it
    if (item < 0 || item >= getNumberOfItems() || !(kg == kg))
        return 20;
    if (m_ItemMass.size() < static_cast<size_t>(getNumberOfItems()))
        m_ItemMass.resize(static_cast<size_t>(getNumberOfItems()), 0.0);
    double& mass = m_ItemMass[static_cast<size_t>(item)];
    // The tolerance forgives rounding: with 100 kg on the item, taking 100.0000000001 leaves about
    // -1e-10, which passes and is then set to 0. Taking 101 is refused.
    if (mass + kg < -1e-9)
        return 15;
    mass = std::max(mass + kg, 0.0);
    // Summed in the items' order as each step did, so that the mass keeps
    // its bits.
    m_dItemAddedMass = 0;
    for (double itemKg : m_ItemMass)
        m_dItemAddedMass += itemKg;
    updateMass();
    return 0;
}

// The list is sized only by the first addItemMass(), so an index beyond it simply means that
// nothing was added.
double CAeroplane::getItemAddedMass(int32_t item) const
{
    return item >= 0 && static_cast<size_t>(item) < m_ItemMass.size() ? m_ItemMass[static_cast<size_t>(item)] : 0.0;
}

// Only the element's mass is taken over, and a negative part means item 0. The result is a running
// number for the element, or -1; a refused element uses up no number.
int32_t CAeroplane::attachAdditionalElement(const SAdditionalElement& element)
{
    const int32_t part = element.m_iAttachPart < 0 ? 0 : element.m_iAttachPart;
    if (part >= getNumberOfItems() || addItemMass(part, element.m_dMass, element.m_Position) != 0)
        return -1;
    return m_nAdditionalElements++;
}

// Loads the mass just as attachAdditionalElement() does, but passes on addItemMass()'s codes and
// takes no element number.
int32_t CAeroplane::loadCargo(const SAdditionalElement& element)
{
    const int32_t part = element.m_iAttachPart < 0 ? 0 : element.m_iAttachPart;
    if (part >= getNumberOfItems())
        return 20;
    return addItemMass(part, element.m_dMass, element.m_Position);
}

// Exactly one of the two fuel systems counts: the single tank, or the pipeline once
// createFuelSystem() has been called.
double CAeroplane::fuelOnBoard() const
{
    if (m_bClassicFuel)
        return m_Fuel.getFuel();
    return m_pPipeline ? m_pPipeline->getQuantity() : 0;
}

double CAeroplane::engineFuelAvailable(int32_t engine) const
{
    if (m_bClassicFuel)
    {
        // The load factor is that of the step before. Pushed below 0, the single tank feeds
        // nothing unless it allows negative use.
        if (m_dLoadFactor < 0 && !m_Fuel.getNegativeUse())
            return 0;
        // An unlimited tank offers an amount no step can burn, whatever it holds.
        return m_Fuel.m_bUnlimited ? 1e9 : m_Fuel.getFuel();
    }
    // The pipeline numbers its engines from 1, so engine 0 here is its engine 1; drawEngineFuel()
    // shifts the number in the same way.
    return m_pPipeline ? m_pPipeline->getAvailableFuel(engine + 1, m_dLoadFactor) : 0;
}

double CAeroplane::drawEngineFuel(int32_t engine, double kg)
{
    if (m_bClassicFuel)
        return m_Fuel.draw(kg);
    return m_pPipeline ? m_pPipeline->drawFuel(engine + 1, kg, m_dLoadFactor) : 0;
}

// Switches the aeroplane from the single tank to a pipeline, which it owns. A second call returns
// null and leaves the first pipeline in place. The body's mass follows at the next updateMass().
CPipelineSystem* CAeroplane::createFuelSystem()
{
    if (m_pPipeline)
        return nullptr;
    m_bClassicFuel = false;
    m_pPipeline = std::make_unique<CPipelineSystem>();
    return m_pPipeline.get();
}

int32_t CAeroplane::calcPosition_icsByPosition_acs(int32_t item, const double acs[3], double ics[3]) const
{
    // A null array is reported through the same message and code as a wrong item number.
    if (item < 0 || item >= getNumberOfItems() || !acs || !ics)
        return CDebugInfo::errorMessage(20, true, true, __LINE__, "Kestrin::CAeroplane::calcPosition_icsByPosition_acs",
                                        "The Item #%i does not exist!", item);
    m_Items[item]->calcPosition_ocsByPosition_bcs(acs, ics);
    return 0;
}

int32_t CAeroplane::calcVector3D_icsByVector3D_acs(int32_t item, const double acs[3], double ics[3]) const
{
    if (item < 0 || item >= getNumberOfItems() || !acs || !ics)
        return CDebugInfo::errorMessage(20, true, true, __LINE__, "Kestrin::CAeroplane::calcVector3D_icsByVector3D_acs",
                                        "The Item #%i does not exist!", item);
    m_Items[item]->calcVector_ocsByVector_bcs(acs, ics);
    return 0;
}

int32_t CAeroplane::getEngineItemIndex(int32_t engine) const
{
    if (engine < 0 || engine >= getNumberOfEngines())
        return -1;
    // Engines count from 0 but their items from 1: engine 0 looks for "Engine1", in any letter
    // case. The index found in the type's list is also the index in m_Items, which was filled in
    // that order.
    const std::string name = "Engine" + std::to_string(engine + 1);
    for (size_t i = 0; i < m_pType->items.size(); ++i)
        if (strcasecmp(m_pType->items[i].c_str(), name.c_str()) == 0)
            return static_cast<int32_t>(i);
    return -1;
}

bool CAeroplane::parseState(const char* text, AEROPLANE_STATE& state)
{
    // The order must match AEROPLANE_STATE, because the index found is cast to it: "Landing"
    // becomes the value 4. On text that matches none, state keeps its value.
    static const char* const kNames[] = {"Parking", "Taxi", "TakeOff", "Flight", "Landing"};
    if (!text)
        return false;
    for (size_t i = 0; i < std::size(kNames); ++i)
        if (strcasecmp(text, kNames[i]) == 0)
        {
            state = static_cast<AEROPLANE_STATE>(i);
            return true;
        }
    return false;
}

void CAeroplane::resetTimers(bool inFlight)
{
    m_bInFlight = inFlight;
    m_dInFlightTimer = 0;
    m_dInContactTimer = 0;
}

// Takes the height above the general surface at two points only, here and where the present
// velocity leads after time, and returns the smaller. Over flat ground, 100 m up and sinking at 10
// m/s, a time of 3 s gives 70. Below the surface the result is negative.
double CAeroplane::getClosestDistanceToTerrainGeneralSurfaceWithMaxRoughnessDuringTheTime(double time) const
{
    const double* p = m_Body.getPosition();
    const double* v = m_Body.getVelocity();
    const double ahead[3] = {p[0] + v[0] * time, p[1] + v[1] * time, p[2] + v[2] * time};
    const CEarth_Terrain& terrain = m_pTerrain ? *m_pTerrain : m_FlatGround;
    auto above = [&terrain](const double at[3]) { return at[1] - terrain.getGeneralSurfaceHeight(at[0], at[2]); };
    return std::min(above(p), above(ahead));
}

// Engines are numbered from 0, unlike sirens, which count from 1.
CEngine* CAeroplane::getPointerToEngine(int32_t i)
{
    return i >= 0 && i < getNumberOfEngines() ? m_Engines[static_cast<size_t>(i)].get() : nullptr;
}

double CAeroplane::getEngineThrottle(int32_t i) const
{
    return i >= 0 && i < getNumberOfEngines() ? m_Engines[static_cast<size_t>(i)]->getThrottle() : 0;
}

double CAeroplane::airDensity() const
{
    return CAtmosphere::calcSimpleAirDensity(m_Body.getPositionVector()[1]);
}

Vec3 CAeroplane::windAt(const Vec3& p) const
{
    // The aeroplane's own atmosphere comes first, then the common instance; with neither the air
    // is still.
    const CAtmosphere* atmosphere = m_pAtmosphere ? m_pAtmosphere : CAtmosphere::instance();
    if (!atmosphere)
        return Vec3(0, 0, 0);
    const double where[3] = {p[0], p[1], p[2]};
    float wind[3] = {0, 0, 0};
    atmosphere->getWind(where, 10.0f, wind);
    return Vec3(wind[0], wind[1], wind[2]);
}

// Puts the aeroplane at rest on its lowered wheels with cold engines. The attitude must be set
// before the wheel bottoms are turned into world axes, and those must be known before the height
// can be chosen. Without wheels the body's own origin lands on the ground.
void CAeroplane::setOnTheGround(double x, double z, double heading)
{
    const CEarth_Terrain& terrain = m_pTerrain ? *m_pTerrain : m_FlatGround;
    m_Gear.setGearDnCommand(true);
    m_Gear.settle();
    resetEngines();
    // The attitude at which the wheels farthest apart along x touch together.
    double pitch = 0;
    const std::vector<SWheelSpec>& wheels = m_pType->wheels;
    // The wheel whose bottom is lowest in body axes; of equals, the first.
    size_t low = 0;
    for (size_t i = 1; i < wheels.size(); ++i)
        if (wheels[i].position[1] - wheels[i].radius < wheels[low].position[1] - wheels[low].radius)
            low = i;
    if (wheels.size() > 1)
    {
        // Starts at the lowest wheel, so if all wheels share one x it stays there, dx is 0 and the
        // pitch remains 0.
        size_t far = low;
        for (size_t i = 0; i < wheels.size(); ++i)
            if (std::fabs(wheels[i].position[0] - wheels[low].position[0]) >
                std::fabs(wheels[far].position[0] - wheels[low].position[0]))
                far = i;
        // Main wheel at x 0.5 with its bottom at -2.5, tail wheel at x -5.5 with its bottom at
        // -1.0: dx is 6, dy is 1.5, and atan(0.25) gives about 14 degrees nose up, which brings
        // the tail down to the ground.
        const double dx = wheels[low].position[0] - wheels[far].position[0];
        const double dy = (wheels[far].position[1] - wheels[far].radius) - (wheels[low].position[1] - wheels[low].radius);
        if (std::fabs(dx) > 1e-3)
            pitch = std::atan(dy / dx);
    }
    m_Body.setOrientation(CDynamicBody::quaternionByYawPitchRoll(heading, pitch, 0));
    m_Body.setVelocity(Vec3(0, 0, 0));
    m_Body.setAngularVelocity(Vec3(0, 0, 0));
    // Lowest wheel bottom just on the ground.
    double lowest = 0;
    const Vec3 cg = position(m_pType->centreOfGravity);
    for (size_t i = 0; i < wheels.size(); ++i)
    {
        // Measured from the centre of gravity, which is the body's origin, and turned by the
        // attitude just set.
        const Vec3 bottom = m_Body.toWorld(position(wheels[i].position) - cg - Vec3(0, wheels[i].radius, 0));
        if (i == 0 || bottom[1] < lowest)
            lowest = bottom[1];
    }
    const double ground = terrain.getHeight(x, z, nullptr);
    // lowest is relative to the body's origin: a bottom at -2.5 puts the origin 2.5 m above the
    // ground sampled at x, z.
    m_Body.setPosition(Vec3(x, ground - lowest, z));
    m_Controls.init(*m_pType);
    m_Controls.setBrakesCommand(0, 0);
    resetTimers(false);
    // A dt of 0 makes slip read 0 and load factor 1 instead of showing the last step's
    // acceleration.
    updateInstruments(0);
}

// With wheels, the wheels decide pitch and height, and the given pitch and p[1] are not used.
// Without any, the body takes the given pitch and stands p[1] above the terrain.
void CAeroplane::setOnTheGround(const double p[3], double heading, double pitch, int32_t mode)
{
    m_iGroundStartMode = mode;
    setOnTheGround(p[0], p[2], heading);
    if (!m_pType->wheels.empty())
        return;
    const CEarth_Terrain& terrain = m_pTerrain ? *m_pTerrain : m_FlatGround;
    m_Body.setOrientation(CDynamicBody::quaternionByYawPitchRoll(heading, pitch, 0));
    m_Body.setPosition(Vec3(p[0], terrain.getHeight(p[0], p[2], nullptr) + p[1], p[2]));
    updateInstruments(0);
}

CImpeller* CAeroplane::getPointerToSiren(int32_t n)
{
    return n >= 1 && n <= static_cast<int32_t>(m_Sirens.size()) ? m_Sirens[static_cast<size_t>(n - 1)].get() : nullptr;
}

void CAeroplane::setSirensEngaged(bool engaged)
{
    m_bSirensEngaged = engaged;
    for (auto& siren : m_Sirens)
        siren->setEngaged(engaged);
}

// Starts wings level at a given speed over the ground. A speed that is not positive and finite
// returns -1 and changes nothing.
int32_t CAeroplane::setInTheFlight(const double p[3], double heading, double speed)
{
    if (!(speed > 0) || !std::isfinite(speed))
        return -1;
    // Retracts the gear if it can be retracted; a fixed gear stays down.
    m_Gear.setGearDnCommand(!m_Gear.isRetractionGear());
    m_Gear.settle();
    m_Controls.init(*m_pType);
    m_Body.setPosition(position(p));
    m_Body.setAngularVelocity(Vec3(0, 0, 0));
    // Before the weight is read below, so that the trim carries the present fuel and load.
    updateMass();
    // Heading is a turn about the upward y axis: 0 faces +x, a quarter turn faces -z.
    const Vec3 forward(std::cos(heading), 0, -std::sin(heading));
    m_Body.setVelocity(forward * speed);
    // Trim: the angle of attack where lift and thrust carry the weight and
    // thrust meets drag, then the throttle that gives that thrust, then the
    // trimmers that zero the moments there (the engine's torque included).
    const double rho = airDensity();
    const double weight = m_Body.getMass() * kGravity;
    m_Wind = windAt(m_Body.getPositionVector());
    {
        const CEarth_Terrain& terrain = m_pTerrain ? *m_pTerrain : m_FlatGround;
        m_dHeightAboveGround = p[1] - terrain.getHeight(p[0], p[2], nullptr);
    }
    double alpha = 0, thrust = 0;
    // Times clAlpha this is roughly the lift gained per radian. It only sizes the steps below; the
    // balance itself comes from calcAerodynamics().
    const double qS = 0.5 * rho * speed * speed * m_pType->wingArea;
    // A fixed number of Newton steps without a convergence test. At 1 m/s or less the loop is
    // skipped, leaving angle and thrust at 0. The propeller wash is taken as 0 here and enters
    // only in trimMoments().
    for (int i = 0; i < 40 && speed > kMinAirspeed; ++i)
    {
        m_Body.setOrientation(CDynamicBody::quaternionByYawPitchRoll(heading, alpha, 0));
        const Vec3 vAir = m_Body.toBody(m_Body.getVelocityVector() - m_Wind);
        const Vec3 aero = m_Body.toWorld(calcAerodynamics(vAir, rho, 0).force);
        const double horizontal = aero.dot(forward);
        // Thrust acts along the body's x axis, so its horizontal share, thrust times cos(alpha),
        // has to cancel the horizontal air force.
        thrust = -horizontal / std::cos(alpha);
        // Positive means too much lift: a surplus of 500 N at 50000 N per radian lowers alpha by
        // 0.01.
        const double residual = aero[1] + thrust * std::sin(alpha) - weight;
        alpha -= residual / (qS * m_pType->clAlpha);
        // About 17 degrees either way, which keeps cos(alpha) well away from 0 and a bad step from
        // running off.
        alpha = CMathematics::limitValue(alpha, -0.3, 0.3);
    }
    m_Body.setOrientation(CDynamicBody::quaternionByYawPitchRoll(heading, alpha, 0));
    const Vec3 vAir = m_Body.toBody(m_Body.getVelocityVector() - m_Wind);
    // Stored now because the instruments at the end read their speeds and angles from it.
    m_AirVelocity_ocs = vAir;
    const double axial = vAir[0] > 0 ? vAir[0] : 0;
    const double perEngine = m_Engines.empty() ? 0 : thrust / static_cast<double>(m_Engines.size());
    for (auto& engine : m_Engines)
        engine->setRunning(engine->calcThrottleForThrust(perEngine, rho, axial), rho, axial);
    // Brings the surfaces to rest first, so that the trimming starts from settled moments.
    m_Controls.settle();
    if (speed > kMinAirspeed)
        trimMoments(vAir, rho);
    resetTimers(true);
    updateInstruments(0);
    return 0;
}

void CAeroplane::trimMoments(const Vec3& vAir, double rho)
{
    // The moments are linear in the trimmers (until a surface reaches its
    // stop): Newton's steps on the three together.
    static constexpr CControlSystem::CONTROL_CHANEL kChannels[3] = {
        CControlSystem::CHANNEL_ROLL, CControlSystem::CHANNEL_YAW, CControlSystem::CHANNEL_PITCH};
    constexpr double kStep = 0.1;
    // The second pass removes what the first left, for instance when a surface met its stop.
    for (int pass = 0; pass < 2; ++pass)
    {
        const Vec3 m0 = calcTrimMoment(vAir, rho);
        double jacobian[3][3]; // moment axis (x roll, y yaw, z pitch) by trimmer
        for (int c = 0; c < 3; ++c)
        {
            const double was = m_Controls.getTrimmer(kChannels[c]);
            // Steps backwards where going up would pass 1: from 0.95 the probe goes to 0.85.
            m_Controls.setTrimmer(kChannels[c], was + kStep <= 1 ? was + kStep : was - kStep);
            // Without this the surfaces would still stand where they were, and the moment would
            // show no change.
            m_Controls.settle();
            const Vec3 m1 = calcTrimMoment(vAir, rho);
            // The travel is read back rather than assumed, in case the trimmer did not take the
            // full step.
            const double moved = m_Controls.getTrimmer(kChannels[c]) - was;
            for (int axis = 0; axis < 3; ++axis)
                jacobian[axis][c] = moved != 0 ? (m1[axis] - m0[axis]) / moved : 0;
            // Put back so that each column holds the effect of one trimmer alone; the next
            // settle() returns the surface.
            m_Controls.setTrimmer(kChannels[c], was);
        }
        double step[3];
        // A trimmer that moves no moment leaves a column of zeros, so the matrix is singular.
        // Trimming then ends with the trimmers at the values this pass began with.
        if (!solve3(jacobian, -m0[0], -m0[1], -m0[2], step))
            break;
        for (int c = 0; c < 3; ++c)
            m_Controls.setTrimmer(kChannels[c], m_Controls.getTrimmer(kChannels[c]) + step[c]);
        m_Controls.settle();
    }
}

Vec3 CAeroplane::calcTrimMoment(const Vec3& vAir, double rho) const
{
    Vec3 force(0, 0, 0), moment(0, 0, 0);
    double wash = 0;
    // Must run before the aerodynamics, which need the wash it fills in. The summed force is not
    // used.
    addEngineForces(vAir, force, moment, wash);
    // The turning parts resist the body's present turn.
    moment -= Math::cross(m_Body.getAngularVelocityVector(), calcRotorAngularMomentum());
    return moment + calcAerodynamics(vAir, rho, wash).moment;
}

void CAeroplane::calcAnglesOfAttackAndSlipInCoG(double& alpha, double& beta) const
{
    calcAirAngles(m_AirVelocity_ocs, alpha, beta);
}

void CAeroplane::calcAirAngles(const Vec3& v, double& alpha, double& beta) const
{
    // Bit for bit the same air gives bit for bit the same angles.
    if (m_AirAngles.known && std::memcmp(m_AirAngles.air.data(), v.data(), sizeof(double) * 3) == 0)
    {
        alpha = m_AirAngles.alpha;
        beta = m_AirAngles.beta;
        return;
    }
    const double speed = v.length();
    // Air velocity (50, -5, 0) gives atan2(5, 50), about 5.7 degrees: the nose points above the
    // path.
    alpha = speed > kMinAirspeed ? std::atan2(-v[1], v[0]) : 0;
    // Rounding could lift the ratio just past 1, where asin gives NaN; the speed test also rules
    // out dividing by 0.
    beta = speed > kMinAirspeed ? std::asin(CMathematics::limitValue(v[2] / speed, -1, 1)) : 0;
}

// Works the angles out once for the present air and notes them, so later requests for the same air
// in the step get them from calcAirAngles() without new trigonometry.
void CAeroplane::noteAnglesOfAttackAndSlip(double& alpha, double& beta)
{
    calcAnglesOfAttackAndSlipInCoG(alpha, beta);
    m_AirAngles = SAirAngles{m_AirVelocity_ocs, alpha, beta, true};
}

void CAeroplane::simulation(double dt)
{
    // A zero, negative, NaN or over-long step is ignored whole; not even the time moves on.
    if (!(dt > 0) || dt > 1)
        return;
    if (m_iPartItem > 0)
    {
        brokenOffPartSimulation(dt);
        return;
    }
    m_Controls.simulation(dt);
    m_Gear.simulateRetraction(dt);
    const double rho = airDensity();
    // Wind, then air velocity, then angles: each needs the one before, and all the forces below
    // rest on them.
    m_Wind = windAt(m_Body.getPositionVector());
    m_AirVelocity_ocs = m_Body.toBody(m_Body.getVelocityVector() - m_Wind);
    const double airspeed = m_AirVelocity_ocs.length();
    // The engines' discs and the airframe meet this air at the same angles.
    double alpha = 0, beta = 0;
    noteAnglesOfAttackAndSlip(alpha, beta);
    m_dDynamicPressure = 0.5 * rho * airspeed * airspeed;
    m_aDynamicPressures[0] = m_dDynamicPressure;
    for (int side = 0; side < 2; ++side)
    {
        // A tip adds its own speed from the body's turn. At 100 m/s with a 10 m span, a yaw rate
        // of 0.2 rad/s gives 99 m/s at the -z tip (index 1) and 101 m/s at the +z tip (index 2).
        const Vec3 tip(0, 0, (side == 0 ? -0.5 : 0.5) * m_pType->wingSpan);
        const double tipSpeed = (m_AirVelocity_ocs + Math::cross(m_Body.getAngularVelocityVector(), tip)).length();
        m_aDynamicPressures[1 + side] = 0.5 * rho * tipSpeed * tipSpeed;
    }
    // The controls have already moved in this step, so this load is felt when they next move.
    m_Controls.setAirLoad(m_dDynamicPressure, getAerodynamicShake());

    const CEarth_Terrain& terrain = m_pTerrain ? *m_pTerrain : m_FlatGround;
    {
        const double* p = m_Body.getPosition();
        m_dHeightAboveGround = p[1] - terrain.getHeight(p[0], p[2], nullptr);
    }
    Vec3 force(0, 0, 0), moment(0, 0, 0);
    for (size_t i = 0; i < m_Engines.size(); ++i)
    {
        const auto& engine = m_Engines[i];
        // Asked engine by engine, after the one before has drawn: with 0.010 kg in the single tank
        // and 0.006 burnt by the first, the second is offered 0.004.
        const double available = engineFuelAvailable(static_cast<int32_t>(i));
        // The propeller meets the air along its axis.
        const double axial = m_AirVelocity_ocs[0] > 0 ? m_AirVelocity_ocs[0] : 0;
        const double burnt = engine->simulation(dt, rho, axial, available);
        drawEngineFuel(static_cast<int32_t>(i), burnt);
    }
    double wash = 0;
    addEngineForces(m_AirVelocity_ocs, force, moment, wash);
    simulateDamage(dt);
    if (m_pPipeline)
        m_pPipeline->simulation(dt);
    if (m_pInjection)
        m_pInjection->simulation(dt);
    // After the burn and before the integration, so the body moves with the mass it now has.
    updateMass();
    const SAeroForces aero = calcAerodynamics(m_AirVelocity_ocs, rho, wash);
    force += aero.force;
    moment += aero.moment;
    m_bStalled = airspeed > kMinAirspeed && alpha > calcStallAngle();

    m_Gear.calcContactForces(m_Body, m_pType->centreOfGravity, terrain, m_Controls, dt, force, moment);
    takeGroundStrikes();
    // The items' forces hold for this step only. Cleared by the step
    // before and given none since, each is zero: the walk would add +0 (as
    // often as there are items; once is the same) and clear what is clear.
    const uint32_t given = CSimpleObject::externalForcesGiven();
    // The count is asked of the class, not of this aeroplane's items, so a force given to another
    // object may also lead to the full walk; that costs time but gives the same sum.
    if (m_bItemForcesClear && given == m_uItemForcesGiven)
    {
        if (std::find(m_ItemExists.get(), m_ItemExists.get() + m_Items.size(), true) != m_ItemExists.get() + m_Items.size())
        {
            // Not idle: adding +0.0 turns a -0.0 into +0.0, as the walk would, which keeps the
            // result bit for bit equal.
            force += Vec3(0.0, 0.0, 0.0);
            moment += Vec3(0.0, 0.0, 0.0);
        }
    }
    else
    {
        for (size_t i = 0; i < m_Items.size(); ++i)
        {
            // A missing item adds nothing but is still cleared, so its old force cannot come back
            // with it.
            if (m_ItemExists[i])
            {
                force += position(m_Items[i]->getExternalForce_ocs());
                moment += position(m_Items[i]->getExternalMoment_ocs());
            }
            m_Items[i]->setExternalForce_ocs(nullptr);
            m_Items[i]->setExternalMoment_ocs(nullptr);
        }
        m_bItemForcesClear = true;
        m_uItemForcesGiven = given;
    }
    m_Body.integrate(force, moment, dt, calcRotorAngularMomentum());
    for (auto& siren : m_Sirens)
        siren->simulation(dt, airspeed);
    // Kept for the next step, where the fuel supply depends on its sign.
    m_dLoadFactor = m_Body.getAcceleration_ocs()[1] / kGravity;

    const bool contact = m_Gear.isAnyContact();
    if (contact)
    {
        // One timer runs while the other is held at 0, so even a single step of contact restarts
        // the flight time.
        m_dInContactTimer += dt;
        m_dInFlightTimer = 0;
    }
    else
    {
        m_dInFlightTimer += dt;
        m_dInContactTimer = 0;
    }
    m_bInFlight = !contact;
    // Dust (or spray on water): the speed (m/s) of the body while it touches
    // the surface, at the surface point below its centre.
    updateDust(contact);
    updateBodyGroundReaction();
    m_dTime += dt;
    updateInstruments(dt);
    simulateSounds(dt);
}

void CAeroplane::updateDust(bool contact)
{
    const CEarth_Terrain& terrain = m_pTerrain ? *m_pTerrain : m_FlatGround;
    const double* p = m_Body.getPosition();
    m_DustPoint[0] = p[0];
    m_DustPoint[1] = terrain.getGeneralSurfaceHeight(p[0], p[2]);
    m_DustPoint[2] = p[2];
    m_dDust = contact ? m_Body.getVelocityVector().length() : 0;
}

void CAeroplane::updateBodyGroundReaction()
{
    const double weight = m_Body.getMass() * kGravity;
    double bearing = 0;
    for (const SContactPoint& point : m_Gear.getContactPoints())
        bearing += point.normal;
    // The share of the weight the contact points bear: 20000 N under a 40000 N aeroplane gives
    // 0.5. A weightless body reads 0.
    m_dBodyGroundReaction = weight > 0 ? bearing / weight : 0.0;
}

double CAeroplane::getDust(double point[3]) const
{
    if (point)
        for (int k = 0; k < 3; ++k)
            point[k] = m_DustPoint[k];
    return m_dDust;
}

// Copies the state into the record and changes nothing in the flight itself. Called after a step
// with its dt, and after a placement with 0.
void CAeroplane::updateInstruments(double dt)
{
    SInstruments& r = m_Instruments;
    const double rho = airDensity();
    // This air velocity dates from the start of the step, while position and attitude are already
    // those at its end.
    const double tas = m_AirVelocity_ocs.length();
    // At half the sea-level density, 0.6125, the factor is about 0.707: 100 m/s true reads as 70.7
    // m/s, or about 255 km/h. Indicated speed is set equal to it.
    const double eas = tas * std::sqrt(rho / 1.225);
    r.m_fTAS = static_cast<float>(tas * 3.6);
    r.m_fEAS = r.m_fIAS = static_cast<float>(eas * 3.6);
    r.m_fMach = static_cast<float>(tas / kSoundSpeed);
    const Vec3 p = m_Body.getPositionVector();
    r.m_fAltitude = static_cast<float>(p[1]);
    const CEarth_Terrain& terrain = m_pTerrain ? *m_pTerrain : m_FlatGround;
    r.m_fRadarAltitude = static_cast<float>(p[1] - terrain.getHeight(p[0], p[2], nullptr));
    r.m_fVerticalSpeed = static_cast<float>(m_Body.getVelocityVector()[1]);
    double yaw, pitch, roll;
    m_Body.getYawPitchRoll(yaw, pitch, roll);
    // The compass turns against the yaw angle: a yaw of 90 degrees gives -90, shown as 270. The
    // turn rate below is negated to match.
    double heading = -yaw * kRadToDeg;
    if (heading < 0)
        heading += 360;
    r.m_fHeading = static_cast<float>(heading);
    r.m_fPitch = static_cast<float>(pitch * kRadToDeg);
    r.m_fRoll = static_cast<float>(roll * kRadToDeg);
    double alpha, beta;
    calcAnglesOfAttackAndSlipInCoG(alpha, beta);
    r.m_fAngleOfAttack = static_cast<float>(alpha * kRadToDeg);
    r.m_fSideSlip = static_cast<float>(beta * kRadToDeg);
    const Vec3& a = m_Body.getAcceleration_ocs();
    r.m_fSlip = static_cast<float>(CMathematics::limitValue(dt > 0 ? -a[2] / kGravity : 0, -1, 1));
    r.m_fLoadFactor = static_cast<float>(dt > 0 ? m_dLoadFactor : 1.0);
    r.m_fTurnRate = static_cast<float>(-m_Body.toWorld(m_Body.getAngularVelocityVector())[1] * kRadToDeg);
    r.m_fAirDensity = static_cast<float>(rho);
    r.m_fFuel = static_cast<float>(fuelOnBoard());
    double flow = 0;
    // These arrays take the first four engines, and the fuel flow sums only those.
    for (size_t i = 0; i < m_Engines.size() && i < 4; ++i)
    {
        CEngine& e = *m_Engines[i];
        flow += e.getFuelFlow();
        r.m_afRPM[i] = static_cast<float>(e.getRPM());
        r.m_afManifold[i] = static_cast<float>(e.getManifoldPressure());
        r.m_afOilTempIn[i] = static_cast<float>(e.getPointerToOilSystem()->temperatureIn);
        r.m_afOilTempOut[i] = static_cast<float>(e.getPointerToOilSystem()->temperatureOut);
        // An engine without a cooling system reads 0.
        r.m_afWaterTemp[i] = e.getPointerToCoolingSystem() ? static_cast<float>(e.getPointerToCoolingSystem()->temperature) : 0.0f;
        r.m_afThrust[i] = static_cast<float>(e.getThrust());
        r.m_aiEngineState[i] = e.getState();
    }
    r.m_fFuelFlow = static_cast<float>(flow * 3600);
    const std::vector<CGearPost>& posts = m_Gear.getGearPosts();
    for (size_t i = 0; i < posts.size() && i < 8; ++i)
    {
        r.m_afGear[i] = static_cast<float>(posts[i].getRetractionPhase());
        r.m_afGearCompression[i] = static_cast<float>(posts[i].getStockCompressionNormalized());
    }
    r.m_fFlaps = static_cast<float>(m_Controls.getFlapsPosition());
    r.m_fAirBrakes = static_cast<float>(m_Controls.getAirBrakesPosition());
    r.m_fCanopy = static_cast<float>(m_Controls.getCanopyPosition());
    for (int c = 0; c < CControlSystem::CHANNEL_COUNT; ++c)
    {
        r.m_afTrimmer[c] = static_cast<float>(m_Controls.getTrimmer(static_cast<CControlSystem::CONTROL_CHANEL>(c)));
        r.m_afSurfaces[c] = static_cast<float>(m_Controls.getSurface(static_cast<CControlSystem::CONTROL_CHANEL>(c)));
    }
    r.m_fBrakeLeft = static_cast<float>(m_Controls.getBrake(0));
    r.m_fBrakeRight = static_cast<float>(m_Controls.getBrake(1));
    r.m_bOnGround = m_bInFlight ? 0 : 1;
    r.m_bInFlight = m_bInFlight ? 1 : 0;
    r.m_bStall = m_bStalled ? 1 : 0;
    r.m_bLights = m_Controls.getLights();
    r.m_dTime = m_dTime;

    // The shared readings, in the record's own units (radians, km/h).
    for (int i = 0; i < 3; ++i)
        r.position[i] = p[i];
    r.heading = heading / kRadToDeg;
    r.altitude = p[1];
    r.pitch = static_cast<float>(pitch);
    r.bank = static_cast<float>(roll);
    r.speed = r.m_fIAS;
    r.tas = tas * 3.6;
    r.eas = r.cas = eas * 3.6;
    r.mach = tas / kSoundSpeed;
    r.vario = m_Body.getVelocityVector()[1];
    r.angleOfAttack = alpha * kRadToDeg;
    r.sideslip = beta * kRadToDeg;
    // Engines beyond the record's room are left out, and entries past engineCount keep their old
    // content.
    r.engineCount = static_cast<int32_t>(std::min<size_t>(m_Engines.size(), SInstruments::MAX_ENGINES));
    r.enginesInfoInitialized = 1;
    for (int i = 0; i < r.engineCount; ++i)
    {
        CEngine& e = *m_Engines[static_cast<size_t>(i)];
        SEngineInstruments& out = r.engines[i];
        out.maxRpm = e.getSpec().rpmMax;
        out.rpm = static_cast<float>(e.getRPM());
        out.ignition = e.getIgnition() ? 1 : 0;
        out.temperature = static_cast<float>(e.getPointerToOilSystem()->temperatureOut);
        out.throttle = static_cast<float>(e.getThrottle());
        out.radiator = static_cast<float>(e.getAxis(ENGINE_AXIS_WATER_RADIATOR));
        out.mixture = static_cast<float>(e.getAxis(ENGINE_AXIS_MIXTURE));
        out.controlMode = 0;
    }
    r.fuel = r.m_fFuel;
    // Follows the same choice of fuel system as fuelOnBoard(), so that content and capacity belong
    // together.
    r.fuelCapacity = static_cast<float>(m_bClassicFuel ? m_Fuel.getFuelSystemCapacity()
                                                       : (m_pPipeline ? m_pPipeline->getCapacity() : 0));
    r.overload = r.m_fLoadFactor;
    r.wind = m_Wind.length();
}

namespace
{
// Asks for an object's bytes from one of its members to its end.
template <typename TObject>
void askTail(CLineAsks& asks, const TObject* object, const void* from)
{
    // from must lie inside the object. The end is that of the pointer's own type, so members added
    // by a derived class are not covered.
    asks.addBetween(from, object + 1);
}
} // namespace

// The ranges rest on the order in which the members are declared: moving one past m_DrawArguments,
// or past the slots, takes it out of what is asked for.
void CAeroplane::prefetchObjectLines(CLineAsks& asks) const
{
    // What every step reads lies before the draw arguments, and in the
    // cockpit's instruments after them up to the payload lists' slots; of
    // the release requests every step reads the heads, not the slots. The
    // members after the cockpit's are touched on placements, repairs and
    // commands only.
    const SPayloadLists& lists = m_Cockpit.getPayloadLists();
    const SReleaseRequest& bombs = m_Cockpit.getBombReleaseRequest();
    const SReleaseRequest& rockets = m_Cockpit.getRocketLaunchRequest();
    asks.addBetween(this, &m_DrawArguments);
    m_DrawArguments.prefetchReadLines(asks);
    asks.addBetween(&m_Cockpit, lists.m_aBombSlots);
    asks.addBetween(&bombs, bombs.m_aSlots);
    asks.addBetween(&rockets, rockets.m_aSlots);
}

// Covers the separate blocks that prefetchObjectLines() does not reach: engines, carriages with
// their guns and belts, and the arrays behind the vectors.
void CAeroplane::prefetchForNextStep(CLineAsks& asks) const
{
    for (const std::unique_ptr<CEngine>& engine : m_Engines)
        if (engine)
            engine->prefetchStepLines(asks);
    // Of a carriage and its gun, from the performance's tail on: what the
    // carriage's step reads (from the gun-position argument, its keys and
    // the moving sound, to the state and sounds at the object's end) and
    // what a gun's step that does not fire and the aircraft's tick read
    // (from the safety-lock argument, the other arguments, the sound
    // index, the trigger travel and the cooling, to the state after the
    // performance). The poses and the rest of the performance before those
    // are read only as a gun moves, fires or cocks.
    for (const CCarriage* carriage : m_Carriages)
    {
        askTail(asks, carriage, &carriage->getPerformance().gunPositionArg);
        if (const CGun* gun = carriage->getGun())
        {
            askTail(asks, gun, &gun->getPerformance().safetyLockArg);
            // The rounds left are counted from the belt's kept count.
            if (const CAmmunitionBelt* belt = gun->getAmmunitionBelt())
                asks.add(belt, sizeof(CAmmunitionBelt));
        }
    }
    const std::vector<CGearPost>& posts = m_Gear.getGearPosts();
    asks.add(posts.data(), posts.size() * sizeof(CGearPost));
    const std::vector<SContactPoint>& contacts = m_Gear.getContactPoints();
    asks.add(contacts.data(), contacts.size() * sizeof(SContactPoint));
    // Of the parts, the list and which exist: the tick walks the list and
    // the life checks which exist, and reads the parts' own lines only as
    // they are hit or break off.
    asks.add(m_Items.data(), m_Items.size() * sizeof(CSimpleObject*));
    asks.add(m_ItemExists.get(), m_Items.size());
}

// The widest open cowl of all engines counts. There is no shake up to half open or up to the
// pressure limit.
CShake CAeroplane::getCowlFlapsShake() const
{
    constexpr double kShakePressure = 2500; // Pa
    double opening = 0;
    for (const std::unique_ptr<CEngine>& engine : m_Engines)
        opening = std::fmax(opening, engine->getAxis(ENGINE_AXIS_INLET_COWL));
    if (opening <= 0.5 || m_dDynamicPressure <= kShakePressure)
        return CShake();
    // Cowls at 0.75 and a pressure of 10000 Pa give 0.25 * 2 * 0.5 * 0.3 = 0.075. The pressure's
    // share stops growing at 20000 Pa, so a fully open cowl reaches 0.3.
    const double amplitude = (opening - 0.5) * 2 * std::fmin(m_dDynamicPressure / 20000.0, 1.0) * 0.3;
    return CShake(amplitude, 12.0);
}
} // namespace Kestrin

namespace Kestrin
{
double CAeroplane::getLightLevel(int32_t i) const
{
    const uint8_t lights = m_Controls.getLights();
    if (i == 0)
        return (lights & CPilot::LIGHT_NAVIGATION) ? 1.0 : 0.0;
    if (i == 1)
        return (lights & CPilot::LIGHT_LANDING) ? 1.0 : 0.0;
    return 0.0;
}

// Indicators are numbered 1 to 12, and any other number reads 0.
double CAeroplane::getIndicatorValue(int32_t n) const
{
    return n >= 1 && n <= 12 ? m_aIndicators[n - 1] : 0.0;
}

void CAeroplane::setIndicatorValue(int32_t n, double value)
{
    // Numbers outside 1 to 12 are ignored. NaN is tested for first, because std::clamp would pass
    // it through; it is stored as 0.
    if (n >= 1 && n <= 12)
        m_aIndicators[n - 1] = value == value ? std::clamp(value, 0.0, 1.0) : 0.0;
}
} // namespace Kestrin
