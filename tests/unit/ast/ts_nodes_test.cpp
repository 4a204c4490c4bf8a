// The TypeScript node families: types, declarations and type members, the TypeScript module items
// and expression wrappers. Expected renderings are written from the source texts in the comments
// (positions count from 1, the start of the first file).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "ast/ops.h"
#include "ast/ts_ops.h"
#include "node_builder.h"

namespace quern {
namespace {

// Builds TypeScript syntax trees by hand in an arena and checks their debug rendering, their spans
// and their deep copies. The builder makes nodes from a start position and a text, and the free
// functions below it write the matching expected text, so a test has to give both the same
// position and name. Type forms sit in one table that two tests walk, one for the text and one for
// the span. The copy tests render, copy, change the original and render the copy again, in that
// order. Nodes live in the builder's arena, so the builder must outlive them.
struct TsBuilder : test::NodeBuilder {
  // A node (struct or union value) in an allocation of its own.
  template <class T>
  T* node(const T& value) {
    return arena.make<T>(value);
  }

  // The end is the start plus the length of the name in bytes: "Map" at 1 gives 1..4. The optional
  // flag does not widen the span, so the `a` of `a?` at 2 still has 2..3 and the question mark
  // belongs to no identifier.
  Ident ident(SourcePos lo, std::string_view name, bool optional = false) {
    return Ident{.span = {lo, lo + static_cast<SourcePos>(name.size())},
                 .sym = atoms.intern(name),
                 .optional = optional};
  }
  // Same span rule as ident, but this node carries no ctxt and no optional flag. It serves the
  // names after a dot: the right side of a qualified name and the property of a member expression.
  IdentName ident_name(SourcePos lo, std::string_view name) {
    return IdentName{.span = {lo, lo + static_cast<SourcePos>(name.size())},
                     .sym = atoms.intern(name)};
  }
  // A string literal written with its quotes at lo; `value` is the text between them.
  Str str(SourcePos lo, std::string_view value, char quote = '"') {
    // The span is measured on the raw text, quotes included: "m" at 15 has three bytes and so
    // covers 15..18. The value is put between the quotes as it is, without escaping, so pass only
    // text that would stand in the source unchanged.
    std::string raw = quote + std::string(value) + quote;
    return Str{.span = {lo, lo + static_cast<SourcePos>(raw.size())},
               .value = atoms.intern_literal(value),
               .raw = Opt<Atom>::some(atoms.intern(raw))};
  }
  Expr ident_expr(SourcePos lo, std::string_view name) {
    return Expr::Ident(node(ident(lo, name)));
  }
  // The annotation keeps its own span and does not stretch the one of the name. For `a?: string`
  // at 2 the identifier has 2..3 while the annotation, given by the caller, has 4..12. A null
  // annotation renders as None.
  BindingIdent* binding(SourcePos lo, std::string_view name, TsTypeAnn* ann = nullptr,
                        bool optional = false) {
    return node(BindingIdent{.id = ident(lo, name, optional), .type_ann = ann});
  }

  // Span and kind are independent arguments and nothing here compares them, so the caller has to
  // give a range as long as the keyword, such as 10..16 for `number`.
  TsType keyword(Span span, TsKeywordTypeKind kind) {
    return TsType::TsKeywordType(node(TsKeywordType{.span = span, .kind = kind}));
  }
  // A reference to a plain name, without type arguments.
  TsType ref(SourcePos lo, std::string_view name) {
    // The identifier is made first so that the reference can take over its span; with no type
    // arguments both cover exactly the name.
    Ident* id = node(ident(lo, name));
    return TsType::TsTypeRef(
        node(TsTypeRef{.span = id->span, .type_name = TsEntityName::Ident(id)}));
  }
  // A dotted name at lo, nested to the left: A.B.C holds A.B in `left`.
  TsEntityName entity(SourcePos lo, std::string_view dotted) {
    // Works from left to right, wrapping what it has so far as the left side of the next level.
    // "A.B.C" at 1 starts as A with 1..2; the dot at offset 1 gives B at 3 and a node 1..4; the
    // dot at offset 3 gives C at 5 and a node 1..6. Without a dot, substr takes the whole text and
    // the loop is skipped, so the result is a plain identifier.
    size_t dot = dotted.find('.');
    TsEntityName name = TsEntityName::Ident(node(ident(lo, dotted.substr(0, dot))));
    while (dot != std::string_view::npos) {
      size_t next = dotted.find('.', dot + 1);
      // The last part has no dot behind it, so its length is npos, which substr reads as "to the
      // end".
      std::string_view part = dotted.substr(dot + 1, next == dotted.npos ? next : next - dot - 1);
      SourcePos part_lo = lo + static_cast<SourcePos>(dot + 1);
      name = TsEntityName::TsQualifiedName(
          node(TsQualifiedName{.span = {lo, part_lo + static_cast<SourcePos>(part.size())},
                               .left = name,
                               .right = ident_name(part_lo, part)}));
      // On the last part next is npos, and storing it here is what ends the loop.
      dot = next;
    }
    return name;
  }
  TsTypeAnn* ann(Span span, TsType type) { return node(TsTypeAnn{.span = span, .type_ann = type}); }
  TsTypeParamInstantiation* args(Span span, std::initializer_list<TsType> types) {
    // list copies the items into an arena array. That matters because the array behind a braced
    // initializer list is gone once the full call expression ends, while the node goes on pointing
    // at its parameters.
    return node(TsTypeParamInstantiation{.span = span, .params = list(types)});
  }
  // <T> at lo, one parameter without modifiers, constraint or default.
  TsTypeParamDecl* one_param(SourcePos lo, std::string_view name) {
    // The parameter starts one past the `<` and is as long as its name; the declaration then ends
    // one past the parameter, behind the `>`. For T at 14 that gives a parameter 15..16 inside a
    // declaration 14..17.
    TsTypeParam p{.span = {lo + 1, lo + 1 + static_cast<SourcePos>(name.size())},
                  .name = ident(lo + 1, name)};
    return node(TsTypeParamDecl{.span = {lo, p.span.hi + 1}, .params = list({p})});
  }
};

// The rendering of an `Ident` with the empty mark.
std::string id(SourcePos lo, std::string_view name, bool optional = false) {
  // Computes the end by the same rule as the builder's ident, so id(2, "a") expects 2..3. The name
  // goes between the quotes without escaping, hence it suits only names that the renderer prints
  // unchanged.
  return "Ident { span: " + std::to_string(lo) + ".." + std::to_string(lo + name.size()) +
         ", ctxt: #0, sym: \"" + std::string(name) +
         "\", optional: " + (optional ? "true" : "false") + " }";
}

// The rendering of a `TsType` that refers to a plain name.
std::string ref(SourcePos lo, std::string_view name) {
  // Shares its name with the builder's method: b.ref(10, "T") makes the node, ref(10, "T") makes
  // the text expected for it. The span appears twice in that text, once for the reference and once
  // inside id for the identifier.
  std::string span = std::to_string(lo) + ".." + std::to_string(lo + name.size());
  return "TsTypeRef(TsTypeRef { span: " + span + ", type_name: Ident(" + id(lo, name) +
         "), type_params: None })";
}

// The rendering of `TsTypeParam` T at lo without modifiers, constraint or default.
std::string plain_param(SourcePos lo, std::string_view name) {
  // Takes the position of the name, whereas one_param takes that of the `<` before it. A
  // declaration built with one_param(14, "T") is therefore expected as plain_param(15, "T").
  std::string span = std::to_string(lo) + ".." + std::to_string(lo + name.size());
  return "TsTypeParam { span: " + span + ", name: " + id(lo, name) +
         ", is_in: false, is_out: false, is_const: false, constraint: None, default: None }";
}

// ---- Types -----------------------------------------------------------------------------------

struct TypeCase {
  // Shown when a comparison fails and not parsed by the tests. It is still the reference for the
  // positions: unless it says otherwise, its first character is at 1, and spans exclude their end.
  const char* source;
  // A function rather than a finished node, because the node has to live in the arena of the
  // builder that a test creates. Each test can so build the same form afresh, and the builder
  // passed in must stay alive while the result is used.
  std::function<TsType(TsBuilder&)> build;
  std::string rendering;
  Span span;  // what ts_type_span answers
};

// The table behind both the rendering test and the span test, so a form appended here gets both
// checks. The expected text is put together when the table is made, the node only when a test
// calls build.
std::vector<TypeCase> type_cases() {
  using K = TsKeywordTypeKind;
  std::vector<TypeCase> cases;
  // Starts at 10 instead of 1, so that a start position that was fixed or lost on the way would
  // show up in the text and in the span.
  cases.push_back({"number (at 10)",
                   [](TsBuilder& b) {
                     return b.keyword({10, 16}, K::TsNumberKeyword);
                   },
                   "TsKeywordType(TsKeywordType { span: 10..16, kind: TsNumberKeyword })",
                   {10, 16}});
  cases.push_back({"this (at 4)",
                   [](TsBuilder& b) {
                     return TsType::TsThisType(b.node(TsThisType{.span = {4, 8}}));
                   },
                   "TsThisType(TsThisType { span: 4..8 })",
                   {4, 8}});
  // The levels share their start and differ in their end: the outer name has 1..6, the one inside
  // its left side 1..4, and the first identifier 1..2. The right sides start at their own letters,
  // 3 and 5.
  cases.push_back(
      {"A.B.C",
       [](TsBuilder& b) {
         return TsType::TsTypeRef(
             b.node(TsTypeRef{.span = {1, 6}, .type_name = b.entity(1, "A.B.C")}));
       },
       "TsTypeRef(TsTypeRef { span: 1..6, type_name: TsQualifiedName(TsQualifiedName { span: 1..6, "
       "left: TsQualifiedName(TsQualifiedName { span: 1..4, left: Ident(Ident { span: 1..2, ctxt: "
       "#0, sym: \"A\", optional: false }), right: IdentName { span: 3..4, sym: \"B\" } }), right: "
       "IdentName { span: 5..6, sym: \"C\" } }), type_params: None })",
       {1, 6}});
  // The argument list has a span of its own that takes in both angle brackets: `<` is at 4 and `>`
  // at 9, which gives 4..10. Unlike the case before, type_params is set and so renders inside
  // Some(...).
  cases.push_back({"Map<K, V>",
                   [](TsBuilder& b) {
                     return TsType::TsTypeRef(b.node(TsTypeRef{
                         .span = {1, 10},
                         .type_name = b.entity(1, "Map"),
                         .type_params = b.args({4, 10}, {b.ref(5, "K"), b.ref(8, "V")})}));
                   },
                   "TsTypeRef(TsTypeRef { span: 1..10, type_name: Ident(" + id(1, "Map") +
                       "), type_params: Some(TsTypeParamInstantiation { span: 4..10, params: [" +
                       ref(5, "K") + ", " + ref(8, "V") + "] }) })",
                   {1, 10}});
  cases.push_back(
      {"string | T[]",
       [](TsBuilder& b) {
         // The array type starts with its element type, not with the bracket: T is at 10 and the
         // closing bracket at 12, so the element has 10..11 and the array 10..13.
         TsType arr = TsType::TsArrayType(
             b.node(TsArrayType{.span = {10, 13}, .elem_type = b.ref(10, "T")}));
         auto* u = b.node(TsUnionType{
             .span = {1, 13}, .types = b.list({b.keyword({1, 7}, K::TsStringKeyword), arr})});
         // Two unions lie between the type and its record. The inner value needs an allocation of
         // its own, since the outer variant holds a pointer to it, and this is why the text shows
         // two variant names before the struct name.
         return TsType::TsUnionOrIntersectionType(
             b.node(TsUnionOrIntersectionType::TsUnionType(u)));
       },
       "TsUnionOrIntersectionType(TsUnionType(TsUnionType { span: 1..13, types: "
       "[TsKeywordType(TsKeywordType { span: 1..7, kind: TsStringKeyword }), "
       "TsArrayType(TsArrayType { span: 10..13, elem_type: " +
           ref(10, "T") + " })] }))",
       {1, 13}});
  cases.push_back(
      {"A & B",
       [](TsBuilder& b) {
         // Goes through the same inner union as the case before, but under its other variant. The
         // two differ in the text only by their names, so this case catches the two variants being
         // mixed up.
         auto* i = b.node(
             TsIntersectionType{.span = {1, 6}, .types = b.list({b.ref(1, "A"), b.ref(5, "B")})});
         return TsType::TsUnionOrIntersectionType(
             b.node(TsUnionOrIntersectionType::TsIntersectionType(i)));
       },
       "TsUnionOrIntersectionType(TsIntersectionType(TsIntersectionType { span: 1..6, types: [" +
           ref(1, "A") + ", " + ref(5, "B") + "] }))",
       {1, 6}});
  cases.push_back(
      {"(a?: string) => void",
       [](TsBuilder& b) {
         // The annotation begins at the colon at 4, and the type in it at 6. The question mark at
         // 3 lies between the name and the annotation and shows only as optional: true on the
         // identifier.
         TsTypeAnn* param_ann = b.ann({4, 12}, b.keyword({6, 12}, K::TsStringKeyword));
         // The return annotation has no colon, so it begins at the arrow: `=>` is at 14 and `void`
         // covers 17..21, hence 14..21. The type parameters are left out and render as None,
         // between the parameters and the return type.
         auto* fn = b.node(
             TsFnType{.span = {1, 21},
                      .params = b.list({TsFnParam::Ident(b.binding(2, "a", param_ann, true))}),
                      .type_ann = b.ann({14, 21}, b.keyword({17, 21}, K::TsVoidKeyword))});
         return TsType::TsFnOrConstructorType(b.node(TsFnOrConstructorType::TsFnType(fn)));
       },
       "TsFnOrConstructorType(TsFnType(TsFnType { span: 1..21, params: [Ident(BindingIdent { id: " +
           id(2, "a", true) +
           ", type_ann: Some(TsTypeAnn { span: 4..12, type_ann: TsKeywordType(TsKeywordType { "
           "span: 6..12, kind: TsStringKeyword }) }) })], type_params: None, type_ann: TsTypeAnn { "
           "span: 14..21, type_ann: TsKeywordType(TsKeywordType { span: 17..21, kind: "
           "TsVoidKeyword }) } }))",
       {1, 21}});
  cases.push_back(
      {"abstract new <T>() => X",
       [](TsBuilder& b) {
         // The span begins at `abstract`, not at `new`, which stands at 10. No parameters are
         // given, and a list left at its default renders as [], while the absent pointers and
         // union values elsewhere render as None.
         auto* ctor = b.node(TsConstructorType{.span = {1, 24},
                                               .type_params = b.one_param(14, "T"),
                                               .type_ann = b.ann({20, 24}, b.ref(23, "X")),
                                               .is_abstract = true});
         return TsType::TsFnOrConstructorType(
             b.node(TsFnOrConstructorType::TsConstructorType(ctor)));
       },
       "TsFnOrConstructorType(TsConstructorType(TsConstructorType { span: 1..24, params: [], "
       "type_params: Some(TsTypeParamDecl { span: 14..17, params: [" +
           plain_param(15, "T") + "] }), type_ann: TsTypeAnn { span: 20..24, type_ann: " +
           ref(23, "X") + " }, is_abstract: true }))",
       {1, 24}});
  cases.push_back({"typeof a.b<T>",
                   [](TsBuilder& b) {
                     // The name after typeof is an entity name wrapped once more in a union of its
                     // own, which holds it by pointer; this is why the result of entity passes
                     // through node. The type arguments belong to the query and not to the name,
                     // so a.b ends at 11 and the query at 14.
                     return TsType::TsTypeQuery(b.node(TsTypeQuery{
                         .span = {1, 14},
                         .expr_name = TsTypeQueryExpr::TsEntityName(b.node(b.entity(8, "a.b"))),
                         .type_args = b.args({11, 14}, {b.ref(12, "T")})}));
                   },
                   "TsTypeQuery(TsTypeQuery { span: 1..14, expr_name: TsEntityName(TsQualifiedName("
                   "TsQualifiedName { span: 8..11, left: Ident(" +
                       id(8, "a") +
                       "), right: IdentName { span: 10..11, sym: \"b\" } })), type_args: "
                       "Some(TsTypeParamInstantiation { span: 11..14, params: [" +
                       ref(12, "T") + "] }) })",
                   {1, 14}});
  cases.push_back(
      {"typeof import(\"m\").X",
       [](TsBuilder& b) {
         // The import is a record of its own inside the query: it starts at 8, the query at 1, and
         // both end at 21. The qualifier X is kept by the import, and the type_args None at the
         // end of each record are two separate fields.
         auto* import = b.node(
             TsImportType{.span = {8, 21}, .arg = b.str(15, "m"), .qualifier = b.entity(20, "X")});
         return TsType::TsTypeQuery(
             b.node(TsTypeQuery{.span = {1, 21}, .expr_name = TsTypeQueryExpr::Import(import)}));
       },
       "TsTypeQuery(TsTypeQuery { span: 1..21, expr_name: Import(TsImportType { span: 8..21, arg: "
       "Str { span: 15..18, value: \"m\", raw: Some(\"\\\"m\\\"\") }, qualifier: Some(Ident(" +
           id(20, "X") + ")), type_args: None, attributes: None }), type_args: None })",
       {1, 21}});
  cases.push_back(
      {"import('m', {})",
       [](TsBuilder& b) {
         // The options and the object literal inside them get the same range, 13..15, and the
         // closing parenthesis at 15 ends the import type at 16. The single quotes also show in
         // the raw text, which then needs no backslashes, unlike the double quotes of the case
         // before.
         auto* options = b.node(
             TsImportCallOptions{.span = {13, 15}, .with = b.node(ObjectLit{.span = {13, 15}})});
         return TsType::TsImportType(b.node(
             TsImportType{.span = {1, 16}, .arg = b.str(8, "m", '\''), .attributes = options}));
       },
       "TsImportType(TsImportType { span: 1..16, arg: Str { span: 8..11, value: \"m\", raw: "
       "Some(\"'m'\") }, qualifier: None, type_args: None, attributes: Some(TsImportCallOptions { "
       "span: 13..15, with: ObjectLit { span: 13..15, props: [] } }) })",
       {1, 16}});
  cases.push_back(
      {"[a: string, number?, ...T[]]",
       [](TsBuilder& b) {
         // A labelled element spans label and type together: `a` at 2 up to the end of `string` at
         // 11. The label is a pattern, not a bare identifier, so its text goes through Pat's
         // variant name; the two elements after it have no label and show None.
         TsTupleElement labelled{.span = {2, 11},
                                 .label = Pat::Ident(b.binding(2, "a")),
                                 .ty = b.keyword({5, 11}, K::TsStringKeyword)};
         // The question mark belongs to the optional type that wraps the keyword: `number` has
         // 13..19, the wrapper 13..20. The element has no label and therefore the same range as
         // its type.
         TsTupleElement optional{
             .span = {13, 20},
             .ty = TsType::TsOptionalType(b.node(TsOptionalType{
                 .span = {13, 20}, .type_ann = b.keyword({13, 19}, K::TsNumberKeyword)}))};
         TsType arr = TsType::TsArrayType(
             b.node(TsArrayType{.span = {25, 28}, .elem_type = b.ref(25, "T")}));
         // The dots belong to the rest type. They fill 22 to 24, so the array type inside begins
         // at 25 and the rest type at 22, and both end at 28.
         TsTupleElement rest{
             .span = {22, 28},
             .ty = TsType::TsRestType(b.node(TsRestType{.span = {22, 28}, .type_ann = arr}))};
         return TsType::TsTupleType(b.node(
             TsTupleType{.span = {1, 29}, .elem_types = b.list({labelled, optional, rest})}));
       },
       "TsTupleType(TsTupleType { span: 1..29, elem_types: [TsTupleElement { span: 2..11, label: "
       "Some(Ident(BindingIdent { id: " +
           id(2, "a") +
           ", type_ann: None })), ty: TsKeywordType(TsKeywordType { span: 5..11, kind: "
           "TsStringKeyword }) }, TsTupleElement { span: 13..20, label: None, ty: "
           "TsOptionalType(TsOptionalType { span: 13..20, type_ann: TsKeywordType(TsKeywordType { "
           "span: 13..19, kind: TsNumberKeyword }) }) }, TsTupleElement { span: 22..28, label: "
           "None, ty: TsRestType(TsRestType { span: 22..28, type_ann: TsArrayType(TsArrayType { "
           "span: 25..28, elem_type: " +
           ref(25, "T") + " }) }) }] })",
       {1, 29}});
  cases.push_back({"[]",
                   [](TsBuilder& b) {
                     // Sets nothing but the span, which pins down that an untouched element list
                     // prints as [] and does not need an array behind it.
                     return TsType::TsTupleType(b.node(TsTupleType{.span = {1, 3}}));
                   },
                   "TsTupleType(TsTupleType { span: 1..3, elem_types: [] })",
                   {1, 3}});
  cases.push_back({"T extends U ? X : Y",
                   [](TsBuilder& b) {
                     // The four parts have different names and positions, T at 1, U at 11, X at 15
                     // and Y at 19, so two fields that were swapped in the renderer would change
                     // the text.
                     return TsType::TsConditionalType(
                         b.node(TsConditionalType{.span = {1, 20},
                                                  .check_type = b.ref(1, "T"),
                                                  .extends_type = b.ref(11, "U"),
                                                  .true_type = b.ref(15, "X"),
                                                  .false_type = b.ref(19, "Y")}));
                   },
                   "TsConditionalType(TsConditionalType { span: 1..20, check_type: " + ref(1, "T") +
                       ", extends_type: " + ref(11, "U") + ", true_type: " + ref(15, "X") +
                       ", false_type: " + ref(19, "Y") + " })",
                   {1, 20}});
  cases.push_back(
      {"infer U extends string",
       [](TsBuilder& b) {
         // Here the parameter's span takes in its constraint: U starts at 7 and `string` ends at
         // 23. In the parameters made by one_param there is no constraint and the span is that of
         // the name.
         auto* p = b.node(TsTypeParam{.span = {7, 23},
                                      .name = b.ident(7, "U"),
                                      .constraint = b.keyword({17, 23}, K::TsStringKeyword)});
         return TsType::TsInferType(b.node(TsInferType{.span = {1, 23}, .type_param = p}));
       },
       "TsInferType(TsInferType { span: 1..23, type_param: TsTypeParam { span: 7..23, name: " +
           id(7, "U") +
           ", is_in: false, is_out: false, is_const: false, constraint: "
           "Some(TsKeywordType(TsKeywordType { span: 17..23, kind: TsStringKeyword })), default: "
           "None } })",
       {1, 23}});
  cases.push_back(
      {"(T)",
       [](TsBuilder& b) {
         // Parentheses are kept as a node. The type inside keeps 2..3, and the wrapper adds one
         // position on each side, 1..4.
         return TsType::TsParenthesizedType(
             b.node(TsParenthesizedType{.span = {1, 4}, .type_ann = b.ref(2, "T")}));
       },
       "TsParenthesizedType(TsParenthesizedType { span: 1..4, type_ann: " + ref(2, "T") + " })",
       {1, 4}});
  cases.push_back({"T[K]",
                   [](TsBuilder& b) {
                     // The readonly flag is not set here and still appears in the text as false,
                     // ahead of the two types: flags are printed in either state, whereas optional
                     // parts switch between None and Some.
                     return TsType::TsIndexedAccessType(b.node(TsIndexedAccessType{
                         .span = {1, 5}, .obj_type = b.ref(1, "T"), .index_type = b.ref(3, "K")}));
                   },
                   "TsIndexedAccessType(TsIndexedAccessType { span: 1..5, readonly: false, "
                   "obj_type: " +
                       ref(1, "T") + ", index_type: " + ref(3, "K") + " })",
                   {1, 5}});
  struct OpCase {
    const char* source;
    TsTypeOperatorOp op;
    const char* text;
  };
  for (OpCase op : {OpCase{"keyof T", TsTypeOperatorOp::KeyOf, "keyof"},
                    OpCase{"unique T", TsTypeOperatorOp::Unique, "unique"},
                    OpCase{"readonly T", TsTypeOperatorOp::ReadOnly, "readonly"}}) {
    // The keyword starts at 1 and one space follows it, so the operand stands at length plus 2.
    // For `keyof`, five characters, that is 7, which gives the operand 7..8 and the whole type
    // 1..8; for `readonly` it is 10 and 1..11.
    SourcePos arg = static_cast<SourcePos>(std::strlen(op.text)) + 2;
    // The lambda has to capture op and arg by value. It runs long after this loop has ended, when
    // references to the loop's variables would dangle. The text that op points to is a string
    // literal and stays valid.
    cases.push_back({op.source,
                     [op, arg](TsBuilder& b) {
                       return TsType::TsTypeOperator(b.node(TsTypeOperator{
                           .span = {1, arg + 1}, .op = op.op, .type_ann = b.ref(arg, "T")}));
                     },
                     "TsTypeOperator(TsTypeOperator { span: 1.." + std::to_string(arg + 1) +
                         ", op: \"" + op.text + "\", type_ann: " + ref(arg, "T") + " })",
                     {1, arg + 1}});
  }
  cases.push_back(
      {"{ -readonly [K in T]+?: V }",
       [](TsBuilder& b) {
         // The `in T` of a mapped type is stored as the constraint of the type parameter, so the
         // parameter covers `K in T` without its brackets, 14..20. Its text is the same as that of
         // a parameter written with extends.
         auto* p = b.node(
             TsTypeParam{.span = {14, 20}, .name = b.ident(14, "K"), .constraint = b.ref(19, "T")});
         // Both modifiers are optional enum values: Minus for `-readonly` and Plus for `+?`. Using
         // a different sign for each makes a mix-up of the two fields visible. The name type is
         // not set and prints as None between the parameter and the optional modifier.
         return TsType::TsMappedType(b.node(
             TsMappedType{.span = {1, 28},
                          .readonly = Opt<TsMappedTypeModifier>::some(TsMappedTypeModifier::Minus),
                          .type_param = p,
                          .optional = Opt<TsMappedTypeModifier>::some(TsMappedTypeModifier::Plus),
                          .type_ann = b.ref(25, "V")}));
       },
       "TsMappedType(TsMappedType { span: 1..28, readonly: Some(Minus), type_param: TsTypeParam { "
       "span: 14..20, name: " +
           id(14, "K") + ", is_in: false, is_out: false, is_const: false, constraint: Some(" +
           ref(19, "T") +
           "), default: None }, name_type: None, optional: Some(Plus), type_ann: Some(" +
           ref(25, "V") + ") })",
       {1, 28}});
  cases.push_back(
      {"{ readonly [K in T as N]?: V }",
       [](TsBuilder& b) {
         // The type after `as` is a field of the mapped type and does not lengthen the parameter:
         // the parameter ends at 19, behind T, while N stands at 23.
         auto* p = b.node(
             TsTypeParam{.span = {13, 19}, .name = b.ident(13, "K"), .constraint = b.ref(18, "T")});
         // A modifier without a sign is the third enum value, True, and distinct from Plus. Since
         // both fields hold it here, the case before is the one that tells them apart.
         return TsType::TsMappedType(b.node(
             TsMappedType{.span = {1, 31},
                          .readonly = Opt<TsMappedTypeModifier>::some(TsMappedTypeModifier::True),
                          .type_param = p,
                          .name_type = b.ref(23, "N"),
                          .optional = Opt<TsMappedTypeModifier>::some(TsMappedTypeModifier::True),
                          .type_ann = b.ref(28, "V")}));
       },
       "TsMappedType(TsMappedType { span: 1..31, readonly: Some(True), type_param: TsTypeParam { "
       "span: 13..19, name: " +
           id(13, "K") + ", is_in: false, is_out: false, is_const: false, constraint: Some(" +
           ref(18, "T") + "), default: None }, name_type: Some(" + ref(23, "N") +
           "), optional: Some(True), type_ann: Some(" + ref(28, "V") + ") })",
       {1, 31}});
  cases.push_back(
      {"{ [K in T] }",
       [](TsBuilder& b) {
         // The form with everything optional left out. readonly, name_type, optional and type_ann
         // all print None, so an absent modifier can be told from each of the three values a
         // present one may have.
         auto* p = b.node(
             TsTypeParam{.span = {4, 10}, .name = b.ident(4, "K"), .constraint = b.ref(9, "T")});
         return TsType::TsMappedType(b.node(TsMappedType{.span = {1, 13}, .type_param = p}));
       },
       "TsMappedType(TsMappedType { span: 1..13, readonly: None, type_param: TsTypeParam { span: "
       "4..10, name: " +
           id(4, "K") + ", is_in: false, is_out: false, is_const: false, constraint: Some(" +
           ref(9, "T") + "), default: None }, name_type: None, optional: None, type_ann: None })",
       {1, 13}});
  cases.push_back(
      {"1",
       [](TsBuilder& b) {
         // The value is a floating-point number and prints as 1.0, while the raw text keeps the
         // spelling of the source, 1. The literal is a record of its own inside the literal type,
         // and both have the same range.
         auto* n = b.node(
             Number{.span = {1, 2}, .value = 1, .raw = Opt<Atom>::some(b.atoms.intern("1"))});
         return TsType::TsLitType(b.node(TsLitType{.span = {1, 2}, .lit = TsLit::Number(n)}));
       },
       "TsLitType(TsLitType { span: 1..2, lit: Number(Number { span: 1..2, value: 1.0, raw: "
       "Some(\"1\") }) })",
       {1, 2}});
  cases.push_back({"'y'",
                   [](TsBuilder& b) {
                     return TsType::TsLitType(b.node(TsLitType{
                         .span = {1, 4}, .lit = TsLit::Str(b.node(b.str(1, "y", '\'')))}));
                   },
                   "TsLitType(TsLitType { span: 1..4, lit: Str(Str { span: 1..4, value: \"y\", "
                   "raw: Some(\"'y'\") }) })",
                   {1, 4}});
  cases.push_back(
      {"true",
       [](TsBuilder& b) {
         auto* t = b.node(Bool{.span = {1, 5}, .value = true});
         return TsType::TsLitType(b.node(TsLitType{.span = {1, 5}, .lit = TsLit::Bool(t)}));
       },
       "TsLitType(TsLitType { span: 1..5, lit: Bool(Bool { span: 1..5, value: true }) })",
       {1, 5}});
  cases.push_back(
      {"10n",
       [](TsBuilder& b) {
         // The digits are given by pointer and length and leave out the suffix: `10n` has two
         // digits, a raw text of three characters and the span 1..4. The value prints without
         // quotes. A string literal can serve as the digits because it outlives the arena.
         auto* n = b.node(BigInt{.span = {1, 4},
                                 .value = BigIntValue{.digits = "10", .size = 2},
                                 .raw = Opt<Atom>::some(b.atoms.intern("10n"))});
         return TsType::TsLitType(b.node(TsLitType{.span = {1, 4}, .lit = TsLit::BigInt(n)}));
       },
       "TsLitType(TsLitType { span: 1..4, lit: BigInt(BigInt { span: 1..4, value: 10, raw: "
       "Some(\"10n\") }) })",
       {1, 4}});
  cases.push_back(
      {"`a${T}`",
       [](TsBuilder& b) {
         // A template has one more text piece than it has types, here two around one. The head is
         // the `a` at 2; the placeholder runs from the dollar sign at 3 to the brace at 6.
         TplElement head{.span = {2, 3},
                         .cooked = Opt<LiteralAtom>::some(b.atoms.intern_literal("a")),
                         .raw = b.atoms.intern("a")};
         // This piece lies between the closing brace at 6 and the backtick at 7, so its span is
         // 7..7, and it is the one marked as tail. Its cooked text is present and prints as Some,
         // which must not turn into None for want of characters.
         TplElement tail{.span = {7, 7},
                         .tail = true,
                         .cooked = Opt<LiteralAtom>::some(b.atoms.intern_literal("")),
                         .raw = b.atoms.intern("")};
         auto* tpl = b.node(TsTplLitType{
             .span = {1, 8}, .types = b.list({b.ref(5, "T")}), .quasis = b.list({head, tail})});
         return TsType::TsLitType(b.node(TsLitType{.span = {1, 8}, .lit = TsLit::Tpl(tpl)}));
       },
       "TsLitType(TsLitType { span: 1..8, lit: Tpl(TsTplLitType { span: 1..8, types: [" +
           ref(5, "T") +
           "], quasis: [TplElement { span: 2..3, tail: false, cooked: Some(\"a\"), raw: \"a\" }, "
           "TplElement { span: 7..7, tail: true, cooked: Some(\"\"), raw: \"\" }] }) })",
       {1, 8}});
  cases.push_back(
      {"asserts x",
       [](TsBuilder& b) {
         // An assertion without `is`: asserts is true and type_ann stays None. The parameter name
         // is a union of an identifier and `this`; the next case takes the other variant.
         return TsType::TsTypePredicate(b.node(
             TsTypePredicate{.span = {1, 10},
                             .asserts = true,
                             .param_name = TsThisTypeOrIdent::Ident(b.node(b.ident(9, "x")))}));
       },
       "TsTypePredicate(TsTypePredicate { span: 1..10, asserts: true, param_name: Ident(" +
           id(9, "x") + "), type_ann: None })",
       {1, 10}});
  cases.push_back(
      {"this is T",
       [](TsBuilder& b) {
         // The annotation has neither colon nor arrow to begin with, so it has exactly the span of
         // its type, 9..10. The word `is` at 6 is in the predicate's own span 1..10, but in none
         // of its parts.
         return TsType::TsTypePredicate(b.node(TsTypePredicate{
             .span = {1, 10},
             .param_name = TsThisTypeOrIdent::TsThisType(b.node(TsThisType{.span = {1, 5}})),
             .type_ann = b.ann({9, 10}, b.ref(9, "T"))}));
       },
       "TsTypePredicate(TsTypePredicate { span: 1..10, asserts: false, param_name: "
       "TsThisType(TsThisType { span: 1..5 }), type_ann: Some(TsTypeAnn { span: 9..10, type_ann: " +
           ref(9, "T") + " }) })",
       {1, 10}});
  cases.push_back(
      {"{ a: T }",
       [](TsBuilder& b) {
         // The key of a property signature is an expression, which is why it comes from ident_expr
         // and prints with a variant name in front. The member runs from the key at 3 to the end
         // of the annotation at 7, without the braces around it.
         auto* sig = b.node(TsPropertySignature{.span = {3, 7},
                                                .key = b.ident_expr(3, "a"),
                                                .type_ann = b.ann({4, 7}, b.ref(6, "T"))});
         return TsType::TsTypeLit(b.node(TsTypeLit{
             .span = {1, 9}, .members = b.list({TsTypeElement::TsPropertySignature(sig)})}));
       },
       "TsTypeLit(TsTypeLit { span: 1..9, members: [TsPropertySignature(TsPropertySignature { "
       "span: 3..7, readonly: false, key: Ident(" +
           id(3, "a") +
           "), computed: false, optional: false, type_ann: Some(TsTypeAnn { span: 4..7, "
           "type_ann: " +
           ref(6, "T") + " }) })] })",
       {1, 9}});
  return cases;
}

TEST(TsTypes, RenderEveryForm) {
  for (const TypeCase& c : type_cases()) {
    // A new builder for each case, so no case can lean on nodes or atoms left by an earlier one.
    // It is declared before the check because build returns a type that points into its arena.
    TsBuilder b;
    EXPECT_EQ(render_ts_type_debug(c.build(b)), c.rendering) << c.source;
  }
}

TEST(TsTypes, SpanIsTheOuterRecords) {
  // For the function, constructor, union and intersection cases the span comes from the record
  // inside the inner union, not from a part (the function type's return type ends at 21 too, but
  // starts at 14).
  for (const TypeCase& c : type_cases()) {
    TsBuilder b;
    // Asks for the span without going through the text. A wrong entry in the table can fail one of
    // the two tests and pass the other, because the span is written down separately from the
    // rendering.
    EXPECT_EQ(ts_type_span(c.build(b)), c.span) << c.source;
  }
}

TEST(TsTypes, TypeParamsRenderModifiersAndTheDefaultField) {
  // <in out const T extends C = D>
  TsBuilder b;
  // The parameter starts at its first modifier and ends behind its default: `in` is at 2, the name
  // at 15 and D at 29, so it has 2..30 inside brackets that make 1..31.
  TsTypeParam p{.span = {2, 30},
                .name = b.ident(15, "T"),
                .is_in = true,
                .is_out = true,
                .is_const = true,
                .constraint = b.ref(25, "C"),
                .default_ = b.ref(29, "D")};
  TsTypeParamDecl decl{.span = {1, 31}, .params = b.list({p})};
  // The record is passed directly, not through a union, so the text begins with the struct name
  // and has no variant name before it. The field default_ must print as `default`, without the
  // underscore that C++ forces on the member because the plain word is a keyword.
  EXPECT_EQ(render_debug(decl),
            "TsTypeParamDecl { span: 1..31, params: [TsTypeParam { span: 2..30, "
            "name: " +
                id(15, "T") +
                ", is_in: true, is_out: true, is_const: true, constraint: "
                "Some(" +
                ref(25, "C") + "), default: Some(" + ref(29, "D") + ") }] }");
}

TEST(TsTypes, EntityNameRendering) {
  TsBuilder b;
  // Even a single name goes through the union and so prints under the variant name Ident. The
  // second check has a first part of two letters: `ns` covers 1..3, the dot is at 3 and T has
  // 4..5, so positions have to follow lengths and not the number of parts.
  EXPECT_EQ(render_ts_entity_name_debug(b.entity(3, "x")), "Ident(" + id(3, "x") + ")");
  EXPECT_EQ(render_ts_entity_name_debug(b.entity(1, "ns.T")),
            "TsQualifiedName(TsQualifiedName { span: 1..5, left: Ident(" + id(1, "ns") +
                "), right: IdentName { span: 4..5, sym: \"T\" } })");
}

TEST(TsTypes, OperatorTextsAppendQuoted) {
  // Starting with some text in the string shows that the function appends; if it assigned, the
  // prefix and the earlier operators would be lost. It also adds the quotes, which the separators
  // written here do not contain.
  std::string out = "op: ";
  ts_type_operator_op_debug_fmt(TsTypeOperatorOp::KeyOf, out);
  out += ", ";
  ts_type_operator_op_debug_fmt(TsTypeOperatorOp::Unique, out);
  out += ", ";
  ts_type_operator_op_debug_fmt(TsTypeOperatorOp::ReadOnly, out);
  EXPECT_EQ(out, R"(op: "keyof", "unique", "readonly")");
}

// ---- Type members ----------------------------------------------------------------------------

TEST(TsTypeMembers, RenderEveryKind) {
  using K = TsKeywordTypeKind;
  // One builder serves the whole table here, because the members are built right away as the array
  // is filled and point into its arena. It has to be declared before the array and outlive the
  // loop.
  TsBuilder b;
  struct Case {
    const char* source;
    TsTypeElement member;
    std::string rendering;
  };
  // Designated initializers must follow the order in which members are declared, so the order of
  // fields below is not free. The signatures print type_params behind type_ann, while the function
  // type prints them in front. In `m?<T>(): void` the method starts at 1, the `<` is at 3, and the
  // annotation runs from the colon at 8 to 14.
  const Case cases[] = {
      {"(x: T): U",
       TsTypeElement::TsCallSignatureDecl(b.node(TsCallSignatureDecl{
           .span = {1, 10},
           .params = b.list({TsFnParam::Ident(b.binding(2, "x", b.ann({3, 6}, b.ref(5, "T"))))}),
           .type_ann = b.ann({7, 10}, b.ref(9, "U"))})),
       "TsCallSignatureDecl(TsCallSignatureDecl { span: 1..10, params: [Ident(BindingIdent { id: " +
           id(2, "x") + ", type_ann: Some(TsTypeAnn { span: 3..6, type_ann: " + ref(5, "T") +
           " }) })], type_ann: Some(TsTypeAnn { span: 7..10, type_ann: " + ref(9, "U") +
           " }), type_params: None })"},
      {"new (): V",
       TsTypeElement::TsConstructSignatureDecl(b.node(
           TsConstructSignatureDecl{.span = {1, 10}, .type_ann = b.ann({7, 10}, b.ref(9, "V"))})),
       "TsConstructSignatureDecl(TsConstructSignatureDecl { span: 1..10, params: [], type_ann: "
       "Some(TsTypeAnn { span: 7..10, type_ann: " +
           ref(9, "V") + " }), type_params: None })"},
      {"readonly a?: string",
       TsTypeElement::TsPropertySignature(b.node(TsPropertySignature{
           .span = {1, 20},
           .readonly = true,
           .key = b.ident_expr(10, "a"),
           .optional = true,
           .type_ann = b.ann({12, 20}, b.keyword({14, 20}, K::TsStringKeyword))})),
       "TsPropertySignature(TsPropertySignature { span: 1..20, readonly: true, key: Ident(" +
           id(10, "a") +
           "), computed: false, optional: true, type_ann: Some(TsTypeAnn { span: 12..20, "
           "type_ann: TsKeywordType(TsKeywordType { span: 14..20, kind: TsStringKeyword }) }) })"},
      {"get b(): number",
       TsTypeElement::TsGetterSignature(b.node(
           TsGetterSignature{.span = {1, 16},
                             .key = b.ident_expr(5, "b"),
                             .type_ann = b.ann({8, 16}, b.keyword({10, 16}, K::TsNumberKeyword))})),
       "TsGetterSignature(TsGetterSignature { span: 1..16, key: Ident(" + id(5, "b") +
           "), computed: false, type_ann: Some(TsTypeAnn { span: 8..16, type_ann: "
           "TsKeywordType(TsKeywordType { span: 10..16, kind: TsNumberKeyword }) }) })"},
      // The one parameter of a setter is a TsFnParam value, not a list.
      {"set [k](v)",
       TsTypeElement::TsSetterSignature(
           b.node(TsSetterSignature{.span = {1, 11},
                                    .key = b.ident_expr(6, "k"),
                                    .computed = true,
                                    .param = TsFnParam::Ident(b.binding(9, "v"))})),
       "TsSetterSignature(TsSetterSignature { span: 1..11, key: Ident(" + id(6, "k") +
           "), computed: true, param: Ident(BindingIdent { id: " + id(9, "v") +
           ", type_ann: None }) })"},
      {"m?<T>(): void",
       TsTypeElement::TsMethodSignature(b.node(
           TsMethodSignature{.span = {1, 14},
                             .key = b.ident_expr(1, "m"),
                             .optional = true,
                             .type_ann = b.ann({8, 14}, b.keyword({10, 14}, K::TsVoidKeyword)),
                             .type_params = b.one_param(3, "T")})),
       "TsMethodSignature(TsMethodSignature { span: 1..14, key: Ident(" + id(1, "m") +
           "), computed: false, optional: true, params: [], type_ann: Some(TsTypeAnn { span: "
           "8..14, type_ann: TsKeywordType(TsKeywordType { span: 10..14, kind: TsVoidKeyword }) "
           "}), type_params: Some(TsTypeParamDecl { span: 3..6, params: [" +
           plain_param(4, "T") + "] }) })"},
      // The index signature is the one struct whose span comes last.
      {"readonly [k: string]: any",
       TsTypeElement::TsIndexSignature(b.node(TsIndexSignature{
           .params = b.list({TsFnParam::Ident(
               b.binding(11, "k", b.ann({12, 20}, b.keyword({14, 20}, K::TsStringKeyword))))}),
           .type_ann = b.ann({21, 26}, b.keyword({23, 26}, K::TsAnyKeyword)),
           .readonly = true,
           .span = {1, 26}})),
       "TsIndexSignature(TsIndexSignature { params: [Ident(BindingIdent { id: " + id(11, "k") +
           ", type_ann: Some(TsTypeAnn { span: 12..20, type_ann: TsKeywordType(TsKeywordType { "
           "span: 14..20, kind: TsStringKeyword }) }) })], type_ann: Some(TsTypeAnn { span: "
           "21..26, type_ann: TsKeywordType(TsKeywordType { span: 23..26, kind: TsAnyKeyword }) "
           "}), readonly: true, is_static: false, span: 1..26 })"},
  };
  // Each member is passed as a union value, so the expected text has the variant name outside and
  // the struct name inside. The source text names the failing entry, which the line number of the
  // loop could not do.
  for (const Case& c : cases) EXPECT_EQ(render_debug(c.member), c.rendering) << c.source;
}

TEST(TsTypeMembers, FunctionParamsOfEveryPatternKind) {
  // (...r, [a], {}) as the parameters of a call signature: each kind under its own variant name.
  TsBuilder b;
  auto* rest =
      b.node(RestPat{.span = {2, 6}, .dot3_token = {2, 5}, .arg = Pat::Ident(b.binding(5, "r"))});
  // The elements of an array pattern are optional positions, so a present one prints inside
  // Some(...), while the parameters around it print bare. The brackets at 8 and 10 give the
  // pattern 8..11.
  auto* arr =
      b.node(ArrayPat{.span = {8, 11}, .elems = b.list<Pat>({Pat::Ident(b.binding(9, "a"))})});
  // An object pattern with nothing but a span prints its props as [], optional as false and
  // type_ann as None, the values left by its default initializers.
  auto* obj = b.node(ObjectPat{.span = {13, 15}});
  TsCallSignatureDecl sig{
      .span = {1, 16},
      .params = b.list({TsFnParam::Rest(rest), TsFnParam::Array(arr), TsFnParam::Object(obj)})};
  EXPECT_EQ(render_debug(sig),
            "TsCallSignatureDecl { span: 1..16, params: [Rest(RestPat { span: 2..6, dot3_token: "
            "2..5, arg: Ident(BindingIdent { id: " +
                id(5, "r") +
                ", type_ann: None }), type_ann: None }), Array(ArrayPat { span: 8..11, elems: "
                "[Some(Ident(BindingIdent { id: " +
                id(9, "a") +
                ", type_ann: None }))], optional: false, type_ann: None }), Object(ObjectPat { "
                "span: 13..15, props: [], optional: false, type_ann: None })], type_ann: None, "
                "type_params: None }");
}

// ---- Declarations ----------------------------------------------------------------------------

TEST(TsDecls, InterfaceWritesIdBeforeDeclare) {
  // interface I<T> extends A.B<T> {}
  TsBuilder b;
  // What an interface extends is an expression, so A.B is a member expression here and not a
  // qualified entity name. Its property prints as MemberProp's variant Ident around an IdentName.
  auto* member = b.node(MemberExpr{.span = {24, 27},
                                   .obj = b.ident_expr(24, "A"),
                                   .prop = MemberProp::Ident(b.node(b.ident_name(26, "B")))});
  // The span takes in the type arguments: the expression A.B has 24..27, the arguments have
  // 27..30, and the whole has 24..30.
  TsExprWithTypeArgs base{.span = {24, 30},
                          .expr = Expr::Member(member),
                          .type_args = b.args({27, 30}, {b.ref(28, "T")})};
  auto* decl = b.node(TsInterfaceDecl{.span = {1, 33},
                                      .id = b.ident(11, "I"),
                                      .type_params = b.one_param(12, "T"),
                                      .extends = b.list({base}),
                                      .body = b.node(TsInterfaceBody{.span = {31, 33}})});
  // The statement holds the declaration by pointer, so the Decl value gets an allocation of its
  // own. Each union adds its variant name to the text: Decl( for the statement, then TsInterface(
  // for the declaration.
  Stmt stmt = Stmt::Decl(b.node(Decl::TsInterface(decl)));
  EXPECT_EQ(render_debug(stmt),
            "Decl(TsInterface(TsInterfaceDecl { span: 1..33, id: " + id(11, "I") +
                ", declare: false, type_params: Some(TsTypeParamDecl { span: 12..15, params: [" +
                plain_param(13, "T") +
                "] }), extends: [TsExprWithTypeArgs { span: 24..30, expr: Member(MemberExpr { "
                "span: 24..27, obj: Ident(" +
                id(24, "A") +
                "), prop: Ident(IdentName { span: 26..27, sym: \"B\" }) }), type_args: "
                "Some(TsTypeParamInstantiation { span: 27..30, params: [" +
                ref(28, "T") + "] }) }], body: TsInterfaceBody { span: 31..33, body: [] } }))");
}

TEST(TsDecls, AliasAndEnumWriteDeclareBeforeId) {
  TsBuilder b;
  // declare type T<U> = U[];
  TsType arr =
      TsType::TsArrayType(b.node(TsArrayType{.span = {21, 24}, .elem_type = b.ref(21, "U")}));
  // The span runs from `declare` at 1 to behind the semicolon at 24. The type ends at 24 too, so
  // the declaration is one position longer than its last part.
  auto* alias = b.node(TsTypeAliasDecl{.span = {1, 25},
                                       .declare = true,
                                       .id = b.ident(14, "T"),
                                       .type_params = b.one_param(15, "U"),
                                       .type_ann = arr});
  EXPECT_EQ(
      render_debug(Decl::TsTypeAlias(alias)),
      "TsTypeAlias(TsTypeAliasDecl { span: 1..25, declare: true, id: " + id(14, "T") +
          ", type_params: Some(TsTypeParamDecl { span: 15..18, params: [" + plain_param(16, "U") +
          "] }), type_ann: TsArrayType(TsArrayType { span: 21..24, elem_type: " + ref(21, "U") +
          " }) })");

  // const enum E { A = 1, "b" }: the string-named member keeps its value unescaped and its raw
  // text escaped.
  auto* one =
      b.node(Number{.span = {20, 21}, .value = 1, .raw = Opt<Atom>::some(b.atoms.intern("1"))});
  // An enum initializer is an expression, so the number passes through Lit and Expr and prints as
  // Lit(Num(Number ...)). In a literal type the same number sits under TsLit and prints as
  // Number(Number ...).
  TsEnumMember a{.span = {16, 21},
                 .id = TsEnumMemberId::Ident(b.node(b.ident(16, "A"))),
                 .init = Expr::Lit(b.node(Lit::Num(one)))};
  // The name is a string literal of three characters with its quotes, 23..26, and the member has
  // the same range because it has no initializer. init stays unset and prints as None.
  TsEnumMember s{.span = {23, 26}, .id = TsEnumMemberId::Str(b.node(b.str(23, "b")))};
  auto* en = b.node(TsEnumDecl{
      .span = {1, 28}, .is_const = true, .id = b.ident(12, "E"), .members = b.list({a, s})});
  EXPECT_EQ(render_debug(Decl::TsEnum(en)),
            "TsEnum(TsEnumDecl { span: 1..28, declare: false, is_const: true, id: " + id(12, "E") +
                ", members: [TsEnumMember { span: 16..21, id: Ident(" + id(16, "A") +
                "), init: Some(Lit(Num(Number { span: 20..21, value: 1.0, raw: Some(\"1\") }))) }, "
                "TsEnumMember { span: 23..26, id: Str(Str { span: 23..26, value: \"b\", raw: "
                "Some(\"\\\"b\\\"\") }), init: None }] })");
}

TEST(TsDecls, ModulesAndNamespaces) {
  TsBuilder b;
  // declare module "m";
  auto* ambient = b.node(TsModuleDecl{
      .span = {1, 20}, .declare = true, .id = TsModuleName::Str(b.node(b.str(16, "m")))});
  // No body is set, which prints as body: None. The C++ member is called namespace_, but the text
  // must say `namespace`, like the other fields named after C++ keywords.
  EXPECT_EQ(render_debug(Decl::TsModule(ambient)),
            "TsModule(TsModuleDecl { span: 1..20, declare: true, global: false, namespace: false, "
            "id: Str(Str { span: 16..19, value: \"m\", raw: Some(\"\\\"m\\\"\") }), body: None })");

  // namespace A.B { ; }: the dotted name continues as a TsNamespaceDecl down to the block.
  auto* block = b.node(TsModuleBlock{
      .span = {15, 20},
      .body =
          b.list({ModuleItem::Stmt(b.node(Stmt::Empty(b.node(EmptyStmt{.span = {17, 18}}))))})});
  // The inner part starts at its own name, B at 13, and runs to the closing brace, so its range
  // lies within that of the outer declaration, 1..20. It owns the block; the outer one reaches the
  // block only through it.
  auto* inner = b.node(TsNamespaceDecl{
      .span = {13, 20}, .id = b.ident(13, "B"), .body = TsNamespaceBody::TsModuleBlock(block)});
  // Only the first name of a dotted namespace is a TsModuleDecl with the namespace flag. The rest
  // of the chain has a record type without that flag, as the two texts below show.
  auto* ns = b.node(TsModuleDecl{.span = {1, 20},
                                 .namespace_ = true,
                                 .id = TsModuleName::Ident(b.node(b.ident(11, "A"))),
                                 .body = TsNamespaceBody::TsNamespaceDecl(inner)});
  EXPECT_EQ(render_debug(Decl::TsModule(ns)),
            "TsModule(TsModuleDecl { span: 1..20, declare: false, global: false, namespace: true, "
            "id: Ident(" +
                id(11, "A") +
                "), body: Some(TsNamespaceDecl(TsNamespaceDecl { span: 13..20, declare: false, "
                "global: false, id: " +
                id(13, "B") +
                ", body: TsModuleBlock(TsModuleBlock { span: 15..20, body: [Stmt(Empty(EmptyStmt "
                "{ span: 17..18 }))] }) })) })");

  // declare global { }: an empty block is present, unlike an absent body.
  auto* global = b.node(TsModuleDecl{
      .span = {1, 20},
      .declare = true,
      .global = true,
      .id = TsModuleName::Ident(b.node(b.ident(9, "global"))),
      .body = TsNamespaceBody::TsModuleBlock(b.node(TsModuleBlock{.span = {17, 20}}))});
  // The list inside the block is empty, but the block itself is there, so the body prints as
  // Some(TsModuleBlock(...)) around body: []. The name `global` is an ordinary identifier, and the
  // flag stands beside it.
  EXPECT_EQ(render_debug(Decl::TsModule(global)),
            "TsModule(TsModuleDecl { span: 1..20, declare: true, global: true, namespace: false, "
            "id: Ident(" +
                id(9, "global") +
                "), body: Some(TsModuleBlock(TsModuleBlock { span: 17..20, body: [] })) })");
}

TEST(TsDecls, StaticIndexSignatureAsAClassMember) {
  // static [k: string]: any
  using K = TsKeywordTypeKind;
  TsBuilder b;
  // The same record type that serves as a type member above, here placed in a class. is_static is
  // set and readonly is not, the reverse of the type member case, so swapping the two flags would
  // be noticed.
  auto* sig = b.node(
      TsIndexSignature{.params = b.list({TsFnParam::Ident(b.binding(
                           9, "k", b.ann({10, 18}, b.keyword({12, 18}, K::TsStringKeyword))))}),
                       .type_ann = b.ann({19, 24}, b.keyword({21, 24}, K::TsAnyKeyword)),
                       .is_static = true,
                       .span = {1, 24}});
  std::string r = render_debug(ClassMember::TsIndexSignature(sig));
  // Compares only the beginning and, below, the closing fields; the text of the parameters and the
  // annotation is already compared in full for the type member.
  EXPECT_EQ(r.rfind("TsIndexSignature(TsIndexSignature { params: [Ident(BindingIdent { ", 0), 0u)
      << r;
  // Includes the closing braces behind the span, which ties down that the span is the last field
  // of this record.
  EXPECT_NE(r.find("readonly: false, is_static: true, span: 1..24 })"), std::string::npos) << r;
}

// ---- Module items ----------------------------------------------------------------------------

TEST(TsModuleItems, RenderUnderTheirVariantNames) {
  TsBuilder b;
  struct Case {
    const char* source;
    ModuleDecl decl;
    std::string rendering;
  };
  // The reference covers `require("fs")` with its parentheses: the string has 21..25, the
  // reference 13..26, and the semicolon at 26 takes the import to 27.
  auto* require = b.node(TsExternalModuleRef{.span = {13, 26}, .expr = b.str(21, "fs")});
  // The union of module references holds the entity name by pointer, so the name is put in a node
  // first. With B at 24 and C at 26 it has 24..27.
  auto* alias_target = b.node(b.entity(24, "B.C"));
  auto* iface = b.node(TsInterfaceDecl{
      .span = {16, 30}, .id = b.ident(26, "I"), .body = b.node(TsInterfaceBody{.span = {28, 30}})});
  const Case cases[] = {
      {"import fs = require(\"fs\");",
       ModuleDecl::TsImportEquals(
           b.node(TsImportEqualsDecl{.span = {1, 27},
                                     .id = b.ident(8, "fs"),
                                     .module_ref = TsModuleRef::TsExternalModuleRef(require)})),
       "TsImportEquals(TsImportEqualsDecl { span: 1..27, is_export: false, is_type_only: false, "
       "id: " +
           id(8, "fs") +
           ", module_ref: TsExternalModuleRef(TsExternalModuleRef { span: 13..26, expr: Str { "
           "span: 21..25, value: \"fs\", raw: Some(\"\\\"fs\\\"\") } }) })"},
      {"export import type A = B.C;",
       ModuleDecl::TsImportEquals(
           b.node(TsImportEqualsDecl{.span = {1, 28},
                                     .is_export = true,
                                     .is_type_only = true,
                                     .id = b.ident(20, "A"),
                                     .module_ref = TsModuleRef::TsEntityName(alias_target)})),
       "TsImportEquals(TsImportEqualsDecl { span: 1..28, is_export: true, is_type_only: true, "
       "id: " +
           id(20, "A") +
           ", module_ref: TsEntityName(TsQualifiedName(TsQualifiedName { span: 24..27, left: "
           "Ident(" +
           id(24, "B") + "), right: IdentName { span: 26..27, sym: \"C\" } })) })"},
      {"export = foo;",
       ModuleDecl::TsExportAssignment(
           b.node(TsExportAssignment{.span = {1, 14}, .expr = b.ident_expr(10, "foo")})),
       "TsExportAssignment(TsExportAssignment { span: 1..14, expr: Ident(" + id(10, "foo") +
           ") })"},
      {"export as namespace N;",
       ModuleDecl::TsNamespaceExport(
           b.node(TsNamespaceExportDecl{.span = {1, 23}, .id = b.ident(21, "N")})),
       "TsNamespaceExport(TsNamespaceExportDecl { span: 1..23, id: " + id(21, "N") + " })"},
      {"export default interface I {}",
       ModuleDecl::ExportDefaultDecl(
           b.node(ExportDefaultDecl{.span = {1, 30}, .decl = DefaultDecl::TsInterfaceDecl(iface)})),
       "ExportDefaultDecl(ExportDefaultDecl { span: 1..30, decl: TsInterfaceDecl(TsInterfaceDecl "
       "{ span: 16..30, id: " +
           id(26, "I") +
           ", declare: false, type_params: None, extends: [], body: TsInterfaceBody { span: "
           "28..30, body: [] } }) })"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(render_debug(c.decl), c.rendering) << c.source;
    // Wraps the same declaration as a module item and expects the earlier text with one more
    // variant name around it. The item takes a pointer, so the declaration value is first placed
    // in the arena.
    EXPECT_EQ(render_debug(ModuleItem::ModuleDecl(b.node(c.decl))),
              "ModuleDecl(" + c.rendering + ")")
        << c.source;
  }
}

// ---- Expression wrappers ---------------------------------------------------------------------

TEST(TsExprs, WrappersRenderTheirOperandAndType) {
  // The table below is filled at once with nodes from this arena, so the builder comes first. In
  // `<T>x` the type stands before the operand in the source, at 2 against 4, but the record still
  // prints the operand first, as it does for `x as T`.
  TsBuilder b;
  struct Case {
    const char* source;
    Expr expr;
    std::string rendering;
  };
  const Case cases[] = {
      {"x as T",
       Expr::TsAs(b.node(
           TsAsExpr{.span = {1, 7}, .expr = b.ident_expr(1, "x"), .type_ann = b.ref(6, "T")})),
       "TsAs(TsAsExpr { span: 1..7, expr: Ident(" + id(1, "x") + "), type_ann: " + ref(6, "T") +
           " })"},
      {"x satisfies T",
       Expr::TsSatisfies(b.node(TsSatisfiesExpr{
           .span = {1, 14}, .expr = b.ident_expr(1, "x"), .type_ann = b.ref(13, "T")})),
       "TsSatisfies(TsSatisfiesExpr { span: 1..14, expr: Ident(" + id(1, "x") +
           "), type_ann: " + ref(13, "T") + " })"},
      {"x!", Expr::TsNonNull(b.node(TsNonNullExpr{.span = {1, 3}, .expr = b.ident_expr(1, "x")})),
       "TsNonNull(TsNonNullExpr { span: 1..3, expr: Ident(" + id(1, "x") + ") })"},
      {"x as const",
       Expr::TsConstAssertion(
           b.node(TsConstAssertion{.span = {1, 11}, .expr = b.ident_expr(1, "x")})),
       "TsConstAssertion(TsConstAssertion { span: 1..11, expr: Ident(" + id(1, "x") + ") })"},
      {"<T>x",
       Expr::TsTypeAssertion(b.node(TsTypeAssertion{
           .span = {1, 5}, .expr = b.ident_expr(4, "x"), .type_ann = b.ref(2, "T")})),
       "TsTypeAssertion(TsTypeAssertion { span: 1..5, expr: Ident(" + id(4, "x") +
           "), type_ann: " + ref(2, "T") + " })"},
      // The type arguments of an instantiation are always there: no "Some" around them.
      {"f<T>",
       Expr::TsInstantiation(b.node(TsInstantiation{.span = {1, 5},
                                                    .expr = b.ident_expr(1, "f"),
                                                    .type_args = b.args({2, 5}, {b.ref(3, "T")})})),
       "TsInstantiation(TsInstantiation { span: 1..5, expr: Ident(" + id(1, "f") +
           "), type_args: TsTypeParamInstantiation { span: 2..5, params: [" + ref(3, "T") +
           "] } })"},
  };
  for (const Case& c : cases) EXPECT_EQ(render_expr_debug(c.expr), c.rendering) << c.source;
}

// ---- Deep copy -------------------------------------------------------------------------------

TEST(TsCopy, CopiesShareNothingWithTheOriginal) {
  // An interface whose members hold everything a copy must duplicate or share: long atoms, a
  // BigInt literal type with digits of its own, an inner union (the function type), a mapped type
  // with modifiers and optional fields, and lists.
  using K = TsKeywordTypeKind;
  TsBuilder b;
  // The digits go into a writable arena buffer instead of a string literal because the test
  // overwrites them later. There is no terminating zero: 20 bytes are reserved and the length 20
  // goes with the pointer.
  char* digits = static_cast<char*>(b.arena.alloc(20, 1));
  std::memcpy(digits, "12345678901234567890", 20);
  // Twenty digits and the suffix make 21 characters, hence 40..61. The raw text is an atom and
  // separate from the digits, so overwriting the digits leaves it alone.
  auto* big = b.node(BigInt{.span = {40, 61},
                            .value = BigIntValue{.digits = digits, .size = 20},
                            .raw = Opt<Atom>::some(b.atoms.intern("12345678901234567890n"))});
  TsType big_type =
      TsType::TsLitType(b.node(TsLitType{.span = {40, 61}, .lit = TsLit::BigInt(big)}));
  // The return type is the BigInt literal, so a copy has to go down through method, parameter,
  // annotation, function type and return type to reach the digits.
  auto* fn = b.node(TsFnType{.span = {10, 61},
                             .params = b.list({TsFnParam::Ident(b.binding(
                                 11, "value_argument", b.ann({25, 28}, b.ref(27, "T"))))}),
                             .type_ann = b.ann({37, 61}, big_type)});
  TsType fn_type = TsType::TsFnOrConstructorType(b.node(TsFnOrConstructorType::TsFnType(fn)));
  auto* method = b.node(TsMethodSignature{
      .span = {5, 62},
      .key = b.ident_expr(5, "m"),
      .params = b.list({TsFnParam::Ident(b.binding(7, "p", b.ann({8, 61}, fn_type)))})});
  // The constraint is itself a type with a part of its own, `keyof T`, so copying the type
  // parameter has to go further than its direct fields.
  auto* key = b.node(TsTypeParam{
      .span = {75, 87},
      .name = b.ident(75, "K"),
      .constraint = TsType::TsTypeOperator(b.node(TsTypeOperator{
          .span = {80, 87}, .op = TsTypeOperatorOp::KeyOf, .type_ann = b.ref(86, "T")}))});
  // Both modifiers are stored in the record by value, unlike the nodes around them. They still
  // have to arrive in the copy's own record, which the test checks by changing one of them later.
  auto* mapped =
      b.node(TsMappedType{.span = {64, 100},
                          .readonly = Opt<TsMappedTypeModifier>::some(TsMappedTypeModifier::True),
                          .type_param = key,
                          .optional = Opt<TsMappedTypeModifier>::some(TsMappedTypeModifier::True),
                          .type_ann = b.keyword({94, 100}, K::TsStringKeyword)});
  auto* prop =
      b.node(TsPropertySignature{.span = {64, 100},
                                 .key = b.ident_expr(64, "mapped_member"),
                                 .type_ann = b.ann({70, 100}, TsType::TsMappedType(mapped))});
  auto* decl = b.node(TsInterfaceDecl{
      .span = {1, 102},
      .id = b.ident(11, "Readonlyish"),
      .type_params = b.one_param(22, "T"),
      .body = b.node(TsInterfaceBody{.span = {3, 102},
                                     .body = b.list({TsTypeElement::TsMethodSignature(method),
                                                     TsTypeElement::TsPropertySignature(prop)})})});
  Decl original = Decl::TsInterface(decl);
  // Kept as a string, so that later changes to the tree cannot affect it. The expected text comes
  // from the tree itself, so this test is about equality of copy and original, not about the
  // format.
  const std::string before = render_debug(original);

  Decl copy = deep_copy(b.arena, original);
  EXPECT_EQ(render_debug(copy), before);

  TsInterfaceDecl* c = copy.as_TsInterface();
  // The accessor's result is used as a pointer in the checks below, so this assertion ends the
  // test early where an expectation would run on into a null pointer.
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c, decl);
  EXPECT_NE(c->body, decl->body);
  // Compares the arrays behind the two lists. A copy that took over only pointer and size would
  // have a body record of its own and still share its elements.
  EXPECT_NE(c->body->body.data, decl->body->body.data);
  EXPECT_NE(c->type_params, decl->type_params);
  TsMethodSignature* cm = c->body->body[0].as_TsMethodSignature();
  ASSERT_NE(cm, nullptr);
  TsType copied_fn = cm->params[0].as_Ident()->type_ann->type_ann;
  // Checks both levels of the function type: first the pointer to the inner union value, then, on
  // the next line, the record behind it. A copy that stopped at the inner union would pass here
  // and fail there.
  EXPECT_NE(copied_fn.ptr, fn_type.ptr);
  EXPECT_NE(copied_fn.as_TsFnOrConstructorType()->as_TsFnType(), fn);
  // The long name is shared, not duplicated: the copy points at the same interned entry.
  ASSERT_FALSE(decl->id.sym.is_inline());
  // Equal bits mean a shared entry only because the assertion before has ruled out an inline atom.
  // A much shorter name here could make that assertion fail.
  EXPECT_EQ(c->id.sym.bits(), decl->id.sym.bits());

  // Wreck the original everywhere it owns something; the copy must not notice.
  std::memset(digits, '9', 20);
  // Gives the original's identifier another atom and leaves the interned text as it is. That text
  // is shared with the copy by design, so it is not among the things that may be overwritten.
  decl->id.sym = b.atoms.intern("SomethingElseEntirely");
  decl->type_params = nullptr;
  fn->params[0].as_Ident()->id.sym = b.atoms.intern("renamed_argument");
  // This cuts the BigInt out of the original, so its overwritten digits no longer appear there.
  // They would appear in the copy if it had kept the old buffer, and that is what the comparison
  // looks for.
  fn->type_ann->type_ann = b.keyword({37, 41}, K::TsVoidKeyword);
  // Acts on the record the original used, through a pointer kept from building. The same goes for
  // the constraint on the next line: had the copy kept either node, its text would change.
  mapped->readonly = Opt<TsMappedTypeModifier>::some(TsMappedTypeModifier::Minus);
  // A default-made union value points at nothing and stands for an absent type, so the constraint
  // would print as None instead of Some.
  key->constraint = TsType{};
  // Overwrites a slot in the original's member array. The property is then no longer reachable
  // from the original, but a copy sharing that array would now show the method twice.
  decl->body->body[1] = TsTypeElement::TsMethodSignature(method);
  EXPECT_EQ(render_debug(copy), before);
  // Guards the test itself: if the changes above had not reached the original, the comparison
  // before this one would prove nothing.
  EXPECT_NE(render_debug(original), before);
}

TEST(TsCopy, ModuleItemsAndNamespaceChains) {
  TsBuilder b;
  // The block has a range of its own, 15..20, inside the 13..20 of this declaration. A replaced
  // block with another range is therefore visible in the text.
  auto* inner = b.node(TsNamespaceDecl{
      .span = {13, 20},
      .id = b.ident(13, "Inner_namespace_name"),
      .body = TsNamespaceBody::TsModuleBlock(b.node(TsModuleBlock{.span = {15, 20}}))});
  auto* outer = b.node(TsModuleDecl{.span = {1, 20},
                                    .namespace_ = true,
                                    .id = TsModuleName::Ident(b.node(b.ident(11, "A"))),
                                    .body = TsNamespaceBody::TsNamespaceDecl(inner)});
  auto* eq = b.node(TsImportEqualsDecl{
      .span = {1, 27},
      .id = b.ident(8, "fs"),
      .module_ref = TsModuleRef::TsExternalModuleRef(
          b.node(TsExternalModuleRef{.span = {13, 26}, .expr = b.str(21, "fs")}))});
  // One item of each kind, a statement and a module declaration, so the copy has to follow both
  // branches of the item union. Each level that is held by pointer gets a node.
  List<ModuleItem> items =
      b.list({ModuleItem::Stmt(b.node(Stmt::Decl(b.node(Decl::TsModule(outer))))),
              ModuleItem::ModuleDecl(b.node(ModuleDecl::TsImportEquals(eq)))});
  std::string before;
  // Joins the texts in list order, so the later comparison also covers the number of items and
  // their order.
  for (const ModuleItem& item : items) before += render_debug(item);

  // Copies a list value instead of a single node. The result has to bring its own array as well as
  // copies of what the items point at.
  List<ModuleItem> copy = deep_copy(b.arena, items);
  // Each change hits a different depth: the name and the body in a nested namespace, the string in
  // the record behind the module reference, and a flag in the import itself. Sharing at one of
  // these places would alter the text of the copy.
  inner->id.sym = b.atoms.intern("x");
  inner->body = TsNamespaceBody::TsModuleBlock(b.node(TsModuleBlock{.span = {1, 1}}));
  eq->module_ref.as_TsExternalModuleRef()->expr = b.str(21, "path");
  eq->is_export = true;
  std::string after;
  for (const ModuleItem& item : copy) after += render_debug(item);
  EXPECT_EQ(after, before);
}

// ---- Depth -----------------------------------------------------------------------------------

TEST(TsDepth, DeepTypesAndNamesRenderCopyAndAnswerTheirSpan) {
  // T[][]...[] and A.B.B...B, each 100k deep, and a namespace A.A...A { } chain as deep: built by
  // loops, as the parser builds them.
  constexpr int kDepth = 100000;
  TsBuilder b;
  TsType t = b.ref(1, "T");
  // Builds from the inside out: each turn wraps the type so far as the element of a new array
  // type. T covers 1..2 and each pair of brackets adds 2, so the first turn ends at 4 and the
  // last, with i at 99999, at 200002.
  for (int i = 0; i < kDepth; i++) {
    t = TsType::TsArrayType(
        b.node(TsArrayType{.span = {1, 2 + 2 * static_cast<SourcePos>(i + 1)}, .elem_type = t}));
  }
  // The inner parentheses are needed because the preprocessor would otherwise split the braced
  // value at its comma and pass the macro three arguments.
  EXPECT_EQ(ts_type_span(t), (Span{1, 2 + 2 * kDepth}));
  TsType t_copy = deep_copy(b.arena, t);
  std::string r = render_ts_type_debug(t_copy);
  // Looks only at the two outermost levels, which fixes format and outer span. The next check
  // compares the whole text with that of the original, so a level lost in copying would show.
  EXPECT_EQ(r.rfind("TsArrayType(TsArrayType { span: 1..200002, elem_type: TsArrayType(", 0), 0u);
  EXPECT_EQ(r, render_ts_type_debug(t));

  TsEntityName name = TsEntityName::Ident(b.node(b.ident(1, "A")));
  for (int i = 0; i < kDepth; i++) {
    // The first name covers 1..2 and each `.B` adds 2, so hi is 4 after the first turn. The new
    // letter is the last character, which puts it at hi - 1, or 3, behind the dot at 2.
    SourcePos hi = 2 + 2 * static_cast<SourcePos>(i + 1);
    name = TsEntityName::TsQualifiedName(
        b.node(TsQualifiedName{.span = {1, hi}, .left = name, .right = b.ident_name(hi - 1, "B")}));
  }
  TsEntityName name_copy = deep_copy(b.arena, name);
  // Names nest on their left side, types above on their element, so this runs the depth through
  // another record type. Both texts are made in full and compared.
  EXPECT_EQ(render_ts_entity_name_debug(name_copy), render_ts_entity_name_debug(name));

  // Starts with the innermost block, because a body must exist before the namespace that holds it.
  // The positions are the same at each level, as the check below counts levels and does not look
  // at ranges.
  TsNamespaceBody body = TsNamespaceBody::TsModuleBlock(b.node(TsModuleBlock{.span = {1, 2}}));
  for (int i = 0; i < kDepth; i++) {
    body = TsNamespaceBody::TsNamespaceDecl(
        b.node(TsNamespaceDecl{.span = {1, 2}, .id = b.ident(1, "A"), .body = body}));
  }
  // The outermost declaration is of the other record type, so the chain has one declaration more
  // than the loop made. It lives on the stack, and the copy takes it as a plain record.
  TsModuleDecl ns{.span = {1, 2},
                  .namespace_ = true,
                  .id = TsModuleName::Ident(b.node(b.ident(1, "A"))),
                  .body = body};
  TsModuleDecl ns_copy = deep_copy(b.arena, ns);
  std::string nr = render_debug(ns_copy);
  size_t count = 0;
  // The search text includes the space and brace because each level prints the name twice, as
  // TsNamespaceDecl(TsNamespaceDecl {. With the brace only the struct name matches, once per
  // level. Going on from p + 1 keeps the search from finding the same place again.
  for (size_t p = nr.find("TsNamespaceDecl {"); p != std::string::npos;
       p = nr.find("TsNamespaceDecl {", p + 1)) {
    count++;
  }
  // Equals the number of turns of the loop: the outer TsModuleDecl does not contain the text
  // searched for and so adds nothing.
  EXPECT_EQ(count, size_t(kDepth));
}

}  // namespace
}  // namespace quern
