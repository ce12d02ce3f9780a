/*
 * Resolves slash-separated paths, either to live objects of a copy or to nodes of a template. Both
 * lookups feed the segments to a lambda that moves a current pointer one level down by name; the
 * first match wins, and a missing name makes the result null.
 */
#include "Engine/Core/Template.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"

namespace Engine {

namespace {
// Splits "A/B/C" lazily; empty segments are skipped.
template <class F> void ForEachSegment(std::string_view path, F&& f) {
    size_t start = 0;
    // For "A//B" this yields A and B: the empty segment has end equal to start and is not passed
    // on.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) f(path.substr(start, end - start));
        start = end + 1;
    }
}
} // namespace

SceneObject* CopyContext::FindObject(std::string_view path) const {
    if (path.empty() || path == ".") return _root;
    SceneObject* current = _root;
    bool first = true;
    bool missing = false;
    ForEachSegment(path, [&](std::string_view name) {
        if (missing) return;
        // Without a root the first segment picks a top-level object; later segments go through
        // Transform::Find, which passes over children being destroyed.
        if (first && !_root) {
            current = nullptr;
            for (SceneObject* top : _tops)
                if (top->Name() == name) {
                    current = top;
                    break;
                }
        } else {
            Transform* child = current ? current->GetTransform().Find(name) : nullptr;
            current = child ? &child->GetSceneObject() : nullptr;
        }
        first = false;
        if (!current) missing = true;
    });
    return missing ? nullptr : current;
}

const TemplateNode* TemplateNode::FindNode(std::string_view path) const {
    const TemplateNode* current = this;
    if (path.empty() || path == ".") return current;
    ForEachSegment(path, [&](std::string_view name) {
        if (!current) return;
        const TemplateNode* next = nullptr;
        for (const auto& child : current->children)
            if (child.name == name) {
                next = &child;
                break;
            }
        current = next;
    });
    return current;
}

} // namespace Engine
