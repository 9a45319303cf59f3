#pragma once
// A linked GLSL program. Sources are written once for both GL 3.3 core and GLES 3.0; the
// version line (and the precision defaults GLES needs) go in front per platform.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/math.h"

namespace eng::render {

class ShaderProgram {
public:
    // The source as the driver sees it.
    static std::string withVersion(const std::string& body, bool gles);
    // nullptr, with the compiler's message in `error`, when it does not build.
    static std::unique_ptr<ShaderProgram> build(const std::string& name, const std::string& vertex,
                                                const std::string& fragment, bool gles, std::string* error);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void use() const;
    // -1 for a uniform the program does not have (or the compiler dropped).
    int location(const char* uniform);
    unsigned id() const { return id_; }

    static void set(int loc, int v);
    static void set(int loc, float v);
    static void set(int loc, const Vec2& v);
    static void set(int loc, const Vec3& v);
    static void set(int loc, const Vec4& v);
    static void set(int loc, const glm::mat3& m);
    static void set(int loc, const Mat4& m);

private:
    explicit ShaderProgram(unsigned id) : id_(id) {}
    unsigned id_;
    std::unordered_map<std::string, int> locations_;
};

}  // namespace eng::render
