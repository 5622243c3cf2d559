/*
 * Keeps typed values in named sections in memory and turns them into text and back. Reading runs
 * from load through read_file and parse to decode_value, which picks the type from the look of the
 * text. Writing runs from save through to_text to encode_value, so a change to one direction needs
 * its match in the other. Sections and entries sit in vectors searched from the front, which is
 * what keeps their order. The typed getters go through get and return the caller's default when
 * the key is absent or holds a type they do not convert.
 */
#include "engine/core/config_file.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/file_util.hpp"
#include "engine/core/text.hpp"

namespace eng {

namespace {

std::string num_text(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    char buf[64];
    // to_chars gives the shortest digits that read back to the same double. It writes no
    // terminating zero, so the text has to end at r.ptr.
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    std::string s(buf, r.ptr);
    // The suffix keeps a whole real from coming back as an integer: 3.0 prints as "3" and is
    // written as "3.0". A form with an exponent, such as "1e+20", is already read as a real.
    if (s.find_first_of(".eE") == std::string::npos) s += ".0";
    return s;
}

// Formats at float width, so 0.1f gives "0.1" and not the longer digits of its double value. No
// ".0" is needed, because both parts of a Vector2 are read as reals whatever they look like.
std::string float_text(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
}

// A JSON-style quoted text.
std::string quote(const std::string& s) {
    std::string out = "\"";
    // The unsigned type matters: where char is signed, bytes from 0x80 up would be negative, pass
    // the c < 0x20 test and be escaped. As it is, UTF-8 bytes go through unchanged.
    for (unsigned char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
    return out;
}

// Reads a quoted text at s[pos] (which is '"'); pos ends after the closing quote.
bool unquote(const std::string& s, std::size_t& pos, std::string& out) {
    out.clear();
    if (pos >= s.size() || s[pos] != '"') return false;
    ++pos;
    while (pos < s.size()) {
        char c = s[pos++];
        // An unescaped quote ends the text. Whatever follows is left for the caller, who checks
        // pos against the end or looks for '='.
        if (c == '"') return true;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (pos >= s.size()) return false;
        char e = s[pos++];
        // An escape without a case here fails the whole text, so quote() may only write escapes
        // that this switch knows.
        switch (e) {
        case '"':
            out += '"';
            break;
        case '\\':
            out += '\\';
            break;
        case '/':
            out += '/';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'u': {
            // All four hex digits must be present before any is read; the loop below then indexes
            // without further checks.
            if (pos + 4 > s.size()) return false;
            unsigned v = 0;
            for (int i = 0; i < 4; ++i) {
                char h = s[pos++];
                v <<= 4;
                if (h >= '0' && h <= '9')
                    v |= static_cast<unsigned>(h - '0');
                else if (h >= 'a' && h <= 'f')
                    v |= static_cast<unsigned>(h - 'a' + 10);
                else if (h >= 'A' && h <= 'F')
                    v |= static_cast<unsigned>(h - 'A' + 10);
                else
                    return false;
            }
            // Code points of the BMP as UTF-8 (what quote() writes is < 0x80).
            if (v < 0x80)
                out += static_cast<char>(v);
            else if (v < 0x800) {
                out += static_cast<char>(0xC0 | (v >> 6));
                out += static_cast<char>(0x80 | (v & 0x3F));
            } else {
                out += static_cast<char>(0xE0 | (v >> 12));
                out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (v & 0x3F));
            }
            break;
        }
        default:
            return false;
        }
    }
    // The text ran out before a closing quote. out then holds what was read so far and should not
    // be used.
    return false;
}

bool parse_double(const std::string& t, double& out) {
    if (t == "nan") return out = std::numeric_limits<double>::quiet_NaN(), true;
    if (t == "inf" || t == "+inf") return out = std::numeric_limits<double>::infinity(), true;
    if (t == "-inf") return out = -std::numeric_limits<double>::infinity(), true;
    const char* b = t.data();
    const char* e = t.data() + t.size();
    // from_chars does not accept a leading '+', so it is stepped over here.
    if (b != e && *b == '+') ++b;
    auto r = std::from_chars(b, e, out);
    // r.ptr must reach the end, or "1.5x" would pass as 1.5. In that case out has already been
    // written although the result is false.
    return r.ec == std::errc() && r.ptr == e && b != e;
}

bool parse_float(const std::string& t, float& out) {
    double d;
    if (!parse_double(trim(t), d)) return false;
    out = static_cast<float>(d);
    return true;
}

// A key or section name is written bare when it reads back the same way.
bool bare_ok(const std::string& k, bool section) {
    // parse trims names, so one with blanks at either end would lose them unless quoted.
    if (k.empty() || k != trim(k)) return false;
    // At the start of a line these characters would make parse see a quoted key, a comment or a
    // section header instead of a bare key.
    if (k[0] == '"' || k[0] == ';' || k[0] == '#' || k[0] == '[') return false;
    for (char c : k) {
        if (c == '\n' || c == '\r' || static_cast<unsigned char>(c) < 0x20) return false;
        // parse cuts a bare key at the first '=', so "a=b" must be quoted to stay one key.
        if (!section && c == '=') return false;
        if (section && c == ']') return false;
    }
    return true;
}

} // namespace

std::string ConfigFile::encode_value(const Value& v) {
    // One overload for each alternative of Value, matching its exact type. A type added to Value
    // needs its overload here and a form that decode_value can recognise.
    struct V {
        std::string operator()(double d) const { return num_text(d); }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(const std::string& s) const { return quote(s); }
        std::string operator()(const glm::vec2& p) const {
            return "Vector2(" + float_text(p.x) + ", " + float_text(p.y) + ")";
        }
        std::string operator()(const Json& j) const {
            if (j.is_discarded()) return "null";
            // An indent of -1 keeps the record on one line, which parse depends on since it splits
            // at newlines. Invalid UTF-8 is replaced instead of making dump throw.
            return j.dump(-1, ' ', false, Json::error_handler_t::replace);
        }
    };
    return std::visit(V{}, v);
}

// The tests run from the most distinctive form to the least: words, quoted text, Vector2, JSON,
// integer, then real. Every failure returns false before out is assigned, so the caller's value is
// unchanged.
bool ConfigFile::decode_value(const std::string& raw, Value& out) {
    std::string t = trim(raw);
    if (t.empty()) return false;
    if (t == "true") return out = true, true;
    if (t == "false") return out = false, true;
    if (t[0] == '"') {
        std::size_t pos = 0;
        std::string s;
        // Anything after the closing quote is refused, so "a" followed by more text is not cut
        // down to a.
        if (!unquote(t, pos, s) || pos != t.size()) return false;
        out = std::move(s);
        return true;
    }
    if (starts_with(t, "Vector2(")) {
        // For "Vector2(" alone the last character is '(', so it stops here and the size minus 9
        // below cannot wrap around.
        if (t.back() != ')') return false;
        // Drops the 8 characters of "Vector2(" and the final ')': "Vector2(0.5, 0.25)" has 18
        // characters and leaves the 9 of "0.5, 0.25". parse_float trims the blank after the comma.
        std::string inner = t.substr(8, t.size() - 9);
        auto parts = split(inner, ",");
        if (parts.size() != 2) return false;
        glm::vec2 p;
        if (!parse_float(parts[0], p.x) || !parse_float(parts[1], p.y)) return false;
        out = p;
        return true;
    }
    if (t[0] == '{' || t[0] == '[' || t == "null") {
        std::string err;
        Json j = json_parse(t, err);
        if (j.is_discarded()) return false;
        out = std::move(j);
        return true;
    }
    // Integer: digits only (with a sign); anything else numeric is a real.
    {
        const char* b = t.data();
        const char* e = t.data() + t.size();
        if (*b == '+') ++b;
        std::int64_t i = 0;
        auto r = std::from_chars(b, e, i);
        // "5" is used up whole and stays an integer; for "5.0" from_chars stops at the '.', so the
        // test fails and the real below takes it. 9223372036854775808 is one past the int64 range
        // and also becomes a real.
        if (r.ec == std::errc() && r.ptr == e && b != e) return out = i, true;
        // Out of range whole numbers fall through to a real.
    }
    double d;
    if (parse_double(t, d)) return out = d, true;
    return false;
}

// The pointer goes into _sections and holds only until a section is added or erased.
ConfigFile::Section* ConfigFile::find(const std::string& s) {
    for (auto& sec : _sections)
        if (sec.name == s) return &sec;
    return nullptr;
}

const ConfigFile::Section* ConfigFile::find(const std::string& s) const {
    for (auto& sec : _sections)
        if (sec.name == s) return &sec;
    return nullptr;
}

void ConfigFile::set_value(const std::string& section, const std::string& key, Value v) {
    Section* sec = find(section);
    if (!sec) {
        _sections.push_back({section, {}});
        // push_back may move the sections, so the pointer is taken after it.
        sec = &_sections.back();
    }
    for (auto& e : sec->entries)
        if (e.first == key) {
            // Replacing in place keeps the key's position; only a new key goes to the end.
            e.second = std::move(v);
            return;
        }
    sec->entries.emplace_back(key, std::move(v));
}

bool ConfigFile::has_section(const std::string& section) const {
    return find(section) != nullptr;
}

bool ConfigFile::has_section_key(const std::string& section, const std::string& key) const {
    return get(section, key).has_value();
}

// Hands back a copy, so the result stays good after later changes to the file object. The getters
// below point into their own copy.
std::optional<ConfigFile::Value> ConfigFile::get(const std::string& section, const std::string& key) const {
    const Section* sec = find(section);
    if (!sec) return std::nullopt;
    for (auto& e : sec->entries)
        if (e.first == key) return e.second;
    return std::nullopt;
}

ConfigFile::Value ConfigFile::get_value(const std::string& section, const std::string& key, Value def) const {
    auto v = get(section, key);
    return v ? *v : def;
}

double ConfigFile::get_double(const std::string& s, const std::string& k, double def) const {
    auto v = get(s, k);
    if (!v) return def;
    if (auto* d = std::get_if<double>(&*v)) return *d;
    // Above 2^53 a double cannot hold every integer, so large values may be rounded here.
    if (auto* i = std::get_if<std::int64_t>(&*v)) return static_cast<double>(*i);
    if (auto* b = std::get_if<bool>(&*v)) return *b ? 1.0 : 0.0;
    if (auto* j = std::get_if<Json>(&*v)) return as_num(*j, def);
    return def;
}

std::int64_t ConfigFile::get_int(const std::string& s, const std::string& k, std::int64_t def) const {
    auto v = get(s, k);
    if (!v) return def;
    if (auto* i = std::get_if<std::int64_t>(&*v)) return *i;
    if (auto* d = std::get_if<double>(&*v)) return as_int(Json(*d), def);
    if (auto* b = std::get_if<bool>(&*v)) return *b ? 1 : 0;
    if (auto* j = std::get_if<Json>(&*v)) return as_int(*j, def);
    return def;
}

bool ConfigFile::get_bool(const std::string& s, const std::string& k, bool def) const {
    auto v = get(s, k);
    if (!v) return def;
    if (auto* b = std::get_if<bool>(&*v)) return *b;
    if (auto* i = std::get_if<std::int64_t>(&*v)) return *i != 0;
    // Any real other than zero counts as true, nan included, as it compares unequal to 0.0.
    if (auto* d = std::get_if<double>(&*v)) return *d != 0.0;
    if (auto* j = std::get_if<Json>(&*v)) return as_bool(*j, def);
    return def;
}

std::string ConfigFile::get_string(const std::string& s, const std::string& k, const std::string& def) const {
    auto v = get(s, k);
    if (!v) return def;
    // Only stored text is returned; a number or bool is not turned into text but gives the
    // default.
    if (auto* t = std::get_if<std::string>(&*v)) return *t;
    return def;
}

glm::vec2 ConfigFile::get_vec2(const std::string& s, const std::string& k, glm::vec2 def) const {
    auto v = get(s, k);
    if (!v) return def;
    if (auto* p = std::get_if<glm::vec2>(&*v)) return *p;
    return def;
}

Json ConfigFile::get_json(const std::string& s, const std::string& k, const Json& def) const {
    auto v = get(s, k);
    if (!v) return def;
    if (auto* j = std::get_if<Json>(&*v)) return *j;
    return def;
}

std::vector<std::string> ConfigFile::sections() const {
    std::vector<std::string> out;
    for (auto& s : _sections)
        out.push_back(s.name);
    return out;
}

std::vector<std::string> ConfigFile::keys(const std::string& section) const {
    std::vector<std::string> out;
    if (const Section* s = find(section))
        for (auto& e : s->entries)
            out.push_back(e.first);
    return out;
}

void ConfigFile::erase_section_key(const std::string& section, const std::string& key) {
    Section* s = find(section);
    if (!s) return;
    std::erase_if(s->entries, [&](auto& e) { return e.first == key; });
    // A section goes with its last key. This also runs when the key was not found, so a section
    // read as a bare header is dropped too.
    if (s->entries.empty()) erase_section(section);
}

void ConfigFile::erase_section(const std::string& section) {
    std::erase_if(_sections, [&](const Section& s) { return s.name == section; });
}

std::string ConfigFile::to_text() const {
    std::string out;
    bool first = true;
    for (auto& s : _sections) {
        // The blank line goes between sections, not before the first one.
        if (!first) out += '\n';
        first = false;
        out += '[';
        out += bare_ok(s.name, true) ? s.name : quote(s.name);
        out += "]\n";
        for (auto& [k, v] : s.entries) {
            out += bare_ok(k, false) ? k : quote(k);
            out += '=';
            out += encode_value(v);
            out += '\n';
        }
    }
    return out;
}

std::string ConfigFile::parse(const std::string& text) {
    // Everything is gathered in next, so an early return with an error leaves this object's
    // contents alone.
    ConfigFile next;
    std::string section;
    bool have_section = false;
    int lineno = 0;
    std::size_t pos = 0;
    if (text.find('\0') != std::string::npos) return "line 1: the file holds a NUL byte";
    // Without a final newline pos is set one past the size, which ends the loop. Empty text still
    // makes one pass, finds nothing and succeeds, leaving no sections.
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
        ++lineno;
        // A UTF-8 byte order mark would otherwise hide the '[' or ';' that starts the first line.
        if (lineno == 1 && starts_with(line, "\xEF\xBB\xBF")) line = line.substr(3);
        std::string t = trim(line);
        if (t.empty() || t[0] == ';' || t[0] == '#') continue;
        auto err = [&](const std::string& what) { return "line " + std::to_string(lineno) + ": " + what; };
        if (t[0] == '[') {
            // A lone "[" fails here, so the size minus 2 below cannot wrap around.
            if (t.back() != ']') return err("a section header without ']'");
            std::string inner = trim(t.substr(1, t.size() - 2));
            if (!inner.empty() && inner[0] == '"') {
                std::size_t p = 0;
                std::string name;
                if (!unquote(inner, p, name) || p != inner.size()) return err("a bad quoted section name");
                inner = name;
            }
            if (inner.empty()) return err("an empty section name");
            section = inner;
            have_section = true;
            // A repeated header continues the earlier section instead of making a second one, and
            // a header without keys is still kept.
            if (!next.find(section)) next._sections.push_back({section, {}});
            continue;
        }
        std::string key;
        std::size_t eq;
        // A quoted key may itself contain '=', so the separator is looked for only after the
        // closing quote.
        if (t[0] == '"') {
            std::size_t p = 0;
            if (!unquote(t, p, key)) return err("a bad quoted key");
            while (p < t.size() && (t[p] == ' ' || t[p] == '\t'))
                ++p;
            if (p >= t.size() || t[p] != '=') return err("a key without '='");
            eq = p;
        } else {
            eq = t.find('=');
            if (eq == std::string::npos)
                return err("a line that is neither a section, a key=value nor a comment");
            key = trim(t.substr(0, eq));
            if (key.empty()) return err("an empty key");
        }
        if (!have_section) return err("a key before any [section]");
        Value v;
        if (!decode_value(t.substr(eq + 1), v)) return err("a value that cannot be read for '" + key + "'");
        // When a key appears twice in a section, the later value wins at the earlier position.
        next.set_value(section, key, std::move(v));
    }
    _sections = std::move(next._sections);
    return {};
}

std::string ConfigFile::load(const std::string& path) {
    _last_missing = false;
    std::string text;
    if (!read_file(path, text)) {
        // A folder at path also makes read_file fail, but it counts as unreadable, not missing.
        _last_missing = !file_exists(path) && !dir_exists(path);
        return (_last_missing ? "missing: " : "cannot read: ") + path;
    }
    std::string e = parse(text);
    if (!e.empty()) return path + ": " + e;
    return {};
}

std::string ConfigFile::save(const std::string& path, bool owner_only) const {
    return write_file_atomic(path, to_text(), owner_only);
}

} // namespace eng
