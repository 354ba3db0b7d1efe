#pragma once
// The switchers of the views seen from the player's own body: the cockpit,
// bomb-aim, head-free, mouse-control, turret, visor and GoPro views. They
// refine the shared rules of CCameraConcreteSwitcher; the player's state
// and the manager's settings refuse their commands.
#include "cameras/CameraSwitcher.h"

#include <cstdint>
#include <vector>

namespace SimulationSystem
{
// The views out of the player's own eye: the person is watched from
// inside while one of them is active.
class CEyeViewSwitcher : public CCameraConcreteSwitcher
{
public:
    using CCameraConcreteSwitcher::CCameraConcreteSwitcher;
    void onActivate() override;

protected:
    // The camera looks out of the player's eye body (no second target);
    // false when there is none, or when refuseBailedOut and the eye's
    // vehicle has been bailed out of.
    bool aimAtEye(CBaseCamera& camera, bool refuseBailedOut) const;
};

// View 1: the player's head.
class CCameraCockpitSwitcher : public CEyeViewSwitcher
{
public:
    CCameraCockpitSwitcher(CCameraManager* manager, CBaseCamera* camera);
    // Refused while the player is dead.
    bool acceptsCommand(CCameraConcreteSwitcher* current, int32_t commandId) override;
    CCameraConcreteSwitcher* onCommand(CCameraConcreteSwitcher* previous, int32_t commandId) override;
    CCameraConcreteSwitcher* select(float dt) override;
};

// View 12: the bomb sight.
class CCameraBombAimSwitcher : public CCameraConcreteSwitcher
{
public:
    CCameraBombAimSwitcher(CCameraManager* manager, CBaseCamera* camera);
    bool acceptsCommand(CCameraConcreteSwitcher* current, int32_t commandId) override;
    CCameraConcreteSwitcher* onCommand(CCameraConcreteSwitcher* previous, int32_t commandId) override;
    bool onPress(CCameraConcreteSwitcher* current, int32_t pressCount, int32_t commandId) override;
    CCameraConcreteSwitcher* select(float dt) override;
};

// View 14: the head looking about freely.
class CCameraHeadFreeSwitcher : public CEyeViewSwitcher
{
public:
    CCameraHeadFreeSwitcher(CCameraManager* manager, CBaseCamera* camera);
    CCameraConcreteSwitcher* onCommand(CCameraConcreteSwitcher* previous, int32_t commandId) override;
    CCameraConcreteSwitcher* select(float dt) override;
};

// View 19: the mouse-control rig, close behind or in the head.
class CCameraMouseControlSwitcher : public CEyeViewSwitcher
{
public:
    CCameraMouseControlSwitcher(CCameraManager* manager, CBaseCamera* camera);
    bool acceptsCommand(CCameraConcreteSwitcher* current, int32_t commandId) override;
    CCameraConcreteSwitcher* onCommand(CCameraConcreteSwitcher* previous, int32_t commandId) override;
    bool onPress(CCameraConcreteSwitcher* current, int32_t pressCount, int32_t commandId) override;
    CCameraConcreteSwitcher* select(float dt) override;

private:
    CPhysicsBody* findRig() const;
};

// Views 15 and 16: the sights of a turret and the vision slots of a
// vehicle, cycled on the bodies of one vehicle.
class CCameraTurretSwitcher : public CCameraConcreteSwitcher
{
public:
    CCameraTurretSwitcher(CCameraManager* manager, CBaseCamera* camera);
    bool acceptsCommand(CCameraConcreteSwitcher* current, int32_t commandId) override;
    CCameraConcreteSwitcher* onCommand(CCameraConcreteSwitcher* previous, int32_t commandId) override;
    CCameraConcreteSwitcher* reenter(CCameraConcreteSwitcher* previous, int32_t commandId) override;
    // A press in the turret view moves on or, at the first camera again,
    // returns to the cockpit.
    bool onPress(CCameraConcreteSwitcher* current, int32_t pressCount, int32_t commandId) override;
    CCameraConcreteSwitcher* select(float dt) override;

protected:
    CCameraTurretSwitcher(CCameraManager* manager, CBaseCamera* camera, int32_t viewId, int32_t objectType,
                          int32_t command);
    // The viewpoint body's host denies the view.
    virtual bool isDenied(const CPhysicsBody* body) const;
    // The onCommand step that keeps the view on one vehicle; null ends the
    // command.
    virtual CPhysicsBody* keepOnVehicle(CPhysicsBody* next, CPhysicsBody* current) const;
    CCameraConcreteSwitcher* enter(CCameraConcreteSwitcher* previous, CPhysicsBody* body);
    CCameraConcreteSwitcher* reenterView(CCameraConcreteSwitcher* previous);
    CCameraConcreteSwitcher* backToCockpit(float dt);

    int32_t m_nObjectType;
    int32_t m_nCommand;
};

class CCameraVisorSwitcher : public CCameraTurretSwitcher
{
public:
    CCameraVisorSwitcher(CCameraManager* manager, CBaseCamera* camera);
    CCameraConcreteSwitcher* reenter(CCameraConcreteSwitcher* previous, int32_t commandId) override;
    CCameraConcreteSwitcher* reenterVisor(CCameraConcreteSwitcher* previous, int32_t commandId) override;

protected:
    bool isDenied(const CPhysicsBody* body) const override;
    CPhysicsBody* keepOnVehicle(CPhysicsBody* next, CPhysicsBody* current) const override;
};

// View 20: the action cameras mounted on a vehicle, in attach-site order.
class CCameraGoProSwitcher : public CCameraConcreteSwitcher
{
public:
    CCameraGoProSwitcher(CCameraManager* manager, CBaseCamera* camera);
    // Only with every view allowed.
    bool acceptsCommand(CCameraConcreteSwitcher* current, int32_t commandId) override;
    CCameraConcreteSwitcher* onCommand(CCameraConcreteSwitcher* previous, int32_t commandId) override;
    // The next camera of the vehicle.
    bool onPress(CCameraConcreteSwitcher* current, int32_t pressCount, int32_t commandId) override;
    int32_t getGoProIndex() const { return m_nGoProIndex; }

    // A GoPro object's field of view: its object name read as decimal
    // degrees; 0 (also for a name that is no number) keeps the camera's.
    static float fovDegreesOf(const CPhysicsBody* body);
    // The GoPro objects among the body's direct children (or all its
    // descendants, through children that are not GoPro objects), ordered by
    // attach site.
    static std::vector<CPhysicsBody*> listGoPros(CPhysicsBody* parent, bool descend);

private:
    void show(CPhysicsBody* body);

    int32_t m_nGoProIndex = 0;
};
} // namespace SimulationSystem
