/*
 * Finds described types and their members by name. Each member search scans a type's own list,
 * then climbs the `base` links, so a derived type's match wins over its base's. The registry owns
 * the descriptions and keeps one per name.
 */
#include "engine/core/type_info.h"

namespace eng {

const FieldInfo* TypeInfo::findField(const std::string& n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

// The argument count is compared before `accepts` is asked. Overloads that do not fit are passed
// over, so a base's one-argument version is still found behind a derived one taking none.
const MethodInfo* TypeInfo::findMethod(const std::string& n, const std::vector<Json>& args) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& m : t->methods)
            if (m.name == n && m.params.size() == args.size() && m.accepts(args)) return &m;
    return nullptr;
}

const MethodInfo* TypeInfo::findMethod(const std::string& n) const { return findMethod(n, {}); }

const MethodInfo* TypeInfo::findMethodNamed(std::string_view n) const {
    static const std::vector<Json> none;
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& m : t->methods)
            if (m.name == n && m.params.empty() && m.accepts(none)) return &m;
    return nullptr;
}

// Ignores parameters, so it can be true where `findMethod` gives nullptr.
bool TypeInfo::hasMethod(const std::string& n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& m : t->methods)
            if (m.name == n) return true;
    return false;
}

const StaticFieldInfo* TypeInfo::findStaticField(const std::string& n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& f : t->staticFields)
            if (f.name == n) return &f;
    return nullptr;
}

const StaticMethodInfo* TypeInfo::findStaticMethod(const std::string& n,
                                                   const std::vector<Json>& args) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& m : t->staticMethods)
            if (m.name == n && m.params.size() == args.size() && m.accepts(args)) return &m;
    return nullptr;
}

// Compares addresses, not names; a type counts as itself, and nullptr gives false.
bool TypeInfo::isA(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == other) return true;
    return false;
}

std::vector<const FieldInfo*> TypeInfo::allFields() const {
    std::vector<const TypeInfo*> chain;
    // Inserting at the front puts the root type first. A name declared in both base and derived
    // type is listed twice.
    for (const TypeInfo* t = this; t; t = t->base) chain.insert(chain.begin(), t);
    std::vector<const FieldInfo*> out;
    for (const TypeInfo* t : chain)
        for (const auto& f : t->fields) out.push_back(&f);
    return out;
}

TypeRegistry& TypeRegistry::instance() {
    // Built on first use, so it is ready even for calls made during static initialisation.
    static TypeRegistry r;
    return r;
}

TypeInfo& TypeRegistry::add(const std::string& name, std::type_index cppType, const TypeInfo* base) {
    for (auto& t : types_)
        if (t->name == name) return *t;  // registering twice keeps the first description
    // Each description has its own heap block, so references and `base` pointers to it stay valid
    // while `types_` grows.
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->cppType = cppType;
    info->base = base;
    types_.push_back(std::move(info));
    return *types_.back();
}

TypeInfo& TypeRegistry::addStaticClass(const std::string& name) {
    return add(name, std::type_index(typeid(void)), nullptr);
}

const TypeInfo* TypeRegistry::find(const std::string& name) const {
    for (auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

const TypeInfo* TypeRegistry::find(std::type_index cppType) const {
    // Static classes are all stored under void; without this test the first of them would be
    // returned.
    if (cppType == std::type_index(typeid(void))) return nullptr;
    for (auto& t : types_)
        if (t->cppType == cppType) return t.get();
    return nullptr;
}

}  // namespace eng
