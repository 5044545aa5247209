// PVR files from outside (downloaded resources): both header versions parse
// without reading outside the data, and every level they accept lies inside it.
#include <cstdint>
#include <cstdlib>

#include "engine/render/VxTexturePVR.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (int version : {2, 3}) {
    auto pvr = make<VxTexturePVR>();
    const bool ok = version == 2 ? pvr->unpackPVRv2Data(data, size) : pvr->unpackPVRv3Data(data, size);
    if (!ok) continue;
    if (pvr->numberOfMipmaps() > pvr->mipmaps().size()) std::abort();
    for (std::uint32_t i = 0; i < pvr->numberOfMipmaps(); ++i) {
      const auto& level = pvr->mipmaps()[i];
      if (level.address < data || level.len > size || level.address + level.len > data + size) std::abort();
    }
  }
  return 0;
}
