#include <gtest/gtest.h>

#include <string>

#include "ContentTestTypes.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Core/Requires.h"
#include "Harness/TestScene.h"

using namespace Engine;

namespace CompanionTest {

class Rig : public Component {
public:
    // This default is what the case that does not list a Rig expects to find.
    float mass = 1;
    static void RegisterFields(Fields<Rig>& f) { f.Field("mass", &Rig::mass); }
};
// Not registered for content: only ever added as a companion.
class Pose : public Component {};
class Wrapper : public Component {
public:
    using Requires = Engine::Requires<Rig, Pose>;
    Ref<Pose> pose;
    static void RegisterFields(Fields<Wrapper>& f) { f.Field("pose", &Wrapper::pose); }
};

void RegisterTypes() {
    ContentRegistry::Component<Rig>();
    ContentRegistry::Component<Wrapper>();
}

std::string Kinds(const SceneObject& object) {
    std::string text;
    for (const auto& c : object.Components()) {
        std::string name = c->FullTypeName();
        if (!text.empty()) text += ' ';
        text += name.substr(name.rfind('.') + 1);
    }
    return text;
}

} // namespace CompanionTest

using namespace CompanionTest;

TEST(ContentCompanions, TheCopyHasThemOnceBeforeWhatNeedsThemAndKeepsTheListedFields) {
    RegisterTypes();
    // The path "." means the object itself, so the field points at a Pose that the template never
    // lists.
    const std::string wrapper = R"({"type": "CompanionTest.Wrapper", "fields": {"pose": "."}})";
    const std::string rig = R"({"type": "CompanionTest.Rig", "fields": {"mass": 5}})";
    struct Case {
        const char* what;
        std::string components;
        float mass;
    };
    const Case cases[] = {
        {"implied only", wrapper, 1},
        {"listed after", wrapper + ", " + rig, 5},
        {"listed before", rig + ", " + wrapper, 5},
    };
    for (const Case& c : cases) {
        ContentTest::ScratchContent content;
        content.Write("templates/Player.json", R"({"name": "Player", "components": [)" + c.components + "]}");
        ContentLoader loader(content.Path());
        // The reference to the implied Pose and a root asked to carry the implied Rig are not refused.
        TemplateRef<Rig> player;
        ASSERT_NO_THROW(player = loader.LoadTemplate<Rig>("Player")) << c.what;
        Testing::TestScene scene;
        SceneObject& copy = scene.Instantiate(player)->GetSceneObject();
        // The same text for all three cases: a Rig listed after the Wrapper still comes before it,
        // and none appears twice.
        EXPECT_EQ(Kinds(copy), "Transform Rig Pose Wrapper") << c.what;
        EXPECT_FLOAT_EQ(copy.GetComponent<Rig>()->mass, c.mass) << c.what;
        EXPECT_EQ(copy.GetComponent<Wrapper>()->pose.Get(), copy.GetComponent<Pose>().Get()) << c.what;
    }
}
