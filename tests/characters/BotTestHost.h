/*
 * Records what the tested code sends to its host and answers its queries from public fields that a
 * test sets beforehand. Sent messages and events are appended in call order for the test to read
 * afterwards, with payloads copied into strings so that they outlive the sender's buffer. The flag
 * hasBuffer decides two answers together: whether there is an input buffer and whether the host is
 * a dedicated server. Body pointers are held without ownership, so a test must keep those bodies
 * alive while the host can hand them out.
 */
#pragma once
// A simulation host for the person tests: an input buffer when asked, the
// GUI and outgoing messages it is sent.
#include "objects/PhysicsBody.h"
#include "objects/QuickVector.h"
#include "objects/SimulationHost.h"

#include "tests/support/QuietSimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/input/InputBuffer.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

#include <string>
#include <utility>
#include <vector>

// Nothing recorded is cleared between calls, so a test with several phases has to clear a vector
// or remember its size.
class CBotTestHost : public CQuietSimulationHost
{
public:
    SimulationSystem::CGameObject* createObject(const char* path, int32_t, const SimulationSystem::SObjectAttr& attributes) override
    {
        // The path is recorded before the creator runs, so a request shows up even when nothing is
        // made. A null path is stored as an empty string.
        created.emplace_back(path ? path : "");
        return creator ? creator(path ? path : "", attributes) : nullptr;
    }
    bool sendGameMissionMessage(uint32_t kind, const void* data, uint32_t length) override
    {
        const auto* bytes = static_cast<const char*>(data);
        // Built from a pointer range, so zero bytes inside the payload are kept. Null data gives
        // an empty string whatever the length says.
        gameMissionMessages.emplace_back(kind, std::string(bytes, bytes + (data ? length : 0)));
        return true;
    }
    void onPlayerBotChanged(SimulationSystem::CPhysicsBody* bot) override { playerBots.push_back(bot); }
    bool isFirstPersonView() const override { return firstPerson; }
    void setCameraViewState(int32_t state) override { cameraViewStates.push_back(state); }
    void setHandGunView(bool gunInHand) override { handGunViews.push_back(gunInHand); }
    int32_t getCurrentViewKind() const override { return viewKind; }
    SimulationSystem::CPhysicsBody* findFirstObjectOfType(int32_t type) override
    {
        // A lookup with find adds no entry for an unknown type, as operator[] would.
        auto found = firstOfType.find(type);
        return found == firstOfType.end() ? nullptr : found->second;
    }
    SimulationSystem::CPhysicsBody* findBodyOnSegment(const double from[3], const double to[3], double* hitPoint,
                                                      uint32_t mask, int32_t excludedId) override
    {
        // No geometry is computed: the query is stored with its mask and excluded id, and neither
        // one filters the answer.
        segments.push_back({{from[0], from[1], from[2]}, {to[0], to[1], to[2]}, mask, excludedId});
        // The point is written only on a hit and only when the caller asked for it; on a miss
        // hitPoint keeps its old values.
        if (segmentHit && hitPoint)
            std::copy(segmentPoint, segmentPoint + 3, hitPoint);
        return segmentHit;
    }
    bool postOutMessage(const SStructMessage& message) override
    {
        const auto* bytes = static_cast<const char*>(message.data);
        out.emplace_back(message.kind, std::string(bytes, bytes + (message.data ? message.size : 0)));
        return true;
    }
    // The third argument is dropped, so a test can check the id and the first value only.
    void postGuiMessage(int32_t id, float value, float) override { gui.emplace_back(id, value); }
    bool isDedicatedServer() const override { return !hasBuffer; }
    // Lines are joined with no separator, so a line break is there only if the caller sent one.
    void appendText(const char* line) override { text += line; }
    inputinterface::InputBuffer* getInputBuffer() override { return hasBuffer ? &buffer : nullptr; }
    // Gives out the live list, so bodies a test adds later are seen through the same pointer.
    const CQuickVector<SimulationSystem::CPhysicsBody*>* getBodyList() const override { return &bodies; }
    CFGREADER* getCachedConfig(const char* path) override
    {
        auto found = configs.find(path ? path : "");
        // The host keeps ownership of the reader; a path that was never set gives null.
        return found == configs.end() ? nullptr : found->second.get();
    }
    bool postMissionMessage(uint32_t kind, const void* data, uint32_t length) override
    {
        const auto* bytes = static_cast<const char*>(data);
        missionMessages.emplace_back(kind, std::string(bytes, bytes + (data ? length : 0)));
        return true;
    }
    bool postMissionEvent(int32_t kind, int32_t objectId, const double* position) override
    {
        // Three values are read with no check for null, so position must point to a full triple.
        missionEvents.push_back({kind, objectId, {position[0], position[1], position[2]}});
        return true;
    }
    void sendPlayerState() override { ++playerStates; }
    void setConfig(const std::string& path, const char* text)
    {
        auto reader = std::make_unique<CFGREADER>();
        reader->ParseText(text, std::strlen(text), path.c_str());
        // Setting a path again destroys its earlier reader, so a pointer obtained from
        // getCachedConfig before that must not be used any more.
        configs[path] = std::move(reader);
    }

    inputinterface::InputBuffer buffer;
    // Setting this to false turns the host into a dedicated server and makes getInputBuffer return
    // null.
    bool hasBuffer = true;
    std::vector<std::pair<int32_t, float>> gui;
    std::vector<std::pair<int32_t, std::string>> out;
    CQuickVector<SimulationSystem::CPhysicsBody*> bodies;
    std::string text;
    std::map<std::string, std::unique_ptr<CFGREADER>> configs;
    struct SMissionEvent
    {
        int32_t kind;
        int32_t objectId;
        std::vector<double> position;
    };
    std::vector<std::pair<uint32_t, std::string>> missionMessages;
    std::vector<SMissionEvent> missionEvents;
    int playerStates = 0;
    // What createObject makes (null: nothing); objects by id are the base's.
    std::function<SimulationSystem::CGameObject*(const std::string&, const SimulationSystem::SObjectAttr&)> creator;
    std::vector<std::string> created;
    std::vector<std::pair<uint32_t, std::string>> gameMissionMessages;
    std::vector<SimulationSystem::CPhysicsBody*> playerBots;
    bool firstPerson = false;
    std::vector<int32_t> cameraViewStates;
    std::vector<bool> handGunViews;
    // The camera's kind, the first objects by type, and the segment queries
    // with the body and point they meet.
    int32_t viewKind = -1;
    std::map<int32_t, SimulationSystem::CPhysicsBody*> firstOfType;
    struct SSegment
    {
        double from[3], to[3];
        uint32_t mask;
        int32_t excludedId;
    };
    std::vector<SSegment> segments;
    // Null means that each segment query misses, and segmentPoint is then not used.
    SimulationSystem::CPhysicsBody* segmentHit = nullptr;
    double segmentPoint[3] = {0.0, 0.0, 0.0};
};
