// Patcher: the start steps, the check against the manifest and the load.
#include "net/patcher.hpp"

#include <filesystem>
#include <fstream>

#include "engine/core/file_util.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text.hpp"
#include "engine/io/content.hpp"
#include "engine/io/content_pack.hpp"
#include "engine/io/user_dir.hpp"
#include "engine/net/net.hpp"
#include "engine/os/system_info.hpp"
#include "net/patch_fetch.hpp"

namespace tol {

namespace {
namespace fs = std::filesystem;

// The first Patcher constructed, null before and after its life. The tree owns the node; this is
// only a lookup pointer.
Patcher* g_service = nullptr;

// Gives an empty object when the file is missing or does not hold an object, so callers can read
// keys with defaults and need no error path.
eng::Json read_content_object(const std::string& rel) {
    std::string text;
    if (!eng::Content::read_text(rel, text)) return eng::Json::object();
    eng::Json j = eng::json_parse(text);
    return j.is_object() ? j : eng::Json::object();
}

// Same contract as read_content_object, but for the user folder: no stored state reads as no base,
// n 0 and no file.
eng::Json read_state() {
    std::string text;
    if (!eng::read_file(eng::UserDir::file(Patcher::STATE), text)) return eng::Json::object();
    eng::Json j = eng::json_parse(text);
    return j.is_object() ? j : eng::Json::object();
}

// A file name inside the patches folder, nothing that leads elsewhere.
bool plain_name(const std::string& name) {
    // The explicit length 4 keeps the NUL character in the forbidden set; without it the literal
    // would end before the NUL and the colon.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0:", 4)) == std::string::npos;
}

// The manifest's folder: everything up to its last '/' after the host.
std::string folder_of(const std::string& url) {
    const auto scheme = url.find("://");
    const auto start = scheme == std::string::npos ? 0 : scheme + 3;
    const auto slash = url.rfind('/');
    if (slash == std::string::npos || slash < start) return url + "/";
    return url.substr(0, slash + 1);
}
} // namespace

Patcher* Patcher::create(eng::SceneTree& tree, const std::vector<std::string>& user_args) {
    // A second call returns the running service and ignores its arguments, so the start steps are
    // not repeated.
    if (g_service) return g_service;
    auto* p = tree.add_singleton(std::make_unique<Patcher>());
    p->start(user_args);
    return p;
}

Patcher* Patcher::get() {
    return g_service;
}

Patcher::Patcher() : eng::Node("Patcher"), android(eng::SystemInfo::is_android()) {
    // Only the first instance registers, and the destructor clears the pointer only for that one,
    // so a further instance can come and go without unsetting the service.
    if (!g_service) g_service = this;
    publish();
}

Patcher::~Patcher() {
    if (g_service == this) g_service = nullptr;
}

std::string Patcher::dir() const {
    return eng::UserDir::file(DIR);
}

std::string Patcher::label() const {
    if (base == "dev") return "dev build";
    std::string s = eng::format("build %lld", static_cast<long long>(build));
    if (patch_n > 0) s += eng::format(" patch %lld", static_cast<long long>(patch_n));
    return s;
}

// Metadata holds copies, not live values, so this has to run again after base, build, patch_n or
// message change. start() calls it on both of its ways out.
void Patcher::publish() {
    set_meta("label", label());
    set_meta("message", message);
}

void Patcher::start(const std::vector<std::string>& user_args) {
    const eng::Json b = read_content_object(BUILD_FILE);
    // A missing or non-string base counts as "dev", which turns patching off below.
    base = eng::jget(b, "base").is_string() ? b["base"].get<std::string>() : "dev";
    build = eng::jint(b, "build", 0);
    bool no_patch = false;
    // The configured address is only a default: a URL_ARG argument replaces it, the last one wins,
    // and an empty one skips the fetch while a stored pack still loads.
    std::string url = eng::jstr(read_content_object(PATCH_CFG), "manifest");
    for (const std::string& a : user_args) {
        if (a == NO_PATCH_ARG)
            no_patch = true;
        else if (eng::starts_with(a, URL_ARG))
            url = a.substr(std::string(URL_ARG).size());
    }
    // Returns before the user folder is touched, so a stored pack is neither mounted nor wiped and
    // is still there for the next normal start.
    if (base == "dev" || no_patch) {
        publish();
        return;
    }
    eng::make_dirs(dir());
    eng::Json state = read_state();
    // A pack of another base never loads on this one.
    if (eng::jstr(state, "base") != base || !eng::jget(state, "base").is_string()) {
        wipe();
        state = eng::Json::object();
    }
    if (!url.empty()) {
        std::string body;
        if (PatchFetch::get(url, MANIFEST_TIMEOUT_MS, MANIFEST_MAX, body)) {
            eng::Json manifest = eng::json_parse(eng::utf8_lossy(body));
            if (manifest.is_object()) {
                check(manifest, url, state);
                // check() may have stored a newer pack, so the state is read again. If it gave up
                // early, the old state is still on disk and the earlier pack loads.
                state = read_state();
            }
        }
    }
    // Reached without a manifest too, so an offline start still uses the pack stored before.
    load(state);
    publish();
}

void Patcher::check(const eng::Json& manifest, const std::string& manifest_url, const eng::Json& state) {
    if (eng::jstr(manifest, "base") != base || !eng::jget(manifest, "base").is_string()) {
        // Another base cannot take this pack. Only a higher build number sets a message for the
        // player; an equal or lower one ends the check silently.
        if (eng::jint(manifest, "build", 0) > build) {
            const std::string download = eng::jstr(read_content_object(PATCH_CFG), "download");
            message = eng::jstr(manifest, "full_message",
                                "A new version is out: download it again from " + download);
        }
        return;
    }
    const std::int64_t n = eng::jint(manifest, "n", 0);
    const eng::Json& entry = eng::jget(manifest, android ? "android" : "pc");
    // Only a strictly higher n is fetched: with n 4 stored, a manifest with 4 or 3 stops here, as
    // does one with no entry for this platform.
    if (n <= eng::jint(state, "n", 0) || !entry.is_object()) return;
    const std::int64_t size = eng::jint(entry, "size", 0);
    const std::string sha = eng::to_lower(eng::jstr(entry, "sha256"));
    if (size <= 0 || size > MAX_PATCH || sha.size() != 64) return;
    const std::string file = eng::jstr(entry, "file");
    const std::string pack_url =
        file.find("://") != std::string::npos ? file : folder_of(manifest_url) + file;

    std::string body;
    // The deadline is 10 s plus 1 ms per 200 bytes, so 20,000,000 bytes get 110 s. The result is
    // not tested because a failed get leaves the body empty, which the size compare catches, size
    // being above 0.
    PatchFetch::get(pack_url, static_cast<int>(10000 + size / 200), static_cast<std::size_t>(size), body);
    if (static_cast<std::int64_t>(body.size()) != size) {
        eng::warn(eng::format("Patcher: patch %lld download failed (%lld of %lld bytes)",
                              static_cast<long long>(n), static_cast<long long>(body.size()),
                              static_cast<long long>(size)));
        return;
    }
    if (eng::net::sha256_hex(body) != sha) {
        eng::warn(eng::format("Patcher: patch %lld checksum mismatch", static_cast<long long>(n)));
        return;
    }
    const std::string name = eng::format("patch_%lld%s", static_cast<long long>(n), PACK_EXT);
    const std::string final_path = dir() + "/" + name, tmp = final_path + ".tmp";
    {
        // The inner scope closes the stream before the rename, which Windows may refuse on an open
        // file. The flush comes before the last test so that buffered write errors show up there.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out.write(body.data(), static_cast<std::streamsize>(body.size()));
        out.flush();
        if (!out) return;
    }
    std::error_code ec;
    fs::rename(tmp, final_path, ec);
    if (ec) return;
    eng::Json next{{"base", base}, {"n", n}, {"file", name}};
    // The state is written only once the pack has its final name, so it never points at a
    // half-written file. If this write fails, the old state and old pack stay in use.
    if (!eng::write_file_atomic(eng::UserDir::file(STATE), eng::json_dump(next)).empty()) return;
    const std::string old = eng::jstr(state, "file");
    // The old pack goes last, when the state no longer names it. Its name comes from a file on
    // disk, so it is checked before it becomes part of a path to delete.
    if (!old.empty() && old != name && plain_name(old)) eng::remove_file(dir() + "/" + old);
    eng::log(eng::format("Patcher: patch %lld stored", static_cast<long long>(n)));
}

void Patcher::load(const eng::Json& state) {
    const std::string file = eng::jstr(state, "file");
    if (file.empty()) return;
    if (plain_name(file) && !eng::file_exists(dir() + "/" + file)) return;
    // An unfit name becomes an error text and takes the same way out as a failed mount; an empty
    // text means the pack is mounted.
    std::string err = plain_name(file)
                          ? eng::ContentPack::mount(dir() + "/" + file, eng::UserDir::file(UNPACK_DIR))
                          : "not a file name inside " + std::string(DIR);
    if (!err.empty()) {
        eng::warn(eng::format("Patcher: could not load %s", file.c_str()));
        eng::warn("Patcher: ", err);
        // This removes the state as well, so the next start sees n 0 and can download the pack
        // afresh.
        wipe();
        return;
    }
    // Set only after a successful mount, so label() does not name a patch that is merely stored.
    patch_n = eng::jint(state, "n", 0);
    eng::log(eng::format("Patcher: patch %lld loaded", static_cast<long long>(patch_n)));
}

void Patcher::wipe() {
    std::error_code ec;
    // STATE lies inside this folder and goes with the packs. With the error code, a missing folder
    // gives an empty range instead of an exception.
    for (auto& e : fs::directory_iterator(dir(), ec))
        fs::remove_all(e.path(), ec);
    fs::remove_all(eng::UserDir::file(UNPACK_DIR), ec);
}

} // namespace tol
