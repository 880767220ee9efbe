// The game the content tools run: it plays from memory and leaves nothing on disk.
#include "app/tool_game.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "engine/content/content_root.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/store/key_value_store.h"
#include "platform/services.h"
#include "test_folders.h"

namespace rubout::app {
namespace {

using test::TempDir;

// Points the temporary folder of everything in this process somewhere new.
class TempFolderOverride {
  public:
    explicit TempFolderOverride(const test::fs::path& to) {
        if (const char* old = getenv("TMPDIR")) previous = old;
        setenv("TMPDIR", to.c_str(), 1);
    }
    ~TempFolderOverride() {
        if (previous)
            setenv("TMPDIR", previous->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

  private:
    std::optional<std::string> previous;
};

TEST(ToolGame, PlaysFromAStoreInMemoryAndWritesNoFile) {
    TempDir temp;
    TempFolderOverride redirect(temp.Path());
    engine::log::SetStderrEnabled(false);
    engine::log::Capture capture;
    {
        ToolGame run(engine::ContentRoot(), 1);
        ASSERT_TRUE(run.Ready()) << run.problem;
        EXPECT_TRUE(run.game()->store().IsInMemory());
        EXPECT_GT(run.game()->store().GetInt("CurrentLevel", -1), -1) << "first-run keys are there to read";
        // What the verifier judges by is still recorded, in memory.
        auto* services = run.world().GetSubsystem<platform::Services>();
        ASSERT_TRUE(services);
        EXPECT_FALSE(services->analytics().Events().empty());
        for (int i = 0; i < 60; ++i) run.world().Frame();
        EXPECT_TRUE(test::fs::is_empty(temp.Path())) << "nothing is written while it runs";
    }
    engine::log::SetStderrEnabled(true);
    EXPECT_TRUE(test::fs::is_empty(temp.Path()));
    EXPECT_FALSE(capture.HasFragment(engine::log::Level::Error, "progress will not be kept"));
}

}  // namespace
}  // namespace rubout::app
