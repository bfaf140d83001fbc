// What the publisher services ask of the screens above them. The services
// sit below the screens, so they reach dialogs, overlays and the screens'
// own requests through these functions, which the composition of the game
// sets. An empty function is skipped with a log line (the screens that
// would answer it are not there).
#pragma once

#include <functional>
#include <string>

struct PublisherHooks {
    // The repeat-login dialog (another device holds the login) as the child
    // of the deepest open screen; the services open at most one until
    // OmbraReportingInterface::repeatLoginDialogClosed.
    std::function<void()> showRepeatLoginDialog;
    // The host reported a forced logout: the channel-logout dialog on the
    // deepest open screen, which leads back to the account screen.
    std::function<void()> showChannelLogoutDialog;
    // The friend's costume view for a search reply (its text and the id
    // searched for).
    std::function<void(const std::string& reply, const std::string& searchedId)> openFriendCustomize;
    // The local data reset; true also deletes the stored settings.
    std::function<void(bool deleteStore)> playerDataClean;
    // A scanned QR text; true when the invitation screen took it (it must be
    // the deepest open screen).
    std::function<bool(const std::string& text)> qrScanned;
    // The counted busy overlay around friend requests.
    std::function<void()> showBusyOverlay;
    std::function<void()> hideBusyOverlay;
    // Sync requests owned by the reward screens. Each is given the sync's
    // generation; a counted one (the sign-in data) passes it to
    // OmbraReportingInterface::syncReplyArrived first thing in its reply.
    // When unset, the services send the request themselves and keep the
    // reply (see OmbraReportingInterface).
    std::function<void(int generation)> sendSignData;
    std::function<void()> getFreeSuitData;
    std::function<void()> getRegressionData;
};

PublisherHooks& publisherHooks();
