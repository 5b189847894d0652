// GCC 12 takes a concatenation with a literal ("(" + text + ")") for a copy whose source
// and destination may overlap once std::string's insert is inlined, and warns with
// -Wrestrict: a known false positive of that compiler's string code, not a fault of ours.
// A function that concatenates so and draws the warning is put between
// QN_RESTRICT_WARNING_OFF and QN_RESTRICT_WARNING_ON, which silence it there alone; other
// compilers see nothing.
#pragma once

#if defined(__GNUC__) && !defined(__clang__)
#define QN_RESTRICT_WARNING_OFF _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wrestrict\"")
#define QN_RESTRICT_WARNING_ON _Pragma("GCC diagnostic pop")
#else
#define QN_RESTRICT_WARNING_OFF
#define QN_RESTRICT_WARNING_ON
#endif
