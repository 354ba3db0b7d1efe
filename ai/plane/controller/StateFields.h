#pragma once
// A state record and the object it is taken from list their pairs of fields
// once, as visit(object member, record member); walked with `SSaveState`
// the list copies each member into the record, with `SRestoreState` back
// out of it, so that saving and restoring cannot drift apart.
#include <cstddef>
#include <type_traits>

namespace AI
{
// A value by assignment, an array element by element (arrays of arrays too).
template <class To, class From> void copyStateValue(To& to, const From& from)
{
    if constexpr (std::is_array_v<To>)
    {
        static_assert(std::extent_v<To> == std::extent_v<From>, "a state array and its record field differ in size");
        for (size_t i = 0; i < std::extent_v<To>; ++i)
            copyStateValue(to[i], from[i]);
    }
    else
        to = from;
}

struct SSaveState
{
    template <class Own, class Saved> void operator()(const Own& own, Saved& saved) const
    {
        copyStateValue(saved, own);
    }
};

struct SRestoreState
{
    template <class Own, class Saved> void operator()(Own& own, const Saved& saved) const
    {
        copyStateValue(own, saved);
    }
};
} // namespace AI
