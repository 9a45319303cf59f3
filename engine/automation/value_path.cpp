/*
 * Turns a dotted path into a target once, then reads or writes that target as JSON. resolve tries
 * the fixed words first, then objects in the world, then class-wide values, and records the result
 * as a kind plus a handle, a field pointer or a name. get and set switch on that kind and ask the
 * handle for the object or component at each call, so a path may be kept after its target has
 * gone. The world is held by plain pointer and must outlive the path. A FieldError from a write is
 * rethrown as a ScriptError that names the path.
 */
#include "engine/automation/value_path.h"

#include <cstdint>
#include <cmath>

#include "engine/automation/script_error.h"
#include "engine/core/game_object.h"
#include "engine/core/notice.h"
#include "engine/core/world.h"
#include "engine/core/type_info.h"
#include "engine/inspector/field_codec.h"
#include "engine/prefs/prefs.h"
#include "engine/services/app_lifecycle.h"
#include "engine/services/mobile_services.h"

namespace eng {

namespace {

// These words win over component types of the same name in resolveOnObject. get has a branch for
// each but path, which is its fallback, so a word added here without a branch there would read as
// the path. set treats words it has no branch for as read-only.
const char* const kObjectFields[] = {"active", "activeInHierarchy", "name", "tag", "layer", "childCount", "path"};

bool isObjectField(const std::string& s) {
    for (const char* f : kObjectFields)
        if (s == f) return true;
    return false;
}

// Lists the names offered in the "has no field" message. Static fields are stored per type, so the
// base chain is walked to include inherited ones.
std::string fieldNames(const TypeInfo& t) {
    std::string s;
    for (const FieldInfo* f : t.allFields()) s += (s.empty() ? "" : ", ") + f->name;
    for (const TypeInfo* x = &t; x; x = x->base)
        for (const auto& f : x->staticFields) s += (s.empty() ? "" : ", ") + f.name;
    return s.empty() ? "none" : s;
}

// Strict on purpose of the message: 1 and "true" are refused, and `what` names the path in the
// error.
bool readBool(const Json& v, const std::string& what) {
    if (!v.is_boolean()) throw ScriptError(what + " takes true or false, not " + v.dump());
    return v.get<bool>();
}

}  // namespace

// `rest` is what follows the object name: nothing, an object field, Type, or Type.field. On
// failure `why` holds the message, and `out` may already be partly filled, so the caller must not
// use it.
bool ValuePath::resolveOnObject(GameObject& o, const std::string& rest, ValuePath& out, std::string& why) {
    out.object_ = &o;
    if (rest.empty()) {
        out.kind_ = Kind::Object;
        return true;
    }
    if (isObjectField(rest)) {
        out.kind_ = Kind::ObjectField;
        out.name_ = rest;
        return true;
    }
    const size_t dot = rest.find('.');
    // Only the first dot splits. Without a dot, substr takes the whole text as the type and the
    // field stays empty, which selects the component itself.
    const std::string type = rest.substr(0, dot);
    const std::string field = dot == std::string::npos ? "" : rest.substr(dot + 1);
    const TypeInfo* info = TypeRegistry::instance().find(type);
    // A type registered with void as its C++ type is refused here like an unknown name. Its
    // class-wide values can still be reached through resolveStatic.
    if (!info || info->cppType == std::type_index(typeid(void))) {
        why = "'" + o.path() + "' has no field or component '" + type + "' (object fields: active, activeInHierarchy, "
              "name, tag, layer, childCount, path)";
        return false;
    }
    Component* c = o.getComponent(type);
    if (!c) {
        why = "'" + o.path() + "' has no " + type + " component";
        return false;
    }
    out.component_ = c;
    if (field.empty()) {
        out.kind_ = Kind::Component;
        return true;
    }
    // Fields are looked up in the type the component itself reports, so if that is derived from
    // the type named in the path, the derived fields are found as well. The named type serves when
    // the component reports none.
    const TypeInfo* actual = c->typeInfo() ? c->typeInfo() : info;
    if (const FieldInfo* f = actual->findField(field)) {
        out.kind_ = Kind::ComponentField;
        out.field_ = f;
        return true;
    }
    // Here field_ stays null, and get and set take that as the sign to use the component's enabled
    // switch. A registered field called enabled is found above and wins.
    if (field == "enabled") {
        out.kind_ = Kind::ComponentField;
        out.name_ = field;
        return true;
    }
    // From here on only staticField_ matters: get and set no longer look at the object or the
    // component.
    if (const StaticFieldInfo* sf = actual->findStaticField(field)) {
        out.kind_ = Kind::StaticField;
        out.staticField_ = sf;
        return true;
    }
    why = type + " has no field '" + field + "' (fields: " + fieldNames(*actual) + ")";
    return false;
}

// Returning false with `why` untouched means the text does not begin with a known type. A known
// type without that value fills `why`, so resolve can give the more exact message.
bool ValuePath::resolveStatic(const std::string& text, ValuePath& out, std::string& why) {
    const size_t dot = text.find('.');
    if (dot == std::string::npos) return false;
    const TypeInfo* info = TypeRegistry::instance().find(text.substr(0, dot));
    if (!info) return false;
    const std::string field = text.substr(dot + 1);
    const StaticFieldInfo* sf = info->findStaticField(field);
    if (!sf) {
        why = info->name + " has no class-wide value '" + field + "'";
        return false;
    }
    out.kind_ = Kind::StaticField;
    out.staticField_ = sf;
    return true;
}

ValuePath ValuePath::resolve(World& world, const std::string& text) {
    if (text.empty()) throw ScriptError("missing path");
    // Kind::Object is only a starting value; the branch that matches sets the real kind.
    ValuePath out(Kind::Object, text);
    out.world_ = &world;
    const size_t firstDot = text.find('.');
    const std::string head = text.substr(0, firstDot);
    // Later dots stay in the tail, so prefs.a.b means the key a.b, and requests.primary can be
    // matched as one word.
    const std::string tail = firstDot == std::string::npos ? "" : text.substr(firstDot + 1);

    // The fixed words are tested before the world is searched, so an object named prefs cannot
    // take over prefs.KEY. The bare word prefs has no tail and is looked up as an object.
    if (head == "prefs" && !tail.empty()) {
        out.kind_ = Kind::Pref;
        out.name_ = tail;
        return out;
    }
    if (head == "time" && (tail == "scale" || tail == "game" || tail == "real" || tail == "frame")) {
        out.kind_ = Kind::Clock;
        out.name_ = tail;
        return out;
    }
    if ((head == "scene" && tail == "name") || (head == "screen" && tail == "notice")) {
        out.kind_ = Kind::Scene;
        out.name_ = tail;
        return out;
    }
    // Kind::Ads also serves the share and app words. Only the tail is kept, which is enough for
    // get because the three heads have no tail in common; a new word must keep it so.
    if ((head == "ads" &&
         (tail == "shown" || tail == "requests" || tail == "requests.primary" || tail == "requests.secondary")) ||
        (head == "share" && (tail == "link" || tail == "subject")) || (head == "app" && tail == "quit")) {
        out.kind_ = Kind::Ads;
        out.name_ = tail;
        return out;
    }

    // The longest leading part, cut at a dot, that names an object.
    std::string why;
    // For "Mission 3.Mission.missionTime" this asks for the full text, then "Mission 3.Mission",
    // then "Mission 3". If the last one is an object, the rest is "Mission.missionTime".
    for (size_t end = text.size();; ) {
        if (GameObject* o = world.find(text.substr(0, end), true)) {
            const std::string rest = end < text.size() ? text.substr(end + 1) : "";
            if (resolveOnObject(*o, rest, out, why)) return out;
            // The first object found decides: shorter names are not tried when its rest does not
            // resolve, and `why` keeps the reason.
            break;
        }
        // A path that starts with a dot gets here with end at 0, where end - 1 would wrap round to
        // the largest size_t and the search would start over.
        if (end == 0) break;
        const size_t dot = text.rfind('.', end - 1);
        if (dot == std::string::npos) break;
        end = dot;
    }
    // This runs even after an object matched but its rest did not, so an object named like a class
    // does not block Class.field. It needs a fresh path because `out` may be half filled. If both
    // fail, the object's reason is reported first.
    ValuePath st(Kind::StaticField, text);
    st.world_ = &world;
    std::string staticWhy;
    if (resolveStatic(text, st, staticWhy)) return st;
    if (!why.empty()) throw ScriptError(why);
    if (!staticWhy.empty()) throw ScriptError(staticWhy);
    throw ScriptError("no object '" + text + "'");
}

Json ValuePath::get() const {
    switch (kind_) {
        case Kind::Object: {
            GameObject* o = object();
            // A gone object reads as null, so a script can compare it with null, while its fields
            // and components throw.
            if (!o) return nullptr;
            return o->path();
        }
        case Kind::ObjectField: {
            GameObject* o = object();
            if (!o) throw ScriptError("'" + text_ + "': the object is gone");
            if (name_ == "active") return o->activeSelf();
            if (name_ == "activeInHierarchy") return o->activeInHierarchy();
            if (name_ == "name") return o->name();
            if (name_ == "tag") return o->tag();
            if (name_ == "layer") return o->layer();
            if (name_ == "childCount") return o->children().size();
            return o->path();
        }
        case Kind::Component: {
            Component* c = component();
            if (!c) throw ScriptError("'" + text_ + "': the component is gone");
            Json out = Json::object();
            // Both keys are written before the registered fields, so a field of the same name
            // replaces the entry.
            out["type"] = c->typeName();
            out["enabled"] = c->enabled();
            if (c->typeInfo())
                for (const FieldInfo* f : c->typeInfo()->allFields()) out[f->name] = f->get(*c, sceneRefContext());
            return out;
        }
        case Kind::ComponentField: {
            Component* c = component();
            if (!c) throw ScriptError("'" + text_ + "': the component is gone");
            if (!field_) return c->enabled();
            return field_->get(*c, sceneRefContext());
        }
        case Kind::StaticField:
            return staticField_->get(sceneRefContext());
        case Kind::Pref: {
            auto v = prefs().find(name_);
            // An unset key reads as null, matching set, where writing null deletes the key.
            if (!v) return nullptr;
            return *v;
        }
        case Kind::Clock: {
            const Time& t = world_->time();
            if (name_ == "scale") return t.scale;
            if (name_ == "game") return t.game;
            if (name_ == "real") return t.real;
            return t.frame;
        }
        case Kind::Scene:
            if (name_ == "notice") return notice::current();
            return world_->sceneName();
        case Kind::Ads: {
            MobileServices& s = services();
            if (name_ == "shown") {
                // Null means that no ad is on screen.
                if (auto n = s.adOnScreen()) return adNetworkName(*n);
                return nullptr;
            }
            if (name_ == "link") return s.lastSharedLink();
            if (name_ == "subject") return s.lastSharedSubject();
            if (name_ == "quit") return appLifecycle().quitRequested();
            if (name_ == "requests.primary") return s.requests(AdNetwork::Primary);
            if (name_ == "requests.secondary") return s.requests(AdNetwork::Secondary);
            // Plain "requests" is the tail left over, and it gives both counts in one object.
            return Json{{"primary", s.requests(AdNetwork::Primary)}, {"secondary", s.requests(AdNetwork::Secondary)}};
        }
    }
    return nullptr;
}

void ValuePath::set(const Json& v) const {
    switch (kind_) {
        case Kind::Object:
            throw ScriptError("'" + text_ + "' is an object; name one of its fields");
        case Kind::ObjectField: {
            GameObject* o = object();
            if (!o) throw ScriptError("'" + text_ + "': the object is gone");
            if (name_ == "active") {
                o->setActive(readBool(v, text_));
            } else if (name_ == "name" || name_ == "tag") {
                if (!v.is_string()) throw ScriptError(text_ + " takes \"text\", not " + v.dump());
                name_ == "name" ? o->setName(v.get<std::string>()) : o->setTag(v.get<std::string>());
            } else if (name_ == "layer") {
                // The codec checks and converts into a local, so the object's layer is untouched
                // when the value does not fit.
                int layer = 0;
                try {
                    FieldCodec<int>::set(layer, v, sceneRefContext());
                } catch (const FieldError& e) {
                    throw ScriptError(text_ + ": " + e.what());
                }
                o->setLayer(layer);
            } else {
                // activeInHierarchy, childCount and path end up here.
                throw ScriptError("'" + text_ + "' is read-only");
            }
            return;
        }
        case Kind::Component:
            throw ScriptError("'" + text_ + "' is a component; name one of its fields");
        case Kind::ComponentField: {
            Component* c = component();
            if (!c) throw ScriptError("'" + text_ + "': the component is gone");
            if (!field_) {
                c->setEnabled(readBool(v, text_));
                return;
            }
            if (field_->readOnly) throw ScriptError("'" + text_ + "' is read-only");
            try {
                field_->set(*c, v, sceneRefContext());
            } catch (const FieldError& e) {
                throw ScriptError("bad value for " + text_ + ": " + e.what());
            }
            return;
        }
        case Kind::StaticField:
            // A class-wide value is read-only when it has no setter, whereas a component field
            // carries a flag for it.
            if (!staticField_->set) throw ScriptError("'" + text_ + "' is read-only");
            try {
                staticField_->set(v, sceneRefContext());
            } catch (const FieldError& e) {
                throw ScriptError("bad value for " + text_ + ": " + e.what());
            }
            return;
        case Kind::Pref: {
            if (v.is_null()) {
                prefs().deleteKey(name_);
                return;
            }
            // The number test has to come first, because get<double> throws for other kinds. 2.5
            // fails the trunc test and 3000000000 the range test, while 5.0 passes and is stored
            // as 5. The range test also keeps the cast below within int32_t.
            if (!v.is_number() || std::trunc(v.get<double>()) != v.get<double>() || v.get<double>() < INT32_MIN ||
                v.get<double>() > INT32_MAX)
                throw ScriptError(text_ + " takes a 32-bit whole number or null, not " + v.dump());
            prefs().setInt(name_, static_cast<int32_t>(v.get<double>()));
            return;
        }
        case Kind::Clock:
            if (name_ != "scale") throw ScriptError("'" + text_ + "' is read-only");
            // Past the top a frame would need more physics steps than the loop can run.
            if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= Time::kMaxScale))
                throw ScriptError("time.scale takes a number from 0 to " + std::to_string(static_cast<int>(Time::kMaxScale)) +
                                  ", not " + v.dump());
            // The range test above is written as a negation so that NaN, which fails both
            // comparisons, is refused too.
            world_->time().scale = v.get<float>();
            return;
        case Kind::Scene:
        case Kind::Ads:
            throw ScriptError("'" + text_ + "' is read-only (use load, or the ads commands)");
    }
}

}  // namespace eng
