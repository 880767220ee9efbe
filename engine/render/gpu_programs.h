#pragma once
// The two shader programs: sprites (texture times vertex colour) and masks
// (write the stencil where the texture's alpha reaches the mask's cutoff,
// which rides in the vertex colour's alpha).
#include <cstdint>
#include <string>

namespace engine {

struct GlApi;

// Vertex attribute slots, shared by both programs and the vertex layout.
enum : uint32_t { kAttribPosition = 0, kAttribUv = 1, kAttribColor = 2 };

// Points the three slots at the fields of a Vertex in the bound array
// buffer. A vertex array object keeps this once set; without one (GL 2.1)
// it is global state, set again before each upload.
void SetVertexLayout(const GlApi& gl);

struct DrawBatch;
// Draws a batch's triangles from the bound index buffer, with its texture
// unless `boundTexture` already holds it (and then updates it).
void DrawBatchTriangles(const GlApi& gl, const DrawBatch& batch, uint32_t& boundTexture);

struct GpuProgram {
    uint32_t id = 0;
    int view = -1;  // vec4: scale.xy, offset.zw from world to clip space
    int texture = -1;
};

class GpuPrograms {
  public:
    // `legacy` builds GLSL 1.20 for a 2.1 context, else GLSL 3.30 core.
    bool Create(const GlApi& gl, bool legacy, std::string& error);
    void Destroy(const GlApi& gl);

    GpuProgram sprite;
    GpuProgram mask;
};

}  // namespace engine
