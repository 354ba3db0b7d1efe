#pragma once
// The career verbs: the verbs the career processor answers over the local
// career database. Every path routes them to the career proxy.
#include <cstddef>
#include <string>

namespace NetConsoleSpace
{
// True when the verb is one of the career verbs, exactly (case counts).
bool isCareerAction(const std::string& verb);

// The career verbs, in table order.
const char* const* careerVerbs(size_t& count);
} // namespace NetConsoleSpace
