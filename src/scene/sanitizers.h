#pragma once
// Whether this build carries AddressSanitizer or ThreadSanitizer: gcc says so by macros, clang by
// __has_feature. Code that behaves differently under one (memory limits, slower checks, code picked at load)
// asks here.
#if defined(__SANITIZE_ADDRESS__)
#define MENTOREL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MENTOREL_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define MENTOREL_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define MENTOREL_THREAD_SANITIZER 1
#endif
#endif

namespace scene {
#ifdef MENTOREL_ADDRESS_SANITIZER
inline constexpr bool kAddressSanitized = true;
#else
inline constexpr bool kAddressSanitized = false;
#endif
#ifdef MENTOREL_THREAD_SANITIZER
inline constexpr bool kThreadSanitized = true;
#else
inline constexpr bool kThreadSanitized = false;
#endif
}  // namespace scene
