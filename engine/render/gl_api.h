/*
 * Keeps the function table as two macro lists whose rows are expanded several times: into the
 * members of GlApi, into the lookups in Load and, for the required list, into its null checks. A
 * new function therefore needs one new row and no other edit here or in Load. Load needs a current
 * context and looks up both lists before it checks anything, so when it returns false the table
 * may be partly filled. A missing optional function does not make it fail; its pointer stays null
 * and has to be tested before the call.
 */
#pragma once
// The OpenGL entry points the renderer uses, loaded from the current context
// through SDL. Kept in an object (one per renderer) rather than as globals so
// two worlds with two contexts never call through each other's pointers.
#include <SDL2/SDL_opengl.h>

#include <string>

namespace engine {

// name in this table, GL name, pointer type
// clang-format off
#define RUBOUT_GL_REQUIRED(X)                                                              \
    X(GetString, glGetString, decltype(&::glGetString))                                   \
    X(GetIntegerv, glGetIntegerv, decltype(&::glGetIntegerv))                             \
    X(GetError, glGetError, decltype(&::glGetError))                                      \
    X(Viewport, glViewport, decltype(&::glViewport))                                      \
    X(Scissor, glScissor, decltype(&::glScissor))                                         \
    X(ClearColor, glClearColor, decltype(&::glClearColor))                                \
    X(ClearStencil, glClearStencil, decltype(&::glClearStencil))                          \
    X(Clear, glClear, decltype(&::glClear))                                               \
    X(Enable, glEnable, decltype(&::glEnable))                                            \
    X(Disable, glDisable, decltype(&::glDisable))                                         \
    X(BlendFunc, glBlendFunc, decltype(&::glBlendFunc))                                   \
    X(ColorMask, glColorMask, decltype(&::glColorMask))                                   \
    X(StencilFunc, glStencilFunc, decltype(&::glStencilFunc))                             \
    X(StencilOp, glStencilOp, decltype(&::glStencilOp))                                   \
    X(StencilMask, glStencilMask, decltype(&::glStencilMask))                             \
    X(ReadPixels, glReadPixels, decltype(&::glReadPixels))                                \
    X(PixelStorei, glPixelStorei, decltype(&::glPixelStorei))                             \
    X(GenTextures, glGenTextures, decltype(&::glGenTextures))                             \
    X(DeleteTextures, glDeleteTextures, decltype(&::glDeleteTextures))                    \
    X(BindTexture, glBindTexture, decltype(&::glBindTexture))                             \
    X(TexImage2D, glTexImage2D, decltype(&::glTexImage2D))                                \
    X(TexSubImage2D, glTexSubImage2D, decltype(&::glTexSubImage2D))                       \
    X(TexParameteri, glTexParameteri, decltype(&::glTexParameteri))                       \
    X(DrawElements, glDrawElements, decltype(&::glDrawElements))                          \
    X(Finish, glFinish, decltype(&::glFinish))                                            \
    X(ActiveTexture, glActiveTexture, PFNGLACTIVETEXTUREPROC)                             \
    X(GenerateMipmap, glGenerateMipmap, PFNGLGENERATEMIPMAPPROC)                          \
    X(GenBuffers, glGenBuffers, PFNGLGENBUFFERSPROC)                                      \
    X(DeleteBuffers, glDeleteBuffers, PFNGLDELETEBUFFERSPROC)                             \
    X(BindBuffer, glBindBuffer, PFNGLBINDBUFFERPROC)                                      \
    X(BufferData, glBufferData, PFNGLBUFFERDATAPROC)                                      \
    X(BufferSubData, glBufferSubData, PFNGLBUFFERSUBDATAPROC)                             \
    X(EnableVertexAttribArray, glEnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC) \
    X(VertexAttribPointer, glVertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC)           \
    X(CreateShader, glCreateShader, PFNGLCREATESHADERPROC)                                \
    X(ShaderSource, glShaderSource, PFNGLSHADERSOURCEPROC)                                \
    X(CompileShader, glCompileShader, PFNGLCOMPILESHADERPROC)                             \
    X(GetShaderiv, glGetShaderiv, PFNGLGETSHADERIVPROC)                                   \
    X(GetShaderInfoLog, glGetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC)                    \
    X(DeleteShader, glDeleteShader, PFNGLDELETESHADERPROC)                                \
    X(CreateProgram, glCreateProgram, PFNGLCREATEPROGRAMPROC)                             \
    X(AttachShader, glAttachShader, PFNGLATTACHSHADERPROC)                                \
    X(BindAttribLocation, glBindAttribLocation, PFNGLBINDATTRIBLOCATIONPROC)              \
    X(LinkProgram, glLinkProgram, PFNGLLINKPROGRAMPROC)                                   \
    X(GetProgramiv, glGetProgramiv, PFNGLGETPROGRAMIVPROC)                                \
    X(GetProgramInfoLog, glGetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC)                 \
    X(DeleteProgram, glDeleteProgram, PFNGLDELETEPROGRAMPROC)                             \
    X(UseProgram, glUseProgram, PFNGLUSEPROGRAMPROC)                                      \
    X(GetUniformLocation, glGetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC)              \
    X(Uniform1i, glUniform1i, PFNGLUNIFORM1IPROC)                                         \
    X(Uniform4f, glUniform4f, PFNGLUNIFORM4FPROC)                                         \
    X(GenFramebuffers, glGenFramebuffers, PFNGLGENFRAMEBUFFERSPROC)                       \
    X(DeleteFramebuffers, glDeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC)              \
    X(BindFramebuffer, glBindFramebuffer, PFNGLBINDFRAMEBUFFERPROC)                       \
    X(CheckFramebufferStatus, glCheckFramebufferStatus, PFNGLCHECKFRAMEBUFFERSTATUSPROC)  \
    X(GenRenderbuffers, glGenRenderbuffers, PFNGLGENRENDERBUFFERSPROC)                    \
    X(DeleteRenderbuffers, glDeleteRenderbuffers, PFNGLDELETERENDERBUFFERSPROC)           \
    X(BindRenderbuffer, glBindRenderbuffer, PFNGLBINDRENDERBUFFERPROC)                    \
    X(RenderbufferStorage, glRenderbufferStorage, PFNGLRENDERBUFFERSTORAGEPROC)           \
    X(FramebufferRenderbuffer, glFramebufferRenderbuffer, PFNGLFRAMEBUFFERRENDERBUFFERPROC)  \
    X(FramebufferTexture2D, glFramebufferTexture2D, PFNGLFRAMEBUFFERTEXTURE2DPROC)

// Missing from a plain 2.1 context; the renderer copes without them.
#define RUBOUT_GL_OPTIONAL(X)                                                  \
    X(GenVertexArrays, glGenVertexArrays, PFNGLGENVERTEXARRAYSPROC)           \
    X(DeleteVertexArrays, glDeleteVertexArrays, PFNGLDELETEVERTEXARRAYSPROC)  \
    X(BindVertexArray, glBindVertexArray, PFNGLBINDVERTEXARRAYPROC)           \
    X(BlitFramebuffer, glBlitFramebuffer, PFNGLBLITFRAMEBUFFERPROC)           \
    X(FenceSync, glFenceSync, PFNGLFENCESYNCPROC)                             \
    X(ClientWaitSync, glClientWaitSync, PFNGLCLIENTWAITSYNCPROC)              \
    X(DeleteSync, glDeleteSync, PFNGLDELETESYNCPROC)
// clang-format on

struct GlApi {
// Turns a row into a member: X(Clear, glClear, decltype(&::glClear)) becomes a pointer named Clear
// with the type of glClear, starting as null. The GL name is not used here, but the parameter must
// stay because each row passes three arguments. The semicolon is part of the macro, which is why
// the expansions below have none.
#define RUBOUT_GL_MEMBER(name, glName, type) type name = nullptr;
    // Both lists expand into the same struct, so a name may appear in only one of them, and only
    // once. Until Load has run the pointers are null and must not be called. The struct holds
    // plain addresses and owns no GL objects: destroying it frees nothing, and a copy calls the
    // same functions.
    RUBOUT_GL_REQUIRED(RUBOUT_GL_MEMBER)
    RUBOUT_GL_OPTIONAL(RUBOUT_GL_MEMBER)
#undef RUBOUT_GL_MEMBER

    // Loads every entry point from the current context. Returns false and
    // names the first required one that is missing.
    bool Load(std::string& error);
};

}  // namespace engine
