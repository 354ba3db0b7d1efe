#include "world/WorldClasses.h"

#include "world/Aerostat.h"
#include "world/AerostatMonitor.h"
#include "world/Airfield.h"
#include "world/Banner.h"
#include "world/BatchEffects.h"
#include "world/BatchTrash.h"
#include "world/BlocksArray.h"
#include "world/DistantLOD.h"
#include "world/Flag.h"
#include "world/FlareGun.h"
#include "world/ForestBody.h"
#include "world/InfluenceArea.h"
#include "world/StaticBlock.h"
#include "world/StaticEmitter.h"
#include "world/StaticExplosions.h"
#include "world/TerrainArray.h"
#include "world/Trash.h"
#include "world/Windsock.h"

#include "ballistics/BatchFactory.h"
#include "objects/GameObjectFactory.h"

namespace SimulationSystem
{
namespace
{
template <class Creator>
std::unique_ptr<CCreator> make()
{
    return std::make_unique<Creator>();
}

template <class Handler>
std::unique_ptr<CBatchHandler> makeHandler(CBatchFactory* factory)
{
    return std::make_unique<Handler>(factory, nullptr);
}
} // namespace

void registerWorldBatchHandlers()
{
    registerBatchHandlerClass(&makeHandler<CBatchTrash>);
    registerBatchHandlerClass(&makeHandler<CBatchTrashAnimated>);
    registerBatchHandlerClass(&makeHandler<CBatchRocketFireworks>);
    registerBatchHandlerClass(&makeHandler<CBatchFreeEffect>);
}

void registerWorldClasses()
{
    registerCreator("CAerostat", &make<CNetCreator<CAerostat>>);
    registerCreator("CAerostatMonitor", &make<CSimCreator<CAerostatMonitor>>);
    registerCreator("CBanner", &make<CNetCreator<CBanner>>);
    registerCreator("CDistantLOD", &make<CNetCreator<CDistantLOD>>);
    registerCreator("CDummyObject", &make<CNetCreator<CDummyObject>>);
    registerCreator("CStaticEmitter", &make<CNetCreator<CStaticEmitter>>);
    registerCreator("CTerrainArray", &make<CNetCreator<CTerrainArray>>);
    registerCreator("CStaticExplosions", &make<CNetCreator<CStaticExplosions>>);
    registerCreator("CCloudSky", &make<CNetCreator<CCloudSky>>);
    registerCreator("CForestBody", &make<CNetCreator<CForestBody>>);
    registerCreator("CTrash", &make<CNetCreator<CTrash>>);
    registerCreator("CTrashAnimated", &make<CNetCreator<CTrashAnimated>>);
    registerCreator("CFlareGun", &make<CNetCreator<CFlareGun>>);
    registerCreator("CGoProCamera", &make<CNetCreator<CGoProCamera>>);
    registerWorldBatchHandlers();
    registerCreator("CStaticBlock", &make<CNetCreator<CStaticBlock>>);
    registerCreator("CBlocksArray", &make<CNetCreator<CBlocksArray>>);
    registerCreator("CAirfield", &make<CNetCreator<CAirfield>>);
    registerCreator("CBotField", &make<CNetCreator<CBotField>>);
    registerCreator("CInfluenceArea", &make<CNetCreator<CInfluenceArea>>);
    registerCreator("CInfluenceAreaMonitor", &make<CSimCreator<CInfluenceAreaMonitor>>);
    registerCreator("CWindsock", &make<CNetCreator<CWindsock>>);
    registerCreator("CFlag", &make<CNetCreator<CFlag>>);
}
} // namespace SimulationSystem
