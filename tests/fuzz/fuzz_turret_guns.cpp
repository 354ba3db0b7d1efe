// Fuzz target of a turret's guns and ammunition: any text configures a
// turret whose guns are machine guns over the tests' gun models. The turret
// loads its ammunition sets, fires, reloads, switches between limited and
// unlimited ammunition, fills its belts, steps and reports its station;
// round counts never go negative, the current set stays inside the sets,
// the deviation inside 0..1, the fire command inside its bands and the
// crew interface record inside its eight entries.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/turrets/TurretGunDoubles.h"

#include "turrets/TurretIds.h"

#include "FuzzCheck.h"

namespace
{
using namespace SimulationSystem;

void exercise(SGunTurret& t, const uint8_t* data, size_t size)
{
    CTurret& turret = *t.turret;
    t.host.addConfig("a.txt", "Gage = 7.62\nshellType = 2\n");
    STestCarrier carrier(&t.host, GOT_PHYS_PLATFORM);
    carrier.body.attachChild(&turret, 0);
    for (int step = 0; step < 150; ++step)
    {
        const uint8_t b = size ? data[static_cast<size_t>(step * 7) % size] : 0;
        if (b % 17 == 0)
            turret.selectAmmunitionSet(b % 3);
        if (b % 5 == 0)
            turret.setLimitAmmo((b & 8) != 0);
        turret.setCannonTriggers((b & 1) != 0);
        turret.setMachineGunTriggers((b & 2) != 0);
        for (int32_t g = 0; g < turret.getGunCount(); ++g)
        {
            CTurretsGun& gun = *turret.getGun(g);
            if (b % 11 == 0)
                gun.nextAmmunitionSet();
            if (b % 13 == 0)
                gun.setAmmunitionSet(static_cast<int32_t>(b % 5) - 2);
            if (b % 19 == 0)
                gun.setBeltFill(static_cast<float>(b) / 200.0f - 0.1f, b % 3);
            if (b % 23 == 0)
                gun.unloadCommand();
            if (b % 3 == 0)
                turret.setCommand(CMD_TURRET_GUN_FIRE + g, static_cast<float>(b) / 255.0f, kGunFireCommandFlags);
            if (auto* model = static_cast<CFakeGunModel*>(gun.getGunModel()))
                model->released = (b & 4) ? 1 : 0;
        }
        turret.requestReload();
        turret.update(0.02f);
        turret.setMaintenanceState(static_cast<uint32_t>(b & 0xF) << 8);
        for (int32_t g = 0; g < turret.getGunCount(); ++g)
        {
            const CTurretsGun& gun = *turret.getGun(g);
            const int32_t sets = gun.getAmmunitionSetCount();
            check(sets == 0 || (gun.getCurrentAmmunitionSet() >= 0 && gun.getCurrentAmmunitionSet() < sets));
            for (int32_t s = -1; s <= sets; ++s)
                check(gun.getRounds(true, s) >= 0 && gun.getRounds(false, s) >= 0);
            check(gun.getDeviationLevel() >= 0 && gun.getDeviationLevel() <= 1);
            int32_t bits = 0;
            if (turret.getCommandI(CMD_TURRET_GUN_FIRE + g, &bits))
                check(std::isfinite(std::bit_cast<float>(bits)));
            TTurretArgMap args;
            const_cast<CTurretsGun&>(gun).collectAnimArgs(args);
        }
        STurretCrewInterface record;
        turret.fillCrewInterface(record);
        check(record.m_iGunCount >= 0 && record.m_iGunCount <= kMaxStatusGuns);
        for (int32_t k = 0; k < record.m_iGunCount; ++k)
            check(record.m_Guns[k].m_iSetCount >= 0 && record.m_Guns[k].m_iSetCount <= kMaxStatusSets);
    }
    carrier.body.detachChild(&turret);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    SGunTurret turret(text);
    if (turret.ok)
        exercise(turret, data, size);
    return 0;
}
