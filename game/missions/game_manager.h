#pragma once
// The level start of the driving scene, on top of its level settings: reads the level number,
// lets the mission manager choose the mission, spawns the chosen truck at its start point,
// creates the player's map object and starts the mission.
#include "game/base/level_settings.h"

namespace lc {

class GameManager : public LevelSettings {
public:
    static void describe(eng::TypeBuilder<GameManager>& t);

    // The level's settings; set when the component is created. When the slot is empty (or holds
    // one of an earlier scene) the scene is searched.
    static GameManager* myGameManager();
    static void setMyGameManager(GameManager* m);

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
};

}  // namespace lc
