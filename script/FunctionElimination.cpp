/*
 * Marks the function bodies a unit can reach from its global code and exports, then compacts the
 * instruction array around the others. Bodies are gathered from the map, sorted by entry and
 * checked for overlap; the call graph comes from the positions at which each function is called,
 * and a walk over it sets m_uInMemory. That mark then decides which blocks are cut, which call
 * positions are shifted and which map entries go. SBody holds the old entry beside a pointer into
 * the map, so the renumbering is computed in old positions.
 */
#include "script/FunctionElimination.h"

#include <algorithm>
#include <set>

namespace
{
struct SBody
{
    int32_t m_iEntry;
    SExpFunction* m_pFunction;
};

// The index of the last body whose entry is below position, or -1.
int32_t bodyBefore(const std::vector<SBody>& bodies, int32_t position)
{
    // The bodies must be sorted by entry. A position equal to an entry gives the body before it:
    // with entries 5 and 20, position 20 gives index 0 and 21 gives 1.
    const auto after = std::lower_bound(bodies.begin(), bodies.end(), position,
                                        [](const SBody& body, int32_t p) { return body.m_iEntry < p; });
    return static_cast<int32_t>(after - bodies.begin()) - 1;
}

bool inside(const SBody& body, int32_t position)
{
    return position >= body.m_iEntry && position < body.m_iEntry + body.m_pFunction->m_iBodyLength;
}
} // namespace

std::vector<int32_t> removeUnreferencedFunctionBodies(SExpFunctionMap& functions, std::vector<SExpInstruction>& instructions)
{
    // External declarations that nothing calls are dropped.
    std::erase_if(functions, [](const auto& item) { return item.second.m_callPositions.empty() && item.second.m_uExternal; });

    std::vector<SBody> bodies;
    for (auto& [name, function] : functions)
    {
        // The mark doubles as the visited flag of the walk below, so it must start at zero.
        function.m_uInMemory = 0;
        if (function.m_iEntry > 0)
            bodies.push_back({function.m_iEntry, &function});
    }
    if (bodies.empty())
        return {};
    std::sort(bodies.begin(), bodies.end(), [](const SBody& a, const SBody& b) { return a.m_iEntry < b.m_iEntry; });

    // Blocks must tile the code in order; anything else is left untouched.
    int32_t previousEnd = 0;
    for (const SBody& body : bodies)
    {
        const int32_t length = body.m_pFunction->m_iBodyLength;
        // Entry - 1 is the slot of the JUMP, so with previousEnd at 9 the next entry must be at
        // least 10. Two functions sharing an entry fail here too. The sum is 64-bit so that a huge
        // length cannot overflow it.
        if (length < 0 || body.m_iEntry - 1 < previousEnd ||
            static_cast<int64_t>(body.m_iEntry) + length > static_cast<int64_t>(instructions.size()))
        {
            for (const SBody& kept : bodies)
                kept.m_pFunction->m_uInMemory = 1;
            return {};
        }
        previousEnd = body.m_iEntry + length;
    }

    // Call graph: who calls whom, and what global code and exports reach.
    std::vector<std::set<int32_t>> callees(bodies.size());
    std::set<int32_t> roots;
    for (int32_t j = 0; j < static_cast<int32_t>(bodies.size()); ++j)
    {
        const SExpFunction& function = *bodies[j].m_pFunction;
        for (int32_t position : function.m_callPositions)
        {
            const int32_t k = bodyBefore(bodies, position);
            // A function called only from its own body gets an edge to itself and no root, so
            // recursion alone does not keep it.
            if (k >= 0 && inside(bodies[k], position))
                callees[k].insert(j);
            else
                roots.insert(j);
        }
        if (function.m_uExported)
            roots.insert(j);
    }

    std::vector<int32_t> pending;
    for (int32_t root : roots)
    {
        if (bodies[root].m_pFunction->m_uInMemory)
            continue;
        bodies[root].m_pFunction->m_uInMemory = 1;
        pending.push_back(root);
        while (!pending.empty())
        {
            const int32_t caller = pending.back();
            pending.pop_back();
            for (int32_t callee : callees[caller])
                if (!bodies[callee].m_pFunction->m_uInMemory)
                {
                    // Marking before the push puts each body on the stack at most once, so call
                    // cycles end.
                    bodies[callee].m_pFunction->m_uInMemory = 1;
                    pending.push_back(callee);
                }
        }
    }

    std::vector<int32_t> removedEntries;
    std::vector<SBody> dead;
    // Walking the sorted bodies keeps both lists ascending, which bodyBefore and removedBefore
    // depend on.
    for (const SBody& body : bodies)
        if (!body.m_pFunction->m_uInMemory)
        {
            removedEntries.push_back(body.m_iEntry);
            dead.push_back(body);
        }
    if (dead.empty())
        return {};

    // Calls made from removed code go with it; every other position moves
    // down by the blocks removed before it.
    auto removedBefore = [&dead](int32_t position) {
        int32_t removed = 0;
        for (const SBody& body : dead)
        {
            if (body.m_iEntry >= position)
                break;
            // The 1 is the JUMP: a dead body at entry 5 with length 3 fills 4 to 7, so a call at
            // 12 moves to 8.
            removed += body.m_pFunction->m_iBodyLength + 1;
        }
        return removed;
    };
    for (auto& [name, function] : functions)
    {
        if (function.m_iEntry > 0 && !function.m_uInMemory)
            continue;
        std::erase_if(function.m_callPositions, [&dead](int32_t position) {
            const int32_t k = bodyBefore(dead, position);
            return k >= 0 && inside(dead[k], position);
        });
        for (int32_t& position : function.m_callPositions)
            position -= removedBefore(position);
    }

    std::vector<SExpInstruction> kept;
    kept.reserve(instructions.size());
    size_t copied = 0;
    for (const SBody& body : dead)
    {
        const size_t blockStart = static_cast<size_t>(body.m_iEntry - 1);
        kept.insert(kept.end(), instructions.begin() + static_cast<std::ptrdiff_t>(copied),
                    instructions.begin() + static_cast<std::ptrdiff_t>(blockStart));
        copied = blockStart + static_cast<size_t>(body.m_pFunction->m_iBodyLength) + 1;
    }
    kept.insert(kept.end(), instructions.begin() + static_cast<std::ptrdiff_t>(copied), instructions.end());
    instructions = std::move(kept);

    for (const SBody& body : bodies)
        if (body.m_pFunction->m_uInMemory)
            body.m_pFunction->m_iEntry -= removedBefore(body.m_iEntry);

    // This must come last, since dead points at the functions erased here. Functions without a
    // positive entry have no body and stay.
    std::erase_if(functions, [](const auto& item) { return item.second.m_iEntry > 0 && !item.second.m_uInMemory; });
    return removedEntries;
}
