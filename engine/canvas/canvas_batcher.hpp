// CanvasBatcher: walks the tree's canvas items (layers, z, y-sort,
// visibility), brings their draw lists up to date and merges them into one
// screen-space vertex stream cut into as few batches as textures and clips allow.
// It knows nothing of GL; the GL backend uploads what it builds.
#pragma once
#include <cstdint>
#include <typeinfo>
#include <vector>

#include <glm/glm.hpp>

#include "engine/canvas/canvas_item.hpp"
#include "engine/canvas/draw_list.hpp"
#include "engine/canvas/pod_array.hpp"
#include "engine/canvas/rect2.hpp"

namespace eng {

class Node;

struct CanvasBatch {
    Texture* texture = nullptr;               // null = plain colour
    const CanvasMaterial* material = nullptr; // null = the plain canvas shader
    std::uint32_t first_vertex = 0;
    std::uint32_t first_index = 0, index_count = 0;
    bool clip = false;
    Rect2 clip_rect; // screen pixels
};

struct CanvasFrame {
    PodArray<CanvasVertex> vertices; // screen pixels, y down
    PodArray<std::uint32_t> indices;
    std::vector<CanvasBatch> batches;
    int objects = 0;    // items that drew something
    int primitives = 0; // triangles
    void clear();
};

class CanvasBatcher {
  public:
    // Records pending redraws only (the null backend).
    void record(Node* root);
    // Records and batches everything under root for a view of the given size.
    void build(Node* root, glm::vec2 view_size, CanvasFrame& out);

    // The items in drawing order after the last build (for tests).
    std::vector<CanvasItem*> last_order() const;

  private:
    struct Entry {
        CanvasItem* item;
        glm::mat3 xform; // item to screen
        Color modulate;
        int z;
        std::uint32_t seq;
        int clip;                  // index into _clips, -1 none
        CanvasItem::FastQuad quad; // copied here so emitting needs no trip to the item
    };
    struct Group {
        int layer;
        std::uint32_t seq;
        glm::mat3 base;
        std::vector<Entry> entries;
    };
    struct Ctx {
        glm::mat3 xform;
        Color modulate;
        int z;
        int clip;
    };
    void walk(Node* n, const Ctx& ctx, int group);
    void walk_item(CanvasItem* ci, const Ctx& ctx, int group);
    void walk_children(Node* n, const Ctx& ctx, int group, bool y_sort);
    void emit(const Entry& e, CanvasFrame& out);
    void emit_text(const TextRun& run, const glm::mat3& m, Color mod, const Entry& e, CanvasFrame& out);
    CanvasBatch& batch_for(Texture* tex, const Entry& e, CanvasFrame& out, bool plain);

    std::vector<Group> _groups; // kept between frames for their capacity
    std::size_t _group_count = 0;
    int new_group(int layer, const glm::mat3& base);
    std::vector<Rect2> _clips;
    std::uint32_t _seq = 0;
    glm::mat3 _camera{1.0f};
    struct SortItem {
        float y;
        Node* node;
        CanvasItem* item; // node as a canvas item, or null
    };
    std::vector<SortItem> _sort_scratch;
    std::vector<std::size_t> _group_order;
    // What a node is, cached per dynamic type (dynamic_cast compares type
    // names and showed up in profiles).
    enum class Kind : std::uint8_t { PLAIN, ITEM, LAYER };
    Kind kind_of(Node* n);
    std::vector<std::pair<const std::type_info*, Kind>> _kinds;
};

} // namespace eng
