#pragma once
// Every gap of a toolchain the engine is built with, bridged in this one place. Today they are all
// gaps of the browser build's toolchain (emscripten 3.1.6: clang 14 with libc++ 13); build flags
// it needs are in cmake/Web.cmake.
#include <cstdlib>
#include <string>

// libc++ 13 has the coroutine machinery only as <experimental/coroutine>: bring it into std under
// the C++20 names.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

namespace Engine {

// A whole decimal number text as a double, in the "C" notation whatever the locale; false when
// the text is not entirely a number. (libc++ 13 has no floating-point std::from_chars.)
inline bool ParseDouble(const std::string& text, double& out) {
    if (text.empty() || text.front() == ' ' || text.front() == '\t' || text.front() == '\n') return false;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return false;
    out = value;
    return true;
}

}  // namespace Engine
