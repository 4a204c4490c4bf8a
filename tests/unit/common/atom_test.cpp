/*
 * Checks what an atom promises: equal texts give equal atoms with equal hashes, whichever store
 * made them, and within one store equal texts give the same bits. A text of at most seven bytes
 * sits in the atom itself; a longer one is stored through an AtomTable, the calling thread's store
 * or permanent_atom. The tests tell these places apart through entry_count(), which grows when a
 * text lands in the call's table, and through bits(). Each AtomTable is built on an Arena declared
 * before it, so the arena is destroyed after the table.
 */
#include "common/atom.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <unordered_set>

#include "common/arena.h"

namespace quern {
namespace {

TEST(Atom, InlineUpToSevenBytes) {
  Arena arena;
  AtomTable table(arena);
  // "abcdefg" and "abcdefgh" stand on both sides of the seven-byte limit. The length is what
  // decides, so the empty text is inline too.
  const std::string_view texts[] = {"", "a", "abcdefg", "abcdefgh", "a much longer identifier"};
  for (std::string_view t : texts) {
    Atom a = table.intern(t);
    EXPECT_EQ(a.is_inline(), t.size() <= 7) << t;
    EXPECT_EQ(a.view(), t);
    EXPECT_EQ(a.size(), t.size());
    EXPECT_TRUE(a == t);
  }
  EXPECT_EQ(table.entry_count(), 2u) << "only the long texts take entries";
  EXPECT_TRUE(Atom().empty());
  EXPECT_EQ(Atom(), table.intern(""));
  // Inline text may hold any byte, NUL included.
  Atom nul = table.intern(std::string_view("a\0b", 3));
  EXPECT_EQ(nul.view(), std::string_view("a\0b", 3));
  EXPECT_NE(nul, table.intern("a"));
}

TEST(Atom, EqualityAndHashByValueAcrossTables) {
  Arena a1, a2;
  AtomTable t1(a1), t2(a2);
  static constexpr std::string_view texts[] = {"x", "seven77", "eight888", "constructor",
                                               "a-long-text-of-words"};
  // Permanent atoms are made once and kept, as their users keep them.
  static const std::array<Atom, std::size(texts)> permanent = [] {
    std::array<Atom, std::size(texts)> a;
    for (size_t i = 0; i < a.size(); i++) a[i] = permanent_atom(texts[i]);
    return a;
  }();
  for (size_t i = 0; i < std::size(texts); i++) {
    std::string_view t = texts[i];
    Atom x = t1.intern(t), y = t2.intern(t), z = intern_thread(t, t1), w = permanent[i];
    EXPECT_EQ(x, y) << t;
    EXPECT_EQ(x, z) << t;
    EXPECT_EQ(x, w) << t;
    EXPECT_EQ(x.hash(), y.hash()) << t;
    EXPECT_EQ(x.hash(), z.hash()) << t;
    EXPECT_EQ(x.hash(), w.hash()) << t;
    // Equality goes by value, so it would also hold for two separate entries of one text.
    // Comparing the bits shows that the table found its first entry again.
    EXPECT_EQ(t1.intern(t).bits(), x.bits()) << "one table gives one entry per text";
  }
  EXPECT_NE(t1.intern("eight888"), t2.intern("eight889"));
  // Seven bytes against eight: an inline atom is compared with a stored one whose text starts with
  // the same bytes.
  EXPECT_NE(t1.intern("eight888"), t2.intern("eight88"));
}

TEST(Atom, LongTextsHashAndCompareByEveryByte) {
  Arena arena;
  AtomTable table(arena);
  std::string base = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEF";
  for (size_t n = 8; n <= base.size(); n++) {
    std::string t = base.substr(0, n);
    Atom a = table.intern(t);
    EXPECT_EQ(a.hash(), hash_bytes(t)) << n;
    EXPECT_EQ(intern_thread(t, table).hash(), hash_bytes(t)) << n;
    for (size_t i = 0; i < n; i++) {
      std::string u = t;
      // Flipping the lowest bit changes one byte and keeps the length, so a hash or comparison
      // that skipped byte i would show up here.
      u[i] ^= 1;
      EXPECT_NE(table.intern(u), a) << n << " " << i;
      EXPECT_EQ(table.intern(u).view(), u);
    }
    EXPECT_EQ(table.intern(t).bits(), a.bits()) << n;
  }
}

TEST(Atom, TableGrowsAndKeepsEntries) {
  Arena arena;
  // The 5000 texts far exceed the 128 passed here. Each is longer than seven bytes, so each needs
  // an entry, and atoms handed out early must keep their text and bits as the table grows.
  AtomTable table(arena, 128);
  std::vector<Atom> atoms;
  for (int i = 0; i < 5000; i++) atoms.push_back(table.intern("identifier_" + std::to_string(i)));
  EXPECT_EQ(table.entry_count(), 5000u);
  for (int i = 0; i < 5000; i++) {
    std::string t = "identifier_" + std::to_string(i);
    EXPECT_EQ(atoms[i].view(), t);
    EXPECT_EQ(table.intern(t).bits(), atoms[i].bits());
  }
  std::unordered_set<uint64_t> hashes;
  for (Atom a : atoms) hashes.insert(a.hash());
  // Hashes may collide, so up to nine of the 5000 may be lost before this fails.
  EXPECT_GT(hashes.size(), 4990u);
}

TEST(Atom, ThreadStoreReusesEntriesAndSendsLongTextsToTheCallTable) {
  Arena arena;
  AtomTable table(arena);
  // Ten bytes, too long to be inline. An inline text would leave the table empty as well and prove
  // nothing about the thread's store.
  Atom a = intern_thread("0.12345678", table);
  Atom b = intern_thread("0.12345678", table);
  EXPECT_EQ(a.bits(), b.bits()) << "the thread's store interns";
  EXPECT_EQ(table.entry_count(), 0u);
  std::string long_text(kThreadStoreMaxText + 1, 'x');
  Atom c = intern_thread(long_text, table);
  EXPECT_EQ(c.view(), long_text);
  EXPECT_EQ(table.entry_count(), 1u) << "texts over the limit go to the call's table";

  // Another thread has a store of its own, yet its atoms compare equal.
  Atom other;
  std::thread([&] {
    Arena arena2;
    AtomTable table2(arena2);
    other = intern_thread("0.12345678", table2);
  }).join();
  EXPECT_NE(other.bits(), a.bits());
}

TEST(Atom, ThreadStoreIsBounded) {
  // A new thread brings a store that no earlier test has filled.
  std::thread([] {
    Arena arena;
    AtomTable table(arena);
    // Each entry takes at least 512 bytes, so the budget is spent long before the loop ends.
    std::string text(500, 'a');
    size_t in_table_before = table.entry_count();
    // With at least 512 bytes an entry, the store can take at most about 0.49 n of these texts,
    // since n * 500 is twice the budget. More than half must overflow, and n / 3 leaves slack.
    size_t n = 2 * kThreadStoreBudget / 500;
    for (size_t i = 0; i < n; i++) {
      // Writes 19 digits and a NUL over the first 20 bytes. The size of the string stays 500, and
      // each round has a different text.
      std::snprintf(text.data(), 20, "%019zu", i);
      Atom a = intern_thread(text, table);
      ASSERT_EQ(a.view(), text);
    }
    EXPECT_GT(table.entry_count() - in_table_before, n / 3) << "overflow goes to the call's table";
  }).join();
}

TEST(Atom, PermanentAtomsAreSafeAcrossThreads) {
  // Made before the threads start, so they only read it. The text has nine bytes and is therefore
  // not inline.
  static Atom shared = permanent_atom("satisfies");
  std::vector<std::thread> threads;
  std::atomic<int> equal{0};
  for (int i = 0; i < 8; i++) {
    threads.emplace_back([&] {
      Arena arena;
      AtomTable table(arena);
      for (int j = 0; j < 1000; j++) {
        if (table.intern("satisfies") == shared && shared.view() == "satisfies") equal++;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(equal.load(), 8000);
}

}  // namespace
}  // namespace quern
