// Fuzz harness: the typed config files (settings.cfg, ui_windows.cfg,
// session.cfg) through ConfigFile::parse and every typed reader. A broken
// file leaves the contents as they were; what parses must come back
// unchanged through to_text and a second parse.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/config_file.hpp"

namespace {

void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    eng::ConfigFile cfg;
    cfg.set_int("kept", "k", 7);
    std::string err = cfg.parse(text);
    if (!err.empty()) {
        if (cfg.get_int("kept", "k") != 7 || cfg.sections().size() != 1)
            fail("a broken file changed the contents", err);
        return 0;
    }
    for (auto& s : cfg.sections()) {
        if (!cfg.has_section(s)) fail("a listed section is not found", s);
        for (auto& k : cfg.keys(s)) {
            if (!cfg.has_section_key(s, k)) fail("a listed key is not found", k);
            cfg.get_double(s, k);
            cfg.get_int(s, k);
            cfg.get_bool(s, k);
            cfg.get_string(s, k);
            cfg.get_vec2(s, k);
            cfg.get_json(s, k);
            auto v = cfg.get(s, k);
            eng::ConfigFile::Value back;
            if (!eng::ConfigFile::decode_value(eng::ConfigFile::encode_value(*v), back))
                fail("a value does not read back", eng::ConfigFile::encode_value(*v));
        }
    }
    std::string out = cfg.to_text();
    eng::ConfigFile again;
    err = again.parse(out);
    if (!err.empty()) fail("our own output does not read back", err + "\n" + out);
    if (again.to_text() != out) fail("the output changes when read back", out);
    return 0;
}
