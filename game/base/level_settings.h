#pragma once
// The level settings of the driving scene, as the scene sets them on its GameManager (which adds
// the level start on top). They live below the subsystems that read them (the truck's cargo and
// driving buttons, the traffic, the mission), so those need not reach up to the level start.
// Distances in metres, times in seconds.
#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/prefab.h"

namespace eng { class GameObject; }

namespace lc {

class LevelSettings : public eng::Component {
public:
    static void describe(eng::TypeBuilder<LevelSettings>& t);

    // The level's settings (the GameManager of the current scene); searched when empty.
    static LevelSettings* current();

    // Current level number, copied from the saved CLevel at level start; it survives scene loads.
    static int32_t cMission;

    float missionTimeKM = 1;        // s of mission time per metre from start to destination
    eng::PrefabRef garageSettings;  // carries the garage data (paint colours)
    eng::PrefabRef PlayerMap;       // the player's map object
    std::vector<eng::PrefabRef> playerCarList;    // truck templates by saved truck choice
    std::vector<eng::PrefabRef> cargoPrefabList;  // cargo loads; level L uses L mod size
    eng::AudioClipRef winSound;
    eng::AudioClipRef fSound;
    float spawnDistance = 50;       // traffic: spawn while the camera is within 35..this
    float despawnDistance = 65;     // traffic: back to the pool beyond this
    float carAISpeed = 7;           // traffic travel speed
    int32_t cInterval = 4;          // traffic: spawn point on every cInterval-th waypoint
    std::vector<eng::PrefabRef> carAIPrefabs;
    float carAIMass = 100;          // kg
    float carAIHitMinTime = 10;     // s of standstill after a hit, lower bound
    float carAIHitMaxTime = 20;     // upper bound
    eng::Ref<eng::GameObject> playerMapObj;
    float cargoVelocityYReduce = 0; // m/s: upward cargo speed above which it is halved
    float lrBtnSensitivity = 1.5f;  // ramp rate of the left and right driving buttons
};

}  // namespace lc
