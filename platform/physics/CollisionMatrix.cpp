/*
 * Keeps the layer table symmetric and fills it from JSON. FromJson starts from a table where all
 * layers collide and clears one pair per entry through Set. The first error ends the read and the
 * partly filled table is dropped, so a caller gets a complete matrix or an error.
 */
#include "platform/physics/CollisionMatrix.h"

namespace mn {

void CollisionMatrix::Set(int a, int b, bool collide) {
    if (!Valid(a) || !Valid(b)) return;
    auto& ma = _masks[static_cast<size_t>(a)];
    // Both rows change together, since MaskOf reads a single row: Set(3, 5, false) takes layer 5
    // out of row 3 and layer 3 out of row 5.
    auto& mb = _masks[static_cast<size_t>(b)];
    if (collide) {
        ma |= Layers::MaskOf(b);
        mb |= Layers::MaskOf(a);
    } else {
        ma &= ~Layers::MaskOf(b);
        mb &= ~Layers::MaskOf(a);
    }
}

bool CollisionMatrix::Get(int a, int b) const { return (MaskOf(a) & Layers::MaskOf(b)) != 0; }

namespace {
Result<int> ReadLayer(const nlohmann::json& v, const std::string& where) {
    if (v.is_number_integer()) {
        const int n = v.get<int>();
        if (n < 0 || n >= Layers::COUNT) return Error{where + ": layer number " + std::to_string(n) + " out of range"};
        return n;
    }
    if (v.is_string()) {
        const int n = Layers::FromName(v.get<std::string>());
        if (n < 0) return Error{where + ": unknown layer '" + v.get<std::string>() + "'"};
        return n;
    }
    return Error{where + ": expected a layer name or number"};
}
}  // namespace

Result<CollisionMatrix> CollisionMatrix::FromJson(const nlohmann::json& j, const std::string& source) {
    if (!j.is_object()) return Error{source + ": expected an object with \"ignore\""};
    CollisionMatrix m;
    // Checked before "ignore" is looked up, so that a misspelt key is reported instead of quietly
    // leaving every pair colliding.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "ignore") return Error{source + ": /" + it.key() + ": unknown key"};
    auto ignore = j.find("ignore");
    if (ignore == j.end()) return m;
    if (!ignore->is_array()) return Error{source + ": /ignore: expected an array of layer pairs"};
    for (size_t i = 0; i < ignore->size(); ++i) {
        // Errors carry the path to the bad value, so the second layer of the third pair is
        // reported at /ignore/2/1.
        const std::string where = source + ": /ignore/" + std::to_string(i);
        const auto& pair = (*ignore)[i];
        if (!pair.is_array() || pair.size() != 2) return Error{where + ": expected a pair of layers"};
        auto a = ReadLayer(pair[0], where + "/0");
        if (!a) return a.GetError();
        auto b = ReadLayer(pair[1], where + "/1");
        if (!b) return b.GetError();
        m.Set(*a, *b, false);
    }
    return m;
}

}  // namespace mn
