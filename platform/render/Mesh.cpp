/*
 * Builds the triangle geometry that renderers draw, either from formulas for the built-in shapes
 * or from a parsed JSON file. The shapes go through Builder, which collects vertices, fixes each
 * triangle's winding and finishes the mesh. Parsed files keep the winding they were written with;
 * they are validated, given flat normals if they have none, and then finished. Finish comes last
 * on both paths because the bounds and the default submesh depend on the final vertices and
 * indices.
 */
#include "platform/render/Mesh.h"

#include <atomic>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/math/Mathf.h"

namespace mn {

void Mesh::Finish() {
    static std::atomic<uint64_t> nextId{1};
    // Zero means no id yet, so finishing a mesh again keeps its id. The atomic counter gives
    // different ids to meshes finished on different threads.
    if (id == 0) id = nextId++;
    // A list of 36 indices without submeshes becomes the single run {0, 36}.
    if (submeshes.empty()) submeshes.push_back({0, static_cast<uint32_t>(indices.size())});
    boundsRadius = 0;
    for (const Vector3& p : positions) boundsRadius = std::max(boundsRadius, p.Magnitude());
}

// Works before Finish as well: an empty submesh list passes, and so does a mesh with no geometry
// at all. Normals must match the vertices one to one.
Result<void> Mesh::Validate() const {
    if (indices.size() % 3 != 0) return Error{"index count " + std::to_string(indices.size()) + " is not a multiple of 3"};
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= positions.size())
            return Error{"index " + std::to_string(i) + " is " + std::to_string(indices[i]) + ", past the " +
                         std::to_string(positions.size()) + " vertices"};
    if (normals.size() != positions.size())
        return Error{std::to_string(normals.size()) + " normals for " + std::to_string(positions.size()) + " vertices"};
    for (const Submesh& s : submeshes)
        if (s.firstIndex % 3 != 0 || s.indexCount % 3 != 0 || s.firstIndex + s.indexCount > indices.size())
            return Error{"a submesh does not cover whole triangles of the index list"};
    return {};
}

namespace {

/// Adds vertices and triangles; triangles are turned to face the way their vertex normals
/// point, so every shape below comes out clockwise seen from outside.
struct Builder {
    Mesh mesh;

    // Each call adds a new vertex even if one already stands at that point, which lets faces that
    // meet at an edge keep different normals.
    uint32_t Vertex(Vector3 p, Vector3 n) {
        mesh.positions.push_back(p);
        mesh.normals.push_back(n.Normalized());
        return static_cast<uint32_t>(mesh.positions.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const auto& p = mesh.positions;
        const Vector3 face = Vector3::Cross(p[b] - p[a], p[c] - p[a]);
        // The squared length is compared with a small limit rather than zero, because the sine of
        // a rounded pi leaves the points of the bottom pole very slightly apart.
        if (face.SqrMagnitude() < 1e-12f) return;  // collapsed at a pole
        const Vector3 outward = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
        // Swapping two corners reverses the winding. In Plane the first three corners give a cross
        // product of (0, -100, 0) against summed normals of (0, 3, 0); the dot product is -300, so
        // b and c trade places and the face looks up.
        if (Vector3::Dot(face, outward) < 0) std::swap(b, c);
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    // Corners must be given in order around the edge, since the split runs from a to c. Each half
    // is checked on its own, so one may collapse while the other is kept.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    Mesh Done(const char* name) {
        mesh.name = name;
        mesh.Finish();
        // Moves the mesh out, so a Builder serves for one shape only.
        return std::move(mesh);
    }
};

constexpr int SEGMENTS = 14;  // around the y axis: few enough for the low-poly look

Vector3 Around(float angle) { return {std::cos(angle), 0, std::sin(angle)}; }

Mesh Box() {
    Builder b;
    const Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            const Vector3 n = axes[axis] * side;
            // The two other axes span the face. For axis 0 and side 1, n is (1, 0, 0), u is (0,
            // 0.5, 0) and v is (0, 0, 0.5), so the first corner is (0.5, -0.5, -0.5). Every face
            // has four vertices of its own, 24 in all, which keeps the edges hard.
            const Vector3 u = axes[(axis + 1) % 3] * 0.5f, v = axes[(axis + 2) % 3] * 0.5f;
            const Vector3 c = n * 0.5f;
            // The Vertex calls may run in any order; that changes only the numbering, as each
            // returned index still belongs to its own corner.
            b.Quad(b.Vertex(c - u - v, n), b.Vertex(c + u - v, n), b.Vertex(c + u + v, n), b.Vertex(c - u + v, n));
        }
    }
    return b.Done("Box");
}

/// Rings of latitude from the top pole down; `offsetOf(i)` lifts ring i (capsule halves).
template <class Offset>
void Rings(Builder& b, int ringCount, const std::vector<int>& ringIndex, Offset offsetOf) {
    std::vector<std::vector<uint32_t>> rings;
    for (size_t r = 0; r < ringIndex.size(); ++r) {
        // The angle runs from 0 at the top pole to pi at the bottom. With 10 rings, index 5 gives
        // half of pi, the equator.
        const float theta = Mathf::PI * float(ringIndex[r]) / float(ringCount);
        std::vector<uint32_t> ring;
        // The last column repeats the position of the first, so 14 segments take 15 vertices and
        // the quads below need no wrap-around.
        for (int s = 0; s <= SEGMENTS; ++s) {
            const float phi = 2 * Mathf::PI * float(s) / SEGMENTS;
            const Vector3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            // The offset is asked for by position in the list, not by latitude, so two rings of
            // equal latitude can sit at different heights. It moves the point but leaves the
            // normal as it was on the sphere.
            ring.push_back(b.Vertex(n * 0.5f + Vector3(0, offsetOf(r), 0), n));
        }
        rings.push_back(std::move(ring));
    }
    // Neighbouring rings are joined by quads. At a pole one ring shrinks to a point, so half of
    // each quad there is dropped by Triangle: a full sphere of 10 bands has 280 - 28 = 252
    // triangles.
    for (size_t r = 0; r + 1 < rings.size(); ++r)
        for (int s = 0; s < SEGMENTS; ++s)
            b.Quad(rings[r][s], rings[r][s + 1], rings[r + 1][s + 1], rings[r + 1][s]);
}

Mesh Sphere() {
    Builder b;
    constexpr int RINGS = 10;
    std::vector<int> index;
    for (int i = 0; i <= RINGS; ++i) index.push_back(i);
    Rings(b, RINGS, index, [](size_t) { return 0.0f; });
    return b.Done("Sphere");
}

Mesh Capsule() {
    Builder b;
    constexpr int RINGS = 10;  // of the whole sphere; the equator ring appears twice
    std::vector<int> index;
    for (int i = 0; i <= RINGS / 2; ++i) index.push_back(i);
    for (int i = RINGS / 2; i <= RINGS; ++i) index.push_back(i);
    // The list is 0 to 5 followed by 5 to 10, so positions 0 to 5 are the upper half. Its equator
    // moves up to y = 0.5 and the other down to -0.5; the band between them becomes the straight
    // side, and the poles end at 1 and -1.
    const size_t upper = RINGS / 2 + 1;
    Rings(b, RINGS, index, [upper](size_t r) { return r < upper ? 0.5f : -0.5f; });
    return b.Done("Capsule");
}

Mesh Cylinder() {
    Builder b;
    std::vector<uint32_t> top, bottom;
    for (int s = 0; s <= SEGMENTS; ++s) {
        const Vector3 n = Around(2 * Mathf::PI * float(s) / SEGMENTS);
        // The side's normals point straight outwards. The caps below add their own rim vertices
        // with vertical normals, so the edge between side and cap is shaded as a sharp one.
        top.push_back(b.Vertex(n * 0.5f + Vector3(0, 1, 0), n));
        bottom.push_back(b.Vertex(n * 0.5f - Vector3(0, 1, 0), n));
    }
    for (int s = 0; s < SEGMENTS; ++s) b.Quad(top[s], top[s + 1], bottom[s + 1], bottom[s]);
    for (float y : {1.0f, -1.0f}) {
        const Vector3 n(0, y, 0);
        // The same vector serves as position and normal, because the cap centres lie at y = 1 and
        // y = -1.
        const uint32_t centre = b.Vertex(n, n);
        std::vector<uint32_t> rim;
        for (int s = 0; s <= SEGMENTS; ++s) rim.push_back(b.Vertex(Around(2 * Mathf::PI * float(s) / SEGMENTS) * 0.5f + n, n));
        for (int s = 0; s < SEGMENTS; ++s) b.Triangle(centre, rim[s], rim[s + 1]);
    }
    return b.Done("Cylinder");
}

Mesh Plane() {
    Builder b;
    const Vector3 up = Vector3::Up();
    b.Quad(b.Vertex({-5, 0, -5}, up), b.Vertex({5, 0, -5}, up), b.Vertex({5, 0, 5}, up), b.Vertex({-5, 0, 5}, up));
    return b.Done("Plane");
}

Mesh Quad() {
    Builder b;
    const Vector3 back = Vector3::Back();
    b.Quad(b.Vertex({-0.5f, -0.5f, 0}, back), b.Vertex({0.5f, -0.5f, 0}, back), b.Vertex({0.5f, 0.5f, 0}, back),
           b.Vertex({-0.5f, 0.5f, 0}, back));
    return b.Done("Quad");
}

Result<std::vector<Vector3>> ReadPoints(const std::string& file, const nlohmann::json& j, const char* key) {
    const std::string where = file + ": /" + key + ": ";
    if (!j.is_array()) return Error{where + "expected an array"};
    std::vector<Vector3> out;
    // The first element decides the form for the whole array, so flat numbers and [x, y, z]
    // triples cannot be mixed. An empty array falls through to the flat form and gives no points.
    if (!j.empty() && j[0].is_array()) {
        for (size_t i = 0; i < j.size(); ++i) {
            const auto& p = j[i];
            // The size is tested before the elements are read, because indexing a constant JSON
            // array past its end is undefined.
            if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number())
                return Error{where + "element " + std::to_string(i) + " is not [x, y, z]"};
            out.push_back({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
        }
        return out;
    }
    if (j.size() % 3 != 0) return Error{where + "expected x, y, z triples (" + std::to_string(j.size()) + " numbers)"};
    for (size_t i = 0; i < j.size(); i += 3) {
        if (!j[i].is_number() || !j[i + 1].is_number() || !j[i + 2].is_number())
            return Error{where + "element " + std::to_string(i) + " is not a number"};
        out.push_back({j[i].get<float>(), j[i + 1].get<float>(), j[i + 2].get<float>()});
    }
    return out;
}

// Appends to the list it is given, so several submeshes can share one index list. Whether an index
// has a vertex is left to Validate, which knows the vertex count.
Result<void> ReadIndexList(const std::string& where, const nlohmann::json& list, std::vector<uint32_t>& out) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_number_integer() || list[i].get<int64_t>() < 0)
            return Error{where + "element " + std::to_string(i) + " is not a vertex index"};
        out.push_back(static_cast<uint32_t>(list[i].get<int64_t>()));
    }
    return {};
}

}  // namespace

namespace primitives {
Mesh Build(PrimitiveKind kind) {
    switch (kind) {
        case PrimitiveKind::Box: return Box();
        case PrimitiveKind::Sphere: return Sphere();
        case PrimitiveKind::Capsule: return Capsule();
        case PrimitiveKind::Cylinder: return Cylinder();
        case PrimitiveKind::Plane: return Plane();
        case PrimitiveKind::Quad: return Quad();
    }
    // Reached only by a value outside the enumerators; it gives the function a result on that path
    // too.
    return Box();
}
}  // namespace primitives

Result<Mesh> ParseMeshJson(const std::string& file, const nlohmann::json& j) {
    if (!j.is_object()) return Error{file + ": expected {\"vertices\": [...], \"indices\": [...]}"};
    // Unknown keys are refused, so a misspelt optional key such as "normal" gives an error instead
    // of being ignored.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "vertices" && it.key() != "indices" && it.key() != "normals" && it.key() != "doubleSided")
            return Error{file + ": /" + it.key() + ": unknown mesh key (vertices, indices, normals, doubleSided)"};
    // Must come before the lookups below, since reading a missing key of a constant JSON object is
    // undefined.
    if (!j.contains("vertices") || !j.contains("indices")) return Error{file + ": a mesh needs \"vertices\" and \"indices\""};

    Mesh mesh;
    auto positions = ReadPoints(file, j["vertices"], "vertices");
    if (!positions) return positions.GetError();
    mesh.positions = std::move(positions.Value());

    const auto& idx = j["indices"];
    if (!idx.is_array()) return Error{file + ": /indices: expected an array"};
    if (!idx.empty() && idx[0].is_array()) {
        for (size_t s = 0; s < idx.size(); ++s) {
            const std::string where = file + ": /indices/" + std::to_string(s) + ": ";
            if (!idx[s].is_array()) return Error{where + "expected an array of vertex indices"};
            const auto first = static_cast<uint32_t>(mesh.indices.size());
            if (auto r = ReadIndexList(where, idx[s], mesh.indices); !r) return r.GetError();
            // Lists of 6 and 3 indices become the runs {0, 6} and {6, 3}.
            mesh.submeshes.push_back({first, static_cast<uint32_t>(mesh.indices.size()) - first});
        }
    } else if (auto r = ReadIndexList(file + ": /indices: ", idx, mesh.indices); !r) {
        return r.GetError();
    }

    if (j.contains("doubleSided")) {
        if (!j["doubleSided"].is_boolean()) return Error{file + ": /doubleSided: expected true or false"};
        mesh.doubleSided = j["doubleSided"].get<bool>();
    }
    if (j.contains("normals")) {
        auto normals = ReadPoints(file, j["normals"], "normals");
        if (!normals) return normals.GetError();
        mesh.normals = std::move(normals.Value());
        for (Vector3& n : mesh.normals) n.Normalize();
    }
    // An empty "normals" array counts as none given, so flat normals are made for it as well.
    const bool hasNormals = !mesh.normals.empty();
    if (!hasNormals) mesh.normals = mesh.positions;  // stand-ins while checking; flat ones follow
    // Has to run before the flat pass, which uses the indices to look up positions without
    // checking them and steps through each submesh three at a time.
    if (auto r = mesh.Validate(); !r) return Error{file + ": " + r.ErrorMessage()};
    if (!hasNormals) {
        // No normals given: every triangle gets its own corners and its face normal (flat look).
        Mesh flat;
        flat.doubleSided = mesh.doubleSided;
        // Finish has not run yet, so a single index list still has no submesh, and without this
        // the loop would copy nothing.
        if (mesh.submeshes.empty()) mesh.submeshes.push_back({0, static_cast<uint32_t>(mesh.indices.size())});
        for (const Mesh::Submesh& s : mesh.submeshes) {
            const auto first = static_cast<uint32_t>(flat.indices.size());
            for (uint32_t i = s.firstIndex; i < s.firstIndex + s.indexCount; i += 3) {
                const Vector3 a = mesh.positions[mesh.indices[i]], b = mesh.positions[mesh.indices[i + 1]],
                              c = mesh.positions[mesh.indices[i + 2]];
                // The normal follows the winding in the file, so a triangle listed the other way
                // round gets a normal pointing inwards.
                const Vector3 n = Vector3::Cross(b - a, c - a).Normalized();
                for (const Vector3& p : {a, b, c}) {
                    flat.positions.push_back(p);
                    flat.normals.push_back(n);
                    // Vertices are no longer shared: a square of 4 vertices and 6 indices comes
                    // out with 6 vertices, indexed 0 to 5.
                    flat.indices.push_back(static_cast<uint32_t>(flat.positions.size() - 1));
                }
            }
            flat.submeshes.push_back({first, static_cast<uint32_t>(flat.indices.size()) - first});
        }
        mesh = std::move(flat);
    }
    mesh.name = file;
    mesh.Finish();
    return mesh;
}

}  // namespace mn
