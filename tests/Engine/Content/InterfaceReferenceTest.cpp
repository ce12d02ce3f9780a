/*
 * Checks that a content reference typed as an interface resolves to a component that implements
 * it. The test writes two templates to a scratch folder, loads the first, instantiates it and
 * calls through the reference. It then expects the second to be refused, since the object it names
 * has no implementer. The component types have to be registered before either load.
 */
#include <gtest/gtest.h>

#include <string>

#include "ContentTestTypes.h"
#include "Engine/Content/ContentLoader.h"
#include "Harness/TestScene.h"

using namespace Engine;

namespace InterfaceTest {

// An interface a content reference may name: a component implementing it satisfies the reference.
class IAimable {
public:
    virtual ~IAimable() = default;
    virtual int Priority() const = 0;
};
class Target : public Component, public IAimable {
public:
    int priority = 0;
    int Priority() const override { return priority; }
    static void RegisterFields(Fields<Target>& f) { f.Field("priority", &Target::priority); }
};
class Aimer : public Component {
public:
    Ref<IAimable> aim;
    static void RegisterFields(Fields<Aimer>& f) { f.Field("aim", &Aimer::aim); }
};

void RegisterTypes() {
    ContentRegistry::Component<Target>();
    ContentRegistry::Component<Aimer>();
}

} // namespace InterfaceTest

using namespace InterfaceTest;

TEST(ContentInterfaces, AReferenceNamingAnInterfaceFindsItsImplementer) {
    RegisterTypes();
    ContentTest::ScratchContent content;
    content.Write("templates/Range.json", R"({"name": "Range", "children": [
        {"name": "Dummy", "components": [{"type": "InterfaceTest.Target", "fields": {"priority": 4}}]},
        {"name": "Gun", "components": [{"type": "InterfaceTest.Aimer", "fields": {"aim": "Dummy"}}]}]})");
    content.Write("templates/Miss.json", R"({"name": "Miss", "children": [{"name": "Dummy"},
        {"name": "Gun", "components": [{"type": "InterfaceTest.Aimer", "fields": {"aim": "Dummy"}}]}]})");
    ContentLoader loader(content.Path());
    Testing::TestScene scene;
    SceneObject& range = scene.Instantiate(*loader.LoadTemplate("Range"));
    Aimer& gun = *range.GetTransform().Find("Gun")->GetSceneObject().GetComponent<Aimer>();
    ASSERT_TRUE(gun.aim);
    // Target has two bases, so its IAimable part may lie at another address than its Component
    // part. The virtual call returns the authored 4 only if the reference was converted to the
    // interface rather than reinterpreted.
    EXPECT_EQ(gun.aim->Priority(), 4);
    try {
        loader.LoadTemplate("Miss");
        FAIL() << "a reference to an object without the interface loaded";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("IAimable"), std::string::npos) << e.what();
    }
}
