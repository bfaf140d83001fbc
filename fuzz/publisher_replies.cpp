// The game server's, the data platform's, the switcher's and the redeem
// service's replies as the publisher client reads them: the input is the
// body of a reply (the first byte picks its HTTP status and whether the
// transfer failed), handed to every reply handler in turn. Requests the
// handlers send on (uploads, events) are dropped unsent.
#include "engine/HttpClient.h"
#include "fuzz/FuzzSupport.h"
#include "publisher/OmbraHTTPHelp.h"
#include "publisher/OmbraReportingInterface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    fuzz::Input in(data, size);
    engine::HttpResponse reply = fuzz::serverReply(in, "tag_0");
    OmbraReportingInterface* reports = OmbraReportingInterface::GetInstance();
    using Handler = void (OmbraReportingInterface::*)(const engine::HttpResponse*);
    static const Handler kHandlers[] = {
        &OmbraReportingInterface::ResgetCheckIsSamePhoneCallBack, &OmbraReportingInterface::getcheckPlayerNickNameCallBack,
        &OmbraReportingInterface::getActiveCostumeCallBack,       &OmbraReportingInterface::getAllDecorateCallBack,
        &OmbraReportingInterface::ResgetPlayerOtherInfoCallBack,  &OmbraReportingInterface::ResPlayerBattleInfoCallBack,
        &OmbraReportingInterface::RescheckVideoStatusCallBack,    &OmbraReportingInterface::ResgetDiamondBagInfoCallBack,
        &OmbraReportingInterface::ResgetFormationInfoCallBack,    &OmbraReportingInterface::ResPlayerCurrencyInfoCallBack,
        &OmbraReportingInterface::ResgetAdStatusCallBack,         &OmbraReportingInterface::ResgetAppVersionStatusCallBack,
        &OmbraReportingInterface::ResgetFriendRequestCallBack,    &OmbraReportingInterface::ResSignDataCallBack,
        &OmbraReportingInterface::ResgupLoadDiamondInfoCallBack,  &OmbraReportingInterface::ResgetOperationCallBack,
        &OmbraReportingInterface::ResexchangeActiveCallBack,      &OmbraReportingInterface::getcheckLastLoginDateCallBack,
        &OmbraReportingInterface::ResuploadPlayerInfoCallBack,    &OmbraReportingInterface::ResNothingCallBack,
        &OmbraReportingInterface::ResBattleLogCallBack,           &OmbraReportingInterface::ResSwitchServerDataCallBack,
        &OmbraReportingInterface::ResSwitchRedeemcodeCallBack,    &OmbraReportingInterface::onOperationDownloadComplete,
    };
    for (Handler h : kHandlers) (reports->*h)(&reply);
    reports->RessearchFriendsCallBack(reports, reply);
    OmbraHTTPHelp::GetInstance()->responseCallback(reply);
    engine::HttpClient::getInstance()->cancelAll();
    fuzz::drainPool();
    return 0;
}
