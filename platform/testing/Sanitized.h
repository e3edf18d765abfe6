#pragma once

// Whether this build runs under AddressSanitizer, which makes every call many times slower:
// tests that loop millions of times shorten the loop, and memory figures mean nothing there.

namespace terrix::platform::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace terrix::platform::testing
