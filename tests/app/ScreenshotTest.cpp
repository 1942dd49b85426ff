// The real program takes a picture of its home screen; the picture is looked at as a person
// would: something is drawn, and the play button is where the layout puts it, in its colour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/wait.h>
#include <unistd.h>
#include <sstream>
#include <string>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "platform/resources/Resources.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"
#include "tests/platform/render/GlTestSupport.h"

namespace mn {
namespace {

namespace fs = std::filesystem;

constexpr int W = 540, H = 1170;

struct Png {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // rows top first
    /// Colour at screen pixel (x, y), y up from the bottom like the layout.
    Color At(int x, int y) const {
        const uint8_t* p = &rgb[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 3];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
};

Png LoadPng(const std::string& path) {
    Png png;
    int channels = 0;
    if (uint8_t* data = stbi_load(path.c_str(), &png.width, &png.height, &channels, 3)) {
        png.rgb.assign(data, data + size_t(png.width) * size_t(png.height) * 3);
        stbi_image_free(data);
    }
    return png;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Where the layout puts `path` (below the scene's canvas) on a W x H screen, from the template.
Rect LaidOut(const GameObject& root, const std::string& path) {
    const GameObject* canvasObject = root.FindChild("Canvas");
    if (!canvasObject || !canvasObject->GetComponent<Canvas>()) return {};
    UILayout layout = CanvasLayout(*canvasObject->GetComponent<Canvas>(), W, H);
    const GameObject* o = canvasObject;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = path.find('/', start);
        o = o->FindChild(path.substr(start, end - start));
        if (!o) return {};
        layout = ChildLayout(layout, *o);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return layout.ScreenRect();
}

class AppScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("mn-shot-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    /// Runs the program with `args` (and `env`, a prefix of `env` settings); its exit code.
    /// Its stderr is kept in `errors`.
    int Run(const std::string& args, const std::string& env = "") {
        const std::string err = (folder / "stderr.txt").string();
        const std::string command = "env " + env + " '" + MARIONETTE_GAME + "' " + args + " --data-dir '" +
                                    (folder / "data").string() + "' >/dev/null 2>'" + err + "'";
        const int status = std::system(command.c_str());
        errors = ReadText(err);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::path folder;
    std::string errors;
};

TEST_F(AppScreenshotTest, TheHomeScreenShowsThePlayButtonWhereTheLayoutPutsIt) {
    // Software drawing gives the same picture on every machine.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    std::string why;
    // A window on the display, or on an Xvfb server started for this test; else off screen.
    const std::string mode = test::EnsureDisplay(why) ? "" : "--headless ";
    const std::string shot = (folder / "home.png").string();
    const int code = Run(mode + "--screenshot '" + shot + "' --frames 30 --ads none --size 540x1170");
    if (code != 0 && errors.find("OpenGL cannot be had") != std::string::npos)
        GTEST_SKIP() << "OpenGL cannot be had here: " << errors;
    ASSERT_EQ(code, 0) << errors;

    const Png png = LoadPng(shot);
    ASSERT_EQ(png.width, W) << "no picture at " << shot;
    ASSERT_EQ(png.height, H);

    // Not blank: many colours, none of them nearly everywhere.
    std::map<uint32_t, int> colours;
    for (size_t i = 0; i + 2 < png.rgb.size(); i += 3)
        ++colours[(uint32_t(png.rgb[i]) << 16) | (uint32_t(png.rgb[i + 1]) << 8) | png.rgb[i + 2]];
    int most = 0;
    for (const auto& [c, n] : colours) most = std::max(most, n);
    EXPECT_GT(colours.size(), 50u);
    EXPECT_LT(most, W * H * 0.9) << "one colour fills the picture";

    Resources::SetRoot(MARIONETTE_SOURCE_ASSETS);
    auto main = Resources::LoadTemplate("Scenes/Main");
    ASSERT_TRUE(main) << main.ErrorMessage();
    const Rect play = LaidOut(*main.Value(), "MenuHome/Play");
    ASSERT_GT(play.width, 10) << "no Canvas/MenuHome/Play in the scene";
    const GameObject* button = main.Value()->FindChild("Canvas/MenuHome/Play");
    const Color want = button->GetComponent<Image>()->color;

    // The left end of the button, clear of its rounded corners and of its label in the middle.
    int match = 0, total = 0;
    for (int y = int(play.y + play.height * 0.3f); y < int(play.y + play.height * 0.7f); ++y)
        for (int x = int(play.x + play.height * 0.3f); x < int(play.x + play.width * 0.25f); ++x) {
            const Color got = png.At(x, y);
            ++total;
            match += std::fabs(got.r - want.r) < 0.04f && std::fabs(got.g - want.g) < 0.04f &&
                     std::fabs(got.b - want.b) < 0.04f;
        }
    ASSERT_GT(total, 100);
    EXPECT_GT(match, total * 9 / 10) << "the play button's colour is not where its rect is: " << play.x << ", "
                                     << play.y << ", " << play.width << " x " << play.height;
    // Outside the button, just below its shadow, the colour is something else.
    const Color below = png.At(int(play.center().x), int(play.y - play.height * 0.3f));
    EXPECT_FALSE(std::fabs(below.r - want.r) < 0.04f && std::fabs(below.g - want.g) < 0.04f &&
                 std::fabs(below.b - want.b) < 0.04f);
}

TEST_F(AppScreenshotTest, ALevelDrawnWithOpenGlEsLooksLikeTheOpenGlPicture) {
    // The phones' API and the desktop's draw the same level in play, off screen, in software.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    const std::string script = (folder / "play.json").string();
    std::ofstream(script) << R"([{"frame": 5, "click": "Canvas/MenuHome/Play"}])";
    const auto shoot = [&](const std::string& name, const std::string& api) {
        std::error_code ec;
        fs::remove_all(folder / "data", ec);  // each run starts from the same fresh store
        const std::string shot = (folder / name).string();
        const int code = Run("--headless " + api + " --screenshot '" + shot +
                             "' --verbose --frames 150 --ads none --size 360x780 --input '" + script + "'");
        return std::pair{code, shot};
    };
    const auto [glCode, glShot] = shoot("gl.png", "");
    if (glCode != 0 && errors.find("OpenGL cannot be had") != std::string::npos)
        GTEST_SKIP() << "no OpenGL at all here: " << errors;
    ASSERT_EQ(glCode, 0) << errors;
    EXPECT_EQ(errors.find("OpenGL ES"), std::string::npos) << "the desktop run drew with OpenGL ES: " << errors;
    // With desktop OpenGL there, ES must be there too (Mesa gives both): no skip from here on.
    const auto [esCode, esShot] = shoot("es.png", "--gles");
    ASSERT_EQ(esCode, 0) << errors;
    EXPECT_NE(errors.find("OpenGL ES 3"), std::string::npos) << "the --gles run did not say it drew with ES: " << errors;

    const Png gl = LoadPng(glShot), es = LoadPng(esShot);
    ASSERT_EQ(gl.width, 360);
    ASSERT_EQ(gl.height, 780);
    ASSERT_EQ(es.width, gl.width);
    ASSERT_EQ(es.height, gl.height);
    // A level is on the screen, not a blank or a menu of one colour.
    std::map<uint32_t, int> colours;
    for (size_t i = 0; i + 2 < es.rgb.size(); i += 3)
        ++colours[(uint32_t(es.rgb[i]) << 16) | (uint32_t(es.rgb[i + 1]) << 8) | es.rgb[i + 2]];
    EXPECT_GT(colours.size(), 200u);

    // Rounding may differ between the two shader languages; what the picture shows may not.
    double total = 0;
    size_t far = 0;
    for (size_t i = 0; i < gl.rgb.size(); ++i) {
        const int d = std::abs(int(gl.rgb[i]) - int(es.rgb[i]));
        total += d;
        far += d > 24;
    }
    const double mean = total / double(gl.rgb.size());
    EXPECT_LT(mean, 1.0) << "mean difference per channel, out of 255";
    EXPECT_LT(double(far), gl.rgb.size() * 0.005) << far << " channel values differ by more than 24";
}

TEST_F(AppScreenshotTest, AHeadlessScreenshotWithoutOpenGlFailsClearlyAndWritesNothing) {
    // No EGL driver can be found under a made-up vendor name, and no display is asked for.
    const std::string shot = (folder / "none.png").string();
    const int code = Run("--headless --screenshot '" + shot + "' --frames 3",
                         "-u DISPLAY __EGL_VENDOR_LIBRARY_FILENAMES='" + (folder / "no-such-vendor.json").string() + "'");
    if (code == 0) GTEST_SKIP() << "this EGL finds a driver anyway (it is not the vendor-neutral loader)";
    EXPECT_NE(errors.find("OpenGL cannot be had"), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(shot));
    EXPECT_FALSE(fs::exists(folder / "data" / "settings.db")) << "a run that cannot draw wrote the store";
}

}  // namespace
}  // namespace mn
