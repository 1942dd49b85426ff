/*
 * Splits a frame's time into simulation and rendering and keeps a text of averages, rewritten at
 * most twice a second. A frame calls BeginFrame, MarkSceneDrawn, Draw and EndFrame in that order:
 * the first three leave time stamps, and EndFrame turns them into sums. Draw therefore shows
 * figures from an earlier EndFrame.
 */
#include "app/FrameMeter.h"

#include <algorithm>
#include <cstdio>

#include "platform/render/Renderer.h"
#include "platform/ui/UIRenderer.h"

namespace mn {

namespace {
double Ms(FrameMeter::Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
}  // namespace

void FrameMeter::BeginFrame() {
    _previousStart = _start;
    _start = Clock::now();
    // Both later stamps begin at the frame's start, so a frame without MarkSceneDrawn and Draw
    // counts no overlay time instead of a stale span.
    _sceneDrawn = _overlaysDone = _start;
}

void FrameMeter::Draw(Renderer& renderer, UIRenderer& ui) {
    // Stamped before the visibility test, because EndFrame needs it while the read-out is hidden
    // too.
    _overlaysDone = Clock::now();
    if (!visible) return;
    const float px = std::max(14.0f, float(renderer.height()) * 0.016f);
    const Rect area{px * 0.6f, 0, float(renderer.width()), float(renderer.height()) - px * 0.4f};
    ui.DrawText(renderer, _text, area, px, Color(1, 0.95f, 0.4f, 1), TextAlignment::TopLeft);
}

void FrameMeter::EndFrame(const Renderer& renderer) {
    const RenderStats& s = renderer.stats();
    // The renderer times its 3D frame; the overlays run from then until the read-out.
    const double overlays = Ms(_overlaysDone - _sceneDrawn);
    const double rendering = double(s.milliseconds) + std::max(0.0, overlays);
    const double total = Ms(_overlaysDone - _start);
    // What is not rendering counts as simulation: 16 ms up to the read-out with 6 ms of rendering
    // gives 10 ms.
    _simulation += std::max(0.0, total - rendering);
    _rendering += rendering;
    // The first frame has no earlier start to measure from.
    if (_previousStart != Clock::time_point{}) _frame += Ms(_start - _previousStart);
    ++_samples;
    const Clock::time_point now = Clock::now();
    if (Ms(now - _shownAt) < 500) return;

    const double frame = _frame / _samples;
    char line[256];
    std::snprintf(line, sizeof line,
                  "frame %.1f ms (%.0f fps)\nsimulation %.2f ms\nrendering %.2f ms\ndraw calls %d, triangles %lld",
                  frame, frame > 0 ? 1000.0 / frame : 0.0, _simulation / _samples, _rendering / _samples, s.drawCalls,
                  static_cast<long long>(s.triangles));
    _text = line;
    _frame = _simulation = _rendering = 0;
    _samples = 0;
    _shownAt = now;
}

}  // namespace mn
