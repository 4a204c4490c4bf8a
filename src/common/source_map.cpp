/*
 * Registers source texts under names and hands each a range of 32-bit positions, and provides the
 * disk-backed file loader. Adding a file drops a byte-order mark, checks that the range fits,
 * rewrites the path through the configured mappings, and only then claims positions and records
 * the file by order and by id. Mappings therefore affect only files added after them. Names are
 * compared and hashed by path component rather than by raw text.
 */
#include "common/source_map.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "common/assert.h"

namespace quern {

std::shared_ptr<const FileName> FileName::anonymous() {
  return std::make_shared<const FileName>(FileName{Kind::Anonymous, {}});
}

std::shared_ptr<const FileName> FileName::fs_path(std::string path) {
  return std::make_shared<const FileName>(FileName{Kind::FsPath, std::move(path)});
}

std::string join_paths(std::string_view base, std::string_view rest) {
  if (!rest.empty() && rest.front() == '/') return std::string(rest);
  std::string out(base);
  // An empty base adds no separator, so the result stays relative. An empty `rest` still leaves a
  // trailing slash: "/a" and "" give "/a/".
  if (!out.empty() && out.back() != '/') out += '/';
  out += rest;
  return out;
}

namespace {

// Splits a path into its components, leaving out separators and "." components.
template <class F>
void for_each_component(std::string_view path, F&& f) {
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view c = path.substr(i, j - i);
    if (!c.empty() && c != ".") f(c);
    i = j + 1;
  }
}

// Whether `prefix` is a prefix of `path`, component by component; `rest` receives what follows.
bool starts_with_components(std::string_view path, std::string_view prefix, std::string* rest) {
  std::vector<std::string_view> a, b;
  for_each_component(path, [&](std::string_view c) { a.push_back(c); });
  for_each_component(prefix, [&](std::string_view c) { b.push_back(c); });
  if (b.size() > a.size()) return false;
  // Splitting drops the leading slash, so an absolute prefix has to be kept from matching a
  // relative path here.
  if (!prefix.empty() && prefix.front() == '/' && (path.empty() || path.front() != '/'))
    return false;
  // Whole components are compared: "/src" matches "/src/a.js" and leaves "a.js", but does not
  // match "/srcs/a.js".
  for (size_t i = 0; i < b.size(); i++) {
    if (a[i] != b[i]) return false;
  }
  rest->clear();
  for (size_t i = b.size(); i < a.size(); i++) {
    if (!rest->empty()) *rest += '/';
    *rest += a[i];
  }
  return true;
}

// The kind goes in first, so names of different kinds with equal text feed different bytes. Paths
// are fed by component, which makes "a//b" and "a/./b" hash alike; the kinds without text
// contribute their kind byte alone.
void feed_name(SipHasher128& h, const FileName& name) {
  h.write_u8(static_cast<uint8_t>(name.kind));
  switch (name.kind) {
    case FileName::Kind::FsPath: {
      uint64_t fed = 0;
      for_each_component(name.text, [&](std::string_view c) {
        h.write(c.data(), c.size());
        fed += c.size();
      });
      h.write(&fed, sizeof fed);
      break;
    }
    case FileName::Kind::Real:
    case FileName::Kind::Url:
    case FileName::Kind::Internal:
    case FileName::Kind::Custom:
      h.write(name.text.data(), name.text.size());
      h.write_u8(0xFF);
      break;
    default:
      break;
  }
}

bool disk_file_exists(std::string_view path) {
  struct stat st;
  return ::stat(std::string(path).c_str(), &st) == 0;
}

std::optional<std::string> disk_absolute_path(std::string_view path) {
  if (!path.empty() && path.front() == '/') return std::string(path);
  static std::once_flag once;
  static std::optional<std::string> cwd;
  // The working directory is read once per process, so a later change of directory has no effect
  // here, and a failed lookup is remembered too.
  std::call_once(once, [] {
    char buf[4096];
    if (::getcwd(buf, sizeof buf) != nullptr) cwd = buf;
  });
  if (!cwd) return std::nullopt;
  return join_paths(*cwd, path);
}

FileLoader::ReadResult disk_read_file(std::string_view path) {
  FileLoader::ReadResult r;
  int fd = ::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    r.status = FileLoader::ReadStatus::OsError;
    r.os_error = errno;
    r.message = std::strerror(errno);
    return r;
  }
  std::string bytes;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      // A read interrupted by a signal is retried. For other errors errno is saved before close,
      // which may overwrite it.
      if (errno == EINTR) continue;
      r.status = FileLoader::ReadStatus::OsError;
      r.os_error = errno;
      r.message = std::strerror(errno);
      ::close(fd);
      return r;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  if (!is_valid_utf8(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) {
    r.status = FileLoader::ReadStatus::InvalidData;
    r.message = "Failed to convert bytes to UTF-8";
    return r;
  }
  r.text = std::move(bytes);
  return r;
}

}  // namespace

const FileLoader kDiskFileLoader = {disk_file_exists, disk_absolute_path, disk_read_file};

SourceMap::SourceMap() : file_loader_(&kDiskFileLoader) {}

SourceMap::SourceMap(SourcePos first_pos)
    : file_loader_(&kDiskFileLoader), next_start_pos_(first_pos) {}

void SourceMap::add_path_mapping(std::string from, std::string to) {
  path_mapping_.emplace_back(std::move(from), std::move(to));
}

Hash128 SourceMap::file_name_hash(const FileName& name) {
  SipHasher128 h;
  feed_name(h, name);
  return h.finish();
}

std::shared_ptr<SourceFile> SourceMap::new_source_file(std::shared_ptr<const FileName> name,
                                                       PaddedText text) {
  auto file = std::make_shared<SourceFile>();
  file->storage = std::move(text);
  // The view is taken from the file's own storage, since `text` has been moved from; it stays
  // valid as long as the file does.
  std::string_view src = file->storage.view();
  if (src.size() > 2 && src.substr(0, 3) == "\xEF\xBB\xBF") src.remove_prefix(3);
  file->src = src;

  // Positions are 32-bit: refuse a text whose range (and the gap after it) would not fit.
  uint32_t start = next_start_pos_.load(std::memory_order_relaxed);
  // This runs before any member changes, so a refused text leaves the map as it was.
  if (src.size() >= UINT32_MAX || uint64_t(start) + src.size() + 1 > UINT32_MAX) return nullptr;

  file->unmapped_name = name;
  if (name->kind == FileName::Kind::FsPath) {
    // Searching backwards lets the mapping added last win, and only one is applied. With "/src"
    // mapped to "/app", "/src/a.js" becomes "/app/a.js", while unmapped_name keeps the original.
    for (auto it = path_mapping_.rbegin(); it != path_mapping_.rend(); ++it) {
      std::string rest;
      if (starts_with_components(name->text, it->first, &rest)) {
        name = FileName::fs_path(join_paths(it->second, rest));
        file->name_was_remapped = true;
        break;
      }
    }
  }
  file->name = name;

  if (files_in_use_) QN_UNREACHABLE("source map files used while already in use");
  files_in_use_ = true;

  uint32_t len = static_cast<uint32_t>(src.size());
  // The extra position keeps neighbouring files apart, even empty ones: a 10-byte text starting at
  // 1 ends at 11, and the next starts at 12.
  file->start_pos = next_start_pos_.fetch_add(len + 1, std::memory_order_relaxed);
  file->end_pos = file->start_pos + len;
  file->name_hash = file_name_hash(*file->name);
  files_.push_back(file);

  SipHasher128 id;
  feed_name(id, *file->name);
  id.write_u8(file->name_was_remapped ? 1 : 0);
  id.write_u8(file->unmapped_name ? 1 : 0);
  if (file->unmapped_name) feed_name(id, *file->unmapped_name);
  // A file with the same names, such as a second anonymous one, replaces the earlier entry here,
  // while files_ keeps both.
  file_ids_[id.finish()] = file;

  files_in_use_ = false;
  return file;
}

}  // namespace quern
