#pragma once
// The textures pictures are kept in (see Picture), each with the
// framebuffer that draws into it. Needs the renderer's context current.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/picture.h"

namespace engine {

struct GlApi;
struct GpuProgram;

class PictureCache {
  public:
    explicit PictureCache(const GlApi& gl) : gl(gl) {}
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // The texture for the picture's size, made or resized as needed; 0 when
    // the driver cannot draw into one (the group is then drawn directly).
    uint32_t Prepare(const std::shared_ptr<Picture::State>& picture);
    // Draws the picture's content into its texture, through `sprite` with
    // the vertex and index buffers bound. Leaves its framebuffer bound.
    // Returns the draw calls it made.
    size_t Render(Picture::State& picture, const GpuProgram& sprite);
    // Frees the textures of pictures whose owner is gone.
    void Sweep();
    size_t Count() const { return held.size(); }

  private:
    void Free(Picture::State& picture);

    const GlApi& gl;
    // Every picture with a texture; an owner gone leaves the only reference here.
    std::vector<std::shared_ptr<Picture::State>> held;
};

}  // namespace engine
