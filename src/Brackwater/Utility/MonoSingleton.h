// Base of every scene singleton: the one component of type T in the scene, reached through Instance().
// The instance is found by searching the scene on first use (inactive objects included), never registered,
// so it can be reached before its own creation step has run.
#pragma once

#include <fmt/format.h>

#include "Engine/Core/ClassWide.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"

namespace Brackwater::Utility {

template <class T> class MonoSingleton : public Engine::Component {
public:
    // When set, the instance's object is meant to survive scene changes. The game has a single scene that
    // is never replaced, so there is nothing further to do with it.
    bool dontDestroyOnLoad = false;

    // The one instance, or an empty Ref (after logging an error) when the scene has none.
    static Engine::Ref<T> Instance() {
        if (!*_instance) CreateNewInstance();
        return *_instance;
    }

    // The instance, or an empty Ref without a log line: for callers that work on in a scene without one.
    static Engine::Ref<T> InstanceIfPresent() {
        if (!*_instance) *_instance = Find();
        return *_instance;
    }

protected:
    MonoSingleton() = default;
    // Derived singletons with a creation step of their own call this first.
    void OnCreate() override {}

private:
    static Engine::Ref<T> Find() {
        Engine::Scene* scene = Engine::Scene::Current();
        return scene ? scene->FindFirst<T>(true) : Engine::Ref<T>();
    }
    static void CreateNewInstance() {
        *_instance = Find();
        if (!*_instance)
            Engine::Log::Error(
                fmt::format("The singleton object could not found! : {0}", Engine::TypeNameOf<T>()));
    }

    static inline Engine::ClassWide<Engine::Ref<T>> _instance;
};

} // namespace Brackwater::Utility
