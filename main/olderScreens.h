#pragma once
// The client's switch for the older screens (vexgame --older-screens): the
// older character panel (CharactersPanel) and the older bag window
// (PackagePanel), which nothing in the game opens by itself, stand side by
// side on the window host as window types 2 and 3 each time the town's map
// is shown. Their close buttons take them off again (Window::closeCharacter,
// Window::closePackage).

// Fills the world's map-shown hook so that arriving in the town puts the
// older screens up.
void installOlderScreens();

// Puts whichever of the two older screens is missing on the window host,
// placed side by side (the character panel on the left) and scaled down
// together when they do not fit the window. Nothing is put up while another
// window is open (the hero panel of window type 2 among them). Answers
// whether both stand on the host afterwards.
bool showOlderScreens();
