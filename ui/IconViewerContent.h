#pragma once
// The loaders of still on-demand pictures (see BaseLoaderViewerContent):
// item, jewel, equipment, fate, mount and spirit icons, mount name plates,
// recruit cards, weapon pictures, hero heads and pictures, dialogue
// portraits, monster heads, quest icons and full-screen transition pictures.
// Each is made by its class factory from an id, which runs its load method
// (fields, content size) and its show method; the show method is also the
// callback of its download.
//
// Item, jewel, equipment and fate icons show only once they have a parent:
// they look for their file (and request it) when they enter a scene, and
// again each time they enter one. The others look as soon as they are made.
//
// Names taken from data (a quest icon's name, a transition picture's path)
// that hold "/", "\" or ".." name no file: such a loader shows nothing and
// requests nothing.
//
// Each loader has its header and source of its own; this header gathers them.

#include "ui/AnchoredViewerContent.h"
#include "ui/CarIconViewerContent.h"
#include "ui/CarNameViewContent.h"
#include "ui/EquipmentIconViewerContent.h"
#include "ui/FateIconViewerContent.h"
#include "ui/InbetweeningViewerContent.h"
#include "ui/ItemIconViewerContent.h"
#include "ui/JewlIconViewerContent.h"
#include "ui/MonsterIconViewerContent.h"
#include "ui/RoleIconViewerContent.h"
#include "ui/RoleImageViewerContent.h"
#include "ui/RoleThumbViewerContent.h"
#include "ui/SpiritIconViewerContent.h"
#include "ui/TalkNpcViewerContent.h"
#include "ui/TalkRoleViewerContent.h"
#include "ui/TaskIconViewerContent.h"
#include "ui/WeaponViewerContent.h"
