#include "platform/mission/CareerReports.h"

namespace MissionManagerSpace
{
// The stand-in keeps no career reports: every day's map is empty.
std::string CCareerReportsManager::getIconsData(const std::string& /*forDay*/, const std::string& /*map*/,
                                                const std::string& /*language*/)
{
    return std::string();
}
} // namespace MissionManagerSpace
