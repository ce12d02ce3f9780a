// Owns every object the game spawns during play. On creation it makes a fixed number of inactive copies of
// each configured template, keyed by a tag, and afterwards only hands those copies out again, in strict
// rotation: when all are in use, the copy handed out longest ago is taken again. That loses what the copy
// was doing (a coin lying on the ground, a bullet in flight), so it is logged as a warning, once a tag
// between two resets, and counted: a pool is sized so that it never happens in play.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Brackwater/PoolObject.h"
#include "Brackwater/Utility/MonoSingleton.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Template.h"

namespace Engine {
template <class T> class Fields;
}

namespace Brackwater::Manager {

class ObjectPooler : public Utility::MonoSingleton<ObjectPooler> {
public:
    struct Pool {
        // The most copies one pool may make: every copy is built on creation.
        static constexpr int32_t MaximumSize = 1000;

        std::string tag;
        Engine::TemplateRef<PoolObject> poolObject;
        int32_t size = 0;

        static void RegisterFields(Engine::Fields<Pool>& fields);
    };

    // The order of the list is the order of building and of resetting.
    std::vector<Pool> pools;

    // Raised after every successful spawn.
    static inline Engine::ClassWide<Engine::Event<>> OnObjectSpawned;

    // The next copy of `objectTag`, placed at `position` under `parent` (the scene root when null) and
    // activated; none when the tag has no pool or its pool has no copies. The first form keeps the copy's
    // rotation.
    Engine::Ref<PoolObject> SpawnFromPool(std::string_view objectTag, const Engine::Vector3& position,
                                          Engine::Transform* parent = nullptr);
    Engine::Ref<PoolObject> SpawnFromPool(std::string_view objectTag, const Engine::Vector3& position,
                                          const Engine::Quaternion& rotation,
                                          Engine::Transform* parent = nullptr);
    // Returns every copy to the pool, in pool order and queue order, whether it is in use or not.
    void ResetPools();

    // The copies of a tag in queue order (front first); empty for an unknown tag.
    std::vector<Engine::Ref<PoolObject>> Copies(std::string_view tag) const;

    // How a tag's pool has been used since the pooler was made: its copies, how many are out now and at
    // most at once, and how many spawns took back a copy that was still out. All zero for an unknown tag.
    struct Usage {
        int32_t size = 0;
        int32_t inUse = 0;
        int32_t peakInUse = 0;
        int32_t takenInUse = 0;
    };
    Usage UsageOf(std::string_view tag) const;

    static void RegisterFields(Engine::Fields<ObjectPooler>& fields);

protected:
    void OnCreate() override;

private:
    friend class Brackwater::PoolObject;
    // Told by one of its copies as it goes back after it was out.
    void Returned(const std::string& tag);

    Engine::Ref<PoolObject> Spawn(std::string_view tag, const Engine::Vector3& position,
                                  const Engine::Quaternion* rotation, Engine::Transform* parent);

    // One pool's copies in queue order, as a ring that starts at `front`: handing out the front copy and
    // putting it at the back is a step of `front`, so a spawn moves and allocates nothing.
    struct CopyRing {
        std::vector<Engine::Ref<PoolObject>> copies;
        std::size_t front = 0;
        Usage usage; // its size is read off `copies` when asked
        // Whether the taking back of a copy in use has been logged since the last reset.
        bool warned = false;
        template <class F> void ForEachInQueueOrder(F&& f) const {
            for (std::size_t i = 0; i < copies.size(); ++i)
                f(copies[(front + i) % copies.size()]);
        }
    };
    // Looked up by a view of the tag, so that a spawn builds no string, whatever the tag's length.
    struct TagHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view tag) const { return std::hash<std::string_view>{}(tag); }
    };
    std::unordered_map<std::string, CopyRing, TagHash, std::equal_to<>> _poolDictionary;
    // Each tag once, in the order of `pools`, for the resets.
    std::vector<CopyRing*> _resetOrder;
};

} // namespace Brackwater::Manager
