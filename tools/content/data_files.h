// The XML data files: Data\GUI.xml (every menu form, label and button the menu commands name),
// Data\Settings.xml (the profile template with "default"), and the font licence.
#pragma once

#include "content_set.h"

namespace bw::content {

void AddDataFiles(ContentSet& set);

}  // namespace bw::content
