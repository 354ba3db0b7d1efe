#pragma once
// The graphics library's models as the menu scenes drive them: model files
// (`model::SModel`), their animation states (`model::Animated`: the
// animation arguments and effects), the instances the animation manager
// (`model::animManager`) keeps for registered states, and the animated
// characters made from a model's configuration. Nothing is drawn: draws,
// registrations, updates and ticks are written to the render call log.
//
// A model file is a configuration file of ours (see the folder's README):
// "arguments" (count of animation arguments, default 256), "centre" (three
// floats, the bounding sphere's centre in model space, default 0 0 0) and
// "radius" (default 1). A file that cannot be read does not load.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace model
{
class Animated;

struct ModelInstance
{
    float transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const Animated* state = nullptr;
    uint32_t updates = 0;
};

class SModel
{
public:
    // Loads the model file; false (and nothing loaded) when it cannot be read.
    bool open(const std::string& path);
    void close();
    bool isLoaded() const { return m_bLoaded; }
    const std::string& getPath() const { return m_sPath; }
    int32_t getArgumentCount() const { return m_iArguments; }
    const float* getCentre() const { return m_afCentre; }
    float getRadius() const { return m_fRadius; }
    // Draws the model with the transform (relative to the camera position).
    void draw(const float transform[16]) const;

private:
    std::string m_sPath;
    bool m_bLoaded = false;
    int32_t m_iArguments = 0;
    float m_afCentre[3] = {0.0f, 0.0f, 0.0f};
    float m_fRadius = 1.0f;
};

// The animation arguments and effects of one model.
class Animated
{
public:
    explicit Animated(const SModel& model);
    const SModel& getModel() const { return *m_pModel; }
    int32_t getArgumentCount() const { return static_cast<int32_t>(m_Arguments.size()); }
    // Arguments outside the model's count are not kept (0 when read).
    void setArg(int32_t argument, float value);
    float getArg(int32_t argument) const;
    void bumpChangeCount() { ++m_uChanges; }
    uint32_t getChangeCount() const { return m_uChanges; }
    void activateEffect(int32_t effect);
    void stopEffects();
    const std::vector<int32_t>& getActiveEffects() const { return m_Effects; }

private:
    const SModel* m_pModel;
    std::vector<float> m_Arguments;
    std::vector<int32_t> m_Effects;
    uint32_t m_uChanges = 0;
};

class CAnimationManager
{
public:
    // The instance the manager keeps for the state until it is unregistered.
    ModelInstance* registerAnimated(Animated* state);
    void unregisterAnimated(Animated* state);
    // Brings the instance of the state up to date with its arguments.
    void update(Animated* state);
    size_t getRegisteredCount() const { return m_Instances.size(); }
    ModelInstance* getInstance(const Animated* state) const;
    // The effect ids every new scene model starts (a test sets them).
    std::vector<int32_t> effects;

private:
    std::map<const Animated*, std::unique_ptr<ModelInstance>> m_Instances;
};

extern CAnimationManager animManager;

// A character driven by the animations of its configuration. The most
// recent animation event and the animation properties are what its
// animations have posted (a test sets them).
class CAnimatedCharacter
{
public:
    struct SAnimationEvent
    {
        int32_t kind = 0;
        std::string name;
    };

    explicit CAnimatedCharacter(const std::string& configPath);
    const std::string& getConfigPath() const { return m_sConfig; }
    const SAnimationEvent& getLastEvent() const { return m_LastEvent; }
    void setLastEvent(int32_t kind, const std::string& name) { m_LastEvent = {kind, name}; }
    std::string getAnimationProperty(const std::string& name) const;
    void setAnimationProperty(const std::string& name, const std::string& text) { m_Properties[name] = text; }
    void Tick(double dt, Animated* state);
    // Places the instance at the camera-relative position.
    void UpdateInstance(ModelInstance* instance, const float relative[3]);
    uint32_t getTickCount() const { return m_uTicks; }

private:
    std::string m_sConfig;
    SAnimationEvent m_LastEvent;
    std::map<std::string, std::string> m_Properties;
    uint32_t m_uTicks = 0;
};
} // namespace model
