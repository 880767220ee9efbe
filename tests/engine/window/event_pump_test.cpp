// The OS's events as the window loop reads them: the first finger to the
// world's Input in output pixels, background and quit reported once, F12
// to a screenshot.
#include "engine/window/event_pump.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "render_fixture.h"

namespace engine::test {
namespace {

// Puts made-up SDL events on SDL's own queue, has the pump read them with Poll, and checks what
// comes out: pointer state in Input, background callbacks, the quit result or a saved picture.
// Pointer checks run a frame after Poll, because Input shows the new state from then on.
// Screenshots go to a temporary folder that is removed after each test. The last test does without
// the fixture, to poll a world that has no open display.
class WindowEventsTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        pump = &world.AddSubsystem<EventPump>(EventPumpOptions{.screenshotFolder = folder});
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // SDL copies the event, so a local one will do. It returns 1 when queued and 0 when a filter
    // drops it, so anything but 1 is a failure.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // x and y are fractions of the window, from 0 to 1, as SDL reports touches.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    void Key(SDL_Keycode key, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.repeat = repeat ? 1 : 0;
        Push(e);
    }
    size_t Screenshots() const {
        // directory_iterator throws on a missing folder, so that case is counted as no pictures.
        if (!std::filesystem::exists(folder)) return 0;
        size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            n += entry.path().extension() == ".png" ? 1 : 0;
        return n;
    }

    // The process id keeps test processes running side by side out of each other's folder.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("rubout_pump_" + std::to_string(::getpid()));
    EventPump* pump = nullptr;
};

TEST_F(WindowEventsTest, FirstFingerReachesInputInOutputPixels) {
    auto& input = world.AddSubsystem<Input>();
    Frame();
    EXPECT_EQ(input.ScreenSize(), (Vec2{270, 480})) << "input learns the output size";

    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);  // a second finger is ignored
    EXPECT_FALSE(pump->Poll(world));
    Frame();
    EXPECT_TRUE(input.PointerDown());
    // Half of 270 is 135 and a quarter of 480 is 120. Finger 8 would have given (243, 432).
    EXPECT_EQ(input.PointerPosition(), (Vec2{135, 120}));

    Finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f);
    // Finger 7 moves to 0.6 x 270 = 162 and 0.5 x 480 = 240. Finger 8 moved first and must leave
    // no trace.
    Finger(SDL_FINGERMOTION, 7, 0.6f, 0.5f);
    pump->Poll(world);
    Frame();
    EXPECT_TRUE(input.PointerHeld());
    EXPECT_EQ(input.PointerPosition(), (Vec2{162, 240}));
    ASSERT_EQ(camera->ScreenToWorld(input.PointerPosition()).y, 0) << "the middle row is the camera's height";

    Finger(SDL_FINGERUP, 8, 0.1f, 0.1f);
    pump->Poll(world);
    Frame();
    EXPECT_TRUE(input.PointerHeld()) << "the other finger lifting changes nothing";
    Finger(SDL_FINGERUP, 7, 0.6f, 0.5f);
    pump->Poll(world);
    Frame();
    EXPECT_TRUE(input.PointerUp());
    EXPECT_FALSE(input.PointerHeld());
}

TEST_F(WindowEventsTest, BackgroundIsReportedOnceEachWay) {
    std::vector<bool> calls;
    pump->onBackground = [&](bool background) { calls.push_back(background); };
    // Two events tell of the same change, but only one call may follow. The way back below is
    // paired likewise.
    SDL_Event e{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    Push(e);
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;  // the same going-away, seen by the window
    Push(e);
    pump->Poll(world);
    e = {};
    e.type = SDL_APP_DIDENTERFOREGROUND;
    Push(e);
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    Push(e);
    pump->Poll(world);
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

TEST_F(WindowEventsTest, QuitIsReported) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
    EXPECT_TRUE(pump->Poll(world));
    // Quit is returned by the poll that reads it and not remembered: the second finds nothing new.
    EXPECT_FALSE(pump->Poll(world));
}

TEST_F(WindowEventsTest, F12SavesTheLastFrameIntoTheScreenshotFolderOncePerPress) {
    std::filesystem::create_directories(folder);
    // There has to be a drawn frame before the key is pressed, since that is the picture saved.
    // The file is written during Poll, so no frame follows it.
    Frame();
    Key(SDLK_F12);
    Key(SDLK_F12, /*repeat=*/true);  // held down: still one picture
    pump->Poll(world);
    EXPECT_EQ(Screenshots(), 1u);
}

TEST(EventPumpTest, WithoutAnOpenDisplayThereIsNothingToRead) {
    World world;
    auto& pump = world.AddSubsystem<EventPump>();
    EXPECT_FALSE(pump.Poll(world)) << "no renderer at all";
    world.AddSubsystem<Renderer>(SmallHeadless());
    EXPECT_FALSE(pump.Poll(world)) << "a renderer that was never opened";
}

}  // namespace
}  // namespace engine::test
