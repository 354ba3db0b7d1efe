#pragma once
// The scene-manager library: the scene manager that draws the world from the
// objects' render copies, and its visualiser, which the library makes when
// it is built with a display back end (null without one). The library
// registers with the loader under LIBRARY; its entry "getSceneManager" gives
// the one scene manager. Nothing is drawn.
#include <cstdint>
#include <string>
#include <vector>

class CFGREADER;

namespace sm
{
inline constexpr const char* LIBRARY = "scenemanager";
inline constexpr const char* ENTRY_GET = "getSceneManager";

// Told of the draw timings; the game's implementation may ignore them.
class CPerfomenceMeter
{
public:
    virtual ~CPerfomenceMeter() = default;
    virtual void onFrameBegin() = 0;
    virtual void onFrameEnd() = 0;
};

// The projection offset of the view (a stereo or off-centre projection).
class CProjOffsetEquation
{
public:
    virtual ~CProjOffsetEquation() = default;
    virtual float getOffsetX(float depth) = 0;
    virtual float getOffsetY(float depth) = 0;
};

class IVisualizer
{
public:
    virtual ~IVisualizer() = default;
};

class ISceneManager
{
public:
    // Display modes of init.
    enum EMode : int32_t
    {
        MODE_SCREEN = 0,
        MODE_HEADSET = 1,
        MODE_STEREO = 2,
    };

    bool init(CPerfomenceMeter* meter, CProjOffsetEquation* projection, int32_t mode);
    bool isInitialised() const { return m_bInitialised; }
    int32_t getMode() const { return m_iMode; }
    // The list of the objects' render copies the scene is drawn from (a link).
    void setRenderList(const void* list) { m_pRenderList = list; }
    const void* getRenderList() const { return m_pRenderList; }
    void startUp(int32_t value) { m_iStartValue = value; m_bStarted = true; }
    bool isStarted() const { return m_bStarted; }
    // The running mission is gone: its scene objects are dropped.
    void onMissionGone()
    {
        ++m_uMissionsGone;
        m_Preloads.clear();
    }
    uint32_t getMissionsGone() const { return m_uMissionsGone; }
    // Builds the render resources again after a device reset.
    bool restoreResources() { return m_bInitialised; }
    // The fraction of the output size the scene renders at, 0.25..1.
    float getRenderScale() const { return m_fRenderScale; }
    void setRenderScale(float scale);
    // The graphics preset's block (a link, may be null).
    void setPreset(CFGREADER* preset) { m_pPreset = preset; }
    CFGREADER* getPreset() const { return m_pPreset; }
    // The view's size in pixels: the render API's size.
    void getViewSize(int32_t& width, int32_t& height) const;
    void release();
    // The debug-information overlay (the console's "debug_info").
    void setDebugInfo(int32_t value) { m_iDebugInfo = value; }
    int32_t getDebugInfo() const { return m_iDebugInfo; }
    // The current camera: its kind, its parameter byte and the object it
    // follows; null while the scene has no camera.
    struct SCameraRecord
    {
        uint8_t type = 0;
        uint8_t param = 0;
        int32_t targetId = -1;
    };
    void setCameraRecord(const SCameraRecord* record) { m_pCameraRecord = record; }
    const SCameraRecord* getCameraRecord() const { return m_pCameraRecord; }

    // Model preloading before a mission: the configuration path, how soon
    // its models are needed (LEVEL_NONE: whenever) and whether the object is
    // placed from the start. Each request is kept until the mission goes.
    static constexpr uint16_t LEVEL_NONE = 0xFFFF;
    struct SPreload
    {
        std::string path;
        uint16_t level = LEVEL_NONE;
        bool placed = false;
    };
    void preload(const char* path, uint16_t level, bool placed);
    const std::vector<SPreload>& getPreloads() const { return m_Preloads; }
    // The frame's draw of the world, written to the call log as "scene
    // <operation> <arguments>". A headset frame prepares each eye with the
    // headset's eye record; another frame prepares one view. The image of
    // the last prepared pass is taken after the draw.
    void prepareEye(int32_t eye, const void* eyeRecord);
    void prepareView();
    // Whether the headset frame needs a pass of its own for the second eye
    // (a test may switch it off).
    bool hasSecondEyePass() const { return m_bSecondEyePass; }
    void setSecondEyePass(bool second) { m_bSecondEyePass = second; }
    // The image of the last pass: the scene's image, told apart per eye.
    const void* takeImage();
    // The per-frame value of a played mission.
    void setFrameValue(float value);
    // The current view (4 x 4 doubles, row by row, translation in the fourth
    // row); a test may set it.
    void getCurrentView(double view[16]) const;
    void setCurrentView(const double view[16]);
    // Frames per second of the scene (a test may set it).
    float getFrameRate() const { return m_fFrameRate; }
    void setFrameRate(float rate) { m_fFrameRate = rate; }

    // The render season changed: the scene's resources are dropped.
    void dropSceneResources() { ++m_uSceneDrops; }
    uint32_t getSceneDrops() const { return m_uSceneDrops; }

private:
    int32_t m_iDebugInfo = 0;
    const SCameraRecord* m_pCameraRecord = nullptr;
    bool m_bInitialised = false;
    bool m_bStarted = false;
    int32_t m_iMode = MODE_SCREEN;
    int32_t m_iStartValue = 0;
    CPerfomenceMeter* m_pMeter = nullptr;
    CProjOffsetEquation* m_pProjection = nullptr;
    const void* m_pRenderList = nullptr;
    uint32_t m_uMissionsGone = 0;
    uint32_t m_uSceneDrops = 0;
    std::vector<SPreload> m_Preloads;
    float m_fRenderScale = 1.0f;
    bool m_bSecondEyePass = true;
    int32_t m_iPreparedEye = -1;
    int32_t m_aiImages[3] = {0, 1, 2}; // the images of the view, the left and the right eye
    double m_adView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float m_fFrameRate = 60.0f;
    CFGREADER* m_pPreset = nullptr;
};

// The library's visualiser; the game does not run without one. A test may
// set it to null.
extern IVisualizer* visualizer;
// The entry: the library's one scene manager. The argument is unused.
void* getSceneManager(void*);
} // namespace sm
