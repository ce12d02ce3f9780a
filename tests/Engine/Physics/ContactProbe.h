// A component that writes down every contact call-in it receives, for the physics tests.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Scene.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Collision.h"

namespace Testing {

// What a contact call-in saw; the record's contact points are only valid during the call.
struct SeenCollision {
    Engine::Collider* collider = nullptr;
    Engine::Rigidbody* rigidbody = nullptr;
    Engine::Vector3 relativeVelocity{0.0f};
    size_t contactCount = 0;
    Engine::Vector3 normal{0.0f};
    Engine::Vector3 point{0.0f};
};

class ContactProbe : public Engine::Component {
public:
    // "TriggerEnter Other", "CollisionStay Floor", ... with the other collider's object name. Count() counts
    // the calls that contain the text.
    std::vector<std::string> calls;
    std::vector<SeenCollision> collisions;
    std::function<void(ContactProbe&, Engine::Collider&)> onTriggerEnter;

    int Count(std::string_view call) const {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
            return c.find(call) != std::string::npos;
        }));
    }
    void Clear() {
        calls.clear();
        collisions.clear();
    }

    void OnOverlapBegin(Engine::Collider& other) override {
        Note("TriggerEnter", other);
        if (onTriggerEnter) onTriggerEnter(*this, other);
    }
    void OnOverlapStay(Engine::Collider& other) override { Note("TriggerStay", other); }
    void OnOverlapEnd(Engine::Collider& other) override { Note("TriggerExit", other); }
    void OnContactBegin(const Engine::Collision& c) override { Seen("CollisionEnter", c); }
    void OnContactStay(const Engine::Collision& c) override { Seen("CollisionStay", c); }
    void OnContactEnd(const Engine::Collision& c) override { Seen("CollisionExit", c); }

private:
    void Note(const char* what, Engine::Collider& other) {
        calls.push_back(std::string(what) + " " + other.GetSceneObject().Name());
    }
    void Seen(const char* what, const Engine::Collision& c) {
        calls.push_back(std::string(what) + " " + c.collider->GetSceneObject().Name());
        SeenCollision seen;
        seen.collider = c.collider.Get();
        seen.rigidbody = c.rigidbody.Get();
        seen.relativeVelocity = c.relativeVelocity;
        seen.contactCount = c.ContactCount();
        if (c.ContactCount() > 0) {
            seen.normal = c.GetContact(0).normal;
            seen.point = c.GetContact(0).point;
        }
        collisions.push_back(seen);
    }
};

} // namespace Testing
