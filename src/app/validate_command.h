// `pinfall validate`: loads every scene and template under the assets directory and runs the
// other registered checkers (art, sounds); prints every error, one per line.
#pragma once
#include <iosfwd>
#include <string>

/// 0 when everything is sound, 1 when anything is broken.
int runValidate(const std::string& assetsDir, std::ostream& out, std::ostream& err);
