// The web flags of a request: one byte of switches for the server's web
// hooks (HTTP forward 1, send auth cookie 2, send sync 4, send state 8).
#pragma once

#include "realtime/Base.h"
#include "realtime/Types.h"

namespace ExitGames {
namespace LoadBalancing {

// Wraps the byte as a value with one getter and one setter per switch. The setters return the
// object itself, so calls can be chained: on an empty set, setHttpForward(true).setSendState(true)
// leaves 0x09.
class WebFlags : public Common::Base {
public:
    enum : nByte { HTTP_FORWARD = 0x01, SEND_AUTH_COOKIE = 0x02, SEND_SYNC = 0x04, SEND_STATE = 0x08 };

    explicit WebFlags(nByte webFlags = 0) : mWebFlags(webFlags) {}

    nByte getFlags() const { return mWebFlags; }
    // Replaces the whole byte, including bits the enum does not name. Such bits are kept and count
    // in operator==, but toString does not show them.
    WebFlags& setFlags(nByte webFlags) {
        mWebFlags = webFlags;
        return *this;
    }
    bool getHttpForward() const { return mWebFlags & HTTP_FORWARD; }
    WebFlags& setHttpForward(bool on) { return setBit(HTTP_FORWARD, on); }
    bool getSendAuthCookie() const { return mWebFlags & SEND_AUTH_COOKIE; }
    WebFlags& setSendAuthCookie(bool on) { return setBit(SEND_AUTH_COOKIE, on); }
    bool getSendSync() const { return mWebFlags & SEND_SYNC; }
    WebFlags& setSendSync(bool on) { return setBit(SEND_SYNC, on); }
    bool getSendState() const { return mWebFlags & SEND_STATE; }
    WebFlags& setSendState(bool on) { return setBit(SEND_STATE, on); }

    bool operator==(const WebFlags& other) const { return mWebFlags == other.mWebFlags; }

    Common::JString typeToString() const override { return L"WebFlags"; }
    Common::JString toString(bool withTypes = false) const override {
        Common::JString out = L"{httpForward=";
        out += getHttpForward() ? L"true" : L"false";
        out += L", sendAuthCookie=";
        out += getSendAuthCookie() ? L"true" : L"false";
        out += L", sendSync=";
        out += getSendSync() ? L"true" : L"false";
        out += L", sendState=";
        out += getSendState() ? L"true" : L"false";
        out += L"}";
        return out;
    }

private:
    WebFlags& setBit(nByte bit, bool on) {
        // The bit operations work in int, where ~bit also sets the high bits, so the result is
        // cast back to a byte. Clearing SEND_SYNC (0x04) in 0x05 leaves 0x01; the other switches
        // keep their state.
        mWebFlags = on ? static_cast<nByte>(mWebFlags | bit) : static_cast<nByte>(mWebFlags & ~bit);
        return *this;
    }
    nByte mWebFlags;
};

}  // namespace LoadBalancing
}  // namespace ExitGames
