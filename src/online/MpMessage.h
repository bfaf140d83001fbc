// One received in-match message: the sender's actor number and its bytes
// (byte 0 the type letter). A message built by the transport for immediate
// delivery only points at the transport's bytes; a copy kept for later (the
// saved map, the queue of messages that came before the clock ran) owns a
// copy of them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct MpMessage {
    // Points at the bytes without owning them.
    MpMessage(int sender, const uint8_t* data, int size) : mSenderActorNr(sender), mData(data), mSize(size) {}
    virtual ~MpMessage() = default;
    MpMessage(const MpMessage&) = delete;
    MpMessage& operator=(const MpMessage&) = delete;

    // A copy that owns its bytes.
    static std::unique_ptr<MpMessage> ownedCopy(const MpMessage& message);

    bool ownsData() const { return mOwnsData; }
    uint8_t type() const { return mData && mSize > 0 ? mData[0] : 0; }

    int mSenderActorNr = 0;
    const uint8_t* mData = nullptr;
    int mSize = 0;

private:
    std::vector<uint8_t> mOwned;
    bool mOwnsData = false;
};

inline std::unique_ptr<MpMessage> MpMessage::ownedCopy(const MpMessage& message) {
    auto copy = std::make_unique<MpMessage>(message.mSenderActorNr, nullptr, 0);
    copy->mOwnsData = true;
    if (message.mData && message.mSize > 0) {
        copy->mOwned.assign(message.mData, message.mData + message.mSize);
        copy->mData = copy->mOwned.data();
        copy->mSize = message.mSize;
    }
    return copy;
}
