#pragma once
// The settings the root object defines while it starts: the records it keeps
// for the run (named as its members), the values it reads once, the graphics
// preset, the texture-filter file written from it and the sky clock. All
// paths are relative to the working folder (the data folder).
//
// What needs the headset, the renderer or the package manager is left to the
// root object, which acts on the values exposed here (m_bAloneFirst,
// m_bVRRequested, hud3D, storeHeadset).
#include "base/CommonRecord.h"

#include <cstdint>
#include <memory>
#include <string>

class CFGREADER;

class CStartupSettings
{
public:
    CStartupSettings();
    ~CStartupSettings();
    CStartupSettings(const CStartupSettings&) = delete;
    CStartupSettings& operator=(const CStartupSettings&) = delete;

    // Defines every start-up key in its order with its default, applies the
    // clamps and the command line's "exclusive" and "or_enable" (the reader
    // may be null), chooses the graphics preset, writes the texture-filter
    // file and reads the sky clock. Needs the settings store to be loaded.
    void define(CFGREADER* commandLine);

    // The 3D-HUD switch: on with an active headset, else "graphics\3DHud"
    // (which is then defined).
    bool hud3D(bool headsetActive) const;
    // Writes what an active headset reports: its render size, eye distance
    // and chromatic value.
    void storeHeadset(int width, int height, float ipd, float chromatic);

    // The preset's "filter" as a level 0..3: a low byte with its top bit set
    // is 0.
    static int filterLevel(int filter);
    // The text of "graphics\filter_settings.inc" for a preset's "filter".
    static std::string filterSettingsText(int filter);

    // Kept for the run.
    CCommonRecord<int> m_modes;
    CCommonRecord<int> m_exclusive;
    CCommonRecord<int> m_preset;
    CCommonRecord<std::string> m_language;
    CCommonRecord<float> m_rescaleTarget;
    CCommonRecord<int> m_orEnable;
    CCommonRecord<float> m_drawDistance;
    CCommonRecord<float> m_stereoDof;
    CCommonRecord<float> m_orIpd;
    CCommonRecord<float> m_orCa;
    CCommonRecord<float> m_orHudRad;
    CCommonRecord<float> m_orHudSize;
    CCommonRecord<int> m_desktopCenter;
    CCommonRecord<int> m_fpsLimit;
    CCommonRecord<int> m_detailRtRes;
    CCommonRecord<int> m_debugInfo;
    CCommonRecord<int> m_mgpuCompatible;
    CCommonRecord<int> m_fullscreen;
    CCommonRecord<int> m_adapter;
    CCommonRecord<int> m_showIcons;
    CCommonRecord<int> m_showCompas;
    CCommonRecord<int> m_msaa;
    CCommonRecord<int> m_multiSampling;
    CCommonRecord<int> m_maxCacheRes;
    CCommonRecord<float> m_orSipdc;
    CCommonRecord<int> m_fpsCounter;
    CCommonRecord<int> m_vSync;

    // Wishes for the root object: the package manager should prefer
    // stand-alone packages ("system\modes" non-zero); a headset is requested
    // ("graphics\or_enable" non-zero, after the command line).
    bool m_bAloneFirst = false;
    bool m_bVRRequested = false;

    // Read once.
    bool m_bGameLog = false;
    int m_iWidth = 0; // full-screen size as stored, windowed size rounded to 8
    int m_iHeight = 0;
    int m_iDebugRender = 0;
    float m_fSoundVolume = 1.0f;
    int m_iLandDetail = 1;
    int m_iFarBlocks = 0;
    int m_iMirrors = 1;
    int m_iLandTexLods = 0;
    std::string m_sUiLog;

    // The open "LuaScripts\gpresets.cfg" and the chosen preset inside it
    // (the whole file when no block matches); open for the run.
    std::unique_ptr<CFGREADER> m_pPresets;
    CFGREADER* m_pPreset = nullptr;
    // Set when a preset is chosen; the root object's preset step clears it.
    bool m_bPresetPending = false;
    int m_iFilter = 3;
    int m_iTexMipDown = 0;
    int m_iCloudsSamples = 64;
    int m_iLandTextures = 0;

    // The sky clock of "LuaScripts\Astro.cfg".
    int m_iYear = 0;
    int m_iMonth = 0;
    int m_iDay = 0;
    int m_iHour = 0;
    int m_iMin = 0;
    int m_iSec = 0;
    int m_iSecPerDraw = 0;
    // Seconds, a year counted as 365 days and a month as 30; 64 bits, as
    // year × 31536000 leaves 32 bits for any year after 68.
    int64_t m_iStartTime = 0;

private:
    void choosePreset();
    void writeFilterSettings() const;
    void readSkyClock();
};
