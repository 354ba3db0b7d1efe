// A mission's trains: the head is made as any vehicle of the mission, then
// its carriages, each car with the head's country and the mission's common
// settings, coupled behind it in train order.
#include "simulation/GameMission.h"

#include "vehicles/LandObject.h"
#include "vehicles/trains/Train.h"
#include "vehicles/trains/TrainCars.h"

#include "objects/ObjectAttr.h"

#include "platform/mission/MissionObject.h"

namespace SimulationSystem
{
using namespace MissionManagerSpace;

namespace
{
// The cars of a mission train, made through the mission as it makes every
// world object.
class CMissionCarSource : public ITrainCarSource
{
public:
    CMissionCarSource(CGameMission& mission, const MTrain& train, int16_t country)
        : m_Mission(mission), m_Train(train), m_iCountry(country)
    {
    }
    CGameObject* createCar(const char* path, int32_t index) override
    {
        (void)index;
        SObjectAttr attributes;
        attributes.m_CountryID = m_iCountry;
        CGameObject* car = m_Mission.createWorldObject(path, attributes);
        if (auto* land = dynamic_cast<CLandObject*>(car))
        {
            land->setEngageable(m_Train.getEngageable() ? 1 : 0);
            land->setVulnerable(m_Train.getVulnerable());
            land->setAmmoLimited(m_Train.getLimitAmmo() ? 1 : 0);
            land->setDeleteAfterDeath(m_Train.getDeleteAfterDeath() ? 1 : 0);
        }
        return car;
    }

private:
    CGameMission& m_Mission;
    const MTrain& m_Train;
    int16_t m_iCountry;
};
} // namespace

std::vector<CGameObject*> CGameMission::buildTrain(CPhysicsBody& head, const MTrain& train)
{
    auto* lead = dynamic_cast<CTrain*>(&head);
    if (!lead)
        return {};
    if (dynamic_cast<CTrainWagon*>(lead))
        lead->createOwnPathAgent();
    CMissionCarSource source(*this, train, head.getAttr().m_CountryID);
    return buildConsist(*lead, train.getCarriages(), source);
}
} // namespace SimulationSystem
