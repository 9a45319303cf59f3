/*
 * Builds the TypeInfo records through which a component type is read, written and called by name.
 * registerType() makes the entry and hands a TypeBuilder over it to T::describe, whose calls
 * append records with closures around a member pointer, accessor or function. These closures
 * convert to and from JSON with the codecs. For a call, accepts() checks the number and shape of
 * the arguments, and call() then decodes them, runs the function and encodes its result. Closures
 * that take a Component& cast it to T unchecked, so a record must only be used on a T.
 */
#pragma once
// Describing a component type to the inspector:
//
//   void Mission::describe(TypeBuilder<Mission>& t) {
//       t.field("missionTime", &Mission::missionTime);
//       t.method("StartTimer", &Mission::StartTimer);
//       t.staticProperty("cMission", [] { return Mission::cMission(); });
//   }
//   registerType<Mission>("Mission");
#include <functional>
#include <memory>
#include <sstream>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/inspector/field_codec.h"
#include "engine/core/type_info.h"

namespace eng {

// The values a number field takes (for a vector, each of its parts); anything outside, NaN
// included, is refused where it is decoded rather than left to break the simulation later.
struct Range {
    double min, max;
};

namespace detail {
// Phrased as two tests that must hold, so NaN, which compares false, is refused. Both ends are in
// range.
inline bool inRange(double v, const Range& r) { return v >= r.min && v <= r.max; }
template <class V>
bool withinRange(const V& v, const Range& r) {
    if constexpr (std::is_arithmetic_v<V>) return inRange(static_cast<double>(v), r);
    else if constexpr (std::is_same_v<V, Vec2>) return inRange(v.x, r) && inRange(v.y, r);
    else if constexpr (std::is_same_v<V, Vec3>) return inRange(v.x, r) && inRange(v.y, r) && inRange(v.z, r);
    else static_assert(std::is_arithmetic_v<V>, "a range is for numbers and vectors");
}
inline std::string rangeText(const Range& r) {
    std::ostringstream s;
    s << "a number from " << r.min << " to " << r.max;
    return s.str();
}
template <class V>
void requireRange(const V& v, const Range& r, const Json& j) {
    if (!withinRange(v, r)) throw FieldError("expected " + rangeText(r) + ", got " + j.dump());
}
}  // namespace detail

// Arguments of operations: as fields, plus plain object and component pointers.
template <class A, class = void>
struct ArgCodec : FieldCodec<A> {
    static A decode(const Json& j, const RefContext& ctx) {
        A v{};
        FieldCodec<A>::set(v, j, ctx);
        return v;
    }
};
// Plain pointers borrow the Ref codec, so they take an object path or null. An unknown path or a
// missing component throws in set().
template <class P>
struct ArgCodec<P*, std::enable_if_t<std::is_base_of_v<GameObject, P> || std::is_base_of_v<Component, P>>> {
    static std::string kind() { return FieldCodec<Ref<P>>::kind(); }
    static bool matches(const Json& j) { return FieldCodec<Ref<P>>::matches(j); }
    static P* decode(const Json& j, const RefContext& ctx) {
        Ref<P> r;
        FieldCodec<Ref<P>>::set(r, j, ctx);
        return r.get();
    }
    static Json get(P* p, const RefContext& ctx) { return FieldCodec<Ref<P>>::get(Ref<P>(p), ctx); }
};

namespace detail {
template <class R>
Json encodeResult(R&& r, const RefContext& ctx) {
    using D = std::decay_t<R>;
    // ArgCodec rather than FieldCodec, so a function may return a plain object or component
    // pointer, which is written as its path.
    return ArgCodec<D>::get(r, ctx);
}

template <class... A, size_t... I>
std::tuple<std::decay_t<A>...> decodeArgs(const std::vector<Json>& args, const RefContext& ctx,
                                          std::index_sequence<I...>) {
    // args must hold a value for each parameter, since args[I] is unchecked. The braces make
    // decoding run left to right, so the first bad argument is the one reported. Types are
    // decayed: a const std::string& parameter gets a std::string held in the tuple, which lives
    // until the call returns.
    return std::tuple<std::decay_t<A>...>{ArgCodec<std::decay_t<A>>::decode(args[I], ctx)...};
}

template <class... A, size_t... I>
bool argsMatch(const std::vector<Json>& args, std::index_sequence<I...>) {
    // With no parameters the fold is true, so an empty argument list matches. The caller must have
    // checked the size.
    return (ArgCodec<std::decay_t<A>>::matches(args[I]) && ...);
}

template <class... A>
std::vector<std::string> paramKinds() {
    return {ArgCodec<std::decay_t<A>>::kind()...};
}

// Calls `fn` with decoded arguments; a Routine result is started on `owner`.
template <class R, class... A, class F>
Json callWith(Component* owner, F&& fn, const std::vector<Json>& args, const RefContext& ctx) {
    // Decoding comes before the call, so a bad argument throws before fn has had any effect.
    auto tuple = decodeArgs<A...>(args, ctx, std::index_sequence_for<A...>{});
    if constexpr (std::is_void_v<R>) {
        std::apply(fn, std::move(tuple));
        return nullptr;
    } else if constexpr (std::is_same_v<R, Routine>) {
        // A routine has no value to encode, so the result is null, as for void.
        Routine r = std::apply(fn, std::move(tuple));
        if (owner) owner->startRoutine(std::move(r));
        return nullptr;
    } else {
        return encodeResult(std::apply(fn, std::move(tuple)), ctx);
    }
}
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}
    TypeInfo& info() { return info_; }

    template <class F>
    TypeBuilder& field(const std::string& name, F T::*member) {
        FieldInfo f;
        f.name = name;
        f.kind = FieldCodec<F>::kind();
        // The closures hold the member pointer by value, so they do not depend on the builder,
        // which is gone once registration ends.
        f.get = [member](Component& c, const RefContext& ctx) {
            return FieldCodec<F>::get(static_cast<T&>(c).*member, ctx);
        };
        f.set = [member](Component& c, const Json& j, const RefContext& ctx) {
            FieldCodec<F>::set(static_cast<T&>(c).*member, j, ctx);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A number field that takes only values within `range`.
    template <class F>
    TypeBuilder& field(const std::string& name, F T::*member, Range range) {
        // The plain overload has just appended this field's record, so fields.back() is that
        // record. Only its set is replaced; name, kind and get stay.
        field(name, member);
        info_.fields.back().set = [member, range](Component& c, const Json& j, const RefContext& ctx) {
            // Decoded into a local, so a value out of range throws before the member is touched.
            // With Range{0, 10}, the input 12 gives "expected a number from 0 to 10, got 12" and
            // the old value stays.
            F v{};
            FieldCodec<F>::set(v, j, ctx);
            detail::requireRange(v, range, j);
            static_cast<T&>(c).*member = v;
        };
        return *this;
    }

    // A value behind accessors: `get(const T&) -> V`, `set(T&, V)`.
    template <class G, class S>
    TypeBuilder& property(const std::string& name, G get, S set) {
        using V = std::decay_t<std::invoke_result_t<G, const T&>>;
        FieldInfo f;
        f.name = name;
        f.kind = FieldCodec<V>::kind();
        f.get = [get](Component& c, const RefContext& ctx) {
            return FieldCodec<V>::get(get(static_cast<const T&>(c)), ctx);
        };
        f.set = [set](Component& c, const Json& j, const RefContext& ctx) {
            // JSON that does not decode throws before the accessor runs, so none of the setter's
            // side effects happen.
            V v{};
            FieldCodec<V>::set(v, j, ctx);
            set(static_cast<T&>(c), v);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class G, class S>
    TypeBuilder& property(const std::string& name, G get, S set, Range range) {
        using V = std::decay_t<std::invoke_result_t<G, const T&>>;
        property(name, get, set);
        // Replaces the set of the record just appended, so the range is checked before the
        // accessor runs.
        info_.fields.back().set = [set, range](Component& c, const Json& j, const RefContext& ctx) {
            V v{};
            FieldCodec<V>::set(v, j, ctx);
            detail::requireRange(v, range, j);
            set(static_cast<T&>(c), v);
        };
        return *this;
    }

    template <class G>
    TypeBuilder& readOnly(const std::string& name, G get) {
        using V = std::decay_t<std::invoke_result_t<G, const T&>>;
        FieldInfo f;
        f.name = name;
        f.kind = FieldCodec<V>::kind();
        f.readOnly = true;
        f.get = [get](Component& c, const RefContext& ctx) {
            return FieldCodec<V>::get(get(static_cast<const T&>(c)), ctx);
        };
        // Filled with a function that throws rather than left unset, so a write gets a FieldError
        // naming the field.
        f.set = [name](Component&, const Json&, const RefContext&) {
            throw FieldError("field '" + name + "' is read-only");
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class R, class... A>
    TypeBuilder& method(const std::string& name, R (T::*fn)(A...)) {
        // Wraps the member pointer in a lambda that takes the component first, the form
        // addMethod() expects. R and A are deduced from the signature, so an overloaded member
        // function needs its signature spelled out by the caller.
        return addMethod<R, A...>(name, [fn](T& t, A... a) -> R { return (t.*fn)(std::forward<A>(a)...); });
    }
    template <class R, class... A>
    TypeBuilder& method(const std::string& name, R (T::*fn)(A...) const) {
        return addMethod<R, A...>(name, [fn](T& t, A... a) -> R { return (t.*fn)(std::forward<A>(a)...); });
    }

    // Keeps the pointer itself, so what it points to must live as long as the TypeInfo, as a
    // static member does.
    template <class V>
    TypeBuilder& staticField(const std::string& name, V* ptr) {
        StaticFieldInfo f;
        f.name = name;
        f.kind = FieldCodec<V>::kind();
        f.get = [ptr](const RefContext& ctx) { return FieldCodec<V>::get(*ptr, ctx); };
        f.set = [ptr](const Json& j, const RefContext& ctx) { FieldCodec<V>::set(*ptr, j, ctx); };
        info_.staticFields.push_back(std::move(f));
        return *this;
    }

    // A class-wide value behind accessors (slots that search the scene on first read).
    template <class G>
    TypeBuilder& staticProperty(const std::string& name, G get) {
        using V = std::decay_t<std::invoke_result_t<G>>;
        StaticFieldInfo f;
        f.name = name;
        f.kind = ArgCodec<V>::kind();
        // get() runs on each read and not while describing, so the value need not be available at
        // registration.
        f.get = [get](const RefContext& ctx) { return ArgCodec<V>::get(get(), ctx); };
        info_.staticFields.push_back(std::move(f));
        return *this;
    }
    template <class G, class S>
    TypeBuilder& staticProperty(const std::string& name, G get, S set) {
        staticProperty(name, get);
        using V = std::decay_t<std::invoke_result_t<G>>;
        // The getter-only overload has just appended the record without assigning set; this fills
        // it in.
        info_.staticFields.back().set = [set](const Json& j, const RefContext& ctx) {
            set(ArgCodec<V>::decode(j, ctx));
        };
        return *this;
    }

    template <class R, class... A>
    TypeBuilder& staticMethod(const std::string& name, R (*fn)(A...)) {
        StaticMethodInfo m;
        m.name = name;
        m.params = detail::paramKinds<A...>();
        m.accepts = [](const std::vector<Json>& args) {
            // The size test must come first: when it fails, && stops before argsMatch() can index
            // past the end of args.
            return args.size() == sizeof...(A) && detail::argsMatch<A...>(args, std::index_sequence_for<A...>{});
        };
        m.call = [fn](const std::vector<Json>& args, const RefContext& ctx) {
            return detail::callWith<R, A...>(nullptr, fn, args, ctx);
        };
        info_.staticMethods.push_back(std::move(m));
        return *this;
    }

    // An operation written as a free function or lambda taking the component first:
    //   t.operation<void, GameObject*, bool>("SetParent", [](Transform& x, GameObject* p, bool k) {...});
    template <class R, class... A, class F>
    TypeBuilder& operation(const std::string& name, F fn) {
        // The caller names R and the parameter types, as they cannot be deduced from a lambda. The
        // leading component parameter is left out of that list.
        return addMethod<R, A...>(name, std::move(fn));
    }

private:
    template <class R, class... A, class F>
    TypeBuilder& addMethod(const std::string& name, F fn) {
        MethodInfo m;
        m.name = name;
        m.params = detail::paramKinds<A...>();
        m.routine = std::is_same_v<R, Routine>;
        m.accepts = [](const std::vector<Json>& args) {
            return args.size() == sizeof...(A) && detail::argsMatch<A...>(args, std::index_sequence_for<A...>{});
        };
        m.call = [fn](Component& c, const std::vector<Json>& args, const RefContext& ctx) {
            T& t = static_cast<T&>(c);
            // Binds the component as the first argument, so callWith() deals only with the
            // arguments that come from JSON.
            auto bound = [&](auto&&... a) -> R { return fn(t, std::forward<decltype(a)>(a)...); };
            return detail::callWith<R, A...>(&c, bound, args, ctx);
        };
        // Names are not checked for duplicates, so overloads become separate records under one
        // name, and accepts() can tell them apart by count and shape.
        info_.methods.push_back(std::move(m));
        return *this;
    }

    TypeInfo& info_;
};

// Registers T (with T::describe) under `name`, deriving from Base's description.
template <class T, class Base = Component>
TypeInfo& registerType(const std::string& name) {
    static_assert(std::is_base_of_v<Component, T>, "registerType is for components");
    auto& reg = TypeRegistry::instance();
    // A type already described is returned as it stands, whatever name is passed, and describe()
    // does not run again, so its records are not doubled.
    if (const TypeInfo* known = reg.find<T>(); known && known->described) return const_cast<TypeInfo&>(*known);
    // Base has to be registered earlier. If it is not, an error is logged and registration goes on
    // with a null base.
    const TypeInfo* base = std::is_same_v<Base, Component> ? nullptr : reg.find<Base>();
    if (!std::is_same_v<Base, Component> && !base)
        log::error("registerType ", name, ": its base type is not registered yet; register it first");
    if (const TypeInfo* taken = reg.find(name); taken && taken->cppType != std::type_index(typeid(T))) {
        // Another class has this name: describing this one into it would mix two classes.
        log::error("registerType: the name '", name, "' is taken by another type");
        // On a clash the caller gets the other type's entry, unchanged, and T stays undescribed.
        return const_cast<TypeInfo&>(*taken);
    }
    TypeInfo& info = reg.add(name, std::type_index(typeid(T)), base);
    info.base = base;
    // Set before describe() runs, so registering T again from inside it returns at the first check
    // instead of recursing.
    info.described = true;
    // An abstract type, or one without a default constructor, is still described and can serve as
    // a base; it just gets no create function here.
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info.create = [] { return std::unique_ptr<Component>(Component::make<T>()); };
    TypeBuilder<T> b(info);
    T::describe(b);
    return info;
}

// Class-wide values and operations of a class that is no component.
template <class T>
TypeInfo& registerStaticClass(const std::string& name) {
    auto& reg = TypeRegistry::instance();
    // The lookup is by name, so a second call with the same name returns the existing entry
    // without running describe() again.
    if (const TypeInfo* known = reg.find(name)) return const_cast<TypeInfo&>(*known);
    TypeInfo& info = reg.addStaticClass(name);
    TypeBuilder<T> b(info);
    T::describe(b);
    return info;
}

}  // namespace eng
