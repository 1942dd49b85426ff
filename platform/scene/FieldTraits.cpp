/*
 * Turns JSON values into floats, vectors, colours, gradients and object references for the field
 * readers. Each reader checks the shape and range of its input before it writes the result, so a
 * refused value leaves the output as it was. Errors take their location from the context's path,
 * which nested readers extend and then put back. References to other templates are resolved at
 * once, while paths inside the current template wait until its tree is built.
 */
#include "platform/scene/FieldTraits.h"

#include <cmath>
#include <limits>

#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"

namespace mn::detail {

using nlohmann::json;

namespace {
// A number a float can hold: 1e300 would become infinity and poison whatever it scales.
bool FitsFloat(const json& j) {
    if (!j.is_number()) return false;
    // Compared as a double, before any narrowing: 3.5e38 is a finite double but lies above the
    // largest float, about 3.4e38, so it is refused.
    const double v = j.get<double>();
    return std::isfinite(v) && std::fabs(v) <= double(std::numeric_limits<float>::max());
}
}  // namespace

Result<void> ReadFloat(const json& j, float& out, FieldContext& ctx) {
    if (!j.is_number()) return ctx.Fail("expected a number");
    if (!FitsFloat(j)) return ctx.Fail("number " + j.dump() + " is out of range");
    out = j.get<float>();
    return {};
}

Result<void> ReadVector3(const json& j, Vector3& out, FieldContext& ctx) {
    if (!j.is_array() || j.size() != 3) return ctx.Fail("expected [x, y, z]");
    // Types are checked for the whole array before ranges, so ["a", 1e300, 0] reports the wrong
    // type and not the range.
    for (const auto& e : j)
        if (!e.is_number()) return ctx.Fail("expected [x, y, z] of numbers");
    for (const auto& e : j)
        if (!FitsFloat(e)) return ctx.Fail("number " + e.dump() + " is out of range");
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    return {};
}

Result<void> ReadColor(const json& j, Color& out, FieldContext& ctx) {
    if (j.is_string()) {
        auto c = Color::FromHex(j.get<std::string>());
        if (!c) return ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        out = *c;
        return {};
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return ctx.Fail("expected a colour [r, g, b(, a)]");
    for (const auto& e : j)
        if (!FitsFloat(e)) return ctx.Fail("expected a colour of numbers");
    // Three numbers give an opaque colour: [1, 0.5, 0] becomes (1, 0.5, 0, 1). Components are not
    // limited to 0..1 here.
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.f};
    return {};
}

Result<void> ReadGradient(const json& j, Gradient& out, FieldContext& ctx) {
    if (!j.is_object()) return ctx.Fail("expected {\"colorKeys\": [...], \"alphaKeys\": [...]}");
    // Keys are gathered in local lists and handed over together at the end, so an error in a late
    // key can't leave a half-filled gradient. A list missing from the JSON is handed over empty.
    std::vector<Gradient::ColorKey> colors;
    std::vector<Gradient::AlphaKey> alphas;
    const std::string base = ctx.path;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "colorKeys" && it.key() != "alphaKeys") {
            ctx.path = base + "/" + it.key();
            auto err = ctx.Fail("unknown gradient key");
            ctx.path = base;
            return err;
        }
    }
    if (j.contains("colorKeys")) {
        const auto& keys = j["colorKeys"];
        if (!keys.is_array()) return ctx.Fail("colorKeys must be an array");
        for (size_t i = 0; i < keys.size(); ++i) {
            ctx.path = base + "/colorKeys/" + std::to_string(i);
            const auto& k = keys[i];
            // The contains checks must come first: indexing a const JSON object with a missing key
            // is undefined behaviour in this library.
            if (!k.is_object() || !k.contains("color") || !k.contains("time") || !FitsFloat(k["time"])) {
                auto err = ctx.Fail("expected {\"color\": [r, g, b], \"time\": t}");
                ctx.path = base;
                return err;
            }
            Gradient::ColorKey key;
            // Extended so that an error from ReadColor names the colour itself, such as
            // ".../colorKeys/0/color". The next pass rebuilds the path from base, so the suffix
            // does not pile up.
            ctx.path += "/color";
            if (auto r = ReadColor(k["color"], key.color, ctx); !r) {
                ctx.path = base;
                return r;
            }
            key.time = k["time"].get<float>();
            colors.push_back(key);
        }
    }
    if (j.contains("alphaKeys")) {
        const auto& keys = j["alphaKeys"];
        if (!keys.is_array()) return ctx.Fail("alphaKeys must be an array");
        for (size_t i = 0; i < keys.size(); ++i) {
            ctx.path = base + "/alphaKeys/" + std::to_string(i);
            const auto& k = keys[i];
            if (!k.is_object() || !k.contains("alpha") || !k.contains("time") || !FitsFloat(k["alpha"]) ||
                !FitsFloat(k["time"])) {
                auto err = ctx.Fail("expected {\"alpha\": a, \"time\": t}");
                ctx.path = base;
                return err;
            }
            alphas.push_back({k["alpha"].get<float>(), k["time"].get<float>()});
        }
    }
    // The loops leave the path at the last key read; the caller needs its own path back for the
    // values that follow.
    ctx.path = base;
    out.SetKeys(std::move(colors), std::move(alphas));
    return {};
}

// Lets templates in the header get a type's name while TypeInfo is just forward-declared there.
const std::string& TypeNameOf(const TypeInfo& info) { return info.name; }

// The caller's accept callback stores the reference and returns false if the object lacks the
// wanted type. For a path it is copied and runs later, so whatever it writes to must stay at the
// same address until the deferred work is done.
Result<void> ReadReference(const json& j, FieldContext& ctx, const std::string& typeName,
                           std::function<bool(GameObject*)> accept) {
    // Null is valid and leaves the field with the value it already had.
    if (j.is_null()) return {};
    if (j.is_object()) {
        // The template form allows exactly one key, so {"template": "Prefabs/Thing", "name": "A"}
        // is refused rather than having its extra key ignored.
        if (j.size() != 1 || !j.contains("template") || !j["template"].is_string())
            return ctx.Fail("expected a path in this template or {\"template\": \"Resource/Path\"}");
        auto loaded = ctx.LoadTemplate(j["template"].get<std::string>());
        if (!loaded) return loaded.GetError();
        if (!accept(loaded.Value()))
            return ctx.Fail("template '" + j["template"].get<std::string>() + "' has no " + typeName + " on its root");
        return {};
    }
    if (!j.is_string()) return ctx.Fail("expected a path in this template or {\"template\": \"Resource/Path\"}");
    const std::string path = j.get<std::string>();
    // Paths resolve once every object of the template exists.
    ctx.Defer([path, typeName, accept](FieldContext& c) -> Result<void> {
        // Runs after the reader has returned, so it uses the context passed in and its own copies
        // of the path and type name.
        GameObject* o = c.ResolveObject(path);
        if (!o) return c.Fail("no object at '" + path + "'");
        if (!accept(o)) return c.Fail("object '" + path + "' has no " + typeName);
        return {};
    });
    return {};
}

}  // namespace mn::detail
