/*
 * Hands out one shared do-nothing outliner, built on first use.
 */
#include "collision/Outliner.h"

namespace Collision
{
CEmptyOutliner* CEmptyOutliner::instance()
{
    static CEmptyOutliner s_outliner;
    return &s_outliner;
}
} // namespace Collision
