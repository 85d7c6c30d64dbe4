// The guard of the exported boundary: every exported function that does more
// than read a field runs its body through Guard, so that no exception (an
// allocation failure, a library's throw) ever leaves the library; the function
// returns its failure value (0, false or null) instead, or returns nothing.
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
