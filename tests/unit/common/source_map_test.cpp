/*
 * Checks how a SourceMap places files in one shared space of 32-bit positions, and how
 * DiskFileLoader finds and reads them. A text added to the map loses a leading byte order mark,
 * takes the next free range of positions and is kept with zeros after its end; a text that does
 * not fit is refused with a null pointer. Files also carry hashes of text and name, and names can
 * be rewritten by path mappings added beforehand. The loader tests work on real files in the
 * temporary directory of the test run.
 */
#include "common/source_map.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace quern {
namespace {

// Adds the text under an anonymous name, for tests in which the name does not matter.
std::shared_ptr<SourceFile> add(SourceMap& map, std::string_view text) {
  return map.new_source_file(FileName::anonymous(), text);
}

TEST(SourceMap, FilesTakeConsecutiveRangesWithAGap) {
  struct Case {
    std::vector<std::string> texts;
    std::vector<std::pair<SourcePos, SourcePos>> ranges;
  };
  // Positions start at 1, and a file of n bytes covers start to start + n. The next file starts
  // one after that end: ten bytes take 1 to 11, so "ab" starts at 12. Thanks to the gap even an
  // empty file has a position of its own, and no end equals the next start.
  const Case cases[] = {
      {{""}, {{1, 1}}},
      {{"", "x"}, {{1, 1}, {2, 3}}},
      {{"0123456789", "ab"}, {{1, 11}, {12, 14}}},
      {{"a", "b", "c"}, {{1, 2}, {3, 4}, {5, 6}}},
  };
  for (const Case& c : cases) {
    SourceMap map;
    for (size_t i = 0; i < c.texts.size(); i++) {
      auto f = add(map, c.texts[i]);
      ASSERT_TRUE(f);
      EXPECT_EQ(f->start_pos, c.ranges[i].first) << i;
      EXPECT_EQ(f->end_pos, c.ranges[i].second) << i;
      EXPECT_EQ(f->src, c.texts[i]);
    }
    EXPECT_EQ(map.file_count(), c.texts.size());
  }
}

TEST(SourceMap, LeadingByteOrderMarkIsDropped) {
  struct Case {
    std::string_view input;
    std::string_view text;
  };
  // One complete mark at the very start is dropped. Two of its three bytes, a mark further on and
  // a second mark behind the first are all ordinary text. The first literal is split because "a"
  // is a hex digit and would otherwise be read as part of the escape before it.
  const Case cases[] = {
      {"\xEF\xBB\xBF"
       "a",
       "a"},
      {"\xEF\xBB\xBF", ""},
      {"\xEF\xBB", "\xEF\xBB"},
      {"a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},
      {"\xEF\xBB\xBF\xEF\xBB\xBF", "\xEF\xBB\xBF"},
  };
  for (const Case& c : cases) {
    SourceMap map;
    auto f = add(map, c.input);
    EXPECT_EQ(f->src, c.text);
    // The range is measured after the mark is gone, so positions count the bytes of the kept text.
    EXPECT_EQ(f->end_pos - f->start_pos, c.text.size());
    // The lexer reads past the end without bound checks: the view is followed by zeros.
    for (size_t i = 0; i < PaddedText::kPadding; i++)
      EXPECT_EQ(f->src.data()[f->src.size() + i], 0);
  }
}

TEST(SourceMap, RefusesTextsBeyondThePositionSpace) {
  // A map whose next file starts 100 positions before the end of the 32-bit space.
  SourceMap map(UINT32_MAX - 100);
  // The 100 bytes would end at UINT32_MAX exactly, and the next start one further on would no
  // longer fit in 32 bits.
  EXPECT_EQ(add(map, std::string(100, 'y')), nullptr) << "the gap after the file must fit too";
  EXPECT_EQ(map.next_start_pos(), UINT32_MAX - 100) << "a refused file takes no positions";
  // One byte less ends at UINT32_MAX - 1 and leaves UINT32_MAX as the next start. An empty file
  // there would again need the position after it, so it is refused too.
  auto f = add(map, std::string(99, 'y'));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->end_pos, UINT32_MAX - 1);
  EXPECT_EQ(add(map, ""), nullptr) << "no room left even for an empty file";
}

TEST(SourceMap, HashesAreSipHashOfTheTextAndName) {
  SourceMap map;
  auto a = add(map, "abc");
  auto b = add(map, "abc");
  auto c = add(map, "abd");
  EXPECT_EQ(a->src_hash(), b->src_hash());
  EXPECT_NE(a->src_hash(), c->src_hash());
  EXPECT_EQ(a->src_hash(), siphash128("abc"));
  // Both files are anonymous, so their names hash alike; the path below must give a different
  // hash.
  EXPECT_EQ(a->name_hash, b->name_hash);
  auto p = map.new_source_file(FileName::fs_path("/x/y.js"), "abc");
  EXPECT_NE(p->name_hash, a->name_hash);
  // Separators and "." components do not enter a path's hash.
  EXPECT_EQ(SourceMap::file_name_hash(*FileName::fs_path("/x/./y.js")),
            SourceMap::file_name_hash(*FileName::fs_path("/x/y.js")));
}

TEST(SourceMap, PathMappingRewritesByComponentPrefix) {
  SourceMap map;
  map.add_path_mapping("/src", "/old");
  // The mapping added last wins, so the order of these two calls decides the result.
  map.add_path_mapping("/src", "/new");  // tried first
  auto f = map.new_source_file(FileName::fs_path("/src/app/a.js"), "");
  EXPECT_EQ(f->name->text, "/new/app/a.js");
  EXPECT_TRUE(f->name_was_remapped);
  // The name from before the mapping stays available next to the new one.
  EXPECT_EQ(f->unmapped_name->text, "/src/app/a.js");
  // "/srcx" begins with the letters of "/src" but is a different path component, so no mapping
  // applies.
  auto g = map.new_source_file(FileName::fs_path("/srcx/a.js"), "");
  EXPECT_EQ(g->name->text, "/srcx/a.js");
  EXPECT_FALSE(g->name_was_remapped);
}

TEST(DiskFileLoader, AbsolutePathAndJoining) {
  EXPECT_EQ(kDiskFileLoader.absolute_path("/etc/x"), "/etc/x");
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(kDiskFileLoader.absolute_path("a/b"), std::string(cwd) + "/a/b");
  EXPECT_EQ(join_paths("/a/", "b"), "/a/b");
  // An absolute second path replaces the first instead of being appended to it.
  EXPECT_EQ(join_paths("/a", "/b"), "/b");
}

TEST(DiskFileLoader, ReadsUtf8AndRejectsOtherBytes) {
  std::string dir = testing::TempDir();
  std::string good = dir + "/quern_good.js", bad = dir + "/quern_bad.js";
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before anything reads it.
  std::ofstream(good, std::ios::binary) << "let \xC3\xA9 = 1;";
  // The byte FF occurs nowhere in UTF-8.
  std::ofstream(bad, std::ios::binary) << "\xFF";
  EXPECT_TRUE(kDiskFileLoader.file_exists(good));
  EXPECT_FALSE(kDiskFileLoader.file_exists(dir + "/quern_missing.js"));

  auto r = kDiskFileLoader.read_file(good);
  EXPECT_EQ(r.status, FileLoader::ReadStatus::Ok);
  EXPECT_EQ(r.text, "let \xC3\xA9 = 1;");
  r = kDiskFileLoader.read_file(bad);
  EXPECT_EQ(r.status, FileLoader::ReadStatus::InvalidData);
  EXPECT_EQ(r.message, "Failed to convert bytes to UTF-8");
  // A file that cannot be opened is reported with the system's error number, apart from one that
  // was read but is not UTF-8.
  r = kDiskFileLoader.read_file(dir + "/quern_missing.js");
  EXPECT_EQ(r.status, FileLoader::ReadStatus::OsError);
  EXPECT_EQ(r.os_error, ENOENT);
  std::remove(good.c_str());
  std::remove(bad.c_str());
}

}  // namespace
}  // namespace quern
