#pragma once
// The moving ground vehicle, base of the tank and the truck: a static
// vehicle that drives under its own forces. Its drive integrator
// (integrateMotion) takes an engine force, a turning radius and a brake
// force and applies gravity, the ground's normal load, sliding, lateral
// and rolling friction, drag and the contact forces of the step, and turns
// the heading by speed over radius; road and off-road coefficients follow
// the terrain under it; its body sways with accelerations, the ground and
// broken wheels. Its named damage elements (VehicleElements.cpp) decide its
// health, whether it can move, how broken running gear pulls its steering,
// how the ammunition burns and blows it up, and travel to network copies as
// command 103. It remembers up to three block obstacles it touched, which
// the vehicle AI asks for a corner to drive around (VehicleObstacles.cpp).
#include "vehicles/CraftQueries.h"
#include "vehicles/MovingObjProperties.h"
#include "vehicles/StaticVehicle.h"

#include "objects/BodyContact.h"

#include <array>

namespace SimulationSystem
{
struct SDriveState;

// Commands of a ground vehicle.
constexpr int32_t CONTROL_LANDING_LIGHTS = 167;
constexpr int32_t CMD_ENGINE_RUNNING = 100;
constexpr int32_t CMD_ENGINE_LOAD = 101;
constexpr int32_t CMD_ELEMENT_STATES = 103;
// Sway arguments.
constexpr int32_t ARG_PITCH_SWAY = 660;
constexpr int32_t ARG_ROLL_SWAY = 661;

// The angle between a and b (4 components each, normalised in place; a
// zero vector stays zero), negative when (a x b) . axis is positive,
// positive when it is negative, 0 when it is 0.
double signedAngle4d(double* a, double* b, const double* axis);

// A block obstacle the vehicle touched: the contact and the base of the
// convex it touched, in world and in the convex's own coordinates.
struct SObstacleContact
{
    static constexpr int kMaxVertices = 8;
    double point[3] = {0, 0, 0};
    float normal[3] = {0, 0, 0};
    int32_t updateTick = 0;
    int16_t vertexCount = 0;
    uint8_t active = 0;
    float radius = 0;
    double centre[3] = {0, 0, 0};
    double world[kMaxVertices][3] = {};
    double local[kMaxVertices][3] = {};
};

// The convex a contact touched, as the obstacle memory reads it: its
// radius, world centre, part name and its vertices in its own and in world
// coordinates.
struct SObstacleShape
{
    float radius = 0;
    double centre[3] = {0, 0, 0};
    const char* partName = nullptr; // null: the instance has no part
    int32_t vertexCount = 0;
    const std::array<float, 3>* local = nullptr;
    const std::array<double, 3>* world = nullptr;
};

class CVehicle : public CStaticVehicle, public CMovingObjProperties, public IMovingVehicle
{
public:
    static constexpr int kObstacles = 3;

    CVehicle(int32_t gid, uint32_t configHash, ISimulationHost* owner, int32_t typeCode);
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CVehicle"; }

    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    void update(float timeStep) override;
    // Whether the tick keeps to the vehicle and its crew, so that it may run
    // on a worker (VehicleUpdateGroup.cpp).
    bool canStepApart() const;
    void collectArgValues(TAnimationVals& list) override;
    void networkUpdate(float timeStep, float delay) override;
    void collectAnimArgs(TArgTable& table) override;
    // The controlled body's: a copy moves with the owner's motion states.
    void interpolateNetState(SBodyRenderRecord& record) override { CControlled::interpolateNetState(record); }
    void sendMotionState(SBodyRenderRecord& record) override { CPhysicsBody::sendMotionState(record); }
    bool onContact(SContactPoint& contact) override;
    // The land object's terrain following: it falls, lands, drowns and sinks.
    void alignToGround(float timeStep) override { CLandObject::alignToGround(timeStep); }
    void updateContactPoints(double timeStep) override { CLandObject::updateContactPoints(timeStep); }
    void updateGroundContact(double timeStep) override { CLandObject::updateGroundContact(timeStep); }
    void sink(float timeStep) override { CLandObject::sink(timeStep); }

    // Damage elements (VehicleElements.cpp).
    float getLocalHealth() override;
    // Mission damage: a positive amount reaches only the ammunition and the
    // engine, a negative one repairs every element; each within 0 .. 1.
    void decreaseLife(float amount) override;
    int32_t applyCollisionDamage(float amount) override { return applyCollisionDamageAt(amount, nullptr); }
    // Hull, engine, ammunition, crew, turret and gun by their sensitivity;
    // tracks and wheels by the side and corner the point lies on (all of
    // them without a point).
    int32_t applyCollisionDamageAt(float amount, const double* point);
    // Final: the mobility test reads it without the properties' table.
    float getDisableHealth() const final { return m_fMinMovementHealth; }
    void updateDeathState() override;
    void updateFireAndSmoke(float timeStep) override;
    void applyFireDamage(float timeStep) override;

    bool canMove() const override;
    void onElementsChanged() override
    {
        m_MoveMemo.valid = m_MoveMemo.biasValid = m_MoveMemo.lightsValid = m_MoveMemo.wheelsValid = 0;
    }
    // -1, 0 or +1 from destroyed tracks and front wheels; 0 from two.
    virtual float getSteeringBias() const;
    virtual bool isStopped() const;
    // The heights of the corners getCornerPoints gives, in its order: the
    // sway reads no more of them.
    virtual void getCornerHeights(double heights[4]) const;
    float getGunHealth() const;
    float getTurretHealth() const;

    // The drive integrator: one step with the engine force along the
    // heading, the turning radius (0 straight) and the brake force;
    // direction is 1 forwards, -1 backwards.
    void integrateMotion(float dt, float engineForce, float turnRadius, float brakeForce, float& direction);

    // Obstacle memory (VehicleObstacles.cpp).
    bool findObstacleCorner(const double query[3], float& radius, double centre[3], double direction[3],
                            double corner[3]);
    void forgetObstaclesNear(const double point[3], double distance);
    // Fills a record from a wall-like contact with what it touched (null:
    // no convex); true when obstacleNext should move on.
    static bool recordObstacleContact(SObstacleContact& record, const SContactPoint* contact,
                                      const SObstacleShape* shape, int32_t tick);
    // A block contact into the memory, unless a record already holds the
    // convex it touched.
    void feedObstacle(const SContactPoint& contact, const SObstacleShape* shape);
    // The same with the convex the contact touched.
    void feedObstacle(const SContactPoint& contact);
    const SObstacleContact& getObstacle(int i) const { return m_Obstacles[i]; }
    int32_t getObstacleNext() const { return m_iObstacleNext; }

    float getPitchSway() const { return m_fPitchSway; }
    float getRollSway() const { return m_fRollSway; }
    bool areLightsOn() const { return m_bLightsOn != 0; }
    void toggleLights() { m_bLightsOn = m_bLightsOn ? 0 : 1; }
    // Final: the monitors read it without the properties' table.
    float getMinMovementHealth() const final { return m_fMinMovementHealth; }
    float getCsfCurrent() const { return m_fCsfCurrent; }
    float getCrrCurrent() const { return m_fCrrCurrent; }
    float getCsfTarget() const { return m_fCsfTarget; }
    float getCrrTarget() const { return m_fCrrTarget; }
    float getRestTime() const { return m_fRestTime; }
    float getCAng() const { return m_fCAng; }
    const float* getExternalForce() const { return m_ExternalForce; }
    const float* getCollisionSpin() const { return m_CollisionSpin; }
    bool hasRunningGear() const { return m_bHasRunningGear != 0; }
    int32_t getSurfacePhase() const { return m_iSurfacePhase; }

    // The named elements, null when the configuration has none.
    enum EElement
    {
        EL_HULL,
        EL_TRACK_L,
        EL_TRACK_R,
        EL_WHEEL_FL,
        EL_WHEEL_FR,
        EL_WHEEL_RL,
        EL_WHEEL_RR,
        EL_ENGINE,
        EL_AMMO,
        EL_CREW,
        EL_TURRET,
        EL_GUN,
        EL_COUNT
    };
    CVehicleDmgElement* element(EElement which) const { return m_Named[which]; }

protected:
    // The parking rule of the drive models: parked with the engine value
    // at 0, the brake above 0.99 and below 0.5 m/s (the velocity then 0),
    // or as a frozen wreck; any engine value, motion or contact force
    // releases it.
    void updateParking(float engine, float brake);
    // The throttle, steering and brake inputs from the driver's controls
    // 331, 332 and 334 that it offers (through their response curves); an
    // input without its control keeps its value.
    void readDriveInputs(SDriveState& drive);
    // The values of the dust arguments at a speed: out[0] of 61000, out[1]
    // of the wheel smoke argument.
    void dustArgValues(double speed, float out[2]) const;
    // Whether the horizontal heading and the horizontal velocity are more
    // than pi / 2 apart.
    bool headsAgainst(const double* velocity) const;
    // The copy's dust arguments at a speed.
    void setReplicaDustArgs(TArgTable& table, double speed, int32_t wheelSmokeArg) const;
    // A length x width footprint around the position: front left, front
    // right, rear right, rear left.
    void footprintCorners(double length, double width, double corners[4][3]) const;
    // The heights alone of that footprint's corners, in the same order.
    void footprintHeights(double length, double width, double heights[4]) const;
    // The footprint's unit forward and side axes from the forward and up rows.
    // Out of line: asked only when the rows changed since the last footprint.
    [[gnu::noinline, gnu::cold]] void footprintAxes(double forward[3], double side[3]) const;
    // The corners around the position along the axes.
    void placeFootprint(double length, double width, const double* forward, const double* side,
                        double corners[4][3]) const;
    // Whether the mission's precipitation is rain.
    bool isRaining() const;
    void damageElementsByImpact(float amount, const SContactPoint* contact) override
    {
        applyCollisionDamageAt(amount, contact ? contact->m_Point : nullptr);
    }
    void updateSway(float dt);
    void updateSurfaceCoefficients();
    void updateLights();
    // Looks the named elements up and publishes their states.
    void resolveElements();
    void publishElementStates();
    void collectElementArgs(TAnimationVals& list) const;
    void collectReplicaElementArgs(TArgTable& table) const;
    void takeElementStates();
    // The speed the drive models see: the length of the kinematic velocity.
    double landSpeed() const;

    float m_fPitchSway = 0;
    float m_fRollSway = 0;
    float m_fAccelDirK = 0.3f;
    float m_fAccelDirSmooth = 0.05f;
    float m_fAccelSideK = 0.3f;
    float m_fAccelSideSmooth = 0.05f;
    uint8_t m_bLightsOn = 1;
    // In the padding behind the lights flag: further down they would push
    // the named elements' table (m_Named) 8 bytes on, and its engine and
    // ammunition entries, read every tick, apart onto two lines.
    uint8_t m_bGroundContactStep = 0;
    uint8_t m_bHasRunningGear = 0;
    int32_t m_iLightsArgBase = 0;
    int16_t m_iLightsCount = 0;
    float m_CollisionSpin[3] = {0, 0, 0};
    float m_ExternalForce[3] = {0, 0, 0};
    float m_ContactTorque[3] = {0, 0, 0};
    float m_PreviousVelocity[3] = {0, 0, 0};
    double m_PreviousUp[3] = {0, 1, 0};
    double m_dRollRate = 0;
    double m_dPitchRate = 0;
    float m_fCDrag = 10;
    float m_fCrr = 250, m_fCrrOffRoad = 250, m_fCrrCurrent = 250, m_fCrrTarget = 250;
    float m_fCsf = 0.17f, m_fCsfOffRoad = 0.17f, m_fCsfCurrent = 0.17f, m_fCsfTarget = 0.17f;
    int32_t m_iSurfacePhase = 0;
    float m_fCAng = 2;
    float m_fRestTime = 0;
    float m_fMinMovementHealth = 0;
    // What canMove found of the engine and the running gear at the limit
    // it was worked out for, and the steering bias, until an element
    // changes: asked every tick, they would read each of those elements'
    // lines. Beside the limit.
    struct SMoveMemo
    {
        float limit = 0;
        float bias = 0;
        uint8_t valid = 0;
        uint8_t movable = 0;
        uint8_t biasValid = 0;
        // The engine or the hull at half health or less: the lights go off.
        uint8_t lightsValid = 0;
        uint8_t lightsKilled = 0;
        // The wheels (front left, front right, rear left, rear right: bits
        // 0 .. 3) broken for the sway.
        uint8_t wheelsValid = 0;
        uint8_t brokenWheels = 0;
    };
    mutable SMoveMemo m_MoveMemo;
    // From the memo above, worked out again after an element changed.
    bool lightsKilled();
    uint8_t brokenWheels();
    // Those two worked out again, out of line: an element changes seldom,
    // and the code that reads them then stays off the lines of the tick.
    [[gnu::noinline, gnu::cold]] void readLightsKilled();
    [[gnu::noinline, gnu::cold]] void readBrokenWheels();
    // Not owned: the damage part's. Its engine and ammunition entries share
    // a line (see m_bGroundContactStep).
    CVehicleDmgElement* m_Named[EL_COUNT] = {};
    SObstacleContact m_Obstacles[kObstacles];
    int32_t m_iObstacleNext = 0;

private:
    // The footprint's last axes and the forward and up rows they were made
    // of: the ground contact and the sway ask for the footprint every tick,
    // and a vehicle that did not turn keeps its axes while it moves. On two
    // lines of their own.
    struct alignas(64) SFootprintMemo
    {
        double rows[6] = {};
        double forward[3] = {};
        double side[3] = {};
        bool valid = false;
    };
    mutable SFootprintMemo m_Footprint;
    // The memo above, its axes made anew when the rows changed.
    const SFootprintMemo& footprintAxesNow() const;
    // The sine of the signed angle from the forward row to straight down
    // about the lateral row (the normal load's share) and the two rows it
    // was worked out for, kept only when the forward row was already unit
    // (the angle's normalisation left it as it was): a vehicle that does
    // not turn asks for the same one every tick. All zero is the answer
    // for zero rows. One line.
    struct alignas(64) SLoadMemo
    {
        double forward[4] = {};
        double side[3] = {};
        double sine = 0;
    };
    SLoadMemo m_LoadMemo;
    // The sine above; normalises the forward row in place, as the angle does.
    double forwardDownSine();
    // The sine worked out for rows the memo does not hold, out of line: a
    // vehicle that does not turn or tilt keeps its rows from tick to tick.
    [[gnu::noinline, gnu::cold]] double forwardDownSineAnew();
};
} // namespace SimulationSystem
