#include <gtest/gtest.h>
#include <stdexcept>

#include "Engine/Services/Haptics.h"
#include "Engine/Services/Vibration.h"
#include "ServicesTestSupport.h"

namespace {

using Engine::HapticKind;
using Engine::Haptics;

class HapticsTest : public testing::Test {
protected:
    void SetUp() override { Haptics::ClearRecord(); }
    void TearDown() override {
        Haptics::SetBackend({});
        Haptics::StopRecord();
    }
    ServicesTest::LogRecorder _log;
};

TEST_F(HapticsTest, EveryPlayIsRecordedAndPassedToTheBackendInOrder) {
    std::vector<HapticKind> felt;
    Haptics::SetBackend([&felt](HapticKind kind) { felt.push_back(kind); });
    const std::vector<HapticKind> sequence = {HapticKind::Selection, HapticKind::HeavyImpact,
                                              HapticKind::Selection, HapticKind::Failure,
                                              HapticKind::SoftImpact};
    for (HapticKind kind : sequence)
        Haptics::Play(kind);
    EXPECT_EQ(Haptics::Played(), sequence);
    EXPECT_EQ(felt, sequence);
    Haptics::ClearRecord();
    Haptics::Play(HapticKind::Success);
    // Only the new cue is left; the five earlier ones would still be in front of it if clearing
    // had failed.
    EXPECT_EQ(Haptics::Played(), std::vector<HapticKind>{HapticKind::Success});
}

TEST_F(HapticsTest, AFailingBackendIsLoggedOnceAndPlayingGoesOn) {
    Haptics::SetBackend([](HapticKind) { throw std::runtime_error("the vibration motor is gone"); });
    EXPECT_NO_THROW(Haptics::Play(HapticKind::MediumImpact));
    EXPECT_NO_THROW(Haptics::Play(HapticKind::RigidImpact));
    // The backend threw on both plays, yet both are in the record.
    EXPECT_EQ(Haptics::Played().size(), 2u);
    auto errors = _log.Of(Engine::LogLevel::Error);
    // Two throws give one error, and it names the first kind played, MediumImpact, not
    // RigidImpact.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("MediumImpact"), std::string::npos);
    EXPECT_NE(errors[0].message.find("the vibration motor is gone"), std::string::npos);
}

// A real run asks for no record: a level of shots is felt through the backend, and nothing is kept.
TEST(HapticsInARealRun, EveryShotIsFeltAndNoneIsKept) {
    Haptics::StopRecord(); // as a run that never asked for a record
    long felt = 0;
    Haptics::SetBackend([&felt](HapticKind) { ++felt; });
    for (int shot = 0; shot < 100000; ++shot)
        Haptics::Play(shot % 2 ? HapticKind::LightImpact : HapticKind::MediumImpact);
    Haptics::SetBackend({});
    EXPECT_EQ(felt, 100000);
    EXPECT_TRUE(Haptics::Played().empty()) << Haptics::Played().size() << " requests kept";
    EXPECT_EQ(Haptics::Played().capacity(), 0u);
}

// A phone tells cues apart by length alone: every kind vibrates, heavier impacts and graver notifications
// last longer, and a selection tick is the shortest of all.
TEST(Vibration, EveryKindHasALengthThatGrowsWithItsWeight) {
    using Engine::Vibration;
    const HapticKind all[] = {HapticKind::Selection,   HapticKind::Success,     HapticKind::Warning,
                              HapticKind::Failure,     HapticKind::LightImpact, HapticKind::MediumImpact,
                              HapticKind::HeavyImpact, HapticKind::RigidImpact, HapticKind::SoftImpact};
    for (HapticKind kind : all) {
        EXPECT_GT(Vibration::Milliseconds(kind), 0) << Engine::HapticKindName(kind);
        EXPECT_LE(Vibration::Milliseconds(kind), 100) << Engine::HapticKindName(kind) << " is felt as a buzz";
        if (kind != HapticKind::Selection) {
            EXPECT_LT(Vibration::Milliseconds(HapticKind::Selection), Vibration::Milliseconds(kind))
                << Engine::HapticKindName(kind);
        }
    }
    // Lengths must rise strictly inside a row; the rows are not compared with each other.
    const std::vector<HapticKind> rising[] = {
        {HapticKind::LightImpact, HapticKind::MediumImpact, HapticKind::HeavyImpact},
        {HapticKind::SoftImpact, HapticKind::RigidImpact},
        {HapticKind::Success, HapticKind::Warning, HapticKind::Failure},
    };
    for (const auto& row : rising)
        for (size_t i = 1; i < row.size(); ++i)
            EXPECT_LT(Vibration::Milliseconds(row[i - 1]), Vibration::Milliseconds(row[i]))
                << Engine::HapticKindName(row[i - 1]) << " before " << Engine::HapticKindName(row[i]);
    // A value that is no HapticKind gives 0, which the loop above rules out for the real kinds.
    EXPECT_EQ(Vibration::Milliseconds(static_cast<HapticKind>(99)), 0);
}

} // namespace
