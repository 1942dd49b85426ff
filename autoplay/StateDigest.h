#pragma once
#include <cstdint>
#include <string>

namespace mn {

class Scene;

/// A fingerprint of the scene's state: every object's name, active flag and world position
/// rounded to the millimetre, in scene order (roots in order, each tree depth first). Two runs
/// that end in the same state give the same digest; any object moved, added or gone changes it.
uint64_t StateDigest(const Scene& scene);
/// The digest as 16 lower-case hex digits.
std::string DigestHex(uint64_t digest);

}  // namespace mn
