#pragma once
// The cameras and switchers of a running mission's camera manager: one
// camera per camera type, one switcher per view.
#include "cameras/CameraHost.h"

#include <cstdint>
#include <memory>

namespace SimulationSystem
{
// The camera of that type; null for a type the game has none of.
std::unique_ptr<CBaseCamera> makeViewCamera(CCameraManager& manager, int32_t cameraType);
// The switcher of that view key over the manager's cameras (created
// before); null for a key without one.
std::unique_ptr<CCameraConcreteSwitcher> makeViewSwitcher(CCameraManager& manager, int32_t key);

class CCameraSetFactory : public ICameraFactory
{
public:
    std::unique_ptr<CBaseCamera> createCamera(CCameraManager& manager, int32_t cameraType) override;
    std::unique_ptr<CCameraConcreteSwitcher> createSwitcher(CCameraManager& manager, int32_t key) override;
};
} // namespace SimulationSystem
