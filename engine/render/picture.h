#pragma once
// A part of the overlay kept drawn in a texture of its own and shown from
// it: a group of UI that seldom changes but has many parts (an ad's strip:
// a background, a picture, labels, a button) costs the frame one draw call
// instead of one for each texture it uses.
//
// The owner keeps the handle and, each frame, wraps what the group adds in
// FrameBuilder::BeginPicture / EndPicture. The builder compares that with
// what the picture holds; the renderer draws it into the texture again only
// when it differs (a text, a sprite, a colour, a place), when a label under
// it changed its pixels, or when the picture was not shown the frame
// before. The texture is let go once the handle is gone.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/draw_batch.h"

namespace engine {

class Picture {
  public:
    Picture() : state(std::make_shared<State>()) {}
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Times its content was drawn into its texture.
    uint64_t Renders() const { return state->renders; }

    // What the renderer keeps; it outlives the handle only until the
    // renderer notices and frees the texture.
    struct State {
        // The group as last drawn into the texture: output pixels, indices
        // from the first vertex, batches from the first index.
        std::vector<Vertex> vertices;
        std::vector<uint32_t> indices;
        std::vector<DrawBatch> batches;
        int x = 0, y = 0, width = 0, height = 0;  // the output pixels the texture covers
        uint32_t texture = 0, framebuffer = 0;
        int textureWidth = 0, textureHeight = 0;
        // The frame that may show it again as it is: the one after it was
        // last shown (0: none, it must be drawn into its texture first).
        uint64_t nextFrame = 0;
        uint64_t renders = 0;
        bool tracked = false;   // listed with the renderer, which frees it
        bool unusable = false;  // the driver could not draw into a texture: drawn directly
    };
    const std::shared_ptr<State>& Shared() const { return state; }

  private:
    std::shared_ptr<State> state;
};

}  // namespace engine
