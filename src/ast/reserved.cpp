// The reserved-word sets: fixed sets of atoms, built once on first use and read by every thread.
#include <iterator>

#include "ast/node_ops.h"
#include "common/assert.h"

namespace quern {

namespace {

// The words of the sets longer than an inline atom holds.
constexpr std::string_view kLongWords[] = {"continue", "debugger", "function", "instanceof",
                                           "arguments"};

// Words of up to seven bytes are inline atoms; the longer ones are process-wide atoms made once,
// so building a set again makes no new entry.
Atom word_atom(std::string_view word) {
  if (word.size() <= Atom::kInlineMax) return Atom::inline_text(word);
  static const std::array<Atom, std::size(kLongWords)> long_atoms = [] {
    std::array<Atom, std::size(kLongWords)> atoms;
    for (size_t i = 0; i < atoms.size(); i++) atoms[i] = permanent_atom(kLongWords[i]);
    return atoms;
  }();
  for (size_t i = 0; i < long_atoms.size(); i++) {
    if (kLongWords[i] == word) return long_atoms[i];
  }
  QN_UNREACHABLE("a long word that is in no set");
}

}  // namespace

size_t AtomSet::slot_of(Atom atom) const {
  size_t mask = kSlots - 1;
  for (size_t i = atom.hash() & mask;; i = (i + 1) & mask) {
    if (slots_[i].empty() || slots_[i] == atom) return i;
  }
}

void AtomSet::insert(Atom atom) {
  QN_ASSERT(!atom.empty(), "the empty atom marks a free slot");
  QN_ASSERT((size_ + 1) * 4 <= kSlots * 3, "atom set over three quarters full");
  size_t i = slot_of(atom);
  if (slots_[i].empty()) {
    slots_[i] = atom;
    size_++;
  }
}

bool AtomSet::contains(Atom atom) const {
  // The empty name would land on a free slot and match it.
  if (atom.empty()) return false;
  return !slots_[slot_of(atom)].empty();
}

AtomSet build_reserved_word_set() {
  static constexpr std::string_view kWords[] = {
      "break",   "case",     "catch", "class",  "const",  "continue",   "debugger", "default",
      "delete",  "do",       "else",  "enum",   "export", "extends",    "false",    "finally",
      "for",     "function", "if",    "import", "in",     "instanceof", "new",      "null",
      "package", "return",   "super", "switch", "this",   "throw",      "true",     "try",
      "typeof",  "var",      "void",  "while",  "with"};
  static_assert(std::size(kWords) == 37);
  AtomSet set;
  for (std::string_view w : kWords) set.insert(word_atom(w));
  return set;
}

AtomSet build_eval_arguments_set() {
  AtomSet set;
  set.insert(word_atom("eval"));
  set.insert(word_atom("arguments"));
  return set;
}

const AtomSet& reserved_word_set() {
  static const AtomSet set = build_reserved_word_set();
  return set;
}

bool is_eval_or_arguments(Atom atom) {
  static const AtomSet set = build_eval_arguments_set();
  return set.contains(atom);
}

}  // namespace quern
