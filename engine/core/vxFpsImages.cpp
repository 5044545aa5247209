#include "engine/core/vxFpsImages.h"

// Defined by the sources the build generates from the image files.
extern const unsigned char vxFpsImagesPng[];
extern const unsigned int vxFpsImagesPngLength;
extern const unsigned char vxFpsImagesHDPng[];
extern const unsigned int vxFpsImagesHDPngLength;

const unsigned char* vxFpsImages() { return vxFpsImagesPng; }
const unsigned char* vxFpsImagesHD() { return vxFpsImagesHDPng; }
// The pad's high-resolution image is the phone's: one copy serves both.
const unsigned char* vxFpsImagesIPadHD() { return vxFpsImagesHDPng; }

unsigned int vxFpsAtlasSize() { return vxFpsImagesPngLength; }
unsigned int vxFpsAtlasSizeHD() { return vxFpsImagesHDPngLength; }
unsigned int vxFpsAtlasSizeIPadHD() { return vxFpsImagesHDPngLength; }
