/*
 * Turns the cockpit block of an aircraft's data file into elements of the physics engine's cockpit
 * instruments. readCockpit finds and checks the block and then descends: createInstrument makes an
 * instrument with its lamps, createIndicator fills a description and makes an indicator from it,
 * and initFilterDescription adds the signal filter to that description. Each level checks its
 * variables against a rule table first, because the reads that follow rely on the value counts it
 * has proved. The block context is shared by all levels and supplies the path for messages. A
 * fault in one inner block leaves its siblings to be read.
 */
#include "aircraft/CockpitBlocks.h"

#include "aircraft/BlockValues.h"
#include "aircraft/PlaneMessages.h"

#include "platform/common/CfgReader.h"
#include "platform/physics/CockpitInstruments.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/FilterDescription.h"

#include <cstdlib>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// The four names nest in this order: each block is looked for only inside the one named before it.
constexpr const char kCockpitBlock[] = "COCKPIT";
constexpr const char kInstrumentBlock[] = "INSTRUMENT";
constexpr const char kIndicatorBlock[] = "INDICATOR";
constexpr const char kFilterBlock[] = "FILTER";

// Shared by every aircraft; the counters are 0 between checks.
SCFGVariableRule g_CockpitRules[] = {
    {"Toggle", 5, 0, 0, 0},
    {"Lever", 5, 0, 0, 0},
    {"ReturnLever", 7, 0, 0, 0},
    {nullptr, 0, 0, 0, 0},
};

bool boolAt(const CFGVARIABLE& var, int i)
{
    // Neither the index nor the entry is tested, so i has to lie below the value count the rule
    // table demands, for example at most 4 for the five values of a Toggle line.
    return var.apVal[i]->B;
}

// A toggle, lever or return lever from its checked line.
int32_t createControl(Kestrin::CCockpitInstruments& instruments, const CFGVARIABLE& var, int32_t kind)
{
    // The highest index read for each kind matches g_CockpitRules: 4 for the five values of Toggle
    // and Lever, 6 for the seven of ReturnLever. Change the two together. Any kind other than
    // toggle and lever lands in the last branch, so pass only a non-zero result of controlKind.
    Kestrin::SCockpitElement element;
    element.m_iKind = kind;
    element.m_iId = intAt(var, 0);
    if (kind == Kestrin::COCKPIT_ELEMENT_TOGGLE)
        element.m_Description =
            Kestrin::SToggleDescription{floatAt(var, 1), intAt(var, 2), floatAt(var, 3), boolAt(var, 4)};
    else if (kind == Kestrin::COCKPIT_ELEMENT_LEVER)
        element.m_Description =
            Kestrin::SLeverDescription{floatAt(var, 1), intAt(var, 2), floatAt(var, 3), boolAt(var, 4)};
    else
        element.m_Description = Kestrin::SReturnLeverDescription{
            floatAt(var, 1), floatAt(var, 2), floatAt(var, 3), intAt(var, 4), floatAt(var, 5), boolAt(var, 6)};
    return instruments.createElement(element);
}

// The kind of an element line, 0 for any other.
int32_t controlKind(const CFGREADER& block, int32_t i)
{
    // GetVarID answers 0 for a match, hence the comparisons with 0.
    if (block.GetVarID(i, "Toggle") == 0)
        return Kestrin::COCKPIT_ELEMENT_TOGGLE;
    if (block.GetVarID(i, "Lever") == 0)
        return Kestrin::COCKPIT_ELEMENT_LEVER;
    if (block.GetVarID(i, "ReturnLever") == 0)
        return Kestrin::COCKPIT_ELEMENT_RETURN_LEVER;
    return 0;
}

// The parameters a filter kind has, by variable name.
bool filterHasParameter(int32_t kind, const CFGREADER& block, int32_t i)
{
    // Decides which casts setFilterParameter may make, so a new parameter needs an entry in both.
    // For example, MaxIterations is accepted for a second-order filter and refused for an
    // aperiodic one.
    if (block.GetVarID(i, "TimeConstant") == 0)
        return kind == Kestrin::FILTER_LINEAR;
    if (block.GetVarID(i, "ResponseTime") == 0 || block.GetVarID(i, "OutPrecision") == 0)
        return kind == Kestrin::FILTER_APERIODIC || kind == Kestrin::FILTER_SECOND_ORDER;
    if (block.GetVarID(i, "TimePrecision") == 0 || block.GetVarID(i, "MaxIterations") == 0)
        return kind == Kestrin::FILTER_SECOND_ORDER;
    // "Type" would end here as well, which is why initFilterDescription skips that line before
    // asking.
    return false;
}

void setFilterParameter(Kestrin::CFilterDescription& filter, const CFGREADER& block, int32_t i)
{
    // Valid only after filterHasParameter has accepted the same line for the filter's kind: a
    // static_cast does not check the object's class. ResponseTime and OutPrecision use the
    // aperiodic type for second-order filters too, so that description has to derive from the
    // aperiodic one.
    const CFGVARIABLE& var = *block.GetVar(i);
    if (block.GetVarID(i, "TimeConstant") == 0)
        static_cast<Kestrin::CLinearFilterDescription&>(filter).m_dTimeConstant = floatAt(var, 0);
    else if (block.GetVarID(i, "ResponseTime") == 0)
        static_cast<Kestrin::CAperiodicFilterDescription&>(filter).m_dResponseTime = floatAt(var, 0);
    else if (block.GetVarID(i, "OutPrecision") == 0)
        static_cast<Kestrin::CAperiodicFilterDescription&>(filter).m_dOutPrecision = floatAt(var, 0);
    else if (block.GetVarID(i, "TimePrecision") == 0)
        static_cast<Kestrin::CSecondOrderFilterDescription&>(filter).m_dTimePrecision = floatAt(var, 0);
    else if (block.GetVarID(i, "MaxIterations") == 0)
        static_cast<Kestrin::CSecondOrderFilterDescription&>(filter).m_iMaxIterations = intAt(var, 0);
}
// The codes a walk of inner blocks reports and answers: a missing block,
// one of another name (reported, answered) and a block its reader refused.
struct SInnerBlockCodes
{
    int32_t missing;
    // Goes into the message only, while unknown is what the walk returns. The FILTER walk gives
    // the two different codes.
    int32_t unknownReported;
    int32_t unknown;
    // Stands in for whatever non-zero code the reader returned, which goes no further up.
    int32_t readFailed;
};

// Hands every inner block of that name to read; a missing block or one of
// another name is reported. The code of the last fault, 0 without one.
template <class TRead>
int32_t readInnerBlocks(const CFGREADER& outer, const char* name, const char* function, const SInnerBlockCodes& codes,
                        TRead&& read)
{
    // Each later fault overwrites this: a wrongly named first block followed by a refused second
    // one yields readFailed, not unknown. Block numbers in the messages count from 1, so i = 0 is
    // shown as 1.
    int32_t result = 0;
    for (int32_t i = 0; i < outer.GetAllBlocks(); ++i)
    {
        const CFGREADER* inner = outer.GetBlock(i);
        if (!inner)
        {
            CDebugInfo::errorMessage(codes.missing, true, true, __LINE__, function, PlaneText::kInternalBlockNull,
                                     blockPrefix(), i + 1);
            result = codes.missing;
        }
        else if (outer.GetBlockID(i, name) != 0)
        {
            CDebugInfo::errorMessage(codes.unknownReported, true, true, __LINE__, function,
                                     PlaneText::kUnknownInternalBlock, blockPrefix(), i + 1, inner->GetName());
            result = codes.unknown;
        }
        else if (read(inner) != 0)
            result = codes.readFailed;
    }
    return result;
}
} // namespace

bool readCockpit(CFGREADER* config, Kestrin::CCockpitInstruments* instruments, const char* modelName)
{
    const char* const function = PlaneFunction::kInitCockpit;
    // Comes first because it also stores the file name and the root name in the block context, on
    // which the paths in later messages are built.
    CFGREADER* cockpit = findTopLevelBlock(config, kCockpitBlock);
    // Null stands for an absent block, but also for a null config, a null block or a name found
    // more than once, which findTopLevelBlock has already reported. The answer is true in each
    // case.
    if (!cockpit)
        return true;
    // Has to precede createControl, which reads values by fixed index. It also fails on a null
    // variable, and the dereference of GetVar(i) below depends on that.
    if (checkBlockVars(cockpit, g_CockpitRules) != 0)
        return false;
    if (!instruments)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                 PlaneText::kCockpitInstrumentsNull, modelName ? modelName : "");
        return false;
    }
    // Instruments are made before toggles and levers, whatever their order in the file. A failure
    // is only remembered here, so the controls are still created.
    bool failed = readInnerBlocks(*cockpit, kInstrumentBlock, function,
                                  {PlaneResult::kNullPointer, PlaneResult::kUnknownName, PlaneResult::kUnknownName,
                                   PlaneResult::kNotInitialized},
                                  [&](const CFGREADER* block) { return createInstrument(*instruments, block); }) != 0;
    for (int32_t i = 0; i < cockpit->GetAllVars(); ++i)
    {
        const int32_t kind = controlKind(*cockpit, i);
        // The rule table and controlKind list the same three keys. A key added to the table alone
        // would pass the check and then be skipped here as kind 0.
        if (kind != 0 && createControl(*instruments, *cockpit->GetVar(i), kind) != 0)
            failed = true;
    }
    if (failed)
        CDebugInfo::errorMessage(PlaneResult::kNotInitialized, true, true, __LINE__, function,
                                 PlaneText::kCockpitNotInitialized, blockPrefix());
    return !failed;
}

int32_t createInstrument(Kestrin::CCockpitInstruments& instruments, const CFGREADER* block)
{
    const char* const function = PlaneFunction::kCreateInstrument;
    SCFGBlockInfo& parent = getBlockContext().root;
    // Has to live until the function ends: *parent.child, handed to createIndicator below, is this
    // block's entry in the path.
    CInternalBlockLevel level(parent.child, block);
    // A local table, so its counters start at 0 on each call. "Name" must occur exactly once;
    // "Lamp" may occur any number of times, with four values each.
    SCFGVariableRule rules[] = {
        {"Name", 1, 1, 1, 0},
        {"Lamp", 4, 0, 0, 0},
        {nullptr, 0, 0, 0, 0},
    };
    if (const int32_t result = level.checkVars(rules))
        return result;

    Kestrin::SCockpitElement element;
    element.m_iKind = Kestrin::COCKPIT_ELEMENT_INSTRUMENT;
    // The id is the block's title read as a number; a title that does not start with one gives 0.
    element.m_iId = std::atoi(block->GetParam());
    element.m_Description = Kestrin::SCockpitElementDescription{block->GetVarString("Name", "")};
    if (const int32_t result = instruments.createElement(element))
        return result;
    // createElement returns only a code, so the new element is fetched back by its id. The cast
    // gives null if the element under that id is not an instrument.
    auto* instrument = dynamic_cast<Kestrin::CCockpitInstrument*>(instruments.getPointerToElement(element.m_iId));
    if (!instrument)
        return PlaneResult::kNullPointer;

    // Keeps the code of the first failed lamp while the remaining lamps are still tried.
    int32_t result = 0;
    for (int32_t i = 0; i < block->GetAllVars(); ++i)
    {
        if (block->GetVarID(i, "Lamp") != 0)
            continue;
        const CFGVARIABLE& lamp = *block->GetVar(i);
        const int32_t id = intAt(lamp, 0);
        // Lamps and "INDICATOR" blocks are created through the same call on the same instrument,
        // so their ids share one numbering.
        int32_t lampResult = instrument->createIndicator(id, Kestrin::INDICATOR_LAMP);
        if (lampResult == 0)
        {
            Kestrin::CIndicator* indicator = instrument->getPointerToIndicator(id);
            lampResult = indicator ? indicator->init(Kestrin::CLampDescription(floatAt(lamp, 1), floatAt(lamp, 2),
                                                                                 intAt(lamp, 3)),
                                                     true)
                                   : PlaneResult::kNullPointer;
        }
        if (lampResult != 0 && result == 0)
            result = lampResult;
    }
    // A fault among the indicator blocks replaces a lamp's code. readCockpit only tests the result
    // for non-zero, so either one marks the cockpit as failed.
    if (const int32_t inner = readInnerBlocks(
            *block, kIndicatorBlock, function,
            {PlaneResult::kNotInitialized, PlaneResult::kUnknownName, PlaneResult::kUnknownName,
             PlaneResult::kNotInitialized},
            [&](const CFGREADER* indicator) { return createIndicator(*instrument, indicator, *parent.child); }))
        result = inner;
    return result;
}

int32_t createIndicator(Kestrin::CCockpitInstrument& instrument, const CFGREADER* block, SCFGBlockInfo& parent)
{
    const char* const function = PlaneFunction::kCreateIndicator;
    CInternalBlockLevel level(parent.child, block);
    SCFGVariableRule rules[] = {
        {"Range", 2, 1, 1, 0},
        {"DrawArgIdx", 1, 1, 1, 0},
        {"Electric", 1, 0, 1, 0},
        {nullptr, 0, 0, 0, 0},
    };
    if (const int32_t result = level.checkVars(rules))
        return result;

    Kestrin::CLinearIndicatorDescription description;
    // Dereferenced untested because the rule above demands exactly one "Range" line with two
    // values.
    const CFGVARIABLE& range = *block->GetVar("Range", 2);
    description.m_fLowerLimit = floatAt(range, 0);
    description.m_fUpperLimit = floatAt(range, 1);
    description.m_iDrawArg = block->GetVarInt("DrawArgIdx", -1);
    // The one optional variable of the three: without it the indicator counts as not electric.
    description.m_bElectric = block->GetVarBoolean("Electric", false);

    // Filters are read before the indicator is made, so a refused filter returns while the
    // instrument is still unchanged.
    int32_t result = readInnerBlocks(
        *block, kFilterBlock, function,
        {PlaneResult::kNotInitialized, PlaneResult::kUnknownName, PlaneResult::kNotInitialized,
         PlaneResult::kNotInitialized},
        [&](const CFGREADER* filter) { return initFilterDescription(description, filter, *parent.child); });
    if (result != 0)
        return result;

    const int32_t id = std::atoi(block->GetParam());
    result = instrument.createIndicator(id, Kestrin::INDICATOR_LINEAR);
    if (result == 0)
    {
        // From here on the indicator exists in the instrument; a failing init returns its code but
        // does not remove it.
        Kestrin::CIndicator* indicator = instrument.getPointerToIndicator(id);
        result = indicator ? indicator->init(description, true) : PlaneResult::kNullPointer;
    }
    return result;
}

int32_t initFilterDescription(Kestrin::CProtectedFilterDescription& holder, const CFGREADER* block,
                                SCFGBlockInfo& parent)
{
    const char* const function = PlaneFunction::kInitFilterDescription;
    CInternalBlockLevel level(parent.child, block);
    // The table admits the parameters of all filter kinds, each at most once. Whether one suits
    // the chosen kind is decided further down, once "Type" has been read.
    SCFGVariableRule rules[] = {
        {"Type", 1, 1, 1, 0},         {"TimeConstant", 1, 0, 1, 0}, {"ResponseTime", 1, 0, 1, 0},
        {"OutPrecision", 1, 0, 1, 0}, {"TimePrecision", 1, 0, 1, 0}, {"MaxIterations", 1, 0, 1, 0},
        {nullptr, 0, 0, 0, 0},
    };
    if (const int32_t result = level.checkVars(rules))
        return result;

    const char* typeText = block->GetVarString("Type", "");
    int32_t kind = -1;
    std::unique_ptr<Kestrin::CFilterDescription> filter;
    if (Kestrin::CFilterDescription::parseType(typeText, kind))
    {
        // Keeps an out-of-range kind from reaching create. Such a type produces two messages, this
        // one and the one for the missing filter below.
        if (kind < Kestrin::FILTER_BASE || kind >= Kestrin::FILTER_TYPES)
            CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                     PlaneText::kUnknownFilterType, blockPrefix(), typeText);
        else
            filter = Kestrin::CFilterDescription::create(kind);
    }
    // Reached with null after an unparsed type text, a kind out of range or a create that gave
    // nothing.
    if (!filter)
    {
        CDebugInfo::errorMessage(PlaneResult::kCannotCreate, true, true, __LINE__, function,
                                 PlaneText::kCannotCreateFilter, blockPrefix());
        return PlaneResult::kCannotCreate;
    }

    // Only noted, so that each unsuitable parameter gets its own message: a linear filter with
    // ResponseTime and MaxIterations reports both and then returns one code.
    bool refused = false;
    for (int32_t i = 0; i < block->GetAllVars(); ++i)
    {
        if (block->GetVarID(i, "Type") == 0)
            continue;
        const CFGVARIABLE& var = *block->GetVar(i);
        if (filterHasParameter(kind, *block, i))
            setFilterParameter(*filter, *block, i);
        else
        {
            CDebugInfo::errorMessage(PlaneResult::kParameterRefused, true, true, __LINE__, function,
                                     PlaneText::kFilterParameter, blockPrefix(),
                                     Kestrin::CFilterDescription::getFilterTypeName(kind), var.Name);
            refused = true;
        }
    }
    if (refused)
        return PlaneResult::kParameterRefused;
    // The holder receives a reference only; the local unique_ptr still owns the filter and
    // destroys it on return.
    return holder.initFilterDescription(*filter);
}
} // namespace SimulationSystem
