#pragma once

// What every node builder of the tests needs: an arena, an atom table, and lists frozen into the
// arena.

#include <initializer_list>

#include "ast/ast.h"
#include "common/arena.h"
#include "common/atom.h"

namespace quern::test {

struct NodeBuilder {
  Arena arena;
  AtomTable atoms{arena};

  template <class T>
  List<T> list(std::initializer_list<T> items) {
    List<T> l;
    l.size = static_cast<uint32_t>(items.size());
    l.data = arena.alloc_array<T>(items.size());
    uint32_t i = 0;
    for (const T& item : items) l.data[i++] = item;
    return l;
  }
};

}  // namespace quern::test
