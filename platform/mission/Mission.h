#pragma once
// The mission library as game objects ask it: the running mission's
// atmosphere record and country table, the sky (rain and the cloud volume)
// and the landscape (ground height and water). Answers come only from what
// the mission's data stored here; until missions carry a landscape the map
// is flat, with one ground height and one water flag everywhere.
#include "platform/mission/MissionDesc.h"
#include "platform/mission/MissionObject.h"
#include "platform/mission/PathAgents.h"
#include "platform/mission/ScenarioProcessor.h"
#include "platform/mission/Landscape.h"
#include "platform/mission/StaticsCells.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <memory>
#include <string>
#include <vector>

namespace MissionManagerSpace
{
// The mission's weather. The precipitation type comes first: 0 none; the
// objects treat 2 as snow that speed blows off the glass.
struct MAtmosphere
{
    int32_t precipitationType = 0;
    int32_t precipitationLevel = 0;
    int32_t cloudLevel = 0;
    int32_t cloudHeight = 0;
    std::string cloudConfig;
    int32_t seaState = 0;
    struct SWindLayer
    {
        double height;    // m
        double direction; // degrees
        double speed;     // m/s
    };
    std::vector<SWindLayer> windLayers;
    double turbulence = 0.0;
    double tempPressLevel = 0.0;
    double temperature = 0.0;
    double pressure = 0.0;
    double haze = 0.0;
    int32_t layerFog = 0;

    // Every field back to its value above, no wind layers.
    void clear() { *this = MAtmosphere(); }
};

// The mission's texts by language extension ("eng", "rus", ...) and id. A
// generated mission keeps its name, description and author as ids 0, 1
// and 2 of its language and its blocks' texts from id 3 on.
class MultiLanguageLocalizationTable
{
public:
    // The language of the installation: "interface\language" of
    // "startup.cfg", "eng" when it names none.
    static std::string getLocalizatinExtFromStartupCFG();
    void setText(const std::string& language, uint32_t id, const std::u16string& text)
    {
        m_Texts[language][id] = text;
    }
    // The texts of a language by id; null when it has none.
    const std::map<uint32_t, std::u16string>* getTexts(const std::string& language) const;
    const std::map<std::string, std::map<uint32_t, std::u16string>>& languages() const { return m_Texts; }

private:
    std::map<std::string, std::map<uint32_t, std::u16string>> m_Texts;
};

// The mission is also the group of the objects no other group holds: code
// that builds a mission adds its top-level objects to it.
class Mission : public MGroup
{
public:
    const MAtmosphere& getAtmosphereProperties() const { return m_Atmosphere; }
    void setAtmosphereProperties(const MAtmosphere& atmosphere) { m_Atmosphere = atmosphere; }

    // The coalition (0 to 4) of a country of the mission; 0 for a country
    // the mission does not name.
    int16_t getMissionCountryCoalition(int16_t country) const;
    // Names the country with its coalition; false (nothing stored) for a
    // coalition outside 0..4.
    bool setCountryCoalition(int16_t country, int16_t coalition);
    // The name of a coalition (0 "Neutral", 1 "Allies", 2 "Axis", 3
    // "Coalition 3", 4 "Coalition 4"); "" outside 0..4.
    static const char* getCoalitionName(int16_t coalition);
    // The countries the mission names with their coalitions, by country.
    const std::map<int16_t, int16_t>& getMissionCountries() const { return m_Coalitions; }
    // Two countries of different coalitions, neither neutral (coalition 0).
    bool areEnemies(int16_t a, int16_t b) const;

    // "wi", "sp", "su" or "au"; "su" until the mission sets one.
    const std::string& getSeasonPrefix() const { return m_sSeasonPrefix; }
    void setSeasonPrefix(const std::string& prefix) { m_sSeasonPrefix = prefix; }

    // The physics random state every peer advances alike; its users draw
    // from it with drawPhysicsRandom (PhysicsRandom.h).
    uint32_t& getPhysicsRandom() { return m_uPhysicsRandom; }

    // The mission file's own description (kind, texts, map, date and time).
    const MissionDesc& getDescription() const { return m_Desc; }
    void setDescription(const MissionDesc& desc) { m_Desc = desc; }
    int32_t getMissionType() const { return m_Desc.type; }
    // The key of the map the mission is played on.
    const std::string& getHeightMapFile() const { return m_Desc.heightMap; }

    // What a generator sets (MissionTexts.cpp). The name and description
    // become the file's title and description when it is saved; the kind
    // of generated mission and the campaign id are the generator's own and
    // go with the mission only while it is open.
    void setLCName(const std::u16string& name) { m_sLCName = name; }
    void setLCDesc(const std::u16string& desc) { m_sLCDesc = desc; }
    void setLCAuthor(const std::u16string& author) { m_sLCAuthor = author; }
    const std::u16string& getLCName() const { return m_sLCName; }
    const std::u16string& getLCDesc() const { return m_sLCDesc; }
    const std::u16string& getLCAuthor() const { return m_sLCAuthor; }
    void setHeightMapFile(const std::string& file) { m_Desc.heightMap = file; }
    void setTexturesFile(const std::string& file) { m_sTexturesFile = file; }
    void setForestsFile(const std::string& file) { m_sForestsFile = file; }
    void setGUIMapFolder(const std::string& folder) { m_sGUIMapFolder = folder; }
    const std::string& getTexturesFile() const { return m_sTexturesFile; }
    const std::string& getForestsFile() const { return m_sForestsFile; }
    const std::string& getGUIMapFolder() const { return m_sGUIMapFolder; }
    void setMissionType(int32_t type) { m_iGeneratedType = type; }
    int32_t getGeneratedMissionType() const { return m_iGeneratedType; }
    void setAqmId(int32_t id) { m_iAqmId = id; }
    int32_t getAqmId() const { return m_iAqmId; }
    // Date and time of the start, written directly.
    MissionDesc& editDescription() { return m_Desc; }
    MAtmosphere& editAtmosphere() { return m_Atmosphere; }
    MultiLanguageLocalizationTable& getLocalizationTable() { return m_Localization; }
    const MultiLanguageLocalizationTable& getLocalizationTable() const { return m_Localization; }

private:
    std::u16string m_sLCName;
    std::u16string m_sLCDesc;
    std::u16string m_sLCAuthor;
    std::string m_sTexturesFile;
    std::string m_sForestsFile;
    std::string m_sGUIMapFolder;
    int32_t m_iGeneratedType = 0;
    int32_t m_iAqmId = 0;
    MultiLanguageLocalizationTable m_Localization;
    uint32_t m_uPhysicsRandom = 0;
    MissionDesc m_Desc;
    MAtmosphere m_Atmosphere;
    std::map<int16_t, int16_t> m_Coalitions;
    std::string m_sSeasonPrefix = "su";
};

// The cloud volume of the sky.
class CDBHCloudVol
{
public:
    explicit CDBHCloudVol(float intensity);
    // Cloud intensity (0..1) at a world position (x, y, z); one value
    // for the whole volume.
    float getCloudIntensity(const double position[3]) const;

private:
    float m_fIntensity;
};

class CDBSky
{
public:
    // Rain intensity (0..1) at a world position; one value for the whole sky.
    float getRain(const double position[3]) const;
    // Stores the sky's rain intensity, clamped to 0..1 (NaN gives 0).
    void setRain(float rain);
    // How well the target (id, world position) shows to the observer
    // through the sky, 0 to 1; factor is the caller's own and unused. One
    // value for the whole sky: the sky models no clouds between two points.
    float getVisibility(int32_t observerId, const double observer[3], int32_t targetId, const double target[3],
                        float factor) const;
    // Stores that value, clamped to 0..1 (NaN gives 0); 1 until set.
    void setVisibility(float visibility);
    // The cloud volume, or null when the sky has none.
    const CDBHCloudVol* getHCloudVol() const { return m_pCloudVol.get(); }
    // Gives the sky a cloud volume of that intensity (clamped to 0..1).
    void setHCloudVol(float intensity);
    void clearHCloudVol() { m_pCloudVol.reset(); }
    // Whether the segment from one world point to another passes through
    // cloud: the cloud volume shows cloud at one of its ends or its middle.
    bool RayCrossCloud(const double from[3], const double to[3]) const;
    // Where the cloud layer has drifted to (m).
    void SetOffset(const double offset[3]);
    const double* getOffset() const { return m_Offset; }

private:
    double m_Offset[3] = {0, 0, 0};
    float m_fRain = 0.0f;
    float m_fVisibility = 1.0f;
    std::unique_ptr<CDBHCloudVol> m_pCloudVol;
};

// Landscape height query flags (a bit set, the surface kind of a query):
// the ground with everything placed on it; the terrain alone (under water
// its bottom, the surface less the water depth); the water surface, which
// takes precedence over the bottom. A kind with the bottom bit and without
// the water-surface bit (1, 129, 1153) answers the bottom under water;
// every other kind the surface.
constexpr int32_t LANDSCAPE_HEIGHT_GROUND = 6;
constexpr int32_t LANDSCAPE_HEIGHT_BOTTOM = 1;
constexpr int32_t LANDSCAPE_HEIGHT_WATER_SURFACE = 4;

// The mission's landscape: its answers come from the map's height grid
// (Landscape.h), flat until a map file is loaded.
class DBLandscape
{
public:
    DBLandscape() = default;
    DBLandscape(const DBLandscape&) = delete; // its surface database points into it
    DBLandscape& operator=(const DBLandscape&) = delete;
    // The height at (x, z) (m); normalOut, when given, takes the unit
    // surface normal (x, y, z). Over water: the water surface, but the
    // bottom under it for a kind with LANDSCAPE_HEIGHT_BOTTOM and without
    // LANDSCAPE_HEIGHT_WATER_SURFACE; other flags choose nothing.
    float getHeight(double x, double z, float* normalOut, int32_t flags) const;
    // The height of the ground under the point (x, y, z): the one surface
    // of the map.
    float getHeight(double x, double y, double z, float* normalOut, int32_t flags) const;
    // Whether (x, z) lies on water.
    bool isWater(double x, double z) const;
    // The kind of water at (x, z): WATER_NONE, WATER_SEA or WATER_INLAND
    // (the nearest sample of the map's water section; the flat map's water
    // is the sea).
    int32_t getWaterType(double x, double z) const;
    // How deep the water is at (x, z) (m): the map's water depth times the
    // water value there (LandscapeQueries.cpp), so that it shoals towards
    // the shore; 0 on land.
    float getWaterDepth(double x, double z) const;
    // Whether the ground hides nothing of the segment from one world point
    // (x, y, z) to another: every point of it between the ends lies above
    // the ground under it (LandscapeQueries.cpp).
    bool isVisible(const double from[3], const double to[3]) const;
    // Whether the map's rivers are frozen; false until set.
    bool isRiversIce() const { return m_bRiversIce; }
    void setRiversIce(bool frozen) { m_bRiversIce = frozen; }
    // The water value at (x, z), 0 dry .. 1 water, between the mask's samples.
    float getWater(const double& x, const double& z) const;
    // The height at the grid node (row along z, column along x) counted
    // from the world origin in grid spacings; the flag and the thread
    // context choose nothing on this map.
    float getEvalHeight(int32_t row, int32_t column, bool flag, void* context) const;
    const SSeaDesc& getSeaDesc() const { return m_Map.getSea(); }
    // The map's ground meshes, in the file's order.
    const std::vector<SDBGroundMeshDesc>& getGroundMeshDesc() const { return m_Map.getGroundMeshes(); }
    CDBForest* getDBForest() { return &m_Forest; }
    const CRoadDatabase* getDBRoad() const { return &m_Map.getRoads(); }
    // The surface distortion at (x, z) and its gradient (x, y, z, w) when
    // asked: this map has none, so 0 and a zero gradient.
    float getDistortion(double x, double z, float* gradientOut, bool a, bool b, bool c) const;
    // Metres between the map's height samples.
    float getPixelSize() const { return m_Map.getSpacing(); }
    // The flat map: ground height and whether it is all water.
    void setFlatMap(float height, bool water);
    // The depth of the water under its surface (the file's "waterdepth").
    void setWaterDepth(float depth);
    // The map's horizontal limits (the file's "limits"); false, with the
    // outputs untouched, for a map without them (a flat map has none).
    bool getMapLimits(double& minX, double& minZ, double& maxX, double& maxZ) const;
    void setMapLimits(double minX, double minZ, double maxX, double maxZ);
    // The map's geography: the (latitude, longitude) in degrees of its four
    // corners, c3 at the world origin, c0 at (x = size Y, z = 0), c1 at
    // (size Y, size X), c2 at (0, size X); and its metric sizes along z
    // (size X) and x (size Y). A map that sets none is 100 km square from
    // (0, 0), x to the north and z to the east.
    void getMapCorners(double corners[4][2]) const;
    double getMapSizeXMetric() const { return m_fMapSizeX; }
    double getMapSizeYMetric() const { return m_fMapSizeY; }
    // False (geography unchanged) for a size that is not above 0.
    bool setMapGeography(const double corners[4][2], double sizeX, double sizeY);
    // Loads the map's landscape file; false (map unchanged) with error set.
    bool loadMap(const char* path, std::string& error);
    CDBSurface* getDBSurface() { return &m_Surface; }
    const CLandscapeMap& getMap() const { return m_Map; }

private:
    CLandscapeMap m_Map;
    CDBSurface m_Surface{&m_Map};
    CDBForest m_Forest{&m_Map};
    double m_aCorners[4][2] = {{0.9, 0.0}, {0.9, 0.9}, {0.0, 0.9}, {0.0, 0.0}};
    double m_fMapSizeX = 100000.0;
    double m_fMapSizeY = 100000.0;
    bool m_bRiversIce = false;
};

class MissionObject;
struct MissionContent;
struct MissionModel;

// The running mission with its databases. openMission reads a mission file
// (MissionFile.h) into the mission, its objects and models.
class MissionManager
{
public:
    MissionManager();
    // As the simulation makes it: whether the scenario processor runs, an
    // owner (unused) and flags (unused).
    MissionManager(bool processScenario, void* owner, int32_t flags);
    ~MissionManager();
    MissionManager(const MissionManager&) = delete;
    MissionManager& operator=(const MissionManager&) = delete;

    // Reads the mission file and loads its map's landscape; 0 on success,
    // otherwise 1 with the mission left empty and the fault in getLastError
    // ("<file>:<line>: <what>", or the map's fault). A mission that names
    // no map is played on the flat map.
    int32_t openMission(const std::string& path);
    // The folder of the maps' landscape files (ends with '/'); the map "k"
    // of a mission is the file "<folder>k.landscape". "landscapes/" in the
    // installation's folder unless set.
    void setMapFolder(const std::string& folder) { m_sMapFolder = folder; }
    const std::string& getMapFolder() const { return m_sMapFolder; }
    // Whether a mission's map key names a map: words of letters, digits,
    // '_' and '-' joined by single '/', so that it never leaves the folder.
    static bool isMapKey(const std::string& key);
    const std::string& getLastError() const { return m_sLastError; }
    // The file of the open mission ("" without one).
    const std::string& getMissionFile() const { return m_sMissionFile; }
    // Reads only the description of a mission file; false (desc untouched)
    // when the file does not read as a mission.
    static bool getMissionDescription(MissionDesc& desc, const std::string& path);
    MissionScenarioProcessor* getMSP() { return &m_Processor; }
    // The mission's objects: by mission id (null when absent), all in file order.
    MissionObject* getObjectByID(int32_t id) const;
    // Changes whenever an object is added to or goes from the ids above, so
    // that what was looked up by id can be kept while it holds.
    uint32_t getObjectsGeneration() const { return m_uObjectsGeneration.load(std::memory_order_acquire); }
    int32_t getObjectCount() const;
    MissionObject* getObjectByIndex(int32_t index) const;
    int32_t getModelCount() const;
    // The model table entry, or null.
    const MissionModel* getModelByIndex(int32_t index) const;
    // The library's lock over its objects (recursive).
    void lockObjects() { m_ObjectsMutex.lock(); }
    void unlockObjects() { m_ObjectsMutex.unlock(); }

    // The mission; null before one is loaded.
    Mission* getMission() { return m_pMission.get(); }
    // The running mission's physics random state (Mission::getPhysicsRandom);
    // null without a mission.
    uint32_t* getPhysicsRandom() { return m_pMission ? &m_pMission->getPhysicsRandom() : nullptr; }
    // Starts a new, empty mission (its data set by the loader) and returns it.
    Mission* createMission();
    // Drops the mission, its objects and models; the sky and landscape stay.
    void clearMission();
    CDBSky* getDBSky() { return &m_Sky; }
    DBLandscape* getDBLandscape() { return &m_Landscape; }
    CDBForest* getDBForest() { return m_Landscape.getDBForest(); }
    const CRoadDatabase* getDBRoad() const { return m_Landscape.getDBRoad(); }
    // The path agents' manager over the map's roads.
    CPathManager* getPathManager() { return &m_PathManager; }
    // The mission's damageable statics by kind, each in cells of the x, z
    // plane (filled by openMission; emptied with the mission).
    CDBStatics* getDBBlocks() { return &m_Blocks; }
    CDBStatics* getDBBridges() { return &m_Bridges; }
    CDBStatics* getDBGround() { return &m_Ground; }
    CDBStatics* getDBAirfields() { return &m_Airfields; }
    // The statics database of a kind of damageable static (blocks,
    // bridges, ground objects, airfields); null for any other kind.
    CDBStatics* getDBStatics(int32_t type);
    // A new object of the class made in code (MissionStatics.cpp): the next
    // free mission id, the name also as its script; null without a mission
    // or for a type that is no class. destroyObjectFast takes one out of
    // the mission and its statics database again; false for an unknown id
    // or an object an entity stands for.
    MissionObject* createObjectFast(int32_t type, const std::string& name);
    bool destroyObjectFast(int32_t id);

    // Building a mission in code (MissionBuild.cpp). createObject makes an
    // object of the class, owned by the manager until it is added (null
    // for a type that is no class); addObject puts a made object into the
    // mission (starting an empty one when none is open) as a member of the
    // group, or as a top-level object when the group is the mission itself;
    // with giveId an object without an id gets the next free one. False for
    // an object this manager did not make or that is added already, or a
    // group that is not in the mission.
    MissionObject* createObject(ObjectType type);
    bool addObject(MissionObject* object, MGroup* group, bool giveId);
    // Writes the mission, its options as the Mission holds them and its
    // objects, in the mission file format; false with the writer's error.
    bool saveMission(const std::string& path, std::string& error);

    // The generator's save (MissionTexts.cpp). setMissionFile names the
    // file to write; quickSaveMissionBothFormats writes the mission under
    // that name without its extension as ".mission" and ".msnbin" (both
    // the text format: this library reads either by its content) and the
    // texts of the current language beside them as "<name>.<language>"
    // (the block text format: UTF-16 with its mark, "id:text" lines, a
    // line break inside a text written "<br>"); false with the error
    // (getLastError) when a file cannot be written or no file is named.
    void setMissionFile(const std::string& path) { m_sMissionFile = path; }
    void setCurrentLocalizationExt(const std::string& language, bool& changed);
    const std::string& getCurrentLocalizationExt() const { return m_sLanguage; }
    bool quickSaveMissionBothFormats();

private:
    // Gives a placed object its resource id (the index of its model in the
    // model table, entered when absent) and files a damageable static in
    // the statics database of its kind.
    void registerPlacedObject(MissionObject& object);

    // The mission's map into the landscape; false with the error set.
    bool loadMissionMap(const std::string& key);

    std::unique_ptr<Mission> m_pMission;
    std::unique_ptr<MissionContent> m_pContent;
    // Made by createObject and not added yet.
    std::vector<std::unique_ptr<MissionObject>> m_vMade;
    int32_t m_iNextFreeId = 1;
    std::map<int32_t, MissionObject*> m_mObjectsById;
    std::atomic<uint32_t> m_uObjectsGeneration{0};
    void objectsChanged() { m_uObjectsGeneration.fetch_add(1, std::memory_order_acq_rel); }
    std::string m_sMissionFile;
    std::string m_sLanguage = "eng";
    std::string m_sLastError;
    std::string m_sMapFolder = "landscapes/";
    MissionScenarioProcessor m_Processor{*this};
    bool m_bProcessScenario = true;
    mutable std::recursive_mutex m_ObjectsMutex;
    CDBSky m_Sky;
    DBLandscape m_Landscape;
    CPathManager m_PathManager{m_Landscape.getDBRoad()};
    CDBStatics m_Blocks;
    CDBStatics m_Bridges;
    CDBStatics m_Ground;
    CDBStatics m_Airfields;
};
} // namespace MissionManagerSpace
