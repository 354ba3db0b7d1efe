#pragma once
// The built-in registry: named native functions with their parameter texts,
// named global variables and operator overloads keyed by operation and
// operand types. Static registries are filled before the entry point and
// only read afterwards; every compiler owns a private registry built by
// merging them, and the machine takes its function, variable and operator
// tables from the registry of the running unit's compiler.
#include "script/TypesHash.h"
#include "script/Value.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class CExpVMContext;

// Every native function of a registry: the arguments are consecutive
// records in parameter order, the first at the lowest address. True when the
// call succeeded (and the result, if any, is written).
using FExpBuiltin = bool (*)(ScriptValue* args, int32_t argCount, ScriptValue* result, CExpVMContext* context);
// An operator overload: top is the right operand (for assignments the
// target), second the left one (for assignments the source; null for unary
// operators); tableIndex is the entry's index, operation x 15 + slot.
using FExpOperator = bool (*)(ScriptValue* top, ScriptValue* second, CExpVMContext* context, int32_t tableIndex);

class CExpBuiltins
{
public:
    static constexpr int kOperationCount = 81;     // the machine's operation codes
    static constexpr int kFirstOperator = 36;      // "OPERATORS"; rows below take no entries
    static constexpr int kOperatorSlots = 15;      // row width of the operator tables
    static constexpr int kMaxOperatorsPerRow = 14; // entries a row accepts

    // The global registry of the built-in functions and type names; made on
    // first use with the 44 functions and then the type names registered.
    static CExpBuiltins& global();
    // The registry of the math types' constructors and operators; made on
    // first use. The game's compiler merges it into its own.
    static CExpBuiltins& math();

    CExpBuiltins();
    CExpBuiltins(const CExpBuiltins&) = delete;
    CExpBuiltins& operator=(const CExpBuiltins&) = delete;
    CExpBuiltins(CExpBuiltins&&) = default;
    CExpBuiltins& operator=(CExpBuiltins&&) = default;

    // The next function index, or -1 (nothing changed) when the name is
    // already a function or a variable of this registry. Appends
    // name "(" parameters ")\n" to the description.
    int32_t addFunction(const char* name, FExpBuiltin function, const char* parameters);
    // The next variable index, or -1 when the name is taken. The registry
    // keeps the pointer; the record stays owned by whoever registered it.
    int32_t addVariable(const char* name, ScriptValue* record);
    // The slot in the operation's row, or -1 when the key is present, the
    // row holds 14 entries, or the operation takes no overloads.
    int32_t addOperator(int operation, uint64_t key, FExpOperator function);
    // Adds everything of other (functions in byte order of their names,
    // variables in other's index order, operators row by row); true when
    // every addition succeeded. Failed additions do not stop the others.
    bool merge(const CExpBuiltins& other);

    int32_t findFunction(const SHashedName& name) const;
    int32_t findFunction(const char* name) const { return findFunction(makeHashedName(name)); }
    int32_t findVariable(const SHashedName& name) const;
    int32_t findVariable(const char* name) const { return findVariable(makeHashedName(name)); }
    // The slot of key in the operation's row, or -1.
    int32_t findOperator(int operation, uint64_t key) const;

    // Operator key: the first operand's type id in the low half, the
    // second's in the high half (0 for unary operators).
    static uint64_t makeOperatorKey(uint32_t firstTypeId, uint32_t secondTypeId) { return (uint64_t(secondTypeId) << 32) | firstTypeId; }

    const std::vector<FExpBuiltin>& getFunctionTable() const { return m_functions; }
    const std::vector<std::string>& getParameterTexts() const { return m_parameters; }
    const std::vector<ScriptValue*>& getVariableTable() const { return m_variables; }
    const std::string& getDescription() const { return m_sDescription; }
    const std::string& getFunctionName(int32_t index) const;
    const std::string& getVariableName(int32_t index) const;
    // Rows of kOperatorSlots entries, entry (operation x 15 + slot).
    const uint64_t* getOperatorKeys() const { return m_operatorKeys.data(); }
    const FExpOperator* getOperatorFunctions() const { return m_operatorFunctions.data(); }
    int32_t getOperatorCount(int operation) const;

private:
    struct SKeyHash
    {
        size_t operator()(uint64_t key) const { return static_cast<size_t>(fnv1a64HashWord(key)); }
    };

    std::unordered_map<SHashedName, int32_t, SHashedNameHash> m_functionNames;
    std::vector<FExpBuiltin> m_functions;
    std::vector<std::string> m_parameters;
    std::vector<std::string> m_functionNameList; // by index
    std::string m_sDescription;
    std::unordered_map<SHashedName, int32_t, SHashedNameHash> m_variableNames;
    std::vector<ScriptValue*> m_variables;
    std::vector<std::string> m_variableNameList; // by index
    std::vector<uint64_t> m_operatorKeys;         // kOperationCount x kOperatorSlots
    std::vector<FExpOperator> m_operatorFunctions; // parallel to the keys
    std::array<int32_t, kOperationCount> m_operatorCounts{};
    std::vector<std::unordered_map<uint64_t, int32_t, SKeyHash>> m_operatorMaps; // rows kFirstOperator..80
};

// The name the machine and the compiler give the registry.
using CExpRegistry = CExpBuiltins;

// Adds the 44 built-in functions, in the order that gives their indices.
void registerBuiltinFunctions(CExpBuiltins& registry);

// Adds the named type variables ("TBYTE" ... "TFUNCPTR", "STR_SZ") to a
// registry; the global registry receives them when it is made.
void registerTypeNames(CExpBuiltins& registry);
