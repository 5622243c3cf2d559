// Node: the unit of the scene tree. A node owns its children; references to
// nodes one does not own are Handles.
#pragma once
#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/signal.hpp"

namespace eng {

class SceneTree;
struct InputEvent;

enum class ProcessMode { INHERIT, PAUSABLE, WHEN_PAUSED, ALWAYS, DISABLED };

class Node : public Lifetime {
  public:
    explicit Node(std::string name = "");
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& name() const { return _name; }
    // Among siblings a name is unique: a taken one gets the lowest free
    // number from 2 appended ("Enemy", "Enemy2", ...).
    void set_name(std::string name);

    Node* parent() const { return _parent; }
    SceneTree* tree() const { return _tree; }
    bool is_inside_tree() const { return _tree != nullptr; }

    // Children. add_child takes ownership and gives the child back.
    template <class T> T* add_child(std::unique_ptr<T> child) {
        T* raw = child.get();
        attach(std::unique_ptr<Node>(std::move(child)));
        return raw;
    }
    template <class T, class... A> T* add(A&&... args) {
        return add_child(std::make_unique<T>(std::forward<A>(args)...));
    }
    std::unique_ptr<Node> remove_child(Node* child);
    void move_child(Node* child, int index);
    void reparent(Node* new_parent);
    int child_count() const { return static_cast<int>(_children.size()); }
    Node* child(int index) const;
    std::vector<Node*> get_children() const;
    int index_in_parent() const;
    bool is_ancestor_of(const Node* other) const;

    // Lookup: a direct or (recursive) deeper child by name; a path "a/b/c", ".." and "/root/...".
    // Nodes queued for freeing are not found.
    Node* find_child(const std::string& name, bool recursive = true) const;
    Node* get_node(const std::string& path) const;
    template <class T> T* get_node_as(const std::string& path) const {
        return dynamic_cast<T*>(get_node(path));
    }
    std::string get_path() const;

    // Freed at the end of the frame.
    void queue_free();
    bool is_queued_for_deletion() const { return _queued_free; }

    // Processing.
    void set_process(bool on);
    bool is_processing() const { return _processing; }
    void set_process_mode(ProcessMode m);
    ProcessMode process_mode() const { return _process_mode; }
    // Whether this node runs now, given the tree's pause state.
    bool can_process() const;

    // Groups, in the order nodes joined them.
    void add_to_group(const std::string& group);
    void remove_from_group(const std::string& group);
    bool is_in_group(const std::string& group) const;
    const std::vector<std::string>& groups() const { return _groups; }

    // Metadata.
    void set_meta(const std::string& key, std::any value) { _meta[key] = std::move(value); }
    bool has_meta(const std::string& key) const { return _meta.count(key) != 0; }
    void remove_meta(const std::string& key) { _meta.erase(key); }
    std::any get_meta(const std::string& key) const;
    template <class T> T get_meta_as(const std::string& key, T def = T()) const {
        auto it = _meta.find(key);
        if (it == _meta.end()) return def;
        if (const T* v = std::any_cast<T>(&it->second)) return *v;
        return def;
    }

    Signal<> tree_entered;
    Signal<> tree_exiting;
    Signal<> ready;
    Signal<> child_order_changed;

    // Hooks.
    virtual void _enter_tree() {}
    virtual void _ready() {}
    virtual void _exit_tree() {}
    virtual void _process(double /*delta*/) {}
    virtual void _input(InputEvent& /*event*/) {}
    virtual void _unhandled_input(InputEvent& /*event*/) {}
    // A child was added or removed (containers relayout on this).
    virtual void _children_changed() {}

    bool is_ready() const { return _readied; }

  private:
    friend class SceneTree;
    void attach(std::unique_ptr<Node> child);
    void propagate_enter(SceneTree* tree);
    void propagate_ready();
    void propagate_exit();
    ProcessMode effective_mode() const;
    // The name itself or, when a child holds it, the name with the lowest free
    // number from 2.
    std::string free_child_name(const std::string& name);
    // A child takes or gives up its name (a node queued for freeing holds none).
    void hold_child_name(const std::string& name);
    void release_child_name(const std::string& name);
    bool holds_name() const { return !_name.empty() && !_queued_free; }

    std::string _name;
    Node* _parent = nullptr;
    SceneTree* _tree = nullptr;
    std::vector<std::unique_ptr<Node>> _children;
    struct ChildNames;
    std::unique_ptr<ChildNames> _child_names; // made with the first named child
    std::vector<std::string> _groups;
    std::map<std::string, std::any> _meta;
    ProcessMode _process_mode = ProcessMode::INHERIT;
    bool _processing = true;
    bool _queued_free = false;
    bool _readied = false;
};

} // namespace eng
