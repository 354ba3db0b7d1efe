#pragma once
// The reflection context: the per-object table through which an object's
// script reaches its object by name. Native code registers named functions
// (bindings that convert script values to native arguments and back) and
// named variables (an address and a script type); the script's external
// references ask the running object's context for them by name and by the
// reference's index, and the context answers later calls from a cache.
//
// Reference indices are numbered per compiled unit, so the caches are kept
// per unit: code of another unit running on the object's behalf never
// reaches a binding resolved for a different name.
//
// Used by the one thread that runs the object's scripts at a time; no lock.
#include "objects/QuickVector.h"

#include "script/Converters.h"
#include "script/TypesHash.h"
#include "script/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

class CCBaseType;
class CECodeUnit;
class CExpVMContext;
class CFGREADER;

namespace SimulationSystem
{
class CGameObject;
class ISimulationHost;
struct SMissionTime;
struct SObjectAttr;

// The script value of a native result, for the bindings of the context.
namespace context_result
{
void fromVoid(ScriptValue& out);
void fromInt(int32_t value, ScriptValue& out);
void fromBool(bool value, ScriptValue& out);
void fromText(const char* text, ScriptValue& out);
void fromAttr(SObjectAttr* attr, ScriptValue& out);
void fromMissionTime(SMissionTime* time, ScriptValue& out);
void fromReader(CFGREADER* reader, ScriptValue& out);
// Kind 7 with the object's own "thisptr" type; kind 0 for null.
void fromObject(CGameObject* object, ScriptValue& out);
} // namespace context_result

class CExpDataContext
{
public:
    // A binding: converts the arguments, calls, converts the result.
    class CFuncCaller
    {
    public:
        virtual ~CFuncCaller() = default;
        virtual bool call(ScriptValue* args, int32_t count, ScriptValue* result, CExpVMContext* context) = 0;
    };

    // A plain function of the context's class that sees everything.
    template <class C>
    class CFuncCallDelegate : public CFuncCaller
    {
    public:
        using Function = bool (*)(C* object, ScriptValue* args, int32_t count, ScriptValue* result, CExpVMContext* context);
        CFuncCallDelegate(C* object, Function function) : m_pObject(object), m_function(function) {}
        bool call(ScriptValue* args, int32_t count, ScriptValue* result, CExpVMContext* context) override
        {
            return m_pObject && m_function(m_pObject, args, count, result, context);
        }

    private:
        C* m_pObject;
        Function m_function;
    };

    // A member function R (C::*)(A...) of an object; arguments int or float.
    template <class C, class R, class... A>
    class CDirectFunc : public CFuncCaller
    {
    public:
        using Method = R (C::*)(A...);
        CDirectFunc(C* object, Method method) : m_pObject(object), m_method(method) {}
        bool call(ScriptValue* args, int32_t count, ScriptValue* result, CExpVMContext*) override
        {
            if (count != static_cast<int32_t>(sizeof...(A)) || !m_pObject || (count && !args))
                return false;
            return callWith(args, result, std::index_sequence_for<A...>());
        }

    private:
        template <size_t... I>
        bool callWith(ScriptValue* args, ScriptValue* result, std::index_sequence<I...>)
        {
            if constexpr (std::is_void_v<R>)
            {
                (m_pObject->*m_method)(convertArg<A>(args[I])...);
                context_result::fromVoid(*result);
            }
            else
                writeResult((m_pObject->*m_method)(convertArg<A>(args[I])...), *result);
            return true;
        }

        C* m_pObject;
        Method m_method;
    };

    // A plain function of the object, without arguments.
    template <class R>
    class CDirectFuncStatic : public CFuncCaller
    {
    public:
        using Function = R (*)(CGameObject* object);
        CDirectFuncStatic(CGameObject* object, Function function) : m_pObject(object), m_function(function) {}
        bool call(ScriptValue*, int32_t count, ScriptValue* result, CExpVMContext*) override
        {
            if (count != 0 || !m_pObject)
                return false;
            if constexpr (std::is_void_v<R>)
            {
                m_function(m_pObject);
                context_result::fromVoid(*result);
            }
            else
                writeResult(m_function(m_pObject), *result);
            return true;
        }

    private:
        CGameObject* m_pObject;
        Function m_function;
    };

    struct SFunctionEntry
    {
        SHashedName name;
        std::unique_ptr<CFuncCaller> binding;
    };
    struct SVariableEntry
    {
        SHashedName name;
        void* address = nullptr; // not owned
        std::shared_ptr<CCBaseType> type;
    };

    explicit CExpDataContext(ISimulationHost* owner);
    CExpDataContext(const CExpDataContext&) = delete;
    CExpDataContext& operator=(const CExpDataContext&) = delete;
    virtual ~CExpDataContext();

    // Takes the binding. A name already registered keeps its first binding:
    // the new one is deleted and the answer is null.
    SFunctionEntry* registerFunction(const SHashedName& name, CFuncCaller* binding);
    SFunctionEntry* registerFunction(const char* name, CFuncCaller* binding) { return registerFunction(makeHashedName(name), binding); }
    // A name already registered takes the new address and type.
    void registerVariable(const SHashedName& name, void* address, std::shared_ptr<CCBaseType> type);
    void registerVariable(const char* name, void* address, std::shared_ptr<CCBaseType> type)
    {
        registerVariable(makeHashedName(name), address, std::move(type));
    }
    // "thisptr" becomes this object with the given type; the last call wins.
    void bindThisPointer(std::shared_ptr<CCBaseType> type);

    // Calls the function of that name for the reference index of the
    // running unit (the context's). Unknown names report run-time error 25
    // with getRuntimeClassName and the name, and fail; the next call
    // searches again.
    bool callFunction(const SHashedName& name, int32_t index, ScriptValue* args, int32_t count, ScriptValue* result,
                      CExpVMContext* context);
    // result = {address, kind 23, type} of the variable; false when the
    // object has none of that name.
    bool getVariable(const SHashedName& name, int32_t index, ScriptValue& result, CExpVMContext* context);

    // The class as run-time messages name it ("class SimulationSystem::CPlane");
    // every class that scripts can run on supplies its own.
    virtual const char* getRuntimeClassName() const { return "class SimulationSystem::CExpDataContext"; }

    ISimulationHost* getContextOwner() const { return m_pOwner; }
    void* getThisPointer() const { return m_pSelf; }
    CCBaseType* getThisType() const { return m_pSelfType.get(); }
    const std::vector<SFunctionEntry>& getFunctions() const { return m_functions; }
    const std::vector<SVariableEntry>& getVariables() const { return m_variables; }
    // The cache lengths of a unit (0 when the unit has none yet).
    int getFunctionCacheSize(const CECodeUnit* unit) const;
    int getVariableCacheSize(const CECodeUnit* unit) const;

    // The largest reference index that is cached; higher ones are resolved
    // on every call, so a damaged index cannot make the cache huge.
    static constexpr int32_t kMaxCachedIndex = 65535;

private:
    struct SVarSlot
    {
        void* address;
        CCBaseType* type; // null: not resolved
    };
    struct SUnitCache
    {
        const CECodeUnit* unit = nullptr;
        CQuickVector<CFuncCaller*, 16> functions;
        CQuickVector<SVarSlot, 16> variables;
    };

    template <class T>
    static auto convertArg(const ScriptValue& value)
    {
        if constexpr (std::is_same_v<T, float>)
            return scriptValueToFloat(value);
        else
            return static_cast<T>(scriptValueToInt(value));
    }
    static void writeResult(int32_t value, ScriptValue& out) { context_result::fromInt(value, out); }
    static void writeResult(bool value, ScriptValue& out) { context_result::fromBool(value, out); }
    static void writeResult(const char* value, ScriptValue& out) { context_result::fromText(value, out); }
    static void writeResult(SObjectAttr* value, ScriptValue& out) { context_result::fromAttr(value, out); }
    static void writeResult(SMissionTime* value, ScriptValue& out) { context_result::fromMissionTime(value, out); }
    static void writeResult(CFGREADER* value, ScriptValue& out) { context_result::fromReader(value, out); }
    static void writeResult(CGameObject* value, ScriptValue& out) { context_result::fromObject(value, out); }

    SUnitCache& cacheOf(const CECodeUnit* unit);
    const SUnitCache* findCache(const CECodeUnit* unit) const;
    SFunctionEntry* findFunction(const SHashedName& name);
    SVariableEntry* findVariable(const SHashedName& name);

    std::vector<SFunctionEntry> m_functions; // sorted by name
    std::vector<SVariableEntry> m_variables; // sorted by name
    std::vector<std::unique_ptr<SUnitCache>> m_caches;
    ISimulationHost* m_pOwner; // not owned
    void* m_pSelf = nullptr;
    std::shared_ptr<CCBaseType> m_pSelfType;
};
} // namespace SimulationSystem
