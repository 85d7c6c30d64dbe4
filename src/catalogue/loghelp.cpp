#include "catalogue/loghelp.h"

#include <cstring>
#include <string>

#include "catalogue/records.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "platform/logfile.h"
#include "platform/paths.h"
#include "platform/report.h"
#include "platform/text.h"

namespace {

char gOwnerHelpFilePath[kMaxPath + 1];
KV9_DOCUMENTATION_CALLBACK gDocumentationCallback = nullptr;

constexpr size_t kMaxTopic = 980;

bool HasExtension(const char *path) {
    const char *name = path;
    for (const char *p = path; *p; ++p)
        if (*p == '/' || *p == '\\' || *p == ':') name = p + 1;
    return std::strchr(name, '.') != nullptr;
}

} // namespace

int ShowHelp(const char *topic) {
    if (!topic || std::strlen(topic) > kMaxTopic) return 0;
    if (gDocumentationCallback) {
        std::string path = std::string("/kv9cosys/contents/") + topic;
        gDocumentationCallback(path.c_str());
        return 1;
    }
    // A compiled help file needs the HTML Help viewer, which this platform
    // does not have: the request fails and nothing is shown.
    return 0;
}

const char *HelpFilePath() {
    std::string path = gOwnerHelpFilePath;
    if (!path.empty() && !HasExtension(path.c_str())) path = JoinPath(path.c_str(), "kv9cosys.chm");
    if (path.empty() || !FileExists(path.c_str())) path = "kv9cosys.chm";
    return ScratchString(path.c_str());
}

void SetOwnerHelpFilePath(const char *path) { CopyBounded(gOwnerHelpFilePath, path, sizeof gOwnerHelpFilePath); }

void SetDocumentationCallback(KV9_DOCUMENTATION_CALLBACK callback) { gDocumentationCallback = callback; }
