/*
 * Copies a recorded camera's pose and view data from its tracker in each update and detects jumps
 * between views. A jump marked in one update makes the next one search the owner's bodies for a
 * head at the new position. Player focus moves with that head, which is remembered by id and
 * looked up again when needed.
 */
#include "recording/TrackCamera.h"

#include <cmath>
#include <cstring>

#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"
#include "recording/CameraTracker.h"

namespace SimulationSystem
{
namespace
{
constexpr double JUMP_SQUARED = 25.0; // 5 m
constexpr double HEAD_DISTANCE = 0.5;

bool isHeadType(int32_t type)
{
    return type == GOT_BOTHEAD || type == GOT_TURRETCAMERA || type == GOT_VISORCAMERA;
}
} // namespace

CTrackCamera::CTrackCamera(int32_t gid, uint32_t configHash, ISimulationHost* owner)
    : CPhysicsBody(gid, configHash, owner, GOT_CAMERATRACKER)
{
}

CTrackCamera::~CTrackCamera() = default;

void CTrackCamera::setPlayerFocus(bool focus)
{
    // The base class takes the focus first because findHeadObject stops unless hasPlayerFocus
    // reports it.
    CPhysicsBody::setPlayerFocus(focus);
    if (focus)
        findHeadObject();
    else
        releaseHeadObject();
}

void CTrackCamera::releaseHeadObject()
{
    if (m_iHeadObjectId == -1 || !getOwner())
        return;
    // A head that has since been removed is simply not found, and its id is forgotten all the
    // same.
    if (auto* head = dynamic_cast<CPhysicsBody*>(getOwner()->getObjectByGID(m_iHeadObjectId)))
        head->setRootPlayerFocus(false);
    m_iHeadObjectId = -1;
}

void CTrackCamera::findHeadObject()
{
    if (!hasPlayerFocus())
        return;
    const int32_t former = m_iHeadObjectId;
    m_iHeadObjectId = -1;
    const CQuickVector<CPhysicsBody*>* bodies = getOwner() ? getOwner()->getBodyList() : nullptr;
    if (bodies)
        for (CPhysicsBody* body : *bodies)
        {
            if (!isHeadType(body->getType()))
                continue;
            const double* p = body->getPosition();
            // The first matching body in list order wins, even if a later one is nearer.
            if (std::fabs(p[0] - m_position[0]) < HEAD_DISTANCE && std::fabs(p[1] - m_position[1]) < HEAD_DISTANCE &&
                std::fabs(p[2] - m_position[2]) < HEAD_DISTANCE)
            {
                m_iHeadObjectId = body->getGID();
                break;
            }
        }
    // Finding the same head again leaves its focus untouched, with no off and on in between.
    if (m_iHeadObjectId == former)
        return;
    if (former != -1)
        if (auto* old = dynamic_cast<CPhysicsBody*>(getOwner()->getObjectByGID(former)))
            old->setRootPlayerFocus(false);
    if (m_iHeadObjectId != -1)
        if (auto* head = dynamic_cast<CPhysicsBody*>(getOwner()->getObjectByGID(m_iHeadObjectId)))
            head->setRootPlayerFocus(true);
}

void CTrackCamera::update(float timeStep)
{
    CPhysicsBody::update(timeStep);
    bool jumped = false;
    // By now m_position holds the pose copied at the end of the jump's update, so the search runs
    // at the new place. m_bJumped starts true, which makes the first update search too. No
    // distance is tested in this update, so the jump bits last for one update.
    if (m_bJumped)
    {
        findHeadObject();
        m_uImageAttr &= static_cast<uint16_t>(~TRACK_CAMERA_JUMP_BITS);
    }
    else if (m_pTracker)
    {
        const double* p = m_pTracker->getCurrent().position;
        const double dx = p[0] - m_position[0], dy = p[1] - m_position[1], dz = p[2] - m_position[2];
        // Compares with the previous pose, so it must precede the copy below. A move of (3, 4, 0)
        // gives exactly 25 and is no jump.
        jumped = dx * dx + dy * dy + dz * dz > JUMP_SQUARED;
        if (jumped)
            m_uImageAttr |= TRACK_CAMERA_JUMP_BITS;
        else
            m_uImageAttr &= static_cast<uint16_t>(~TRACK_CAMERA_JUMP_BITS);
    }
    m_bJumped = jumped;
    if (m_pTracker)
    {
        std::memcpy(m_position, m_pTracker->getCurrent().position, sizeof m_position);
        std::memcpy(m_orientation, m_pTracker->getOrientation(), sizeof m_orientation);
        m_fFieldOfView = m_pTracker->getCurrent().fieldOfView;
        m_uFirstPerson = m_pTracker->isFirstPerson() ? 1 : 0;
    }
}

void CTrackCamera::fillRootRenderState(SBodyRenderRecord& record)
{
    if (!m_pTracker)
        return;
    // Resets the whole state first, so nothing but the pose is carried in the record.
    record.m_State = SBodyState{};
    std::memcpy(record.m_State.m_Position, m_position, sizeof m_position);
    std::memcpy(record.m_State.m_Orientation, m_orientation, sizeof m_orientation);
}
} // namespace SimulationSystem
