// The desktop program's side of the desktop host's answers (arena_bridges.h).
#include <cstring>
#include <string>

#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/Utf8.h"
#include "entry/arena_bridges.h"
#include "host/DesktopHost.h"
#include "publisher/PublisherSettings.h"

namespace {

// Writes a terminated string, or nothing at all for a null buffer or a size below 1. A size of 1
// gives just the terminator, and 5 gives at most 4 bytes of text.
void copyOut(const std::string& text, char* out, int size) {
    if (!out || size <= 0) return;
    const std::string cut = engine::utf8::truncateBytes(text, static_cast<size_t>(size - 1));
    std::memcpy(out, cut.data(), cut.size());
    out[cut.size()] = '\0';
}

}  // namespace

extern "C" {

void arena_desktopEnableTextInput(int on) {
    if (host::DesktopHost* desktop = host::DesktopHost::current()) desktop->setTextInputEnabled(on != 0);
    else engine::log("desktop text input: the desktop host is not installed");
}

int arena_desktopTakeTextRequest(char* title, int titleSize, char* initial, int initialSize, int* maxLength) {
    host::DesktopHost* desktop = host::DesktopHost::current();
    if (!desktop) return 0;
    // Each request is meant to be taken once, so the caller has to use what it gets. With no
    // request waiting the result is 0 and the buffers keep their old content.
    const std::optional<host::DesktopHost::TextRequest> request = desktop->takeTextRequest();
    if (!request) return 0;
    copyOut(request->title, title, titleSize);
    copyOut(request->initialText, initial, initialSize);
    // Zero and negative limits are both reported as 0, so the caller has a single value to test
    // for.
    if (maxLength) *maxLength = request->maxLength > 0 ? request->maxLength : 0;
    return 1;
}

int arena_publisherSetting(const char* name, char* value, int size) {
    // The name "file" is reserved: a setting that really had this name could not be read through
    // here. As in arena_desktopWritablePath, the result is the full length, even when the copy was
    // cut.
    if (!name) return 0;
    // "file": the configuration file that was read.
    const std::string text = std::string(name) == "file" ? PublisherSettings::get().filePath()
                                                         : PublisherSettings::get().value(name);
    copyOut(text, value, size);
    return static_cast<int>(text.size());
}

void arena_setPublisherSetting(const char* name, const char* value) {
    if (!name || !*name) return;
    // A null value overrides the setting with an empty string; it does not remove the override.
    PublisherSettings::get().override(name, value ? value : "");
}

int arena_desktopWritablePath(char* path, int size) {
    const std::string folder = engine::FileUtils::getInstance()->getWritablePath();
    copyOut(folder, path, size);
    return static_cast<int>(folder.size());
}

void arena_desktopSetAccount(const char* name) {
    if (host::DesktopHost* desktop = host::DesktopHost::current()) desktop->setAccountName(name ? name : "");
    else engine::log("desktop account: the desktop host is not installed");
}

void arena_desktopServicesAreLocal(int local) {
    if (host::DesktopHost* desktop = host::DesktopHost::current()) desktop->setServicesLocal(local != 0);
}

int arena_desktopFinishTransfers(double seconds) {
    return static_cast<int>(engine::HttpClient::getInstance()->finishTransfers(seconds));
}

// Wraps a plain C callback in the client's LocalService. With a null service, the
// default-constructed answer is passed on for the prefix. The context pointer is captured as it
// is, so it must stay valid for as long as the service can be called.
int arena_desktopServeLocally(const char* prefix, arena_local_service_fn service, void* context) {
    if (!prefix) return 0;
    engine::LocalService answer;
    if (service) {
        answer = [service, context](const engine::LocalRequest& request) {
            engine::LocalReply reply;
            // This status stands when the service returns without replying.
            reply.status = 500;
            bool answered = false;
            struct Out {
                engine::LocalReply* reply;
                bool* answered;
            } out{&reply, &answered};
            // The reply function captures nothing, so that it can convert to a plain C function
            // pointer; its state travels through the pointer to out. That is a local, so the
            // service has to reply before it returns, not later.
            service(
                context, engine::httpMethodName(request.method), request.target.c_str(), request.body.data(),
                request.body.size(),
                [](void* to, int status, const char* contentType, const char* body, size_t size) {
                    auto* o = static_cast<Out*>(to);
                    // Only the first reply counts; later ones leave status, body and headers
                    // unchanged.
                    if (*o->answered) return;
                    *o->answered = true;
                    o->reply->status = status;
                    // A null body gives an empty one, whatever size was passed with it.
                    o->reply->body.assign(body ? body : "", body ? size : 0);
                    // A line break inside the type would end the header line early and start
                    // another, so such a type is left out while status and body are kept.
                    if (contentType && *contentType && !std::strpbrk(contentType, "\r\n"))
                        o->reply->headers.push_back(std::string("Content-Type: ") + contentType);
                },
                &out);
            return reply;
        };
    }
    return engine::HttpClient::getInstance()->setLocalService(prefix, std::move(answer)) ? 1 : 0;
}

int arena_desktopLastSharedPicture(char* path, int size) {
    host::DesktopHost* desktop = host::DesktopHost::current();
    // An empty path means no picture has been shared, which returns 0 and leaves the buffer
    // untouched.
    if (!desktop || desktop->getLastSharedPicture().empty()) return 0;
    copyOut(desktop->getLastSharedPicture(), path, size);
    return static_cast<int>(desktop->getLastSharedPicture().size());
}

}  // extern "C"
