/*
 * Keeps native functions, variables and operator overloads in index-ordered tables, with hash maps
 * beside them that turn a name or an operand-type key into an index. An addition fills the map and
 * the parallel tables together, so an index found by name fits every table of its kind. Functions
 * and variables share one set of names, while operators sit in fixed rows addressed by operation
 * and slot. Merging replays another registry through the same add methods, so the same refusals
 * apply and indices are assigned anew.
 */
#include "script/Builtins.h"

#include <algorithm>

CExpBuiltins& CExpBuiltins::global()
{
    // The lambda runs once, on the first call, and concurrent first callers wait for it. Functions
    // are registered before type names, so a name wanted by both would stay with the function.
    static CExpBuiltins registry = [] {
        CExpBuiltins r;
        registerBuiltinFunctions(r);
        registerTypeNames(r);
        return r;
    }();
    return registry;
}

// The tables cover all 81 operations (81 x 15 = 1215 entries), but maps exist only for the 45 rows
// from kFirstOperator on, so map positions are shifted by 36.
CExpBuiltins::CExpBuiltins()
    : m_operatorKeys(kOperationCount * kOperatorSlots, 0),
      m_operatorFunctions(kOperationCount * kOperatorSlots, nullptr),
      m_operatorMaps(kOperationCount - kFirstOperator)
{
}

int32_t CExpBuiltins::addFunction(const char* name, FExpBuiltin function, const char* parameters)
{
    const SHashedName key = makeHashedName(name);
    // Both maps are checked before anything is written, so a refused name leaves no table half
    // filled.
    if (findVariable(key) >= 0 || findFunction(key) >= 0)
        return -1;
    const int32_t index = static_cast<int32_t>(m_functions.size());
    // A null parameter text becomes empty, since a std::string must not be built from null; the
    // description line then reads "name()".
    const std::string parameterText = parameters ? parameters : "";
    m_functionNames.emplace(key, index);
    m_functions.push_back(function);
    m_parameters.push_back(parameterText);
    m_functionNameList.push_back(key.text());
    m_sDescription += key.text() + "(" + parameterText + ")\n";
    return index;
}

int32_t CExpBuiltins::addVariable(const char* name, ScriptValue* record)
{
    const SHashedName key = makeHashedName(name);
    if (findVariable(key) >= 0 || findFunction(key) >= 0)
        return -1;
    const int32_t index = static_cast<int32_t>(m_variables.size());
    m_variableNames.emplace(key, index);
    m_variables.push_back(record);
    m_variableNameList.push_back(key.text());
    return index;
}

int32_t CExpBuiltins::addOperator(int operation, uint64_t key, FExpOperator function)
{
    if (operation < kFirstOperator || operation >= kOperationCount)
        return -1;
    auto& map = m_operatorMaps[operation - kFirstOperator];
    int32_t& count = m_operatorCounts[operation];
    // Slots run from 0 to 13, so the fifteenth entry of a row keeps its zero key and null
    // function.
    if (map.count(key) || count >= kMaxOperatorsPerRow)
        return -1;
    const int32_t slot = count;
    map.emplace(key, slot);
    // For operation 36 and slot 2 the entry is 36 x 15 + 2 = 542, while the map used above is
    // number 0.
    m_operatorKeys[operation * kOperatorSlots + slot] = key;
    m_operatorFunctions[operation * kOperatorSlots + slot] = function;
    ++count;
    return slot;
}

bool CExpBuiltins::merge(const CExpBuiltins& other)
{
    bool allAdded = true;
    // Functions in byte order of their names, so that a compiler's function
    // indices depend only on the set of names merged.
    std::vector<int32_t> order(other.m_functions.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int32_t>(i);
    // Indices are sorted instead of the entries, because names, functions and parameter texts are
    // parallel lists that must be read at one common index.
    std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return other.m_functionNameList[a] < other.m_functionNameList[b];
    });
    for (int32_t index : order)
        allAdded &= addFunction(other.m_functionNameList[index].c_str(), other.m_functions[index], other.m_parameters[index].c_str()) >= 0;
    // The &= still evaluates its right side once allAdded is false; && would skip the remaining
    // additions.
    for (size_t i = 0; i < other.m_variables.size(); ++i)
        allAdded &= addVariable(other.m_variableNameList[i].c_str(), other.m_variables[i]) >= 0;
    for (int operation = 0; operation < kOperationCount; ++operation)
        for (int32_t slot = 0; slot < other.m_operatorCounts[operation]; ++slot)
        {
            const int entry = operation * kOperatorSlots + slot;
            // The slot given here can differ from the one in other when this row already holds
            // entries.
            allAdded &= addOperator(operation, other.m_operatorKeys[entry], other.m_operatorFunctions[entry]) >= 0;
        }
    return allAdded;
}

int32_t CExpBuiltins::findFunction(const SHashedName& name) const
{
    auto found = m_functionNames.find(name);
    return found == m_functionNames.end() ? -1 : found->second;
}

int32_t CExpBuiltins::findVariable(const SHashedName& name) const
{
    auto found = m_variableNames.find(name);
    return found == m_variableNames.end() ? -1 : found->second;
}

int32_t CExpBuiltins::findOperator(int operation, uint64_t key) const
{
    if (operation < kFirstOperator || operation >= kOperationCount)
        return -1;
    const auto& map = m_operatorMaps[operation - kFirstOperator];
    auto found = map.find(key);
    return found == map.end() ? -1 : found->second;
}

int32_t CExpBuiltins::getOperatorCount(int operation) const
{
    return operation >= 0 && operation < kOperationCount ? m_operatorCounts[operation] : 0;
}

const std::string& CExpBuiltins::getFunctionName(int32_t index) const
{
    static const std::string none;
    return index >= 0 && static_cast<size_t>(index) < m_functionNameList.size() ? m_functionNameList[index] : none;
}

const std::string& CExpBuiltins::getVariableName(int32_t index) const
{
    static const std::string none;
    return index >= 0 && static_cast<size_t>(index) < m_variableNameList.size() ? m_variableNameList[index] : none;
}
