// The HTTP client this build talks to the network with: libcurl on the desktop; in the browser
// build (no libcurl) one whose every request ends in a network error, until the page's fetch
// stands behind it.
#pragma once

#include <memory>

#include "platform/net/http_client.h"

namespace minihub {

std::shared_ptr<HttpClient> MakePlatformHttpClient();

}  // namespace minihub
