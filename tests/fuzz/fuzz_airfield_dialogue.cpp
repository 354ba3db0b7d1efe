// Fuzz target of the airfield dialogue's reading of what other machines
// send a pilot: the tower's route reply (count points of 32 bytes), the
// landing order of a start-landing message and every other dialogue
// message, then the take-off, taxi and landing steps over what was read.
// Input: a route count byte, a flag byte, then messages back to back
// (kind selector, first and second integer, a length byte, the payload).
// The route reader must refuse exactly the payloads shorter than their
// count; the steps never walk past the route; the target stays finite when
// the route is.
#include "tests/fuzz/FuzzHost.h"
#include "FuzzCheck.h"

#include "ai/plane/controller/FlightMessages.h"
#include "ai/plane/controller/PlaneController.h"

#include "aircraft/Plane.h"

#include "world/Airfield.h"

#include "objects/BodyReplication.h"
#include "objects/Bot.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <algorithm>
#include <vector>

using namespace SimulationSystem;

namespace
{
class CHost : public CFuzzHostBase
{
public:
    const CQuickVector<CPhysicsBody*>* getBodyList() const override { return &bodies; }
    CQuickVector<CPhysicsBody*> bodies;
};

class CFuzzController : public CPlaneController
{
public:
    using CPlaneController::CPlaneController;
    void createInputs() override {}
};

constexpr uint32_t kKinds[] = {
    TOWER_TAXI, TOWER_TAKEOFF, TOWER_MISSION_START, TOWER_RETURN_TO_BASE, TOWER_APPROACH, TOWER_LANDING,
    TOWER_RUNWAY_POINTS, TOWER_LANDING_CONFIRM, FLIGHT_EVENT_START_TAKEOFF, FLIGHT_EVENT_MATE_READY,
    FLIGHT_EVENT_START_LANDING, FLIGHT_EVENT_TAXI_STARTED,
};


bool finite(const float v[3]) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    CHost host;
    CPlane plane(0x5010, 90, &host);
    CBot pilot(0x5011, 91, &host, GOT_BOT);
    CFuzzController controller(0x5012, &host);
    CAirfield airfield(0x4000, 92, &host);
    CFGREADER config;
    const char text[] = "AcceptingObjectTypes = \"GOT_PLANE\"\n";
    config.ParseText(text, sizeof text - 1, "Airfield.txt");
    airfield.init(&config, SObjectAttr{});
    for (CGameObject* object : std::initializer_list<CGameObject*>{&plane, &pilot, &controller, &airfield})
        host.objects[object->getGID()] = object;
    host.bodies.pushBack(&airfield);
    pilot.setSeat(&plane, GOT_PLANE);
    pilot.addController(&controller);
    controller.setActive((data[1] & 0x80) == 0);
    CAirfieldDialogue& dialogue = *controller.getAirfieldDialogue();
    const float at[3] = {0, 0, 0};
    dialogue.selectAirfield(at, 2000, 0);

    // The route, read as the tower's reply would be.
    const int32_t count = data[0] % 16;
    std::vector<TRoutePoint> route;
    const bool read = readRoutePoints(data + 2, size - 2, count, route);
    check(read == (size - 2 >= static_cast<size_t>(count) * kRoutePointSize));
    bool finiteRoute = true;
    size_t next = 2;
    if (read)
    {
        check(route.size() == static_cast<size_t>(count));
        for (const TRoutePoint& p : route)
            finiteRoute = finiteRoute && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) &&
                          std::fabs(p.x) < 1e30 && std::fabs(p.y) < 1e30 && std::fabs(p.z) < 1e30;
        SObjectMessage reply;
        reply.m_uKind = TOWER_RUNWAY_POINTS;
        reply.m_iParam1 = count;
        reply.m_pData = data + 2;
        reply.m_uLength = static_cast<uint32_t>(count * kRoutePointSize);
        pilot.receiveCustomMessage(airfield.getGID(), &reply);
        next += reply.m_uLength;
    }
    dialogue.m_uFlags = data[1] & 0x7F;

    // Messages back to back.
    while (next + 10 <= size)
    {
        SObjectMessage message;
        message.m_uKind = kKinds[data[next] % (sizeof kKinds / sizeof kKinds[0])];
        message.m_iParam1 = readI32(data + next + 1);
        message.m_iParam2 = readI32(data + next + 5);
        const size_t length = std::min<size_t>(data[next + 9], size - next - 10);
        message.m_pData = length ? data + next + 10 : nullptr;
        message.m_uLength = static_cast<uint32_t>(length);
        const SLandingOrder order = readLandingOrder(message.m_pData, message.m_uLength);
        (void)order;
        pilot.receiveCustomMessage(message.m_iParam1 & 1 ? pilot.getGID() : airfield.getGID(), &message);
        next += 10 + length;
        const size_t before = dialogue.m_Route.size();
        dialogue.takeoffStep();
        dialogue.taxiStep();
        dialogue.landingStep();
        check(dialogue.m_Route.size() <= before || message.m_uKind == TOWER_RUNWAY_POINTS);
        check(dialogue.findNearestRoutePoint() < static_cast<int32_t>(std::max<size_t>(dialogue.m_Route.size(), 1)));
        if (finiteRoute && dialogue.m_Route.size() <= route.size())
            check(finite(dialogue.m_TargetDirection));
        controller.control(0.02f);
    }
    pilot.removeController(&controller);
    host.objects.clear();
    airfield.uninit();
    return 0;
}
