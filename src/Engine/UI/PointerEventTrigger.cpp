#include "Engine/UI/PointerEventTrigger.h"

namespace Engine {

Event<>& PointerEventTrigger::Add(PointerEventKind kind) {
    entries.push_back(PointerEventEntry{kind, {}});
    return entries.back().callback;
}

void PointerEventTrigger::Fire(PointerEventKind kind) {
    // Index loop over a copy of each list: a callback may append entries, which moves the vector.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].kind != kind) continue;
        Event<> callback = entries[i].callback;
        callback.Raise();
    }
}

} // namespace Engine
