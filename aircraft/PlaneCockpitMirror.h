#pragma once
// The cockpit mirror's writes as flat plans, one for each part of the tick
// that writes them (controls and engines, the clock, the instruments, the
// weapons): the packed cockpit commands in the order the part writes them
// and, field by field, where each value comes from. Made on the aircraft's
// first tick and again when its engines, type or content change; a tick
// then fills the words in one loop and the body compares and stores them
// (CPhysicsBody::writeCommandPlan).
#include "objects/CommandWritePlan.h"
#include "objects/QuickVector.h"

#include <array>
#include <cstdint>
#include <vector>

namespace SimulationSystem
{
// Where one field's value comes from. Four bytes, as the tick reads a
// part's sources straight through every tick: the indices (the mirror's
// own tables, below 65,536) fit sixteen bits.
struct SCockpitFieldSource
{
    enum EKind : uint8_t
    {
        DRAW_ARGUMENT, // the aeroplane's draw argument of index
        INDICATOR,     // the aeroplane's indicator value of index
        OWN,           // the part's own value of index, worked out by the tick
        ZERO,
    };
    uint16_t index;
    EKind kind;
};
static_assert(sizeof(SCockpitFieldSource) == 4, "a field's source is four bytes");

// A write that reads more than draw arguments, with all that working it
// out reads besides its sources: its place in the plan (below 65,536) and
// its fields' bits. Four bytes, read with the sources every tick.
struct SCockpitChangingWrite
{
    uint16_t write;
    uint8_t width;          // bits a field, 1 to 32
    uint8_t firstShift : 5; // the first field's lowest bit
    uint8_t fields : 3;     // 1 to 4
};
static_assert(sizeof(SCockpitChangingWrite) == 4, "a changing write is four bytes");

// The writes that read more than draw arguments and their sources live
// inside the part, right after what the tick reads of it first (whether
// its words were worked out and from which draw arguments): the tick reads
// them every pass, some two lines in all. The most a part has (the
// controls of four engines: six writes; the instruments: ten sources) fit
// there; a part of more would keep them on the heap.
constexpr int kCockpitInlineChangingWrites = 6;
constexpr int kCockpitInlineChangingSources = 10;

struct SCockpitMirrorPart
{
    uint64_t drawRevision = 0; // the draw arguments the words were worked out from
    bool worked = false;
    // The writes that read more than draw arguments: with the draw
    // arguments as they were, only these are worked out again. Their
    // sources lie in their order, each write's fields after the ones of
    // the write before: the tick reads both arrays straight through.
    CQuickVector<SCockpitChangingWrite, kCockpitInlineChangingWrites> changing;
    CQuickVector<SCockpitFieldSource, kCockpitInlineChangingSources> changingSources;
    CCommandWritePlan writes;
    std::vector<int32_t> draws; // each field's draw argument, -1 for another source
};

struct SCockpitMirror
{
    enum EPart
    {
        CONTROLS_AND_ENGINES,
        CLOCK,
        INSTRUMENTS,
        WEAPONS,
        PARTS
    };
    std::array<SCockpitMirrorPart, PARTS> parts;
    // What the plans were made for.
    int32_t engines = -1;
    int32_t planeType = -1;
    int32_t contentType = -1;
};
} // namespace SimulationSystem
