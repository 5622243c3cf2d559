/*
 * Keeps a tree of nodes in which each parent owns its children, and carries nodes through
 * entering, becoming ready and leaving a SceneTree. Adding a child settles its name, links it, and
 * then, if the parent is in a tree, runs enter over the whole subtree before ready. Removal runs
 * the exit pass first and unlinks afterwards. Sibling names, group membership and the tree's
 * processing list are kept in step by the methods that change them, so the underlying fields
 * should not be altered directly.
 */
#include "engine/core/node.hpp"

#include <algorithm>
#include <unordered_map>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"

namespace eng {

Node::Node(std::string name) : _name(std::move(name)) {}

Node::~Node() {
    // Handles and owner-bound listeners read the node as gone from here on.
    end_life();
    // For a node destroyed while still in the tree. Overrides of this node's own _exit_tree are
    // out of reach in a base destructor; those of its children still run. Taking the node out with
    // remove_child first runs them all.
    if (_tree) propagate_exit();
    // Children go last to first, as they were built.
    while (!_children.empty())
        _children.pop_back();
}

void Node::attach(std::unique_ptr<Node> child) {
    if (!child) return;
    if (child->_parent) {
        warn("[node] add_child: '", child->_name, "' already has a parent");
        return;
    }
    Node* raw = child.get();
    // The name is settled before the child joins the list, so it is compared with its siblings'
    // names and not with itself.
    raw->_name = free_child_name(raw->_name);
    if (raw->holds_name()) hold_child_name(raw->_name);
    raw->_parent = this;
    _children.push_back(std::move(child));
    _children_changed();
    // Outside a tree nothing more happens now; the child enters later, together with its parent.
    if (_tree) {
        raw->propagate_enter(_tree);
        raw->propagate_ready();
    }
}

// The names children hold, and per name a number below which every numbered
// form is taken, so adding many children of one name stays cheap.
struct Node::ChildNames {
    std::unordered_map<std::string, int> held;
    std::unordered_map<std::string, std::size_t> first_free;
};

void Node::set_name(std::string name) {
    if (!_parent) {
        _name = std::move(name);
        return;
    }
    // Its own name is given up first; otherwise renaming "Enemy" to "Enemy" would find the name
    // taken and give "Enemy2".
    if (holds_name()) _parent->release_child_name(_name);
    _name = _parent->free_child_name(name);
    if (holds_name()) _parent->hold_child_name(_name);
}

std::string Node::free_child_name(const std::string& name) {
    if (name.empty() || !_child_names) return name;
    ChildNames& n = *_child_names;
    if (!n.held.count(name)) return name;
    // The search resumes where the last one stopped. With "Enemy" and "Enemy2" held, k moves from
    // 2 to 3 and the result is "Enemy3". k stays at 3 until a later call finds that taken as well.
    std::size_t& k = n.first_free.try_emplace(name, 2).first->second;
    while (n.held.count(name + std::to_string(k)))
        ++k;
    return name + std::to_string(k);
}

void Node::hold_child_name(const std::string& name) {
    if (!_child_names) _child_names = std::make_unique<ChildNames>();
    ++_child_names->held[name];
}

void Node::release_child_name(const std::string& name) {
    if (!_child_names) return;
    ChildNames& n = *_child_names;
    auto it = n.held.find(name);
    if (it == n.held.end()) return;
    if (--it->second > 0) return;
    n.held.erase(it);
    // "Enemy42" frees number 42 of "Enemy" and number 2 of "Enemy4".
    std::size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
        --digits;
    // Each split of the trailing digits is tried, as the name may be a numbered form of several
    // bases. Lowering first_free keeps the freed number within reach of the next search, which
    // never looks below it.
    for (std::size_t at = digits; at < name.size(); ++at) {
        // Appended numbers have no leading zero, and 18 digits are sure to fit the conversion
        // below.
        if (name[at] == '0' || name.size() - at > 18) continue;
        auto f = n.first_free.find(name.substr(0, at));
        if (f == n.first_free.end()) continue;
        const std::size_t k = std::stoull(name.substr(at));
        if (k >= 2 && k < f->second) f->second = k;
    }
}

// Hands ownership to the caller, so dropping the result destroys the node. Gives null when child
// is not a direct child.
std::unique_ptr<Node> Node::remove_child(Node* child) {
    auto find = [&] {
        return std::find_if(_children.begin(), _children.end(), [&](auto& c) { return c.get() == child; });
    };
    if (find() == _children.end()) return nullptr;
    // Exit runs while the child is still linked, so its hooks can reach its parent and the tree.
    if (child->_tree) child->propagate_exit();
    // Look again: exit hooks may have changed the list.
    auto it = find();
    if (it == _children.end()) return nullptr;
    std::unique_ptr<Node> out = std::move(*it);
    _children.erase(it);
    // A queued child gave up its name in queue_free; releasing it again could take it from a
    // sibling that has since claimed it.
    if (out->holds_name()) release_child_name(out->_name);
    out->_parent = nullptr;
    _children_changed();
    return out;
}

void Node::move_child(Node* child, int index) {
    auto it = std::find_if(_children.begin(), _children.end(), [&](auto& c) { return c.get() == child; });
    if (it == _children.end()) return;
    std::unique_ptr<Node> keep = std::move(*it);
    _children.erase(it);
    int n = static_cast<int>(_children.size());
    // Negative positions count from the end. With three children, n is 2 here, so -1 becomes 2 and
    // the child goes last.
    if (index < 0) index = n + 1 + index;
    index = std::clamp(index, 0, n);
    _children.insert(_children.begin() + index, std::move(keep));
    // Processing follows child order. The node itself does not leave the tree, so no enter or exit
    // hooks run.
    if (_tree) _tree->mark_dirty();
    child_order_changed.emit();
    _children_changed();
}

// Refuses a move under itself or a descendant, which would make a cycle. A node without a parent
// stays put, as there is no owner to take it from. Within a tree the exit and enter hooks run
// again, but _ready does not.
void Node::reparent(Node* new_parent) {
    if (!new_parent || new_parent == _parent || is_ancestor_of(new_parent) || new_parent == this) return;
    std::unique_ptr<Node> self = _parent ? _parent->remove_child(this) : nullptr;
    if (self) new_parent->add_child(std::move(self));
}

Node* Node::child(int index) const {
    // -1 is the last child, -2 the one before it.
    if (index < 0) index += static_cast<int>(_children.size());
    if (index < 0 || index >= static_cast<int>(_children.size())) return nullptr;
    return _children[static_cast<std::size_t>(index)].get();
}

// A snapshot: the caller may add or remove children while walking it, but a pointer in it does not
// notice its node being freed.
std::vector<Node*> Node::get_children() const {
    std::vector<Node*> out;
    out.reserve(_children.size());
    for (auto& c : _children)
        out.push_back(c.get());
    return out;
}

int Node::index_in_parent() const {
    if (!_parent) return -1;
    for (std::size_t i = 0; i < _parent->_children.size(); ++i)
        if (_parent->_children[i].get() == this) return static_cast<int>(i);
    return -1;
}

bool Node::is_ancestor_of(const Node* other) const {
    for (const Node* p = other ? other->_parent : nullptr; p; p = p->_parent)
        if (p == this) return true;
    return false;
}

Node* Node::find_child(const std::string& name, bool recursive) const {
    for (auto& c : _children)
        if (!c->_queued_free && c->_name == name) return c.get();
    // Direct children win over deeper ones; after that each branch is searched in full before the
    // next. A queued node hides its whole subtree.
    if (recursive)
        for (auto& c : _children)
            if (!c->_queued_free)
                if (Node* f = c->find_child(name, true)) return f;
    return nullptr;
}

Node* Node::get_node(const std::string& path) const {
    const Node* cur = this;
    std::size_t pos = 0;
    if (!path.empty() && path[0] == '/') {
        // Outside a tree, the topmost ancestor plays the part of the root.
        while (cur->_parent)
            cur = cur->_parent;
        pos = 1;
        // "/root/..." names the root itself first.
        std::size_t slash = path.find('/', pos);
        std::string first = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        if (first != cur->_name) return nullptr;
        if (slash == std::string::npos) return const_cast<Node*>(cur);
        pos = slash + 1;
    }
    while (pos <= path.size()) {
        std::size_t slash = path.find('/', pos);
        std::string part = path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        // Empty parts are skipped, so "a//b" and "a/" work, and an empty path gives this node.
        if (part.empty() || part == ".") {
        } else if (part == "..") {
            cur = cur->_parent;
            if (!cur) return nullptr;
        } else {
            const Node* next = nullptr;
            for (auto& c : cur->_children)
                if (!c->_queued_free && c->_name == part) {
                    next = c.get();
                    break;
                }
            if (!next) return nullptr;
            cur = next;
        }
        if (slash == std::string::npos) break;
        pos = slash + 1;
    }
    return const_cast<Node*>(cur);
}

// Starts with the topmost node's name, as in "/root/a/b", the form get_node takes as an absolute
// path.
std::string Node::get_path() const {
    std::vector<const Node*> chain;
    for (const Node* n = this; n; n = n->_parent)
        chain.push_back(n);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        out += "/";
        out += (*it)->_name;
    }
    return out;
}

void Node::queue_free() {
    if (_queued_free) return;
    SceneTree* t = _tree ? _tree : SceneTree::instance();
    if (!t) return; // no tree to free it: the owner keeps it (and may queue it later)
    // Its name is free at once: a part rebuilt this frame takes it again.
    if (_parent && holds_name()) _parent->release_child_name(_name);
    // Set after the name is released, because holds_name() is false once this is true.
    _queued_free = true;
    t->queue_free(this);
}

void Node::set_process(bool on) {
    if (_processing == on) return;
    _processing = on;
    // The tree's list holds just the nodes with processing on, so it has to be rebuilt.
    if (_tree) _tree->mark_dirty();
}

void Node::set_process_mode(ProcessMode m) {
    if (_process_mode == m) return;
    _process_mode = m;
    if (_tree) _tree->mark_dirty();
}

// The nearest mode that is not INHERIT decides, starting with the node's own.
ProcessMode Node::effective_mode() const {
    for (const Node* n = this; n; n = n->_parent)
        if (n->_process_mode != ProcessMode::INHERIT) return n->_process_mode;
    return ProcessMode::PAUSABLE;
}

bool Node::can_process() const {
    // A node outside a tree counts as not paused.
    bool paused = _tree && _tree->is_paused();
    switch (effective_mode()) {
    case ProcessMode::DISABLED:
        return false;
    case ProcessMode::ALWAYS:
        return true;
    case ProcessMode::WHEN_PAUSED:
        return paused;
    default:
        return !paused;
    }
}

void Node::add_to_group(const std::string& group) {
    if (is_in_group(group)) return;
    _groups.push_back(group);
    // Outside a tree the name is only noted on the node; propagate_enter registers it later.
    if (_tree) _tree->_group_members[group].push_back(this);
}

void Node::remove_from_group(const std::string& group) {
    auto it = std::find(_groups.begin(), _groups.end(), group);
    if (it == _groups.end()) return;
    _groups.erase(it);
    if (_tree) {
        auto& v = _tree->_group_members[group];
        std::erase(v, this);
    }
}

bool Node::is_in_group(const std::string& group) const {
    return std::find(_groups.begin(), _groups.end(), group) != _groups.end();
}

std::any Node::get_meta(const std::string& key) const {
    auto it = _meta.find(key);
    return it == _meta.end() ? std::any() : it->second;
}

// Goes from parent to children. The tree pointer and groups are set before any listener or hook
// runs, so these can already find the node through its groups.
void Node::propagate_enter(SceneTree* tree) {
    _tree = tree;
    for (auto& g : _groups)
        tree->_group_members[g].push_back(this);
    tree->on_node_entered(this);
    _enter_tree();
    tree_entered.emit();
    // Index loop: enter hooks may add children.
    for (std::size_t i = 0; i < _children.size(); ++i)
        _children[i]->propagate_enter(tree);
}

// Children come first, so a parent's _ready can rely on the children it already has. It runs once
// in a node's life; the flag is set before the hook, so a nested pass cannot repeat it.
void Node::propagate_ready() {
    for (std::size_t i = 0; i < _children.size(); ++i)
        _children[i]->propagate_ready();
    if (!_readied && _tree) {
        _readied = true;
        _ready();
        ready.emit();
    }
}

// The reverse of entering: children leave before their parent, last to first.
void Node::propagate_exit() {
    for (std::size_t i = _children.size(); i-- > 0;)
        if (i < _children.size() && _children[i]) _children[i]->propagate_exit();
    if (!_tree) return;
    tree_exiting.emit();
    _exit_tree();
    SceneTree* t = _tree;
    // Only the tree's lists are cleared; the node keeps its own group names and joins again on the
    // next entry.
    for (auto& g : _groups)
        std::erase(t->_group_members[g], this);
    t->on_node_exiting(this);
    // Cleared last, so the signal and _exit_tree still see the tree.
    _tree = nullptr;
}

} // namespace eng
