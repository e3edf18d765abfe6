#include "ClientResources.h"

#include <X11/Xatom.h>
#include <X11/extensions/XRes.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace terrix::xprobe {

namespace {

// The resource bases of the clients of `pid`: any XID of a client names it to the extension.
std::vector<XID> ClientsOf(Display* display, pid_t pid) {
    XResClientIdSpec all{0, XRES_CLIENT_ID_PID_MASK};
    long count = 0;
    XResClientIdValue* ids = nullptr;
    std::vector<XID> clients;
    if (XResQueryClientIds(display, 1, &all, &count, &ids) != Success) {
        return clients;
    }
    for (long i = 0; i < count; ++i) {
        if (XResGetClientIdType(&ids[i]) == XRES_CLIENT_ID_PID &&
            XResGetClientPid(&ids[i]) == pid) {
            // The record names its client first, with the mask that was asked for.
            [[maybe_unused]] const auto& [asked, length, value] = ids[i];
            clients.push_back(asked.client);
        }
    }
    XResClientIdsDestroy(count, ids);
    return clients;
}

}  // namespace

int PrintClientResources(Display* display, pid_t pid) {
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XResQueryExtension(display, &eventBase, &errorBase) ||
        XResQueryVersion(display, &major, &minor) == 0 || major * 100 + minor < 102) {
        std::fprintf(stderr, "x-probe: the display has no X-Resource extension 1.2\n");
        return 3;
    }
    const std::vector<XID> clients = ClientsOf(display, pid);
    std::map<std::string, unsigned long> byType;
    unsigned long total = 0;
    unsigned long pixmapBytes = 0;
    for (const XID client : clients) {
        int types = 0;
        XResType* counts = nullptr;
        if (XResQueryClientResources(display, client, &types, &counts) != 0) {
            for (int t = 0; t < types; ++t) {
                char* name = XGetAtomName(display, counts[t].resource_type);
                // One word each, so that the line reads as NAME=COUNT pairs ("OTHER CLIENT").
                std::string type = name != nullptr ? name : "?";
                std::replace(type.begin(), type.end(), ' ', '_');
                byType[type] += counts[t].count;
                total += counts[t].count;
                XFree(name);
            }
            XFree(counts);
        }
        unsigned long bytes = 0;
        if (XResQueryClientPixmapBytes(display, client, &bytes) != 0) {
            pixmapBytes += bytes;
        }
    }
    // The kinds a leak of a window program usually shows in, by name; then the rest.
    const auto take = [&byType](const char* type) {
        const auto it = byType.find(type);
        const unsigned long count = it != byType.end() ? it->second : 0;
        if (it != byType.end()) {
            byType.erase(it);
        }
        return count;
    };
    const unsigned long windows = take("WINDOW");
    const unsigned long pixmaps = take("PIXMAP");
    const unsigned long gcs = take("GC");
    const unsigned long fonts = take("FONT");
    std::printf("clients=%zu windows=%lu pixmaps=%lu gcs=%lu fonts=%lu total=%lu pixmap_bytes=%lu",
                clients.size(), windows, pixmaps, gcs, fonts, total, pixmapBytes);
    for (const auto& [type, count] : byType) {
        std::printf(" %s=%lu", type.c_str(), count);
    }
    std::printf("\n");
    return 0;
}

}  // namespace terrix::xprobe
