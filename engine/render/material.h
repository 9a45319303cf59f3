#pragma once
// What a surface looks like: a main colour, optionally multiplied by a texture. Materials are
// plain values: every renderer holds its own copies, so painting one object never paints another.
#include <string>

#include "engine/core/math.h"
#include "engine/inspector/field_codec.h"

namespace eng {

struct Material {
    Color color{1, 1, 1, 1};  // alpha below 1 draws see-through, after the solid surfaces
    std::string texture;      // a TextureLibrary name; "" for none
    Vec2 textureScale{1, 1};  // repeats across the mesh's uv range
    bool unlit = false;       // full colour regardless of light, shadow and fog (map icons)
    // Light added over what lies behind (a headlight's beam): drawn with the see-through
    // surfaces, only as strongly as the scene is dark, so daylight shows none of it.
    bool glow = false;
    bool operator==(const Material&) const = default;
};

// Drawn after the solid surfaces, blended.
inline bool seeThrough(const Material& m) { return m.color.a < 0.999f || m.glow; }
// The tint of a merged see-through surface whose alphas are in its vertices: it must still
// read as see-through.
constexpr float kSeeThroughTint = 0.998f;

// In files: {"color": [r, g, b, a], "texture": "name", "textureScale": [u, v], "unlit": false,
// "glow": false},
// every key optional; a bare colour [r, g, b(, a)] is a material of that colour.
template <>
struct FieldCodec<Material> {
    static std::string kind() { return "material"; }
    static bool matches(const Json& j) { return j.is_object() || FieldCodec<Color>::matches(j); }
    static Json get(const Material& m, const RefContext& ctx) {
        Json j{{"color", FieldCodec<Color>::get(m.color, ctx)},
               {"texture", m.texture},
               {"textureScale", FieldCodec<Vec2>::get(m.textureScale, ctx)},
               {"unlit", m.unlit}};
        if (m.glow) j["glow"] = true;  // rare: the common material reads as it always did
        return j;
    }
    static void set(Material& m, const Json& j, const RefContext& ctx) {
        Material out;
        if (j.is_array()) {
            FieldCodec<Color>::set(out.color, j, ctx);
            m = out;
            return;
        }
        if (!j.is_object()) throw FieldError("expected a material {\"color\": [r, g, b, a], ...}, got " + j.dump());
        for (const auto& [key, value] : j.items()) {
            if (key == "color")
                FieldCodec<Color>::set(out.color, value, ctx);
            else if (key == "texture")
                FieldCodec<std::string>::set(out.texture, value, ctx);
            else if (key == "textureScale")
                FieldCodec<Vec2>::set(out.textureScale, value, ctx);
            else if (key == "unlit")
                FieldCodec<bool>::set(out.unlit, value, ctx);
            else if (key == "glow")
                FieldCodec<bool>::set(out.glow, value, ctx);
            else
                throw FieldError("unknown material key '" + key + "'");
        }
        m = out;
    }
};

}  // namespace eng
