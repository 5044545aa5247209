#pragma once
// The shared store of named sprite frames. Reads sprite-sheet property lists
// (formats 0 to 3), each sheet name once until the cache forgets it, keeps the
// aliases format-3 sheets declare, and drops frames on request, including
// every frame that nothing but the cache holds.

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "engine/nodes/VxSpriteFrame.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

class VxTexture2D;

class VxSpriteFrameCache : public platform::Object {
 public:
  VxSpriteFrameCache();
  ~VxSpriteFrameCache() override;

  // The shared cache, made on first use.
  static VxSpriteFrameCache* sharedSpriteFrameCache();
  // Drops the shared cache; the next sharedSpriteFrameCache makes an empty one.
  static void purgeSharedSpriteFrameCache();

  virtual bool init();

  // Loads a sheet once (by the name exactly as given). Its texture is the
  // metadata's "textureFileName" beside the sheet, or the sheet's name with
  // the extension "png". A missing or unreadable sheet adds nothing but still
  // counts as loaded.
  void addSpriteFramesWithFile(const std::string& plist);
  // The same with the caller's texture file name or texture; the sheet's own
  // texture name is not read. The first is also the older form with
  // "textureFile", which has the same C++ form.
  void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFilename);
  void addSpriteFramesWithFile(const std::string& plist, const Ref<VxTexture2D>& texture);
  // Adds the frames of a sheet already read; frames of a file name load
  // nothing now. A null texture gives frames without texture. The first is
  // also the older form with "textureFile", which has the same C++ form.
  void addSpriteFramesWithDictionary(const platform::Dict& dictionary, const std::string& textureFilename);
  void addSpriteFramesWithDictionary(const platform::Dict& dictionary, const Ref<VxTexture2D>& texture);

  // Stores the frame under the name, replacing any other; null is refused.
  void addSpriteFrame(const Ref<VxSpriteFrame>& frame, const std::string& frameName);
  // The frame of that name, else the frame its alias names, else null.
  VxSpriteFrame* spriteFrameByName(const std::string& name) const;

  // Empties the frames, the aliases and the loaded sheet names.
  void removeSpriteFrames();
  // Removes each frame only the cache holds; when any went, forgets every
  // loaded sheet name. Aliases stay.
  void removeUnusedSpriteFrames();
  // Removes one frame given by name or alias (and the alias); forgets every
  // loaded sheet name. An empty name does nothing.
  void removeSpriteFrameByName(const std::string& name);
  // Removes the frames the sheet lists and forgets that it was loaded.
  void removeSpriteFramesFromFile(const std::string& plist);
  // Removes the frames the sheet dictionary lists.
  void removeSpriteFramesFromDictionary(const platform::Dict& dictionary);
  // Removes the frames whose texture (fetched for frames known by file name)
  // is this very texture.
  void removeSpriteFramesFromTexture(const VxTexture2D* texture);

  // "<VxSpriteFrameCache = 0x... | num of sprite frames =  3>".
  std::string description() const override;

 private:
  using TextureReference = std::variant<std::monostate, std::string, Ref<VxTexture2D>>;
  void addSpriteFramesWithDictionaryTextureReference(const platform::Dict& dictionary,
                                                     const TextureReference& texture);
  void addSpriteFramesWithFileTextureReference(const std::string& plist, const TextureReference& texture);

  std::unordered_map<std::string, Ref<VxSpriteFrame>> spriteFrames_;
  std::unordered_map<std::string, std::string> spriteFramesAliases_;
  std::unordered_set<std::string> loadedFilenames_;
};
