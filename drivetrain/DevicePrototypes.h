#pragma once
// The device classes a platform's "device" blocks may name, in the order
// the platform tries them, and their makers. A platform makes one prototype
// of every class that has a maker and clones the first prototype whose
// class name matches a block (letter case ignored).
#include <array>
#include <initializer_list>
#include <memory>
#include <vector>

namespace SimulationSystem
{
class CPhysDevice;
class CPhysPlatform;

using TDeviceMaker = std::unique_ptr<CPhysDevice> (*)(CPhysPlatform* platform);

inline constexpr std::array<const char*, 12> kDeviceClassOrder = {
    "CWheelCar",  "CWheelTrack",          "CHubDraft",     "CHubAuto",          "CHubElectroAuto",      "CHubGroup",
    "CEngineDraft", "CEngineCommonSystems", "CEngineCommon", "CEngineCommonAxle", "CEngineCommonElectro", "CEngineCommonGen"};

// The maker of one of the twelve classes (the last one given wins); false,
// with nothing stored, for another name or a null maker. Makers are
// registered before platforms are made.
bool registerDeviceClass(const char* className, TDeviceMaker maker);

// A device class and its maker.
struct SDeviceClass
{
    const char* className;
    TDeviceMaker maker;
};
// Each of the classes registered as above, all of them tried; false when
// any was refused.
bool registerDeviceClasses(std::initializer_list<SDeviceClass> classes);

// Every maker is forgotten: a new set of device classes registers from scratch.
void clearDeviceClasses();

// One prototype of each class with a maker, in the order above.
std::vector<std::unique_ptr<CPhysDevice>> makeDevicePrototypes(CPhysPlatform* platform);

// A maker for a device class T (constructed with the platform).
template <class T> std::unique_ptr<CPhysDevice> makeDevice(CPhysPlatform* platform)
{
    return std::make_unique<T>(platform);
}
} // namespace SimulationSystem
