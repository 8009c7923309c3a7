// The site store a program opens, as its command line chooses: the one choice of the run
// without a window (app/main.cpp) and of the main window.
#pragma once

#include <memory>
#include <string>

#include "settings/SiteStore.h"

namespace faldine {

// The site configuration file `configFilePath` (@CONFIG) when it is not empty; otherwise
// the settings store named `storeName` (the program file's base name), read as it is
// opened. Messages about the store's content go to `onMessage`.
// A build without Qt keeps its settings store in the registry on Windows; elsewhere it
// has none: without a configuration file the store returned is unusable, its
// ReadFailure naming what to do instead.
std::unique_ptr<SiteStore> OpenSiteStore(const std::string& configFilePath,
                                         const std::string& storeName,
                                         SiteStore::MessageSink onMessage);

}  // namespace faldine
