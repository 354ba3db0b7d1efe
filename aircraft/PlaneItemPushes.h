#pragma once
// What other objects push an aircraft's items with (recoil, contacts,
// blasts), gathered until the next physics step hands it to the items.
#include "aircraft/PlaneContactLaw.h"

#include <array>
#include <cstdint>
#include <vector>

namespace SimulationSystem
{
// One item's force and moment accumulator (each push weighted by its
// size) and whether each was given.
struct SPlaneItemPush
{
    double force[3] = {0, 0, 0};
    double moment[3] = {0, 0, 0};
    bool forceSet = false;
    bool momentSet = false;
    SPlaneContactAnchor anchor; // kept while the item takes pushes
};
constexpr int32_t kMaxPlaneItemPushes = 200;

struct SPlaneItemPushState
{
    // The records and the mean force first, then the flag and the weights the
    // tick reads, which run on into the damage state that follows.
    std::vector<SPlaneItemPush> m_ItemPushes = std::vector<SPlaneItemPush>(kMaxPlaneItemPushes);
    mutable std::array<double, 3> m_ItemForceMean{};

    // Whether a record may hold anything (an anchor was stepped, or the
    // last hand-over passed a push on): without, and without weights, the
    // hand-over has nothing to do.
    bool m_bItemPushesHeld = false;
    double m_forceWeight = 0;
    double m_momentWeight = 0;
};
} // namespace SimulationSystem
