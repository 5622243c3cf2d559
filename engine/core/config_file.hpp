// ConfigFile: the typed `key=value` file with [sections] behind settings.cfg,
// ui_windows.cfg and session.cfg. Written for a person to read, read back
// exactly as written (an integer stays an integer, a real a real):
//
//   [ui]
//   volume=0.8            ; real (always with '.', 'e', inf or nan)
//   fps=0                 ; integer
//   vsync=true            ; bool
//   gfx="quality"         ; text, JSON-style escapes
//   pos=Vector2(0.5, 0.25); 2D vector
//   auto_cast={"a":true}  ; record (JSON object or array, one line)
//
// Lines starting with ';' or '#' are comments. Sections and keys keep the order
// they were first set in. A missing or broken file is reported, never a crash.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/json.hpp"

namespace eng {

class ConfigFile {
  public:
    using Value = std::variant<double, std::int64_t, bool, std::string, glm::vec2, Json>;

    // Setting a value replaces the old one (of any type).
    void set_value(const std::string& section, const std::string& key, Value v);
    void set_double(const std::string& s, const std::string& k, double v) { set_value(s, k, v); }
    void set_int(const std::string& s, const std::string& k, std::int64_t v) { set_value(s, k, v); }
    void set_bool(const std::string& s, const std::string& k, bool v) { set_value(s, k, v); }
    void set_string(const std::string& s, const std::string& k, std::string v) {
        set_value(s, k, std::move(v));
    }
    void set_vec2(const std::string& s, const std::string& k, glm::vec2 v) { set_value(s, k, v); }
    void set_json(const std::string& s, const std::string& k, Json v) { set_value(s, k, std::move(v)); }

    bool has_section(const std::string& section) const;
    bool has_section_key(const std::string& section, const std::string& key) const;
    std::optional<Value> get(const std::string& section, const std::string& key) const;
    Value get_value(const std::string& section, const std::string& key, Value def) const;
    // Typed readers: convert where that makes sense (int <-> real, whole numbers
    // cut toward zero, a bool from a number), else the default.
    double get_double(const std::string& s, const std::string& k, double def = 0.0) const;
    std::int64_t get_int(const std::string& s, const std::string& k, std::int64_t def = 0) const;
    bool get_bool(const std::string& s, const std::string& k, bool def = false) const;
    std::string get_string(const std::string& s, const std::string& k, const std::string& def = "") const;
    glm::vec2 get_vec2(const std::string& s, const std::string& k, glm::vec2 def = glm::vec2(0)) const;
    Json get_json(const std::string& s, const std::string& k, const Json& def = Json()) const;

    std::vector<std::string> sections() const;
    std::vector<std::string> keys(const std::string& section) const;
    void erase_section_key(const std::string& section, const std::string& key);
    void erase_section(const std::string& section);
    void clear() { _sections.clear(); }
    bool empty() const { return _sections.empty(); }

    // Reads a file; error text, empty on success. On any error the contents
    // stay as they were before the call. last_load_missing() tells a missing
    // file apart from a broken one.
    std::string load(const std::string& path);
    bool last_load_missing() const { return _last_missing; }
    // Parses text (same rules as load).
    std::string parse(const std::string& text);
    // Writes atomically (see write_file_atomic); error text, empty on success.
    std::string save(const std::string& path, bool owner_only = false) const;
    std::string to_text() const;

    // One value as written in the file, and back (used by tests and tools).
    static std::string encode_value(const Value& v);
    static bool decode_value(const std::string& text, Value& out);

  private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, Value>> entries;
    };
    Section* find(const std::string& s);
    const Section* find(const std::string& s) const;
    std::vector<Section> _sections;
    bool _last_missing = false;
};

} // namespace eng
