#include "app/heap_trim.h"

#include <cstdlib>  // defines __GLIBC__ there
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/world.h"

namespace {
// The first frames of a scene still upload (and so free) the merged scenery's vertices.
constexpr int kFramesAfterLoad = 3;
}  // namespace

HeapTrim::HeapTrim(eng::World& world) : world_(world) {
    subscription_ = world_.subscribeSceneLoaded([this](const std::string&) { framesLeft_ = kFramesAfterLoad; });
}

HeapTrim::~HeapTrim() { world_.unsubscribeSceneLoaded(subscription_); }

void HeapTrim::afterFrame() {
    if (framesLeft_ < 0 || framesLeft_-- > 0) return;
    trimNow();
}

void HeapTrim::trimNow() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
