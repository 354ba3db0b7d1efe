/*
 * Rewrites list texts and tables from the online service without touching any state outside its
 * arguments. Paths are normalised in place, while the merge parses both texts, changes its own
 * copy of the cached list and returns that as text.
 */
#include "ui/ServiceTexts.h"

#include "platform/core/LowerCase.h"

namespace servicetexts
{
std::string planeConfigForm(const std::string& path)
{
    // One character is left for the terminator, so at most 127 remain.
    return core::lowerSlashes(path, PLANE_CONFIG_CHARS - 1);
}

void normalisePlaneConfigs(SUVarValuesTable& planes)
{
    for (int row = 0; row < planes.size(); ++row)
    {
        SUVarValues& plane = planes[row];
        if (plane.hasvalue("planeCfg"))
            plane["planeCfg"] = planeConfigForm(plane["planeCfg"].getString());
    }
}

std::string mergeChoices(const std::string& cachedList, const std::string& givenList)
{
    SUVarValuesTable cached(cachedList);
    const SUVarValuesTable given(givenList);
    for (int a = 0; a < given.size(); ++a)
    {
        const SUVarValues& row = *given.getRow(a);
        const SUVarVal* id = row.find("id");
        if (!id)
            continue;
        // The scan does not stop at the first match, so cached rows sharing an id are all updated.
        // A key the given row lacks keeps its cached value: "show" without "x" leaves "x" alone.
        for (int c = 0; c < cached.size(); ++c)
        {
            SUVarValues& target = cached[c];
            const SUVarVal* cachedId = target.find("id");
            if (!cachedId || cachedId->getString() != id->getString())
                continue;
            for (const char* key : {"show", "x", "y"})
                if (const SUVarVal* v = row.find(key))
                    target[key] = *v;
        }
    }
    return cached.getString();
}
} // namespace servicetexts
