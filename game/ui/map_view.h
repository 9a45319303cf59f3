#pragma once
// The full map of the driving level: a top-down orthographic camera framed over the truck and
// the destination. Opening it fixes the map icons at heading 0 and enlarges them with the
// framed area; closing it turns the camera off and gives the icons their driving size back.
// The level GUI's map buttons call Map() and MapX() (and show the map panel and pause).
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace eng { class GameObject; }

namespace lc {

class MapView : public eng::Component {
public:
    static void describe(eng::TypeBuilder<MapView>& t);

    // The level's instance, set when the component is created; searched in the scene when the
    // slot is empty or holds one of an earlier scene.
    static MapView* mapScript();

    // Framing of the full map: half the view's height (m) is this share of the distance from
    // the truck to the destination, within the bounds below.
    static constexpr float kSizePerDistance = 0.6f;
    static constexpr float kMinSize = 300;      // m
    static constexpr float kMaxSize = 1000;     // m
    static constexpr float kCameraHeight = 750; // m above the world's origin
    static constexpr float kSpritePerSize = 0.0025f;  // icon scale per metre of half-height
    static constexpr float kScalerPerSize = 0.5f;     // truck icon scale per metre of half-height
    static constexpr float kDrivingSpriteSize = 0.5f; // icon scale while the full map is closed
    static constexpr float kDrivingScalerSize = 100;  // truck icon scale while it is closed

    // The full map's camera object (top-down, orthographic); when empty the first child of
    // this object is taken on first use.
    eng::Ref<eng::GameObject> mapCamera;

    // Half the view's height (m) for a truck and a destination `dist` metres apart.
    static float SizeFor(float dist);
    // Where the map camera stands for truck position `t` and destination `d`.
    static eng::Vec3 CameraPositionFor(const eng::Vec3& t, const eng::Vec3& d);

    // Opens the full map: frames and turns on the camera, fixes and enlarges the icons.
    void Map();
    // Closes it: camera off, icons back to their driving size and rotation.
    void MapX();

    void onCreate() override;
    void onDestroy() override;

private:
    // mapCamera, taking the first child when it is empty; nullptr (with one log line) when the
    // scene has neither.
    eng::GameObject* camera();
};

}  // namespace lc
