#pragma once
// A maneuver a test hands to a schedule and watches there. Once the
// schedule lets it go, the next maneuver it makes may well be given the
// same address, so the pointer kept cannot tell whether the current
// maneuver is still the one handed in: the watched maneuver says from its
// destructor that it is gone.
#include "ai/plane/pilot/Maneuver.h"
#include "ai/plane/pilot/PlaneAI.h"

#include <memory>
#include <utility>

class CManeuverWatch
{
public:
    // The maneuver to hand to the schedule, built from its own arguments.
    template <class TManeuver, class... Args>
    std::unique_ptr<TManeuver> make(Args&&... args)
    {
        m_pGone = std::make_shared<bool>(false);
        auto made = std::make_unique<CWatched<TManeuver>>(m_pGone, std::forward<Args>(args)...);
        m_pManeuver = made.get();
        return made;
    }
    // Alive and the pilot's current maneuver.
    bool isCurrent(const AI::CPlaneAI& ai) const
    {
        return m_pGone && !*m_pGone && ai.getCurrentManeuver() == m_pManeuver;
    }
    bool isGone() const { return m_pGone && *m_pGone; }

private:
    template <class TManeuver>
    class CWatched : public TManeuver
    {
    public:
        template <class... Args>
        explicit CWatched(std::shared_ptr<bool> gone, Args&&... args)
            : TManeuver(std::forward<Args>(args)...), m_pGone(std::move(gone))
        {
        }
        ~CWatched() override { *m_pGone = true; }

    private:
        std::shared_ptr<bool> m_pGone;
    };

    // Shared, so that a schedule outliving the watch writes to no freed flag.
    std::shared_ptr<bool> m_pGone;
    const AI::CManeuver* m_pManeuver = nullptr;
};
