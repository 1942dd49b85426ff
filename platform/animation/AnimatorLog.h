#pragma once
// Helpers shared by the animator's source files.
#include <string>

namespace mn::animation_detail {

/// Messages about the same mistake come once per process, not once per animator and frame.
void WarnOnce(const std::string& key, const std::string& message);

}  // namespace mn::animation_detail
