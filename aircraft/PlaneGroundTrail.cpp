// The fuselage's ground trail: how hard the airframe scrapes the ground,
// on what and how fast (the ground-roll sound and the trail argument read
// them), and the trail item the batch factory draws under the aircraft.
#include "aircraft/Plane.h"
#include "aircraft/PlaneAssert.h"

#include "aircraft/PlaneMessages.h"
#include "aircraft/SpeedUnits.h"

#include "objects/SimulationHost.h"

#include "platform/math/Transform.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Terrain.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// The scrape grows from 5 km/h to full at 100 km/h, with the ground
// reaction up to three times the weight.
constexpr double kScrapeLeastSpeed = 5.0;   // km/h
constexpr double kScrapeFullSpeed = 100.0;  // km/h
constexpr double kScrapeSpeedSlope = 0.010526316;
constexpr double kFullGroundReaction = 3.0;
constexpr double kScrapeRate = 10.0; // 1/s
constexpr double kMaxGroundSpeed = 60.0;
constexpr double kGroundQueryPeriod = 0.1;
// Ground kinds.
constexpr double kGroundNone = 0;
constexpr double kGroundSolid = 1;
constexpr double kGroundLoose = 2;
constexpr double kGroundWater = 3;
// The terrain properties that decide the kind: loose ground by the third
// value, water by the first, ground that takes no trail by the second.
constexpr int32_t kLooseThird[] = {7, 9};
constexpr int32_t kWaterFirst = 1;
constexpr int32_t kNoTrailSecond = 6;

void reportAssert(int32_t line)
{
    reportPlaneAssert(PlaneFunction::kSetGroundTrail, line);
}
} // namespace

void CPlane::setGroundTrail(double dt)
{
    m_dGroundTrailTimer += dt;
    const float* v = getVelocity();
    const double speed = Math::length3InDouble(v);
    if (!isNetReplica())
    {
        const double reaction = m_pAeroplane ? m_pAeroplane->getBodyGroundReactionNormailzed() : 0.0;
        const double kmh = std::min(speed * kMsToKmh, kScrapeFullSpeed);
        const double share = kmh > kScrapeLeastSpeed ? (kmh - kScrapeLeastSpeed) * kScrapeSpeedSlope : 0.0;
        const double target = share * std::clamp(reaction, 0.0, kFullGroundReaction) / kFullGroundReaction;
        if (!(target > 0))
            m_fGroundScrape = 0;
        else
            m_fGroundScrape += static_cast<float>((target - m_fGroundScrape) * std::min(kScrapeRate * dt, 1.0));
    }
    m_dGroundKind = kGroundSolid;
    m_dGroundTrailLevel = m_fGroundScrape;
    m_dGroundSpeed = std::clamp(speed, 0.0, kMaxGroundSpeed);

    Kestrin::CEarth_Terrain* terrain = getTerrain(0);
    Kestrin::CTerrainPoint* point = getTerrainPoint();
    if (m_fGroundScrape > 0)
    {
        if (!terrain || !point)
            reportAssert(__LINE__);
        else
        {
            if (m_dGroundTrailTimer >= kGroundQueryPeriod)
            {
                m_dGroundTrailTimer = 0;
                point->setPosition(getPosition());
                const auto properties = terrain->getTerrainProperties(getPosition()[0], getPosition()[2]);
                std::copy(std::begin(properties.m_aValues), std::end(properties.m_aValues), m_aGroundProperties);
            }
            // The level published this step stays; the smoothing starts again.
            if (m_aGroundProperties[2] == kLooseThird[0] || m_aGroundProperties[2] == kLooseThird[1])
                m_dGroundKind = kGroundLoose;
            else if (m_aGroundProperties[0] == kWaterFirst)
            {
                m_fGroundScrape = 0;
                m_dGroundKind = kGroundWater;
            }
            else if (m_aGroundProperties[1] == kNoTrailSecond)
            {
                m_fGroundScrape = 0;
                m_dGroundKind = kGroundNone;
            }
        }
    }
    placeFuselageTrail(terrain);
}

void CPlane::placeFuselageTrail(const Kestrin::CEarth_Terrain* terrain)
{
    ISimulationHost* host = getOwner();
    const CGameObject* factory = host ? host->getBatchFactory() : nullptr;
    // The factory owns the item: with the factory it goes.
    if (factory != m_pFuselageTrailFactory)
    {
        m_pFuselageTrail = nullptr;
        m_pFuselageTrailFactory = factory;
        m_bFuselageTrailReported = false;
    }
    if (!factory)
        return;
    if (!m_pFuselageTrail)
    {
        SPlaneTrailItem* record = makePlaneTrailItem(host, kFuselageTrailPath);
        if (!record)
        {
            // Asked again every step: said once.
            if (!m_bFuselageTrailReported)
                reportAssert(__LINE__);
            m_bFuselageTrailReported = true;
            return;
        }
        m_pFuselageTrail = record;
        m_pFuselageTrail->m_fEndTime = kFuselageTrailParameter;
    }
    SBatchItemHeader& item = m_pFuselageTrail->m_Header;
    if (m_pDynamicBody)
    {
        SBodyRenderRecord placed;
        fillWorldState(*m_pDynamicBody, false, placed);
        std::copy(std::begin(placed.m_State.m_Position), std::end(placed.m_State.m_Position), item.m_Position);
        std::copy(std::begin(placed.m_State.m_Orientation), std::end(placed.m_State.m_Orientation),
                  item.m_Quaternion);
    }
    else
        std::copy(getPosition(), getPosition() + 3, item.m_Position);
    if (terrain)
        item.m_Position[1] = terrain->getGeneralSurfaceHeight(item.m_Position[0], item.m_Position[2]);
    else
        reportAssert(__LINE__);
    const uint8_t level = planeTrailLevelByte(m_fGroundScrape);
    for (int k = 0; k < 3; ++k)
    {
        item.m_auArgNumber[k] = kFuselageTrailArgument;
        item.m_auArgValue[k] = level;
    }
}
} // namespace SimulationSystem
