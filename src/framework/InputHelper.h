// The host's single-line text input.
//
// askForInput opens the host's input dialog ("askForUserInput" on the
// host's common class); the host answers later through dataReceivedImpl
// (its text-input entry point calls it on the main thread). The answer is
// delivered on the next frame: the helper's per-frame update calls the
// callback with the success flag, and the caller then reads the text with
// getContent. A second answer without a new request is not delivered.
//
// A host without a text input (the desktop host answers the call absent) is
// answered here as a failed input, again on the next frame, so that a
// caller never waits for an answer that cannot come.
//
// The singleton is an engine node on the one scene, with a per-frame update;
// it is created on first use and lives to the end of the process.
#pragma once

#include <functional>
#include <string>

#include "engine/Node.h"

class InputHelper : public engine::Node {
public:
    using Callback = std::function<void(bool succeeded)>;

    static constexpr const char* HOST_CLASS = "com/quillmoor/common/Common";

    static InputHelper* getInstance();
    // Test support: drops the instance.
    static void destroyInstanceForTests();

    // `flag` is passed to the host unchanged (true for names, room names,
    // passwords and codes, false for chat lines).
    void askForInput(const std::string& title, const std::string& initialText, bool flag, int maxLength,
                     Callback callback);
    // The entered text of the last answer. Valid UTF-8, at most the
    // requested number of characters.
    std::string getContent() const { return mContent; }
    // The host's answer.
    void dataReceivedImpl(bool ok, const std::string& text);

    // A request is open and its answer not yet delivered.
    bool isWaiting() const { return mWaiting; }
    const std::string& getTitle() const { return mTitle; }
    const std::string& getInitialText() const { return mInitialText; }

    void update(float dt) override;

private:
    InputHelper() = default;

    Callback mCallback;
    std::string mTitle;
    std::string mInitialText;
    std::string mContent;
    int mMaxLength = 0;
    bool mSuccess = false;
    bool mWaiting = false;
    bool mReady = false;
};
