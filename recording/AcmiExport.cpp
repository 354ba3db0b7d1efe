/*
 * Writes an ACMI text file alongside a simulation track by overriding the track recorder's own
 * steps. The factory opens the file when the track's header block is written, hands it out through
 * getAcmiFile and closes it in releaseRecorders. Body and handler trackers ask for it as they
 * write or drop an object, convert game positions to longitude, latitude and altitude, and leave
 * unchanged values empty; the base class call follows in either case, so the track does not depend
 * on this file. Body trackers report to the factory which ids are shown, and mission events about
 * other ids are dropped.
 */
#include "recording/AcmiExport.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>

#include "ballistics/BatchExplosion.h"
#include "objects/PhysicsBody.h"
#include "objects/TypeCodes.h"
#include "base/TrackFormat.h"
#include "platform/core/Pather.h"
#include "platform/mission/Mission.h"
#include "recording/LittleEndian.h"
#include "recording/MissionTracker.h"
#include "simulation/GameMission.h"
#include "simulation/SimulationThread.h"

namespace SimulationSystem
{
namespace
{
constexpr const char* kHeaderLines = "FileType=text/acmi/tacview\nFileVersion=2.1\n";
constexpr const char* kRecorderLines = "0,DataRecorder=PELLION Drovane\n0,DataSource=PELLION Drovane\n";
// What acmiTransform returns when none of six, or of three, values changed: the separators alone.
// The number of bars must stay one below the number of values, or unchanged objects would get a
// line each time.
constexpr const char* kNoChange6 = "|||||";
constexpr const char* kNoChange3 = "||";
constexpr double kRadToDeg = 57.295776;
// Significant digits of a changed value: position, then angles.
constexpr int kBodyDigits[6] = {11, 11, 11, 4, 4, 4};
// Eleven digits keep nine decimals of a degree below 100 degrees and eight from 100 upwards.
constexpr int kItemDigits[3] = {11, 11, 11};

const MissionManagerSpace::DBLandscape& defaultLandscape()
{
    // Built at the first call and kept until the program ends, so trackers can hold a pointer to
    // it.
    static const MissionManagerSpace::DBLandscape flat;
    return flat;
}

const MissionManagerSpace::DBLandscape* landscapeOf(const CRecorder* recorder)
{
    // A missing link in the chain (recorder, factory of the simulation kind, thread, manager)
    // leads to the default landscape. The result is borrowed, so it must outlive the tracker that
    // stores it.
    const auto* sim = recorder ? dynamic_cast<const CRecorderFactorySim*>(recorder->getFactory()) : nullptr;
    CSimulationThread* thread = sim ? sim->getThread() : nullptr;
    MissionManagerSpace::MissionManager* manager = thread ? thread->getMissionManager() : nullptr;
    return manager ? manager->getDBLandscape() : &defaultLandscape();
}

CGameMission* missionOf(CSimulationThread* thread)
{
    return thread ? dynamic_cast<CGameMission*>(thread->getMission()) : nullptr;
}

uint32_t headerU32(const uint8_t* header, size_t offset)
{
    return LittleEndian::read<uint32_t>(header + offset);
}

uint16_t headerU16(const uint8_t* header, size_t offset)
{
    return LittleEndian::read<uint16_t>(header + offset);
}

void writeTime(std::FILE* file, const char* key, int year, int month, int day, uint32_t packed)
{
    // The packed time has the hour from bit 16 up, the minute in bits 8 to 15 and the second in
    // the low byte: 0x0E1E05 is written as 14:30:05.
    std::fprintf(file, "0,%s=%i-%.2i-%.2iT%.2i:%.2i:%.2iZ\n", key, year, month, day,
                 static_cast<int>(packed >> 16), static_cast<int>((packed >> 8) & 0xFF),
                 static_cast<int>(packed & 0xFF));
}

// One side of a corner pair interpolated: the longitudes as the shorter
// way across the 180-degree meridian.
void lerpCorner(const double a[2], const double b[2], double t, double out[2])
{
    // Index 0 is the latitude, index 1 the longitude. From 179 to -179 with t = 0.75, the lower
    // end becomes 181, the result is 180.5, and it wraps to -179.5. Without the shift the path
    // would run the long way round through 0.
    out[0] = a[0] + t * (b[0] - a[0]);
    double la = a[1], lb = b[1];
    if (std::fabs(la - lb) > 180.0)
        (la < lb ? la : lb) += 360.0;
    out[1] = la + t * (lb - la);
    if (out[1] > 180.0)
        out[1] -= 360.0;
}

void cornerDifference(const double a[2], const double b[2], double out[2])
{
    // The longitude step is brought into -180 to 180: from 179 to -179 the raw difference is -358,
    // which becomes 2.
    out[0] = b[0] - a[0];
    out[1] = b[1] - a[1];
    if (out[1] > 180.0)
        out[1] -= 360.0;
    else if (out[1] < -180.0)
        out[1] += 360.0;
}

// 3 x 3 products in single precision, as the attitude is computed.
void multiply3(const float a[3][3], const float b[3][3], float out[3][3])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            float sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += a[i][k] * b[k][j];
            out[i][j] = sum;
        }
}

double degreesTenth(float radians)
{
    // Rounds to the nearest tenth, halves upwards: 0.5 rad is 28.6479 degrees, 286.479 tenths, so
    // 28.6. The product with 0.1 may carry a tiny binary remainder, which the few digits printed
    // later hide.
    return std::floor(10.0 * (static_cast<double>(radians) * kRadToDeg) + 0.5) * 0.1;
}
} // namespace

// Splits the map square along its diagonal into two triangles and interpolates linearly in each,
// since four free corners do not lie on one plane in general. As the formulas use them, corner 3
// is at u = 0, v = 0, corner 0 at u = 1, v = 0, corner 1 at u = 1, v = 1 and corner 2 at u = 0, v
// = 1.
SAcmiGeo acmiGeoPosition(const MissionManagerSpace::DBLandscape& landscape, const double position[3])
{
    double c[4][2];
    landscape.getMapCorners(c);
    // The x coordinate is divided by the Y size and z by the X size; the two must stay crossed
    // this way to match the corner order.
    const double u = position[0] / landscape.getMapSizeYMetric();
    const double v = position[2] / landscape.getMapSizeXMetric();
    double a[2], d[2], p[2];
    // With u = 0.75 and v = 0.25 the result is a quarter of corner 3, half of corner 0 and a
    // quarter of corner 1. On the diagonal, u = v, both branches give the same point, so a path
    // across it has no jump.
    if (u > v)
    {
        lerpCorner(c[3], c[0], u, a);
        cornerDifference(c[0], c[1], d);
        p[0] = a[0] + v * d[0];
        p[1] = a[1] + v * d[1];
    }
    else
    {
        lerpCorner(c[2], c[1], u, a);
        cornerDifference(c[2], c[3], d);
        p[0] = a[0] + (1.0 - v) * d[0];
        p[1] = a[1] + (1.0 - v) * d[1];
    }
    // Adding the second step can leave the range again, so the longitude is wrapped once more.
    if (p[1] > 180.0)
        p[1] -= 360.0;
    else if (p[1] < -180.0)
        p[1] += 360.0;
    SAcmiGeo geo;
    // Rounding here, before any comparison, lets acmiTransform treat movement below the rounding
    // step as no change.
    geo.longitude = std::floor(p[1] * 1e9 + 0.5) * 1e-9;
    geo.latitude = std::floor(p[0] * 1e9 + 0.5) * 1e-9;
    geo.altitude = std::floor(position[1] * 100.0 + 0.5) * 0.01;
    return geo;
}

// Takes the angles off one at a time: yaw is read from the first matrix row and undone, then pitch
// is read and undone, and what remains is a turn about x that gives the roll. The order matters,
// as each angle is read from the matrix left by the step before. A quaternion of (0, 0.7071, 0,
// 0.7071) gives a yaw of 90 and no pitch or roll.
void acmiAttitude(const float q[4], double& roll, double& pitch, double& yaw)
{
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    const float m[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                           {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                           {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
    const float yawRad = std::atan2(m[0][2], m[0][0]);
    const float cy = std::cos(yawRad), sy = std::sin(yawRad);
    const float turnBack[3][3] = {{cy, 0, -sy}, {0, 1, 0}, {sy, 0, cy}};
    float n[3][3];
    multiply3(m, turnBack, n);
    // Rounding in single precision can push the sine slightly past 1, where asin returns NaN; the
    // clamp prevents that.
    const float pitchRad = std::asin(std::fmax(-1.0f, std::fmin(1.0f, n[0][1])));
    const float cp = std::cos(pitchRad), sp = std::sin(pitchRad);
    const float tiltBack[3][3] = {{cp, -sp, 0}, {sp, cp, 0}, {0, 0, 1}};
    float r[3][3];
    multiply3(n, tiltBack, r);
    const float rollRad = std::atan2(-r[2][1], r[2][2]);
    roll = degreesTenth(rollRad);
    pitch = degreesTenth(pitchRad);
    yaw = degreesTenth(yawRad);
}

std::string acmiNumber(double value, int digits)
{
    if (value == 0.0)
        value = 0.0; // no "-0"
    char text[64];
    // The g format drops trailing zeros, so 12.50 becomes 12.5.
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
}

std::string acmiTransform(const double* values, const double* last, const int* digits, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        if (i)
            text += '|';
        // Compares exactly, so callers must pass values already rounded. Values 10.5, 20, 100
        // after 10.5, 19, 100 give "|20|": an empty place tells the reader to keep the old value.
        if (values[i] != last[i])
            text += acmiNumber(values[i], digits[i]);
    }
    return text;
}

std::string acmiEscape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        if (c == '\r')
            continue;
        // The backslash goes in front and the character itself is kept, a line feed included.
        if (c == ',' || c == '\\' || c == '\n')
            out += '\\';
        out += c;
    }
    return out;
}

const char* acmiColour(int32_t colourIndex)
{
    static const char* const kColours[] = {"Green", "Red", "Blue", "Red", "Blue"};
    // The index is checked on both sides before it is used, so a negative one also falls back to
    // the first colour.
    return colourIndex >= 0 && colourIndex < static_cast<int32_t>(std::size(kColours)) ? kColours[colourIndex]
                                                                                       : kColours[0];
}

const char* acmiTypeTag(int32_t type)
{
    switch (type)
    {
    case GOT_PLANE: return "Air+FixedWing";
    case GOT_AEROSTAT:
    case GOT_AIRSHIP: return "Air+Light";
    case GOT_VEHICLE:
    case GOT_PHYS_PLATFORM: return "Ground+Vehicle";
    case GOT_SHIP:
    case GOT_SUBMARINE: return "Sea+Watercraft";
    case GOT_TANK: return "Ground+Vehicle+Tank";
    case GOT_TRASH:
    case GOT_DEBRIS: return "Misc+Shrapnel";
    case GOT_AIRFIELD: return "Ground+Static+Building+Aerodrome";
    case GOT_AMMO: return "Medium+Weapon+Bomb";
    case GOT_ROCKET: return "Medium+Weapon+Rocket";
    case GOT_PARACHUTE: return "Air+Parachutist";
    // Null also acts as the export filter: isExported and detach skip a body whose type has no tag
    // here.
    default: return nullptr;
    }
}

const char* acmiHandlerTag(const char* className)
{
    if (!className)
        return nullptr;
    if (std::strcmp(className, "CBatchBallistics") == 0)
        return "Projectile+Shell";
    if (std::strcmp(className, "CBatchExplosion") == 0)
        return "Explosion";
    return nullptr;
}

// ---- the factory ----------------------------------------------------------

CRecorderFactorySimTac::CRecorderFactorySimTac(CSimulationThread* thread) : CRecorderFactorySim(thread) {}

std::string CRecorderFactorySimTac::acmiPathOf(const std::string& trackPath)
{
    // Only the last dot counts: "a.b.trk" becomes "a.b.acmi", and a path without a dot just gets
    // the ending added.
    const size_t dot = trackPath.rfind('.');
    return (dot == std::string::npos ? trackPath : trackPath.substr(0, dot)) + ".acmi";
}

void CRecorderFactorySimTac::createRecorders()
{
    addRecorder(std::make_unique<CPhysicsRecorderTac>(this));
    addRecorder(std::make_unique<CMissionRecorder>(this));
    addRecorder(std::make_unique<CHandlerRecorderTac>(this));
}

void CRecorderFactorySimTac::writeHeaderBlock(const uint8_t* header, int32_t size)
{
    CRecorderFactorySim::writeHeaderBlock(header, size);
    // The file is opened here because the header bytes carry the mission and recording times for
    // its first lines.
    if (isRecording())
        openAcmi(header);
}

void CRecorderFactorySimTac::openAcmi(const uint8_t* header)
{
    // Reset so that a new track gets its time line even if its tick count equals the last one
    // written for the track before.
    m_iLastTimeLineTick = -1;
    CSimulationThread* thread = getThread();
    // Either switch at 0 leaves m_pAcmiFile null, and so does a failed open below. getAcmiFile
    // then returns null to every caller, which turns off all ACMI output while the track goes on.
    if (m_tacviewSetting.getValue() == 0 || !thread ||
        thread->getSimulationSettings().switches[SSimulationSettings::kTacviewRecord] == 0)
        return;
    m_pAcmiFile = CPather::open(acmiPathOf(getTrackName()), "w");
    if (!m_pAcmiFile)
        return;
    std::fputs(kHeaderLines, m_pAcmiFile);
    writeTime(m_pAcmiFile, "ReferenceTime", headerU16(header, SIM_HEADER_MISSION_YEAR),
              header[SIM_HEADER_MISSION_MONTH], header[SIM_HEADER_MISSION_DAY],
              headerU32(header, SIM_HEADER_MISSION_TIME));
    writeTime(m_pAcmiFile, "RecordingTime", headerU16(header, SIM_HEADER_RECORD_YEAR),
              header[SIM_HEADER_RECORD_MONTH], header[SIM_HEADER_RECORD_DAY],
              headerU32(header, SIM_HEADER_RECORD_TIME));
    std::fputs(kRecorderLines, m_pAcmiFile);
    // The author line is left out when there is no game mission, no player record or an empty
    // name. strnlen stops at the end of the array, so a name that fills it needs no terminator.
    if (CGameMission* mission = missionOf(thread))
        if (const SPlayerRecord* player = thread->findPlayerOf(mission->getOwnNetIndex());
            player && ::strnlen(player->name, sizeof player->name) > 0)
            std::fprintf(m_pAcmiFile, "0,Author=%s\n",
                         acmiEscape(std::string(player->name, ::strnlen(player->name, sizeof player->name))).c_str());
}

bool CRecorderFactorySimTac::tick()
{
    // Set before the base's tick, so that a getAcmiFile call made during that tick sees the flag
    // for the current count.
    m_bTimeLineDue = getTickCount() % ACMI_TIME_LINE_TICKS == 0;
    return CRecorderFactorySim::tick();
}

std::FILE* CRecorderFactorySimTac::getAcmiFile(bool force)
{
    // Regular updates pass force as false and get the file on one tick in ten. First lines of
    // items, removals and events pass true, so that they carry the time of their own tick.
    if (!m_pAcmiFile || !(force || m_bTimeLineDue))
        return nullptr;
    // The time line comes with the first request in a tick, and later requests in that tick share
    // it. At a count of 11 it reads "#0.20".
    if (m_iLastTimeLineTick != getTickCount())
    {
        std::fprintf(m_pAcmiFile, "#%.2f\n", static_cast<float>(getTickCount() - 1) * 0.02f);
        m_iLastTimeLineTick = getTickCount();
    }
    return m_pAcmiFile;
}

void CRecorderFactorySimTac::setShown(uint32_t id, bool shown)
{
    // A set, so showing an id twice or removing an absent one changes nothing.
    if (shown)
        m_shown.insert(id);
    else
        m_shown.erase(id);
}

void CRecorderFactorySimTac::noteMissionEvent(const SMissionLogEvent& event)
{
    if (!m_pAcmiFile)
        return;
    // The object an event is about: a kill's target, a take-off's or a
    // landing's aircraft (the log's layouts, MissionLogger.cpp).
    const char* name = nullptr;
    int32_t id = -1;
    switch (event.type())
    {
    case MLOG_KILL: name = "Destroyed", id = event.i32(164); break;
    case MLOG_TAKEOFF: name = "TakenOff", id = event.i32(32); break;
    case MLOG_LANDING: name = "Landed", id = event.i32(32); break;
    default: return;
    }
    // The sign is tested before the cast, as -1 would otherwise become the id ffffffff. An event
    // must arrive before the body's detach, which takes the id out of m_shown; after that it is
    // dropped.
    if (id < 0 || !m_shown.count(static_cast<uint32_t>(id)))
        return;
    if (std::FILE* file = getAcmiFile(true))
        std::fprintf(file, "0,Event=%s|%x|\n", name, static_cast<uint32_t>(id));
}

void CRecorderFactorySimTac::releaseRecorders()
{
    // The base's release runs while the file is still open, so a tracker detached during it can
    // write its removal line. Closing the file first would lose those lines.
    CRecorderFactorySim::releaseRecorders();
    if (m_pAcmiFile)
        std::fclose(m_pAcmiFile);
    m_pAcmiFile = nullptr;
    m_bTimeLineDue = false;
    m_iLastTimeLineTick = -1;
    // Ids from this track must not count as shown in the next file.
    m_shown.clear();
}

// ---- bodies -----------------------------------------------------------------

CPhysicsTrackerTac::CPhysicsTrackerTac(CRecorder* recorder, int32_t id)
    : CPhysicsTracker(recorder, id), m_pLandscape(landscapeOf(recorder))
{
}

CRecorderFactorySimTac* CPhysicsTrackerTac::factory() const
{
    // Null when the recorder belongs to another kind of factory; callers then write no ACMI lines.
    return dynamic_cast<CRecorderFactorySimTac*>(getRecorder()->getFactory());
}

bool CPhysicsTrackerTac::isExported(const CPhysicsBody* body) const
{
    // The tag test comes before any line is written, and writeFirstLine relies on it: it prints
    // the tag without a check of its own.
    return body && !body->getParent() && acmiTypeTag(body->getType()) && body->isPositionValid() &&
           body->isEnabled() && body->getBodyTicks() >= 2;
}

// Joins the body's name with the player's name or, failing that, its title. The low ten bits of
// the global id select the player: 0x1405 gives 5. The titles "noname" and "NOICON" count as no
// title, which leaves the name alone.
std::string CPhysicsTrackerTac::bodyName(const CPhysicsBody* body) const
{
    std::string name = body->getName().c_str();
    CRecorderFactorySimTac* sim = factory();
    CSimulationThread* thread = sim ? sim->getThread() : nullptr;
    // A player's craft is named after him; one whose player has no name
    // yet goes by its title like any other.
    if (body->getInfoFlags() & 0x01)
        if (const SPlayerRecord* player =
                thread && missionOf(thread) ? thread->findPlayerOf(static_cast<int16_t>(body->getGID() & 0x3FF)) : nullptr)
            if (const size_t length = ::strnlen(player->name, sizeof player->name); length > 0)
                return name + " - " + std::string(player->name, length);
    const std::string title = body->getTitle().c_str();
    if (!title.empty() && title != "noname" && title != "NOICON")
        name += " - " + title;
    return name;
}

void CPhysicsTrackerTac::writeFirstLine(std::FILE* file, const CPhysicsBody* body, const double values[6], float agl)
{
    CRecorderFactorySimTac* sim = factory();
    CSimulationThread* thread = sim ? sim->getThread() : nullptr;
    CGameMission* mission = missionOf(thread);
    MissionManagerSpace::MissionManager* manager = thread ? thread->getMissionManager() : nullptr;
    const MissionManagerSpace::Mission* running = manager ? manager->getMission() : nullptr;
    // Without a running mission the coalition is 0, and without a game mission the colour is
    // "Green", so the line always has all its properties.
    const int16_t coalition =
        running ? running->getMissionCountryCoalition(static_cast<int16_t>(body->getAttr().m_CountryID)) : 0;
    const char* colour = mission ? acmiColour(mission->resolveCountry(coalition)) : "Green";
    // Prints all six values in fixed notation, with no empty places, since a reader has nothing
    // earlier to fill them from. Name text goes through acmiEscape, so a comma in it cannot start
    // a new property.
    std::fprintf(file, "%x,T=%.9f|%.9f|%.9f|%.1f|%.1f|%.1f,AGL=%.2f,Name=%s,Type=%s,Coalition=%s,Color=%s\n",
                 static_cast<uint32_t>(body->getGID()), values[0], values[1], values[2], values[3], values[4],
                 values[5], agl, acmiEscape(bodyName(body)).c_str(), acmiTypeTag(body->getType()),
                 MissionManagerSpace::Mission::getCoalitionName(coalition), colour);
}

int32_t CPhysicsTrackerTac::writeState(CMemStream& stream)
{
    CPhysicsBody* body = getBody();
    CRecorderFactorySimTac* sim = factory();
    // Not forced, so a body's first line also waits for a due tick.
    std::FILE* file = sim ? sim->getAcmiFile(false) : nullptr;
    if (file && isExported(body))
    {
        const SBodyState& state = body->getRenderRecord(false).m_State;
        const SAcmiGeo geo = acmiGeoPosition(*m_pLandscape, state.m_Position);
        double values[6] = {geo.longitude, geo.latitude, geo.altitude, 0, 0, 0};
        acmiAttitude(state.m_Orientation, values[3], values[4], values[5]);
        const float agl = static_cast<float>(
            state.m_Position[1] - m_pLandscape->getHeight(state.m_Position[0], state.m_Position[2], nullptr,
                                                          MissionManagerSpace::LANDSCAPE_HEIGHT_GROUND));
        // The full line has to come before any difference line. Only after it is the id reported
        // as shown, which lets mission events name it.
        if (m_bFirstLine)
        {
            writeFirstLine(file, body, values, agl);
            sim->setShown(static_cast<uint32_t>(body->getGID()), true);
        }
        else
        {
            // A change in AGL alone is enough for a line, for instance when the ground height
            // differs under an otherwise equal position; T then holds just the five bars.
            const std::string transform = acmiTransform(values, m_lastValues, kBodyDigits, 6);
            if (transform != kNoChange6 || agl != m_fLastAGL)
            {
                char id[16];
                std::snprintf(id, sizeof id, "%x", static_cast<uint32_t>(body->getGID()));
                std::string line = std::string(id) + ",T=" + transform;
                if (agl != m_fLastAGL)
                {
                    char text[48];
                    std::snprintf(text, sizeof text, ",AGL=%.2f", agl);
                    line += text;
                }
                line += '\n';
                std::fputs(line.c_str(), file);
            }
            m_fLastAGL = agl;
            std::memcpy(m_lastValues, values, sizeof m_lastValues);
        }
        m_bFirstLine = false;
    }
    // Runs whether or not an ACMI line was written, so the track's data stays the same with the
    // export on or off.
    return CPhysicsTracker::writeState(stream);
}

void CPhysicsTrackerTac::detach()
{
    // A body whose first line never came is unknown to a reader: no removal.
    CPhysicsBody* body = getBody();
    // Unlike isExported, this does not ask for a valid position or an enabled body: one that was
    // shown and then disabled still needs its removal line.
    if (!m_bFirstLine && body && !body->getParent() && acmiTypeTag(body->getType()) && body->getBodyTicks() >= 2)
        if (CRecorderFactorySimTac* sim = factory())
            if (std::FILE* file = sim->getAcmiFile(true))
            {
                std::fprintf(file, "-%x\n", static_cast<uint32_t>(body->getGID()));
                sim->setShown(static_cast<uint32_t>(body->getGID()), false);
            }
    // Comes last, after the body's id and type have been read.
    CPhysicsTracker::detach();
}

// ---- shells and explosions ------------------------------------------------

CHandlerTrackerTac::CHandlerTrackerTac(CRecorder* recorder, int32_t index)
    : CHandlerTracker(recorder, index), m_pLandscape(landscapeOf(recorder))
{
}

CRecorderFactorySimTac* CHandlerTrackerTac::factory() const
{
    return dynamic_cast<CRecorderFactorySimTac*>(getRecorder()->getFactory());
}

const char* CHandlerTrackerTac::exportedTag() const
{
    CBatchHandler* handler = getHandler();
    const char* tag = handler ? acmiHandlerTag(handler->getClassName()) : nullptr;
    // An explosion is exported only with a radius above 0; the negated comparison also turns away
    // NaN. Other handler classes keep the tag found by name.
    if (const auto* explosion = dynamic_cast<const CBatchExplosion*>(handler); tag && explosion)
        if (!(explosion->getRadius() > 0.0f))
            return nullptr;
    return tag;
}

void CHandlerTrackerTac::writeItem(CMemStream& stream, int32_t index)
{
    const char* tag = exportedTag();
    CRecorderFactorySimTac* sim = factory();
    const STrackedItem& tracked = getTrackedItem(index);
    // A new item forces the file and appears in its own tick, while a known one is updated only on
    // due ticks. The file stays null without a tag, so below this point the handler is known to
    // exist.
    std::FILE* file = tag && sim ? sim->getAcmiFile(tracked.isNew != 0) : nullptr;
    const uint8_t* item = file ? getHandler()->getItemAddress(index, 0) : nullptr;
    if (item)
    {
        const SBatchItemHeader& header = *reinterpret_cast<const SBatchItemHeader*>(item);
        const SAcmiGeo geo = acmiGeoPosition(*m_pLandscape, header.m_Position);
        // A first access creates an entry of zeros, so a new item's coordinates are written unless
        // they are exactly 0.
        SAcmiGeo& last = m_lastPositions[tracked.globalId];
        const double values[3] = {geo.longitude, geo.latitude, geo.altitude};
        const double before[3] = {last.longitude, last.latitude, last.altitude};
        const std::string transform = acmiTransform(values, before, kItemDigits, 3);
        // A new item gets its line even when nothing differs from the zeros, because the line also
        // introduces its type and name.
        if (tracked.isNew || transform != kNoChange3)
        {
            char id[16];
            std::snprintf(id, sizeof id, "%x", static_cast<uint32_t>(tracked.globalId));
            std::string line = std::string(id) + ",T=" + transform;
            if (tracked.isNew)
            {
                // The configuration name stands in when the handler has no object name.
                const std::string& name = getHandler()->getObjectName().empty() ? getHandler()->getConfigName()
                                                                                : getHandler()->getObjectName();
                line += std::string(",Type=") + tag + ",Name=" + acmiEscape(name);
            }
            line += '\n';
            std::fputs(line.c_str(), file);
            // Stored through the reference into the map, and only after a line: this is the
            // position the reader now has.
            last = geo;
        }
    }
    CHandlerTracker::writeItem(stream, index);
}

void CHandlerTrackerTac::onItemRemoved(int32_t index)
{
    const STrackedItem& tracked = getTrackedItem(index);
    if (exportedTag())
        if (CRecorderFactorySimTac* sim = factory())
            if (std::FILE* file = sim->getAcmiFile(true))
                std::fprintf(file, "-%x\n", static_cast<uint32_t>(tracked.globalId));
    // Erased even when nothing was exported, so an item that gets the same global id later starts
    // from zeros again. The id is read through tracked before the base's onItemRemoved runs.
    m_lastPositions.erase(tracked.globalId);
    CHandlerTracker::onItemRemoved(index);
}

std::unique_ptr<CObjectTracker> CPhysicsRecorderTac::createTracker(int32_t id)
{
    return std::make_unique<CPhysicsTrackerTac>(this, id);
}

std::unique_ptr<CObjectTracker> CHandlerRecorderTac::createTracker(int32_t id)
{
    // Turns a track object id back into the handler's index, which is what the handler tracker
    // expects instead of the id itself.
    return std::make_unique<CHandlerTrackerTac>(this, (id >> TRACK_HANDLER_ID_SHIFT) - TRACK_HANDLER_ID_BASE);
}
} // namespace SimulationSystem
