#pragma once
// The switchers of the views seen from outside the player's body: the
// external free, fixed, fly-by, chase, free, fixed, padlock, death, sight,
// track, default-operator, common and map-limit views. Each refines the
// shared rules of CCameraConcreteSwitcher.
#include "cameras/CameraIds.h"
#include "cameras/CameraSwitcher.h"

#include "simulation/ViewState.h"

#include <cstdint>
#include <vector>

namespace SimulationSystem
{
class CCameraOperator;

// A view without rules of its own: the shared rules for its switcher id and
// its command ids.
template <int32_t ViewId, int32_t... CommandIds> class TCameraPlainSwitcher : public CCameraConcreteSwitcher
{
public:
    TCameraPlainSwitcher(CCameraManager* manager, CBaseCamera* camera)
        : CCameraConcreteSwitcher(manager, camera, ViewId, {CommandIds...})
    {
    }
};

// View 2: the orbit view of an object the command picks.
class CCameraExtFreeSwitcher : public CCameraConcreteSwitcher
{
public:
    CCameraExtFreeSwitcher(CCameraManager* manager, CBaseCamera* camera);
    CCameraConcreteSwitcher* onCommand(CCameraConcreteSwitcher* previous, int32_t commandId) override;
    // In its own view: 33 levels the look, 34 starts the point-of-interest
    // mode, 35 resets the point; any other id activates the camera.
    bool onPress(CCameraConcreteSwitcher* current, int32_t pressCount, int32_t commandId) override;
    // The release of 34 ends the point-of-interest mode.
    bool onRelease(CCameraConcreteSwitcher* current, int32_t releaseCount, int32_t commandId) override;
    int32_t getLastCommand() const { return m_nLastCommand; }

private:
    int32_t m_nLastCommand = 0;
};

// View 3: the lagging external view (commands 11 to 15, no controls).
using CCameraExtFixedSwitcher = TCameraPlainSwitcher<SWITCHER_EXT_FIXED, 11, 12, 13, 14, 15>;

// View 4: the fly-by view of the current camera's target.
class CCameraFlyBySwitcher : public CCameraConcreteSwitcher
{
public:
    CCameraFlyBySwitcher(CCameraManager* manager, CBaseCamera* camera);
    bool onPress(CCameraConcreteSwitcher* current, int32_t pressCount, int32_t commandId) override;
};

// View 5: two bodies in one picture. Started from the cockpit or the free
// view it keeps that camera and gives it the chased body as second target.
class CCameraExtChaseSwitcher : public CCameraConcreteSwitcher
{
public:
    // The view the chase was started from.
    enum ESourceMode : int32_t
    {
        SOURCE_OTHER = 0,
        SOURCE_EXT_FREE = 1,
        SOURCE_COCKPIT = 2,
        SOURCE_FREE = 3,
    };

    CCameraExtChaseSwitcher(CCameraManager* manager, CBaseCamera* camera);
    void setSourceCameras(CBaseCamera* cockpit, CBaseCamera* free);
    CBaseCamera* getCamera() const override;
    CCameraConcreteSwitcher* onCommand(CCameraConcreteSwitcher* previous, int32_t commandId) override;
    CCameraConcreteSwitcher* select(float dt) override;
    // 23: the most dangerous attacker of the followed body.
    bool onPress(CCameraConcreteSwitcher* current, int32_t pressCount, int32_t commandId) override;
    void setDisabled(bool disabled) override { m_bDisabled = disabled ? 1 : 0; }
    // As the base, on the targets of getCamera; a second target too far off
    // to be drawn is dropped.
    bool reset() override;

    static int32_t sourceModeOf(const CCameraConcreteSwitcher* switcher);
    int32_t getSourceMode() const { return m_nSourceMode; }
    int32_t getLastCommand() const { return m_nLastCommand; }
    bool isDisabled() const { return m_bDisabled != 0; }

private:
    float searchRadius() const;
    void restartSmoothing() const;
    CPhysicsBody* followedBody(const CCameraConcreteSwitcher* source) const;

    int32_t m_nLastCommand = 0;
    CBaseCamera* m_pCockpitCamera = nullptr;
    CBaseCamera* m_pFreeCamera = nullptr;
    int32_t m_nSourceMode = SOURCE_OTHER;
    uint8_t m_bDisabled = 0;
};

// View 6: the spectator camera, taking over the view it was entered from.
class CCameraFreeSwitcher : public CCameraConcreteSwitcher
{
public:
    CCameraFreeSwitcher(CCameraManager* manager, CBaseCamera* camera);
    CCameraConcreteSwitcher* onCommand(CCameraConcreteSwitcher* previous, int32_t commandId) override;
    // 42 held: the slow mode.
    bool onPress(CCameraConcreteSwitcher* current, int32_t pressCount, int32_t commandId) override;
    bool onRelease(CCameraConcreteSwitcher* current, int32_t releaseCount, int32_t commandId) override;
};

// View 7 (key 7, switcher id 9): the fixed camera.
using CCameraFixedSwitcher = TCameraPlainSwitcher<SWITCHER_DEATH>;

// View 8: the padlock view (fly-by camera with the padlock configuration).
using CCameraPadlockSwitcher = TCameraPlainSwitcher<SWITCHER_PADLOCK>;

// View 9: the death view. It waits (in real time) and then goes to the
// cockpit of a new body or to the default operator.
class CCameraDeathSwitcher : public CCameraConcreteSwitcher
{
public:
    // The wait before the view gives way, in units of m_fWaitTime.
    static constexpr float kWait = 20.0f;

    CCameraDeathSwitcher(CCameraManager* manager, CBaseCamera* camera);
    CCameraConcreteSwitcher* onCommand(CCameraConcreteSwitcher* previous, int32_t commandId) override;
    CCameraConcreteSwitcher* select(float dt) override;
    // The camera moves in real time.
    void update(float dt) override;
    float getWaitTime() const { return m_fWaitTime; }

private:
    float m_fWaitTime = 0;
};

// View 10: the sight view of the current camera's target.
class CCameraSightSwitcher : public CCameraConcreteSwitcher
{
public:
    CCameraSightSwitcher(CCameraManager* manager, CBaseCamera* camera);
    bool onPress(CCameraConcreteSwitcher* current, int32_t pressCount, int32_t commandId) override;
};

// View 11: the played-back camera track.
class CCameraTrackSwitcher : public CCameraConcreteSwitcher
{
public:
    CCameraTrackSwitcher(CCameraManager* manager, CBaseCamera* camera);
    bool onPress(CCameraConcreteSwitcher* current, int32_t pressCount, int32_t commandId) override;
};

// View 13: the default overview of the map, or the view of one of the
// mission's camera operators, chosen by their coalitions.
class CCameraDefaultOpSwitcher : public CCameraConcreteSwitcher
{
public:
    CCameraDefaultOpSwitcher(CCameraManager* manager, CBaseCamera* camera);
    // 50 m above the landscape at the map's centre, level, 90 degrees.
    void placeDefaultView();
    void showDefaultView();
    // The next operator of the player's coalition (allied) or of another
    // one after the last shown of that side; false when there is none.
    bool showNextOperator(bool allied);
    bool acceptsCommand(CCameraConcreteSwitcher* current, int32_t commandId) override;
    CCameraConcreteSwitcher* select(float dt) override;
    // 31 and 32 from any view; the press never reaches onCommand.
    bool onPress(CCameraConcreteSwitcher* current, int32_t pressCount, int32_t commandId) override;

    const SViewState& getDefaultView() const { return m_defaultView; }
    int32_t getCurrentOperatorId() const { return m_nCurrentOperatorId; }
    int32_t getAlliedOperatorId() const { return m_nAlliedOperatorId; }
    int32_t getEnemyOperatorId() const { return m_nEnemyOperatorId; }

private:
    void collectOperators();

    SViewState m_defaultView;
    int32_t m_nAlliedOperatorId = -1;
    int32_t m_nEnemyOperatorId = -1;
    int32_t m_nCurrentOperatorId = -1;
    std::vector<CCameraOperator*> m_operators;
};

// View 17: a fixed view with no command of its own.
using CCameraCommonSwitcher = TCameraPlainSwitcher<SWITCHER_COMMON>;

// View 18: the target watched from the map's edge until it is back inside.
class CCameraMapLimitSwitcher : public CCameraConcreteSwitcher
{
public:
    // How far inside every limit the target must be to leave the view.
    static constexpr double kReturnMargin = 25.0;

    CCameraMapLimitSwitcher(CCameraManager* manager, CBaseCamera* camera);
    // No command reaches it.
    CCameraConcreteSwitcher* onCommand(CCameraConcreteSwitcher* previous, int32_t commandId) override;
    CCameraConcreteSwitcher* select(float dt) override;
    void update(float dt) override;
    void setReturnSwitcher(CCameraConcreteSwitcher* switcher) { m_pReturnSwitcher = switcher; }
    CCameraConcreteSwitcher* getReturnSwitcher() const { return m_pReturnSwitcher; }

private:
    CCameraConcreteSwitcher* m_pReturnSwitcher = nullptr;
};
} // namespace SimulationSystem
