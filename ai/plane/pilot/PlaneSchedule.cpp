/*
 * Holds the maneuver being flown and at most one parked behind it. An update steps only the
 * current one and, once it has finished, pop destroys it and brings the parked one forward, while
 * events reach both. On a push, the kinds of the current and incoming maneuvers decide which is
 * flown, parked or replaced.
 */
#include "ai/plane/pilot/PlaneSchedule.h"

namespace AI
{
namespace
{
// What a new maneuver that is not a route parks rather than replaces.
bool parksForNonRoute(EManeuverKind current, EManeuverKind incoming)
{
    switch (current)
    {
    case EManeuverKind::LANDING:
    case EManeuverKind::LAND_AFTER_TARGET:
    case EManeuverKind::ATTACK_AREA:
    case EManeuverKind::COVER_TARGET:
        return true;
    case EManeuverKind::ATTACK_AIR_TARGET:
        return incoming == EManeuverKind::FALL_BEHIND;
    default:
        return isRouteKind(current);
    }
}
} // namespace

CPlaneSchedule::~CPlaneSchedule()
{
    m_pCurrent.reset();
    m_pParked.reset();
}

int32_t CPlaneSchedule::status()
{
    return m_pCurrent ? m_pCurrent->status() : MANEUVER_RUNNING;
}

void CPlaneSchedule::update(double dt)
{
    if (!m_pCurrent)
        return;
    m_pCurrent->update(dt);
    // The step may have emptied the schedule (a maneuver that pops itself).
    if (m_pCurrent && m_pCurrent->status() == MANEUVER_FINISHED)
        pop();
}

void CPlaneSchedule::handleEvent(uint32_t senderId, const SAIEvent& event)
{
    if (m_pCurrent)
        m_pCurrent->handleEvent(senderId, event);
    if (m_pParked)
        m_pParked->handleEvent(senderId, event);
}

void CPlaneSchedule::push(std::unique_ptr<CManeuver> maneuver)
{
    if (!maneuver)
        return;
    const EManeuverKind incoming = maneuver->getKind();
    if (!m_pCurrent)
        m_pCurrent = std::move(maneuver);
    else if (isRouteKind(incoming))
    {
        if (isRouteKind(m_pCurrent->getKind()))
            m_pCurrent = std::move(maneuver);
        else
        {
            // The route itself waits in the parked slot, replacing what was there, but the current
            // maneuver may hand back another to fly first. The priority must be read before the
            // route is moved away below.
            if (std::unique_ptr<CManeuver> first = m_pCurrent->makeWayForRoute(maneuver->getPriority()))
                m_pCurrent = std::move(first);
            m_pParked = std::move(maneuver);
        }
    }
    else if (parksForNonRoute(m_pCurrent->getKind(), incoming))
    {
        // With COVER_TARGET current, a pushed FALL_BEHIND flies at once and the cover resumes when
        // it finishes.
        m_pParked = std::move(m_pCurrent);
        m_pCurrent = std::move(maneuver);
    }
    else
        m_pCurrent = std::move(maneuver);
    notifyScheduled();
}

// Takes ownership of both. A slot holding a maneuver that is also passed in lets go of it without
// deleting, so the resets destroy only what is not coming back. With A current and B parked,
// setPair(C, A) deletes B, flies C and parks A.
void CPlaneSchedule::setPair(std::unique_ptr<CManeuver> current, std::unique_ptr<CManeuver> parked)
{
    // A maneuver handed in that the schedule holds already lives on in its
    // new place (the present current one parked, typically).
    for (std::unique_ptr<CManeuver>* held : {&m_pCurrent, &m_pParked})
        if (*held && (held->get() == current.get() || held->get() == parked.get()))
            (void)held->release();
    m_pParked.reset();
    m_pCurrent.reset();
    m_pCurrent = std::move(current);
    m_pParked = std::move(parked);
}

void CPlaneSchedule::pop()
{
    if (!m_pCurrent)
        return;
    m_pCurrent = std::move(m_pParked);
}

void CPlaneSchedule::clear()
{
    while (m_pCurrent)
        pop();
}

void CPlaneSchedule::notifyScheduled()
{
    // A maneuver that stays through several pushes is told each time; an empty slot casts to null
    // and is skipped.
    for (CManeuver* maneuver : {m_pCurrent.get(), m_pParked.get()})
        if (auto* plane = dynamic_cast<CPlaneManeuver*>(maneuver))
            plane->onScheduled(this);
}
} // namespace AI
