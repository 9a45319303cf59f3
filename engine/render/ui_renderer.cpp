/*
 * Draws canvases and a text overlay with one shader and one vertex buffer. Once a frame prepare
 * walks the world, sorts the visible widgets, turns them into triangles and uploads these with the
 * glyph atlas; drawWorld, drawScreen and drawOverlay then draw from that result and must come
 * after it. Vertices of the screen, the overlay and the world-space canvases share the buffer, and
 * each has a List of batches pointing into it. Adjacent shapes join a batch until a second texture
 * is needed, which keeps drawing order intact with few draw calls.
 */
#include "engine/render/ui_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/font_library.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/gpu_texture_cache.h"
#include "engine/render/shader_program.h"
#include "engine/render/shader_sources.h"
#include "engine/render/text_layout.h"
#include "engine/render/texture_library.h"
#include "engine/render/ui_shapes.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_layout.h"

namespace eng::render {

// Position; texture corner; colour; the point relative to its shape's centre and the shape's
// half size (pixels or canvas units), corner radius (< 0: a plain quad or triangle), ring width
// (0: filled) and what to sample (0 nothing, 1 the texture, 2 the glyph atlas's coverage).
struct UiRenderer::Vertex {
    // Sixteen floats, 64 bytes, in five groups that match the attributes set up in create. addQuad
    // and addTriangle fill them by position, so a changed field order must be carried through to
    // all three.
    float x, y, z;
    float u, v;
    float r, g, b, a;
    float lx, ly, hx, hy;
    float radius, ring, mode;
};

// A run of consecutive vertices in the shared buffer, drawn by one call.
struct UiRenderer::Batch {
    int first = 0, count = 0;  // vertices
    TextureRef texture;        // on unit 0; empty: white
};

// The batches that share one matrix. Screen and overlay lists leave model, layer and sortOrder at
// their defaults.
struct UiRenderer::List {
    std::vector<Batch> batches;
    bool world = false;
    Mat4 model{1};  // world-space canvas: its units to the world
    int layer = 0;
    int sortOrder = 0;
};

// A visible widget waiting to be sorted. The frame is a copy, since the one computed in collect
// ends with that call.
struct UiRenderer::Element {
    GameObject* object;
    WidgetFrame frame;
    int list;
    int sortOrder;
    size_t order;
};

namespace {
constexpr float kModeTexture = 1, kModeGlyph = 2;
constexpr float kInvisible = 0.002f;  // alpha below which nothing is drawn
// Fixed places in lists_; world-space canvases follow from index 2.
constexpr int kScreenList = 0, kOverlayList = 1;

Color withAlpha(Color c, float alpha) {
    c.a *= alpha;
    return c;
}
}  // namespace

// Needs a current GL context. Returns null when the shader does not build, before any buffers are
// made.
std::unique_ptr<UiRenderer> UiRenderer::create(bool gles, std::string* error) {
    std::unique_ptr<UiRenderer> ui(new UiRenderer());
    ui->shader_ = ShaderProgram::build("ui", shaders::kUiVertex, shaders::kUiFragment, gles, error);
    if (!ui->shader_) return nullptr;
    ui->shader_->use();
    // Sampler units are set once, as they stay with the program: pictures on unit 0, the atlas on
    // unit 1.
    ShaderProgram::set(ui->shader_->location("uTexture"), 0);
    ShaderProgram::set(ui->shader_->location("uAtlas"), 1);
    glUseProgram(0);

    glGenVertexArrays(1, &ui->vao_);
    glGenBuffers(1, &ui->vbo_);
    glBindVertexArray(ui->vao_);
    glBindBuffer(GL_ARRAY_BUFFER, ui->vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    auto attrib = [&](GLuint loc, GLint n, size_t offset) {
        glEnableVertexAttribArray(loc);
        // The call records the buffer bound at this moment in the vertex array, so vbo_ has to be
        // bound first. Later draws need the vertex array alone.
        glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    };
    attrib(0, 3, offsetof(Vertex, x));
    attrib(1, 2, offsetof(Vertex, u));
    attrib(2, 4, offsetof(Vertex, r));
    attrib(3, 4, offsetof(Vertex, lx));
    attrib(4, 3, offsetof(Vertex, radius));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    // The two fixed lists exist from the start, so drawing before the first prepare finds empty
    // lists rather than a bad index.
    ui->lists_.assign(2, List{});
    ui->fonts_ = std::make_unique<FontLibrary>();
    ui->atlas_ = std::make_unique<GlyphAtlas>();
    return ui;
}

// Deletes GL names, so the context must still be current here.
UiRenderer::~UiRenderer() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (atlasTexture_) glDeleteTextures(1, &atlasTexture_);
}

// The atlas is replaced too, since its glyphs were drawn from the old fonts. Null keeps the
// present ones.
void UiRenderer::setFonts(std::unique_ptr<FontLibrary> fonts) {
    if (!fonts) return;
    fonts_ = std::move(fonts);
    atlas_ = std::make_unique<GlyphAtlas>();
}

// insert reports whether the key was new, so a problem met again every frame is logged a single
// time. The key, not the line, decides what counts as the same.
void UiRenderer::reportOnce(const std::string& key, const std::string& line) {
    if (reported_.insert(key).second) log::error(line);
}

// ---------------------------------------------------------------- layout

void UiRenderer::prepare(World& world, int width, int height, const std::string& overlay, uint64_t frame) {
    // At least 1, so a minimised window cannot give the projection a zero width or height.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    const EventSystem* events = world.system<EventSystem>();
    safeArea_ = events ? events->safeArea() : SafeArea{};
    frame_ = frame;
    drawStep_ = world.time().physicsSteps;
    drawFraction_ = world.time().stepFraction;
    counts_ = Counts{};
    elements_.clear();
    vertices_.clear();
    // Drops last frame's world-space lists and keeps the two fixed ones.
    lists_.assign(2, List{});
    atlas_->beginFrame();

    // Shared by reference through the whole walk, so it numbers objects across all roots.
    size_t order = 0;
    for (GameObject* root : world.roots()) collect(*root, nullptr, kScreenList, order);
    // Sorting by list first keeps each list's vertices together, which batchFor relies on for long
    // batches. Within a list a lower sortOrder comes first, then the earlier object, and later
    // ones cover earlier ones.
    std::stable_sort(elements_.begin(), elements_.end(), [](const Element& a, const Element& b) {
        if (a.list != b.list) return a.list < b.list;
        if (a.sortOrder != b.sortOrder) return a.sortOrder < b.sortOrder;
        return a.order < b.order;
    });
    for (const Element& e : elements_) emit(*e.object, e.frame, e.list);
    if (!overlay.empty()) emitOverlay(overlay);
    counts_.worldCanvases = static_cast<int>(lists_.size()) - 2;
    // Comes after the visible text, which thus gets atlas room first, and before the upload, so
    // its glyphs go up in the same pass.
    if (!prefilled_ || world.sceneName() != prefilledScene_) prefill(world);

    uploadAtlas();
    if (!vertices_.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        // New storage each frame, so the driver need not wait for draws still reading the old
        // contents. Batch positions count from the start of this one buffer.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                     GL_STREAM_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
}

// Draws the glyphs of a scene's screen text into the atlas ahead of use, hidden objects included,
// so that opening a panel later has fewer glyphs to draw.
void UiRenderer::prefill(World& world) {
    // Set before the early returns, so a scene without text or fonts is not searched again every
    // frame.
    prefilled_ = true;
    prefilledScene_ = world.sceneName();
    const std::vector<Text*> texts = world.findComponents<Text>(true);
    if (texts.empty() || !fonts_->available()) return;  // no fonts wanted, none looked up
    const Vec2 screen(static_cast<float>(width_), static_cast<float>(height_));
    // Added to each text's own characters, so a number that changes later finds its digits ready
    // at that size.
    const std::u32string digits = U"0123456789";
    for (const Text* t : texts) {
        const Canvas* canvas = nullptr;
        for (const GameObject* o = &t->gameObject(); o && !canvas; o = o->parent()) canvas = o->getComponent<Canvas>();
        if (!canvas || canvas->renderMode != RenderMode::ScreenSpace) continue;  // world text: sized as seen
        // Font size times canvas factor in whole pixels: 24 at a factor of 1.5 gives 36.
        const int raster = FontLibrary::clampSize(static_cast<int>(std::lround(t->fontSize * canvas->scaleFactor(screen))));
        for (const std::u32string& chars : {TextLayout::decodeUtf8(t->text), digits})
            for (char32_t c : chars) {
                if (atlas_->full()) return;  // it grows at the next frame; the rest come when shown
                atlas_->glyph(*fonts_, c, raster);
            }
    }
}

// Visits an object and then its children, passing down the frame they are placed in. Without a
// parent frame, a Canvas starts a new tree, and an object without one simply passes the search on.
// A Canvas below another is laid out as a child and stays in the outer one's list.
void UiRenderer::collect(GameObject& o, const WidgetFrame* parent, int list, size_t& order) {
    if (!o.activeInHierarchy() || o.destroyPending()) return;
    WidgetFrame frame;
    const WidgetFrame* mine = nullptr;
    if (parent) {
        frame = UiLayout::childFrame(*parent, o);
        mine = &frame;
    } else if (const Canvas* c = o.getComponent<Canvas>()) {
        const Vec2 screen(static_cast<float>(width_), static_cast<float>(height_));
        frame = UiLayout::rootFrame(o, *c, screen, safeArea_.within(screen));
        mine = &frame;
        list = kScreenList;
        if (c->renderMode == RenderMode::WorldSpace && frame.canvasEnabled) {
            List l;
            l.world = true;
            l.model = o.transform().drawnMatrix(drawStep_, drawFraction_);
            l.layer = o.layer();
            l.sortOrder = c->sortOrder;
            lists_.push_back(l);
            // An index rather than a pointer, because lists_ may move when another canvas is
            // added.
            list = static_cast<int>(lists_.size()) - 1;
        }
    }
    if (mine) {
        // Alphas only multiply down and a disabled canvas hides all below it.
        if (!frame.canvasEnabled || frame.alpha < kInvisible) return;
        elements_.push_back({&o, frame, list, frame.canvas ? frame.canvas->sortOrder : 0, order});
    }
    // The parent takes its number before its children, so at equal sortOrder it is drawn beneath
    // them.
    ++order;
    // mine points at this call's local frame, which outlives the recursion below it.
    for (GameObject* k : o.children()) collect(*k, mine, list, order);
}

// Components are taken in their order on the object, so an Image listed before a Text becomes its
// background.
void UiRenderer::emit(GameObject& o, const WidgetFrame& f, int list) {
    for (const auto& c : o.components()) {
        if (!c->enabled() || c->destroyPending()) continue;
        if (auto* img = dynamic_cast<const Image*>(c.get()))
            emitImage(o, *img, f, list);
        else if (auto* text = dynamic_cast<const Text*>(c.get()))
            emitText(*text, f, list);
    }
}

void UiRenderer::emitImage(GameObject& o, const Image& img, const WidgetFrame& f, int list) {
    // A turned image is drawn upright, then its corners are turned about the rectangle's centre;
    // the shape coordinates stay upright, so rounded corners and icons turn with it.
    const size_t first = vertices_.size();
    emitImageUpright(o, img, f, list);
    const float degrees = img.rotation;
    // NaN or infinite angles are treated as no turn, since they would spoil every corner.
    if (degrees == 0 || !std::isfinite(degrees) || vertices_.size() == first) return;
    // A mirrored map to the screen turns the other way round.
    const bool mirrored = (f.toScreenScale.x < 0) != (f.toScreenScale.y < 0);
    // Turns counter-clockwise with y up: at 90 degrees a corner at offset (10, 0) moves to (0,
    // 10).
    const float rad = glm::radians(mirrored ? -degrees : degrees), c = std::cos(rad), sn = std::sin(rad);
    const Vec2 centre = f.screenRect.center();
    for (size_t i = first; i < vertices_.size(); ++i) {
        const float x = vertices_[i].x - centre.x, y = vertices_[i].y - centre.y;
        vertices_[i].x = centre.x + c * x - sn * y;
        vertices_[i].y = centre.y + sn * x + c * y;
    }
}

// Tries the sprite name as a built-in shape first and as a library texture second, so a shape
// hides a texture of the same name. Without a sprite, or with an unknown one, the rectangle is
// filled with the colour.
void UiRenderer::emitImageUpright(GameObject& o, const Image& img, const WidgetFrame& f, int list) {
    const Color color = withAlpha(img.drawnColor(), f.alpha);
    const Rect r = f.screenRect;
    // Written as "not greater than zero" so that a NaN size is rejected too.
    if (color.a < kInvisible || !(r.width() > 0) || !(r.height() > 0)) return;
    ++counts_.images;
    const Vec2 centre = r.center(), half = r.size() * 0.5f;
    if (const std::vector<UiShapePart>* parts = img.sprite.empty() ? nullptr : UiShapes::find(img.sprite)) {
        // Fitted into the rectangle, keeping the icon's proportions.
        const float s = std::min(half.x, half.y);
        // Parts are given in units of s around the centre: a rectangle of 80 by 40 makes s 20, so
        // a part at x = 1 lies 20 from the middle. For a part that is no triangle, a is its centre
        // and b its half size.
        for (const UiShapePart& p : *parts) {
            if (p.kind == UiShapePart::Kind::Triangle) {
                addTriangle(list, centre + p.a * s, centre + p.b * s, centre + p.c * s, color);
                continue;
            }
            // A ring without rounding still needs the shape test, so it passes radius 0; -1 would
            // make it a plain filled quad.
            const bool shaped = p.radius > 0 || p.ring > 0;
            addQuad(list, centre + (p.a - p.b) * s, centre + (p.a + p.b) * s, {0, 0}, {0, 0}, color, centre + p.a * s,
                    p.b * s, shaped ? p.radius * s : -1.0f, p.ring * s, 0, {});
        }
        return;
    }
    TextureRef texture;
    if (!img.sprite.empty()) {
        texture = TextureLibrary::instance().find(img.sprite);
        if (!texture)
            reportOnce("sprite:" + img.sprite, "ui: no icon or texture '" + img.sprite + "' (image on '" + o.path() +
                                                   "'); drawn as a plain rectangle");
    }
    // clamp01 is kept from seeing NaN, which counts as a full image here.
    const float fill = std::isnan(img.fillAmount) ? 1.0f : math::clamp01(img.fillAmount);
    if (fill <= 0) return;
    const float unit = std::min(std::abs(f.toScreenScale.x), std::abs(f.toScreenScale.y));
    // Limited to half the shorter side, where the ends become half circles: a radius of 30 on a
    // 100 by 20 rectangle becomes 10.
    const float radius = img.cornerRadius > 0 ? std::min(img.cornerRadius * unit, std::min(half.x, half.y)) : -1.0f;
    // The fill cuts from the right and the texture is cut alike, not squeezed. Centre and half
    // size stay those of the full rectangle, so at half fill the left corners are round and the
    // cut edge is straight.
    const Vec2 max{r.min.x + r.width() * fill, r.max.y};
    // Pictures have v = 1 at the top, the other way up from atlas glyphs.
    addQuad(list, r.min, max, {0, 1}, {fill, 0}, color, centre, half, radius, 0, texture ? kModeTexture : 0, texture);
}

// Picks a raster size for the glyphs and lets TextLayout place them at the scale that restores the
// wanted size. Any glyph new to the atlas is drawn during that call, which is why uploadAtlas runs
// later.
void UiRenderer::emitText(const Text& t, const WidgetFrame& f, int list) {
    const Color color = withAlpha(t.color, f.alpha);
    if (t.text.empty() || color.a < kInvisible) return;
    if (!fonts_->available()) return;  // said once by the library
    const bool world = lists_[static_cast<size_t>(list)].world;
    const float size = t.fontSize * std::abs(f.toScreenScale.y);  // pixels, or canvas units
    // Text below one unit is dropped, and so is a NaN size.
    if (!(size >= 1)) return;
    // Glyphs are drawn at the size the canvas gives the text; a widget's own zoom (panels grow
    // and shrink as they open and close) scales those glyphs instead of drawing new ones at
    // every step. Far from that size (a widget kept at half size) they are drawn anew.
    // World-space text is seen at any distance: drawn at twice its size for some margin.
    const float margin = world ? 2.0f : 1.0f;
    const float natural = t.fontSize * f.canvasScale * margin;
    const float zoom = size * margin / std::max(natural, 1e-6f);
    // Font size 20 on a canvas scale of 1.5 has a natural size of 30. Shown at 24 the zoom is 0.8,
    // so the 30 pixel glyphs are shrunk; shown at 12 the zoom is 0.4, so new ones are drawn at 12.
    const float wanted = zoom > 0.6f && zoom < 1.6f ? natural : size * margin;
    const int raster = FontLibrary::clampSize(static_cast<int>(std::lround(wanted)));
    // Uses the size after clamping, so text beyond the largest raster size still comes out at its
    // full size, only stretched.
    const float scale = size / static_cast<float>(raster);
    // Whole-pixel placing helps when one atlas pixel covers one screen pixel. On zooming text it
    // would make lines jump, and world units are not pixels.
    const bool snap = !world && std::abs(scale - 1) < 1e-3f;
    const TextLayout::Result laid =
        TextLayout::layout(*atlas_, *fonts_, t.text, raster, scale, f.screenRect, t.alignmentFraction(), snap);
    ++counts_.texts;
    counts_.glyphs += static_cast<int>(laid.quads.size());
    for (const TextLayout::Quad& q : laid.quads)
        addQuad(list, q.min, q.max, q.uvTopLeft, q.uvBottomRight, color, (q.min + q.max) * 0.5f, (q.max - q.min) * 0.5f,
                -1, 0, kModeGlyph, {});
}

// Lays the lines out in the upper left corner, scaled with the window from 720 pixels up: at 1080,
// k is 1.5, the glyphs are 21 pixels and the padding is 9.
void UiRenderer::emitOverlay(const std::string& text) {
    if (!fonts_->available()) return;
    const float k = std::max(1.0f, static_cast<float>(height_) / 720.0f);
    const int raster = FontLibrary::clampSize(static_cast<int>(std::lround(14 * k)));
    const FontLibrary::LineMetrics m = fonts_->lineMetrics(raster);
    // The same count layout arrives at, one more than the newlines, so the box fits its lines.
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    const float pad = 6 * k;
    const float top = static_cast<float>(height_) - pad;
    const float h = static_cast<float>(lines * m.lineSkip) + 2 * pad;
    const Rect inner{{2 * pad, top - h + pad}, {static_cast<float>(width_), top - pad}};
    const TextLayout::Result laid = TextLayout::layout(*atlas_, *fonts_, text, raster, 1, inner, {0, 1}, true);
    float right = inner.min.x;
    for (const TextLayout::Quad& q : laid.quads) right = std::max(right, q.max.x);
    // A dark box behind the lines, as wide as the longest.
    const Vec2 min{pad, top - h}, max{right + pad, top};
    // Added before the glyphs so that it lies behind them. It samples nothing, so box and text
    // share one batch.
    addQuad(kOverlayList, min, max, {0, 0}, {0, 0}, Color(0, 0, 0, 0.6f), (min + max) * 0.5f, (max - min) * 0.5f, 4 * k, 0,
            0, {});
    for (const TextLayout::Quad& q : laid.quads)
        addQuad(kOverlayList, q.min, q.max, q.uvTopLeft, q.uvBottomRight, Color(1, 1, 0.85f, 1), (q.min + q.max) * 0.5f,
                (q.max - q.min) * 0.5f, -1, 0, kModeGlyph, {});
}

// Reserves room for vertices the caller must push straight afterwards, in exactly that number;
// otherwise the next call sees a gap and the ranges no longer match the buffer. The reference
// lasts until the list gains another batch.
UiRenderer::Batch& UiRenderer::batchFor(int list, const TextureRef& texture, int vertices) {
    List& l = lists_[static_cast<size_t>(list)];
    const int end = static_cast<int>(vertices_.size());
    // If another list has added vertices since, the last batch no longer ends at the buffer's end
    // and cannot grow.
    bool fresh = l.batches.empty() || l.batches.back().first + l.batches.back().count != end;
    // A batch has room for one picture. A plain box, glyphs, picture A and more glyphs share a
    // batch; picture B starts the next.
    if (!fresh && texture && l.batches.back().texture && l.batches.back().texture != texture) fresh = true;
    if (fresh) l.batches.push_back(Batch{end, 0, texture});
    Batch& b = l.batches.back();
    if (texture && !b.texture) b.texture = texture;  // what came before samples nothing
    b.count += vertices;
    return b;
}

// Writes two triangles, six vertices, without an index buffer. With y up, the lower edge takes the
// v of uvBottomRight. The shape's centre and half size are passed apart from the corners because a
// partly filled image covers less than its shape.
void UiRenderer::addQuad(int list, const Vec2& min, const Vec2& max, const Vec2& uvTopLeft, const Vec2& uvBottomRight,
                         const Color& c, const Vec2& shapeCentre, const Vec2& shapeHalf, float radius, float ring,
                         float mode, const TextureRef& texture) {
    batchFor(list, texture, 6);
    auto v = [&](float x, float y, float u, float vv) {
        // The offset from the shape's centre varies across the quad, which tells the shader where
        // a pixel lies within the shape; the remaining shape values are the same at all corners.
        vertices_.push_back({x, y, 0, u, vv, c.r, c.g, c.b, c.a, x - shapeCentre.x, y - shapeCentre.y, shapeHalf.x,
                             shapeHalf.y, radius, ring, mode});
    };
    const Vec2 uv0 = uvTopLeft, uv1 = uvBottomRight;
    v(min.x, min.y, uv0.x, uv1.y);
    v(max.x, min.y, uv1.x, uv1.y);
    v(max.x, max.y, uv1.x, uv0.y);
    v(min.x, min.y, uv0.x, uv1.y);
    v(max.x, max.y, uv1.x, uv0.y);
    v(min.x, max.y, uv0.x, uv0.y);
}

void UiRenderer::addTriangle(int list, const Vec2& a, const Vec2& b, const Vec2& c, const Color& color) {
    batchFor(list, {}, 3);
    // Radius -1 marks a plain shape, so the offset of 0 and half size of 1 are mere fillers.
    for (const Vec2& p : {a, b, c})
        vertices_.push_back({p.x, p.y, 0, 0, 0, color.r, color.g, color.b, color.a, 0, 0, 1, 1, -1, 0, 0});
}

// ---------------------------------------------------------------- drawing

void UiRenderer::uploadAtlas() {
    int first = 0, last = 0;
    const bool dirty = atlas_->takeDirtyRows(first, last);
    // A different generation means the texture's contents, and perhaps its size, no longer match
    // the atlas, so it is specified anew instead of patched.
    const bool remake = !atlasTexture_ || atlasGeneration_ != atlas_->generation();
    if (!remake && !dirty) return;
    const int size = atlas_->size();
    glActiveTexture(GL_TEXTURE1);
    if (!atlasTexture_) glGenTextures(1, &atlasTexture_);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    // Rows hold one byte per pixel without padding. The default alignment of 4 would shift rows
    // whenever the size is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (remake) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, atlas_->pixels().data());
        // There are no mipmaps, and the default minifying filter expects them, so without this
        // line the texture would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        atlasGeneration_ = atlas_->generation();
        atlasTextureSize_ = size;
    } else {
        // Sends full rows from first up to but not including last: at size 512, rows 10 to 14 are
        // four rows starting at byte 5120.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, size, last - first, GL_RED, GL_UNSIGNED_BYTE,
                        atlas_->pixels().data() + static_cast<size_t>(first) * static_cast<size_t>(size));
    }
    glActiveTexture(GL_TEXTURE0);
}

// Sets the state shared by all batches of a list; drawList puts culling and blending back
// afterwards.
void UiRenderer::begin(const Mat4& matrix) {
    shader_->use();
    ShaderProgram::set(shader_->location("uMatrix"), matrix);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    // Mirrored canvases and panels seen from behind have reversed winding and would vanish with
    // culling on.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The picture stays opaque: alpha only weighs the colour.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
}

// Draws a list's batches in the order they were made, which is what puts later widgets on top. An
// empty list returns before any GL state is touched.
void UiRenderer::drawList(const List& list, const Mat4& matrix, const Texture* skip, GpuTextureCache& textures,
                          FrameStats& stats) {
    if (list.batches.empty()) return;
    begin(matrix);
    for (const Batch& b : list.batches) {
        if (b.count == 0) continue;
        glActiveTexture(GL_TEXTURE0);
        // A picture being drawn into cannot show on itself: it shows as its tint.
        const unsigned tex =
            b.texture && b.texture.get() != skip ? textures.texture(*b.texture, frame_) : textures.white();
        // Selected again because the cache lookup may leave another unit active, and the bind has
        // to go to unit 0.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        ++stats.drawCalls;
        ++stats.uiDrawCalls;
    }
    // Leaves blending off and culling on whatever they were before, so callers must expect exactly
    // that state.
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

// Draws the world-space canvases this camera's layers include, using triangles built once in
// prepare, so several cameras can share them. drawingInto is the texture being rendered to, or
// null.
void UiRenderer::drawWorld(const Camera& camera, const Mat4& viewProjection, const Texture* drawingInto,
                           GpuTextureCache& textures, FrameStats& stats) {
    // Pointers into lists_ hold because nothing is added to it while drawing.
    std::vector<const List*> seen;
    for (size_t i = 2; i < lists_.size(); ++i)
        if (!lists_[i].batches.empty() && camera.seesLayer(lists_[i].layer)) seen.push_back(&lists_[i]);
    if (seen.empty()) return;
    // Canvases are ordered by sortOrder and not by distance; equal ones keep the order of the
    // walk.
    std::stable_sort(seen.begin(), seen.end(), [](const List* a, const List* b) { return a->sortOrder < b->sortOrder; });
    // Tested against the scene's depth, so geometry in front of a panel hides it.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);  // widgets on one panel lie in one plane: drawing order decides
    for (const List* l : seen) drawList(*l, viewProjection * l->model, drawingInto, textures, stats);
    // Depth writing must come back on, or later passes could not store depth and a depth clear
    // would have no effect.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// Maps pixels with the origin at the lower left to the whole viewport, using the size given to
// prepare, so the viewport must match it. Depth and scissor tests stay off afterwards.
void UiRenderer::drawScreen(GpuTextureCache& textures, FrameStats& stats) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    const Mat4 ortho = glm::ortho(0.0f, static_cast<float>(width_), 0.0f, static_cast<float>(height_), -1.0f, 1.0f);
    drawList(lists_[kScreenList], ortho, nullptr, textures, stats);
}

// Kept apart from drawScreen so the caller decides when the overlay goes on top; it uses the same
// pixel projection.
void UiRenderer::drawOverlay(GpuTextureCache& textures, FrameStats& stats) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    const Mat4 ortho = glm::ortho(0.0f, static_cast<float>(width_), 0.0f, static_cast<float>(height_), -1.0f, 1.0f);
    drawList(lists_[kOverlayList], ortho, nullptr, textures, stats);
}

}  // namespace eng::render
