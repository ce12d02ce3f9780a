// The shipped screens as a player meets them on a phone-sized window: the shop panel reads and covers what
// lies under it, the settings fold never covers its own button, and the weapon wheel hint stays off the
// play button and the character.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Brackwater/Manager/ActionMode.h"
#include "Brackwater/Manager/GameManager.h"
#include "Brackwater/RegisterTypes.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Transform.h"
#include "Engine/Input/Pointer.h"
#include "Engine/Registry/EngineTypes.h"
#include "Engine/Render/Camera.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Joystick.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Engine/UI/UISystem.h"
#include "Harness/TestScene.h"
#include "ShippedSceneFixture.h"
#include "Tarnfield/RegisterTypes.h"
#include "Tarnfield/Shop/ShopManager.h"

namespace {

using Engine::Rect;
using Engine::Vector2;
using Tarnfield::Shop::ShopManager;

// Edges touching is not overlapping: neighbouring controls share an edge.
bool Overlap(const Rect& a, const Rect& b) {
    return a.min.x < b.Max().x && b.min.x < a.Max().x && a.min.y < b.Max().y && b.min.y < a.Max().y;
}

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.min.x >= outer.min.x - 0.01f && inner.min.y >= outer.min.y - 0.01f &&
           inner.Max().x <= outer.Max().x + 0.01f && inner.Max().y <= outer.Max().y + 0.01f;
}

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

nlohmann::json ReadJson(const std::string& file) {
    std::ifstream in(std::string(TARNFIELD_CONTENT_DIR) + "/" + file);
    return nlohmann::json::parse(in);
}

class ShippedScreens : public Testing::ShippedSceneFixture {
protected:
    ShippedScreens() : ShippedSceneFixture(540, 960) {}

    // The shipped scene, its first frame, and the level's entrance fade cleared.
    void Start() {
        ShippedSceneFixture::Start();
        scene.Run(1.2f, 50);
    }

    Engine::SceneObject& Object(const std::string& path) {
        Engine::SceneObject* object = scene.Find(path);
        if (!object) throw std::runtime_error("no " + path);
        return *object;
    }

    // An object's rectangle on the screen, in pixels with y up.
    Rect ScreenRect(const std::string& path) {
        auto corners = Object(path).GetComponent<Engine::RectTransform>()->WorldCorners();
        Vector2 lo(corners[0]), hi(corners[0]);
        for (const auto& c : corners) {
            lo = glm::min(lo, Vector2(c));
            hi = glm::max(hi, Vector2(c));
        }
        return {lo, hi - lo};
    }

    // The name of what a press at `point` lands on; "none" when nothing catches it.
    std::string HitAt(Vector2 point) {
        auto hit = scene.GetSystem<Engine::UISystem>().Raycast(point);
        return hit ? hit->Name() : "none";
    }

    // The centre and four points just inside the corners of a rectangle.
    static std::vector<Vector2> PointsOn(const Rect& r) {
        const Vector2 inset = r.size * 0.1f;
        return {r.Center(),
                r.min + inset,
                r.Max() - inset,
                {r.min.x + inset.x, r.Max().y - inset.y},
                {r.Max().x - inset.x, r.min.y + inset.y}};
    }

    bool InAction() { return scene.FindFirst<Brackwater::Manager::ActionMode>()->IsActive(); }
};

} // namespace

// The priced buttons write their price into the first label they find: on every shop button that is the
// price line, and the name line keeps the authored name (a weapon's own display name).
TEST_F(ShippedScreens, EveryShopButtonShowsItsNameAndItsPrice) {
    scene.Prefs().SetInt("com.brackwater.coinCount", 37);
    Start();
    int buttons = 0;
    const nlohmann::json authored = ReadJson("scene.json");
    for (const auto& screen : authored["objects"][0]["children"]) {
        if (screen["name"] != "ShopPanel") continue;
        for (const auto& child : screen["children"]) {
            const auto& components = child["components"];
            auto priced = std::find_if(components.begin(), components.end(), [](const auto& c) {
                const std::string type = c["type"];
                return type.rfind("Tarnfield.Shop.Buy", 0) == 0;
            });
            if (priced == components.end()) continue;
            ++buttons;
            const std::string path = "Canvas/ShopPanel/" + child["name"].get<std::string>();
            SCOPED_TRACE(path);
            const auto fields = priced->value("fields", nlohmann::json::object());
            const int price = fields.value("price", 10);
            const std::string name = Object(path + "/Name").GetComponent<Engine::Text>()->text;
            EXPECT_EQ(Object(path + "/Price").GetComponent<Engine::Text>()->text, std::to_string(price));
            EXPECT_FALSE(name.empty());
            EXPECT_TRUE(std::any_of(name.begin(), name.end(), [](char c) { return std::isalpha(c); }))
                << name;
            if (fields.contains("weaponData")) {
                const auto weapon = ReadJson("assets/" + fields["weaponData"].get<std::string>() + ".json");
                EXPECT_EQ(name, Upper(weapon["fields"]["buttonInfo"]["name"].get<std::string>()));
            }
            // Both lines stay readable where they are drawn: on the button, one above the other.
            const Rect face = ScreenRect(path), nameLine = ScreenRect(path + "/Name"),
                       priceLine = ScreenRect(path + "/Price");
            EXPECT_TRUE(Inside(nameLine, face) && Inside(priceLine, face));
            EXPECT_FALSE(Overlap(nameLine, priceLine));
        }
    }
    EXPECT_EQ(buttons, 6);
    EXPECT_EQ(Object("Canvas/ShopPanel/Coins/Label").GetComponent<Engine::Text>()->text, "37")
        << "the panel covers the game screen's counter, so it shows the count itself";
}

// With the shop up, the panel's opaque backdrop covers the whole screen and everything drawn after it is
// the panel's own: nothing of the home screen, the game screen or the joystick shows through, and presses
// where PLAY and the joystick are do nothing.
TEST_F(ShippedScreens, TheShopPanelHidesTheHomeScreenAndTakesItsPresses) {
    Start();
    const Rect play = ScreenRect("Canvas/HomeUI/ActionButton");
    ASSERT_EQ(HitAt(play.Center()), "ActionButton") << "PLAY is pressable before the shop opens";
    ShopManager::Instance()->Activate();
    scene.Step(Step);
    ASSERT_TRUE(Object("Canvas/ShopPanel").ActiveSelf());
    ASSERT_TRUE(Object("Canvas/HomeUI").ActiveSelf()) << "the home screen is still up under the panel";

    auto backdrop = Object("Canvas/ShopPanel").GetComponent<Engine::Image>();
    ASSERT_TRUE(backdrop);
    EXPECT_FLOAT_EQ(backdrop->color.a, 1.0f);
    EXPECT_TRUE(Inside({{0, 0}, {540, 960}}, ScreenRect("Canvas/ShopPanel")));
    std::vector<Engine::UIDrawItem> drawn;
    scene.GetSystem<Engine::UISystem>().BuildDrawList(drawn);
    auto at = std::find_if(drawn.begin(), drawn.end(),
                           [&](const Engine::UIDrawItem& item) { return item.graphic == backdrop.Get(); });
    ASSERT_NE(at, drawn.end());
    const Engine::Transform& panel = Object("Canvas/ShopPanel").GetTransform();
    for (auto it = at + 1; it != drawn.end(); ++it) {
        if (!it->screenSpace) continue; // the health bars over heads belong to the 3D view
        const Engine::Transform* t = &it->graphic->GetTransform();
        while (t && t != &panel)
            t = t->Parent();
        EXPECT_TRUE(t) << it->graphic->GetSceneObject().Name() << " is drawn over the shop panel";
    }

    for (Vector2 point : PointsOn(play)) {
        EXPECT_NE(HitAt(point), "ActionButton");
        Tap(point);
    }
    Engine::Pointer::Feed(true, {270, 200}); // the joystick area, under the panel
    scene.Step(Step);
    EXPECT_FALSE(Brackwater::Manager::GameManager::Joystick()->Touched());
    Engine::Pointer::Feed(false, {270, 200});
    scene.Run(1.5f, 50); // longer than the fade a PLAY press would start
    EXPECT_FALSE(InAction());
    EXPECT_TRUE(Object("Canvas/HomeUI").ActiveSelf());
    EXPECT_TRUE(Object("Canvas/ShopPanel").ActiveSelf()) << "only its exit button closes it";
}

// The settings fold at rest in both of its states, and as play begins. Folded, the panel sits in the top
// bar beside the level label, over none of the field, with the help button tucked under the fold button;
// unfolded, the help button hangs below it. The fold button takes every press on it either way.
TEST_F(ShippedScreens, TheSettingsFoldNeverCoversItsOwnButton) {
    Start();
    const std::string panel = "Canvas/GameUI/Settings";
    const Rect bar = ScreenRect("Canvas/GameUI/LevelText");
    const Rect topBar{{0, bar.min.y}, {540, 960 - bar.min.y}};
    for (bool folded : {true, false, true}) {
        SCOPED_TRACE(folded ? "folded" : "unfolded");
        const Rect fold = ScreenRect(panel + "/SettingsButton"), help = ScreenRect(panel + "/HelpButton");
        for (Vector2 point : PointsOn(fold))
            EXPECT_EQ(HitAt(point), "SettingsButton") << point.x << ", " << point.y;
        if (folded) {
            EXPECT_TRUE(Inside(help, fold)) << "the help button is tucked under the fold button";
            EXPECT_TRUE(Inside(ScreenRect(panel), topBar));
            EXPECT_TRUE(Inside(fold, topBar));
        } else {
            EXPECT_FALSE(Overlap(help, fold));
            EXPECT_EQ(HitAt(help.Center()), "HelpButton");
            EXPECT_TRUE(Inside(help, {{0, 0}, {540, 960}}));
        }
        Tap(fold.Center());
        scene.Run(0.4f, 50); // the fold takes 0.25 s
    }

    // Left unfolded on the home screen, it folds away as play begins.
    ASSERT_GT(ScreenRect(panel).size.y, ScreenRect(panel + "/SettingsButton").size.y * 1.5f);
    Tap(ScreenRect("Canvas/HomeUI/ActionButton").Center());
    ASSERT_TRUE(scene.RunUntil([&] { return InAction(); }, 1.0f, 50));
    scene.Run(0.4f, 50);
    EXPECT_TRUE(Inside(ScreenRect(panel), topBar));
    EXPECT_TRUE(Inside(ScreenRect(panel + "/HelpButton"), ScreenRect(panel + "/SettingsButton")));
}

// The pulsing weapon wheel hint, at its largest, lies clear of PLAY and below the character, on the home
// screen and in play, on a short and a tall phone.
TEST_F(ShippedScreens, TheWheelHintCoversNeitherPlayNorTheCharacter) {
    struct Size {
        int width, height;
    };
    for (Size size : {Size{540, 960}, Size{412, 915}, Size{1080, 2340}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        Testing::TestScene fresh;
        Engine::Screen::SetSize(size.width, size.height);
        fresh.Load(*loader.LoadScene("scene.json"));
        fresh.Step(Step);
        fresh.Run(1.2f, 50);
        auto rectOf = [&](const std::string& path) {
            auto corners = fresh.Find(path)->GetComponent<Engine::RectTransform>()->WorldCorners();
            const Vector2 lo = glm::min(Vector2(corners[0]), Vector2(corners[2]));
            const Vector2 hi = glm::max(Vector2(corners[0]), Vector2(corners[2]));
            return Rect{lo, hi - lo};
        };
        ASSERT_TRUE(fresh.Find("Canvas/WeaponMenuHint")->ActiveSelf()) << "a first run shows the hint";
        // The pulse grows the hint to 1.25 times about its centre.
        Rect hint = rectOf("Canvas/WeaponMenuHint");
        const Vector2 base = hint.size / fresh.Find("Canvas/WeaponMenuHint")->GetTransform().LocalScale().x;
        hint = {hint.Center() - base * 0.625f, base * 1.25f};
        const Rect play = rectOf("Canvas/HomeUI/ActionButton");
        EXPECT_FALSE(Overlap(hint, play));
        EXPECT_GE(hint.min.y, 0.0f) << "on the screen";

        auto feet = [&] {
            return Engine::Camera::Main()->WorldToScreenPoint(
                fresh.Find("Player")->GetTransform().Position());
        };
        EXPECT_LT(hint.Max().y, feet().y) << "on the home screen";
        Engine::Pointer::Feed(true, play.Center());
        fresh.Step(Step);
        Engine::Pointer::Feed(false, play.Center());
        fresh.Run(1.5f, 50);
        ASSERT_TRUE(fresh.FindFirst<Brackwater::Manager::ActionMode>()->IsActive());
        ASSERT_TRUE(fresh.Find("Canvas/WeaponMenuHint")->ActiveSelf());
        EXPECT_LT(hint.Max().y, feet().y) << "in play";
    }
}
