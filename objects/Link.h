#pragma once
// A link points at a game object and must hear when that object goes away.
// The links themselves (contacts, ropes, physical links) belong to the
// collision and links subsystem.
namespace SimulationSystem
{
class CGameObject;

class CLink
{
public:
    virtual ~CLink() = default;
    // The object the link points at is being uninitialised or no longer
    // holds the link.
    virtual void onObjectGone(CGameObject* object) = 0;
};
} // namespace SimulationSystem
