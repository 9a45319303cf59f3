#pragma once
// Draws the world through its cameras at the end of each frame (World::addSystem). Only the
// windowed app or a screenshot creates one: without it nothing draws and nothing else changes.
//
// Per frame: the sun's shadow map (once, fitted to the main camera), then cameras with a
// target texture, then screen cameras in depth order into a multisampled picture, resolved,
// graded by the scene's PostProcessing when one is active, then the screen-space UI, the
// layers and the debug overlay, then shown. World-space canvases draw within each camera pass.
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/render/frame_stats.h"
#include "engine/render/gl_window.h"
#include "engine/render/render_layer.h"
#include "engine/render/rgba_image.h"
#include "engine/render/shadow_view.h"

namespace eng {
class Camera;
class Light;
class MeshRenderer;
class ParticleEffect;
class Texture;
}  // namespace eng

namespace eng::render {

class ShaderProgram;
class GpuMeshCache;
class GpuTextureCache;
class RenderTarget;
class ShadowMap;
class Frustum;
class UiRenderer;

class Renderer : public System {
public:
    // Takes the window's context; check ok() afterwards.
    explicit Renderer(std::unique_ptr<GlWindow> window);
    ~Renderer() override;

    // GL objects built and a window attached.
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    GlWindow* window() const { return window_.get(); }
    // Frees every GL object and closes the window; ok() turns false.
    void shutdown();
    // Attaches a new window (after shutdown, or instead of the current one).
    bool attach(std::unique_ptr<GlWindow> window);

    // Pixels of the picture when the window is hidden (a visible window uses its own size).
    void setFrameSize(int width, int height);
    void frameSize(int& width, int& height) const;

    // Draws every camera now.
    void render(World& world);
    // Frame step 6: render, then show the picture in a visible window (not when on demand).
    void onEndOfFrame(World& world) override;
    // On demand: draws only when render() is called, never at the end of a frame. A headless
    // screenshot's renderer is one, so that the frames after the picture cost nothing.
    void setOnDemand(bool on) { onDemand_ = on; }
    bool onDemand() const { return onDemand_; }
    // Waits until the GPU has finished (benchmarks measure whole frames).
    void finish();
    // Draws a small scene of its own once, so that the driver builds its shader variants now
    // rather than in the first frame of a scene (a software driver takes a good part of a frame
    // for them). A visible window does it after the first frame it shows; once per renderer.
    void warmUp();
    bool warmedUp() const { return warmedUp_; }

    // The last picture drawn, rows from the top; empty before the first frame.
    RgbaImage readFrame();
    const FrameStats& stats() const { return stats_; }
    // Share of the screen's resolution the world is drawn at (0.5..1), scaled up to the
    // screen; the interface is always drawn at full resolution.
    void setRenderScale(float scale);
    float renderScale() const { return renderScale_; }
    bool hasFrame() const { return drewFrame_; }
    // The world frame (Time::frame) last drawn, 0 before the first.
    uint64_t lastWorldFrame() const { return lastWorldFrame_; }
    // GL errors seen since the start (each also logged once).
    int glErrors() const { return glErrors_; }

    void addLayer(std::shared_ptr<RenderLayer> layer);

    // The UI drawing (fonts, glyph atlas); nullptr while there is no GL.
    UiRenderer* ui() const { return ui_.get(); }
    // The debug overlay in the top-left corner: frame time, draw calls, objects, physics step.
    void setDebugOverlay(bool on) { debugOverlay_ = on; }
    bool debugOverlay() const { return debugOverlay_; }

private:
    struct DrawItem;
    struct ParticleRange;
    struct Pass;
    struct Piece;
    struct Run;

    bool buildGl();
    void releaseGl();
    void gather(World& world);
    void gatherParticles(World& world, const Vec3& lightDir);
    // `seen`: the part of the camera's view the cascade covers; casters whose shadows cannot
    // fall in it are left out.
    void drawShadows(const ShadowView& view, int cascade, const Frustum& seen, const Vec3& lightDirection);
    // The far cascade drawn last frame still serves for this one (`fitted`: this frame's fit).
    bool keepsFarCascade(const ShadowView& fitted, const Vec3& lightDirection, uint64_t worldFrame) const;
    void drawCamera(const Camera& camera, RenderTarget& target, int samples, const Texture* into);
    void drawItems(const Pass& pass, bool transparent);
    void drawParticles(const Pass& pass);
    void drawSky(const Pass& pass);
    // Uploads one instance per piece (placement and colour) and points the bound vertex
    // array's instance attributes at the pieces from `first` on.
    void uploadInstances();
    void pointInstances(size_t first);
    static bool drawnApart(const Piece& a, const Piece& b);
    static bool piecesBefore(const Piece& a, const Piece& b);
    void postProcess(World& world, int width, int height);
    // The glow of the bright parts of the resolved world picture into bloom_; false when it
    // cannot be made.
    bool drawBloom(float threshold);
    void checkGlError(const char* where);
    void reportOnce(const std::string& key, const std::string& line);

    std::unique_ptr<GlWindow> window_;
    bool ok_ = false;
    bool onDemand_ = false;
    std::string error_;
    int frameWidth_ = 1280, frameHeight_ = 720;

    std::unique_ptr<ShaderProgram> meshShader_, shadowShader_, particleShader_, postShader_;
    std::unique_ptr<ShaderProgram> bloomPickShader_, bloomBlurShader_, skyShader_;
    std::unique_ptr<GpuMeshCache> meshes_;
    std::unique_ptr<GpuTextureCache> textures_;
    std::unique_ptr<RenderTarget> scene_, frame_;
    std::unique_ptr<RenderTarget> bloom_, bloomBlur_;  // the glow and its half-blurred copy
    std::unique_ptr<ShadowMap> shadowMap_;
    std::unique_ptr<UiRenderer> ui_;
    bool debugOverlay_ = false;
    unsigned emptyVao_ = 0, particleVao_ = 0, particleVbo_ = 0;

    std::vector<DrawItem> items_;
    std::vector<Camera*> cameras_;
    // Submeshes of the pass being drawn; those that share mesh and material kind go in one call.
    std::vector<Piece> pieces_;
    std::vector<Run> runs_;
    std::vector<const DrawItem*> drawList_;
    std::vector<float> instanceData_;
    unsigned instanceVbo_ = 0;
    std::vector<float> particleData_;
    std::vector<ParticleRange> particleRanges_;
    const Light* light_ = nullptr;
    // The frame's place between physics steps: bodies draw the blend of their last two poses.
    uint64_t drawStep_ = 0;
    float drawFraction_ = 0;
    int shadowMode_ = 0;
    Mat4 shadowMatrix_[2] = {Mat4(1), Mat4(1)};  // per cascade: world to shadow map texture space
    float shadowTexel_[2] = {0, 0};               // metres per texel
    float shadowEnd_ = 0;                         // metres from the camera that get shadows
    // The far cascade as last drawn: its fit, the light's direction then, the world frame
    // (0: none to keep) and the map it is in.
    ShadowView farView_;
    Vec3 farLight_{0, 0, 0};
    uint64_t farDrawnAt_ = 0;
    unsigned farMap_ = 0;
    float glow_ = 0;  // strength of glowing surfaces this frame, 0..1

    std::vector<std::shared_ptr<RenderLayer>> layers_;
    FrameStats stats_;
    float renderScale_ = 1;
    uint64_t lastWorldFrame_ = 0;
    bool drewFrame_ = false;
    bool warmedUp_ = false;
    bool warming_ = false;  // drawing the warm-up scene: a small picture
    int glErrors_ = 0;
    std::set<std::string> reported_;
    std::chrono::steady_clock::time_point lastFrameEnd_{};
};

}  // namespace eng::render
