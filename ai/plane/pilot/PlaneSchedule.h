#pragma once
// A schedule of maneuvers: itself a maneuver, it holds the current one and
// at most one parked one, steps the current one every tick and lets the
// parked one resume when the current one finishes. When a new maneuver
// arrives it decides by the classes of both whether the current one is
// replaced or parked (push). Every maneuver handed to it belongs to it, and
// every one that leaves it (finished, replaced, popped, or with the
// schedule) is destroyed by it.
#include "ai/plane/pilot/Maneuver.h"

#include <memory>

namespace AI
{
class CPlaneSchedule : public CManeuver
{
public:
    explicit CPlaneSchedule(SimulationSystem::CController* owner) : CManeuver(owner, 0) {}
    // The current maneuver first, then the parked one.
    ~CPlaneSchedule() override;

    // The current maneuver's status; 0 when there is none.
    int32_t status() override;
    // Steps the current maneuver; one that is then finished (status 1)
    // leaves, and the parked one becomes current (first stepped next call).
    void update(double dt) override;
    // To the current maneuver, then to the parked one: a parked maneuver
    // hears every event although it is not stepped.
    void handleEvent(uint32_t senderId, const SAIEvent& event) override;
    EManeuverKind getKind() const override { return EManeuverKind::SCHEDULE; }

    // A route maneuver replaces a current route maneuver and waits, parked,
    // behind anything else (a landing on its final approach first makes way
    // with a take-off); any other maneuver parks a route, landing, area
    // attack or cover (an air attack only for a fall-behind) and replaces
    // the rest. Both then hear onScheduled.
    void push(std::unique_ptr<CManeuver> maneuver);
    // current becomes current and parked parked in one go, without the class
    // rules and without notices; parked may be the present current maneuver,
    // which then lives on parked.
    void setPair(std::unique_ptr<CManeuver> current, std::unique_ptr<CManeuver> parked);
    // The current maneuver leaves; the parked one becomes current.
    void pop();
    void clear();

    CManeuver* getCurrent() const { return m_pCurrent.get(); }
    CManeuver* getParked() const { return m_pParked.get(); }
    bool isEmpty() const { return !m_pCurrent; }

private:
    void notifyScheduled();

    std::unique_ptr<CManeuver> m_pCurrent;
    std::unique_ptr<CManeuver> m_pParked;
};
} // namespace AI
