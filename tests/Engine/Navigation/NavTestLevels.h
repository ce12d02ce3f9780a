// Levels for the navigation tests: a root with a NavMeshBuilder and box pieces marked walkable or as
// obstacles, built as templates so that baking runs the way a level copy runs it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Scene.h"
#include "Engine/Navigation/NavAgent.h"
#include "Engine/Navigation/NavMeshBuilder.h"
#include "Engine/Navigation/NavMeshSource.h"
#include "Engine/Navigation/NavigationSystem.h"
#include "Engine/Physics/BoxCollider.h"

namespace NavTest {

// A box piece: its top face at `top`, spanning x0..x1 and z0..z1.
struct Piece {
    std::string name;
    float x0, x1, z0, z1;
    float top = 0.0f;
    float height = 0.5f;
    Engine::NavArea area = Engine::NavArea::Walkable;
    // False: no NavMeshSource of its own, the piece takes the mark of a source above it (or none).
    bool ownSource = true;
};

inline Engine::TemplateNode& AddPiece(Engine::TemplateNode& parent, const Piece& p) {
    Engine::TemplateNode& node = parent.AddChild(p.name);
    node.position = {(p.x0 + p.x1) / 2, p.top - p.height / 2, (p.z0 + p.z1) / 2};
    const Engine::Vector3 size{p.x1 - p.x0, p.height, p.z1 - p.z0};
    node.Add<Engine::BoxCollider>([size](Engine::BoxCollider& b, Engine::CopyContext&) { b.size = size; });
    const Engine::NavArea area = p.area;
    if (p.ownSource)
        node.Add<Engine::NavMeshSource>(
            [area](Engine::NavMeshSource& s, Engine::CopyContext&) { s.area = area; });
    return node;
}

// A level of pieces under a root named `name` that bakes on copy.
inline std::shared_ptr<Engine::Template> Level(const std::string& name, const std::vector<Piece>& pieces,
                                               std::function<void(Engine::NavMeshBuilder&)> settings = {}) {
    auto level = std::make_shared<Engine::Template>(name);
    Engine::Template& t = *level;
    t.root.name = name;
    t.root.Add<Engine::NavMeshBuilder>([settings](Engine::NavMeshBuilder& b, Engine::CopyContext&) {
        if (settings) settings(b);
    });
    for (const Piece& p : pieces)
        AddPiece(t.root, p);
    return level;
}

inline Engine::NavAgent& SpawnAgent(Engine::Scene& scene, const Engine::Vector3& position, float speed = 3.5f,
                                    float stoppingDistance = 0.0f) {
    Engine::SceneObject& object = scene.CreateObject("Agent");
    object.GetTransform().SetPosition(position);
    Engine::NavAgent& agent = object.AddComponent<Engine::NavAgent>();
    agent.speed = speed;
    agent.stoppingDistance = stoppingDistance;
    return agent;
}

// Horizontal distance, for comparing positions on floors whose mesh lies a voxel above the collider.
inline float Flat(const Engine::Vector3& a, const Engine::Vector3& b) {
    return Engine::Math::Distance(Engine::Vector3(a.x, 0, a.z), Engine::Vector3(b.x, 0, b.z));
}

} // namespace NavTest
