/*
 * Turns SDK calls into HTTP requests and their answers into notifications. login and pay each keep
 * the handle of their last request, which stops a second start while it is active and lets the
 * destructor cancel it. The answers arrive in loginAnswered and payAnswered, which check the
 * status and the JSON and then report through post on a later turn of the loop. Queued reports
 * share the alive_ flag, so they can outlive the object.
 */
#include "platform/sdk/StandinChannelSdk.h"

#include <cstdio>
#include <utility>

#include "platform/app/SystemBrowser.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"

namespace platform {

StandinChannelSdk::StandinChannelSdk(RunLoop& loop)
    : loop_(loop), http_(std::make_unique<HttpClient>(loop)) {}

StandinChannelSdk::~StandinChannelSdk() {
  *alive_ = false;
  // The answer handlers hold a plain this, so requests under way are cancelled before the members
  // go.
  if (request_) request_->cancel();
  if (payRequest_) payRequest_->cancel();
}

std::string StandinChannelSdk::serverAddress() {
  // Paths are appended with their own leading slash, so a setting that ends in "8080//" is used as
  // "8080".
  std::string server = UserDefaults::standard().stringForKey("ChannelSdkServer");
  while (!server.empty() && server.back() == '/') server.pop_back();
  return server;
}

void StandinChannelSdk::post(std::string_view name, Value value) {
  // The name is copied into a string because the view may be gone by the time the loop runs this.
  loop_.post([alive = alive_, name = std::string(name), value = std::move(value)] {
    if (*alive) NotificationCenter::shared().post(name, value);
  });
}

void StandinChannelSdk::initialise() { post(kChannelSdkInitFinished, true); }

void StandinChannelSdk::login() {
  if (request_ && request_->isActive()) return;
  const std::string server = serverAddress();
  const std::string account = UserDefaults::standard().stringForKey("ChannelSdkAccount");

  HttpRequestOptions options;
  options.url = server + "/sdk/login?account=" + percentEncode(account);
  options.timeoutSeconds = 30;
  options.connectTimeoutSeconds = 10;
  options.maxBodyBytes = kMaxAnswerBytes;
  request_ = http_->get(
      options, wholeAnswerHandlers([this](int status, const std::string& body) { loginAnswered(status, body); }));
}

void StandinChannelSdk::loginAnswered(int status, const std::string& body) {
  std::string session;
  if (status == 200) {
    if (auto answer = parseJson(body)) {
      const Value& sessionValue = get(*answer, "session");
      // A sign-in needs both code 1 and a session that is text; an empty session counts as a
      // failure below.
      if (intValue(get(*answer, "code")) == 1 && sessionValue.is_string())
        session = stringValue(sessionValue);
    }
  }
  const bool signedIn = !session.empty();
  // A failed sign-in leaves the session of an earlier one in place.
  if (signedIn) session_ = std::move(session);
  post(kChannelSdkLoginFinished, signedIn);
}

void StandinChannelSdk::pay(const Dict& payment) {
  if (payRequest_ && payRequest_->isActive()) return;
  const std::string server = serverAddress();
  HttpRequestOptions options;
  options.url = server + "/sdk/pay?order=" + percentEncode(stringValue(get(payment, "customInfo"))) +
                "&amount=" + std::to_string(int64Value(get(payment, "payAmount")));
  options.timeoutSeconds = 30;
  options.connectTimeoutSeconds = 10;
  options.maxBodyBytes = kMaxAnswerBytes;
  // The server is captured by value, so the pay page is opened on the site that took the order
  // even if the setting changes meanwhile.
  payRequest_ = http_->get(options, wholeAnswerHandlers([this, server](int status, const std::string& body) {
                             payAnswered(server, status, body);
                           }));
}

void StandinChannelSdk::payAnswered(const std::string& server, int status, const std::string& body) {
  bool paid = false;
  if (status == 200) {
    if (auto answer = parseJson(body)) {
      const Value& page = get(*answer, "page");
      if (intValue(get(*answer, "code")) == 1) {
        // Paid must be the boolean true; a number 1 or a text does not count.
        paid = get(*answer, "paid").is_bool() && get(*answer, "paid").as_bool();
        // Only a path of the site itself is opened. A page no browser shows
        // is reported with its address, so that the player can pay it.
        if (!paid && page.is_string() && stringValue(page).starts_with("/sdk/paypage?")) {
          const std::string address = server + stringValue(page);
          // Posted to the main loop, from the opener's reaping thread too;
          // the terminal keeps the address, for a browser the player opens.
          const auto unopened = [loop = &loop_, alive = alive_, address] {
            std::fprintf(stderr, "ChannelSdk: no browser opened the pay page %s\n", address.c_str());
            // The flag is read inside the posted turn, not here, since this may run on the
            // opener's thread.
            loop->post([alive, address] {
              if (*alive) NotificationCenter::shared().post(kChannelSdkPayPageUnopened, Value(address));
            });
          };
          // A false answer means the opener did not start, so the report is made here.
          if (!SystemBrowser::openURL(address, unopened)) unopened();
        }
      }
    }
  }
  post(kChannelSdkPayFinished, paid);
}

}  // namespace platform
