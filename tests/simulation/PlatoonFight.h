// What a fight between platoons of vehicles with AI gunners records of
// each vehicle tick by tick (its first round and target, its gunner's
// halvings, when it was destroyed and by whom), and the checks every such
// fight shares: both sides (countries 101 and 201) fired, each at the
// enemy, each destroyed one by the enemy, and a second run alike.
#pragma once

#include "ai/ground/vehicleturret/VehicleTurretAI.h"

#include "vehicles/turrets/VehicleTurret.h"

#include "objects/Bot.h"
#include "objects/Damage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// The vehicle turret on a vehicle (the last of its children that is one)
// and the vehicle turret AI of its crew member, or nulls.
inline SimulationSystem::CVehicleTurret* gunOf(SimulationSystem::CPhysicsBody& vehicle)
{
    SimulationSystem::CVehicleTurret* gun = nullptr;
    for (const auto& [child, info] : vehicle.getChildren())
        if (auto* turret = dynamic_cast<SimulationSystem::CVehicleTurret*>(child))
            gun = turret;
    return gun;
}

inline AI::CVehicleTurretAI* gunnerOf(const SimulationSystem::CVehicleTurret* gun)
{
    const SimulationSystem::CBot* crew = gun ? gun->getCrewMember() : nullptr;
    return crew ? dynamic_cast<AI::CVehicleTurretAI*>(crew->getActiveController()) : nullptr;
}

struct SPlatoonFight
{
    std::vector<int32_t> ids, countries;
    std::vector<int32_t> firstShot; // tick of its first round, -1 none
    std::vector<int32_t> targets;   // its first target
    std::vector<int32_t> halvings;  // the most: its fire walked in
    std::vector<int32_t> destroyed; // tick it was destroyed, -1 never
    std::vector<int32_t> attackers; // the last to hit it
    std::vector<int32_t> rounds;
    std::vector<float> health;

    void add(SimulationSystem::CPhysicsBody& vehicle)
    {
        ids.push_back(vehicle.getGID());
        countries.push_back(vehicle.getAttr().m_CountryID);
        firstShot.push_back(-1);
        targets.push_back(-1);
        halvings.push_back(0);
        destroyed.push_back(-1);
        attackers.push_back(-1);
    }
    // After each step.
    void note(int32_t tick, size_t i, SimulationSystem::CPhysicsBody& vehicle,
              const SimulationSystem::CVehicleTurret* gun, const AI::CVehicleTurretAI* gunner)
    {
        if (gun && firstShot[i] < 0 && gun->getShotCount() > 0)
            firstShot[i] = tick;
        if (gunner && targets[i] < 0)
            targets[i] = gunner->getTargetId();
        if (gunner)
            halvings[i] = std::max(halvings[i], gunner->getHalvings());
        const SimulationSystem::CDamage* damage = SimulationSystem::getDamagePart(&vehicle);
        if (destroyed[i] < 0 && damage && damage->getHealth() <= 0)
        {
            destroyed[i] = tick;
            attackers[i] = damage->getLastAttacker();
        }
    }
    // After the last step, for each vehicle in turn.
    void finish(SimulationSystem::CPhysicsBody& vehicle, const SimulationSystem::CVehicleTurret* gun)
    {
        rounds.push_back(gun ? gun->getShotCount() : 0);
        const SimulationSystem::CDamage* damage = SimulationSystem::getDamagePart(&vehicle);
        health.push_back(damage ? damage->getHealth() : 1);
    }
    int32_t countryOf(int32_t id) const
    {
        for (size_t k = 0; k < ids.size(); ++k)
            if (ids[k] == id)
                return countries[k];
        return -1;
    }
    // Both sides fired, each vehicle first engaged an enemy, each destroyed
    // one was destroyed by an enemy; at least one destroyed and one gunner
    // walked his fire in.
    void expectFoughtTheEnemy() const
    {
        int fired[2] = {0, 0}, destroyedCount = 0, refined = 0;
        for (size_t i = 0; i < countries.size(); ++i)
        {
            fired[countries[i] == 101 ? 0 : 1] += firstShot[i] >= 0;
            if (targets[i] >= 0)
                EXPECT_NE(countryOf(targets[i]), countries[i]) << "vehicle " << i << " engaged the enemy";
            refined += halvings[i] >= 1;
            if (destroyed[i] < 0)
                continue;
            ++destroyedCount;
            const int32_t attacker = countryOf(attackers[i]);
            EXPECT_TRUE(attacker >= 0 && attacker != countries[i]) << "vehicle " << i << " destroyed by the enemy";
        }
        EXPECT_GE(fired[0], 1) << "the red platoon fired";
        EXPECT_GE(fired[1], 1) << "the blue platoon fired";
        EXPECT_GE(destroyedCount, 1) << "vehicles destroyed";
        EXPECT_GE(refined, 1) << "a gunner walked his fire in, burst by burst";
    }
    void expectSameAs(const SPlatoonFight& again) const
    {
        EXPECT_EQ(firstShot, again.firstShot);
        EXPECT_EQ(targets, again.targets);
        EXPECT_EQ(rounds, again.rounds);
        EXPECT_EQ(halvings, again.halvings);
        EXPECT_EQ(attackers, again.attackers);
        EXPECT_EQ(health, again.health);
        EXPECT_EQ(destroyed, again.destroyed);
    }
};
