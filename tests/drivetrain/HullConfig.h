#pragma once
// The hull shape of the drivetrain tests' data (a hull with a turret part)
// as a platform's collision body.
#include <string>

namespace platform_test
{
// The collision body line, then extra text.
inline std::string hullConfig(const std::string& extra = "")
{
    return std::string("collisionbody = ") + GAME_TEST_FILE("/hull.col") + "\n" + extra;
}
} // namespace platform_test
