// The component-and-hook walk: a complete depth-first traversal of the program, driven by the
// node schema's descriptors with an explicit stack (so a tree as deep as the parser allows is
// safe), with the few rules of the check applied where their nodes are met.

#include <cstring>
#include <unordered_map>
#include <vector>

#include "check/check.h"
#include "common/utf8.h"

namespace quern {

bool is_component_or_hook_name(Atom name) {
  std::string_view s = name.view();
  if (s.size() >= 3 && s.compare(0, 3, "use") == 0) return true;
  if (s.empty()) return false;
  // A non-ASCII first character is never an ASCII capital; its lead byte is >= 0x80.
  return s[0] >= 'A' && s[0] <= 'Z';
}

namespace {

const void* read_ptr(const void* at) {
  const void* p;
  std::memcpy(&p, at, sizeof p);
  return p;
}

UnionRep read_union(const void* at) {
  UnionRep u;
  std::memcpy(&u.ptr, at, sizeof u.ptr);
  u.kind = static_cast<const uint8_t*>(at)[sizeof(void*)];
  return u;
}

ListRep read_list(const void* at) {
  ListRep l;
  std::memcpy(&l.data, at, sizeof l.data);
  std::memcpy(&l.size, static_cast<const char*>(at) + offsetof(ListRep, size), sizeof l.size);
  return l;
}

// Whether a value of each type can hold an expression anywhere below it: only those are walked.
class Reach {
 public:
  Reach() {
    std::vector<const TypeDesc*> all;
    collect(NodeInfo<Program>::desc(), all);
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

const Reach& reach() {
  static const Reach r;
  return r;
}

class Walker {
 public:
  explicit Walker(CheckVisitor& v) : v_(v), reach_(reach()) {}

  template <class T>
  void run(const T& value) {
    if (v_.found) return;
    visit(NodeInfo<T>::desc(), Storage::VAL, &value);
    while (!stack_.empty() && !v_.found) step();
    stack_.clear();
  }

 private:
  enum class Kind : uint8_t { Struct, List, Restore };
  struct Frame {
    const TypeDesc* type;
    const char* base;
    uint32_t index;
    uint32_t count;
    Kind kind;
    Storage elem_storage;  // lists: how the elements are held
    bool saved;            // restore frames: the flag to put back
  };

  void step() {
    Frame& f = stack_.back();
    switch (f.kind) {
      case Kind::Restore:
        v_.in_component = f.saved;
        stack_.pop_back();
        return;
      case Kind::Struct: {
        if (f.index == f.count) {
          stack_.pop_back();
          return;
        }
        const FieldDesc& field = f.type->fields[f.index++];
        if (reach_(field.type)) visit(field.type, field.storage, f.base + field.offset);
        return;
      }
      case Kind::List: {
        if (f.index == f.count) {
          stack_.pop_back();
          return;
        }
        bool ptrs = f.elem_storage == Storage::LIST_OPT && f.type->kind == DescKind::Struct;
        size_t stride = ptrs ? sizeof(void*) : f.type->size;
        const char* elem = f.base + size_t(f.index++) * stride;
        visit(f.type, f.elem_storage == Storage::LIST_OPT ? Storage::OPT : Storage::VAL, elem);
        return;
      }
    }
  }

  void visit(const TypeDesc* type, Storage storage, const void* value) {
    switch (storage) {
      case Storage::VAL:
        return visit_plain(type, value);
      case Storage::BOX:
        return visit_plain(type, read_ptr(value));
      case Storage::OPT:
        if (type->kind == DescKind::Struct) {
          if (const void* p = read_ptr(value)) visit_plain(type, p);
        } else if (type->kind == DescKind::Union) {
          if (read_ptr(value) != nullptr) visit_plain(type, value);
        }
        return;
      case Storage::OPT_LIST:
      case Storage::LIST:
      case Storage::LIST_OPT: {
        ListRep l = read_list(value);
        if (l.size == 0) return;
        Storage elems = storage == Storage::LIST_OPT ? Storage::LIST_OPT : Storage::VAL;
        stack_.push_back(
            {type, static_cast<const char*>(l.data), 0, l.size, Kind::List, elems, false});
        return;
      }
    }
  }

  void visit_plain(const TypeDesc* type, const void* value) {
    if (type->kind == DescKind::Union) {
      UnionRep u = read_union(value);
      if (u.ptr == nullptr) return;
      if (type == NodeInfo<Expr>::desc() && !expr_step(static_cast<ExprKind>(u.kind))) return;
      const TypeDesc* payload = type->variants[u.kind].payload;
      if (reach_(payload)) visit_plain(payload, u.ptr);
      return;
    }
    if (type->kind != DescKind::Struct) return;
    enter_struct(type, value);
    stack_.push_back({type, static_cast<const char*>(value), 0, type->field_count, Kind::Struct,
                      Storage::VAL, false});
  }

  // The step at every expression position: JSX inside a component or hook is the answer.
  // False when the expression's children need no walk.
  bool expr_step(ExprKind kind) {
    switch (kind) {
      case ExprKind::JSXMember:
      case ExprKind::JSXNamespacedName:
      case ExprKind::JSXEmpty:
      case ExprKind::JSXElement:
      case ExprKind::JSXFragment:
        if (v_.in_component) {
          v_.found = true;
          return false;
        }
        return true;
      default:
        return true;
    }
  }

  // The nodes that decide whether the code below them belongs to a component or hook, and the
  // hook call. A changed flag is put back once the node's fields are walked.
  void enter_struct(const TypeDesc* type, const void* value) {
    bool flag = v_.in_component;
    if (type == NodeInfo<CallExpr>::desc()) {
      // useX(...) with a plain identifier callee; member, optional, new and tagged forms don't
      // count
      const auto* call = static_cast<const CallExpr*>(value);
      if (v_.in_component) {
        if (const Expr* callee = call->callee.as_Expr()) {
          if (const Ident* id = callee->as_Ident()) {
            std::string_view s = id->sym.view();
            if (s.size() >= 3 && s.compare(0, 3, "use") == 0) v_.found = true;
          }
        }
      }
      return;
    }
    if (type == NodeInfo<FnDecl>::desc()) {
      flag = is_component_or_hook_name(static_cast<const FnDecl*>(value)->ident.sym);
    } else if (type == NodeInfo<VarDeclarator>::desc()) {
      // const App = () => ..., const useX = function () {...}: the binding's name decides; any
      // other initial value (a wrapper call, parentheses, an assertion) changes nothing
      const auto* d = static_cast<const VarDeclarator*>(value);
      if (d->init.is_none() || (d->init.kind != ExprKind::Fn && d->init.kind != ExprKind::Arrow)) {
        return;
      }
      const BindingIdent* id = d->name.as_Ident();
      flag = id != nullptr && is_component_or_hook_name(id->id.sym);
    } else if (type == NodeInfo<FnExpr>::desc()) {
      // a named function expression can only add to the flag
      const Ident* id = static_cast<const FnExpr*>(value)->ident;
      if (id == nullptr || !is_component_or_hook_name(id->sym)) return;
      flag = true;
    } else if (type == NodeInfo<ExportDefaultDecl>::desc() ||
               type == NodeInfo<ExportDefaultExpr>::desc()) {
      flag = true;
    } else {
      return;
    }
    if (flag == v_.in_component) return;
    stack_.push_back({nullptr, nullptr, 0, 0, Kind::Restore, Storage::VAL, v_.in_component});
    v_.in_component = flag;
  }

  CheckVisitor& v_;
  const Reach& reach_;
  std::vector<Frame> stack_;
};

}  // namespace

void walk_stmt(CheckVisitor& v, const Stmt& stmt) { Walker(v).run(stmt); }

void walk_module_decl(CheckVisitor& v, const ModuleDecl& decl) { Walker(v).run(decl); }

void walk_program(CheckVisitor& v, const Program& program) {
  // One walker for the whole program; the items are walked in order and the walk ends as soon
  // as the answer is known.
  Walker(v).run(program);
}

}  // namespace quern
