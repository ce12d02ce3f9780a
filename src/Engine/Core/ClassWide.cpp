#include "Engine/Core/ClassWide.h"

#include <vector>

namespace Engine {

namespace {
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
} // namespace

void ClassWideRegistry::Add(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
}

void ClassWideRegistry::ResetAll() {
    for (auto& reset : Resets())
        reset();
}

} // namespace Engine
