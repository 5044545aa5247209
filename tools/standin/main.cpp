// vexgame-standin: the stand-in for the game's servers, for ./run.sh and for
// trying the client by hand. See --help.

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json/serialize.hpp>

#include "tools/standin/ActivityLog.h"
#include "tools/standin/Listening.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/Servers.h"

namespace {

constexpr std::string_view kHelp = R"(Usage: vexgame-standin [options]

Stands in for the game's servers on 127.0.0.1, so that the client can run
without them. It serves:
  - the web server: the server list, enciphered and plain
    (/game/config/qy/servers.<version>.dat and /game/config/qy/servers.<version>),
    the sample world's sixty static tables (/game/db/1/<table>), and the
    channel's sign-in (/sdk/login?account=..) and session check
    (/tools/qvcheck/getuserinfo?sid=.., also .../getuserinfotest);
  - one game server in that list: its login endpoint, which answers only
    "loginSNS", with the game endpoint's address, and its player list
    (/api/game/userPlayers?sns=..&sid=..) on the login port + 1;
  - the game endpoint, which refuses every action but "login1" until the
    connection has logged in: "login1", "players", "new" (three characters
    at most per account), "enter", "leave", "logout" and "init" over
    accounts and characters (an entered character's record is pushed as
    "init"); "CBEUpdate"; the actions that change the entered character's
    record (formations, heroes and their recruitment (by the recruitment
    list's conditions and seals, up to "rolesMax"), weapons, equipment,
    fates (in the slots "fateLevels" opens, one of a kind) and their
    merging, the day's star-gazing draws and sacrifices (counted in the
    record, seeded),
    strengthening, fusion (charged in the one currency the recipe shows:
    "coin2", else "coin3", else "coin1"), the batch sale, item use (ten
    chips across their stacks make the piece their row names; chests and
    gifts give the reward their row names), the jewels ("gemInlay" into an
    open, empty slot of a part the jewel fits, "gemRemove") and the jewel
    shop ("gemShop": each character's offer, renewed every two hours;
    "gemShopBuy" {"sid"}, "gemShopAdd" and the tiered "gemShopReset"), the
    wait list, the shops, dishes, the money tree, mounts: "carExchange" buys one and
    "carDo" rides an owned one or gets off); the world's "enterMap" (a map the sample world lacks is refused
    with a text), "preMapUpdate" and "cliAttrSet"; "move" (the tile is
    kept in the record; a tile outside the map or closed on it, as the
    map's file served among the resources says, is refused with a text)
    and "mapPlayers" (the other players on the character's map, each
    [id, name, level, hero, suit, mount, "{x, y}", state, guild name]),
    and the push "mapChange" {"mid", "enters", "leaves", "moves", "up"} to
    the players on a map when another enters or leaves it, walks, or
    changes level, suit, mount, sitting or guild; the arena's "arenaEnter",
    "arenaStart" {"rk": the rival's id}, "arenaEnd" {"isOK", "rid", "fp"},
    "arenaBuy" and "arenaReward" {"rk"} (a ladder kept in the world's file,
    the level ranking until won challenges swap places; the day's
    challenges; outcomes kept as replays), the battles' "socialFight"
    {"pid"} and "TeamFight" {"tid"} (other players' data: the characters
    and simulated players; a guild practice team's members and figures), the guild
    practice teams' "allyTTBoxEnter", "allyTTBoxList", "allyTTBoxNew"
    {"tbid"}, "allyTTBoxAdd" {"tid"}, "allyTTBoxMove" {"pos"},
    "allyTTBoxDel" and "allyTTBoxEnd" {"isOK", "fp"} (pushes "TeamInfo",
    "TeamDisband" and "allyTTBoxEnd" {"fp_id"} to the team; simulated guild
    members open and join teams), the chapter challenge's "tBoxEnter",
    "tBoxReset", "tBoxHitEnd" {"level", "fight"}, "tBoxKill" {"chapter"},
    "tBoxRank" and "tBoxSub" {"chapter", "tbid", "news"} (chapters 2-6,
    kept in the record; chests wait for "waitFetch" type 2; each enemy's
    three weakest first wins ranked with their replays), "lookPlayer" {"pid", "name"} (another player's heroes,
    their worn pieces and fates and the powers last reported), "rankEnter"
    {"t", "p"} (pages of ten of the level, battle-power and arena rankings
    of the characters and 120 made-up players, ten pages at most, with
    "mine" and "next"), "fightWin" {"fid"} (the reward of the stand-in's own
    fight row, for a battle of the character's map, its stages' monsters
    and battling NPCs, of a running quest step, once a step, or of an
    enemy standing in an open chapter of the challenge, and never
    sooner than a battle plays after the last), "stageUpdate" {"stage"} (the stage text: known stages,
    counts within their monsters, a count rising by one only after the
    battle of that monster was rewarded by "fightWin"), "speedUp" {"mul"}
    (one of the day's free speed-ups, "FSpeedNum" -1 once none is left) and "fightReport" {"id"} (the "url"
    of a kept battle replay, served at /game/fight/<id>.txt on the web
    server; a few sample replays are kept from the start); the quests'
    "taskActive" {"id"} (a held, unfinished quest whose unlock rule holds),
    "taskUpdate" {"id", "step"} (one step on, never onto its end),
    "taskComplete" {"id"} (at its last step: the reward of its own row, then
    the push "taskPush" of the quests that follow it), "chapterComplete"
    (its last quest done or at its end: the next chapter), "worldMap"
    {"data"} (one entry, opened by the running step or the chapter's first
    quest), "mapUpdate" {"mid", "data"} (the map's NPCs, changed only as the
    running step changes them) and "funcsUpdate" {"funcs"} (each new bit
    granted by an unlock step reached; none taken away), all kept in the
    record across leaving, "init" and restarts; sitting's
    "startSit", "stopSit" and "onlineSitExp" (from the level "sitBeginLevel"
    on; a minute sat earns the character's level in experience, up to
    "sitTimeMax" seconds a day; a
    sitting character is pushed "addSitExp" {"exp"} once a minute); the
    bounty board's "bfTaskEnter" (offers of the bounty quests that have a
    "bf_task" row, the day's takes, free refreshes and bounty points),
    "bfTaskRe" {"type"} (1 free, 2 and 3 for the ingots of "bfReCoin2" and
    "bfReAllCoin2", 3 drawing quality 3 only; not while an offer is taken),
    "bfTaskGet" {"index"} (an open offer becomes a new quest record) and
    "bfTaskFinish" (the taken offer handed in for "bfFinishCoin1" silver
    from VIP "bfFinishVip", with its points and "bf_task" reward) and
    "bfTaskBox" (the reward box: "bfBoxNeedExp" points spent on the reward
    row of "bfBoxReward"), kept in the record's "bfTask"; chat's "chatSend"
    {"t", "m"[, "id"]} (at most 150 UTF-16 units, control characters and
    the markup characters | * # : dropped), pushed as "chatMsg" [[channel,
    text, sender]] to every entered character on the world (1) and horn (3,
    one horn, item 10002, taken, the bag's change pushed as "update")
    channels, to the sender's guild (4) or to the one partner "id" (5; not
    when he is off line or keeps the sender on his blacklist); the record's
    mails: "mail" and "mailReceive" {"id"} (a reward mail's waiting goods
    into the bag, refused when they would overfill it); the friends and the blacklist, kept in the file:
    "socialGetInfo" {"t": 1 friends, 2 blacklist, 3 players on line,
    "page"} (15 a page), "socialAddFriend", "socialDelFriend",
    "socialAddBlack" and "socialDelBlack" {"pid" or "name"}; the guilds,
    kept in the file: "allyOwn", "allyAllyList" {"page"} (six a page),
    "allyOtherMembers" {"aid"}, "allyApply" {"aid"}, "allyCreate" {"name"}
    (2000 silver; the guild starts with a first notice and introduction),
    "allyCPost" {"ct", "inf"}, "allyMembers", "allyCDuty"
    {"pid", "duty"} (duty 1 hands the guild over), "allyKick" {"pid"},
    "allyQuit", "allyDismiss", "allyApplicants", "allyHDApply" {"pid",
    "state"}, "allyLog", each by the rights of the asker's duty
    ("ally_right") and the room of the guild's level ("ally_level"), with
    the push "allyUpdate" {"apply": {"ally"}} to an accepted applicant and
    {"kick": 1} to a member expelled or whose guild is disbanded; the
    guild activities "actiInfo" {"allyOnly": 1} (and the daily window's
    {"allyOnly": 0}: the day's counters of every activity), "allyCatEnter",
    "allyCat" (three a day), "allyGraveEnter" and "allyGrave" {"type"} (one silver
    and one ingot tablet a day, "ally_grave"); the world boss's and the
    guilds' bosses' "bossEnter", "bossStart", "bossFinish" {"hurt",
    "news"}, "bossExit", "bossCdTimes", "bossCdEnd", "bossAddBuff" and
    their guild twins "allyBossEnter" .. "allybossCdEnd", kept in the file
    (the damage taken from the boss's HP and ranked, a cool-down after each
    battle, the battle's record kept as a replay), "allyGetBossTime" and
    "allySetBossTime" {"t"} (the "post" right), with the pushes
    "bossNotice", "bossHp", "bossRank" and the guild's "allyBossNotice",
    "allyBossHp", "allyBossRank" (see --boss-in); the daily luck draw's
    "dayLuckEnter" and "dayLuckDraw" {"index"} (three of nine cards a day,
    each the reward row its place holds that day); the sign-in calendar's
    "daySignDid" and "daySign" (fifteen days a cycle, one a day, each day's
    reward of "daySignDay2Rid", the push "update" after it; see --day);
    fishing's "fishEnter" and "fishUp" {"num", "iid", "qt"} (the day's free
    baits, bought baits from the bag, the catch waiting for "waitFetch"
    type 3); the abyss tower's "deepEnter" {"type"}, "deepFight" {"type"},
    "deepBox" and "deepAuto" (floors, guards, doors, chests and automatic
    climbing, kept in the record); the reward codes' "rewardCode" {"code"}
    (the stand-in's own codes, each once per character); the achievements'
    "achiEnter" and "achiReward" {"id", "t"} (daily and lasting ones, each
    reward taken once); any other action is refused with the code of an
    unknown action (8).
Requests are read as zlib streams (gzip is refused) of at most 64 MiB of
text; a request whose "d" is no object or whose text is no well-formed UTF-8
is refused on its tag (code 2); replies are compressed, then enciphered, as
the real servers do.

Accounts, characters and their records are kept in an SQLite database file,
which lasts from one run to the next: every change is committed there before
its answer is sent, so a stand-in that is killed loses nothing it confirmed.
Login keys and sessions are not kept. The file is standin-world.sqlite3 beside
the client's data: in $VEXGAME_HOME when it is set, else in
$XDG_DATA_HOME/vexgame (~/.local/share/vexgame).

On start it prints the world's file and the addresses it listens on, one line
each:
  data FILE
  web http://127.0.0.1:PORT
  login 127.0.0.1:PORT
  players http://127.0.0.1:PORT
  game 127.0.0.1:PORT
and serves until it gets SIGINT or SIGTERM. Then, on standard output too
(./run.sh keeps it in build/standin.log), one line per connection opened and
closed on the login and game endpoints and per request, with the time (UTC),
the port, the connection, the tag, the action and the outcome (an action it
does not know is refused and logged as such), and one line per request to
the web server and the player list, with its method, path and status:
  2026-01-02T10:20:30.456Z 127.0.0.1:PORT connection 3 opened
  2026-01-02T10:20:30.460Z 127.0.0.1:PORT connection 3 request tag 1 "login1": s 1
  2026-01-02T10:20:30.470Z 127.0.0.1:PORT connection 3 request tag 2 "nope": unknown action, s 0
  2026-01-02T10:20:31.002Z 127.0.0.1:PORT connection 3 closed
  2026-01-02T10:20:31.100Z 127.0.0.1:PORT request GET "/game/res/map/town01.tmx": 200
It never holds a login key, a session, a query or a request's body.

Options:
  --game-port N          the game endpoint's port (default 0: a port the
                         system chooses; so for every port option)
  --login-port N         the login endpoint's port; the player list takes N + 1
  --web-port N           the web server's port
  --bundle-version V     the client's bundle version, which names the server
                         list files (default 1.0.0)
  --world DIR            the folder of the sample world's tables, one JSON file
                         per table (default: tools/standin/world of the source
                         tree)
  --client-settings FILE write the client's settings that point it at these
                         servers (a JSON object for vexgame --settings)
  --data FILE            keep the world in this SQLite file (made when missing)
  --fresh                start with an empty world: the file's accounts and
                         characters are deleted
  --auto-pay             the channel site pays each top-up order at once,
                         without its pay page
  --showcase-bag         give each character made from now on the showcase
                         bag: VIP 2, silver and ingots, the recruit 柳飞絮
                         in the team, both heroes in strengthened pieces
                         with jewels, and more than a hundred entries of
                         equipment, items (a stack of 150 strengthening
                         stones among them), fates and jewels (./run.sh
                         asks for it; characters made before keep their
                         bag)
  --hero-company         give each character made from now on heroes of
                         every quality 0 to 5, a team of seven and two
                         out of it, two of them in whole sets, worn fates
                         with experience, training points, silver, ingots
                         and seals, star-gazing draws waiting, and a few
                         free pieces, stacks and fates (./run.sh
                         asks for it)
  --all-features         give each character made from now on every
                         feature open: every function of the main menu,
                         the daily panel and the story's unlocks, and the
                         level the last level-bound feature opens at
                         (the abyss tower's "abyssLevel", 20 in the sample
                         world), so that every window can be tried at once
                         (./run.sh --all-features asks for it)
  --simulated-players N  N players (0 to 50) that the stand-in plays itself
                         on the town, there from the start: one turn every
                         0.8 s, one of them walks, sits down or stands up,
                         mounts or dismounts, or leaves, and a newcomer
                         takes the place of one who left; every 5 s one of
                         them says a line with a face on the world channel,
                         now and then on the horn (default 0: none;
                         ./run.sh asks for 6)
  --simulated-guilds     a dozen guilds of players the stand-in plays
                         itself (one of 30 members with every duty), kept
                         in the world's file; every 4 s one of their
                         leaders decides an application (a character's is
                         accepted while there is room), one of them
                         applies to a guild a character leads, says a line
                         on the guild channel, or goes off or on line
                         (./run.sh asks for it)
  --welcome-mail         each character entered for the first time from now
                         on finds a message and two reward mails (silver, a
                         piece, a fate; horns and potions) in its mail,
                         in the record of that entry (./run.sh asks for it)
  --boss-in SECONDS      the world boss, and each guild's boss with it,
                         opens this many seconds (0 to 86400) after the
                         start, for "bossAllyTimes" seconds; its notice
                         ("bossNotice", "allyBossNotice") reaches each
                         entered character once its map shows, from 300 s
                         before the start (./run.sh asks for 60). A world
                         boss still to come or running from an earlier run
                         is kept instead. The guilds' bosses also open every
                         week at the time their officers set (UTC)
  --day N                the stand-in's days (the sign-in calendar, the
                         merchant's offer, the daily allowances) run N days
                         (-3650 to 3650) ahead of the clock's: restart with
                         a larger N to see the next day
  --help                 show this text
)";

// These three limits are also written out as numbers in the help text and in the refusal messages,
// and the digit counts tested before each conversion are fitted to them: two, five and four
// digits. Changing a limit means changing those places too. A limit of 100 players, for instance,
// would still be refused by the two-digit test.
constexpr int kMostSimulatedPlayers = 50;
constexpr int kMostBossDelay = 86400;
constexpr int kMostDayOffset = 3650;

// The port in `text`, or -1 when it is not a number from 0 to 65535.
int parsePort(const std::string& text) {
  // The length test comes before the conversion so that std::stoi sees at most "99999", which fits
  // an int and cannot throw. The digit test turns down signs, spaces and trailing letters, which
  // std::stoi alone would partly accept: "80x" would give 80. Leading zeros pass, so "00080" is
  // port 80.
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) {
    return -1;
  }
  int port = std::stoi(text);
  // Five digits can still be too large: "65536" passes the tests above and becomes -1 here, while
  // "65535" is returned as it is. The caller can therefore cast each result that is not negative
  // to 16 bits without loss.
  return port <= 65535 ? port : -1;
}

// standin-world.sqlite3 beside the client's data (see --help); empty when no
// home folder is known.
std::string defaultDataFile() {
  namespace fs = std::filesystem;
  // Treats a variable that is set but empty like one that is not set, so that `HOME=` does not
  // lead to a path relative to the current folder. The value is copied into a path, so nothing
  // keeps the pointer that getenv returned.
  auto variable = [](const char* name) -> std::optional<fs::path> {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return fs::path(value);
  };
  fs::path folder;
  // The first variable that yields a folder wins. VEXGAME_HOME is taken as the data folder itself,
  // with no "vexgame" added below it, and a relative value is resolved against the current folder:
  // "data" under /srv gives /srv/data/standin-world.sqlite3.
  if (auto home = variable("VEXGAME_HOME")) {
    folder = fs::absolute(*home);
  } else if (auto data = variable("XDG_DATA_HOME"); data && data->is_absolute()) {
    // Reached only with an absolute XDG_DATA_HOME. A relative one is ignored, as the XDG base
    // directory rules ask, and the choice falls through to HOME.
    folder = *data / "vexgame";
  } else if (auto userHome = variable("HOME")) {
    // The XDG default for user data, used when neither variable above gives a folder: with
    // HOME=/home/me the result is /home/me/.local/share/vexgame/standin-world.sqlite3.
    folder = *userHome / ".local" / "share" / "vexgame";
  } else {
    // The empty string is the sign main tests for. It ends the program there with a hint to pass
    // --data, instead of letting a file appear in whatever folder is current.
    return {};
  }
  return (folder / "standin-world.sqlite3").string();
}

// Prints the reason on standard error, which keeps standard output for the address lines and the
// log. It returns the exit code rather than exiting, so main must write `return refuse(...)`; a
// bare call would go on with the bad option. The code 2 marks a wrong command line, apart from
// EXIT_FAILURE for a start that failed.
int refuse(const std::string& why) {
  std::cerr << "vexgame-standin: " << why << " (see --help)\n";
  return 2;
}

}  // namespace

// Exits with EXIT_SUCCESS after --help or a stop signal, with 2 for a refused command line, and
// with EXIT_FAILURE when no data file can be chosen, the settings cannot be written or an
// exception reaches the handlers below.
int main(int argc, char** argv) {
  // What the command line does not name keeps the default that ServersOptions gives it. An empty
  // dataFile is the exception: it is filled in after the loop.
  standin::ServersOptions options;
  // Kept apart from the options because main writes this file itself, once the servers exist.
  // Empty means that no settings file was asked for.
  std::string settingsFile;
  // Options are handled in the order given. A repeated option with a value overwrites the earlier
  // one, so "--web-port 8000 --web-port 9000" leaves 9000, while the plain switches can only be
  // turned on.
  for (int i = 1; i < argc; ++i) {
    // A view makes == compare the text and not the pointers. It stays valid after i moves on to a
    // value, since the argv strings last as long as the program, so a message built later can
    // still name the option.
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      // Help wins over whatever follows it, but a bad option before it is refused first. The text
      // is a raw string without a delimiter of its own, so a closing parenthesis directly followed
      // by a double quote anywhere inside would end it early.
      std::cout << kHelp;
      return EXIT_SUCCESS;
    }
    // Each option with a value reads argv[++i] only when this holds. The increment steps over the
    // value, so that the next round does not take it for an option; without the test, an option at
    // the end would read the null pointer that closes argv. Only the presence of an argument is
    // checked, not its look: in "--data --fresh", "--fresh" is the file name.
    const bool hasValue = i + 1 < argc;
    if (arg == "--game-port" || arg == "--login-port" || arg == "--web-port") {
      // A missing value becomes -1, the same as a malformed one, so a single test and message
      // cover both. Zero is a valid answer and asks the system to choose the port, which is why
      // the test is for less than 0.
      int port = hasValue ? parsePort(argv[++i]) : -1;
      if (port < 0) return refuse(std::string(arg) + " wants a port from 0 to 65535");
      // The conditional below chooses which field is assigned, not which value. That works only
      // while the three port fields have the same type, since otherwise the expression would yield
      // a temporary instead of the field. A further port option must be added both to the
      // condition above and to this choice, or it would land in webPort.
      auto value = static_cast<std::uint16_t>(port);
      (arg == "--game-port"    ? options.gamePort
       : arg == "--login-port" ? options.loginPort
                               : options.webPort) = value;
    } else if (arg == "--bundle-version") {
      std::string version = hasValue ? argv[++i] : "";
      // The version becomes part of the server list's URL path, as in servers.1.0.0.dat. A slash
      // would add a path segment, "?" or "#" would end the path, "%" would start an escape and a
      // space would break the request line. Other text is accepted, as the version need not be
      // made of numbers.
      if (version.empty() || version.find_first_of("/?#% ") != std::string::npos) {
        return refuse("--bundle-version wants a version such as 1.0.0");
      }
      options.bundleVersion = version;
    } else if (arg == "--world") {
      // An empty argument is refused just like a missing one, since both end up as the empty
      // string.
      options.worldFolder = hasValue ? argv[++i] : "";
      if (options.worldFolder.empty()) return refuse("--world wants a folder");
    } else if (arg == "--data") {
      // Empty must be refused here, because the code after the loop reads an empty dataFile as
      // "not given" and would quietly use the default file instead.
      options.dataFile = hasValue ? argv[++i] : "";
      if (options.dataFile.empty()) return refuse("--data wants a file name");
    } else if (arg == "--simulated-players") {
      const std::string count = hasValue ? argv[++i] : "";
      // The order of these tests matters: || stops at the first that holds, so std::stoi runs only
      // on one or two digits and cannot throw. "50" passes, "51" fails on the limit, "100" on its
      // length and "-1" on its sign.
      if (count.empty() || count.size() > 2 || count.find_first_not_of("0123456789") != std::string::npos ||
          std::stoi(count) > kMostSimulatedPlayers) {
        return refuse("--simulated-players wants a number from 0 to 50");
      }
      options.simulatedPlayers = std::stoi(count);
    } else if (arg == "--boss-in") {
      const std::string seconds = hasValue ? argv[++i] : "";
      // The same guard with five digits, the length of 86400. "99999" gets as far as the
      // comparison and fails there, while "100000" is stopped by its length before any conversion.
      if (seconds.empty() || seconds.size() > 5 ||
          seconds.find_first_not_of("0123456789") != std::string::npos ||
          std::stoi(seconds) > kMostBossDelay) {
        return refuse("--boss-in wants a number of seconds from 0 to 86400");
      }
      options.bossIn = std::stoi(seconds);
    } else if (arg == "--day") {
      const std::string days = hasValue ? argv[++i] : "";
      // The sign is taken off first so that the length and digit tests see the number alone. A
      // lone "-" leaves no digits and is refused, as are "--5" and "+5", whose remaining sign is
      // no digit.
      const bool negative = !days.empty() && days.front() == '-';
      const std::string digits = negative ? days.substr(1) : days;
      // The limit is compared with the size of the number, which makes the range the same on both
      // sides: "-3650" leaves "3650" and passes, "-3651" leaves "3651" and fails.
      if (digits.empty() || digits.size() > 4 ||
          digits.find_first_not_of("0123456789") != std::string::npos || std::stoi(digits) > kMostDayOffset) {
        return refuse("--day wants a number of days from -3650 to 3650");
      }
      // Unlike the other options, this one does not travel in ServersOptions: it is set through a
      // function of its own while the arguments are still being read. It is therefore in place
      // before the servers are built, and must stay so if the parsing is moved.
      standin::setDayOffset(negative ? -std::stoi(digits) : std::stoi(digits));
    } else if (arg == "--fresh") {
      options.fresh = true;
    } else if (arg == "--auto-pay") {
      options.autoPay = true;
    } else if (arg == "--showcase-bag") {
      options.showcaseBag = true;
    } else if (arg == "--all-features") {
      options.allFeatures = true;
    } else if (arg == "--hero-company") {
      options.heroCompany = true;
    } else if (arg == "--welcome-mail") {
      options.welcomeMail = true;
    } else if (arg == "--simulated-guilds") {
      options.simulatedGuilds = true;
    } else if (arg == "--client-settings") {
      // Empty is refused because it stands for "write no settings" further down; a script that
      // passed an empty variable would otherwise get no file and no message.
      settingsFile = hasValue ? argv[++i] : "";
      if (settingsFile.empty()) return refuse("--client-settings wants a file name");
    } else {
      // Plain arguments end here too, as the program takes options only. Stopping at a misspelt
      // switch keeps it from starting with a different world than the one asked for.
      return refuse("unknown option \"" + std::string(arg) + "\"");
    }
  }

  // Block the stop signals before the servers' threads start, so that only
  // the wait below receives them.
  sigset_t stop;
  // The set has to be emptied before signals are added, as its first contents are undefined. The
  // same set serves the mask and the wait, so a stop signal added here takes part in both.
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  // New threads inherit the mask of the thread that starts them, so no server thread needs a call
  // of its own. A signal that arrives while the servers are still starting is held pending and
  // ends the wait at once when it is reached, so the start is not cut off halfway.
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  // Done after the whole command line is read, so --data counts wherever it stands, and the
  // environment is not consulted when it is given.
  if (options.dataFile.empty()) {
    options.dataFile = defaultDataFile();
    if (options.dataFile.empty()) {
      std::cerr << "vexgame-standin: no home folder for the world's file: give --data FILE\n";
      return EXIT_FAILURE;
    }
    // Passing an error code keeps a file system error from being thrown here, outside the try
    // block. The result is not looked at, so this step alone does not tell whether the folder can
    // be used.
    std::error_code ignored;
    // Makes each missing folder on the way, such as .local/share/vexgame on a new account; a
    // folder that already exists is no error. This happens for the default place only, not for the
    // folder of a file named with --data.
    std::filesystem::create_directories(std::filesystem::path(options.dataFile).parent_path(), ignored);
  }

  // Declared before the try block so that it outlives the servers, which reach it through the
  // plain pointer in the options. Moving it inside, after the servers, would destroy it while they
  // still hold that pointer.
  standin::ActivityLog log(std::cout);
  options.log = &log;
  try {
    // The servers live as long as this block. The stop signal, the early return below and an
    // exception all leave it, and each destroys them before main returns. The options must be
    // complete by now, the log pointer included.
    standin::Servers servers(options);
    // Serving for hours: the log has every request, nothing keeps them.
    servers.web().keepRequests(0);
    servers.playerList().keepRequests(0);
    // This has to wait until the servers exist, since with port 0 the real ports are known only
    // then. It comes before the address lines so that a script which waits for those lines finds
    // the settings already written.
    if (!settingsFile.empty()) {
      std::ofstream out(settingsFile, std::ios::trunc);
      out << boost::json::serialize(servers.clientSettings()) << '\n';
      // One test covers the whole write. A file that could not be opened leaves the stream failed,
      // which makes the output above do nothing, and a full disk may show only when the buffered
      // text is flushed.
      if (!out.flush()) {
        std::cerr << "vexgame-standin: cannot write " << settingsFile << '\n';
        return EXIT_FAILURE;
      }
    }
    // The ports are asked of the servers and not taken from the options, where they may still be
    // 0. Scripts can read these lines by their first word, so the words and their order should
    // stay as the help text gives them. std::endl flushes, which matters when the output goes to a
    // file or a pipe: the main thread sleeps next, and the lines could otherwise sit in the
    // buffer.
    std::cout << "data " << options.dataFile << '\n'
              << "web " << servers.web().url("") << '\n'
              << "login 127.0.0.1:" << servers.login().port() << '\n'
              << "players " << servers.playerList().url("") << '\n'
              << "game 127.0.0.1:" << servers.game().port() << std::endl;
    int received = 0;
    // Sleeps until one of the two signals is pending and takes it, so its default action, ending
    // the process on the spot, never happens. That lets the block end normally and the servers be
    // destroyed. Which signal came makes no difference, so `received` is not read.
    sigwait(&stop, &received);
  } catch (const standin::ListenError& error) {
    // By the time a handler runs, the servers are already destroyed, or were never completed if
    // their constructor threw. Both handlers only report the message on standard error and choose
    // the exit code; neither tries again with another port or file.
    std::cerr << "vexgame-standin: " << error.what() << '\n';
    return EXIT_FAILURE;
  } catch (const std::exception& error) {
    std::cerr << "vexgame-standin: " << error.what() << '\n';
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
