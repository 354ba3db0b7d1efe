/*
 * Builds an aircraft's fuel system from its FUEL_SYSTEM config block and, separately, gathers leak
 * and fire effects from single tank blocks. readFuelSystem goes over the inner blocks twice and
 * then over the block's own keys, because some elements can only be made once the tanks exist. A
 * builder checks its keys, fills a description and a connection, converts the position to the axes
 * of a part and hands both to the pipeline system held in the shared context. A failed block does
 * not stop the reading of the next one, but a single failure is enough to close the whole system
 * again at the end.
 */
#include "aircraft/FuelSystemBlocks.h"

#include "aircraft/BlockValues.h"
#include "aircraft/CockpitBlocks.h"
#include "aircraft/DataFileBlocks.h"
#include "aircraft/PlaneMessages.h"
#include "aircraft/PlaneTypeData.h"

#include "platform/common/CfgReader.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Filters.h"
#include "platform/physics/PipelineSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// Function name put into the messages of the helpers that are not given one of their own; the
// others take theirs from PlaneFunction.
constexpr const char* kFn = PlaneFunction::kInitFuelSystem;
constexpr const char kFuelSystemBlock[] = "FUEL_SYSTEM";
// "Volume" is litres; the second size of a "Pipe" millimetres.
constexpr double kVolumeScale = 0.001;
// Kept in float so that the product with the float read from the config is formed in single
// precision: 25 mm becomes 0.025f.
constexpr float kPipeScale = 0.001f;
// The flow model's time unit: a millisecond, in hours.
constexpr double kTimeScale = 1.0 / 3600000.0;
// Largest difference per axis at which two placements of one element still count as the same; it
// only has to absorb rounding, because both come from the same "Position" key.
constexpr double kSamePosition = 1e-9;

using Rule = SCFGVariableRule;

// The block's own keys and the tank's keys: shared by every aircraft.
Rule g_SystemRules[] = {
    {"Pipe", 6, 1, 0, 0},          {"Fitting", 5, 0, 0, 0},       {"DockingStation", 5, 0, 0, 0},
    {"BingoFuel", 1, 1, 1, 0},     {"Filling", 0, 2, 0, 0},       {"ReFuelFlow", 1, 1, 1, 0},
    {"DefaultDensity", 1, 1, 1, 0}, {"DropTankByBombsControl", 1, 0, 1, 0}, {nullptr, 0, 0, 0, 0},
};
// createTank and initNetTank both check against this table, so a key added or tightened here
// changes both readers. The first number of a row is the count of values the readers take from
// that key, for instance 4 for "Volume_CoG": a volume and three coordinates.
Rule g_TankRules[] = {
    {"Name", 1, 0, 1, 0},          {"Virtual", 1, 0, 1, 0},         {"Collision", 1, 0, 0, 0},
    {"AttachToItem", 1, 0, 1, 0},  {"Volume_CoG", 4, 1, 0, 0},      {"InletPoint", 1, 0, 1, 0},
    {"DockingStations", 2, 0, 1, 0}, {"DropCommandID", 1, 0, 1, 0}, {"ControlID", 1, 0, 1, 0},
    {"ControlPosition", 2, 0, 1, 0}, {"Protector", 1, 0, 1, 0},     {"FireRate", 1, 0, 1, 0},
    {"FireImpactGLoad", 1, 0, 1, 0}, {"FireImpactProbability", 1, 0, 1, 0}, {"FireInCockpit", 1, 0, 1, 0},
    {"LeakArgIdx", 1, 0, 1, 0},    {"FireArgIdx", 1, 0, 1, 0},      {nullptr, 0, 0, 0, 0},
};
// The keys a virtual tank may carry.
constexpr const char* kVirtualTankKeys[] = {"Name", "Virtual", "AttachToItem", "Volume_CoG", "DockingStations", "Protector"};

// GetVarID answers 0 for a match, in the manner of strcmp, so the test is turned round here to
// read as a condition.
bool keyIs(const CFGREADER& block, int32_t i, const char* key)
{
    return block.GetVarID(i, key) == 0;
}

// The index is not tested against the number of values on the line, so the key's value count has
// to be checked before this is called. The pointer leads into the config's own value and is not to
// be kept beyond it.
const char* textAt(const CFGVARIABLE& var, int i)
{
    return var.apVal[i]->Text;
}

// Takes values 0 to 2 of the line, so it suits keys that consist of one vector. Lines with a
// vector further along, such as "Fitting", are read by their own loops.
void readVector(const CFGVARIABLE& var, double out[3])
{
    for (int c = 0; c < 3; ++c)
        out[c] = floatAt(var, c);
}

// The comparison is exact, without a tolerance. storePosition relies on it to recognise a
// connection that has no position yet, and the builders use it to reject a direction without
// length.
bool isZero(const double v[3])
{
    return v[0] == 0 && v[1] == 0 && v[2] == 0;
}

// The first failure is kept.
void keep(int32_t& result, int32_t code)
{
    // The argument is evaluated before the call, so in keep(result, f()) the function f runs even
    // after an earlier failure. That is how the loops go on and report further errors while the
    // code of the first one survives: 5 followed by 7 stays 5.
    if (result == 0 && code != 0)
        result = code;
}

// Elements give only a volume, while a branch needs two sizes, so one dimension computed from the
// volume serves as both. A "Volume" of 2 litres goes into the calculation as 0.002 cubic metres.
int32_t readVolume(const CFGVARIABLE& var, Kestrin::CPipelineSystemBranchDescription& branch)
{
    const double d = Kestrin::CMathematics::calcIsometricCylinderDimension(floatAt(var, 0) * kVolumeScale);
    return branch.initGeometry(d, d);
}

// A type or unit text the engine does not know.
int32_t unknownText(const char* what, const char* text)
{
    return CDebugInfo::errorMessage(PlaneResult::kUnknownName, true, true, __LINE__, kFn, PlaneText::kUnknownText,
                                    blockPrefix(), what, text);
}

// A position that init rejects is not added, so the element's list holds accepted positions only,
// in the order of the calls.
int32_t addPosition(Kestrin::SControlledElement& element, double a, double b)
{
    Kestrin::CControlPosition position;
    const int32_t result = position.init(a, b);
    if (result == 0)
        element.addControlPosition(position);
    return result;
}

// Gives -1 both for a name the map does not know and for a known convex whose part index is
// negative; callers treat the two alike as a missing convex.
int32_t convexPart(const TPlaneCollisionMap& map, const std::string& name)
{
    const auto found = map.find(name);
    return found != map.end() && found->second.itemIdx >= 0 ? found->second.itemIdx : -1;
}

// A tank's convexes onto one part (part: -1, or the "AttachToItem" part).
int32_t resolveTankConvexes(const TPlaneCollisionMap& map, const std::vector<std::string>& convexes, int32_t& part,
                            const char* function)
{
    // part is input and output. Starting at -1 with convexes on parts 3, 3 and 5, the first sets
    // part to 3, the second agrees and the third is reported. An empty list leaves part as it was
    // and returns 0.
    int32_t result = 0;
    // Has to be noted before the loop, since part also becomes 0 or more once the first convex has
    // set it. Together with the empty first it tells which of the two mismatch messages applies.
    const bool attached = part >= 0;
    std::string first;
    for (const std::string& convex : convexes)
    {
        const int32_t found = convexPart(map, convex);
        if (found < 0)
            keep(result, CDebugInfo::errorMessage(PlaneResult::kNotFound, true, true, __LINE__, function,
                                                  PlaneText::kNoConvex, blockPrefix(), convex.c_str()));
        else if (part < 0)
        {
            // The first convex found decides the part for the rest, and its name is remembered so
            // that a later mismatch can name both convexes.
            part = found;
            first = convex;
        }
        else if (found != part && first.empty() && attached)
            keep(result, CDebugInfo::errorMessage(PlaneResult::kBadParameter, true, true, __LINE__, function,
                                                  PlaneText::kTankAttachedElsewhere, blockPrefix(), part, convex.c_str(),
                                                  found));
        else if (found != part)
            keep(result, CDebugInfo::errorMessage(PlaneResult::kBadParameter, true, true, __LINE__, function,
                                                  PlaneText::kTankTwoParts, blockPrefix(), first.c_str(), part,
                                                  convex.c_str(), found));
    }
    return result;
}

// The internal blocks of a block: those named name to read, the others reported.
int32_t readInnerBlocks(const CFGREADER& block, const char* name, const std::function<int32_t(const CFGREADER&)>& read,
                        int32_t missingCode, const char* unknownFormat, const char* function)
{
    // The loop does not stop at a failure, so one run reports the faults of several inner blocks.
    // Messages count blocks from 1, hence i + 1.
    int32_t result = 0;
    for (int32_t i = 0; i < block.GetAllBlocks(); ++i)
    {
        // The null test must come before the other two branches, because they take the name from
        // inner or hand it on as a reference.
        const CFGREADER* inner = block.GetBlock(i);
        if (!inner)
            keep(result, CDebugInfo::errorMessage(missingCode, true, true, __LINE__, function,
                                                  PlaneText::kInternalBlockNull, blockPrefix(), i + 1));
        else if (block.GetBlockID(i, name) != 0)
            keep(result, CDebugInfo::errorMessage(PlaneResult::kUnknownName, true, true, __LINE__, function,
                                                  unknownFormat, blockPrefix(), i + 1, inner->GetName()));
        else
            keep(result, read(*inner));
    }
    return result;
}

int32_t readRange(const CFGVARIABLE& var, Kestrin::CSensorDescription& spec, bool (*rate)(const char*, double&))
{
    // The rate function writes how many base units one config unit holds, and the sensor stores
    // the reciprocal. With a unit of 1000 pascals perUnit is 1000 and the factor 0.001.
    double perUnit = 1;
    // Written as a negated comparison so that NaN is refused along with zero and negative rates;
    // this also protects the division below.
    if (!rate(textAt(var, 2), perUnit) || !(perUnit > 0))
        return unknownText("units", textAt(var, 2));
    // The limits stay in the units of the config line; only the factor carries the conversion.
    spec.m_dLowerLimit = floatAt(var, 0);
    spec.m_dUpperLimit = floatAt(var, 1);
    spec.m_dUnitsFactor = 1 / perUnit;
    return 0;
}

// The key may be repeated, and each line appends one pair, so a sensor can drive several
// indicators.
void readIndicator(const CFGVARIABLE& var, Kestrin::CSensorDescription& spec)
{
    spec.m_Indicators.emplace_back(intAt(var, 0), intAt(var, 1));
}

// The frame every element builder shares: the block's level, the check of
// its keys against its table, the keys that place it, and its creation.
class CElementFrame
{
public:
    // The callers pass their rules without an end row; the empty one appended here terminates the
    // table as the nullptr rows do in the static tables. The check runs in the constructor, so
    // checked() must be asked before any value is read.
    CElementFrame(SFuelSystemContext& context, const CFGREADER& block, SCFGBlockInfo& parent, std::vector<Rule> rules)
        : m_context(context), m_block(block), m_level(parent.child, &block), m_rules(std::move(rules))
    {
        m_rules.push_back({});
        m_result = m_level.checkVars(m_rules.data());
    }
    // False when the level or the check failed: nothing is built.
    bool checked() const { return m_result == 0; }
    // Handed out by reference so that builders can record failures in it with keep. Once it is not
    // 0, the place and create methods do nothing more, and the first code is what the builder
    // returns.
    int32_t& result() { return m_result; }
    // The parent for blocks nested in this one. It belongs to the frame, so the frame has to
    // outlive the reading of those inner blocks.
    SCFGBlockInfo& level() { return m_level.info(); }
    // The element's number is the parameter of its block. atoi gives 0 when that text does not
    // begin with a number.
    int32_t number() const { return std::atoi(m_block.GetParam()); }
    // "Collision" and "Position", shared by most kinds; true when the key is one of them.
    bool readPlacementKey(int32_t i)
    {
        const CFGVARIABLE& var = *m_block.GetVar(i);
        if (keyIs(m_block, i, "Collision"))
        {
            collision = textAt(var, 0);
            // Needed because the key is optional for engine elements and air ports: they look up
            // the convex only when it was given, as a lookup without a name would be reported as a
            // missing convex.
            hasCollision = true;
            return true;
        }
        if (keyIs(m_block, i, "Position"))
        {
            readVector(var, position);
            return true;
        }
        return false;
    }
    // Called after the key loop, because "Collision" and "Position" may stand in either order and
    // both are needed. The result goes into connection, while position keeps the values in the
    // aircraft's axes.
    void placeByConvex()
    {
        if (m_result == 0)
            m_result = setPositionByCollisionName(m_context, collision.c_str(), position, connection);
    }
    // Takes the engine number from connection, so the "EngineID" key must have been read before.
    void placeByEngine()
    {
        if (m_result == 0)
            m_result = setPositionByEngine(m_context, position, connection);
    }
    // Last step of the builders that use a frame. After an earlier failure it returns that code
    // and creates nothing, so callers need no test of their own before it.
    int32_t create(int32_t kind, const Kestrin::CPipelineElementDescription* spec, const std::string& name = {})
    {
        if (m_result != 0)
            return m_result;
        Kestrin::SPipelineSystemElement element;
        element.m_iKind = kind;
        element.m_iNumber = number();
        element.m_Name = Kestrin::CName(name);
        // Both pointers lead to locals of the running builder: the spec is its own variable and
        // the connection is a member of its frame.
        element.m_pDescription = spec;
        element.m_pConnection = &connection;
        m_result = m_context.system->createElement(element);
        return m_result;
    }

    Kestrin::SConnection connection;
    std::string collision;
    // As read from the config, in the aircraft's axes; connection holds the converted position on
    // the part.
    double position[3] = {0, 0, 0};
    bool hasCollision = false;

private:
    SFuelSystemContext& m_context;
    const CFGREADER& m_block;
    CInternalBlockLevel m_level;
    std::vector<Rule> m_rules;
    int32_t m_result = 0;
};

// The keys of a controlled element: command, control, control positions.
bool readControlKey(const CFGREADER& block, int32_t i, const char* commandKey, bool threePositions,
                    Kestrin::SControlledElement& element, int32_t& result)
{
    // Returns true when the key was one of the three, even if its values were bad; the failure
    // then lies in result. False leaves the key to the caller's own chain.
    const CFGVARIABLE& var = *block.GetVar(i);
    if (keyIs(block, i, commandKey))
        element.m_iCommandId = intAt(var, 0);
    else if (keyIs(block, i, "ControlID"))
        element.m_iControlId = intAt(var, 0);
    else if (keyIs(block, i, "ControlPosition"))
    {
        // Two values a, b give the positions (a, 0) and (b, 0); three values a, b, c give (a, 0)
        // and (b, c). For a pump line of 0, 0.5, 1 these are (0, 0) and (0.5, 1).
        if (threePositions)
        {
            keep(result, addPosition(element, floatAt(var, 0), 0));
            keep(result, addPosition(element, floatAt(var, 1), floatAt(var, 2)));
        }
        else
        {
            keep(result, addPosition(element, floatAt(var, 0), 0));
            keep(result, addPosition(element, floatAt(var, 1), 0));
        }
    }
    else
        return false;
    return true;
}

// The shortest builder shows the order the others follow: check the keys, read them as they come,
// place the element, create it.
int32_t createValve(SFuelSystemContext& context, const CFGREADER& block, SCFGBlockInfo& parent)
{
    CElementFrame frame(context, block, parent,
                        {{"Volume", 1, 1, 1, 0}, {"Collision", 1, 1, 1, 0}, {"Position", 3, 1, 1, 0}, {"Valve", 3, 1, 1, 0}});
    if (!frame.checked())
        return frame.result();
    Kestrin::CValveDescription spec;
    for (int32_t i = 0; i < block.GetAllVars(); ++i)
    {
        if (frame.readPlacementKey(i))
            continue;
        if (keyIs(block, i, "Volume"))
            keep(frame.result(), readVolume(*block.GetVar(i), spec));
        else if (keyIs(block, i, "Valve"))
            keep(frame.result(), readValveDescription(*block.GetVar(i), spec));
    }
    // Placement waits until the loop is done, since the name and the position can come in any
    // order.
    frame.placeByConvex();
    return frame.create(Kestrin::PIPELINE_VALVE, &spec);
}

int32_t createTap(SFuelSystemContext& context, const CFGREADER& block, SCFGBlockInfo& parent)
{
    CElementFrame frame(context, block, parent,
                        {{"Volume", 1, 1, 1, 0},
                         {"Collision", 1, 1, 1, 0},
                         {"Position", 3, 1, 1, 0},
                         {"TimeOpen", 1, 0, 1, 0},
                         {"TimeClose", 1, 0, 1, 0},
                         {"SelectorsCommandID", 1, 0, 1, 0},
                         {"ControlID", 1, 0, 1, 0},
                         {"ControlPosition", 2, 0, 1, 0}});
    if (!frame.checked())
        return frame.result();
    // The two times and the control keys are optional; where one is absent the description keeps
    // the value it was constructed with.
    Kestrin::CTapDescription spec;
    for (int32_t i = 0; i < block.GetAllVars(); ++i)
    {
        const CFGVARIABLE& var = *block.GetVar(i);
        // The two helpers are tried in turn, and the short circuit keeps the second from seeing a
        // key the first has taken. What neither knows falls through to the tap's own keys.
        if (frame.readPlacementKey(i) || readControlKey(block, i, "SelectorsCommandID", false, spec, frame.result()))
            continue;
        if (keyIs(block, i, "Volume"))
            keep(frame.result(), readVolume(var, spec));
        else if (keyIs(block, i, "TimeOpen"))
            spec.m_dTimeOpen = floatAt(var, 0);
        else if (keyIs(block, i, "TimeClose"))
            spec.m_dTimeClose = floatAt(var, 0);
    }
    frame.placeByConvex();
    return frame.create(Kestrin::PIPELINE_TAP, &spec);
}

// Adds one position of a selector: the elements it connects and the control position that chooses
// it, both filed under the number in the block's parameter. The connections go in first, and the
// control position follows only if they were accepted.
int32_t createSelectorState(Kestrin::CSelectorDescription& spec, const CFGREADER& block, SCFGBlockInfo& parent)
{
    CInternalBlockLevel level(parent.child, &block);
    Rule rules[] = {{"Connectors", 0, 0, 0, 0}, {"ControlPosition", 2, 1, 1, 0}, {nullptr, 0, 0, 0, 0}};
    if (const int32_t result = level.checkVars(rules))
        return result;
    const int32_t state = std::atoi(block.GetParam());
    Kestrin::CControlPosition position;
    int32_t result = 0;
    bool connectors = false;
    for (int32_t i = 0; i < block.GetAllVars(); ++i)
    {
        const CFGVARIABLE& var = *block.GetVar(i);
        if (keyIs(block, i, "ControlPosition"))
            keep(result, position.init(floatAt(var, 0), floatAt(var, 1)));
    }
    // A state may have several "Connectors" lines, and each becomes a connection of its own. In
    // state 2, the lines "4, 7" and "5, 8" lead to two calls, with {4, 7} and {5, 8}.
    for (int32_t i = 0; i < block.GetAllVars(); ++i)
    {
        if (!keyIs(block, i, "Connectors"))
            continue;
        connectors = true;
        const CFGVARIABLE& var = *block.GetVar(i);
        std::vector<int32_t> elements;
        // The line has no fixed length, so its own count of values sets the bound.
        for (int v = 0; v < var.AllVals; ++v)
            elements.push_back(intAt(var, v));
        keep(result, spec.addConnetion(state, elements));
    }
    // A state without connectors is valid and is registered with an empty list, so that the
    // selector knows the position although it joins nothing. If the control position was already
    // bad, nothing is registered.
    if (!connectors)
    {
        if (result != 0)
            return result;
        keep(result, spec.addConnetion(state, {}));
    }
    if (result == 0)
        result = spec.addControlPosition(state, position);
    return result;
}

int32_t createSelector(SFuelSystemContext& context, const CFGREADER& block, SCFGBlockInfo& parent)
{
    CElementFrame frame(context, block, parent,
                        {{"Collision", 1, 1, 1, 0},
                         {"Position", 3, 1, 1, 0},
                         {"SelectorsCommandID", 1, 1, 1, 0},
                         {"ControlID", 1, 1, 1, 0}});
    if (!frame.checked())
        return frame.result();
    Kestrin::CSelectorDescription spec;
    // The states are nested blocks and report under the selector's level. Whatever code they fail
    // with, the selector itself gets kBlockCheck, and the element is then not created.
    if (readInnerBlocks(
            block, "STATE", [&](const CFGREADER& state) { return createSelectorState(spec, state, frame.level()); },
            PlaneResult::kNullPointer, PlaneText::kUnknownInternalBlockNamed, kFn) != 0)
        keep(frame.result(), PlaneResult::kBlockCheck);
    // The return value of readControlKey can be dropped, as the table holds only the placement
    // keys and two keys which that helper takes. "ControlPosition" belongs to the states here, not
    // to the selector.
    for (int32_t i = 0; i < block.GetAllVars(); ++i)
        if (!frame.readPlacementKey(i))
            readControlKey(block, i, "SelectorsCommandID", false, spec, frame.result());
    frame.placeByConvex();
    return frame.create(Kestrin::PIPELINE_SELECTOR, &spec);
}

// Hand and electric pumps share their keys; a hand pump has no pipe stretch.
int32_t createPump(SFuelSystemContext& context, const CFGREADER& block, SCFGBlockInfo& parent, bool hand)
{
    // These keys are common to both kinds. Whatever is added for electric pumps below is also what
    // separates them: a volume, switching times, a nominal speed, a valve and the curve points.
    std::vector<Rule> rules = {{"Collision", 1, 1, 1, 0},      {"Position", 3, 1, 1, 0}, {"PumpsCommandID", 1, 0, 1, 0},
                               {"ControlID", 1, 0, 1, 0},      {"ControlPosition", 3, 0, 1, 0}};
    if (!hand)
        rules.insert(rules.end(), {{"Volume", 1, 1, 1, 0},
                                   {"TimeOn", 1, 0, 1, 0},
                                   {"TimeOff", 1, 0, 1, 0},
                                   {"NominalRPM", 1, 1, 1, 0},
                                   {"Valve", 3, 0, 1, 0},
                                   {"QH_Point", 2, 1, 0, 0}});
    CElementFrame frame(context, block, parent, rules);
    if (!frame.checked())
        return frame.result();
    Kestrin::CHandPumpDescription handSpec;
    Kestrin::CElectricPumpDescription electricSpec;
    // The hand pump's description derives from the electric one, so one reference serves the loop
    // for both kinds. Only the chosen object is filled and later handed over.
    Kestrin::CElectricPumpDescription& spec = hand ? handSpec : electricSpec;
    for (int32_t i = 0; i < block.GetAllVars(); ++i)
    {
        const CFGVARIABLE& var = *block.GetVar(i);
        if (frame.readPlacementKey(i) || readControlKey(block, i, "PumpsCommandID", true, spec, frame.result()))
            continue;
        // "QH_Point" may repeat, and each line adds a point with its first value scaled by 0.001:
        // 120 and 2.5 become 0.12 and 2.5.
        if (keyIs(block, i, "Volume"))
            keep(frame.result(), readVolume(var, spec));
        else if (keyIs(block, i, "TimeOn"))
            spec.m_dTimeOn = floatAt(var, 0);
        else if (keyIs(block, i, "TimeOff"))
            spec.m_dTimeOff = floatAt(var, 0);
        else if (keyIs(block, i, "NominalRPM"))
            spec.m_dNominalRPM = floatAt(var, 0);
        else if (keyIs(block, i, "Valve"))
            keep(frame.result(), readValveDescription(var, spec));
        else if (keyIs(block, i, "QH_Point"))
            keep(frame.result(), spec.m_QH.addPoint(floatAt(var, 0) * kVolumeScale, floatAt(var, 1)));
    }
    // The curve is prepared once its points are complete, and only if nothing failed before. A
    // hand pump reads no points, so the step is left out for it.
    if (!hand && frame.result() == 0)
        frame.result() = spec.m_QH.init();
    frame.placeByConvex();
    if (hand)
        return frame.create(Kestrin::PIPELINE_HAND_PUMP, &handSpec);
    return frame.create(Kestrin::PIPELINE_ELECTRIC_PUMP, &electricSpec);
}

// Engine-driven pumps and engine fuel ports: placed on their engine.
int32_t createEngineElement(SFuelSystemContext& context, const CFGREADER& block, SCFGBlockInfo& parent, bool pump)
{
    // "Collision" is optional here because the engine already determines the part; a given convex
    // acts as a cross-check.
    std::vector<Rule> rules = {{"Volume", 1, 1, 1, 0},
                               {"EngineID", 1, 1, 1, 0},
                               {"Collision", 1, 0, 1, 0},
                               {"Position", 3, 1, 1, 0},
                               {"Valve", 3, 0, 1, 0}};
    if (pump)
        rules.insert(rules.end(), {{"GearRate", 1, 0, 1, 0}, {"NominalRPM", 1, 1, 1, 0}, {"QH_Point", 2, 1, 0, 0}});
    CElementFrame frame(context, block, parent, rules);
    if (!frame.checked())
        return frame.result();
    Kestrin::CMotorPumpDescription pumpSpec;
    Kestrin::CValveDescription portSpec;
    // The pump's description is also a valve description, so volume and valve are read the same
    // way for both kinds. The pump-only keys go to pumpSpec directly.
    Kestrin::CValveDescription& valve = pump ? pumpSpec : portSpec;
    for (int32_t i = 0; i < block.GetAllVars(); ++i)
    {
        const CFGVARIABLE& var = *block.GetVar(i);
        if (frame.readPlacementKey(i))
            continue;
        if (keyIs(block, i, "Volume"))
            keep(frame.result(), readVolume(var, valve));
        else if (keyIs(block, i, "EngineID"))
            frame.connection.m_iEngine = intAt(var, 0);
        else if (keyIs(block, i, "Valve"))
            keep(frame.result(), readValveDescription(var, valve));
        else if (keyIs(block, i, "GearRate"))
            pumpSpec.m_dGearRate = floatAt(var, 0);
        else if (keyIs(block, i, "NominalRPM"))
            pumpSpec.m_dNominalRPM = floatAt(var, 0);
        else if (keyIs(block, i, "QH_Point"))
            keep(frame.result(), pumpSpec.m_QH.addPoint(floatAt(var, 0) * kVolumeScale, floatAt(var, 1)));
    }
    // With a convex given, both placements run on the same position. The first stores its part and
    // the second then demands that the engine sits on that same part, so a convex on part 4 with
    // an engine on part 6 is an error.
    if (frame.hasCollision)
        frame.placeByConvex();
    frame.placeByEngine();
    // Set for pumps and fuel ports alike; the config has no key for it.
    frame.connection.m_iEnginePort = 1;
    if (pump && frame.result() == 0)
        frame.result() = pumpSpec.m_QH.init();
    if (pump)
        return frame.create(Kestrin::PIPELINE_MOTOR_PUMP, &pumpSpec);
    return frame.create(Kestrin::PIPELINE_ENGINE_FUEL_PORT, &portSpec);
}

int32_t createOutPort(SFuelSystemContext& context, const CFGREADER& block, SCFGBlockInfo& parent)
{
    // An air port can be placed by a convex, by an engine or by both, so neither key is compulsory
    // in this table.
    CElementFrame frame(context, block, parent,
                        {{"Type", 1, 1, 1, 0},
                         {"Volume", 1, 1, 1, 0},
                         {"Collision", 1, 0, 1, 0},
                         {"Position", 3, 1, 1, 0},
                         {"PitotDirection", 3, 0, 1, 0},
                         {"EngineID", 1, 0, 1, 0}});
    if (!frame.checked())
        return frame.result();
    Kestrin::COutPortDescription spec;
    double pitot[3] = {0, 0, 0};
    bool hasPitot = false;
    bool hasEngine = false;
    for (int32_t i = 0; i < block.GetAllVars(); ++i)
    {
        const CFGVARIABLE& var = *block.GetVar(i);
        if (frame.readPlacementKey(i))
            continue;
        if (keyIs(block, i, "Type"))
        {
            // parseType writes the type into the spec as it tests the text; an unknown word is
            // reported and prevents creation.
            if (!Kestrin::COutPortDescription::parseType(textAt(var, 0), spec.m_iType))
                keep(frame.result(), unknownText("air port type", textAt(var, 0)));
        }
        else if (keyIs(block, i, "Volume"))
            keep(frame.result(), readVolume(var, spec));
        else if (keyIs(block, i, "PitotDirection"))
        {
            readVector(var, pitot);
            hasPitot = true;
        }
        else if (keyIs(block, i, "EngineID"))
        {
            // The number is needed twice: the connection's copy lets placeByEngine find the
            // engine, and the description keeps one for the port itself.
            frame.connection.m_iEngine = spec.m_iEngine = intAt(var, 0);
            hasEngine = true;
        }
    }
    if (frame.hasCollision)
        frame.placeByConvex();
    if (hasEngine)
        frame.placeByEngine();
    // The direction can be converted only now, because it is turned into the axes of the part that
    // the placements above have put into the connection.
    if (hasPitot && frame.result() == 0)
    {
        frame.result() =
            context.aeroplane.calcVector3D_icsByVector3D_acs(frame.connection.m_iItem, pitot, spec.m_PitotDirection);
        // A zero vector has no direction, so "PitotDirection" 0, 0, 0 is refused. The test is made
        // on the converted vector, after a successful conversion.
        if (frame.result() == 0 && isZero(spec.m_PitotDirection))
            frame.result() = CDebugInfo::errorMessage(PlaneResult::kZeroVector, true, true, __LINE__,
                                                      PlaneFunction::kCreateOutPort, PlaneText::kPitotZero, blockPrefix());
    }
    return frame.create(Kestrin::PIPELINE_AIR_PORT, &spec);
}

// Ports are nested in their tank and take part and tank number from it, which is why the table has
// no "Collision" or "TankID" key and neither place method is called.
int32_t createTankPort(SFuelSystemContext& context, const CFGREADER& block, SCFGBlockInfo& parent, int32_t part,
                       int32_t tank)
{
    CElementFrame frame(context, block, parent,
                        {{"Volume", 1, 1, 1, 0},
                         {"Position", 3, 1, 1, 0},
                         {"UnusableQuantity", 1, 0, 1, 0},
                         {"FullFlowQuantity", 1, 0, 1, 0},
                         {"OutDirection", 3, 0, 1, 0},
                         {"Valve", 3, 0, 1, 0}});
    if (!frame.checked())
        return frame.result();
    Kestrin::CTankPortDescription spec;
    frame.connection.m_iItem = part;
    frame.connection.m_iTank = tank;
    for (int32_t i = 0; i < block.GetAllVars(); ++i)
    {
        const CFGVARIABLE& var = *block.GetVar(i);
        if (keyIs(block, i, "Volume"))
            keep(frame.result(), readVolume(var, spec));
        else if (keyIs(block, i, "Position"))
        {
            double acs[3];
            readVector(var, acs);
            // Goes straight into the connection, since the part is known from the start and there
            // is no second placement it would have to agree with.
            keep(frame.result(), context.aeroplane.calcPosition_icsByPosition_acs(part, acs, frame.connection.m_Position));
        }
        else if (keyIs(block, i, "UnusableQuantity"))
            spec.m_dUnusableQuantity = floatAt(var, 0);
        else if (keyIs(block, i, "FullFlowQuantity"))
            spec.m_dFullFlowQuantity = floatAt(var, 0);
        else if (keyIs(block, i, "OutDirection"))
        {
            double acs[3];
            readVector(var, acs);
            // The result of this key is gathered in a local first, so that the zero test looks at
            // this conversion alone and not at failures of earlier keys.
            int32_t result = context.aeroplane.calcVector3D_icsByVector3D_acs(part, acs, spec.m_OutDirection);
            if (result == 0 && isZero(spec.m_OutDirection))
                result = CDebugInfo::errorMessage(PlaneResult::kZeroVector, true, true, __LINE__,
                                                  PlaneFunction::kCreateTankPort, PlaneText::kOutDirectionZero, blockPrefix());
            keep(frame.result(), result);
        }
        else if (keyIs(block, i, "Valve"))
            keep(frame.result(), readValveDescription(var, spec));
    }
    return frame.create(Kestrin::PIPELINE_TANK_PORT, &spec);
}

// Linear search through the short list of permitted names. A new tank key is refused for virtual
// tanks until it is added to that list too.
bool virtualTankKey(const CFGREADER& block, int32_t i)
{
    return std::any_of(std::begin(kVirtualTankKeys), std::end(kVirtualTankKeys),
                       [&](const char* key) { return keyIs(block, i, key); });
}

// Works in a fixed order: keys, part, volume samples, the tank element, then its ports. It does
// not use CElementFrame, because a tank takes its part from "AttachToItem" or its convexes and has
// no "Position".
int32_t createTank(SFuelSystemContext& context, const CFGREADER& block, SCFGBlockInfo& parent)
{
    const char* const function = PlaneFunction::kCreateTank;
    CInternalBlockLevel level(parent.child, &block);
    if (const int32_t result = level.checkVars(g_TankRules))
        return result;
    Kestrin::CTankDescription spec;
    Kestrin::SConnection connection;
    std::string name;
    // Held back until the part is known. "Volume_CoG" may stand before "Collision" or
    // "AttachToItem", and the centres of gravity cannot be converted without the part.
    std::vector<Kestrin::STankVolumeData> samples;
    int32_t result = 0;
    // Asked for ahead of the loop, because the key may stand anywhere in the block and the check
    // on permitted keys needs the answer from the first key on.
    spec.m_bVirtual = block.GetVarBoolean("Virtual", false);
    for (int32_t i = 0; i < block.GetAllVars(); ++i)
    {
        const CFGVARIABLE& var = *block.GetVar(i);
        if (keyIs(block, i, "Virtual"))
            continue;
        if (spec.m_bVirtual && !virtualTankKey(block, i))
        {
            keep(result, CDebugInfo::errorMessage(PlaneResult::kCountMismatch, true, true, __LINE__, function,
                                                  PlaneText::kVirtualTankKey, blockPrefix(), var.Name));
            continue;
        }
        if (keyIs(block, i, "Name"))
            name = textAt(var, 0);
        else if (keyIs(block, i, "Collision"))
            spec.addConvexName(textAt(var, 0));
        else if (keyIs(block, i, "AttachToItem"))
            connection.m_iItem = intAt(var, 0);
        else if (keyIs(block, i, "Volume_CoG"))
        {
            Kestrin::STankVolumeData sample;
            // The volume is stored as read, unlike the "Volume" key of other elements, which
            // readVolume multiplies by 0.001.
            sample.m_dVolume = floatAt(var, 0);
            for (int c = 0; c < 3; ++c)
                sample.m_CoG[c] = floatAt(var, c + 1);
            samples.push_back(sample);
        }
        else if (keyIs(block, i, "InletPoint"))
            spec.m_bInletPoint = var.apVal[0]->B;
        else if (keyIs(block, i, "DockingStations"))
        {
            spec.m_aiDockingStations[0] = intAt(var, 0);
            spec.m_aiDockingStations[1] = intAt(var, 1);
        }
        else if (keyIs(block, i, "DropCommandID"))
            spec.m_iDropCommandId = intAt(var, 0);
        else if (keyIs(block, i, "ControlID"))
            spec.m_iControlId = intAt(var, 0);
        else if (keyIs(block, i, "ControlPosition"))
            keep(result, spec.m_ControlPosition.init(floatAt(var, 0), floatAt(var, 1)));
        else if (keyIs(block, i, "Protector"))
            spec.m_dProtector = floatAt(var, 0);
        else if (keyIs(block, i, "FireRate"))
            spec.m_dFireRate = floatAt(var, 0);
        else if (keyIs(block, i, "FireImpactGLoad"))
            spec.m_dFireImpactGLoad = floatAt(var, 0);
        else if (keyIs(block, i, "FireImpactProbability"))
            spec.m_dFireImpactProbability = floatAt(var, 0);
        else if (keyIs(block, i, "FireInCockpit"))
            spec.m_bFireInCockpit = var.apVal[0]->B;
        else if (keyIs(block, i, "LeakArgIdx"))
            spec.m_iLeakArgIdx = intAt(var, 0);
        else if (keyIs(block, i, "FireArgIdx"))
            spec.m_iFireArgIdx = intAt(var, 0);
    }
    // Must follow the key loop, as it depends on what the loop put into the spec. It checks the
    // convexes against "AttachToItem" or, without that key, takes the part from them. A droppable
    // tank skips this and keeps the item it has.
    if (!spec.isDroppable())
        keep(result, resolveTankConvexes(context.collisionMap, spec.m_ConvexNames, connection.m_iItem, function));
    // A tank that is not virtual must name at least one convex, droppable or not. Virtual tanks
    // cannot have any, because "Collision" is not among their permitted keys.
    if (!spec.m_bVirtual && spec.m_ConvexNames.empty())
        keep(result, CDebugInfo::errorMessage(PlaneResult::kCountMismatch, true, true, __LINE__, function,
                                              PlaneText::kTankWithoutConvex, blockPrefix(), "Collision"));
    for (Kestrin::STankVolumeData& sample : samples)
    {
        // Covers failures from before the loop as well: after a bad key no sample is converted,
        // and after a bad sample the remaining ones are left.
        if (result != 0)
            break;
        // A tank on no part keeps its samples in the aircraft's axes.
        Kestrin::STankVolumeData placed = sample;
        if (connection.m_iItem >= 0)
            result = context.aeroplane.calcPosition_icsByPosition_acs(connection.m_iItem, sample.m_CoG, placed.m_CoG);
        if (result == 0)
            result = spec.addVolumeData(placed);
    }
    if (result != 0)
        return result;
    const int32_t number = std::atoi(block.GetParam());
    Kestrin::SPipelineSystemElement element;
    element.m_iKind = Kestrin::PIPELINE_TANK;
    element.m_iNumber = number;
    element.m_Name = Kestrin::CName(name);
    element.m_pDescription = &spec;
    element.m_pConnection = &connection;
    // The tank has to exist before its ports are read, because they are connected to it by number.
    result = context.system->createElement(element);
    if (result != 0)
        return result;
    // If a port fails here the tank is already in the system. The code returned makes
    // readFuelSystem close the system as a whole, so nothing is taken back individually.
    if (readInnerBlocks(
            block, "TANK_PORT",
            [&](const CFGREADER& port) { return createTankPort(context, port, level.info(), connection.m_iItem, number); },
            PlaneResult::kNullPointer, PlaneText::kUnknownInternalBlockNamed, kFn) != 0)
        result = PlaneResult::kBlockCheck;
    return result;
}

// Pressure and flow sensors read on the pipes; quantity sensors in a tank.
int32_t createSensor(SFuelSystemContext& context, const CFGREADER& block, SCFGBlockInfo& parent, int32_t kind)
{
    // One builder serves three kinds: range, indicators and filters are common, and the rows added
    // below say where the sensor is attached. Pressure and flow sensors name a pair for their pipe
    // connector, quantity sensors a tank.
    std::vector<Rule> rules = {{"Range", 3, 1, 1, 0}, {"Indicator", 2, 0, 0, 0}};
    if (kind == Kestrin::PIPELINE_PRESSURE_SENSOR)
        rules.insert(rules.end(), {{"Type", 1, 1, 1, 0}, {"PipeConnector", 2, 1, 1, 0}, {"EngineID", 1, 0, 1, 0}});
    else if (kind == Kestrin::PIPELINE_FLOW_SENSOR)
        rules.push_back({"PipeConnector", 2, 1, 1, 0});
    else
        rules.insert(rules.end(), {{"TankID", 1, 1, 1, 0}, {"Direction", 3, 0, 1, 0}});
    CElementFrame frame(context, block, parent, rules);
    if (!frame.checked())
        return frame.result();
    Kestrin::CPressureSensorDescription pressure;
    Kestrin::CFlowSensorDescription flow;
    Kestrin::CQuantitySensorDescription quantity;
    // One description of each kind exists, and spec refers to the one that is used. The casts give
    // the branches a common type, without which the conditional would not compile.
    Kestrin::CSensorDescription& spec = kind == Kestrin::PIPELINE_PRESSURE_SENSOR ? static_cast<Kestrin::CSensorDescription&>(pressure)
                                          : kind == Kestrin::PIPELINE_FLOW_SENSOR ? static_cast<Kestrin::CSensorDescription&>(flow)
                                                                                  : quantity;
    // Chosen together with the spec, so that "Range" accepts only units that suit the sensor. The
    // base is pascals, cubic metres per second or, for quantity, litres.
    bool (*rate)(const char*, double&) = kind == Kestrin::PIPELINE_PRESSURE_SENSOR ? &Kestrin::CPressureSensorDescription::getUnitsToPascalsRate
                                         : kind == Kestrin::PIPELINE_FLOW_SENSOR
                                             ? &Kestrin::CFlowSensorDescription::getUnitsToCubMetersPerSecondRate
                                             : &Kestrin::CQuantitySensorDescription::getUnitsToLitersRate;
    double direction[3] = {0, 0, 0};
    bool hasDirection = false;
    for (int32_t i = 0; i < block.GetAllVars(); ++i)
    {
        const CFGVARIABLE& var = *block.GetVar(i);
        if (keyIs(block, i, "Range"))
            keep(frame.result(), readRange(var, spec, rate));
        else if (keyIs(block, i, "Indicator"))
            readIndicator(var, spec);
        else if (keyIs(block, i, "Type"))
        {
            if (!Kestrin::CPressureSensorDescription::parseType(textAt(var, 0), pressure.m_iType))
                keep(frame.result(), unknownText("pressure sensor type", textAt(var, 0)));
        }
        else if (keyIs(block, i, "PipeConnector"))
        {
            frame.connection.m_aiPipeConnector[0] = intAt(var, 0);
            frame.connection.m_aiPipeConnector[1] = intAt(var, 1);
        }
        else if (keyIs(block, i, "EngineID"))
            frame.connection.m_iEngine = intAt(var, 0);
        else if (keyIs(block, i, "TankID"))
            frame.connection.m_iTank = intAt(var, 0);
        else if (keyIs(block, i, "Direction"))
        {
            readVector(var, direction);
            hasDirection = true;
        }
    }
    // Only quantity sensors have this key. The conversion waits for the end of the loop because
    // "TankID" may come after "Direction", and it asks the system for the tank's part, which is
    // why these sensors are built after the tanks.
    if (hasDirection && frame.result() == 0)
    {
        frame.connection.m_iItem = context.system->getTankItemID(frame.connection.m_iTank);
        double ics[3];
        frame.result() = context.aeroplane.calcVector3D_icsByVector3D_acs(frame.connection.m_iItem, direction, ics);
        if (frame.result() == 0)
            frame.result() = quantity.setMeasuringDirection(ics);
    }
    const char* const function = kind == Kestrin::PIPELINE_PRESSURE_SENSOR ? PlaneFunction::kCreatePressureSensor
                                 : kind == Kestrin::PIPELINE_FLOW_SENSOR ? PlaneFunction::kCreateFlowSensor
                                                                         : PlaneFunction::kCreateQuantitySensor;
    // Filters are read into the chosen spec before creation, and a failure in any of them is
    // turned into the single code kNotInitialized.
    if (readInnerBlocks(
            block, "FILTER",
            [&](const CFGREADER& filter) { return initFilterDescription(spec, &filter, frame.level()); },
            PlaneResult::kNotInitialized, PlaneText::kUnknownInternalBlock, function) != 0)
        keep(frame.result(), PlaneResult::kNotInitialized);
    // A quantity sensor is bound to its tank by number, not to a part.
    frame.connection.m_iItem = -1;
    return frame.create(kind, &spec);
}

// Reads one aeroplane state with the element settings that go with it. Nothing is passed to the
// controller unless the whole block was read without failure.
int32_t createAutoControlState(Kestrin::CPipelineSystem& system, const CFGREADER& block, SCFGBlockInfo& parent)
{
    CInternalBlockLevel level(parent.child, &block);
    Rule rules[] = {{"State", 1, 1, 1, 0}, {"Element", 2, 1, 0, 0}, {nullptr, 0, 0, 0, 0}};
    if (const int32_t result = level.checkVars(rules))
        return result;
    Kestrin::AEROPLANE_STATE state = Kestrin::AEROPLANE_STATE_PARKING;
    Kestrin::CPipelineSystemControlsConfiguration configuration;
    int32_t result = 0;
    for (int32_t i = 0; i < block.GetAllVars(); ++i)
    {
        const CFGVARIABLE& var = *block.GetVar(i);
        // The parse happens inside the condition and stores the state there. A good "State" line
        // therefore makes the condition false, falls to the next test and matches nothing there.
        if (keyIs(block, i, "State") && !Kestrin::CAeroplane::parseState(textAt(var, 0), state))
            keep(result, unknownText("aeroplane state", textAt(var, 0)));
        else if (keyIs(block, i, "Element"))
            configuration.addElement(intAt(var, 0), intAt(var, 1));
    }
    if (result != 0)
        return result;
    // This runs for every STATE and PROCEDURE block, so it is called repeatedly on the same
    // system. Both 0 and kNotExists lead on to the controller; any other code ends the block.
    const int32_t made = system.createAutoController();
    if (made != 0 && made != PlaneResult::kNotExists)
        return made;
    return system.getAutoController()->addState(state, configuration);
}

int32_t createAutoControlProcedure(Kestrin::CPipelineSystem& system, const CFGREADER& block, SCFGBlockInfo& parent)
{
    CInternalBlockLevel level(parent.child, &block);
    Rule rules[] = {{"EngineProcedure", 2, 0, 1, 0}, {"LandingGear", 1, 0, 1, 0}, {"Element", 2, 1, 0, 0}, {nullptr, 0, 0, 0, 0}};
    if (const int32_t result = level.checkVars(rules))
        return result;
    // "EngineProcedure" and "LandingGear" are optional, and their init calls are made only when
    // the key is present, so the procedure keeps its initial value for an absent one.
    Kestrin::CPipelineSystemControlsProcedure procedure;
    for (int32_t i = 0; i < block.GetAllVars(); ++i)
    {
        const CFGVARIABLE& var = *block.GetVar(i);
        if (keyIs(block, i, "EngineProcedure"))
            procedure.initEngineProcedure({intAt(var, 0), intAt(var, 1)});
        else if (keyIs(block, i, "LandingGear"))
            procedure.initLandingGearState(var.apVal[0]->B);
        else if (keyIs(block, i, "Element"))
            procedure.addElement(intAt(var, 0), intAt(var, 1));
    }
    const int32_t made = system.createAutoController();
    if (made != 0 && made != PlaneResult::kNotExists)
        return made;
    system.getAutoController()->addProcedure(procedure);
    return 0;
}

// Has a loop of its own because readInnerBlocks accepts only one block name, and here STATE and
// PROCEDURE may be mixed. Null and unknown blocks are reported in the same way as there.
int32_t createAutoControlProcedures(Kestrin::CPipelineSystem& system, const CFGREADER& block, SCFGBlockInfo& parent)
{
    CInternalBlockLevel level(parent.child, &block);
    if (level.result() != 0)
        return level.result();
    int32_t result = 0;
    for (int32_t i = 0; i < block.GetAllBlocks(); ++i)
    {
        const CFGREADER* inner = block.GetBlock(i);
        if (!inner)
            keep(result, CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, kFn,
                                                  PlaneText::kInternalBlockNull, blockPrefix(), i + 1));
        else if (block.GetBlockID(i, "STATE") == 0)
            keep(result, createAutoControlState(system, *inner, level.info()));
        else if (block.GetBlockID(i, "PROCEDURE") == 0)
            keep(result, createAutoControlProcedure(system, *inner, level.info()));
        else
            keep(result, CDebugInfo::errorMessage(PlaneResult::kUnknownName, true, true, __LINE__, kFn,
                                                  PlaneText::kUnknownInternalBlockNamed, blockPrefix(), i + 1,
                                                  inner->GetName()));
    }
    return result;
}

// Reads a one-line element: number, convex name, then three coordinates, hence the offset of 2. In
// "12, Hull, 1, 0, -2" element 12 sits on the part of convex Hull at 1, 0, -2 in the aircraft's
// axes. It gets no description.
int32_t createFitting(SFuelSystemContext& context, const CFGVARIABLE& var, int32_t kind)
{
    Kestrin::SConnection connection;
    double position[3];
    for (int c = 0; c < 3; ++c)
        position[c] = floatAt(var, c + 2);
    if (const int32_t result = setPositionByCollisionName(context, textAt(var, 1), position, connection))
        return result;
    Kestrin::SPipelineSystemElement element;
    element.m_iKind = kind;
    element.m_iNumber = intAt(var, 0);
    element.m_pConnection = &connection;
    return context.system->createElement(element);
}

// A "Filling" line: pairs of tank number and its filling value.
int32_t readFilling(const CFGVARIABLE& var, int32_t ordinal, Kestrin::CPipelineSystemDescription& spec)
{
    // The key's row allows any number of values, so the pairing is checked here. "1, 80, 2, 65"
    // gives tank 1 the value 80 and tank 2 the value 65; a line of three values is refused.
    if (var.AllVals % 2 != 0)
        return CDebugInfo::errorMessage(PlaneResult::kCountMismatch, true, true, __LINE__, kFn, PlaneText::kFillingNotEven,
                                        blockPrefix(), "Filling", ordinal, static_cast<int32_t>(var.AllVals));
    // Built completely before it is added, so a line with one bad pair leaves no partial filling
    // point in the spec.
    Kestrin::CSystemFillingPoint point;
    for (int v = 0; v + 1 < var.AllVals; v += 2)
        if (point.addTankFillingPoint({intAt(var, v), static_cast<double>(floatAt(var, v + 1))}) != 0)
            return CDebugInfo::errorMessage(PlaneResult::kBlockCheck, true, true, __LINE__, kFn, PlaneText::kWrongData,
                                            blockPrefix(), "Filling", ordinal);
    spec.addFillingPoint(point);
    return 0;
}

// The third pass: the block's own keys, once every element exists.
int32_t readSystemKeys(SFuelSystemContext& context, const CFGREADER& block, Kestrin::CPipelineSystemDescription& spec,
                       float& reFuelFlow)
{
    Kestrin::CPipelineSystem& system = *context.system;
    int32_t result = 0;
    // Counts the "Filling" lines from 1, only so that a message can say which of them is wrong.
    int32_t fillings = 0;
    // Goes through the keys in file order and carries on after a failure. reFuelFlow is written
    // only when its key is present, and a negative value is raised to 0.
    for (int32_t i = 0; i < block.GetAllVars(); ++i)
    {
        const CFGVARIABLE& var = *block.GetVar(i);
        if (keyIs(block, i, "Pipe"))
        {
            Kestrin::CPipelineSystemBranchDescription branch;
            // Of the six values two are sizes and four are the ends. "1.5, 25, 3, 1, 8, 2" gives
            // the sizes 1.5 and 0.025 and the ends {3, 1} and {8, 2}. The pipe is created only if
            // the sizes are accepted.
            int32_t pipe = branch.initGeometry(floatAt(var, 0), static_cast<float>(floatAt(var, 1) * kPipeScale));
            if (pipe == 0)
            {
                Kestrin::SPipeInstalation instalation;
                instalation.m_Ends[0] = {intAt(var, 2), intAt(var, 3)};
                instalation.m_Ends[1] = {intAt(var, 4), intAt(var, 5)};
                pipe = system.createPipe(branch, instalation);
            }
            keep(result, pipe);
        }
        else if (keyIs(block, i, "Fitting"))
            keep(result, createFitting(context, var, Kestrin::PIPELINE_FITTING));
        else if (keyIs(block, i, "DockingStation"))
            keep(result, createFitting(context, var, Kestrin::PIPELINE_DOCKING_STATION));
        else if (keyIs(block, i, "BingoFuel"))
            spec.m_dBingoFuel = floatAt(var, 0);
        else if (keyIs(block, i, "Filling"))
            keep(result, readFilling(var, ++fillings, spec));
        else if (keyIs(block, i, "ReFuelFlow"))
            reFuelFlow = std::max(floatAt(var, 0), 0.0f);
        else if (keyIs(block, i, "DefaultDensity"))
            keep(result, system.initDensity(floatAt(var, 0)));
        else if (keyIs(block, i, "DropTankByBombsControl"))
            system.setDropTankByBombsControl(var.apVal[0]->B);
    }
    return result;
}
} // namespace

// Takes a line of limitation, pressure and units, shared by the builders that have a "Valve" key.
// On unknown units the limitation is already stored but the pressure is not, so the spec must not
// be used after a failure.
int32_t readValveDescription(const CFGVARIABLE& line, Kestrin::CValveDescription& spec)
{
    if (!Kestrin::CValveDescription::parseLimit(textAt(line, 0), spec.m_iLimit))
        return CDebugInfo::errorMessage(PlaneResult::kUnknownName, true, true, __LINE__, kFn,
                                        PlaneText::kUnknownFlowLimitation, blockPrefix(), textAt(line, 0));
    double rate = 1;
    if (!Kestrin::CPressureSensorDescription::getUnitsToPascalsRate(textAt(line, 2), rate))
        return unknownText("pressure units", textAt(line, 2));
    // Stored in pascals: a pressure of 2 in a unit of 100000 pascals becomes 200000. Here the rate
    // multiplies, while readRange keeps the limits and stores the reciprocal.
    spec.m_dPressure = floatAt(line, 1) * rate;
    return 0;
}

namespace
{
// Stores the position of a part once; a second placement must agree.
int32_t storePosition(const SFuelSystemContext& context, int32_t part, const double acs[3],
                      Kestrin::SConnection& connection, const std::function<int32_t(const double*)>& differs)
{
    // The conversion goes to a local, so a connection is left untouched both when it fails and
    // when the positions disagree.
    double ics[3];
    if (const int32_t result = context.aeroplane.calcPosition_icsByPosition_acs(part, acs, ics))
        return result;
    const double* existing = connection.m_Position;
    // An exact 0, 0, 0 stands for no position yet and is not compared. Otherwise one axis beyond
    // the tolerance is enough: a stored 1, 2, 3 against a new 1, 2, 3.5 calls differs, which words
    // the message for the caller.
    if (!isZero(existing) && (std::fabs(existing[0] - ics[0]) > kSamePosition ||
                              std::fabs(existing[1] - ics[1]) > kSamePosition ||
                              std::fabs(existing[2] - ics[2]) > kSamePosition))
        return differs(ics);
    connection.m_iItem = part;
    for (int c = 0; c < 3; ++c)
        connection.m_Position[c] = ics[c];
    return 0;
}
} // namespace

// Finds the part that carries the convex and stores part and converted position in the connection.
// It may follow or precede the placement by engine, as whichever comes second must agree with the
// first.
int32_t setPositionByCollisionName(const SFuelSystemContext& context, const char* convexName, const double position_acs[3],
                                   Kestrin::SConnection& connection)
{
    const char* const function = PlaneFunction::kSetPositionByCollisionName;
    // A std::string may not be built from a null pointer, hence the substitute.
    const std::string convex = convexName ? convexName : "";
    const int32_t part = convexPart(context.collisionMap, convex);
    if (part < 0)
        return CDebugInfo::errorMessage(PlaneResult::kNotFound, true, true, __LINE__, function, PlaneText::kNoConvex,
                                        blockPrefix(), convex.c_str());
    // Checked ahead of the position, because coordinates in the axes of two different parts cannot
    // be compared with each other.
    if (connection.m_iItem >= 0 && connection.m_iItem != part)
        return CDebugInfo::errorMessage(PlaneResult::kUnknownName, true, true, __LINE__, function,
                                        PlaneText::kPartAlreadyDefined, blockPrefix(), connection.m_iItem, convex.c_str(), part);
    const double* acs = position_acs;
    return storePosition(context, part, acs, connection, [&](const double* ics) {
        // Still the earlier position at this point: storePosition calls this function before it
        // writes anything, so the message can show both.
        const double* old = connection.m_Position;
        return CDebugInfo::errorMessage(PlaneResult::kBadParameter, true, true, __LINE__, function,
                                        PlaneText::kPositionDiffers, blockPrefix(), convex.c_str(), part, acs[0], acs[1],
                                        acs[2], ics[0], ics[1], ics[2], old[0], old[1], old[2]);
    });
}

// Finds the part through the engine number already in the connection, which therefore has to be
// set beforehand. Part and position then follow the same rules of agreement as for a convex.
int32_t setPositionByEngine(const SFuelSystemContext& context, const double* position_acs, Kestrin::SConnection& connection)
{
    const char* const function = PlaneFunction::kSetPositionByEngine;
    if (!position_acs)
        return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                        PlaneText::kPositionAcsNull);
    const int32_t engine = connection.m_iEngine;
    // Config numbers engines from 1 and the aeroplane indexes them from 0, so engine 2 is asked
    // for as index 1. This also stops a number for which the aeroplane has no engine.
    if (!context.aeroplane.getPointerToEngine(engine - 1))
        return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, PlaneText::kEngineNull,
                                        blockPrefix(), engine);
    const int32_t part = context.aeroplane.getEngineItemIndex(engine - 1);
    if (part < 0)
        return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                        PlaneText::kEngineItemNull, blockPrefix(), engine);
    if (connection.m_iItem >= 0 && connection.m_iItem != part)
        return CDebugInfo::errorMessage(PlaneResult::kUnknownName, true, true, __LINE__, function,
                                        PlaneText::kEnginePartDefined, blockPrefix(), connection.m_iItem, engine, part);
    const double* acs = position_acs;
    return storePosition(context, part, acs, connection, [&](const double* ics) {
        const double* old = connection.m_Position;
        return CDebugInfo::errorMessage(PlaneResult::kBadParameter, true, true, __LINE__, function,
                                        PlaneText::kEnginePositionDiffers, blockPrefix(), engine, part, acs[0], acs[1], acs[2],
                                        ics[0], ics[1], ics[2], old[0], old[1], old[2]);
    });
}

// FUEL_SYSTEM_NONE means that no system was made, FUEL_SYSTEM_BUILT that it is ready and
// context.system points to it, FUEL_SYSTEM_FAILED that it was begun and closed again.
EFuelSystemRead readFuelSystem(CFGREADER* config, SFuelSystemContext& context, SClassicFuelTank (&classicTanks)[5],
                               float& reFuelFlow)
{
    CFGREADER* block = findTopLevelBlock(config, kFuelSystemBlock);
    // Returning here leaves the classic tanks, the refuelling flow and the context as they were.
    if (!block || checkBlockVars(block, g_SystemRules) != 0)
        return FUEL_SYSTEM_NONE;
    context.system = context.aeroplane.createFuelSystem();
    if (!context.system)
        return FUEL_SYSTEM_NONE;
    // The classic tanks are cleared as soon as the new system exists, and they stay cleared if
    // reading it fails later.
    for (SClassicFuelTank& tank : classicTanks)
        tank = SClassicFuelTank();
    SCFGBlockInfo& root = getBlockContext().root;
    // Only gathers failures; the passes run to their end regardless, so that the errors of the
    // whole block are reported in one go.
    bool failed = false;

    // First pass: every element but the quantity sensors and the controller.
    for (int32_t i = 0; i < block->GetAllBlocks(); ++i)
    {
        const CFGREADER* inner = block->GetBlock(i);
        if (!inner)
        {
            CDebugInfo::errorMessage(PlaneResult::kNotInitialized, true, true, __LINE__, kFn,
                                     PlaneText::kInternalBlockNull, blockPrefix(), i + 1);
            failed = true;
            continue;
        }
        const auto is = [&](const char* name) { return block->GetBlockID(i, name) == 0; };
        // Stays 0 for QUANTITY_SENSOR and AUTO_CONTROL, which match no builder in the chain below
        // and are left for the next pass; the last branch exempts them from the unknown-name
        // message.
        int32_t result = 0;
        if (is("VALVE"))
            result = createValve(context, *inner, root);
        else if (is("TAP"))
            result = createTap(context, *inner, root);
        else if (is("SELECTOR"))
            result = createSelector(context, *inner, root);
        else if (is("HAND_PUMP"))
            result = createPump(context, *inner, root, true);
        else if (is("ELECTRIC_PUMP"))
            result = createPump(context, *inner, root, false);
        else if (is("MOTOR_PUMP"))
            result = createEngineElement(context, *inner, root, true);
        else if (is("ENGINE_FUEL_PORT"))
            result = createEngineElement(context, *inner, root, false);
        else if (is("AIR_PORT"))
            result = createOutPort(context, *inner, root);
        else if (is("TANK"))
            result = createTank(context, *inner, root);
        else if (is("PRESSURE_SENSOR"))
            result = createSensor(context, *inner, root, Kestrin::PIPELINE_PRESSURE_SENSOR);
        else if (is("FLOW_SENSOR"))
            result = createSensor(context, *inner, root, Kestrin::PIPELINE_FLOW_SENSOR);
        else if (!is("QUANTITY_SENSOR") && !is("AUTO_CONTROL"))
            result = CDebugInfo::errorMessage(PlaneResult::kUnknownName, true, true, __LINE__, kFn,
                                              PlaneText::kUnknownInternalBlock, blockPrefix(), i + 1, inner->GetName());
        failed = failed || result != 0;
    }
    // Second pass: what needs the tanks.
    for (int32_t i = 0; i < block->GetAllBlocks(); ++i)
    {
        const CFGREADER* inner = block->GetBlock(i);
        // Already reported and counted as a failure in the first pass.
        if (!inner)
            continue;
        int32_t result = 0;
        if (block->GetBlockID(i, "QUANTITY_SENSOR") == 0)
            result = createSensor(context, *inner, root, Kestrin::PIPELINE_QUANTITY_SENSOR);
        else if (block->GetBlockID(i, "AUTO_CONTROL") == 0)
            result = createAutoControlProcedures(*context.system, *inner, root);
        failed = failed || result != 0;
    }
    // Third pass: pipes, fittings, filling points and the system's values.
    Kestrin::CPipelineSystemDescription spec;
    if (readSystemKeys(context, *block, spec, reFuelFlow) != 0)
        failed = true;

    if (!failed)
    {
        // Assembly must come first, and the short circuit keeps init from running on a system that
        // could not be assembled. Neither is tried when an earlier pass has failed.
        failed = context.system->assembleSystem() != 0 || context.system->init(spec, true) != 0;
        if (!failed)
            context.system->setTimeScale(kTimeScale);
    }
    if (!failed)
        return FUEL_SYSTEM_BUILT;
    CDebugInfo::errorMessage(PlaneResult::kNotInitialized, true, true, __LINE__, kFn, PlaneText::kFuelSystemNotInitialized,
                             blockPrefix());
    // The aeroplane owns the system, so it does the closing, and the context's pointer is cleared
    // straight after so that no one follows it to the closed system.
    context.aeroplane.closeFuelSystem();
    context.system = nullptr;
    return FUEL_SYSTEM_FAILED;
}

// Reads a TANK block only for its leak and fire arguments and builds no element. A return of 0 can
// also mean that the tank adds no effect.
int32_t initNetTank(const TPlaneCollisionMap& collisionMap, const CFGREADER* tank, bool dockingTank, TFuelEffects& effects)
{
    if (!tank)
        return PlaneResult::kNullPointer;
    CInternalBlockLevel level(getBlockContext().root.child, tank);
    if (const int32_t result = level.checkVars(g_TankRules))
        return result;
    // Such tanks are passed over without an error: one with an inlet point in any case, one with
    // docking stations unless the caller asks for docking tanks.
    if ((!dockingTank && tank->GetVarBoolean("DockingStations", false)) || tank->GetVarBoolean("InletPoint", false))
        return 0;
    // An absent key counts as argument 0, not as switched off. Only an explicit -1 turns an effect
    // off, and a tank with both at -1 needs no part.
    const int32_t leak = tank->GetVarInt("LeakArgIdx", 0);
    const int32_t fire = tank->GetVarInt("FireArgIdx", 0);
    if (leak == -1 && fire == -1)
        return 0;
    std::vector<std::string> convexes;
    for (int32_t i = 0; i < tank->GetAllVars(); ++i)
        if (keyIs(*tank, i, "Collision"))
            convexes.emplace_back(textAt(*tank->GetVar(i), 0));
    // Starts open, as "AttachToItem" is not consulted here. The convexes alone decide the part,
    // and without any it stays -1 in the effects.
    int32_t part = -1;
    if (const int32_t result = resolveTankConvexes(collisionMap, convexes, part, PlaneFunction::kInitNetTank))
        return result;
    // Numbers effects within their kind, 1 for leaks and 2 for fires, starting at 0. With two
    // leaks and one fire present, the next leak gets 2 and the next fire 1. The count is taken
    // before the new entry goes in.
    const auto count = [&](int32_t kind) {
        return static_cast<int32_t>(std::count_if(effects.begin(), effects.end(),
                                                  [kind](const auto& entry) { return entry.second.kind == kind; }));
    };
    if (leak != -1)
        effects.emplace(leak, SFuelEffect{1, count(1), part, 0, 0});
    if (fire != -1)
        effects.emplace(fire, SFuelEffect{2, count(2), part, 0, 0});
    return 0;
}
} // namespace SimulationSystem
