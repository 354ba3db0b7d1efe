#pragma once
// The flight record beside a simulation track: an ACMI 2.1 text file
// (".acmi", the track path up to its last "." with ".acmi"), written while
// the track records and both the setting "track_record\TacviewRecord" and
// the mission's simulation setting allow it.
//
// File layout (one "\n" per line; ids in lower-case hexadecimal):
//   FileType=text/acmi/tacview
//   FileVersion=2.1
//   0,ReferenceTime=YYYY-MM-DDThh:mm:ssZ      the mission's date and time
//   0,RecordingTime=YYYY-MM-DDThh:mm:ssZ      the recording's local time
//   0,DataRecorder=PELLION Drovane
//   0,DataSource=PELLION Drovane
//   0,Author=<the local player's name>        when the mission knows him
//   #<seconds>                                every 10 ticks, (tick - 1) x 0.02
//   <id>,T=lon|lat|alt|roll|pitch|yaw,AGL=..,Name=..,Type=..,Coalition=..,Color=..
//   <id>,T=<changed values, unchanged ones empty>[,AGL=..]
//   <id>,T=lon|lat|alt,Type=..,Name=..        a new shell or explosion
//   0,Event=Destroyed|<id>|                   a kill of the mission's log
//   0,Event=TakenOff|<id>|                    a take-off of it
//   0,Event=Landed|<id>|                      a landing of it
//   -<id>                                     an object left
// An event names only an object whose first line has come and that has not
// left; a removal alone (the mission's end, a body taken away) says
// nothing of how the object ended.
// Text values from outside (names, titles) have "\" before a comma, a
// backslash or a line feed, and no carriage return, so they add no
// property and no line.
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "base/CommonRecord.h"
#include "recording/MissionLogger.h"
#include "recording/HandlerTracker.h"
#include "recording/PhysicsTracker.h"
#include "recording/RecorderFactorySim.h"

namespace MissionManagerSpace
{
class DBLandscape;
}

namespace SimulationSystem
{
// A time line every this many ticks, from the first.
constexpr int32_t ACMI_TIME_LINE_TICKS = 10;

// The geographic position of a game position (x, y, z in metres, y up):
// longitude and latitude in degrees (rounded to 1e-9), altitude in metres
// (rounded to 0.01), over the map's corners and metric sizes.
struct SAcmiGeo
{
    double longitude = 0;
    double latitude = 0;
    double altitude = 0;
};
SAcmiGeo acmiGeoPosition(const MissionManagerSpace::DBLandscape& landscape, const double position[3]);
// Roll, pitch and yaw in degrees (rounded to 0.1) of an orientation
// quaternion (x, y, z, w).
void acmiAttitude(const float q[4], double& roll, double& pitch, double& yaw);
// A value with that many significant digits, as short as it reads back.
std::string acmiNumber(double value, int digits);
// The T text: each value that differs from the last written one, empty
// otherwise, joined by "|"; digits per value. Count 3 or 6.
std::string acmiTransform(const double* values, const double* last, const int* digits, int count);
// A text value with the format's escapes.
std::string acmiEscape(const std::string& text);
// The colour of a forces' colour index (`CGameMission::resolveCountry`):
// "Green", "Red", "Blue", "Red", "Blue"; "Green" for any other index.
const char* acmiColour(int32_t colourIndex);
// The ACMI type of a game-object type; null for a type that is not exported.
const char* acmiTypeTag(int32_t gameObjectType);
// The ACMI type of a batch handler class; null for a class that is not.
const char* acmiHandlerTag(const char* className);

class CRecorderFactorySimTac : public CRecorderFactorySim
{
public:
    explicit CRecorderFactorySimTac(CSimulationThread* thread);
    ~CRecorderFactorySimTac() override { closeTrack(); }

    bool tick() override;
    // The open ACMI file, or null: null when none is open, or when force
    // is false outside a time line's tick. Writes the tick's time line
    // first, once per tick.
    std::FILE* getAcmiFile(bool force);
    bool isAcmiOpen() const { return m_pAcmiFile != nullptr; }
    // The ACMI file of a track path.
    static std::string acmiPathOf(const std::string& trackPath);
    // A mission log event's ACMI event (kills, take-offs and landings), at
    // once, for an object the file shows.
    void noteMissionEvent(const SMissionLogEvent& event);
    // Whether the file shows the object: from its first line to its removal.
    void setShown(uint32_t id, bool shown);

protected:
    void createRecorders() override;
    void writeHeaderBlock(const uint8_t* header, int32_t size) override;
    void releaseRecorders() override;

private:
    void openAcmi(const uint8_t* header);

    CCommonRecord<int> m_tacviewSetting{"track_record\\TacviewRecord", 0};
    std::FILE* m_pAcmiFile = nullptr;
    bool m_bTimeLineDue = false;
    int32_t m_iLastTimeLineTick = -1;
    std::set<uint32_t> m_shown;
};

// A body's lines in the ACMI file beside its track data.
class CPhysicsTrackerTac : public CPhysicsTracker
{
public:
    CPhysicsTrackerTac(CRecorder* recorder, int32_t id);

    int32_t writeState(CMemStream& stream) override;
    void detach() override;

private:
    // A root body of a tagged type, with a valid position, enabled and
    // older than one tick.
    bool isExported(const CPhysicsBody* body) const;
    std::string bodyName(const CPhysicsBody* body) const;
    void writeFirstLine(std::FILE* file, const CPhysicsBody* body, const double values[6], float agl);
    CRecorderFactorySimTac* factory() const;

    const MissionManagerSpace::DBLandscape* m_pLandscape;
    bool m_bFirstLine = true;
    double m_lastValues[6] = {0, 0, 0, 0, 0, 0};
    float m_fLastAGL = 0;
};

// The shells and explosions of a batch handler in the ACMI file, by their
// global ids.
class CHandlerTrackerTac : public CHandlerTracker
{
public:
    CHandlerTrackerTac(CRecorder* recorder, int32_t index);

    void writeItem(CMemStream& stream, int32_t index) override;
    void onItemRemoved(int32_t index) override;

private:
    // The handler's tag; null when its items are not exported.
    const char* exportedTag() const;
    CRecorderFactorySimTac* factory() const;

    const MissionManagerSpace::DBLandscape* m_pLandscape;
    std::map<int32_t, SAcmiGeo> m_lastPositions;
};

// The recorders of the ACMI variant: their trackers write the file too.
class CPhysicsRecorderTac : public CPhysicsRecorder
{
public:
    using CPhysicsRecorder::CPhysicsRecorder;
    std::unique_ptr<CObjectTracker> createTracker(int32_t id) override;
};

class CHandlerRecorderTac : public CHandlerRecorder
{
public:
    using CHandlerRecorder::CHandlerRecorder;
    std::unique_ptr<CObjectTracker> createTracker(int32_t id) override;
};
} // namespace SimulationSystem
