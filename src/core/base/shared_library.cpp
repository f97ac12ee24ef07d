/*
 * Opens a shared library by name on the first Load and binds its functions through the caller's
 * `bind`. It keeps a readable message when the library or a symbol is missing.
 */
#include "core/base/shared_library.h"

#include <dlfcn.h>

namespace rv {

SharedLibrary::SharedLibrary(std::string soname) : m_soname(std::move(soname)) {}

SharedLibrary::~SharedLibrary() {
  if (m_handle) dlclose(m_handle);
}

bool SharedLibrary::Load(bool (*bind)(SharedLibrary& library)) {
  // call_once makes later and concurrent Loads return the first attempt's result without trying
  // again.
  std::call_once(m_once, [&] {
    m_handle = dlopen(m_soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
      const char* reason = dlerror();
      m_error = "Kirjastoa " + m_soname + " ei voitu ladata (" + (reason ? reason : "") +
                "). Asenna se, niin toiminto on käytettävissä.";
      return;
    }
    m_ready = bind(*this);
  });
  return m_ready;
}

void* SharedLibrary::Symbol(const char* name) {
  void* symbol = dlsym(m_handle, name);
  // Only the message for the first missing symbol is kept.
  if (!symbol && m_error.empty()) {
    m_error = "Kirjastosta " + m_soname + " puuttuu funktio " + name + ": sen versio on liian vanha.";
  }
  return symbol;
}

}  // namespace rv
