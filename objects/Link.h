#pragma once
// A link points at a game object and must hear when that object goes away.
// The links themselves (contacts, ropes, physical links) belong to the
// collision and links subsystem.
namespace SimulationSystem
{
class CGameObject;
class CPhysicsLink;

class CLink
{
public:
    virtual ~CLink() = default;
    // The object the link points at is being uninitialised or no longer
    // holds the link.
    virtual void onObjectGone(CGameObject* object) = 0;
    // The link as a physical link between two bodies (null for any other):
    // the collision pass asks each link of every body each tick.
    virtual CPhysicsLink* asPhysicsLink() { return nullptr; }
};
} // namespace SimulationSystem
