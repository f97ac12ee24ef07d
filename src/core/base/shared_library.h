// A shared library opened on first use instead of at program start: a library with a long chain
// of its own dependencies (libcurl brings some twenty) costs every start of the program the time
// to load and link them, even in a command that never uses it.
#pragma once

#include <mutex>
#include <string>

namespace rv {

class SharedLibrary {
 public:
  // `soname` as the dynamic linker looks it up ("libcurl.so.4").
  explicit SharedLibrary(std::string soname);
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // Opens the library once and calls `bind` with it to look up its functions; the answer of the
  // first call holds for the life of the process. Safe from any thread.
  bool Load(bool (*bind)(SharedLibrary& library));
  // Sets `fn` to the library's function `name`; false (and an error) when it has none.
  template <typename F>
  bool Bind(F& fn, const char* name) {
    fn = reinterpret_cast<F>(Symbol(name));
    return fn != nullptr;
  }
  // Why the library could not be used, in Finnish; empty while it can.
  const std::string& LastError() const { return m_error; }

 private:
  void* Symbol(const char* name);

  std::string m_soname;
  std::once_flag m_once;
  void* m_handle = nullptr;
  bool m_ready = false;
  std::string m_error;
};

}  // namespace rv
