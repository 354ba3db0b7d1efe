/*
 * Fuel moves through a network of numbered elements and pipes that this code builds, checks, fills
 * and then drains. Elements and pipes are stored first, assembleSystem checks that they refer to
 * each other correctly, and init fills the tanks and refuses to run before that. From then on the
 * tanks' kilograms are the shared state: drawFuel and simulation lower them, setQuantity and
 * filling spread them anew. What an engine gets depends on a walk of the network made afresh on
 * each request, so a tap or selector change takes effect at the next draw.
 */
#include "platform/physics/PipelineSystem.h"

#include "platform/physics/DebugInfo.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace Kestrin
{
namespace
{
// createAutoController returns this when a controller is already present.
constexpr int32_t kNotExists = 5;
constexpr int32_t kNotInitialized = 12;
constexpr int32_t kBadParameter = 20;
constexpr int32_t kDuplicate = 26;
constexpr const char kCreateElement[] = "Kestrin::CPipelineSystem::createElement";
// The leak (kg/s) shown at full intensity.
constexpr double kFullLeakRate = 0.1;
// What an engine can take from an unlimited system in one step.
constexpr double kUnlimitedFuel = 1e9;

// Splits the kinds into those that must come with a description and those that must come without
// one; createElement enforces both sides.
bool carriesDescription(int32_t kind)
{
    return kind != PIPELINE_FITTING && kind != PIPELINE_DOCKING_STATION;
}

// Kilograms a full tank holds, as litres times kg per litre: 100 l at 0.72 gives 72 kg. The cast
// yields null for a missing description or one of another type, and the capacity is then 0.
double tankCapacity(const CPipelineSystem::SElement& tank, double density)
{
    const auto* spec = dynamic_cast<const CTankDescription*>(tank.m_pDescription.get());
    return spec ? spec->getVolume() * density : 0;
}

// Separates the drop tanks from the internal ones. An element without a tank description counts as
// not droppable.
bool isDroppable(const CPipelineSystem::SElement& tank)
{
    const auto* spec = dynamic_cast<const CTankDescription*>(tank.m_pDescription.get());
    return spec && spec->isDroppable();
}
} // namespace

// emplace leaves an existing entry alone, so a repeated state keeps its first configuration and
// only the error comes back.
int32_t CPipelineAutoController::addState(AEROPLANE_STATE state, const CPipelineSystemControlsConfiguration& configuration)
{
    if (!m_States.emplace(state, configuration).second)
        return CDebugInfo::errorMessage(kDuplicate, true, true, __LINE__, "Kestrin::CPipelineAutoController::addState",
                                        "State %i already exists!", static_cast<int32_t>(state));
    return 0;
}

// All checks run before anything is stored, so a rejected element leaves the map as it was. Later
// code relies on the description check when it casts a tank's or selector's description without
// testing it.
int32_t CPipelineSystem::createElement(const SPipelineSystemElement& element)
{
    if (element.m_iKind < PIPELINE_FITTING || element.m_iKind > PIPELINE_ENGINE_FUEL_PORT)
        return CDebugInfo::errorMessage(kBadParameter, true, true, __LINE__, kCreateElement,
                                        "Unknown Element kind = %i! (Element #%i)", element.m_iKind, element.m_iNumber);
    // A kind that carries a description needs one that accepts the kind; for the other kinds even
    // a valid description is refused.
    const bool fits = carriesDescription(element.m_iKind)
                          ? element.m_pDescription != nullptr && element.m_pDescription->fitsKind(element.m_iKind)
                          : element.m_pDescription == nullptr;
    if (!fits)
        return CDebugInfo::errorMessage(kBadParameter, true, true, __LINE__, kCreateElement,
                                        "The Description does not fit the Element kind = %i! (Element #%i)",
                                        element.m_iKind, element.m_iNumber);
    // The number is the map key that pipes, ports and selector joins use to name the element, so
    // it must be unique. Negative values stay free to mean "none". A negative number gives 20, a
    // repeated one 26.
    if (element.m_iNumber < 0 || m_Elements.count(element.m_iNumber))
        return CDebugInfo::errorMessage(element.m_iNumber < 0 ? kBadParameter : kDuplicate, true, true, __LINE__,
                                        kCreateElement, "Element #%i can not be created twice or below 0!",
                                        element.m_iNumber);
    // operator[] adds a fresh entry here, because the number was just shown to be absent.
    SElement& stored = m_Elements[element.m_iNumber];
    stored.m_iKind = element.m_iKind;
    stored.m_iNumber = element.m_iNumber;
    stored.m_Name = element.m_Name;
    // The element owns a clone and a copy of the connection, so the caller may release both of its
    // own after the call.
    if (element.m_pDescription)
        stored.m_pDescription = element.m_pDescription->clone();
    if (element.m_pConnection)
        stored.m_Connection = *element.m_pConnection;
    return 0;
}

// Only the shape of the pipe is checked here. Its ends may name elements that are created later;
// assembleSystem looks them up.
int32_t CPipelineSystem::createPipe(const CPipelineSystemBranchDescription& branch, const SPipeInstalation& instalation)
{
    if (!branch.hasGeometry() || instalation.m_Ends[0].m_iElement < 0 || instalation.m_Ends[1].m_iElement < 0)
        return CDebugInfo::errorMessage(kBadParameter, true, true, __LINE__, "Kestrin::CPipelineSystem::createPipe",
                                        "Invalalid parameters");
    m_Pipes.push_back({branch, instalation});
    // The new pipe has unchecked ends, so init is blocked until assembleSystem has passed again.
    m_bAssembled = false;
    return 0;
}

// Quantities are stored in kilograms, so a new density changes the tanks' capacities but not the
// fuel already in them. The negated test also turns away NaN.
int32_t CPipelineSystem::initDensity(double density)
{
    if (!(std::isfinite(density) && density > 0))
        return CDebugInfo::errorMessage(kBadParameter, true, true, __LINE__, "Kestrin::CPipelineSystem::initDensity",
                                        "Invalalid parameters");
    m_dDensity = density;
    return 0;
}

// References are checked here and not at creation, so that elements and pipes can be added in any
// order. The first broken reference ends the check.
int32_t CPipelineSystem::assembleSystem()
{
    const char* const function = "Kestrin::CPipelineSystem::assembleSystem";
    // Pipes have no number of their own; the report counts them from 1 in the order they were
    // created.
    for (size_t i = 0; i < m_Pipes.size(); ++i)
        for (const SPipeConnect& end : m_Pipes[i].m_Instalation.m_Ends)
            if (!m_Elements.count(end.m_iElement))
                return CDebugInfo::errorMessage(kBadParameter, true, true, __LINE__, function,
                                                "Pipe #%i: Element #%i does not exist!", static_cast<int32_t>(i + 1),
                                                end.m_iElement);
    for (auto& [number, element] : m_Elements)
    {
        if (element.m_iKind == PIPELINE_TANK_PORT && !findTank(element.m_Connection.m_iTank))
            return CDebugInfo::errorMessage(kBadParameter, true, true, __LINE__, function,
                                            "Tank Port #%i: Tank #%i does not exist!", number,
                                            element.m_Connection.m_iTank);
        if (element.m_iKind == PIPELINE_ENGINE_FUEL_PORT && element.m_Connection.m_iEngine < 1)
            return CDebugInfo::errorMessage(kBadParameter, true, true, __LINE__, function,
                                            "Engine Fuel Port #%i has no Engine!", number);
        // Each assembly puts a selector back to its first state, dropping an earlier
        // setSelectorState. With no states it gets -1, which matches no entry in reachableTanks,
        // so nothing passes through.
        if (element.m_iKind == PIPELINE_SELECTOR)
        {
            const auto* selector = static_cast<const CSelectorDescription*>(element.m_pDescription.get());
            element.m_iState = selector->getStates().empty() ? -1 : selector->getStates().begin()->first;
        }
    }
    m_bAssembled = true;
    return 0;
}

int32_t CPipelineSystem::init(const CPipelineSystemDescription& description, bool reset)
{
    if (!m_bAssembled)
        return CDebugInfo::errorMessage(kNotInitialized, true, true, __LINE__, "Kestrin::CPipelineSystem::init",
                                        "The Pipeline System is not assembled!");
    m_Description = description;
    // Without reset, a drop tank keeps its quantity, leak and fire, while internal tanks are
    // filled and restored in either case.
    for (auto& [number, element] : m_Elements)
        if (element.m_iKind == PIPELINE_TANK && (reset || !isDroppable(element)))
        {
            element.m_dQuantity = tankCapacity(element, m_dDensity);
            element.m_dLeak = 0;
            element.m_dFire = 0;
        }
    m_bInitialized = true;
    return 0;
}

int32_t CPipelineSystem::createAutoController()
{
    if (m_pAutoController)
        return kNotExists;
    m_pAutoController = std::make_unique<CPipelineAutoController>();
    return 0;
}

double CPipelineSystem::getQuantity() const
{
    double quantity = 0;
    for (const auto& [number, element] : m_Elements)
        if (element.m_iKind == PIPELINE_TANK)
            quantity += element.m_dQuantity;
    return quantity;
}

double CPipelineSystem::getCapacity() const
{
    double capacity = 0;
    for (const auto& [number, element] : m_Elements)
        if (element.m_iKind == PIPELINE_TANK)
            capacity += tankCapacity(element, m_dDensity);
    return capacity;
}

double CPipelineSystem::getInternalCapacity() const
{
    double capacity = 0;
    for (const auto& [number, element] : m_Elements)
        if (element.m_iKind == PIPELINE_TANK && !isDroppable(element))
            capacity += tankCapacity(element, m_dDensity);
    return capacity;
}

// A dry tank adds nothing here even if it is holed, while isNeedToRepair still counts it.
double CPipelineSystem::getLeak() const
{
    double leak = 0;
    for (const auto& [number, element] : m_Elements)
        if (element.m_iKind == PIPELINE_TANK && element.m_dQuantity > 0)
            leak += element.m_dLeak;
    return leak;
}

// Gives each internal tank the same fill fraction. With capacities of 100 and 300 kg, an amount of
// 200 gives a share of 0.5, so 50 and 150 kg. Drop tanks are left as they are.
void CPipelineSystem::setQuantity(double amount, const double* density)
{
    // The density must be set before the capacity is computed, since both the limit and the shares
    // depend on it. An unusable value keeps the old density.
    if (density && std::isfinite(*density) && *density > 0)
        m_dDensity = *density;
    const double capacity = getInternalCapacity();
    // With no internal capacity the share is 0, which avoids dividing by zero.
    const double share = capacity > 0 ? std::clamp(amount, 0.0, capacity) / capacity : 0.0;
    for (auto& [number, element] : m_Elements)
        if (element.m_iKind == PIPELINE_TANK && !isDroppable(element))
            element.m_dQuantity = share * tankCapacity(element, m_dDensity);
}

// Also checks the kind, so the number of a pump or port gives null just as an unknown number does.
CPipelineSystem::SElement* CPipelineSystem::findTank(int32_t tank)
{
    const auto found = m_Elements.find(tank);
    return found != m_Elements.end() && found->second.m_iKind == PIPELINE_TANK ? &found->second : nullptr;
}

const CPipelineSystem::SElement* CPipelineSystem::findTank(int32_t tank) const
{
    const auto found = m_Elements.find(tank);
    return found != m_Elements.end() && found->second.m_iKind == PIPELINE_TANK ? &found->second : nullptr;
}

uint32_t CPipelineSystem::getNumTanks() const
{
    uint32_t count = 0;
    for (const auto& [number, element] : m_Elements)
        count += element.m_iKind == PIPELINE_TANK ? 1 : 0;
    return count;
}

int32_t CPipelineSystem::getTankItemID(int32_t tank) const
{
    const SElement* found = findTank(tank);
    return found ? found->m_Connection.m_iItem : -1;
}

// An unknown tank is ignored. A rate that is negative or not finite is stored as 0, so simulation
// can never add fuel through a leak.
void CPipelineSystem::setTankLeak(int32_t tank, double rate)
{
    if (SElement* found = findTank(tank))
        found->m_dLeak = std::isfinite(rate) && rate > 0 ? rate : 0;
}

void CPipelineSystem::setTankFire(int32_t tank, double level)
{
    if (SElement* found = findTank(tank))
        found->m_dFire = std::isfinite(level) ? std::clamp(level, 0.0, 1.0) : 0;
}

int32_t CPipelineSystem::setTapOpen(int32_t tap, bool open)
{
    const auto found = m_Elements.find(tap);
    if (found == m_Elements.end() || found->second.m_iKind != PIPELINE_TAP)
        return kBadParameter;
    found->second.m_bOpen = open;
    return 0;
}

// The state must be one of the selector's own; a refused state leaves the present one in force.
// The cast needs no test because the kind was checked just before.
int32_t CPipelineSystem::setSelectorState(int32_t selector, int32_t state)
{
    const auto found = m_Elements.find(selector);
    if (found == m_Elements.end() || found->second.m_iKind != PIPELINE_SELECTOR)
        return kBadParameter;
    const auto* spec = static_cast<const CSelectorDescription*>(found->second.m_pDescription.get());
    if (!spec->getStates().count(state))
        return kBadParameter;
    found->second.m_iState = state;
    return 0;
}

// Rebuilds the member map on each call and returns a reference to it, so the contents change under
// a caller who holds it across calls. Tanks are taken in rising number, and where several share an
// argument the first one keeps it; later ones use up no ordinal.
const std::map<int32_t, SPipelineVFX>& CPipelineSystem::getVFX()
{
    m_VFX.clear();
    int32_t ordinals[2] = {0, 0};
    for (const auto& [number, element] : m_Elements)
    {
        if (element.m_iKind != PIPELINE_TANK)
            continue;
        const auto* spec = static_cast<const CTankDescription*>(element.m_pDescription.get());
        // The leak is scaled to 0..1: 0.05 kg/s shows as 0.5, and 0.3 kg/s is capped at 1. An
        // empty tank shows none, but its record is still made.
        const double leak = element.m_dQuantity > 0 ? std::min(element.m_dLeak / kFullLeakRate, 1.0) : 0.0;
        if (spec->m_iLeakArgIdx >= 0 && !m_VFX.count(spec->m_iLeakArgIdx))
            m_VFX[spec->m_iLeakArgIdx] = {1, ordinals[0]++, element.m_Connection.m_iItem, leak};
        if (spec->m_iFireArgIdx >= 0 && !m_VFX.count(spec->m_iFireArgIdx))
            m_VFX[spec->m_iFireArgIdx] = {2, ordinals[1]++, element.m_Connection.m_iItem, element.m_dFire};
    }
    return m_VFX;
}

// Visits are remembered per pair, not per element, because what a selector lets through depends on
// the side it was entered from. The same selector may thus be crossed again from another
// neighbour. The pairs are finite in number, so loops in the piping still end.
std::vector<int32_t> CPipelineSystem::reachableTanks(int32_t engine) const
{
    // Breadth first from the engine's ports; a visit is (element, the element it came from).
    std::vector<std::pair<int32_t, int32_t>> queue;
    for (const auto& [number, element] : m_Elements)
        if (element.m_iKind == PIPELINE_ENGINE_FUEL_PORT && element.m_Connection.m_iEngine == engine)
            queue.emplace_back(number, -1);
    std::set<std::pair<int32_t, int32_t>> seen(queue.begin(), queue.end());
    std::set<int32_t> tanks;
    const auto visit = [&](int32_t to, int32_t from) {
        if (seen.insert({to, from}).second)
            queue.emplace_back(to, from);
    };
    // The loop goes by index because visit appends to the queue while it runs, which could
    // invalidate iterators. The pair is copied out below for the same reason.
    for (size_t head = 0; head < queue.size(); ++head)
    {
        const auto [number, from] = queue[head];
        const SElement& element = m_Elements.at(number);
        if (element.m_iKind == PIPELINE_TANK)
        {
            tanks.insert(number);
            // Into the tank and out through its other ports.
            for (const auto& [other, port] : m_Elements)
                if (port.m_iKind == PIPELINE_TANK_PORT && port.m_Connection.m_iTank == number)
                    visit(other, number);
            continue;
        }
        // A tank port leads both into its tank and, further down, along its pipes, so fuel can
        // pass from one tank through another to the engine.
        if (element.m_iKind == PIPELINE_TANK_PORT)
            if (findTank(element.m_Connection.m_iTank))
                visit(element.m_Connection.m_iTank, number);
        // The walk may arrive at an air port or a closed tap but does not go on from it.
        if (element.m_iKind == PIPELINE_AIR_PORT || (element.m_iKind == PIPELINE_TAP && !element.m_bOpen))
            continue;
        for (const SPipe& pipe : m_Pipes)
            for (int end = 0; end < 2; ++end)
            {
                if (pipe.m_Instalation.m_Ends[end].m_iElement != number)
                    continue;
                // Pipes have no direction: whichever end matches, the walk goes on to the opposite
                // one.
                const int32_t next = pipe.m_Instalation.m_Ends[1 - end].m_iElement;
                // Turning straight back to where the walk came from is not a path.
                if (!m_Elements.count(next) || next == from)
                    continue;
                if (element.m_iKind == PIPELINE_SELECTOR && from >= 0)
                {
                    // A selector passes between the elements its present state joins.
                    const auto* selector = static_cast<const CSelectorDescription*>(element.m_pDescription.get());
                    const auto state = selector->getStates().find(element.m_iState);
                    bool joined = false;
                    // Both neighbours must stand in the same list. With lists {3, 7} and {4, 8}, a
                    // walk coming from 3 goes on to 7 but not to 4 or 8.
                    if (state != selector->getStates().end())
                        for (const auto& list : state->second.m_Connections)
                            joined = joined || (std::count(list.begin(), list.end(), from) &&
                                                std::count(list.begin(), list.end(), next));
                    if (!joined)
                        continue;
                }
                visit(next, number);
            }
    }
    // The set yields each tank once, in rising number, even if several ports or routes lead to it;
    // getAvailableFuel would otherwise count its fuel twice.
    return std::vector<int32_t>(tanks.begin(), tanks.end());
}

// The unlimited setting comes after the search, so an engine cut off from every tank still gets
// nothing. A load factor of exactly 0 does not count as negative.
double CPipelineSystem::getAvailableFuel(int32_t engine, double loadFactor) const
{
    if (loadFactor < 0 && !m_bOmnidirectional)
        return 0;
    const std::vector<int32_t> tanks = reachableTanks(engine);
    if (tanks.empty())
        return 0;
    if (m_bUnlimited)
        return kUnlimitedFuel;
    double available = 0;
    for (int32_t tank : tanks)
        available += m_Elements.at(tank).m_dQuantity;
    return available;
}

// Returns what was really delivered, which may be less than kg. The tanks are emptied one after
// another, not evenly: asking 60 kg of tanks with 30 and 50 takes 50 from the fuller, then 10 from
// the other.
double CPipelineSystem::drawFuel(int32_t engine, double kg, double loadFactor)
{
    if (!(kg > 0) || getAvailableFuel(engine, loadFactor) <= 0)
        return 0;
    // Unlimited fuel is granted in full and the tanks stay untouched; simulation likewise stops
    // the leaks.
    if (m_bUnlimited)
        return kg;
    std::vector<int32_t> tanks = reachableTanks(engine);
    std::sort(tanks.begin(), tanks.end(), [this](int32_t a, int32_t b) {
        return m_Elements.at(a).m_dQuantity > m_Elements.at(b).m_dQuantity;
    });
    double given = 0;
    for (int32_t tank : tanks)
    {
        SElement& element = m_Elements.at(tank);
        const double take = std::min(kg - given, element.m_dQuantity);
        element.m_dQuantity -= take;
        given += take;
        if (given >= kg)
            break;
    }
    return given;
}

void CPipelineSystem::simulation(double dt)
{
    if (m_bUnlimited || !(dt > 0))
        return;
    // A step can ask for more than is left: 0.1 kg/s over 20 s is 2 kg, and a tank with 1.5 kg
    // ends at 0, not below.
    for (auto& [number, element] : m_Elements)
        if (element.m_iKind == PIPELINE_TANK)
            element.m_dQuantity = std::max(0.0, element.m_dQuantity - element.m_dLeak * dt);
}
namespace
{
// Hits kept per kind; the oldest go first.
constexpr size_t kKeptHits = 64;

// Shared by both kinds of hit, each with its own list. The part must equal an element's name
// exactly; null is turned away first because it can't be compared with a std::string.
template <class T>
int32_t keepHit(const std::map<int32_t, CPipelineSystem::SElement>& elements, const char* part, const T& hit,
                std::vector<std::pair<std::string, T>>& hits)
{
    if (!part)
        return 20;
    const bool known = std::any_of(elements.begin(), elements.end(),
                                   [part](const auto& entry) { return entry.second.m_Name.getText() == part; });
    if (!known)
        return 20;
    // Room is made before adding, so a list never grows beyond 64 and stays in order of arrival.
    if (hits.size() >= kKeptHits)
        hits.erase(hits.begin());
    hits.emplace_back(part, hit);
    return 0;
}
} // namespace

int32_t CPipelineSystem::directHit(const char* part, const SDirectHitToArmored& hit)
{
    return keepHit(m_Elements, part, hit, m_DirectHits);
}

int32_t CPipelineSystem::explosionHit(const char* part, const SExplosionHitToArmored& hit)
{
    return keepHit(m_Elements, part, hit, m_ExplosionHits);
}

// --- field maintenance ---

double CPipelineSystem::getFillingCapacity() const
{
    double room = 0;
    for (const auto& [number, element] : m_Elements)
        if (element.m_iKind == PIPELINE_TANK && !isDroppable(element))
            room += std::max(tankCapacity(element, m_dDensity) - element.m_dQuantity, 0.0);
    return room;
}

// The added fuel goes through setQuantity, which levels all internal tanks and cuts off the
// excess. With capacities of 100 and 300 kg holding 100 and 0, adding 100 leaves 50 and 150, so
// the first tank ends with less than before.
void CPipelineSystem::filling(double amount)
{
    double internal = 0;
    for (const auto& [number, element] : m_Elements)
        if (element.m_iKind == PIPELINE_TANK && !isDroppable(element))
            internal += element.m_dQuantity;
    if (std::isfinite(amount) && amount > 0)
        setQuantity(internal + amount, nullptr);
}

// Fires are only ever lowered: level 0.3 turns 0.8 into 0.3 and leaves 0.1 alone. A level that is
// not finite counts as 0 and puts them all out.
void CPipelineSystem::fireExtinguish(double level)
{
    const double limit = std::isfinite(level) ? std::clamp(level, 0.0, 1.0) : 0.0;
    for (auto& [number, element] : m_Elements)
        if (element.m_iKind == PIPELINE_TANK)
            element.m_dFire = std::min(element.m_dFire, limit);
}

bool CPipelineSystem::isNeedToRepair() const
{
    for (const auto& [number, element] : m_Elements)
        if (element.m_iKind == PIPELINE_TANK && element.m_dLeak > 0)
            return true;
    return false;
}

// The share is what remains of each leak, relative to its present size: 0.25 turns 0.08 kg/s into
// 0.06, and a second call shrinks it further. A value of 1 or more gives exactly 0, which is what
// isNeedToRepair tests for; one that is not finite changes nothing.
void CPipelineSystem::repair(double value)
{
    const double share = std::isfinite(value) ? std::clamp(1.0 - value, 0.0, 1.0) : 1.0;
    for (auto& [number, element] : m_Elements)
        if (element.m_iKind == PIPELINE_TANK)
            element.m_dLeak = share > 0 ? element.m_dLeak * share : 0.0;
}
} // namespace Kestrin
