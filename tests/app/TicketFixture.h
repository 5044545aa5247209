#pragma once
// What the support-ticket tests share: a running scene on a virtual clock
// that start-up's hooks answer as the game scene, the stand-in's ticket
// service on 127.0.0.1, and a reporter pointed at it with a player's login
// fields. The service's answers come over real sockets: `settle` turns the
// run loop (in real time, with a generous bound) until every request of the
// reporter has been answered and handled.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/AppHooks.h"
#include "app/GameReporter.h"
#include "app/GameReporterBanner.h"
#include "app/ReportViewer.h"
#include "platform/foundation/RunLoop.h"
#include "tests/ui/OverlayFixture.h"
#include "tools/standin/TicketService.h"
#include "tools/standin/WebEndpoint.h"

namespace vxtest {

class TicketFixture : public OverlayFixture {
 protected:
  void SetUp() override {
    // The screens draw the application's own pictures (their window frame,
    // caption, pane, plates and field) on the retina phone they are made for.
    bundleResources_ = true;
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    start(Idiom::Pad);
    gameapp::AppHooks hooks;
    hooks.gameScene = [this]() -> VxScene* { return scene_.get(); };
    appHooks_ = std::make_unique<gameapp::ScopedAppHooks>(std::move(hooks));
  }

  void TearDown() override {
    ReportViewer::closeViewer();
    GameReporter::stopAll();
    settleAll();
    appHooks_.reset();
    OverlayFixture::TearDown();
  }

  // The reporter as the game's start sets it up: the service's address, the
  // login fields of player 7 on server 1, the window, the poll running.
  GameReporter* startReporter(bool withBase = true) {
    GameReporter* reporter = GameReporter::shared();
    if (withBase) reporter->setBaseUri(web_.url(standin::kTicketPrefix));
    reporter->setReportData(platform::Dict{{"serverId", "1"},
                                           {"serverName", "本地一区"},
                                           {"uid", 42},
                                           {"playerId", 7},
                                           {"playerName", "玩家一号"}});
    reporter->setWinSize(CGSize{width_, height_});
    reporter->start();
    return reporter;
  }

  // Until the reporter's requests have all been handled.
  bool settle() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto done = [] { return !GameReporter::hasShared() || GameReporter::shared()->pendingRequests() == 0; };
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      platform::RunLoop::main().runUntil(done, 0.01);
    }
    return done();
  }
  // The same for a reporter already released: its last answers still come.
  void settleAll() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (GameReporter::liveRequests() > 0 && std::chrono::steady_clock::now() < deadline) {
      platform::RunLoop::main().runUntil([] { return GameReporter::liveRequests() == 0; }, 0.01);
    }
  }

  // The banners on the scene.
  std::size_t bannersShown() const { return onScene<GameReporterBanner>().size(); }

  standin::WebEndpoint web_;
  standin::TicketService service_{web_};
  std::unique_ptr<gameapp::ScopedAppHooks> appHooks_;
};

}  // namespace vxtest
