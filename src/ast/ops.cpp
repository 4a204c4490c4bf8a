/*
 * Walks any node value through its type descriptor, either appending its debug text to a string or
 * giving it its own copies of everything it points to. Both walks read fields as raw memory, using
 * the offsets, sizes and storage kinds in the descriptors, so those must match the real layouts
 * exactly. The renderer keeps a stack of half-written constructs and resumes the top one until
 * none is left. The copier keeps a stack of values that still point into the original tree, and
 * each one it fixes may add its children.
 */
#include "ast/ops.h"

#include <cstring>
#include <vector>

#include "common/assert.h"
#include "common/debug_fmt.h"

namespace quern {

namespace {

// Bytes are copied out with memcpy because the slot is really declared as a pointer to some node
// type, not as void*.
const char* byte_ptr(const void* p, size_t offset = 0) {
  return static_cast<const char*>(p) + offset;
}

void* read_ptr(const void* at) {
  void* p;
  std::memcpy(&p, at, sizeof p);
  return p;
}

void write_ptr(void* at, void* p) { std::memcpy(at, &p, sizeof p); }

// The tag is the byte right after the pointer, at offset 8 where pointers take 8 bytes.
UnionRep read_union(const void* at) {
  return UnionRep{read_ptr(at), static_cast<const uint8_t*>(at)[sizeof(void*)]};
}

ListRep read_list(const void* at) {
  ListRep l;
  l.data = read_ptr(at);
  std::memcpy(&l.size, byte_ptr(at, offsetof(ListRep, size)), sizeof l.size);
  return l;
}

bool opt_list_present(const void* at) {
  return *reinterpret_cast<const bool*>(byte_ptr(at, offsetof(OptListRep, present)));
}

// The storage of a list's elements, and their stride.
Storage element_storage(Storage list) {
  return list == Storage::LIST_OPT ? Storage::OPT : Storage::VAL;
}

// A list of optional structs stores one pointer per element, so the struct's own size would step
// too far. Optional unions are stored as whole union values, null when absent, and keep the type's
// size.
size_t element_stride(const TypeDesc* type, Storage list) {
  if (list == Storage::LIST_OPT && type->kind == DescKind::Struct) return sizeof(void*);
  return type->size;
}

// Whether a value of this type can own anything (of the leaves and enums, only a big integer's
// digits, which a copy duplicates).
bool owns_memory(const TypeDesc* type) {
  return type->kind == DescKind::Struct || type->kind == DescKind::Union ||
         (type->kind == DescKind::Leaf && type->leaf == LeafKind::BigInt);
}

// ---- Rendering --------------------------------------------------------------------------------

class Renderer {
 public:
  explicit Renderer(std::string& out) : out_(out) {}

  // A leaf or enum is written in full by begin and leaves the stack empty, so the loop then has
  // nothing to do.
  void run(const TypeDesc* type, Storage storage, const void* value) {
    begin(type, storage, value);
    while (!stack_.empty()) step();
  }

 private:
  // A Close frame stands for a pending ")" and lies beneath the frames of what it encloses, so it
  // is reached only once they are finished.
  enum class FrameKind : uint8_t { Struct, List, Close };
  struct Frame {
    const TypeDesc* type;
    const char* base;  // struct: the struct; list: the first element
    uint32_t index;
    uint32_t count;
    FrameKind kind;
    // Used by list frames only, where it holds the storage of the list itself, LIST or LIST_OPT,
    // from which the stride and the element's storage are worked out.
    Storage elem_storage;
  };

  void step() {
    Frame& f = stack_.back();
    switch (f.kind) {
      case FrameKind::Close:
        out_ += ')';
        stack_.pop_back();
        return;
      case FrameKind::Struct: {
        // A struct without fields comes out as its name and "{  }" with two spaces, one from the
        // opening text and one from here.
        if (f.index == f.count) {
          out_ += " }";
          stack_.pop_back();
          return;
        }
        const FieldDesc& field = f.type->fields[f.index];
        // The index moves on before begin is called, since begin can push a frame, reallocate the
        // stack and leave f dangling.
        if (f.index++ > 0) out_ += ", ";
        out_ += field.name;
        out_ += ": ";
        begin(field.type, field.storage, f.base + field.offset);  // may invalidate f
        return;
      }
      case FrameKind::List: {
        if (f.index == f.count) {
          out_ += ']';
          stack_.pop_back();
          return;
        }
        if (f.index > 0) out_ += ", ";
        const char* elem = f.base + size_t(f.index++) * element_stride(f.type, f.elem_storage);
        begin(f.type, f.elem_storage == Storage::LIST_OPT ? Storage::OPT : Storage::VAL, elem);
        return;
      }
    }
  }

  void some() {
    out_ += "Some(";
    // Pushed before the content is begun. For Some([1, 2]) the list frame lands above this one,
    // writes its elements and "]", and only then is the ")" written.
    stack_.push_back({nullptr, nullptr, 0, 0, FrameKind::Close, Storage::VAL});
  }

  void begin(const TypeDesc* type, Storage storage, const void* value) {
    switch (storage) {
      case Storage::VAL:
        return begin_plain(type, value);
      case Storage::BOX: {
        const void* inner = read_ptr(value);
        QN_ASSERT(inner != nullptr, "rendering an owned field that was never set");
        return begin_plain(type, inner);
      }
      // Absence is encoded in three ways: a null struct pointer, a union with a null payload
      // pointer, or a cleared flag beside a leaf or enum. In the last two cases the value itself
      // lies at this same address, so inner is simply value.
      case Storage::OPT: {
        const void* inner = nullptr;
        if (type->kind == DescKind::Struct) {
          inner = read_ptr(value);
        } else if (type->kind == DescKind::Union) {
          if (read_ptr(value) != nullptr) inner = value;
        } else if (*reinterpret_cast<const bool*>(byte_ptr(value, type->opt_flag_offset))) {
          inner = value;
        }
        if (inner == nullptr) {
          out_ += "None";
          return;
        }
        some();
        return begin_plain(type, inner);
      }
      // The list is the first member of the optional list, so the same address serves read_list.
      // An absent list gives None, a present but empty one Some([]).
      case Storage::OPT_LIST:
        if (!opt_list_present(value)) {
          out_ += "None";
          return;
        }
        some();
        return begin_list(type, Storage::LIST, read_list(value));
      case Storage::LIST:
      case Storage::LIST_OPT:
        return begin_list(type, storage, read_list(value));
    }
  }

  void begin_list(const TypeDesc* type, Storage storage, ListRep list) {
    out_ += '[';
    stack_.push_back(
        {type, static_cast<const char*>(list.data), 0, list.size, FrameKind::List, storage});
  }

  void begin_plain(const TypeDesc* type, const void* value) {
    switch (type->kind) {
      case DescKind::Leaf:
        return leaf(type->leaf, value);
      case DescKind::TextEnum:
        out_ += '"';
        out_ += type->texts[*static_cast<const uint8_t*>(value)];
        out_ += '"';
        return;
      case DescKind::UnitEnum:
        out_ += type->texts[*static_cast<const uint8_t*>(value)];
        return;
      case DescKind::Struct:
        out_ += type->name;
        out_ += " { ";
        stack_.push_back({type, static_cast<const char*>(value), 0, type->field_count,
                          FrameKind::Struct, Storage::VAL});
        return;
      case DescKind::Union: {
        UnionRep u = read_union(value);
        // The tag is checked before it indexes the variant table, and an absent union must have
        // been turned into None by the OPT case before reaching here.
        QN_ASSERT(u.ptr != nullptr && u.kind < type->variant_count, "rendering an empty union");
        const VariantDesc& v = type->variants[u.kind];
        out_ += v.name;
        out_ += '(';
        stack_.push_back({nullptr, nullptr, 0, 0, FrameKind::Close, Storage::VAL});
        return begin_plain(v.payload, u.ptr);
      }
    }
  }

  void leaf(LeafKind kind, const void* value) {
    switch (kind) {
      case LeafKind::Span:
        return span_debug_fmt(*static_cast<const Span*>(value), out_);
      case LeafKind::ContextMark:
        return ctxt_debug_fmt(*static_cast<const ContextMark*>(value), out_);
      case LeafKind::Atom:
        return debug_str(static_cast<const Atom*>(value)->view(), out_);
      case LeafKind::LiteralAtom:
        return debug_literal(static_cast<const LiteralAtom*>(value)->view(), out_);
      case LeafKind::Bool:
        return debug_bool(*static_cast<const bool*>(value), out_);
      case LeafKind::F64:
        return debug_f64(*static_cast<const double*>(value), out_);
      case LeafKind::BigInt:
        return static_cast<const BigIntValue*>(value)->write_decimal(out_);
      case LeafKind::None:
        break;
    }
    QN_UNREACHABLE("rendering a leaf of no kind");
  }

  std::string& out_;
  std::vector<Frame> stack_;
};

// ---- Deep copy --------------------------------------------------------------------------------

// Each task fixes up one value inside the copy: whatever it points to is copied into the arena
// and the pointer replaced; the children of the copied memory become new tasks. The order in
// which tasks run does not matter, so a plain stack serves.
class Copier {
 public:
  explicit Copier(Arena& arena) : arena_(arena) {}

  void run(const TypeDesc* type, Storage storage, void* value) {
    push(type, storage, value);
    while (!tasks_.empty()) {
      Task t = tasks_.back();
      tasks_.pop_back();
      fix(t);
    }
  }

 private:
  struct Task {
    const TypeDesc* type;
    void* value;
    Storage storage;
  };

  // Values that own nothing are dropped here, as the byte copy already completed them. Lists are
  // kept whatever their elements, because even a list of atoms has an array of its own to
  // duplicate.
  void push(const TypeDesc* type, Storage storage, void* value) {
    if (owns_memory(type) || storage == Storage::LIST || storage == Storage::LIST_OPT ||
        storage == Storage::OPT_LIST) {
      tasks_.push_back({type, value, storage});
    }
  }

  void* clone(const void* from, size_t size) {
    // Descriptors record a size but no alignment, so the strictest standard alignment is requested
    // for every block.
    void* to = arena_.alloc(size, alignof(std::max_align_t));
    std::memcpy(to, from, size);
    return to;
  }

  void fix(const Task& t) {
    switch (t.storage) {
      case Storage::VAL:
        return fix_plain(t.type, t.value);
      case Storage::BOX:
      case Storage::OPT:
        if (t.type->kind == DescKind::Struct) {
          const void* old = read_ptr(t.value);
          if (old == nullptr) return;  // an absent optional
          void* copy = clone(old, t.type->size);
          // The slot is redirected first, then the new struct's fields are queued, so later tasks
          // write into the copy and leave the original untouched.
          write_ptr(t.value, copy);
          return fix_plain(t.type, copy);
        }
        if (t.type->kind == DescKind::Union && read_ptr(t.value) == nullptr) return;
        // Unions and leaves lie inline in the slot, so there is no outer block to clone, only what
        // they point to.
        return fix_plain(t.type, t.value);
      case Storage::OPT_LIST:
        if (!opt_list_present(t.value)) return;
        return fix_list(t.type, Storage::LIST, t.value);
      case Storage::LIST:
      case Storage::LIST_OPT:
        return fix_list(t.type, t.storage, t.value);
    }
  }

  void fix_list(const TypeDesc* type, Storage storage, void* value) {
    ListRep list = read_list(value);
    // With no elements there is nothing to duplicate, and the data pointer stays as it was.
    if (list.size == 0) return;
    size_t stride = element_stride(type, storage);
    // Three optional structs with 8-byte pointers take 24 bytes here; the structs themselves are
    // cloned later, one task per element.
    char* copy = static_cast<char*>(clone(list.data, stride * list.size));
    write_ptr(value, copy);
    Storage elem = element_storage(storage);
    // Elements that own nothing were finished by the single block copy above.
    if (!owns_memory(type)) return;
    for (uint32_t i = 0; i < list.size; i++) push(type, elem, copy + size_t(i) * stride);
  }

  // Expects value to lie in copied memory already. Fields and payloads are queued instead of
  // handled by recursion, which keeps the call depth constant however deep the tree is.
  void fix_plain(const TypeDesc* type, void* value) {
    if (type->kind == DescKind::Struct) {
      for (uint32_t i = 0; i < type->field_count; i++) {
        const FieldDesc& f = type->fields[i];
        push(f.type, f.storage, static_cast<char*>(value) + f.offset);
      }
      return;
    }
    if (type->kind == DescKind::Union) {
      UnionRep u = read_union(value);
      if (u.ptr == nullptr) return;
      const TypeDesc* payload = type->variants[u.kind].payload;
      // Only the payload of the current variant is cloned, at that variant's size; the tag beside
      // the pointer is already right.
      void* copy = clone(u.ptr, payload->size);
      write_ptr(value, copy);
      push(payload, Storage::VAL, copy);
      return;
    }
    if (type->kind == DescKind::Leaf && type->leaf == LeafKind::BigInt) {
      // The copy owns its own integer, so it outlives whatever held the original's digits.
      auto* big = static_cast<BigIntValue*>(value);
      if (big->size > 0) big->digits = static_cast<const char*>(clone(big->digits, big->size));
    }
    // Other leaves and enums own nothing; atoms are immutable and shared.
  }

  Arena& arena_;
  std::vector<Task> tasks_;
};

}  // namespace

void render_value(const TypeDesc* type, Storage storage, const void* value, std::string& out) {
  Renderer(out).run(type, storage, value);
}

// The slots reachable from value are overwritten, so passing an original node would redirect that
// node. No record is kept of visited nodes: one reached through two pointers becomes two copies,
// and the input must be free of cycles for the walk to end.
void deep_copy_in_place(Arena& arena, const TypeDesc* type, Storage storage, void* value) {
  Copier(arena).run(type, storage, value);
}

}  // namespace quern
