#include "platform/navigation/CrowdSetup.h"

#include <algorithm>
#include <cstring>

#include <DetourCommon.h>

namespace mn::nav {

void ConfigureAvoidance(dtCrowd& crowd) {
    dtObstacleAvoidanceParams p;
    std::memcpy(&p, crowd.getObstacleAvoidanceParams(0), sizeof(p));
    // Adaptive sampling: more divisions, rings and depth cost more and steer better.
    const unsigned char divs[AVOIDANCE_QUALITY_COUNT] = {5, 5, 7, 7};
    const unsigned char rings[AVOIDANCE_QUALITY_COUNT] = {2, 2, 2, 3};
    const unsigned char depth[AVOIDANCE_QUALITY_COUNT] = {1, 2, 3, 3};
    for (int i = 0; i < AVOIDANCE_QUALITY_COUNT; ++i) {
        p.velBias = 0.5f;
        p.adaptiveDivs = divs[i];
        p.adaptiveRings = rings[i];
        p.adaptiveDepth = depth[i];
        crowd.setObstacleAvoidanceParams(i, &p);
    }
}

dtCrowdAgentParams AgentParams(float radius, float height, float speed, float acceleration, int avoidanceQuality) {
    dtCrowdAgentParams p{};
    p.radius = radius;
    p.height = height;
    p.maxSpeed = std::max(speed, 0.0f);
    p.maxAcceleration = std::max(acceleration, 0.0f);
    p.collisionQueryRange = radius * 12.0f;
    p.pathOptimizationRange = radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    p.obstacleAvoidanceType = static_cast<unsigned char>(std::clamp(avoidanceQuality, 0, AVOIDANCE_QUALITY_COUNT - 1));
    p.queryFilterType = 0;
    p.userData = nullptr;
    return p;
}

bool RetargetInPlace(dtCrowdAgent& ag, dtPolyRef ref, const float* point, dtNavMeshQuery& query,
                     const dtQueryFilter& filter, float slideDistance) {
    // A chased target moves a little every frame. Searching a new path each time would cost a
    // path search per agent per frame and could keep long searches from ever finishing; instead
    // the end of the current path slides to the new point when nothing stands between them.
    const unsigned char state = ag.targetState;
    if (state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
        state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) {
        if (ref != ag.targetRef) return false;
        dtVcopy(ag.targetPos, point);  // the search under way reads the target when it ends
        return true;
    }
    if (state != DT_CROWDAGENT_TARGET_VALID) return false;
    if (ag.corridor.getLastPoly() != ag.targetRef) {
        // A partial path: the crowd searches again towards the stored target near its end.
        if (ref != ag.targetRef) return false;
        dtVcopy(ag.targetPos, point);
        return true;
    }
    if (ref != ag.targetRef && dtVdist2DSqr(ag.targetPos, point) > slideDistance * slideDistance) return false;
    if (!ag.corridor.moveTargetPosition(point, &query, &filter)) return false;
    // A wall between the old and the new point stops the slide short: search properly then.
    if (ag.corridor.getLastPoly() != ref || dtVdist2DSqr(ag.corridor.getTarget(), point) > 1e-6f) return false;
    ag.targetRef = ref;
    dtVcopy(ag.targetPos, point);
    return true;
}

}  // namespace mn::nav
