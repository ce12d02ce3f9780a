#include "Engine/Content/CallList.h"

namespace Engine {

void CallList::Invoke() const {
    if (!_calls) return;
    const std::shared_ptr<const std::vector<AuthoredCall>> running = _calls;
    for (const AuthoredCall& call : *running)
        call.Invoke();
}

void CallList::Add(AuthoredCall call) {
    auto calls = _calls ? std::make_shared<std::vector<AuthoredCall>>(*_calls)
                        : std::make_shared<std::vector<AuthoredCall>>();
    calls->push_back(std::move(call));
    _calls = std::move(calls);
}

const std::vector<AuthoredCall>& CallList::Calls() const {
    static const std::vector<AuthoredCall> none;
    return _calls ? *_calls : none;
}

} // namespace Engine
