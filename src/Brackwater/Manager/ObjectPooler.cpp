#include "Brackwater/Manager/ObjectPooler.h"

#include <algorithm>

#include <fmt/format.h>

#include "Engine/Content/Fields.h"

namespace Brackwater::Manager {

void ObjectPooler::Pool::RegisterFields(Engine::Fields<Pool>& fields) {
    fields.Field("tag", &Pool::tag).Help("the name spawners ask for: \"coin\", a firearm's bulletKey");
    fields.Field("poolObject", &Pool::poolObject).Help("the template every copy is made of");
    // Every copy is built on creation: an unbounded size would hang the game building them, and the
    // copies' objects count against what one load may build, as if the file held them.
    fields.Field("size", &Pool::size)
        .Range(0, MaximumSize)
        .CopiesOf("poolObject")
        .Help("copies made at start; with all in use the one handed out longest ago is taken back");
}

void ObjectPooler::RegisterFields(Engine::Fields<ObjectPooler>& fields) {
    fields.Field("dontDestroyOnLoad", &ObjectPooler::dontDestroyOnLoad)
        .Help("kept from authored scenes; the game never replaces its one scene, so it changes nothing");
    fields.Field("pools", &ObjectPooler::pools).Help("the pools, built and reset in list order");
}

void ObjectPooler::OnCreate() {
    MonoSingleton::OnCreate();
    _poolDictionary.clear();
    _resetOrder.clear();
    for (const Pool& pool : pools) {
        if (_poolDictionary.count(pool.tag)) {
            Engine::Log::Error(
                fmt::format("The pool tag \"{}\" is used more than once; only its first pool is kept",
                            pool.tag),
                this);
            continue;
        }
        CopyRing queue;
        if (pool.size <= 0)
            Engine::Log::Error(
                fmt::format("The pool \"{}\" has size {}; it makes no copies", pool.tag, pool.size), this);
        else if (!pool.poolObject)
            Engine::Log::Error(fmt::format("The pool \"{}\" has no template to copy", pool.tag), this);
        for (int i = 0; pool.poolObject && i < pool.size; ++i) {
            Engine::SceneObject& copy = GetScene().Instantiate(*pool.poolObject.Get(), &GetTransform());
            auto pooled = copy.GetComponent<PoolObject>();
            if (!pooled) {
                Engine::Log::Error(
                    fmt::format("The template of pool \"{}\" has no pooled object on its root", pool.tag),
                    this);
                copy.Destroy();
                break;
            }
            pooled->Deactivate();
            // Tagged after its first return, which is no return of a copy that was out.
            pooled->_poolTag = pool.tag;
            queue.copies.push_back(pooled);
        }
        // Map nodes stay where they are as the map grows.
        _resetOrder.push_back(&_poolDictionary.emplace(pool.tag, std::move(queue)).first->second);
    }
}

Engine::Ref<PoolObject> ObjectPooler::SpawnFromPool(std::string_view objectTag,
                                                    const Engine::Vector3& position,
                                                    Engine::Transform* parent) {
    return Spawn(objectTag, position, nullptr, parent);
}

Engine::Ref<PoolObject> ObjectPooler::SpawnFromPool(std::string_view objectTag,
                                                    const Engine::Vector3& position,
                                                    const Engine::Quaternion& rotation,
                                                    Engine::Transform* parent) {
    // The rotation travels as a pointer so that null can mean "keep the copy's own rotation" in
    // the shared Spawn.
    return Spawn(objectTag, position, &rotation, parent);
}

Engine::Ref<PoolObject> ObjectPooler::Spawn(std::string_view tag, const Engine::Vector3& position,
                                            const Engine::Quaternion* rotation, Engine::Transform* parent) {
    auto it = _poolDictionary.find(tag);
    if (it == _poolDictionary.end()) {
        Engine::Log::Error("Check the tag!: " + std::string(tag), this);
        return {};
    }
    CopyRing& queue = it->second;
    // A copy destroyed by someone else (for example with a level it was parented under) cannot be handed
    // out again; it leaves the queue.
    if (!queue.copies.empty() && !queue.copies[queue.front]) {
        while (!queue.copies.empty() && !queue.copies[queue.front]) {
            queue.copies.erase(queue.copies.begin() + static_cast<std::ptrdiff_t>(queue.front));
            if (queue.front == queue.copies.size()) queue.front = 0;
        }
        // A copy destroyed while out never said so; the count starts again from what is out now.
        queue.usage.inUse = 0;
        for (const auto& c : queue.copies)
            if (c && c->GetSceneObject().ActiveSelf()) ++queue.usage.inUse;
    }
    if (queue.copies.empty()) {
        Engine::Log::Error(fmt::format("The pool \"{}\" has no copies to hand out", tag), this);
        return {};
    }
    // The copy goes to the back of the queue before it is set up, so that a spawn from its set-up
    // call-ins takes the next one.
    Engine::Ref<PoolObject> copy = queue.copies[queue.front];
    queue.front = (queue.front + 1) % queue.copies.size();
    Usage& usage = queue.usage;
    if (copy->GetSceneObject().ActiveSelf()) {
        // Every copy is out: the oldest starts again here, and what it was doing is lost.
        ++usage.takenInUse;
        if (!queue.warned) {
            queue.warned = true;
            Engine::Log::Warning(
                fmt::format("The pool \"{}\" has all {} copies in use; the one handed out longest ago is "
                            "taken back while still in use",
                            tag, queue.copies.size()),
                this);
        }
    } else {
        usage.inUse = std::min(usage.inUse + 1, static_cast<int32_t>(queue.copies.size()));
        usage.peakInUse = std::max(usage.peakInUse, usage.inUse);
    }
    Engine::Transform& t = copy->GetTransform();
    t.SetPosition(position);
    if (rotation) t.SetRotation(*rotation);
    t.SetParent(parent, true);
    copy->Activate();
    OnObjectSpawned->Raise();
    return copy;
}

void ObjectPooler::ResetPools() {
    for (CopyRing* queue : _resetOrder) {
        queue->ForEachInQueueOrder([](const Engine::Ref<PoolObject>& copy) {
            if (copy) copy->Deactivate();
        });
        queue->usage.inUse = 0;
        queue->warned = false;
    }
}

std::vector<Engine::Ref<PoolObject>> ObjectPooler::Copies(std::string_view tag) const {
    auto it = _poolDictionary.find(tag);
    if (it == _poolDictionary.end()) return {};
    std::vector<Engine::Ref<PoolObject>> copies;
    it->second.ForEachInQueueOrder([&](const Engine::Ref<PoolObject>& copy) { copies.push_back(copy); });
    return copies;
}

ObjectPooler::Usage ObjectPooler::UsageOf(std::string_view tag) const {
    auto it = _poolDictionary.find(tag);
    if (it == _poolDictionary.end()) return {};
    Usage usage = it->second.usage;
    usage.size = static_cast<int32_t>(it->second.copies.size());
    return usage;
}

void ObjectPooler::Returned(const std::string& tag) {
    auto it = _poolDictionary.find(tag);
    if (it != _poolDictionary.end() && it->second.usage.inUse > 0) --it->second.usage.inUse;
}

} // namespace Brackwater::Manager
