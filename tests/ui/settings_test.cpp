// The settings popup: the slide-in, the toggle by the settings button, the
// switches with their icons, pick-level's visibility and the way home.
#include "tests/ui/ui_test_support.h"

namespace ui_test {
namespace {

// The tests press the HUD's settings button and read three results: the panel's vertical offset,
// the popup's own active flag and ui->playing, which is false while the popup is open.
class SettingsTest : public UiTest {
  protected:
    // 444 is the offset of a closed or just opened panel, 0 its resting place.
    float Offset() const { return settings->Pop->OffsetMin().y; }
    // No frame runs after the tap, so the caller sees the popup open with its panel still at the
    // starting offset.
    void Open() {
        Frames(1);
        hud->settings[0]->Tap();
    }
};

TEST_F(SettingsTest, SlidesFromBelowIntoPlaceWithinATenthOfASecond) {
    BuildAndStart();
    Open();
    ASSERT_TRUE(Shown(&settings->gameObject()));
    EXPECT_FLOAT_EQ(Offset(), 444);
    EXPECT_FALSE(ui->playing);

    std::vector<float> seen;
    for (int frame = 0; frame < 6; ++frame) {  // 6 frames of 1/60 s: 0.1 s
        Frames(1);
        seen.push_back(Offset());
    }
    EXPECT_FLOAT_EQ(seen.back(), 0);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i], seen[i - 1]);
    EXPECT_GT(seen.front(), 0) << "it moves in steps, not at once";
    Frames(10);
    EXPECT_FLOAT_EQ(Offset(), 0) << "and stops in place";
}

TEST_F(SettingsTest, ClosingMidSlidePutsThePanelBackAtOnceForGood) {
    BuildAndStart();
    Open();
    // Two of the six frames leave the panel part of the way, which the asserts confirm before the
    // close is tried.
    Frames(2);
    ASSERT_GT(Offset(), 0);
    ASSERT_LT(Offset(), 444);

    Frames(1);
    settings->closeSetting->Tap();
    EXPECT_FLOAT_EQ(Offset(), 444);
    EXPECT_FALSE(Shown(&settings->gameObject()));
    EXPECT_TRUE(ui->playing);
    // A slide still running after the close would pull the offset from 444 towards 0 in these
    // frames.
    Frames(10);
    EXPECT_FLOAT_EQ(Offset(), 444);
}

TEST_F(SettingsTest, TheSettingsButtonAgainClosesThem) {
    BuildAndStart();
    Open();
    ASSERT_TRUE(settings->show);
    hud->settings[0]->Tap();
    EXPECT_FALSE(Shown(&settings->gameObject()));
    EXPECT_FALSE(settings->show);
    EXPECT_TRUE(ui->playing);

    hud->settings[0]->Tap();
    EXPECT_TRUE(Shown(&settings->gameObject())) << "and a third press opens them again";
}

TEST_F(SettingsTest, SettingsWaitWhileThePhysicsPhaseRuns) {
    BuildAndStart();
    Frames(1);
    // With canInteract false the press is ignored: nothing opens and ui->playing stays true.
    ui->canInteract = false;
    hud->settings[0]->Tap();
    EXPECT_FALSE(Shown(&settings->gameObject()));
    EXPECT_TRUE(ui->playing);
}

TEST_F(SettingsTest, SwitchesFlipTheStoredSettingAndDimTheirIcon) {
    BuildAndStart();
    Open();
    ASSERT_FLOAT_EQ(settings->Sound->color.a, 1);

    // ToggleBtn picks the switch by number: 1 is sound, 2 music, 3 vibration. An icon at alpha 0.5
    // means off, and flipping sound leaves the music icon at 1.
    settings->ToggleBtn(1);
    EXPECT_FALSE(pref->Sound());
    EXPECT_FLOAT_EQ(settings->Sound->color.a, 0.5f);
    EXPECT_FLOAT_EQ(settings->Music->color.a, 1);

    settings->ToggleBtn(2);
    // A missing key would read as -999, so 0 proves that the switch wrote its value to the store.
    EXPECT_EQ(StoredInt("Music"), 0);
    EXPECT_FLOAT_EQ(settings->Music->color.a, 0.5f);
    settings->ToggleBtn(2);
    EXPECT_EQ(StoredInt("Music"), 1);

    settings->ToggleBtn(3);
    EXPECT_FALSE(pref->Vibration());
    // Switching off gives no pulse, so the single entry of 100 below comes from switching on.
    EXPECT_TRUE(pulses.empty());
    settings->ToggleBtn(3);
    EXPECT_TRUE(pref->Vibration());
    EXPECT_EQ(pulses, std::vector<int>{100}) << "turning vibration on shows what it does";
    EXPECT_FLOAT_EQ(settings->Vibrate->color.a, 1);
}

TEST_F(SettingsTest, PickLevelShowsOnlyWhenTheStoreOffersIt) {
    BuildAndStart();
    Open();
    EXPECT_FALSE(Shown(settings->pickLevel));
    hud->settings[0]->Tap();

    // Changed while the popup is closed; the next opening picks the flag up.
    pref->PickLevel = true;
    hud->settings[0]->Tap();
    EXPECT_TRUE(Shown(settings->pickLevel));
    hud->settings[0]->Tap();
    // Closing clears the object's own flag too, not just that of the popup above it.
    EXPECT_FALSE(Shown(settings->pickLevel));
}

TEST_F(SettingsTest, LanguageButtonClosesSettingsAndOpensNothing) {
    BuildAndStart();
    Open();
    settings->OpenLanguage();
    EXPECT_FALSE(Shown(&settings->gameObject()));
    EXPECT_FALSE(Shown(&chapters->gameObject()));
    EXPECT_FALSE(Shown(&noti->gameObject()));
    EXPECT_FALSE(Shown(&reward->gameObject()));
    EXPECT_FLOAT_EQ(Offset(), 444);
}

TEST_F(SettingsTest, HomeButtonGoesToTheMainMenuWithEverythingClosed) {
    BuildAndStart();
    Open();
    settings->OpenMainMenu();
    EXPECT_TRUE(Shown(&menu->gameObject()));
    EXPECT_FALSE(Shown(&hud->gameObject()));
    EXPECT_FALSE(Shown(&settings->gameObject()));
    EXPECT_EQ(pref->CurrentMode, GameMode::None);
}

TEST_F(SettingsTest, SupportButtonLeavesThroughTheGameForThePolicyPage) {
    BuildAndStart({.store = [](PrefManager& p) { p.PrivacyPolicyLink = "https://example.com/privacy"; }});
    engine::ui::Button* support = nullptr;
    {
        engine::World::ActivationBatch batch(world());
        support = Button("Support", &settings->gameObject());
        settings->supBtn = {support};
    }
    // OutFromRate is static and outlives the test, so it is cleared here to give the check a known
    // start and again at the end for later tests.
    RateManager::OutFromRate = false;
    Open();
    Frames(1);
    support->Tap();
    EXPECT_TRUE(RateManager::OutFromRate);
    EXPECT_FALSE(capture.HasFragment(engine::log::Level::Warning, "no PrivacyPolicyLink"));
    RateManager::OutFromRate = false;
}

}  // namespace
}  // namespace ui_test
