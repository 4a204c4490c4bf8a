// Expressions reinterpreted as patterns: destructuring targets and arrow parameters are parsed as
// expressions and converted here once "=", "=>" or a for-in or for-of head has decided.
//
// A conversion with `copy` set leaves its input intact and builds a pattern that shares nothing
// with it: the same result as converting a deep copy, but what the pattern drops (an arrow or a
// call turned into an Invalid pattern, say) is never copied.

#include "parser/parser.h"

namespace quern {

namespace {

// Keeps the binding or assignment side and marks that the conversion is now inside a pattern. The
// element modes map to themselves, so the outermost mode decides for every depth whether a target
// such as `a.b` is acceptable.
PatMode element_mode(PatMode mode) {
  return mode == PatMode::Binding || mode == PatMode::BindingElement ? PatMode::BindingElement
                                                                     : PatMode::AssignmentElement;
}

bool is_binding_mode(PatMode mode) {
  return mode == PatMode::Binding || mode == PatMode::BindingElement;
}

// The expression of the same name as a simple assignment target (an identifier without its
// annotation).
Expr simple_target_to_expr(Parser& p, const SimpleAssignTarget& t) {
  using TK = SimpleAssignTarget::Kind;
  // Apart from the identifier, the node is shared with the target and not copied.
  // convert_assign_expr_to_pat passes the result to convert_expr_to_pat together with its `copy`
  // flag, and any copying happens there.
  switch (t.kind) {
    case TK::Ident:
      return Expr::Ident(p.alloc(Ident(t.as_Ident()->id)));
    case TK::Member:
      return Expr::Member(t.as_Member());
    case TK::SuperProp:
      return Expr::SuperProp(t.as_SuperProp());
    case TK::Paren:
      return Expr::Paren(t.as_Paren());
    case TK::OptChain:
      return Expr::OptChain(t.as_OptChain());
    case TK::TsAs:
      return Expr::TsAs(t.as_TsAs());
    case TK::TsSatisfies:
      return Expr::TsSatisfies(t.as_TsSatisfies());
    case TK::TsNonNull:
      return Expr::TsNonNull(t.as_TsNonNull());
    case TK::TsTypeAssertion:
      return Expr::TsTypeAssertion(t.as_TsTypeAssertion());
    case TK::TsInstantiation:
      return Expr::TsInstantiation(t.as_TsInstantiation());
    case TK::Invalid:
      return Expr::Invalid(t.as_Invalid());
  }
  QN_UNREACHABLE("internal error: entered unreachable code");
}

}  // namespace

Result<Pat> Parser::convert_expr_to_pat(PatMode mode, Expr expr) {
  return convert_expr_to_pat(mode, expr, false);
}

// Simple targets of the two assignment modes are settled first; names, arrays, objects and
// defaults then share one switch. For `[a.b = 1] = x` the array goes to that switch, its element
// `a.b = 1` comes back in AssignmentElement mode and reaches the default-value conversion, and
// `a.b` ends as an expression pattern. Most bad input is reported and replaced by an Invalid
// pattern, so a returned pattern does not prove that the input was valid.
Result<Pat> Parser::convert_expr_to_pat(PatMode mode, Expr expr, bool copy) {
  QN_PARSE_GUARD();
  using EK = Expr::Kind;
  auto invalid_pat = [&](Span span) { return Pat::Invalid(alloc(Invalid{span})); };
  // Builds a new node holding the identifier by value, so names need no separate treatment when
  // `copy` is set.
  auto ident_pat = [&](const Ident& id) { return Pat::Ident(alloc(BindingIdent{.id = id})); };

  // An Invalid expression passes through without a second error.
  if (Invalid* inv = expr.as_Invalid()) return copy ? invalid_pat(inv->span) : Pat::Invalid(inv);

  // Arrays and objects are left out because their targets are checked one by one, when their
  // elements are converted in AssignmentElement mode.
  if (mode == PatMode::Assignment && expr.kind != EK::Array && expr.kind != EK::Object) {
    check_assign_target(expr);
  }

  if (mode == PatMode::AssignmentElement) {
    switch (expr.kind) {
      // [a.b, c[0], f(), 1] = x   simple targets, or expressions reported as none
      case EK::Member:
      case EK::SuperProp:
      case EK::Call:
      case EK::New:
      case EK::Lit:
      case EK::Ident:
      case EK::Fn:
      case EK::Class:
      case EK::Paren:
      case EK::Tpl:
      case EK::TsAs:
        // A bad target such as the `1` in `[1] = x` is reported but kept as an expression pattern.
        // Kinds that are not listed here are replaced by an Invalid pattern instead.
        if (!is_simple_assign_target(expr, has_ctx(ctx::Strict))) {
          emit_error(expr_span(expr), SyntaxErrorKind::NotSimpleAssign);
        }
        if (Ident* id = expr.as_Ident()) return ident_pat(*id);
        return Pat::Expr(box(maybe_copy(expr, copy)));
      case EK::Array:
      case EK::Object:
      case EK::Assign:
        break;
      default:
        emit_error(expr_span(expr), SyntaxErrorKind::InvalidPat);
        return invalid_pat(expr_span(expr));
    }
  } else if (mode == PatMode::Assignment) {
    if (Ident* id = expr.as_Ident()) return ident_pat(*id);
    // a.b = 1   f() = 1 (reported by the target check)
    if (expr.kind != EK::Array && expr.kind != EK::Object) {
      // After this return only arrays and objects go on to the switch below in Assignment mode.
      return Pat::Expr(box(maybe_copy(expr, copy)));
    }
  }

  // The binding modes arrive here with any kind of expression, so `(a.b) => 0` falls to the
  // default case and is reported, while `a.b` in an assignment pattern has already been accepted
  // above.
  switch (expr.kind) {
    case EK::Ident:
      return ident_pat(*expr.as_Ident());
    case EK::Array:
      return convert_array_lit_to_pat(mode, expr.as_Array(), copy);
    case EK::Object: {
      // ({a, b: [c], d = 1, ...e}) => 0
      ObjectLit* lit = expr.as_Object();
      uint32_t count = lit->props.size;
      ListBuilder<ObjectPatProp> props(*this);
      for (uint32_t i = 0; i < count; i++) {
        // The index and count let the callee tell whether a spread is the last property. The start
        // of the literal is the key under which a trailing comma is looked up.
        props.push(
            QN_TRY(convert_prop_to_pat_prop(mode, lit->props[i], i, count, lit->span.lo, copy)));
      }
      return Pat::Object(alloc(ObjectPat{.span = lit->span, .props = props.finish(arena())}));
    }
    case EK::Assign:
      // Only a plain `=` can mean a default value; compound operators go on to the error below.
      if (expr.as_Assign()->op == AssignOp::PlainAssign) {
        return convert_assign_expr_to_pat(mode, expr.as_Assign(), copy);
      }
      break;
    default:
      break;
  }
  // (a + b) => 0   (a.b) => 0   ((a)) => 0   [a += 1] = x
  emit_error(expr_span(expr), SyntaxErrorKind::InvalidPat);
  return invalid_pat(expr_span(expr));
}

Result<Pat> Parser::convert_array_lit_to_pat(PatMode mode, ArrayLit* lit, bool copy) {
  PatMode inner = element_mode(mode);
  List<ExprOrSpread*> elems = lit->elems;
  uint32_t n = elems.size;
  if (n == 0) return Pat::Array(alloc(ArrayPat{.span = lit->span}));
  // [a, ,] = x   trailing holes are dropped without a trace
  uint32_t holes = 0;
  while (holes < n && elems[n - 1 - holes] == nullptr) holes++;
  // The last element is handled apart because a rest element is legal only there. For `a, b` there
  // are no holes, leading is 2 - 1 = 1, and `b` is left for the code after the loop. For `a, hole,
  // hole` holes is 2 and leading is 3 - 2 = 1, so the loop covers everything that remains.
  uint32_t leading = holes == 0 ? n - 1 : n - holes;
  ListBuilder<Pat> out(*this);
  for (uint32_t i = 0; i < leading; i++) {
    ExprOrSpread* el = elems[i];
    if (el == nullptr) {
      // An inner hole becomes a none pattern, which keeps the later elements at their positions.
      // Code that walks the elements must expect it, as check_pat_binding_names does.
      out.push(Pat{});
      continue;
    }
    if (el->spread.present) {
      // [...a, b] = x
      emit_error(span_of(*el), SyntaxErrorKind::NonLastRestParam);
      // The misplaced rest element is left out of the pattern, so the elements after it move up by
      // one.
      continue;
    }
    out.push(QN_TRY(convert_expr_to_pat(inner, el->expr, copy)));
  }
  if (holes == 0) {
    ExprOrSpread* last = elems[n - 1];
    if (last->spread.present) {
      // [a, ...b] = x   [...a = 1] = x   [a, ...b,] = x
      if (last->expr.kind == Expr::Kind::Assign) {
        emit_error(span_of(*last), SyntaxErrorKind::TS1048);
      }
      // A trailing comma adds no element, so the list cannot show it. The parser state holds its
      // span under the start of the literal, and no entry means no comma.
      auto comma = state.trailing_comma_spans.find(lit->span.lo);
      if (comma != state.trailing_comma_spans.end()) {
        emit_error(comma->second, SyntaxErrorKind::CommaAfterRestElement);
      }
      // Converted in element mode, so the operand of a rest element can itself be a pattern, as in
      // `[...[a, b]] = x`.
      Pat arg = QN_TRY(convert_expr_to_pat(inner, last->expr, copy));
      out.push(Pat::Rest(alloc(
          RestPat{.span = expr_span(last->expr), .dot3_token = last->spread.value, .arg = arg})));
    } else {
      out.push(QN_TRY(convert_expr_to_pat(inner, last->expr, copy)));
    }
  }
  return Pat::Array(alloc(ArrayPat{.span = lit->span, .elems = out.finish(arena())}));
}

Result<Pat> Parser::convert_assign_expr_to_pat(PatMode mode, AssignExpr* assign, bool copy) {
  // [a = 1] = x   ({b} = {}) => 0   [[a] = []] = x
  Pat left;
  if (AssignTargetPat* target = assign->left.as_Pat()) {
    // Built in the assignment mode when the inner "=" was parsed: taken as it is.
    switch (target->kind) {
      case AssignTargetPat::Kind::Array:
        left = Pat::Array(copy ? deep_copy_box(arena(), target->as_Array()) : target->as_Array());
        break;
      case AssignTargetPat::Kind::Object:
        left =
            Pat::Object(copy ? deep_copy_box(arena(), target->as_Object()) : target->as_Object());
        break;
      case AssignTargetPat::Kind::Invalid:
        left =
            Pat::Invalid(copy ? alloc(Invalid{target->as_Invalid()->span}) : target->as_Invalid());
        break;
    }
  } else {
    // The mode is handed on unchanged, because the target of a default stands in the same place as
    // the whole element. `a.b = 1` is therefore fine inside an assignment pattern, while in `(a.b
    // = 1) => 0` the `a.b` is reported as an invalid pattern.
    Expr simple = simple_target_to_expr(*this, *assign->left.as_Simple());
    left = QN_TRY(convert_expr_to_pat(mode, simple, copy));
  }
  return Pat::Assign(alloc(
      AssignPat{.span = assign->span, .left = left, .right = maybe_copy(assign->right, copy)}));
}

Result<ObjectPatProp> Parser::convert_prop_to_pat_prop(PatMode mode, PropOrSpread prop,
                                                       uint32_t index, uint32_t count,
                                                       SourcePos literal_start, bool copy) {
  PatMode inner = element_mode(mode);
  if (SpreadElement* spread = prop.as_Spread()) {
    // ({...rest}) => 0   ({...a, b} = x)   ({...a,} = x)
    Span outer = span_of(*spread);
    // The comma matters only after the last property. Anywhere else the spread itself is the
    // error, but unlike in an array it stays in the pattern.
    if (index + 1 == count) {
      auto comma = state.trailing_comma_spans.find(literal_start);
      if (comma != state.trailing_comma_spans.end()) {
        emit_error(comma->second, SyntaxErrorKind::CommaAfterRestElement);
      }
    } else {
      emit_error(outer, SyntaxErrorKind::NonLastRestParam);
    }
    Pat arg;
    // In a binding an object rest must be a plain identifier. In an assignment it can be another
    // target, so it goes through the general conversion.
    if (is_binding_mode(mode)) {
      if (Ident* id = spread->expr.as_Ident()) {
        arg = Pat::Ident(alloc(BindingIdent{.id = *id}));
      } else {
        // ({...[a]}) => 0
        emit_error(outer, SyntaxErrorKind::DotsWithoutIdentifier);
        arg = Pat::Invalid(alloc(Invalid{outer}));
      }
    } else {
      // ({...a.b} = x)   ({...[a]} = x)
      arg = QN_TRY(convert_expr_to_pat(PatMode::AssignmentElement, spread->expr, copy));
      // Tested on the converted pattern: `({...a = 1} = x)` gives an Assign pattern, and a rest
      // element takes no default.
      if (arg.kind == Pat::Kind::Assign) emit_error(outer, SyntaxErrorKind::TS1048);
    }
    return ObjectPatProp::Rest(
        alloc(RestPat{.span = outer, .dot3_token = spread->dot3_token, .arg = arg}));
  }

  Prop* p = prop.as_Prop();
  switch (p->kind) {
    case Prop::Kind::Shorthand: {
      // ({a}) => 0
      const Ident& id = *p->as_Shorthand();
      return ObjectPatProp::Assign(
          alloc(AssignPatProp{.span = id.span, .key = BindingIdent{.id = id}}));
    }
    case Prop::Kind::KeyValue: {
      // ({a: [b]}) => 0
      KeyValueProp* kv = p->as_KeyValue();
      PropName key = maybe_copy(kv->key, copy);
      // The key stays a property name; only the value is a target, and it is converted in element
      // mode.
      Pat value = QN_TRY(convert_expr_to_pat(inner, kv->value, copy));
      return ObjectPatProp::KeyValue(alloc(KeyValuePatProp{.key = key, .value = value}));
    }
    case Prop::Kind::Assign: {
      // ({a = 1}) => a
      AssignProp* ap = p->as_Assign();
      return ObjectPatProp::Assign(alloc(AssignPatProp{.span = ap->span,
                                                       .key = BindingIdent{.id = ap->key},
                                                       .value = maybe_copy(ap->value, copy)}));
    }
    // These properties have no pattern form. The failure ends the conversion of the whole pattern,
    // unlike the errors above, which are recorded and passed over.
    default:
      // ({a() {}}) => 0   ({get a() {}} = x)
      return fail_span(span_of(*p), SyntaxErrorKind::InvalidPat);
  }
}

// Turns the contents of the parentheses before an arrow into parameters. Items already parsed as
// patterns are taken over, and the rest are converted in Binding mode. A rest parameter before the
// last position is reported and dropped, so the result can be shorter than the input.
Result<List<Pat>> Parser::paren_items_to_params(List<ParenItem> items, Opt<Span> trailing_comma,
                                                bool copy) {
  ListBuilder<Pat> out(*this);
  uint32_t n = items.size;
  for (uint32_t i = 0; i < n; i++) {
    const ParenItem& item = items[i];
    bool last = i + 1 == n;
    if (item.is_pat) {
      if (item.pat.kind == Pat::Kind::Rest) {
        // (...a: T[], b) => 0
        if (!last) {
          emit_error(pat_span(item.pat), SyntaxErrorKind::TS1014);
          continue;
        }
        if (trailing_comma.present) {
          emit_error(trailing_comma.value, SyntaxErrorKind::CommaAfterRestElement);
        }
      }
      out.push(maybe_copy(item.pat, copy));
      continue;
    }
    const ExprOrSpread& e = item.expr;
    if (e.spread.present) {
      // (...a, b) => 0
      if (!last) {
        emit_error(span_of(e), SyntaxErrorKind::TS1014);
        continue;
      }
      // (...a = 1) => 0   (...a,) => 0
      if (e.expr.kind == Expr::Kind::Assign) emit_error(span_of(e), SyntaxErrorKind::TS1048);
      if (trailing_comma.present) {
        emit_error(trailing_comma.value, SyntaxErrorKind::CommaAfterRestElement);
      }
      Pat arg = QN_TRY(convert_expr_to_pat(PatMode::Binding, e.expr, copy));
      out.push(Pat::Rest(
          alloc(RestPat{.span = expr_span(e.expr), .dot3_token = e.spread.value, .arg = arg})));
      continue;
    }
    out.push(QN_TRY(convert_expr_to_pat(PatMode::Binding, e.expr, copy)));
  }
  List<Pat> params = out.finish(arena());
  // Runs once over the finished list, so names nested at any depth are covered along with the
  // plain ones.
  if (has_ctx(ctx::Strict)) {
    for (const Pat& p : params) check_pat_binding_names(p);
  }
  return params;
}

void Parser::check_pat_binding_names(const Pat& pat) {
  auto check = [&](const BindingIdent& b) {
    if (is_eval_or_arguments(b.id.sym)) {
      emit_strict_mode_error(b.id.span, SyntaxErrorKind::EvalAndArgumentsInStrict);
    }
  };
  // A plain identifier, as in `(a) => 0`, is checked without setting up the stack.
  if (const BindingIdent* b = pat.as_Ident()) {
    check(*b);
    return;
  }
  // A walk in source order with a stack of its own: patterns nest as deep as the input.
  std::vector<Pat> stack{pat};
  while (!stack.empty()) {
    // Taken by value, since the pop and the pushes below would leave a reference into the vector
    // dangling.
    Pat p = stack.back();
    stack.pop_back();
    switch (p.kind) {
      case Pat::Kind::Ident:
        check(*p.as_Ident());
        break;
      case Pat::Kind::Array: {
        const List<Pat>& elems = p.as_Array()->elems;
        // Pushed from last to first so that the first element is popped first: for `[a, b]` the
        // stack receives `b`, then `a`. The test comes before the decrement takes effect, so an
        // empty list ends at once although the index is unsigned.
        for (uint32_t i = elems.size; i-- > 0;) {
          if (!elems[i].is_none()) stack.push_back(elems[i]);
        }
        break;
      }
      case Pat::Kind::Rest:
        stack.push_back(p.as_Rest()->arg);
        break;
      case Pat::Kind::Assign:
        // The default value is an expression and binds no name, so only the left side is followed.
        stack.push_back(p.as_Assign()->left);
        break;
      case Pat::Kind::Object: {
        const List<ObjectPatProp>& props = p.as_Object()->props;
        for (uint32_t i = props.size; i-- > 0;) {
          const ObjectPatProp& prop = props[i];
          if (KeyValuePatProp* kv = prop.as_KeyValue()) {
            // The property key is no binding: `{eval: a}` checks `a` alone.
            stack.push_back(kv->value);
          } else if (RestPat* rest = prop.as_Rest()) {
            stack.push_back(rest->arg);
          } else if (AssignPatProp* ap = prop.as_Assign()) {
            // Wraps a pointer to the key inside the property node, so a shorthand goes through the
            // Ident case without a new node.
            stack.push_back(Pat::Ident(&ap->key));
          }
        }
        break;
      }
      case Pat::Kind::Invalid:
      case Pat::Kind::Expr:
        break;
    }
  }
}

}  // namespace quern
