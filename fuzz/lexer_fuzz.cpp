// Fuzz target: the lexer alone. The lexer keeps no memory of templates or JSX; the parser asks
// for those readings. A small driver stands in for it here, so that arbitrary text reaches every
// reader: a regular expression after "/" where an operand may start, the template chunk after the
// "}" that closes a substitution, and after "<" in operand position the JSX readers (tag tokens
// with their rescans, dashed names, attribute strings, content), with "{...}" in code again. It
// also peeks and rewinds, and speculates and restores, as the parser does. The text is lexed
// twice: as the check lexes it, and strict with comments collected.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "common/arena.h"
#include "common/source_map.h"
#include "common/utf8.h"
#include "lexer/lexer.h"

namespace quern {
namespace {

using K = TokenKind;

enum class Mode : uint8_t {
  Code,          // the file's top level
  Substitution,  // `...${ here }...`
  JsxExpr,       // <a b={ here }>{ here }</a>
  Tag,           // <a here> or <a here/>
  ClosingTag,    // </a here>
  Content,       // <a> here </a>
};

struct Frame {
  Mode mode;
  uint32_t braces = 0;        // "{" opened in this frame's code and not closed yet
  bool self_closing = false;  // a "/" came in this tag
};

// Whether an operand may start after `prev`: then "/" begins a regular expression and "<" a JSX
// element. Keywords such as `return` and `typeof` are followed by operands; names, literals and
// closing brackets are operands themselves.
bool operand_may_start(TokenKind prev) {
  switch (prev) {
    case K::RParen:
    case K::RBracket:
    case K::RBrace:
    case K::PlusPlus:
    case K::MinusMinus:
    case K::StrLit:
    case K::NumLit:
    case K::BigIntLit:
    case K::RegexLit:
    case K::NoSubstitutionTemplate:
    case K::TemplateTail:
    case K::JSXTagEnd:  // a JSX element just ended
    case K::ThisKw:
    case K::SuperKw:
    case K::NullKw:
    case K::TrueKw:
    case K::FalseKw:
      return false;
    default:
      return !(prev == K::Identifier || is_contextual_word_kind(prev));
  }
}

// >= >> >>> >>= >>>= : read again as one ">" where a tag ends.
bool is_rangle_group(TokenKind k) {
  return k == K::RAngleEq || k == K::RShift || k == K::URShift || k == K::RShiftEq ||
         k == K::URShiftEq;
}

// Tokens read in a row while speculating, before the restore.
constexpr int kSpeculationTokens = 8;

class Driver {
 public:
  explicit Driver(Lexer& lexer) : lx_(lexer) { stack_.push_back(Frame{Mode::Code}); }

  void run() {
    // Every step consumes text, so steps are bounded by the size; more means the lexer is stuck.
    size_t budget = 4 * static_cast<size_t>(lx_.input.end - lx_.input.base) + 64;
    while (step()) {
      if (lx_.input.cur > lx_.input.end) __builtin_trap();  // read past the text
      if (--budget == 0) __builtin_trap();                  // no progress
    }
    if (lx_.next_token()) __builtin_trap();  // the end of input stays the end
  }

 private:
  Frame& top() { return stack_.back(); }

  // One token in the current mode; false at the end of input.
  bool step() {
    switch (top().mode) {
      case Mode::Code:
      case Mode::Substitution:
      case Mode::JsxExpr:
        return code_step();
      case Mode::Tag:
      case Mode::ClosingTag:
        return tag_step();
      case Mode::Content:
        return content_step();
    }
    return false;
  }

  Token ordinary() {
    std::optional<Token> t = lx_.next_token();
    if (!t) return Token{lx_.input.pos(), lx_.input.pos(), K::EndOfFile, false};
    if (t->kind == K::LexingError) (void)lx_.take_error_value();
    return *t;
  }

  // The parser reads a one-token lookahead, then forgets it when the current token is read again
  // in another mode.
  void peek_and_forget() {
    LexerMark m = lx_.mark();
    (void)ordinary();
    lx_.rewind_to_mark(m);
  }

  // An attempt that the parser rolls back, as for `(a, b) => ...` versus `(a, b)`.
  void speculate() {
    LexerCheckpoint cp = lx_.save_lexer_checkpoint();
    ContextFlags saved = lx_.ctx;
    lx_.ctx |= ctx::MuteErrors;
    for (int i = 0; i < kSpeculationTokens; i++) {
      if (ordinary().kind == K::EndOfFile) break;
    }
    lx_.ctx = saved;
    lx_.restore_lexer_checkpoint(cp);
  }

  bool code_step() {
    Token t = ordinary();
    if (t.kind == K::EndOfFile) return false;
    if ((t.kind == K::Slash || t.kind == K::SlashEq) && operand_may_start(prev_)) {
      peek_and_forget();
      lx_.request_regex_rescan(t.lo);
      t = ordinary();
      lx_.clear_regex_rescan();
      if (t.kind == K::EndOfFile) return false;
    }
    Frame& f = top();
    switch (t.kind) {
      case K::LBrace:
        f.braces++;
        break;
      case K::RBrace:
        if (f.braces > 0) {
          f.braces--;
        } else if (f.mode == Mode::Substitution) {
          peek_and_forget();
          t = lx_.rescan_template_continuation(t.lo, false);
          if (t.kind == K::LexingError) (void)lx_.take_error_value();
          if (t.kind != K::TemplateMiddle) stack_.pop_back();
        } else if (f.mode == Mode::JsxExpr) {
          stack_.pop_back();
        }
        break;
      case K::TemplateHead:
        stack_.push_back(Frame{Mode::Substitution});
        break;
      case K::NoSubstitutionTemplate:
        // a`x` : a tagged template is read again from its backquote
        if (prev_ == K::Identifier) {
          t = lx_.rescan_template_continuation(t.lo, true);
          if (t.kind == K::LexingError) (void)lx_.take_error_value();
        }
        break;
      case K::LAngle:
        if (operand_may_start(prev_)) {
          peek_and_forget();
          stack_.push_back(Frame{Mode::Tag});
        }
        break;
      case K::LParen:
        speculate();
        break;
      case K::Colon:
        lx_.ctx |= ctx::InTypeContext;  // a: Array<Array<T>> = x
        break;
      case K::Eq:
      case K::Comma:
      case K::Semi:
      case K::RParen:
        lx_.ctx &= ~ctx::InTypeContext;
        break;
      case K::ImportKw:
      case K::ExportKw:
        lx_.ctx |= ctx::InModule | ctx::Strict;
        break;
      case K::Identifier:
        peek_and_forget();  // a => ...
        break;
      default:
        break;
    }
    prev_ = t.kind;
    return true;
  }

  // Inside a tag the parser reads ordinary tokens, names extended with their dashes, and reads a
  // ">" group again as one ">".
  bool tag_step() {
    Token t = ordinary();
    if (is_rangle_group(t.kind)) t = lx_.next_jsx_tag_token_at(t.lo);
    Frame& f = top();
    switch (t.kind) {
      case K::EndOfFile:
        return false;
      case K::Eq:
        if (!lx_.input.at_end() && (lx_.input.peek() == '"' || lx_.input.peek() == '\'')) {
          read_attr_string();
        }
        break;
      case K::LBrace:
        stack_.push_back(Frame{Mode::JsxExpr});
        break;
      case K::LAngle:
        stack_.push_back(Frame{Mode::Tag});  // a=<b/>
        break;
      case K::Slash:
        f.self_closing = true;
        break;
      case K::RAngle:
        if (f.mode == Mode::Tag && !f.self_closing) {
          f = Frame{Mode::Content};
        } else {
          stack_.pop_back();
          prev_ = K::JSXTagEnd;
        }
        break;
      default:
        if (is_word(t.kind)) t = lx_.extend_jsx_name(t.lo);
        break;
    }
    return true;
  }

  bool content_step() {
    Token t = lx_.next_jsx_content_token();
    switch (t.kind) {
      case K::EndOfFile:
        return false;
      case K::LBrace:
        stack_.push_back(Frame{Mode::JsxExpr});
        break;
      case K::LAngle:
        stack_.push_back(Frame{Mode::Tag});
        break;
      case K::LAngleSlash:
        top() = Frame{Mode::ClosingTag};
        break;
      default:
        break;
    }
    return true;
  }

  // a="x &amp; y" : no escapes, character references decoded; the parser reads it itself.
  void read_attr_string() {
    SourceInput& in = lx_.input;
    char quote = static_cast<char>(in.peek());
    in.cur++;
    while (!in.at_end() && *in.cur != quote) {
      if (*in.cur == '&') {
        (void)lx_.decode_jsx_char_ref();
      } else {
        in.cur++;
      }
    }
    if (!in.at_end()) in.cur++;
  }

  Lexer& lx_;
  std::vector<Frame> stack_;
  TokenKind prev_ = K::NoToken;
};

// Counts the comments handed over at the end, so that the hand-over runs.
void count_comment(void* data, SourcePos, Comment) { ++*static_cast<size_t*>(data); }

void lex(const SourceFile& file, ContextFlags context, bool comments) {
  Arena arena;
  Lexer lexer(arena, file, syntax::kCheckOptions);
  lexer.ctx = context;
  size_t count = 0;
  CommentSink sink{&count, count_comment, count_comment};
  if (comments) lexer.collect_comments(&sink);
  Driver(lexer).run();
}

}  // namespace
}  // namespace quern

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quern;
  PaddedText text;
  if (!decode_utf8_lossy(data, size, text, UINT32_MAX - 2)) return 0;
  auto map = std::make_shared<SourceMap>();
  std::shared_ptr<SourceFile> file = map->new_source_file(FileName::anonymous(), std::move(text));
  if (!file) return 0;
  lex(*file, ctx::TopLevel, false);
  lex(*file, ctx::TopLevel | ctx::Strict, true);
  return 0;
}
