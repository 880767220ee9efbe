/*
 * Owns one offscreen framebuffer with its colour and depth-stencil buffers, and copies its pixels
 * to memory or to the window. Resize has to succeed before the other calls have anything to work
 * on; when it fails, no buffers are left and the size is 0x0. The GL context must be current for
 * each call that reaches GL, and for the destructor while buffers exist.
 */
#include "engine/render/render_target.h"

#include <cstring>

#include "engine/render/gl_api.h"

namespace engine {

RenderTarget::~RenderTarget() { Release(); }

void RenderTarget::Release() {
    if (framebuffer) gl.DeleteFramebuffers(1, &framebuffer);
    if (colour) gl.DeleteRenderbuffers(1, &colour);
    if (depthStencil) gl.DeleteRenderbuffers(1, &depthStencil);
    framebuffer = colour = depthStencil = 0;
    width = height = 0;
}

bool RenderTarget::Resize(int w, int h, std::string& error) {
    // The framebuffer test matters for 0x0, which would otherwise match the released state and
    // count as success.
    if (w == width && h == height && framebuffer) return true;
    // The old buffers go first, so a failure does not fall back to them; the caller has to ask for
    // the old size again.
    Release();
    if (w <= 0 || h <= 0) {
        error = "the output size " + std::to_string(w) + "x" + std::to_string(h) + " is empty";
        return false;
    }
    GLint limit = 0;
    // Compared up front because RenderbufferStorage returns nothing; asking for too much would
    // only raise a GL error.
    gl.GetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &limit);
    if (w > limit || h > limit) {
        error = "the output size " + std::to_string(w) + "x" + std::to_string(h) +
                " is over the driver's limit of " + std::to_string(limit);
        return false;
    }
    gl.GenFramebuffers(1, &framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.GenRenderbuffers(1, &colour);
    gl.BindRenderbuffer(GL_RENDERBUFFER, colour);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    gl.GenRenderbuffers(1, &depthStencil);
    gl.BindRenderbuffer(GL_RENDERBUFFER, depthStencil);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    // Attached to both points rather than GL_DEPTH_STENCIL_ATTACHMENT, which
    // a 2.1 context with the framebuffer extension may not know.
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    GLenum status = gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "the framebuffer is incomplete (status " + std::to_string(status) + ")";
        Release();
        return false;
    }
    // Set only once the framebuffer is complete, so a non-zero size means there is one to draw
    // into.
    width = w;
    height = h;
    return true;
}

void RenderTarget::Bind() const {
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.Viewport(0, 0, width, height);
}

void RenderTarget::Read(Image& out) {
    out.width = width;
    out.height = height;
    const size_t row = static_cast<size_t>(width) * 4;
    out.rgba.resize(row * static_cast<size_t>(height));
    rows.resize(out.rgba.size());
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // RGBA rows are a multiple of 4 bytes long, so this alignment adds no padding and the rows sit
    // exactly `row` bytes apart.
    gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's rows run from the bottom.
    for (int y = 0; y < height; ++y)
        std::memcpy(&out.rgba[static_cast<size_t>(y) * row], &rows[static_cast<size_t>(height - 1 - y) * row],
                    row);
}

Rgba8 RenderTarget::ReadPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    uint8_t p[4] = {};
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
    // Turns a row from the top into one from the bottom: at height 1920, y = 0 reads GL's row
    // 1919.
    gl.ReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

void RenderTarget::BlitToWindow(int windowWidth, int windowHeight) const {
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl.BlitFramebuffer(0, 0, width, height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                       (windowWidth == width && windowHeight == height) ? GL_NEAREST : GL_LINEAR);
    // GL_FRAMEBUFFER sets the read and draw bindings together, which ends the split made above.
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

}  // namespace engine
