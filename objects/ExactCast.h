#pragma once
// A cast that the tick makes many times over objects that are nearly always
// of one known class: a dynamic_cast through a class with several bases
// walks the whole hierarchy, while a comparison of the exact type reads one
// word of the object. Objects of any other class still go the full way, so
// the answer is the dynamic_cast's.
#include <typeinfo>

namespace SimulationSystem
{
// object as To, through Usual (a class derived from To) when object is
// exactly of that class; null for null.
template <class To, class Usual, class From>
To* castExpecting(From* object)
{
    if (!object)
        return nullptr;
    if (typeid(*object) == typeid(Usual))
        return static_cast<Usual*>(object);
    return dynamic_cast<To*>(object);
}
} // namespace SimulationSystem
