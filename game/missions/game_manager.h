#pragma once
// The level settings of the driving scene and the level start: reads the level number, lets the
// mission manager choose the mission, spawns the chosen truck at its start point, creates the
// player's map object and starts the mission. Distances in metres, times in seconds.
#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/prefab.h"

namespace eng { class GameObject; }

namespace lc {

class GameManager : public eng::Component {
public:
    static void describe(eng::TypeBuilder<GameManager>& t);

    // The level's settings; set when the component is created. When the slot is empty (or holds
    // one of an earlier scene) the scene is searched.
    static GameManager* myGameManager();
    static void setMyGameManager(GameManager* m);
    // Current level number, copied from the saved CLevel at level start.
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

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
};

}  // namespace lc
