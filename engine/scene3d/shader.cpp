/*
 * Turns GLSL text into a Shader whose uniforms and render states can be read without a GPU. load()
 * finds a file by name and from_source() takes text; both expand includes and hand the result to
 * parse(), which scans it line by line and is no full GLSL parser. load() keeps its results,
 * failed ones too, in a cache shared by the whole program. A failure is recorded in _error, and
 * the object stays readable.
 */
#include "engine/scene3d/shader.hpp"

#include <cstdlib>
#include <map>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/io/content.hpp"
#include "engine/scene3d/resource_id.hpp"

namespace eng {

namespace {
std::map<std::string, std::shared_ptr<Shader>>& cache() {
    static std::map<std::string, std::shared_ptr<Shader>> c;
    return c;
}

std::string trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

bool type_of(const std::string& t, UniformType& out) {
    static const std::map<std::string, UniformType> types = {
        {"float", UniformType::FLOAT}, {"int", UniformType::INT},   {"bool", UniformType::BOOL},
        {"vec2", UniformType::VEC2},   {"vec3", UniformType::VEC3}, {"vec4", UniformType::VEC4},
        {"mat4", UniformType::MAT4},   {"sampler2D", UniformType::SAMPLER2D}};
    auto it = types.find(t);
    if (it == types.end()) return false;
    out = it->second;
    return true;
}

// The numbers of a default expression such as "vec3(0.5, 1.0, -2)" or "0.25".
std::vector<float> numbers_in(const std::string& expr) {
    std::vector<float> out;
    // These words hold no number for strtof to find, so they are mapped here.
    if (expr == "true") return {1.0f};
    if (expr == "false") return {0.0f};
    const char* p = expr.c_str();
    // Starting after the parenthesis keeps the digit of the type name out: "vec3(0.5, 1.0, -2)"
    // would otherwise begin with a 3.
    std::size_t paren = expr.find('(');
    if (paren != std::string::npos) p += paren + 1;
    while (*p) {
        char* end = nullptr;
        float v = std::strtof(p, &end);
        if (end != p) {
            out.push_back(v);
            p = end;
        } else {
            // Nothing numeric starts here (a comma, a bracket, an "f" suffix), so step one
            // character on and try again.
            ++p;
        }
    }
    return out;
}

// Pastes `#include "file"` lines from the shader folder (nested up to 4 deep).
std::string expand_includes(const std::string& src, const std::string& who, int depth = 0) {
    std::istringstream in(src);
    std::ostringstream out;
    std::string line;
    while (std::getline(in, line)) {
        std::string t = trim(line);
        if (t.rfind("#include", 0) == 0) {
            std::size_t a = t.find('"'), b = t.rfind('"');
            std::string inc;
            // The depth test ends a file that includes itself: after four nested levels the next
            // include is refused with a warning. A refused or unreadable include leaves a blank
            // line in its place.
            if (a != std::string::npos && b > a && depth < 4 &&
                Content::read_text("shaders/" + t.substr(a + 1, b - a - 1), inc)) {
                out << expand_includes(inc, who, depth + 1) << "\n";
            } else {
                warn("[3d] shader '", who, "': cannot include ", t.substr(8));
                out << "\n";
            }
            continue;
        }
        out << line << "\n";
    }
    return out.str();
}

UniformValue default_from(UniformType type, const std::vector<float>& n) {
    // A single number fills every component, as in GLSL: vec3(0.5) gives (0.5, 0.5, 0.5). With two
    // or more, missing ones become 0, so two numbers 1 and 2 read as a vec3 give (1, 2, 0).
    auto at = [&](std::size_t i) { return n.empty() ? 0.0f : (n.size() == 1 ? n[0] : (i < n.size() ? n[i] : 0.0f)); };
    switch (type) {
    case UniformType::FLOAT: return at(0);
    case UniformType::INT:
    case UniformType::BOOL: return int(at(0));
    case UniformType::VEC2: return glm::vec2(at(0), at(1));
    case UniformType::VEC3: return glm::vec3(at(0), at(1), at(2));
    case UniformType::VEC4: return glm::vec4(at(0), at(1), at(2), at(3));
    case UniformType::MAT4: {
        // Sixteen numbers fill the matrix column by column, so n[4] is the top of the second
        // column. Otherwise the first number goes on the diagonal, and no numbers at all give the
        // identity.
        if (n.size() == 16) {
            glm::mat4 m;
            for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = n[i];
            return m;
        }
        return glm::mat4(n.empty() ? 1.0f : n[0]);
    }
    case UniformType::SAMPLER2D: return TextureRef();
    }
    return {};
}
} // namespace

Shader::Shader() : _id(next_resource_id()) {}

std::shared_ptr<Shader> Shader::load(const std::string& name) {
    std::string key = name;
    // "water" and "water.glsl" must share one cache entry. The length test leaves a bare ".glsl"
    // as it is.
    if (key.size() > 5 && key.compare(key.size() - 5, 5, ".glsl") == 0) key.resize(key.size() - 5);
    auto it = cache().find(key);
    if (it != cache().end()) return it->second;
    auto s = std::make_shared<Shader>();
    s->_name = key;
    std::string text;
    if (!Content::read_text("shaders/" + key + ".glsl", text)) {
        s->_error = "missing shader file";
        warn("[3d] shader '", key, "' not found; drawing with the fallback material");
    } else {
        s->_source = expand_includes(text, key);
        s->parse();
    }
    // Failed loads are stored too, so a missing file is searched for and logged once, until
    // clear_cache().
    cache()[key] = s;
    return s;
}

std::shared_ptr<Shader> Shader::from_source(const std::string& code, const std::string& name) {
    auto s = std::make_shared<Shader>();
    s->_name = name;
    s->_source = code.find("#include") == std::string::npos ? code : expand_includes(code, name);
    s->parse();
    return s;
}

// Shaders still held elsewhere live on. A later load() of the same name reads the file again and
// gives a new object with a new id.
void Shader::clear_cache() { cache().clear(); }

const UniformInfo* Shader::find_uniform(const std::string& name) const {
    for (auto& u : _uniforms)
        if (u.name == name) return &u;
    return nullptr;
}

void Shader::report_error(const std::string& error) {
    // The first error is kept, and repeated reports neither overwrite it nor log again.
    if (!_error.empty()) return;
    _error = error.empty() ? "failed" : error;
    warn("[3d] shader '", _name, "' failed; drawing with the fallback material: ", _error);
}

void Shader::parse() {
    std::istringstream in(_source);
    std::string line;
    bool in_block_comment = false;
    bool has_vertex = false, has_fragment = false;
    while (std::getline(in, line)) {
        std::string t = trim(line);
        // Only block comments that open at the start of a line are followed. The line that closes
        // one is skipped whole, including anything after the closing mark.
        if (in_block_comment) {
            if (t.find("*/") != std::string::npos) in_block_comment = false;
            continue;
        }
        if (t.rfind("/*", 0) == 0) {
            if (t.find("*/") == std::string::npos) in_block_comment = true;
            continue;
        }
        if (t.rfind("#ifdef VERTEX", 0) == 0) has_vertex = true;
        if (t.rfind("#ifdef FRAGMENT", 0) == 0) has_fragment = true;
        if (t.rfind("#pragma render", 0) == 0) {
            std::istringstream words(t.substr(14));
            std::string w;
            while (words >> w) {
                if (w == "unshaded") _state.unshaded = true;
                else if (w == "cull_back") _state.cull = CullMode::BACK;
                else if (w == "cull_front") _state.cull = CullMode::FRONT;
                else if (w == "cull_none") _state.cull = CullMode::NONE;
                else if (w == "blend_mix") _state.blend = BlendMode::MIX;
                else if (w == "blend_add") _state.blend = BlendMode::ADD;
                else if (w == "blend_mul") _state.blend = BlendMode::MUL;
                else if (w == "blend_premul") _state.blend = BlendMode::PREMUL;
                else if (w == "depth_test_off") _state.depth_test = false;
                else if (w == "depth_write_off") _state.depth_write = false;
                else if (w == "transparent") _state.transparent = true;
                else if (w == "fog_off") _state.fog = false;
                else warn("[3d] shader '", _name, "': unknown render word '", w, "'");
            }
            continue;
        }
        if (t.rfind("uniform ", 0) != 0) continue;
        std::string comment;
        // The comment is cut off before the semicolon is looked for, so one inside the comment
        // cannot be mistaken for the end of the declaration. Its text is kept for the sampler
        // hint.
        std::size_t cpos = t.find("//");
        if (cpos != std::string::npos) {
            comment = t.substr(cpos + 2);
            t = trim(t.substr(0, cpos));
        }
        std::size_t semi = t.find(';');
        if (semi == std::string::npos) continue;
        // 8 is the length of "uniform ". From "uniform vec3 tint = vec3(1, 0.5, 0);" this takes
        // "vec3 tint = vec3(1, 0.5, 0)", which is then split at the equals sign into declaration
        // and default.
        std::string decl = trim(t.substr(8, semi - 8));
        std::string expr;
        std::size_t eq = decl.find('=');
        if (eq != std::string::npos) {
            expr = trim(decl.substr(eq + 1));
            decl = trim(decl.substr(0, eq));
        }
        std::istringstream parts(decl);
        std::string ty, nm, extra;
        parts >> ty;
        // Precision qualifiers are allowed before the type.
        if (ty == "highp" || ty == "mediump" || ty == "lowp") parts >> ty;
        parts >> nm;
        UniformInfo info;
        // Arrays and types outside the table are passed over without a warning and do not appear
        // in uniforms().
        if (nm.empty() || nm.find('[') != std::string::npos || !type_of(ty, info.type)) continue;
        info.name = nm;
        info.def = expr.empty() ? zero_of(info.type) : default_from(info.type, numbers_in(expr));
        if (info.type == UniformType::SAMPLER2D) {
            // The first word found wins, in the order black, normal, transparent.
            if (comment.find("black") != std::string::npos) info.hint = SamplerHint::BLACK;
            else if (comment.find("normal") != std::string::npos) info.hint = SamplerHint::NORMAL;
            else if (comment.find("transparent") != std::string::npos) info.hint = SamplerHint::TRANSPARENT;
        }
        // A name declared again, for example in both stage sections, keeps its first type and
        // default.
        if (!find_uniform(nm)) _uniforms.push_back(std::move(info));
    }
    // Checked after the scan, so the uniforms and render states found so far stay available even
    // when the shader is marked invalid.
    if (!has_vertex || !has_fragment) {
        _error = "needs both #ifdef VERTEX and #ifdef FRAGMENT sections";
        warn("[3d] shader '", _name, "': ", _error, "; drawing with the fallback material");
    }
}

} // namespace eng
