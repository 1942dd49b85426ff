#pragma once
// GLSL sources of the OpenGL backend, written in what GLSL 3.30 core and GLSL ES 3.00 have in
// common; each is compiled after the header of the context's language (Header below).

namespace mn::glsl {

/// The first lines of every shader: the language version, and for OpenGL ES the precisions it
/// has no default for (high, so positions and fog distances match the desktop picture).
inline const char* Header(bool es) {
    return es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
}

// Fog shared by the scene programs: linear in the distance from the camera.
#define MN_GLSL_FOG                                                                      \
    "uniform vec3 uCameraPosition;\n"                                                    \
    "uniform vec3 uFog;\n" /* start, end, on */                                          \
    "uniform vec3 uFogColor;\n"                                                          \
    "vec3 ApplyFog(vec3 c, vec3 world) {\n"                                              \
    "    if (uFog.z < 0.5) return c;\n"                                                  \
    "    float d = length(world - uCameraPosition);\n"                                   \
    "    float clear = clamp((uFog.y - d) / (uFog.y - uFog.x), 0.0, 1.0);\n"             \
    "    return mix(uFogColor, c, clear);\n"                                             \
    "}\n"

inline const char* MESH_VERTEX = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(aModel) * aNormal;
    gl_Position = uViewProjection * world;
}
)";

inline const char* MESH_FRAGMENT = MN_GLSL_FOG R"(
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
in vec3 vWorld;
in vec3 vNormal;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float lit = max(dot(n, uToSun), 0.0);
    vec3 c = uColor.rgb * (uAmbient + uSunColor * lit) + uEmission;
    fragColor = vec4(ApplyFog(c, vWorld), uColor.a);
}
)";

inline const char* EFFECT_VERTEX = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aCorner;
layout(location = 3) in float aShape;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec4 vColor;
out vec2 vCorner;
flat out int vShape;
void main() {
    vWorld = aPosition;
    vColor = aColor;
    vCorner = aCorner;
    vShape = int(aShape + 0.5);
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Shapes: 0 square, 1 soft disc, 2 disc, 3 ring (SpriteShape).
inline const char* EFFECT_FRAGMENT = MN_GLSL_FOG R"(
in vec3 vWorld;
in vec4 vColor;
in vec2 vCorner;
flat in int vShape;
out vec4 fragColor;
void main() {
    float r = length(vCorner * 2.0 - 1.0);
    float cover = 1.0;
    if (vShape == 1) { cover = clamp(1.0 - r, 0.0, 1.0); cover = cover * cover * (3.0 - 2.0 * cover); }
    else if (vShape == 2) cover = 1.0 - smoothstep(0.92, 1.0, r);
    else if (vShape == 3) cover = smoothstep(0.62, 0.7, r) * (1.0 - smoothstep(0.92, 1.0, r));
    float a = vColor.a * cover;
    if (a < 0.004) discard;
    fragColor = vec4(ApplyFog(vColor.rgb, vWorld), a);
}
)";

inline const char* SCREEN_VERTEX = R"(layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline const char* SCREEN_FRAGMENT = R"(uniform sampler2D uTexture;
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUV) * vColor; }
)";

#undef MN_GLSL_FOG

}  // namespace mn::glsl
