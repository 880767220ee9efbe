/*
 * Keeps one texture and framebuffer for each picture and redraws a picture's stored geometry into
 * them. Prepare makes the texture or matches it to the picture's size, Render fills it, and Sweep
 * frees those whose owner has gone. The held list shares ownership of the state with the Picture
 * handle, and that shared count is how an abandoned picture is noticed.
 */
#include "engine/render/picture_cache.h"

#include <algorithm>

#include "engine/render/gl_api.h"
#include "engine/render/gpu_programs.h"

namespace engine {

PictureCache::~PictureCache() {
    for (const auto& p : held) Free(*p);
}

// Releases only the GL objects and resets the fields that describe them. The entry in held stays,
// so callers that go on using the list remove it themselves.
void PictureCache::Free(Picture::State& p) {
    if (p.framebuffer) gl.DeleteFramebuffers(1, &p.framebuffer);
    if (p.texture) gl.DeleteTextures(1, &p.texture);
    p.framebuffer = p.texture = 0;
    p.textureWidth = p.textureHeight = 0;
    p.tracked = false;
}

uint32_t PictureCache::Prepare(const std::shared_ptr<Picture::State>& picture) {
    Picture::State& p = *picture;
    if (p.unusable || p.width <= 0 || p.height <= 0) return 0;
    // A texture of the right size is returned as it is, with its pixels and nextFrame untouched,
    // so its content can be shown again.
    if (p.texture && p.textureWidth == p.width && p.textureHeight == p.height) return p.texture;
    if (!p.texture) {
        gl.GenTextures(1, &p.texture);
        gl.GenFramebuffers(1, &p.framebuffer);
    }
    gl.BindTexture(GL_TEXTURE_2D, p.texture);
    // Shown pixel for pixel where it was drawn, so no filtering blurs it.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.BindFramebuffer(GL_FRAMEBUFFER, p.framebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, p.texture, 0);
    const bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!p.tracked) {
        held.push_back(picture);
        p.tracked = true;
    }
    if (!complete) {
        Free(p);
        p.unusable = true;
        // The state was listed just above, so it is taken out again; unusable makes later calls
        // return 0 at once.
        held.erase(std::remove(held.begin(), held.end(), picture), held.end());
        return 0;
    }
    p.textureWidth = p.width;
    p.textureHeight = p.height;
    // Made fresh: drawn into before it is shown.
    p.nextFrame = 0;
    return p.texture;
}

size_t PictureCache::Render(Picture::State& p, const GpuProgram& sprite) {
    gl.BindFramebuffer(GL_FRAMEBUFFER, p.framebuffer);
    gl.Viewport(0, 0, p.width, p.height);
    gl.ClearColor(0, 0, 0, 0);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    const float w = static_cast<float>(p.width), h = static_cast<float>(p.height);
    // Maps the covered output pixels onto the whole texture. With x = 100 and width = 200 the
    // scale is 0.01 and the offset -2, so pixel 100 goes to clip -1 and pixel 300 to clip 1.
    gl.Uniform4f(sprite.view, 2 / w, 2 / h, -1 - 2 * static_cast<float>(p.x) / w,
                 -1 - 2 * static_cast<float>(p.y) / h);
    const auto bytes = [](const auto& v) { return static_cast<GLsizeiptr>(v.size() * sizeof(v[0])); };
    gl.BufferData(GL_ARRAY_BUFFER, bytes(p.vertices), p.vertices.data(), GL_STREAM_DRAW);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, bytes(p.indices), p.indices.data(), GL_STREAM_DRAW);
    // Matches no texture in use, so the first batch binds its own whatever was bound before.
    uint32_t bound = UINT32_MAX;
    for (const DrawBatch& b : p.batches) DrawBatchTriangles(gl, b, bound);
    ++p.renders;
    return p.batches.size();
}

void PictureCache::Sweep() {
    for (size_t i = 0; i < held.size();) {
        // A count of 1 means the list holds the last reference, so nobody can show this picture
        // again.
        if (held[i].use_count() == 1) {
            Free(*held[i]);
            // The last entry fills the gap, and i stays put so that the moved entry is examined
            // too.
            held[i] = std::move(held.back());
            held.pop_back();
        } else {
            ++i;
        }
    }
}

}  // namespace engine
