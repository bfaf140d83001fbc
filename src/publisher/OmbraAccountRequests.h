// The account requests of the login screen, the in-game account dialog and
// the player-info screen, and the reading of their replies.
//
// Each request is a signed form POST to the game server (PublisherForm.h:
// the common parameters and the request's own, ordered by name with
// "ombraid" last; the nickname and the avatar address percent-encoded in the
// body, the avatar outside the sign text). A request holds a reference on
// its receiver while its reply is outstanding and hands the reply to it even
// when the receiver's screen has closed (a dialog closed by its own flow
// still takes the replies it asked for).
//
// The paths are those the screens use; the same request is spelled with and
// without the folder and extension by different screens, and the local game
// server answers both. They are kept together in AccountPaths so that one
// edit changes a spelling everywhere.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/HttpClient.h"
#include "engine/Ref.h"
#include "publisher/PublisherForm.h"

namespace AccountPaths {
inline constexpr const char* LOGIN_INFO = "api/getPlayerLoginInfo.php";
inline constexpr const char* IS_BIND = "api/isBind.php";
// The login screen's spellings.
inline constexpr const char* CHECK_PLAYER_INFO = "api/checkPlayerInfo.php";
inline constexpr const char* UPLOAD_PLAYER_INFO = "api/uploadPlayerInfo.php";
// The account dialog's and the player-info screen's spellings.
inline constexpr const char* CHECK_PLAYER_INFO_SHORT = "checkPlayerInfo";
inline constexpr const char* UPLOAD_PLAYER_INFO_SHORT = "uploadPlayerInfo";
inline constexpr const char* GUEST_FORMAL = "api/guestFormalPlayer.php";
inline constexpr const char* GUEST_FORMAL_SHORT = "guestFormalPlayer";
inline constexpr const char* UPDATE_NICKNAME = "api/updatePlayerNickName.php";
}  // namespace AccountPaths

// A reply as the account screens read it.
struct AccountReply {
    // No reply, a failed transfer or a status other than 200.
    bool transportFailed = false;
    // The body is a JSON object.
    bool isObject = false;
    // "code" (0 when absent or not an integer).
    int code = 0;
    bool hasData = false;
    bool dataIsObject = false;
    // Members of a "data" object, when present with their kind.
    std::optional<std::string> lastLoginImei;
    // Present: whether it is the literal true.
    std::optional<bool> isBind;
    std::optional<std::string> nickname;
    std::optional<int> sex;
    std::optional<std::string> headIcon;
};

namespace accountrequests {

// The values of the player-info upload.
struct PlayerInfo {
    std::string headicon;
    int isChangeNickname = 0;
    std::string nickname;
    int playersource = 0;
    int sex = 1;
};

using ReplyCallback = std::function<void(engine::Ref* receiver, const engine::HttpResponse& reply)>;

// The fields of each request, in body order.
std::vector<FormField> loginInfoFields();
std::vector<FormField> accountFields();  // binding check, player-info check, guest to formal
std::vector<FormField> uploadFields(const PlayerInfo& info);
std::vector<FormField> nicknameFields(const std::string& nickname);

// The analytics text of a login by type (1 to 4); empty for the others.
const char* loginEventText(int loginType);

// Signs and posts the fields to the game-server path with the tag; the reply
// goes to the receiver's callback. The receiver is held until then.
void post(const std::string& path, const std::string& tag, const std::vector<FormField>& fields,
          engine::Ref* receiver, ReplyCallback callback);

// Reads a reply: the transport checks (their failures logged), the body
// logged under `handler` and parsed (a body that is not JSON writes the
// failed-assertion lines and reads as not an object).
AccountReply read(const engine::HttpResponse& reply, const char* handler);

}  // namespace accountrequests
