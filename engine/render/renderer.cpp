/*
 * Draws a world into an off-screen frame and shows it in the window. render() gathers objects and
 * flakes once, fits and draws the shadow cascades, then draws the cameras with a target texture,
 * the screen cameras, post-processing, the UI, the layers and the overlay. The lists of items,
 * pieces and runs are scratch storage reused between passes, and GL state set by one step is
 * relied on by the next, so the order matters. The GL objects live from attach() to shutdown(),
 * with the window's context current.
 */
#include "engine/render/renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/active_set.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/device.h"
#include "engine/render/camera.h"
#include "engine/render/debug_overlay.h"
#include "engine/core/notice.h"
#include "engine/render/frustum.h"
#include "engine/render/gpu_mesh_cache.h"
#include "engine/render/gpu_texture_cache.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/object_batch.h"
#include "engine/render/particle_effect.h"
#include "engine/render/post_processing.h"
#include "engine/render/render_target.h"
#include "engine/render/shader_program.h"
#include "engine/render/shader_sources.h"
#include "engine/render/shadow_map.h"
#include "engine/render/shadow_view.h"
#include "engine/render/texture_library.h"
#include "engine/render/ui_renderer.h"
#include "engine/render/warm_up_scene.h"

namespace eng::render {

// What a pass needs to know of one mesh in the scene. The pointers are borrowed from components
// and batches, so an item holds good only for the frame in which gather() made it.
struct Renderer::DrawItem {
    const GameObject* owner = nullptr;  // named in errors
    const std::vector<Material>* materials = nullptr;
    bool castShadows = true, receiveShadows = true;
    const Mesh* mesh = nullptr;
    Mat4 model{1};
    glm::mat3 normal{1};
    Vec3 center{0, 0, 0};
    float radius = 0;
    int layer = 0;
    bool transparent = false;  // some slot is see-through

    // As MeshRenderer::materialFor: extra submeshes take the last material.
    const Material& materialFor(int subMesh) const {
        // The list must not be empty, as size() - 1 would wrap round; gather() turns such items
        // away. With 2 materials, submesh 5 takes index 1 and submesh -1 takes index 0.
        const size_t i = std::min(static_cast<size_t>(std::max(subMesh, 0)), materials->size() - 1);
        return (*materials)[i];
    }
};

// One submesh of one renderer in a pass.
struct Renderer::Piece {
    const DrawItem* item = nullptr;
    // The shadow pass stores -1 here and no material, because it draws the whole mesh in one call.
    int subMesh = 0;
    const Material* material = nullptr;
};

// Pieces drawn in one call, and how near the camera the nearest of them comes (metres).
struct Renderer::Run {
    // A half-open range of indices into pieces_, which are also the instance numbers in the
    // uploaded buffer.
    size_t first = 0, end = 0;
    float nearest = 0;
};

struct Renderer::ParticleRange {
    int first = 0, count = 0;  // vertices
    int layer = 0;
};

// One camera's view for the length of drawCamera(), built from the pose as drawn this frame, so
// culling, sorting and the shaders agree on where the camera is.
struct Renderer::Pass {
    const Camera* camera = nullptr;
    Mat4 viewProjection{1};
    Vec3 cameraPos{0, 0, 0};
    Frustum frustum{Mat4(1)};
};

namespace {

constexpr int kParticleFloats = 7;  // x y z r g b a

// Sun, ambient and fog, from the scene's light or the defaults for a scene without one
// (flat colours, as if lit from everywhere).
struct Environment {
    Vec3 direction{0, -1, 0};
    Vec3 color{0, 0, 0};
    Vec3 ambient{1, 1, 1};
    Color fogColor{0.55f, 0.72f, 0.9f, 1};
    float fogStart = 0.45f;
    float shadowStrength = 0;
    Color skyColor{0.3f, 0.5f, 0.86f, 1};
    float sunSize = 0;  // degrees; none without a light
};

Environment environmentOf(const Light* l) {
    Environment e;
    if (!l) return e;
    e.direction = l->direction();
    // A vector this far from unit length, such as zero, has no usable direction, so straight down
    // takes its place.
    if (glm::length(e.direction) < 0.5f) e.direction = {0, -1, 0};
    e.color = Vec3(l->color.r, l->color.g, l->color.b) * l->intensity;
    e.ambient = {l->ambient.r, l->ambient.g, l->ambient.b};
    e.fogColor = l->fogColor;
    e.fogStart = math::clamp01(l->fogStart);
    e.shadowStrength = math::clamp01(l->shadowStrength);
    e.skyColor = l->skyColor;
    // The finite check comes first because clamping a NaN would hand the NaN on.
    e.sunSize = std::isfinite(l->sunSize) ? std::clamp(l->sunSize, 0.0f, 30.0f) : 0.0f;
    return e;
}

// How strongly glowing surfaces (headlight beams) show: fully in a dark scene, not at all once
// the ambient light and the sun on the ground light it like daylight.
float glowStrength(const Environment& e) {
    auto luma = [](const Vec3& c) { return 0.299f * c.x + 0.587f * c.y + 0.114f * c.z; };
    const float lit = luma(e.ambient) + luma(e.color) * std::max(0.0f, -e.direction.y);
    // Lit 0.2 or less gives 1, 0.35 gives 0.5, and 0.5 or more gives 0. A scene without a light
    // has white ambient, hence lit 1 and no glow. A sun shining upwards adds nothing to the
    // ground.
    return math::clamp01((0.5f - lit) / 0.3f);
}

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

PixelRect pixelRect(const Camera& c, int width, int height) {
    const float fx = math::clamp01(c.viewport.x), fy = math::clamp01(c.viewport.y);
    // The size is cut to what remains beside the corner. A viewport at x 0.75 with width 0.5
    // becomes 0.25 wide, so a 1280 pixel target gets x 960 and width 320.
    const float fw = math::clamp(c.viewport.z, 0, 1 - fx), fh = math::clamp(c.viewport.w, 0, 1 - fy);
    PixelRect r;
    r.x = static_cast<int>(std::lround(fx * static_cast<float>(width)));
    r.y = static_cast<int>(std::lround(fy * static_cast<float>(height)));
    r.w = static_cast<int>(std::lround(fw * static_cast<float>(width)));
    r.h = static_cast<int>(std::lround(fh * static_cast<float>(height)));
    return r;
}

bool isTransparent(const Material& m) { return seeThrough(m); }

// An active component of this world, not on its way out (what a scene walk would find).
bool drawable(const World& world, const Component& c) {
    // The active sets are shared by the worlds that exist at the same time, such as the game's and
    // the warm-up's scratch world, so the world has to be compared too.
    return &c.world() == &world && c.isActiveAndEnabled() && !c.gameObject().destroyPending();
}

// Metres up the light from the region a shadow map covers where casters still count (tall
// buildings beyond the view).
constexpr float kCasterReach = 60;

// The part of a camera's view from `from` to `to` metres.
Frustum sliceFrustum(const Camera& camera, const Vec3& eye, const Quat& turn, float aspect, float from, float to) {
    // Keeps the near plane above zero and the far plane beyond it; a slice without depth would
    // make the projection divide by zero.
    const float n = std::max(from, 0.01f), f = std::max(to, n + 0.01f);
    Mat4 projection;
    if (camera.orthographic) {
        const float h = camera.orthographicSize, w = h * aspect;
        projection = glm::ortho(-w, w, -h, h, n, f);
    } else {
        projection = glm::perspective(math::clamp(camera.fieldOfView, 1, 179) * math::kDeg2Rad, aspect, n, f);
    }
    return Frustum(projection * Camera::viewFrom(eye, turn));
}

// Floats per instance: model matrix, normal matrix, colour.
constexpr size_t kInstanceFloats = 16 + 9 + 4;

}  // namespace

Renderer::Renderer(std::unique_ptr<GlWindow> window) { attach(std::move(window)); }

Renderer::~Renderer() { shutdown(); }

// Replaces the window and rebuilds the GL objects in its context. On failure error_ tells why and
// ok_ stays false, which turns render() and readFrame() into no-ops until a later attach()
// succeeds. Added layers stay in the list across the change.
bool Renderer::attach(std::unique_ptr<GlWindow> window) {
    shutdown();
    window_ = std::move(window);
    if (!window_) {
        error_ = "no window";
        return false;
    }
    window_->makeCurrent();
    ok_ = buildGl();
    if (!ok_) log::error("renderer: ", error_);
    return ok_;
}

void Renderer::shutdown() {
    if (window_) {
        // Deletions act on the current context, so this window's is made current first, and the
        // window goes last because its context goes with it.
        window_->makeCurrent();
        releaseGl();
    }
    window_.reset();
    ok_ = false;
}

// Each program is built only if the one before it succeeded, so `why` keeps the first failure and
// testing ui_ at the end covers the whole chain. That needs the pointers to be null on entry,
// which shutdown() sees to.
bool Renderer::buildGl() {
    const bool gles = window_->gles();
    std::string why;
    meshShader_ = ShaderProgram::build("mesh", shaders::kMeshVertex, shaders::kMeshFragment, gles, &why);
    if (meshShader_)
        shadowShader_ = ShaderProgram::build("shadow", shaders::kShadowVertex, shaders::kShadowFragment, gles, &why);
    if (shadowShader_)
        particleShader_ =
            ShaderProgram::build("particle", shaders::kParticleVertex, shaders::kParticleFragment, gles, &why);
    if (particleShader_)
        postShader_ = ShaderProgram::build("post", shaders::kFullscreenVertex, shaders::kPostFragment, gles, &why);
    if (postShader_)
        bloomPickShader_ =
            ShaderProgram::build("bloom-pick", shaders::kFullscreenVertex, shaders::kBloomPickFragment, gles, &why);
    if (bloomPickShader_)
        bloomBlurShader_ =
            ShaderProgram::build("bloom-blur", shaders::kFullscreenVertex, shaders::kBloomBlurFragment, gles, &why);
    if (bloomBlurShader_)
        skyShader_ = ShaderProgram::build("sky", shaders::kFullscreenVertex, shaders::kSkyFragment, gles, &why);
    if (skyShader_) ui_ = UiRenderer::create(gles, &why);
    if (!ui_) {
        error_ = why;
        releaseGl();
        return false;
    }
    meshes_ = std::make_unique<GpuMeshCache>();
    textures_ = std::make_unique<GpuTextureCache>();
    scene_ = std::make_unique<RenderTarget>();
    frame_ = std::make_unique<RenderTarget>();
    bloom_ = std::make_unique<RenderTarget>();
    bloomBlur_ = std::make_unique<RenderTarget>();
    shadowMap_ = std::make_unique<ShadowMap>();
    // Core-profile GL wants a vertex array bound for a draw, even for the full-screen triangles
    // that read no attributes.
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    // The array object remembers this layout and buffer name, so gatherParticles() can refill the
    // buffer each frame without setting the attributes again. A vertex takes 28 bytes, with the
    // colour starting at byte 12.
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kParticleFloats * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, kParticleFloats * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindVertexArray(0);

    // Sampler units are kept by the program, so setting them once is enough: unit 0 for the
    // picture or material, unit 1 for the shadow map or the glow.
    meshShader_->use();
    ShaderProgram::set(meshShader_->location("uTexture"), 0);
    ShaderProgram::set(meshShader_->location("uShadowMap"), 1);
    postShader_->use();
    ShaderProgram::set(postShader_->location("uSource"), 0);
    ShaderProgram::set(postShader_->location("uBloom"), 1);
    for (ShaderProgram* sh : {bloomPickShader_.get(), bloomBlurShader_.get()}) {
        sh->use();
        ShaderProgram::set(sh->location("uSource"), 0);
    }
    glUseProgram(0);
    checkGlError("start-up");
    error_.clear();
    return true;
}

// Copes with a half-built renderer, as buildGl() calls it on failure: null pointers reset to
// nothing and zero names are skipped. Layers go first, while the context still exists for them to
// free their own objects.
void Renderer::releaseGl() {
    for (auto& l : layers_) l->releaseGl();
    meshShader_.reset();
    shadowShader_.reset();
    particleShader_.reset();
    postShader_.reset();
    bloomPickShader_.reset();
    bloomBlurShader_.reset();
    skyShader_.reset();
    meshes_.reset();
    textures_.reset();
    scene_.reset();
    frame_.reset();
    bloom_.reset();
    bloomBlur_.reset();
    shadowMap_.reset();
    ui_.reset();
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    instanceVbo_ = 0;
    if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
    if (particleVbo_) glDeleteBuffers(1, &particleVbo_);
    emptyVao_ = particleVao_ = particleVbo_ = 0;
    // The picture went with frame_, so readFrame() has nothing to return until another frame is
    // drawn.
    drewFrame_ = false;
}

void Renderer::setFrameSize(int width, int height) {
    frameWidth_ = std::max(width, 1);
    frameHeight_ = std::max(height, 1);
}

// The warm-up's small size comes first, then a visible window's drawable size, then the size set
// by setFrameSize(). Neither side falls below 1, since a minimised window may report 0 and the
// aspect ratio divides by the height.
void Renderer::frameSize(int& width, int& height) const {
    if (warming_) {
        width = 64, height = 36;
        return;
    }
    width = frameWidth_;
    height = frameHeight_;
    if (window_ && window_->visible()) {
        window_->drawableSize(width, height);
        width = std::max(width, 1);
        height = std::max(height, 1);
    }
}

void Renderer::addLayer(std::shared_ptr<RenderLayer> layer) {
    if (layer) layers_.push_back(std::move(layer));
}

void Renderer::reportOnce(const std::string& key, const std::string& line) {
    // insert() reports true just for a new key, so a fault that comes back every frame is logged
    // once. The key has to stay the same from frame to frame; put changing details in the line
    // alone.
    if (reported_.insert(key).second) log::error(line);
}

void Renderer::checkGlError(const char* where) {
    // GL can hold several error flags and each call clears one, hence the loop. An error is put
    // down to the checkpoint that finds it, which may be well after the call that raised it. Code
    // 1280 in a frame gives the key "gl:frame1280" and is logged as 0x500.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        ++glErrors_;
        reportOnce(std::string("gl:") + where + std::to_string(e),
                   log::concat("renderer: GL error 0x", std::hex, e, " in ", where));
    }
}

// Rebuilds items_ for the frame from batches and single renderers. No camera is considered here:
// culling and layers are left to the passes, so several cameras and the shadow map share one list.
void Renderer::gather(World& world) {
    items_.clear();
    auto add = [this](const GameObject& owner, const Mesh* mesh, const std::vector<Material>& materials, bool casts,
                      bool receives, int layer, const Transform& placement) {
        if (!mesh || mesh->indexCount() == 0 || materials.empty()) return;
        DrawItem it;
        it.owner = &owner;
        it.materials = &materials;
        it.castShadows = casts;
        it.receiveShadows = receives;
        it.mesh = mesh;
        // Uses the physics step and fraction stored at the start of render(), as the cameras do,
        // so objects and view belong to the same moment.
        it.model = placement.drawnMatrix(drawStep_, drawFraction_);
        const glm::mat3 m3(it.model);
        if (std::fabs(glm::determinant(m3)) < 1e-12f) return;  // scaled flat to nothing
        // The inverse transpose keeps normals at right angles to their surface under uneven scale:
        // a mesh stretched by 2 along x has its normals' x halved. The determinant test above
        // keeps the inverse from dividing by zero.
        it.normal = glm::transpose(glm::inverse(m3));
        it.center = Vec3(it.model * Vec4(mesh->bounds().center(), 1));
        // The largest axis scale keeps the sphere around the mesh when the axes differ: radius 2
        // under scales 1, 3 and 2 becomes 6. Too small a sphere would make visible objects vanish
        // at the screen's edge.
        const float scale = std::max({glm::length(m3[0]), glm::length(m3[1]), glm::length(m3[2])});
        it.radius = mesh->bounds().radius() * scale;
        it.layer = layer;
        // One see-through slot marks the whole item for the blended pass; drawItems() then sorts
        // its submeshes into the right pass one by one.
        for (int s = 0; s < mesh->subMeshCount(); ++s)
            if (isTransparent(it.materialFor(s))) it.transparent = true;
        items_.push_back(it);
    };
    // Batches first: building one takes its parts out of the list below.
    for (ObjectBatch* b : ActiveSet<ObjectBatch>::all()) {
        if (!drawable(world, *b)) continue;
        b->refresh();
        for (const ObjectBatch::Part& p : b->parts())
            add(b->gameObject(), p.mesh.get(), p.materials, p.castShadows, p.receiveShadows, p.layer, b->transform());
    }
    for (MeshRenderer* r : ActiveSet<MeshRenderer>::all()) {
        if (r->batched() || !drawable(world, *r)) continue;  // a batch draws the batched
        // Merged scenery goes up whole at once, seen or not, so that none of it stays in
        // process memory as well as in the driver's (Mesh::dropAfterUpload).
        if (const Mesh* m = r->mesh().get(); m && m->dropsAfterUpload() && !m->released()) meshes_->get(*m, stats_.frame);
        add(r->gameObject(), r->mesh().get(), r->materials(), r->castShadows, r->receiveShadows,
            r->gameObject().layer(), r->transform());
    }
}

// Turns the flakes of every drawable effect into world-space triangles in one buffer, once per
// frame for all cameras. Each effect gets a vertex range, so that drawParticles() can still leave
// out layers a camera does not see. A flake takes 6 vertices of 7 floats, so 120 flakes make 720
// vertices.
void Renderer::gatherParticles(World& world, const Vec3& lightDir) {
    particleData_.clear();
    particleRanges_.clear();
    for (ParticleEffect* fx : ActiveSet<ParticleEffect>::all()) {
        if (!drawable(world, *fx)) continue;
        if (fx->particles().empty()) continue;
        ParticleRange range;
        range.first = static_cast<int>(particleData_.size() / kParticleFloats);
        range.layer = fx->gameObject().layer();
        // Local flakes ride on the object's drawn pose; the others are in world space already, so
        // the identity leaves them alone.
        const Mat4 toWorld = fx->localSpace ? fx->transform().drawnMatrix(drawStep_, drawFraction_) : Mat4(1);
        for (const ParticleEffect::Particle& p : fx->particles()) {
            const Quat q = math::angleAxis(p.angle, p.spinAxis);
            const float h = p.size * 0.5f;
            // The flake's normal. The shade taken from it runs from 0.55 when the flake is edge-on
            // to the light up to 1 when it is square to it, the same for both sides.
            const Vec3 n = q * Vec3(0, 0, 1);
            // Flakes flash as they turn towards the sun and away.
            const float shade = 0.55f + 0.45f * std::fabs(glm::dot(n, lightDir));
            Vec3 c[4] = {q * Vec3(-h, -h, 0), q * Vec3(h, -h, 0), q * Vec3(h, h, 0), q * Vec3(-h, h, 0)};
            // Corners are turned about the flake's own centre first, then moved to its position
            // and into the world.
            for (Vec3& v : c) v = Vec3(toWorld * Vec4(p.position + v, 1));
            // Two triangles sharing the diagonal from corner 0 to corner 2, written out in full
            // because there is no index buffer.
            for (int idx : {0, 1, 2, 0, 2, 3}) {
                const Vec3& v = c[idx];
                particleData_.insert(particleData_.end(),
                                     {v.x, v.y, v.z, p.color.r * shade, p.color.g * shade, p.color.b * shade, p.color.a});
            }
            ++stats_.particles;
        }
        range.count = static_cast<int>(particleData_.size() / kParticleFloats) - range.first;
        particleRanges_.push_back(range);
    }
    if (!particleData_.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData_.size() * sizeof(float)),
                     particleData_.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
}

// Tells render() whether the far cascade in the map can serve another frame. Drawn in world frame
// 10, it may be kept in 11 if frame 10 was the last one rendered; in 12 the test 10 + 1 fails and
// it is drawn again. A farDrawnAt_ of 0 means there is nothing to keep.
bool Renderer::keepsFarCascade(const ShadowView& fitted, const Vec3& lightDirection, uint64_t worldFrame) const {
    // Every other frame, in a run of frames, while the light, the map and the scale stay and
    // the covered region has moved a few texels at most: its texels are tens of centimetres,
    // and what moves in it moves less than one of them in a frame or two.
    if (warming_ || farDrawnAt_ == 0 || farDrawnAt_ + 1 != worldFrame || lastWorldFrame_ != farDrawnAt_) return false;
    // A different depth texture means the map was rebuilt and its old contents are gone; a
    // different texel size means the slice was fitted at another scale.
    if (farMap_ != shadowMap_->depthTexture() || fitted.texelSize != farView_.texelSize) return false;
    if (glm::length(lightDirection - farLight_) > 1e-4f) return false;
    // Movement is measured on x and y alone. With texels of 0.1 m the region may shift by up to
    // 0.8 m.
    return glm::length(Vec2(fitted.center - farView_.center)) <= 8 * fitted.texelSize;
}

// Draws the casters' depth into one cascade's square of the shared map. It refills pieces_ and the
// instance buffer, which drawItems() uses too, so neither outlives the call. Casters are culled
// twice, against the light's box and against the part of the view they could shade.
void Renderer::drawShadows(const ShadowView& view, int cascade, const Frustum& seen, const Vec3& lightDirection) {
    const int res = shadowMap_->resolution();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowMap_->framebuffer());
    // Cascades lie side by side: at resolution 2048 the second square starts at x 2048.
    glViewport(cascade * res, 0, res, res);
    glScissor(cascade * res, 0, res, res);
    // A clear ignores the viewport but obeys the scissor. Without it, redrawing the near cascade
    // would wipe the far one that keepsFarCascade() wants to keep.
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Depth writes must be on before the clear, which the depth mask would otherwise turn into
    // nothing.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // Both faces cast, so open shapes and planes shadow too; the offset keeps lit faces
    // from shadowing themselves.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    shadowShader_->use();
    ShaderProgram::set(shadowShader_->location("uLightViewProjection"), view.viewProjection);
    const Frustum frustum(view.viewProjection);
    pieces_.clear();
    // A caster under two texels across would leave a speck of a shadow, or none at all.
    const float smallest = view.texelSize;
    for (const DrawItem& it : items_) {
        if (!it.castShadows || it.radius < smallest) continue;
        if (!frustum.intersectsSphere(it.center, it.radius)) continue;
        // The map's square holds the whole slice of the view whichever way the camera turns;
        // most of it is off screen. A caster counts when its shadow can fall in the slice.
        if (!seen.intersectsSweptSphere(it.center, it.radius, lightDirection, kCasterReach)) continue;
        pieces_.push_back({&it, -1, nullptr});
    }
    // Depth only: one call per mesh, whatever the materials.
    std::stable_sort(pieces_.begin(), pieces_.end(),
                     [](const Piece& a, const Piece& b) { return a.item->mesh->id() < b.item->mesh->id(); });
    // Has to follow the sort, because a piece's place in the list is its instance number.
    uploadInstances();
    for (size_t i = 0; i < pieces_.size();) {
        size_t j = i + 1;
        while (j < pieces_.size() && pieces_[j].item->mesh == pieces_[i].item->mesh) ++j;
        const Mesh& mesh = *pieces_[i].item->mesh;
        const GpuMeshCache::Entry& g = meshes_->get(mesh, stats_.frame);
        glBindVertexArray(g.vao);
        // The attribute pointers are stored in the bound vertex array, so the mesh's array is
        // bound first.
        pointInstances(i);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mesh.indexCount()), g.indexType, nullptr,
                                static_cast<GLsizei>(j - i));
        ++stats_.drawCalls;
        ++stats_.shadowDrawCalls;
        stats_.triangles += static_cast<int64_t>(mesh.triangleCount() * (j - i));
        i = j;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
}


// True when two pieces cannot share an instanced call. drawItems() sets these properties from a
// run's first piece for the whole run. Colour is not compared, as it travels with each instance,
// and so do the matrices.
bool Renderer::drawnApart(const Piece& a, const Piece& b) {
    if (a.item->mesh != b.item->mesh) return true;
    if (a.subMesh != b.subMesh) return true;
    if (a.item->receiveShadows != b.item->receiveShadows) return true;
    const Material& x = *a.material;
    const Material& y = *b.material;
    return x.unlit != y.unlit || x.textureScale != y.textureScale || x.texture != y.texture;
}
// Pieces that can go in one instanced call sort next to each other.
bool Renderer::piecesBefore(const Piece& a, const Piece& b) {
    // This order must cover the same properties as drawnApart(): one compared there but not sorted
    // on here would scatter matching pieces and split their runs into more calls.
    if (a.item->mesh->id() != b.item->mesh->id()) return a.item->mesh->id() < b.item->mesh->id();
    if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
    const bool ra = a.item->receiveShadows, rb = b.item->receiveShadows;
    if (ra != rb) return ra < rb;
    const Material& x = *a.material;
    const Material& y = *b.material;
    if (x.unlit != y.unlit) return x.unlit < y.unlit;
    if (x.textureScale.x != y.textureScale.x) return x.textureScale.x < y.textureScale.x;
    if (x.textureScale.y != y.textureScale.y) return x.textureScale.y < y.textureScale.y;
    return x.texture < y.texture;
}

// Packs 29 floats a piece in the order of pieces_: 0 to 15 the model matrix, 16 to 24 the normal
// matrix, 25 to 28 the colour. pointInstances() reads the same layout, so the two change together.
void Renderer::uploadInstances() {
    instanceData_.resize(pieces_.size() * kInstanceFloats);
    float* out = instanceData_.data();
    for (const Piece& p : pieces_) {
        const float* m = &p.item->model[0][0];
        std::copy(m, m + 16, out);
        const float* n = &p.item->normal[0][0];
        std::copy(n, n + 9, out + 16);
        // Shadow pieces have no material; white fills their slot so the stride stays the same.
        const Color c = p.material ? p.material->color : Color(1, 1, 1, 1);
        out[25] = c.r, out[26] = c.g, out[27] = c.b, out[28] = c.a;
        out += kInstanceFloats;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Fresh storage on each upload lets the driver finish earlier calls that still read the old
    // data, as the buffer is refilled for every pass of every camera.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)),
                 instanceData_.empty() ? nullptr : instanceData_.data(), GL_STREAM_DRAW);
}

// Makes the next instanced draw start at piece `first` by shifting the attribute offsets, since
// the plain instanced call counts from 0. For first = 3 the base is 3 * 29 * 4 = 348 bytes. Bind
// the mesh's vertex array before calling.
void Renderer::pointInstances(size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const GLsizei stride = static_cast<GLsizei>(kInstanceFloats * sizeof(float));
    const size_t base = first * kInstanceFloats * sizeof(float);
    auto attribute = [&](GLuint location, GLint size, size_t floatOffset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + floatOffset * sizeof(float)));
        // Divisor 1 steps the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(location, 1);
    };
    // A matrix attribute fills one location per column: 4 to 7 hold the model, 8 to 10 the normal
    // matrix and 11 the colour. The locations below 4 are left to the mesh's own vertices.
    for (GLuint c = 0; c < 4; ++c) attribute(4 + c, 4, 4 * c);
    for (GLuint c = 0; c < 3; ++c) attribute(8 + c, 3, 16 + 3 * c);
    attribute(11, 4, 25);
}

// Draws either the solid or the see-through submeshes of what one camera sees. drawCamera() must
// have the mesh program in use, with its camera and light uniforms, blending and depth writes set
// for the pass. The steps are to cull items, split them into pieces, sort, upload, join them into
// runs and draw.
void Renderer::drawItems(const Pass& pass, bool transparent) {
    ShaderProgram& sh = *meshShader_;
    const int scaleLoc = sh.location("uTexScale"), unlitLoc = sh.location("uUnlit");
    const int receiveLoc = sh.location("uReceiveShadows"), glowLoc = sh.location("uGlow");
    ShaderProgram::set(glowLoc, 0.0f);
    bool adding = false;

    std::vector<const DrawItem*>& list = drawList_;
    list.clear();
    for (const DrawItem& it : items_) {
        // The solid pass keeps items with a see-through slot, because their other slots may be
        // solid.
        if (transparent && !it.transparent) continue;
        if (!pass.camera->seesLayer(it.layer)) continue;
        if (!pass.frustum.intersectsSphere(it.center, it.radius)) {
            // Counted in the solid pass alone, so an item that also takes part in the see-through
            // pass is not counted twice.
            if (!transparent) ++stats_.renderersCulled;
            continue;
        }
        if (!transparent) ++stats_.renderersDrawn;
        list.push_back(&it);
    }
    if (transparent) {
        // Far to near, so nearer glass blends over farther.
        std::sort(list.begin(), list.end(), [&](const DrawItem* a, const DrawItem* b) {
            // Compares the centres of whole items, so the submeshes of one item stay together in
            // their own order.
            return glm::length(a->center - pass.cameraPos) > glm::length(b->center - pass.cameraPos);
        });
    }
    pieces_.clear();
    for (const DrawItem* it : list)
        for (int s = 0; s < it->mesh->subMeshCount(); ++s) {
            if (it->mesh->subMesh(s).indexCount == 0) continue;
            const Material& m = it->materialFor(s);
            // An item with both kinds of slot appears in both passes, each time with the matching
            // submeshes.
            if (isTransparent(m) != transparent) continue;
            if (m.glow && glow_ <= 0) continue;  // daylight: nothing to see
            pieces_.push_back({it, s, &m});
        }
    // Solid surfaces of one mesh and material kind go in one call; see-through ones keep
    // their far-to-near order, one call each.
    if (!transparent) std::stable_sort(pieces_.begin(), pieces_.end(), piecesBefore);
    // Uploaded after the sort, so that instance number and index agree. Sorting the runs later
    // does no harm, since each run keeps its own indices.
    uploadInstances();
    runs_.clear();
    for (size_t i = 0; i < pieces_.size();) {
        size_t j = i + 1;
        if (!transparent)
            while (j < pieces_.size() && !drawnApart(pieces_[i], pieces_[j])) ++j;
        float nearest = std::numeric_limits<float>::max();
        // Distance to the near side of the bounding sphere: a centre 10 m away with radius 2
        // counts as 8. It goes negative with the camera inside the sphere, which puts that run
        // first.
        for (size_t k = i; k < j; ++k)
            nearest = std::min(nearest, glm::length(pieces_[k].item->center - pass.cameraPos) - pieces_[k].item->radius);
        runs_.push_back({i, j, nearest});
        i = j;
    }
    // Solid calls nearest first, so the depth test drops hidden pixels before they are shaded.
    if (!transparent)
        std::stable_sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) { return a.nearest < b.nearest; });
    // 0 names no real texture, so the first run binds its own whatever an earlier pass left on the
    // unit.
    unsigned boundTexture = 0;
    for (const Run& run : runs_) {
        const size_t i = run.first, j = run.end;
        const Piece& p = pieces_[i];
        const Mesh& mesh = *p.item->mesh;
        const Material& m = *p.material;
        const SubMesh sub = mesh.subMesh(p.subMesh);
        const GpuMeshCache::Entry& g = meshes_->get(mesh, stats_.frame);
        glBindVertexArray(g.vao);
        pointInstances(i);
        ShaderProgram::set(receiveLoc, p.item->receiveShadows ? 1 : 0);
        // Plain white leaves the material's colour unchanged, so it serves materials without a
        // texture as well as names the library does not know.
        unsigned tex = textures_->white();
        if (!m.texture.empty()) {
            if (TextureRef t = TextureLibrary::instance().find(m.texture))
                tex = textures_->texture(*t, stats_.frame);
            else
                reportOnce("tex:" + m.texture, "renderer: no texture '" + m.texture + "' (on '" +
                                                   p.item->owner->path() + "')");
        }
        if (tex != boundTexture) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, tex);
            boundTexture = tex;
        }
        ShaderProgram::set(scaleLoc, m.textureScale);
        ShaderProgram::set(unlitLoc, m.unlit ? 1 : 0);
        // Glowing pieces add their light to the picture, others blend by alpha. The switch happens
        // only on a change, and both modes leave the picture's own alpha as it was.
        if (m.glow != adding) {
            adding = m.glow;
            ShaderProgram::set(glowLoc, adding ? glow_ : 0.0f);
            if (adding)
                glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        }
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), g.indexType,
                                GpuMeshCache::indexOffset(g, sub.firstIndex), static_cast<GLsizei>(j - i));
        ++stats_.drawCalls;
        // Counts whole triangles per instance: 300 indices over 4 instances make 400.
        stats_.triangles += static_cast<int64_t>(sub.indexCount / 3 * (j - i));
    }
    // Puts back the blending drawCamera() set up, which the world's UI is drawn with next.
    if (adding) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glBindVertexArray(0);
}

void Renderer::drawParticles(const Pass& pass) {
    if (particleRanges_.empty()) return;
    particleShader_->use();
    ShaderProgram::set(particleShader_->location("uViewProjection"), pass.viewProjection);
    // Flakes show both sides as they tumble. They are drawn in the solid phase, with depth writes
    // on and blending off, so they need no sorting. The program is changed here, which is why
    // drawCamera() selects the mesh program again before its see-through pass.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(particleVao_);
    for (const ParticleRange& r : particleRanges_) {
        if (!pass.camera->seesLayer(r.layer)) continue;
        glDrawArrays(GL_TRIANGLES, r.first, r.count);
        ++stats_.drawCalls;
        stats_.triangles += r.count / 3;
    }
    glBindVertexArray(0);
    glEnable(GL_CULL_FACE);
}

// Draws one camera into its rectangle of the target: solid meshes, flakes, sky, then see-through
// meshes and the UI placed in the world. The shadow uniforms come from members that render() has
// filled beforehand. `into` is the texture being drawn to, or null for the screen.
void Renderer::drawCamera(const Camera& camera, RenderTarget& target, int /*samples*/, const Texture* into) {
    const PixelRect rect = pixelRect(camera, target.width(), target.height());
    // An empty rectangle shows nothing, and leaving here also keeps the aspect ratio from dividing
    // by zero.
    if (rect.w <= 0 || rect.h <= 0) return;
    ++stats_.cameras;
    glBindFramebuffer(GL_FRAMEBUFFER, target.drawFramebuffer());
    glViewport(rect.x, rect.y, rect.w, rect.h);
    glScissor(rect.x, rect.y, rect.w, rect.h);
    // Limits the clears to this camera's rectangle, so pictures already drawn by other cameras on
    // the same target survive.
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    if (camera.clear == Camera::Clear::Color) {
        glClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b, camera.clearColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera.clear == Camera::Clear::DepthOnly || camera.clear == Camera::Clear::Sky) {
        // A sky camera does not clear the colour, as drawSky() fills every pixel the solid objects
        // leave open.
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    const float aspect = static_cast<float>(rect.w) / static_cast<float>(rect.h);
    Pass pass;
    pass.camera = &camera;
    Quat turn;
    camera.transform().drawnPose(drawStep_, drawFraction_, pass.cameraPos, turn);
    pass.viewProjection = camera.projectionMatrix(aspect) * Camera::viewFrom(pass.cameraPos, turn);
    pass.frustum = Frustum(pass.viewProjection);

    const Environment env = environmentOf(light_);
    ShaderProgram& sh = *meshShader_;
    sh.use();
    ShaderProgram::set(sh.location("uViewProjection"), pass.viewProjection);
    ShaderProgram::set(sh.location("uCameraPos"), pass.cameraPos);
    ShaderProgram::set(sh.location("uLightDir"), env.direction);
    ShaderProgram::set(sh.location("uLightColor"), env.color);
    ShaderProgram::set(sh.location("uAmbient"), env.ambient);
    ShaderProgram::set(sh.location("uShadowMode"), shadowMode_);
    ShaderProgram::set(sh.location("uShadowStrength"), env.shadowStrength);
    ShaderProgram::set(sh.location("uShadowMatrix0"), shadowMatrix_[0]);
    ShaderProgram::set(sh.location("uShadowMatrix1"), shadowMatrix_[1]);
    // The offset is one and a half texels of each cascade, so the coarser far one gets the larger
    // push: texels of 0.02 m give 0.03 m.
    ShaderProgram::set(sh.location("uShadowNormalOffset"), Vec2(shadowTexel_[0], shadowTexel_[1]) * 1.5f);
    const int cascades = std::max(shadowMap_->cascades(), 1);
    ShaderProgram::set(sh.location("uShadowCascades"), cascades);
    const float texel = shadowMap_->resolution() > 0 ? 1.0f / static_cast<float>(shadowMap_->resolution()) : 0.0f;
    // The map is as many squares wide as there are cascades. At resolution 2048 with two of them a
    // texel is 1/4096 across and 1/2048 up.
    ShaderProgram::set(sh.location("uShadowTexel"), Vec2(texel / static_cast<float>(cascades), texel));
    ShaderProgram::set(sh.location("uShadowFade"), Vec2(shadowEnd_ * 0.85f, shadowEnd_));
    ShaderProgram::set(sh.location("uFogColor"), Vec3(env.fogColor.r, env.fogColor.g, env.fogColor.b));
    // A far clip of 200 with fogStart 0.45 gives a range of 90 to 200; an empty range stands for
    // no fog.
    const Vec2 fog = camera.fog ? Vec2(camera.farClip * env.fogStart, camera.farClip) : Vec2(0, 0);
    ShaderProgram::set(sh.location("uFogRange"), fog);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_->depthTexture());
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // see mesh.h: the world is left-handed
    glDisable(GL_BLEND);
    glVertexAttrib4f(3, 1, 1, 1, 1);  // the vertex colour of meshes without colours
    drawItems(pass, false);
    drawParticles(pass);
    if (camera.clear == Camera::Clear::Sky) drawSky(pass);

    glEnable(GL_BLEND);
    // The picture stays opaque: alpha only weighs the colour.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // See-through surfaces are still tested against the solid ones, but write no depth, so they
    // cannot hide what is blended after them.
    glDepthMask(GL_FALSE);
    sh.use();
    drawItems(pass, true);
    ui_->drawWorld(camera, pass.viewProjection, into, *textures_, stats_);
    // Depth writes go back on because the next camera's depth clear depends on them.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
}

void Renderer::drawSky(const Pass& pass) {
    const Environment env = environmentOf(light_);
    // Behind everything drawn: only where the depth is still the cleared far plane.
    glEnable(GL_DEPTH_TEST);
    // The cleared depth equals the far plane, so GL_LESS would reject the sky there.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    ShaderProgram& sh = *skyShader_;
    sh.use();
    ShaderProgram::set(sh.location("uInverseViewProjection"), glm::inverse(pass.viewProjection));
    ShaderProgram::set(sh.location("uHorizon"), Vec3(env.fogColor.r, env.fogColor.g, env.fogColor.b));
    ShaderProgram::set(sh.location("uZenith"), Vec3(env.skyColor.r, env.skyColor.g, env.skyColor.b));
    ShaderProgram::set(sh.location("uSunDir"), -env.direction);
    // The light's plain colour without its intensity, unlike the colour that lights the meshes, so
    // a strong light does not change the disc's colour.
    const Vec3 sun = light_ ? Vec3(light_->color.r, light_->color.g, light_->color.b) : Vec3(0, 0, 0);
    ShaderProgram::set(sh.location("uSunColor"), sun);
    // No disc: a cosine above 1 is never reached.
    const float cosine = env.sunSize > 0 ? std::cos(env.sunSize * 0.5f * math::kDeg2Rad) : 2.0f;
    // sunSize is the whole width of the disc, hence the half angle: 2 degrees give cos(1 degree),
    // about 0.99985.
    ShaderProgram::set(sh.location("uSunCos"), cosine);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
}

void Renderer::setRenderScale(float scale) {
    // Scales the 3D picture alone; the UI is drawn later at full size. At 0.5 a 1280x720 frame is
    // drawn as 640x360. A NaN or infinite value counts as 1.
    renderScale_ = std::isfinite(scale) ? std::clamp(scale, 0.5f, 1.0f) : 1.0f;
}

// Carries the resolved scene_ picture into frame_, stretching it when the render scale is below 1.
// The first drawable PostProcessing in the set decides the look; without one a plain copy is
// enough.
void Renderer::postProcess(World& world, int width, int height) {
    const PostProcessing* post = nullptr;
    for (const PostProcessing* p : ActiveSet<PostProcessing>::all())
        if (drawable(world, *p)) {
            post = p;
            break;
        }
    if (!post) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_->resolvedFramebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frame_->resolvedFramebuffer());
        // Equal sizes copy pixel for pixel; a smaller scene is smoothed as it is stretched.
        const bool scaled = scene_->width() != width || scene_->height() != height;
        glBlitFramebuffer(0, 0, scene_->width(), scene_->height(), 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          scaled ? GL_LINEAR : GL_NEAREST);
        return;
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    // Bound before drawBloom(), which draws its triangles without binding an array of its own and
    // also counts on texture unit 0 being active.
    glBindVertexArray(emptyVao_);
    glActiveTexture(GL_TEXTURE0);
    const float bloom = std::isfinite(post->bloom) ? std::clamp(post->bloom, 0.0f, 4.0f) : 0.0f;
    const bool bloomOn = bloom > 0 && drawBloom(math::clamp01(post->bloomThreshold));

    glBindFramebuffer(GL_FRAMEBUFFER, frame_->resolvedFramebuffer());
    glViewport(0, 0, width, height);
    ShaderProgram& sh = *postShader_;
    sh.use();
    ShaderProgram::set(sh.location("uBloomStrength"), bloomOn ? bloom : 0.0f);
    glActiveTexture(GL_TEXTURE1);
    // Unit 1 gets a valid texture even without glow; the strength of 0 takes its effect away.
    glBindTexture(GL_TEXTURE_2D, bloomOn ? bloom_->colorTexture() : scene_->colorTexture());
    ShaderProgram::set(sh.location("uFilter"), Vec3(post->colorFilter.r, post->colorFilter.g, post->colorFilter.b));
    // Stops become a factor: 1 gives 2, 0 gives 1 and -1 gives 0.5.
    ShaderProgram::set(sh.location("uExposure"), std::exp2(post->exposure));
    ShaderProgram::set(sh.location("uContrast"), post->contrast);
    ShaderProgram::set(sh.location("uSaturation"), post->saturation);
    ShaderProgram::set(sh.location("uVignette"), math::clamp01(post->vignette));
    ShaderProgram::set(sh.location("uVignetteRadius"), math::clamp(post->vignetteRadius, 0, 0.95f));
    ShaderProgram::set(sh.location("uAspect"), static_cast<float>(width) / static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene_->colorTexture());
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glBindVertexArray(0);
}

// Picks the bright parts into bloom_, blurs them sideways into bloomBlur_ and then upright back
// into bloom_, where postProcess() finds the result. Two targets are needed because a texture
// cannot be read while it is being drawn to. The viewport is left at the small size, so the caller
// sets its own afterwards.
bool Renderer::drawBloom(float threshold) {
    // A quarter of the world's picture each way: the glow is soft, and llvmpipe pays 1/16.
    const int w = std::max(1, scene_->width() / 4), h = std::max(1, scene_->height() / 4);
    if (!bloom_->ensure(w, h, 0, false) || !bloomBlur_->ensure(w, h, 0, false)) {
        reportOnce("bloom", log::concat("renderer: cannot make a ", w, "x", h, " glow picture; drawing without"));
        return false;
    }
    glViewport(0, 0, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, bloom_->resolvedFramebuffer());
    bloomPickShader_->use();
    // The step between texels of the full scene, which is what this pass reads, not of the
    // quarter-size picture it writes.
    ShaderProgram::set(bloomPickShader_->location("uTexel"),
                       Vec2(1.0f / static_cast<float>(scene_->width()), 1.0f / static_cast<float>(scene_->height())));
    ShaderProgram::set(bloomPickShader_->location("uThreshold"), threshold);
    glBindTexture(GL_TEXTURE_2D, scene_->colorTexture());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    bloomBlurShader_->use();
    const int step = bloomBlurShader_->location("uStep");
    glBindFramebuffer(GL_FRAMEBUFFER, bloomBlur_->resolvedFramebuffer());
    ShaderProgram::set(step, Vec2(1.0f / static_cast<float>(w), 0.0f));
    glBindTexture(GL_TEXTURE_2D, bloom_->colorTexture());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindFramebuffer(GL_FRAMEBUFFER, bloom_->resolvedFramebuffer());
    ShaderProgram::set(step, Vec2(0.0f, 1.0f / static_cast<float>(h)));
    glBindTexture(GL_TEXTURE_2D, bloomBlur_->colorTexture());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    stats_.drawCalls += 3;
    return true;
}

// Draws one whole frame into frame_ without showing it; onEndOfFrame() copies it to the window and
// readFrame() reads it back. It does nothing without working GL and gives up with one logged line
// when the picture's buffers cannot be made.
void Renderer::render(World& world) {
    if (!ok_) return;
    const auto start = std::chrono::steady_clock::now();
    window_->makeCurrent();
    const uint64_t frameNo = stats_.frame + 1;
    // Built before the figures are reset, so the overlay shows those of the frame before.
    std::string overlay = debugOverlay_ ? DebugOverlay::text(world, stats_) : std::string();
    if (const std::string& n = notice::current(); !n.empty()) overlay += (overlay.empty() ? "" : "\n") + n;
    stats_ = FrameStats{};
    stats_.frame = frameNo;
    // Fixed once for the frame: objects, flakes, cameras and shadows are all placed from this one
    // step and fraction.
    drawStep_ = world.time().physicsSteps;
    drawFraction_ = world.time().stepFraction;

    int width = 0, height = 0;
    frameSize(width, height);
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    const QualitySettings& quality = device().quality;
    // Below 2 means no multisampling. A request for 8 on a driver that allows 4 gets 4.
    const int samples = quality.antiAliasing >= 2 ? std::min(quality.antiAliasing, static_cast<int>(maxSamples)) : 0;
    const int sceneW = std::max(1, static_cast<int>(static_cast<float>(width) * renderScale_ + 0.5f));
    const int sceneH = std::max(1, static_cast<int>(static_cast<float>(height) * renderScale_ + 0.5f));
    // The scene takes the scaled size with depth and samples. The final frame has the full size
    // and neither, since just flat pictures are drawn into it.
    if (!scene_->ensure(sceneW, sceneH, samples) || !frame_->ensure(width, height, 0, false)) {
        reportOnce("target", log::concat("renderer: cannot make a ", width, "x", height, " picture with ", samples,
                                         " samples"));
        return;
    }

    gather(world);
    std::vector<Camera*>& cameras = cameras_;
    cameras.clear();
    for (Camera* c : ActiveSet<Camera>::all())
        if (drawable(world, *c)) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        const bool ta = !a->targetTexture.empty(), tb = !b->targetTexture.empty();
        // Cameras drawing to a texture come first, then lower depth before higher, so a higher one
        // paints over. Equal depths keep their order in the set.
        if (ta != tb) return ta;
        return a->depth < b->depth;
    });
    light_ = nullptr;
    for (const Light* l : ActiveSet<Light>::all())
        if (drawable(world, *l)) {
            light_ = l;
            break;
        }
    const Environment env = environmentOf(light_);
    glow_ = glowStrength(env);
    gatherParticles(world, env.direction);
    ui_->prepare(world, width, height, overlay, stats_.frame);

    // The shadow map follows the camera the player looks through.
    const Camera* shadowCamera = nullptr;
    for (const Camera* c : cameras)
        if (c->targetTexture.empty() && c->gameObject().tag() == "MainCamera") {
            shadowCamera = c;
            break;
        }
    if (!shadowCamera)
        for (const Camera* c : cameras)
            if (c->targetTexture.empty()) {
                shadowCamera = c;
                break;
            }
    // With cameras that all draw to textures, the first in sorted order gives the shadows their
    // view.
    if (!shadowCamera && !cameras.empty()) shadowCamera = cameras.front();

    // Cleared every frame, so a frame without shadows cannot use the matrices of an earlier one.
    // Mode 0 means none, 1 hard only and 2 the other settings.
    shadowMode_ = 0;
    shadowMatrix_[0] = shadowMatrix_[1] = Mat4(1);
    shadowTexel_[0] = shadowTexel_[1] = 0;
    shadowEnd_ = 0;
    if (light_ && light_->shadows && quality.shadows != ShadowQuality::Disable && shadowCamera) {
        const int res = std::clamp(light_->shadowResolution, 256, 4096);
        // A perspective view gets two cascades: fine texels near the camera, coarse ones out
        // to the shadow distance. An orthographic one (a map) sees everything at one scale.
        const int cascades = shadowCamera->orthographic ? 1 : 2;
        // If the map cannot be made, the mode stays 0 and the frame is drawn without shadows.
        if (shadowMap_->ensure(res, cascades)) {
            const PixelRect r = pixelRect(*shadowCamera, width, height);
            const float aspect = r.h > 0 ? static_cast<float>(r.w) / static_cast<float>(r.h) : 1.0f;
            Vec3 eye;
            Quat turn;
            shadowCamera->transform().drawnPose(drawStep_, drawFraction_, eye, turn);
            const float nearD = shadowCamera->nearClip;
            // Shadows end at the nearer of far clip and shadow distance, so 500 and 80 give 80.
            // The small margin beyond the near plane keeps the slice from being empty or reversed.
            shadowEnd_ = std::max(std::min(shadowCamera->farClip, light_->shadowDistance), nearD + 0.02f);
            const float split = cascades > 1 ? cascadeSplit(nearD, shadowEnd_) : shadowEnd_;
            // Clip space to texture space.
            const Mat4 bias = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
            for (int c = 0; c < cascades; ++c) {
                const float from = c == 0 ? nearD : split, to = c == 0 ? split : shadowEnd_;
                ShadowView view =
                    fitShadowSlice(env.direction, *shadowCamera, eye, turn, aspect, from, to, res, kCasterReach);
                // The near cascade is redrawn every frame; the far one alone may be kept.
                if (c == 1 && keepsFarCascade(view, env.direction, world.time().frame)) {
                    // The kept depth was drawn with the old matrix, so the old view must come
                    // along; the newly fitted one would shift its shadows.
                    view = farView_;
                } else {
                    drawShadows(view, c, sliceFrustum(*shadowCamera, eye, turn, aspect, from, to), env.direction);
                    // The warm-up's scene leaves nothing to keep for the game's next frame.
                    if (c == 1 && warming_) farDrawnAt_ = 0;
                    if (c == 1 && !warming_) {
                        farView_ = view;
                        farLight_ = env.direction;
                        farDrawnAt_ = world.time().frame;
                        farMap_ = shadowMap_->depthTexture();
                    }
                }
                shadowMatrix_[c] = bias * view.viewProjection;
                shadowTexel_[c] = view.texelSize;
            }
            if (cascades == 1) farDrawnAt_ = 0;
            // One cascade fills both slots, so the second set of uniforms holds usable values too.
            if (cascades == 1) shadowMatrix_[1] = shadowMatrix_[0], shadowTexel_[1] = shadowTexel_[0];
            shadowMode_ = quality.shadows == ShadowQuality::HardOnly ? 1 : 2;
        }
    }
    // Without shadows the map shrinks to one texel: the sampler needs a texture, and the full
    // map is megabytes of the driver's memory.
    if (!shadowMode_) farDrawnAt_ = 0;
    // The size test avoids asking for the tiny map again every frame.
    if (!shadowMode_ && shadowMap_->resolution() != 1) shadowMap_->ensure(1);

    // Cameras with a target texture first, so the screen shows this frame's minimap.
    for (Camera* c : cameras) {
        if (c->targetTexture.empty()) continue;
        // Drawn at a lower rate, it keeps last frame's picture (not in the warm-up's world).
        const uint64_t interval = static_cast<uint64_t>(std::max(c->drawInterval, 1));
        // With drawInterval 3 and a picture from frame 10, frames 11 and 12 are skipped and 13
        // draws. A drawnAt_ of 0 means not drawn yet.
        if (!warming_ && c->drawnAt_ != 0 && stats_.frame - c->drawnAt_ < interval && stats_.frame > c->drawnAt_) continue;
        TextureRef t = TextureLibrary::instance().find(c->targetTexture);
        if (!t || !t->isRenderTarget()) {
            reportOnce("target:" + c->targetTexture, "renderer: camera on '" + c->gameObject().path() +
                                                          "': no render target '" + c->targetTexture + "'");
            continue;
        }
        RenderTarget* rt = textures_->target(*t, samples, stats_.frame);
        if (!rt) {
            reportOnce("target-make:" + c->targetTexture, "renderer: cannot make render target '" + c->targetTexture + "'");
            continue;
        }
        drawCamera(*c, *rt, samples, t.get());
        // Resolved at once, because later cameras and the UI may sample this texture in the same
        // frame.
        rt->resolve();
        // Set after a successful draw only, so a target that could not be found or made is tried
        // again next frame.
        c->drawnAt_ = stats_.frame;
    }

    glBindFramebuffer(GL_FRAMEBUFFER, scene_->drawFramebuffer());
    glViewport(0, 0, sceneW, sceneH);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // The whole picture starts black, which shows wherever no camera's rectangle reaches.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const Camera* c : cameras)
        if (c->targetTexture.empty()) drawCamera(*c, *scene_, samples, nullptr);
    scene_->resolve();
    postProcess(world, width, height);

    // The UI comes after post-processing, so it stays sharp at full size and ungraded. The
    // framebuffer is bound again because postProcess() leaves different bindings on its two paths.
    glBindFramebuffer(GL_FRAMEBUFFER, frame_->resolvedFramebuffer());
    glViewport(0, 0, width, height);
    ui_->drawScreen(*textures_, stats_);
    if (!layers_.empty()) {
        LayerFrame lf{frame_->resolvedFramebuffer(), width, height, window_->gles(), &stats_};
        for (auto& l : layers_) l->draw(world, lf);
    }
    ui_->drawOverlay(*textures_, stats_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glUseProgram(0);
    checkGlError("frame");

    stats_.targetBytes = scene_->bytes() + frame_->bytes() + bloom_->bytes() + bloomBlur_->bytes() +
                         shadowMap_->bytes() + textures_->targetBytes();
    // Every 60th frame the caches get a chance to drop what has not been used lately, judged by
    // the frame numbers passed at each lookup.
    if (stats_.frame % 60 == 0) {
        meshes_->evict(stats_.frame);
        textures_->evict(stats_.frame);
    }
    drewFrame_ = true;
    // keepsFarCascade() compares this with the frame the far cascade was drawn in, to tell whether
    // another frame was rendered in between.
    lastWorldFrame_ = world.time().frame;
    const auto end = std::chrono::steady_clock::now();
    stats_.renderMs = std::chrono::duration<double, std::milli>(end - start).count();
    // A clock still at its epoch means no frame has ended yet, so there is no interval to measure.
    if (lastFrameEnd_.time_since_epoch().count() != 0)
        stats_.frameMs = std::chrono::duration<double, std::milli>(end - lastFrameEnd_).count();
    lastFrameEnd_ = end;
}

// Renders and presents unless drawing is on demand, in which case callers use render() themselves.
// A hidden window still gets its frame rendered, for readFrame(), but skips the copy, the swap and
// the warm-up.
void Renderer::onEndOfFrame(World& world) {
    if (!ok_ || onDemand_) return;
    render(world);
    if (!drewFrame_ || !window_->visible()) return;
    int w = 0, h = 0;
    window_->drawableSize(w, h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_->resolvedFramebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Stretches smoothly if the window's drawable size differs from the frame's.
    glBlitFramebuffer(0, 0, frame_->width(), frame_->height(), 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    window_->swap();
    // Runs after the swap, so the first picture is already handed to the window while the warm-up
    // takes its time.
    if (!warmedUp_) warmUp();
}

void Renderer::warmUp() {
    if (!ok_ || warmedUp_) return;
    // Set before the work starts, so the warm-up is tried once and not again.
    warmedUp_ = true;
    const auto start = std::chrono::steady_clock::now();
    // The figures and the frame clock stay those of the game's last frame.
    const FrameStats stats = stats_;
    const auto lastFrameEnd = lastFrameEnd_;
    {
        // Its own world, gone before the game's next frame (the game's is current again then).
        World scratch;
        buildWarmUpScene(scratch);
        scratch.frame(0.1f);  // the flakes come out
        // While set, frames are 64x36, camera intervals are ignored and the far cascade is not
        // kept. The shared targets shrink with it, and the next game frame sizes them back.
        warming_ = true;
        render(scratch);
        warming_ = false;
        // Waits for the driver to carry out the draws, so deferred compiling falls here and not in
        // the game's next frame.
        glFinish();
    }
    // Every program is built by now: the GLSL compiler's library of built-in functions (MBs
    // under Mesa) can go. A later build brings it back.
    glReleaseShaderCompiler();
    stats_ = stats;
    lastFrameEnd_ = lastFrameEnd;
    drewFrame_ = false;  // the picture is the small one: nothing to read back until the next frame
    log::info("renderer: shaders warmed up in ",
              static_cast<int>(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count()),
              " ms");
}

void Renderer::finish() {
    if (ok_) glFinish();
}

// Returns the last rendered frame as an opaque image, or an empty one when there is none, as after
// the warm-up or shutdown(). The read waits for the GPU to finish the picture.
RgbaImage Renderer::readFrame() {
    if (!ok_ || !drewFrame_) return {};
    window_->makeCurrent();
    RgbaImage img(frame_->width(), frame_->height());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_->resolvedFramebuffer());
    // Rows are written without padding, as the image stores them.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, img.width(), img.height(), GL_RGBA, GL_UNSIGNED_BYTE, img.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL delivers the bottom row first, while the image starts at the top.
    img.flipRows();
    // Sets every fourth byte, the alpha, to 255, because blending weights are not meant to show as
    // transparency in a saved picture. In an image 100 wide, pixel (2, 1) has its alpha at byte
    // 102 * 4 + 3 = 411.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.data()[(static_cast<size_t>(y) * static_cast<size_t>(img.width()) + static_cast<size_t>(x)) * 4 + 3] = 255;
    checkGlError("read-back");
    return img;
}

}  // namespace eng::render
