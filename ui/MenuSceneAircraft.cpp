// The menu scene's aircraft preview: the aircraft's model and placement,
// its attach points and attached objects, the loadout's bombs, the
// country's markings, the tactical code, the skin and free arguments.
#include "ui/MenuScene.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Angles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Highest number that addresses one argument. Above it setArgument() spreads the value over the
// whole state, while setAnimation() and setAmmunition() leave the state alone.
constexpr int32_t MAX_ARGUMENT = 65535;
constexpr int32_t MAX_BOMBS = 64;
constexpr int32_t TACTICAL_CHARS = 4;
constexpr int32_t SKIN_TEXTURES = 8;
// The arguments file's "angle" is turned with 3.14, not pi.
constexpr float ANGLE_SCALE = (1.0f / 180.0f) * 3.14f;
constexpr float DEFAULT_DIST = 5.0f;

// Puts an index into a name pattern, so "bomb%i" with 3 gives "bomb3"; snprintf cuts the result at
// 63 characters.
std::string numbered(const char* format, int i)
{
    char name[64];
    std::snprintf(name, sizeof name, format, i);
    return name;
}

// Sets one argument, or every argument of the state above 65535.
void setArgument(model::Animated& state, int64_t argument, float value)
{
    // A negative argument matches neither branch and is dropped.
    if (argument > MAX_ARGUMENT)
        for (int32_t i = 0; i < state.getArgumentCount(); ++i)
            state.setArg(i, value);
    else if (argument >= 0)
        state.setArg(static_cast<int32_t>(argument), value);
}
} // namespace

// Swaps what follows the last dot for ".txt", so "a/b.c.mdl" gives "a/b.c.txt"; a path without a
// dot just gains the ending.
std::string CMenuScene::argumentsPath(const std::string& modelPath)
{
    const size_t dot = modelPath.rfind('.');
    return (dot == std::string::npos ? modelPath : modelPath.substr(0, dot)) + ".txt";
}

// An empty result tells attachObject() and setAmmunition() that there is nothing to attach: the
// class is on the list, or the configuration has no visualimage entry.
std::string CMenuScene::getObjectModelPath(const std::string& config, const char* excluded)
{
    const CFGREADER file(config.c_str(), true, true);
    const std::string className = file.GetVarString("class_name", "");
    const std::string list = excluded ? excluded : "";
    for (size_t start = 0; start <= list.size();)
    {
        // Names are compared whole, so in "CBot;CBotCharacter" the class CBot matches only the
        // first item. The last item runs to the end of the list. Empty items are passed over, so a
        // configuration without a class name is not excluded.
        const size_t end = std::min(list.find(';', start), list.size());
        if (end > start && list.compare(start, end - start, className) == 0 && className.size() == end - start)
            return std::string();
        start = end + 1;
    }
    const CFGVARIABLE* visual = file.GetVar("visualimage", 2);
    return visual ? visual->apVal[1]->Text : std::string();
}

// Entries apply in file order, so a later one overwrites an earlier one for the same argument. The
// result tells attachModel() whether values were taken from the aircraft and must be read again
// when the loadout changes it.
bool CMenuScene::applyAnimationArgs(model::Animated* state, const std::string& path, bool sceneCopy)
{
    if (!state)
        return false;
    const CFGREADER file(path.c_str(), true, true);
    bool copied = false;
    for (int i = 0; i < file.GetAllVars(); ++i)
    {
        const CFGVARIABLE* variable = file.GetVar(i);
        if (file.GetVarID(i, "defarg:2") == 0)
            setArgument(*state, variable->apVal[0]->I, variable->apVal[1]->F);
        else if (file.GetVarID(i, "defrange:3") == 0)
        {
            // The range is inclusive and clipped to the arguments the state has: 5 to 9 on a state
            // with 8 arguments sets 5, 6 and 7.
            const int32_t last = std::min(variable->apVal[1]->I, state->getArgumentCount() - 1);
            for (int32_t argument = std::max(variable->apVal[0]->I, 0); argument <= last; ++argument)
                state->setArg(argument, variable->apVal[2]->F);
        }
        else if (file.GetVarID(i, "scenearg:2") == 0)
        {
            const int64_t argument = variable->apVal[0]->I;
            const float value = variable->apVal[1]->F;
            // A negative value asks for the aircraft's own value of that argument. It is taken
            // literally when copying is off or no aircraft is loaded; loadPlaneModel() turns
            // copying off because the state it fills is the aircraft itself.
            if (value >= 0.0f || !sceneCopy || !m_pAircraftAnimated)
                setArgument(*state, argument, value);
            else
            {
                const model::Animated& aircraft = *m_pAircraftAnimated;
                if (argument > MAX_ARGUMENT)
                    for (int32_t a = 0; a < state->getArgumentCount(); ++a)
                        state->setArg(a, aircraft.getArg(a));
                else if (argument >= 0)
                    state->setArg(static_cast<int32_t>(argument), aircraft.getArg(static_cast<int32_t>(argument)));
                copied = true;
            }
        }
    }
    state->bumpChangeCount();
    return copied;
}

void CMenuScene::removeAttachedObjects(std::vector<SAttachedObject>& list)
{
    // The manager was given raw pointers at registration, so each state is unregistered before
    // clear() destroys it.
    for (SAttachedObject& object : list)
        model::animManager.unregisterAnimated(object.animated.get());
    list.clear();
}

void CMenuScene::releaseAircraft()
{
    // The order matters: the state is unregistered while it still exists, and destroyed before
    // close() because it was built on m_AircraftModel. The instance pointer came from that
    // registration, so it is dropped with it.
    if (m_pAircraftAnimated)
        model::animManager.unregisterAnimated(m_pAircraftAnimated.get());
    m_pAircraftAnimated.reset();
    m_pAircraftInstance = nullptr;
    m_AttachPoints.clear();
    m_AircraftModel.close();
    removeAttachedObjects(m_Bombs);
    removeAttachedObjects(m_AttachedObjects);
    m_pAircraftConfig.reset();
}

void CMenuScene::updateAircraft()
{
    if (m_pAircraftAnimated)
        model::animManager.update(m_pAircraftAnimated.get());
}

// Replaces the whole preview; recorded arguments and turret choices belong to the previous
// aircraft and go with it. setCountry() and loadPlaneMarkings() write into the state made here, so
// they affect the new aircraft only when called afterwards.
void CMenuScene::loadPlaneModel(const char* config)
{
    m_sModel = config ? config : "";
    m_Animations.clear();
    m_Turrets.clear();
    releaseAircraft();
    m_pAircraftConfig = std::make_unique<CFGREADER>(m_sModel.c_str(), true, true);
    const CFGREADER& file = *m_pAircraftConfig;
    m_iAmmunitionArg = file.GetVarInt("AmmunitionArg", -1);
    // A configuration without variables leaves no aircraft, only default placement.
    // m_pAircraftConfig still exists then, so a non-null configuration does not mean that a model
    // is loaded.
    if (file.GetAllVars() == 0)
    {
        m_fAircraftHeight = 1.0f;
        m_fXShift = 0.0f;
        m_fZShift = 0.0f;
        m_fAngle = 0.0f;
        m_fDist = DEFAULT_DIST;
        return;
    }
    if (const CFGVARIABLE* visual = file.GetVar("VisualImage", 1))
    {
        if (visual->AllVals >= 2 && m_AircraftModel.open(visual->apVal[1]->Text))
        {
            m_pAircraftAnimated = std::make_unique<model::Animated>(m_AircraftModel);
            m_pAircraftInstance = model::animManager.registerAnimated(m_pAircraftAnimated.get());
            // The text file beside the model is read twice, for the starting arguments and for the
            // placement. Its "angle" is in degrees, so 90 becomes 1.57. Its "dist" replaces the
            // camera's orbit distance, so loading an aircraft moves the camera too.
            const std::string arguments = argumentsPath(m_AircraftModel.getPath());
            applyAnimationArgs(m_pAircraftAnimated.get(), arguments, false);
            const CFGREADER placement(arguments.c_str(), true, true);
            m_fAngle = placement.GetVarFloat("angle", 0.0f) * ANGLE_SCALE;
            m_fAircraftHeight = placement.GetVarFloat("height", 1.0f);
            m_fDist = placement.GetVarFloat("dist", DEFAULT_DIST);
            m_fXShift = placement.GetVarFloat("x_center_shift", 0.0f);
            m_fZShift = placement.GetVarFloat("z_center_shift", 0.0f);
            m_pAircraftAnimated->bumpChangeCount();
            updateAircraft();
        }
        // Runs after the aircraft's arguments are set, because attached objects may copy them
        // through scenearg entries.
        loadAttachPoints();
    }
    // Comes last because the bombs look up the attach points read just above.
    setAmmunition(0);
    m_iAmmunition = 0;
}

void CMenuScene::loadAttachPoints()
{
    const CFGREADER& file = *m_pAircraftConfig;
    std::vector<std::pair<int32_t, std::string>> objects;
    for (int i = 0; i < file.GetAllBlocks(); ++i)
    {
        if (file.GetBlockID(i, "attach") != 0)
            continue;
        const CFGREADER& block = *file.GetBlock(i);
        const int32_t id = std::atoi(block.GetParam());
        SMatrix point;
        float rotation[3];
        // As A * B applies A first, the point turns about X, then Z, then Y. The position is
        // written afterwards because this assignment replaces the whole matrix, translation
        // included.
        if (block.GetVarFloatVector(rotation, 3, "rotation"))
            point = SMatrix::rotX(rotation[0] * Math::kRadiansPerDegreeF) *
                    SMatrix::rotZ(rotation[2] * Math::kRadiansPerDegreeF) *
                    SMatrix::rotY(rotation[1] * Math::kRadiansPerDegreeF);
        block.GetVarFloatVector(point.translation(), 3, "position");
        // emplace keeps the first point of a repeated id; an object named by the later block is
        // still attached, at that first point.
        m_AttachPoints.emplace(id, point);
        if (const CFGVARIABLE* object = block.GetVar("object", 1))
            objects.emplace_back(id, object->apVal[0]->Text);
    }
    for (const auto& [id, object] : objects)
        attachObject(object.c_str(), static_cast<int8_t>(id), ATTACH_EXCLUDED);
}

// A non-empty configuration adds an object beside those already held under the key. An empty or
// null one removes the objects with that key.
void CMenuScene::attachObject(const char* config, int8_t key, const char* excluded)
{
    if (config && *config)
    {
        const std::string modelPath = getObjectModelPath(config, excluded);
        if (!modelPath.empty())
            attachModel(m_AttachedObjects, modelPath, key);
        return;
    }
    // Only m_AttachedObjects is searched, so bombs at the same key stay.
    for (auto it = m_AttachedObjects.begin(); it != m_AttachedObjects.end();)
        if (it->key == key)
        {
            model::animManager.unregisterAnimated(it->animated.get());
            it = m_AttachedObjects.erase(it);
        }
        else
            ++it;
}

// The choice is recorded before the attempt to attach, so getTurretModels() lists a site even when
// its model does not open. The empty exclusion list lets every class through.
void CMenuScene::setTurretModel(int32_t site, const char* config)
{
    if (!config || !*config)
        m_Turrets.erase(site);
    else
        m_Turrets[site] = config;
    attachObject(config ? config : "", static_cast<int8_t>(site), "");
}

void CMenuScene::attachModel(std::vector<SAttachedObject>& list, const std::string& modelPath, int8_t key)
{
    SAttachedObject object;
    // A key without a point gets SMatrix::zero(), which is stored so that later objects at this
    // key find the same matrix.
    auto point = m_AttachPoints.find(key);
    if (point == m_AttachPoints.end())
        point = m_AttachPoints.emplace(key, SMatrix::zero()).first;
    object.matrix = point->second;
    object.model = std::make_unique<model::SModel>();
    // A model that does not open ends here, before anything is registered or added to the list.
    if (!object.model->open(modelPath))
        return;
    // Model and state live on the heap, so the pointer given to the manager stays valid when the
    // object moves into the list and when the list grows.
    object.animated = std::make_unique<model::Animated>(*object.model);
    object.instance = model::animManager.registerAnimated(object.animated.get());
    const std::string arguments = argumentsPath(modelPath);
    // The path is kept only for objects that took values from the aircraft, so setAmmunition() can
    // refresh just those.
    if (applyAnimationArgs(object.animated.get(), arguments, true))
    {
        object.argsPath = arguments;
        object.hasSceneArgs = true;
    }
    model::animManager.update(object.animated.get());
    object.key = key;
    list.push_back(std::move(object));
}

void CMenuScene::setAmmunition(int32_t index)
{
    m_iAmmunition = index;
    if (!m_pAircraftConfig)
        return;
    const CFGREADER& file = *m_pAircraftConfig;
    // The old bombs' models stay loaded until the new ones are attached.
    std::vector<SAttachedObject> old = std::move(m_Bombs);
    m_Bombs.clear();
    for (SAttachedObject& bomb : old)
        model::animManager.unregisterAnimated(bomb.animated.get());

    // Only the low 16 bits are compared, so index -1 finds a loadout numbered 65535. The first
    // matching block wins; without one the aircraft is left with no bombs.
    const CFGREADER* loadout = nullptr;
    for (int i = 0; i < file.GetAllBlocks() && !loadout; ++i)
        if (file.GetBlockID(i, "ammunition") == 0 &&
            static_cast<uint16_t>(std::atoi(file.GetBlock(i)->GetParam())) == static_cast<uint16_t>(index))
            loadout = file.GetBlock(i);
    if (loadout)
    {
        // Set before the bombs are attached, so that their scenearg entries copy the new value.
        if (hasAircraftInstance() && m_iAmmunitionArg >= 0 && m_iAmmunitionArg <= MAX_ARGUMENT)
        {
            m_pAircraftAnimated->setArg(m_iAmmunitionArg, loadout->GetVarFloat("AnimationVal", 0.0f));
            updateAircraft();
        }
        for (int i = 0; i < MAX_BOMBS; ++i)
        {
            // Numbering starts at 0 and a gap ends it: with bomb0, bomb1 and bomb3 the last is not
            // reached. An entry that exists but cannot be used is merely skipped.
            const CFGVARIABLE* bomb = loadout->GetVar(numbered("bomb%i", i).c_str(), 0);
            if (!bomb)
                break;
            if (bomb->AllVals < 2 || bomb->apVal[0]->I < 0)
                continue;
            const int32_t holder = bomb->apVal[0]->I;
            const std::string modelPath = getObjectModelPath(bomb->apVal[1]->Text, "");
            if (modelPath.empty())
                continue;
            // A bomb names a holder, and the holder names the attach point: bomb0 with holder 3
            // finds "bombholder" 3, whose attachidx of 12 becomes the key. The first holder with
            // the number ends the search, even if it gives no point.
            for (int b = 0; b < file.GetAllBlocks(); ++b)
                if (file.GetBlockID(b, "bombholder") == 0 && std::atoi(file.GetBlock(b)->GetParam()) == holder)
                {
                    const int32_t attach = file.GetBlock(b)->GetVarInt("attachidx", -1);
                    if (attach >= 0)
                        attachModel(m_Bombs, modelPath, static_cast<int8_t>(attach));
                    break;
                }
        }
    }
    // The loadout may have changed an aircraft argument that these objects mirror, so their files
    // are applied again.
    for (SAttachedObject& object : m_AttachedObjects)
        if (object.hasSceneArgs)
        {
            applyAnimationArgs(object.animated.get(), object.argsPath, true);
            model::animManager.update(object.animated.get());
        }
}

void CMenuScene::setCountry(int32_t country)
{
    m_iCountry = country;
    if (!m_pAircraftConfig)
        return;
    const CFGREADER* block = m_pAircraftConfig->GetBlock("CountryArg");
    if (!block)
        return;
    // An exact country wins at once, and an entry for -1 is the fallback wherever it stands. With
    // entries (-1, 0.1) and (5, 0.3), country 5 gets 0.3 and country 7 gets 0.1; without a
    // fallback the value is 0.
    float value = 0.0f;
    for (int i = 0; i < block->GetAllVars(); ++i)
    {
        if (block->GetVarID(i, "CountryVal:2") != 0)
            continue;
        const CFGVARIABLE* entry = block->GetVar(i);
        if (entry->apVal[0]->I == country)
        {
            value = entry->apVal[1]->F;
            break;
        }
        if (entry->apVal[0]->I == -1)
            value = entry->apVal[1]->F;
    }
    const int32_t argument = std::atoi(block->GetParam());
    if (argument == -1 || !m_AircraftModel.isLoaded() || !hasAircraftInstance())
        return;
    m_pAircraftAnimated->setArg(argument, value);
    updateAircraft();
}

void CMenuScene::setSkinTexture(const char* skin)
{
    m_sSkin = skin ? skin : "";
    if (!m_pSkin)
        m_pSkin = effector::EffectorMan::get<effector::SkinEffector>(effector::EFFECTOR_SKIN);
    // The descriptors are only filled here; drawAircraft() binds them around its draws. Without
    // the effector the count is 0.
    m_iSkinCount = m_pSkin ? m_pSkin->fillSkinnedCachedTexDesc(m_sSkin.c_str(), m_SkinTextures, SKIN_TEXTURES, false) : 0;
}

void CMenuScene::loadPlaneMarkings(const char* code, const char* colours)
{
    // Both strings are stored before the checks, so the getters report them even when there is no
    // aircraft to mark.
    m_sCode = code ? code : "";
    m_sColours = colours ? colours : "";
    if (!m_pAircraftConfig || !m_pAircraftConfig->GetVar("VisualImage", 0) || !m_AircraftModel.isLoaded() ||
        !hasAircraftInstance())
        return;
    const CFGREADER file(argumentsPath(m_AircraftModel.getPath()).c_str(), true, true);
    // The shorter of the model's places and the code decides: 3 places and the code "12" give 2
    // characters.
    const int32_t count =
        std::min(std::clamp(file.GetVarInt("TacticalCharsNum", 0), 0, TACTICAL_CHARS), static_cast<int32_t>(m_sCode.size()));
    model::Animated& state = *m_pAircraftAnimated;
    if (count == 0)
    {
        for (int i = 0; i < TACTICAL_CHARS; ++i)
            if (const int32_t argument = file.GetVarInt(numbered("TacticalCharArg%i", i).c_str(), -1); argument >= 0)
                state.setArg(argument, 0.0f);
    }
    else
    {
        const int32_t country = m_pOwner ? m_pOwner->getMenuSceneCountry() : -1;
        std::string characters;
        // Only the first unbroken run of TacticalCodeTexture entries counts. The owner's country
        // picks the character set, with an entry for -1 as the fallback.
        bool inEntries = false;
        for (int i = 0; i < file.GetAllVars(); ++i)
        {
            const CFGVARIABLE* variable = file.GetVar(i);
            if (file.GetVarID(i, "TacticalCodeTexture:1") != 0)
            {
                if (inEntries)
                    break;
                continue;
            }
            inEntries = true;
            const std::string set = variable->AllVals >= 3 ? variable->apVal[2]->Text : "";
            const int32_t entryCountry = variable->apVal[0]->I;
            if (entryCountry == country)
            {
                characters = set;
                break;
            }
            if (entryCountry == -1)
                characters = set;
        }
        for (int32_t i = 0; i < count; ++i)
        {
            const int32_t argument = file.GetVarInt(numbered("TacticalCharArg%i", i).c_str(), 0);
            const unsigned char c = static_cast<unsigned char>(m_sCode[static_cast<size_t>(i)]);
            const unsigned char k =
                static_cast<size_t>(i) < m_sColours.size() ? static_cast<unsigned char>(m_sColours[static_cast<size_t>(i)]) : 0;
            // Packs 64 characters by 8 colours into 512 cells, then aims at the middle of a cell
            // 1/1024 wide; characters in the country's set use the upper half. For 'A' with colour
            // '2', 33 * 8 + 2 = 266 gives 0.26025390625, or 0.76025390625 when in the set.
            const int32_t index = ((c - 32) & 63) * 8 + (k & 7);
            const bool inSet = !characters.empty() && characters.find(static_cast<char>(c)) != std::string::npos;
            state.setArg(argument, static_cast<float>(index) / 1024.0f + (inSet ? 0.50048828125f : 0.00048828125f));
        }
    }
    state.bumpChangeCount();
    updateAircraft();
}

void CMenuScene::setAnimation(uint32_t argument, float value)
{
    // Recorded even without an aircraft. Numbers above MAX_ARGUMENT are only recorded and do not
    // fill the whole state as they would in an arguments file.
    m_Animations[static_cast<int32_t>(argument)] = value;
    if (!m_pAircraftAnimated || argument > static_cast<uint32_t>(MAX_ARGUMENT))
        return;
    m_pAircraftAnimated->setArg(static_cast<int32_t>(argument), value);
    m_pAircraftAnimated->bumpChangeCount();
    updateAircraft();
}

// Null outputs are skipped, and the third angle is always 0 because the orbit has no such turn.
void CMenuScene::getCameraAngles(float* yaw, float* pitch, float* third) const
{
    if (yaw)
        *yaw = m_fYaw;
    if (pitch)
        *pitch = m_fPitch;
    if (third)
        *third = 0.0f;
}
