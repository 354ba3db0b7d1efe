#pragma once
// Bound native methods: a CMethodRef is the member reference of a native
// class's script type whose invoke moves values between the machine and one
// native call. The three templates generate invoke from the native
// signature (all three are native_detail::TDirectMethod):
//   CDirectStructMethod<Class, Result, Args...>   non-const member function
//   CDirectStructMethodC<Class, Result, Args...>  const member function
//   CDirectStructMStatic<Result, Args...>         Result f(void* object, Args...)
// The object comes off the context's this stack (member resolution put it
// there); missing trailing arguments come from the binding's defaults.
// Each also exposes its conversion and call as the reference's native call
// (see CExpReference::getNativeCall), which the machine runs directly when
// every argument is given; invoke runs the same code.
//
// Argument and result conversions are the traits SNativeArg<T> and
// SNativeResult<T>; the binding of another class specialises them for its
// own pointer and value types.
#include "script/Converters.h"
#include "script/NativeContext.h"
#include "script/Reference.h"
#include "script/VMContext.h"

#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

class CMethodRef : public CExpReference
{
public:
    // No creator: bindings belong to their type object, not to a compiler.
    explicit CMethodRef(const char* name) : CExpReference(nullptr, makeHashedName(name)) {}

    bool isDefined(const char*) const override { return true; }
    bool load(ScriptValue&, CExpVMContext*) override { return false; }
    std::unique_ptr<CExpReference> createFor(CReferenceCreator*, const SHashedName&) const override { return nullptr; }
    int getRefKind() const override { return REF_MEMBER; }
    int getScopeKind() const override { return SCOPE_MEMBER; }
    bool isFunction() const override { return true; }

    const std::vector<ScriptValue>& getDefaults() const { return m_defaults; }

protected:
    // The shared steps around the native call: takes the object, checks the
    // count against parameterCount and the defaults, appends the missing
    // defaults, runs call(object, args), releases the defaults again.
    template <class Call>
    bool invokeWith(ScriptValue* args, int32_t count, CExpVMContext* context, int32_t parameterCount, Call&& call)
    {
        // The object is taken first, so a failing call still consumes it.
        void* object = context ? context->popThis() : nullptr;
        const int32_t defaults = static_cast<int32_t>(m_defaults.size());
        if (!object || count > parameterCount || count < parameterCount - defaults || count < 0)
            return false;
        const int32_t missing = parameterCount - count;
        if (missing > 0 && !native::insertDefaults(context, args, count, m_defaults.data() + (defaults - missing), missing))
            return false;
        const bool ok = call(object, args);
        if (missing > 0)
            native::releaseDefaults(context, missing);
        return ok;
    }

    std::vector<ScriptValue> m_defaults; // for the trailing parameters, in parameter order
};

// ---- conversions ---------------------------------------------------------

template <class T, class = void>
struct SNativeArg; // undefined: a binding with this parameter type needs a specialisation

template <>
struct SNativeArg<float>
{
    static bool read(const ScriptValue& v, float& out) { return out = scriptValueToFloat(v), true; }
};
template <>
struct SNativeArg<double>
{
    static bool read(const ScriptValue& v, double& out) { return out = scriptValueToDouble(v), true; }
};
template <>
struct SNativeArg<int>
{
    static bool read(const ScriptValue& v, int& out) { return out = scriptValueToInt(v), true; }
};
template <>
struct SNativeArg<unsigned int>
{
    static bool read(const ScriptValue& v, unsigned int& out) { return out = static_cast<unsigned int>(scriptValueToInt(v)), true; }
};
template <>
struct SNativeArg<char>
{
    static bool read(const ScriptValue& v, char& out) { return out = static_cast<char>(scriptValueToInt(v)), true; }
};
template <>
struct SNativeArg<bool>
{
    static bool read(const ScriptValue& v, bool& out) { return out = scriptValueToBool(v), true; }
};
template <>
struct SNativeArg<const char*>
{
    static bool read(const ScriptValue& v, const char*& out) { return scriptValueToCString(v, out); }
};

template <class T, class = void>
struct SNativeResult; // undefined: a binding with this result type needs a specialisation

template <>
struct SNativeResult<float>
{
    static bool write(CExpVMContext*, float r, ScriptValue& out) { return out.setFloat(r), out.m_uKind = VK_FLOAT, true; }
};
template <>
struct SNativeResult<double>
{
    static bool write(CExpVMContext*, double r, ScriptValue& out) { return out.setDouble(r), out.m_uKind = VK_DOUBLE, true; }
};
template <>
struct SNativeResult<int>
{
    static bool write(CExpVMContext*, int r, ScriptValue& out)
    {
        out.m_uPayload = static_cast<uint64_t>(static_cast<int64_t>(r));
        out.m_uKind = VK_INT;
        return true;
    }
};
template <>
struct SNativeResult<unsigned int>
{
    static bool write(CExpVMContext*, unsigned int r, ScriptValue& out)
    {
        out.m_uPayload = r;
        out.m_uKind = VK_INT | VK_UNSIGNED;
        return true;
    }
};
template <>
struct SNativeResult<char>
{
    static bool write(CExpVMContext*, char r, ScriptValue& out)
    {
        out.m_uPayload = static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(r)));
        out.m_uKind = VK_CHAR;
        return true;
    }
};
template <>
struct SNativeResult<bool>
{
    static bool write(CExpVMContext*, bool r, ScriptValue& out)
    {
        out.m_uPayload = r ? 1 : 0;
        out.m_uKind = VK_CHAR | VK_UNSIGNED;
        return true;
    }
};
template <>
struct SNativeResult<const char*>
{
    static bool write(CExpVMContext*, const char* r, ScriptValue& out) { return scriptValueFromCString(r, out), true; }
};

namespace native_detail
{
// A method that returns the object itself gives the script 1, never the
// object (a reference always has an address).
template <class T>
bool writeSelf(T&, ScriptValue& out)
{
    out.m_uPayload = 1;
    out.m_uKind = VK_CHAR | VK_UNSIGNED;
    return true;
}

// Whether the result conversion leaves the context alone: the conversions
// above and the object itself returned.
template <class Class, class Result>
constexpr bool contextFreeResult()
{
    using R = std::remove_cvref_t<Result>;
    if constexpr (!std::is_void_v<Class> && std::is_same_v<Result, std::add_lvalue_reference_t<Class>>)
        return true;
    else
        return std::is_same_v<R, float> || std::is_same_v<R, double> || std::is_same_v<R, int> ||
               std::is_same_v<R, unsigned int> || std::is_same_v<R, char> || std::is_same_v<R, bool> ||
               std::is_same_v<R, const char*>;
}

template <class Class, class Result, class Args, class Invoke, size_t... I>
bool callConverted(CExpVMContext* context, ScriptValue* args, ScriptValue* result, Invoke&& invoke, std::index_sequence<I...>)
{
    Args converted{};
    if (!(SNativeArg<std::tuple_element_t<I, Args>>::read(args[I], std::get<I>(converted)) && ...))
        return false;
    if constexpr (!std::is_void_v<Class> && std::is_same_v<Result, std::add_lvalue_reference_t<Class>>)
        return writeSelf(invoke(std::get<I>(converted)...), *result);
    else
        return SNativeResult<std::remove_cvref_t<Result>>::write(context, invoke(std::get<I>(converted)...), *result);
}

// A native method called straight from the machine: its arguments converted,
// the function called on the object, its result converted back. Target is
// the object's type as the function sees it (const for a const method),
// void for a static function that takes the object's address first.
template <class Target, class Function, class Result, class... Args>
class TDirectMethod : public CMethodRef
{
public:
    TDirectMethod(const char* name, Function function, std::vector<ScriptValue> defaults)
        : CMethodRef(name), m_function(function)
    {
        m_defaults = std::move(defaults);
        m_pNativeCall = &callDirect;
        m_iNativeArgCount = static_cast<int32_t>(sizeof...(Args));
        m_bNativeContextFree = contextFreeResult<Target, Result>();
    }

    bool invoke(ScriptValue* args, int32_t count, ScriptValue* result, CExpVMContext* context) override
    {
        return invokeWith(args, count, context, sizeof...(Args),
                          [&](void* object, ScriptValue* at) { return callDirect(this, object, at, result, context); });
    }

private:
    static bool callDirect(CExpReference* self, void* object, ScriptValue* args, ScriptValue* result, CExpVMContext* context)
    {
        const Function function = static_cast<TDirectMethod*>(self)->m_function;
        return callConverted<Target, Result, std::tuple<std::decay_t<Args>...>>(
            context, args, result,
            [&](auto&&... a) -> Result {
                if constexpr (std::is_void_v<Target>)
                    return function(object, a...);
                else
                    return (static_cast<Target*>(object)->*function)(a...);
            },
            std::index_sequence_for<Args...>());
    }

    Function m_function;
};
} // namespace native_detail

template <class Class, class Result, class... Args>
class CDirectStructMethod final : public native_detail::TDirectMethod<Class, Result (Class::*)(Args...), Result, Args...>
{
public:
    using Function = Result (Class::*)(Args...);

    CDirectStructMethod(const char* name, Function function, std::vector<ScriptValue> defaults = {})
        : native_detail::TDirectMethod<Class, Function, Result, Args...>(name, function, std::move(defaults))
    {
    }
};

template <class Class, class Result, class... Args>
class CDirectStructMethodC final
    : public native_detail::TDirectMethod<const Class, Result (Class::*)(Args...) const, Result, Args...>
{
public:
    using Function = Result (Class::*)(Args...) const;

    CDirectStructMethodC(const char* name, Function function, std::vector<ScriptValue> defaults = {})
        : native_detail::TDirectMethod<const Class, Function, Result, Args...>(name, function, std::move(defaults))
    {
    }
};

template <class Result, class... Args>
class CDirectStructMStatic final : public native_detail::TDirectMethod<void, Result (*)(void* object, Args...), Result, Args...>
{
public:
    using Function = Result (*)(void* object, Args...);

    CDirectStructMStatic(const char* name, Function function, std::vector<ScriptValue> defaults = {})
        : native_detail::TDirectMethod<void, Function, Result, Args...>(name, function, std::move(defaults))
    {
    }
};
