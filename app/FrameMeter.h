#pragma once
#include <chrono>
#include <string>

namespace mn {

class Renderer;
class UIRenderer;

/// The frame-time read-out (F3): real frame time, simulation and rendering milliseconds
/// (averaged over half a second so the numbers can be read) and what the renderer drew.
class FrameMeter {
public:
    using Clock = std::chrono::steady_clock;

    bool visible = false;

    /// The frame starts (before the scene runs).
    void BeginFrame();
    /// The 3D picture is drawn and the interface is about to be (a render world overlay).
    void MarkSceneDrawn() { _sceneDrawn = Clock::now(); }
    /// Draws the read-out (the last overlay of the frame).
    void Draw(Renderer& renderer, UIRenderer& ui);
    /// The frame is drawn: takes its times into the averages.
    void EndFrame(const Renderer& renderer);

    /// The last averaged figures, as shown.
    const std::string& text() const { return _text; }

private:
    Clock::time_point _start{}, _sceneDrawn{}, _overlaysDone{}, _previousStart{};
    double _frame = 0, _simulation = 0, _rendering = 0;
    int _samples = 0;
    Clock::time_point _shownAt = Clock::now();
    std::string _text = "measuring...";
};

}  // namespace mn
