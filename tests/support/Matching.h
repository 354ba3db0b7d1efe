#pragma once
// The records a double kept that a test asks about: those of a list (any
// container of them) that match, in the order they came.
#include <iterator>
#include <type_traits>
#include <vector>

template <class List, class Match> auto matching(const List& all, Match match)
{
    std::vector<std::decay_t<decltype(*std::begin(all))>> found;
    for (const auto& item : all)
        if (match(item))
            found.push_back(item);
    return found;
}
