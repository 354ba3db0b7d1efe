// The makers of the device classes.
#include "drivetrain/DevicePrototypes.h"

#include "drivetrain/PhysDevice.h"

#include <cstring>
#include <mutex>

namespace SimulationSystem
{
namespace
{
// Keeps one maker per known device class and builds a platform's prototypes from them.
// Registration stores a maker in the slot that its name has in kDeviceClassOrder, so the
// prototypes follow that order and not the order of registration. The table is shared by all
// platforms, and its lock guards each access.
struct SMakers
{
    std::mutex lock;
    std::array<TDeviceMaker, kDeviceClassOrder.size()> makers{};
};

SMakers& makers()
{
    static SMakers table;
    return table;
}
} // namespace

bool registerDeviceClass(const char* className, TDeviceMaker maker)
{
    if (!className || !maker)
        return false;
    for (size_t i = 0; i < kDeviceClassOrder.size(); ++i)
        if (std::strcmp(kDeviceClassOrder[i], className) == 0)
        {
            std::lock_guard<std::mutex> guard(makers().lock);
            makers().makers[i] = maker;
            return true;
        }
    return false;
}

bool registerDeviceClasses(std::initializer_list<SDeviceClass> classes)
{
    bool all = true;
    // The call stands before "&& all", so a refused entry does not keep later ones from being
    // registered.
    for (const SDeviceClass& entry : classes)
        all = registerDeviceClass(entry.className, entry.maker) && all;
    return all;
}

void clearDeviceClasses()
{
    std::lock_guard<std::mutex> guard(makers().lock);
    makers().makers.fill(nullptr);
}

std::vector<std::unique_ptr<CPhysDevice>> makeDevicePrototypes(CPhysPlatform* platform)
{
    std::array<TDeviceMaker, kDeviceClassOrder.size()> table;
    {
        // Copied under the lock and used after it, so a maker may itself register classes without
        // a deadlock.
        std::lock_guard<std::mutex> guard(makers().lock);
        table = makers().makers;
    }
    std::vector<std::unique_ptr<CPhysDevice>> prototypes;
    for (TDeviceMaker maker : table)
        if (maker)
            if (std::unique_ptr<CPhysDevice> prototype = maker(platform))
                prototypes.push_back(std::move(prototype));
    return prototypes;
}
} // namespace SimulationSystem
