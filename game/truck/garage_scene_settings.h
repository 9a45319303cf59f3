#pragma once
// The garage's data, filled in the scene: the stat-bar bases and name of each truck and the
// paint colours. The garage scene holds one; the driving level makes one from a template at its
// start so that the trucks find their colours there too. The latest one made is the scene's.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/inspector/field_codec.h"

namespace lc {

// A colour of four 8-bit channels.
struct Color32 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Color32&) const = default;
    // Each channel / 255.
    eng::Color toColor() const;
};

// Base values (0..1 of a bar) of a truck's three stat bars.
struct CarUpgrBar {
    float uPB1 = 0.25f;
    float uPB2 = 0.25f;
    float uPB3 = 0.25f;
};

class GarageSceneSettings : public eng::Component {
public:
    static void describe(eng::TypeBuilder<GarageSceneSettings>& t);

    // The latest instance made in this scene; searched for when none has registered.
    static GarageSceneSettings* garageSceneSettings();

    std::vector<CarUpgrBar> carUpgrBarList;  // by truck index
    std::vector<int32_t> carNameIdList;      // localized name id, by truck index
    std::vector<Color32> upgrColorList;      // the paint colours; colour index = position

    int32_t colorCount() const { return static_cast<int32_t>(upgrColorList.size()); }
    bool hasColor(int32_t a) const { return a >= 0 && a < colorCount(); }

    void onCreate() override;
};

}  // namespace lc

namespace eng {

// [r, g, b] or [r, g, b, a], whole numbers 0..255 (alpha 255 when left out).
template <>
struct FieldCodec<lc::Color32> {
    static std::string kind() { return "color32"; }
    static bool matches(const Json& j) { return j.is_array() && (j.size() == 3 || j.size() == 4); }
    static Json get(const lc::Color32& c, const RefContext&) { return Json::array({c.r, c.g, c.b, c.a}); }
    static void set(lc::Color32& c, const Json& j, const RefContext& ctx) {
        if (!j.is_array() || j.size() < 3 || j.size() > 4)
            throw FieldError("expected [r, g, b, a] of 0..255, got " + j.dump());
        uint8_t v[4] = {255, 255, 255, 255};
        for (size_t i = 0; i < j.size(); ++i) FieldCodec<uint8_t>::set(v[i], j[i], ctx);
        c = {v[0], v[1], v[2], v[3]};
    }
};

// {"uPB1": 0.25, "uPB2": 0.25, "uPB3": 0.25}, each optional.
template <>
struct FieldCodec<lc::CarUpgrBar> {
    static std::string kind() { return "CarUpgrBar"; }
    static bool matches(const Json& j) { return j.is_object(); }
    static Json get(const lc::CarUpgrBar& b, const RefContext&) {
        return Json{{"uPB1", b.uPB1}, {"uPB2", b.uPB2}, {"uPB3", b.uPB3}};
    }
    static void set(lc::CarUpgrBar& b, const Json& j, const RefContext& ctx) {
        if (!j.is_object()) throw FieldError("expected {\"uPB1\": ..., \"uPB2\": ..., \"uPB3\": ...}, got " + j.dump());
        lc::CarUpgrBar out;
        for (const auto& [key, value] : j.items()) {
            if (key == "uPB1")
                FieldCodec<float>::set(out.uPB1, value, ctx);
            else if (key == "uPB2")
                FieldCodec<float>::set(out.uPB2, value, ctx);
            else if (key == "uPB3")
                FieldCodec<float>::set(out.uPB3, value, ctx);
            else
                throw FieldError("unknown key '" + key + "' (a CarUpgrBar has uPB1, uPB2, uPB3)");
        }
        b = out;
    }
};

}  // namespace eng
