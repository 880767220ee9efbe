/*
 * Builds audio sources from a JSON template to check that the fields reach them, and that a clip
 * that cannot be found is reported while parsing. The audio components are registered first, the
 * template is parsed against the fixture's content folder, and the result is instantiated in the
 * fixture's world. The outcome is then read both from the sources and from the list of voices the
 * audio system is playing.
 */
#include "engine/audio/audio_components.h"

#include <gtest/gtest.h>

#include "audio_test_fixture.h"
#include "engine/core/component_registry.h"
#include "engine/core/template.h"

namespace engine {
namespace {

using Templates = testing::SilentAudioTest;

TEST_F(Templates, AudioSourceFieldsComeFromTemplates) {
    ComponentRegistry registry;
    RegisterAudioComponents(registry);
    std::vector<ContentError> errors;
    auto level = ParseTemplate(registry, R"({"objects": [{"name": "Level", "components": [
        {"type": "AudioSource", "fields": {"clip": "sfx/erase.wav", "volume": 0.25, "loop": true,
                                           "mute": false, "playOnAwake": true}},
        {"type": "AudioSource", "fields": {"clip": "sfx/click.wav", "mute": true}}]}]})",
                               "levels/level.json", folder.Root(), errors);
    // The error list may be empty even on failure, so it is checked before its first entry is
    // printed.
    ASSERT_TRUE(level) << (errors.empty() ? "" : errors[0].ToString());

    GameObject* root = Instantiate(world, *level);
    auto sources = root->GetComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_TRUE(sources[0]->IsPlaying()) << "fields are set before the source wakes";
    // Only the first source asks to play on awake, so two sources give one voice.
    ASSERT_EQ(audio->Voices().size(), 1u);
    EXPECT_EQ(audio->Voices()[0].clip, "sfx/erase.wav");
    EXPECT_FLOAT_EQ(audio->Voices()[0].volume, 0.25f);
    EXPECT_TRUE(audio->Voices()[0].loop);
    EXPECT_FALSE(sources[1]->IsPlaying());
    EXPECT_TRUE(sources[1]->Mute());
    // The second source leaves out loop and volume; an omitted loop must come out as false.
    EXPECT_FALSE(sources[1]->Loop());
    EXPECT_EQ(sources[1]->ClipPath(), "sfx/click.wav");

    // The list is reused, so it is emptied to let the count below speak for the second parse
    // alone.
    errors.clear();
    EXPECT_FALSE(ParseTemplate(registry, R"({"objects": [{"name": "L", "components": [
        {"type": "AudioSource", "fields": {"clip": "sfx/typo.wav"}}]}]})",
                               "levels/bad.json", folder.Root(), errors));
    // A single wrong field must give a single error, and its text has to name both the template
    // file and the field.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].ToString().find("levels/bad.json"), std::string::npos);
    EXPECT_NE(errors[0].ToString().find("clip"), std::string::npos);
}

}  // namespace
}  // namespace engine
