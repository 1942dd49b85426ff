// Materials and meshes as designers write them, and the built-in shapes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/base/Log.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"

namespace mn {
namespace {

namespace fs = std::filesystem;

// Checks winding triangle by triangle: the cross product of two edges gives the side the triangle
// faces, and its dot product with the corner normals must be positive. Reversing two indices or
// negating the normals of one shape would turn the sign.
TEST(RenderMeshTest, BuiltInShapesFaceOutwardWithMatchingNormals) {
    for (PrimitiveKind kind : {PrimitiveKind::Box, PrimitiveKind::Sphere, PrimitiveKind::Capsule,
                               PrimitiveKind::Cylinder, PrimitiveKind::Plane, PrimitiveKind::Quad}) {
        const Mesh& m = MeshLibrary::Primitive(kind);
        SCOPED_TRACE(m.name);
        ASSERT_TRUE(m.Validate()) << m.Validate().ErrorMessage();
        EXPECT_GT(m.triangleCount(), 0u);
        EXPECT_LT(m.triangleCount(), 400u) << "low-poly";
        EXPECT_NE(m.id, 0u);
        // The two flat shapes have no inside, so the outward check below makes sense only for the
        // others.
        const bool solid = kind != PrimitiveKind::Plane && kind != PrimitiveKind::Quad;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const Vector3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
            const Vector3 face = Vector3::Cross(b - a, c - a);
            const Vector3 n = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
            ASSERT_GT(Vector3::Dot(face, n), 0) << "triangle " << i / 3 << " is wound against its normals";
            if (solid) {
                // a + b + c is three times the triangle's centre. For a convex shape around the
                // origin that vector points outward, so a face that agrees with it faces outward
                // too.
                ASSERT_GT(Vector3::Dot(face, a + b + c), 0) << "triangle " << i / 3 << " faces inwards";
            }
        }
    }
    EXPECT_NEAR(MeshLibrary::Primitive(PrimitiveKind::Capsule).boundsRadius, 1.0f, 1e-4f);
    // Compares addresses, not contents: looking the box up by kind or by name must give the same
    // object.
    EXPECT_EQ(&MeshLibrary::Primitive(PrimitiveKind::Box), MeshLibrary::Get("Box").Value()) << "built once";
}

/// A resource root in a temporary folder.
class RenderResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running in parallel apart, and the test name does so
        // for the tests within one program.
        root = fs::temp_directory_path() / ("mn-render-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root);
        Resources::SetRoot(root.string());
    }
    void TearDown() override {
        // Resources outlives the fixture, so templates read from this folder are dropped along
        // with it.
        Resources::ClearTemplates();
        fs::remove_all(root);
    }
    // Takes the path without its extension, as templates name it: "Materials/Glow" becomes
    // Materials/Glow.json under the root, with the folder made on the way.
    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / (path + ".json")) << text;
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A failed load
    // gives nullptr, so callers must check before they use the object.
    GameObject* Load(const std::string& path) {
        auto t = Resources::LoadTemplate(path);
        EXPECT_TRUE(t) << (t ? "" : t.ErrorMessage());
        return t ? scene.Instantiate(*t.Value()) : nullptr;
    }
    fs::path root;
    Scene scene;
};

TEST_F(RenderResourceTest, MaterialsReadAsObjectsColoursOrMaterialFiles) {
    Write("Materials/Glow", R"({"color": [0.2, 0.8, 1], "emission": "#3399CC", "name": "Glow"})");
    // One entry for each accepted way to write a material: an object, a hex string, a bare colour
    // array and the path of a material file. The two kinds of string have to be told apart.
    Write("Enemy", R"({"components": [{"type": "SkinnedMeshRenderer", "mesh": "Capsule", "materials": [
        {"color": [1, 0, 0, 0.5], "transparent": true},
        "#00FF00",
        [0, 0, 1],
        "Materials/Glow"]}]})");
    GameObject* enemy = Load("Enemy");
    ASSERT_NE(enemy, nullptr);
    auto* body = enemy->GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(enemy->GetComponent<MeshRenderer>(), body) << "a skinned renderer is a mesh renderer";
    ASSERT_EQ(body->materials.size(), 4u);
    EXPECT_TRUE(body->materials[0].transparent);
    EXPECT_FLOAT_EQ(body->materials[0].color.a, 0.5f);
    EXPECT_EQ(body->materials[1].color, Color::Green());
    EXPECT_EQ(body->materials[2].color, Color::Blue());
    EXPECT_EQ(body->materials[3].name, "Glow");
    // Hex 99 is 153, and 153 / 255 = 0.6.
    EXPECT_NEAR(body->materials[3].emission.g, 0.6f, 1e-3f);
    EXPECT_FALSE(body->materials[3].IsBlended());
}

TEST_F(RenderResourceTest, BadMaterialsNameTheFileAndTheField) {
    // Valid JSON with an unknown key, so the error must come from reading the material and name
    // this file, not only the template that refers to it.
    Write("Materials/Broken", R"({"colour": [1, 0, 0]})");
    struct Case {
        const char* material;
        const char* expected;
    };
    // Each material is pasted into the array as raw JSON, so the strings carry their own quotes.
    // It is the only entry, which is why the expected field paths have index 0.
    const Case cases[] = {
        {R"({"shine": 1})", "materials/0/shine: unknown material key"},
        {R"({"color": "red"})", "materials/0/color: expected a colour"},
        {R"({"transparent": 1})", "materials/0/transparent: expected true or false"},
        {R"("Materials/Missing")", "material 'Materials/Missing'"},
        {R"("Materials/Broken")", "Broken.json: /colour: unknown material key"},
        {"12", "expected a material object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.material);
        // Every case rewrites the same file, so a template kept from an earlier round must not
        // answer for the new text.
        Resources::ClearTemplates();
        Write("Bad", std::string(R"({"components": [{"type": "MeshRenderer", "materials": [)") + c.material + "]}]}");
        auto t = Resources::LoadTemplate("Bad");
        ASSERT_FALSE(t);
        EXPECT_NE(t.ErrorMessage().find("Bad.json"), std::string::npos) << t.ErrorMessage();
        EXPECT_NE(t.ErrorMessage().find(c.expected), std::string::npos) << t.ErrorMessage();
    }
}

TEST_F(RenderResourceTest, StaticMeshesLoadFromJsonWithFlatNormalsWhenNoneAreGiven) {
    // Nested index lists make one submesh each. The two triangles share vertices 0 and 1, but a
    // flat normal belongs to one triangle, so the corners are split: 2 x 3 = 6 positions.
    Write("Meshes/Wedge", R"({"vertices": [[0, 0, 0], [0, 1, 0], [1, 0, 0], [0, 0, 1]],
                              "indices": [[0, 1, 2], [0, 3, 1]]})");
    // The same data as flat number lists instead of nested ones, with one normal deliberately of
    // length 2.
    Write("Meshes/Smooth", R"({"vertices": [0, 0, 0, 0, 1, 0, 1, 0, 0], "indices": [0, 1, 2],
                               "normals": [0, 0, -2, 0, 0, -1, 0, 0, -1], "doubleSided": true})");
    auto wedge = MeshLibrary::Get("Meshes/Wedge");
    ASSERT_TRUE(wedge) << wedge.ErrorMessage();
    const Mesh& w = *wedge.Value();
    ASSERT_EQ(w.submeshes.size(), 2u);
    EXPECT_EQ(w.positions.size(), 6u) << "each flat triangle has its own corners";
    // With a = (0, 0, 0), b = (0, 1, 0) and c = (1, 0, 0), the cross product is (0, 0, -1). The
    // second triangle starts at position 3, and its edges (0, 0, 1) and (0, 1, 0) give (-1, 0, 0).
    EXPECT_TRUE(Vector3::Approximately(w.normals[0], {0, 0, -1})) << "Cross(b - a, c - a) is the outside";
    EXPECT_TRUE(Vector3::Approximately(w.normals[3], {-1, 0, 0}));
    EXPECT_EQ(MeshLibrary::Get("Meshes/Wedge").Value(), &w) << "loaded once";

    auto smooth = MeshLibrary::Get("Meshes/Smooth");
    ASSERT_TRUE(smooth) << smooth.ErrorMessage();
    EXPECT_TRUE(smooth.Value()->doubleSided);
    EXPECT_FLOAT_EQ(smooth.Value()->normals[0].z, -1) << "normals are made unit length";

    // A renderer naming it draws it; a broken one is reported once and skipped.
    Write("Meshes/Bad", R"({"vertices": [0, 0, 0], "indices": [0, 1, 2]})");
    LogCapture log;
    auto* r = scene.CreateObject("Rock")->AddComponent<MeshRenderer>();
    r->mesh = "Meshes/Bad";
    // Asked twice on purpose: a renderer is asked for its mesh again and again, so the failure has
    // to be remembered or the log would fill up.
    EXPECT_EQ(r->ResolvedMesh(), nullptr);
    EXPECT_EQ(r->ResolvedMesh(), nullptr);
    EXPECT_EQ(log.Count("past the 1 vertices"), 1) << log.Text();
    // A renderer that failed on one name must look again once the name changes.
    r->mesh = "Meshes/Wedge";
    EXPECT_EQ(r->ResolvedMesh(), &w);
}

// Feeds parsed JSON straight to the reader, so no files are needed; the path passed in serves the
// error text, which must contain it.
TEST(RenderMeshJsonTest, BrokenMeshFilesSayWhatIsWrong) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // Each entry breaks one rule. Two numbers cannot form a triple, two indices cannot form a
    // triangle, and six normal numbers make 2 normals where there is 1 vertex. Element positions
    // in the messages count from 0, so the -1 is element 1.
    const Case cases[] = {
        {R"({"vertices": [0, 0], "indices": []})", "/vertices: expected x, y, z triples"},
        {R"({"vertices": [0, 0, 0], "indices": [0, 0]})", "not a multiple of 3"},
        {R"({"vertices": [0, 0, 0], "indices": [0, -1, 0]})", "/indices: element 1 is not a vertex index"},
        {R"({"vertices": [[0, 0]], "indices": []})", "/vertices: element 0 is not [x, y, z]"},
        {R"({"vertices": [0, 0, 0], "indices": [0, 0, 0], "normals": [0, 1, 0, 0, 1, 0]})", "2 normals for 1 vertices"},
        {R"({"vertices": [0, 0, 0], "indices": [0, 0, 0], "uv": []})", "/uv: unknown mesh key"},
        {R"({"indices": [0, 0, 0]})", "needs \"vertices\" and \"indices\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto mesh = ParseMeshJson("Meshes/X.json", nlohmann::json::parse(c.json));
        ASSERT_FALSE(mesh);
        EXPECT_NE(mesh.ErrorMessage().find("Meshes/X.json"), std::string::npos) << mesh.ErrorMessage();
        EXPECT_NE(mesh.ErrorMessage().find(c.expected), std::string::npos) << mesh.ErrorMessage();
    }
}

TEST_F(RenderResourceTest, ParticleSystemsReadTheirBurstsAndShapeFromTemplates) {
    Write("Sparks", R"({"components": [{"type": "ParticleSystem", "looping": false, "duration": 1,
        "bursts": [{"time": 0, "count": 20}, {"time": 0.5, "count": 5}], "shape": "Sphere",
        "sizeOverLifetime": [1, 0], "colorOverLifetime": {"alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 0, "time": 1}]}}]})");
    GameObject* sparks = Load("Sparks");
    ASSERT_NE(sparks, nullptr);
    auto* ps = sparks->GetComponent<ParticleSystem>();
    ASSERT_EQ(ps->bursts.size(), 2u);
    EXPECT_EQ(ps->bursts[1].count, 5);
    EXPECT_EQ(ps->shape, ParticleShape::Sphere);
    // Size runs from 1 at birth to 0 at the end of life, so a quarter of the way through it is 1 -
    // 0.25 = 0.75.
    EXPECT_FLOAT_EQ(ps->SizeAt(0.25f), 0.75f);

    // An unknown shape name must fail the load and list the accepted names, not fall back to a
    // default shape.
    Write("BadShape", R"({"components": [{"type": "ParticleSystem", "shape": "Donut"}]})");
    auto bad = Resources::LoadTemplate("BadShape");
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.ErrorMessage().find("shape: expected \"Sphere\" or \"Cone\""), std::string::npos) << bad.ErrorMessage();
}

}  // namespace
}  // namespace mn
