#pragma once
// Typed values and bound member functions of the console library. A command
// line's words become IType values (TCType<int>, TCType<float>,
// TCType<const char*>); a command is a functor bound to an object and one of
// its member functions, called with those values. A functor checks every
// value's type against the one its function takes and answers its default
// result, without calling, on any mismatch or a wrong number of values.
// The family lives in namespace console: the packet handlers keep their own
// one-argument functors (platform/net/Functor.h).
#include <cxxabi.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace console
{
// The readable name of a type: "class " and the qualified name for a class,
// the plain name for any other type ("int", "float", "char const*").
template <class T>
const char* typeName()
{
    static const std::string name = [] {
        int status = 0;
        char* readable = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
        std::string text = status == 0 && readable ? readable : typeid(T).name();
        std::free(readable);
        return std::is_class_v<T> ? "class " + text : text;
    }();
    return name.c_str();
}
// A typed value; its value follows the table pointer.
class IType
{
public:
    virtual ~IType() = default;
    virtual const char* getTypeName() const = 0;
};

template <class T>
class TCType : public IType
{
public:
    explicit TCType(T value) : m_value(value) {}
    const char* getTypeName() const override { return typeName<T>(); }
    T getValue() const { return m_value; }

private:
    T m_value;
};

// The interface of every functor.
class IFunctor
{
public:
    static constexpr int32_t MAX_ARGUMENTS = 7;

    virtual ~IFunctor() = default;
    // Takes the object and function of other when other is a functor of the
    // same kind; nothing otherwise.
    virtual void assign(const IFunctor& other) = 0;
    // A new functor bound to the same object and function, owned by the caller.
    virtual IFunctor* clone() const = 0;

    int32_t getArgumentCount() const { return m_iArgumentCount; }
    const char* getTypeName() const { return m_szTypeName; }
    // Null past the argument count.
    const char* getArgumentTypeName(int32_t index) const
    {
        return index >= 0 && index < MAX_ARGUMENTS ? m_aszArgumentTypes[index] : nullptr;
    }
    const char* getResultTypeName() const { return m_szResultType; }
    const char* getClassTypeName() const { return m_szClassType; }

protected:
    int32_t m_iArgumentCount = 0;
    const char* m_szTypeName = nullptr;
    const char* m_aszArgumentTypes[MAX_ARGUMENTS] = {};
    const char* m_szResultType = nullptr;
    const char* m_szClassType = nullptr;
};

// A functor answering R: the eight calls by number of values, 7 down to 0.
// Only the call with the functor's own count runs its function.
template <class R>
class TIFunctor : public IFunctor
{
public:
    virtual R operator()(const IType*, const IType*, const IType*, const IType*, const IType*, const IType*,
                         const IType*) = 0;
    virtual R operator()(const IType*, const IType*, const IType*, const IType*, const IType*, const IType*) = 0;
    virtual R operator()(const IType*, const IType*, const IType*, const IType*, const IType*) = 0;
    virtual R operator()(const IType*, const IType*, const IType*, const IType*) = 0;
    virtual R operator()(const IType*, const IType*, const IType*) = 0;
    virtual R operator()(const IType*, const IType*) = 0;
    virtual R operator()(const IType*) = 0;
    virtual R operator()() = 0;
};

template <class R>
class TIFunctor0 : public TIFunctor<R>
{
};

template <class R, class A1>
class TIFunctor1 : public TIFunctor<R>
{
public:
    using TIFunctor<R>::operator();
    // The function called with a plain argument.
    virtual R call(A1 a1) = 0;
};

template <class R, class A1, class A2>
class TIFunctor2 : public TIFunctor<R>
{
public:
    using TIFunctor<R>::operator();
    virtual R call(A1 a1, A2 a2) = 0;
};

// The value of a typed argument when it is of type A.
template <class A>
const TCType<A>* typed(const IType* value)
{
    return dynamic_cast<const TCType<A>*>(value);
}

// The members every bound functor shares and the calls that do not match
// its count, each answering the default result. Base is the interface.
template <class Base, class C, class R, class Method>
class TCFunctorBase : public Base
{
public:
    R operator()(const IType*, const IType*, const IType*, const IType*, const IType*, const IType*,
                 const IType*) override
    {
        return m_default;
    }
    R operator()(const IType*, const IType*, const IType*, const IType*, const IType*, const IType*) override
    {
        return m_default;
    }
    R operator()(const IType*, const IType*, const IType*, const IType*, const IType*) override { return m_default; }
    R operator()(const IType*, const IType*, const IType*, const IType*) override { return m_default; }
    R operator()(const IType*, const IType*, const IType*) override { return m_default; }
    R operator()(const IType*, const IType*) override { return m_default; }
    R operator()(const IType*) override { return m_default; }
    R operator()() override { return m_default; }

    void assign(const IFunctor& other) override
    {
        if (typeid(other) != typeid(*this))
            return;
        const auto& same = static_cast<const TCFunctorBase&>(other);
        m_pObject = same.m_pObject;
        m_method = same.m_method;
    }

protected:
    TCFunctorBase(C* object, Method method, R defaultResult, const char* ownName)
        : m_default(defaultResult), m_pObject(object), m_method(method)
    {
        this->m_szTypeName = ownName;
        this->m_szResultType = typeName<R>();
        this->m_szClassType = typeName<C>();
    }
    bool isBound() const { return m_pObject && m_method; }

    R m_default;
    C* m_pObject;
    Method m_method;
};
template <class C, class R>
class TCFunctor0 : public TCFunctorBase<TIFunctor0<R>, C, R, R (C::*)()>
{
    using Base = TCFunctorBase<TIFunctor0<R>, C, R, R (C::*)()>;

public:
    using Method = R (C::*)();
    TCFunctor0(C* object, Method method, R defaultResult = R())
        : Base(object, method, defaultResult, typeName<TCFunctor0>())
    {
        this->m_iArgumentCount = 0;
    }
    using Base::operator();
    R operator()() override { return this->isBound() ? (this->m_pObject->*this->m_method)() : this->m_default; }
    IFunctor* clone() const override { return new TCFunctor0(*this); }
};

template <class C, class R, class A1>
class TCFunctor1 : public TCFunctorBase<TIFunctor1<R, A1>, C, R, R (C::*)(A1)>
{
    using Base = TCFunctorBase<TIFunctor1<R, A1>, C, R, R (C::*)(A1)>;

public:
    using Method = R (C::*)(A1);
    TCFunctor1(C* object, Method method, R defaultResult = R())
        : Base(object, method, defaultResult, typeName<TCFunctor1>())
    {
        this->m_iArgumentCount = 1;
        this->m_aszArgumentTypes[0] = typeName<A1>();
    }
    using Base::operator();
    R operator()(const IType* a1) override
    {
        const TCType<A1>* v1 = typed<A1>(a1);
        return v1 ? call(v1->getValue()) : this->m_default;
    }
    R call(A1 a1) override { return this->isBound() ? (this->m_pObject->*this->m_method)(a1) : this->m_default; }
    IFunctor* clone() const override { return new TCFunctor1(*this); }
};

template <class C, class R, class A1, class A2>
class TCFunctor2 : public TCFunctorBase<TIFunctor2<R, A1, A2>, C, R, R (C::*)(A1, A2)>
{
    using Base = TCFunctorBase<TIFunctor2<R, A1, A2>, C, R, R (C::*)(A1, A2)>;

public:
    using Method = R (C::*)(A1, A2);
    TCFunctor2(C* object, Method method, R defaultResult = R())
        : Base(object, method, defaultResult, typeName<TCFunctor2>())
    {
        this->m_iArgumentCount = 2;
        this->m_aszArgumentTypes[0] = typeName<A1>();
        this->m_aszArgumentTypes[1] = typeName<A2>();
    }
    using Base::operator();
    R operator()(const IType* a1, const IType* a2) override
    {
        const TCType<A1>* v1 = typed<A1>(a1);
        const TCType<A2>* v2 = typed<A2>(a2);
        return v1 && v2 ? call(v1->getValue(), v2->getValue()) : this->m_default;
    }
    R call(A1 a1, A2 a2) override
    {
        return this->isBound() ? (this->m_pObject->*this->m_method)(a1, a2) : this->m_default;
    }
    IFunctor* clone() const override { return new TCFunctor2(*this); }
};
} // namespace console
