/*
 * Holds the GLSL bodies for meshes, shadow depth, particles, sky, bloom, grading and the
 * interface. Attribute locations and uniform names are a contract with the drawing code, and each
 * vertex output must match the fragment input of the same name and type. The sky, bloom and
 * grading shaders read the vUv that the fullscreen triangle writes. Bright parts are picked out,
 * blurred, and added back to the picture in the grading shader.
 */
#include "engine/render/shader_sources.h"

namespace eng::render::shaders {

// Places one vertex of an instanced mesh. An attribute holds at most four floats, so the model
// matrix arrives as four columns and the normal matrix as three. The normal offset moves only the
// shadow lookup, not the drawn position: an offset of 0.02 m becomes 0.01 m on a face square to
// the sun and 0.04 m on one edge-on to it. Both cascade positions are computed here, and the
// fragment shader chooses between them. They are not divided by w, so the shadow matrices must be
// affine, as for a parallel light.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;  // constant white unless the mesh has colours
// Per instance: what each renderer drawn in one call brings.
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec3 aNormal0;
layout(location = 9) in vec3 aNormal1;
layout(location = 10) in vec3 aNormal2;
layout(location = 11) in vec4 aTint;  // the material's colour
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix0;     // world to each cascade's shadow map texture space
uniform mat4 uShadowMatrix1;
uniform vec2 uShadowNormalOffset;  // metres along the normal per cascade, against shadow acne
uniform vec3 uLightDir;
uniform vec2 uTexScale;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec3 vShadowPos0;
out vec3 vShadowPos1;
out vec4 vColor;
void main() {
    vColor = aColor * aTint;
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vec3 n = normalize(mat3(aNormal0, aNormal1, aNormal2) * aNormal);
    vWorldPos = world.xyz;
    vNormal = n;
    vUv = aUv * uTexScale;
    // Surfaces at a grazing angle to the sun (bevels, walls at noon) move further out, so
    // their own depth never shadows them.
    float grazing = 1.0 - clamp(abs(dot(n, uLightDir)), 0.0, 1.0);
    vec2 off = uShadowNormalOffset * (0.5 + 1.5 * grazing);
    vShadowPos0 = (uShadowMatrix0 * vec4(world.xyz + n * off.x, 1.0)).xyz;
    vShadowPos1 = (uShadowMatrix1 * vec4(world.xyz + n * off.y, 1.0)).xyz;
    gl_Position = uViewProjection * world;
}
)";

// Glowing and unlit surfaces return early, so unlit ones get neither shadow nor fog. The rim uses
// uShadowTexel.y because the map is one cascade high: that is one texel of a single square, while
// x spans all squares. With two cascades, x = 0.5 in the far one becomes (1 + 0.5) / 2 = 0.75, and
// the clamp keeps filter taps out of the neighbouring square. Points outside the chosen cascade
// count as lit. Shadow dims direct light only: strength 0.6 in full shadow leaves 0.4 of it, and
// ambient stays whole. Back faces flip their normal, so both sides light correctly.
const char* const kMeshFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec3 vShadowPos0;
in vec3 vShadowPos1;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uTexture;
uniform int uUnlit;
uniform vec3 uLightDir;     // direction the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform sampler2DShadow uShadowMap;
uniform int uShadowMode;    // 0 none, 1 one filtered tap (hard), 2 nine (soft)
uniform int uShadowCascades;  // squares side by side in the map, 1 or 2
uniform int uReceiveShadows;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;  // one texel of the whole map, in texture units
uniform vec2 uShadowFade;   // metres from the camera where shadows begin to fade, and end
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;     // start, end in metres; end <= start: no fog
uniform float uGlow;        // > 0: a glowing surface, added at this strength

// One bilinear comparison: four texels weighed, so an edge steps in quarters, not whole texels.
float shadowTap(vec3 p, float first, float last) {
    return texture(uShadowMap, vec3(clamp(p.x, first, last), p.y, p.z));
}

float sunVisible() {
    // The near cascade where it covers the point (with a rim for the filter), else the far one.
    vec3 p = vShadowPos0;
    float cascade = 0.0;
    float rim = 2.0 * uShadowTexel.y;
    if (uShadowCascades > 1 && (p.x < rim || p.x > 1.0 - rim || p.y < rim || p.y > 1.0 - rim || p.z >= 1.0)) {
        p = vShadowPos1;
        cascade = 1.0;
    }
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float n = float(uShadowCascades);
    p.x = (cascade + p.x) / n;
    float first = cascade / n + uShadowTexel.x, last = (cascade + 1.0) / n - uShadowTexel.x;
    vec2 t = uShadowTexel;
    float s = 0.0;
    if (uShadowMode == 2) {
        for (int y = -1; y <= 1; ++y)
            for (int x = -1; x <= 1; ++x) s += shadowTap(p + vec3(float(x) * t.x, float(y) * t.y, 0.0), first, last);
        s /= 9.0;
    } else {
        s = shadowTap(p, first, last);
    }
    // Shadows thin out towards the end of the shadow distance instead of stopping at a line.
    float d = length(vWorldPos - uCameraPos);
    return mix(s, 1.0, smoothstep(uShadowFade.x, uShadowFade.y, d));
}

void main() {
    vec4 albedo = vColor * texture(uTexture, vUv);
    if (uGlow > 0.0) {
        // Added to what is behind; fades out with distance like the fog would hide it.
        float fade = 1.0;
        if (uFogRange.y > uFogRange.x)
            fade = 1.0 - clamp((length(vWorldPos - uCameraPos) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
        fragColor = vec4(albedo.rgb * albedo.a * uGlow * fade, 1.0);
        return;
    }
    if (uUnlit != 0) {
        fragColor = albedo;
        return;
    }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float diffuse = max(dot(n, -uLightDir), 0.0);
    float visible = 1.0;
    if (uShadowMode != 0 && uReceiveShadows != 0 && diffuse > 0.0) visible = sunVisible();
    float direct = diffuse * (1.0 - uShadowStrength * (1.0 - visible));
    vec3 c = albedo.rgb * (uAmbient + uLightColor * direct);
    if (uFogRange.y > uFogRange.x) {
        float d = length(vWorldPos - uCameraPos);
        float f = clamp((d - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
        c = mix(c, uFogColor, f);
    }
    fragColor = vec4(c, albedo.a);
}
)";

// Reads the position and model columns at the same locations as the mesh shader, so one instance
// layout serves both. The model matrix must be applied the same way in both, or shadows would come
// away from their casters.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
}
)";

// Writes no colour, as the shadow map has only depth, which the rasteriser supplies. Nothing is
// discarded, so the transparent parts of a texture still cast a shadow.
const char* const kShadowFragment = R"(
void main() {}
)";

// Positions are already in world space, so there is no model matrix. Location 1 is a colour here
// but a normal in the mesh shader, so the two need different attribute setups.
const char* const kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Passes the interpolated colour on without light, fog or texture; any fading has to be in the
// vertex colours already.
const char* const kParticleFragment = R"(
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// One triangle that covers the screen; no vertex data. It lies on the far plane, so that the sky
// drawn after the world with a depth test shades only the pixels the world left empty (the other
// passes draw without one).
const char* const kFullscreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// Bloom, first pass: the bright part of the picture at a quarter of its size (four bilinear
// taps, sixteen pixels), so the blur after it has little to do.
const char* const kBloomPickFragment = R"(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uSource;
uniform vec2 uTexel;        // one pixel of the source, in uv
uniform float uThreshold;   // brightness where the glow begins, 0..1
void main() {
    vec3 c = texture(uSource, vUv + uTexel * vec2(-1.0, -1.0)).rgb + texture(uSource, vUv + uTexel * vec2(1.0, -1.0)).rgb +
             texture(uSource, vUv + uTexel * vec2(-1.0, 1.0)).rgb + texture(uSource, vUv + uTexel * vec2(1.0, 1.0)).rgb;
    c *= 0.25;
    float bright = dot(c, vec3(0.299, 0.587, 0.114));
    float keep = max(bright - uThreshold, 0.0) / max(1.0 - uThreshold, 1e-3);
    fragColor = vec4(c * keep, 1.0);
}
)";

// Bloom, blur: nine Gaussian weights in five bilinear taps along uStep.
const char* const kBloomBlurFragment = R"(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uSource;
uniform vec2 uStep;  // one pixel along the blur's direction, in uv
void main() {
    vec3 c = texture(uSource, vUv).rgb * 0.2270270270;
    c += (texture(uSource, vUv + uStep * 1.3846153846).rgb + texture(uSource, vUv - uStep * 1.3846153846).rgb) * 0.3162162162;
    c += (texture(uSource, vUv + uStep * 3.2307692308).rgb + texture(uSource, vUv - uStep * 3.2307692308).rgb) * 0.0702702703;
    fragColor = vec4(c, 1.0);
}
)";

// The sky behind the world: each pixel's view ray from the inverse view-projection, a
// gradient from the horizon's colour (the fog's, so far things fade into it) up to the sky's,
// and the sun's disc with a soft halo.
const char* const kSkyFragment = R"(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform mat4 uInverseViewProjection;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uSunDir;       // towards the sun
uniform vec3 uSunColor;
uniform float uSunCos;      // cosine of the disc's angular radius
void main() {
    vec2 ndc = vUv * 2.0 - 1.0;
    vec4 a = uInverseViewProjection * vec4(ndc, -1.0, 1.0);
    vec4 b = uInverseViewProjection * vec4(ndc, 1.0, 1.0);
    vec3 ray = normalize(b.xyz / b.w - a.xyz / a.w);
    float up = clamp(ray.y, 0.0, 1.0);
    vec3 c = mix(uHorizon, uZenith, pow(up, 0.6));
    float toSun = dot(ray, uSunDir);
    float halo = smoothstep(uSunCos - 0.08, 1.0, toSun);
    c += uSunColor * 0.35 * halo * halo;
    float disc = smoothstep(uSunCos - 0.0015, uSunCos + 0.0015, toSun);
    c = mix(c, uSunColor * 1.25, disc);
    fragColor = vec4(c, 1.0);
}
)";

const char* const kPostFragment = R"(
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uSource;
uniform sampler2D uBloom;
uniform float uBloomStrength;
uniform vec3 uFilter;
uniform float uExposure;    // multiplier
uniform float uContrast;
uniform float uSaturation;
uniform float uVignette;
uniform float uVignetteRadius;
uniform float uAspect;
void main() {
    vec3 c = texture(uSource, vUv).rgb;
    // Added light: bright skies and white walls spill a soft glow over their edges.
    c += texture(uBloom, vUv).rgb * uBloomStrength;
    c *= uFilter * uExposure;
    c = (c - 0.5) * uContrast + 0.5;
    float grey = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(vec3(grey), c, uSaturation);
    // Distance from the centre as a fraction of the half diagonal.
    vec2 d = (vUv - 0.5) * vec2(uAspect, 1.0);
    float r = length(d) / length(vec2(uAspect, 1.0) * 0.5);
    float v = smoothstep(uVignetteRadius, 1.0 + 0.25 * (1.0 - uVignetteRadius), r);
    c *= 1.0 - uVignette * v;
    fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

// Shape and sampling mode travel with the vertices instead of in uniforms, so plain boxes, images
// and text can share a draw call. The half size and aParams must be equal at all vertices of a
// shape, as they are interpolated too; only the point from the centre is meant to vary.
const char* const kUiVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;   // point from the shape's centre, the shape's half size
layout(location = 4) in vec3 aParams;  // corner radius (< 0: none), ring width, sampling mode
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out vec3 vParams;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    vParams = aParams;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// The mode is an interpolated float, so it is compared halfway between whole values: 0 is plain
// colour, 1 an image times the colour, 2 a glyph whose coverage is the atlas's red channel. For a
// half size of 50 by 20 and radius 5, the point (50, 0) gives q = (5, -15) and d = 5 + 0 - 5 = 0,
// the edge, where alpha is halved. A ring of width 2 keeps d from -2 to 0, so it lies inside the
// outline. The floor on w avoids dividing by zero where d does not change.
const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in vec3 vParams;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uTexture;
uniform sampler2D uAtlas;
void main() {
    vec4 c = vColor;
    if (vParams.z > 1.5) {
        c.a *= texture(uAtlas, vUv).r;
    } else if (vParams.z > 0.5) {
        c *= texture(uTexture, vUv);
    }
    if (vParams.x >= 0.0) {
        // Distance to the rounded box (negative inside), smoothed over one pixel.
        float r = vParams.x;
        vec2 q = abs(vShape.xy) - vShape.zw + vec2(r);
        float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - r;
        if (vParams.y > 0.0) d = abs(d + vParams.y * 0.5) - vParams.y * 0.5;
        float w = max(fwidth(d), 0.0001);
        c.a *= clamp(0.5 - d / w, 0.0, 1.0);
    }
    fragColor = c;
}
)";

}  // namespace eng::render::shaders
