#pragma once
// What the loader tests share: the overlay fixture with a fake resource
// loader installed in the game hooks. The fake knows the type folders, and
// records each request; a test completes a request (after writing its file
// into the test bundle, or without one) or fails it, and the fake then calls
// the request back as the real loader does: once, unless it was freed or its
// target has gone.

#include <map>
#include <string>
#include <vector>

#include "platform/foundation/Selector.h"
#include "platform/foundation/WeakRef.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/GameHooks.h"

namespace vxtest {

class FakeResourceRequest : public gameui::ResourceRequest {
 public:
  bool isError() const override { return error; }
  void free() override {
    freed = true;
    target.reset();
  }

  std::string path;
  bool unzip = false;
  int type = 0;
  platform::WeakRef<platform::Object> target;
  platform::Selector<> call;
  bool error = false;
  bool freed = false;
  bool ended = false;
};

class ResourceFixture : public OverlayFixture {
 protected:
  void SetUp() override {
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    hooks_->resourcePath = [](int type, const std::string& name) -> std::string {
      static const std::map<int, std::string> folders = {
          {12, "images/fight/ani"},
          {21, "images/animations/car"},
          {23, "images/ui/equip_pic"},
          {24, "images/ui/characterIcon/recruit_icon"},
          {31, "images/ui/equipment"},
          {32, "images/ui/fate"},
          {33, "images/ui/item"},
          {34, "images/ui/spirits"},
          {35, "images/ui/task_icon"},
          {36, "images/ui/carIcons"},
          {50, "images/ui/weapon"},
          {60, "images/ui/characterIcon/head_icon"},
          {61, "images/ui/characterIcon/monster_icon"},
          {62, "images/ui/characterIcon/mumber_icon"},
          {63, "images/ui/characterIcon/team_icon"},
          {70, "images/talk/n"},
          {71, "images/talk/r"},
          {81, "images/inbetweening"},
          {82, "images/ui/jewel"},
      };
      const auto folder = folders.find(type);
      return folder == folders.end() ? std::string() : folder->second + "/" + name;
    };
    hooks_->requestResource = [this](const std::string& path, bool unzip, int type, platform::Object* target,
                                     const platform::Selector<>& call) -> Ref<gameui::ResourceRequest> {
      auto request = make<FakeResourceRequest>();
      request->path = path;
      request->unzip = unzip;
      request->type = type;
      request->target = target;
      request->call = call;
      requests_.push_back(request);
      return request;
    };
  }
  void TearDown() override {
    requests_.clear();
    OverlayFixture::TearDown();
  }

  // The paths asked for, in order.
  std::vector<std::string> paths() const {
    std::vector<std::string> asked;
    for (const auto& request : requests_) asked.push_back(request->path);
    return asked;
  }

  // The transfer of request `i` ends: its call goes back (once) unless the
  // request was freed or its target has gone.
  void end(std::size_t i, bool error) {
    ASSERT_LT(i, requests_.size());
    FakeResourceRequest& request = *requests_[i];
    ASSERT_FALSE(request.ended) << request.path;
    request.ended = true;
    request.error = error;
    if (request.freed) return;
    if (auto target = request.target.lock()) request.call(target.get());
  }
  // Request `i` delivers its file (a solid picture of w x h), then calls back.
  void deliver(std::size_t i, int w = 8, int h = 8, Rgba colour = {0, 0, 255, 255}) {
    ASSERT_LT(i, requests_.size());
    writeSolid(requests_[i]->path, w, h, colour);
    end(i, false);
  }
  void fail(std::size_t i) { end(i, true); }

  std::vector<Ref<FakeResourceRequest>> requests_;
};

}  // namespace vxtest
