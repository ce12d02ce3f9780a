/*
 * Runs the calls from a copy of the list; an empty list returns before copying.
 */
#include "Engine/Content/CallList.h"

namespace Engine {

void CallList::Invoke() const {
    if (_calls.empty()) return;
    const std::vector<AuthoredCall> snapshot = _calls;
    for (const AuthoredCall& call : snapshot)
        call.Invoke();
}

} // namespace Engine
