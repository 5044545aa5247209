/*
 * Polls a web service for a player's report tickets, raises a banner when one has Status 2, and
 * supplies the viewer with the ticket list and its texts. Timers, the banner and the viewer lead
 * into postTo, which sends a form, decodes the answer and hands its list to the member function it
 * was given. Checks send nothing until both the base address and the report data are set, and stop
 * clears both, so they must be set again before a restart. The timers and request handlers hold
 * the reporter, so it can outlive the shared reference.
 */
#include "app/GameReporter.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "app/AppHooks.h"
#include "app/GameReporterBanner.h"
#include "app/ReportViewer.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "ui/uiDevice.h"

namespace {

Ref<GameReporter>& sharedReporter() {
  static Ref<GameReporter> instance;
  return instance;
}

// The service's client, on the main loop; made on first use.
platform::HttpClient& reporterHttp() {
  // Allocated once and not deleted, so no destructor runs on it at exit.
  static platform::HttpClient* client = new platform::HttpClient(platform::RunLoop::main());
  return *client;
}

// Counts over all reporters, so requests still open on a stopped one stay included until they are
// answered.
std::size_t& liveRequestCount() {
  static std::size_t count = 0;
  return count;
}

}  // namespace

GameReporter::~GameReporter() = default;

std::size_t GameReporter::liveRequests() { return liveRequestCount(); }

GameReporter* GameReporter::shared() {
  Ref<GameReporter>& instance = sharedReporter();
  if (!instance) instance = make<GameReporter>();
  return instance.get();
}

bool GameReporter::hasShared() { return sharedReporter() != nullptr; }

void GameReporter::stopAll() {
  // Empties the shared slot before stopping, so hasShared is already false while stop runs. The
  // local reference keeps the reporter alive through the call.
  Ref<GameReporter> instance = std::move(sharedReporter());
  if (instance) instance->stop();
}

void GameReporter::setBaseUri(const std::optional<std::string>& baseUri) { baseUri_ = baseUri; }

void GameReporter::setReportData(const std::optional<platform::Dict>& reportData) { reportData_ = reportData; }

void GameReporter::start() {
  reports_ = platform::List();
  startTimer();
}

void GameReporter::stop() {
  if (notificationView_) notificationView_->removeFromParentAndCleanup(true);
  if (bannerTimer_ != 0) platform::RunLoop::main().cancelTimer(bannerTimer_);
  bannerTimer_ = 0;
  // The repeating timer's block holds the reporter; without this cancel the reporter would never
  // be freed.
  stopTimer();
  reportData_.reset();
  reports_ = platform::List();
  baseUri_.reset();
}

// The viewer opens at once on the list already held; saveReports reloads it when the new list
// arrives.
void GameReporter::show() {
  hideNotification();
  loadAllReposts();
  ReportViewer::showViewer();
}

void GameReporter::hide() {
  hideNotification();
  ReportViewer::closeViewer();
}

// ---- Poll ----

void GameReporter::startTimer() {
  // Cancels an earlier repeating timer first, so calling start twice does not leave two polls
  // running.
  stopTimer();
  platform::RunLoop& loop = platform::RunLoop::main();
  Ref<GameReporter> self(this);
  checkTimer_ = loop.scheduleTimer(kCheckInterval, true, [self] { self->doCheckTimer(); });
  // The first check; it finds no base address once stopped and does nothing.
  loop.scheduleTimer(kFirstCheckDelay, false, [self] { self->doCheckTimer(); });
}

void GameReporter::stopTimer() {
  if (checkTimer_ != 0) platform::RunLoop::main().cancelTimer(checkTimer_);
  checkTimer_ = 0;
}

void GameReporter::doCheckTimer() {
  if (!baseUri_ || !reportData_) return;
  postTo(kStatusPath, loginFields(), &GameReporter::checkStatus);
}

void GameReporter::checkStatus(const platform::List& tickets) {
  const bool unread = std::any_of(tickets.begin(), tickets.end(), [](const platform::Value& ticket) {
    return platform::intValue(platform::get(ticket, "Status")) == 2;
  });
  if (unread) showNotification();
}

// ---- Requests ----

GameReporter::Fields GameReporter::loginFields() const {
  // Stays empty without report data; otherwise each entry becomes one text field under its own
  // name.
  Fields fields;
  if (!reportData_) return fields;
  for (const auto& [name, value] : *reportData_) fields.emplace_back(std::string(name), platform::stringValue(value));
  return fields;
}

// Sends the fields and calls `done` only for a 2xx status whose body decodeReply accepts; any
// other answer is dropped without telling the caller. The handler needs the request's pointer to
// find it in requests_, but that exists only after post returns, so a shared slot is filled in
// afterwards.
void GameReporter::postTo(std::string_view path, const Fields& fields,
                          void (GameReporter::*done)(const platform::List&)) {
  if (!baseUri_) return;
  platform::HttpRequestOptions options;
  options.url = fmt::format("{}{}", *baseUri_, path);
  options.maxBodyBytes = kMaxReplyBytes;
  // The answer's handler holds the reporter (and the request) until it has run.
  auto slot = std::make_shared<platform::HttpRequest*>(nullptr);
  Ref<GameReporter> self(this);
  Ref<platform::HttpRequest> request = reporterHttp().post(
      options, platform::kFormContentType, platform::formUrlEncode(fields),
      platform::wholeAnswerHandlers([self, done, slot](int status, std::string body) {
        // Dropping the request from inside its own report is allowed; keep
        // it until this handler is done.
        Ref<platform::HttpRequest> finished;
        auto& requests = self->requests_;
        auto it = std::find_if(requests.begin(), requests.end(),
                               [&](const Ref<platform::HttpRequest>& r) { return r.get() == *slot; });
        if (it != requests.end()) {
          finished = *it;
          requests.erase(it);
          // Lowered only when the entry was found and erased, which pairs it with the increment
          // made when the request was stored.
          --liveRequestCount();
        }
        if (status < 200 || status >= 300) return;
        if (auto tickets = decodeReply(body)) ((*self).*done)(*tickets);
      }));
  *slot = request.get();
  requests_.push_back(std::move(request));
  ++liveRequestCount();
}

void GameReporter::loadAllReposts() { postTo(kReportsPath, loginFields(), &GameReporter::saveReports); }

void GameReporter::saveReports(const platform::List& tickets) {
  reports_ = tickets;
  ReportViewer::reload();
}

void GameReporter::sendReport(const std::string& text, std::int32_t type) {
  Fields fields = loginFields();
  fields.emplace_back("report", filterText(text));
  fields.emplace_back("type", std::to_string(type));
  postTo(kQuestionPath, fields, &GameReporter::reloadAfterSend);
}

void GameReporter::replyReport(const std::string& text, std::int32_t index) {
  const platform::Dict* ticket = ticketAt(index);
  if (!ticket) return;
  // Unlike sendReport, this sends no login fields: the ticket's Id and the filtered text are the
  // whole form.
  postTo(kResponsePath, {{"id", platform::stringValue(platform::get(*ticket, "Id"))}, {"m", filterText(text)}},
         &GameReporter::reloadAfterSend);
}

void GameReporter::viewReportAtIndex(std::int32_t index) {
  const platform::Dict* ticket = ticketAt(index);
  if (!ticket || platform::intValue(platform::get(*ticket, "Status")) != 2) return;
  postTo(kReadPath, {{"id", platform::stringValue(platform::get(*ticket, "Id"))}}, &GameReporter::ignoreReply);
}

// ---- The list ----

const platform::Dict* GameReporter::ticketAt(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= reports_.size()) return nullptr;
  return &platform::dictValue(reports_[static_cast<std::size_t>(index)]);
}

std::string GameReporter::getReportTitleAt(std::int32_t index) const {
  const platform::Dict* ticket = ticketAt(index);
  // Index 0 gives " 1." when there is no such ticket, and " 1. text" when there is one, the text
  // being its first message with T equal to 1.
  if (!ticket) return fmt::format(" {}.", index + 1);
  std::string first;
  for (const platform::Value& message : platform::listValue(platform::get(*ticket, "Contents"))) {
    if (platform::intValue(platform::get(message, "T")) == 1) {
      first = filterText(platform::stringValue(platform::get(message, "M")));
      break;
    }
  }
  return fmt::format(" {}. {}", index + 1, first);
}

std::int32_t GameReporter::getReportContentCountAt(std::int32_t index) const {
  const platform::Dict* ticket = ticketAt(index);
  if (!ticket) return 0;
  // Capped before the cast, so a huge size cannot turn into a negative count.
  return static_cast<std::int32_t>(
      std::min<std::size_t>(platform::listValue(platform::get(*ticket, "Contents")).size(), INT32_MAX));
}

std::optional<platform::Dict> GameReporter::getReportContent(std::int32_t report, std::int32_t info) const {
  const platform::Dict* ticket = ticketAt(report);
  if (!ticket || info < 0) return std::nullopt;
  const platform::List& contents = platform::listValue(platform::get(*ticket, "Contents"));
  if (static_cast<std::size_t>(info) >= contents.size()) return std::nullopt;
  // A copy, so the filtering below leaves the stored ticket's text as it came.
  platform::Dict message = platform::dictValue(contents[static_cast<std::size_t>(info)]);
  message["M"] = filterText(platform::stringValue(platform::get(message, "M")));
  return message;
}

// ---- Banner ----

void GameReporter::showNotification() {
  if (!notificationView_) {
    notificationView_ = GameReporterBanner::bannerFor(winSize_, gameui::onPad());
    if (!notificationView_) return;
    // The banner belongs to the reporter, which it must not hold.
    notificationView_->setAction([] {
      if (GameReporter::hasShared()) GameReporter::shared()->show();
    });
  }
  // A non-zero bannerTimer_ means a banner is already on its way, so repeated unread polls do not
  // queue a second one.
  if (isNotificationShowing() || bannerTimer_ != 0 || ReportViewer::hasViewer()) return;
  Ref<GameReporter> self(this);
  bannerTimer_ = platform::RunLoop::main().scheduleTimer(kBannerDelay, false, [self] {
    // Cleared before the early returns, or a banner that was skipped here would block all later
    // ones.
    self->bannerTimer_ = 0;
    // Checked again because the viewer may have opened during the delay.
    if (self->isNotificationShowing() || ReportViewer::hasViewer() || !self->notificationView_) return;
    VxScene* scene = gameapp::appHooks().gameScene ? gameapp::appHooks().gameScene() : nullptr;
    if (!scene) return;
    scene->addChild(self->notificationView_, GameReporterBanner::kZ);
  });
}

bool GameReporter::isNotificationShowing() const {
  return notificationView_ && notificationView_->parent() != nullptr;
}

void GameReporter::hideNotification() {
  // Also stops a banner that is still waiting, which would otherwise appear after the hide.
  if (bannerTimer_ != 0) platform::RunLoop::main().cancelTimer(bannerTimer_);
  bannerTimer_ = 0;
  if (isNotificationShowing()) notificationView_->removeFromParentAndCleanup(true);
}

// ---- Pure helpers ----

std::optional<platform::List> GameReporter::decodeReply(std::string_view body) {
  const std::optional<platform::Value> reply = platform::parseJson(body);
  if (!reply || !reply->is_object()) return std::nullopt;
  // Needs both Ret equal to 1 and an array in Data; an empty array still counts as an answer and
  // reaches the handler.
  if (platform::intValue(platform::get(*reply, "Ret")) != 1) return std::nullopt;
  const platform::Value& data = platform::get(*reply, "Data");
  if (!data.is_array()) return std::nullopt;
  return data.as_array();
}

// Puts one star per UTF-16 unit, so a four-letter word becomes "****". Words apply in list order
// to the text already changed: with "ab" before "abc", the text "abc" becomes "**c" and the second
// word no longer matches.
std::string GameReporter::filterText(std::string_view text, const std::vector<std::string>& words) {
  std::string filtered(text);
  for (const std::string& word : words) {
    if (word.empty()) continue;
    filtered = platform::replaceAll(filtered, word, std::string(platform::utf16Length(word), '*'));
  }
  return filtered;
}

std::string GameReporter::filterText(std::string_view text) { return filterText(text, filterWords()); }

std::vector<std::string> GameReporter::filterWords() {
  std::vector<std::string> words;
  // Read anew on each call, so a changed word list applies from the next text filtered.
  const platform::Value setting = platform::UserDefaults::standard().objectForKey("ReportFilterWords");
  for (const platform::Value& word : platform::listValue(setting)) {
    if (word.is_string() && !word.as_string().empty()) words.push_back(platform::stringValue(word));
  }
  return words;
}
