#pragma once
// Bound member functions: the handlers of packet slots. A TCFunctor1 binds
// an object and one of its member functions that takes one argument and
// answers bool; a TCSmart owns a functor, so a list of them frees every
// handler it holds.
#include <memory>
#include <typeinfo>

// A callable of one argument answering R.
template <class R, class A>
class TIFunctor1
{
public:
    virtual ~TIFunctor1() = default;
    virtual R operator()(A argument) = 0;
    // A new functor bound to the same object and function, owned by the caller.
    virtual TIFunctor1* clone() const = 0;
    // Takes over the binding of other when other is a functor of the same
    // kind; false, with nothing changed, for any other kind.
    virtual bool assign(const TIFunctor1& other) = 0;
};

// An object and a member function of it. A functor without an object (or
// without a function) answers the default result.
template <class T, class R, class A>
class TCFunctor1 : public TIFunctor1<R, A>
{
public:
    using Method = R (T::*)(A);

    TCFunctor1(T* object, Method method, R defaultResult = R()) : m_pObject(object), m_method(method), m_default(defaultResult) {}

    R operator()(A argument) override { return m_pObject && m_method ? (m_pObject->*m_method)(argument) : m_default; }
    TIFunctor1<R, A>* clone() const override { return new TCFunctor1(*this); }
    bool assign(const TIFunctor1<R, A>& other) override
    {
        const TCFunctor1* same = dynamic_cast<const TCFunctor1*>(&other);
        if (!same)
            return false;
        *this = *same;
        return true;
    }

private:
    T* m_pObject;
    Method m_method;
    R m_default;
};

// A callable without argument answering R, and its binding to an object and
// a member function (the default result without either).
template <class R>
class TIFunctor0
{
public:
    virtual ~TIFunctor0() = default;
    virtual R operator()() = 0;
    virtual TIFunctor0* clone() const = 0;
};

template <class T, class R>
class TCFunctor0 : public TIFunctor0<R>
{
public:
    using Method = R (T::*)();

    TCFunctor0(T* object, Method method, R defaultResult = R()) : m_pObject(object), m_method(method), m_default(defaultResult) {}

    R operator()() override { return m_pObject && m_method ? (m_pObject->*m_method)() : m_default; }
    TIFunctor0<R>* clone() const override { return new TCFunctor0(*this); }

private:
    T* m_pObject;
    Method m_method;
    R m_default;
};

// The owning wrapper kept in handler lists: deleting the wrapper deletes
// what it wraps.
class ISmart
{
public:
    virtual ~ISmart() = default;
};

template <class T>
class TCSmart : public ISmart
{
public:
    explicit TCSmart(T* object) : m_pObject(object) {}
    T* get() const { return m_pObject.get(); }

private:
    std::unique_ptr<T> m_pObject;
};
