// Base of every pooled object (bullets, coins, flying interface coins): switched on when spawned, and when
// returned switched off and put back under the pooler.
#pragma once

#include <string>

#include "Engine/Core/Component.h"

namespace Brackwater {

namespace Manager {
class ObjectPooler;
}

class PoolObject : public Engine::Component {
public:
    // Switches the object on.
    virtual void Activate();
    // Switches the object off, puts it at its current parent's position with identity world rotation and
    // moves it under the pooler, keeping that world position.
    virtual void Deactivate();

protected:
    PoolObject() = default;

private:
    friend class Manager::ObjectPooler;
    // The tag of the pool that made this copy, so that its return is counted there; empty for an object
    // no pool made.
    std::string _poolTag;
};

} // namespace Brackwater
