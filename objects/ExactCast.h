#pragma once
// A cast that the tick makes many times over objects that are nearly always
// of one known class: a dynamic_cast through a class with several bases
// walks the whole hierarchy, while a comparison of the exact type reads one
// word of the object. Objects of any other class still go the full way, so
// the answer is the dynamic_cast's.
#include <array>
#include <cstddef>
#include <type_traits>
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

// object as To, by the cast once per class on each thread: through bases
// none of which is virtual, the cast's answer (a base at a fixed distance
// from object, or none) depends on object's class alone. A thread keeps the
// answers for the last Kept classes it asked. Null for null.
template <class To, size_t Kept = 8, class From>
To* castByClass(From* object)
{
    static_assert(!std::is_const_v<From> && !std::is_const_v<To>, "a cast of what may be written");
    struct SKept
    {
        const std::type_info* type = nullptr;
        bool found = false;
        std::ptrdiff_t offset = 0;
    };
    thread_local std::array<SKept, Kept> kept;
    thread_local size_t next = 0;
    if (!object)
        return nullptr;
    char* const at = reinterpret_cast<char*>(object);
    const std::type_info& type = typeid(*object);
    for (const SKept& k : kept)
        if (k.type == &type)
            return k.found ? reinterpret_cast<To*>(at + k.offset) : nullptr;
    To* const cast = dynamic_cast<To*>(object);
    kept[next] = SKept{&type, cast != nullptr, cast ? reinterpret_cast<char*>(cast) - at : 0};
    next = (next + 1) % Kept;
    return cast;
}
} // namespace SimulationSystem
