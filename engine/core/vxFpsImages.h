#pragma once
// The counter images of the director's statistics display: PNG files built
// into the engine (from resources/engine/), each holding the glyphs "." (46)
// to "9" (57) side by side in cells of 12 x 32 points. The standard image is
// 256 x 32 pixels; the high-resolution one 512 x 64 pixels; the pad
// high-resolution image is the same as the high-resolution one.

// The PNG bytes of each image.
const unsigned char* vxFpsImages();
const unsigned char* vxFpsImagesHD();
const unsigned char* vxFpsImagesIPadHD();

// Their lengths in bytes.
unsigned int vxFpsAtlasSize();
unsigned int vxFpsAtlasSizeHD();
unsigned int vxFpsAtlasSizeIPadHD();
