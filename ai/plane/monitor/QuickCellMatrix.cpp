/*
 * Gives access to the cells by row and column, and diverts an index outside the matrix to the
 * spare cell after counting and reporting it.
 */
#include "ai/plane/monitor/QuickCellMatrix.h"

#include "platform/core/GlobalError.h"

#include <atomic>
#include <chrono>

namespace AI
{
namespace
{
constexpr auto kLogInterval = std::chrono::seconds(10);

std::atomic<uint64_t> s_faults{0};
// Log state: the searches run on the simulation thread only.
std::chrono::steady_clock::time_point s_lastLog;
bool s_logged = false;
uint64_t s_unlogged = 0;

void reportOutOfRange(uint32_t row, uint32_t column, uint32_t n)
{
    // Counted before the time check, so the total includes accesses that are never logged.
    ++s_faults;
    const auto now = std::chrono::steady_clock::now();
    // Until the first report s_lastLog holds no real time, so s_logged lets that one through.
    if (s_logged && now - s_lastLog < kLogInterval)
    {
        ++s_unlogged;
        return;
    }
    // The error channel, never a box: the searches run inside the simulation step.
    CGlobalError::ms_pErr->message("AI::SQuickCellMatrix::at", "%s (cell %u, %u of %u x %u; %llu more since the last report)",
                                   kQuickCellOutOfRange, row, column, n, n, static_cast<unsigned long long>(s_unlogged));
    s_logged = true;
    s_lastLog = now;
    s_unlogged = 0;
}
} // namespace

void SQuickCellMatrix::resize(uint32_t n)
{
    m_uSize = n;
    // Widened before multiplying: in 32 bits, 65536 x 65536 would wrap to 0.
    m_Cells.assign(static_cast<size_t>(n) * n, 0.0f);
}

float& SQuickCellMatrix::at(uint32_t row, uint32_t column)
{
    if (row < m_uSize && column < m_uSize)
        return m_Cells[static_cast<size_t>(row) * m_uSize + column];
    reportOutOfRange(row, column, m_uSize);
    return m_fSpare;
}

uint64_t SQuickCellMatrix::getFaultCount() { return s_faults; }
} // namespace AI
