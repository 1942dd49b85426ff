#pragma once
// Backend set-up shared by the navigation world and the benchmark that measures it against the
// bare backend. Not for game code: it speaks the backend's types.
#include <DetourCrowd.h>

namespace mn::nav {

/// Avoidance presets, from cheap (0) to careful (3); an agent picks one by index.
constexpr int AVOIDANCE_QUALITY_COUNT = 4;

/// Installs the avoidance presets on a crowd.
void ConfigureAvoidance(dtCrowd& crowd);

/// Crowd parameters of one agent (radius, height and speeds in world units and seconds).
dtCrowdAgentParams AgentParams(float radius, float height, float speed, float acceleration, int avoidanceQuality);

/// Moves an agent's move target to `point` (on polygon `ref`) without a new path search, when
/// that is sound: a search under way or a partial path keeps its polygon, or the end of a full
/// path slides over open mesh (at most `slideDistance` horizontally). False: request a new
/// target instead.
bool RetargetInPlace(dtCrowdAgent& agent, dtPolyRef ref, const float* point, dtNavMeshQuery& query,
                     const dtQueryFilter& filter, float slideDistance);

}  // namespace mn::nav
