#pragma once
// Draws an object and everything under it as one picture (see
// engine/render/picture.h): for a group that seldom changes but has many
// parts, like an ad's strip, one draw call a frame instead of one for each
// texture it uses. It looks the same, and it takes taps as before; what
// changes in it (a text, a sprite, a colour, a place) shows the frame it
// changes. A group inside another group is drawn as part of the outer one.
#include "engine/core/component.h"
#include "engine/render/picture.h"

namespace engine::ui {

class PictureGroup : public Component {
  public:
    // Times the group was drawn into its picture, for tests.
    uint64_t Renders() const { return picture.Renders(); }

  private:
    friend class Canvas;
    Picture picture;
};

}  // namespace engine::ui
