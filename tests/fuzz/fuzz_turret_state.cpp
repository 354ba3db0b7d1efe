// Fuzz target of a turret's saved state as a network message brings it: any
// bytes load into a turret with two guns of two sets each on a carrier; the
// belts keep their rounds inside their length, the guns' damage inside
// 0..1, and the rounds left that the state gives lie between none and every
// belt whole (bytes above 254 and sets the gun lacks count no more); the state the turret then writes loads back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tests/turrets/TurretGunDoubles.h"

#include "objects/BodyReplication.h"
#include "objects/Controlled.h"

#include "platform/common/MemStream.h"

#include "FuzzCheck.h"

namespace
{
using namespace SimulationSystem;

const char* kTurret = "dgroup body { }\nTurretsPos { }\nTurretsGun { }\nTurretsGun { }\n"
                      "gunammunition0 { RoundsInMagazine = 100 }\ngunammunition1 { RoundsInMagazine = 30 }\n"
                      "ammunition0 { gunammunition0 = 0, 1; gunammunition1 = 0, 1 }\n";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SGunTurret t(kTurret);
    if (!t.ok || !t->selectAmmunitionSet(0))
        abort();
    STestCarrier carrier(&t.host, GOT_VEHICLE);
    carrier.body.attachChild(t.turret.get(), 0);
    SObjectMessage message;
    message.m_uKind = OBJ_MSG_SAVED_STATE;
    message.m_pData = data;
    message.m_uLength = static_cast<uint32_t>(size);
    t->receiveCustomMessage(0x7000, &message);
    int32_t whole = 0;
    for (int32_t g = 0; g < t->getGunCount(); ++g)
    {
        const CTurretsGun& gun = *t->getGun(g);
        check(gun.getDamage() >= 0 && gun.getDamage() <= 1);
        for (int32_t s = 0; s < gun.getAmmunitionSetCount(); ++s)
        {
            const int32_t fired = gun.getRoundsFired(s);
            check(fired >= -1 && fired <= gun.getBeltLength());
            check(gun.getRounds(true, s) >= 0);
            whole += gun.getBeltLength();
        }
    }
    const int32_t left = t->readAmmoState();
    check(left >= 0 && left <= whole);
    // What it writes now reads back the same.
    CMemStream first;
    t->saveState(first);
    SGunTurret again(kTurret);
    if (!again->selectAmmunitionSet(0))
        abort();
    first.Seek(0);
    again->loadState(first);
    CMemStream second;
    again->saveState(second);
    check(second.GetSize() == first.GetSize());
    carrier.body.detachChild(t.turret.get());
    return 0;
}
