#pragma once
// The records a double kept that a test asks about: those of a list that
// match, in the order they came.
#include <vector>

template <class T, class Match> std::vector<T> matching(const std::vector<T>& all, Match match)
{
    std::vector<T> found;
    for (const T& item : all)
        if (match(item))
            found.push_back(item);
    return found;
}
