#pragma once
// After the store has committed a transaction. In the browser the data folder lives in memory and the page
// copies it to the browser's persistent storage (web/page.js); elsewhere the file on disk is already the
// lasting copy.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace scene {

inline void storeCommitted() {
#ifdef __EMSCRIPTEN__
    EM_ASM(if (Module.persist) Module.persist(););
#endif
}

}  // namespace scene
