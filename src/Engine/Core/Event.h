// A multicast callback list. Subscribing names the subscriber and its member function, so unsubscribing
// removes exactly that entry. A raise calls the list as it was when the raise began, in subscription order;
// changes made during a raise count from the next one. Destroyed subscribers are skipped and dropped.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Core/Ref.h"

namespace Engine {

// Runs a handler and logs what escapes it with the subscriber's type and name, so one faulty subscriber
// never stops the others. True when it returned normally.
bool RunGuarded(const Object* subscriber, const char* what, const std::function<void()>& call);
// Logs the exception being handled as RunGuarded does. Call it only from inside a catch block.
void ReportEscaped(const Object* subscriber, const char* what);
// RunGuarded without the std::function, for the per-frame call-in passes where the wrapper would cost
// more than the call.
template <class F> bool RunGuardedInline(const Object* subscriber, const char* what, F&& call) {
    try {
        call();
        return true;
    } catch (...) {
        ReportEscaped(subscriber, what);
    }
    return false;
}

template <class... Args> class Event {
public:
    // Member function of a live engine object.
    template <class S> void Subscribe(S* subscriber, void (S::*method)(Args...)) {
        Entry entry = MakeEntry(subscriber, method);
        entry.call = [subscriber, method](Args... args) { (subscriber->*method)(args...); };
        Mutable().push_back(std::move(entry));
    }
    template <class S> void Subscribe(const Ref<S>& subscriber, void (S::*method)(Args...)) {
        Subscribe(subscriber.Get(), method);
    }
    template <class S> void Unsubscribe(S* subscriber, void (S::*method)(Args...)) {
        Entry key = MakeEntry(subscriber, method);
        RemoveFirst([&](const Entry& e) { return e.SameAs(key); });
    }
    template <class S> void Unsubscribe(const Ref<S>& subscriber, void (S::*method)(Args...)) {
        Unsubscribe(subscriber.Get(), method);
    }

    // A callback kept alive by an owner object; removed with Unsubscribe(owner, id).
    int Subscribe(const Object* owner, std::function<void(Args...)> callback) {
        Entry entry;
        entry.token = owner ? owner->Token() : nullptr;
        entry.target = owner;
        int id = entry.id = ++_nextId;
        entry.call = std::move(callback);
        Mutable().push_back(std::move(entry));
        return id;
    }
    void Unsubscribe(const Object* owner, int id) {
        RemoveFirst([&](const Entry& e) { return e.target == owner && e.id == id; });
    }
    // A free function, for subscribers that are not engine objects.
    void Subscribe(void (*function)(Args...)) {
        Entry entry;
        entry.function = function;
        entry.call = function;
        Mutable().push_back(std::move(entry));
    }
    void Unsubscribe(void (*function)(Args...)) {
        RemoveFirst([&](const Entry& e) { return e.function == function && !e.token; });
    }

    void Raise(Args... args) {
        if (!_entries || _entries->empty()) return;
        std::shared_ptr<const std::vector<Entry>> snapshot = _entries; // keeps this raise's list alive
        bool sawDead = false;
        for (const Entry& e : *snapshot) {
            if (e.token && !e.token->object) {
                sawDead = true;
                continue;
            }
            const Object* who = e.token ? e.token->object : nullptr;
            // Inline: a std::function made of this call would allocate on every raise.
            RunGuardedInline(who, "event handler", [&] { e.call(args...); });
        }
        if (sawDead) {
            auto& list = Mutable();
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [](const Entry& e) { return e.token && !e.token->object; }),
                       list.end());
        }
    }
    void operator()(Args... args) { Raise(args...); }

    size_t Count() const { return _entries ? _entries->size() : 0; }
    bool HasSubscribers() const { return Count() > 0; }
    void Clear() { _entries.reset(); }

private:
    struct Entry {
        std::shared_ptr<LifeToken> token;
        const void* target = nullptr;
        std::type_index methodType = typeid(void);
        std::array<unsigned char, 2 * sizeof(void*)> method{};
        void (*function)(Args...) = nullptr;
        int id = 0;
        std::function<void(Args...)> call;

        bool SameAs(const Entry& o) const {
            return target == o.target && id == 0 && o.id == 0 && methodType == o.methodType &&
                   method == o.method;
        }
    };

    template <class S> static Entry MakeEntry(S* subscriber, void (S::*method)(Args...)) {
        static_assert(sizeof(method) <= 2 * sizeof(void*));
        Entry entry;
        entry.token = subscriber ? static_cast<const Object*>(subscriber)->Token() : nullptr;
        entry.target = static_cast<const Object*>(subscriber);
        entry.methodType = typeid(method);
        std::memcpy(entry.method.data(), &method, sizeof(method));
        return entry;
    }

    // Copy on write: a raise in progress keeps its own list.
    std::vector<Entry>& Mutable() {
        if (!_entries)
            _entries = std::make_shared<std::vector<Entry>>();
        else if (_entries.use_count() > 1)
            _entries = std::make_shared<std::vector<Entry>>(*_entries);
        return *_entries;
    }
    template <class P> void RemoveFirst(P predicate) {
        if (!_entries) return;
        auto it = std::find_if(_entries->begin(), _entries->end(), predicate);
        if (it == _entries->end()) return;
        size_t index = static_cast<size_t>(it - _entries->begin());
        auto& list = Mutable();
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    }

    std::shared_ptr<std::vector<Entry>> _entries;
    int _nextId = 0;
};

} // namespace Engine
