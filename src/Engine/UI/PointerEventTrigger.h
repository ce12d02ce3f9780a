// Per-element pointer callbacks: a list of entries, each naming the event kind it answers and the
// callbacks to run. Entries answer in list order; several entries may share a kind.
#pragma once

#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/UI/PointerHandler.h"

namespace Engine {

struct PointerEventEntry {
    PointerEventKind kind = PointerEventKind::PointerClick;
    Event<> callback;
};

class PointerEventTrigger : public Component, public PointerHandler {
public:
    std::vector<PointerEventEntry> entries;

    // Appends an entry of `kind` and returns its callback list to subscribe to. Careful: the reference is
    // only good until the next change of `entries`.
    Event<>& Add(PointerEventKind kind);

    void OnPointerDown(const PointerEventData&) override { Fire(PointerEventKind::PointerDown); }
    void OnPointerUp(const PointerEventData&) override { Fire(PointerEventKind::PointerUp); }
    void OnPointerEnter(const PointerEventData&) override { Fire(PointerEventKind::PointerEnter); }
    void OnPointerExit(const PointerEventData&) override { Fire(PointerEventKind::PointerExit); }
    void OnPointerClick(const PointerEventData&) override { Fire(PointerEventKind::PointerClick); }
    void OnPointerDrag(const PointerEventData&) override { Fire(PointerEventKind::PointerDrag); }

private:
    void Fire(PointerEventKind kind);
};

} // namespace Engine
