// The physics engine's test modes, switched from the aircraft's test
// controls: the animation test system's record command and the reserved
// test event with its toggle.
#include "aircraft/Plane.h"

#include "aircraft/PlaneControls.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/TestMods.h"

namespace SimulationSystem
{
void CPlane::FOR_TEST_switchDMAnimationTestMode()
{
    Kestrin::CAeroplane* aeroplane = m_pAeroplane.get();
    if (aeroplane && (aeroplane->getPointerToASS() || aeroplane->getPointerToWW1ASS()))
        replayToggle(getInputControlState(PlaneControl::kTestAssRecord), [this] {
            Kestrin::CTestMods& mods = Kestrin::CTestMods::instance();
            if (m_bPlayerAboard)
                mods.switchTestCommand();
            mods.readConfigFiles();
        });
    replayButton(
        getInputControlState(PlaneControl::kTestReservedAction),
        [this, aeroplane] {
            m_uTestEvent = 1;
            m_uTestEventToggle = m_uTestEventToggle ? 0 : 1;
            if (aeroplane)
            {
                aeroplane->FOR_TEST_setEvent(true);
                aeroplane->FOR_TEST_setEvent_toggled(m_uTestEventToggle != 0);
            }
        },
        [this, aeroplane] {
            m_uTestEvent = 0;
            if (aeroplane)
                aeroplane->FOR_TEST_setEvent(false);
        });
}
} // namespace SimulationSystem
