#pragma once
// The square matrix of pairwise scores the target searches rank by: n x n
// cells, row-major, zeroed on every resize, and one spare cell that takes
// any access outside the matrix so that a faulty index writes nowhere
// harmful. Such an access is a fault of the caller: it is reported on the
// error channel (at most
// once every ten seconds, with the number of accesses left unlogged) with
// the text kQuickCellOutOfRange.
#include <cstdint>
#include <vector>

namespace AI
{
inline constexpr const char* kQuickCellOutOfRange = "Quick cell is out of range! Targeting will fail!";

class SQuickCellMatrix
{
public:
    explicit SQuickCellMatrix(uint32_t n = 0) { resize(n); }
    // n x n zeroed cells in place of the old ones.
    void resize(uint32_t n);
    uint32_t size() const { return m_uSize; }
    // The cell column + row x n when both are below n; else the spare cell
    // (a write lands there, a read returns what was last written there).
    float& at(uint32_t row, uint32_t column);
    // Out-of-range accesses since the process started.
    static uint64_t getFaultCount();

private:
    uint32_t m_uSize = 0;
    std::vector<float> m_Cells;
    float m_fSpare = 0;
};

// Ranks a list by pairs: the cell (k, l) holds pairScore(item k, item l) for
// every two different items, and each item's score grows by its column's
// sum, taken in list order.
template <class TItem, class TPairScore> void addPairScores(std::vector<TItem>& items, TPairScore pairScore)
{
    const auto n = static_cast<uint32_t>(items.size());
    SQuickCellMatrix matrix(n);
    for (uint32_t k = 0; k < n; ++k)
        for (uint32_t l = 0; l < n; ++l)
            if (k != l)
                matrix.at(k, l) = pairScore(items[k], items[l]);
    for (uint32_t k = 0; k < n; ++k)
        for (uint32_t l = 0; l < n; ++l)
            items[k].score += matrix.at(l, k);
}
} // namespace AI
