#pragma once
// Records of a body's geometry queries and of its recent contacts.
#include <array>
#include <cstdint>

namespace Collision
{
class CConvexInstance;
}

namespace SimulationSystem
{
class CPhysicsBody;

// Small vectors the queries return by value (no storage shared between
// threads).
using TVec3f = std::array<float, 3>;
using TVec3d = std::array<double, 3>;

// One contact (collideWith), segment hit (intersectSegment) or sphere hit
// (intersectSphere), in arrays the caller provides. A query zeroes every
// record it writes first, so a field it does not set reads 0.
struct SContactPoint
{
    double m_Point[3];       // world position
    float m_Normal[3];       // contact or surface normal, as the convex test gives it
    float m_fDepth;          // penetration depth (contacts), signed distance (sphere hits, < 0 inside)
    float m_OwnVelocity[3];  // contacts: velocity of the testing body at the point
    float m_OtherVelocity[3]; // contacts: velocity of the other body at the point moved back by the depth
    Collision::CConvexInstance* m_pOwnPart; // contacts: the testing body's part; null through its children
    Collision::CConvexInstance* m_pHitPart; // the other body's part, the part hit; null through the other's children
    CPhysicsBody* m_pHitBody;               // the other body (also for its children), the body hit
    uint8_t m_uFlags;      // contacts: bit 0 gives the contact full weight whatever the approach speed
    float m_Force[3];      // contacts: the force of the contact for the tick, zero until resolved
    float m_Reserved[3];   // left to the contact's owner
};
constexpr uint8_t CONTACT_FULL_WEIGHT = 0x01;
constexpr uint8_t CONTACT_NOT_STORED = 0x02; // never kept as a persistent point

// A body touched during the last ten ticks, kept under its object id.
struct SContactMark
{
    static constexpr uint8_t KIND_NORMAL_DOWN = 1; // a contact normal with y < 0
    static constexpr uint8_t KIND_NORMAL_UP = 2;   // a contact normal with y >= 0
    static constexpr uint8_t kLifetime = 10;       // ticks a kind lives after its last contact

    uint8_t m_uKinds = 0;
    // Ticks left per kind: low byte for KIND_NORMAL_DOWN, high byte for KIND_NORMAL_UP.
    uint16_t m_uCountdowns = 0;
};
} // namespace SimulationSystem
