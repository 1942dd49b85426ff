#pragma once
#include <string>

#include "platform/math/Color.h"
#include "platform/scene/FieldTraits.h"

namespace mn {

/// How a surface looks: a base colour lit by the sun and the ambient light, plus an emission
/// colour that shines on its own (the glow of a controlled enemy). A value type: renderers
/// keep copies, so changing one renderer's material never changes another's.
///
/// Template JSON: {"color": [r, g, b, a], "emission": "#RRGGBB", "transparent": true, "name": "Glow"}
/// (every key optional), a colour alone ("#FF0000" or [1, 0, 0]), or the resource path of a
/// JSON file holding such an object ("Materials/Glow").
struct Material {
    std::string name;
    Color color = Color::White();
    /// Added to the lit colour; black means no emission.
    Color emission = Color::Black();
    /// Blended with what lies behind it by `color.a` and drawn back to front. A colour alpha
    /// below 1 blends too, so fading a material out works without setting the flag.
    bool transparent = false;

    /// Whether drawing blends this material (flag set or alpha below 1).
    bool IsBlended() const { return transparent || color.a < 1.0f; }

    static Material Colored(Color c) {
        Material m;
        m.color = c;
        return m;
    }
    static Material Emissive(Color c, Color glow) {
        Material m;
        m.color = c;
        m.emission = glow;
        return m;
    }
};

/// Materials that look the same draw together (the name is left out).
inline bool SameLook(const Material& a, const Material& b) {
    return a.color == b.color && a.emission == b.emission && a.transparent == b.transparent;
}

namespace detail {
Result<void> ReadMaterial(const nlohmann::json& j, Material& out, FieldContext& ctx);
}

template <>
struct FieldTraits<Material> : FieldTraitsBase<Material> {
    static Result<void> Read(const nlohmann::json& j, Material& out, FieldContext& ctx) {
        return detail::ReadMaterial(j, out, ctx);
    }
};

}  // namespace mn
