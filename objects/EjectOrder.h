#pragma once
// The crew's rule of who leaves a vehicle first: a gunner goes only once
// nobody ahead of him is still aboard, and nobody goes while the vehicle's
// own crew member lives or the vehicle holds its crew.
#include <cstdint>

namespace SimulationSystem
{
class CPhysicsBody;

// Set (non-zero) on a vehicle whose crew may not leave it.
constexpr int32_t CMD_EJECTION_BLOCK = 25003;

// The bail-out order of a body carried by a vehicle: -1 when the top body
// is no controlled body, its own crew member is alive or it has
// CMD_EJECTION_BLOCK set; 0 for a controlled body that need not wait for the
// gunners before it ("EjectOnlyAfterPreviousGunner" clear); otherwise the
// number of enabled controlled children of the top body with a living crew
// member, all of them with all, else only those on an attach site below the
// body's own (the site, on the top body, of the branch that carries it).
int32_t getEjectOrder(CPhysicsBody* body, bool all);
} // namespace SimulationSystem
