#pragma once
// The quest dialogue, as far as the rest of the game asks it: whether one is
// on screen. When a dialogue ends the alert queue is told, so that an alert
// that waited for it shows.

class TaskTalk {
 public:
  static bool isTalking();
  static void setTalking(bool talking);
};
