#pragma once
// A switcher: the rules of one view of the player. It owns no camera; it is
// bound to one camera of the manager and to the command ids that call its
// view. Every tick the manager calls the current switcher's select, makes
// the switcher it returns current and calls that one's update. An operation
// that decides the view returns the switcher that is to be current;
// returning its argument means no change.
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace SimulationSystem
{
class CBaseCamera;
class CCameraManager;
class CPhysicsBody;

// The abstract base of every switcher.
class CCameraSwitcher
{
public:
    virtual ~CCameraSwitcher() = default;
};

class CCameraConcreteSwitcher : public CCameraSwitcher
{
public:
    // The command ids are appended in the order given.
    CCameraConcreteSwitcher(CCameraManager* manager, CBaseCamera* camera, int32_t viewId,
                            std::initializer_list<int32_t> commandIds);

    virtual CBaseCamera* getCamera() const { return m_pCamera; }
    // True for the chase commands 22 to 26, or when every view is allowed.
    virtual bool acceptsCommand(CCameraConcreteSwitcher* current, int32_t commandId);
    // Enters the view with targets from the command's view request: a
    // repeated command moves on to the next match. Returns this switcher,
    // or previous when refused.
    virtual CCameraConcreteSwitcher* onCommand(CCameraConcreteSwitcher* previous, int32_t commandId);
    virtual CCameraConcreteSwitcher* reenter(CCameraConcreteSwitcher* previous, int32_t commandId)
    {
        return onCommand(previous, commandId);
    }
    virtual CCameraConcreteSwitcher* reenterVisor(CCameraConcreteSwitcher* previous, int32_t commandId)
    {
        return onCommand(previous, commandId);
    }
    virtual void onLeave(CCameraConcreteSwitcher* next, int32_t commandId)
    {
        (void)next;
        (void)commandId;
    }
    // The per-tick decision whether the view gives way to another: the
    // death view for a lost target, the cockpit for a new player body, the
    // fly-by view after death or for a hidden target, the map-limit view
    // for a target off the map.
    virtual CCameraConcreteSwitcher* select(float dt);
    virtual void setViewTargets(int32_t targetId, int32_t secondTargetId, bool lock)
    {
        (void)targetId;
        (void)secondTargetId;
        (void)lock;
    }
    // The camera's update.
    virtual void update(float dt);
    // True when the press or release was handled.
    virtual bool onPress(CCameraConcreteSwitcher* current, int32_t pressCount, int32_t commandId)
    {
        (void)current;
        (void)pressCount;
        (void)commandId;
        return false;
    }
    virtual bool onRelease(CCameraConcreteSwitcher* current, int32_t releaseCount, int32_t commandId)
    {
        (void)current;
        (void)releaseCount;
        (void)commandId;
        return false;
    }
    virtual void setDisabled(bool disabled) { (void)disabled; }
    // A person watched from outside is told so.
    virtual void onActivate();
    // Forgets targets that are no longer alive; false.
    virtual bool reset();

    int32_t getViewId() const { return m_nViewId; }
    const std::vector<int32_t>& getCommandIds() const { return m_commandIds; }
    CCameraManager* getManager() const { return m_pManager; }

    // Bodies as the switchers judge them.
    static bool isAlive(const CPhysicsBody* body);
    static bool isBailedOut(const CPhysicsBody* body);
    static bool isHiddenFromCameras(const CPhysicsBody* body);
    static CPhysicsBody* topmostParent(CPhysicsBody* body);

protected:
    // The manager's current switcher becomes the one of that key, with its
    // camera; returns it (null when there is none).
    CCameraConcreteSwitcher* switchTo(int32_t key) const;
    // Switches to the view of that key and gives its camera the target (and
    // no second target when clearSecondTarget); returns the view's switcher,
    // or null when it or its camera is missing (the switch is made anyway).
    CCameraConcreteSwitcher* switchToView(int32_t key, CPhysicsBody* target, bool clearSecondTarget = false) const;
    // A bailed-out eye's parent watched from the orbit view: the orbit
    // switcher, or null when the eye is not bailed out or there is no orbit.
    CCameraConcreteSwitcher* orbitBailedOut(CPhysicsBody* eye) const;
    // The body the local player looks out of, and the player's vehicle.
    CPhysicsBody* findEyeBody() const;
    CPhysicsBody* findPlayerVehicle() const;
    // The target's types a search for type looks for: {1, 9}, {9, 1} or {t}.
    static int32_t typeList(int32_t type, int32_t out[2]);
    // The person of the body when it is one (for its external-view flag).
    static void setExternalView(CPhysicsBody* body, bool external);
    // The map-limit step of select; the map-limit switcher when the view
    // goes to the map's edge, else null.
    CCameraConcreteSwitcher* checkMapLimits();

    CCameraManager* m_pManager; // not owned
    std::vector<int32_t> m_commandIds;
    int32_t m_nViewId;
    CBaseCamera* m_pCamera; // the manager's
};

// The camera type of a switcher's camera; CAMERA_NONE without a switcher or
// a camera.
int32_t cameraTypeOf(const CCameraConcreteSwitcher* switcher);
} // namespace SimulationSystem
