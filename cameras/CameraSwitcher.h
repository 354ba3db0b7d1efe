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
    // Enters the view; returns this switcher, or previous when refused.
    virtual CCameraConcreteSwitcher* onCommand(CCameraConcreteSwitcher* previous, int32_t commandId) = 0;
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
    // The per-tick decision whether the view gives way to another.
    virtual CCameraConcreteSwitcher* select(float dt) = 0;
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
    virtual void onActivate() = 0;
    virtual bool reset() = 0;

    int32_t getViewId() const { return m_nViewId; }
    const std::vector<int32_t>& getCommandIds() const { return m_commandIds; }
    CCameraManager* getManager() const { return m_pManager; }

protected:
    CCameraManager* m_pManager; // not owned
    std::vector<int32_t> m_commandIds;
    int32_t m_nViewId;
    CBaseCamera* m_pCamera; // the manager's
};
} // namespace SimulationSystem
