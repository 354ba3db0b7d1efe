// The cockpit signals of the aircraft type whose gunners report to the
// pilot: a gunner's report of the turret AI lights a signal of its kind.
#include "aircraft/Plane.h"

#include "objects/BodyReplication.h"

#include "platform/physics/Aeroplane.h"

namespace SimulationSystem
{
namespace
{
// The aircraft type with the gunners' signal lamps.
constexpr int32_t kSignalPlaneType = 27;
// The gunners' reports of the turret AI (kinds 0xEAAC0000..0xEAAC000F) that
// give a signal, and the signal codes: report 2 gives 12, report 7 gives
// 10, reports 8 to 15 give 11; the others give none.
constexpr uint32_t kGunnerReport2 = 0xEAAC0002;
constexpr uint32_t kGunnerReport7 = 0xEAAC0007;
constexpr uint32_t kGunnerReport8 = 0xEAAC0008;
constexpr uint32_t kGunnerReport15 = 0xEAAC000F;
constexpr int32_t kSignalOfReport2 = 12;
constexpr int32_t kSignalOfReport7 = 10;
constexpr int32_t kSignalOfReports8To15 = 11;
} // namespace

void CPlane::receiveCustomMessage(int32_t senderId, const SObjectMessage* message)
{
    CControlled::receiveCustomMessage(senderId, message);
    if (m_planeType != kSignalPlaneType || !message || !m_pAeroplane)
        return;
    Kestrin::CCockpitInstruments* cockpit = m_pAeroplane->getPointerToCockpitInstruments();
    if (!cockpit)
        return;
    const uint32_t kind = message->m_uKind;
    if (kind == kGunnerReport2)
        cockpit->signal(kSignalOfReport2);
    else if (kind == kGunnerReport7)
        cockpit->signal(kSignalOfReport7);
    else if (kind >= kGunnerReport8 && kind <= kGunnerReport15)
        cockpit->signal(kSignalOfReports8To15);
}
} // namespace SimulationSystem
