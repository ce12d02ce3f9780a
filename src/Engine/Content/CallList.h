// The calls content authors for one occasion (a button's click, an event's response), run in their order.
#pragma once

#include <utility>
#include <vector>

#include "Engine/Content/AuthoredCall.h"

namespace Engine {

class CallList {
public:
    CallList() = default;
    explicit CallList(std::vector<AuthoredCall> calls) : _calls(std::move(calls)) {}

    // Runs every call in order; one whose target is gone is skipped. The list as it was when the run began
    // is run, so a call that changes the list (or frees its holder) does not disturb the run.
    void Invoke() const;

    void Add(AuthoredCall call) { _calls.push_back(std::move(call)); }
    const std::vector<AuthoredCall>& Calls() const { return _calls; }
    size_t Size() const { return _calls.size(); }
    bool Empty() const { return _calls.empty(); }

private:
    std::vector<AuthoredCall> _calls;
};

// A list of calls, each as AuthoredCall reads it.
template <> struct FieldCodec<CallList> {
    static constexpr bool Supported = true, Plain = false;
    static std::string Kind() { return "list of calls"; }
    static FieldWriter<CallList> Read(const FieldReader& r, const FieldInfo& info) {
        FieldWriter<std::vector<AuthoredCall>> calls = FieldCodec<std::vector<AuthoredCall>>::Read(r, info);
        return [calls = std::move(calls)](CallList& list, const CopyContext* references) {
            std::vector<AuthoredCall> resolved;
            calls(resolved, references);
            list = CallList(std::move(resolved));
        };
    }
};

} // namespace Engine
