// The guard of the exported boundary: every exported function runs its body
// (argument checks included) through Guard, so that no exception (an
// allocation failure, a library's throw) ever leaves the library; the function
// returns its failure value (0, false or null) instead, or returns nothing.
// The exported functions of a folder are its shell file, *_api.cpp.
#pragma once

template <typename R, typename Fn> R Guard(R failure, Fn &&fn) noexcept {
    try {
        return fn();
    } catch (...) {
        return failure;
    }
}

template <typename Fn> void GuardVoid(Fn &&fn) noexcept {
    try {
        fn();
    } catch (...) {
    }
}
