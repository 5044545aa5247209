#pragma once
// The client of the support-ticket service, a web service apart from the game
// server whose base address is the server list's "bug_url". While the player
// is in the game it asks the service 3 s after the start and then every
// 1800 s whether a ticket has an answer the player has not read, and then
// shows a small banner whose tap opens the ticket screens (ReportViewer).
// Every request is an asynchronous HTTP form post (UTF-8, URL-encoded) to the
// base address followed by a path; without a base address nothing is sent.
// Request and reply bodies are never logged.
//
// Texts pass through a word filter (the setting "ReportFilterWords") before
// they are sent and before the screens show them: each word is replaced, in
// the list's order, by as many "*" as it has UTF-16 units.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/support/vxTypes.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"

class VxNode;
class GameReporterBanner;

namespace platform {
class HttpRequest;
}

class GameReporter : public platform::Object {
 public:
  // The poll: first after kFirstCheckDelay, then every kCheckInterval seconds.
  static constexpr double kFirstCheckDelay = 3.0;
  static constexpr double kCheckInterval = 1800.0;
  // The banner shows this long after it is asked for.
  static constexpr double kBannerDelay = 0.001;
  // The five paths of the service.
  static constexpr std::string_view kStatusPath = "/status/";
  static constexpr std::string_view kReportsPath = "/reports/";
  static constexpr std::string_view kQuestionPath = "/question/";
  static constexpr std::string_view kResponsePath = "/response/";
  static constexpr std::string_view kReadPath = "/read/";
  // The most reply text read from the service.
  static constexpr std::int64_t kMaxReplyBytes = std::int64_t{4} << 20;

  GameReporter() = default;
  ~GameReporter() override;

  // The instance, made on first use.
  static GameReporter* shared();
  // Whether an instance exists (without making one).
  static bool hasShared();
  // stop, then the instance is released (a request under way keeps it until
  // its answer has been handled).
  static void stopAll();

  void setBaseUri(const std::optional<std::string>& baseUri);
  void setReportData(const std::optional<platform::Dict>& reportData);
  void setWinSize(CGSize winSize) { winSize_ = winSize; }
  const std::optional<std::string>& baseUri() const { return baseUri_; }
  const std::optional<platform::Dict>& reportData() const { return reportData_; }

  // An empty list and the poll running.
  void start();
  // The banner leaves its view, the poll stops, and the login fields, the
  // list and the base address are dropped.
  void stop();
  // Hides the banner, loads the list again and opens the ticket screens.
  void show();
  // Hides the banner and closes the ticket screens.
  void hide();

  // ---- Requests ----
  void loadAllReposts();
  void sendReport(const std::string& text, std::int32_t type);
  void replyReport(const std::string& text, std::int32_t index);
  void viewReportAtIndex(std::int32_t index);
  // The poll's work: posts the login fields to "/status/".
  void doCheckTimer();
  // Shows the banner when a ticket of the list has "Status" 2.
  void checkStatus(const platform::List& tickets);
  // Replaces the list and reloads the open screens.
  void saveReports(const platform::List& tickets);

  // ---- The list, as the screens read it ----
  const platform::List& reports() const { return reports_; }
  // " %d. %@": the 1-based index and the filtered text of the ticket's first
  // message from the player (empty without one); " %d." past the end.
  std::string getReportTitleAt(std::int32_t index) const;
  // The ticket's messages; 0 past the end.
  std::int32_t getReportContentCountAt(std::int32_t index) const;
  // A copy of the message with "M" filtered; nothing when either index is
  // past the end.
  std::optional<platform::Dict> getReportContent(std::int32_t report, std::int32_t info) const;

  // Requests of this reporter whose answer has not been handled yet, and
  // those of every reporter (a released one's answers still come).
  std::size_t pendingRequests() const { return requests_.size(); }
  static std::size_t liveRequests();

  // ---- The banner ----
  void showNotification();
  bool isNotificationShowing() const;
  // The banner, null until first shown.
  GameReporterBanner* notificationView() const { return notificationView_.get(); }

  // ---- Pure helpers ----
  // The tickets of a reply: a JSON dictionary whose "Ret" is 1 and whose
  // "Data" is an array; nothing otherwise.
  static std::optional<platform::List> decodeReply(std::string_view body);
  // `text` with every occurrence of each word replaced, word after word, by
  // as many "*" as the word has UTF-16 units.
  static std::string filterText(std::string_view text, const std::vector<std::string>& words);
  // filterText with the configured words.
  static std::string filterText(std::string_view text);
  static std::vector<std::string> filterWords();

 private:
  using Fields = std::vector<std::pair<std::string, std::string>>;
  // Posts the fields to base + path; `done` gets the tickets of a usable
  // reply. Nothing is sent without a base address.
  void postTo(std::string_view path, const Fields& fields, void (GameReporter::*done)(const platform::List&));
  Fields loginFields() const;
  void reloadAfterSend(const platform::List&) { loadAllReposts(); }
  void ignoreReply(const platform::List&) {}
  void startTimer();
  void stopTimer();
  void hideNotification();
  const platform::Dict* ticketAt(std::int32_t index) const;

  std::optional<std::string> baseUri_;
  std::optional<platform::Dict> reportData_;
  platform::List reports_;
  CGSize winSize_{};
  Ref<GameReporterBanner> notificationView_;
  platform::RunLoop::TimerId checkTimer_ = 0;
  platform::RunLoop::TimerId bannerTimer_ = 0;
  std::vector<Ref<platform::HttpRequest>> requests_;
};
