// The pooled on-screen coin image that the coin fly effect sends to the coin counter.
#pragma once

#include "Brackwater/PoolObject.h"
#include "Engine/Core/Ref.h"

namespace Engine {
class RectTransform;
template <class T> class Fields;
} // namespace Engine

namespace Brackwater {

class MoneyUI : public PoolObject {
public:
    Engine::Ref<Engine::RectTransform> rectTransform;

    const Engine::Ref<Engine::RectTransform>& RectTransform() const { return rectTransform; }

    static void RegisterFields(Engine::Fields<MoneyUI>& fields);
};

} // namespace Brackwater
