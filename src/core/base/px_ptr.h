// The owning pointer used throughout: it deletes what it holds when destroyed or reset.
#pragma once

#include <memory>

namespace rv {

template <class T>
using px_ptr = std::unique_ptr<T>;

}  // namespace rv
