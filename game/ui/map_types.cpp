/*
 * Gives the map components to the engine's type registration, each under a name spelled like its
 * class. The calls use nothing from one another; a further map component gets its own line here
 * and its header among the includes.
 */
#include "engine/inspector/type_builder.h"
#include "game/ui/ui_types.h"
#include "game/ui/billboard.h"
#include "game/ui/map_follower.h"
#include "game/ui/map_marker_scaler.h"
#include "game/ui/map_render_texture.h"
#include "game/ui/map_sprite.h"
#include "game/ui/map_view.h"
#include "game/ui/mini_map_marker.h"
#include "game/ui/route_line.h"

namespace lc {

void registerMapTypes() {
    eng::registerType<MapView>("MapView");
    eng::registerType<MapSprite>("MapSprite");
    eng::registerType<MapFollower>("MapFollower");
    eng::registerType<MapMarkerScaler>("MapMarkerScaler");
    eng::registerType<MiniMapMarker>("MiniMapMarker");
    eng::registerType<Billboard>("Billboard");
    eng::registerType<MapRenderTexture>("MapRenderTexture");
    eng::registerType<RouteLine>("RouteLine");
}

}  // namespace lc
