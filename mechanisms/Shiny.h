#pragma once
#include "core/QLBehaviour.h"

namespace mn {

/// Sweeps a shine across, again and again: its x coordinate runs from where it starts to
/// `destinationX` in `speed` seconds, then starts over. On an interface element (one with a
/// UIRect) the coordinate is the screen x of the element's pivot, in pixels; on any other object
/// it is the world x of its position.
class Shiny : public QLBehaviour {
public:
    /// Seconds per sweep.
    float speed = 0;
    /// X at which a sweep ends.
    float destinationX = 1500;

    void OnFirstFrame() override;

    /// The x coordinate that the sweep moves (see the class comment).
    float SweepX() const;

private:
    void SetSweepX(float x);
};

}  // namespace mn
