// The firing table from the bullet handler's own integrator.
#include "ballistics/FiringTableBuilder.h"

#include "ballistics/BatchBallistics.h"

#include "platform/core/LimitedInt.h"
#include "platform/math/Angles.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
// Flies one bullet per elevation row through the batched bullet handler and turns its path into
// heights and flight times at fixed distances. Each row starts a fresh bullet at the origin, steps
// it until it ends, turns back or drops below the height limit, and interpolates the samples it
// passed. The handler and its pool live only for this call, and the bullet is released before the
// next row.
bool buildFiringTable(const CFGREADER* roundConfig, const SFiringTableLayout& layout, CBallisticTable& table)
{
    table.loadFromBytes(nullptr, 0);
    // The negated comparisons also reject a speed or time step that is not a number. The table is
    // emptied before this test, so a refused layout leaves no old rows behind.
    if (layout.m_iRows <= 0 || layout.m_iStep <= 0 || !(layout.m_fMuzzleSpeed > 0) || !(layout.m_fTimeStep > 0))
        return false;
    const int32_t rows = std::min(layout.m_iRows, CBallisticTable::kRows);
    CBatchPool pool(0, 1, CBatchBallistics::kItemSize);
    CBatchBallistics handler(nullptr, &pool);
    handler.loadConfig(roundConfig);
    table.setHeader(layout.m_iHeightLimit, layout.m_iStep, rows);
    // Long enough for the slowest round over the whole table.
    const int32_t maxSteps = core::limitedInt<int32_t>(CBatchBallistics::kMaxLife / layout.m_fTimeStep);
    for (int32_t row = 0; row < rows; ++row)
    {
        // With the default layout, row 10 is -5 + 1 × 10 = 5 degrees.
        const float elevation = layout.m_fFirstElevation + layout.m_fElevationStep * static_cast<float>(row);
        const float radians = elevation * Math::kPiF / 180.0f;
        auto* bullet = reinterpret_cast<SBatchBullet*>(handler.allocItem());
        const double origin[3] = {0, 0, 0};
        const float velocity[3] = {layout.m_fMuzzleSpeed * std::cos(radians), layout.m_fMuzzleSpeed * std::sin(radians), 0};
        SBatchBullet::setMotion(bullet, origin, velocity, nullptr);
        bullet->m_uBulletFlags |= BULLET_NO_WIND;
        // Sample 0 is the muzzle itself, so the count of valid samples starts at 1.
        table.setSample(row, 0, 0.0f, 0.0f);
        int32_t valid = 1;
        double lastX = 0, lastY = 0, lastT = 0;
        for (int32_t n = 0; n < maxSteps && valid < CBallisticTable::kSamples; ++n)
        {
            const int32_t result = handler.stepBullet(layout.m_fTimeStep, bullet);
            const double x = bullet->m_Header.m_Position[0];
            const double y = bullet->m_Header.m_Position[1];
            const double t = bullet->m_fFlightTime;
            // Every sample distance passed in this step, between its ends.
            while (valid < CBallisticTable::kSamples && x >= static_cast<double>(valid) * layout.m_iStep && x > lastX)
            {
                // With 20 m steps, sample 40 lies at 800 m; a step from 790 m to 806 m gives w =
                // 10 / 16 = 0.625. The loop's x > lastX test keeps the divisor above zero.
                const double w = (static_cast<double>(valid) * layout.m_iStep - lastX) / (x - lastX);
                table.setSample(row, valid, static_cast<float>(lastY + w * (y - lastY)), static_cast<float>(lastT + w * (t - lastT)));
                ++valid;
            }
            lastX = x;
            lastY = y;
            lastT = t;
            // The round has ended, falls back or is far below any target.
            if (result != CBatchBallistics::STEP_FLYING || bullet->m_Velocity[0] <= 0 || y < -layout.m_iHeightLimit)
                break;
        }
        // The count includes the muzzle sample and can be below kSamples when the round ends
        // early.
        table.setRow(row, elevation, valid);
        handler.releaseAll();
    }
    return true;
}
} // namespace SimulationSystem
