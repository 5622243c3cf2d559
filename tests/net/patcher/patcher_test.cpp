// Patcher against a static HTTP server on loopback, in a temporary content
// root (a release build) and per-user folder: every check of the manifest
// and the pack, what is stored, and what is loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "engine/core/core.hpp"
#include "engine/io/io.hpp"
#include "engine/net/net.hpp"
#include "net/patcher.hpp"
#include "support/online_state.hpp"
#include "support/temp_dir.hpp"
#include "support/zip_pack.hpp"
#include "tools/test_server/static_server.hpp"

namespace fs = std::filesystem;
using tol::Patcher;

namespace {

std::string probe_pack(const std::string& version) {
    return eng::test::make_zip({{"data/probe.txt", version}});
}

class PatcherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(web.start(), "");
        fs::create_directories(content.path / "data");
        std::ofstream(content.file("data/build.json")) << R"({"base": "r1", "build": 10})";
        std::ofstream(content.file("data/patch.json")) << R"({"manifest": ")" << web.url("/m/manifest.json")
                                                       << R"(", "download": "https://dl.example/get"})";
        std::ofstream(content.file("data/probe.txt")) << "packaged";
    }
    void TearDown() override { web.stop(); }

    std::string patches() const { return user.file(Patcher::DIR); }
    // A pack stored by an earlier run.
    void store(const std::string& base, int n, const std::string& pack) {
        fs::create_directories(patches());
        const std::string name = "patch_" + std::to_string(n) + ".zip";
        std::ofstream(patches() + "/" + name, std::ios::binary) << pack;
        std::ofstream(user.file(Patcher::STATE))
            << eng::json_dump(eng::Json{{"base", base}, {"n", n}, {"file", name}});
    }
    eng::Json manifest(int n, const std::string& pack, const std::string& file = "p.zip") {
        return eng::Json{
            {"base", "r1"},
            {"build", 10},
            {"n", n},
            {"pc", {{"size", pack.size()}, {"sha256", eng::net::sha256_hex(pack)}, {"file", file}}}};
    }
    void serve_manifest(const eng::Json& m) { web.set("/m/manifest.json", {200, eng::json_dump(m)}); }
    // A fresh run: content as packaged, the patcher started with these arguments.
    std::unique_ptr<Patcher> run(const std::vector<std::string>& args = {}) {
        eng::Content::reset_to_defaults();
        eng::Content::set_root(content.str());
        eng::Content::clear_overlays();
        auto p = std::make_unique<Patcher>();
        p->start(args);
        return p;
    }
    std::string probe() {
        std::string s;
        eng::Content::read_text("data/probe.txt", s);
        return s;
    }
    std::vector<std::string> stored() {
        std::vector<std::string> out;
        std::error_code ec;
        for (auto& e : fs::directory_iterator(patches(), ec))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    int pack_requests() {
        int n = 0;
        for (auto& r : web.requests())
            n += r.find("manifest.json") == std::string::npos;
        return n;
    }

    eng::test::TempDir user{"tol-patch-user-"};
    eng::test::TempDir content{"tol-patch-content-"};
    eng::test::OnlineState state{user.str()};
    tsrv::StaticServer web;
};

TEST_F(PatcherTest, ChecksBeforeStoringAndLoads) {
    const std::string v2 = probe_pack("v2"), v3 = probe_pack("v3");
    std::string upper = eng::net::sha256_hex(v3);
    for (auto& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // What the run leaves: the loaded patch, the file it reads, the stored files.
    struct Outcome {
        std::int64_t patch_n;
        std::string probe;
        std::vector<std::string> files;
    };
    const Outcome kept{2, "v2", {"patch_2.zip", "state.json"}}, fresh{3, "v3", {"patch_3.zip", "state.json"}},
        wiped{0, "packaged", {}};
    struct Row {
        const char* name;
        std::function<void()> setup;
        Outcome out;
        std::string log; // a line the run must log ("" for none)
        int pack_requests;
    };
    auto serve_pack = [&](const std::string& path, tsrv::StaticFile f) { web.set(path, std::move(f)); };
    const std::vector<Row> rows = {
        {"new patch, relative file from the manifest's folder",
         [&] {
             store("r1", 2, v2);
             serve_manifest(manifest(3, v3));
             serve_pack("/m/p.zip", {200, v3});
         },
         fresh, "Patcher: patch 3 stored", 1},
        {"absolute file URL and an upper-case digest",
         [&] {
             eng::Json m = manifest(3, v3, web.url("/elsewhere/x.zip"));
             m["pc"]["sha256"] = upper;
             serve_manifest(m);
             serve_pack("/elsewhere/x.zip", {200, v3});
         },
         fresh, "", 1},
        {"equal n downloads nothing",
         [&] {
             store("r1", 2, v2);
             serve_manifest(manifest(2, v3));
         },
         kept, "", 0},
        {"a redirect is not followed",
         [&] {
             store("r1", 2, v2);
             serve_manifest(manifest(3, v3, "moved.zip"));
             serve_pack("/m/moved.zip", {302, "", {"Location: " + web.url("/m/p.zip")}});
             serve_pack("/m/p.zip", {200, v3});
         },
         kept, "Patcher: patch 3 download failed (0 of " + std::to_string(v3.size()) + " bytes)", 1},
        {"one byte short",
         [&] {
             store("r1", 2, v2);
             serve_manifest(manifest(3, v3));
             serve_pack("/m/p.zip", {200, v3.substr(0, v3.size() - 1)});
         },
         kept, eng::format("Patcher: patch 3 download failed (%zu of %zu bytes)", v3.size() - 1, v3.size()),
         1},
        {"one byte long",
         [&] {
             store("r1", 2, v2);
             serve_manifest(manifest(3, v3));
             serve_pack("/m/p.zip", {200, v3 + "!"});
         },
         kept, eng::format("Patcher: patch 3 download failed (0 of %zu bytes)", v3.size()), 1},
        {"wrong digest keeps the old pack",
         [&] {
             store("r1", 2, v2);
             eng::Json m = manifest(3, v3);
             m["pc"]["sha256"] = eng::net::sha256_hex("something else");
             serve_manifest(m);
             serve_pack("/m/p.zip", {200, v3});
         },
         kept, "Patcher: patch 3 checksum mismatch", 1},
        {"bad size or digest length downloads nothing",
         [&] {
             store("r1", 2, v2);
             eng::Json m = manifest(3, v3);
             m["pc"]["sha256"] = eng::net::sha256_hex(v3).substr(1);
             serve_manifest(m);
             serve_pack("/m/p.zip", {200, v3});
         },
         kept, "", 0},
        {"a changed base wipes the folder first",
         [&] {
             store("r0", 7, v2);
             std::ofstream(patches() + "/patch_8.zip.tmp") << "half";
             web.set("/m/manifest.json", {404, "gone"});
         },
         wiped, "", 0},
        {"unreachable manifest loads the stored pack",
         [&] {
             store("r1", 2, v2);
             web.set("/m/manifest.json", {500, "down"});
         },
         kept, "", 0},
        {"manifest over 64 KiB is not read",
         [&] {
             store("r1", 2, v2);
             eng::Json m = manifest(3, v3);
             m["pad"] = std::string(Patcher::MANIFEST_MAX, ' ');
             serve_manifest(m);
             serve_pack("/m/p.zip", {200, v3});
         },
         kept, "", 0},
        {"a pack that is no zip is wiped", [&] { store("r1", 2, "not a zip at all"); }, wiped,
         "Patcher: could not load patch_2.zip", 0},
        {"a pack entry that climbs out fails the whole pack",
         [&] {
             store("r1", 2, eng::test::make_zip({{"data/probe.txt", "v2"}, {"../../escaped.txt", "x"}}));
         },
         wiped, "Patcher: could not load patch_2.zip", 0},
        {"a state file name that climbs out is never loaded",
         [&] {
             store("r1", 2, v2);
             std::ofstream(user.file("outside.zip"), std::ios::binary) << v2;
             std::ofstream(user.file(Patcher::STATE))
                 << R"({"base": "r1", "n": 2, "file": "../outside.zip"})";
         },
         wiped, "Patcher: could not load ../outside.zip", 0},
        {"plain http to another host is refused before any request",
         [&] {
             store("r1", 2, v2);
             serve_manifest(manifest(3, v3, "http://203.0.113.9/p.zip"));
         },
         kept, "Patcher: refused plain http to 203.0.113.9", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        fs::remove_all(patches());
        web.clear();
        r.setup();
        eng::LogCapture log;
        auto p = run();
        EXPECT_EQ(p->patch_n, r.out.patch_n);
        EXPECT_EQ(probe(), r.out.probe);
        EXPECT_EQ(stored(), r.out.files);
        if (!r.log.empty()) {
            EXPECT_TRUE(log.contains(r.log)) << r.log;
        }
        EXPECT_EQ(pack_requests(), r.pack_requests);
        EXPECT_EQ(p->message, "");
        EXPECT_EQ(p->label(), r.out.patch_n ? "build 10 patch " + std::to_string(r.out.patch_n) : "build 10");
    }
    EXPECT_FALSE(fs::exists(user.path.parent_path() / "escaped.txt"));
    EXPECT_FALSE(fs::exists(user.file("escaped.txt")));
}

TEST_F(PatcherTest, RequestCarriesItsHeaders) {
    serve_manifest(eng::Json::object());
    run();
    ASSERT_EQ(web.requests().size(), 1u);
    EXPECT_EQ(web.requests()[0], "GET /m/manifest.json HTTP/1.1");
    EXPECT_EQ(web.last_header("User-Agent"), "Tolmeric-Patcher");
    EXPECT_EQ(web.last_header("Cache-Control"), "no-cache");
}

TEST_F(PatcherTest, NewBaseSetsTheNoticeOnlyForAHigherBuild) {
    const std::string v2 = probe_pack("v2");
    struct Row {
        std::int64_t build;
        std::string full_message, message;
    };
    for (const Row& r :
         std::vector<Row>{{11, "", "A new version is out: download it again from https://dl.example/get"},
                          {12, "Version 2 is here!", "Version 2 is here!"},
                          {10, "", ""},
                          {9, "Old news", ""}}) {
        SCOPED_TRACE(r.build);
        fs::remove_all(patches());
        store("r1", 2, v2);
        eng::Json m{{"base", "r2"},
                    {"build", r.build},
                    {"n", 9},
                    {"pc", {{"size", 5}, {"sha256", std::string(64, 'a')}, {"file", "x.zip"}}}};
        if (!r.full_message.empty()) m["full_message"] = r.full_message;
        serve_manifest(m);
        auto p = run();
        EXPECT_EQ(p->message, r.message);
        // Nothing crosses bases; this base's pack still loads.
        EXPECT_EQ(p->patch_n, 2);
        EXPECT_EQ(probe(), "v2");
        EXPECT_EQ(p->get_meta_as<std::string>("message"), r.message);
        EXPECT_EQ(p->get_meta_as<std::string>("label"), "build 10 patch 2");
    }
}

TEST_F(PatcherTest, ArgumentsAndDevBuilds) {
    const std::string v2 = probe_pack("v2"), v3 = probe_pack("v3");
    // --no-patch loads nothing, not even the stored pack, and asks for nothing.
    store("r1", 2, v2);
    serve_manifest(manifest(3, v3));
    web.set("/m/p.zip", {200, v3});
    auto p = run({"--no-patch"});
    EXPECT_EQ(p->patch_n, 0);
    EXPECT_EQ(p->label(), "build 10");
    EXPECT_EQ(probe(), "packaged");
    EXPECT_TRUE(web.requests().empty());
    // The last --patch-url= replaces the packaged address.
    web.set("/other/m.json", {200, eng::json_dump(manifest(3, v3, "p2.zip"))});
    web.set("/other/p2.zip", {200, v3});
    p = run({"--patch-url=" + web.url("/none.json"), "--patch-url=" + web.url("/other/m.json")});
    EXPECT_EQ(p->patch_n, 3);
    EXPECT_EQ(probe(), "v3");
    // Plain http to another host is refused for the manifest too.
    {
        eng::LogCapture log;
        p = run({"--patch-url=http://example.invalid/m.json"});
        EXPECT_TRUE(log.contains("Patcher: refused plain http to example.invalid"));
        EXPECT_EQ(p->patch_n, 3);
    }
    // A development build never patches; neither does a missing build file.
    for (const char* build : {R"({"base": "dev", "build": 4})", "not json"}) {
        std::ofstream(content.file("data/build.json")) << build;
        web.clear();
        p = run();
        EXPECT_EQ(p->label(), "dev build");
        EXPECT_EQ(p->patch_n, 0);
        EXPECT_TRUE(web.requests().empty());
        EXPECT_EQ(probe(), "packaged");
    }
}

TEST_F(PatcherTest, SlowManifestMissesItsDeadline) {
    const std::string v3 = probe_pack("v3");
    tsrv::StaticFile slow{200, eng::json_dump(manifest(3, v3))};
    slow.delay = 0.5;
    slow.chunk = 8;
    web.set("/m/manifest.json", slow);
    web.set("/m/p.zip", {200, v3});
    auto p = run();
    EXPECT_EQ(p->patch_n, 0);
    EXPECT_EQ(pack_requests(), 0);
}

} // namespace
