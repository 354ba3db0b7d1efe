#pragma once
// The pure text work on online-service replies that the main UI host does:
// the aircraft list's configuration paths and the merge of the UI's award
// and profession choices into the list the service sent.
#include "platform/common/VarValues.h"

#include <string>

namespace servicetexts
{
// The aircraft list's configuration paths are kept in a buffer of this
// many characters, terminator included.
constexpr size_t PLANE_CONFIG_CHARS = 128;

// Lower case with '/' for every '\', cut to the buffer.
std::string planeConfigForm(const std::string& path);
// Every row's "planeCfg" in that form.
void normalisePlaneConfigs(SUVarValuesTable& planes);
// The cached list (a table text) with "show", "x" and "y" of the given
// rows copied into the rows of the same "id" (exact bytes); given rows
// without a match are dropped.
std::string mergeChoices(const std::string& cachedList, const std::string& givenList);
} // namespace servicetexts
