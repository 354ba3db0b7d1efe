/*
 * Picks the next mission by moving a cursor kept wholly in SServerSettings, so the class holds no
 * state between calls. A step first makes sure a random order exists, then counts down rounds or
 * moves the row index, and applies a named request last so that it overrides that move. The row
 * index, not the order position, decides which name is returned.
 */
#include "app/MissionRotation.h"

#include "platform/common/VarValues.h"
#include "platform/core/LowerCase.h"
#include "ui/ServerSettings.h"

#include <cstdlib>
#include <vector>

int CMissionRotation::systemRandom()
{
    return std::rand() & 0x7FFF;
}

std::string pathNormalForm(const std::string& path, size_t maxLength)
{
    return core::lowerSlashes(path, maxLength);
}

std::string CMissionRotation::step(SServerSettings& settings, std::string& nextRequest, const Random& random)
{
    const SUVarValuesTable table(settings.rotationMissions);
    const int count = table.size();

    if (settings.rotationPosition < 0 || settings.rotationPosition >= count)
    {
        // A new random order: each pick takes one of the indices still
        // left in work[0..j] and moves the last of them into its place.
        std::vector<int32_t> work(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            work[static_cast<size_t>(i)] = i;
        settings.rotationOrder.clear();
        // With four rows, j = 3 and r = 16384 give 3 * 16384 / 32767 = 1: index 1 is pushed and
        // work[1] becomes 3, leaving 0, 3, 2 for j = 2.
        for (int j = count - 1; j >= 0; --j)
        {
            const int64_t r = random() & 0x7FFF;
            const size_t i = static_cast<size_t>(((j * r) / 32767) & 0xFF);
            settings.rotationOrder.push_back(work[i]);
            work[i] = work[static_cast<size_t>(j)];
        }
        settings.rotationPosition = 0;
    }

    if (count > 0)
    {
        bool advance = true;
        if (settings.victoryCount != 0)
        {
            // Rounds left 0 counts as none left, like 1: it never wraps.
            if (settings.victoriesLeft > 1)
            {
                // With victoryCount 3 the rounds left run 3, 2, 1; the step that finds 1 refills
                // the counter and advances.
                --settings.victoriesLeft;
                advance = false;
            }
            else
                settings.victoriesLeft = static_cast<uint8_t>(settings.victoryCount);
        }
        if (advance)
        {
            // This holds under shuffle too: leaving the last row leads to row 0, and position -1
            // makes the next step build a new order.
            if (settings.rotationIndex >= count - 1)
            {
                settings.rotationIndex = 0;
                settings.rotationPosition = -1;
            }
            else if (settings.randomRotation)
            {
                const size_t position = static_cast<size_t>(settings.rotationPosition);
                settings.rotationIndex = static_cast<uint8_t>(settings.rotationOrder[position] & 0xFF);
                ++settings.rotationPosition;
            }
            else
            {
                ++settings.rotationIndex;
                settings.rotationPosition = -1;
            }
        }
    }
    else
    {
        settings.rotationIndex = 0;
        settings.rotationPosition = -1;
    }

    if (!nextRequest.empty())
    {
        const std::string wanted = compareForm(nextRequest);
        for (int row = 0; row < count; ++row)
        {
            const SUVarVal* name = table.getRow(row)->find("missionName");
            if (name && compareForm(name->getString()) == wanted)
            {
                settings.rotationIndex = static_cast<uint8_t>(row);
                break;
            }
        }
        // Cleared even when no row matched, so an unknown name is tried only once.
        nextRequest.clear();
    }

    // True for an empty list, or when the list became shorter during a countdown, which leaves the
    // index untouched.
    if (settings.rotationIndex >= count)
        return std::string();
    const SUVarVal* name = table.getRow(settings.rotationIndex)->find("missionName");
    return name ? name->getString() : std::string();
}
