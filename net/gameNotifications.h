#pragma once
// Names of the notifications the server link posts (GameConnection::post).
// The payload of each is noted beside it; "none" posts a null value.

#include <string_view>

inline constexpr std::string_view kConnPost_writeDataSecurity =
    "ConnPost_writeDataSecurity";                                                        // {"json","arg"}
inline constexpr std::string_view kConnPost_getServersInfo = "ConnPost_getServersInfo";  // none
inline constexpr std::string_view kConnPost_getServersInfoError = "ConnPost_getServersInfoError";  // none
inline constexpr std::string_view kConnPost_login = "ConnPost_login";                              // none
inline constexpr std::string_view kConnPost_playerList = "ConnPost_playerList";            // the characters
inline constexpr std::string_view kConnPost_start = "ConnPost_start";                      // character id
inline constexpr std::string_view kConnPost_enter = "ConnPost_enter";                      // "d" of the reply
inline constexpr std::string_view kConnPost_InGame_New = "ConnPost_InGame_New";            // none
inline constexpr std::string_view kConnPost_CreateRoleError = "ConnPost_CreateRoleError";  // the whole reply
// The server refused "enter", or the "leave" before it (a reply that did not
// decode counts as refused); the link state is unchanged.
inline constexpr std::string_view kConnPost_enterError = "ConnPost_enterError";  // the whole reply
inline constexpr std::string_view kConnPost_connect_timeout = "ConnPost_connect_timeout";  // none
inline constexpr std::string_view kConnPost_disconnect = "ConnPost_disconnect";            // none
inline constexpr std::string_view kConnPost_init = "ConnPost_init";                        // player record
inline constexpr std::string_view kConnPost_getPlayerInfo = "ConnPost_getPlayerInfo";      // none
inline constexpr std::string_view kConnPost_finishChapter = "ConnPost_finishChapter";      // none
inline constexpr std::string_view kConnPost_skipChapterReload = "ConnPost_skipChapterReload";  // none
inline constexpr std::string_view kConnPost_taskPush = "ConnPost_taskPush";
inline constexpr std::string_view kConnPost_MapPush = "ConnPost_MapPush";
inline constexpr std::string_view kConnPost_MailPush = "ConnPost_MailPush";
inline constexpr std::string_view kConnPost_playerSit = "ConnPost_playerSit";
inline constexpr std::string_view kConnPost_updatePlayerInfo = "ConnPost_updatePlayerInfo";
inline constexpr std::string_view kConnPost_updatePlayerUpLevel = "ConnPost_updatePlayerUpLevel";
inline constexpr std::string_view kConnPost_ChatPush = "ConnPost_ChatPush";
inline constexpr std::string_view kConnPost_updatePackageLuck = "ConnPost_updatePackageLuck";
// The formations or the line-up changed.
inline constexpr std::string_view kConnPost_updateRolelist = "ConnPost_updateRolelist";  // none
inline constexpr std::string_view kConnPost_updatePackage = "ConnPost_updatePackage";  // the delta
inline constexpr std::string_view kConnPost_goodsGive = "ConnPost_goodsGive";  // {"getCoin"}
inline constexpr std::string_view kConnPost_WorldBoss_Start = "ConnPost_WorldBoss_Start";
inline constexpr std::string_view kConnPost_WorldBoss_Hurts = "ConnPost_WorldBoss_Hurts";
inline constexpr std::string_view kConnPost_WorldBoss_Rank = "ConnPost_WorldBoss_Rank";
inline constexpr std::string_view kConnPost_allyBossRank_Start = "ConnPost_allyBossRank_Start";
inline constexpr std::string_view kConnPost_allyBossRank_Hurts = "ConnPost_allyBossRank_Hurts";
inline constexpr std::string_view kConnPost_allyBossRank_Rank = "ConnPost_allyBossRank_Rank";
inline constexpr std::string_view kConnPost_achiUpdate = "ConnPost_achiUpdate";
inline constexpr std::string_view kConnPost_AllyParTeamInfo = "ConnPost_AllyParTeamInfo";
inline constexpr std::string_view kConnPost_AllyParTeamDisband = "ConnPost_AllyParTeamDisband";
inline constexpr std::string_view kConnPost_AllyParTeamFigthInfo = "ConnPost_AllyParTeamFigthInfo";
inline constexpr std::string_view kConnPost_AllyApply_success = "ConnPost_AllyApply_success";
inline constexpr std::string_view kConnPost_KickApply_success = "ConnPost_KickApply_success";
inline constexpr std::string_view kConnPost_updateDB_start = "ConnPost_updateDB_start";
inline constexpr std::string_view kConnPost_updateDB_progress =
    "ConnPost_updateDB_progress";  // {"index","total","percent"}
inline constexpr std::string_view kConnPost_updateDB_reload =
    "ConnPost_updateDB_reload";  // {"index","total"}
inline constexpr std::string_view kConnPost_updateDB_Over = "ConnPost_updateDB_Over";
// A table download failed (no answer, a status other than 2xx, an empty
// body): the chain has ended and the stored data version stays as it was.
inline constexpr std::string_view kConnPost_updateDB_error = "ConnPost_updateDB_error";  // none

// ---- The game scene's life cycle and login road (world/Game), and the map
// load steps the display map posts.
inline constexpr std::string_view kConnPost_passStart = "ConnPost_passStart";  // none: log in
// {"sid", "pid"}: the server and character chosen on the start screen.
inline constexpr std::string_view kConnPost_selectServerPlayer = "ConnPost_selectServerPlayer";
inline constexpr std::string_view kConnPost_gameResignActive = "ConnPost_gameResignActive";      // none
inline constexpr std::string_view kConnPost_gameEnterBackground = "ConnPost_gameEnterBackground";  // none
inline constexpr std::string_view kConnPost_gameEnterForeground = "ConnPost_gameEnterForeground";  // none
inline constexpr std::string_view kConnPost_gameBecomeActive = "ConnPost_gameBecomeActive";        // none
inline constexpr std::string_view kConnPost_loadMap_start = "ConnPost_loadMap_start";  // number of steps
inline constexpr std::string_view kConnPost_loadMapInit = "ConnPost_loadMapInit";      // none
inline constexpr std::string_view kConnPost_loadMap_progress = "ConnPost_loadMap_progress";
inline constexpr std::string_view kConnPost_loadMapOver = "ConnPost_loadMapOver";  // none
