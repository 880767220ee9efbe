#pragma once
// The UI's input module: turns the engine's pointer into taps on widgets,
// and the window's typing into edits of the focused input field. It runs
// at the start of each frame (add it after Input, so it sees the frame's
// pointer; UiInputOf adds it when the first canvas appears).
//
// A press goes to the topmost raycast target under the pointer: canvases
// from the highest sortingOrder down, and in each the graphics from the
// last drawn back; inactive and disabled graphics, those with
// raycastTarget off and those scaled to nothing are not hit. The widget that takes it is the nearest
// Selectable at or above the graphic's object; a graphic with none takes
// the tap itself (a panel behind a popup stops taps reaching the game's
// buttons behind it). A release over the widget that was pressed clicks it;
// dragging off and back on before releasing still clicks, releasing
// elsewhere does not.
//
// The game's own touch handling (the eraser) reads Input directly; it asks
// PointerOverUi() to leave alone a touch that landed on the UI.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/subsystem.h"
#include "engine/input/text_input_event.h"

namespace engine::ui {

class Canvas;
class Graphic;
class InputField;
class Selectable;

class UiInput final : public Subsystem {
  public:
    struct Hit {
        Graphic* graphic = nullptr;    // the topmost raycast target, or null
        Selectable* target = nullptr;  // the widget that takes the tap, or null
    };

    explicit UiInput(World& world);
    ~UiInput() override;

    // What a tap at a point (output pixels, origin top left as Input has
    // it) lands on, by the last layout.
    Hit Raycast(Vec2 screenPosition) const;
    // Where a finger would press `widget`: the centre of its topmost picture
    // that takes taps, in screen pixels, by the last layout. None when no
    // such picture of it is on screen.
    std::optional<Vec2> PressPointOf(const Selectable& widget) const;
    // Lays every canvas out again. A frame lays them out when something
    // first asks where the UI is (a press, a drag, a release, a raycast),
    // so a frame nobody touches lays out nothing for input.
    void UpdateLayouts();

    // Whether the current press landed on a raycast target: from the frame
    // of the press to the frame of its release, both included.
    bool PointerOverUi() const { return pressOnUi; }
    Selectable* Pressed() const { return pressed.Get(); }

    InputField* Focused() const { return focused.Get(); }
    // Null ends the current edit. The field losing the focus tells its
    // onEndEdit listeners, unless `endEdit` is false (the edit was dropped).
    void SetFocus(InputField* field, bool endEdit = true);
    // Typing for the focused field; applied at the start of the next frame.
    void InjectText(TextInputEvent event);

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    size_t CanvasCount() const { return canvases.size(); }

    void BeginFrame(World& world) override;

  private:
    void Down(World& world, Vec2 position);
    void Drag(World& world, Vec2 position);
    void Up(World& world, Vec2 position);
    Vec2 ToOutput(Vec2 screenPosition) const;
    void LayOutIfStale() const;

    std::vector<Canvas*> canvases;         // enabled ones
    mutable std::vector<Canvas*> byOrder;  // topmost first, rebuilt with each layout
    mutable bool layoutStale = true;       // since the frame began
    uint64_t nextStamp = 1;
    Ref<Selectable> pressed;
    bool pressOnUi = false;
    Vec2 lastAt;  // the pointer at the end of the last frame
    Ref<InputField> focused;
    // Shared with the renderer's text callback, which may outlive this.
    std::shared_ptr<std::vector<TextInputEvent>> typed;
    std::vector<TextInputEvent> applying;
    bool hooked = false;
    World& world;
};

// The world's UI input module, added on first use.
UiInput& UiInputOf(World& world);

}  // namespace engine::ui
