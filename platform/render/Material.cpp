/*
 * Reads a material from JSON in one of three forms: an object, a bare colour, or the path of a
 * file holding an object. Both object forms end in the same key reader, and the context's file and
 * path are moved along so that errors name the right place.
 */
#include "platform/render/Material.h"

#include "platform/resources/Resources.h"

namespace mn::detail {

namespace {

Result<void> ReadMaterialObject(const nlohmann::json& j, Material& out, FieldContext& ctx) {
    const std::string base = ctx.path;
    Result<void> result;
    // Reading stops at the first failing key; keys read before it have already been written to the
    // output.
    for (auto it = j.begin(); it != j.end() && result; ++it) {
        ctx.path = base + "/" + it.key();
        if (it.key() == "color") {
            result = ReadColor(it.value(), out.color, ctx);
        } else if (it.key() == "emission") {
            result = ReadColor(it.value(), out.emission, ctx);
        } else if (it.key() == "transparent") {
            if (!it.value().is_boolean()) result = ctx.Fail("expected true or false");
            else out.transparent = it.value().get<bool>();
        } else if (it.key() == "name") {
            if (!it.value().is_string()) result = ctx.Fail("expected a string");
            else out.name = it.value().get<std::string>();
        } else {
            result = ctx.Fail("unknown material key (color, emission, transparent, name)");
        }
    }
    // Put back on success and failure alike, since the caller goes on using the same context.
    ctx.path = base;
    return result;
}

}  // namespace

Result<void> ReadMaterial(const nlohmann::json& j, Material& out, FieldContext& ctx) {
    // Starting from defaults means a key left out does not keep a value from an earlier read.
    out = Material{};
    if (j.is_object()) return ReadMaterialObject(j, out, ctx);
    if (j.is_array()) return ReadColor(j, out.color, ctx);
    if (!j.is_string()) return ctx.Fail("expected a material object, a colour or a material resource path");

    const std::string text = j.get<std::string>();
    if (!text.empty() && text[0] == '#') return ReadColor(j, out.color, ctx);
    auto file = Resources::LoadJson(text);
    if (!file) return ctx.Fail("material '" + text + "': " + file.ErrorMessage());
    if (!file.Value().is_object()) return ctx.Fail("material '" + text + "' is not a JSON object");
    // An error inside the material file names both the template's field and the file's key.
    const std::string savedFile = ctx.file, savedPath = ctx.path;
    // From here errors point into the material file, with key paths counted from its root.
    ctx.file = Resources::FullPath(text, ".json");
    ctx.path = "";
    auto r = ReadMaterialObject(file.Value(), out, ctx);
    const std::string inner = r ? std::string() : r.ErrorMessage();
    ctx.file = savedFile;
    ctx.path = savedPath;
    // The context is restored before this call, so the outer message is placed at the field that
    // named the material.
    if (!r) return ctx.Fail("material '" + text + "': " + inner);
    if (out.name.empty()) out.name = text;
    return {};
}

}  // namespace mn::detail
