/*
 * Loads model descriptions, holds their animation state and logs what is done with them. An SModel
 * is opened first, an Animated then takes its argument count from it, and the animation manager
 * keeps one ModelInstance for each registered Animated, found by address. Characters write
 * positions into such instances. Models and states are held by plain pointer, so a model must
 * outlive its states.
 */
#include "platform/graphics/Models.h"

#include "platform/common/CfgReader.h"
#include "platform/core/Pather.h"
#include "platform/render/CallLog.h"

#include <algorithm>

namespace model
{
CAnimationManager animManager;

namespace
{
// Numbers in the call log's form.
constexpr auto number = RendAPI::logNumber;

constexpr int32_t DEFAULT_ARGUMENTS = 256;
constexpr int32_t MAX_ARGUMENTS = 65536;
} // namespace

bool SModel::open(const std::string& path)
{
    // Puts the defaults back first, so a failed open leaves no values of the previous model. The
    // path is set afterwards and stays even on failure.
    close();
    m_sPath = path;
    if (path.empty() || !CPather::exists(path))
        return false;
    const CFGREADER file(path.c_str(), true, true);
    if (file.HasError())
        return false;
    // The clamp keeps the count usable as a vector size in Animated: -5 becomes 0 and 100000
    // becomes 65536.
    m_iArguments = std::clamp(file.GetVarInt("arguments", DEFAULT_ARGUMENTS), 0, MAX_ARGUMENTS);
    file.GetVarFloatVector(m_afCentre, 3, "centre");
    m_fRadius = file.GetVarFloat("radius", 1.0f);
    m_bLoaded = true;
    return true;
}

void SModel::close()
{
    m_bLoaded = false;
    m_iArguments = 0;
    std::fill(std::begin(m_afCentre), std::end(m_afCentre), 0.0f);
    m_fRadius = 1.0f;
}

void SModel::draw(const float transform[16]) const
{
    // Elements 12 to 14 of the transform are its translation.
    RendAPI::callLog().add("model draw " + m_sPath + " " + number(transform[12]) + " " + number(transform[13]) + " " +
                           number(transform[14]));
}

// The argument count is fixed here; opening the model again later does not resize the arguments.
Animated::Animated(const SModel& model) : m_pModel(&model), m_Arguments(static_cast<size_t>(model.getArgumentCount()), 0.0f)
{
}

void Animated::setArg(int32_t argument, float value)
{
    if (argument >= 0 && argument < getArgumentCount())
        m_Arguments[static_cast<size_t>(argument)] = value;
}

float Animated::getArg(int32_t argument) const
{
    return argument >= 0 && argument < getArgumentCount() ? m_Arguments[static_cast<size_t>(argument)] : 0.0f;
}

void Animated::activateEffect(int32_t effect)
{
    m_Effects.push_back(effect);
    RendAPI::callLog().add("animated activateEffect " + m_pModel->getPath() + " " + std::to_string(effect));
}

void Animated::stopEffects()
{
    m_Effects.clear();
    RendAPI::callLog().add("animated stopEffects " + m_pModel->getPath());
}

ModelInstance* CAnimationManager::registerAnimated(Animated* state)
{
    if (!state)
        return nullptr;
    // Registering a state twice finds the same slot, so its transform and update count survive.
    // The instance is held through a pointer and keeps its address as the map grows.
    std::unique_ptr<ModelInstance>& slot = m_Instances[state];
    if (!slot)
        slot = std::make_unique<ModelInstance>();
    slot->state = state;
    RendAPI::callLog().add("anim register " + state->getModel().getPath());
    return slot.get();
}

// Destroys the instance, so pointers from registerAnimated end here. The state must still exist,
// as its model's path is read after the erase.
void CAnimationManager::unregisterAnimated(Animated* state)
{
    if (!state || !m_Instances.erase(state))
        return;
    RendAPI::callLog().add("anim unregister " + state->getModel().getPath());
}

void CAnimationManager::update(Animated* state)
{
    // A state that is not registered is passed over without a log line.
    if (ModelInstance* instance = getInstance(state))
    {
        ++instance->updates;
        RendAPI::callLog().add("anim update " + state->getModel().getPath());
    }
}

ModelInstance* CAnimationManager::getInstance(const Animated* state) const
{
    auto found = m_Instances.find(state);
    return found == m_Instances.end() ? nullptr : found->second.get();
}

CAnimatedCharacter::CAnimatedCharacter(const std::string& configPath) : m_sConfig(configPath) {}

std::string CAnimatedCharacter::getAnimationProperty(const std::string& name) const
{
    auto found = m_Properties.find(name);
    return found == m_Properties.end() ? std::string() : found->second;
}

void CAnimatedCharacter::Tick(double dt, Animated*)
{
    ++m_uTicks;
    RendAPI::callLog().add("character tick " + m_sConfig + " " + number(dt));
}

void CAnimatedCharacter::UpdateInstance(ModelInstance* instance, const float relative[3])
{
    if (!instance)
        return;
    // Overwrites only the translation, elements 12 to 14, and keeps the rest of the matrix;
    // relative must hold three floats.
    std::copy(relative, relative + 3, instance->transform + 12);
    ++instance->updates;
}
} // namespace model
