#pragma once
// The base of every controller that works a turret (the turret AI and the
// player's turret input): a bot controller whose gunner asks to sit down or
// to bail out. The seat of the turret's crew position folds by these
// requests.
#include "objects/Controller.h"

namespace SimulationSystem
{
class CTurretController : public CController
{
public:
    using CController::CController;

    bool isSitRequested() const { return m_bSitRequest; }
    bool isBailOutRequested() const { return m_bBailOutRequest; }
    void setSitRequest(bool on) { m_bSitRequest = on; }
    void setBailOutRequest(bool on) { m_bBailOutRequest = on; }

private:
    bool m_bSitRequest = false;
    bool m_bBailOutRequest = false;
};
} // namespace SimulationSystem
