// Class members: the modifier prefix, static blocks, index signatures, properties and
// auto-accessors, constructors with their parameter properties, and the method, getter and
// setter builders.

#include "parser/parser.h"

namespace quern {

namespace {

// `in` and `out` are no accessibilities. They are listed so that parse_accessibility consumes them
// and reports a precise error, after which the member parses normally.
constexpr std::string_view kAccessibilityWords[] = {"public", "protected", "private", "in", "out"};
constexpr std::string_view kModifierRunWords[] = {"abstract", "readonly", "override", "static"};
constexpr std::string_view kOverrideWord[] = {"override"};
constexpr std::string_view kReadonlyWord[] = {"readonly"};

// Used together with kind_clear_bits, so that each of the two flags is either set or cleared and
// none leaks in from an enclosing function. For a sync generator this gives InGenerator and the
// other gives InAsync.
constexpr ContextFlags kind_bits(bool is_async, bool is_generator) {
  return (is_async ? ctx::InAsync : 0) | (is_generator ? ctx::InGenerator : 0);
}
// The exact complement of kind_bits over the same two flags. A new function kind flag would have
// to be added to both.
constexpr ContextFlags kind_clear_bits(bool is_async, bool is_generator) {
  return (is_async ? 0 : ctx::InAsync) | (is_generator ? 0 : ctx::InGenerator);
}

// A modifier word that may be the member's name instead.
enum class ModifierWord : uint8_t { Declare, Accessor, Static };
// None means the word really is a modifier and parsing goes on to the member behind it. Method and
// Property mean the word itself is the key.
enum class NameUse : uint8_t { None, Method, Property };

// Whether the word just consumed names the member, judged by the token after it.
NameUse name_use(const Parser& p, ModifierWord w) {
  // The word must already be consumed, because the decision rests on the token that is now current
  // and on whether a line break precedes it.
  TokenKind k = p.current.kind;
  bool ts = p.is_ts();
  bool line_break = p.current.had_line_break;
  using K = TokenKind;
  // declare() {}  static<T>() {}
  if (k == K::LParen || (k == K::LAngle && (ts || w == ModifierWord::Declare))) {
    return NameUse::Method;
  }
  // These three tokens end a property for each of the words. The switch then adds what differs,
  // mainly line breaks, end of file and the TypeScript-only tokens.
  bool ends_prop = k == K::RBrace || k == K::Semi || k == K::Eq;
  bool ts_ends_prop = k == K::Colon || k == K::Bang || k == K::Question;
  switch (w) {
    case ModifierWord::Declare:
      // declare: number  declare?  declare  followed by a line break
      ends_prop = ends_prop || ts_ends_prop || k == K::EndOfFile || line_break;
      break;
    case ModifierWord::Accessor:
      // accessor = 1  accessor;  accessor  followed by a line break
      ends_prop = ends_prop || k == K::EndOfFile || line_break || (ts && ts_ends_prop);
      break;
    case ModifierWord::Static:
      // static = 1  static;  (a line break after static does not end a property)
      ends_prop = ends_prop || (ts && ts_ends_prop);
      break;
  }
  return ends_prop ? NameUse::Property : NameUse::None;
}

// AutoAccessor holds public and private names in a single Key, whereas ordinary properties and
// methods use separate node types for the two.
Key auto_accessor_key(Parser& p, const Parser::MemberKey& key) {
  if (key.is_private) return Key::Private(p.alloc(key.private_name));
  return Key::Public(p.alloc(key.name));
}

}  // namespace

// ---- Keys and small readers --------------------------------------------------------------------

Result<Opt<Accessibility>> Parser::parse_accessibility() {
  // The word is consumed when it is found, which is why prev_span below points at it. Finding no
  // word is not an error and gives an empty result.
  std::optional<std::string_view> word = QN_TRY(parse_modifier(kAccessibilityWords, false));
  if (!word) return Opt<Accessibility>{};
  if (*word == "public") return Opt<Accessibility>::some(Accessibility::Public);
  if (*word == "protected") return Opt<Accessibility>::some(Accessibility::Protected);
  if (*word == "private") return Opt<Accessibility>::some(Accessibility::Private);
  // in x: number  (a variance word where an accessibility may stand)
  emit_error(prev_span, SyntaxError::with_atom(SyntaxErrorKind::TS1274, atoms().intern(*word)));
  // The variance word is already consumed and reported, so it is treated as if no accessibility
  // had been written. `in x: number` continues as a plain property x.
  return Opt<Accessibility>{};
}

Result<Parser::MemberKey> Parser::parse_class_member_key() {
  if (is(TokenKind::HashMark)) {
    PrivateName name = QN_TRY(parse_private_name());
    // #constructor = 1
    if (name.name == std::string_view("constructor")) {
      // Only reported: the key is returned and the member continues. is_constructor_key returns
      // false for it, so `#constructor` never takes the constructor path.
      emit_error(name.span, SyntaxErrorKind::PrivateConstructor);
    }
    // is_private tells which of the two name fields is filled. The other is left empty and must
    // not be read.
    return MemberKey{.name = {}, .private_name = name, .is_private = true};
  }
  PropName name = QN_TRY(parse_prop_name());
  return MemberKey{.name = name, .private_name = {}, .is_private = false};
}

bool Parser::is_class_property() const {
  using K = TokenKind;
  K k = current.kind;
  // Asked once the key, and in TypeScript a `?` after it, has been consumed. That is why `?` is
  // not among the tokens tested here.
  if (k == K::Eq || k == K::Semi || k == K::RBrace || k == K::EndOfFile) return true;
  if (is_ts() && (k == K::Colon || k == K::Bang)) return true;
  // A line break ends a property without a semicolon, so `x` followed by `y` on the next line
  // gives two properties.
  return current.had_line_break;
}

bool Parser::is_constructor_key(const MemberKey& key) {
  // A private name is never the constructor. Both `constructor` and `'constructor'` are, while
  // other key forms such as the computed `['constructor']` fall through to false.
  if (key.is_private) return false;
  if (const IdentName* id = key.name.as_Ident()) return id->sym == std::string_view("constructor");
  // 'constructor'() {}; a value with an unpaired surrogate is never this text
  if (const Str* s = key.name.as_Str()) return s->value.view() == "constructor";
  return false;
}

// ---- The member --------------------------------------------------------------------------------

Result<ClassMember> Parser::parse_class_member() {
  QN_PARSE_GUARD();
  // Taken before the decorators, so member spans and the errors that use start include them.
  SourcePos start = current.lo;
  Decorators decorators = QN_TRY(parse_decorators(false));

  // Builds an ordinary public key from a keyword token that was consumed as a possible modifier
  // but turned out to be the name.
  auto word_key = [&](Span span, std::string_view text) {
    return MemberKey{
        .name = PropName::Ident(alloc(IdentName{.span = span, .sym = atoms().intern(text)})),
        .private_name = {},
        .is_private = false};
  };

  // declare x: number  private declare x  declare private x
  Opt<Accessibility> accessibility;
  bool declare = false;
  Span declare_span{};
  if (is_ts()) {
    std::optional<Span> declare_word;
    // `declare` may stand on either side of the accessibility, so it is looked for twice. The
    // second look happens only if the first found nothing.
    if (is(TokenKind::DeclareKw)) declare_word = bump();
    accessibility = QN_TRY(parse_accessibility());
    if (!declare_word && is(TokenKind::DeclareKw)) declare_word = bump();
    if (declare_word) {
      Span key_span{start, declare_word->hi};
      // The decision waits until the accessibility has been read, so that `declare private x` is
      // judged by the token after `private`.
      switch (name_use(*this, ModifierWord::Declare)) {
        case NameUse::Method: {
          // declare() {}
          MethodArgs a;
          a.key = word_key(key_span, "declare");
          a.start = start;
          a.decorators = decorators;
          a.accessibility = accessibility;
          return parse_class_method(a);
        }
        case NameUse::Property: {
          // declare: number  declare?: number
          ClassPropData d;
          d.start = start;
          d.decorators = decorators;
          d.accessibility = accessibility;
          d.key = word_key(key_span, "declare");
          // The `?` has to be consumed here, because parse_class_prop expects to start at `!`,
          // `:`, `=` or the end of the property.
          d.is_optional = eat(TokenKind::Question);
          return parse_class_prop(d);
        }
        case NameUse::None:
          // A genuine modifier. The span is kept because the static block and method branches
          // reject `declare` only later, when the kind of member is known.
          declare = true;
          declare_span = key_span;
          break;
      }
    }
  }

  std::optional<Span> static_token;
  // Consumed now but judged only after the accessor check, which has to look at the token behind
  // `static`. In `static accessor = 1` the accessor branch returns first with a static property
  // named accessor.
  if (is(TokenKind::StaticKw)) static_token = bump();

  std::optional<Span> accessor_token;
  // When the syntax flag is off, the word is left alone and later read as an ordinary key.
  if (has_syntax(syntax::AccessorKeyword) && is(TokenKind::AccessorKw)) {
    Span word = bump();
    switch (name_use(*this, ModifierWord::Accessor)) {
      case NameUse::Method: {
        // accessor() {}
        MethodArgs a;
        a.key = word_key(word, "accessor");
        a.start = start;
        a.decorators = decorators;
        a.static_token = static_token;
        a.accessibility = accessibility;
        a.is_optional = is_ts() && eat(TokenKind::Question);
        return parse_class_method(a);
      }
      case NameUse::Property: {
        // accessor = 1  static accessor;
        ClassPropData d;
        d.start = start;
        d.decorators = decorators;
        d.accessibility = accessibility;
        d.key = word_key(word, "accessor");
        d.is_static = static_token.has_value();
        d.is_optional = is_ts() && eat(TokenKind::Question);
        d.declare = declare;
        return parse_class_prop(d);
      }
      case NameUse::None:
        // Remembering the token is what later makes parse_class_prop_init build an AutoAccessor
        // rather than a plain property.
        accessor_token = word;
        break;
    }
  }

  if (static_token) {
    // For `static x` the token after the word is x, so the answer is None and static remains a
    // modifier. For `static = 1` the word becomes the key and the property itself is not static.
    switch (name_use(*this, ModifierWord::Static)) {
      case NameUse::Method: {
        // static() {}
        MethodArgs a;
        a.key = word_key(*static_token, "static");
        a.start = start;
        a.decorators = decorators;
        a.accessibility = accessibility;
        return parse_class_method(a);
      }
      case NameUse::Property: {
        // static = 1  static;
        ClassPropData d;
        d.start = start;
        d.decorators = decorators;
        d.accessibility = accessibility;
        d.key = word_key(*static_token, "static");
        d.is_optional = is_ts() && eat(TokenKind::Question);
        d.declare = declare;
        d.accessor_token = accessor_token;
        return parse_class_prop(d);
      }
      case NameUse::None:
        break;
    }
  }

  // abstract readonly override static, in any order, with their ordering rules
  bool is_static = static_token.has_value();
  bool is_abstract = false;
  bool readonly = false;
  bool is_override = false;
  bool modifier_run_seen = false;
  Span last_modifier_span{};
  // JavaScript has none of these modifiers, so there words such as `readonly` stay in place and
  // are read as member names.
  if (is_ts()) {
    for (;;) {
      std::optional<std::string_view> word = QN_TRY(parse_modifier(kModifierRunWords, true));
      if (!word) break;
      Span ws = prev_span;
      modifier_run_seen = true;
      // Holds the most recent word of the run. The static block errors and the abstract
      // constructor error are placed on it.
      last_modifier_span = ws;
      auto atom = [&](std::string_view text) { return atoms().intern(text); };
      if (*word == "static") {
        // override static x
        if (is_override) {
          // The first atom is the word that has to come first, the second the one it was found
          // behind. The same order is used for each TS1029 here.
          emit_error(ws, SyntaxError::with_atoms(SyntaxErrorKind::TS1029, atom("static"),
                                                 atom("override")));
        }
        is_static = true;
      } else if (*word == "abstract") {
        // A repeated word is reported as a duplicate and not also as misplaced, so `abstract`
        // yields at most one error per occurrence. The modifier takes effect regardless.
        if (is_abstract) {
          emit_error(ws, SyntaxError::with_atom(SyntaxErrorKind::TS1030, atom("abstract")));
        } else if (is_override) {
          emit_error(ws, SyntaxError::with_atoms(SyntaxErrorKind::TS1029, atom("abstract"),
                                                 atom("override")));
        }
        is_abstract = true;
      } else if (*word == "override") {
        // The conditions form one chain, so each `override` gives at most one error. `readonly
        // override x` in a class without extends reports only the ordering, not TS4112.
        if (is_override) {
          emit_error(ws, SyntaxError::with_atom(SyntaxErrorKind::TS1030, atom("override")));
        } else if (readonly) {
          emit_error(ws, SyntaxError::with_atoms(SyntaxErrorKind::TS1029, atom("override"),
                                                 atom("readonly")));
        } else if (declare) {
          emit_error(ws, SyntaxError::with_atoms(SyntaxErrorKind::TS1243, atom("override"),
                                                 atom("declare")));
        } else if (!has_ctx(ctx::InDerivedClass)) {
          // class A { override x = 1 } without extends
          emit_error(ws, SyntaxErrorKind::TS4112);
        }
        is_override = true;
      } else {
        // readonly
        if (readonly) {
          emit_error(ws, SyntaxError::with_atom(SyntaxErrorKind::TS1030, atom("readonly")));
        } else {
          readonly = true;
        }
      }
    }
  }

  // override accessor x = 1 (accessor after the modifier run; accessor() stays a method)
  if (!accessor_token && has_syntax(syntax::AccessorKeyword) && !readonly &&
      is(TokenKind::AccessorKw) && peek_kind() != TokenKind::LParen) {
    accessor_token = bump();
  }

  // static {}
  if (is_static && is(TokenKind::LBrace)) {
    // A static block takes no modifiers. These errors do not stop the parse, and the block is
    // still read and added to the body.
    if (declare) emit_error(declare_span, SyntaxErrorKind::TS1184);
    if (accessibility.present) emit_error(current.span(), SyntaxErrorKind::TS1184);
    // The current token is `{` here, as parse_static_block requires. Passing start makes the
    // block's span include the words before it.
    return parse_static_block(start);
  }
  // abstract static {}: a static that the modifier run left in place
  if (is(TokenKind::StaticKw) && peek_kind() == TokenKind::LBrace) {
    if (modifier_run_seen) emit_error(last_modifier_span, SyntaxErrorKind::TS1184);
    if (static_token) emit_error(*static_token, SyntaxErrorKind::TS1184);
    bump();
    return parse_static_block(start);
  }

  // [key: string]: any
  if (is_ts() && !accessibility.present && !is_abstract && !is_override) {
    // A null result means this is no index signature, and a `[` is then read further down as a
    // computed key. With an accessibility, `abstract` or `override` present the attempt is skipped
    // altogether.
    TsIndexSignature* sig = QN_TRY(try_parse_index_signature(start, readonly, is_static));
    if (sig != nullptr) return ClassMember::TsIndexSignature(sig);
  }

  // Collects what the method forms share, and each branch below fills in its own key and kind.
  // `readonly` and `declare` are not carried along, so a branch that rejects them has to do so
  // itself.
  MethodArgs method;
  method.start = start;
  method.decorators = decorators;
  method.static_token = static_token;
  method.accessibility = accessibility;
  method.is_abstract = is_abstract;
  method.is_override = is_override;

  // *gen() {}
  if (is(TokenKind::Star)) {
    bump();
    method.key = QN_TRY(parse_class_member_key());
    if (readonly) emit_error(span_from(start), SyntaxErrorKind::ReadOnlyMethod);
    if (is_constructor_key(method.key)) {
      // Only reported: the member continues as a generator method and never reaches
      // parse_constructor.
      emit_error(span_from(start), SyntaxErrorKind::GeneratorConstructor);
    }
    method.is_generator = true;
    return parse_class_method(method);
  }

  MemberKey key = QN_TRY(parse_class_member_key());
  // The `?` stands between the name and what follows, as in `m?() {}` or `x?: number`, so it is
  // taken before the kind of member is decided.
  bool is_optional = is_ts() && eat(TokenKind::Question);
  method.key = key;
  method.is_optional = is_optional;

  // m() {}  m<T>() {}  constructor() {}
  if (is(TokenKind::LParen) || (is_ts() && is(TokenKind::LAngle))) {
    if (declare) emit_error(declare_span, SyntaxErrorKind::TS1031);
    // Here `readonly` ends the parse with a failure, while the generator and accessor branches
    // report it and carry on.
    if (readonly) return fail_at(span_from(start), SyntaxErrorKind::ReadOnlyMethod);
    if (is_constructor_key(key)) {
      // Handled apart from methods because constructor parameters may carry modifiers and the node
      // type differs. Both `constructor` and `'constructor'` arrive here.
      return parse_constructor(start, key, accessibility, static_token, is_optional, is_abstract,
                               is_override, last_modifier_span);
    }
    return parse_class_method(method);
  }

  // Null for private and string keys, so `#get` and `'get'` are never taken for an accessor
  // prefix. The same holds for `async` further down.
  const IdentName* key_word = key.is_private ? nullptr : key.name.as_Ident();

  // get x() {}  set x(v) {}  (get = 1, get;, and get followed by a line break and *g are
  // properties named get)
  if (key_word != nullptr &&
      (key_word->sym == std::string_view("get") || key_word->sym == std::string_view("set"))) {
    using K = TokenKind;
    K k = current.kind;
    // A line break alone does not make `get` a property: `get` on one line and `x() {}` on the
    // next is a getter named x. Only a `*` after the break ends it, because a getter cannot be a
    // generator.
    bool names_property = k == K::RBrace || k == K::Eq || k == K::Semi ||
                          (is_ts() && (k == K::Colon || k == K::Bang)) ||
                          (k == K::Star && current.had_line_break);
    if (!names_property) {
      bool is_getter = key_word->sym == std::string_view("get");
      Span word_span = key_word->span;
      // Replaces the key set earlier, which was the word `get` or `set`, with the real name.
      // word_span still points at the prefix for the errors below.
      method.key = QN_TRY(parse_class_member_key());
      if (readonly) emit_error(word_span, SyntaxErrorKind::GetterSetterCannotBeReadonly);
      if (is_constructor_key(method.key)) {
        emit_error(word_span, SyntaxErrorKind::ConstructorAccessor);
      }
      if (is_getter) return parse_class_getter(word_span, method);
      return parse_class_setter(word_span, method);
    }
  }

  // x = 1  x;  x: number  x!: number
  if (is_class_property()) {
    // Methods and accessors are ruled out by now. `async` followed by a line break also lands
    // here, since is_class_property accepts the break, and becomes a property named async.
    ClassPropData d;
    d.start = start;
    d.decorators = decorators;
    d.accessibility = accessibility;
    d.key = key;
    d.is_static = is_static;
    d.accessor_token = accessor_token;
    d.is_optional = is_optional;
    d.readonly = readonly;
    d.declare = declare;
    d.is_abstract = is_abstract;
    d.is_override = is_override;
    return parse_class_prop(d);
  }

  // async m() {}  async *m() {}  (async followed by a line break is a property)
  if (key_word != nullptr && key_word->sym == std::string_view("async") &&
      !current.had_line_break) {
    if (is_ts()) {
      // `override` belongs before `async`. It is accepted here with an error, so that the method
      // still gets its override flag.
      std::optional<std::string_view> word = QN_TRY(parse_modifier(kOverrideWord, false));
      if (word) {
        // async override m() {}
        emit_error(prev_span,
                   SyntaxError::with_atoms(SyntaxErrorKind::TS1029, atoms().intern("override"),
                                           atoms().intern("async")));
        method.is_override = true;
      }
    }
    // The star comes after `async` and before the name, so it has to be consumed before the key is
    // read.
    method.is_generator = eat(TokenKind::Star);
    method.key = QN_TRY(parse_class_member_key());
    if (is_constructor_key(method.key)) {
      // An async constructor fails outright, unlike a generator constructor, which is reported and
      // kept as a method.
      return fail_at(method.key.span(), SyntaxErrorKind::AsyncConstructor);
    }
    if (readonly) return fail_at(span_from(start), SyntaxErrorKind::ReadOnlyMethod);
    // The earlier check for `?` looked right behind the word `async`. In `async m?() {}` the mark
    // follows the real name and is found only here.
    if (!is_optional) method.is_optional = is_ts() && eat(TokenKind::Question);
    method.is_async = true;
    return parse_class_method(method);
  }

  // Reached when the key is followed by something that starts no known member, such as `x y` on
  // one line.
  return fail_unexpected("* for generator, private key, identifier or async");
}

Result<ClassMember> Parser::parse_static_block(SourcePos start) {
  // The current token must be `{`, with `static` already consumed. The context flags apply to the
  // block's statements only and are restored before the node is built.
  BlockStmt* body;
  {
    CtxScope scope =
        ctx_scope(ctx::UsingAllowedHere | ctx::InFieldInitializer | ctx::InClassStaticBlock);
    body = QN_TRY(parse_block(false));
  }
  return ClassMember::StaticBlock(alloc(StaticBlock{.span = span_from(start), .body = body}));
}

// ---- Properties and auto-accessors -------------------------------------------------------------

Result<ClassMember> Parser::parse_class_prop(ClassPropData d) {
  // 'constructor' = 1
  if (is_constructor_key(d.key)) {
    // Fails before anything after the key is read. `#constructor` passes this test, as
    // parse_class_member_key has already reported it.
    return fail_at(d.key.span(), SyntaxErrorKind::PropertyNamedConstructor);
  }
  if (d.key.is_private) {
    Span ks = d.key.span();
    // Checked separately, so `declare abstract #x` gives two errors. An accessibility on a private
    // name is reported later, in parse_class_prop_init.
    if (d.declare) {
      emit_error(ks, SyntaxError::with_atom(SyntaxErrorKind::PrivateNameModifier,
                                            atoms().intern("declare")));
    }
    if (d.is_abstract) {
      emit_error(ks, SyntaxError::with_atom(SyntaxErrorKind::PrivateNameModifier,
                                            atoms().intern("abstract")));
    }
  }
  // x!: number
  if (is_ts() && !d.is_optional && is(TokenKind::Bang)) {
    bump();
    // The mark counts only in TypeScript and only when no `?` was taken, so a property is never
    // both optional and definite.
    d.definite = true;
  }
  TsTypeAnn* type_ann = nullptr;
  if (is(TokenKind::Colon)) type_ann = QN_TRY(parse_type_annotation(true, current.lo));
  // Opened after the type annotation, so the flags reach the initializer alone. InOperatorAllowed
  // lets `x = 'a' in b` parse even if the class stands in a for header, where `in` is otherwise
  // restricted.
  CtxScope scope = ctx_scope(ctx::InFieldInitializer | ctx::InOperatorAllowed);
  return parse_class_prop_init(d, type_ann);
}

Result<ClassMember> Parser::parse_class_prop_init(ClassPropData& d, TsTypeAnn* type_ann) {
  Expr value;
  if (is(TokenKind::Eq)) {
    bump();
    value = QN_TRY(parse_assignment_expr());
  }
  // Takes at most one semicolon. A closing brace, the end of the file or a line break also ends
  // the property, and those are left for the caller.
  if (is(TokenKind::Semi)) {
    bump();
  } else if (!is(TokenKind::RBrace) && !is(TokenKind::EndOfFile) && !current.had_line_break) {
    // x = 1 y = 2: the property is kept and y begins the next member
    emit_error(current.span(), SyntaxErrorKind::TS1005);
  }
  // Computed after the semicolon has been consumed, so the span includes it.
  Span span = span_from(d.start);

  // Must come before the split on private names, because an auto-accessor with either kind of key
  // uses this one node type.
  if (d.accessor_token) {
    return ClassMember::AutoAccessor(alloc(AutoAccessor{.span = span,
                                                        .key = auto_accessor_key(*this, d.key),
                                                        .value = value,
                                                        .type_ann = type_ann,
                                                        .is_static = d.is_static,
                                                        .decorators = d.decorators,
                                                        .accessibility = d.accessibility,
                                                        .is_abstract = d.is_abstract,
                                                        .is_override = d.is_override,
                                                        .definite = d.definite}));
  }
  if (d.key.is_private) {
    // private #x = 1
    if (d.accessibility.present) {
      // Covers the modifiers and the name but not the value. For `private #x = 1` it ends right
      // after `#x`.
      emit_error(span_between(d.start, d.key.private_name.span.hi), SyntaxErrorKind::TS18010);
    }
    // The node has no field for `declare` or `abstract`. Both were reported in parse_class_prop
    // and are dropped here.
    return ClassMember::PrivateProp(alloc(PrivateProp{.span = span,
                                                      .ctxt = {},
                                                      .key = d.key.private_name,
                                                      .value = value,
                                                      .type_ann = type_ann,
                                                      .is_static = d.is_static,
                                                      .decorators = d.decorators,
                                                      .accessibility = d.accessibility,
                                                      .is_optional = d.is_optional,
                                                      .is_override = d.is_override,
                                                      .readonly = d.readonly,
                                                      .definite = d.definite}));
  }
  // abstract x = 1
  if (!value.is_none() && d.is_abstract) emit_error(span, SyntaxErrorKind::TS1267);
  // An initializer on an abstract property stays in the node although it was just reported.
  return ClassMember::ClassProp(alloc(ClassProp{.span = span,
                                                .key = d.key.name,
                                                .value = value,
                                                .type_ann = type_ann,
                                                .is_static = d.is_static,
                                                .decorators = d.decorators,
                                                .accessibility = d.accessibility,
                                                .is_abstract = d.is_abstract,
                                                .is_optional = d.is_optional,
                                                .is_override = d.is_override,
                                                .readonly = d.readonly,
                                                .declare = d.declare,
                                                .definite = d.definite}));
}

// ---- Constructors ------------------------------------------------------------------------------

Result<ClassMember> Parser::parse_constructor(SourcePos start, MemberKey key,
                                              Opt<Accessibility> accessibility,
                                              std::optional<Span> static_token, bool is_optional,
                                              bool is_abstract, bool is_override,
                                              Span last_modifier_span) {
  if (is_ts() && is_override) {
    emit_error(span_from(start),
               SyntaxError::with_atom(SyntaxErrorKind::TS1089, atoms().intern("override")));
  }
  if (is_ts() && is(TokenKind::LAngle)) {
    // The empty list is handled by hand with a lookahead and gives two errors, one across `<>` and
    // one on the `>`.
    if (peek_kind() == TokenKind::RAngle) {
      // constructor<>() {}
      Span lt = bump();
      Span gt = bump();
      emit_error(span_between(lt.lo, gt.hi), SyntaxErrorKind::TS1098);
      emit_error(gt, SyntaxErrorKind::TS1092);
    } else {
      // constructor<T>() {}: the type parameters are reported and dropped
      TsTypeParamDecl* tp;
      {
        CtxScope scope = ctx_scope(ctx::InTypeContext);
        tp = QN_TRY(parse_type_params(false, true));
      }
      // One error for each parameter, so `constructor<T, U>() {}` gives two. The node has no place
      // for type parameters.
      for (const TsTypeParam& p : tp->params) emit_error(p.span, SyntaxErrorKind::TS1092);
    }
  }
  if (!is(TokenKind::LParen)) return fail_expected(TokenKind::LParen);
  bump();
  // Returns with `)` as the current token, also for an empty list.
  List<ParamOrTsParamProp> params = QN_TRY(parse_constructor_params());
  if (!is(TokenKind::RParen)) return fail_expected(TokenKind::RParen);
  bump();
  if (is_ts() && is(TokenKind::Colon)) {
    // constructor(): void {}
    TsTypeAnn* ann = QN_TRY(parse_type_annotation(true, current.lo));
    // The return type is parsed only so that the error can cover it and the body can follow. It is
    // not stored.
    emit_error(span_of(ann->type_ann), SyntaxErrorKind::TS1093);
  }

  // Turns false when a plain parameter is anything but a bare name, such as `{a}`, `a = 1` or
  // `...r`. ECMAScript makes the same distinction when it forbids a "use strict" directive in
  // functions whose parameters are not simple.
  bool simple = true;
  for (const ParamOrTsParamProp& p : params) {
    if (const Param* plain = p.as_Param(); plain != nullptr && plain->pat.kind != PatKind::Ident) {
      simple = false;
    }
  }
  BlockStmt* body = QN_TRY(parse_fn_body(false, false, simple));

  // A null body means an overload or a declaration ending without braces. Parameter properties and
  // default values need an implementation, so each is reported: `constructor(private x = 1);` gets
  // TS2369 and then TS2371 for the same parameter.
  if (body == nullptr) {
    // constructor(private x = 1);
    for (const ParamOrTsParamProp& p : params) {
      if (const TsParamProp* prop = p.as_TsParamProp()) {
        emit_error(prop->span, SyntaxErrorKind::TS2369);
      }
    }
    if (is_ts()) {
      for (const ParamOrTsParamProp& p : params) {
        if (const Param* plain = p.as_Param()) {
          if (plain->pat.kind == PatKind::Assign) {
            emit_error(pat_span(plain->pat), SyntaxErrorKind::TS2371);
          }
        } else if (const AssignPat* assign = p.as_TsParamProp()->param.as_Assign()) {
          emit_error(assign->span, SyntaxErrorKind::TS2371);
        }
      }
    }
  }
  if (static_token) {
    emit_error(*static_token,
               SyntaxError::with_atom(SyntaxErrorKind::TS1089, atoms().intern("static")));
  }
  // With a lone `abstract`, the last modifier of the run is that word itself, so the error sits on
  // it.
  if (is_abstract) emit_error(last_modifier_span, SyntaxErrorKind::TS1242);

  // key.name can be read without checking is_private, because is_constructor_key has already ruled
  // out private names for this path.
  return ClassMember::Constructor(alloc(Constructor{.span = span_from(start),
                                                    .ctxt = {},
                                                    .key = key.name,
                                                    .params = params,
                                                    .body = body,
                                                    .accessibility = accessibility,
                                                    .is_optional = is_optional}));
}

Result<List<ParamOrTsParamProp>> Parser::parse_constructor_params() {
  ListBuilder<ParamOrTsParamProp> params(*this);
  // The caller has consumed `(`. Each successful return, this one included, leaves `)` for the
  // caller to consume.
  if (is(TokenKind::RParen)) return params.finish(arena());
  // Stays set for the rest of the list once a rest parameter is seen. `(...a, b, c)` reports
  // TS1014 twice, for b and for c, both times at the span of `...a`.
  std::optional<Span> rest_span;
  for (;;) {
    // constructor(...a, b)
    if (rest_span) emit_error(*rest_span, SyntaxErrorKind::TS1014);
    SourcePos start = current.lo;
    Decorators decorators = QN_TRY(parse_decorators(false));
    // Describes the current parameter only, unlike rest_span, so the trailing comma check looks at
    // the parameter just read.
    bool was_rest = false;
    if (is(TokenKind::DotDotDot)) {
      Span dot3 = bump();
      Pat arg = QN_TRY(parse_binding_pattern(false));
      TsTypeAnn* type_ann = nullptr;
      if (is_ts() && is(TokenKind::Colon)) {
        // The annotation follows the whole pattern, as in `...a: T[]`, and is stored on the rest
        // node rather than on the inner pattern.
        type_ann = QN_TRY(parse_type_annotation(true, current.lo));
      }
      RestPat* rest = alloc(RestPat{
          .span = span_from(dot3.lo), .dot3_token = dot3, .arg = arg, .type_ann = type_ann});
      params.push(ParamOrTsParamProp::Param(alloc(
          Param{.span = span_from(start), .decorators = decorators, .pat = Pat::Rest(rest)})));
      rest_span = rest->span;
      was_rest = true;
    } else {
      // constructor(private readonly x: number, public y = 1, override z)
      Opt<Accessibility> accessibility;
      bool is_override = false;
      bool readonly = false;
      if (is_ts()) {
        // The modifiers are read in one fixed order: accessibility, then override, then readonly.
        // Each is optional.
        accessibility = QN_TRY(parse_accessibility());
        is_override = QN_TRY(parse_modifier(kOverrideWord, false)).has_value();
        readonly = QN_TRY(parse_modifier(kReadonlyWord, false)).has_value();
      }
      Pat pat = QN_TRY(parse_param());
      // A single modifier is enough to turn the parameter into a property, so `readonly x` counts
      // without an accessibility.
      if (accessibility.present || is_override || readonly) {
        TsParamPropParam param;
        // A parameter property takes its name from the parameter, so a bare name or one with a
        // default is accepted. A destructuring pattern fails the parse.
        if (BindingIdent* id = pat.as_Ident()) {
          param = TsParamPropParam::Ident(id);
        } else if (AssignPat* assign = pat.as_Assign()) {
          param = TsParamPropParam::Assign(assign);
        } else {
          // constructor(private {a}) {}
          return fail_at(pat_span(pat), SyntaxErrorKind::TsInvalidParamPropPat);
        }
        params.push(
            ParamOrTsParamProp::TsParamProp(alloc(TsParamProp{.span = span_from(start),
                                                              .decorators = decorators,
                                                              .accessibility = accessibility,
                                                              .is_override = is_override,
                                                              .readonly = readonly,
                                                              .param = param})));
      } else {
        params.push(ParamOrTsParamProp::Param(
            alloc(Param{.span = span_from(start), .decorators = decorators, .pat = pat})));
      }
    }
    if (is(TokenKind::Comma)) {
      Span comma = bump();
      // constructor(...a,)
      if (was_rest && is(TokenKind::RParen)) {
        // Reported without stopping. The check below then ends the list, as it does for the legal
        // trailing comma in `(a, b,)`.
        emit_error(comma, SyntaxErrorKind::CommaAfterRestElement);
      }
      if (is(TokenKind::RParen)) break;
      continue;
    }
    if (is(TokenKind::RParen)) break;
    // Two parameters without a comma between them cannot be recovered, and the whole constructor
    // fails.
    return fail_expected(TokenKind::Comma);
  }
  return params.finish(arena());
}

// ---- Methods, getters and setters --------------------------------------------------------------

Result<ClassMember> Parser::parse_class_method(MethodArgs a) {
  // The arguments are taken by value, so setting the kind here does not touch the caller's copy.
  a.kind = MethodKind::Method;
  Function* f;
  {
    // InFieldInitializer has to be cleared, because the class may itself stand in an initializer,
    // as in `x = class { m() {} }`, and m's body is not part of that initializer.
    CtxScope scope = ctx_scope(ctx::SuperPropAllowed, ctx::InFieldInitializer);
    if (a.is_async) {
      f = QN_TRY(parse_fn_params_and_body_async(a.decorators, a.start, a.is_generator));
    } else {
      f = QN_TRY(parse_fn_params_and_body_sync(a.decorators, a.start, a.is_generator));
    }
  }
  return finish_class_method(a, f);
}

Result<ClassMember> Parser::parse_class_getter(Span get_span, MethodArgs a) {
  a.kind = MethodKind::Getter;
  Function* f;
  {
    // parse_class_member leaves async and generator unset for accessors, so both flags are cleared
    // here. A getter in a class inside an async function therefore does not inherit the async
    // context.
    CtxScope scope =
        ctx_scope(ctx::SuperPropAllowed | kind_bits(a.is_async, a.is_generator),
                  ctx::InFieldInitializer | kind_clear_bits(a.is_async, a.is_generator));
    f = QN_TRY(parse_getter_function(a.decorators, a.start, a.is_async, a.is_generator, get_span));
  }
  return finish_class_method(a, f);
}

Result<ClassMember> Parser::parse_class_setter(Span set_span, MethodArgs a) {
  a.kind = MethodKind::Setter;
  Function* f;
  {
    // The same flags as for a getter, for the same reason: the setter's parameter and body must
    // not see the enclosing function's kind or field initializer.
    CtxScope scope =
        ctx_scope(ctx::SuperPropAllowed | kind_bits(a.is_async, a.is_generator),
                  ctx::InFieldInitializer | kind_clear_bits(a.is_async, a.is_generator));
    f = QN_TRY(
        parse_class_setter_function(a.decorators, a.start, a.is_async, a.is_generator, set_span));
  }
  return finish_class_method(a, f);
}

Result<ClassMember> Parser::finish_class_method(const MethodArgs& a, Function* f) {
  // Accessors do not exist in ES3, so TypeScript code with that target gets an error on the key.
  // Plain methods are exempt.
  if (a.kind != MethodKind::Method && is_ts() && lexer.target == TargetVersion::Es3) {
    emit_error(a.key.span(), SyntaxErrorKind::TS1056);
  }
  bool is_static = a.static_token.has_value();
  if (a.key.is_private) {
    // private #m() {}
    if (a.accessibility.present) {
      // Ends at the private name, so for `private #m() {}` the parameters and the body stay
      // outside the error.
      emit_error(span_between(a.start, a.key.private_name.span.hi), SyntaxErrorKind::TS18010);
    }
    return ClassMember::PrivateMethod(alloc(PrivateMethod{.span = span_from(a.start),
                                                          .key = a.key.private_name,
                                                          .function = f,
                                                          .kind = a.kind,
                                                          .is_static = is_static,
                                                          .accessibility = a.accessibility,
                                                          .is_abstract = a.is_abstract,
                                                          .is_optional = a.is_optional,
                                                          .is_override = a.is_override}));
  }
  // abstract m() {}
  if (a.is_abstract && f->body != nullptr) emit_error(span_from(a.start), SyntaxErrorKind::TS1245);
  // Methods, getters and setters share this node and are told apart by kind. A body on an abstract
  // method was reported just above but is kept in the function.
  return ClassMember::Method(alloc(ClassMethod{.span = span_from(a.start),
                                               .key = a.key.name,
                                               .function = f,
                                               .kind = a.kind,
                                               .is_static = is_static,
                                               .accessibility = a.accessibility,
                                               .is_abstract = a.is_abstract,
                                               .is_optional = a.is_optional,
                                               .is_override = a.is_override}));
}

}  // namespace quern
