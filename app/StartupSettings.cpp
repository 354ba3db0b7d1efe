/*
 * Brings the stored start-up settings into memory and derives a few run-wide values from them. The
 * constructor binds the kept records to their keys and defaults; define then reads them in a fixed
 * order, lets two command-line keys replace stored values, clamps two graphics records and picks a
 * preset block. The preset has to be chosen before the texture-filter file is written, since it
 * supplies the filter number. Values needed only once pass through temporary records into plain
 * members, and the sky clock is read last.
 */
#include "app/StartupSettings.h"

#include "platform/common/CfgReader.h"
#include "platform/common/FileReplace.h"
#include "platform/core/Pather.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{
const char* const PRESETS_FILE = "LuaScripts\\gpresets.cfg";
const char* const FILTER_FILE = "graphics\\filter_settings.inc";
const char* const SKY_CLOCK_FILE = "LuaScripts\\Astro.cfg";

// A command-line key replaces the setting; an absent key leaves it as stored.
void applyOverride(CFGREADER* commandLine, const char* key, CCommonRecord<int>& record)
{
    if (!commandLine)
        return;
    int value = 0;
    // The stored value is also the default handed to the reader, and the record is written only
    // when the call returns true.
    if (commandLine->GetVarInt(value, key, record.getValue()))
        record.setValue(value);
}

// Clamps the stored value and writes the clamped one back.
void clampStored(CCommonRecord<int>& record, int low, int high)
{
    int value = record.getValue();
    int clamped = std::clamp(value, low, high);
    // Writes only on a change, so a value already in range leaves the record alone. With limits 0
    // and 3, a stored 7 becomes 3 and a stored -1 becomes 0.
    if (clamped != value)
        record.setValue(clamped);
}

int roundToEight(int value)
{
    // Adding 4 and clearing the low three bits gives the nearest multiple of 8, with a tie going
    // up: 1283 becomes 1280 and 1284 becomes 1288.
    return (value + 4) & ~7;
}
} // namespace

CStartupSettings::CStartupSettings()
    : m_modes("system\\modes", 0),
      m_exclusive("input\\exclusive", 1),
      m_preset("graphics\\preset", 2),
      m_language("interface\\language", "eng"),
      m_rescaleTarget("graphics\\rescale_target", 1.0f),
      m_orEnable("graphics\\or_enable", 1),
      m_drawDistance("graphics\\draw_distance", 1.0f),
      m_stereoDof("graphics\\stereo_dof", 5.0f),
      m_orIpd("graphics\\or_ipd", 0.064f),
      m_orCa("graphics\\or_ca", 0.0f),
      m_orHudRad("graphics\\or_hud_rad", 1.5f),
      m_orHudSize("graphics\\or_hud_size", 0.75f),
      m_desktopCenter("graphics\\desktop_center", 1),
      m_fpsLimit("graphics\\fps_limit", 60),
      m_detailRtRes("graphics\\detail_rt_res", 1024),
      m_debugInfo("system\\debug_info", 0),
      m_mgpuCompatible("graphics\\mgpu_compatible", 0),
      m_fullscreen("graphics\\fullscreen", 0),
      m_adapter("graphics\\adapter", 0),
      m_showIcons("interface\\showicons", 1),
      m_showCompas("interface\\showcompas", 1),
      m_msaa("graphics\\MSAA", 0),
      m_multiSampling("graphics\\MultiSampling", 2),
      m_maxCacheRes("graphics\\max_cache_res", 1),
      m_orSipdc("graphics\\OR_SIPDC", 0.0f),
      m_fpsCounter("graphics\\fps_counter", 0),
      m_vSync("graphics\\VSync", 0)
{
}

// Defined here because the header only forward-declares CFGREADER, and the unique_ptr member needs
// the complete type to delete it.
CStartupSettings::~CStartupSettings() = default;

void CStartupSettings::define(CFGREADER* commandLine)
{
    m_bAloneFirst = m_modes.getValue() != 0;
    // The result is dropped on purpose, here and in the bare reads below: reading a record is what
    // defines its key with the default.
    m_exclusive.getValue();
    applyOverride(commandLine, "exclusive", m_exclusive);
    choosePreset();

    m_language.getValue();
    m_rescaleTarget.getValue();
    m_orEnable.getValue();
    applyOverride(commandLine, "or_enable", m_orEnable);
    m_drawDistance.getValue();
    m_stereoDof.getValue();
    m_orIpd.getValue();
    m_orHudRad.getValue();
    m_orHudSize.getValue();
    m_desktopCenter.getValue();
    m_fpsLimit.getValue();
    m_detailRtRes.getValue();
    m_debugInfo.getValue();
    // The chromatic value belongs to the headset of this run only.
    m_orCa.setValue(0.0f);
    m_bVRRequested = m_orEnable.getValue() != 0;
    m_bGameLog = CCommonRecord<int>("system\\gamelog", 0).getValue() != 0;

    m_mgpuCompatible.getValue();
    m_fullscreen.getValue();
    m_adapter.getValue();
    m_showIcons.getValue();
    m_showCompas.getValue();
    m_msaa.getValue();
    clampStored(m_multiSampling, 0, 3);
    clampStored(m_maxCacheRes, 0, 1);
    m_orSipdc.getValue();
    m_fpsCounter.getValue();
    m_vSync.getValue();
    writeFilterSettings();

    // Only the size keys of the mode in use are read here; the other pair is left untouched.
    if (m_fullscreen.getValue() != 0)
    {
        m_iWidth = CCommonRecord<int>("graphics\\full_width", 1280).getValue();
        m_iHeight = CCommonRecord<int>("graphics\\full_height", 768).getValue();
    }
    else
    {
        m_iWidth = roundToEight(CCommonRecord<int>("graphics\\win_width", 1280).getValue());
        m_iHeight = roundToEight(CCommonRecord<int>("graphics\\win_height", 768).getValue());
    }
    m_iDebugRender = CCommonRecord<int>("system\\debug_render", 0).getValue();
    m_fSoundVolume = CCommonRecord<float>("sound\\volume", 1.0f).getValue();
    m_iLandDetail = CCommonRecord<int>("graphics\\land_detail", 1).getValue();
    m_iFarBlocks = CCommonRecord<int>("graphics\\far_blocks", 0).getValue();
    m_iMirrors = CCommonRecord<int>("graphics\\mirrors", 1).getValue();
    m_iLandTexLods = CCommonRecord<int>("graphics\\land_tex_lods", 0).getValue();
    m_sUiLog = CCommonRecord<std::string>("interface\\log", "").getValue();

    readSkyClock();
}

bool CStartupSettings::hud3D(bool headsetActive) const
{
    return headsetActive || CCommonRecord<int>("graphics\\3DHud", 0).getValue() != 0;
}

void CStartupSettings::storeHeadset(int width, int height, float ipd, float chromatic)
{
    // The render size has no member, so it goes through temporary records. The other two values
    // land in records kept for the run. Call this after define, which sets m_orCa back to 0.
    CCommonRecord<int>("graphics\\or_width", -1).setValue(width);
    CCommonRecord<int>("graphics\\or_height", -1).setValue(height);
    m_orIpd.setValue(ipd);
    m_orCa.setValue(chromatic);
}

void CStartupSettings::choosePreset()
{
    m_pPresets = std::make_unique<CFGREADER>(PRESETS_FILE, true, false);
    // A borrowed pointer into the reader that m_pPresets owns. It starts at the whole file, so the
    // reads below have a source even when no block matches.
    m_pPreset = m_pPresets.get();
    // Only the local index is clamped, unlike in clampStored: a stored 9 picks preset 3 and stays
    // 9 in the record.
    const int index = std::clamp(m_preset.getValue(), 0, 3);
    for (int i = 0; i < m_pPresets->GetAllBlocks(); ++i)
    {
        CFGREADER* block = m_pPresets->GetBlock(i);
        // The first matching block wins. atoi turns text that is not a number into 0, so such a
        // parameter counts as preset 0.
        if (block && m_pPresets->GetBlockID(i, "preset") == 0 && atoi(block->GetParam()) == index)
        {
            m_pPreset = block;
            break;
        }
    }
    m_iFilter = m_pPreset->GetVarInt("filter", 3);
    m_iTexMipDown = m_pPreset->GetVarInt("texmipdown", 0);
    m_iCloudsSamples = m_pPreset->GetVarInt("clouds_samples", 64);
    m_iLandTextures = m_pPreset->GetVarInt("land_textures", 0);
    m_bPresetPending = true;
}

int CStartupSettings::filterLevel(int filter)
{
    // Only the low byte counts: 0x102 gives 2, 7 is cut to 3, and -1 has the low byte 0xFF, whose
    // top bit makes it 0.
    const unsigned level = static_cast<unsigned>(filter) & 0xFFu;
    if (level & 0x80u)
        return 0;
    return static_cast<int>(std::min(level, 3u));
}

std::string CStartupSettings::filterSettingsText(int filter)
{
    const int level = filterLevel(filter);
    char text[128];
    // The level is an exponent: 0 to 3 give an anisotropy of 1, 2, 4 or 8. A filter of 3 writes
    // ANISOTROPIC with 8. The longest text has 75 characters, so it fits the buffer.
    snprintf(text, sizeof(text), "MipFilter=LINEAR;\nMagFilter=LINEAR;\nMinFilter=%s;\nMaxAnisotropy=%i;",
             level != 0 ? "ANISOTROPIC" : "LINEAR", 1 << level);
    return text;
}

// Written at every start; an unwritable file is skipped silently (the old
// one stays whole) and the start goes on.
void CStartupSettings::writeFilterSettings() const
{
    replaceFile(FILTER_FILE, filterSettingsText(m_iFilter));
}

void CStartupSettings::readSkyClock()
{
    CFGREADER clock(SKY_CLOCK_FILE, true, false);
    m_iYear = clock.GetVarInt("year", 0);
    m_iMonth = clock.GetVarInt("month", 0);
    m_iDay = clock.GetVarInt("day", 0);
    m_iHour = clock.GetVarInt("hour", 0);
    m_iMin = clock.GetVarInt("min", 0);
    m_iSec = clock.GetVarInt("sec", 0);
    m_iSecPerDraw = clock.GetVarInt("sec_per_draw", 0);
    // The operands are widened before they are multiplied, so no product is formed in 32 bits.
    // Month and day are counted as given, without taking off 1: day 1 at hour 5, with the rest 0,
    // gives 86400 + 18000 - 15000 = 89400.
    m_iStartTime = int64_t{m_iSec} + int64_t{m_iHour} * 3600 + int64_t{m_iDay} * 86400 +
                   int64_t{m_iYear} * 31536000 + int64_t{m_iMonth} * 2592000 + int64_t{m_iMin} * 60 - 15000;
}
