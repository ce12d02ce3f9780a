#include <gtest/gtest.h>
#include <stdexcept>

#include "Engine/Services/Haptics.h"
#include "ServicesTestSupport.h"

namespace {

using Engine::HapticKind;
using Engine::Haptics;

class HapticsTest : public testing::Test {
protected:
    void SetUp() override { Haptics::ClearRecord(); }
    void TearDown() override {
        Haptics::SetBackend({});
        Haptics::ClearRecord();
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
    EXPECT_EQ(Haptics::Played(), std::vector<HapticKind>{HapticKind::Success});
}

TEST_F(HapticsTest, AFailingBackendIsLoggedOnceAndPlayingGoesOn) {
    Haptics::SetBackend([](HapticKind) { throw std::runtime_error("the vibration motor is gone"); });
    EXPECT_NO_THROW(Haptics::Play(HapticKind::MediumImpact));
    EXPECT_NO_THROW(Haptics::Play(HapticKind::RigidImpact));
    EXPECT_EQ(Haptics::Played().size(), 2u);
    auto errors = _log.Of(Engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("MediumImpact"), std::string::npos);
    EXPECT_NE(errors[0].message.find("the vibration motor is gone"), std::string::npos);
}

} // namespace
