// A soft round shadow on the ground under a character: the RenderSystem lays a dark disc at the object's
// world position, which for a character root is the point it stands on, while the component is active
// and enabled. No light is involved; the disc is all the shadow there is.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Render/RenderFrame.h"

namespace Engine {

template <class T> class Fields;

class BlobShadow : public Component {
public:
    // Authored fields, for the content loader: "radius", "opacity", "groundOffset".
    static void RegisterFields(Fields<BlobShadow>& fields);

    float radius = 0.5f;  // metres, where the disc has faded to nothing
    float opacity = 0.5f; // darkness at the centre, 0..1
    // Lifts the disc above the object's position so it does not flicker into the ground it lies on.
    float groundOffset = 0.02f;

    // The disc this frame draws.
    ShadowDraw Draw() const;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Engine
