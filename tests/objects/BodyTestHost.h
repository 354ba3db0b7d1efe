#pragma once
// A host for body tests: the test host plus a sound manager, object
// creation from a table of makers by path, removal, the hierarchy notice
// and the mission's message routing, all recorded. Also a command monitor
// double and a body built from configuration text.
#include "TestHost.h"

#include "objects/CommandMonitor.h"
#include "objects/ConvexLibrary.h"
#include "objects/PhysicsBody.h"

#include "platform/common/CfgReader.h"
#include "platform/sound/Sound.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMonitorDouble : public SimulationSystem::CCommandMonitor
{
public:
    CMonitorDouble(int32_t gid, SimulationSystem::ISimulationHost* owner) : CCommandMonitor(gid, owner, 40) {}
    void onMissionCommand(int32_t key, const SimulationSystem::SScenarioMessage* message) override
    {
        commands.push_back({key, message ? message->m_iMspmKind : -1});
    }
    void receiveCustomMessage(int32_t sender, const SimulationSystem::SObjectMessage* message) override
    {
        custom.push_back({sender, message});
    }
    void setEnabled(bool enabled) override
    {
        CCommandMonitor::setEnabled(enabled);
        enables.push_back(enabled);
    }
    std::vector<std::pair<int32_t, int32_t>> commands;
    std::vector<std::pair<int32_t, const SimulationSystem::SObjectMessage*>> custom;
    std::vector<bool> enables;
};

// A created object that is no body and no monitor.
class CPlainObject : public SimulationSystem::CSimulated
{
public:
    CPlainObject(int32_t gid, SimulationSystem::ISimulationHost* owner) : CSimulated(gid, owner, 3) {}
};

class CBodyTestHost : public CTestHost
{
public:
    using TMaker = std::function<std::unique_ptr<SimulationSystem::CGameObject>(int32_t gid)>;
    struct SRoute
    {
        int32_t kind;
        SimulationSystem::CGameObject* object;
        int32_t mspmKind;
    };

    ~CBodyTestHost() override
    {
        for (auto& object : owned)
            if (object)
                object->uninit();
    }

    SoundEngine::ISoundManager* getSoundManager() override { return soundOn ? &sound : nullptr; }
    SimulationSystem::CGameObject* createObject(const char* path, int32_t, const SimulationSystem::SObjectAttr& attr) override
    {
        created.emplace_back(path);
        auto maker = makers.find(path);
        if (maker == makers.end())
            return nullptr;
        owned.push_back(maker->second(nextGid++));
        SimulationSystem::CGameObject* object = owned.back().get();
        CFGREADER* config = configFor(path);
        object->init(config, attr);
        add(object);
        return object;
    }
    bool removeObject(SimulationSystem::CGameObject* object) override
    {
        removed.push_back(object->getGID());
        objects.erase(object->getGID());
        object->uninit();
        for (auto& o : owned)
            if (o.get() == object)
                o.reset();
        return true;
    }
    void onHierarchyChanged() override { ++hierarchyChanges; }
    bool isOutlineOn() const override { return outlineOn; }
    bool routeMissionMessage(int32_t kind, SimulationSystem::CGameObject* object, int32_t mspmKind,
                             const SimulationSystem::SScenarioMessage*) override
    {
        if (!hasMission)
            return false;
        routes.push_back({kind, object, mspmKind});
        return true;
    }

    // A configuration for objects created by path; an empty one by default.
    CFGREADER* configFor(const std::string& path)
    {
        auto& reader = configs[path];
        if (!reader)
            reader = std::make_unique<CFGREADER>();
        return reader.get();
    }
    void setConfig(const std::string& path, const char* text)
    {
        auto reader = std::make_unique<CFGREADER>();
        reader->ParseText(text, std::strlen(text), path.c_str());
        configs[path] = std::move(reader);
    }

    SoundEngine::ISoundManager sound;
    bool soundOn = true;
    std::map<std::string, TMaker> makers;
    std::map<std::string, std::unique_ptr<CFGREADER>> configs;
    std::vector<std::unique_ptr<SimulationSystem::CGameObject>> owned;
    std::vector<std::string> created;
    std::vector<int32_t> removed;
    std::vector<SRoute> routes;
    int hierarchyChanges = 0;
    bool outlineOn = false;
    int32_t nextGid = 0x2000;
};

// A body configured from text; uninit runs at the end of the test.
struct STextBody
{
    STextBody(CBodyTestHost& host, const char* text, int32_t gid = 0x1000, SimulationSystem::SObjectAttr attr = {},
              bool replica = false)
        : body(gid, 77, &host, 12)
    {
        reader.ParseText(text, std::strlen(text), "Body.txt");
        if (replica)
            body.setNetReplica();
        body.init(&reader, attr);
    }
    ~STextBody() { body.uninit(); }
    CFGREADER reader;
    SimulationSystem::CPhysicsBody body;
};

class CPartDouble;

// The convex of a geometry part: real tests between spheres and boxes. Boxes
// keep their axes along the world axes (tests turn no box); normals of
// contacts point from part a toward part b.
class CGeometryConvexDouble : public Collision::CConvex
{
public:
    explicit CGeometryConvexDouble(const CPartDouble& owner) : owner(owner) {}
    size_t getVertexCount() const override;
    int32_t intersectConvex(const Collision::CConvexInstance* a, const Collision::CConvexInstance* b, double points[][3],
                            float normals[][3], float depths[], int32_t max) const override;
    const CPartDouble& owner;
    mutable int tests = 0;
};

// A part of an image double: placement and animated transform set by the
// test, a parent part and sub-parts; optionally a sphere or a box (centre in
// the body frame) that the image places in the world.
class CPartDouble : public Collision::CConvexInstance
{
public:
    enum EShape
    {
        SHAPE_NONE,
        SHAPE_SPHERE,
        SHAPE_BOX,
    };
    CPartDouble() : convex(*this)
    {
        for (int i = 0; i < 16; ++i)
            placement[i] = animated[i] = i % 5 == 0 ? 1.0 : 0.0;
    }
    const double* getPlacement() const override { return placement; }
    const float* getAnimatedTransform() const override { return animated; }
    Collision::CConvexInstance* getParentPart() const override { return parent; }
    size_t getSubPartCount() const override { return subParts.size(); }
    Collision::CConvexInstance* getSubPart(size_t index) const override { return subParts.at(index); }

    CPartDouble& makeSphere(double x, double y, double z, float radius)
    {
        shape = SHAPE_SPHERE;
        setCentre(x, y, z);
        size[0] = size[1] = size[2] = radius;
        return *this;
    }
    CPartDouble& makeBox(double x, double y, double z, float hx, float hy, float hz)
    {
        shape = SHAPE_BOX;
        setCentre(x, y, z);
        size[0] = hx;
        size[1] = hy;
        size[2] = hz;
        return *this;
    }
    // The body's world matrix: the centre follows it.
    void place(const double* m)
    {
        for (int c = 0; c < 3; ++c)
            world[c] = centre[0] * m[c] + centre[1] * m[4 + c] + centre[2] * m[8 + c] + m[12 + c];
    }
    void getPosition(double out[3]) const override
    {
        for (int i = 0; i < 3; ++i)
            out[i] = world[i];
    }
    float getRadius(bool withMargin) const override
    {
        const float r = shape == SHAPE_BOX ? std::sqrt(size[0] * size[0] + size[1] * size[1] + size[2] * size[2]) : size[0];
        return (shape == SHAPE_NONE ? 0.0f : r) + (withMargin ? margin : 0.0f);
    }
    bool isActive() const override { return active; }
    Collision::CConvex* getConvex() const override { return const_cast<CGeometryConvexDouble*>(&convex); }
    int32_t intersectSegment(const double from[3], const double to[3], double points[][3], float normals[][3],
                             int32_t capacity, int8_t side) const override;
    float distanceToPoint(const double point[3], float radius, double pointOut[3], float normalOut[3]) const override;

    double placement[16];
    float animated[16];
    CPartDouble* parent = nullptr;
    std::vector<CPartDouble*> subParts;
    EShape shape = SHAPE_NONE;
    double centre[3] = {0, 0, 0}; // body frame
    double world[3] = {0, 0, 0};
    float size[3] = {0, 0, 0}; // sphere: radius; box: half extents
    float margin = 0;          // the image's extrusion length
    bool active = true;
    CGeometryConvexDouble convex;
    mutable std::vector<int8_t> segmentSides;

private:
    void setCentre(double x, double y, double z)
    {
        centre[0] = world[0] = x;
        centre[1] = world[1] = y;
        centre[2] = world[2] = z;
    }
};

inline size_t CGeometryConvexDouble::getVertexCount() const
{
    switch (owner.shape)
    {
    case CPartDouble::SHAPE_SPHERE:
        return 1;
    case CPartDouble::SHAPE_BOX:
        return 8;
    default:
        return 0;
    }
}

namespace geometry_double
{
inline double dot3(const double* a, const double* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Sphere a against box b: the box point nearest the sphere's centre.
inline int32_t sphereBox(const CPartDouble& a, const CPartDouble& b, double point[3], float normal[3], float& depth,
                         bool flip)
{
    double nearest[3], d[3];
    for (int i = 0; i < 3; ++i)
    {
        nearest[i] = std::clamp(a.world[i], b.world[i] - b.size[i], b.world[i] + b.size[i]);
        d[i] = nearest[i] - a.world[i];
    }
    const double distance = std::sqrt(dot3(d, d));
    if (distance <= 0)
        return 0; // a centre inside the box: not needed by the tests
    depth = static_cast<float>(a.size[0] - distance);
    if (depth <= 0)
        return 0;
    for (int i = 0; i < 3; ++i)
    {
        point[i] = nearest[i];
        normal[i] = static_cast<float>((flip ? -d[i] : d[i]) / distance);
    }
    return 1;
}
} // namespace geometry_double

inline int32_t CGeometryConvexDouble::intersectConvex(const Collision::CConvexInstance* ia, const Collision::CConvexInstance* ib,
                                                      double points[][3], float normals[][3], float depths[], int32_t max) const
{
    using namespace geometry_double;
    ++tests;
    const auto* a = dynamic_cast<const CPartDouble*>(ia);
    const auto* b = dynamic_cast<const CPartDouble*>(ib);
    if (!a || !b || max <= 0 || a->shape == CPartDouble::SHAPE_NONE || b->shape == CPartDouble::SHAPE_NONE)
        return 0;
    if (a->shape == CPartDouble::SHAPE_SPHERE && b->shape == CPartDouble::SHAPE_SPHERE)
    {
        double d[3] = {b->world[0] - a->world[0], b->world[1] - a->world[1], b->world[2] - a->world[2]};
        const double distance = std::sqrt(dot3(d, d));
        const double depth = a->size[0] + b->size[0] - distance;
        if (depth <= 0 || distance <= 0)
            return 0;
        for (int i = 0; i < 3; ++i)
        {
            normals[0][i] = static_cast<float>(d[i] / distance);
            points[0][i] = a->world[i] + d[i] / distance * (a->size[0] - depth / 2);
        }
        depths[0] = static_cast<float>(depth);
        return 1;
    }
    if (a->shape == CPartDouble::SHAPE_SPHERE)
        return sphereBox(*a, *b, points[0], normals[0], depths[0], false);
    if (b->shape == CPartDouble::SHAPE_SPHERE)
        return sphereBox(*b, *a, points[0], normals[0], depths[0], true);
    // Two boxes: the four corners of the overlap across the axis of least
    // overlap, in the middle of the overlap along it.
    double low[3], high[3];
    int axis = 0;
    for (int i = 0; i < 3; ++i)
    {
        low[i] = std::max(a->world[i] - a->size[i], b->world[i] - b->size[i]);
        high[i] = std::min(a->world[i] + a->size[i], b->world[i] + b->size[i]);
        if (high[i] <= low[i])
            return 0;
        if (high[i] - low[i] < high[axis] - low[axis])
            axis = i;
    }
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    int32_t count = 0;
    for (int corner = 0; corner < 4 && count < max; ++corner, ++count)
    {
        points[count][axis] = (low[axis] + high[axis]) / 2;
        points[count][u] = corner & 1 ? high[u] : low[u];
        points[count][v] = corner & 2 ? high[v] : low[v];
        for (int i = 0; i < 3; ++i)
            normals[count][i] = 0;
        normals[count][axis] = b->world[axis] >= a->world[axis] ? 1.0f : -1.0f;
        depths[count] = static_cast<float>(high[axis] - low[axis]);
    }
    return count;
}

inline int32_t CPartDouble::intersectSegment(const double from[3], const double to[3], double points[][3],
                                             float normals[][3], int32_t capacity, int8_t side) const
{
    using namespace geometry_double;
    segmentSides.push_back(side);
    const double d[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    double t[2] = {0, 0};
    float n[2][3] = {};
    if (shape == SHAPE_SPHERE)
    {
        const double f[3] = {from[0] - world[0], from[1] - world[1], from[2] - world[2]};
        const double a = dot3(d, d), b = 2 * dot3(d, f), c = dot3(f, f) - static_cast<double>(size[0]) * size[0];
        const double disc = b * b - 4 * a * c;
        if (a <= 0 || disc < 0)
            return 0;
        t[0] = (-b - std::sqrt(disc)) / (2 * a);
        t[1] = (-b + std::sqrt(disc)) / (2 * a);
        for (int k = 0; k < 2; ++k)
            for (int i = 0; i < 3; ++i)
                n[k][i] = static_cast<float>((f[i] + t[k] * d[i]) / size[0]);
    }
    else if (shape == SHAPE_BOX)
    {
        double enter = -1e300, leave = 1e300;
        for (int i = 0; i < 3; ++i)
        {
            const double lo = world[i] - size[i], hi = world[i] + size[i];
            if (d[i] == 0)
            {
                if (from[i] < lo || from[i] > hi)
                    return 0;
                continue;
            }
            double t0 = (lo - from[i]) / d[i], t1 = (hi - from[i]) / d[i];
            const float sign = d[i] > 0 ? 1.0f : -1.0f;
            if (t0 > t1)
                std::swap(t0, t1);
            if (t0 > enter)
            {
                enter = t0;
                n[0][0] = n[0][1] = n[0][2] = 0;
                n[0][i] = -sign;
            }
            if (t1 < leave)
            {
                leave = t1;
                n[1][0] = n[1][1] = n[1][2] = 0;
                n[1][i] = sign;
            }
        }
        if (enter > leave)
            return 0;
        t[0] = enter;
        t[1] = leave;
    }
    else
    {
        return 0;
    }
    int32_t count = 0;
    for (int k = 0; k < 2 && count < capacity; ++k)
    {
        if (t[k] < 0 || t[k] > 1 || (side > 0 && k == 1) || (side < 0 && k == 0))
            continue;
        for (int i = 0; i < 3; ++i)
        {
            points[count][i] = from[i] + t[k] * d[i];
            normals[count][i] = n[k][i];
        }
        ++count;
    }
    return count;
}

inline float CPartDouble::distanceToPoint(const double point[3], float radius, double pointOut[3], float normalOut[3]) const
{
    using namespace geometry_double;
    double nearest[3];
    for (int i = 0; i < 3; ++i)
        nearest[i] = shape == SHAPE_BOX ? std::clamp(point[i], world[i] - size[i], world[i] + size[i]) : world[i];
    double d[3] = {point[0] - nearest[0], point[1] - nearest[1], point[2] - nearest[2]};
    double distance = std::sqrt(dot3(d, d));
    if (shape == SHAPE_SPHERE)
    {
        for (int i = 0; i < 3; ++i)
            nearest[i] += distance > 0 ? d[i] / distance * size[0] : 0;
        distance -= size[0];
    }
    for (int i = 0; i < 3; ++i)
    {
        pointOut[i] = nearest[i];
        const double len = std::sqrt(dot3(d, d));
        normalOut[i] = len > 0 ? static_cast<float>(d[i] / len) : (i == 1 ? 1.0f : 0.0f);
    }
    return static_cast<float>(distance - radius);
}

// A shape set double: parts by name, animations by id, applications recorded.
class CShapeSetDouble : public Collision::CShapeSet
{
public:
    Collision::CConvexInstance* findPart(const char* name) const override
    {
        auto found = parts.find(name);
        return found == parts.end() ? nullptr : found->second;
    }
    const Collision::CAnimation* findAnimation(uint32_t id) const override
    {
        auto found = animations.find(id);
        return found == animations.end() ? nullptr : found->second;
    }
    void applyAnimation(Collision::CConvexSet* set, const Collision::CAnimation* animation) override
    {
        applied.push_back({set, animation});
    }
    std::map<std::string, CPartDouble*> parts;
    std::map<uint32_t, const Collision::CAnimation*> animations;
    std::vector<std::pair<Collision::CConvexSet*, const Collision::CAnimation*>> applied;
};

// A convex double: the arguments it uses (id -> part index), the values it
// was given.
class CConvexDouble : public Collision::CConvex
{
public:
    bool isAnimated() const override { return animated; }
    bool hasAttachSite() const override { return attachSite; }
    bool findArgument(int32_t id, int32_t* partIndex) const override
    {
        auto found = arguments.find(id);
        if (found == arguments.end())
            return false;
        *partIndex = found->second;
        return true;
    }
    void setArgument(int32_t id, float value, int32_t partIndex) override { sets.push_back({id, value, partIndex}); }
    struct SSet
    {
        int32_t id;
        float value;
        int32_t part;
    };
    bool animated = true;
    bool attachSite = false;
    std::map<int32_t, int32_t> arguments;
    std::vector<SSet> sets;
};

class CImageDouble : public Collision::CConvexSet
{
public:
    struct SExtrusion
    {
        bool given;
        float offset[3];
        bool forced;
    };
    void resetInstances() override { ++resets; }
    void updateInstances(const double* matrix) override
    {
        ++updates;
        for (Collision::CConvexInstance* part : parts)
            if (auto* geometry = dynamic_cast<CPartDouble*>(part))
                geometry->place(matrix);
    }
    void updateActiveInstances(const float* colour) override
    {
        outlines.push_back(colour ? std::vector<float>(colour, colour + 4) : std::vector<float>{});
    }
    // The margin of every part is the offset's length.
    void setExtrusionOffset(const float* offset, bool forced) override
    {
        SExtrusion call{offset != nullptr, {0, 0, 0}, forced};
        float length = 0;
        if (offset)
        {
            std::copy(offset, offset + 3, call.offset);
            length = std::sqrt(offset[0] * offset[0] + offset[1] * offset[1] + offset[2] * offset[2]);
        }
        extrusions.push_back(call);
        for (Collision::CConvexInstance* part : parts)
            if (auto* geometry = dynamic_cast<CPartDouble*>(part))
                geometry->margin = length;
    }
    void setUpdateStamp(uint32_t value) override { stamps.push_back(value); }
    float getBoundingRadius() override
    {
        ++boundingQueries;
        return radius;
    }
    float getRadius() const override { return radius; }
    Collision::CShapeSet* getShapeSet() const override { return shapes; }
    const std::vector<Collision::CConvexInstance*>& getParts() const override { return parts; }
    void getBoundsCenter(float out[3]) const override
    {
        for (int i = 0; i < 3; ++i)
            out[i] = center[i];
    }
    void markChanged() override { ++changes; }
    size_t getConvexCount() const override { return convexes.size(); }
    Collision::CConvex* getConvex(size_t index) const override { return index < convexes.size() ? convexes[index] : nullptr; }
    std::vector<CConvexDouble*> convexes;
    Collision::CShapeSet* shapes = nullptr;
    std::vector<Collision::CConvexInstance*> parts;
    float radius = 2.0f;
    float center[3] = {0, 0, 0};
    int resets = 0, updates = 0, changes = 0, boundingQueries = 0;
    std::vector<std::vector<float>> outlines; // empty entry: default colours
    std::vector<SExtrusion> extrusions;
    std::vector<uint32_t> stamps;
};

// Installs itself for its lifetime; every image made shares one shape set.
class CImageLibraryDouble : public Collision::CConvexLibrary
{
public:
    CImageLibraryDouble() { setInstance(this); }
    ~CImageLibraryDouble() override { setInstance(nullptr); }
    Collision::CConvexSet* createSet(SimulationSystem::CSimulationOutliner*, const char* name, Collision::CConvex*) override
    {
        images.push_back(std::make_unique<CImageDouble>());
        images.back()->shapes = &shapes;
        names.emplace_back(name);
        return images.back().get();
    }
    void removeSet(Collision::CConvexSet*) override {}
    CShapeSetDouble shapes;
    std::vector<std::unique_ptr<CImageDouble>> images;
    std::vector<std::string> names;
};

// The motion a test gives a body, written into its render records.
struct STestPose
{
    // Root bodies: position, velocities, orientation, centre of mass.
    void fillRoot(SimulationSystem::SBodyRenderRecord& record) const
    {
        SimulationSystem::SBodyState& s = record.m_State;
        for (int i = 0; i < 3; ++i)
        {
            s.m_Position[i] = position[i];
            s.m_Velocity[i] = velocity[i];
            s.m_AngularVelocity[i] = spin[i];
            s.m_CenterOfMass[i] = centreOfMass[i];
        }
        for (int i = 0; i < 4; ++i)
            s.m_Orientation[i] = orientation[i];
    }

    double position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float spin[3] = {0, 0, 0};
    float orientation[4] = {0, 0, 0, 1};
    float centreOfMass[3] = {0, 0, 0};
};

// A body whose motion state the test sets (root: position, velocity, spin,
// orientation, centre of mass; attached: velocity and spin in the parent's
// frame), registered with the host. uninit runs at the end of the test.
class CPosedBody : public SimulationSystem::CPhysicsBody, public STestPose
{
public:
    CPosedBody(CBodyTestHost& host, const char* text, int32_t gid) : CPhysicsBody(gid, 77, &host, 12), host(host)
    {
        reader.ParseText(text, std::strlen(text), "Moving.txt");
        init(&reader, SimulationSystem::SObjectAttr{});
        host.add(this);
    }
    ~CPosedBody() override
    {
        host.objects.erase(getGID());
        uninit();
    }
    void fillRootRenderState(SimulationSystem::SBodyRenderRecord& record) override { fillRoot(record); }
    void fillChildRenderState(SimulationSystem::SBodyRenderRecord& record) override
    {
        CPhysicsBody::fillChildRenderState(record);
        for (int i = 0; i < 3; ++i)
        {
            record.m_State.m_Velocity[i] = velocity[i];
            record.m_State.m_AngularVelocity[i] = spin[i];
        }
    }
    // The body's collision image (the first image the library made for it).
    CImageDouble& image() const { return *static_cast<CImageDouble*>(getCollisionImage()); }
    CImageDouble& hitImage() const { return *static_cast<CImageDouble*>(getHitImage()); }

    CBodyTestHost& host;
    CFGREADER reader;
};

// One simulation step of the given bodies as the thread runs it: every
// simulate, the world transforms from the roots down, then the rotation of
// the render records.
inline void stepBodies(std::initializer_list<SimulationSystem::CPhysicsBody*> bodies, float dt = 0.02f)
{
    for (SimulationSystem::CPhysicsBody* body : bodies)
        body->simulate(dt);
    for (SimulationSystem::CPhysicsBody* body : bodies)
        if (!body->getParent())
            body->updateWorldTransforms();
    for (SimulationSystem::CPhysicsBody* body : bodies)
        body->rotateRenderRecords();
}
