/*
 * Merges the renderers below one object into a few meshes and watches them for changes. Each
 * refresh() runs stale(), which compares the parts with what build() recorded and decides which of
 * them to leave out from now on; any difference leads to a full rebuild. build() walks the
 * children, sorts their surfaces into groups through MeshMerger and marks the merged renderers as
 * batched, and release() undoes those marks. The list of parts left out outlives rebuilds, so a
 * part that keeps changing does not cause one each frame.
 */
#include "engine/render/object_batch.h"

#include <algorithm>
#include <map>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/active_set.h"
#include "engine/core/game_object.h"
#include "engine/inspector/type_builder.h"
#include "engine/render/mesh_merge.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/static_batch.h"

namespace eng {

void ObjectBatch::describe(TypeBuilder<ObjectBatch>& t) {
    t.readOnly("mergedCount", [](const ObjectBatch& b) { return b.mergedCount(); });
    t.readOnly("batchCount", [](const ObjectBatch& b) { return b.batchCount(); });
    t.readOnly("buildCount", [](const ObjectBatch& b) { return b.buildCount(); });
}

void ObjectBatch::onActivate() {
    ActiveSet<ObjectBatch>::add(this);
    // Only marks the batch as out of date; the work waits for the next refresh().
    built_ = false;  // the parts may have changed meanwhile
}

void ObjectBatch::onDeactivate() {
    ActiveSet<ObjectBatch>::remove(this);
    release();
}

// Hands the renderers back to drawing themselves. build() calls this first, since mergeable()
// turns down a renderer that is still marked as batched. leftOut_ and repainted_ are kept on
// purpose: they carry what was learnt into the next build.
void ObjectBatch::release() {
    for (Watched& w : watched_)
        if (MeshRenderer* r = w.renderer.get(); r && w.merged) r->batched_ = false;
    watched_.clear();
    placed_.clear();
    parts_.clear();
    merged_ = 0;
    built_ = false;
}

bool ObjectBatch::leftOut(const Transform* t) const {
    return std::any_of(leftOut_.begin(), leftOut_.end(), [t](const Ref<Transform>& r) { return r.get() == t; });
}

void ObjectBatch::refresh() {
    ++refreshes_;
    if (!built_ || stale()) build();
}

// Goes on after the first difference, so that all the parts that moved are left out in one rebuild
// instead of one rebuild each. A destroyed transform or renderer ends the search at once.
bool ObjectBatch::stale() {
    bool stale = false;
    for (const Placed& p : placed_) {
        Transform* t = p.transform.get();
        if (!t) return true;
        if (t->userVersion() != p.version) {
            if (!leftOut(t)) leftOut_.push_back(t);
            stale = true;
        }
    }
    for (const Watched& w : watched_) {
        MeshRenderer* r = w.renderer.get();
        if (!r) return true;
        const bool on = r->isActiveAndEnabled() && !r->gameObject().destroyPending();
        if (on != w.on) {
            stale = true;
            continue;
        }
        // An unmerged renderer draws itself, so its looks do not matter here, only whether it was
        // switched on or off.
        if (!w.merged) continue;
        if (r->mesh() != w.mesh || r->materials() != w.materials || r->castShadows != w.castShadows ||
            r->receiveShadows != w.receiveShadows || r->gameObject().layer() != w.layer) {
            // Repainted now and then (the paint shop, a pooled car's new colour) it stays
            // merged; changing from frame to frame, it draws alone.
            constexpr int kCalm = 60;  // refreshes, about a second
            // The first change is only noted. If a part changes at refresh 100 and again at 130,
            // the gap of 30 is under 60 and it is left out; a second change at 200 would just move
            // the noted time on. A new mesh, layer or shadow setting counts like a repaint.
            auto seen = std::find_if(repainted_.begin(), repainted_.end(),
                                     [r](const Repaint& x) { return x.renderer.get() == r; });
            if (seen == repainted_.end()) {
                // Entries of destroyed renderers are cleared before a new one is added, so the
                // list does not fill up with them.
                repainted_.erase(std::remove_if(repainted_.begin(), repainted_.end(),
                                                [](const Repaint& x) { return !x.renderer; }),
                                 repainted_.end());
                repainted_.push_back({r, refreshes_});
            } else if (refreshes_ - seen->at < kCalm) {
                leftOut_.push_back(&r->transform());
            } else {
                seen->at = refreshes_;
            }
            stale = true;
        }
    }
    return stale;
}

namespace {

// A renderer is merged whole or not at all, so one see-through submesh keeps all of it out.
bool mergeable(const MeshRenderer& r) {
    if (!r.mesh() || r.mesh()->indices.empty() || r.batched()) return false;
    for (int s = 0; s < r.mesh()->subMeshCount(); ++s)
        if (seeThrough(r.materialFor(s))) return false;  // drawn far to near on their own
    return true;
}

// Read from right to left: scale, then rotate, then move.
Mat4 localMatrix(const Transform& t) {
    return glm::translate(Mat4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(Mat4(1), t.localScale());
}

}  // namespace

void ObjectBatch::build() {
    release();
    built_ = true;
    ++builds_;
    using Group = std::tuple<int, bool, bool>;  // layer, casts, receives
    std::map<Group, std::map<SurfaceKind, Mesh>> groups;
    MeshMerger merger;
    struct Visit {
        GameObject* object;
        Mat4 place;  // in the root's space
    };
    std::vector<Visit> stack;
    // Starts from the children with an identity matrix: a renderer on the root itself is not
    // merged, and moving the root leaves the merged mesh valid.
    for (GameObject* c : gameObject().children()) stack.push_back({c, Mat4(1)});
    while (!stack.empty()) {
        const Visit v = stack.back();
        stack.pop_back();
        GameObject* o = v.object;
        // Skipping an object skips everything below it too, since its children move along with it
        // and could not stay in the merged mesh.
        if (o->destroyPending() || leftOut(&o->transform())) continue;
        if (o->getComponent("RigidBody") || o->getComponent<ObjectBatch>() || o->getComponent<StaticBatch>()) continue;
        const Mat4 place = v.place * localMatrix(o->transform());
        // Recorded even for objects without a renderer, because moving an empty parent moves the
        // parts below it.
        placed_.push_back({&o->transform(), o->transform().userVersion()});
        for (GameObject* c : o->children()) stack.push_back({c, place});
        auto* r = o->getComponent<MeshRenderer>();
        if (!r) continue;
        // Renderers that are not merged are watched as well, so that switching one on later brings
        // a rebuild.
        Watched w;
        w.renderer = r;
        w.on = r->isActiveAndEnabled();
        w.merged = w.on && mergeable(*r);
        if (w.merged) {
            const Mesh& src = *r->mesh();
            // Layer and shadow settings belong to a whole Part, so surfaces that differ in them
            // need separate meshes. Within a group, each SurfaceKind collects its own piece.
            auto& kinds = groups[Group{o->layer(), r->castShadows, r->receiveShadows}];
            for (int s = 0; s < src.subMeshCount(); ++s) {
                const SubMesh sub = src.subMesh(s);
                if (sub.indexCount == 0) continue;
                const Material& m = r->materialFor(s);
                merger.append(kinds[SurfaceKind::of(m)], src, sub, place, m);
            }
            // Copies of the present look, for stale() to compare with later.
            w.mesh = r->mesh();
            w.materials = r->materials();
            w.castShadows = r->castShadows;
            w.receiveShadows = r->receiveShadows;
            w.layer = o->layer();
            r->batched_ = true;
            ++merged_;
        }
        watched_.push_back(std::move(w));
    }
    for (auto& [group, kinds] : groups) {
        Part part;
        part.layer = std::get<0>(group);
        part.castShadows = std::get<1>(group);
        part.receiveShadows = std::get<2>(group);
        part.mesh = std::make_shared<Mesh>(gameObject().name() + " batch");
        Mesh& out = *part.mesh;
        for (auto& [kind, piece] : kinds) {
            // Each piece counts its vertices from 0, so its indices move up by what is already in
            // the mesh: after a piece of 100 vertices, index 0 becomes 100. Submesh and material
            // are added in step, which keeps submesh number and material slot the same.
            const auto base = static_cast<uint32_t>(out.vertices.size());
            out.subMeshes.push_back({static_cast<uint32_t>(out.indices.size()), static_cast<uint32_t>(piece.indices.size())});
            out.vertices.insert(out.vertices.end(), piece.vertices.begin(), piece.vertices.end());
            out.colors.insert(out.colors.end(), piece.colors.begin(), piece.colors.end());
            for (uint32_t i : piece.indices) out.indices.push_back(base + i);
            part.materials.push_back(kind.material());
        }
        out.changed();
        parts_.push_back(std::move(part));
    }
}

}  // namespace eng
