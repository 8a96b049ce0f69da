#pragma once
#include <string>

namespace plat {

// A linked GLSL 330 core program. A shader that fails to compile or link logs its info log
// once and leaves the program invalid (drawing with it is skipped).
class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const char* name, const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(GlProgram&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    GlProgram& operator=(GlProgram&& o) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool valid() const { return id_ != 0; }
    unsigned id() const { return id_; }
    int uniform(const char* name) const;
    void use() const;

private:
    unsigned id_ = 0;
};

}  // namespace plat
