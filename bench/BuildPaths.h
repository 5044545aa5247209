#pragma once
// The checkout the benchmarks read pictures and tables from. Defined in one
// generated object of each benchmark that needs it (vx_build_paths in
// bench/CMakeLists.txt), so that the benchmark's own object does not depend
// on where the checkout lies.

namespace vxbench::buildpaths {

extern const char* const kSourceDir;

}  // namespace vxbench::buildpaths
