// The base of every engine object (scene objects, components, assets) and the liveness token that lets a
// Ref notice its object is gone instead of touching freed memory.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace Engine {

// Shared between an object and every Ref to it. The object clears `object` when it is freed.
struct LifeToken {
    class Object* object = nullptr;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // True once Destroy was requested; the object stays usable until the end of the frame.
    bool IsDestroying() const { return _destroying; }

    const std::shared_ptr<LifeToken>& Token() const { return _token; }

protected:
    std::string _name;
    bool _destroying = false;
    friend class Scene;
    friend class SceneObject;

private:
    std::shared_ptr<LifeToken> _token;
};

// Thrown when a dead or empty Ref is dereferenced.
class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const std::string& typeName);
};

} // namespace Engine
