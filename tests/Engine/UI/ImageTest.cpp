#include "UIFixture.h"

using namespace Engine;

TEST(Image, FillAmountStaysWithinZeroToOne) {
    Testing::TestScene scene;
    auto& image = scene.CreateObject("Bar").AddComponent<Image>();
    const std::pair<float, float> cases[] = {{0.3f, 0.3f}, {-0.5f, 0.0f}, {1.7f, 1.0f},
                                             {0.0f, 0.0f}, {1.0f, 1.0f},  {std::nanf(""), 0.0f}};
    for (auto [given, kept] : cases) {
        image.SetFillAmount(given);
        EXPECT_FLOAT_EQ(image.FillAmount(), kept) << "given " << given;
    }
}

TEST(Image, AFilledImageShowsItsFillFromTheLeft) {
    Testing::TestScene scene;
    auto& image = scene.CreateObject("Bar").AddComponent<Image>();
    image.SetFillAmount(0.25f);
    Rect full{{-100, -10}, {200, 20}};
    EXPECT_FLOAT_EQ(image.VisiblePart(full).size.x, 200) << "a simple image ignores its fill";
    image.type = ImageType::Filled;
    Rect part = image.VisiblePart(full);
    EXPECT_EQ(part.min, full.min);
    EXPECT_FLOAT_EQ(part.size.x, 50);
    EXPECT_FLOAT_EQ(part.size.y, 20);
}
