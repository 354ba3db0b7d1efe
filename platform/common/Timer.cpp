/*
 * Turns the shared millisecond clock into seconds for the timer object.
 */
#include "platform/common/Timer.h"

#include "platform/win/Time.h"

namespace timer
{
RealTimer timer;

double RealTimer::getTime() const
{
    return static_cast<double>(win::clock().milliseconds()) * 0.001;
}
} // namespace timer
