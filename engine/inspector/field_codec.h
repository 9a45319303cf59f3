/*
 * Converts between C++ values and JSON, with a FieldCodec specialization for each supported kind
 * of type, chosen at compile time. kind() labels the type, matches() looks only at the JSON's
 * shape, get() encodes, and set() decodes or throws FieldError. set() assigns its target only
 * after its checks, so a refused value leaves the old one in place. References and prefabs are
 * resolved through the RefContext, while lists and enums delegate to the codec of their element or
 * integer type.
 */
#pragma once
// How each field type reads and writes as JSON: numbers, text, true/false, [x, y, z] vectors,
// [r, g, b, a] colours, references as object paths, prefabs by name, lists as arrays.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "engine/core/type_info.h"

namespace eng {

// Declared but not defined, so a field of an unsupported type fails to compile. The second
// parameter is for enable_if, which lets one specialization serve a whole family, such as all
// enums.
template <class T, class = void>
struct FieldCodec;

namespace codec {
inline double number(const Json& j, const char* what) {
    if (!j.is_number()) throw FieldError(std::string("expected ") + what + ", got " + j.dump());
    return j.get<double>();
}
// On success the result has minN to maxN entries, so callers may index up to minN - 1 without a
// size check.
inline std::vector<float> numbers(const Json& j, size_t minN, size_t maxN, const char* what) {
    if (!j.is_array() || j.size() < minN || j.size() > maxN)
        throw FieldError(std::string("expected ") + what + ", got " + j.dump());
    std::vector<float> out;
    for (const auto& e : j) {
        const double d = number(e, "a number");
        // Tested as a double, because converting a double beyond float's range is undefined. 1e39
        // is refused here, as float ends near 3.4e38.
        if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
            throw FieldError(std::string("expected ") + what + ", got " + j.dump());
        out.push_back(static_cast<float>(d));
    }
    return out;
}
// The object a reference field's value names: nullptr for null, a FieldError for a value that
// names none.
inline GameObject* referencedObject(const Json& j, const RefContext& ctx) {
    if (j.is_null()) return nullptr;
    if (!j.is_string()) throw FieldError("expected an object path, got " + j.dump());
    GameObject* o = ctx.resolveObject(j.get<std::string>());
    if (!o) throw FieldError("no object '" + j.get<std::string>() + "'");
    return o;
}
}  // namespace codec

template <>
struct FieldCodec<bool> {
    static std::string kind() { return "bool"; }
    // Strict: 0, 1 and "true" do not match, so a number never picks an overload that takes a bool.
    static bool matches(const Json& j) { return j.is_boolean(); }
    static Json get(const bool& v, const RefContext&) { return v; }
    static void set(bool& v, const Json& j, const RefContext&) {
        if (!j.is_boolean()) throw FieldError("expected true or false, got " + j.dump());
        v = j.get<bool>();
    }
};

// Integers of any size except bool, which is integral in C++ but has its own codec. set() takes
// one of three paths by how the JSON number is stored, so integers are compared as integers and do
// not pass through a double, which is exact only up to 2^53.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static std::string kind() { return "int"; }
    // 2 and 2.0 are whole numbers; 2.5 is not, so an overload taking a float gets it.
    static bool matches(const Json& j) {
        return j.is_number_integer() || (j.is_number_float() && isWhole(j.get<double>()));
    }
    static Json get(const T& v, const RefContext&) { return v; }
    static void set(T& v, const Json& j, const RefContext&) {
        using L = std::numeric_limits<T>;
        // Tested first, because is_number_integer() is also true for unsigned numbers, and those
        // above 2^63 - 1 do not fit the int64_t used below. For a uint8_t, 200 is stored and 300
        // exceeds 255 and throws.
        if (j.is_number_unsigned()) {
            const auto u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(L::max())) throw outOfRange(j);
            v = static_cast<T>(u);
            return;
        }
        if (j.is_number_integer()) {
            const auto i = j.get<int64_t>();
            // A signed JSON number can be positive when it was built in code, so both ends are
            // tested. The i > 0 test guards the cast to unsigned, where -1 would become the
            // largest uint64_t.
            if (i < static_cast<int64_t>(L::min()) ||
                (i > 0 && static_cast<uint64_t>(i) > static_cast<uint64_t>(L::max())))
                throw outOfRange(j);
            v = static_cast<T>(i);
            return;
        }
        // What remains is a float, or no number at all, which number() refuses. 3.0 is stored as 3
        // and 3.5 throws. The upper bound is 2^digits, itself excluded: int32_t has 31 digits, so
        // 2147483647.0 passes and 2147483648.0 throws. Comparing with int64_t's maximum would not
        // do, since as a double it rounds up to 2^63.
        const double d = codec::number(j, "a whole number");
        if (!isWhole(d)) throw FieldError("expected a whole number, got " + j.dump());
        // Outside these the conversion is undefined; 2^63 and up are out for every type.
        if (d < static_cast<double>(L::min()) || d >= std::ldexp(1.0, L::digits)) throw outOfRange(j);
        v = static_cast<T>(d);
    }

private:
    // isfinite is needed because trunc(infinity) equals infinity, which would otherwise count as
    // whole.
    static bool isWhole(double d) { return std::isfinite(d) && d == std::trunc(d); }
    static FieldError outOfRange(const Json& j) {
        return FieldError("expected a whole number from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                          std::to_string(std::numeric_limits<T>::max()) + ", got " + j.dump());
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static std::string kind() { return "enum"; }
    // Only numbers stored as integers match, so 2.0 does not pick an enum overload, though set()
    // would take it as 2.
    static bool matches(const Json& j) { return j.is_number_integer(); }
    static Json get(const T& v, const RefContext&) { return static_cast<int64_t>(v); }
    static void set(T& v, const Json& j, const RefContext& ctx) {
        // Decoded as the enum's own integer type, so out-of-range numbers are refused, not wrapped.
        std::underlying_type_t<T> raw{};
        FieldCodec<std::underlying_type_t<T>>::set(raw, j, ctx);
        v = static_cast<T>(raw);
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::string kind() { return "float"; }
    // Integers match too, so the argument 2 fits a float parameter as well as an int one.
    static bool matches(const Json& j) { return j.is_number(); }
    static Json get(const T& v, const RefContext&) { return static_cast<double>(v); }
    static void set(T& v, const Json& j, const RefContext&) {
        const double d = codec::number(j, "a number");
        if (std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
            throw FieldError("number out of range: " + j.dump());
        v = static_cast<T>(d);
    }
};

template <>
struct FieldCodec<std::string> {
    static std::string kind() { return "string"; }
    static bool matches(const Json& j) { return j.is_string(); }
    static Json get(const std::string& v, const RefContext&) { return v; }
    static void set(std::string& v, const Json& j, const RefContext&) {
        if (!j.is_string()) throw FieldError("expected \"text\", got " + j.dump());
        v = j.get<std::string>();
    }
};

template <>
struct FieldCodec<Vec2> {
    static std::string kind() { return "vec2"; }
    // A third number is allowed and dropped: [4, 5, 9] sets (4, 5).
    static bool matches(const Json& j) { return j.is_array() && (j.size() == 2 || j.size() == 3); }
    static Json get(const Vec2& v, const RefContext&) { return Json::array({v.x, v.y}); }
    static void set(Vec2& v, const Json& j, const RefContext&) {
        auto n = codec::numbers(j, 2, 3, "[x, y]");
        v = {n[0], n[1]};
    }
};

template <>
struct FieldCodec<Vec3> {
    static std::string kind() { return "vec3"; }
    static bool matches(const Json& j) { return j.is_array() && j.size() == 3; }
    static Json get(const Vec3& v, const RefContext&) { return Json::array({v.x, v.y, v.z}); }
    static void set(Vec3& v, const Json& j, const RefContext&) {
        auto n = codec::numbers(j, 3, 3, "[x, y, z]");
        v = {n[0], n[1], n[2]};
    }
};

// Rotations read and write as Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
    static std::string kind() { return "rotation"; }
    static bool matches(const Json& j) { return j.is_array() && j.size() == 3; }
    static Json get(const Quat& q, const RefContext&) {
        Vec3 e = math::toEuler(q);
        return Json::array({e.x, e.y, e.z});
    }
    static void set(Quat& q, const Json& j, const RefContext&) {
        auto n = codec::numbers(j, 3, 3, "[x, y, z] in degrees");
        q = math::euler(n[0], n[1], n[2]);
    }
};

template <>
struct FieldCodec<Color> {
    static std::string kind() { return "color"; }
    static bool matches(const Json& j) { return j.is_array() && (j.size() == 3 || j.size() == 4); }
    static Json get(const Color& c, const RefContext&) { return Json::array({c.r, c.g, c.b, c.a}); }
    static void set(Color& c, const Json& j, const RefContext&) {
        auto n = codec::numbers(j, 3, 4, "[r, g, b, a]");
        // Without a fourth number alpha is 1, so [1, 0, 0] becomes (1, 0, 0, 1).
        c = {n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f};
    }
};

// An object reference: the object's path, or null.
template <>
struct FieldCodec<Ref<GameObject>> {
    static std::string kind() { return "object"; }
    static bool matches(const Json& j) { return j.is_string() || j.is_null(); }
    static Json get(const Ref<GameObject>& r, const RefContext& ctx) {
        // A reference that yields no object is written as null, which set() reads back as a reset.
        if (GameObject* o = r.get()) return ctx.objectPath(o);
        return nullptr;
    }
    static void set(Ref<GameObject>& r, const Json& j, const RefContext& ctx) {
        if (GameObject* o = codec::referencedObject(j, ctx))
            r = o;
        else
            r.reset();
    }
};

// A component reference names the component's object; the first component of the field's
// type on it is taken.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    // Gives "component" while T is unregistered. TypeBuilder stores this text when the owning type
    // is described, so T must be registered before that for its name to appear.
    static std::string kind() {
        const TypeInfo* t = TypeRegistry::instance().find<T>();
        return t ? t->name : std::string("component");
    }
    static bool matches(const Json& j) { return j.is_string() || j.is_null(); }
    static Json get(const Ref<T>& r, const RefContext& ctx) {
        if (T* c = r.get()) return ctx.objectPath(&c->gameObject());
        return nullptr;
    }
    static void set(Ref<T>& r, const Json& j, const RefContext& ctx) {
        GameObject* o = codec::referencedObject(j, ctx);
        if (!o) {
            r.reset();
            return;
        }
        // An object without a T on it throws instead of clearing the reference. j is known to be a
        // string by now: null has returned above, and other kinds threw in referencedObject().
        T* c = o->getComponent<T>();
        if (!c) throw FieldError("'" + j.get<std::string>() + "' has no " + kind());
        r = c;
    }
};

template <>
struct FieldCodec<PrefabRef> {
    static std::string kind() { return "prefab"; }
    static bool matches(const Json& j) { return j.is_string() || j.is_null(); }
    static Json get(const PrefabRef& p, const RefContext&) {
        if (p) return p->name();
        return nullptr;
    }
    static void set(PrefabRef& p, const Json& j, const RefContext& ctx) {
        if (j.is_null()) {
            p.reset();
            return;
        }
        if (!j.is_string()) throw FieldError("expected a template name, got " + j.dump());
        PrefabRef found = ctx.resolvePrefab(j.get<std::string>());
        if (!found) throw FieldError("no template '" + j.get<std::string>() + "'");
        p = std::move(found);
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string kind() { return "list<" + FieldCodec<T>::kind() + ">"; }
    // The entries are not looked at: [1, "x"] matches a list of ints, and set() then throws.
    static bool matches(const Json& j) { return j.is_array(); }
    static Json get(const std::vector<T>& v, const RefContext& ctx) {
        Json out = Json::array();
        for (const auto& e : v) out.push_back(FieldCodec<T>::get(e, ctx));
        return out;
    }
    static void set(std::vector<T>& v, const Json& j, const RefContext& ctx) {
        if (!j.is_array()) throw FieldError("expected a list, got " + j.dump());
        // Decoding into a separate list means that one bad entry leaves v as it was. An empty
        // array gives an empty list.
        std::vector<T> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                FieldCodec<T>::set(out[i], j[i], ctx);
            } catch (const FieldError& e) {
                // Puts the position before the entry's own message: [1, "x"] for ints gives 'entry
                // 1: expected a whole number, got "x"'. Nested lists add one prefix per level.
                throw FieldError("entry " + std::to_string(i) + ": " + e.what());
            }
        }
        v = std::move(out);
    }
};

}  // namespace eng
