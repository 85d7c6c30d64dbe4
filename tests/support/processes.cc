#include "processes.h"

#include <map>

namespace {
std::map<std::string, ChildBody> &Bodies() {
    static std::map<std::string, ChildBody> bodies;
    return bodies;
}
} // namespace

ChildBodyRegistration::ChildBodyRegistration(const char *name, ChildBody body) { Bodies()[name] = body; }

ChildBody FindChildBody(const std::string &name) {
    auto found = Bodies().find(name);
    return found == Bodies().end() ? nullptr : found->second;
}
