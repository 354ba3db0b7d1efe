#pragma once
// Builds a firing table from a round's own flight model: for every row of
// barrel elevation the bullet handler of the round's configuration flies
// one bullet in still air and the table samples its height and time of
// flight at every distance step. The table generator program writes its
// result; the lookups of guns read it back.
#include "ballistics/BallisticTable.h"

class CFGREADER;

namespace SimulationSystem
{
struct SFiringTableLayout
{
    float m_fMuzzleSpeed = 800.0f;   // m/s
    int32_t m_iStep = 20;            // m between samples
    int32_t m_iHeightLimit = 3000;   // m
    float m_fFirstElevation = -5.0f; // degrees of the first row
    float m_fElevationStep = 1.0f;   // degrees between rows
    int32_t m_iRows = CBallisticTable::kRows;
    float m_fTimeStep = 0.02f;       // s, the simulation's step
};

// The table of the round whose configuration is given (a CBatchBallistics
// configuration); false, with the table left empty, when the layout
// cannot give a table (no rows, no step, no speed).
bool buildFiringTable(const CFGREADER* roundConfig, const SFiringTableLayout& layout, CBallisticTable& table);
} // namespace SimulationSystem
