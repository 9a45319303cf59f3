#pragma once
// Draws the UI: every active canvas of the world, laid out as the EventSystem hit-tests it
// (UiLayout), so what a player sees is what a touch lands on.
//
// Screen-space canvases go over the finished 3D picture, scaled from their reference
// resolution to the picture, in canvas sort order and then hierarchy order (later on top).
// World-space canvases (the truck's HUD) are panels in the scene: drawn by every camera that
// sees the canvas object's layer, with that camera's view and projection, hidden by what stands
// in front of them. Images draw as colour, rounded panels, built-in icons (UiShapes) or
// textures (a camera's render target shows the minimap); texts draw from a glyph atlas in the
// fonts of FontLibrary. Canvas-group alphas multiply down; inactive objects, disabled
// components and disabled canvases draw nothing.
//
// Per frame: prepare() lays everything out and uploads the vertices once, then the renderer
// calls drawWorld() in each camera pass and drawScreen() / drawOverlay() at the end.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/frame_stats.h"
#include "engine/render/texture.h"
#include "engine/ui/safe_area.h"

namespace eng {
class Camera;
class GameObject;
class Image;
class Text;
class World;
struct WidgetFrame;
}  // namespace eng

namespace eng::render {

class FontLibrary;
class GlyphAtlas;
class GpuTextureCache;
class ShaderProgram;

class UiRenderer {
public:
    // nullptr, with the reason in `error`, when the shader does not build.
    static std::unique_ptr<UiRenderer> create(bool gles, std::string* error);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Lays out the world's canvases for a picture of width x height pixels; `overlay` is the
    // debug overlay's text ("" for none).
    void prepare(World& world, int width, int height, const std::string& overlay, uint64_t frame);
    // World-space canvases that `camera` sees, into the bound target (depth-tested against
    // it). `drawingInto` is the texture that target is, if any: it is not shown on itself.
    void drawWorld(const Camera& camera, const Mat4& viewProjection, const Texture* drawingInto,
                   GpuTextureCache& textures, FrameStats& stats);
    // Screen-space canvases over the bound picture of the prepared size.
    void drawScreen(GpuTextureCache& textures, FrameStats& stats);
    void drawOverlay(GpuTextureCache& textures, FrameStats& stats);

    FontLibrary& fonts() { return *fonts_; }
    // Other fonts (a game's own; tests of the missing-font path); the glyph atlas starts over.
    void setFonts(std::unique_ptr<FontLibrary> fonts);
    const GlyphAtlas& atlas() const { return *atlas_; }

    // What the last prepare() laid out.
    struct Counts {
        int images = 0, texts = 0, glyphs = 0, worldCanvases = 0;
    };
    const Counts& counts() const { return counts_; }

    struct Vertex;
    struct Batch;
    struct List;

private:
    UiRenderer() = default;
    void collect(GameObject& o, const WidgetFrame* parent, int list, size_t& order);
    void emit(GameObject& o, const WidgetFrame& f, int list);
    void emitImage(GameObject& o, const Image& img, const WidgetFrame& f, int list);
    void emitImageUpright(GameObject& o, const Image& img, const WidgetFrame& f, int list);
    void emitText(const Text& t, const WidgetFrame& f, int list);
    void emitOverlay(const std::string& text);
    void addQuad(int list, const Vec2& min, const Vec2& max, const Vec2& uvTopLeft, const Vec2& uvBottomRight,
                 const Color& c, const Vec2& shapeCentre, const Vec2& shapeHalf, float radius, float ring, float mode,
                 const TextureRef& texture);
    void addTriangle(int list, const Vec2& a, const Vec2& b, const Vec2& c, const Color& color);
    Batch& batchFor(int list, const TextureRef& texture, int vertices);
    void uploadAtlas();
    // At the first frame of a scene: the glyphs of every screen text in it, shown or not, and
    // the digits at each text's size go in the atlas now, so a panel that opens or a counter
    // that counts later draws no new glyphs in its frame.
    void prefill(World& world);
    void drawList(const List& list, const Mat4& matrix, const Texture* skip, GpuTextureCache& textures,
                  FrameStats& stats);
    void begin(const Mat4& matrix);
    void reportOnce(const std::string& key, const std::string& line);

    std::unique_ptr<ShaderProgram> shader_;
    unsigned vao_ = 0, vbo_ = 0, atlasTexture_ = 0;
    uint32_t atlasGeneration_ = 0;
    int atlasTextureSize_ = 0;
    std::unique_ptr<FontLibrary> fonts_;
    std::unique_ptr<GlyphAtlas> atlas_;

    struct Element;
    std::vector<Element> elements_;
    std::vector<Vertex> vertices_;
    std::vector<List> lists_;  // 0 the screen, 1 the overlay, then one per world-space canvas
    int width_ = 0, height_ = 0;
    SafeArea safeArea_;  // the event system's, so the picture and the touches agree
    uint64_t frame_ = 0;
    // Where the frame is between physics steps (world canvases on bodies move as drawn).
    uint64_t drawStep_ = 0;
    float drawFraction_ = 0;
    Counts counts_;
    bool prefilled_ = false;
    std::string prefilledScene_;
    std::set<std::string> reported_;
};

}  // namespace eng::render
