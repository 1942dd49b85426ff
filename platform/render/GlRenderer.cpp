/*
 * Draws a frame through OpenGL: opaque mesh batches first, then the blended meshes and effects in
 * the order the frame lists them, then any screen-space triangles passed to DrawScreen. Draw
 * gathers the model matrices and effect quads of the frame into shared streams before the first
 * draw call, and the draws then pick their part by offset. Meshes are uploaded when first drawn
 * and kept by id until the renderer goes. GL state is shared between the methods, so the order of
 * binds and program switches matters. DrawScreen adds to the statistics that Draw resets, so it
 * belongs after Draw in a frame.
 */
#include "platform/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <chrono>
#include <cstring>

#include "platform/base/Log.h"
#include "platform/render/GlShaders.h"
#include "platform/render/Mesh.h"

namespace mn {

// Position 3, colour 4, corner 2 and shape 1 make 10 floats. Padding or a new field would break
// the match with the attributes set up in Init.
static_assert(sizeof(EffectVertex) == 10 * sizeof(float), "effect vertices are uploaded as they are");
static_assert(sizeof(ScreenVertex) == 8 * sizeof(float), "screen vertices are uploaded as they are");

namespace {

// GL joins the two strings into one source, which puts the version line of the header first, where
// GLSL requires it. On failure the shader is deleted and the compiler's log goes into the error,
// cut to what fits in the buffer.
Result<GLuint> Compile(GLenum kind, const char* header, const char* source, const char* name) {
    const GLuint shader = glCreateShader(kind);
    const char* parts[] = {header, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    return Error{std::string("shader ") + name + " does not compile: " + log};
}

Result<GLuint> Link(bool es, const char* vertex, const char* fragment, const char* name) {
    const char* header = glsl::Header(es);
    auto vs = Compile(GL_VERTEX_SHADER, header, vertex, name);
    if (!vs) return vs.GetError();
    auto fs = Compile(GL_FRAGMENT_SHADER, header, fragment, name);
    if (!fs) {
        glDeleteShader(vs.Value());
        return fs.GetError();
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs.Value());
    glAttachShader(program, fs.Value());
    glLinkProgram(program);
    // A shader attached to a program is only marked for deletion here; GL frees it together with
    // the program. The link failure path below therefore has just the program to delete.
    glDeleteShader(vs.Value());
    glDeleteShader(fs.Value());
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    glDeleteProgram(program);
    return Error{std::string("shader program ") + name + " does not link: " + log};
}

// GL records the pointer in the bound vertex array, together with the buffer bound to
// GL_ARRAY_BUFFER at this moment. Both must be bound before the call.
void Attribute(GLuint index, GLint size, GLsizei stride, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
}

/// Uploads a growing stream: the buffer is replaced each time, so the driver never waits on
/// the previous frame's copy.
void Stream(GLenum target, GLuint buffer, const void* data, size_t bytes) {
    glBindBuffer(target, buffer);
    glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
}

}  // namespace

Result<std::shared_ptr<GlRenderer>> GlRenderer::Create(int width, int height) {
    std::shared_ptr<GlRenderer> renderer(new GlRenderer());
    renderer->SetSize(width, height);
    if (auto r = renderer->Init(); !r) return r.GetError();
    return renderer;
}

// Checks the context before using it, then builds the programs, then the vertex arrays for effects
// and screen triangles. Mesh vertex arrays are left to Upload.
Result<void> GlRenderer::Init() {
    if (glGetString(GL_VERSION) == nullptr) return Error{"OpenGL: no current context"};
    // One code path for both: every call below is in OpenGL 3.3 core and in OpenGL ES 3.0.
    _es = !epoxy_is_desktop_gl();
    const int version = epoxy_gl_version();
    // The version comes as major * 10 + minor: a desktop 3.1 context gives 31, which is below 33,
    // and the message splits it back into "3.1".
    if (version < (_es ? 30 : 33))
        return Error{std::string("OpenGL: version ") + (_es ? "ES 3.0" : "3.3") + " needed, the context has " +
                     std::to_string(version / 10) + "." + std::to_string(version % 10)};
    const std::string versionText = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // An ES context names itself ("OpenGL ES 3.2 Mesa ..."); a desktop one gives the number only.
    _description = (versionText.rfind("OpenGL", 0) == 0 ? "" : "OpenGL ") + versionText + ", " +
                   reinterpret_cast<const char*>(glGetString(GL_RENDERER));

    auto mesh = Link(_es, glsl::MESH_VERTEX, glsl::MESH_FRAGMENT, "mesh");
    if (!mesh) return mesh.GetError();
    auto effect = Link(_es, glsl::EFFECT_VERTEX, glsl::EFFECT_FRAGMENT, "effect");
    if (!effect) return effect.GetError();
    auto screen = Link(_es, glsl::SCREEN_VERTEX, glsl::SCREEN_FRAGMENT, "screen");
    if (!screen) return screen.GetError();

    // Both scene programs use the same names for camera and fog, so UseScene can serve either one.
    // A name that a program lacks gives -1, which GL ignores when the uniform is set.
    for (auto [program, id] : {std::pair{&_meshProgram, mesh.Value()}, std::pair{&_effectProgram, effect.Value()}}) {
        program->id = id;
        program->viewProjection = glGetUniformLocation(id, "uViewProjection");
        program->cameraPosition = glGetUniformLocation(id, "uCameraPosition");
        program->fog = glGetUniformLocation(id, "uFog");
        program->fogColor = glGetUniformLocation(id, "uFogColor");
    }
    _color = glGetUniformLocation(_meshProgram.id, "uColor");
    _emission = glGetUniformLocation(_meshProgram.id, "uEmission");
    _toSun = glGetUniformLocation(_meshProgram.id, "uToSun");
    _sunColor = glGetUniformLocation(_meshProgram.id, "uSunColor");
    _ambient = glGetUniformLocation(_meshProgram.id, "uAmbient");
    _screenProgram = screen.Value();
    _screenSize = glGetUniformLocation(_screenProgram, "uScreenSize");
    _screenTexture = glGetUniformLocation(_screenProgram, "uTexture");

    // The instance buffer gets no vertex array of its own: DrawInstances points the mesh's vertex
    // array into it.
    glGenBuffers(1, &_instanceBuffer);

    glGenVertexArrays(1, &_effectVao);
    glGenBuffers(1, &_effectVertices);
    glGenBuffers(1, &_effectIndices);
    glBindVertexArray(_effectVao);
    glBindBuffer(GL_ARRAY_BUFFER, _effectVertices);
    // The index buffer binding is stored in the vertex array, so the vertex array has to be bound
    // first.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _effectIndices);
    const GLsizei effectStride = sizeof(EffectVertex);
    Attribute(0, 3, effectStride, offsetof(EffectVertex, position));
    Attribute(1, 4, effectStride, offsetof(EffectVertex, color));
    Attribute(2, 2, effectStride, offsetof(EffectVertex, u));
    Attribute(3, 1, effectStride, offsetof(EffectVertex, shape));

    glGenVertexArrays(1, &_screenVao);
    glGenBuffers(1, &_screenVertices);
    glGenBuffers(1, &_screenIndices);
    glBindVertexArray(_screenVao);
    glBindBuffer(GL_ARRAY_BUFFER, _screenVertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _screenIndices);
    const GLsizei screenStride = sizeof(ScreenVertex);
    Attribute(0, 2, screenStride, offsetof(ScreenVertex, x));
    Attribute(1, 2, screenStride, offsetof(ScreenVertex, u));
    Attribute(2, 4, screenStride, offsetof(ScreenVertex, color));
    glBindVertexArray(0);

    // One white texel lets untextured triangles use the screen program unchanged: the sample is 1,
    // so the vertex colour comes through as it is.
    const uint8_t white[4] = {255, 255, 255, 255};
    _white = CreateTexture(1, 1, white);

    if (GLenum e = glGetError(); e != GL_NO_ERROR) return Error{"OpenGL: error " + std::to_string(e) + " while setting up"};
    return {};
}

GlRenderer::~GlRenderer() {
    // The context may already be gone at exit; deleting names then is harmless.
    for (auto& [id, m] : _meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.indices);
    }
    // GL ignores the name 0 in these delete calls, so members that Init did not reach need no
    // test.
    const GLuint buffers[] = {_instanceBuffer, _effectVertices, _effectIndices, _screenVertices, _screenIndices};
    glDeleteBuffers(5, buffers);
    const GLuint arrays[] = {_effectVao, _screenVao};
    glDeleteVertexArrays(2, arrays);
    glDeleteTextures(1, &_white);
    for (GLuint p : {_meshProgram.id, _effectProgram.id, _screenProgram}) glDeleteProgram(p);
}

// The first mesh seen with an id is the one uploaded; later calls with that id return the stored
// buffers without looking at the mesh again. Every position needs a normal at the same index. The
// returned reference stays valid when more meshes are added, since an unordered_map does not move
// its elements.
const GlRenderer::GpuMesh& GlRenderer::Upload(const Mesh& mesh) {
    auto [it, added] = _meshes.try_emplace(mesh.id);
    GpuMesh& gpu = it->second;
    if (!added) return gpu;
    std::vector<float> interleaved;
    interleaved.reserve(mesh.positions.size() * 6);
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vector3 p = mesh.positions[i], n = mesh.normals[i];
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vertices);
    glGenBuffers(1, &gpu.indices);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(interleaved.size() * sizeof(float)), interleaved.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    Attribute(0, 3, 6 * sizeof(float), 0);
    Attribute(1, 3, 6 * sizeof(float), 3 * sizeof(float));
    // The model matrix: four columns per instance, pointed into the instance stream per draw.
    for (GLuint col = 0; col < 4; ++col) {
        glEnableVertexAttribArray(2 + col);
        glVertexAttribDivisor(2 + col, 1);
    }
    glBindVertexArray(0);
    return gpu;
}

// Makes the program current and gives it the frame's camera and fog. glUniform calls write to the
// current program, so the other uniforms of a program can be set only after this.
void GlRenderer::UseScene(const Program& program, const RenderFrame& frame) {
    glUseProgram(program.id);
    glUniformMatrix4fv(program.viewProjection, 1, GL_FALSE, frame.camera.viewProjection.m);
    const Vector3 eye = frame.camera.position;
    glUniform3f(program.cameraPosition, eye.x, eye.y, eye.z);
    const Lighting& l = frame.lighting;
    glUniform3f(program.fog, l.fogStart, l.fogEnd, l.fog ? 1.0f : 0.0f);
    glUniform3f(program.fogColor, l.fogColor.r, l.fogColor.g, l.fogColor.b);
}

// Draws `count` copies of one submesh, with their matrices taken from the instance stream at
// `firstInstance`. The mesh program must be current and the stream already filled.
void GlRenderer::DrawInstances(const Mesh& mesh, uint32_t submesh, const Material& material, size_t firstInstance,
                               size_t count) {
    const GpuMesh& gpu = Upload(mesh);
    // Bound after Upload, because a first upload leaves no vertex array bound and another buffer
    // on GL_ARRAY_BUFFER.
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    // The 3.3 and ES 3.0 draw calls have no first-instance argument, so the attribute pointers are
    // moved instead. For firstInstance 3 the base is 3 * 64 = 192 bytes, and the third column
    // starts at 192 + 32 = 224.
    const size_t base = firstInstance * 16 * sizeof(float);
    for (GLuint col = 0; col < 4; ++col)
        glVertexAttribPointer(2 + col, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float),
                              reinterpret_cast<const void*>(base + col * 4 * sizeof(float)));
    if (mesh.doubleSided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    const Color c = material.color, e = material.emission;
    glUniform4f(_color, c.r, c.g, c.b, c.a);
    glUniform3f(_emission, e.r, e.g, e.b);
    const Mesh::Submesh& s = mesh.submeshes[submesh];
    glDrawElementsInstanced(GL_TRIANGLES, GLsizei(s.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(size_t(s.firstIndex) * sizeof(uint32_t)), GLsizei(count));
    _stats.drawCalls += 1;
}

void GlRenderer::Draw(const RenderFrame& frame) {
    const auto start = std::chrono::steady_clock::now();
    const FrameCounts counts = frame.Count();
    // The frame number is carried over the reset below; the other statistics start again with each
    // Draw.
    const uint64_t frames = _stats.frames + 1;
    _stats = RenderStats{};
    _stats.frames = frames;
    _stats.triangles = counts.triangles;
    _stats.meshes = counts.meshes;
    _stats.lines = counts.lines;
    _stats.sprites = counts.sprites;
    _stats.particles = counts.particles;

    glViewport(0, 0, width(), height());
    const Color clear = frame.hasCamera ? frame.camera.clearColor : Color::Black();
    glClearColor(clear.r, clear.g, clear.b, 1);
    // glClear obeys the depth mask, so with depth writes off the old depth values would stay.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (frame.hasCamera) {
        // Every model matrix of the frame in one stream: opaque batches, then blended copies
        // in drawing order, so a run of equal blended copies is one instanced draw too.
        _instanceData.clear();
        // Starts are counted in matrices, not floats. Opaque batches of 3 and 2 models start at 0
        // and 3, and the blended copies then start at 5.
        std::vector<size_t> batchStart;
        for (const MeshBatch& b : frame.opaque) {
            batchStart.push_back(_instanceData.size() / 16);
            for (const Matrix4x4& m : b.models) _instanceData.insert(_instanceData.end(), m.m, m.m + 16);
        }
        const size_t blendedStart = _instanceData.size() / 16;
        _effectData.clear();
        _effectIndexData.clear();
        std::vector<std::pair<size_t, size_t>> effectRange(frame.blended.size());  // first index, count
        for (size_t i = 0; i < frame.blended.size(); ++i) {
            const BlendedEntry& e = frame.blended[i];
            if (e.isEffect) {
                const size_t first = _effectIndexData.size();
                AppendEffect(frame.effects[e.index], frame.camera, _effectData, _effectIndexData);
                // An entry's indices lie directly behind those of the effect before it, and they
                // already count from the start of the shared vertex array. That is what lets
                // neighbouring effects share one draw call. Mesh entries keep the range {0, 0}.
                effectRange[i] = {first, _effectIndexData.size() - first};
            } else {
                const Matrix4x4& m = frame.blendedMeshes[e.index].model;
                _instanceData.insert(_instanceData.end(), m.m, m.m + 16);
            }
        }
        // Filled before any DrawInstances call, since opaque and blended copies both read from
        // this buffer.
        Stream(GL_ARRAY_BUFFER, _instanceBuffer, _instanceData.data(), _instanceData.size() * sizeof(float));

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glFrontFace(GL_CW);  // clockwise seen from outside, in our left-handed world
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        UseScene(_meshProgram, frame);
        const Lighting& l = frame.lighting;
        const Vector3 toSun = l.toSun;
        // Without a sun its colour is black, which leaves ambient light and emission in the
        // shader's sum.
        const Color sun = l.hasSun ? l.sun : Color::Black();
        glUniform3f(_toSun, toSun.x, toSun.y, toSun.z);
        glUniform3f(_sunColor, sun.r, sun.g, sun.b);
        glUniform3f(_ambient, l.ambient.r, l.ambient.g, l.ambient.b);
        for (size_t i = 0; i < frame.opaque.size(); ++i) {
            const MeshBatch& b = frame.opaque[i];
            DrawInstances(*b.mesh, b.submesh, b.material, batchStart[i], b.models.size());
        }

        if (!frame.blended.empty()) {
            // The effect vertex array is bound before its index buffer; otherwise the index buffer
            // would be attached to the mesh drawn last.
            glBindVertexArray(_effectVao);
            Stream(GL_ARRAY_BUFFER, _effectVertices, _effectData.data(), _effectData.size() * sizeof(EffectVertex));
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _effectIndices);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(_effectIndexData.size() * sizeof(uint32_t)),
                         _effectIndexData.data(), GL_STREAM_DRAW);
            glEnable(GL_BLEND);
            // Alpha has its own factors so that blending does not thin out the target: 0.5 over 1
            // gives 0.5 + 0.5 * 1 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            // Blended surfaces are still tested against the opaque depth but write none, so they
            // do not cut away what is blended after them.
            glDepthMask(GL_FALSE);
            // The mesh program is still current from the opaque pass, so a leading run of meshes
            // needs no switch.
            bool effectProgram = false;
            // Walks the blended matrices in the order in which they were put in the stream.
            size_t instance = blendedStart;
            for (size_t i = 0; i < frame.blended.size();) {
                // Takes the longest run of entries that can share a call. The first entry decides
                // how the whole run is drawn, so JoinsPrevious must not join an effect to a mesh.
                size_t end = i + 1;
                while (end < frame.blended.size() && frame.JoinsPrevious(end)) ++end;
                if (frame.blended[i].isEffect) {
                    if (!effectProgram) UseScene(_effectProgram, frame);
                    effectProgram = true;
                    size_t count = 0;
                    // The ranges of a run follow each other without gaps, so the start of the
                    // first and the sum of the counts cover it. Two effects of 6 and 12 indices
                    // become one call of 18.
                    for (size_t k = i; k < end; ++k) count += effectRange[k].second;
                    glBindVertexArray(_effectVao);
                    // Quads can face either way, flat sprites among them, so culling is off.
                    // DrawInstances sets culling for itself on each call.
                    glDisable(GL_CULL_FACE);
                    glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                                   reinterpret_cast<const void*>(effectRange[i].first * sizeof(uint32_t)));
                    _stats.drawCalls += 1;
                } else {
                    // After an effect run the mesh program has to be current again before
                    // DrawInstances sets the material's colours.
                    if (effectProgram) {
                        UseScene(_meshProgram, frame);
                        glUniform3f(_toSun, toSun.x, toSun.y, toSun.z);
                        glUniform3f(_sunColor, sun.r, sun.g, sun.b);
                        glUniform3f(_ambient, l.ambient.r, l.ambient.g, l.ambient.b);
                    }
                    effectProgram = false;
                    const BlendedMesh& m = frame.blendedMeshes[frame.blended[i].index];
                    DrawInstances(*m.mesh, m.submesh, m.material, instance, end - i);
                    // Effects have no matrix in the stream, so a mesh run alone moves this on.
                    instance += end - i;
                }
                i = end;
            }
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }
        glBindVertexArray(0);
    }
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        // Shared by all renderers in the process: the first drawing error is logged and later ones
        // are dropped, so a lasting fault does not fill the log frame after frame.
        static bool reported = false;
        if (!reported) Log::Error("GlRenderer: OpenGL error " + std::to_string(e) + " while drawing");
        reported = true;
    }
    // Time spent on this thread building the streams and issuing calls. The GPU may still be
    // working when it is taken.
    _stats.milliseconds =
        std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Draws triangles over the picture, with no depth test and in the order of their indices.
// Positions are in pixels and the shader maps them to -1..1: in an 800 by 600 view, (0, 0) goes to
// the lower left corner and (400, 300) to the centre. An empty list changes neither GL state nor
// statistics.
void GlRenderer::DrawScreen(const std::vector<ScreenVertex>& vertices, const std::vector<uint32_t>& indices,
                            TextureId texture) {
    if (indices.empty() || vertices.empty()) return;
    glViewport(0, 0, width(), height());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(_screenProgram);
    glUniform2f(_screenSize, float(width()), float(height()));
    glUniform1i(_screenTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    // Texture 0 means untextured, and this includes the 0 that CreateTexture returns for an
    // impossible size.
    glBindTexture(GL_TEXTURE_2D, texture ? texture : _white);
    glBindVertexArray(_screenVao);
    Stream(GL_ARRAY_BUFFER, _screenVertices, vertices.data(), vertices.size() * sizeof(ScreenVertex));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _screenIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    _stats.drawCalls += 1;
    _stats.triangles += int64_t(indices.size() / 3);
    _stats.overlayTriangles += int(indices.size() / 3);
}

// Takes four bytes per pixel. Null pixels reserve the storage with undefined contents, to be
// filled through UpdateTexture.
TextureId GlRenderer::CreateTexture(int width, int height, const uint8_t* pixels) {
    if (width <= 0 || height <= 0) return 0;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // GL's default minifying filter expects mipmaps. None are made here, so without this line the
    // texture would be incomplete and would not sample its pixels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

// `pixels` holds just the rectangle, row after row without gaps, not the whole texture. The
// rectangle must lie inside the texture, or GL raises an error and changes nothing.
void GlRenderer::UpdateTexture(TextureId texture, int x, int y, int width, int height, const uint8_t* pixels) {
    if (!texture || !pixels || width <= 0 || height <= 0) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

void GlRenderer::DestroyTexture(TextureId texture) {
    // The white texel is shared by untextured draws and is left to the destructor.
    if (texture && texture != _white) glDeleteTextures(1, &texture);
}

Picture GlRenderer::ReadPixels() const { return ReadFramebuffer(width(), height()); }

// Reads from the lower left corner, and the rows are stored as GL gives them, bottom row first.
// Sizes are set after the checks, so a failed read returns the picture as constructed.
Picture ReadFramebuffer(int width, int height) {
    Picture image;
    if (width <= 0 || height <= 0 || glGetString(GL_VERSION) == nullptr) return image;
    image.width = width;
    image.height = height;
    image.rgba.resize(size_t(width) * size_t(height) * 4);
    // Waits until the drawing issued so far is complete.
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // The window's alpha channel is not what people see; the picture is opaque.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

// An empty picture also comes from a width or height that is not positive, and it ends here in the
// same error. Otherwise the result is that of writing the PNG.
Result<void> SaveScreenshot(const std::string& path, int width, int height) {
    const Picture image = ReadFramebuffer(width, height);
    if (image.empty()) return Error{path + ": no OpenGL picture to save (no current context)"};
    return image.SavePng(path);
}

}  // namespace mn
