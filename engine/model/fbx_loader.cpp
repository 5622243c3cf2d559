// Assimp scene to model description. Bones are the nodes named by any mesh
// bone plus their ancestors up to the top bone; the skeleton stands in for
// the top bone's parent.
#include "engine/model/fbx_loader.hpp"

#ifdef TOL_HAVE_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#endif

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "engine/core/log.hpp"
#include "engine/io/image.hpp"
#include "engine/scene3d/standard_material3d.hpp"
#include "engine/scene3d/texture3d.hpp"

namespace eng {

#ifndef TOL_HAVE_ASSIMP
// Converts an Assimp scene into a ModelScene, or reports an error when built without Assimp. The
// Assimp version of load() reads the file and hands the scene to FbxBuilder, whose build() settles
// which nodes are bones, walks the tree to add nodes and one skeleton, then adds the skinned
// meshes and finally the clips. That order matters, because skins and animation tracks refer to
// bones and nodes by indices and names that earlier steps stored. The maps from Assimp node to
// bone index and to description index are the state these steps share.
std::shared_ptr<ModelScene> FbxLoader::load(const std::string&, std::string& error) {
    error = "built without Assimp";
    return nullptr;
}
#else

namespace fs = std::filesystem;

namespace {

// Assimp indexes a matrix as [row][column] and glm as [column][row], so the subscripts are
// swapped. The translation in a[0][3], a[1][3], a[2][3] lands in column m[3]; a plain memory copy
// would give the transpose.
Transform3D to_xform(const aiMatrix4x4& a) {
    glm::mat4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[c][r] = a[r][c];
    return Transform3D(m);
}

struct FbxBuilder {
    const aiScene& sc;
    fs::path dir;
    std::string file;
    ModelScene& out;
    // Filled by collect(). The scene root gets no entry, and that missing entry is what ends the
    // upward climbs.
    std::map<const aiNode*, const aiNode*> parent;
    std::set<const aiNode*> bones;
    // bone_index gives a node's place in the skeleton's bone list, desc its place in out.nodes.
    // animations() tests bone_index first, since a bone is addressed through the skeleton and not
    // by a node of its own.
    std::map<const aiNode*, int> bone_index, desc;
    // Stays -1 until add_bone() meets the first bone and creates the skeleton.
    int skel = -1;
    std::map<unsigned, MaterialRef> mats;
    std::map<int, std::set<std::string>> used; // by description parent

    // Returns null when there is no usable picture, and the material then keeps its plain colour.
    // Names starting with '*' and names Assimp knows as embedded are taken from the scene; others
    // are looked up on disk.
    TextureRef texture(const aiString& p) {
        std::string s = p.C_Str();
        if (s.empty()) return nullptr;
        if (s[0] == '*' || sc.GetEmbeddedTexture(s.c_str())) {
            const aiTexture* t = sc.GetEmbeddedTexture(s.c_str());
            if (!t) return nullptr;
            // In Assimp a height of 0 marks a compressed picture, and the width is then its size
            // in bytes, not in pixels.
            if (t->mHeight == 0) {
                Image im = load_png_memory(reinterpret_cast<const std::uint8_t*>(t->pcData), t->mWidth);
                return im.empty() ? nullptr : Texture3D::from_image(im, file + "#" + s);
            }
            std::vector<std::uint8_t> rgba(std::size_t(t->mWidth) * t->mHeight * 4);
            for (std::size_t i = 0; i < std::size_t(t->mWidth) * t->mHeight; ++i) {
                // aiTexel stores blue first in memory, so the channels are copied by name; a block
                // copy would swap red and blue.
                rgba[i * 4] = t->pcData[i].r;
                rgba[i * 4 + 1] = t->pcData[i].g;
                rgba[i * 4 + 2] = t->pcData[i].b;
                rgba[i * 4 + 3] = t->pcData[i].a;
            }
            return Texture3D::from_rgba(int(t->mWidth), int(t->mHeight), std::move(rgba), file + "#" + s);
        }
        // Only the file name, looked up beside the model.
        std::replace(s.begin(), s.end(), '\\', '/');
        // "C:\art\skin.png" has become "C:/art/skin.png" by now and gives "skin.png". The stored
        // folders are dropped, since they usually belong to the machine that exported the model.
        std::string name = fs::path(s).filename().string();
        if (name.empty() || name == "." || name == "..") return nullptr;
        fs::path f = dir / name;
        std::error_code ec;
        if (!fs::is_regular_file(f, ec)) return nullptr;
        Image im = load_png_file(f.string());
        return im.empty() ? nullptr : Texture3D::from_image(im, f.string());
    }

    MaterialRef material(unsigned i) {
        if (i >= sc.mNumMaterials) return nullptr;
        auto it = mats.find(i);
        if (it != mats.end()) return it->second;
        const aiMaterial* am = sc.mMaterials[i];
        auto mat = std::make_shared<StandardMaterial3D>();
        aiColor4D c;
        if (am->Get(AI_MATKEY_COLOR_DIFFUSE, c) == AI_SUCCESS) mat->set_albedo({c.r, c.g, c.b, c.a});
        aiColor4D e;
        if (am->Get(AI_MATKEY_COLOR_EMISSIVE, e) == AI_SUCCESS && (e.r > 0 || e.g > 0 || e.b > 0)) mat->set_emission({e.r, e.g, e.b, 1.0f});
        aiString tp;
        // The base colour slot is tried when the diffuse slot names no texture. If the diffuse
        // slot names one that cannot be loaded, base colour is not tried and the albedo colour
        // stands alone.
        if (am->GetTexture(aiTextureType_DIFFUSE, 0, &tp) == AI_SUCCESS || am->GetTexture(aiTextureType_BASE_COLOR, 0, &tp) == AI_SUCCESS)
            if (TextureRef t = texture(tp)) mat->set_albedo_texture(t);
        mat->set_shaded(true);
        aiString nm;
        if (am->Get(AI_MATKEY_NAME, nm) == AI_SUCCESS) mat->set_meta("name", std::string(nm.C_Str()));
        mats[i] = mat;
        return mat;
    }

    // Makes a name unused among the children of description parent p, with -1 standing for the top
    // level. ':' is replaced because track paths use it to split node from bone. Two children
    // called "arm.L" become "arm_L" and "arm_L_2".
    std::string unique(int p, std::string base) {
        if (base.empty()) base = "Node";
        for (char& ch : base)
            if (ch == '/' || ch == ':' || ch == '.') ch = '_';
        std::string n = base;
        for (int k = 2; used[p].count(n); ++k) n = base + "_" + std::to_string(k);
        used[p].insert(n);
        return n;
    }

    void collect(const aiNode* n) {
        for (unsigned i = 0; i < n->mNumChildren; ++i) {
            parent[n->mChildren[i]] = n;
            collect(n->mChildren[i]);
        }
    }

    void build() {
        collect(sc.mRootNode);
        // Bones are matched to nodes by name; a mesh bone without a node of that name is left out
        // here and again in emit().
        for (unsigned m = 0; m < sc.mNumMeshes; ++m)
            for (unsigned b = 0; b < sc.mMeshes[m]->mNumBones; ++b)
                if (const aiNode* n = sc.mRootNode->FindNode(sc.mMeshes[m]->mBones[b]->mName)) bones.insert(n);
        // Fill the chain between bones so the hierarchy is whole.
        std::set<const aiNode*> more;
        // Example: Hip and Knee are bones, and Twist between them is not. From Knee the climb
        // reaches Twist, finds Hip further up and adds Twist, then reaches Hip and stops. A plain
        // parent with no bone above it ends the climb at once, so ordinary nodes over the top bone
        // stay nodes. Additions go to a second set so the loop visits just the original bones.
        for (const aiNode* b : bones)
            for (auto it = parent.find(b); it != parent.end() && it->second != sc.mRootNode; it = parent.find(it->second)) {
                bool has_bone_above = false;
                for (auto j = parent.find(it->second); j != parent.end(); j = parent.find(j->second))
                    if (bones.count(j->second)) has_bone_above = true;
                if (bones.count(it->second) || !has_bone_above) break;
                more.insert(it->second);
            }
        bones.insert(more.begin(), more.end());
        std::vector<const aiNode*> skinned;
        // The file's root keeps its transform (unit and axis conversion).
        int root = bones.count(sc.mRootNode) ? -1 : emit(sc.mRootNode, -1, false);
        walk(sc.mRootNode, root, skinned, true);
        // Skinned meshes wait until the walk is over, because emit() needs the skeleton's index
        // and the finished bone table to make binds.
        for (const aiNode* n : skinned) emit(n, skel, true);
        animations();
    }

    // dparent is the description index that new nodes hang on. It is passed on unchanged below a
    // bone, because bones live inside the skeleton and have no entry of their own in out.nodes.
    void walk(const aiNode* n, int dparent, std::vector<const aiNode*>& skinned, bool root) {
        for (unsigned i = 0; i < n->mNumChildren; ++i) {
            const aiNode* c = n->mChildren[i];
            if (bones.count(c)) {
                add_bone(c, dparent);
                walk(c, dparent, skinned, false);
                continue;
            }
            bool has_bones = false;
            for (unsigned k = 0; k < c->mNumMeshes; ++k)
                if (c->mMeshes[k] < sc.mNumMeshes && sc.mMeshes[c->mMeshes[k]]->mNumBones) has_bones = true;
            if (has_bones) {
                skinned.push_back(c);
                continue;
            }
            int dp = dparent;
            // A plain node under a bone must follow that bone, so it hangs on an attachment node
            // that names the bone. Siblings get separate attachments, kept apart by unique().
            if (bones.count(n)) {
                ModelNode att;
                att.kind = ModelNode::Kind::ATTACHMENT;
                att.parent = skel;
                att.bone = out.nodes[std::size_t(skel)].bones[std::size_t(bone_index[n])].name;
                att.name = unique(skel, att.bone + "_attachment");
                out.nodes.push_back(std::move(att));
                dp = int(out.nodes.size()) - 1;
            }
            int d = emit(c, dp, false);
            walk(c, d, skinned, false);
        }
        (void)root;
    }

    // Relies on walk() visiting parents before children: the parent bone already has its index
    // when the child looks it up. A bone whose parent is not in the table gets parent -1. The
    // first call also creates the skeleton under dparent.
    void add_bone(const aiNode* n, int dparent) {
        if (skel < 0) {
            ModelNode s;
            s.kind = ModelNode::Kind::SKELETON;
            s.parent = dparent;
            s.name = unique(dparent, "Skeleton3D");
            out.nodes.push_back(std::move(s));
            skel = int(out.nodes.size()) - 1;
        }
        ModelNode& s = out.nodes[std::size_t(skel)];
        ModelBone b;
        auto p = parent.find(n);
        b.parent = p != parent.end() && bone_index.count(p->second) ? bone_index[p->second] : -1;
        b.rest = to_xform(n->mTransformation);
        b.name = n->mName.C_Str();
        // Binds, attachments and tracks refer to bones by name, so names must differ within the
        // skeleton. The suffix is put on the original name, giving "Hip", "Hip_2", "Hip_3".
        for (int k = 2; std::any_of(s.bones.begin(), s.bones.end(), [&](const ModelBone& o) { return o.name == b.name; }); ++k)
            b.name = std::string(n->mName.C_Str()) + "_" + std::to_string(k);
        s.bones.push_back(std::move(b));
        bone_index[n] = int(s.bones.size()) - 1;
    }

    int emit(const aiNode* n, int dparent, bool skinned) {
        ModelNode d;
        d.parent = dparent;
        d.name = unique(dparent, n->mName.C_Str());
        // A skinned mesh gets the identity, since the bones' offset matrices already start from
        // mesh space; the node's own transform on top would move the mesh twice.
        d.transform = skinned ? Transform3D() : to_xform(n->mTransformation);
        if (n->mNumMeshes) {
            d.kind = ModelNode::Kind::MESH;
            d.mesh = std::make_shared<Mesh>();
            auto skin = std::make_shared<Skin>();
            std::map<std::string, int> bind_of;
            for (unsigned k = 0; k < n->mNumMeshes; ++k) {
                if (n->mMeshes[k] >= sc.mNumMeshes) continue;
                const aiMesh* am = sc.mMeshes[n->mMeshes[k]];
                SurfaceArrays a;
                const unsigned nv = am->mNumVertices;
                for (unsigned v = 0; v < nv; ++v) {
                    a.vertices.push_back({am->mVertices[v].x, am->mVertices[v].y, am->mVertices[v].z});
                    if (am->mNormals) a.normals.push_back({am->mNormals[v].x, am->mNormals[v].y, am->mNormals[v].z});
                    // Assimp puts V = 0 at the bottom of the picture. The flip makes it the top,
                    // as in glTF, whose loader passes V through unchanged: 0.25 becomes 0.75.
                    if (am->mTextureCoords[0]) a.uvs.push_back({am->mTextureCoords[0][v].x, 1.0f - am->mTextureCoords[0][v].y});
                    if (am->mColors[0]) a.colors.push_back({am->mColors[0][v].r, am->mColors[0][v].g, am->mColors[0][v].b, am->mColors[0][v].a});
                }
                for (unsigned f = 0; f < am->mNumFaces; ++f)
                    if (am->mFaces[f].mNumIndices == 3)
                        for (unsigned i = 0; i < 3; ++i) a.indices.push_back(am->mFaces[f].mIndices[i]);
                int si = d.mesh->add_surface(std::move(a), material(am->mMaterialIndex));
                if (si < 0 || !skinned || skel < 0) continue;
                SkinWeights w;
                w.joints.assign(nv, glm::u16vec4(0));
                w.weights.assign(nv, glm::vec4(0.0f));
                std::vector<int> used_slots(nv, 0);
                for (unsigned b = 0; b < am->mNumBones; ++b) {
                    const aiBone* ab = am->mBones[b];
                    std::string bn = ab->mName.C_Str();
                    const aiNode* bnode = sc.mRootNode->FindNode(ab->mName);
                    if (!bnode || !bone_index.count(bnode)) continue;
                    auto it = bind_of.find(bn);
                    // One bind per bone for the whole node, so several meshes of the node that use
                    // the same bone share it.
                    if (it == bind_of.end()) {
                        const std::string& name = out.nodes[std::size_t(skel)].bones[std::size_t(bone_index[bnode])].name;
                        skin->add_bind(name, to_xform(ab->mOffsetMatrix), bone_index[bnode]);
                        it = bind_of.emplace(bn, skin->bind_count() - 1).first;
                    }
                    for (unsigned k2 = 0; k2 < ab->mNumWeights; ++k2) {
                        unsigned v = ab->mWeights[k2].mVertexId;
                        float wt = ab->mWeights[k2].mWeight;
                        if (v >= nv || wt <= 0) continue;
                        int slot = used_slots[v];
                        if (slot >= 4) {
                            // Keep the four largest.
                            int lo = 0;
                            // With weights 0.4, 0.1, 0.3, 0.2 and a new weight of 0.15, lo ends at
                            // slot 1 and 0.1 is replaced. A new weight of 0.1 or less is dropped.
                            for (int q = 1; q < 4; ++q)
                                if (w.weights[v][q] < w.weights[v][lo]) lo = q;
                            if (w.weights[v][lo] >= wt) continue;
                            slot = lo;
                        } else {
                            ++used_slots[v];
                        }
                        // The value stored is the index of the bind in this skin, not the index of
                        // the bone in the skeleton.
                        w.joints[v][slot] = std::uint16_t(it->second);
                        w.weights[v][slot] = wt;
                    }
                }
                Skin::normalize(w);
                skin->set_surface_weights(si, std::move(w), nv);
            }
            if (skinned && skel >= 0 && skin->bind_count()) {
                d.skin = skin;
                d.skeleton = skel;
            }
        }
        out.nodes.push_back(std::move(d));
        int idx = int(out.nodes.size()) - 1;
        desc[n] = idx;
        return idx;
    }

    void animations() {
        auto lib = std::make_shared<AnimationLibrary>();
        for (unsigned ai = 0; ai < sc.mNumAnimations; ++ai) {
            const aiAnimation* an = sc.mAnimations[ai];
            std::string name = an->mName.length ? an->mName.C_Str() : "Animation" + std::to_string(ai);
            std::replace(name.begin(), name.end(), '/', '_');
            std::size_t bar = name.find('|');
            // Cuts the text up to the first '|': "Armature|Walk" becomes "Walk". A name that ends
            // in its first '|' is kept whole, so the result is not empty.
            if (bar != std::string::npos && bar + 1 < name.size()) name = name.substr(bar + 1);
            // Key times are in ticks. Without a stated rate 25 per second is assumed, so 50 ticks
            // last 2 seconds.
            const double tps = an->mTicksPerSecond > 0 ? an->mTicksPerSecond : 25.0;
            auto clip = std::make_shared<Animation>(name);
            clip->set_length(float(an->mDuration / tps));
            for (unsigned c = 0; c < an->mNumChannels; ++c) {
                const aiNodeAnim* ch = an->mChannels[c];
                const aiNode* n = sc.mRootNode->FindNode(ch->mNodeName);
                if (!n) continue;
                std::string path;
                if (bone_index.count(n)) path = out.path_of(skel) + ":" + out.nodes[std::size_t(skel)].bones[std::size_t(bone_index[n])].name;
                else if (desc.count(n)) path = out.path_of(desc[n]);
                else continue;
                int t = clip->add_track(TrackType::POSITION, path);
                for (unsigned k = 0; k < ch->mNumPositionKeys; ++k)
                    clip->add_position_key(t, float(ch->mPositionKeys[k].mTime / tps),
                                           {ch->mPositionKeys[k].mValue.x, ch->mPositionKeys[k].mValue.y, ch->mPositionKeys[k].mValue.z});
                t = clip->add_track(TrackType::ROTATION, path);
                for (unsigned k = 0; k < ch->mNumRotationKeys; ++k) {
                    const aiQuaternion& q = ch->mRotationKeys[k].mValue;
                    clip->add_rotation_key(t, float(ch->mRotationKeys[k].mTime / tps), glm::quat(q.w, q.x, q.y, q.z));
                }
                t = clip->add_track(TrackType::SCALE, path);
                for (unsigned k = 0; k < ch->mNumScalingKeys; ++k)
                    clip->add_scale_key(t, float(ch->mScalingKeys[k].mTime / tps),
                                        {ch->mScalingKeys[k].mValue.x, ch->mScalingKeys[k].mValue.y, ch->mScalingKeys[k].mValue.z});
            }
            // Three tracks were added per channel whether or not it had keys. Going from the last
            // to the first keeps the remaining indices valid while empty ones are removed.
            for (int t = clip->track_count() - 1; t >= 0; --t)
                if (clip->track(t).key_count() == 0) clip->remove_track(t);
            std::string base = name;
            for (int k = 2; lib->has_animation(name); ++k) name = base + "_" + std::to_string(k);
            lib->add_animation(name, clip);
        }
        out.animations = lib;
    }
};

} // namespace

std::shared_ptr<ModelScene> FbxLoader::load(const std::string& file, std::string& error) {
    Assimp::Importer imp;
    // Must be set before ReadFile(). With pivots preserved, Assimp splits a node's transform over
    // extra helper nodes, which would show up in the tree and in the animation channels.
    imp.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
    const aiScene* sc = imp.ReadFile(file, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_LimitBoneWeights |
                                               aiProcess_GenSmoothNormals | aiProcess_ValidateDataStructure);
    if (!sc || !sc->mRootNode || (sc->mFlags & AI_SCENE_FLAGS_INCOMPLETE)) {
        error = imp.GetErrorString();
        if (error.empty()) error = "malformed FBX";
        return nullptr;
    }
    auto scene = std::make_shared<ModelScene>();
    scene->name = fs::path(file).stem().string();
    // Filled by position, so this list must follow the order of FbxBuilder's members. The importer
    // owns the Assimp scene and has to stay alive until build() returns.
    FbxBuilder b{*sc, fs::path(file).parent_path(), file, *scene, {}, {}, {}, {}, -1, {}, {}};
    b.build();
    return scene;
}

#endif

} // namespace eng
