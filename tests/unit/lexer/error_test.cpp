/*
 * Builds syntax errors in an arena and checks how they print, copy and queue up. An error pairs a
 * span with a kind and its payload. The payload may point to another error, so rendering and
 * cloning both have to follow chains of nested errors. Most checks compare the whole rendered
 * text, so a change of spacing, quoting or field name shows up here. The last part covers the pair
 * of lists that keeps errors valid only for modules apart until they are wanted.
 */
#include "lexer/error.h"

#include <gtest/gtest.h>

#include "common/arena.h"

namespace quern {
namespace {

// The numbers pin positions in the enum, so adding or removing a kind ahead of a pinned one shifts
// it and fails here.
TEST(SyntaxError, KindsKeepTheirDeclaredOrder) {
  EXPECT_EQ(syntax_error_name(SyntaxErrorKind::Eof), "Eof");
  EXPECT_EQ(static_cast<int>(SyntaxErrorKind::ExpectedDigit), 23);
  EXPECT_EQ(static_cast<int>(SyntaxErrorKind::Expected), 52);
  EXPECT_EQ(static_cast<int>(SyntaxErrorKind::TS1003), 116);
  // TS1185, TS1093 and TS1196 sit side by side at 155, 156 and 157, so the enum does not follow
  // the numbers in the names and must not be sorted by them.
  EXPECT_EQ(static_cast<int>(SyntaxErrorKind::TS1185), 155);
  EXPECT_EQ(static_cast<int>(SyntaxErrorKind::TS1093), 156);
  EXPECT_EQ(static_cast<int>(SyntaxErrorKind::TS1196), 157);
  EXPECT_EQ(static_cast<int>(SyntaxErrorKind::WithLabel), 184);
  EXPECT_EQ(syntax_error_name(SyntaxErrorKind::EmptyTypeArgumentList), "EmptyTypeArgumentList");
}

// The shape of the text depends on the kind and not just on the payload: with_char prints
// UnexpectedChar as a struct with a field c, but DuplicatedRegExpFlags as a tuple.
TEST(SyntaxError, Renderings) {
  Arena arena;
  AtomTable atoms(arena);
  static constexpr std::string_view kSuggestions[] = {"`{'}'}`", "`&rbrace;`"};
  // The span 3..4 differs from the 1..2 of the label that wraps this error, so the expected text
  // shows which span was printed at which level.
  Error* inner = new_error(arena, 3, 4, SyntaxError(SyntaxErrorKind::InvalidExpr));
  struct Case {
    Span span;
    SyntaxError kind;
    std::string_view text;
  };
  const Case cases[] = {
      {{9, 9}, SyntaxError(SyntaxErrorKind::Eof), "Error { error: (9..9, Eof) }"},
      {{5, 7},
       SyntaxError::expected_digit(16),
       "Error { error: (5..7, ExpectedDigit { radix: 16 }) }"},
      {{1, 2},
       SyntaxError::expected(";", "string literal (a, 'a')"),
       R"~(Error { error: (1..2, Expected(";", "string literal (a, 'a')")) })~"},
      {{1, 2},
       SyntaxError::unexpected("}", "an identifier"),
       R"~(Error { error: (1..2, Unexpected { got: "}", expected: "an identifier" }) })~"},
      {{1, 2},
       SyntaxError::with_char(SyntaxErrorKind::UnexpectedChar, '\''),
       R"~(Error { error: (1..2, UnexpectedChar { c: '\'' }) })~"},
      {{1, 2},
       SyntaxError::with_char(SyntaxErrorKind::DuplicatedRegExpFlags, 'g'),
       "Error { error: (1..2, DuplicatedRegExpFlags('g')) }"},
      {{1, 2},
       SyntaxError::with_atom(SyntaxErrorKind::EscapeInReservedWord, atoms.intern("break")),
       R"~(Error { error: (1..2, EscapeInReservedWord { word: "break" }) })~"},
      {{1, 2},
       SyntaxError::with_atom(SyntaxErrorKind::DuplicateLabel, atoms.intern("outer")),
       R"~(Error { error: (1..2, DuplicateLabel("outer")) })~"},
      {{1, 2},
       SyntaxError::with_atoms(SyntaxErrorKind::TS1029, atoms.intern("public"),
                               atoms.intern("static")),
       R"~(Error { error: (1..2, TS1029("public", "static")) })~"},
      {{1, 2},
       SyntaxError::with_span(SyntaxErrorKind::ExpectedSemiForExprStmt, {0, 5}),
       "Error { error: (1..2, ExpectedSemiForExprStmt { expr: 0..5 }) }"},
      {{1, 2},
       SyntaxError::with_span(SyntaxErrorKind::MultipleDefault, {3, 9}),
       "Error { error: (1..2, MultipleDefault { previous: 3..9 }) }"},
      {{1, 2},
       SyntaxError::bad_character_escape("4 hex characters"),
       R"~(Error { error: (1..2, BadCharacterEscapeSequence { expected: "4 hex characters" }) })~"},
      {{1, 2},
       SyntaxError::unary_in_exp("Unary(..)", {1, 3}),
       R"~(Error { error: (1..2, UnaryInExp { left: "Unary(..)", left_span: 1..3 }) })~"},
      {{1, 2},
       SyntaxError::with_suggestions(kSuggestions),
       R"~(Error { error: (1..2, UnexpectedTokenWithSuggestions { candidate_list: ["`{'}'}`", "`&rbrace;`"] }) })~"},
      {{1, 2},
       SyntaxError::with_label(inner, {0, 1}, "Tried to parse the condition for an if statement"),
       R"~(Error { error: (1..2, WithLabel { inner: Error { error: (3..4, InvalidExpr) }, span: 0..1, note: "Tried to parse the condition for an if statement" }) })~"},
  };
  for (const Case& c : cases) EXPECT_EQ(render_error(*new_error(arena, c.span, c.kind)), c.text);
}

// The pretty form indents by four spaces a level and puts a comma after each item except the
// outermost brace. A span stays on one line.
TEST(SyntaxError, PrettyRendering) {
  Arena arena;
  Error* e = new_error(arena, 5, 7, SyntaxError::expected_digit(16));
  EXPECT_EQ(render_error(*e, true),
            "Error {\n"
            "    error: (\n"
            "        5..7,\n"
            "        ExpectedDigit {\n"
            "            radix: 16,\n"
            "        },\n"
            "    ),\n"
            "}");
  // A kind without a payload gets no braces of its own, just its name and the comma.
  Error* unit = new_error(arena, 1, 1, SyntaxError(SyntaxErrorKind::Eof));
  EXPECT_EQ(render_error(*unit, true),
            "Error {\n    error: (\n        1..1,\n        Eof,\n    ),\n}");
}

TEST(SyntaxError, CloneIsDeep) {
  Arena arena;
  Error* inner = new_error(arena, 3, 4, SyntaxError(SyntaxErrorKind::InvalidExpr));
  Error* outer = new_error(arena, 1, 2, SyntaxError::with_label(inner, {0, 1}, "note"));
  Error* copy = clone_error_box(arena, *outer);
  EXPECT_NE(copy, outer);
  EXPECT_NE(copy->error.inner, inner);
  // Changing the original after the copy was made shows that the copy owns a separate inner error:
  // it still reads 3..4.
  inner->span = {7, 8};
  EXPECT_EQ(copy->error.inner->span, (Span{3, 4}));
}

// The flag of push_module_mode_error picks the list: true reports at once, false holds the error
// back. Here 1 and 4 go to errors while 2 and 3 wait.
TEST(ErrorLists, ModuleOnlyErrorsWaitAndMoveInOrder) {
  Arena arena;
  ErrorLists lists;
  // The position serves as the identity of each error and is read back through span.lo at the end.
  auto e = [&](SourcePos p) {
    return new_error(arena, p, p, SyntaxError(SyntaxErrorKind::LegacyOctal));
  };
  lists.push_error(e(1));
  lists.push_module_mode_error(e(2), false);
  lists.push_module_mode_error(e(3), false);
  lists.push_module_mode_error(e(4), true);
  ASSERT_EQ(lists.errors.size(), 2u);
  ASSERT_EQ(lists.module_only_errors.size(), 2u);
  // Moving appends the waiting errors and empties their list. Nothing is sorted by position, hence
  // 1, 4, 2, 3.
  lists.move_module_only_errors();
  ASSERT_EQ(lists.errors.size(), 4u);
  EXPECT_TRUE(lists.module_only_errors.empty());
  const SourcePos order[] = {1, 4, 2, 3};
  for (size_t i = 0; i < 4; i++) EXPECT_EQ(lists.errors[i]->span.lo, order[i]);
}

TEST(Error, ChainsOfLabelsAsDeepAsTheInputRenderAndCopy) {
  // each level of a failing nested parse may label the error it passes on
  Arena arena;
  Error* e = new_error(arena, 1, 2, SyntaxError(SyntaxErrorKind::InvalidExpr));
  // At this depth, a renderer or copier that recursed once per level could run out of stack.
  for (int i = 0; i < 200000; i++) {
    e = new_error(arena, 1, 2, SyntaxError::with_label(e, {0, 1}, "n"));
  }
  Error* copy = clone_error_box(arena, *e);
  std::string compact = render_error(*copy);
  // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
  // test that does not search the long text.
  EXPECT_EQ(compact.rfind("Error { error: (1..2, WithLabel { inner: Error { error: (1..2, ", 0), 0u);
  EXPECT_NE(compact.find("InvalidExpr) }, span: 0..1, note: \"n\" }) }"), std::string::npos);
  EXPECT_EQ(render_error(*e), compact);
  // the pretty form indents each level further, so its size grows with the square of the depth
  Error* shallow = new_error(arena, 1, 2, SyntaxError(SyntaxErrorKind::InvalidExpr));
  for (int i = 0; i < 1000; i++) {
    shallow = new_error(arena, 1, 2, SyntaxError::with_label(shallow, {0, 1}, "n"));
  }
  std::string pretty = render_error(*shallow, true);
  EXPECT_NE(pretty.find("InvalidExpr,"), std::string::npos);
  EXPECT_EQ(pretty.back(), '}');
}

}  // namespace
}  // namespace quern
