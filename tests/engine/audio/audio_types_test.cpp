/*
 * Drives an AudioSource through the names in its registered type description, with values passed
 * as Json, and checks what happens to the real component. The fixture registers the types and a
 * clip named Click, and its helpers then look up a field or method by name on each use. Clips
 * cross this border as names that the shared clip library resolves, so that library is cleared
 * after each fixture test. The last test works on the library directly and starts by emptying it.
 */
#include "engine/audio/audio_types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clip_library.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/core/scene_ref_context.h"
#include "engine/core/type_info.h"

using namespace eng;

namespace {

class AudioInspectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerAudioTypes();
        click = clipLibrary().registerClip("Click", 0.2f);
        info = TypeRegistry::instance().find("AudioSource");
        // A fatal failure in SetUp skips the test body, which lets the helpers use info without
        // checking it.
        ASSERT_NE(info, nullptr);
        world.addSystem<AudioSystem>();
        obj = world.createObject("Speaker");
        // static_cast passes a null pointer through unchanged, so the assertion below still
        // catches a component that was not created.
        src = static_cast<AudioSource*>(obj->addComponent("AudioSource"));
        ASSERT_NE(src, nullptr);
    }
    void TearDown() override { clipLibrary().clear(); }
    // The field name must exist: the result of findField is dereferenced at once, here and in set.
    Json get(const char* field) const { return info->findField(field)->get(*src, sceneRefContext()); }
    void set(const char* field, const Json& v) { info->findField(field)->set(*src, v, sceneRefContext()); }
    Json call(const char* method, const std::vector<Json>& args) {
        // The arguments take part in the lookup, so a known name with the wrong arguments finds
        // nothing. That fails the test and returns a null Json in place of a call through a null
        // pointer.
        const MethodInfo* m = info->findMethod(method, args);
        EXPECT_NE(m, nullptr) << method;
        return m ? m->call(*src, args, sceneRefContext()) : Json();
    }

    World world;
    AudioClipRef click;
    const TypeInfo* info = nullptr;
    GameObject* obj = nullptr;
    AudioSource* src = nullptr;
};

TEST_F(AudioInspectorTest, DescribesItsFieldsWithTheirKinds) {
    struct Expect {
        const char* name;
        const char* kind;
        bool readOnly;
    };
    const std::vector<Expect> expected = {
        {"clip", "clip", false},        {"volume", "float", false}, {"pitch", "float", false},
        {"mute", "bool", false},        {"loop", "bool", false},    {"playOnAwake", "bool", false},
        {"isPlaying", "bool", true},    {"time", "float", true},
    };
    // Fatal, because the loop indexes info->fields by the expected count. The comparison goes by
    // position, so the order of the fields is checked too.
    ASSERT_EQ(info->fields.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(info->fields[i].name, expected[i].name);
        EXPECT_EQ(info->fields[i].kind, expected[i].kind);
        EXPECT_EQ(info->fields[i].readOnly, expected[i].readOnly);
    }
    EXPECT_TRUE(info->hasMethod("Play"));
    EXPECT_TRUE(info->hasMethod("Stop"));
}

TEST_F(AudioInspectorTest, ClipsAreSetAndReadByName) {
    set("clip", "Click");
    EXPECT_EQ(src->clip, click);
    EXPECT_EQ(get("clip"), "Click");

    // An unknown name is an error that leaves the field as it was.
    EXPECT_THROW(set("clip", "NoSuchClip"), FieldError);
    EXPECT_EQ(src->clip, click);
    EXPECT_THROW(set("clip", 3), FieldError);

    set("clip", nullptr);
    // A Json null clears the clip, and an empty field reads back as null, not as an empty name.
    EXPECT_EQ(src->clip, nullptr);
    EXPECT_TRUE(get("clip").is_null());
}

TEST_F(AudioInspectorTest, PlayStopAndReadOnlyState) {
    set("clip", "Click");
    set("volume", 0.5);
    EXPECT_FLOAT_EQ(src->volume, 0.5f);
    EXPECT_EQ(get("isPlaying"), false);
    call("Play", {});
    EXPECT_EQ(get("isPlaying"), true);
    world.frame(0.1f);
    world.frame(0.05f);
    // 0.1 + 0.05 = 0.15 s, still short of the 0.2 s clip, so the sound has not reached its end
    // when the time is read.
    EXPECT_NEAR(get("time").get<double>(), 0.15, 1e-6);
    EXPECT_THROW(set("isPlaying", false), FieldError);
    EXPECT_THROW(set("time", 0.0), FieldError);
    call("Stop", {});
    EXPECT_EQ(get("isPlaying"), false);

    call("PlayOneShot", {"Click", 1.0});
    EXPECT_EQ(src->oneShotCount(), 1u);
    // The one-shot is counted on its own and leaves the source's clip alone.
    EXPECT_EQ(src->clip, click);
    // The scale cannot be left out: with the clip name alone no method matches.
    EXPECT_EQ(info->findMethod("PlayOneShot", {"Click"}), nullptr);
}

TEST(ClipLibrary, FindsClipsByNameForContentAndAutomation) {
    ClipLibrary& lib = clipLibrary();
    lib.clear();
    AudioClipRef a = lib.registerClip("ClickSound", 0.15f);
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->length(), 0.15f);
    EXPECT_EQ(lib.find("ClickSound"), a);
    EXPECT_EQ(findClip("ClickSound"), a);  // what content files and the automation resolve
    // Lookup is case-sensitive.
    EXPECT_EQ(lib.find("clicksound"), nullptr);
    EXPECT_EQ(findClip("Missing"), nullptr);

    // A clip of the same name replaces the old one.
    auto b = std::make_shared<AudioClip>("ClickSound", 0.3f);
    lib.registerClip(b);
    EXPECT_EQ(findClip("ClickSound"), b);

    int errors = 0;
    // The comparison adds 1 for an Error line and 0 for other levels. A null clip and an empty
    // name should log one error each, without throwing.
    log::setSink([&](log::Level l, const std::string&) { errors += l == log::Level::Error; });
    lib.registerClip(nullptr);
    EXPECT_EQ(lib.registerClip("", 1.0f), nullptr);
    log::setSink({});
    EXPECT_EQ(errors, 2);

    lib.registerClip("Win", 2.0f);
    // ClickSound was registered twice but is listed once, and the two refused clips left no entry.
    EXPECT_EQ(lib.names(), (std::vector<std::string>{"ClickSound", "Win"}));
    lib.remove("Win");
    EXPECT_EQ(findClip("Win"), nullptr);
    lib.clear();
    EXPECT_EQ(lib.size(), 0u);
}

}  // namespace
