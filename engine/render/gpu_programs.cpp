/*
 * Builds the two GLSL programs the renderer draws with and holds the small GL calls that its frame
 * pass and the picture cache both use. Each program joins a version header to a shared stage body,
 * is compiled and linked, and ends up in a GpuProgram with its uniform locations. The attribute
 * slots are fixed at link time, so one vertex layout serves both programs. Drawing then expects
 * the caller to have bound a program and the vertex and index buffers.
 */
#include "engine/render/gpu_programs.h"

#include <cstddef>
#include <vector>

#include "engine/render/draw_batch.h"
#include "engine/render/frame_builder.h"
#include "engine/render/gl_api.h"

namespace engine {
namespace {

// The stage bodies are shared; these headers map them onto each GLSL version.
constexpr const char* kCoreVertex = "#version 330 core\n#define ATTRIBUTE in\n#define VARYING out\n";
// The core profile has no gl_FragColor, so this header declares its own output and FRAG_COLOR
// names whichever one the version offers.
constexpr const char* kCoreFragment =
    "#version 330 core\n#define VARYING in\n#define SAMPLE texture\nout vec4 fragColor;\n#define FRAG_COLOR "
    "fragColor\n";
constexpr const char* kLegacyVertex = "#version 120\n#define ATTRIBUTE attribute\n#define VARYING varying\n";
constexpr const char* kLegacyFragment =
    "#version 120\n#define VARYING varying\n#define SAMPLE texture2D\n#define FRAG_COLOR gl_FragColor\n";

// uView scales first and then offsets: with a scale of 0.01 and an offset of -1, position 0 lands
// on clip -1 and position 200 on clip 1.
constexpr const char* kVertexBody = R"(
ATTRIBUTE vec2 aPosition;
ATTRIBUTE vec2 aUv;
ATTRIBUTE vec4 aColor;
uniform vec4 uView;
VARYING vec2 vUv;
VARYING vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition * uView.xy + uView.zw, 0.0, 1.0);
}
)";

constexpr const char* kSpriteBody = R"(
uniform sampler2D uTexture;
VARYING vec2 vUv;
VARYING vec4 vColor;
void main() {
    FRAG_COLOR = SAMPLE(uTexture, vUv) * vColor;
}
)";

// Discarding keeps a fragment from reaching the stencil. With a cutoff of 0.5 in the vertex alpha,
// a texel of alpha 0.4 leaves no mark and one of exactly 0.5 does.
constexpr const char* kMaskBody = R"(
uniform sampler2D uTexture;
VARYING vec2 vUv;
VARYING vec4 vColor;
void main() {
    if (SAMPLE(uTexture, vUv).a < vColor.a) discard;
    FRAG_COLOR = vec4(0.0);
}
)";

// Returns 0 on failure, with the driver's log in error and the shader already deleted. The header
// has to be the first string, since GLSL wants #version ahead of any other code.
uint32_t Compile(const GlApi& gl, GLenum stage, const char* header, const char* body, std::string& error) {
    GLuint shader = gl.CreateShader(stage);
    const char* sources[] = {header, body};
    gl.ShaderSource(shader, 2, sources, nullptr);
    gl.CompileShader(shader);
    GLint ok = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed char, so the text is terminated even when the driver reports a log
        // length of 0.
        std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
        gl.GetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

// Fills out only after a successful link; each failure path deletes what it had created, so the
// caller has nothing to release.
bool Link(const GlApi& gl, bool legacy, const char* fragmentBody, GpuProgram& out, std::string& error) {
    uint32_t vs = Compile(gl, GL_VERTEX_SHADER, legacy ? kLegacyVertex : kCoreVertex, kVertexBody, error);
    if (!vs) return false;
    uint32_t fs =
        Compile(gl, GL_FRAGMENT_SHADER, legacy ? kLegacyFragment : kCoreFragment, fragmentBody, error);
    if (!fs) {
        gl.DeleteShader(vs);
        return false;
    }
    GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vs);
    gl.AttachShader(program, fs);
    // Slot bindings take effect at the next link, so they must come before LinkProgram; set later,
    // the attributes could sit in slots SetVertexLayout does not fill.
    gl.BindAttribLocation(program, kAttribPosition, "aPosition");
    gl.BindAttribLocation(program, kAttribUv, "aUv");
    gl.BindAttribLocation(program, kAttribColor, "aColor");
    gl.LinkProgram(program);
    // GL keeps an attached shader alive until its program goes, so both can be let go here whether
    // or not the link worked.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
        gl.GetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string("shader link: ") + log.data();
        gl.DeleteProgram(program);
        return false;
    }
    out.id = program;
    out.view = gl.GetUniformLocation(program, "uView");
    out.texture = gl.GetUniformLocation(program, "uTexture");
    gl.UseProgram(program);
    // Uniform1i writes to the program in use, hence the bind around it. Unit 0 is the unit the
    // renderer keeps active.
    gl.Uniform1i(out.texture, 0);
    gl.UseProgram(0);
    return true;
}

}  // namespace

bool GpuPrograms::Create(const GlApi& gl, bool legacy, std::string& error) {
    // Stops at the first failure. If only the mask program fails, the sprite program stays built
    // until Destroy.
    return Link(gl, legacy, kSpriteBody, sprite, error) && Link(gl, legacy, kMaskBody, mask, error);
}

// Clearing each entry makes a second call harmless, and programs that were never built are skipped
// because their id is 0.
void GpuPrograms::Destroy(const GlApi& gl) {
    for (GpuProgram* p : {&sprite, &mask})
        if (p->id) {
            gl.DeleteProgram(p->id);
            *p = {};
        }
}

void DrawBatchTriangles(const GlApi& gl, const DrawBatch& b, uint32_t& boundTexture) {
    if (b.texture != boundTexture) {
        gl.BindTexture(GL_TEXTURE_2D, b.texture);
        boundTexture = b.texture;
    }
    // The offset is in bytes, not indices: a batch whose firstIndex is 6 starts at byte 24.
    gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                    reinterpret_cast<const void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
}

void SetVertexLayout(const GlApi& gl) {
    gl.VertexAttribPointer(kAttribPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                           reinterpret_cast<const void*>(offsetof(Vertex, x)));
    gl.VertexAttribPointer(kAttribUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                           reinterpret_cast<const void*>(offsetof(Vertex, u)));
    // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
    gl.VertexAttribPointer(kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                           reinterpret_cast<const void*>(offsetof(Vertex, r)));
}

}  // namespace engine
