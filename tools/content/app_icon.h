// The game's icon for the desktop's menus and task bars: the ball on the logo's sunlit sea, in a
// rounded square, painted anew at each size so that the small ones stay sharp.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "image.h"

namespace bw::content {

// The sizes of the hicolor icon theme that the game ships.
const std::vector<int>& AppIconSizes();

// The icon at size × size pixels (size at least 8).
Image AppIcon(int size);

// Writes the icon at every size of AppIconSizes as folder/<N>x<N>/apps/<name>.png, the layout
// of share/icons/hicolor. False when a file cannot be written.
bool WriteAppIcons(const std::filesystem::path& folder, const std::string& name);

}  // namespace bw::content
