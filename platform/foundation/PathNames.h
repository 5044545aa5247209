#pragma once
// File names taken apart and put together as texts, with "/" as the only
// separator: the last component, the folder part, the extension, and joins.
// Trailing separators do not count ("a/b/" is the folder "a" and the name
// "b"); a run of separators inside a path is left as it stands except where a
// part is cut off at it. Nothing here touches the file system.
//
// Also the one check of a relative name taken from outside data before it is
// joined to a folder.

#include <string>
#include <string_view>

namespace platform {

// The last component: "a/b.png" -> "b.png", "a/b/" -> "b", "b" -> "b",
// "/" -> "/", "" -> "".
std::string lastPathComponent(std::string_view path);

// Everything before the last component, without the separators between:
// "a/b.png" -> "a", "a//b/" -> "a", "/a" -> "/", "/" -> "/", "a" -> "",
// "" -> "".
std::string deletingLastPathComponent(std::string_view path);

// What follows the last "." of the last component, when that dot is neither
// the component's first character nor its last: "a/b.tar.gz" -> "gz",
// "a.png/" -> "png", ".hidden" -> "", "a." -> "", "a.b/c" -> "".
std::string pathExtension(std::string_view path);

// The path (without trailing separators) less the extension and its dot:
// "a/b.tar.gz" -> "a/b.tar", "a.png/" -> "a", ".hidden" -> ".hidden",
// "a." -> "a.", "a.b/c" -> "a.b/c".
std::string deletingPathExtension(std::string_view path);

// `path` and `component` with one separator between: trailing separators of
// `path` (except a lone "/") and leading ones of `component` go. An empty
// side leaves the other as it is: "" + "b" -> "b", "a" + "" -> "a",
// "/" + "b" -> "/b", "a/" + "/b" -> "a/b".
std::string appendingPathComponent(std::string_view path, std::string_view component);

// `path` + "." + `extension`; an empty extension leaves `path` as it is.
std::string appendingPathExtension(std::string_view path, std::string_view extension);

// Whether some "/"-separated component of `path` is exactly "..".
bool hasParentComponent(std::string_view path) noexcept;

// Whether `name`, taken from outside data, may be joined to a folder: it is
// refused when empty, absolute (leading "/"), starting with "~", holding a
// NUL byte, or having a ".." component. "a/b.png", "./a" and "a/" pass.
bool isAcceptableRelativeName(std::string_view name) noexcept;

// Whether `name`, a single name taken from outside data (a map's file name, a
// tile set's picture, a figure's name), may become one component of a path or
// an address: refused when empty or holding "/", "\\", "..", or a NUL byte.
bool isSafeFileName(std::string_view name) noexcept;

}  // namespace platform
