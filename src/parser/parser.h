#pragma once

// The parser: one record that begins with the lexer, shared by every grammar area. The member
// functions are declared by area in parser/members/*.inc (included into the class below) and
// defined in the area's own .cpp files:
//
//   core       token buffer, errors, context, checkpoints, guards   token_buffer.cpp,
//   checkpoint.cpp expr       sequence, assignment, binary, unary, lhs, member/call chains,
//   literals, templates paren      parenthesised forms and arrows, expressions as patterns, JSX
//   object     array and object literals, binding patterns, parameters, identifiers
//   stmt       program body, statements, blocks, control flow, variables and for heads
//   module     imports, exports, decorators, import-equals declarations
//   class_fn   functions, classes, class members, accessors, constructors
//   ts_type    types, annotations, type parameters and arguments, generic async arrows
//   ts_decl    enums, interfaces, aliases, namespaces, `declare`, type members and signatures
//
// Conventions of every area:
// - A production returns Result<T>: its node, or the fatal Error that ends the parse
//   (QN_TRY passes it on). Recoverable errors are recorded with emit_error/record_error.
// - Union values (Expr, Pat, Stmt, Decl, TsType, ...) are returned by value; the small leaf
//   structs held by value in the tree (Ident, IdentName, BindingIdent, PrivateName, Str, ...)
//   likewise; every other struct is returned as a pointer into the arena (alloc()).
// - "None" of an optional result is a null pointer, a union value with is_none(), or
//   std::nullopt where neither exists.
// - Context bits change only through ctx_scope() (restored when the scope ends), the
//   speculation guards, set_ctx_flags and enter_module_mode.
// - Lists are built with ListBuilder<T> (a stack of scratch memory shared by all lists, used
//   strictly last-in first-out) and frozen into the arena with finish().

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "ast/ast.h"
#include "ast/node_ops.h"
#include "ast/ops.h"
#include "common/arena.h"
#include "common/assert.h"
#include "lexer/lexer.h"
#include "parser/parse.h"
#include "parser/result_pack.h"

namespace quern {

class Parser;

/// expr_span without the call for the expressions the grammar builds most, whose node begins
/// with its span; the others go through expr_span.
inline Span fast_expr_span(const Expr& e) {
  switch (e.kind) {
    case Expr::Kind::Ident:
    case Expr::Kind::Member:
    case Expr::Kind::Call:
    case Expr::Kind::Bin:
    case Expr::Kind::Unary:
    case Expr::Kind::Assign:
    case Expr::Kind::Paren:
    case Expr::Kind::Arrow:
    case Expr::Kind::OptChain:
    case Expr::Kind::This:
    case Expr::Kind::Cond:
    case Expr::Kind::Array:
    case Expr::Kind::Object:
    case Expr::Kind::New:
    case Expr::Kind::TsAs:
    case Expr::Kind::TsNonNull:
    case Expr::Kind::Tpl:
    case Expr::Kind::TaggedTpl:
      return *static_cast<const Span*>(e.ptr);
    case Expr::Kind::Lit:
      // Every literal's node begins with its span.
      return *static_cast<const Span*>(static_cast<const Lit*>(e.ptr)->ptr);
    default:
      return expr_span(e);
  }
}
static_assert(offsetof(Ident, span) == 0 && offsetof(MemberExpr, span) == 0 &&
              offsetof(CallExpr, span) == 0 && offsetof(BinExpr, span) == 0 &&
              offsetof(UnaryExpr, span) == 0 && offsetof(AssignExpr, span) == 0 &&
              offsetof(ParenExpr, span) == 0 && offsetof(ArrowExpr, span) == 0 &&
              offsetof(OptChainExpr, span) == 0 && offsetof(ThisExpr, span) == 0 &&
              offsetof(CondExpr, span) == 0 && offsetof(ArrayLit, span) == 0 &&
              offsetof(ObjectLit, span) == 0 && offsetof(NewExpr, span) == 0 &&
              offsetof(TsAsExpr, span) == 0 && offsetof(TsNonNullExpr, span) == 0 &&
              offsetof(Tpl, span) == 0 && offsetof(TaggedTpl, span) == 0 &&
              offsetof(Str, span) == 0 && offsetof(Bool, span) == 0 &&
              offsetof(Null, span) == 0 && offsetof(Number, span) == 0 &&
              offsetof(BigInt, span) == 0 && offsetof(Regex, span) == 0 &&
              offsetof(JSXText, span) == 0);
static_assert(std::is_same_v<decltype(Ident::span), Span> &&
              std::is_same_v<decltype(MemberExpr::span), Span> &&
              std::is_same_v<decltype(CallExpr::span), Span> &&
              std::is_same_v<decltype(BinExpr::span), Span> &&
              std::is_same_v<decltype(UnaryExpr::span), Span> &&
              std::is_same_v<decltype(AssignExpr::span), Span> &&
              std::is_same_v<decltype(ParenExpr::span), Span> &&
              std::is_same_v<decltype(ArrowExpr::span), Span> &&
              std::is_same_v<decltype(OptChainExpr::span), Span> &&
              std::is_same_v<decltype(ThisExpr::span), Span> &&
              std::is_same_v<decltype(CondExpr::span), Span> &&
              std::is_same_v<decltype(ArrayLit::span), Span> &&
              std::is_same_v<decltype(ObjectLit::span), Span> &&
              std::is_same_v<decltype(NewExpr::span), Span> &&
              std::is_same_v<decltype(TsAsExpr::span), Span> &&
              std::is_same_v<decltype(TsNonNullExpr::span), Span> &&
              std::is_same_v<decltype(Tpl::span), Span> &&
              std::is_same_v<decltype(TaggedTpl::span), Span> &&
              std::is_same_v<decltype(Str::span), Span> && std::is_same_v<decltype(Bool::span), Span> &&
              std::is_same_v<decltype(Null::span), Span> &&
              std::is_same_v<decltype(Number::span), Span> &&
              std::is_same_v<decltype(BigInt::span), Span> &&
              std::is_same_v<decltype(Regex::span), Span> &&
              std::is_same_v<decltype(JSXText::span), Span>);

/// The decorators of a class, member or parameter, in source order.
using Decorators = List<Decorator>;

/// The context of an expression-to-pattern conversion.
enum class PatMode : uint8_t { Binding, BindingElement, Assignment, AssignmentElement };

/// A function's optional name and its record (function declarations and expressions).
struct NamedFunction {
  Ident* ident = nullptr;
  Function* function = nullptr;
};

/// A class's optional name and its record.
struct NamedClass {
  Ident* ident = nullptr;
  Class* class_ = nullptr;
};

/// The lookahead slot: empty, or the token after the current one with its value and the lexer's
/// place before it was read (so that a rescan of the current token can forget it).
struct PeekSlot {
  bool full = false;
  Token token;
  TokenValue value;
  LexerMark before;
};

/// Everything reading tokens changes, except the error lists and the parser state: a plain value.
struct Checkpoint {
  LexerCheckpoint lexer;
  PeekSlot peeked;
  Span prev_span;
  Token current;
  /// The lexer's flags of the current token (Escaped), which a rollback must not lose.
  uint8_t token_flags = 0;
};

/// The per-function-body part of the parser state, moved aside while a nested body is parsed.
struct FunctionState {
  /// Where the current token may begin an arrow's parameters; 0 (no position) when nowhere.
  SourcePos arrow_start = 0;
  /// The statement labels in scope, innermost last.
  std::vector<Atom> labels;
  /// The start of an array or object literal -> the span of a comma right before its closer.
  std::unordered_map<SourcePos, Span> trailing_comma_spans;
};

/// The parser's own state beside the tokens.
struct ParserState : FunctionState {
  /// A top-level await or `import.meta` was seen: the program is a module. Never cleared.
  bool module_syntax_seen = false;
};

/// Identifies one kind of speculative attempt in the memo of failed attempts: each attempt site
/// declares one `static constexpr AttemptTag` and passes its address.
struct AttemptTag {
  const char* name;
};

/// A stack of scratch memory for the lists under construction; ListBuilder uses it.
class ScratchStack {
 public:
  ScratchStack() = default;
  ScratchStack(const ScratchStack&) = delete;
  ScratchStack& operator=(const ScratchStack&) = delete;
  ~ScratchStack() { std::free(data_); }

  size_t size() const { return size_; }
  std::byte* data() const { return data_; }
  /// Room for `n` more bytes at the top; may move the contents.
  std::byte* grow_by(size_t n) {
    if (size_ + n > capacity_) reserve(size_ + n);
    std::byte* p = data_ + size_;
    size_ += n;
    return p;
  }
  void truncate(size_t n) { size_ = n; }
  /// Pads the top to a multiple of 8 bytes (where a new list starts).
  void align() {
    size_ = (size_ + 7) & ~size_t(7);
    if (size_ > capacity_) reserve(size_);
  }

 private:
  void reserve(size_t n);

  std::byte* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

/// Builds one list on the parser's scratch stack. Builders nest strictly: a builder made while
/// another is open must be finished or destroyed before the outer one is pushed to again.
/// References to elements stay valid only until the next push.
template <class T>
class ListBuilder {
  static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= 8);

 public:
  explicit ListBuilder(ScratchStack& stack)
      : stack_(stack), base_(stack.size()), mark_(stack.size()) {}
  explicit ListBuilder(Parser& p);
  ListBuilder(const ListBuilder&) = delete;
  ListBuilder& operator=(const ListBuilder&) = delete;
  // Back to the size before this list and its alignment padding, so that an outer list of
  // elements whose size is no multiple of 8 goes on right after its last element. An empty
  // builder has taken nothing.
  ~ListBuilder() {
    if (size_ != 0) stack_.truncate(base_);
  }

  void push(const T& value) {
    if (size_ == 0) {
      // The list starts here, 8-aligned, above whatever the stack holds now.
      base_ = stack_.size();
      stack_.align();
      mark_ = stack_.size();
    }
    QN_ASSERT(stack_.size() == mark_ + size_ * sizeof(T), "list builders used out of order");
    std::memcpy(static_cast<void*>(stack_.grow_by(sizeof(T))), &value, sizeof(T));
    size_++;
  }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() const { return reinterpret_cast<T*>(stack_.data() + mark_); }
  T& operator[](size_t i) const { return data()[i]; }
  T& back() const { return data()[size_ - 1]; }
  void pop() {
    size_--;
    stack_.truncate(size_ == 0 ? base_ : mark_ + size_ * sizeof(T));
  }
  T* begin() const { return data(); }
  T* end() const { return data() + size_; }
  /// The elements as an arena list; the builder is empty afterwards.
  List<T> finish(Arena& arena) {
    List<T> out;
    if (size_ == 0) return out;
    out.data = arena.alloc_array<T>(size_);
    std::memcpy(static_cast<void*>(out.data), data(), size_ * sizeof(T));
    out.size = static_cast<uint32_t>(size_);
    size_ = 0;
    stack_.truncate(base_);
    return out;
  }

 private:
  ScratchStack& stack_;
  size_t base_;  // the stack's size before this list
  size_t mark_;  // where the elements start
  size_t size_ = 0;
};

/// Restores the context word when it ends (see Parser::ctx_scope).
class [[nodiscard]] CtxScope {
 public:
  CtxScope(Parser& p, ContextFlags saved) : p_(&p), saved_(saved) {}
  CtxScope(const CtxScope&) = delete;
  CtxScope& operator=(const CtxScope&) = delete;
  CtxScope(CtxScope&& o) noexcept : p_(o.p_), saved_(o.saved_) { o.p_ = nullptr; }
  inline ~CtxScope();
  /// The context word before the scope began.
  ContextFlags saved() const { return saved_; }

 private:
  Parser* p_;
  ContextFlags saved_;
};

/// A speculative attempt: takes a checkpoint and mutes errors. commit() keeps what was read
/// (errors unmuted again unless an outer attempt muted them); rollback() rewinds exactly to the
/// checkpoint; an attempt that is neither committed nor rolled back rolls back when it ends.
/// The checkpoint lives on the parser's stack of checkpoints, not in the attempt: attempts nest
/// as deep as the input, and a checkpoint in every frame would take a third of a kilobyte of
/// stack per level. Attempts end in the reverse order of their start (they are scoped).
class [[nodiscard]] Speculation {
 public:
  explicit Speculation(Parser& p);
  Speculation(const Speculation&) = delete;
  Speculation& operator=(const Speculation&) = delete;
  inline ~Speculation();
  void commit();
  void rollback();
  /// Where the attempt started (the start of the current token then).
  inline SourcePos start() const;

 private:
  Parser& p_;
  uint32_t index_;  // of the checkpoint on the parser's stack
  ContextFlags saved_ctx_;
  bool done_ = false;
};

/// A plain lookahead: reads ahead with errors recorded as usual and always rewinds when it ends.
class [[nodiscard]] Lookahead {
 public:
  explicit Lookahead(Parser& p);
  Lookahead(const Lookahead&) = delete;
  Lookahead& operator=(const Lookahead&) = delete;
  ~Lookahead();

 private:
  Parser& p_;
  uint32_t index_;  // of the checkpoint on the parser's stack
};

/// Moves the per-function state aside for a nested body and puts it back when it ends, on
/// success and failure alike. The state is swapped with a slot of the parser's stack of saved
/// states (one per nesting level, kept for reuse), so that no list or table is copied, moved
/// into a new object or freed per function.
class [[nodiscard]] FunctionStateScope {
 public:
  explicit FunctionStateScope(Parser& p);
  FunctionStateScope(const FunctionStateScope&) = delete;
  FunctionStateScope& operator=(const FunctionStateScope&) = delete;
  ~FunctionStateScope();

 private:
  Parser& p_;
};

/// Ends a production in a fatal error when the input nests deeper than the thread's stack
/// allows, or once speculation has spent its budget. Placed at the recursive entry points
/// (expression, statement, type, JSX element, pattern).
#define QN_PARSE_GUARD()                                              \
  do {                                                                \
    if (__builtin_expect(guard_tripped(), 0)) return guard_failure(); \
  } while (0)

class Parser {
 public:
  /// A parser over `file` with the given options, its first token read. `arena` holds the tree,
  /// the errors and the decoded texts, and must outlive them.
  Parser(Arena& arena, const SourceFile& file, SyntaxOptions syntax,
         TargetVersion target = TargetVersion::EsLatest);
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  // ---- The record ---------------------------------------------------------------------------

  /// The lexer, first: every lexing and parsing operation works on this one record.
  Lexer lexer;
  /// The lookahead slot.
  PeekSlot peeked;
  /// The span of the token before the current one.
  Span prev_span;
  /// The current token; its value stays in lexer.state.token_value until taken.
  Token current;
  /// Arrow start, labels, trailing commas (per function body) and module_syntax_seen.
  ParserState state;
  /// The scratch memory of the lists under construction.
  ScratchStack scratch;
  /// What the check's walk can look for, set when a node of it is built, speculatively or not,
  /// and never cleared: without either the walk could not answer true.
  ParseHints hints;

#include "parser/members/class_fn.inc"
#include "parser/members/core.inc"
#include "parser/members/expr.inc"
#include "parser/members/module.inc"
#include "parser/members/object.inc"
#include "parser/members/paren.inc"
#include "parser/members/stmt.inc"
#include "parser/members/ts_decl.inc"
#include "parser/members/ts_type.inc"

 private:
  friend class Speculation;
  friend class Lookahead;
  friend class FunctionStateScope;

  /// The checkpoints of the attempts and lookaheads in progress, outermost first.
  std::vector<Checkpoint> checkpoints_;
  /// Pushes a checkpoint of now onto checkpoints_; its index.
  uint32_t push_checkpoint();
  /// Drops the checkpoints from `index` on (the attempt that pushed it has ended).
  void pop_checkpoints(uint32_t index) {
    QN_ASSERT(index < checkpoints_.size(), "speculative attempts ended out of order");
    checkpoints_.resize(index);
  }

  /// The states of the enclosing function bodies, innermost last (see FunctionStateScope); the
  /// slots from `function_depth_` on hold left-overs of earlier bodies, emptied when reused.
  std::vector<std::unique_ptr<FunctionState>> saved_function_states_;
  size_t function_depth_ = 0;

  /// The lowest frame address at which parsing may still recurse on this thread.
  uintptr_t stack_limit_ = 0;
  /// Set once the input nested too deep or speculation ran out of budget: every guard fails.
  bool aborted_ = false;
  /// Tokens read from the lexer so far, and how many the parse may read in all: the text once,
  /// and again as often as rolled-back attempts make it (replays of memoised work read nothing).
  uint64_t tokens_read_ = 0;
  uint64_t token_budget_ = 0;
  /// Items converted to the parameters of an arrow found inside a parenthesised list, and how
  /// many the parse may convert (each conversion copies the item and may record an error).
  uint64_t conversions_ = 0;
  uint64_t conversion_budget_ = 0;
  /// Module mode was entered: no context restore may drop InModule and Strict again.
  bool module_mode_ = false;
  /// Failed attempts: (tag, position, context word) triples, open addressing; lazily allocated.
  struct FailedAttempt {
    const AttemptTag* tag;
    SourcePos pos;
    ContextFlags ctx;
  };
  std::unique_ptr<FailedAttempt[]> failed_attempts_;
  size_t failed_attempts_mask_ = 0;
  size_t failed_attempts_count_ = 0;
  void grow_failed_attempts();
};

inline CtxScope::~CtxScope() {
  if (p_ != nullptr) p_->restore_ctx(saved_);
}

inline Speculation::~Speculation() {
  if (!done_) rollback();
  p_.pop_checkpoints(index_);
}

inline SourcePos Speculation::start() const { return p_.checkpoints_[index_].current.lo; }

template <class T>
ListBuilder<T>::ListBuilder(Parser& p) : ListBuilder(p.scratch) {}

}  // namespace quern
