// The component-and-hook walk: a complete depth-first traversal of the program, driven by the
// node schema's descriptors with an explicit stack (so a tree as deep as the parser allows is
// safe), with the few rules of the check applied where their nodes are met.
//
// The descriptors are general (every field, with its printed name and storage), which makes
// reading them on every node slow. So they are compiled once into plans: per node type, only the
// children that can hold an expression, with their offsets and how they are held already
// resolved, and the children of inline structs that no rule looks at merged into their owner's.
// The walk itself then does no lookups: it reads a child, drops it when it is absent or can hold
// no expression, and takes it otherwise.

#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "ast/node_ops.h"
#include "check/check.h"
#include "common/assert.h"

namespace quern {

bool is_component_or_hook_name(Atom name) {
  std::string_view s = name.view();
  if (s.size() >= 3 && s.compare(0, 3, "use") == 0) return true;
  if (s.empty()) return false;
  // A non-ASCII first character is never an ASCII capital; its lead byte is >= 0x80.
  return s[0] >= 'A' && s[0] <= 'Z';
}

namespace {

// The nodes whose rules the walk applies when it meets them.
enum class Rule : uint8_t { None, Call, FnDecl, VarDeclarator, FnExpr, ExportDefault };

// How a value is held where it lies: a union value (payload pointer and tag), a pointer to a
// struct (null when absent), or a struct in place.
enum class Hold : uint8_t { Union, Ptr, Inline };

struct Plan;

// A child of a node that can hold an expression: a value, or a list of values `stride` apart.
struct Child {
  uint32_t offset;
  uint32_t stride;  // lists only
  Hold hold;
  bool list;
  const Plan* plan;  // the plan of the value's own type (the union's, for a union)
};

struct Plan {
  bool is_union = false;
  Rule rule = Rule::None;
  // structs: the children in field order, those of inline structs without a rule merged in
  std::vector<Child> children;
  // unions: the plan of each variant's payload, null when the payload holds no expression
  std::vector<const Plan*> variants;
  // the Expr union: which variants are JSX expressions, one bit per tag
  uint64_t jsx = 0;
};

// Whether a value of each type can hold an expression anywhere below it: only those are walked.
class Reach {
 public:
  explicit Reach(const TypeDesc* root) {
    std::vector<const TypeDesc*> all;
    collect(root, all);
    reach_[NodeInfo<Expr>::desc()] = true;
    for (bool changed = true; changed;) {
      changed = false;
      for (const TypeDesc* t : all) {
        if (reach_[t]) continue;
        bool r = false;
        for (uint32_t i = 0; i < t->field_count && !r; i++) r = reach_[t->fields[i].type];
        for (uint32_t i = 0; i < t->variant_count && !r; i++) r = reach_[t->variants[i].payload];
        if (r) changed = reach_[t] = true;
      }
    }
  }
  bool operator()(const TypeDesc* t) const {
    auto it = reach_.find(t);
    return it != reach_.end() && it->second;
  }

 private:
  void collect(const TypeDesc* t, std::vector<const TypeDesc*>& all) {
    if (!reach_.emplace(t, false).second) return;
    all.push_back(t);
    for (uint32_t i = 0; i < t->field_count; i++) collect(t->fields[i].type, all);
    for (uint32_t i = 0; i < t->variant_count; i++) collect(t->variants[i].payload, all);
  }

  std::unordered_map<const TypeDesc*, bool> reach_;
};

// The plans of every type that can hold an expression, built once from the descriptors.
class Plans {
 public:
  Plans() : reach_(NodeInfo<Program>::desc()) {
    rules_[NodeInfo<CallExpr>::desc()] = Rule::Call;
    rules_[NodeInfo<FnDecl>::desc()] = Rule::FnDecl;
    rules_[NodeInfo<VarDeclarator>::desc()] = Rule::VarDeclarator;
    rules_[NodeInfo<FnExpr>::desc()] = Rule::FnExpr;
    rules_[NodeInfo<ExportDefaultDecl>::desc()] = Rule::ExportDefault;
    rules_[NodeInfo<ExportDefaultExpr>::desc()] = Rule::ExportDefault;
  }

  /// The plan of `t`; null when a value of it holds no expression.
  const Plan* of(const TypeDesc* t) {
    if (!reach_(t) || (t->kind != DescKind::Struct && t->kind != DescKind::Union)) return nullptr;
    auto [it, fresh] = plans_.try_emplace(t);
    if (!fresh) return it->second.get();
    it->second = std::make_unique<Plan>();
    Plan* plan = it->second.get();
    // Filled after it is registered: the schema is recursive.
    if (t->kind == DescKind::Union) {
      plan->is_union = true;
      for (uint32_t i = 0; i < t->variant_count; i++) {
        plan->variants.push_back(of(t->variants[i].payload));
      }
      if (t == NodeInfo<Expr>::desc()) {
        static_assert(static_cast<unsigned>(ExprKind::Invalid) < 64, "one bit per variant");
        for (ExprKind k : {ExprKind::JSXMember, ExprKind::JSXNamespacedName, ExprKind::JSXEmpty,
                           ExprKind::JSXElement, ExprKind::JSXFragment}) {
          plan->jsx |= uint64_t(1) << static_cast<unsigned>(k);
        }
      }
    } else {
      auto r = rules_.find(t);
      plan->rule = r == rules_.end() ? Rule::None : r->second;
      add_fields(*plan, t, 0);
    }
    return plan;
  }

 private:
  Rule rule_of(const TypeDesc* t) const {
    auto r = rules_.find(t);
    return r == rules_.end() ? Rule::None : r->second;
  }

  void add_fields(Plan& plan, const TypeDesc* t, uint32_t base) {
    for (uint32_t i = 0; i < t->field_count; i++) {
      const FieldDesc& f = t->fields[i];
      if (!reach_(f.type)) continue;
      const TypeDesc* ft = f.type;
      bool is_union = ft->kind == DescKind::Union;
      uint32_t at = base + f.offset;
      switch (f.storage) {
        case Storage::VAL:
          if (is_union) {
            plan.children.push_back({at, 0, Hold::Union, false, of(ft)});
          } else if (rule_of(ft) == Rule::None) {
            // An inline struct that no rule looks at: its children are its owner's.
            add_fields(plan, ft, at);
          } else {
            plan.children.push_back({at, 0, Hold::Inline, false, of(ft)});
          }
          break;
        case Storage::BOX:
        case Storage::OPT:
          plan.children.push_back({at, 0, is_union ? Hold::Union : Hold::Ptr, false, of(ft)});
          break;
        case Storage::LIST:
        case Storage::OPT_LIST:
          // An absent optional list is an empty one.
          plan.children.push_back(
              {at, ft->size, is_union ? Hold::Union : Hold::Inline, true, of(ft)});
          break;
        case Storage::LIST_OPT:
          plan.children.push_back({at, is_union ? ft->size : uint32_t(sizeof(void*)),
                                   is_union ? Hold::Union : Hold::Ptr, true, of(ft)});
          break;
      }
    }
  }

  Reach reach_;
  std::unordered_map<const TypeDesc*, Rule> rules_;
  std::unordered_map<const TypeDesc*, std::unique_ptr<Plan>> plans_;
};

struct Roots {
  const Plan* program;
  const Plan* stmt;
  const Plan* module_decl;
};

const Roots& roots() {
  static Plans* plans = new Plans();  // never released: the walks of every thread read them
  static const Roots r = {plans->of(NodeInfo<Program>::desc()), plans->of(NodeInfo<Stmt>::desc()),
                          plans->of(NodeInfo<ModuleDecl>::desc())};
  return r;
}

const void* read_ptr(const char* at) {
  const void* p;
  std::memcpy(&p, at, sizeof p);
  return p;
}

class Walker {
 public:
  explicit Walker(CheckVisitor& v) : v_(v) {}
  ~Walker() {
    if (items_ != inline_items_) std::free(items_);
  }
  Walker(const Walker&) = delete;
  Walker& operator=(const Walker&) = delete;

  // Walks the value of `plan`'s type at `at` (a union value or a struct in place).
  //
  // The children of a node come off the stack last first. The order changes no answer, and the
  // parser allocates a node after its children and a later child after an earlier one, so the
  // walk goes down through the arena, from the memory written last, instead of jumping back
  // and forth. The child found last is walked at once rather than pushed and popped again.
  void run(const Plan* plan, const void* at) {
    if (v_.found || plan == nullptr) return;
    const char* p = static_cast<const char*>(at);
    if (!take(plan->is_union ? Hold::Union : Hold::Inline, plan, p)) return;
    for (;;) {
      if (next_plan_ == nullptr) {
        if (size_ == 0) return;
        Item& top = items_[size_ - 1];
        if (top.count != 0) {
          // the next element of a list
          const Child* c = static_cast<const Child*>(top.what);
          const char* elem = top.at + size_t(--top.count) * c->stride;
          if (top.count == 0) size_--;
          if (!take(c->hold, c->plan, elem)) return;
          continue;
        }
        size_--;
        if (top.what == nullptr) {
          v_.in_component = top.index != 0;
          continue;
        }
        next_plan_ = static_cast<const Plan*>(top.what);
        next_at_ = top.at;
      }
      const Plan* node = next_plan_;
      next_plan_ = nullptr;
      if (!enter(node, next_at_)) return;
    }
  }

 private:
  // A node to walk (`what` its plan, count 0), a list whose first `count` elements are still to
  // walk (`what` its Child), or the flag to put back once a rule's node is done (`what` null,
  // count 0, the flag in `index`).
  struct Item {
    const void* what;
    const char* at;
    uint32_t index;
    uint32_t count;
  };

  void push(const void* what, const char* at, uint32_t index, uint32_t count) {
    if (size_ == capacity_) grow();
    items_[size_++] = {what, at, index, count};
  }

  void grow() {
    size_t cap = capacity_ * 2;
    void* p = items_ == inline_items_ ? std::malloc(cap * sizeof(Item))
                                      : std::realloc(items_, cap * sizeof(Item));
    if (p == nullptr) panic("out of memory");
    if (items_ == inline_items_) std::memcpy(p, inline_items_, sizeof inline_items_);
    items_ = static_cast<Item*>(p);
    capacity_ = cap;
  }

  // The value held at `at` as `hold` says. False once the answer is known.
  bool take(Hold hold, const Plan* plan, const char* at) {
    switch (hold) {
      case Hold::Union:
        return take_union(plan, at);
      case Hold::Ptr:
        if (const void* p = read_ptr(at)) take_node(plan, static_cast<const char*>(p));
        return true;
      case Hold::Inline:
        take_node(plan, at);
        return true;
    }
    return true;
  }

  // The step at every expression position: JSX inside a component or hook is the answer. The
  // flag now is the one the value will be walked with, as everything pushed later is finished
  // (and any flag it changed put back) before the value is reached.
  bool take_union(const Plan* plan, const char* at) {
    for (;;) {
      const void* payload = read_ptr(at);
      if (payload == nullptr) return true;
      uint8_t kind = static_cast<const uint8_t*>(static_cast<const void*>(at))[sizeof(void*)];
      if (v_.in_component && ((plan->jsx >> (kind & 63)) & 1) != 0) {
        v_.found = true;
        return false;
      }
      const Plan* p = plan->variants[kind];
      if (p == nullptr) return true;
      if (!p->is_union) {
        take_node(p, static_cast<const char*>(payload));
        return true;
      }
      plan = p;
      at = static_cast<const char*>(payload);
    }
  }

  // The node becomes the next one to walk; the one that was next goes onto the stack. The walk
  // waits mostly on reading nodes back, so each is fetched as soon as its address is known.
  void take_node(const Plan* plan, const char* at) {
    __builtin_prefetch(at);
    if (next_plan_ != nullptr) push(next_plan_, next_at_, 0, 0);
    next_plan_ = plan;
    next_at_ = at;
  }

  // Applies the node's rule, then takes its children in field order. False once the answer is
  // known.
  bool enter(const Plan* plan, const char* base) {
    if (plan->rule != Rule::None && !apply_rule(plan->rule, base)) return false;
    for (const Child& c : plan->children) {
      const char* at = base + c.offset;
      if (c.list) {
        uint32_t size;
        std::memcpy(&size, at + offsetof(ListRep, size), sizeof size);
        if (size == 0) continue;
        // Pushed above the node taken before it, which is walked after the list, as pushed.
        if (next_plan_ != nullptr) {
          push(next_plan_, next_at_, 0, 0);
          next_plan_ = nullptr;
        }
        // the last element comes first
        const char* data = static_cast<const char*>(read_ptr(at));
        __builtin_prefetch(data + size_t(size - 1) * c.stride);
        push(&c, data, 0, size);
      } else if (!take(c.hold, c.plan, at)) {
        return false;
      }
    }
    return true;
  }

  // The nodes that decide whether the code below them belongs to a component or hook, and the
  // hook call. A changed flag is put back once the node's children are walked.
  bool apply_rule(Rule rule, const char* node) {
    bool flag = v_.in_component;
    switch (rule) {
      case Rule::None:
        return true;
      case Rule::Call: {
        // useX(...) with a plain identifier callee; member, optional, new and tagged forms don't
        // count
        if (v_.in_component && is_hook_call(*reinterpret_cast<const CallExpr*>(node))) {
          v_.found = true;
          return false;
        }
        return true;
      }
      case Rule::FnDecl:
        flag = is_component_or_hook_name(reinterpret_cast<const FnDecl*>(node)->ident.sym);
        break;
      case Rule::VarDeclarator: {
        // const App = () => ..., const useX = function () {...}: the binding's name decides; any
        // other initial value (a wrapper call, parentheses, an assertion) changes nothing
        const auto* d = reinterpret_cast<const VarDeclarator*>(node);
        if (d->init.is_none() ||
            (d->init.kind != ExprKind::Fn && d->init.kind != ExprKind::Arrow)) {
          return true;
        }
        const BindingIdent* id = d->name.as_Ident();
        flag = id != nullptr && is_component_or_hook_name(id->id.sym);
        break;
      }
      case Rule::FnExpr: {
        // a named function expression can only add to the flag
        const Ident* id = reinterpret_cast<const FnExpr*>(node)->ident;
        if (id == nullptr || !is_component_or_hook_name(id->sym)) return true;
        flag = true;
        break;
      }
      case Rule::ExportDefault:
        flag = true;
        break;
    }
    if (flag == v_.in_component) return true;
    push(nullptr, nullptr, v_.in_component ? 1 : 0, 0);
    v_.in_component = flag;
    return true;
  }

  CheckVisitor& v_;
  // The node to walk next, taken last; null when the next item comes from the stack.
  const Plan* next_plan_ = nullptr;
  const char* next_at_ = nullptr;
  static constexpr size_t kInlineItems = 256;
  Item inline_items_[kInlineItems];
  Item* items_ = inline_items_;
  size_t size_ = 0;
  size_t capacity_ = kInlineItems;
};

}  // namespace

void walk_stmt(CheckVisitor& v, const Stmt& stmt) { Walker(v).run(roots().stmt, &stmt); }

void walk_module_decl(CheckVisitor& v, const ModuleDecl& decl) {
  Walker(v).run(roots().module_decl, &decl);
}

void walk_program(CheckVisitor& v, const Program& program) {
  // One walker for the whole program; the items are walked in order and the walk ends as soon
  // as the answer is known.
  Walker(v).run(roots().program, &program);
}

}  // namespace quern
