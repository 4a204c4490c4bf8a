// The JSX readers: text between tags with its character references, tag tokens, and dashed
// names. The parser calls them directly; none is reached through the byte dispatch.

#include "common/assert.h"
#include "common/unicode.h"
#include "common/utf8.h"
#include "lexer/byte_scan.h"
#include "lexer/char_class.h"
#include "lexer/html_entities.h"
#include "lexer/lexer.h"

namespace quern {

namespace {

// Bytes that interrupt JSX text: "{" and "<" end it, "}" and ">" are reported, "&" may begin a
// character reference, and NUL is the padding after the text (or a NUL inside it).
inline lex::ByteMask text_stops(lex::ByteBlock b) {
  return b.eq('{') | b.eq('<') | b.eq('}') | b.eq('>') | b.eq('&') | b.eq(0);
}

constexpr std::string_view kRBraceSuggestions[] = {"`{'}'}`", "`&rbrace;`"};
constexpr std::string_view kRAngleSuggestions[] = {"`{'>'}`", "`&gt;`"};

// A reference name is at most this many characters before its ";" ("thetasym" is eight).
constexpr int kMaxReferenceChars = 9;

}  // namespace

Token Lexer::next_jsx_content_token() {
  SourcePos n = input.pos();
  if (input.at_end()) return Token{n, n, TokenKind::EndOfFile, state.had_line_break};
  TokenKind kind;
  switch (input.peek()) {
    case '{':
      input.cur++;
      kind = TokenKind::LBrace;
      break;
    case '<':
      // < </
      if (input.peek(1) == '/') {
        input.cur += 2;
        kind = TokenKind::LAngleSlash;
      } else {
        input.cur++;
        kind = TokenKind::LAngle;
      }
      break;
    default: {
      const char* start = input.cur;
      const char* p = start;
      const char* segment = p;  // plain text not yet copied into scratch
      bool buffered = false;
      for (;;) {
        p = lex::find_first(p, text_stops);
        char c = *p;
        if (c == '{' || c == '<' || (c == 0 && p >= input.end)) break;
        if (c == '}' || c == '>') {
          // a bare "}" or ">" is kept as text, with a hint how to write it
          SourcePos at = input.pos_of(p);
          emit_lexer_error_span(
              at, at,
              SyntaxError::with_suggestions(c == '}' ? kRBraceSuggestions : kRAngleSuggestions));
          p++;
          continue;
        }
        if (c == '&') {
          if (!buffered) {
            scratch.clear();
            buffered = true;
          }
          scratch.append(segment, p);
          input.cur = p;
          append_utf8(scratch, decode_jsx_char_ref());
          p = segment = input.cur;
          continue;
        }
        p++;  // a NUL in the text
      }
      TokenText value;
      if (buffered) {
        scratch.append(segment, p);
        value = stable_text(scratch, true);
      } else {
        value = TokenText::of(std::string_view(start, static_cast<size_t>(p - start)), true);
      }
      input.cur = p;
      state.token_value.set_str(
          value, TokenText::of(std::string_view(start, static_cast<size_t>(p - start))));
      state.token_start = n;
      kind = TokenKind::JSXTextRun;
      break;
    }
  }
  finish_token(n, kind);
  return Token{n, input.pos(), kind, state.had_line_break};
}

uint32_t Lexer::decode_jsx_char_ref() {
  input.cur++;  // the "&"
  const char* after_amp = input.cur;
  const char* p = after_amp;
  int chars = 0;
  for (;;) {
    // "&" at the end, "&amp" without ";", or a name too long: the "&" is text
    if (p >= input.end) {
      input.cur = after_amp;
      return '&';
    }
    if (*p == ';') break;
    if (chars == kMaxReferenceChars) {
      input.cur = after_amp;
      return '&';
    }
    size_t len = 1;
    if (static_cast<uint8_t>(*p) >= 0x80) decode_code_point(p, input.end, &len);
    p += len;
    chars++;
  }
  std::string_view name(after_amp, static_cast<size_t>(p - after_amp));
  std::optional<uint32_t> cp;
  if (name.size() >= 2 && name[0] == '#' && name[1] == 'x') {
    cp = char_reference_value(name.substr(2), 16);  // "&#x41;"; "&#X41;" is no reference
  } else if (!name.empty() && name[0] == '#') {
    cp = char_reference_value(name.substr(1), 10);
  } else {
    cp = lookup_html_entity(name);
  }
  if (!cp) {
    input.cur = after_amp;
    return '&';
  }
  input.cur = p + 1;
  return *cp;
}

Token Lexer::next_jsx_tag_token() {
  skip_whitespace_and_comments();
  SourcePos p = input.pos();
  if (input.at_end()) return Token{p, p, TokenKind::EndOfFile, state.had_line_break};
  TokenKind kind;
  // ">" and "/" stand alone in a tag: "/>" is "/" then ">", ">>" two ">"
  if (input.peek() == '>') {
    input.cur++;
    kind = TokenKind::RAngle;
  } else if (input.peek() == '/') {
    input.cur++;
    kind = TokenKind::Slash;
  } else {
    token_flags = 0;
    state.token_start = p;
    LexResult r = dispatch_byte();
    kind = r.ok() ? r.value() : fail_token(r.error());
  }
  finish_token(p, kind);
  return Token{p, input.pos(), kind, state.had_line_break};
}

Token Lexer::next_jsx_tag_token_at(SourcePos pos) {
  if (pos != input.pos()) input.reset_to(pos);
  return next_jsx_tag_token();
}

Token Lexer::extend_jsx_name(SourcePos start) {
  const char* suffix_begin = input.cur;
  const char* segment = suffix_begin;  // plain suffix text not yet copied into scratch
  bool decoded = false;                // scratch holds the suffix read so far
  auto flush = [&](const char* upto) {
    if (!decoded) {
      scratch.clear();
      decoded = true;
    }
    scratch.append(segment, upto);
  };
  while (!input.at_end()) {
    if (input.peek() == '-') {
      input.cur++;
      continue;
    }
    const char* part_start = input.cur;
    for (;;) {
      uint8_t c = input.peek();
      if (lex::is_ascii_id_part(c)) {
        input.cur++;
      } else if (c >= 0x80) {
        size_t len;
        if (input.at_end() || !is_id_continue(decode_code_point(input.cur, input.end, &len))) break;
        input.cur += len;
      } else if (c == '\\') {
        flush(input.cur);
        input.cur++;
        if (input.peek() != 'u') {
          SourcePos at = input.pos();
          emit_lexer_error_span(at, at, SyntaxError(SyntaxErrorKind::InvalidUnicodeEscape));
          segment = input.cur;
          continue;
        }
        Result<CodePointEscape> e = read_code_point_escape();
        segment = input.cur;
        if (!e.ok()) {
          SourcePos at = input.pos();
          emit_lexer_error_span(at, at, SyntaxError(SyntaxErrorKind::InvalidUnicodeEscape));
          break;
        }
        token_flags |= token_flags::Escaped;
        if (e.value().kind == CodePointEscape::Kind::LoneSurrogate) {
          SourcePos at = input.pos();
          emit_lexer_error_span(at, at, SyntaxError(SyntaxErrorKind::InvalidUnicodeEscape));
        } else {
          append_utf8(scratch, e.value().value);
        }
      } else {
        break;
      }
    }
    if (input.cur == part_start) break;
  }

  // The name: the word as written (a keyword's spelling, an identifier's text), then the suffix.
  TokenKind word_kind = state.prev_token_kind;
  QN_ASSERT(is_word(word_kind), "extend_jsx_name after a token that is no word");
  std::string_view word = is_reserved_word_kind(word_kind) || is_contextual_word_kind(word_kind)
                              ? keyword_spelling(word_kind)
                              : state.token_value.text.view();
  TokenText name;
  if (!decoded && input.cur == suffix_begin && word_kind == TokenKind::Identifier) {
    name = state.token_value.text;
  } else {
    // When the word and the suffix lie in the source as they are written, the name is a slice.
    const char* name_begin = input.ptr_of(start);
    std::string_view suffix(suffix_begin, static_cast<size_t>(input.cur - suffix_begin));
    if (!decoded && suffix_begin - name_begin == static_cast<ptrdiff_t>(word.size()) &&
        std::string_view(name_begin, word.size()) == word) {
      name =
          TokenText::of(std::string_view(name_begin, static_cast<size_t>(input.cur - name_begin)));
    } else {
      if (decoded) {
        scratch.append(segment, input.cur);
        suffix = scratch;
      }
      std::string text;
      text.reserve(word.size() + suffix.size());
      text.append(word);
      text.append(suffix);
      name = stable_text(text);
    }
  }
  state.token_value.set_word(name);
  return Token{start, input.pos(), TokenKind::JSXName, state.had_line_break};
}

}  // namespace quern
